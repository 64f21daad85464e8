/*
 * Links the UI elements of a world to the screen and the pointer. Elements and page groups
 * register themselves, and Collect walks the active ones into a flat list with parents before
 * children. BuildDrawList reads that list forwards to emit quads, while ButtonAt and HandlePointer
 * read it backwards to find what lies on top, so drawing and pressing agree on the order. A hook
 * in the input stage advances the page groups and then handles the pointer, and the font is loaded
 * the first time something asks for it.
 */
#include <algorithm>

#include "engine/ui/ui.h"
#include "engine/ui/ui_font.h"

namespace engine {

namespace {

constexpr const char* kFontFile = "fonts/DejaVuSans-Bold.ttf";

template <class T>
void DropExpired(std::vector<Ref<T>>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<T>& r) { return !r; }), list.end());
}

}  // namespace

// The hook's callback captures this, so the destructor has to remove it before the object goes
// away.
UiSystem::UiSystem(World& world)
    : world_(world), hook_(world.AddHook(Stage::Input, [this](float dt) { HandleInput(dt); })) {}

UiSystem::~UiSystem() { world_.RemoveHook(hook_); }

void UiSystem::Register(UiElement& element) { elements_.emplace_back(&element); }

void UiSystem::Register(PageGroup& group) { groups_.emplace_back(&group); }

// With a reference of 1080 x 1920 on a 1920 x 1080 screen, the width ratio is 1.78 and the height
// ratio 0.5625; Smaller takes 0.5625 so that the whole layout fits. The max with 1 keeps a zero
// reference size from dividing by zero.
float UiSystem::ScreenScale() const {
    const InputState& in = world_.input();
    const float w = static_cast<float>(in.screenWidth) / std::max(referenceSize.x, 1.0f);
    const float h = static_cast<float>(in.screenHeight) / std::max(referenceSize.y, 1.0f);
    switch (scaleMode) {
        case UiScaleMode::MatchWidth: return w;
        case UiScaleMode::MatchHeight: return h;
        case UiScaleMode::Smaller: return std::min(w, h);
    }
    return std::min(w, h);
}

UiPlacement UiSystem::ScreenPlacement() const {
    UiPlacement p;
    p.rect.max = {static_cast<float>(world_.input().screenWidth), static_cast<float>(world_.input().screenHeight)};
    p.scale = ScreenScale();
    return p;
}

UiFont* UiSystem::Font() {
    if (!fontTried_) {
        // Set before the attempt, so a missing or bad font is searched for and logged once and not
        // at each request. Later calls then return null, and callers must check for it.
        fontTried_ = true;
        std::vector<std::filesystem::path> lookedIn;
        auto file = Ui::FindAsset(kFontFile, &lookedIn);
        if (file.empty()) {
            std::string places;
            for (const auto& p : lookedIn) places += (places.empty() ? "" : ", ") + p.string();
            Log::Error("UI font missing: {} is in none of {}; call Ui::SetAssetRoot with the assets folder "
                       "or set TUMBLEROLL_ASSETS; text is not drawn",
                       kFontFile, places);
        } else {
            font_ = UiFont::Load(file);
        }
    }
    return font_.get();
}

// Appends an object's elements before its children's, so children end up on top. An inactive
// object hides its whole subtree, whereas a disabled element is only left out itself and still
// shapes the placement of its children.
void UiSystem::Visit(SceneObject& object, const UiPlacement& parent, std::vector<Placed>& out) const {
    if (!object.activeInHierarchy()) return;
    UiPlacement forChildren = parent;
    bool first = true;
    for (UiElement* e : object.GetComponents<UiElement>()) {
        UiPlacement placed = e->PlaceIn(parent);
        // The object's first element sets the frame for the children; an object without elements
        // passes its parent's placement straight through.
        if (first) forChildren = placed;
        first = false;
        if (e->enabled()) out.push_back({e, placed});
    }
    for (Transform* child : object.transform().children()) Visit(child->object(), forChildren, out);
}

std::vector<UiSystem::Placed> UiSystem::Collect() const {
    // Roots: objects with elements and no element above them, in the order made.
    std::vector<std::pair<std::uint64_t, SceneObject*>> roots;
    for (const Ref<UiElement>& r : elements_) {
        UiElement* e = r.get();
        if (!e || e->ParentElement()) continue;
        SceneObject* object = &e->object();
        // An object with several elements must be visited once, or its subtree would be listed
        // twice. It takes the lowest creation order among them: elements made 7th and 3rd sort it
        // as 3.
        auto it = std::find_if(roots.begin(), roots.end(), [&](const auto& root) { return root.second == object; });
        if (it == roots.end())
            roots.emplace_back(e->creationOrder(), object);
        else
            it->first = std::min(it->first, e->creationOrder());
    }
    std::sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Placed> out;
    const UiPlacement screen = ScreenPlacement();
    for (const auto& root : roots) Visit(*root.second, screen, out);
    return out;
}

UiButton* UiSystem::ButtonAt(Vec2 point) const {
    std::vector<Placed> shown = Collect();
    return ButtonAt(shown, point);
}

// Searches from the topmost element down. The first one that takes presses and contains the point
// decides the answer: the nearest button on it or above it in the hierarchy, or null if there is
// none. A panel that takes presses therefore blocks the buttons beneath it.
UiButton* UiSystem::ButtonAt(const std::vector<Placed>& shown, Vec2 point) {
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        UiElement* e = it->element;
        if (!e->TakesPresses() || !it->placement.rect.Contains(point)) continue;
        for (Transform* t = &e->transform(); t; t = t->parent())
            if (auto* button = t->object().GetComponent<UiButton>()) return button;
        return nullptr;
    }
    return nullptr;
}

