// Lit and unlit surfaces: vertex colour x material colour x texture, one directional light
// with a shadow map, ambient light and fog. The renderer compiles one program per feature
// set (LIT, SHADOW, FOG, TEXTURED; see lit.frag.glsl), so a surface pays only for what it uses.
#ifndef LIT
#define LIT 1
#endif
#ifndef SHADOW
#define SHADOW 2
#endif
#ifndef FOG
#define FOG 1
#endif
#ifndef TEXTURED
#define TEXTURED 1
#endif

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
    vWorldPosition = world.xyz;
    vColor = aColor;
#if TEXTURED
    vUv = aUv * uUvScaleOffset.xy + uUvScaleOffset.zw;
#else
    vUv = vec2(0.0);
#endif
#if LIT
    vec3 n = normalize(uNormalMatrix * aNormal);
    vNormal = n;
#else
    vNormal = vec3(0.0, 1.0, 0.0);
#endif
#if LIT && SHADOW
    vShadowPosition = uLightViewProjection * vec4(world.xyz + n * uShadowNormalOffset, 1.0);
#else
    vShadowPosition = vec4(0.0, 0.0, 0.0, 1.0);
#endif
    gl_Position = uViewProjection * world;
}
