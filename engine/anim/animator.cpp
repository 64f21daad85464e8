/*
 * Plays named states on a stack of layers and turns them into one skeleton pose per frame. Play
 * and the cross-fade calls only rewrite a layer's playback record and run the exit and enter
 * callbacks; nothing is posed until Advance, which AnimationSystem calls each frame while the
 * animator is registered. Advance goes over the layers three times: it moves time, then builds and
 * applies the pose, then runs the update callbacks, so those callbacks see the finished pose.
 * Between frames each layer keeps its last output, from which an interrupted fade can continue and
 * dropped channels are found.
 */
#include "engine/anim/animator.h"

#include <cmath>
#include <utility>

#include "engine/anim/animation_system.h"
#include "engine/anim/root_motion.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine::anim {

namespace {
// Float round-off must not stretch a fade that is exactly due into the next frame, seconds.
constexpr double kTimeSlack = 1e-6;

}  // namespace

// Weight of the new state in a fade: 0.1 s into a 0.4 s fade gives 0.25. A zero duration counts as
// finished, which also avoids the division.
float Animator::FadeShare(const AnimLayer& l) {
    return l.fadeDuration_ > 0 ? Clamp01(static_cast<float>(l.fadeElapsed_ / l.fadeDuration_))
                               : 1.0f;
}

// The base layer is made here, so layer 0 exists from the start and AddLayer hands out indices
// from 1.
Animator::Animator() : skeleton_(*this) {
    layers_.push_back(std::make_unique<AnimLayer>(*this, "Base", 0, 1.0f));
}

Animator::~Animator() = default;

AnimLayer& Animator::AddLayer(std::string name, float weight) {
    // LayerCount() is read before the push, so the stored index equals the layer's position in
    // layers_.
    layers_.push_back(std::make_unique<AnimLayer>(*this, std::move(name), LayerCount(), weight));
    return *layers_.back();
}

AnimLayer* Animator::Layer(int index) const {
    return index >= 0 && index < LayerCount() ? layers_[static_cast<std::size_t>(index)].get()
                                              : nullptr;
}

void Animator::Enabled() {
    system_ = &world().Subsystem<AnimationSystem>();
    system_->Register(*this);
}

void Animator::Disabled() {
    if (system_) system_->Unregister(*this);
    // Cleared so that a later call finds nothing to leave; Enabled fetches the system again.
    system_ = nullptr;
}

// ---------------------------------------------------------------- playing

AnimLayer* Animator::LayerFor(std::string_view state, int layer, const char* action) const {
    if (AnimLayer* l = Layer(layer)) return l;
    Log::Error(
        "animator on '{}': cannot {} '{}' on layer {}: it has layers 0 to {}; add the layer "
        "with AddLayer first",
        object().name, action, state, layer, LayerCount() - 1);
    return nullptr;
}

AnimState* Animator::StateFor(std::string_view state, int layer, const char* action) const {
    // A null result has already been logged, here or in LayerFor, so callers just return. A
    // non-null one also proves the layer index valid, which is why they index layers_ unchecked.
    AnimLayer* l = LayerFor(state, layer, action);
    if (!l) return nullptr;
    if (AnimState* s = l->FindState(state)) return s;
    Log::Error(
        "animator on '{}': cannot {} '{}': layer {} ('{}') has no state of that name; add it "
        "with AddState or fix the name",
        object().name, action, state, layer, l->name());
    return nullptr;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    AnimState* target = StateFor(state, layer, "play");
    if (!target) return;
    AnimLayer& l = *layers_[static_cast<std::size_t>(layer)];
    AnimState* from = l.current_.state;
    l.fading_ = false;
    l.fromFrozen_ = false;
    l.source_ = {};
    l.frozen_.Clear();
    // On a 2 s clip, 1.25 starts a looping state at 0.5 s, while a non-looping one starts at its
    // end, 2 s.
    const float share = target->loop ? Repeat(normalizedTime, 1.0f) : Clamp01(normalizedTime);
    l.current_ = {target, share * target->Length()};
    Switched(l, from, *target);
}

// The transition is a share of the target's length: 0.25 towards a 2 s state fades for 0.5 s. A
// target without length gives 0 s, which switches at once.
void Animator::CrossFade(std::string_view state, float normalizedTransition, int layer) {
    if (AnimState* target = StateFor(state, layer, "cross-fade to"))
        StartFade(*layers_[static_cast<std::size_t>(layer)], *target,
                  normalizedTransition * target->Length());
}

