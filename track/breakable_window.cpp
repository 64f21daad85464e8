/*
 * Cuts a flat pane into jittered triangles and swaps them in for the glass when it breaks.
 * bakeVertices has to run before bakeSplinters, whose triangles index its grid. With preCalculate
 * set, both run on the first frame under an inactive parent and breakWindow only activates it;
 * otherwise breakWindow bakes on the spot. Collisions reach breakWindow through the health check,
 * while a ragdoll entering the trigger bypasses health and also stores the multiplier.
 */
#include "track/breakable_window.h"

#include "economy/progress_keys.h"
#include "engine/storage/storage.h"

using engine::Vec3;

void BreakableWindow::FirstFrame() {
    if (preCalculate && !allreadyCalculated) {
        bakeVertices();
        bakeSplinters();
        allreadyCalculated = true;
    }
}

// Fills the grid row by row, so point (x, y) has index y * (partsX + 1) + x; with 5 cells across,
// (2, 3) is 3 * 6 + 2 = 20. Both part counts must be at least 1, since they are divisors.
void BreakableWindow::bakeVertices() {
    const int count = (partsX + 1) * (partsY + 1);
    vertices.assign(static_cast<std::size_t>(count), Vec3(0));
    normals.assign(static_cast<std::size_t>(count), Vec3(0));
    for (int y = 0; y <= partsY; ++y) {
        for (int x = 0; x <= partsX; ++x) {
            float r1 = engine::Random::Value(), r2 = engine::Random::Value();
            float r3 = engine::Random::Value(), r4 = engine::Random::Value();
            // One draw picks the sign and the next the size, giving a shift of up to one cell
            // either way. With 5 cells across, that is at most 0.2 of the pane's width.
            float jx = r1 > 0.5f ? r2 : -r2;
            float jy = r3 > 0.5f ? r4 : -r4;
            auto px = static_cast<float>(partsX), py = static_cast<float>(partsY);
            auto i = static_cast<std::size_t>(y * (partsX + 1) + x);
            vertices[i] = Vec3(static_cast<float>(x) / px - 0.5f + jx / px,
                               static_cast<float>(y) / py - 0.5f + jy / py, 0);
            normals[i] = -engine::vec3::forward;
        }
    }
}

void BreakableWindow::bakeSplinters() {
    splinters.clear();
    engine::SceneObject& parent = world().CreateObject("Splinters", &transform());
    splinterParent = parent;
    if (preCalculate) parent.SetActive(false);
    for (int y = 0; y < partsY; ++y) {
        for (int x = 0; x < partsX; ++x) {
            // The corners a and b lie on the lower row, c and d above them. For the first cell of
            // a 5-wide grid they are 0, 1, 6 and 7, giving triangles (0, 1, 6) and (6, 1, 7) that
            // share the diagonal from b to c.
            int a = y * (partsX + 1) + x, b = a + 1;
            int c = (y + 1) * (partsX + 1) + x, d = c + 1;
            generateSingleSplinter(a, b, c);
            generateSingleSplinter(c, b, d);
        }
    }
}

Vec3 BreakableWindow::RandomTorque() {
    float r[6];
    for (float& v : r) v = engine::Random::Value();
    auto s = [](float v) { return v > 0.5f ? 50.0f : -50.0f; };
    return {r[1] * s(r[0]), r[3] * s(r[2]), r[5] * s(r[4])};
}

