// The settings panel on a start page: the sound switch with its icon,
// volume and saved value, the turn and fade, the rating and more-games
// buttons, pressed through the UI as a player would.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"

#include <stb/stb_image_write.h>

#include <cstdlib>

#include "content/settings_panel.h"
#include "economy/save_data_manager.h"
#include "engine/services/services.h"
#include "engine/storage/storage.h"
#include "services/android_review_manager.h"
#include "services/in_app_review_manager.h"
#include "services/remote_configs_manager.h"
#include "support/probe.h"
#include "support/temp_dir.h"

using engine::Vec2;
using engine::Vec3;

namespace {

// A small start page with its own world, in which each test presses buttons by name. Two pages
// made one after the other on the same folder share what was saved, which is how a restart is
// played out.
struct Page {
    explicit Page(const test::TempDir& dir, bool readBackDefaults = true) : world(test::TestOptionsIn(dir.path())) {
        auto input = std::make_unique<engine::ScriptedInput>();
        script = input.get();
        world.SetInputSource(std::move(input));
        world.CreateObject("SaveDataManager").AddComponent<SaveDataManager>();
        record = &world.CreateObject("Remote").AddComponent<RemoteConfigsManager>();
        // Decides the more-games switch: after the read-back it is off, and without it the record
        // keeps its own field values, in which it is on.
        if (readBackDefaults) {  // an offline boot: the defaults are read back
            record->SetDefaultRemoteValues();
            record->GetValuesFromRemoteConfig();
        }
        auto& button = world.CreateObject("SettingsButton").AddComponent<engine::UiButton>();
        button.anchor = engine::UiAnchor::TopLeft;
        button.offset = {24, -24};
        button.size = {88, 88};
        button.shape = engine::UiShape::Circle;
        button.color = {0.05f, 0.07f, 0.18f, 0.42f};
        auto& gear = world.CreateObject("GearIcon", &button.transform()).AddComponent<engine::UiElement>();
        gear.size = {56, 56};
        tooth = &world.CreateObject("GearTooth", &gear.transform()).AddComponent<engine::UiImage>();
        tooth->shape = engine::UiShape::Circle;
        tooth->size = {14, 14};
        // The tooth sits 20 units to the right of the gear's centre, so a turn of the button can
        // be read from its offset: a quarter turn brings x to 0 and y to 20 up or down.
        tooth->offset = {20, 0};
        auto& slot = world.CreateObject("SettingsSlot").AddComponent<engine::UiElement>();
        slot.anchor = engine::UiAnchor::Stretch;
        slot.size = {0, 0};
        // The panel goes into the slot that fills the screen, while the returned menu turns
        // together with the settings button.
        menu = &content::BuildSettingsPanel(world, button, &slot.transform());
        // One frame lets the components start, so that tests can check the menu's initial state
        // right after construction.
        world.Frame();
        // Keeps the addresses in links and reports success, so no browser is opened. The launcher
        // holds this page's address, so no link may be opened after the page is gone.
        engine::UrlOpener::Current().SetLauncher([this](const std::string& url) {
            links.push_back(url);
            return true;
        });
    }
    // Presses the button through the pointer, at its centre.
    void Tap(const char* name) {
        engine::UiButton* target = nullptr;
        // Goes through the buttons of inactive objects too, so that a button in a closed panel
        // fails below as hidden and not as unknown. If several share a name, the last one found is
        // used.
        for (const auto& o : world.ActiveScene().objects())
            for (auto* b : o->GetComponentsInChildren<engine::UiButton>(true))
                if (b->object().name == name) target = b;
        // A failed assertion leaves only this helper, not the test that called it, so the test's
        // later checks still run.
        ASSERT_NE(target, nullptr) << name;
        ASSERT_TRUE(target->visible()) << name << " is hidden";
        Vec2 at = target->ScreenRect().Centre();
        // The pointer moves and presses on the next frame and releases on the one after, so two
        // frames complete the tap. The move is queued ahead of the press so that the press lands
        // on the button.
        long long next = world.frameCount() + 1;
        script->AtFrame(next, engine::ScriptedInput::MovePointer(at));
        script->AtFrame(next, engine::ScriptedInput::PressPointer());
        script->AtFrame(next + 1, engine::ScriptedInput::ReleasePointer());
        world.RunFrames(2);
    }
    std::vector<std::string> DesignEvents() const {
        std::vector<std::string> out;
        for (const auto& e : engine::AnalyticsOutbox::Current().Recorded()) out.push_back(e.name);
        return out;
    }
    // Writes the screen to $TR_PICTURE_DIR/NAME.png when that is set (to look at).
    void Picture(const char* name) {
        const char* dir = std::getenv("TR_PICTURE_DIR");
        if (!dir) return;
        std::vector<engine::UiQuad> quads;
        auto& ui = world.Subsystem<engine::UiSystem>();
        ui.BuildDrawList(quads);
        int w = world.input().screenWidth, h = world.input().screenHeight;
        // Draws the quads in memory over a light blue background, so no window is needed. The file
        // has four bytes per pixel, hence rows of w * 4 bytes.
        auto pixels = engine::RasterizeForTest(quads, ui.textures(), w, h, {0.45f, 0.70f, 0.95f, 1});
        stbi_write_png((std::string(dir) + "/" + name + ".png").c_str(), w, h, 4, pixels.data(), w * 4);
    }