// Like CrossFade, but the share is of the state being left. With nothing playing the length is 0
// and the switch is immediate.
void Animator::CrossFadeCurrent(std::string_view state, float normalizedTransition, int layer) {
    AnimState* target = StateFor(state, layer, "cross-fade to");
    if (!target) return;
    AnimLayer& l = *layers_[static_cast<std::size_t>(layer)];
    const float current = l.current_.state ? l.current_.state->Length() : 0.0f;
    StartFade(l, *target, normalizedTransition * current);
}

void Animator::CrossFadeSeconds(std::string_view state, float seconds, int layer) {
    if (AnimState* target = StateFor(state, layer, "cross-fade to"))
        StartFade(*layers_[static_cast<std::size_t>(layer)], *target, seconds);
}

void Animator::StartFade(AnimLayer& l, AnimState& target, float seconds) {
    AnimState* from = l.current_.state;
    // Written as a negation so that NaN also lands here, along with zero and negative durations:
    // the switch is immediate and leftovers of an earlier fade are dropped.
    if (!(seconds > 0)) {
        l.fading_ = false;
        l.fromFrozen_ = false;
        l.source_ = {};
        l.frozen_.Clear();
    } else if (l.fading_) {
        // Cut short: fade on from the pose shown last frame. A fade that has
        // not moved yet keeps the source it had.
        if (l.fadeElapsed_ > 0) {
            l.frozen_ = l.lastOutput_;
            l.fromFrozen_ = true;
            l.source_ = {};
        }
    } else if (from) {
        l.source_ = l.current_;
        l.fromFrozen_ = false;
    } else {
        l.frozen_.Clear();  // the layer played nothing: fade in over what is below
        l.fromFrozen_ = true;
    }
    l.fading_ = seconds > 0;
    l.fadeElapsed_ = 0;
    l.fadeDuration_ = seconds;
    // A state played backward has to start at its end; from 0 a non-looping one would be clamped
    // there and never move.
    l.current_ = {&target, target.speed < 0 ? target.Length() : 0.0f};
    Switched(l, from, target);
}

// Called once current_ already holds the new state, so callbacks that query the animator see the
// new state, even in StateExited.
void Animator::Switched(AnimLayer& l, AnimState* from, AnimState& to) {
    // By index: a callback may add behaviours.
    if (from)
        for (std::size_t i = 0; i < from->behaviours().size(); ++i)
            from->behaviours()[i]->StateExited(*this);
    if (l.current_.state != &to) return;  // an exit callback has moved the layer on already
    for (std::size_t i = 0; i < to.behaviours().size(); ++i)
        to.behaviours()[i]->StateEntered(*this);
}

// ---------------------------------------------------------------- reading

AnimState* Animator::CurrentState(int layer) const {
    const AnimLayer* l = Layer(layer);
    return l ? l->current_.state : nullptr;
}

std::string_view Animator::CurrentStateName(int layer) const {
    const AnimState* s = CurrentState(layer);
    return s ? std::string_view(s->name()) : std::string_view();
}

float Animator::CurrentNormalizedTime(int layer) const {
    const AnimLayer* l = Layer(layer);
    // Returns 0 for an unknown layer, an idle layer or a state without length, so 0 does not prove
    // that a state has just started.
    if (!l || !l->current_.state) return 0.0f;
    const float length = l->current_.state->Length();
    return length > 0 ? l->current_.time / length : 0.0f;
}

bool Animator::IsInTransition(int layer) const {
    const AnimLayer* l = Layer(layer);
    return l && l->fading_;
}

// ---------------------------------------------------------------- advancing

