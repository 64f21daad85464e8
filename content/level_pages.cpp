/*
 * Builds the screens of a level as object trees, hands the controller the labels and state
 * machines it works with, and returns references to the pages and buttons. Each screen has its own
 * Build function, and BuildLevelPages calls them in an order that matters, because later ones use
 * buttons, icons and labels that earlier ones put in LevelPages or in pointer arguments. The five
 * finished pages are then wrapped as AnimatedPage, and a clip is made for each page change. A clip
 * holds setters that write alpha, scale, offset or active state straight into the elements as an
 * Animator plays it.
 */
#include "content/level_pages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "content/button_icons.h"
#include "content/settings_panel.h"
#include "content/ui_kit.h"
#include "economy/money_controller.h"
#include "economy/progress_keys.h"
#include "economy/ui_coin_packs_controller.h"
#include "economy/ui_coin_packs_holder.h"
#include "engine/anim/anim.h"
#include "engine/storage/storage.h"
#include "screens/button_key.h"
#include "screens/course_progress_bar.h"
#include "screens/level_restart.h"
#include "screens/ui_button_auto_clicker.h"
#include "screens/ui_controller.h"

namespace content {

namespace {

using engine::AnimationCurve;
using engine::Keyframe;
using engine::UiAnchor;
using engine::Vec2;
using engine::anim::CurveClip;
using engine::anim::FloatProperty;
using engine::anim::FloatTarget;
namespace kit = ui_kit;
namespace pal = ui_kit::palette;

// ------------------------------------------------------------------ animated properties

FloatTarget AlphaOf(engine::UiElement& e) {
    // The setter lives on inside a clip after this call, so it keeps a Ref and tests it at each
    // write; an empty one makes the write do nothing. Alpha is clamped, so a curve that swings
    // past its end values cannot leave the range 0 to 1.
    engine::Ref<engine::UiElement> ref(&e);
    return FloatProperty::Make(e, [ref](float v) {
        if (ref) ref->alpha = engine::Clamp01(v);
    });
}

FloatTarget ScaleOf(engine::UiElement& e) {
    engine::Ref<engine::UiElement> ref(&e);
    // Not clamped, unlike alpha: the pops and pulses below need to pass 1, up to 1.35 for a coin.
    return FloatProperty::Make(e, [ref](float v) {
        if (ref) ref->scale = v;
    }, 1.0f);
}

// Axis 0 is x and axis 1 is y. The write replaces the offset and does not add to it, so a curve
// has to include any resting offset; the coins that use it rest at 0.
FloatTarget OffsetOf(engine::UiElement& e, int axis) {
    engine::Ref<engine::UiElement> ref(&e);
    return FloatProperty::Make(e, [ref, axis](float v) {
        if (ref) ref->offset[axis] = v;
    }, 0.0f);
}

// Shown when the animated value is above one half.
FloatTarget ActiveOf(engine::UiElement& e) {
    engine::Ref<engine::SceneObject> ref(&e.object());
    return FloatProperty::Make(e, [ref](float v) {
        bool on = v > 0.5f;
        // SetActive is called only on a change, because a clip writes this value again and again
        // while it plays. A value of exactly 0.5 counts as off.
        if (ref && ref->activeSelf() != on) ref->SetActive(on);
    });
}

// A single key gives the same value at any time, so a clip holds it for its whole length.
AnimationCurve Constant(float v) { return AnimationCurve({Keyframe{0, v, 0, 0}}); }

// Each pair is a time in seconds and a value; the callers here give them in rising order of time.
AnimationCurve Keys(std::initializer_list<std::pair<float, float>> keys) {
    std::vector<Keyframe> out;
    for (auto [t, v] : keys) out.push_back({t, v, 0, 0});
    return AnimationCurve(std::move(out));
}

// The buttons of a page take presses when the animated value is above one
// half: a page on its way out takes none, so a second tap while it fades
// cannot press the same button twice (pay a revive twice, start twice).
FloatTarget ButtonsOf(engine::UiElement& page) {
    // The buttons are collected once, when the track is made, so the page must be complete by
    // then: a button added later would keep its own interactable state through the page changes.
    std::vector<engine::Ref<engine::UiButton>> buttons;
    for (engine::UiButton* b : page.object().GetComponentsInChildren<engine::UiButton>(true)) buttons.emplace_back(b);
    return FloatProperty::Make(page, [buttons](float v) {
        for (const engine::Ref<engine::UiButton>& b : buttons)
            if (b) b->interactable = v > 0.5f;
    });
}

// A page the screens' state machine shows and hides: its root fades and
// switches on and off; its pop element (the panel) grows in with an overshoot.
struct AnimatedPage {
    // Only popScale may be empty, and AddPageTracks tests it before use.
    FloatTarget alpha, active, popScale, buttons;
};

// A null pop gives an empty popScale, which is how the start page and the in-level view fade
// without growing.
AnimatedPage Animate(engine::UiElement& root, engine::UiElement* pop) {
    return {AlphaOf(root), ActiveOf(root), pop ? ScaleOf(*pop) : nullptr, ButtonsOf(root)};
}

constexpr float kFadeIn = 0.25f;    // seconds
constexpr float kFadeOut = 0.15f;   // seconds
// It has to cover the longest track, the pop that ends at 0.3 s; a shorter clip could stop a panel
// before it settles at scale 1.
constexpr float kPageChange = 0.35f;  // seconds: the length of a page change

// Adds one page's tracks to a clip, chosen by whether the page is shown before and after the
// change. A page that does not change still gets constant tracks, so a state sets the page
// outright and the result does not depend on which state ran before it.
void AddPageTracks(CurveClip& clip, const AnimatedPage& page, bool from, bool to) {
    // Presses follow the end state from the first moment: an incoming page takes them while it
    // still fades in.
    clip.Value(page.buttons, Constant(to ? 1.0f : 0.0f));
    if (from == to) {
        clip.Value(page.alpha, Constant(to ? 1.0f : 0.0f)).Value(page.active, Constant(to ? 1.0f : 0.0f));
        if (page.popScale) clip.Value(page.popScale, Constant(1));
    } else if (to) {
        // Active is 1 from the start, since a fade on a switched-off page would not be seen.
        clip.Value(page.alpha, AnimationCurve::Linear(0, 0, kFadeIn, 1)).Value(page.active, Constant(1));
        // The panel passes its full size at 0.2 s with 1.05 and settles at 0.3 s, a little after
        // the fade ends at 0.25 s.
        if (page.popScale) clip.Value(page.popScale, Keys({{0, 0.72f}, {0.2f, 1.05f}, {0.3f, 1.0f}}));
    } else {
        // The page must stay on until its fade is over. The active track holds 1 up to 0.15 s and
        // is 0 at 0.16 s, so it crosses one half, and the page goes off, just after alpha has
        // reached 0.
        clip.Value(page.alpha, AnimationCurve::Linear(0, 1, kFadeOut, 0))
            .Value(page.active, Keys({{0, 1}, {kFadeOut, 1}, {kFadeOut + 0.01f, 0}}));
        if (page.popScale) clip.Value(page.popScale, AnimationCurve::Linear(0, 1, kFadeOut, 0.94f));
    }
}

using Shown = std::array<bool, 5>;  // start, in-level, revive, win, lose

// Index i must mean the same page in all three arrays. From in-level to win, for example, page 1
// fades out, page 3 fades in and pops, and pages 0, 2 and 4 are held hidden.
std::shared_ptr<CurveClip> PageChange(const std::array<AnimatedPage, 5>& pages, Shown from, Shown to) {
    auto clip = std::make_shared<CurveClip>(kPageChange);
    for (std::size_t i = 0; i < pages.size(); ++i) AddPageTracks(*clip, pages[i], from[i], to[i]);
    return clip;
}

void SetShown(engine::UiElement& page, bool shown) { page.object().SetActive(shown); }

// ------------------------------------------------------------------ pages

struct StartPageParts {
    // The text is handed out next to the page because the start state scales it on a track of its
    // own.
    engine::UiElement* page;
    engine::UiText* tapText;
};

StartPageParts BuildStartPage(engine::World& w, UIController& ui, LevelPages& out) {
    engine::UiElement& page = kit::Page(w, "StartPage");
    engine::Transform* p = &page.transform();

    // The start button covers the play area; the other buttons lie over it.
    auto& start = w.CreateObject("StartButton", p).AddComponent<engine::UiButton>();
    // With Stretch the size is added to the parent's, so {0, 0} makes the button as large as the
    // page. The colour's alpha of 0 hides it but leaves it in place to take presses.
    start.anchor = UiAnchor::Stretch;
    start.size = {0, 0};
    start.color = {1, 1, 1, 0};
    start.SetOnPress(&ui, &UIController::OnPressStartGame, "OnPressStartGame");
    out.startButton = start;

    // The level number in a pill at the top.
    engine::UiImage& pill = kit::Box(w, &start.transform(), "LevelPill", UiAnchor::Top, {0, -150}, {280, 170},
                                     {0.05f, 0.07f, 0.18f, 0.42f}, 44);
    kit::Label(w, &pill.transform(), "LevelCaption", "LEVEL", 38, {1, 1, 1, 0.9f}, UiAnchor::Top, {0, -14},
               {260, 44});
    engine::UiText& number = kit::Label(w, &pill.transform(), "CurrentLevel", "1", 92, pal::kWhite, UiAnchor::Bottom,
                                        {0, 18}, {260, 100}, true);
    // The controller gets the label itself, so the "1" above is only the text it starts with.
    ui.currentLevelDisplayer = number;

    // "Tap to ride" with a finger mark, above the bottom buttons.
    engine::UiElement& tap = kit::Group(w, &start.transform(), "TapToRide", UiAnchor::Bottom, {0, 300}, {460, 150});
    engine::UiText& tapText = kit::Label(w, &tap.transform(), "TapText", "Tap to ride", 64, pal::kWhite,
                                         UiAnchor::Top, {0, 0}, {460, 80}, true);
    engine::UiImage& track = kit::Box(w, &tap.transform(), "SwipeTrack", UiAnchor::Bottom, {0, 26}, {240, 14},
                                      {1, 1, 1, 0.55f}, 7);
    kit::Disc(w, &track.transform(), "SwipeDotLeft", UiAnchor::Left, {-6, 0}, 30, pal::kWhite);
    kit::Disc(w, &track.transform(), "SwipeDotRight", UiAnchor::Right, {6, 0}, 30, pal::kWhite);
    kit::Disc(w, &track.transform(), "Finger", UiAnchor::Centre, {0, 0}, 54, pal::kGold, 0);
    kit::Disc(w, &track.transform(), "FingerRing", UiAnchor::Centre, {0, 0}, 54, pal::kWhite, 6);

    // Shop and mystery levels, in the bottom corners.
    engine::UiButton& shop = kit::RaisedButton(w, p, "ShopButton", UiAnchor::BottomLeft, {36, 56}, {150, 150},
                                               pal::kBlue, pal::kBlueLip, 34);
    kit::CharacterIcon(w, &shop.transform(), UiAnchor::Centre, {0, 18}, 76, pal::kWhite);
    kit::Label(w, &shop.transform(), "ShopLabel", "SHOP", 32, pal::kWhite, UiAnchor::Bottom, {0, 12}, {150, 36}, true);
    shop.SetOnPress(&ui, &UIController::OnPressShopButton, "OnPressShopButton");
    out.shopButton = shop;

    engine::UiButton& mystery = kit::RaisedButton(w, p, "MysteryButton", UiAnchor::BottomRight, {-36, 56},
                                                  {150, 150}, pal::kPurple, pal::kPurpleLip, 34);
    engine::UiImage& badge = kit::Disc(w, &mystery.transform(), "MysteryBadge", UiAnchor::Centre, {0, 20}, 78,
                                       {1, 1, 1, 0.22f});
    kit::Label(w, &badge.transform(), "MysteryMark", "?", 72, pal::kWhite, UiAnchor::Centre, {0, 0}, {78, 78}, true);
    kit::Label(w, &mystery.transform(), "MysteryLabel", "MYSTERY", 28, pal::kWhite, UiAnchor::Bottom, {0, 12},
               {150, 34}, true);
    mystery.SetOnPress(&ui, &UIController::OnPressMysteryLevelButton, "OnPressMysteryLevelButton");
    out.mysteryButton = mystery;
    BuildButtonIcons(w, shop, mystery, &badge);

    // Settings, top left; its panel binds the handler.
    auto& settings = w.CreateObject("SettingsButton", p).AddComponent<engine::UiButton>();
    // The emergency restart button has the same corner, offset and size. This one belongs to the
    // start page and goes off with it when the ride begins, which leaves the corner free.
    settings.anchor = UiAnchor::TopLeft;
    settings.offset = {24, -24};
    settings.size = {88, 88};
    settings.shape = engine::UiShape::Circle;
    settings.color = {0.05f, 0.07f, 0.18f, 0.42f};
    kit::GearIcon(w, &settings.transform(), UiAnchor::Centre, {0, 0}, 56, pal::kWhite, {0.20f, 0.22f, 0.32f, 1});
    out.settingsButton = settings;

    // The key component sits on a child of the page, so it is switched off together with the page
    // and the button it refers to.
    auto& space = w.CreateObject("StartKey", p).AddComponent<ButtonKey>();
    space.button = start;
    return {&page, &tapText};
}

// Builds the view shown during the ride. The progress bar's z range is worked out from the level
// data once, here, so a later change to that data would not reach the bar.
engine::UiElement& BuildInLevelView(engine::World& w, const LevelData& level, LevelPages& out) {
    engine::UiElement& page = kit::Page(w, "InLevelView");
    engine::Transform* p = &page.transform();

    // The course's progress between the two level numbers.
    engine::UiElement& progress = kit::Group(w, p, "CourseProgress", UiAnchor::Top, {0, -128}, {400, 60});
    // The track is 300 wide in the middle of a 400 group, so it runs from 50 to 350, while the
    // badges cover 0 to 58 and 342 to 400. They are made after the track, so they lie over its
    // ends by 8 and hide them.
    engine::UiImage& track = kit::Box(w, &progress.transform(), "ProgressTrack", UiAnchor::Centre, {0, 0}, {300, 20},
                                      {0.05f, 0.07f, 0.18f, 0.45f}, 10);
    // A size of {-6, -6} leaves 3 free on each side: a 294 x 14 fill in the 300 x 20 track. The
    // radius of 7 is half that height, which makes the ends round.
    engine::UiImage& fill = kit::Box(w, &track.transform(), "ProgressFill", UiAnchor::Stretch, {0, 0}, {-6, -6},
                                     pal::kGold, 7);
    fill.fillMethod = engine::UiFill::Horizontal;
    fill.fillAmount = 0;
    engine::UiImage& from = kit::Disc(w, &progress.transform(), "CurrentLevelBadge", UiAnchor::Left, {0, 0}, 58,
                                      pal::kGold);
    kit::Disc(w, &from.transform(), "CurrentLevelRing", UiAnchor::Centre, {0, 0}, 58, pal::kWhite, 5);
    engine::UiText& fromText = kit::Label(w, &from.transform(), "CurrentLevelNumber", "1", 30, pal::kWhite,
                                          UiAnchor::Centre, {0, 0}, {58, 58}, true);
    engine::UiImage& to = kit::Disc(w, &progress.transform(), "NextLevelBadge", UiAnchor::Right, {0, 0}, 58,
                                    pal::kWhite);
    kit::Disc(w, &to.transform(), "NextLevelRing", UiAnchor::Centre, {0, 0}, 58, {0.05f, 0.07f, 0.18f, 0.45f}, 5);
    engine::UiText& toText = kit::Label(w, &to.transform(), "NextLevelNumber", "2", 30, pal::kInk, UiAnchor::Centre,
                                        {0, 0}, {58, 58});
    auto& bar = progress.object().AddComponent<CourseProgressBar>();
    bar.fill = fill;
    bar.currentLevelLabel = fromText;
    bar.nextLevelLabel = toText;
    bar.startZ = level.rider.startZ;
    // Without a finish the end is the start plus 1 plus the length of each segment: a start at 5
    // with segments of 30 and 40 gives 76. The 1 keeps start and end apart even for a level with
    // no segments.
    bar.finishZ = level.finish.present ? level.finish.z : level.rider.startZ + 1;
    if (!level.finish.present)
        for (const Segment& s : level.segments) bar.finishZ += s.length;

    out.levelBannerSlot = kit::Group(w, p, "LevelBannerSlot", UiAnchor::Top, {0, -200}, {420, 90});
    return page;
}

// The coin counter: always on screen, top right.
engine::UiElement& BuildMoneyCounter(engine::World& w, engine::UiElement*& coinIcon, engine::UiText*& amount) {
    engine::UiImage& pill = kit::Box(w, nullptr, "MoneyCounter", UiAnchor::TopRight, {-24, -32}, {196, 72},
                                     {0.05f, 0.07f, 0.18f, 0.45f}, 36);
    // The pivot moves to the centre so that the pulse swells evenly to all sides. The offset moves
    // with it by half the size, 196 / 2 = 98 and 72 / 2 = 36, to (-122, -68), which keeps the
    // counter where the corner pivot had put it.
    pill.pivot = Vec2(0.5f, 0.5f);
    pill.offset = {-24 - 98, -32 - 36};
    coinIcon = &kit::CoinIcon(w, &pill.transform(), UiAnchor::Left, {8, 0}, 60);
    // The counter starts at the balance, so that a level's first update does
    // not count up from 0 (a new player, with no balance yet, sees it count).
    std::string shown = std::to_string(engine::Settings().GetInt(progress_keys::Money, progress_keys::kMoneyAbsent));
    amount = &kit::Label(w, &pill.transform(), "MoneyAmount", shown, 42, pal::kWhite, UiAnchor::Right, {-18, 0},
                         {116, 60}, true, engine::UiTextAlign::Right);
    return pill;
}

engine::UiElement* BuildRevivePage(engine::World& w, UIController& ui, LevelPages& out, engine::UiElement*& pop) {
    engine::UiElement& page = kit::Page(w, "RevivePage");
    engine::Transform* p = &page.transform();
    kit::Backdrop(w, p, 0.55f);
    engine::UiImage& panel = kit::Panel(w, p, "RevivePanel", UiAnchor::Centre, {0, 30}, {440, 600});
    // The pop scales the panel's parent element, so whatever that holds besides the panel grows
    // along with it. With no parent element the panel itself is scaled.
    pop = panel.ParentElement() ? panel.ParentElement() : &panel;
    engine::Transform* q = &panel.transform();
    kit::Label(w, q, "ReviveTitle", "CONTINUE?", 56, pal::kInk, UiAnchor::Top, {0, -40}, {420, 70});

    // The countdown ring: a grey track and the fill that runs round it.
    engine::UiElement& clock = kit::Group(w, q, "ReviveTimer", UiAnchor::Top, {0, -135}, {230, 230});
    kit::Disc(w, &clock.transform(), "ReviveTimerTrack", UiAnchor::Centre, {0, 0}, 230, {0.88f, 0.89f, 0.93f, 1}, 26);
    engine::UiImage& ring = kit::Disc(w, &clock.transform(), "ReviveTimerFill", UiAnchor::Centre, {0, 0}, 230,
                                      {0, 1, 0, 1}, 26);
    ring.fillMethod = engine::UiFill::Radial;
    // The ring starts empty; the controller gets the image on the next line and can set its fill
    // from then on.
    ring.fillAmount = 0;
    ui.ReviveTimerDisplayerFill = ring;
    engine::UiImage& heart = kit::Disc(w, &clock.transform(), "ReviveBadge", UiAnchor::Centre, {0, 0}, 150, pal::kBlue);
    kit::CharacterIcon(w, &heart.transform(), UiAnchor::Centre, {0, 4}, 88, pal::kWhite);

    engine::UiButton& cont = kit::RaisedButton(w, q, "ContinueButton", UiAnchor::Bottom, {0, 110}, {350, 124},
                                               pal::kGreen, pal::kGreenLip, 34);
    kit::Label(w, &cont.transform(), "ContinueLabel", "REVIVE", 44, pal::kWhite, UiAnchor::Top, {0, -12}, {340, 54},
               true);
    engine::UiElement& price = kit::Group(w, &cont.transform(), "RevivePrice", UiAnchor::Bottom, {0, 12}, {200, 48});
    kit::CoinIcon(w, &price.transform(), UiAnchor::Left, {18, 0}, 42);
    engine::UiText& priceText = kit::Label(w, &price.transform(), "RevivePriceText", "20", 38, pal::kWhite,
                                           UiAnchor::Right, {-10, 0}, {120, 48}, true, engine::UiTextAlign::Left);
    ui.RevivePriceDispalyerText = priceText;
    cont.SetOnPress(&ui, &UIController::OnPressContiniue, "OnPressContiniue");
    out.continueButton = cont;

    auto& skip = w.CreateObject("SkipButton", q).AddComponent<engine::UiButton>();
    skip.anchor = UiAnchor::Bottom;
    skip.offset = {0, 24};
    skip.size = {260, 64};
    // Only the label is seen; the clear button around it gives the small text a press area of 260
    // x 64.
    skip.color = {1, 1, 1, 0};
    kit::Label(w, &skip.transform(), "SkipLabel", "No thanks", 34, pal::kSoftInk, UiAnchor::Stretch, {0, 0}, {0, 0});
    skip.SetOnPress(&ui, &UIController::OnPressSkipRevive, "OnPressSkipRevive");
    out.skipButton = skip;
    return &page;
}

// Besides pop it returns coinStart, the coin next to the earned amount. BuildMoney makes that the
// place where earned coins start, so this page has to be built before the money controller.
engine::UiElement* BuildWinPage(engine::World& w, UIController& ui, LevelPages& out, engine::UiElement*& pop,
                                engine::UiElement*& coinStart) {
    engine::UiElement& page = kit::Page(w, "WinPage");
    engine::Transform* p = &page.transform();
    kit::Backdrop(w, p, 0.45f);
    engine::UiImage& panel = kit::Panel(w, p, "WinPanel", UiAnchor::Centre, {0, 10}, {440, 560});
    // A null result is allowed here: Animate then leaves out the pop and the page only fades.
    pop = panel.ParentElement();
    engine::Transform* q = &panel.transform();
    // A ribbon over the panel's top edge.
    engine::UiImage& ribbon = kit::Box(w, q, "WinRibbon", UiAnchor::Top, {0, 40}, {400, 100}, pal::kOrange, 30);
    kit::Label(w, &ribbon.transform(), "WinTitle", "COMPLETE!", 60, pal::kWhite, UiAnchor::Centre, {0, 0}, {390, 90},
               true);
    kit::Label(w, q, "EarnedCaption", "YOU EARNED", 30, pal::kSoftInk, UiAnchor::Top, {0, -96}, {400, 40});
    engine::UiElement& earned = kit::Group(w, q, "Earned", UiAnchor::Top, {0, -150}, {320, 100});
    coinStart = &kit::CoinIcon(w, &earned.transform(), UiAnchor::Left, {10, 0}, 90);
    engine::UiText& earnedText = kit::Label(w, &earned.transform(), "EarnedCoins", "0", 84, pal::kInk,
                                            UiAnchor::Right, {0, 0}, {200, 100}, false, engine::UiTextAlign::Left);
    ui.earnedCoinsDisplayerText = earnedText;

    engine::UiButton& next = kit::RaisedButton(w, q, "NextLevelButton", UiAnchor::Bottom, {0, 150}, {350, 124},
                                               pal::kGreen, pal::kGreenLip, 34);
    // The auto-advance fill, under the labels; it stays off until the page shows.
    engine::UiImage& fill = kit::Box(w, &next.transform(), "AutoAdvanceFill", UiAnchor::Stretch, {0, 0}, {0, 0},
                                     {1, 1, 1, 0.28f}, 34);
    fill.fillMethod = engine::UiFill::Horizontal;
    fill.fillAmount = 0;
    auto& clicker = fill.object().AddComponent<UIButtonAutoClicker>();
    clicker.fillableImage = fill;
    kit::Label(w, &next.transform(), "NextLabel", "NEXT", 50, pal::kWhite, UiAnchor::Top, {0, -12}, {340, 60}, true);
    // Caption and number are two labels so that the controller needs to write the number only.
    // Each is 120 wide and 64 off the centre, the caption aligned right and the number left, so
    // they meet with a gap of 8 between them, from -4 to 4.
    kit::Label(w, &next.transform(), "NextCaption", "LEVEL", 28, {1, 1, 1, 0.9f}, UiAnchor::Bottom, {-64, 16},
               {120, 36}, true, engine::UiTextAlign::Right);
    engine::UiText& nextNumber = kit::Label(w, &next.transform(), "NextLevelNumber", "2", 28, {1, 1, 1, 0.9f},
                                            UiAnchor::Bottom, {64, 16}, {120, 36}, true, engine::UiTextAlign::Left);
    ui.NextLevelDisplayer = nextNumber;
    next.SetOnPress(&ui, &UIController::OnPressGoNextLevelButton, "OnPressGoNextLevelButton");
    out.nextLevelButton = next;

    engine::UiButton& repeat = kit::RaisedButton(w, q, "WinRepeatButton", UiAnchor::Bottom, {0, 36}, {250, 78},
                                                 pal::kBlue, pal::kBlueLip, 26);
    kit::RestartIcon(w, &repeat.transform(), UiAnchor::Left, {20, 0}, 48, pal::kWhite);
    // The amount is fixed text and is not handed to the controller, unlike the number on the next
    // button, so a change of the reward means a change here too.
    kit::Label(w, &repeat.transform(), "WinRepeatLabel", "+10", 34, pal::kWhite, UiAnchor::Centre, {6, 0}, {90, 50},
               true, engine::UiTextAlign::Right);
    kit::CoinIcon(w, &repeat.transform(), UiAnchor::Right, {-26, 0}, 40);
    repeat.SetOnPress(&ui, &UIController::OnPressRepeatLevelButton, "OnPressRepeatLevelButton");
    out.winRepeatButton = repeat;
    return &page;
}

// Nothing on this page changes from level to level, so the controller gets no label from it; only
// the repeat button goes into out.
engine::UiElement* BuildLosePage(engine::World& w, UIController& ui, LevelPages& out, engine::UiElement*& pop) {
    engine::UiElement& page = kit::Page(w, "LosePage");
    engine::Transform* p = &page.transform();
    kit::Backdrop(w, p, 0.55f);
    engine::UiImage& panel = kit::Panel(w, p, "LosePanel", UiAnchor::Centre, {0, 10}, {440, 440});
    pop = panel.ParentElement();
    engine::Transform* q = &panel.transform();
    engine::UiImage& ribbon = kit::Box(w, q, "LoseRibbon", UiAnchor::Top, {0, 40}, {360, 100}, pal::kRed, 30);
    kit::Label(w, &ribbon.transform(), "LoseTitle", "OOPS!", 66, pal::kWhite, UiAnchor::Centre, {0, 0}, {350, 90},
               true);
    kit::Label(w, q, "LoseText", "You crashed.\nGive it another go!", 34, pal::kSoftInk, UiAnchor::Top, {0, -110},
               {420, 100});
    engine::UiButton& repeat = kit::RaisedButton(w, q, "LoseRepeatButton", UiAnchor::Bottom, {0, 50}, {350, 124},
                                                 pal::kOrange, pal::kOrangeLip, 34);
    kit::RestartIcon(w, &repeat.transform(), UiAnchor::Left, {26, 0}, 64, pal::kWhite);
    kit::Label(w, &repeat.transform(), "LoseRepeatLabel", "TRY AGAIN", 44, pal::kWhite, UiAnchor::Right, {-22, 0},
               {240, 60}, true);
    // The win page's repeat button calls the same handler, which gets no argument to tell the two
    // apart.
    repeat.SetOnPress(&ui, &UIController::OnPressRepeatLevelButton, "OnPressRepeatLevelButton");
    out.loseRepeatButton = repeat;
    return &page;
}

// The emergency restart button, with its own state machine on an always-on holder.
void BuildEmergencyButton(engine::World& w, UIController& ui, LevelPages& out) {
    // The animator and the LevelRestart sit on this holder and not on the button. On the button
    // they would be switched off with it, and the show state could not bring it back.
    engine::UiElement& holder = kit::Group(w, nullptr, "EmergencyRestart", UiAnchor::TopLeft, {24, -24}, {88, 88});
    auto& restart = holder.object().AddComponent<LevelRestart>();
    auto& button = w.CreateObject("EmergencyRestartButton", &holder.transform()).AddComponent<engine::UiButton>();
    button.anchor = UiAnchor::Stretch;
    button.size = {0, 0};
    button.shape = engine::UiShape::Circle;
    button.color = pal::kRed;
    kit::Disc(w, &button.transform(), "EmergencyRing", UiAnchor::Centre, {0, 0}, 88, pal::kWhite, 5);
    kit::RestartIcon(w, &button.transform(), UiAnchor::Centre, {0, 0}, 54, pal::kWhite);
    button.SetOnPress(&restart, &LevelRestart::OnPressRestartLevel, "OnPressRestartLevel");
    out.emergencyRestartButton = button;

    auto& machine = holder.object().AddComponent<engine::anim::Animator>();
    // The button is outside the five pages, so no page change touches it, and these clips have to
    // fade, scale and switch it themselves.
    FloatTarget alpha = AlphaOf(button), active = ActiveOf(button), scale = ScaleOf(button);
    auto hidden = std::make_shared<CurveClip>(0.1f);
    hidden->Value(alpha, Constant(0)).Value(active, Constant(0)).Value(scale, Constant(1));
    auto show = std::make_shared<CurveClip>(0.3f);
    show->Value(alpha, AnimationCurve::Linear(0, 0, 0.15f, 1))
        .Value(active, Constant(1))
        .Value(scale, Keys({{0, 0.4f}, {0.2f, 1.12f}, {0.3f, 1}}));
    auto hide = std::make_shared<CurveClip>(0.2f);
    // The button goes off just after alpha reaches 0 at 0.15 s. The scale of 0.6 left here does no
    // harm, because the show clip writes all three tracks again from its first moment.
    hide->Value(alpha, AnimationCurve::Linear(0, 1, 0.15f, 0))
        .Value(active, Keys({{0, 1}, {0.15f, 1}, {0.16f, 0}}))
        .Value(scale, AnimationCurve::Linear(0, 1, 0.15f, 0.6f));
    // Play finds a state by its name, so a name changed here has to be changed wherever that state
    // is played.
    machine.AddState("EmergencyRestartButtonHidden", hidden, {.loop = false});
    machine.AddState("DisplayEmergencyRestartButton", show, {.loop = false});
    machine.AddState("HideEmergencyRestartButton", hide, {.loop = false});
    machine.Play("EmergencyRestartButtonHidden");
    // Switched off at once, so the button cannot be seen before the hidden state makes its first
    // write.
    button.object().SetActive(false);
    // The controller gets the state machine, while the field of the same name in out gets the
    // button itself.
    ui.emergencyRestartButton = machine;
}

// The money controller on the counter, with its pulse at every update.
MoneyController& BuildMoney(engine::World& w, engine::UiElement& counter, engine::UiElement& coinIcon,
                            engine::UiText& amount, engine::UiElement* coinStart) {
    auto& money = counter.object().AddComponent<MoneyController>();
    money.MoneyDisplayerText = amount;
    money.CoinsTargetPosition = coinIcon;
    // Without a coin from the win page, earned coins start at the counter's own icon, so the
    // controller has a start position either way.
    money.earnedCoinStartPosition = coinStart ? coinStart : &coinIcon;
    auto& machine = counter.object().AddComponent<engine::anim::Animator>();
    auto pulse = std::make_shared<CurveClip>(0.3f);
    // The pulse has to end at 1: the Idle state has no clip, so it leaves the counter at whatever
    // scale the pulse ended with.
    pulse->Value(ScaleOf(counter), Keys({{0, 1}, {0.1f, 1.14f}, {0.3f, 1}}));
    machine.AddState("Idle", nullptr, {.loop = false});
    machine.AddState("OnChangeMoneyAmount", pulse, {.loop = false});
    machine.Play("Idle");
    money.animator = machine;
    (void)w;
    return money;
}

// Where coin packs start and how they burst: "play 1" a ring, "play 2" a
// fountain, "play 3" a swirl.
std::shared_ptr<CurveClip> PackBurst(const std::vector<engine::UiElement*>& coins, int kind) {
    constexpr float kLength = 0.5f;
    auto clip = std::make_shared<CurveClip>(kLength);
    const float n = static_cast<float>(coins.size());
    for (std::size_t i = 0; i < coins.size(); ++i) {
        engine::UiElement& c = *coins[i];
        float k = static_cast<float>(i);
        AnimationCurve x, y;
        if (kind == 1) {
            // The coins share the full circle evenly. Six of them stand 60 degrees apart, so coin
            // 1 flies out to about (47.5, 82.3) at 0.3 s, then draws back as the radius goes from
            // 95 to 85.
            float a = k / n * 6.2831853f;
            x = Keys({{0, 0}, {0.3f, std::cos(a) * 95}, {kLength, std::cos(a) * 85}});
            y = Keys({{0, 0}, {0.3f, std::sin(a) * 95}, {kLength, std::sin(a) * 85}});
        } else if (kind == 2) {
            // The spread is centred on 0: six coins get -85, -51, -17, 17, 51 and 85. An outer
            // coin ends 136 to the side, after rising to 130 - 51 = 79 and falling to 70 - 34 =
            // 36. A coin at 17 peaks near 120, so the middle of the fountain is the highest.
            float spread = (k - (n - 1) / 2) * 34;
            x = Keys({{0, 0}, {kLength, spread * 1.6f}});
            y = Keys({{0, 0}, {0.25f, 130 - std::fabs(spread) * 0.6f}, {kLength, 70 - std::fabs(spread) * 0.4f}});
        } else {
            float a0 = k / n * 6.2831853f;
            std::vector<Keyframe> xs, ys;
            // Two keys per axis could not follow a spiral, so it is sampled at six times, 0.1 s
            // apart. At each step the radius grows by 20, up to 100, and the angle by 0.6 radians,
            // 3 in all, which is a little under half a turn.
            for (int s = 0; s <= 5; ++s) {
                float t = kLength * static_cast<float>(s) / 5;
                float a = a0 + t * 6.0f;
                float r = 100 * t / kLength;
                xs.push_back({t, std::cos(a) * r, 0, 0});
                ys.push_back({t, std::sin(a) * r, 0, 0});
            }
            x = AnimationCurve(std::move(xs));
            y = AnimationCurve(std::move(ys));
        }
        clip->Value(OffsetOf(c, 0), x).Value(OffsetOf(c, 1), y);
        // A coin grows from nothing and still has scale 1.2 when the clip ends, so the burst
        // itself does not hide it.
        clip->Value(ScaleOf(c), Keys({{0, 0}, {0.2f, 1.35f}, {kLength, 1.2f}}));
    }
    return clip;
}

// Makes the whole pool up front: four packs, each with six coins and three burst states. The clips
// hold references to the coins, so a pack's coins have to be made before its states.
void BuildCoinPacks(engine::World& w) {
    engine::UiElement& layer = kit::Page(w, "CoinPacks");
    auto& holder = layer.object().AddComponent<UICoinPacksHolder>();
    constexpr int kPacks = 4, kCoinsPerPack = 6;
    for (int i = 0; i < kPacks; ++i) {
        engine::UiElement& pack = kit::Group(w, &layer.transform(), "CoinPack", UiAnchor::BottomLeft, {0, 0}, {8, 8});
        std::vector<engine::UiElement*> coins;
        auto& controller = pack.object().AddComponent<UICoinPacksController>();
        for (int c = 0; c < kCoinsPerPack; ++c) {
            engine::UiElement& coin = kit::CoinIcon(w, &pack.transform(), UiAnchor::Centre, {0, 0}, 40);
            // Scale 0 matches the first key of the bursts, so a pack that is switched on does not
            // flash full-size coins before its clip writes.
            coin.scale = 0;
            coins.push_back(&coin);
            controller.coins.emplace_back(coin.object());
        }
        auto& machine = pack.object().AddComponent<engine::anim::Animator>();
        // The number in the state's name is the kind given to PackBurst. Each state gets its own
        // end behaviour, tied to this pack's controller.
        for (int kind = 1; kind <= 3; ++kind)
            machine.AddState("play " + std::to_string(kind), PackBurst(coins, kind), {.loop = false})
                .AddBehaviour<CoinPackAnimationEnd>(controller);
        // A waiting pack has its animator disabled and its object off, and both have to be turned
        // on before a burst can play.
        machine.SetEnabled(false);
        holder.Packs.emplace_back(&controller);
        pack.object().SetActive(false);
    }
}

}  // namespace

LevelPages BuildLevelPages(engine::World& w, const LevelData& level, UIController& ui) {
    LevelPages out;
    StartPageParts start = BuildStartPage(w, ui, out);
    engine::UiElement& hud = BuildInLevelView(w, level, out);
    // These pointers carry elements from one builder to a later step: the three pops go to
    // Animate, and coinStart, with coinIcon and amount below, goes to BuildMoney.
    // BuildMoneyCounter must come before BuildMoney, which takes the icon and the label by
    // reference.
    engine::UiElement* revivePop = nullptr;
    engine::UiElement* winPop = nullptr;
    engine::UiElement* losePop = nullptr;
    engine::UiElement* coinStart = nullptr;
    engine::UiElement* revive = BuildRevivePage(w, ui, out, revivePop);
    engine::UiElement* win = BuildWinPage(w, ui, out, winPop, coinStart);
    engine::UiElement* lose = BuildLosePage(w, ui, out, losePop);
    engine::UiElement* coinIcon = nullptr;
    engine::UiText* amount = nullptr;
    engine::UiElement& counter = BuildMoneyCounter(w, coinIcon, amount);
    BuildEmergencyButton(w, ui, out);
    BuildMoney(w, counter, *coinIcon, *amount, coinStart);
    BuildCoinPacks(w);
    out.settingsSlot = kit::Page(w, "SettingsSlot");
    // BuildStartPage must have stored the settings button by now, since it is dereferenced here.
    // The slot is not one of the five animated pages, so page changes leave the panel under it
    // alone.
    BuildSettingsPanel(w, *out.settingsButton, &out.settingsSlot->transform());

    out.startPage = *start.page;
    out.inLevelView = hud;
    out.revivePage = *revive;
    out.winPage = *win;
    out.losePage = *lose;

    // The screens' state machine: one state per page change.
    const std::array<AnimatedPage, 5> pages = {Animate(*start.page, nullptr), Animate(hud, nullptr),
                                               Animate(*revive, revivePop), Animate(*win, winPop),
                                               Animate(*lose, losePop)};
    // Exactly one entry is true in each row, so a change between two different rows hides one page
    // and shows one.
    const Shown startShown{true, false, false, false, false};
    const Shown riding{false, true, false, false, false};
    const Shown reviving{false, false, true, false, false};
    const Shown won{false, false, false, true, false};
    const Shown lost{false, false, false, false, true};
    // The animator sits on the controller's object and not on a page, so it goes on running while
    // it switches pages off.
    auto& machine = ui.object().AddComponent<engine::anim::Animator>();
    auto menu = PageChange(pages, startShown, startShown);
    // "Tap to ride" breathes while the start page waits.
    menu = std::make_shared<CurveClip>(1.2f);
    // Before and after are the same here, so every pass of the loop holds the start page shown and
    // the other four hidden.
    for (std::size_t i = 0; i < pages.size(); ++i) AddPageTracks(*menu, pages[i], startShown[i], startShown[i]);
    // The last key returns to the value of the first at the clip's full 1.2 s, so the loop repeats
    // without a jump.
    menu->Value(ScaleOf(*start.tapText), Keys({{0, 1}, {0.6f, 1.08f}, {1.2f, 1}}));
    machine.AddState(kStartPageState, menu, {.loop = true});
    // Each state goes one way. The ride can lead to win, lose or revive, and revive back to the
    // ride or on to lose; no state added here leads out of the win or lose page.
    machine.AddState("FromMainMenuToGameScene", PageChange(pages, startShown, riding), {.loop = false});
    machine.AddState("FromGameSceneToWinPage", PageChange(pages, riding, won), {.loop = false});
    machine.AddState("FromGameSceneToLosePage", PageChange(pages, riding, lost), {.loop = false});
    machine.AddState("FromGameSceneToRevivePage", PageChange(pages, riding, reviving), {.loop = false});
    machine.AddState("FromRevivePageToLevelScene", PageChange(pages, reviving, riding), {.loop = false});
    machine.AddState("FromReviveToLoosePage", PageChange(pages, reviving, lost), {.loop = false});
    machine.Play(kStartPageState);
    ui.animator = machine;

    // The start state hides these pages too, but only from its first write; switching them off
    // here keeps them from showing before that.
    SetShown(hud, false);
    SetShown(*revive, false);
    SetShown(*win, false);
    SetShown(*lose, false);
    return out;
}

}  // namespace content
