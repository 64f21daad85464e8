/*
 * Builds the page of three mystery level cards from an array of level descriptions. Each card gets
 * a drawn picture with a door over it, texts and buttons, and these are gathered in a record for
 * the MysteryLevelsManager. The manager's object is inactive while the records are added and is
 * activated once all three are in. The scene sets up the cards for both the locked and the
 * unlocked state, and which parts show is left to the manager. Drawing is done with boxes, discs
 * and labels, tinted from one colour for each level.
 */
#include "content/showcase_scene.h"

#include "content/button_binding.h"
#include "content/level_sounds.h"
#include "content/ui_kit.h"
#include "engine/graphics/graphics.h"
#include "mystery/mystery_levels_manager.h"

namespace content {

namespace kit = ui_kit;
namespace pal = ui_kit::palette;
using engine::Color;
using engine::UiAnchor;
using engine::Vec2;

// The outer two braces belong to std::array and the array inside it; the third pair opens each
// level. The numbers rise from one level to the next.
std::array<ShowcaseLevel, 3> DefaultShowcaseLevels() {
    return {{{"Moon Run", 3, 3, 100, {0.16f, 0.20f, 0.45f, 1}},
             {"Sky Drop", 4, 10, 1000, {0.35f, 0.70f, 0.95f, 1}},
             {"Glass Canyon", 5, 20, 1800, {0.90f, 0.50f, 0.25f, 1}}}};
}

namespace {

constexpr Color kCard{0.20f, 0.15f, 0.38f, 0.92f};
constexpr Color kDoor{0.55f, 0.33f, 0.18f, 1}, kDoorDark{0.40f, 0.23f, 0.12f, 1};

void BuildBackdrop(engine::World& w) {
    engine::SceneObject& cam = w.CreateObject("Main Camera");
    cam.transform().SetPosition({0, 2, -8});
    auto& camera = cam.AddComponent<engine::Camera>();
    camera.skyTop = {0.10f, 0.08f, 0.28f, 1};
    camera.skyHorizon = {0.45f, 0.25f, 0.55f, 1};
    // Ties the fog to the horizon, so a new horizon colour needs no second edit.
    camera.fogColor = camera.skyHorizon;
    camera.MakeMain();
    engine::SceneObject& sun = w.CreateObject("Sun");
    sun.transform().SetRotation(engine::rotation::Euler(45, 20, 0));
    sun.AddComponent<engine::DirectionalLight>().MakeSun();
}

// The picture of a level: a sky, a hill and a sun or moon, in its colour.
void Picture(engine::World& w, engine::Transform* card, const ShowcaseLevel& level, int index) {
    engine::UiImage& frame = kit::Box(w, card, "Picture", UiAnchor::Left, {18, 0}, {190, 190}, level.picture, 22);
    engine::Transform* f = &frame.transform();
    // Shades are derived in steps from the level's one colour: the hill is 0.55 of it, the second
    // hill 0.8 of the first and the ground 0.7 of the first. A blue of 0.45 gives 0.2475, 0.198
    // and about 0.173. Alpha is set to 1 whatever the picture's own is.
    Color hill{level.picture.r * 0.55f, level.picture.g * 0.55f, level.picture.b * 0.55f, 1};
    kit::Disc(w, f, "Hill", UiAnchor::Bottom, {-38, 10}, 110, hill);
    kit::Disc(w, f, "Hill", UiAnchor::Bottom, {40, 10}, 96, {hill.r * 0.8f, hill.g * 0.8f, hill.b * 0.8f, 1});
    // As wide as the frame and with the same corner radius of 22, so its lower corners follow the
    // frame's.
    kit::Box(w, f, "Ground", UiAnchor::Bottom, {0, 0}, {190, 60}, {hill.r * 0.7f, hill.g * 0.7f, hill.b * 0.7f, 1}, 22);
    // The pale disc goes by position, not by title: whichever level comes first gets it, the
    // others a gold one.
    kit::Disc(w, f, "Sun", UiAnchor::TopRight, {-28, -26}, 46, index == 0 ? Color{0.95f, 0.95f, 0.85f, 1} : pal::kGold);
    kit::Label(w, f, "Number", std::to_string(index + 1), 44, pal::kWhite, UiAnchor::BottomLeft, {14, 8}, {50, 56},
               true);
}

// The door over the picture: planks, a big question mark and a padlock.
engine::SceneObject& Door(engine::World& w, engine::Transform* card) {
    // At 198 wide from x = 14 it reaches 4 beyond the 190-wide picture on each side, so no edge of
    // the picture peeks out. If the picture's size or place changes, this must follow.
    engine::UiImage& door = kit::Box(w, card, "MysteryDoor", UiAnchor::Left, {14, 0}, {198, 198}, kDoorDark, 24);
    // Planks start at 8, 54, 100 and 146. Each is 40 wide, which leaves 6 of the dark door showing
    // between them, and the last ends at 186.
    for (int k = 0; k < 4; ++k)
        kit::Box(w, &door.transform(), "Plank", UiAnchor::Left, {8 + 46.0f * static_cast<float>(k), 0}, {40, 182},
                 kDoor, 10);
    kit::Label(w, &door.transform(), "DoorMark", "?", 110, pal::kGold, UiAnchor::Centre, {0, 14}, {120, 130}, true);
    engine::UiImage& lock = kit::Box(w, &door.transform(), "Padlock", UiAnchor::Bottom, {0, 18}, {54, 42},
                                     pal::kGoldDeep, 10);
    kit::Disc(w, &lock.transform(), "Shackle", UiAnchor::Top, {0, 22}, 40, pal::kGoldDeep, 7);
    return door.object();
}

}  // namespace

void BuildShowcaseScene(engine::World& w, const std::array<ShowcaseLevel, 3>& levels) {
    BuildBackdrop(w);
    BuildShowcaseAmbient(w);
    engine::UiElement& page = kit::Page(w, "ShowcasePage");
    engine::Transform* p = &page.transform();

    engine::SceneObject& managerObject = w.CreateObject("MysteryLevelsManager");
    managerObject.SetActive(false);  // created once its records are filled in
    auto& manager = managerObject.AddComponent<MysteryLevelsManager>();

    SolidButton close = MakeSolidButton(w, p, "CloseShowcaseButton", UiAnchor::TopLeft, {24, -28}, {84, 84},
                                        pal::kRed, {0.70f, 0.16f, 0.18f, 1}, 26);
    kit::Label(w, &close.face->transform(), "CloseMark", "X", 46, pal::kWhite, UiAnchor::Centre, {0, 0}, {84, 84}, true);
    // Needs the manager component, which is why that is created before the first button.
    close.button->SetOnPress(&manager, &MysteryLevelsManager::CloseMysteryLevelShowcaseScene,
                             "CloseMysteryLevelShowcaseScene");
    kit::Label(w, p, "ShowcaseTitle", "MYSTERY LEVELS", 40, pal::kWhite, UiAnchor::Top, {0, -128}, {440, 50}, true);
    kit::CoinCounter(w, p);

    for (int i = 0; i < 3; ++i) {
        const ShowcaseLevel& level = levels[static_cast<std::size_t>(i)];
        // Card tops lie at -196, -448 and -700: 232 for the card and a gap of 20. The last one
        // ends at -932, so a fourth would not fit on a screen 960 high.
        engine::UiImage& card = kit::Panel(w, p, "MysteryLevelCard", UiAnchor::Top,
                                           {0, -196 - 252.0f * static_cast<float>(i)}, {500, 232}, kCard, 30);
        engine::Transform* c = &card.transform();
        UnlockablesMysteryLevels record;
        // The same i is bound to the unlock button below and is the record's place in the
        // manager's list; the three have to agree.
        record.mysteryLevelindex = i;
        record.minLevelToUnlockScene = level.minLevelToUnlock;
        record.minCoinsToUnlockScene = level.price;
        Picture(w, c, level, i);
        // Made after the picture, so it comes later among the card's children. The record keeps
        // the door's object, which lets the door be handled apart from the picture.
        record.mysteryDoor = Door(w, c);
        record.mysteryLevelName = kit::Label(w, c, "MysteryLevelName", level.title, 32, pal::kWhite, UiAnchor::TopRight,
                                             {-16, -22}, {270, 44}, true);
        // Starts empty, so nothing shows here until a text is written through the record.
        record.unlockNotPossibleText = kit::Label(w, c, "UnlockNotPossibleText", "", 19, {1, 0.86f, 0.55f, 1},
                                                  UiAnchor::TopRight, {-16, -76}, {270, 30});
        // Shares its place and size with the play button below, so the two are meant as
        // alternatives.
        SolidButton unlock = MakeSolidButton(w, c, "UnlockButton", UiAnchor::BottomRight, {-26, 26}, {240, 74},
                                             pal::kOrange, pal::kOrangeLip, 26);
        kit::Label(w, &unlock.face->transform(), "UnlockLabel", "UNLOCK", 26, pal::kWhite, UiAnchor::Left, {16, 0},
                   {110, 40}, true);
        kit::CoinIcon(w, &unlock.face->transform(), UiAnchor::Right, {-84, 0}, 34);
        // Starts as "0"; the real price travels in the record's minCoinsToUnlockScene.
        record.unlockButtonsText = kit::Label(w, &unlock.face->transform(), "Price", "0", 28, pal::kWhite,
                                              UiAnchor::Right, {-12, 0}, {70, 40}, true, engine::UiTextAlign::Right);
        BindWithArgument(*unlock.button, manager, &MysteryLevelsManager::UnlockMysteryLevel, i, "UnlockMysteryLevel");
        record.unlockButton = unlock.button;
        SolidButton play = MakeSolidButton(w, c, "PlayButton", UiAnchor::BottomRight, {-26, 26}, {240, 74}, pal::kGreen,
                                           pal::kGreenLip, 26);
        kit::Label(w, &play.face->transform(), "PlayLabel", "PLAY", 34, pal::kWhite, UiAnchor::Centre, {0, 0},
                   {200, 50}, true);
        // Passes the level's build index, unlike the unlock button, which passes the card's index
        // i. Mixing up the two would load the wrong scene or unlock the wrong record.
        BindWithArgument(*play.button, manager, &MysteryLevelsManager::LoadSpecificLevel, level.buildIndex,
                         "LoadSpecificLevel");
        record.playButton = play.button;
        // The other buttons reach from 26 to 100 above the card's bottom edge; starting at 110
        // leaves a gap of 10 over them.
        SolidButton instantly = MakeSolidButton(w, c, "PlayInstantlyButton", UiAnchor::BottomRight, {-26, 110},
                                                {240, 60}, pal::kBlue, pal::kBlueLip, 24);
        record.playInstantlyButton = instantly.button;
        // The record is copied into the list, so it has to be complete by now.
        manager.unlockablesMysteryLevels.push_back(record);
    }
    // Comes after the loop so that the manager becomes active with all three records in place.
    managerObject.SetActive(true);
    BuildButtonClicks(w);
}

}  // namespace content
