// The renderer: opening and closing, the frame's passes, textures and the
// screen overlay. The scene passes live in scene_pass.cpp.
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <tuple>

#include "engine/render/gpu.h"
#include "engine/render/render_gl.h"
#include "engine/render/scene_pass.h"
#include "engine/render/shaders.h"
#include "engine/ui/ui.h"

namespace engine {

Renderer::Renderer(World& world) : world_(world) {}

// Close also removes the Render hook, whose callback holds this object's address.
Renderer::~Renderer() { Close(); }

Window* Renderer::window() { return window_.get(); }
// gpu_ is made after window_ and dropped before it, so a method that has tested gpu_ can use
// window_ without a test of its own.
bool Renderer::isOpen() const { return gpu_ != nullptr; }

namespace {

// Needs a current GL context and g.gles already set. Each handle is stored as soon as it is made,
// so when a later program throws, FreeGpu can still delete the earlier ones.
void MakePrograms(Renderer::Gpu& g) {
    g.depth = gl::Program(shaders::kDepthVertex, shaders::kDepthFragment, g.gles, "shadow depth");
    g.sky = gl::Program(shaders::kSkyVertex, shaders::kSkyFragment, g.gles, "sky");
    g.sprite = gl::Program(shaders::kSpriteVertex, shaders::kSpriteFragment, g.gles, "sprite");
    g.shapedSprite = gl::Program(shaders::kSpriteVertex, shaders::kSpriteFragment, g.gles, "shaped sprite", "#define SHAPES\n");
    g.particle = gl::Program(shaders::kParticleVertex, shaders::kParticleFragment, g.gles, "particle");
    // A name the linked program does not use gives -1, and GL silently ignores values set there,
    // so a misspelt uniform shows up as a wrong picture and not as an error.
    auto u = [](GLuint p, const char* n) { return glGetUniformLocation(p, n); };
    g.depthViewProj = u(g.depth, "uViewProj");
    g.skyU = {u(g.sky, "uInverseViewProj"), u(g.sky, "uCameraPosition"), u(g.sky, "uSkyTop"),
              u(g.sky, "uSkyHorizon"), u(g.sky, "uFogColor"), u(g.sky, "uGrid")};
    g.spriteMatrix = u(g.sprite, "uMatrix");
    g.spriteTexture = u(g.sprite, "uTexture");
    // The two sprite programs share their sources, but locations belong to a linked program and
    // have to be asked for separately.
    g.shapedSpriteMatrix = u(g.shapedSprite, "uMatrix");
    g.shapedSpriteTexture = u(g.shapedSprite, "uTexture");
    g.particleU = {u(g.particle, "uViewProj"),   u(g.particle, "uCameraPosition"), u(g.particle, "uCameraRight"),
                   u(g.particle, "uCameraUp"),   u(g.particle, "uFogColor"),       u(g.particle, "uFog")};
}

// Makes the buffers, vertex layouts and textures that live as long as the renderer is open. Throws
// when the shadow framebuffer is incomplete; Open catches that and closes.
void MakeBuffers(Renderer::Gpu& g, int shadowSize) {
    glGenVertexArrays(1, &g.emptyVao);
    glGenBuffers(1, &g.instanceBuffer);
    glGenBuffers(1, &g.shadowInstanceBuffer);

    glGenVertexArrays(1, &g.spriteVao);
    glGenBuffers(1, &g.spriteBuffer);
    glBindVertexArray(g.spriteVao);
    // glVertexAttribPointer records the buffer bound at the time, so this bind has to come first.
    // DrawFrame can later refill the same buffer without setting the layout again. The five
    // attributes hold 3 + 2 + 4 + 4 + 3 floats, in the order DrawFrame fills a SpriteVertex.
    glBindBuffer(GL_ARRAY_BUFFER, g.spriteBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, qx)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SpriteVertex, shape)));

    glGenVertexArrays(1, &g.particleVao);
    glGenBuffers(1, &g.particleCorners);
    glGenBuffers(1, &g.particleInstances);
    glBindVertexArray(g.particleVao);
    // Two triangles forming a unit square centred on the origin.
    const float corners[12] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    glBindBuffer(GL_ARRAY_BUFFER, g.particleCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindBuffer(GL_ARRAY_BUFFER, g.particleInstances);
    // Each particle is 12 floats read as three groups of four, at byte offsets 0, 16 and 32 of a
    // 48-byte stride. Code that fills particleInstances has to keep this layout.
    for (GLuint loc = 1; loc <= 3; ++loc) {
        glEnableVertexAttribArray(loc);
        glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, 12 * sizeof(float),
                              reinterpret_cast<void*>(static_cast<std::uintptr_t>((loc - 1) * 4 * sizeof(float))));
        // Steps once per instance and not per vertex, so the six corners of a quad share one
        // particle's data.
        glVertexAttribDivisor(loc, 1);
    }
    glBindVertexArray(0);

    // The shadow map: depth compared in the lookup, filtered for soft edges.
    g.shadowSize = shadowSize;
    glGenTextures(1, &g.shadowTexture);
    glBindTexture(GL_TEXTURE_2D, g.shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A shadow lookup now returns the result of comparing depths, 1 where the reference is at or
    // nearer than the stored depth. With linear filtering GL may blend neighbouring results, which
    // softens the edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &g.shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, g.shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, g.shadowTexture, 0);
    GLenum none = GL_NONE;
    // The framebuffer has depth and no colour, so colour drawing and reading are switched off for
    // it.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    // Asks about the bound framebuffer, so it has to run before the window's own is bound again.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("The shadow map framebuffer is incomplete (status " + std::to_string(status) +
                                 "); open the renderer with shadows off");

    // Stands in for a quad without a texture: multiplying by white leaves the quad's colour as it
    // is, so plain and textured quads share one shader.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &g.whiteTexture);
    glBindTexture(GL_TEXTURE_2D, g.whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // GL's default minifying filter expects mipmaps; without them the texture would count as
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// Needs the context still current, so Close calls it before the window goes. Open can fail
// halfway, hence the tests for handles that were never made. The program, buffer and shadow
// handles are not zeroed: g must be dropped afterwards.
void FreeGpu(Renderer::Gpu& g) {
    render::FreeMeshes(g);
    for (auto& [id, tex] : g.textures) glDeleteTextures(1, &tex);
    g.textures.clear();
    for (GLuint p : {g.depth, g.sky, g.sprite, g.shapedSprite, g.particle})
        if (p) glDeleteProgram(p);
    for (LitProgram* programs : {g.lit, g.matte})
        for (int i = 0; i < 2; ++i)
            if (programs[i].program) glDeleteProgram(programs[i].program);
    for (GLuint* vao : {&g.emptyVao, &g.spriteVao, &g.particleVao})
        if (*vao) glDeleteVertexArrays(1, vao);
    for (GLuint* b : {&g.instanceBuffer, &g.shadowInstanceBuffer, &g.spriteBuffer, &g.particleCorners, &g.particleInstances})
        if (*b) glDeleteBuffers(1, b);
    if (g.shadowFbo) glDeleteFramebuffers(1, &g.shadowFbo);
    for (GLuint* t : {&g.shadowTexture, &g.whiteTexture})
        if (*t) glDeleteTextures(1, t);
}

}  // namespace

