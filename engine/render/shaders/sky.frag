precision highp float;
in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform float uExponent;
uniform int uHasTexture;
uniform sampler2D uPanorama;
uniform vec4 uTint;
layout(location = 0) out vec4 fragColor;
void main() {
  vec3 d = normalize(vDir);
  vec3 c;
  if (uHasTexture != 0) {
    vec2 uv = vec2(atan(d.x, d.z) / 6.2831853 + 0.5, acos(clamp(d.y, -1.0, 1.0)) / 3.14159265);
    c = texture(uPanorama, uv).rgb * uTint.rgb;
  } else {
    // One power for both halves: pixels above and below the horizon share a block on a
    // software renderer, which would otherwise run both branches.
    c = mix(uHorizon, d.y >= 0.0 ? uTop : uBottom, pow(abs(d.y), uExponent));
  }
  fragColor = vec4(c, 1.0);
}
