// A small camera scene for the rig's tests: a world, a main camera and
// helpers to make virtual cameras.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/camera/camera.h"
#include "support/probe.h"

namespace camtest {

using engine::Vec3;

inline ::testing::AssertionResult Near(const Vec3& a, const Vec3& b, float tol = 1e-4f) {
    if (glm::length(a - b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ")";
}

struct Rig {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>(test::TestOptions());
    engine::Camera* main = nullptr;

    Rig() {
        engine::SceneObject& o = world->CreateObject("Main Camera");
        main = &o.AddComponent<engine::Camera>();
        main->MakeMain();
    }

    engine::CameraBrain& brain() { return engine::CameraBrain::Of(*world); }
    Vec3 mainPosition() const { return main->transform().position(); }
    Vec3 mainForward() const { return main->transform().forward(); }

    // A camera standing still at `position`, looking along its own +z.
    engine::VirtualCamera& Camera(const std::string& name, Vec3 position, int priority = 0) {
        engine::SceneObject& o = world->CreateObject(name);
        o.transform().SetPosition(position);
        auto& c = o.AddComponent<engine::VirtualCamera>();
        c.SetPriority(priority);
        return c;
    }
    engine::Transform& Target(const std::string& name, Vec3 position) {
        engine::SceneObject& o = world->CreateObject(name);
        o.transform().SetPosition(position);
        return o.transform();
    }
};

}  // namespace camtest
