#include "engine/render/scene_pass.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace engine::render {

namespace {

constexpr int kInstanceFloats = 24;  // model matrix, colour, parameters

Vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

bool Transparent(const Material& m) { return m.color.a < 0.999f; }

void Uniform(GLint loc, const Vec3& v) { glUniform3f(loc, v.x, v.y, v.z); }
void Uniform(GLint loc, const Mat4& m) { glUniformMatrix4fv(loc, 1, GL_FALSE, &m[0][0]); }

}  // namespace

ScenePass::ScenePass(World& world, Renderer::Gpu& gpu, const RenderOptions& options, RenderStats& stats, int width,
                     int height)
    : world_(world), g_(gpu), options_(options), stats_(stats), width_(width), height_(height) {}

bool ScenePass::Planes::Outside(const Vec3& c, float r) const {
    for (const Vec4& pl : p)
        if (pl.x * c.x + pl.y * c.y + pl.z * c.z + pl.w < -r) return true;
    return false;
}

ScenePass::Planes ScenePass::PlanesOf(const Mat4& m) {
    auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    Planes out;
    out.p[0] = row(3) + row(0);
    out.p[1] = row(3) - row(0);
    out.p[2] = row(3) + row(1);
    out.p[3] = row(3) - row(1);
    out.p[4] = row(3) + row(2);
    out.p[5] = row(3) - row(2);
    for (Vec4& pl : out.p) pl /= std::max(1e-12f, glm::length(Vec3(pl)));
    return out;
}

void ScenePass::Gather() {
    for (Scene* scene : {&world_.ActiveScene(), &world_.KeptScene()}) {
        for (const auto& owned : scene->objects()) {
            SceneObject& o = *owned;
            if (!o.activeInHierarchy() || o.destroyQueued()) continue;
            for (ParticleSystem* ps : o.GetComponents<ParticleSystem>())
                if (ps->isActiveAndEnabled() && !ps->particles().empty()) particleSystems_.push_back(ps);
            auto* renderer = o.GetComponent<MeshRenderer>();
            if (!renderer || !renderer->enabled || renderer->materials.empty() || !renderer->materials[0]) continue;
            auto* holder = o.GetComponent<MeshHolder>();
            if (!holder || !holder->mesh || holder->mesh->triangles.empty()) continue;
            GpuMesh& mesh = MeshFor(g_, holder->mesh, stats_);
            Item item{&mesh, o.transform().LocalToWorld(), renderer->materials[0].get(), &o, Vec3(0), 0,
                      renderer->castShadows};
            const Vec3 half = (mesh.boundsMax - mesh.boundsMin) * 0.5f;
            item.centre = Vec3(item.model * Vec4((mesh.boundsMin + mesh.boundsMax) * 0.5f, 1));
            const float scale = std::max({glm::length(Vec3(item.model[0])), glm::length(Vec3(item.model[1])),
                                          glm::length(Vec3(item.model[2]))});
            item.radius = glm::length(half) * scale;
            const float nearest = glm::length(item.centre - cameraPosition_) - item.radius;
            // Never nearer than the camera's fog end: a view without fog (the
            // level preview from afar) draws all of it.
            if (renderer->drawDistance > 0 && nearest > std::max(renderer->drawDistance, fogEnd_)) {
                ++stats_.objectsCulled;
                continue;
            }
            const auto& distant = renderer->distantMesh;
            // Only inside the camera's fog, like the draw distance: a view
            // without fog (the preview) keeps the full models.
            if (distant && !distant->triangles.empty() && nearest > std::max(renderer->distantFrom, fogStart_))
                item.mesh = &MeshFor(g_, distant, stats_);
            items_.push_back(item);
        }
    }
}

