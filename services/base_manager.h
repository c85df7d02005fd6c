#pragma once
// The common base of the facade's services. A service registers itself into
// its field of the facade when it is created, but only into the live facade:
// the services of a second facade, which destroys itself at once, register
// nowhere.

#include "engine/core/scene_object.h"

namespace Pendra::GameUtils {

class PDManager;

// The live facade whose object tree holds `component`; nullptr for a
// component of a duplicate facade or of none.
PDManager* LiveFacadeOf(const engine::Component& component);

class BaseManager : public engine::Behaviour {
public:
    // The facade this service belongs to when it is the live one; else nullptr.
    PDManager* OwnFacade() const;
};

}  // namespace Pendra::GameUtils
