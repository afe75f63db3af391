precision highp float;

// The scene target onto the window with the switched-on post effects, in this order:
// motion blur (taps along the camera's own motion on screen), FXAA, bloom, lens flare,
// then the tone curve for HDR targets.
in vec2 vUv;

uniform sampler2D uSource;
uniform vec2 uTexel;        // 1 / target size
uniform float uToneMap;     // 1 for HDR targets
uniform vec2 uBlur;         // screen-space smear, uv units; (0, 0) = off
uniform vec3 uFxaa;         // x 1 = on, y subpixel blend, z edge threshold
uniform float uBloom;       // strength, 0 = off
uniform vec3 uFlare;        // xy the sun on screen (uv), z strength (0 = hidden)

layout(location = 0) out vec4 fragColor;

float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }

vec3 Scene(vec2 uv) {
    if (uBlur == vec2(0.0)) return texture(uSource, uv).rgb;
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 6; ++i) sum += texture(uSource, uv - uBlur * (float(i) / 5.0 - 0.5)).rgb;
    return sum / 6.0;
}

vec3 Fxaa(vec2 uv) {
    vec3 m = Scene(uv);
    vec3 n = Scene(uv + vec2(0.0, uTexel.y)), s = Scene(uv - vec2(0.0, uTexel.y));
    vec3 e = Scene(uv + vec2(uTexel.x, 0.0)), w = Scene(uv - vec2(uTexel.x, 0.0));
    float lm = Luma(m), ln = Luma(n), ls = Luma(s), le = Luma(e), lw = Luma(w);
    float range = max(max(max(ln, ls), max(le, lw)), lm) - min(min(min(ln, ls), min(le, lw)), lm);
    if (range < uFxaa.z) return m;
    // Blend across the edge, not along it.
    bool horizontal = abs(ln + ls - 2.0 * lm) >= abs(le + lw - 2.0 * lm);
    vec3 across = horizontal ? (n + s) * 0.5 : (e + w) * 0.5;
    float blend = clamp(range * 4.0, 0.0, 1.0) * uFxaa.y;
    return mix(m, across, blend);
}

vec3 Bloom(vec2 uv) {
    vec3 sum = vec3(0.0);
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x) {
            vec3 c = texture(uSource, uv + vec2(float(x), float(y)) * uTexel * 4.0).rgb;
            sum += max(c - vec3(0.8), vec3(0.0));
        }
    return sum / 25.0;
}

vec3 Flare(vec2 uv) {
    vec3 glow = vec3(0.0);
    vec2 toCentre = vec2(0.5) - uFlare.xy;
    const vec3 tints[4] = vec3[4](vec3(1.0, 0.9, 0.6), vec3(0.6, 0.8, 1.0), vec3(1.0, 0.6, 0.4), vec3(0.7, 1.0, 0.7));
    for (int i = 0; i < 4; ++i) {
        vec2 ghost = uFlare.xy + toCentre * (0.5 + 0.5 * float(i));
        float d = length((uv - ghost) * vec2(uTexel.y / uTexel.x, 1.0));
        glow += tints[i] * smoothstep(0.06, 0.0, d) * 0.25;
    }
    float d = length((uv - uFlare.xy) * vec2(uTexel.y / uTexel.x, 1.0));
    glow += vec3(1.0, 0.95, 0.8) * smoothstep(0.15, 0.0, d) * 0.5;
    return glow * uFlare.z;
}

void main() {
    vec3 c = uFxaa.x > 0.5 ? Fxaa(vUv) : Scene(vUv);
    if (uBloom > 0.0) c += Bloom(vUv) * uBloom;
    if (uFlare.z > 0.0) c += Flare(vUv);
    if (uToneMap > 0.5) {
        // Filmic curve fitted to the ACES reference (Narkowicz).
        c = clamp((c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14), 0.0, 1.0);
    }
    fragColor = vec4(c, 1.0);
}
