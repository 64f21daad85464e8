// What the scene looks like, as data: meshes, materials, the components that
// put them on scene objects, the main camera and the light. The renderer
// (engine/render) draws these; physics builds mesh colliders from meshes.
// Nothing here talks to a graphics API, so headless runs and tests use it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core.h"

namespace engine {

// Triangles in an object's local space.
struct Mesh {
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;             // one per vertex (may be empty: flat shading)
    std::vector<Color> colors;             // one per vertex (may be empty: white)
    // Three vertex indices per triangle, ordered so that cross(b - a, c - a)
    // points out of the surface.
    std::vector<std::uint32_t> triangles;
    std::uint64_t version = 0;             // bump after editing so the renderer re-uploads
    // The first triangle of each part of the mesh that the renderer culls on
    // its own, ascending (empty: it cuts a big mesh into runs itself). Parts
    // next to each other that are all drawn go out in one draw, so scenery
    // merged into one mesh costs few draws and still draws only what is seen.
    std::vector<std::size_t> parts;

    std::size_t TriangleCount() const { return triangles.size() / 3; }
    // Recomputes smooth normals from the triangles.
    void RecalculateNormals();
    // Local-space bounds; zero for an empty mesh.
    Vec3 BoundsMin() const;
    Vec3 BoundsMax() const;

    // Primitives centred on the origin.
    static std::shared_ptr<Mesh> Box(Vec3 size);
    static std::shared_ptr<Mesh> Sphere(float radius, int segments = 16);
    // Along the local axis 0 = x, 1 = y, 2 = z; height is end to end, caps included.
    static std::shared_ptr<Mesh> Capsule(float radius, float height, int axis = 1, int segments = 12);
    static std::shared_ptr<Mesh> Cylinder(float radius, float height, int axis = 1, int segments = 16);
};

// How a surface looks.
struct Material {
    std::string name;
    Color color{1, 1, 1, 1};  // alpha < 1 draws it transparent (glass)
    float shininess = 0.1f;   // [0, 1] strength of the highlight
    bool unlit = false;       // ignores light and shadow (sky props, effects)
    std::string label;        // text drawn on the surface (a pane's multiplier), empty for none
};

// Holds the mesh an object shows (and that a mesh collider may use).
class MeshHolder : public Component {
public:
    MeshHolder() = default;
    explicit MeshHolder(std::shared_ptr<Mesh> m) : mesh(std::move(m)) {}
    std::shared_ptr<Mesh> mesh;
};

// Draws the object's MeshHolder with its materials (the first is used for the
// whole mesh; later ones are kept for effects that swap them).
class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(std::shared_ptr<Material> m) { materials.push_back(std::move(m)); }
    std::vector<std::shared_ptr<Material>> materials;
    bool enabled = true;
    bool castShadows = true;
    // World units from the camera to the nearest point of the object's bounds
    // beyond which it is not drawn, and past the camera's fogEnd; 0: as far as
    // the camera sees. Scenery past the fog's end is all fog colour: there it
    // costs time and shows nothing the ground behind it does not.
    float drawDistance = 0;
    // A coarser model drawn instead of the holder's mesh once the nearest
    // point of the object's bounds lies farther than distantFrom from the
    // camera (small and fogged there, its lost corners do not show). It
    // should fill about the same box as the mesh.
    std::shared_ptr<Mesh> distantMesh;
    float distantFrom = 0;
};

// The main camera: the view the player sees. Looks along its object's +z.
class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees, (0, 180)
    float nearClip = 0.3f;      // world units
    float farClip = 1000.0f;    // world units
    Color skyTop{0.38f, 0.62f, 0.95f, 1};
    Color skyHorizon{0.85f, 0.92f, 1.0f, 1};
    Color fogColor{0.85f, 0.92f, 1.0f, 1};
    float fogStart = 60.0f;  // world units from the camera
    float fogEnd = 220.0f;   // world units

    static inline Ref<Camera> main;  // the camera the renderer draws from
    void MakeMain() { main = this; }

    // World position → screen pixels (origin bottom-left) and depth in front
    // of the camera (negative: behind), for a screen of the given size.
    Vec3 WorldToScreenPoint(const Vec3& world, int screenWidth, int screenHeight) const;
};

// The sun: a directional light shining along its object's +z.
class DirectionalLight : public Component {
public:
    Color color{1, 0.97f, 0.9f, 1};
    float intensity = 1.0f;                   // [0, 2]
    Color ambient{0.45f, 0.5f, 0.6f, 1};      // light from everywhere
    bool shadows = true;

    static inline Ref<DirectionalLight> sun;
    void MakeSun() { sun = this; }
};

}  // namespace engine
