// What the fragments need and no more: a software renderer pays for every varying of every
// pixel, so the colour, the shadow-map lookup and the view vector are made here.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 uBaseColor;
uniform vec3 uLightDir;         // direction the light travels
uniform float uShadowTexel;     // world size of one shadow texel
uniform vec3 uCameraPos;
uniform int uUvSpace;           // 0 mesh uvs, 1 world metres along the main axis
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;                // the vertex's colour times the material's
out vec3 vShadowCoord;          // in the shadow map: xy texture, z depth
out vec3 vView;                 // from the camera to the vertex, for the fog
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv;
  if (uUvSpace != 0) {
    vec3 a = abs(vNormal);
    vUv = a.y >= max(a.x, a.z) ? world.xz : (a.x >= a.z ? world.zy : world.xy);
  }
  vColor = uBaseColor * aColor;
  // The lookup moves 1.5 texels off the surface, along the normal on the side that faces
  // the light (only that side is ever shadowed). The light's projection is orthographic, so
  // these coordinates interpolate exactly.
  vec3 n = normalize(vNormal);
  if (dot(n, uLightDir) > 0.0) n = -n;
  vec4 ls = uLightViewProj * vec4(world.xyz + n * (uShadowTexel * 1.5), 1.0);
  vShadowCoord = ls.xyz / ls.w * 0.5 + 0.5;
  vView = world.xyz - uCameraPos;
  gl_Position = uViewProj * world;
}
