// Rendering: the window, the renderer that draws the scene's meshes from the
// main camera under the sun, offscreen pictures, a screen-space quad overlay
// for the UI, and particle systems.
//
// Frames: world x right, y up, z forward, a left-handed frame. The camera
// looks along its +z; the view and projection are left-handed too, so an
// object to the camera's right is drawn on the right of the picture.
//
// Units: world units (metres), seconds, pixels counted from the bottom-left
// corner of the window.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/graphics/graphics.h"

namespace engine {

struct RenderOptions {
    int width = 540;    // pixels (portrait by default)
    int height = 960;   // pixels
    bool gles = false;  // OpenGL ES 3.0 instead of OpenGL 3.3 core
    bool shadows = true;
    // No visible window: SDL's offscreen video driver over EGL (screenshots,
    // tests, machines without a display).
    bool offscreen = false;
    bool vsync = true;
    bool fullscreen = false;
    bool resizable = true;
    // False: no frame is drawn at the Render stage, only when asked
    // (Screenshot, ReadPixels), for tools that take a picture now and then.
    bool drawEveryFrame = true;
    std::string title = "Tumbleroll";
    // The shadow map covers the view out to shadowDistance; beyond it nothing
    // casts or gets a shadow (and costs no shadow lookup). 512 texels over
    // 35 m keep about 10 cm per texel.
    int shadowMapSize = 512;         // texels per side
    float shadowDistance = 35.0f;    // world units from the camera that cast and get shadows
};

// What the last drawn frame cost.
struct RenderStats {
    int drawCalls = 0;        // every draw call of the frame, all passes
    int shadowDrawCalls = 0;  // of which in the shadow pass
    int instancedBatches = 0; // scene draws that carried more than one object
    int objectsDrawn = 0;     // mesh objects inside the view
    int objectsCulled = 0;    // mesh objects left out (outside the view)
    long long triangles = 0;  // triangles submitted in the main pass
    int meshUploads = 0;      // meshes (re)uploaded this frame
    int particles = 0;        // live particles drawn
};

// One rectangle of the screen overlay (UI), in pixels from the bottom-left.
struct ScreenQuad {
    Vec2 min, max;
    Vec2 uvMin{0, 0}, uvMax{1, 1};  // texture coordinates, v = 0 at the bottom
    Color color;                     // multiplies the texture
    int texture = 0;                 // from Renderer::UploadTexture; 0 = plain colour
    int shape = 0;                   // 0 rectangle, 1 rounded rectangle, 2 circle (ellipse in the quad)
    float param = 0;                 // rounded: corner radius; circle: ring width (0 solid), pixels
    float radialFill = 1;            // [0, 1] of the turn kept, clockwise from straight up
};

// Writes RGBA pixels (rows from the top, width*height*4 bytes) as a PNG,
// opaque. False when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba);

// A window with an OpenGL 3.3 core (or OpenGL ES 3.0) context. With
// options.offscreen it is invisible and draws through EGL in software.
class Window {
public:
    // Throws std::runtime_error saying what is missing when no window or GL
    // context can be made.
    explicit Window(const RenderOptions& options);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Drawable size in pixels.
    int width() const;
    int height() const;
    bool gles() const;
    bool offscreen() const;
    // The close button was pressed (or the process was asked to quit).
    bool ShouldQuit() const;
    void RequestQuit();
    // Shows the frame drawn into the back buffer.
    void Present();
    // Reads events when no input source does (loops without a world).
    void PumpEvents();
    // An input source fed by this window's events: mouse, touch, keys,
    // arrow keys and a game controller's stick steering a virtual pointer,
    // the window size, and focus (passed on to world.SetFocus).
    std::unique_ptr<InputSource> MakeInputSource(World& world);
    // "OpenGL 4.5 (Core Profile) Mesa ..." and the renderer's name.
    std::string Description() const;

    struct State;

private:
    friend class WindowInput;
    std::unique_ptr<State> state_;
};

// Draws the active and kept scenes at the Render stage of every frame.
//
// Make it with world.Subsystem<Renderer>() and Open it; until it is open it
// draws nothing, so headless runs never need a GL context.
class Renderer : public WorldSubsystem {
public:
    explicit Renderer(World& world);
    ~Renderer() override;

    // Opens the window and the GL context and hooks into the Render stage.
    // Returns false (and sets error()) when no context can be made.
    bool Open(const RenderOptions& options);
    void Close();
    bool isOpen() const;
    const std::string& error() const { return error_; }
    Window* window();

    // Draws one frame into the back buffer now (the Render stage calls this
    // and then presents it).
    void DrawFrame();
    // Draws a frame and reads it back: RGBA rows from the top, width*height*4 bytes.
    std::vector<std::uint8_t> ReadPixels();
    // Draws a frame and writes it as a PNG. False (with a log line) on failure.
    bool Screenshot(const std::string& path);
    // Waits until the GPU has finished every command sent (for timing).
    void Finish();

