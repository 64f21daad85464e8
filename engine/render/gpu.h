// Inside the render module only: the GL objects the renderer keeps.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/render_gl.h"

namespace engine {

struct GpuMesh {
    std::weak_ptr<Mesh> source;  // tells a freed mesh from a new one at the same address
    std::uint64_t version = 0;
    GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
    GLsizei indexCount = 0;
    bool normals = false;  // false: the lit program derives flat normals per pixel
    Vec3 boundsMin{0}, boundsMax{0};  // local space
    // Big meshes (a course ribbon) are cut into runs of consecutive triangles
    // with their own bounds, so the parts outside a view are skipped.
    struct Chunk {
        GLsizei firstIndex, indexCount;
        Vec3 centre;  // local bounding sphere
        float radius;
    };
    std::vector<Chunk> chunks;
};

// Baked glyphs of the label font.
struct FontAtlas {
    bool loaded = false;
    int texture = 0;  // overlay texture id
    int size = 512;   // texels per side
    float pixelHeight = 64;
    float ascent = 0;  // pixels above the baseline
    struct Glyph {
        float x0, y0, x1, y1;     // atlas texels, y from the top
        float xoff, yoff, xadvance;
    };
    Glyph glyphs[96] = {};  // ' ' .. '~'
};

struct SpriteVertex {
    float x, y, z;
    float u, v;
    float r, g, b, a;
    // Screen quads only: the corner's offset from the quad's centre and the
    // quad's half size (pixels), then its shape, shape parameter and radial fill.
    float qx = 0, qy = 0, hx = 0, hy = 0;
    float shape = 0, param = 0, fill = 1;
};

// A program that lights meshes, and its uniforms (-1: not in this variant).
struct LitProgram {
    GLuint program = 0;
    GLint viewProj = -1, lightViewProj = -1, normalOffset = -1, cameraPosition = -1, sunDirection = -1,
          sunColor = -1, ambient = -1, skyColor = -1, fogColor = -1, fog = -1, transparent = -1,
          shadowMap = -1;
};

struct Renderer::Gpu {
    bool gles = false;
    // Programs and their uniforms. The lit programs are made when first
    // drawn with: lit[shadows] per pixel, matte[shadows] per vertex.
    LitProgram lit[2], matte[2];
    // Sprites: sprite for plain quads (and labels), shapedSprite for the rest.
    GLuint depth = 0, sky = 0, sprite = 0, shapedSprite = 0, particle = 0;
    GLint depthViewProj = -1;
    struct {
        GLint inverseViewProj, cameraPosition, skyTop, skyHorizon, fogColor, grid;
    } skyU{};
    GLint spriteMatrix = -1, spriteTexture = -1, shapedSpriteMatrix = -1, shapedSpriteTexture = -1;
    struct {
        GLint viewProj, cameraPosition, cameraRight, cameraUp, fogColor, fog;
    } particleU{};

    GLuint emptyVao = 0;  // for the sky grid
    GLuint instanceBuffer = 0, shadowInstanceBuffer = 0;
    GLuint spriteVao = 0, spriteBuffer = 0;
    GLuint particleVao = 0, particleCorners = 0, particleInstances = 0;
    GLuint shadowFbo = 0, shadowTexture = 0;
    int shadowSize = 0;

    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<int, GLuint> textures;  // overlay textures by id
    // UI textures uploaded so far: UI texture id -> (overlay texture id, version).
    std::unordered_map<int, std::pair<int, std::uint64_t>> uiTextures;
    int nextTexture = 1;
    GLuint whiteTexture = 0;
    FontAtlas font;

    std::vector<ScreenQuad> quads;  // queued for the next frame
    long long frames = 0;
};

namespace render {

// The lit program for matte meshes or for the rest, with or without shadows;
// compiled the first time it is asked for. Throws like gl::Program.
const LitProgram& LitProgramFor(Renderer::Gpu& gpu, bool matte, bool shadows);

// Uploads (or re-uploads after its version changed) a mesh; counts uploads.
GpuMesh& MeshFor(Renderer::Gpu& gpu, const std::shared_ptr<Mesh>& mesh, RenderStats& stats);
// Drops the GL copies of meshes that no longer exist.
void ForgetFreedMeshes(Renderer::Gpu& gpu);
void FreeMeshes(Renderer::Gpu& gpu);

// Bakes the label font from assets/fonts. False (with a log line) when missing.
bool LoadFont(Renderer& renderer, FontAtlas& font);
// Appends the quads of text centred at the origin of a plane spanned by
// right and up (unit vectors), scaled to fit within width x height world units.
void AppendText(const FontAtlas& font, const std::string& text, Vec3 centre, Vec3 right, Vec3 up, float width,
                float height, Color color, std::vector<SpriteVertex>& out);

}  // namespace render
}  // namespace engine
