precision highp float;
precision highp sampler2DShadow;

in vec3 vWorldPosition;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vShadowPosition;

uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uTexture;
uniform float uLit;             // 1 lit, 0 colour only
uniform vec3 uLightDirection;   // unit, from the surface towards the light
uniform vec3 uLightColor;       // colour x intensity
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform sampler2DShadow uShadowMap;
uniform float uShadowOn;        // 1 when this surface receives shadows and the map is valid
uniform float uShadowStrength;
uniform float uShadowSoft;      // 1 = four filtered taps, 0 = one
uniform vec2 uShadowTexel;      // 1 / map size
uniform float uShadowBias;
uniform float uFogOn;
uniform vec4 uFogParams;        // mode (0 linear, 1 exp, 2 exp2), density, start, end
uniform vec3 uFogColor;
uniform float uClampOutput;     // 1 without HDR

layout(location = 0) out vec4 fragColor;

float ShadowTap(vec3 p, vec2 offset) {
    return texture(uShadowMap, vec3(p.xy + offset * uShadowTexel, p.z - uShadowBias));
}

float Shadow() {
    if (uShadowOn < 0.5) return 1.0;
    vec3 p = vShadowPosition.xyz / vShadowPosition.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float lit = 0.0;
    if (uShadowSoft > 0.5) {
        // Four filtered taps half a texel out cover a 3x3 texel tent at a quarter of the cost.
        lit = 0.25 * (ShadowTap(p, vec2(-0.5, -0.5)) + ShadowTap(p, vec2(0.5, -0.5)) +
                      ShadowTap(p, vec2(-0.5, 0.5)) + ShadowTap(p, vec2(0.5, 0.5)));
    } else {
        lit = ShadowTap(p, vec2(0.0));
    }
    // Fade out towards the edge of the map so the shadow range has no hard border.
    vec2 edge = min(p.xy, 1.0 - p.xy);
    float fade = clamp(min(edge.x, edge.y) * 20.0, 0.0, 1.0);
    return mix(1.0, lit, fade);
}

void main() {
    vec4 base = uColor * vColor * texture(uTexture, vUv);
    vec3 color = base.rgb;
    if (uLit > 0.5) {
        vec3 n = normalize(vNormal);
        if (!gl_FrontFacing) n = -n;
        float diffuse = max(dot(n, uLightDirection), 0.0);
        float shadow = mix(1.0, Shadow(), uShadowStrength);
        // A little sky light from above, a little less from below.
        vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
        color = base.rgb * (ambient + uLightColor * diffuse * shadow);
    }
    color += uEmission;
    if (uFogOn > 0.5) {
        float d = length(vWorldPosition - uCameraPosition);
        float f;
        if (uFogParams.x < 0.5) {
            f = clamp((uFogParams.w - d) / max(uFogParams.w - uFogParams.z, 0.001), 0.0, 1.0);
        } else if (uFogParams.x < 1.5) {
            f = exp(-uFogParams.y * d);
        } else {
            float k = uFogParams.y * d;
            f = exp(-k * k);
        }
        color = mix(uFogColor, color, f);
    }
    if (uClampOutput > 0.5) color = clamp(color, 0.0, 1.0);
    fragColor = vec4(color, base.a);
}
