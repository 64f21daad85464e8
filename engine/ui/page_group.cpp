/*
 * Play switches the pages at once and puts each new entrance at its from-values; Advance then ages
 * the entrances in running_ and drops the finished ones. Both write to the elements through Apply,
 * which takes progress from 0 to 1. An element that has gone away is skipped, so a tween may
 * outlive its target.
 */
#include <algorithm>

#include "engine/ui/ui.h"

namespace engine {

namespace {

constexpr float kTimeSlack = 1e-6f;  // seconds: frame times summed in floats reach the duration

float EaseOut(float t) { return 1 - (1 - t) * (1 - t) * (1 - t); }

// Overshoots to about 1.1 and settles on 1.
float EasePop(float t) {
    // At t = 0 the result is 1 - c3 + c1, which is 0 only because c3 is c1 + 1.
    constexpr float c1 = 1.70158f, c3 = c1 + 1;
    const float u = t - 1;
    return 1 + c3 * u * u * u + c1 * u * u;
}

}  // namespace

PageTween PageTween::FadeIn(UiElement& element, float seconds) {
    PageTween t;
    t.element = &element;
    t.duration = seconds;
    t.fromAlpha = 0;
    return t;
}

PageTween PageTween::PopIn(UiElement& element, float seconds) {
    PageTween t;
    t.element = &element;
    t.duration = seconds;
    t.fromAlpha = 0;
    t.fromScale = 0.6f;
    t.ease = UiEase::Pop;
    return t;
}

void PageGroup::Created() { world().Subsystem<UiSystem>().Register(*this); }

void PageGroup::AddState(PageState state) {
    for (PageState& s : states_)
        if (s.name == state.name) {
            s = std::move(state);
            return;
        }
    states_.push_back(std::move(state));
}

bool PageGroup::HasState(std::string_view name) const {
    return std::any_of(states_.begin(), states_.end(), [&](const PageState& s) { return s.name == name; });
}

bool PageGroup::Play(std::string_view name) {
    auto it = std::find_if(states_.begin(), states_.end(), [&](const PageState& s) { return s.name == name; });
    if (it == states_.end()) {
        std::string known;
        for (const PageState& s : states_) known += (known.empty() ? "" : ", ") + s.name;
        Log::Error("page group '{}' has no state '{}' (its states: {}); add it with AddState or fix the name",
                   object().name, name, known.empty() ? "none" : known);
        return false;
    }
    // Copied: a page's Enabled may add states and move the vector.
    const PageState state = *it;
    // Must come before the new from-values are written, or an element in both states would jump to
    // its old end values.
    FinishRunning();
    for (const Ref<SceneObject>& page : state.hide)
        if (page) page->SetActive(false);
    // Showing comes second, so a page in both lists ends up shown.
    for (const Ref<SceneObject>& page : state.show)
        if (page) page->SetActive(true);
    current_ = state.name;
    for (const PageTween& tween : state.tweens) {
        if (!tween.element) continue;
        if (tween.duration <= 0) {
            // Never enters running_, so the end values hold now, not one Advance later.
            Apply(tween, 1);
            continue;
        }
        Apply(tween, 0);
        running_.push_back({tween, 0});
    }
    return true;
}

void PageGroup::Apply(const PageTween& tween, float t) {
    UiElement* e = tween.element.get();
    if (!e) return;
    if (t >= 1) {
        e->alpha = tween.toAlpha;
        e->scale = tween.toScale;
        return;
    }
    const float eased = tween.ease == UiEase::Linear ? t : EaseOut(t);
    // Only the scale overshoots. PopIn at t = 0.5 has alpha 0.875 and an EasePop of about 1.088,
    // so the scale is 0.6 + 0.4 * 1.088, about 1.035; a clamped lerp would cut that to 1.
    const float grown = tween.ease == UiEase::Pop ? EasePop(t) : eased;
    e->alpha = Lerp(tween.fromAlpha, tween.toAlpha, eased);
    e->scale = LerpUnclamped(tween.fromScale, tween.toScale, grown);
}

void PageGroup::FinishRunning() {
    auto running = std::move(running_);
    running_.clear();
    for (const Running& r : running) Apply(r.tween, 1);
}

void PageGroup::Advance(float seconds) {
    for (Running& r : running_) {
        r.time += seconds;
        const float t = r.time + kTimeSlack >= r.tween.duration ? 1.0f : r.time / r.tween.duration;
        Apply(r.tween, t);
    }
    running_.erase(std::remove_if(running_.begin(), running_.end(),
                                  [](const Running& r) {
                                      // The same test as in the loop above, so an entrance that
                                      // ran out has already been applied at t = 1.
                                      return !r.tween.element || r.time + kTimeSlack >= r.tween.duration;
                                  }),
                   running_.end());
}

}  // namespace engine
