// GLSL bodies of the renderer's programs. Each compiles as GLSL 3.30 core
// and as GLSL ES 3.00: gl::Program puts the version line and precisions first.
#pragma once

namespace engine::shaders {

// Programs come in variants: the text given to gl::Program as `defines`
// (SHADOWS when the sun casts shadows) is put in front of each body. The
// software rasterisers run both sides of every branch, so a feature a draw
// does not use is compiled out rather than skipped at run time.

// The shadow lookup both lit programs share: vLight holds the point's shadow
// map coordinates and depth, 0..1.
inline constexpr const char* kShadowLookup = R"(
in vec3 vLight;
uniform sampler2DShadow uShadowMap;

// 1 in full sun, 0 in full shadow.
float Shadow() {
#ifdef SHADOWS
    vec3 p = vLight;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // One bilinear compare (a 2x2 texel footprint): each lookup costs the
    // software rasterisers as much as the rest of a matte pixel.
    float sun = texture(uShadowMap, p);
    // Fade out toward the edge of the map so its end never shows as a line.
    vec2 edge = min(p.xy, 1.0 - p.xy);
    float fade = clamp(min(edge.x, edge.y) * 12.0, 0.0, 1.0);
    return mix(1.0, sun, fade);
#else
    return 1.0;
#endif
}

// Colours up to 0.8 stay as they are; brighter ones roll off softly toward
// white instead of clipping, so sunlit pale surfaces keep their shading.
vec3 Shoulder(vec3 c) {
    vec3 over = max(c - 0.8, 0.0);
    return min(c, vec3(0.8)) + 0.2 * over / (over + 0.2);
}
)";

// What both instanced mesh vertex programs (kLitVertex, kMatteVertex) read;
// each program is this followed by its own body. Per vertex: position,
// normal, colour. Per instance: the model matrix, the material colour and its
// parameters (shininess, unlit).
inline constexpr const char* kMeshVertexInputs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iParams;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;  // orthographic: w stays 1
uniform float uNormalOffset;  // world units along the normal before the shadow lookup
)";

// Instanced lit meshes, lit per pixel (after kMeshVertexInputs): shiny ones,
// glass, and meshes without normals (a zero normal: a flat normal is derived
// per pixel).
inline constexpr const char* kLitVertex = R"(
// Few outputs: the rasteriser sets up every output for every triangle.
out vec3 vWorld;
out vec4 vNormal;  // w: shininess, or -1 for unlit
out vec4 vColor;
out vec3 vLight;   // shadow map coordinates and depth, 0..1
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // Normals go through the cofactor of the model's 3x3 part, which stays
    // right under non-uniform scale; the sign keeps mirrored scales outward.
    vec3 c0 = iModel0.xyz, c1 = iModel1.xyz, c2 = iModel2.xyz;
    mat3 cofactor = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
    float s = dot(c0, cross(c1, c2)) < 0.0 ? -1.0 : 1.0;
    vec3 n = cofactor * aNormal * s;
    float len = length(n);
    vNormal = vec4(len > 1e-6 ? n / len : vec3(0.0), iParams.y > 0.5 ? -1.0 : iParams.x);
    vWorld = world.xyz;
    vColor = aColor * iColor;
#ifdef SHADOWS
    vLight = (uLightViewProj * vec4(world.xyz + vNormal.xyz * uNormalOffset, 1.0)).xyz * 0.5 + 0.5;
#else
    vLight = vec3(0.0);
#endif
    gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kLitFragment = R"(
in vec3 vWorld;
in vec4 vNormal;
in vec4 vColor;
uniform vec3 uCameraPosition;
uniform vec3 uSunDirection;   // the way the light travels
uniform vec3 uSunColor;       // colour times intensity
uniform vec3 uAmbient;
uniform vec3 uSkyColor;       // tints the ambient from above and the rim
uniform vec3 uFogColor;
uniform vec2 uFog;            // start, end (world units)
uniform float uTransparent;
layout(location = 0) out vec4 fragColor;

