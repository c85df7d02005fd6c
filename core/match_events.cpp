/*
 * Finds the match channel by climbing from a component's object.
 */
#include "core/match_events.h"

namespace Pendra {

MatchEvents* MatchEvents::Of(const engine::Component& component) {
    // A detached component yields null, so the static Announce does nothing.
    if (!component.attached()) return nullptr;
    return component.gameObject().GetComponentInParent<MatchEvents>(true);
}

}  // namespace Pendra
