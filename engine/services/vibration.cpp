/*
 * Totals the accepted requests and keeps their latest lengths in a bounded queue.
 */
#include "engine/services/vibration.h"

namespace engine {

Vibration::Vibration(World&) {}

Vibration& Vibration::Current() { return World::Current().Subsystem<Vibration>(); }

void Vibration::Vibrate(int milliseconds) {
    if (milliseconds < 1) return;
    ++count_;
    latest_.push_back(milliseconds);
    // One pop is enough, since each call adds one length: 65 becomes 64.
    if (latest_.size() > kKept) latest_.pop_front();
}

}  // namespace engine