// Tells whether a button with this handler could be pressed now, and where. Several buttons may
// share a handler, so the best verdict wins, the first one found wins a tie, and the search stops
// at the first pressable button.
UiSystem::PressCheck UiSystem::CheckPress(std::string_view handler) const {
    std::vector<Placed> shown = Collect();
    PressCheck best;
    auto rank = [](PressVerdict v) {
        switch (v) {
            case PressVerdict::Pressable: return 4;
            case PressVerdict::Covered: return 3;
            case PressVerdict::NotInteractable: return 2;
            case PressVerdict::Hidden: return 1;
            case PressVerdict::NoSuchButton: return 0;
        }
        return 0;
    };
    for (const Ref<UiElement>& ref : elements_) {
        auto* button = dynamic_cast<UiButton*>(ref.get());
        if (!button || button->handler != handler) continue;
        PressCheck check;
        check.button = button;
        auto placed = std::find_if(shown.begin(), shown.end(), [&](const Placed& p) { return p.element == button; });
        // Collect leaves out disabled elements and inactive subtrees, so not being in the list
        // means hidden, as does being fully faded out.
        if (placed == shown.end() || placed->placement.alpha <= 0) {
            check.verdict = PressVerdict::Hidden;
        } else if (!button->interactable) {
            check.verdict = PressVerdict::NotInteractable;
        } else {
            // The centre first, then a grid over the button: a button partly
            // under another one is still pressable where it shows.
            check.verdict = PressVerdict::Covered;
            const UiRect r = placed->placement.rect;
            std::vector<Vec2> points{r.Centre()};
            // The grid stays off the edges: on a button 60 wide starting at x = 0 it tries 10, 20,
            // 30, 40 and 50.
            for (int i = 1; i <= 5; ++i)
                for (int j = 1; j <= 5; ++j)
                    points.push_back({r.min.x + r.Size().x * static_cast<float>(i) / 6.0f,
                                      r.min.y + r.Size().y * static_cast<float>(j) / 6.0f});
            for (Vec2 p : points) {
                if (ButtonAt(shown, p) == button) {
                    check.verdict = PressVerdict::Pressable;
                    check.point = p;
                    break;
                }
            }
        }
        if (rank(check.verdict) > rank(best.verdict)) best = check;
        if (best.verdict == PressVerdict::Pressable) break;
    }
    return best;
}

std::string_view UiSystem::NameOf(PressVerdict verdict) {
    switch (verdict) {
        case PressVerdict::Pressable: return "pressable";
        case PressVerdict::NoSuchButton: return "no such button";
        case PressVerdict::Hidden: return "hidden";
        case PressVerdict::NotInteractable: return "not interactable";
        case PressVerdict::Covered: return "covered";
    }
    return "no such button";
}

// The order of the quads is the drawing order, later ones over earlier ones. Elements receive this
// system as well, since text needs its font and texture store.
void UiSystem::BuildDrawList(std::vector<UiQuad>& out) {
    out.clear();
    DropExpired(elements_);
    for (const Placed& p : Collect()) p.element->AddQuads(p.placement, *this, out);
}

void UiSystem::HandleInput(float) {
    DropExpired(groups_);
    DropExpired(elements_);
    // Pages move by unscaled frame time and not by the step passed to the hook, so scaling game
    // time does not slow them.
    const float dt = world_.unscaledFrameTime();
    // Iterates over a copy because Advance may run code that registers another group, which could
    // reallocate groups_. Each reference is tested when its turn comes, in case an earlier group
    // destroyed it.
    for (Ref<PageGroup> group : std::vector<Ref<PageGroup>>(groups_))
        if (group && group->isActiveAndEnabled()) group->Advance(dt);
    HandlePointer();
}

// Follows one press from pointer down to release. A button fires on release, and only if the
// pointer is then inside it; sliding off clears held_ and sliding back sets it again. Down and up
// in the same frame work as a tap, since both parts run in one call.
void UiSystem::HandlePointer() {
    const InputState& in = world_.input();
    if (in.pointerDown) {
        if (pressed_) pressed_->held_ = false;
        pressed_.Reset();
        captured_ = false;
        std::vector<Placed> shown = Collect();
        for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
            UiElement* e = it->element;
            if (!e->TakesPresses() || !it->placement.rect.Contains(in.pointer)) continue;
            // Set for whatever element took the press, even one that belongs to no button.
            captured_ = true;
            // The hit element, or the button it is part of (a label on a button).
            for (Transform* t = &e->transform(); t; t = t->parent()) {
                if (auto* button = t->object().GetComponent<UiButton>()) {
                    // The climb ends at the nearest button even if that one cannot be used, so the
                    // press does not pass to a button further up.
                    if (button->enabled() && button->interactable) pressed_ = button;
                    break;
                }
            }
            break;
        }
    }

    UiButton* button = pressed_.get();
    // A button that was hidden or disabled during the press is dropped here, so releasing over it
    // does nothing.
    if (button && !(button->visible() && button->enabled() && button->interactable)) {
        button->held_ = false;
        pressed_.Reset();
        button = nullptr;
    }
    const bool inside = button && button->ScreenRect().Contains(in.pointer);
    if (button) button->held_ = in.pointerHeld && inside;

    // If the pointer is no longer held but no release was reported, the press ends without firing.
    if (in.pointerUp || !in.pointerHeld) {
        pressed_.Reset();
        captured_ = false;
        if (button) {
            button->held_ = false;
            // Comes last, after the press state is cleared: the handler may destroy the button or
            // start other UI changes, and nothing here touches the button afterwards.
            if (in.pointerUp && inside) button->Press();
        }
    }
}

}  // namespace engine
