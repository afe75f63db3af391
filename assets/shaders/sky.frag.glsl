precision highp float;

in vec2 vNdc;

uniform mat4 uInverseViewProjection;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
uniform vec3 uSunDirection;  // unit, towards the sun
uniform vec3 uSunColor;

layout(location = 0) out vec4 fragColor;

void main() {
    vec4 nearP = uInverseViewProjection * vec4(vNdc, -1.0, 1.0);
    vec4 farP = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(farP.xyz / farP.w - nearP.xyz / nearP.w);
    vec3 color;
    if (dir.y >= 0.0) color = mix(uSkyHorizon, uSkyTop, pow(dir.y, 0.6));
    else color = mix(uSkyHorizon, uSkyGround, pow(-dir.y, 0.35));
    float sun = max(dot(dir, uSunDirection), 0.0);
    color += uSunColor * (pow(sun, 900.0) * 4.0 + pow(sun, 12.0) * 0.25);
    fragColor = vec4(color, 1.0);
}
