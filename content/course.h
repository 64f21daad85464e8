// The course surface of a level: a ribbon along +z, centred on x = 0, that
// curves up and down (slope) and rolls (bank) smoothly between segments, with
// gaps where a segment has no ground. Past the finish obstacle a flat landing
// field follows. Gives heights and attitudes for placing items, and the
// ribbon mesh for the collider and the renderer.
#pragma once

#include <memory>
#include <vector>

#include "content/level_data.h"
#include "engine/graphics/graphics.h"

namespace content {

class Course {
public:
    explicit Course(const LevelData& level);

    float Length() const { return length_; }  // world z of the course's end
    // Height of the surface at (z, x), world units; past the end the last height.
    float SurfaceHeight(float z, float x = 0) const;
    // The attitude of the surface at z: pitch by slope, roll by bank.
    engine::Quat Attitude(float z) const;
    engine::Vec3 Normal(float z) const { return Attitude(z) * engine::vec3::up; }
    float Width(float z) const;
    bool IsGap(float z) const;
    // Degrees downhill and of roll at z, blended across segment joints.
    float SlopeAt(float z) const;
    float BankAt(float z) const;

    // The ribbon (without gaps), in world coordinates, with its painted
    // kerbs and centre line: what is drawn.
    struct Paint {
        engine::Color asphalt{0.42f, 0.45f, 0.55f, 1}, stripe{0.97f, 0.97f, 1.0f, 1}, kerb{1.0f, 0.58f, 0.22f, 1};
    };
    std::shared_ptr<engine::Mesh> BuildMesh(const Paint& paint) const;
    std::shared_ptr<engine::Mesh> BuildMesh() const { return BuildMesh(Paint{}); }
    // The same surface as a plain grid of well-shaped triangles shared
    // vertex to vertex: what the physics rides on. In chunks of at most
    // kCollisionChunkRows one-metre rows, so that no single collision tree
    // grows large (a course of an ordinary length is one chunk); chunks
    // with no ground (all gap) are left out.
    std::vector<std::shared_ptr<engine::Mesh>> BuildCollisionMeshes() const;
    static constexpr std::size_t kCollisionChunkRows = 1000;

private:
    struct Sample {
        float z, y, slope, bank, width;
        bool gap;
    };
    const Sample& At(float z) const;
    std::vector<Segment> segments_;
    std::vector<Sample> samples_;  // every kStep along z
    float length_ = 0;
};

}  // namespace content