void ScenePass::SetUpCamera() {
    Camera defaults;
    const Camera* cam = Camera::main.get();
    if (cam && !cam->object().activeInHierarchy()) cam = nullptr;
    const Camera& c = cam ? *cam : defaults;
    if (cam) {
        cameraPosition_ = cam->transform().position();
        cameraRotation_ = cam->transform().rotation();
    }
    // Left-handed: the camera's +x is the picture's right, +y its top, +z into it.
    const Mat4 cameraToWorld = glm::translate(Mat4(1), cameraPosition_) * glm::mat4_cast(cameraRotation_);
    view_ = glm::inverse(cameraToWorld);
    const float aspect = static_cast<float>(width_) / static_cast<float>(height_);
    const float fov = std::clamp(c.fieldOfView, 1.0f, 179.0f) * kDeg2Rad;
    const float nearClip = std::max(1e-3f, c.nearClip);
    const float farClip = std::max(nearClip * 2, c.farClip);
    viewProj_ = glm::perspectiveLH_NO(fov, aspect, nearClip, farClip) * view_;
    skyTop_ = c.skyTop;
    skyHorizon_ = c.skyHorizon;
    fogColor_ = c.fogColor;
    fogStart_ = c.fogStart;
    fogEnd_ = c.fogEnd;

    // The shadow map covers the part of the view within shadowDistance: the
    // smallest sphere around that slice of the view, so its size holds still
    // while the camera turns.
    const DirectionalLight* sun = DirectionalLight::sun.get();
    if (sun && !sun->object().activeInHierarchy()) sun = nullptr;
    if (sun) {
        sunDirection_ = Normalized(sun->transform().forward());
        sunColor_ = Rgb(sun->color) * sun->intensity;
        ambient_ = Rgb(sun->ambient);
    } else {
        sunDirection_ = Normalized(Vec3(0.3f, -1.0f, 0.5f));
    }
    shadows_ = options_.shadows && sun && sun->shadows;
    if (!shadows_) return;
    const float n = nearClip, f = std::min(farClip, std::max(n + 1, options_.shadowDistance));
    const float tanV = std::tan(fov * 0.5f), tanH = tanV * aspect;
    const float k = tanV * tanV + tanH * tanH;
    float z = std::min(f, (f + n) * (1 + k) * 0.5f);
    float r = std::max(std::sqrt((z - n) * (z - n) + k * n * n), std::sqrt((f - z) * (f - z) + k * f * f));
    r = std::ceil(r);
    const Vec3 centre = cameraPosition_ + (cameraRotation_ * vec3::forward) * z;
    constexpr float kBehind = 40.0f;  // world units of casters between the light and the view
    const Vec3 up = std::fabs(sunDirection_.y) > 0.99f ? vec3::forward : vec3::up;
    const Mat4 lightView = glm::lookAtLH(centre - sunDirection_ * (r + kBehind), centre, up);
    lightViewProj_ = glm::orthoLH_NO(-r, r, -r, r, 0.0f, 2 * r + kBehind) * lightView;
    // Snap to whole texels so edges do not crawl as the camera moves.
    const float half = static_cast<float>(g_.shadowSize) * 0.5f;
    Vec4 origin = lightViewProj_ * Vec4(0, 0, 0, 1);
    const Vec2 texel = Vec2(origin) * half;
    const Vec2 offset = (glm::round(texel) - texel) / half;
    lightViewProj_[3][0] += offset.x;
    lightViewProj_[3][1] += offset.y;
    shadowTexel_ = 2 * r / static_cast<float>(g_.shadowSize);
}

std::vector<ScenePass::Batch> ScenePass::MakeBatches(const std::vector<const Item*>& items,
                                                     std::vector<float>& instances, const Planes& planes,
                                                     const Planes* box, bool inBox) const {
    // Same mesh: one instanced draw; the material travels with each instance.
    std::unordered_map<const GpuMesh*, std::size_t> slot;
    std::vector<std::vector<const Item*>> groups;
    std::vector<Batch> batches;
    for (const Item* it : items) {
        auto [pos, made] = slot.try_emplace(it->mesh, groups.size());
        if (made) {
            groups.emplace_back();
            batches.push_back({it->mesh, 0, 0, {}});
        }
        groups[pos->second].push_back(it);
    }
    instances.clear();
    for (std::size_t b = 0; b < groups.size(); ++b) {
        batches[b].firstInstance = instances.size() / kInstanceFloats;
        batches[b].count = static_cast<int>(groups[b].size());
        if (groups[b].size() == 1 && !batches[b].mesh->chunks.empty()) {
            const Item& it = *groups[b][0];
            const float scale = std::max({glm::length(Vec3(it.model[0])), glm::length(Vec3(it.model[1])),
                                          glm::length(Vec3(it.model[2]))});
            auto& ranges = batches[b].ranges;
            for (const GpuMesh::Chunk& c : batches[b].mesh->chunks) {
                const Vec3 centre = Vec3(it.model * Vec4(c.centre, 1));
                if (planes.Outside(centre, c.radius * scale)) continue;
                if (box && box->Outside(centre, c.radius * scale) == inBox) continue;
                if (!ranges.empty() && ranges.back().first + ranges.back().second == c.firstIndex)
                    ranges.back().second += c.indexCount;  // neighbours merge into one draw
                else
                    ranges.emplace_back(c.firstIndex, c.indexCount);
            }
            if (ranges.empty()) batches[b].count = 0;
        } else if (box && !inBox && !batches[b].mesh->chunks.empty()) {
            batches[b].count = 0;  // copies of a chunked mesh are drawn whole with the box's part
        }
        for (const Item* it : groups[b]) {
            const float* m = &it->model[0][0];
            instances.insert(instances.end(), m, m + 16);
            const Color& c = it->material->color;
            instances.insert(instances.end(), {c.r, c.g, c.b, c.a});
            instances.insert(instances.end(), {std::clamp(it->material->shininess, 0.0f, 1.0f),
                                               it->material->unlit ? 1.0f : 0.0f, 0.0f, 0.0f});
        }
    }
    return batches;
}

