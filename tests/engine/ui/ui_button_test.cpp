// Buttons: what counts as a press, and which button takes it.
#include <functional>

#include "ui_test_support.h"

using engine::UiButton;
using engine::Vec2;

namespace {

// A button that counts its own presses.
UiButton& MakeButton(test::UiHarness& h, const std::string& name, Vec2 size, engine::Transform* parent = nullptr) {
    // Each button carries its own counter on its own object, so overlapping buttons can be told
    // apart by who was hit.
    auto& b = h.Make<UiButton>(name, size, parent);
    auto& counter = b.object().AddComponent<test::PressCounter>();
    b.SetOnPress(&counter, &test::PressCounter::Hit);
    return b;
}

// The counter is not checked for null, so b has to be a button from MakeButton.
int Hits(const UiButton& b) { return b.GetComponent<test::PressCounter>()->hits; }

}  // namespace

class UiButtons : public test::UiTest {};

TEST_F(UiButtons, APressIsDownAndUpOnTheButton) {
    // The edges are half open: the left and bottom ones belong to the button, the right and top
    // ones do not. That is why (220, 455) hits and (320, 505) misses.
    struct Gesture {
        const char* what;
        Vec2 down, up;
        int hits;
    };
    // The button spans (220, 455) to (320, 505).
    const Gesture gestures[] = {
        {"down and up on it", {270, 480}, {270, 480}, 1},
        {"down on it, up off it", {270, 480}, {400, 480}, 0},
        {"down off it, up on it", {400, 480}, {270, 480}, 0},
        {"on its bottom-left corner", {220, 455}, {220, 455}, 1},
        {"just past its top-right corner", {320, 505}, {320, 505}, 0},
    };
    // Centred on (270, 480), so it reaches 50 to each side and 25 up and down.
    UiButton& b = MakeButton(*this, "ok", {100, 50});
    for (const Gesture& g : gestures) {
        // One button serves all gestures, so its count starts again for each.
        b.GetComponent<test::PressCounter>()->hits = 0;
        Tap(g.down, g.up);
        world.RunFrames(3);  // nothing more arrives later
        EXPECT_EQ(Hits(b), g.hits) << g.what;
    }
}

TEST_F(UiButtons, ANonInteractableButtonDoesNothingAndDrawsDimmed) {
    UiButton& b = MakeButton(*this, "locked", {100, 50});
    b.interactable = false;
    Tap({270, 480});
    EXPECT_EQ(Hits(b), 0);
    auto quads = Draw();
    ASSERT_EQ(quads.size(), 1u);
    // Dimming darkens the colour and leaves the alpha at full.
    EXPECT_LT(quads[0].color.r, 0.8f);
    EXPECT_FLOAT_EQ(quads[0].color.a, 1.0f);

    b.interactable = true;
    Tap({270, 480});
    // One and not two: the tap made while it was locked is not kept for later.
    EXPECT_EQ(Hits(b), 1);
}

TEST(UiButtonOrder, TheTopmostElementUnderThePointerDecides) {
    struct Setup {
        const char* what;
        // Makes the scene; returns the button that must take the press (null: none).
        std::function<UiButton*(test::UiHarness&)> build;
    };
    const Setup setups[] = {
        {"the later of two overlapping roots",
         [](test::UiHarness& h) {
             // Both buttons are centred on the tapped point, so only their order decides.
             MakeButton(h, "under", {200, 200});
             return &MakeButton(h, "over", {100, 100});
         }},
        {"a child over its parent",
         [](test::UiHarness& h) {
             UiButton& parent = MakeButton(h, "parent", {200, 200});
             return &MakeButton(h, "child", {100, 100}, &parent.transform());
         }},
        {"a button under its own label",
         [](test::UiHarness& h) {
             UiButton& b = MakeButton(h, "labelled", {200, 100});
             // The label covers the whole button, yet the press has to go through it to the button
             // underneath.
             h.Make<engine::UiText>("label", {200, 100}, &b.transform()).text = "PLAY";
             return &b;
         }},
        {"nothing under a backdrop that catches presses",
         [](test::UiHarness& h) {
             MakeButton(h, "behind", {200, 100});
             // The backdrop is no button, but with catchesPresses set it stops the press from
             // reaching the one behind.
             h.Make("backdrop", {540, 960}).catchesPresses = true;
             return static_cast<UiButton*>(nullptr);
         }},
    };
    for (const Setup& s : setups) {
        // A fresh world for each setup, so no buttons are left over from the one before.
        test::UiHarness h;
        UiButton* expected = s.build(h);
        h.Tap({270, 480});
        // Looks at all buttons and not just the expected one, so a press that also reached another
        // button fails. With a null expected, all counts must be 0.
        for (const auto& object : h.world.ActiveScene().objects()) {
            if (auto* b = object->GetComponent<UiButton>()) {
                EXPECT_EQ(Hits(*b), b == expected ? 1 : 0) << s.what << ": " << b->name();
            }
        }
    }
}