    // Declared first, so it is built before the members below and destroyed after them. The
    // pointers that follow refer to objects the world owns and are valid only as long as it is.
    engine::World world;
    engine::ScriptedInput* script = nullptr;
    RemoteConfigsManager* record = nullptr;
    SettingsMenu* menu = nullptr;
    engine::UiImage* tooth = nullptr;
    std::vector<std::string> links;
};

}  // namespace

TEST(SettingsMenu, TogglingTwiceRestoresTheIconTheVolumeAndTheSavedSwitch) {
    test::TempDir dir;
    Page p(dir);
    EXPECT_TRUE(p.menu->isAudioEnabled);
    EXPECT_EQ(p.menu->audioButtonImage->texture, p.menu->audioEnabledSprite);
    EXPECT_EQ(SettingsMenu::masterVolume, 1.0f);

    // The panel has to be opened first, since Tap refuses a button that is not visible.
    p.Tap("SettingsButton");
    p.Tap("AudioButton");
    EXPECT_FALSE(p.menu->isAudioEnabled);
    EXPECT_EQ(p.menu->audioButtonImage->texture, p.menu->audioDisabledSprite);
    EXPECT_EQ(SettingsMenu::masterVolume, 0.0f);
    EXPECT_EQ(engine::AudioListener::Volume(), 0.0f);  // what every source is heard at
    // The default passed is the opposite of the expected value, here and after the second toggle,
    // so a switch that was never saved fails the check.
    EXPECT_FALSE(engine::Save().LoadBool("isAudioEnabled", true));
    p.Tap("AudioButton");
    EXPECT_TRUE(p.menu->isAudioEnabled);
    EXPECT_EQ(p.menu->audioButtonImage->texture, p.menu->audioEnabledSprite);
    EXPECT_EQ(SettingsMenu::masterVolume, 1.0f);
    EXPECT_EQ(engine::AudioListener::Volume(), 1.0f);
    EXPECT_TRUE(engine::Save().LoadBool("isAudioEnabled", false));
}

TEST(SettingsMenu, WithSoundOffTheNextLevelStartsSilentWithTheOffIcon) {
    test::TempDir dir;
    {
        // The page ends with this block, so only what it saved in the folder is left for the next
        // one.
        Page p(dir);
        p.Tap("SettingsButton");
        p.Tap("AudioButton");
    }
    // masterVolume is static and would still be 0 from the first page. Set to 1, it can only reach
    // 0 again if the new menu applies the saved switch.
    SettingsMenu::masterVolume = 1;
    Page next(dir);
    EXPECT_FALSE(next.menu->isAudioEnabled);
    EXPECT_EQ(next.menu->audioButtonImage->texture, next.menu->audioDisabledSprite);
    EXPECT_EQ(SettingsMenu::masterVolume, 0.0f);
    EXPECT_EQ(engine::AudioListener::Volume(), 0.0f);
}

