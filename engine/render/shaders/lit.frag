// Base colour and texture, sun light with a filtered shadow map, sky-lit ambient, fog.
// SHADOW_TAPS (set by the renderer): 9 for a 3x3 filter, 1 for one filtered compare.
precision highp float;
precision highp sampler2DShadow;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec3 vShadowCoord;
in vec3 vView;
uniform sampler2D uBaseMap;
uniform int uHasTexture;       // 0: no texture, the colours alone
uniform vec4 uTexST;           // scale xy, offset zw
uniform int uLit;              // 0: unlit
uniform vec3 uAmbient;
uniform vec3 uLightDir;        // direction the light travels
uniform vec3 uLightColor;
uniform int uShadows;          // 0: none
uniform float uShadowStrength;
uniform sampler2DShadow uShadowMap;
uniform int uFogMode;          // 0 off, 1 linear, 2 exp, 3 exp2
uniform vec4 uFogParams;       // start, end, density
uniform vec3 uFogColor;
layout(location = 0) out vec4 fragColor;

float ShadowFactor() {
  vec3 c = vShadowCoord;
  if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
#if SHADOW_TAPS == 1
  return texture(uShadowMap, vec3(c.xy, c.z - 0.0005));
#else
  vec2 texel = vec2(1.0) / vec2(textureSize(uShadowMap, 0));
  float sum = 0.0;
  for (int y = -1; y <= 1; ++y)
    for (int x = -1; x <= 1; ++x)
      sum += texture(uShadowMap, vec3(c.xy + vec2(float(x), float(y)) * texel, c.z - 0.0005));
  return sum / 9.0;
#endif
}

void main() {
  vec4 base = vColor;
  if (uHasTexture != 0) base *= texture(uBaseMap, vec2(vUv.x, 1.0 - vUv.y) * uTexST.xy + uTexST.zw);
  vec3 rgb = base.rgb;
  if (uLit != 0) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, -uLightDir), 0.0);
    float shadow = 1.0;
    if (uShadows != 0) shadow = mix(1.0, ShadowFactor(), uShadowStrength);
    // Sky-lit from above, a little darker underneath.
    vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
    rgb = base.rgb * (ambient + uLightColor * (ndl * shadow));
  }
  if (uFogMode != 0) {
    float d = length(vView);
    float f;
    if (uFogMode == 1) f = clamp((d - uFogParams.x) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
    else if (uFogMode == 2) f = 1.0 - exp(-uFogParams.z * d);
    else f = 1.0 - exp(-(uFogParams.z * d) * (uFogParams.z * d));
    rgb = mix(rgb, uFogColor, f);
  }
  fragColor = vec4(rgb, base.a);
}
