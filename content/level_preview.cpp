/*
 * Builds a level in a private, throwaway world, photographs it four times offscreen and pastes the
 * shots onto one sheet that is written as a PNG. The first shot is the player's view, taken while
 * the level's own cameras and pages still run. After that the scene is altered for good: dead
 * zones get visible boxes, virtual cameras and pages are switched off, and the main camera is
 * aimed by hand for two views from above and one from the side. The order therefore matters, and
 * each failure returns false with its reason in the error text.
 */
#include "content/level_preview.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "content/course.h"
#include "content/level_scene.h"
#include "engine/camera/camera.h"
#include "engine/graphics/graphics.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "services/remote_configs_manager.h"
#include "track/dead_zone.h"

namespace content {

using engine::Vec3;

namespace {

constexpr int kStripWidth = 1400, kStripHeight = 400;  // pixels of a view from above or the side
constexpr int kStartWidth = 450, kStartHeight = 800;   // the player's view, scaled down
constexpr int kGap = 12;

// Pixels are four bytes each, row after row without padding, so pixel (x, y) starts at byte (y *
// width + x) * 4.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    void Fill(int w, int h, std::uint8_t grey) {
        width = w;
        height = h;
        rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, grey);
        // The fill above also wrote the grey into alpha; every fourth byte is set back to opaque.
        for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    }
    // Copies `src` (w x h) to (x, y), scaled to fit (nearest pixel).
    void Put(const std::vector<std::uint8_t>& src, int w, int h, int x, int y, int outW, int outH) {
        // Nothing is clipped: the target rectangle must lie inside the image and the source must
        // hold w * h * 4 bytes. Integer division keeps the source index below w; with 540 scaled
        // to 450, the last column 449 reads column 538.
        for (int j = 0; j < outH; ++j)
            for (int i = 0; i < outW; ++i) {
                int si = i * w / outW, sj = j * h / outH;
                const std::uint8_t* s = &src[(static_cast<std::size_t>(sj) * static_cast<std::size_t>(w) + static_cast<std::size_t>(si)) * 4];
                std::uint8_t* d = &rgba[(static_cast<std::size_t>(y + j) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x + i)) * 4];
                std::copy(s, s + 4, d);
            }
    }
};

// A far, narrow camera: the view is all but flat, as a plan is.
void Aim(engine::Camera& camera, Vec3 centre, Vec3 forward, Vec3 up, float halfHeight) {
    constexpr float kDistance = 3000;
    camera.transform().SetPosition(centre - forward * kDistance);
    camera.transform().SetRotation(engine::rotation::LookRotation(forward, up));
    // At the centre's depth the view spans exactly twice halfHeight; a halfHeight of 30 gives
    // about 1.15 degrees. Width follows from the picture's aspect.
    camera.fieldOfView = 2 * std::atan(halfHeight / kDistance) * engine::kRad2Deg;
    // Only what lies within 600 units of the centre along the view is drawn, and the fog starts
    // far beyond that range.
    camera.nearClip = kDistance - 600;
    camera.farClip = kDistance + 600;
    camera.fogStart = 1e6f;
    camera.fogEnd = 2e6f;
}

}  // namespace

