/*
 * Draws the star sprite, builds the rating sheet from UI elements and runs it until it reports a
 * result to its service. Build wires the buttons to the sheet; a star press goes through Rate,
 * which fixes the rating and starts a countdown that Frame runs down to Close, while the "Not now"
 * button leads to Close directly. Close and Destroyed share the closed_ flag, so the service hears
 * of the end at most once, whichever comes first.
 */
#include "engine/services/review_sheet.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/services/review.h"

namespace engine {

namespace {

constexpr Color kCard{0.98f, 0.98f, 1.0f, 1};
constexpr Color kInk{0.11f, 0.13f, 0.22f, 1};
constexpr Color kQuiet{0.40f, 0.43f, 0.52f, 1};
constexpr Color kAccent{0.16f, 0.42f, 0.95f, 1};

// A five-pointed star, point up, white with its edge smoothed, as a sprite.
std::vector<std::uint8_t> StarPixels(int size) {
    constexpr float kPi = 3.14159265f;
    std::vector<Vec2> corners;
    // Corners alternate between an outer and an inner radius, 36 degrees apart, starting at 90
    // degrees for the upper tip; at size 64 the radii are 30.72 and 12.8.
    for (int i = 0; i < 10; ++i) {
        float r = (i % 2 == 0 ? 0.48f : 0.20f) * static_cast<float>(size);
        float a = kPi / 2 + static_cast<float>(i) * kPi / 5;
        corners.emplace_back(size * 0.5f + r * std::cos(a), size * 0.53f + r * std::sin(a));
    }
    // Even-odd test: each edge crossed to the right of the point flips the answer, and an odd
    // count means inside. Horizontal edges fail the first condition, which also keeps the division
    // from being by zero.
    auto inside = [&](float x, float y) {
        bool in = false;
        for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
            const Vec2& a = corners[i];
            const Vec2& b = corners[j];
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
        }
        return in;
    };
    // All channels start at 255; the loop then rewrites alpha alone, so the edge fades without
    // darkening.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size * size * 4), 255);
    constexpr int kSamples = 4;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    hits += inside(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples);
            // Alpha is the share of the 16 sample points that lie inside the star: 8 hits give 8 *
            // 255 / 16 = 127.
            rgba[static_cast<std::size_t>((y * size + x) * 4 + 3)] =
                static_cast<std::uint8_t>(hits * 255 / (kSamples * kSamples));
        }
    return rgba;
}

template <class T>
T& Make(World& world, Transform* parent, const char* name, UiAnchor anchor, Vec2 offset, Vec2 size) {
    T& e = world.CreateObject(name, parent).AddComponent<T>();
    e.anchor = anchor;
    e.offset = offset;
    e.size = size;
    return e;
}

UiText& Label(World& world, Transform* parent, const char* name, std::string text, float fontSize,
              Color color, UiAnchor anchor, Vec2 offset, Vec2 size) {
    UiText& t = Make<UiText>(world, parent, name, anchor, offset, size);
    t.text = std::move(text);
    t.fontSize = fontSize;
    t.color = color;
    return t;
}

}  // namespace