void ScenePass::DrawBatches(const std::vector<Batch>& batches, GLuint buffer, const std::vector<float>& instances,
                            bool shadowPass) {
    if (batches.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(float)), instances.data(),
                 GL_STREAM_DRAW);
    constexpr GLsizei stride = kInstanceFloats * sizeof(float);
    for (const Batch& b : batches) {
        glBindVertexArray(b.mesh->vao);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        const std::size_t base = b.firstInstance * stride;
        for (GLuint loc = 3; loc <= 8; ++loc) {
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<void*>(static_cast<std::uintptr_t>(base + (loc - 3) * 16)));
            glVertexAttribDivisor(loc, 1);
        }
        auto draw = [&](GLsizei first, GLsizei count) {
            glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                                    reinterpret_cast<void*>(static_cast<std::uintptr_t>(first) * sizeof(std::uint32_t)),
                                    b.count);
            ++stats_.drawCalls;
            if (shadowPass) {
                ++stats_.shadowDrawCalls;
            } else {
                stats_.triangles += static_cast<long long>(count / 3) * b.count;
            }
        };
        if (b.count == 0) continue;
        if (!shadowPass && b.count > 1) ++stats_.instancedBatches;
        if (b.ranges.empty()) {
            draw(0, b.mesh->indexCount);
        } else {
            for (const auto& [first, count] : b.ranges) draw(first, count);
        }
    }
    glBindVertexArray(0);
}

void ScenePass::ShadowPass() {
    const Planes box = PlanesOf(lightViewProj_);
    // A caster matters only if its shadow can reach the view: the sphere
    // swept along the light must not lie wholly outside one of the view's
    // planes (the shadow map's box is round and much wider than a portrait
    // view, so this leaves out about half of what lies in it).
    const Planes view = PlanesOf(viewProj_);
    auto shadowSeen = [&](const Item& it) {
        constexpr float kMargin = 1.0f;  // the lookup's offset along the normal, and then some
        for (const Vec4& pl : view.p)
            if (glm::dot(Vec3(pl), it.centre) + pl.w < -(it.radius + kMargin) && glm::dot(Vec3(pl), sunDirection_) <= 0)
                return false;
        return true;
    };
    std::vector<const Item*> casters;
    for (const Item& it : items_)
        if (it.castShadows && !it.material->unlit && !Transparent(*it.material) && !box.Outside(it.centre, it.radius) &&
            shadowSeen(it))
            casters.push_back(&it);
    glBindFramebuffer(GL_FRAMEBUFFER, g_.shadowFbo);
    glViewport(0, 0, g_.shadowSize, g_.shadowSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_CULL_FACE);  // thin and open meshes cast too
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(g_.depth);
    Uniform(g_.depthViewProj, lightViewProj_);
    std::vector<float> instances;
    DrawBatches(MakeBatches(casters, instances, box), g_.shadowInstanceBuffer, instances, true);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
}

