/*
 * Works out where elements sit on the screen. PlaceIn turns a parent's placement into the
 * element's own, and Placement chains those steps from the screen down through the ancestors.
 * Nothing is cached, so a changed field shows in the next call.
 */
#include <algorithm>
#include <atomic>

#include "engine/ui/ui.h"

namespace engine {

namespace {

std::atomic<std::uint64_t> gNextElement{0};

// The anchor's point as a part of the parent's rect ([0, 1] each way, y up).
Vec2 AnchorPoint(UiAnchor anchor) {
    switch (anchor) {
        case UiAnchor::TopLeft: return {0, 1};
        case UiAnchor::Top: return {0.5f, 1};
        case UiAnchor::TopRight: return {1, 1};
        case UiAnchor::Left: return {0, 0.5f};
        case UiAnchor::Centre: return {0.5f, 0.5f};
        case UiAnchor::Right: return {1, 0.5f};
        case UiAnchor::BottomLeft: return {0, 0};
        case UiAnchor::Bottom: return {0.5f, 0};
        case UiAnchor::BottomRight: return {1, 0};
        case UiAnchor::Stretch: return {0.5f, 0.5f};
    }
    return {0.5f, 0.5f};
}

}  // namespace

UiElement::UiElement() : creationOrder_(gNextElement++) {}

void UiElement::Created() { world().Subsystem<UiSystem>().Register(*this); }

bool UiElement::visible() const { return object().activeInHierarchy(); }

UiElement* UiElement::ParentElement() const {
    // Starts above this object, so several elements on one object share the same parent.
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (auto* e = t->object().GetComponent<UiElement>()) return e;
    return nullptr;
}

UiPlacement UiElement::PlaceIn(const UiPlacement& parent) const {
    const float k = parent.scale;
    const UiRect& p = parent.rect;
    Vec2 point, own, pv;
    if (anchor == UiAnchor::Stretch) {
        // Half of size goes to each side: size.x = -40 at scale 1 in a parent from 0 to 540 gives
        // 20 to 520.
        Vec2 lo = p.min - size * (k * 0.5f);
        Vec2 hi = p.max + size * (k * 0.5f);
        own = glm::max(hi - lo, Vec2(0, 0));
        pv = pivot.value_or(Vec2(0.5f, 0.5f));
        point = lo + pv * own + offset * k;
    } else {
        Vec2 a = AnchorPoint(anchor);
        // TopRight with offset.x = -10 and size.x = 100 in a 540-wide parent at scale 1: point.x
        // is 530, the pivot is 1, so the rect runs from 430 to 530.
        point = p.min + a * p.Size() + offset * k;
        own = glm::max(size * k, Vec2(0, 0));
        pv = pivot.value_or(a);
    }
    const float grow = std::max(scale, 0.0f);
    // point was fixed before this, so growth leaves the pivot where it is.
    own *= grow;
    UiPlacement placed;
    placed.rect.min = point - pv * own;
    placed.rect.max = placed.rect.min + own;
    placed.scale = k * grow;
    placed.alpha = parent.alpha * Clamp01(alpha);
    placed.shade = parent.shade * Shade();
    return placed;
}

UiPlacement UiElement::Placement() const {
    std::vector<const UiElement*> chain{this};
    for (const UiElement* e = ParentElement(); e; e = e->ParentElement()) chain.push_back(e);
    UiPlacement placed = world().Subsystem<UiSystem>().ScreenPlacement();
    // Outermost first, because each PlaceIn needs its parent's finished placement.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) placed = (*it)->PlaceIn(placed);
    return placed;
}

UiRect UiElement::ScreenRect() const { return Placement().rect; }

void UiElement::AddQuads(const UiPlacement&, UiSystem&, std::vector<UiQuad>&) {}

}  // namespace engine