// Compiles a variant the first time it is asked for and returns the stored one afterwards. Slot 0
// is without shadows, slot 1 with. If compiling throws, the handle is not set, so the next call
// tries again. The first use of a variant Open did not prepare costs a compile in the middle of a
// frame.
const LitProgram& render::LitProgramFor(Renderer::Gpu& g, bool matte, bool shadows) {
    LitProgram& p = (matte ? g.matte : g.lit)[shadows ? 1 : 0];
    if (p.program) return p;
    const std::string fragment = std::string(shaders::kShadowLookup) + (matte ? shaders::kMatteFragment : shaders::kLitFragment);
    const std::string vertex = std::string(shaders::kMeshVertexInputs) + (matte ? shaders::kMatteVertex : shaders::kLitVertex);
    p.program = gl::Program(vertex, fragment, g.gles,
                            matte ? "matte mesh" : "lit mesh", shadows ? "#define SHADOWS\n" : "");
    auto u = [&](const char* n) { return glGetUniformLocation(p.program, n); };
    p.viewProj = u("uViewProj");
    p.lightViewProj = u("uLightViewProj");
    p.normalOffset = u("uNormalOffset");
    p.cameraPosition = u("uCameraPosition");
    p.sunDirection = u("uSunDirection");
    p.sunColor = u("uSunColor");
    p.ambient = u("uAmbient");
    p.skyColor = u("uSkyColor");
    p.fogColor = u("uFogColor");
    p.fog = u("uFog");
    p.transparent = u("uTransparent");
    p.shadowMap = u("uShadowMap");
    return p;
}