void ScenePass::Draw() {
    SetUpCamera();
    Gather();
    if (shadows_) ShadowPass();

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Only depth is cleared: the sky covers the whole picture first.
    glClear(GL_DEPTH_BUFFER_BIT);
    SkyPass();
    // The engine's triangles wind so that cross(b - a, c - a) points out of
    // the surface; in a left-handed view that is clockwise on screen.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    OpaquePass();
    GlassPass();
    LabelPass();
    ParticlePass();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Matte opaque meshes with normals are lit per vertex; the rest per pixel.
bool ScenePass::Matte(const Item& it) {
    return it.mesh->normals && (it.material->unlit || it.material->shininess <= 0) && !Transparent(*it.material);
}

const LitProgram& ScenePass::UseLit(bool matte, bool shadowed, bool transparent) {
    const LitProgram& p = LitProgramFor(g_, matte, shadowed);
    glUseProgram(p.program);
    Uniform(p.viewProj, viewProj_);
    Uniform(p.lightViewProj, lightViewProj_);
    glUniform1f(p.normalOffset, shadowTexel_ * 1.5f);
    Uniform(p.cameraPosition, cameraPosition_);
    Uniform(p.sunDirection, sunDirection_);
    Uniform(p.sunColor, sunColor_);
    Uniform(p.ambient, ambient_);
    Uniform(p.skyColor, Rgb(skyHorizon_));
    Uniform(p.fogColor, Rgb(fogColor_));
    glUniform2f(p.fog, fogStart_, fogEnd_);
    glUniform1f(p.transparent, transparent ? 1.0f : 0.0f);
    glUniform1i(p.shadowMap, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, g_.shadowTexture);
    glActiveTexture(GL_TEXTURE0);
    return p;
}

void ScenePass::OpaquePass() {
    const Planes view = PlanesOf(viewProj_);
    std::vector<const Item*> opaque;
    for (const Item& it : items_) {
        if (view.Outside(it.centre, it.radius)) {
            ++stats_.objectsCulled;
            continue;
        }
        ++stats_.objectsDrawn;
        if (!Transparent(*it.material)) opaque.push_back(&it);
    }
    // Nearest first, so pixels hidden behind them fail the depth test before
    // they are shaded. Big meshes (the course) go first: their centre says
    // little, their chunks are drawn near to far, and they cover the most of
    // the picture right in front of the camera, hiding the ground under them.
    auto key = [&](const Item* it) {
        return it->mesh->chunks.empty() ? glm::length(it->centre - cameraPosition_) - it->radius : -1e30f;
    };
    std::stable_sort(opaque.begin(), opaque.end(), [&](const Item* a, const Item* b) { return key(a) < key(b); });
    // Four kinds, each nearest first: lit per pixel (the rider, the vehicle,
    // obstacles: near, they hide much of what lies behind them) before matte,
    // and within each, what the shadow map covers before what lies wholly
    // outside it, which is drawn without the shadow lookup (it would find sun
    // everywhere there).
    const Planes box = PlanesOf(lightViewProj_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    std::vector<float> instances;
    std::vector<const Item*> part;
    for (bool matte : {false, true}) {
        for (bool shadowed : {true, false}) {
            if (shadowed && !shadows_) continue;
            part.clear();
            for (const Item* it : opaque) {
                if (Matte(*it) != matte) continue;
                // A chunked mesh (the course) may lie on both sides of the box's edge.
                const bool straddles = !it->mesh->chunks.empty();
                if (shadows_ && !straddles && box.Outside(it->centre, it->radius) == shadowed) continue;
                part.push_back(it);
            }
            if (part.empty()) continue;
            UseLit(matte, shadowed);
            DrawBatches(MakeBatches(part, instances, view, shadows_ ? &box : nullptr, shadowed), g_.instanceBuffer,
                        instances, false);
        }
    }
}

void ScenePass::SkyPass() {
    // Drawn first over the whole picture, in place of clearing its colour:
    // without a depth test it costs the software rasterisers about what the
    // clear did, and the opaque meshes then simply draw over it (drawn after
    // them, every pixel would pay a depth test and the clear as well).
    glUseProgram(g_.sky);
    Uniform(g_.skyU.inverseViewProj, glm::inverse(viewProj_));
    Uniform(g_.skyU.cameraPosition, cameraPosition_);
    Uniform(g_.skyU.skyTop, Rgb(skyTop_));
    Uniform(g_.skyU.skyHorizon, Rgb(skyHorizon_));
    Uniform(g_.skyU.fogColor, Rgb(fogColor_));
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    constexpr int kColumns = 8, kRows = 48;
    glUniform2i(g_.skyU.grid, kColumns, kRows);
    glBindVertexArray(g_.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, kColumns * kRows * 6);
    ++stats_.drawCalls;
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

void ScenePass::GlassPass() {
    const Planes view = PlanesOf(viewProj_);
    std::vector<std::pair<float, const Item*>> glass;
    for (const Item& it : items_)
        if (Transparent(*it.material) && !view.Outside(it.centre, it.radius))
            glass.emplace_back(glm::length(it.centre - cameraPosition_), &it);
    if (glass.empty()) return;
    // Far to near, each on its own, without writing depth.
    std::stable_sort(glass.begin(), glass.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    UseLit(false, shadows_, true);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_CULL_FACE);
    std::vector<float> instances;
    for (const auto& [d, it] : glass)
        DrawBatches(MakeBatches({it}, instances, view), g_.instanceBuffer, instances, false);
}

void ScenePass::LabelPass() {
    if (!g_.font.loaded) return;
    const Planes view = PlanesOf(viewProj_);
    std::vector<SpriteVertex> verts;
    for (const Item& it : items_) {
        if (it.material->label.empty() || view.Outside(it.centre, it.radius)) continue;
        // The face of the mesh's box that looks most toward the camera.
        const Vec3 lo = it.mesh->boundsMin, hi = it.mesh->boundsMax;
        const Vec3 mid = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
        float best = -2;
        Vec3 centre{0}, normal{0}, up{0}, right{0};
        float width = 0, height = 0;
        for (int axis = 0; axis < 3; ++axis) {
            for (float side : {-1.0f, 1.0f}) {
                Vec3 a(0);
                a[axis] = side;
                Vec3 faceCentre = Vec3(it.model * Vec4(mid + a * half[axis], 1));
                Vec3 n = Normalized(Vec3(it.model * Vec4(a, 0)));
                float facing = glm::dot(n, Normalized(cameraPosition_ - faceCentre));
                if (facing <= best) continue;
                best = facing;
                const int upAxis = axis == 1 ? 2 : 1;
                const int sideAxis = 3 - axis - upAxis;
                Vec3 u(0), s(0);
                u[upAxis] = half[upAxis];
                s[sideAxis] = half[sideAxis];
                Vec3 uw = Vec3(it.model * Vec4(u, 0)), sw = Vec3(it.model * Vec4(s, 0));
                centre = faceCentre;
                normal = n;
                up = Normalized(uw);
                height = 2 * glm::length(uw);
                width = 2 * glm::length(sw);
            }
        }
        if (best <= 0.05f) continue;  // seen edge-on or from behind
        right = glm::cross(normal, up);
        const Vec3 lift = normal * (0.01f + 0.002f * glm::length(centre - cameraPosition_));
        const float w = width * 0.8f, h = height * 0.55f;
        const Vec3 shadowShift = (right - up) * (std::min(w, h) * 0.035f);
        AppendText(g_.font, it.material->label, centre + lift * 0.5f + shadowShift, right, up, w, h, {0, 0, 0, 0.45f}, verts);
        AppendText(g_.font, it.material->label, centre + lift, right, up, w, h, {1, 1, 1, 1}, verts);
    }
    if (verts.empty()) return;
    glUseProgram(g_.sprite);
    Uniform(g_.spriteMatrix, viewProj_);
    glUniform1i(g_.spriteTexture, 0);
    glActiveTexture(GL_TEXTURE0);
    auto tex = g_.textures.find(g_.font.texture);
    glBindTexture(GL_TEXTURE_2D, tex != g_.textures.end() ? tex->second : g_.whiteTexture);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(g_.spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, g_.spriteBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(SpriteVertex)), verts.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size()));
    ++stats_.drawCalls;
    glBindVertexArray(0);
    glDepthFunc(GL_LESS);
}

void ScenePass::ParticlePass() {
    std::vector<float> data;
    for (ParticleSystem* ps : particleSystems_) {
        const Mat4 model = ps->worldSpace ? Mat4(1) : ps->transform().LocalToWorld();
        for (const ParticleSystem::Particle& p : ps->particles()) {
            const Vec3 pos = Vec3(model * Vec4(p.position, 1));
            const Vec3 streak = ps->stretch > 0 ? Vec3(model * Vec4(p.velocity, 0)) * ps->stretch : Vec3(0);
            float alpha = p.color.a;
            if (ps->fadeOut) alpha *= 1 - std::clamp(p.age / std::max(p.life, 1e-4f), 0.0f, 1.0f);
            data.insert(data.end(), {pos.x, pos.y, pos.z, p.size, p.color.r, p.color.g, p.color.b, alpha, streak.x,
                                     streak.y, streak.z, p.angle * kDeg2Rad});
        }
    }
    if (data.empty()) return;
    const int count = static_cast<int>(data.size() / 12);
    stats_.particles = count;
    glUseProgram(g_.particle);
    const auto& u = g_.particleU;
    Uniform(u.viewProj, viewProj_);
    Uniform(u.cameraPosition, cameraPosition_);
    Uniform(u.cameraRight, cameraRotation_ * vec3::right);
    Uniform(u.cameraUp, cameraRotation_ * vec3::up);
    Uniform(u.fogColor, Rgb(fogColor_));
    glUniform2f(u.fog, fogStart_, fogEnd_);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(g_.particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, g_.particleInstances);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, count);
    ++stats_.drawCalls;
    glBindVertexArray(0);
}

}  // namespace engine::render
