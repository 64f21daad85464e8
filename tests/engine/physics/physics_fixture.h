// Small physics scenes for the physics tests: a world stepped one fixed step
// at a time, ground, slopes, and a behaviour that writes down what it is told.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/physics/physics.h"

namespace physics_test {

using namespace engine;

inline constexpr float kStep = 0.02f;  // s, the world's fixed step

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() : physics(world.Subsystem<PhysicsWorld>()) {}

    // Runs n fixed steps (one frame of exactly one step each).
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kStep);
    }

    SceneObject& Object(const std::string& name, Vec3 position = Vec3(0), Transform* parent = nullptr) {
        SceneObject& o = world.CreateObject(name, parent);
        o.transform().SetPosition(position);
        return o;
    }

    // A static box whose top face is at y = top.
    SceneObject& Ground(float top = 0, Vec3 size = Vec3(40, 1, 40)) {
        SceneObject& g = Object("ground", Vec3(0, top - size.y / 2, 0));
        g.AddComponent<BoxCollider>(size);
        return g;
    }

    RigidBody& Box(const std::string& name, Vec3 position, Vec3 size = Vec3(1)) {
        SceneObject& o = Object(name, position);
        o.AddComponent<BoxCollider>(size);
        return o.AddComponent<RigidBody>();
    }

    RigidBody& Ball(const std::string& name, Vec3 position, float radius = 0.5f) {
        SceneObject& o = Object(name, position);
        o.AddComponent<SphereCollider>(radius);
        return o.AddComponent<RigidBody>();
    }

    World world;
    PhysicsWorld& physics;
};

// A ribbon sloping down along +z at `degrees`, `width` wide and `length`
// long (along the slope), made of a grid of small triangles.
inline std::shared_ptr<Mesh> SlopeMesh(float degrees, float width, float length, int across, int along) {
    auto mesh = std::make_shared<Mesh>();
    const float s = std::sin(degrees * kDeg2Rad), c = std::cos(degrees * kDeg2Rad);
    for (int j = 0; j <= along; ++j)
        for (int i = 0; i <= across; ++i) {
            const float x = -width / 2 + width * static_cast<float>(i) / static_cast<float>(across);
            const float d = length * static_cast<float>(j) / static_cast<float>(along);
            mesh->vertices.push_back(Vec3(x, -d * s, d * c));
        }
    auto at = [&](int i, int j) { return static_cast<std::uint32_t>(j * (across + 1) + i); };
    for (int j = 0; j < along; ++j)
        for (int i = 0; i < across; ++i) {
            // Wound so that cross(b - a, c - a) points up.
            mesh->triangles.insert(mesh->triangles.end(), {at(i, j), at(i, j + 1), at(i + 1, j)});
            mesh->triangles.insert(mesh->triangles.end(), {at(i + 1, j), at(i, j + 1), at(i + 1, j + 1)});
        }
    return mesh;
}

// Writes each physics callback it gets as "<label> <what> <other object>".
class Recorder : public Behaviour {
public:
    Recorder(std::vector<std::string>& log, std::string label) : log_(&log), label_(std::move(label)) {}

    void TriggerEntered(Collider& other) override {
        log_->push_back(label_ + " entered " + other.name());
        if (onEntered) onEntered(other);
    }
    void TriggerLeft(Collider& other) override { log_->push_back(label_ + " left " + other.name()); }
    void Collided(const Collision& c) override {
        log_->push_back(label_ + " hit " + c.object->name);
        impulse = c.impulse;
        normal = c.normal;
        relativeVelocity = c.relativeVelocity;
        otherBody = c.rigidBody;
        if (onCollided) onCollided(c);
    }

    std::function<void(Collider&)> onEntered;
    std::function<void(const Collision&)> onCollided;
    Vec3 impulse{0}, normal{0}, relativeVelocity{0};
    RigidBody* otherBody = nullptr;

private:
    std::vector<std::string>* log_;
    std::string label_;
};

}  // namespace physics_test