bool RenderLevelPreview(const LevelData& level, const std::string& outPng, std::string& error) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tumbleroll-preview-XXXXXX").string();
    // mkdtemp replaces the X's in place, so from here on the string holds the real directory name.
    if (!::mkdtemp(pattern.data())) {
        error = "cannot make a temporary directory";
        return false;
    }
    // Declared before the world's block, so on every return path the directory goes after the
    // world that uses it. The error code overload keeps a failed removal from throwing in the
    // destructor.
    struct Cleanup {
        std::string dir;
        ~Cleanup() {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    } cleanup{pattern};

    Image sheet;
    {
        engine::WorldOptions wo;
        wo.dataDir = pattern;
        wo.dataDirIsThrowaway = true;  // a directory of its own, removed below
        engine::World world(wo);
        world.input().screenWidth = 540;
        world.input().screenHeight = 960;
        engine::SceneObject& remote = world.CreateObject("RemoteConfigInitializer");
        // Created before the scene starts, so it has to be kept across loads to be there for the
        // level.
        remote.KeepAcrossLoads();
        remote.AddComponent<RemoteConfigsManager>();
        world.SetBuildTable({{"Level", [&level](engine::World& w) { BuildLevelScene(w, level); }}});
        world.StartScene(0);
        world.Frame();  // lays the level out: constraints and cameras settle

        auto& renderer = world.Subsystem<engine::Renderer>();
        engine::RenderOptions ro;
        ro.width = 540;
        ro.height = 960;
        ro.offscreen = true;
        if (!renderer.Open(ro)) {
            error = "cannot render: " + renderer.error();
            return false;
        }
        world.RunFrames(45);  // the first camera blend settles
        // Taken before closing, since the renderer is opened again later with the strip size.
        const std::vector<std::uint8_t> start = renderer.ReadPixels();
        renderer.Close();

        // Dead zones are invisible in play; here they show in red.
        auto red = std::make_shared<engine::Material>();
        red->name = "DeadZoneMark";
        red->color = {1, 0.1f, 0.1f, 0.5f};
        red->unlit = true;
        std::vector<engine::SceneObject*> zones;
        for (const auto& o : world.ActiveScene().objects())
            if (o->GetComponent<DeadZone>()) zones.push_back(o.get());
        for (engine::SceneObject* z : zones) {
            auto* box = z->GetComponent<engine::BoxCollider>();
            // A zone without a box collider has no size to draw and stays unmarked.
            if (!box) continue;
            z->AddComponent<engine::MeshHolder>(engine::Mesh::Box(box->size));
            z->AddComponent<engine::MeshRenderer>(red);
        }
        // The plan views are drawn from the main camera alone.
        for (const auto& o : world.ActiveScene().objects())
            if (auto* v = o->GetComponent<engine::VirtualCamera>()) v->SetEnabled(false);
        // ... and without the level's pages over them.
        std::vector<engine::SceneObject*> pages;
        for (const auto& o : world.ActiveScene().objects())
            if (o->GetComponent<engine::UiElement>()) pages.push_back(o.get());
        for (engine::SceneObject* page : pages) page->SetActive(false);
        engine::Camera* camera = engine::Camera::main.get();
        if (!camera) {
            error = "the level has no camera";
            return false;
        }

        ro.width = kStripWidth;
        ro.height = kStripHeight;
        ro.shadows = false;
        if (!renderer.Open(ro)) {
            error = "cannot render: " + renderer.error();
            return false;
        }
        Course course(level);
        // The views reach the end of the landing field when there is a finish, otherwise the end
        // of the course.
        const float end = level.finish.present ? level.finish.z + level.finish.floorLength : course.Length();
        const float aspect = static_cast<float>(kStripWidth) / static_cast<float>(kStripHeight);
        const float top = course.SurfaceHeight(0), bottom = course.SurfaceHeight(end);
        std::vector<std::vector<std::uint8_t>> strips;
        // From above: x = 0 along the strip's middle, the course's left side up.
        for (int half = 0; half < 2; ++half) {
            // Ten units of margin at both ends, split in two equal halves: with end = 300 the
            // strips cover z from -10 to 150 and from 150 to 310.
            float z0 = -10 + static_cast<float>(half) * (end + 20) * 0.5f, z1 = z0 + (end + 20) * 0.5f;
            float zc = 0.5f * (z0 + z1);
            // The strip's length must fill the picture's width, so half of it is divided by the
            // aspect of 3.5: 160 units of z give a halfHeight of about 22.9, which is also how far
            // the view reaches to each side of x = 0.
            Aim(*camera, {0, course.SurfaceHeight(zc), zc}, {0, -1, 0}, {-1, 0, 0}, 0.5f * (z1 - z0) / aspect);
            strips.push_back(renderer.ReadPixels());
        }
        // From the right side: downhill runs left to right and down, without
        // the scenery in front of it.
        for (const auto& o : world.ActiveScene().objects())
            if (o->name == "Scenery" && !o->transform().parent()) o->SetActive(false);
        // The larger of two needs wins: fitting the length across, or the drop plus 15 units up
        // and down. With end = 300 and a drop of 100, 65 beats 45.7. As the centre is raised by 4,
        // the second case leaves 19 units above the top and 11 below the bottom.
        float halfHeight = std::max(0.5f * (end + 20) / aspect, 0.5f * (top - bottom) + 15);
        Aim(*camera, {0, 0.5f * (top + bottom) + 4, 0.5f * end}, {-1, 0, 0}, {0, 1, 0}, halfHeight);
        strips.push_back(renderer.ReadPixels());
        renderer.Close();

        const int width = kGap + kStripWidth + kGap + kStartWidth + kGap;
        // The taller column decides: three strips need 1248 pixels, the player's view 824, so
        // everything pasted below stays inside the sheet.
        const int height = std::max(kGap + 3 * (kStripHeight + kGap), kGap + kStartHeight + kGap);
        sheet.Fill(width, height, 40);
        for (int i = 0; i < 3; ++i)
            sheet.Put(strips[static_cast<std::size_t>(i)], kStripWidth, kStripHeight, kGap, kGap + i * (kStripHeight + kGap),
                      kStripWidth, kStripHeight);
        sheet.Put(start, 540, 960, kGap + kStripWidth + kGap, kGap, kStartWidth, kStartHeight);
    }
    if (!engine::WritePng(outPng, sheet.width, sheet.height, sheet.rgba)) {
        error = "cannot write " + outPng;
        return false;
    }
    return true;
}

}  // namespace content
