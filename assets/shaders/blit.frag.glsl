precision highp float;

in vec2 vUv;

uniform sampler2D uSource;
uniform float uToneMap;  // 1 for HDR targets

layout(location = 0) out vec4 fragColor;

void main() {
    vec3 c = texture(uSource, vUv).rgb;
    if (uToneMap > 0.5) {
        // Filmic curve fitted to the ACES reference (Narkowicz).
        c = clamp((c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14), 0.0, 1.0);
    }
    fragColor = vec4(c, 1.0);
}
