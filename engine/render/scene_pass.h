// Inside the render module only: one frame of the 3D scene — gathering the
// drawable objects, culling, batching into instanced draws, the shadow map,
// opaque meshes, sky, glass, labels and particles.
#pragma once

#include <vector>

#include "engine/render/gpu.h"

namespace engine::render {

class ScenePass {
public:
    ScenePass(World& world, Renderer::Gpu& gpu, const RenderOptions& options, RenderStats& stats, int width, int height);
    void Draw();

private:
    struct Item {
        GpuMesh* mesh;
        Mat4 model;
        const Material* material;
        SceneObject* object;
        Vec3 centre;   // world bounding sphere
        float radius;
        bool castShadows;
    };
    struct Planes {
        Vec4 p[6];
        bool Outside(const Vec3& c, float r) const;
    };
    struct Batch {
        GpuMesh* mesh;
        std::size_t firstInstance;
        int count;
        // Index ranges (first index, count) to draw; empty: the whole mesh.
        std::vector<std::pair<GLsizei, GLsizei>> ranges;
    };

    void Gather();
    void SetUpCamera();
    void SetUpSun();
    // Groups the items by mesh into instanced batches; writes their instance data.
    // A lone copy of a chunked mesh draws only its chunks inside planes.
    // With box, the lone chunked mesh keeps only its chunks inside it (inBox)
    // or only those wholly outside it (!inBox).
    std::vector<Batch> MakeBatches(const std::vector<const Item*>& items, std::vector<float>& instances,
                                   const Planes& planes, const Planes* box = nullptr, bool inBox = true) const;
    void DrawBatches(const std::vector<Batch>& batches, GLuint buffer, const std::vector<float>& instances,
                     bool shadowPass);
    static bool Matte(const Item& it);
    // Puts a lit program to use with this frame's uniforms.
    const LitProgram& UseLit(bool matte, bool shadowed, bool transparent = false);
    void ShadowPass();
    void OpaquePass();
    void SkyPass();
    void GlassPass();
    void LabelPass();
    void ParticlePass();
    static Planes PlanesOf(const Mat4& viewProj);

    World& world_;
    Renderer::Gpu& g_;
    const RenderOptions& options_;
    RenderStats& stats_;
    int width_, height_;

    std::vector<Item> items_;
    std::vector<ParticleSystem*> particleSystems_;
    Vec3 cameraPosition_{0};
    Quat cameraRotation_{1, 0, 0, 0};
    Mat4 view_{1}, viewProj_{1};
    Color skyTop_, skyHorizon_, fogColor_;
    float fogStart_ = 60, fogEnd_ = 220;
    Vec3 sunDirection_{0, -1, 0};
    Vec3 sunColor_{1};
    Vec3 ambient_{0.45f, 0.5f, 0.6f};
    bool shadows_ = false;
    Mat4 lightViewProj_{1};
    float shadowTexel_ = 0;  // world units per shadow texel
};

}  // namespace engine::render
