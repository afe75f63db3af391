precision highp float;
precision highp sampler2DShadow;

// Features, fixed when the program is built (software rasterisers run both sides of a
// branch, so switching them by uniforms would cost every pixel the sum of all of them):
//   LIT       1 lit by the main light and ambient, 0 colour and emission only
//   SHADOW    0 none, 1 one filtered tap, 2 four filtered taps (soft)
//   FOG       0 none, 1 linear, 2 exponential, 3 exponential squared
//   TEXTURED  1 samples uTexture, 0 treats it as white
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

in vec3 vWorldPosition;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vShadowPosition;

uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uTexture;
uniform vec3 uLightDirection;   // unit, from the surface towards the light
uniform vec3 uLightColor;       // colour x intensity
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;      // 1 / map size
uniform float uShadowBias;
uniform vec2 uShadowFade;       // distance from the camera where shadows start fading, 1 / fade length
uniform vec4 uFogParams;        // unused, density, start, end
uniform vec3 uFogColor;
uniform float uClampOutput;     // 1 without HDR

layout(location = 0) out vec4 fragColor;

#if LIT && SHADOW
float ShadowTap(vec3 p, vec2 offset) {
    return texture(uShadowMap, vec3(p.xy + offset * uShadowTexel, p.z - uShadowBias));
}

float Shadow(float eyeDistance) {
    vec3 p = vShadowPosition.xyz / vShadowPosition.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
#if SHADOW == 2
    // Four filtered taps half a texel out cover a 3x3 texel tent at a quarter of the cost.
    float lit = 0.25 * (ShadowTap(p, vec2(-0.5, -0.5)) + ShadowTap(p, vec2(0.5, -0.5)) +
                        ShadowTap(p, vec2(-0.5, 0.5)) + ShadowTap(p, vec2(0.5, 0.5)));
#else
    float lit = ShadowTap(p, vec2(0.0));
#endif
    // Fade out towards the edge of the map and the end of the shadow distance, so the
    // shadow range has no hard border.
    vec2 edge = min(p.xy, 1.0 - p.xy);
    float fade = clamp(min(edge.x, edge.y) * 20.0, 0.0, 1.0);
    fade = min(fade, clamp(1.0 - (eyeDistance - uShadowFade.x) * uShadowFade.y, 0.0, 1.0));
    return mix(1.0, lit, fade);
}
#endif

void main() {
#if TEXTURED
    vec4 base = uColor * vColor * texture(uTexture, vUv);
#else
    vec4 base = uColor * vColor;
#endif
    float d = length(vWorldPosition - uCameraPosition);
    vec3 color = base.rgb;
#if LIT
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float diffuse = max(dot(n, uLightDirection), 0.0);
#if SHADOW
    float shadow = mix(1.0, Shadow(d), uShadowStrength);
#else
    float shadow = 1.0;
#endif
    // A little sky light from above, a little less from below.
    vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
    color = base.rgb * (ambient + uLightColor * diffuse * shadow);
#endif
    color += uEmission;
#if FOG == 1
    float f = clamp((uFogParams.w - d) / max(uFogParams.w - uFogParams.z, 0.001), 0.0, 1.0);
    color = mix(uFogColor, color, f);
#elif FOG == 2
    float f = exp(-uFogParams.y * d);
    color = mix(uFogColor, color, f);
#elif FOG == 3
    float k = uFogParams.y * d;
    float f = exp(-k * k);
    color = mix(uFogColor, color, f);
#endif
    if (uClampOutput > 0.5) color = clamp(color, 0.0, 1.0);
    fragColor = vec4(color, base.a);
}