TEST(SettingsMenu, OpeningTurnsTheButtonAQuarterAndFadesTheCardClosingTurnsBack) {
    test::TempDir dir;
    Page p(dir);
    p.Tap("SettingsButton");
    EXPECT_TRUE(p.menu->settingsPanel->activeSelf());
    // Leaves time for both the turn and the fade to finish before their end values are read.
    p.world.RunFor(0.6f);
    p.Picture("settings_open");
    Vec3 turned = p.menu->transform().localEulerAngles();
    // A clockwise quarter turn of -90 degrees reads as 270.
    EXPECT_NEAR(turned.z, 270.0f, 0.5f);
    EXPECT_NEAR(p.menu->settingsPanelImage->color.a, 240.0f / 255.0f, 1e-4f);
    EXPECT_NEAR(p.tooth->offset.x, 0.0f, 0.1f) << "the gear's tooth turned with the button";
    // Only the distance is checked, because the direction in which the tooth went is already
    // settled by the angle above.
    EXPECT_NEAR(std::abs(p.tooth->offset.y), 20.0f, 0.1f);

    p.Tap("CloseArea");  // a tap outside the rows
    EXPECT_FALSE(p.menu->settingsPanel->activeSelf()) << "the panel goes at once";
    p.world.RunFor(0.6f);
    Vec3 back = p.menu->transform().localEulerAngles();
    // The angle wraps at 360, so a rest position just below zero reads as nearly 360 and has to be
    // accepted too.
    EXPECT_TRUE(back.z < 0.5f || back.z > 359.5f) << back.z;
    EXPECT_NEAR(p.menu->settingsPanelImage->color.a, 0.0f, 1e-4f);
    // Comparing the whole list also proves that opening and closing send one event each and
    // nothing else.
    EXPECT_EQ(p.DesignEvents(), (std::vector<std::string>{"Opened_SettingsMenu", "Closed_SettingsMenu"}));
}

TEST(SettingsMenu, WithTheDefaultRemoteSwitchMoreGamesIsShownButCannotBePressed) {
    test::TempDir dir;
    Page p(dir);
    EXPECT_FALSE(p.menu->isdisplaying_moregamesbutton_enabled);
    ASSERT_TRUE(p.menu->moreGamesButton);
    EXPECT_FALSE(p.menu->moreGamesButton->interactable);
    p.Tap("SettingsButton");
    // Tap itself asserts that the button is visible, which covers the "is shown" half of the test;
    // the empty list of links covers the other half.
    p.Tap("MoreGamesButton");
    EXPECT_TRUE(p.links.empty());
}

TEST(SettingsMenu, MoreGamesOpensTheStorePageOfAnEntryOfTheRemoteList) {
    test::TempDir dir;
    Page p(dir, /*readBackDefaults=*/false);  // the record's own values: the button is on
    EXPECT_TRUE(p.menu->moreGamesButton->interactable);
    // The menu's list has to come from the remote record; the first entry is compared as a sample.
    EXPECT_EQ(p.menu->androidPackageName[0], RemoteConfigsManager::kPackageNames[0]);
    p.Tap("SettingsButton");
    p.Tap("MoreGamesButton");
    ASSERT_EQ(p.links.size(), 1u);
    // The pick is random, so the expected name is read back through the index the menu chose
    // rather than fixed in the test.
    const std::string& picked = p.menu->androidPackageName[static_cast<std::size_t>(p.menu->randomGameID)];
    EXPECT_EQ(p.links[0], "market://details?id=" + picked);
    EXPECT_EQ(p.DesignEvents().back(), "Clicked_CheckOurOtherGames:" + picked);

    // Called directly, without a button. On this platform the link is built from the first
    // argument, and the second does not show in it.
    p.menu->OpenSpecificApp("com.example.other", "123");
    EXPECT_EQ(p.links.back(), "market://details?id=com.example.other");
    // An identifier that would smuggle in a second argument opens nothing.
    p.menu->OpenSpecificApp("x --new-window file:///etc", "");
    // Still the two links from before: the text with spaces was refused ahead of the launcher.
    EXPECT_EQ(p.links.size(), 2u);
}

TEST(SettingsMenu, TheRatingButtonAsksForAReviewOnlyWhenAManagerExists) {
    test::TempDir dir;
    Page p(dir);
    p.Tap("SettingsButton");
    p.Tap("RateButton");
    p.world.RunFrames(2);
    EXPECT_EQ(engine::ReviewService::Current().sheet(), nullptr) << "no review manager: nothing";

    auto& managers = p.world.CreateObject("ReviewManagers");
    // Added while the page is already running, so the button has to look for the managers when it
    // is pressed and not once at the start.
    managers.AddComponent<AndroidReviewManager>();
    managers.AddComponent<InAppReviewManager>();
    p.Tap("RateButton");
    // The sheet need not appear within the tap itself; two more frames give the request time to
    // come through.
    p.world.RunFrames(2);
    EXPECT_NE(engine::ReviewService::Current().sheet(), nullptr);
    p.Picture("rating_sheet");
}
