// The settings panel's controller, on the settings button itself: the
// button turns a quarter turn as the panel opens and turns back as it
// closes. The panel has the sound switch (the master volume, remembered in
// the save file), the rating button and the more-games button, which opens
// the store page of one of our other games picked at random from the remote
// list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/core.h"
#include "engine/ui/ui.h"

class SettingsMenu : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> settingsPanel;         // active while open
    engine::Ref<engine::SceneObject> settingsPanelOverlay;  // driven by the scene's own animation
    engine::Ref<engine::UiImage> settingsPanelImage;        // the backdrop; its alpha fades
    engine::Ref<engine::UiImage> audioButtonImage;          // the sound switch's icon
    int audioEnabledSprite = 0;   // texture of the icon for sound on
    int audioDisabledSprite = 0;  // texture of the icon for sound off
    std::vector<std::string> androidPackageName = std::vector<std::string>(6);  // store package ids
    std::string appstoreAppId;  // from the remote settings; no operation reads it
    std::int32_t randomGameID = 0;  // position of the last game the more-games button picked
    bool isAudioEnabled = true;
    bool isdisplaying_moregamesbutton_enabled = true;
    engine::Ref<engine::UiButton> moreGamesButton;  // may be absent

    // The master volume the sound switch set last: 1 or 0.
    static inline float masterVolume = 1;

    // The backdrop's alpha while open (240/255).
    static constexpr float kOpenAlpha = 0.9411765f;
    static constexpr float kTurnSeconds = 0.5f;

    void FirstFrame() override;

    void OpenSettingsPanel();
    void CloseSettingsPanel();
    void ToggleAudio();
    void OpenRatingsPanel();
    void OpenSpecificApp();
    void OpenSpecificApp(std::string_view androidPackageName, std::string_view appstoreAppId);
    void EnableSettingsPanelOverlay() {}
    void DisableSettingsPanelOverlay() {}

    // Shows isAudioEnabled on the icon and in the master volume; the
    // argument is not looked at.
    void EnableCorrectAudioIconSprites(bool audioState);
};
