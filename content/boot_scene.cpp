#include "content/boot_scene.h"

#include "economy/save_data_manager.h"
#include "engine/services/services.h"
#include "engine/ui/ui.h"
#include "screens/splash_screen_controller.h"
#include "services/android_review_manager.h"
#include "services/in_app_review_manager.h"
#include "services/ios_review_manager.h"
#include "services/notification_manager.h"
#include "services/remote_config_initializer.h"
#include "services/remote_configs_manager.h"

namespace content {

using engine::Color;
using engine::UiAnchor;
using engine::Vec2;

namespace {

template <class T>
T& Element(engine::World& w, const char* name, engine::Transform* parent, UiAnchor anchor, Vec2 offset, Vec2 size) {
    T& e = w.CreateObject(name, parent).AddComponent<T>();
    e.anchor = anchor;
    e.offset = offset;
    e.size = size;
    return e;
}

engine::UiText& Label(engine::World& w, const char* name, engine::Transform* parent, Vec2 offset, float fontSize,
                      Color color) {
    auto& t = Element<engine::UiText>(w, name, parent, UiAnchor::Centre, offset, {500, fontSize * 1.4f});
    t.fontSize = fontSize;
    t.color = color;
    return t;
}

const std::vector<std::string> kTips = {
    "",  // never shown: a draw of the first tip shows no tip at all
    "Drag sideways to steer round the obstacles.",
    "Crashed? Revive at the save point for a few coins.",
    "Fly through the glass: each pane multiplies your coins.",
    "Land on a multiplier cube to dance for the win.",
    "Speed pads make you faster; mud slows you down.",
    "New riders wait in the character shop.",
};

}  // namespace

void BuildPersistentObjects(engine::World& world) {
    world.CreateObject("SaveDataManager").AddComponent<SaveDataManager>();
    // The remote settings record and the remote configuration bootstrap,
    // which keeps their object across scene loads. Made once: a second boot
    // in the same run finds them kept (a tool may have made the record).
    if (!RemoteConfigInitializer::instance) {
        engine::SceneObject* remote = RemoteConfigsManager::instance ? &RemoteConfigsManager::instance->object()
                                                                     : &world.CreateObject("RemoteConfigInitializer");
        if (!RemoteConfigsManager::instance) remote->AddComponent<RemoteConfigsManager>();
        remote->AddComponent<RemoteConfigInitializer>();
    }
    // The review prompts: the manager kept across loads, its entry point and
    // the iOS placeholder.
    engine::SceneObject& review = world.CreateObject("ReviewManager");
    review.AddComponent<AndroidReviewManager>();
    review.AddComponent<InAppReviewManager>();
    review.AddComponent<IOSReviewManager>();
    engine::ReviewService::Current().appName = "Tumbleroll";
    // The reminders scheduled whenever the game goes to the background.
    world.CreateObject("NotificationManager").AddComponent<NotificationManager>();
}

void BuildBootScene(engine::World& world, int reservedLevelCount) {
    BuildPersistentObjects(world);

    // The boot screen: a sky-blue backdrop, the title, the loading bar with
    // its status text, and a tip near the bottom.
    auto& screen = Element<engine::UiImage>(world, "SplashScreen", nullptr, UiAnchor::Stretch, {0, 0}, {0, 0});
    screen.color = Color{0.16f, 0.42f, 0.78f, 1};
    screen.catchesPresses = true;
    engine::Transform* root = &screen.transform();
    auto& glow = Element<engine::UiImage>(world, "Glow", root, UiAnchor::Centre, {0, 170}, {620, 620});
    glow.shape = engine::UiShape::Circle;
    glow.color = Color{0.35f, 0.62f, 0.95f, 0.55f};

    auto& title = Label(world, "Title", root, {0, 210}, 84, Color{1, 1, 1, 1});
    title.text = "Tumbleroll";
    title.outline = true;
    title.outlineColor = Color{0.07f, 0.18f, 0.40f, 1};
    title.outlineWidth = 5;
    auto& subtitle = Label(world, "Subtitle", root, {0, 130}, 30, Color{1, 0.86f, 0.35f, 1});
    subtitle.text = "ride, tumble, crash the glass";

    auto& track = Element<engine::UiImage>(world, "LoadingBarTrack", root, UiAnchor::Centre, {0, -140}, {400, 36});
    track.shape = engine::UiShape::RoundedRectangle;
    track.cornerRadius = 18;
    track.color = Color{0.06f, 0.16f, 0.36f, 0.85f};
    auto& bar = Element<engine::UiImage>(world, "LoadingBar", &track.transform(), UiAnchor::Stretch, {0, 0}, {-8, -8});
    bar.shape = engine::UiShape::RoundedRectangle;
    bar.cornerRadius = 14;
    bar.color = Color{1, 0.72f, 0.18f, 1};
    bar.fillMethod = engine::UiFill::Horizontal;
    bar.fillAmount = 0;
    auto& status = Label(world, "LoadingBarText", root, {0, -200}, 28, Color{1, 1, 1, 0.95f});

    auto& tip = Element<engine::UiText>(world, "TipText", root, UiAnchor::Bottom, {0, 120}, {480, 80});
    tip.fontSize = 21;
    tip.color = Color{0.88f, 0.94f, 1, 1};

    auto& splash = world.CreateObject("SplashScreenController").AddComponent<SplashScreenController>();
    splash.reservedLevelCount = reservedLevelCount;
    splash.loadingBar = bar;
    splash.loadingBarText = status;
    splash.tipText = tip;
    splash.randomTips = kTips;
}

}  // namespace content
