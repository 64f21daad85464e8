/*
 * Prepares the stored state on creation, then runs the status texts and the loading bar side by
 * side for waitTime seconds. The end of the bar, or of a plain timer when there is no bar, sets
 * isLoadingNextLevelEnabled, which Frame polls before it loads a level and switches itself off.
 * The wipe comes first in Created because it clears both the settings and the save file.
 */
#include "screens/splash_screen_controller.h"

#include "economy/progress_keys.h"
#include "engine/services/services.h"
#include "engine/storage/storage.h"
#include "engine/tween/tween.h"
#include "services/remote_config_initializer.h"

namespace keys = progress_keys;

void SplashScreenController::Created() {
    WipeProgressOnFirstRun();
    StartAnalytics();
    PickTip();
}

void SplashScreenController::WipeProgressOnFirstRun() {
    engine::StoredSettings& settings = engine::Settings();
    // The presence of this key marks a finished first run; its value is not looked at.
    if (settings.HasKey(keys::Profile)) return;
    settings.DeleteAll();
    engine::Save().DeleteFile();
    // Written after DeleteAll, which would remove it and make the next boot wipe again.
    settings.SetInt(keys::Profile, 1);
    settings.SetString(keys::FirstRunMoment, FirstRunMoment(engine::Application::UtcNow()));
}

std::string SplashScreenController::FirstRunMoment(engine::UtcTime now) {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    // Ticks from 0001-01-01 to 1970-01-01.
    constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;
    // Present-day tick counts are far below bit 62, so setting it equals adding 2^62. For
    // 1970-01-01 the result is 621355968000000000 + 4611686018427387904 = 5233041986427387904.
    constexpr std::int64_t kUtcFlag = std::int64_t{1} << 62;
    std::int64_t ticks = kUnixEpochTicks + std::chrono::floor<Ticks>(now.time_since_epoch()).count();
    return std::to_string(ticks | kUtcFlag);
}

void SplashScreenController::StartAnalytics() {
    if (engine::Application::platform() == engine::RuntimePlatform::IPhonePlayer) {
        // Each of the four answers starts the service; the load does not wait.
        engine::DesignAnalytics::Current().RequestTrackingAuthorization(
            *this, [this](engine::TrackingAuthorizationStatus) { InitializeAnalytics(); });
        return;
    }
    InitializeAnalytics();
}

void SplashScreenController::InitializeAnalytics() { engine::DesignAnalytics::Current().Initialize(); }

void SplashScreenController::PickTip() {
    // Position 0 stands for no tip, so with five entries only positions 1 to 4 can be shown, and
    // an empty list is never indexed.
    int i = engine::Random::Range(0, static_cast<int>(randomTips.size()));
    if (!tipText) return;
    tipText->text = i == 0 ? std::string() : "Tip : " + randomTips[static_cast<std::size_t>(i)];
}

void SplashScreenController::FirstFrame() {
    StartSequence(ShowLoadingTexts());
    if (loadingBar) {
        engine::Ref<engine::UiImage> bar = loadingBar;
        engine::tween::Fill([bar] { return bar ? bar->fillAmount : 1.0f; },
                            [bar](float v) {
                                if (bar) bar->fillAmount = v;
                            },
                            1, waitTime)
            .OnComplete([this] { isLoadingNextLevelEnabled = true; })
            .BindTo(*this);
    } else {
        // Without a bar the same wait still has to end in the flag, or no level would ever load.
        CallAfter(waitTime, &SplashScreenController::MarkBarFull);
    }
}

engine::Sequence SplashScreenController::ShowLoadingTexts() {
    // Four texts share the bar's time equally: with waitTime 2 each stays for half a second.
    const float step = waitTime * 0.25f;
    for (const char* text : kLoadingTexts) {
        if (loadingBarText) loadingBarText->text = text;
        co_await engine::Seconds{step};
    }
}

void SplashScreenController::Frame() {
    if (!isLoadingNextLevelEnabled) return;
    LoadCurrentLevel();
    // The flag stays set, so without this the load would be requested again on the next frame.
    SetEnabled(false);
    RemoteConfigInitializer* remote = RemoteConfigInitializer::instance.get();
    if (remote && !remote->isRemoteConfigInitialized) remote->EnableATTPopUp();
}

void SplashScreenController::LoadCurrentLevel() {
    engine::StoredSettings& settings = engine::Settings();
    // UIController::LoadNextLevel reads this value back when it runs past the last scene.
    engine::Save().SaveInt(keys::ReservedLevelCount, reservedLevelCount);
    // Build indexes start at 0, so 40 scenes end at 39. With reservedLevelCount 13, a stored 45 or
    // 2 is replaced by 13.
    const int lastScene = world().SceneCount() - 1;
    if (settings.HasKey(keys::Level)) {
        int level = settings.GetInt(keys::Level);
        // Beyond the build (a build with fewer levels), or below the first
        // regular level, where it would load the boot screen or the shop
        // again and never reach a level.
        if (level > lastScene || level < reservedLevelCount) settings.SetInt(keys::Level, reservedLevelCount);
        // Read again because the line above may have just replaced the stored value.
        world().LoadScene(settings.GetInt(keys::Level));
    } else {
        // With no stored level, play starts at the first regular scene, which the player sees as
        // level 1.
        world().LoadScene(reservedLevelCount);
        settings.SetInt(keys::Level, reservedLevelCount);
        settings.SetInt(keys::LevelDisplayer, 1);
    }
}
