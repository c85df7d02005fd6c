#include "interface/ui_bonuses.h"

#include "engine/core/trace.h"

namespace Pendra {

void UIBonuses::AddBonus(const std::string& key, int count) {
    const int total = (_counts[key] += count);
    engine::Trace::Emit("bonus", [&] { return engine::TraceFields{{"count", total}, {"key", key}}; });
}

int UIBonuses::GetBonus(const std::string& key) const {
    const auto it = _counts.find(key);
    return it == _counts.end() ? 0 : it->second;
}

}  // namespace Pendra
