precision mediump float;

in vec2 vUv;
in vec4 vColor;

uniform sampler2D uAtlas;  // single channel glyph coverage

layout(location = 0) out vec4 fragColor;

void main() { fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r); }