TEST_F(UiButtons, CheckPressFindsAButtonByItsHandlerAndSaysWhyItCannotBePressed) {
    using Verdict = engine::UiSystem::PressVerdict;
    // One counter serves all buttons here; they are told apart by the handler name given as the
    // last argument.
    auto& counter = world.CreateObject("counter").AddComponent<test::PressCounter>();
    auto make = [&](const char* name, Vec2 offset) -> UiButton& {
        auto& b = Make<UiButton>(name, {100, 50}, nullptr, engine::UiAnchor::Centre, offset);
        b.SetOnPress(&counter, &test::PressCounter::Hit, std::string("OnPress") + name);
        return b;
    };
    UiButton& hidden = make("Hidden", {0, 200});
    hidden.object().SetActive(false);
    // Zero alpha gets the same verdict as an inactive object.
    UiButton& faded = make("Faded", {0, 300});
    faded.alpha = 0;
    make("Locked", {0, -200}).interactable = false;
    UiButton& under = make("Under", {0, 0});
    // Larger than the 100 by 50 button on all sides, so no point of it is left free.
    auto& cover = Make<engine::UiImage>("cover", {120, 70});
    cover.catchesPresses = true;
    // Spans x from -200 to -100 around the centre. Its cover spans -200 to -140 and hides the
    // button's middle at -150, so testing only the middle would wrongly report it as covered.
    UiButton& half = make("Half", {-150, 0});
    Make<engine::UiImage>("half cover", {60, 60}, nullptr, engine::UiAnchor::Centre, {-170, 0}).catchesPresses = true;

    EXPECT_EQ(ui.CheckPress("OnPressNothing").verdict, Verdict::NoSuchButton);
    EXPECT_EQ(ui.CheckPress("OnPressHidden").verdict, Verdict::Hidden);
    EXPECT_EQ(ui.CheckPress("OnPressFaded").verdict, Verdict::Hidden);
    EXPECT_EQ(ui.CheckPress("OnPressLocked").verdict, Verdict::NotInteractable);
    EXPECT_EQ(ui.CheckPress("OnPressUnder").verdict, Verdict::Covered);
    // Partly covered: pressable where it shows.
    auto check = ui.CheckPress("OnPressHalf");
    // The rest uses the button and the point, which only make sense for a pressable verdict, so
    // the test stops here otherwise.
    ASSERT_EQ(check.verdict, Verdict::Pressable);
    EXPECT_EQ(check.button, &half);
    EXPECT_EQ(ui.ButtonAt(check.point), &half);
    // A real tap at the reported point confirms that the verdict matches what a press does.
    Tap(check.point);
    EXPECT_EQ(counter.hits, 1);

    // Two buttons with one handler: the one that can be pressed wins.
    cover.object().SetActive(false);
    // The hidden button was made first, so a search that stopped at the first match would answer
    // Hidden.
    hidden.handler = "OnPressUnder";
    check = ui.CheckPress("OnPressUnder");
    EXPECT_EQ(check.verdict, Verdict::Pressable);
    EXPECT_EQ(check.button, &under);
}
