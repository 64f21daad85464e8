// The desktop review service's rating sheet (private to engine/services):
// five stars and "Not now" on a card over a dimmed screen. A star press
// lights the stars up to it, thanks the player and closes the sheet a moment
// later; "Not now" closes it at once.
#pragma once

#include <array>

#include "engine/core/core.h"
#include "engine/ui/ui.h"

namespace engine {

class ReviewService;

class ReviewSheet : public Behaviour {
public:
    // Seconds of unscaled time the thanks show before the sheet closes (a
    // paused game still closes it).
    static constexpr float kThanksSeconds = 0.8f;

    ReviewService* service = nullptr;  // cleared if the service goes first
    std::array<Ref<UiButton>, 5> stars;
    Ref<UiText> body;
    Ref<UiButton> notNowButton;
    Ref<UiElement> root;
    int rating = 0;  // 1..5 once a star was pressed
    // Sprites: a filled star; the colours tell lit from unlit.
    static constexpr Color kLit{1.0f, 0.74f, 0.12f, 1};
    static constexpr Color kUnlit{0.80f, 0.82f, 0.87f, 1};

    void OnPressStar1() { Rate(1); }
    void OnPressStar2() { Rate(2); }
    void OnPressStar3() { Rate(3); }
    void OnPressStar4() { Rate(4); }
    void OnPressStar5() { Rate(5); }
    void OnPressNotNow();
    void Close();
    void Frame() override;
    void Destroyed() override;

    // Builds the sheet in the kept scene (it stays over scene loads).
    static ReviewSheet& Build(World& world, ReviewService& service, const std::string& appName);

private:
    void Rate(int stars);
    bool closed_ = false;
    float fadeIn_ = 0;      // seconds of unscaled time since shown
    float thanksLeft_ = 0;  // seconds of unscaled time until closing after a rating
};

}  // namespace engine