// Can be called on an open renderer: the old window and GL objects go first. The order inside
// matters: the window brings the context, gles has to be known before programs are compiled, and
// the buffers need the context too. Anything thrown on the way ends in Close and a false result.
bool Renderer::Open(const RenderOptions& options) {
    Close();
    options_ = options;
    error_.clear();
    render_detail::KeepDriverNamedForLeakChecks();
    try {
        window_ = std::make_unique<Window>(options);
        gpu_ = std::make_unique<Gpu>();
        gpu_->gles = window_->gles();
        MakePrograms(*gpu_);
        // The programs a first frame needs (compiled now so a failure shows
        // here); the variants for shadows switched on later come when drawn.
        for (bool matte : {true, false})
            for (bool shadowed : {false, options.shadows}) render::LitProgramFor(*gpu_, matte, shadowed);
        // Keeps the side within 256 to 4096 texels: 100 becomes 256. options_ keeps the number
        // asked for, while shadowSize in Gpu holds the real one.
        MakeBuffers(*gpu_, std::clamp(options.shadowMapSize, 256, 4096));
    } catch (const std::exception& e) {
        // Close leaves error_ alone, so the message is still there for error() after the cleanup.
        error_ = e.what();
        Log::Error("The renderer could not start: {}", error_);
        Close();
        return false;
    }
    render::LoadFont(*this, gpu_->font);
    world_.input().screenWidth = window_->width();
    world_.input().screenHeight = window_->height();
    if (options.drawEveryFrame)
        hook_ = world_.AddHook(Stage::Render, [this](float) {
            DrawFrame();
            window_->Present();
        });
    return true;
}

// The hook goes first so that no frame can start, then the GL objects while their context exists,
// and the window last. Calling it twice, or before Open, does nothing. Registered overlays are
// kept and are called again after the next Open.
void Renderer::Close() {
    if (hook_) world_.RemoveHook(hook_);
    hook_ = 0;
    if (gpu_ && window_) FreeGpu(*gpu_);
    gpu_.reset();
    window_.reset();
}

