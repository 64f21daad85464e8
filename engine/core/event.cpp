/*
 * Runs an event's handlers from a copied list, testing each tracked target's life token just
 * before its call.
 */
#include "engine/core/event.h"

namespace engine {

void Event::Raise() const {
    if (handlers_.empty()) return;
    const std::vector<Handler> snapshot = handlers_;
    for (const Handler& h : snapshot) {
        if (h.tracked && h.alive.expired()) continue;
        h.invoke(h);
    }
}

}  // namespace engine