void main() {
    vec3 toCamera = uCameraPosition - vWorld;
    float dist = length(toCamera);
    vec3 v = toCamera / max(dist, 1e-5);
    vec3 n = vNormal.xyz;
    bool derived = dot(n, n) < 0.25;
    if (derived) n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    if (dot(n, v) < 0.0 && (derived || uTransparent > 0.5)) n = -n;
    vec3 base = vColor.rgb;
    vec3 color;
    float shine = vNormal.w;
    if (shine < 0.0) {
        color = base;
    } else {
        vec3 l = -uSunDirection;
        float shadow = Shadow();
        float ndl = max(dot(n, l), 0.0);
        // Hemispheric ambient: sky-tinted from above, warmer and darker from below.
        vec3 skyAmbient = uAmbient * mix(vec3(1.0), uSkyColor * 1.25, 0.35);
        vec3 groundAmbient = uAmbient * vec3(0.78, 0.72, 0.66);
        vec3 ambient = mix(groundAmbient, skyAmbient, n.y * 0.5 + 0.5);
        vec3 lit = ambient + uSunColor * ndl * shadow;
        color = base * lit;
        vec3 h = normalize(l + v);
        float highlight = pow(max(dot(n, h), 0.0), mix(12.0, 72.0, shine)) * shine * shadow;
        float edge = 1.0 - max(dot(n, v), 0.0);
        float rim = edge * edge * edge * (0.12 + 0.4 * shine) * step(1e-6, shine);  // none on matte
        color += uSunColor * highlight + uSkyColor * rim;
    }
    float fog = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
    color = mix(color, uFogColor, fog * fog * (3.0 - 2.0 * fog));
    float alpha = vColor.a;
    if (uTransparent > 0.5) {
        // Glass reflects more at grazing angles.
        float edgeOn = 1.0 - max(dot(n, v), 0.0);
        edgeOn *= edgeOn;
        alpha = mix(alpha, 1.0, edgeOn * 0.5);
        color += uSkyColor * edgeOn * 0.25;
    }
    fragColor = vec4(Shoulder(color), alpha);
}
)";

// Matte opaque meshes with normals (most of the picture: ground, road,
// scenery), lit per vertex. The vertex works out the light that does not
// depend on the shadow and the sunlight that does, both already fogged; the
// pixel only looks up the shadow and adds them. It follows kMeshVertexInputs.
inline constexpr const char* kMatteVertex = R"(
uniform vec3 uCameraPosition;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uSkyColor;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec3 vShade;  // ambient (or unlit) colour, fogged
out vec3 vSun;    // sunlight in full sun, fogged
out vec3 vLight;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vec3 c0 = iModel0.xyz, c1 = iModel1.xyz, c2 = iModel2.xyz;
    mat3 cofactor = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
    float s = dot(c0, cross(c1, c2)) < 0.0 ? -1.0 : 1.0;
    vec3 n = cofactor * aNormal * s;
    float len = length(n);
    n = len > 1e-6 ? n / len : vec3(0.0, 1.0, 0.0);
    vec3 base = aColor.rgb * iColor.rgb;
    vec3 skyAmbient = uAmbient * mix(vec3(1.0), uSkyColor * 1.25, 0.35);
    vec3 groundAmbient = uAmbient * vec3(0.78, 0.72, 0.66);
    vec3 ambient = mix(groundAmbient, skyAmbient, n.y * 0.5 + 0.5);
    float ndl = max(dot(n, -uSunDirection), 0.0);
    bool unlit = iParams.y > 0.5;
    float dist = length(uCameraPosition - world.xyz);
    float fog = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
    fog = fog * fog * (3.0 - 2.0 * fog);
    vShade = mix(unlit ? base : base * ambient, uFogColor, fog);
    vSun = unlit ? vec3(0.0) : base * uSunColor * ndl * (1.0 - fog);
#ifdef SHADOWS
    vLight = (uLightViewProj * vec4(world.xyz + n * uNormalOffset, 1.0)).xyz * 0.5 + 0.5;
#else
    vLight = vec3(0.0);
#endif
    gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kMatteFragment = R"(
in vec3 vShade;
in vec3 vSun;
layout(location = 0) out vec4 fragColor;
void main() {
#ifdef SHADOWS
    vec3 color = vShade + vSun * Shadow();
#else
    vec3 color = vShade + vSun;
#endif
    fragColor = vec4(Shoulder(color), 1.0);
}
)";

