// Builds one mesh out of many coloured parts (boxes, cylinders, cones, quads),
// each placed by a position, rotation and scale. Scenery and obstacle models
// are made this way: one mesh per model, so every copy of it is drawn in the
// same instanced batch, and long rows of scenery are merged into few meshes.
#pragma once

#include <memory>

#include "engine/graphics/graphics.h"

namespace content {

class MeshBuilder {
public:
    // Adds `part` moved to `position`, turned by `rotation`, scaled by `scale`,
    // with every vertex in `color`.
    MeshBuilder& Add(const engine::Mesh& part, engine::Vec3 position, engine::Quat rotation, engine::Vec3 scale,
                     engine::Color color);
    // A box of `size` centred on `centre`.
    MeshBuilder& Box(engine::Vec3 centre, engine::Vec3 size, engine::Color color,
                     engine::Quat rotation = engine::Quat(1, 0, 0, 0));
    // An upright cylinder (axis y) standing on `base`.
    MeshBuilder& Column(engine::Vec3 base, float radius, float height, engine::Color color, int segments = 8);
    // An upright cone from `base` (radius `bottom`) to radius `top` at `height`.
    MeshBuilder& Cone(engine::Vec3 base, float bottom, float top, float height, engine::Color color, int segments = 8);
    // A flat quad a-b-c-d (round its edge) facing along cross(b - a, c - a).
    MeshBuilder& Quad(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, engine::Vec3 d, engine::Color color);
    // Adds every part of another builder.
    MeshBuilder& Append(const MeshBuilder& other);

    bool Empty() const { return mesh_->vertices.empty(); }
    std::size_t TriangleCount() const { return mesh_->TriangleCount(); }
    // The mesh built so far; the builder starts a fresh one.
    std::shared_ptr<engine::Mesh> Build();

private:
    std::shared_ptr<engine::Mesh> mesh_ = std::make_shared<engine::Mesh>();
};

}  // namespace content
