#pragma once
// The bonuses bar of the match: one-shot bonuses "life", "half" and "reload".

#include <map>
#include <string>

#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"

namespace Pendra {

class UIBonuses : public engine::ComponentT<UIBonuses, PDBehaviour> {
public:
    // `count` more bonuses of the kind `key`.
    virtual void AddBonus(const std::string& key, int count);
    int GetBonus(const std::string& key) const;

private:
    std::map<std::string, int> _counts;
};

}  // namespace Pendra