bool Animator::Step(AnimLayer::Playback& p, float dt, detail::RootMove* move) {
    const AnimState* s = p.state;
    if (!s) return false;
    const float length = s->Length();
    if (!(length > 0)) {
        p.time = 0;
        return false;
    }
    const float from = p.time;
    const float raw = from + dt * s->speed;
    long long wraps = 0;
    if (s->loop) {
        // Floor handles both directions. With a 2 s clip, 1.9 s plus 0.3 s gives raw 2.2, one wrap
        // and time 0.2; backward, 0.1 s minus 0.3 s gives raw -0.2, -1 wraps and time 1.8. The
        // wrap count lets the root motion cover the loop seam.
        const float loops = std::floor(raw / length);
        wraps = static_cast<long long>(loops);
        p.time = raw - loops * length;
        // A tiny negative raw gives -1 wraps, and adding the length can round to exactly the
        // length. Time then becomes 0 and the count goes back to 0, keeping time below the length.
        if (p.time >= length) {  // round-off at the boundary
            p.time = 0;
            ++wraps;
        } else if (p.time < 0) {
            p.time = 0;
        }
    } else {
        p.time = Clamp(raw, 0.0f, length);
    }
    // Only the base layer passes a move, so higher layers stop at the null test.
    return move && s->clip() && detail::ClipMove(*s->clip(), from, p.time, wraps, *move);
}

void Animator::Sample(const AnimLayer::Playback& p, Pose& pose) {
    if (p.state && p.state->clip()) p.state->clip()->Sample(p.time, parameters_, pose);
}

void Animator::Advance(float seconds) {
    // 1. Time: states move on, fades progress (and end); the base layer's root motion.
    detail::RootMove root;
    bool moved = false;
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        AnimLayer& l = *layers_[i];
        detail::RootMove current, source;
        const bool base = i == 0;
        const bool currentMoved = Step(l.current_, seconds, base ? &current : nullptr);
        if (!l.fading_) {
            if (currentMoved) root = current;
            moved = moved || currentMoved;
            continue;
        }
        // A frozen pose has no playback to move on, so it adds no root motion to the mix.
        const bool sourceMoved =
            !l.fromFrozen_ && Step(l.source_, seconds, base ? &source : nullptr);
        l.fadeElapsed_ += seconds;
        if (currentMoved || sourceMoved) {
            root = detail::MixMoves(source, current, FadeShare(l));
            moved = true;
        }
    }

    // 2. The pose: each layer (fading if it is), laid over the ones below. A
    // fade that ends this frame is mixed once more at its end, so that what
    // only the old state animated is put back.
    Pose& result = scratch_.result;
    result.Reset(skeleton_);
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        AnimLayer& l = *layers_[i];
        // An idle layer adds nothing and leaves the layers below visible.
        if (!l.current_.state) continue;
        Pose& out = scratch_.out;
        out.Reset(skeleton_);
        Sample(l.current_, out);
        if (l.fading_) {
            Pose& from = scratch_.from;
            if (l.fromFrozen_) {
                from = l.frozen_;
            } else {
                from.Reset(skeleton_);
                Sample(l.source_, from);
            }
            Pose::Mix(from, out, FadeShare(l), scratch_.mixed);
            std::swap(out, scratch_.mixed);
            if (l.fadeElapsed_ + kTimeSlack >= l.fadeDuration_) {
                l.fading_ = false;
                l.fromFrozen_ = false;
                l.source_ = {};
                l.frozen_.Clear();
            }
        }
        // What the layer animated last frame and no longer does (after a Play,
        // or a clip that stopped setting a bone) goes back to what is below.
        Pose& released = scratch_.released;
        // The zero-weight entries go into this copy only. The layer remembers the plain pose, so a
        // dropped channel is released for one frame and not carried on.
        released = out;
        for (ChannelValue c : l.lastOutput_.channels())
            if (!out.Find(c.slot, c.channel)) {
                c.weight = 0;
                released.Set(c);
            }
        result.Overlay(released, i == 0 ? 1.0f : l.weight);
        // The layer keeps this frame's pose; its old one lends its room to the next.
        std::swap(l.lastOutput_, out);
    }
    skeleton_.Apply(result);

    if (moved && applyRootMotion) {
        Transform& t = transform();
        // Position comes first because the step is turned by the rotation held before this frame's
        // turn; swapping the two lines would bend the path.
        t.SetLocalPosition(t.localPosition() + t.localRotation() * root.position);
        t.SetLocalRotation(t.localRotation() * root.rotation);
    }

    // 3. State behaviours of the current states.
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        // A state switched to from a callback here is current at once, but is first posed by the
        // next Advance.
        AnimState* s = layers_[i]->current_.state;
        if (!s) continue;
        for (std::size_t j = 0; j < s->behaviours().size(); ++j)
            s->behaviours()[j]->StateUpdated(*this);
    }
}

}  // namespace engine::anim
