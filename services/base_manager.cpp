/*
 * Finds the live facade above a component, so that services register only with that one.
 */
#include "services/base_manager.h"

#include "services/pd_manager.h"

namespace Pendra::GameUtils {

PDManager* BaseManager::OwnFacade() const { return LiveFacadeOf(*this); }

PDManager* LiveFacadeOf(const engine::Component& component) {
    // A detached component has no parents to search.
    if (!component.attached()) return nullptr;
    PDManager* facade = component.GetComponentInParent<PDManager>(true);
    if (!facade || !facade->IsLiveFacade()) return nullptr;
    return facade;
}

}  // namespace Pendra::GameUtils
