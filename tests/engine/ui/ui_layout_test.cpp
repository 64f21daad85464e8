// Placement: anchors and screen scale, the hierarchy's alpha and scale, and
// hidden elements.
#include "ui_test_support.h"

using engine::UiAnchor;
using engine::Vec2;

namespace {

// Expected corners in pixels, y upward. The element's own anchor point lands on the same point of
// the screen, moved by the offset. For TopRight on 540 x 960 the top-right corner goes to (540 +
// 10, 960 + 20) = (550, 980). On 1280 x 720 the offset shrinks to (7.5, 15), giving (1287.5, 735).
struct AnchorCase {
    UiAnchor anchor;
    Vec2 min, max;          // on 540 x 960
    Vec2 wideMin, wideMax;  // on 1280 x 720: scale 0.75, the smaller of 1280/540 and 720/960
};

// Offset (10, 20) and size 100 x 50 (Stretch: -40 x -60, a margin of 20 by 30).
const AnchorCase kAnchors[] = {
    {UiAnchor::TopLeft, {10, 930}, {110, 980}, {7.5f, 697.5f}, {82.5f, 735}},
    {UiAnchor::Top, {230, 930}, {330, 980}, {610, 697.5f}, {685, 735}},
    {UiAnchor::TopRight, {450, 930}, {550, 980}, {1212.5f, 697.5f}, {1287.5f, 735}},
    {UiAnchor::Left, {10, 475}, {110, 525}, {7.5f, 356.25f}, {82.5f, 393.75f}},
    {UiAnchor::Centre, {230, 475}, {330, 525}, {610, 356.25f}, {685, 393.75f}},
    {UiAnchor::Right, {450, 475}, {550, 525}, {1212.5f, 356.25f}, {1287.5f, 393.75f}},
    {UiAnchor::BottomLeft, {10, 20}, {110, 70}, {7.5f, 15}, {82.5f, 52.5f}},
    {UiAnchor::Bottom, {230, 20}, {330, 70}, {610, 15}, {685, 52.5f}},
    {UiAnchor::BottomRight, {450, 20}, {550, 70}, {1212.5f, 15}, {1287.5f, 52.5f}},
    {UiAnchor::Stretch, {30, 50}, {530, 950}, {22.5f, 37.5f}, {1272.5f, 712.5f}},
};

// Corners may differ by a thousandth of a pixel, which absorbs float rounding from the screen
// scale. `where` names the failing row and screen.
void ExpectRect(const engine::UiRect& r, Vec2 min, Vec2 max, const std::string& where) {
    EXPECT_NEAR(r.min.x, min.x, 1e-3f) << where;
    EXPECT_NEAR(r.min.y, min.y, 1e-3f) << where;
    EXPECT_NEAR(r.max.x, max.x, 1e-3f) << where;
    EXPECT_NEAR(r.max.y, max.y, 1e-3f) << where;
}

}  // namespace

class UiLayout : public test::UiTest {};

// The elements are made once and then measured while the screen changes, so ScreenRect() has to
// follow the current size and may not keep a rect from an earlier screen.
TEST_F(UiLayout, AnchorsPlaceElementsOnEveryScreen) {
    std::vector<engine::UiImage*> images;
    for (const AnchorCase& c : kAnchors) {
        // A stretched element adds its size to the parent's: 540 - 40 = 500 wide and 960 - 60 =
        // 900 high, centred at (270 + 10, 480 + 20).
        Vec2 size = c.anchor == UiAnchor::Stretch ? Vec2(-40, -60) : Vec2(100, 50);
        images.push_back(&Make("e", size, nullptr, c.anchor, {10, 20}));
    }
    for (std::size_t i = 0; i < images.size(); ++i) {
        const AnchorCase& c = kAnchors[i];
        const std::string row = "anchor row " + std::to_string(i);
        SetScreen(540, 960);
        ExpectRect(images[i]->ScreenRect(), c.min, c.max, row + " on 540x960");
        SetScreen(1080, 1920);  // the same layout twice as large
        ExpectRect(images[i]->ScreenRect(), c.min * 2.0f, c.max * 2.0f, row + " on 1080x1920");
        SetScreen(1280, 720);
        ExpectRect(images[i]->ScreenRect(), c.wideMin, c.wideMax, row + " on 1280x720");
    }
    // The draw list carries the same rects.
    SetScreen(540, 960);
    auto quads = Draw();
    // Fatal on a mismatch, because the loop below pairs quads with kAnchors by index and relies on
    // creation order.
    ASSERT_EQ(quads.size(), std::size(kAnchors));
    for (std::size_t i = 0; i < quads.size(); ++i)
        ExpectRect({quads[i].min, quads[i].max}, kAnchors[i].min, kAnchors[i].max, "quad " + std::to_string(i));
}

TEST_F(UiLayout, ChildrenArePlacedInTheirParentAndTakeItsAlphaAndScale) {
    auto& panel = Make("panel", {200, 100});
    panel.alpha = 0.5f;
    auto& holder = world.CreateObject("holder", &panel.transform());  // no element: passes the rect through
    auto& badge = Make("badge", {20, 10}, &holder.transform(), UiAnchor::TopRight, {-5, -5});
    badge.alpha = 0.5f;
    badge.color.a = 0.8f;

    // The centred panel spans (170, 430) to (370, 530). Through the holder, the badge's top-right
    // corner is (370 - 5, 530 - 5) = (365, 525).
    ExpectRect(badge.ScreenRect(), {345, 515}, {365, 525}, "badge");
    auto quads = Draw();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FLOAT_EQ(quads[0].color.a, 0.5f);
    // The panel's alpha, the badge's alpha and its colour's alpha multiply to 0.2.
    EXPECT_FLOAT_EQ(quads[1].color.a, 0.5f * 0.5f * 0.8f);

    panel.scale = 2;  // a pop grows the panel's whole tree about its pivot
    ExpectRect(panel.ScreenRect(), {70, 380}, {470, 580}, "popped panel");
    // Each corner doubles its distance from the panel's centre (270, 480): x 345 becomes 270 + 75
    // * 2 = 420, and y 515 becomes 480 + 35 * 2 = 550.
    ExpectRect(badge.ScreenRect(), {420, 550}, {460, 570}, "badge in popped panel");
}

TEST_F(UiLayout, HiddenElementsDrawNothingAndTakeNoPresses) {
    test::PressCounter& counter = world.CreateObject("counter").AddComponent<test::PressCounter>();
    auto& page = Make("page", {540, 960});
    auto& button = Make<engine::UiButton>("button", {200, 100}, &page.transform());
    button.SetOnPress(&counter, &test::PressCounter::Hit);
    const Vec2 centre{270, 480};

    // Hiding the button leaves the page's one quad; hiding the page removes its child too, so none
    // remain.
    for (engine::SceneObject* hidden : {&button.object(), &page.object()}) {
        hidden->SetActive(false);
        EXPECT_EQ(Draw().size(), hidden == &page.object() ? 0u : 1u) << hidden->name;
        Tap(centre);
        EXPECT_EQ(counter.hits, 0) << hidden->name;
        // Shown again before the next turn, so each turn hides just one object.
        hidden->SetActive(true);
    }
    // The same tap now counts, which proves the zeros above came from hiding and not from a missed
    // target or an unbound handler.
    Tap(centre);
    EXPECT_EQ(counter.hits, 1);
}