void Renderer::DrawFrame() {
    if (!gpu_) return;
    Gpu& g = *gpu_;
    stats_ = {};
    // A window with no area still gets a 1 by 1 picture, which keeps the overlay's projection from
    // dividing by zero.
    const int w = std::max(1, window_->width()), h = std::max(1, window_->height());
    render::ScenePass pass(world_, g, options_, stats_, w, h);
    pass.Draw();

    // Walks a copy, so a callback may add or remove overlays. One added now first runs next frame;
    // one removed now may still run in this one. Their quads come before the UI's and so lie under
    // them.
    for (auto& o : std::vector<Overlay>(overlays_)) o.submit(*this);
    SubmitUi();
    if (!g.quads.empty()) {
        std::vector<SpriteVertex> verts;
        struct Run {
            int texture;
            bool shaped;  // rounded, round or partly filled: the shaped program
            int first;    // vertex
        };
        std::vector<Run> runs;
        for (const ScreenQuad& q : g.quads) {
            const bool shaped = q.shape != 0 || q.radialFill < 1;
            // Blending depends on order, so quads are not sorted; just neighbours with the same
            // texture and program share a draw call. Textures 3, 3, 0, 3, all plain rectangles,
            // make three runs.
            if (runs.empty() || runs.back().texture != q.texture || runs.back().shaped != shaped)
                runs.push_back({q.texture, shaped, static_cast<int>(verts.size())});
            const Color c = q.color;
            // Half the size in pixels. Each corner carries its offset from the centre, so a 100 by
            // 40 quad runs from (-50, -20) to (50, 20) and the shader can measure shapes in
            // pixels.
            const float hx = 0.5f * (q.max.x - q.min.x), hy = 0.5f * (q.max.y - q.min.y);
            const auto shape = static_cast<float>(q.shape);
            SpriteVertex a{q.min.x, q.min.y, 0, q.uvMin.x, q.uvMin.y, c.r, c.g, c.b, c.a, -hx, -hy, hx, hy, shape, q.param, q.radialFill};
            SpriteVertex b{q.max.x, q.min.y, 0, q.uvMax.x, q.uvMin.y, c.r, c.g, c.b, c.a, hx, -hy, hx, hy, shape, q.param, q.radialFill};
            SpriteVertex cc{q.max.x, q.max.y, 0, q.uvMax.x, q.uvMax.y, c.r, c.g, c.b, c.a, hx, hy, hx, hy, shape, q.param, q.radialFill};
            SpriteVertex d{q.min.x, q.max.y, 0, q.uvMin.x, q.uvMax.y, c.r, c.g, c.b, c.a, -hx, hy, hx, hy, shape, q.param, q.radialFill};
            // Two triangles sharing the diagonal from a to cc, six vertices per quad. Run::first
            // counts in these vertices.
            verts.insert(verts.end(), {a, b, cc, a, cc, d});
        }
        // The vertices now hold everything needed, and emptying the queue keeps these quads out of
        // the next frame.
        g.quads.clear();
        // Later quads have to cover earlier ones whatever the scene left in the depth buffer. Both
        // tests stay off afterwards; blending is the one state switched back below.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        // Alpha uses a source factor of one so that coverage adds up properly: 0.5 over an opaque
        // pixel gives 0.5 + 1 * 0.5 = 1. With the colour factors it would fall to 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        const Mat4 screen = glm::ortho(0.0f, static_cast<float>(w), 0.0f, static_cast<float>(h), -1.0f, 1.0f);
        for (const auto& [program, matrix, texture] :
             {std::tuple{g.shapedSprite, g.shapedSpriteMatrix, g.shapedSpriteTexture},
              std::tuple{g.sprite, g.spriteMatrix, g.spriteTexture}}) {
            // Uniform values belong to a program, so both get the matrix and texture unit 0 before
            // any run is drawn.
            glUseProgram(program);
            glUniformMatrix4fv(matrix, 1, GL_FALSE, &screen[0][0]);
            glUniform1i(texture, 0);
        }
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(g.spriteVao);
        glBindBuffer(GL_ARRAY_BUFFER, g.spriteBuffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(SpriteVertex)), verts.data(),
                     GL_STREAM_DRAW);
        for (std::size_t i = 0; i < runs.size(); ++i) {
            const int end = i + 1 < runs.size() ? runs[i + 1].first : static_cast<int>(verts.size());
            // Id 0, and an id freed after its quads were queued, are not in the map and fall back
            // to the white texture.
            auto it = g.textures.find(runs[i].texture);
            // The setup loop leaves the plain program in use, so the first run has to choose its
            // own; after that a switch happens just where the kind changes.
            if (i == 0 || runs[i].shaped != runs[i - 1].shaped) glUseProgram(runs[i].shaped ? g.shapedSprite : g.sprite);
            glBindTexture(GL_TEXTURE_2D, it != g.textures.end() ? it->second : g.whiteTexture);
            glDrawArrays(GL_TRIANGLES, runs[i].first, end - runs[i].first);
            ++stats_.drawCalls;
        }
        glBindVertexArray(0);
        glDisable(GL_BLEND);
    }
    // Sweeps once in 120 frames, about every two seconds at 60 per second, so a freed mesh's
    // buffers can outlive it by that long.
    if (++g.frames % 120 == 0) render::ForgetFreedMeshes(g);
}

// The world's UI, if it has one, over everything else. Textures are
// uploaded when they are new or have changed.
void Renderer::SubmitUi() {
    // The UI numbers its textures itself; g.uiTextures maps each of those ids to the renderer's id
    // and the version last uploaded. A new version goes into the same renderer texture, so the
    // mapped id stays the same while the contents change.
    UiSystem* ui = world_.FindSubsystem<UiSystem>();
    if (!ui || !gpu_) return;
    Gpu& g = *gpu_;
    for (const auto& [id, texture] : ui->textures().All()) {
        auto it = g.uiTextures.find(id);
        if (it != g.uiTextures.end() && it->second.second == texture.version) continue;
        int existing = it != g.uiTextures.end() ? it->second.first : 0;
        int uploaded = UploadTexture(texture.width, texture.height, texture.rgba.data(), existing);
        g.uiTextures[id] = {uploaded, texture.version};
    }
    std::vector<UiQuad> list;
    ui->BuildDrawList(list);
    std::vector<ScreenQuad> quads;
    quads.reserve(list.size());
    for (const UiQuad& q : list) {
        ScreenQuad s;
        s.min = q.min;
        s.max = q.max;
        s.uvMin = q.uvMin;
        s.uvMax = q.uvMax;
        s.color = q.color;
        auto it = g.uiTextures.find(q.texture);
        // A UI texture that is not in the map becomes 0, so the quad is drawn in its plain colour.
        s.texture = q.texture != 0 && it != g.uiTextures.end() ? it->second.first : 0;
        s.shape = q.shape;
        s.param = q.param;
        s.radialFill = q.radialFill;
        quads.push_back(s);
    }
    DrawScreenQuads(quads);
}

