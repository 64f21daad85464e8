/*
 * Sets up the character shop as a 3D stage with a page of buttons over it. For each character one
 * pass of a loop places the figure, starts its animations, makes its buttons and adds an entry to
 * the ShopManager's list. The position in that list is also the number the buttons pass back, so
 * the loop order ties figure, entry and press together. The manager's object stays inactive until
 * the list is complete, and the note under the fourth character is filled in the same way. The
 * saved character in use is read once, while the scene is being built.
 */
#include "content/shop_scene.h"

#include <cmath>
#include <string>

#include "content/button_binding.h"
#include "content/character_rig.h"
#include "content/characters.h"
#include "content/level_sounds.h"
#include "content/ui_kit.h"
#include "economy/custom_shop_texts.h"
#include "economy/progress_keys.h"
#include "economy/shop_manager.h"
#include "engine/graphics/graphics.h"
#include "engine/storage/storage.h"
#include "setpieces/animation_handler.h"
#include "setpieces/animation_player.h"

namespace content {

namespace kit = ui_kit;
namespace pal = ui_kit::palette;
using engine::UiAnchor;
using engine::Vec2;
using engine::Vec3;

namespace {

// Where the figures stand (world x) and where their columns of buttons sit
// on the 540 x 960 screen (reference pixels from the centre).
constexpr float kSpacing = 1.2f;
// One column for each character, so a fifth would need a fifth value here. The columns are 136 to
// 138 apart, which leaves at least 12 between the 124-wide buttons.
constexpr float kColumnX[4] = {-206, -68, 68, 206};

// Makes a new material on each call, so changing one object's colour later does not touch
// another's.
std::shared_ptr<engine::Material> FigurePaint(engine::Color c, const char* name, float shininess = 0.2f) {
    auto m = std::make_shared<engine::Material>();
    m->name = name;
    m->color = c;
    m->shininess = shininess;
    return m;
}

// Sways a figure gently to and fro on its spot, so each is seen from a few sides.
class Sway : public engine::Behaviour {
public:
    float amplitude = 22;  // degrees
    float period = 6;      // seconds
    float phase = 0;       // seconds
    void Frame() override {
        float t = static_cast<float>(world().gameTime()) + phase;
        // The 180 turns the figure's +z toward the camera, which stands at negative z, and the
        // swing goes around that. With phase 0 the angle is 202 at 1.5 s, 180 at 3 s and 158 at
        // 4.5 s. The whole local rotation is rewritten each frame, so a turn set elsewhere on this
        // object does not last.
        transform().SetLocalEulerAngles({0, 180 + amplitude * std::sin(t / period * 2 * engine::kPi), 0});
    }
};

void BuildStage(engine::World& w) {
    engine::SceneObject& sun = w.CreateObject("Sun");
    sun.transform().SetRotation(engine::rotation::Euler(40, 30, 0));
    auto& light = sun.AddComponent<engine::DirectionalLight>();
    light.MakeSun();
    light.ambient = {0.55f, 0.55f, 0.65f, 1};

    engine::SceneObject& cam = w.CreateObject("Main Camera");
    cam.transform().SetPosition({0, 1.55f, -6.2f});
    cam.transform().SetRotation(engine::rotation::Euler(6, 0, 0));
    auto& camera = cam.AddComponent<engine::Camera>();
    camera.fieldOfView = 70;
    camera.skyTop = {0.42f, 0.30f, 0.78f, 1};
    camera.skyHorizon = {0.95f, 0.66f, 0.80f, 1};
    // Fog takes the horizon's colour, so the far floor fades into the sky; change the two
    // together.
    camera.fogColor = camera.skyHorizon;
    camera.fogStart = 30;
    camera.fogEnd = 90;
    camera.MakeMain();

    engine::SceneObject& floor = w.CreateObject("Floor");
    // A box 1 high centred at -0.5 has its top at y = 0, the ground that the stage rests on.
    floor.transform().SetPosition({0, -0.5f, 6});
    floor.AddComponent<engine::MeshHolder>(engine::Mesh::Box({40, 1, 30}));
    floor.AddComponent<engine::MeshRenderer>(FigurePaint({0.52f, 0.40f, 0.78f, 1}, "Floor", 0)).castShadows = false;
    // The round stage the characters stand on, with a lighter rim.
    engine::SceneObject& stage = w.CreateObject("Turntable");
    // Centred at 0.06 and 0.12 high, the stage reaches from 0 to 0.12. The figures are placed at y
    // = 0.12, so a change of height here must be carried over to them.
    stage.transform().SetPosition({0, 0.06f, 0.2f});
    stage.AddComponent<engine::MeshHolder>(engine::Mesh::Cylinder(2.9f, 0.12f, 1, 48));
    stage.AddComponent<engine::MeshRenderer>(FigurePaint({0.98f, 0.86f, 0.55f, 1}, "Stage", 0.4f)).castShadows = false;
    engine::SceneObject& rim = w.CreateObject("TurntableRim", &stage.transform());
    // Relative to the stage: the rim's centre is at y = 0.01 and its top at 0.06, below the
    // stage's top, so it shows as a ring 0.15 wide around the foot.
    rim.transform().SetLocalPosition({0, -0.05f, 0});
    rim.AddComponent<engine::MeshHolder>(engine::Mesh::Cylinder(3.05f, 0.1f, 1, 48));
    rim.AddComponent<engine::MeshRenderer>(FigurePaint({0.95f, 0.55f, 0.35f, 1}, "StageRim", 0.2f)).castShadows = false;
}

}  // namespace

void BuildShopScene(engine::World& w) {
    BuildStage(w);
    // Used below for the dance and the RIDING label. If the value matches no index, no figure gets
    // the dance and each label reads PLAY.
    const int inUse = engine::Save().LoadInt(progress_keys::CharacterInUse, progress_keys::kCharacterInUseAbsent);

    engine::UiElement& page = kit::Page(w, "ShopPage");
    engine::Transform* p = &page.transform();

    // Top bar: close, title, coins.
    engine::UiButton& close = kit::RaisedButton(w, p, "CloseShopButton", UiAnchor::TopLeft, {24, -28}, {84, 84},
                                                pal::kRed, {0.70f, 0.16f, 0.18f, 1}, 26);
    kit::Label(w, &close.transform(), "CloseMark", "X", 46, pal::kWhite, UiAnchor::Centre, {0, 0}, {84, 84}, true);
    kit::Label(w, p, "ShopTitle", "RIDERS", 56, pal::kWhite, UiAnchor::Top, {0, -140}, {300, 70}, true);
    kit::CoinCounter(w, p);

    engine::SceneObject& managerObject = w.CreateObject("ShopManager");
    managerObject.SetActive(false);  // created once its entries are filled in
    auto& shop = managerObject.AddComponent<ShopManager>();
    // The component already exists although its object is inactive, so it can be bound here.
    close.SetOnPress(&shop, &ShopManager::CloseShop, "CloseShop");

    for (int i = 0; i < kCharacterCount; ++i) {
        const CharacterLook& look = CharacterAt(i);
        Figure figure = BuildFigure(w, nullptr, i);
        // The 1.5 centres a row of four: x runs -1.8, -0.6, 0.6, 1.8.
        figure.root->transform().SetPosition({(static_cast<float>(i) - 1.5f) * kSpacing, 0.12f, 0});
        auto& sway = figure.root->AddComponent<Sway>();
        // Starts of 0, 1.7, 3.4 and 5.1 s within the 6 s period keep the four from swaying in
        // step.
        sway.phase = static_cast<float>(i) * 1.7f;
        engine::SceneObject& helpers = w.CreateObject(std::string(look.name) + " animation");
        auto& idle = helpers.AddComponent<AnimationPlayer>();
        idle.animator = figure.animator;
        idle.animationName = "Idle";
        if (i == inUse) {  // the rider in use dances
            auto& dance = helpers.AddComponent<AnimationHandler>();
            dance.animator = figure.animator;
            dance.animationName = "Dance";
            dance.animationDelay = 0.4f;
        }

        const float x = kColumnX[i];
        kit::Label(w, p, std::string(look.name) + "Name", look.name, 28, pal::kWhite, UiAnchor::Bottom, {x, 318},
                   {136, 40}, true);
        CharacterAttributes entry;
        entry.character = figure.root;
        // Buy: the price with a coin.
        SolidButton buy = MakeSolidButton(w, p, "BuyCharacterButton", UiAnchor::Bottom, {x, 240}, {124, 66},
                                          pal::kOrange, pal::kOrangeLip);
        kit::CoinIcon(w, &buy.face->transform(), UiAnchor::Left, {8, 0}, 34);
        // "0" is a starting text; the entry passes the element on so that the price can be written
        // later.
        engine::UiText& price = kit::Label(w, &buy.face->transform(), "Price", "0", 28, pal::kWhite, UiAnchor::Right,
                                           {-10, 0}, {80, 40}, true, engine::UiTextAlign::Right);
        // The bound i must equal this entry's place in characterAttributes. That holds because
        // each pass adds one entry, in order.
        BindWithArgument(*buy.button, shop, &ShopManager::PurchaseCharacter, i, "PurchaseCharacter");
        entry.buyCharacterButton = buy.button->object();
        entry.characterPriceText = price;
        // Play: ride this character.
        SolidButton play = MakeSolidButton(w, p, "PlayUsingCharacterButton", UiAnchor::Bottom, {x, 240}, {124, 66},
                                           pal::kGreen, pal::kGreenLip);
        // The longer word gets smaller type to fit the same 124-wide label.
        kit::Label(w, &play.face->transform(), "PlayLabel", i == inUse ? "RIDING" : "PLAY", i == inUse ? 24 : 30,
                   pal::kWhite, UiAnchor::Centre, {0, 0}, {124, 50}, true);
        BindWithArgument(*play.button, shop, &ShopManager::EquipCharacter, i, "EquipCharacter");
        entry.playUsingCharacterButton = play.button->object();
        // Adds a copy, so fields of `entry` set after this line would not reach the manager.
        shop.characterAttributes.push_back(entry);
    }

    // The note under the fourth character: its level from the remote settings.
    engine::UiImage& note = kit::Panel(w, p, "FourthCharacterNote", UiAnchor::Bottom, {0, 120}, {420, 64},
                                       {0.18f, 0.14f, 0.36f, 0.85f}, 32);
    engine::UiText& noteText = kit::Label(w, &note.transform(), "NoteText", "Unlockable after level 100", 26,
                                          pal::kWhite, UiAnchor::Centre, {0, 0}, {400, 44}, true);
    // The script goes on the parent of the image that Panel returned, and it is this parent that
    // is switched off and on. This relies on the parent belonging to the note alone: if it were
    // the page, the whole page would be switched.
    engine::SceneObject& noteRoot = note.transform().parent()->object();
    noteRoot.SetActive(false);
    auto& custom = noteRoot.AddComponent<CustomShopTexts>();
    custom.unlockNotPossibleText = noteText;
    // Agrees with the 100 in the starting text above; change both together.
    custom.defaultValue = 100;
    custom.remoteConfigStringName = "fourth_character_grace_level";
    custom.customTextLabel = "ShopNote_FourthCharacterLevel";
    noteRoot.SetActive(true);

    // Has to come after the loop, or the manager would become active with an incomplete list.
    managerObject.SetActive(true);
    BuildButtonClicks(w);
}

}  // namespace content
