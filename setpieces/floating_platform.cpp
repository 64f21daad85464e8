/*
 * Starts an endless tween of the platform's body at the first frame and makes the player a child
 * of the platform while it is inside the trigger. The former parent is kept in a single field from
 * entry to exit, which suits one rider at a time.
 */
#include "setpieces/floating_platform.h"

#include "engine/tween/tween.h"

using engine::Vec3;
namespace tween = engine::tween;

void FloatingPlatform::FirstFrame() {
    if (!rb) return;
    engine::RigidBody* body = rb.get();
    // Legs of 2 s, there and back for ever, after 2 s; moved through the
    // physics move so that what stands on it is pushed along.
    tween::Tween t;
    // The getter supplies the near end of the path, so a platform at height 2 with yBounds 6
    // travels between 2 and 6.
    if (moveDirection == MoveDirection::vertical) {
        t = tween::To([body] { return body->position().y; },
                      [body](float y) {
                          Vec3 p = body->position();
                          body->MovePosition({p.x, y, p.z});
                      },
                      yBounds, 2.0f);
    } else {
        t = tween::To([body] { return body->position().x; },
                      [body](float x) {
                          Vec3 p = body->position();
                          body->MovePosition({x, p.y, p.z});
                      },
                      xBounds, 2.0f);
    }
    // The setters hold the body as a raw pointer, so the tween must not outlive it; BindTo ties
    // the two together.
    t.SetEase(tween::Ease::Flash).SetDelay(2.0f).SetLoops(tween::kLoopForever, tween::LoopType::Yoyo).BindTo(*body);
}

void FloatingPlatform::TriggerEntered(engine::Collider& other) {
    if (!other.CompareTag("Player") || !isChildMakingAllowed) return;
    // Must be read before the reparenting, since afterwards the parent is the platform itself.
    charactersRealParent = other.transform().parent();
    other.transform().SetParent(&transform());
}

void FloatingPlatform::TriggerLeft(engine::Collider& other) {
    if (!other.CompareTag("Player") || !isChildMakingAllowed) return;
    other.transform().SetParent(charactersRealParent.get());
}
