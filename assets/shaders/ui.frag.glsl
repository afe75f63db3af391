precision mediump float;

in vec2 vUv;
in vec4 vColor;

uniform sampler2D uTexture;
// 1: the texture is a glyph atlas whose red channel is the coverage; 0: an RGBA image.
uniform float uCoverage;

layout(location = 0) out vec4 fragColor;

void main() {
    vec4 t = texture(uTexture, vUv);
    vec4 image = vColor * t;
    vec4 glyph = vec4(vColor.rgb, vColor.a * t.r);
    fragColor = mix(image, glyph, uCoverage);
}
