layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform int uUvSpace;           // 0 mesh uvs, 1 world metres along the main axis
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vLightPos;
out vec4 vLightNormal;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorldPos = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUv = aUv;
  if (uUvSpace != 0) {
    vec3 a = abs(vNormal);
    vUv = a.y >= max(a.x, a.z) ? world.xz : (a.x >= a.z ? world.zy : world.xy);
  }
  vColor = aColor;
  vLightPos = uLightViewProj * world;
  vLightNormal = uLightViewProj * vec4(vNormal, 0.0);
  gl_Position = uViewProj * world;
}