void BreakableWindow::generateSingleSplinter(int p0, int p1, int p2) {
    auto at = [&](int i) { return vertices[static_cast<std::size_t>(i)]; };
    auto mesh = std::make_shared<engine::Mesh>();
    // Corners are stored relative to p0 and the object is placed at p0, so the two together put
    // the triangle back where it was in the grid.
    mesh->vertices = {Vec3(0), at(p1) - at(p0), at(p2) - at(p0)};
    mesh->normals = {normals[static_cast<std::size_t>(p0)], normals[static_cast<std::size_t>(p1)],
                     normals[static_cast<std::size_t>(p2)]};
    mesh->triangles = {0, 1, 2, 2, 1, 0};  // seen from both sides

    engine::Transform& pane = transform();
    engine::SceneObject& splinter = world().CreateObject("Glass Splinter");
    engine::Transform& t = splinter.transform();
    Vec3 scale = pane.localScale();
    Vec3 panePosition = pane.position();
    t.SetPosition(panePosition + Vec3(at(p0).x * scale.x, at(p0).y * scale.y, 0));
    float yaw = engine::Repeat(pane.eulerAngles().y, 360.0f);
    // Swings the corner around the pane's centre by the pane's yaw. SetRotation below then sets
    // the splinter's own orientation outright.
    t.RotateAround(panePosition, pane.up(), yaw);
    t.SetLocalScale(scale);
    t.SetRotation(pane.rotation());
    splinter.layer = static_cast<int>(layer);
    if (destroySplintersTime > 0) world().Destroy(splinter, destroySplintersTime);
    // Only splinters baked in advance join the parent, whose active state hides and shows them all
    // together.
    if (preCalculate && splinterParent) t.SetParent(&splinterParent->transform(), true);
    splinter.hiddenFromListing = hideSplintersInHierarchy;
    splinters.emplace_back(splinter);

    splinter.AddComponent<engine::MeshHolder>(mesh);
    auto& body = splinter.AddComponent<engine::RigidBody>();
    // The object's origin is a corner of the triangle, so the balance point is set to the average
    // of the three corners.
    body.SetCenterOfMass((mesh->vertices[0] + mesh->vertices[1] + mesh->vertices[2]) / 3.0f);
    // Splinters baked in advance get their torque in breakWindow, when they are shown.
    if (addTorques && !preCalculate) body.AddTorque(RandomTorque());
    if (destroyPhysicsTime > 0) world().Destroy(body, destroyPhysicsTime);
    auto& renderer = splinter.AddComponent<engine::MeshRenderer>();
    if (auto* own = GetComponent<engine::MeshRenderer>()) {
        // Every splinter gets its own copies of the materials. Empty slots stay as null, which
        // keeps the slot order.
        for (const auto& m : own->materials)
            renderer.materials.push_back(m ? std::make_shared<engine::Material>(*m) : nullptr);
    }
}

// Only the first call changes the pane. Later calls replay the sound and return the splinters that
// still exist.
std::vector<engine::SceneObject*> BreakableWindow::breakWindow() {
    if (!isBroken) {
        if (allreadyCalculated) {
            if (splinterParent) splinterParent->SetActive(true);
            if (addTorques) {
                for (auto& ref : splinters) {
                    engine::SceneObject* s = ref.get();
                    // Drawn before the check for a missing splinter, so each entry uses up six
                    // random numbers whether or not its object still exists.
                    Vec3 torque = RandomTorque();
                    if (!s) continue;
                    engine::RigidBody* body = s->GetComponent<engine::RigidBody>();
                    // The body may already have been removed by destroyPhysicsTime.
                    if (!body) body = &s->AddComponent<engine::RigidBody>();
                    body->AddTorque(torque);
                }
            }
        } else {
            bakeVertices();
            bakeSplinters();
        }
        // Neighbouring splinters touch along their edges and would push each other apart. The
        // setting covers the whole layer, not just this pane.
        engine::PhysicsWorld::Current().IgnoreLayerCollision(static_cast<int>(layer),
                                                             static_cast<int>(layer), true);
        // The components go only after the splinters are baked, because baking copies the
        // materials from the pane's renderer.
        if (auto* c = GetComponent<engine::Collider>()) world().Destroy(*c);
        if (auto* r = GetComponent<engine::MeshRenderer>()) world().Destroy(*r);
        if (auto* m = GetComponent<engine::MeshHolder>()) world().Destroy(*m);
        if (multiplierLabel) multiplierLabel->SetActive(false);
        isBroken = true;
    }
    if (breakingSound) {
        if (auto* source = GetComponent<engine::AudioSource>()) {
            source->clip = breakingSound;
            source->Play();
        }
    }
    std::vector<engine::SceneObject*> out;
    for (auto& s : splinters)
        if (s) out.push_back(s.get());
    return out;
}

void BreakableWindow::Collided(const engine::Collision& collision) {
    if (!useCollision) return;
    // A hit that takes health below zero breaks the pane at once: 5 - 7 = -2 is set to 0 and the
    // glass goes. One that lands on exactly 0 leaves it for the next hit, and a pane starting at 0
    // breaks on the first.
    if (health > 0) {
        health -= engine::Magnitude(collision.impulse);
        if (health < 0) {
            health = 0;
            breakWindow();
        }
        return;
    }
    breakWindow();
}

void BreakableWindow::TriggerEntered(engine::Collider& other) {
    if (!useCollision || !other.object().CompareTag("Ragdoll")) return;
    if (displayGlassBreaking) breakWindow();
    if (confettiParticles) confettiParticles->Play();
    // Stored even when the glass is set not to break. A later pane overwrites it, so passing 2 and
    // then 3 leaves 3.
    engine::Settings().SetFloat(progress_keys::ScoreMultiplier, scoreMultiplier);
}