// Depth only, for the shadow map.
inline constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uViewProj;
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    gl_Position = uViewProj * model * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kDepthFragment = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// The sky: a grid over the screen at the far plane, coloured by the
// direction of the view ray.
inline constexpr const char* kSkyVertex = R"(
// A grid of kSkyColumns x kSkyRows cells over the screen, two triangles each,
// numbered by gl_VertexID; the colour is worked out at its corners, so each
// pixel only copies it (the gradient is smooth enough to interpolate).
uniform mat4 uInverseViewProj;
uniform vec3 uCameraPosition;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uFogColor;
uniform ivec2 uGrid;  // columns, rows
out vec3 vColor;
void main() {
    int cell = gl_VertexID / 6, corner = gl_VertexID - cell * 6;
    // Corners of the two triangles: (0,0) (1,0) (1,1), (0,0) (1,1) (0,1).
    int cx = corner == 1 || corner == 2 || corner == 4 ? 1 : 0;
    int cy = corner == 2 || corner == 4 || corner == 5 ? 1 : 0;
    vec2 p = vec2(float(cell % uGrid.x + cx) / float(uGrid.x), float(cell / uGrid.x + cy) / float(uGrid.y)) * 2.0 - 1.0;
    vec4 far = uInverseViewProj * vec4(p, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
    float up = dir.y;
    // Reaches the top colour about 30 degrees above the horizon.
    vColor = up >= 0.0 ? mix(uSkyHorizon, uSkyTop, pow(clamp(up * 2.0, 0.0, 1.0), 0.6))
                       : mix(uSkyHorizon, uFogColor, clamp(-up * 4.0, 0.0, 1.0));
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(
in vec3 vColor;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// Textured, coloured quads: text labels in the world and the screen overlay;
// with SHAPES, also rounded rectangles, circles, rings and radial fills.
inline constexpr const char* kSpriteVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aQuad;   // offset from the quad's centre, half size (pixels)
layout(location = 4) in vec3 aShape;  // shape code, parameter, radial fill
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
out vec4 vQuad;
out vec3 vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vQuad = aQuad;
    vShape = aShape;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kSpriteFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vQuad;
in vec3 vShape;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;

#ifdef SHAPES
// How much of this pixel the quad's shape covers, [0, 1].
float Coverage() {
    vec2 p = vQuad.xy;
    vec2 h = vQuad.zw;
    float shape = vShape.x;
    float param = vShape.y;
    float cover = 1.0;
    if (shape > 1.5) {
        // An ellipse in the quad, or a ring of width param.
        float k = min(h.x, h.y);
        float e = length(p / max(h, vec2(1e-4))) * k;
        cover = clamp(k - e + 0.5, 0.0, 1.0);
        if (param > 0.0) cover *= clamp(e - (k - param) + 0.5, 0.0, 1.0);
    } else if (shape > 0.5) {
        // A rounded rectangle with corner radius param.
        float r = min(param, min(h.x, h.y));
        vec2 q = abs(p) - (h - r);
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        cover = clamp(0.5 - d, 0.0, 1.0);
    }
    if (vShape.z < 1.0) {
        // Kept: the turn clockwise from straight up, up to radialFill of it.
        float turn = atan(p.x, p.y) / 6.2831853;
        if (turn < 0.0) turn += 1.0;
        if (turn > vShape.z) cover = 0.0;
    }
    return cover;
}
#endif

void main() {
    vec4 c = texture(uTexture, vUv) * vColor;
#ifdef SHAPES
    c.a *= Coverage();
#endif
    fragColor = c;
}
)";

// Particles: one quad per instance, facing the camera, or stretched along
// its velocity as a streak.
inline constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColor;
layout(location = 3) in vec4 iStreakAngle;
uniform mat4 uViewProj;
uniform vec3 uCameraPosition;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
uniform vec3 uFogColor;
uniform vec2 uFog;
out vec4 vColor;
out vec2 vCorner;
void main() {
    vec3 c = iPositionSize.xyz;
    float size = iPositionSize.w;
    vec3 streak = iStreakAngle.xyz;
    vec3 p;
    if (dot(streak, streak) > 1e-8) {
        vec3 side = cross(streak, uCameraPosition - c);
        float len = length(side);
        side = len > 1e-6 ? side / len : uCameraRight;
        p = c + side * aCorner.x * size + streak * aCorner.y;
    } else {
        float a = iStreakAngle.w;
        vec2 r = vec2(cos(a) * aCorner.x - sin(a) * aCorner.y, sin(a) * aCorner.x + cos(a) * aCorner.y);
        p = c + (uCameraRight * r.x + uCameraUp * r.y) * size;
    }
    float dist = length(uCameraPosition - p);
    float fog = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
    vColor = vec4(mix(iColor.rgb, uFogColor, fog), iColor.a);
    vCorner = aCorner;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

inline constexpr const char* kParticleFragment = R"(
in vec4 vColor;
in vec2 vCorner;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vColor; }
)";

}  // namespace engine::shaders
