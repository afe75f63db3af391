// Lit and unlit surfaces: vertex colour x material colour x texture, one directional light
// with a shadow map, ambient light and fog.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;

uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
uniform vec4 uUvScaleOffset;
// World-space distance the shadow lookup moves along the normal, against acne.
uniform float uShadowNormalOffset;

out vec3 vWorldPosition;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out vec4 vShadowPosition;

void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal);
    vWorldPosition = world.xyz;
    vNormal = n;
    vColor = aColor;
    vUv = aUv * uUvScaleOffset.xy + uUvScaleOffset.zw;
    vShadowPosition = uLightViewProjection * vec4(world.xyz + n * uShadowNormalOffset, 1.0);
    gl_Position = uViewProjection * world;
}