    const RenderStats& stats() const { return stats_; }
    const RenderOptions& options() const { return options_; }
    void SetShadows(bool on) { options_.shadows = on; }

    // --------------------------------------------------------- overlay (UI)
    // Uploads an RGBA texture (rows from the bottom) and returns its id;
    // with existingId it replaces that texture's contents and size.
    int UploadTexture(int width, int height, const std::uint8_t* rgba, int existingId = 0);
    void FreeTexture(int id);
    // Queues quads for the next frame drawn; they are drawn after the 3D
    // scene, in order, blended by alpha, and dropped once drawn.
    void DrawScreenQuads(const std::vector<ScreenQuad>& quads);
    // Calls submit each frame just before the overlay is drawn, so the UI can
    // queue its quads at the right moment. Returns an id for RemoveOverlay.
    int AddOverlay(std::function<void(Renderer&)> submit);
    void RemoveOverlay(int id);

    struct Gpu;

private:
    World& world_;
    RenderOptions options_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Gpu> gpu_;
    RenderStats stats_;
    std::string error_;
    int hook_ = 0;
    void SubmitUi();
    struct Overlay {
        int id;
        std::function<void(Renderer&)> submit;
    };
    std::vector<Overlay> overlays_;
    int nextOverlay_ = 1;
};

// ------------------------------------------------------------------ particles

// Camera-facing quads emitted from the object, simulated each frame at the
// Animation stage with frame time, drawn by the renderer in one instanced draw.
// Its random numbers come from its own generator, never from the world's, so
// a seeded run plays the same with or without effects.
class ParticleSystem : public Behaviour {
public:
    enum class Shape { Point, Cone, Box };

    struct Range {
        float min = 0, max = 0;
    };

    float duration = 1.0f;   // seconds of emission per play
    bool looping = false;
    bool playOnEnable = true;  // plays each time its object becomes active
    float rate = 20.0f;        // particles per second while emitting
    int burst = 0;             // particles emitted at once when play starts
    Range lifetime{1.0f, 1.5f};  // seconds
    Range speed{2.0f, 4.0f};     // world units per second
    Range size{0.1f, 0.2f};      // world units
    Color colorA{1, 1, 1, 1};    // each particle's colour lies between A and B
    Color colorB{1, 1, 1, 1};
    std::vector<Color> palette;  // when not empty, each particle takes one of these instead
    bool fadeOut = true;         // alpha goes to 0 over the lifetime
    float gravityModifier = 0;   // times the world gravity (9.81 down)
    float drag = 0;              // 1/s
    Shape shape = Shape::Cone;
    float coneAngle = 25.0f;     // degrees from the object's +z
    Vec3 boxSize{1, 1, 1};       // world units (local axes), emits from inside along +z
    float boxHollow = 0;         // [0, 1): part of the box round its z axis left empty
    Vec3 shapeOffset{0, 0, 0};   // where the shape sits in the object's frame (world units)
    bool worldSpace = true;      // false: particles move with the object
    float stretch = 0;           // > 0: drawn as streaks along the velocity, seconds of travel
    int maxParticles = 1000;
    float spin = 0;              // degrees per second, random sign per particle

    void Play();
    void Stop();  // stops emitting; live particles finish their lives
    void Clear();
    bool isPlaying() const { return playing_; }
    bool isAlive() const { return playing_ || !particles_.empty(); }
    // Unparents the object keeping its world pose (an effect outliving its source).
    void Detach();
    // Advances by dt seconds (the Animation stage calls this).
    void Simulate(float dt);
    void Seed(std::uint32_t seed) { rng_.seed(seed); }

    struct Particle {
        Vec3 position;  // world space, or local when !worldSpace
        Vec3 velocity;
        Color color;
        float size = 0;
        float age = 0;
        float life = 1;
        float angle = 0;
        float spin = 0;
    };
    const std::vector<Particle>& particles() const { return particles_; }

    void Created() override;
    void Enabled() override;
    void Destroyed() override;

private:
    void Start();
    void Emit(int count);
    float Pick(Range r);

    std::vector<Particle> particles_;
    std::minstd_rand rng_{NextSeed()};
    float time_ = 0;
    float emitDebt_ = 0;
    bool playing_ = false;
    bool burstPending_ = false;
    static std::uint32_t NextSeed();
};

// Ready-made effects: each adds a ParticleSystem to object and sets it up.
namespace particles {
// Colourful paper bits bursting upward and fluttering down (a finish).
ParticleSystem& Confetti(SceneObject& object);
// Thin white streaks flying past the view; put it on (or in front of) the camera.
ParticleSystem& SpeedLines(SceneObject& object);
// A short golden twinkle where a coin was collected.
ParticleSystem& CoinSparkle(SceneObject& object);
}  // namespace particles

}  // namespace engine