ReviewSheet& ReviewSheet::Build(World& world, ReviewService& service, const std::string& appName) {
    UiSystem& ui = world.Subsystem<UiSystem>();
    static constexpr int kStarSize = 64;
    int starTexture = ui.textures().Add(kStarSize, kStarSize, StarPixels(kStarSize));

    SceneObject& object = world.CreateObject("ReviewSheet");
    object.KeepAcrossLoads();
    UiElement& root = object.AddComponent<UiElement>();
    root.anchor = UiAnchor::Stretch;
    root.size = {0, 0};
    // Starts transparent; Frame raises it.
    root.alpha = 0;
    ReviewSheet& sheet = object.AddComponent<ReviewSheet>();
    sheet.service = &service;
    sheet.root = root;
    Transform* top = &object.transform();

    UiImage& backdrop = Make<UiImage>(world, top, "Backdrop", UiAnchor::Stretch, {0, 0}, {0, 0});
    backdrop.color = {0.02f, 0.03f, 0.08f, 0.6f};
    backdrop.catchesPresses = true;

    UiImage& card = Make<UiImage>(world, top, "Card", UiAnchor::Bottom, {0, 24}, {500, 430});
    card.shape = UiShape::RoundedRectangle;
    card.cornerRadius = 34;
    card.color = kCard;
    card.catchesPresses = true;
    Transform* c = &card.transform();

    UiImage& badge = Make<UiImage>(world, c, "Badge", UiAnchor::Top, {0, -24}, {84, 84});
    badge.shape = UiShape::Circle;
    badge.color = kAccent;
    UiImage& badgeStar = Make<UiImage>(world, &badge.transform(), "BadgeStar", UiAnchor::Centre, {0, 2}, {52, 52});
    badgeStar.texture = starTexture;

    Label(world, c, "Title", "Enjoying " + appName + "?", 34, kInk, UiAnchor::Top, {0, -124}, {470, 44});
    sheet.body = Label(world, c, "Body", "Tap a star to rate it.", 25, kQuiet, UiAnchor::Top, {0, -172},
                       {470, 34});

    using Press = void (ReviewSheet::*)();
    // The handlers take no argument, so each star needs its own; index i leads to Rate(i + 1).
    constexpr Press kPresses[5] = {&ReviewSheet::OnPressStar1, &ReviewSheet::OnPressStar2,
                                   &ReviewSheet::OnPressStar3, &ReviewSheet::OnPressStar4,
                                   &ReviewSheet::OnPressStar5};
    for (int i = 0; i < 5; ++i) {
        // The horizontal offsets run -168, -84, 0, 84, 168; with buttons 74 wide that leaves gaps
        // of 10.
        UiButton& star = Make<UiButton>(world, c, "Star", UiAnchor::Top,
                                        {static_cast<float>(i - 2) * 84.0f, -230}, {74, 74});
        star.texture = starTexture;
        star.color = kUnlit;
        star.SetOnPress(&sheet, kPresses[i], "OnPressStar" + std::to_string(i + 1));
        sheet.stars[static_cast<std::size_t>(i)] = star;
    }

    UiButton& notNow = Make<UiButton>(world, c, "NotNowButton", UiAnchor::Bottom, {0, 26}, {240, 66});
    notNow.shape = UiShape::RoundedRectangle;
    notNow.cornerRadius = 33;
    notNow.color = {0.91f, 0.93f, 0.98f, 1};
    notNow.SetOnPress(&sheet, &ReviewSheet::OnPressNotNow, "OnPressNotNow");
    Label(world, &notNow.transform(), "Label", "Not now", 28, kAccent, UiAnchor::Stretch, {0, 0}, {0, 0});
    sheet.notNowButton = notNow;
    return sheet;
}

void ReviewSheet::Frame() {
    // A short fade in, on unscaled time so a paused game still shows it.
    if (root && root->alpha < 1) {
        // Fully opaque after 0.2 seconds: 0.05 seconds in, alpha is 0.25.
        fadeIn_ += world().unscaledFrameTime();
        root->alpha = std::min(1.0f, fadeIn_ / 0.2f);
    }
    if (rating != 0) {
        thanksLeft_ -= world().unscaledFrameTime();
        if (thanksLeft_ <= 0) Close();
    }
}

void ReviewSheet::Rate(int stars) {
    // The first star pressed counts; later presses change nothing, even while the thanks show.
    if (closed_ || rating != 0) return;
    rating = stars;
    for (int i = 0; i < 5; ++i) {
        if (UiButton* s = this->stars[static_cast<std::size_t>(i)].get()) {
            // Rate(3) lights indexes 0, 1 and 2.
            s->color = i < stars ? kLit : kUnlit;
            s->interactable = false;
        }
    }
    if (body) body->text = "Thanks for your rating!";
    thanksLeft_ = kThanksSeconds;
}

void ReviewSheet::OnPressNotNow() {
    // Ignored while the thanks show, when the rating is already set and the countdown will close
    // the sheet.
    if (rating == 0) Close();
}

void ReviewSheet::Close() {
    if (closed_) return;
    // Set before the calls below, so that Destroyed does not report a second time when the object
    // goes.
    closed_ = true;
    if (service) service->SheetClosed(rating);
    world().Destroy(object());
}

void ReviewSheet::Destroyed() {
    // Taken down from outside (the world ends): the launch still ends.
    if (!closed_ && service) {
        // A rating given just before, with the thanks still showing, is passed on; without one
        // this reports 0, the same as "Not now".
        closed_ = true;
        service->SheetClosed(rating);
    }
}

}  // namespace engine