void Renderer::Finish() {
    if (gpu_) glFinish();
}

// Reads the back buffer straight after drawing and before any Present, because a swap may leave
// its contents undefined. The result is empty when the renderer is closed.
std::vector<std::uint8_t> Renderer::ReadPixels() {
    if (!gpu_) return {};
    DrawFrame();
    const int w = window_->width(), h = window_->height();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows start at the bottom; pictures start at the top.
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    std::vector<std::uint8_t> swap(row);
    // Swaps rows from both ends towards the middle. With h = 5, rows 0 and 4 then 1 and 3 trade
    // places, and row 2 stays.
    for (int y = 0; y < h / 2; ++y) {
        std::uint8_t* a = pixels.data() + static_cast<std::size_t>(y) * row;
        std::uint8_t* b = pixels.data() + static_cast<std::size_t>(h - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    return pixels;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    // The encoder trusts the given size, so a buffer of another length would be read past its end.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return false;
    std::vector<std::uint8_t> opaque = rgba;
    for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
    return stbi_write_png(path.c_str(), width, height, 4, opaque.data(), width * 4) != 0;
}

bool Renderer::Screenshot(const std::string& path) {
    if (!gpu_) {
        Log::Error("No screenshot {}: the renderer is not open (call Renderer::Open first)", path);
        return false;
    }
    // Draws a new frame, so overlay callbacks run again and stats() then describes this one.
    auto pixels = ReadPixels();
    const int w = window_->width(), h = window_->height();
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // the picture is opaque
    if (!stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4)) {
        Log::Error("Could not write the screenshot {}: check that its folder exists and is writable", path);
        return false;
    }
    return true;
}

// Ids are the renderer's own numbers, not GL names. An existingId that is 0 or unknown gets a new
// texture under a new id, so callers have to keep the returned value. Returns 0 when the renderer
// is closed, which as a quad's texture means plain colour.
int Renderer::UploadTexture(int width, int height, const std::uint8_t* rgba, int existingId) {
    if (!gpu_) {
        Log::Error("Texture upload refused: the renderer is not open (call Renderer::Open first)");
        return 0;
    }
    Gpu& g = *gpu_;
    GLuint tex = 0;
    int id = existingId;
    if (auto it = g.textures.find(existingId); existingId != 0 && it != g.textures.end()) {
        tex = it->second;
    } else {
        glGenTextures(1, &tex);
        id = g.nextTexture++;
        g.textures[id] = tex;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, tex);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Allocates the storage afresh, so a replacement may differ in size while the id stays valid.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, std::max(1, width), std::max(1, height), 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return id;
}

// Unknown ids, including 0, are ignored. Quads already queued with the freed id are drawn with the
// white texture.
void Renderer::FreeTexture(int id) {
    if (!gpu_) return;
    if (auto it = gpu_->textures.find(id); it != gpu_->textures.end()) {
        glDeleteTextures(1, &it->second);
        gpu_->textures.erase(it);
    }
}

// Quads queued between frames come before those the overlays and the UI add in DrawFrame, so they
// lie underneath. When the renderer is closed they are dropped.
void Renderer::DrawScreenQuads(const std::vector<ScreenQuad>& quads) {
    if (gpu_) gpu_->quads.insert(gpu_->quads.end(), quads.begin(), quads.end());
}

// Works before Open too. Ids start at 1 and are not reused after a removal, so an old id cannot
// remove someone else's overlay.
int Renderer::AddOverlay(std::function<void(Renderer&)> submit) {
    overlays_.push_back({nextOverlay_, std::move(submit)});
    return nextOverlay_++;
}

void Renderer::RemoveOverlay(int id) {
    auto& o = overlays_;
    o.erase(std::remove_if(o.begin(), o.end(), [id](const Overlay& x) { return x.id == id; }), o.end());
}

}  // namespace engine
