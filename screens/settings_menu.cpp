/*
 * Loads the saved sound state and the remote values on the first frame, then serves the panel's
 * buttons. isAudioEnabled is the state behind the icon, masterVolume and the listener's volume; a
 * change sets it first and then calls EnableCorrectAudioIconSprites to show it. Opening and
 * closing switch the panel at once, while the button's turn and the backdrop's fade take
 * kTurnSeconds.
 */
#include "screens/settings_menu.h"

#include "economy/save_data_manager.h"
#include "engine/audio/audio.h"
#include "engine/services/services.h"
#include "engine/tween/tween.h"
#include "services/in_app_review_manager.h"
#include "services/remote_configs_manager.h"

namespace {

// The package id is appended directly to this prefix.
constexpr const char* kStoreLink = "market://details?id=";

}  // namespace

void SettingsMenu::FirstFrame() {
    // Without a save manager isAudioEnabled keeps the value it already has, and the next line
    // still applies it.
    if (SaveDataManager::instance) isAudioEnabled = SaveDataManager::instance->LoadAudioState();
    EnableCorrectAudioIconSprites(isAudioEnabled);
    if (RemoteConfigsManager* remote = RemoteConfigsManager::instance.get()) {
        isdisplaying_moregamesbutton_enabled = remote->isdisplaying_moregamesbutton_enabled;
        // The button is only made unpressable here; its object stays as active as it was.
        if (moreGamesButton && !remote->isdisplaying_moregamesbutton_enabled)
            moreGamesButton->interactable = false;
        // Replaces the whole list, so a later draw picks among these six remote names, positions 0
        // to 5.
        androidPackageName = {remote->androidPackageNameString0, remote->androidPackageNameString1,
                              remote->androidPackageNameString2, remote->androidPackageNameString3,
                              remote->androidPackageNameString4, remote->androidPackageNameString5};
        appstoreAppId = remote->appstoreAppId;
    }
}

void SettingsMenu::EnableCorrectAudioIconSprites(bool /*audioState*/) {
    if (audioButtonImage)
        audioButtonImage->texture = isAudioEnabled ? audioEnabledSprite : audioDisabledSprite;
    // Muting works through the listener's overall volume, so the volumes of single sources are
    // left alone.
    masterVolume = isAudioEnabled ? 1.0f : 0.0f;
    engine::AudioListener::SetVolume(masterVolume);
}

void SettingsMenu::ToggleAudio() {
    // Flipped before the call below, because that call reads the member and not its argument.
    isAudioEnabled = !isAudioEnabled;
    EnableCorrectAudioIconSprites(isAudioEnabled);
    // The toggle needs the manager (it is made in the boot scene).
    if (SaveDataManager::instance) SaveDataManager::instance->SaveAudioState(isAudioEnabled);
}

void SettingsMenu::OpenSettingsPanel() {
    engine::DesignAnalytics::Current().NewDesignEvent("Opened_SettingsMenu");
    if (settingsPanel) settingsPanel->SetActive(true);
    engine::tween::LocalRotate(transform(), {0, 0, 270}, kTurnSeconds);
    if (engine::UiImage* image = settingsPanelImage.get()) {
        // The fade goes on after this method returns, so its lambdas keep a reference and test it
        // before touching the image.
        engine::Ref<engine::UiImage> backdrop(image);
        engine::tween::Fade([backdrop] { return backdrop ? backdrop->color.a : 0.0f; },
                            [backdrop](float a) {
                                if (backdrop) backdrop->color.a = a;
                            },
                            kOpenAlpha, kTurnSeconds)
            .BindTo(image->object());
    }
}

void SettingsMenu::CloseSettingsPanel() {
    engine::DesignAnalytics::Current().NewDesignEvent("Closed_SettingsMenu");
    if (settingsPanel) settingsPanel->SetActive(false);
    engine::tween::LocalRotate(transform(), {0, 0, 0}, kTurnSeconds);
    if (engine::UiImage* image = settingsPanelImage.get()) {
        engine::Ref<engine::UiImage> backdrop(image);
        // Starts from the alpha the backdrop has now, so closing halfway through the opening fade
        // does not jump to full first.
        engine::tween::Fade([backdrop] { return backdrop ? backdrop->color.a : 0.0f; },
                            [backdrop](float a) {
                                if (backdrop) backdrop->color.a = a;
                            },
                            0.0f, kTurnSeconds)
            .BindTo(image->object());
    }
}

void SettingsMenu::OpenRatingsPanel() {
    if (InAppReviewManager::instance) InAppReviewManager::instance->ShowInAppReviewPopUp();
}

void SettingsMenu::OpenSpecificApp() {
    // An empty list has nothing to open (the draw would give position 0 of
    // nothing).
    if (androidPackageName.empty()) return;
    // The upper bound is the list's size and the result is used as an index, so the draw has to
    // stay below it.
    int i = engine::Random::Range(0, static_cast<int>(androidPackageName.size()));
    randomGameID = i;
    const std::string& picked = androidPackageName[static_cast<std::size_t>(i)];
    engine::UrlOpener::Current().OpenURL(kStoreLink + picked);
    engine::DesignAnalytics::Current().NewDesignEvent("Clicked_CheckOurOtherGames:" + picked);
}

// The parameter hides the member list of the same name, so this opens the caller's package without
// a draw or an analytics event.
void SettingsMenu::OpenSpecificApp(std::string_view androidPackageName,
                                   std::string_view /*appstoreAppId*/) {
    engine::UrlOpener::Current().OpenURL(kStoreLink + std::string(androidPackageName));
}
