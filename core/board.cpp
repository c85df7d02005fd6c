/*
 * Runs a board from the deal to the last drop. Reset fills the traps and draws characterAnswer,
 * and key placement, drop rules and question picking all measure against that handle, so they need
 * a deal first. Questions travel as positions in the secret character's attribute list, and a
 * position holds only until that list is shuffled again. Both dropping methods copy the standing
 * characters into handles, choose among them, and only then start the staggered drops. Counting
 * and question checks walk the cached lists directly.
 */
#include "core/board.h"

#include <algorithm>
#include <cmath>

#include "core/character.h"
#include "core/game_services.h"
#include "core/match_events.h"
#include "core/utils.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "presentation/trap.h"
#include "progression/resources_manager.h"
#include "services/pd_extensions.h"

namespace Pendra {

using GameUtils::PdArrayExtensions;

namespace {

// Each drop of one answer starts this much later than the one before.
constexpr float STAGGER = 0.3f;
constexpr float PRAISE_DURATION = 1.0f;
// Offers keep a large share of the board, about half, then the nearest to half.
constexpr float LARGE_SHARE_MIN = 0.7f;
constexpr float LARGE_SHARE_MAX = 0.9f;
constexpr float HALF_SHARE_MIN = 0.4f;
constexpr float HALF_SHARE_MAX = 0.6f;
constexpr float HALF_SHARE = 0.5f;
// Three offers are picked by share and the rest at random. The picker runs only with more valid
// questions than this, which leaves enough distinct ones for the random part.
constexpr std::size_t MAX_OFFERS = 4;
constexpr std::size_t MIN_OFFERS = 2;

std::string CharacterNames(const std::vector<engine::Ref<Character>>& characters) {
    std::string names;
    for (const auto& character : characters) {
        if (!character) continue;
        if (!names.empty()) names += ", ";
        names += character->characterName;
    }
    return names;
}

}  // namespace

void Board::Reset() {
    const std::vector<engine::Ref<Trap>> traps = GetTraps();
    std::vector<ResourcesManager::Template> characters;
    if (RESOURCESMANAGER) {
        characters = RESOURCESMANAGER->GetRandomCharactersUnlocked();
    } else {
        engine::Log::Error("Board " + gameObject().name + ": no resource catalogue to deal from");
    }

    // Without a catalogue the list is empty and dealt is 0, so all the traps are switched off and
    // no secret is drawn.
    const std::size_t dealt = std::min(traps.size(), characters.size());
    DeactivateSurplusTraps(traps, dealt);
    for (std::size_t i = 0; i < dealt; ++i) {
        Trap& trap = *traps[i];
        if (!characters[i]) continue;
        const engine::Ref<Character> copy = trap.AddCharacter(*characters[i]);
        if (copy && copy->trap) copy->trap->Reset();
        trap.board = engine::Ref<Board>(this);
    }

    // Cleared first so that a deal of nothing cannot leave the previous match's secret in place.
    characterAnswer.Reset();
    if (dealt > 0) {
        const auto r = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(dealt)));
        characterAnswer = traps[r]->character;
    }
    AnnounceDeal(traps, dealt);
}

// A trap without a character contributes an empty name instead of being skipped, so entry i of the
// list still belongs to trap i.
void Board::AnnounceDeal(const std::vector<engine::Ref<Trap>>& traps, std::size_t dealt) const {
    MatchEvent::Dealt deal{TraceName(), {}, characterAnswer ? characterAnswer->characterName : std::string()};
    for (std::size_t i = 0; i < dealt; ++i) {
        deal.characters.push_back(traps[i]->character ? traps[i]->character->characterName : std::string());
    }
    MatchEvents::Announce(*this, deal);
}

void Board::DeactivateSurplusTraps(const std::vector<engine::Ref<Trap>>& traps, std::size_t dealt) const {
    if (dealt >= traps.size()) return;
    // A board with more traps than unlocked characters leaves the surplus
    // traps out of the match rather than dealing nothing onto them.
    engine::Log::Error("Board " + gameObject().name + ": " + std::to_string(traps.size() - dealt) +
                       " characters missing for its " + std::to_string(traps.size()) +
                       " traps; the surplus traps are left out");
    // Walks the caller's copy of the handles, so switching traps off cannot disturb the loop. With
    // 24 traps and 20 characters, traps 20 to 23 go, and later GetTraps calls no longer list them.
    for (std::size_t i = dealt; i < traps.size(); ++i) traps[i]->gameObject().SetActive(false);
}

void Board::AddKey() {
    const std::vector<engine::Ref<Trap>> traps = GetTraps();
    const auto candidates = std::count_if(traps.begin(), traps.end(), [this](const engine::Ref<Trap>& trap) {
        return trap->character && trap->character != characterAnswer;
    });
    // The loop below draws until it hits a suitable trap, so it would never end if none existed.
    if (candidates == 0) {
        engine::Log::Error("Board " + gameObject().name + ": no trap without the secret character for the key");
        return;
    }
    while (true) {
        const engine::Ref<Trap>& trap = traps[static_cast<std::size_t>(
            engine::Random::Range(0, static_cast<int>(traps.size())))];
        if (!trap->character || trap->character == characterAnswer) continue;
        trap->AddKey();
        return;
    }
}

std::vector<engine::Ref<Trap>> Board::GetTraps() const {
    std::vector<engine::Ref<Trap>> traps;
    // The enabled flag is tested on each call, on top of what the cached search returns.
    for (Trap* trap : traps_.Get(gameObject())) {
        if (trap->enabled()) traps.emplace_back(trap);
    }
    return traps;
}

// The visitor runs on the cached list itself, so it should only read: changing the hierarchy under
// the board could alter the list during the walk.
template <class Visit>
void Board::ForEachStanding(Visit&& visit) const {
    for (Character* character : characters_.Get(gameObject())) {
        if (!character->isDying && !visit(*character)) return;
    }
}

std::vector<engine::Ref<Character>> Board::GetCharacters() const {
    std::vector<engine::Ref<Character>> standing;
    ForEachStanding([&standing](Character& character) {
        standing.emplace_back(&character);
        return true;
    });
    return standing;
}

std::size_t Board::TrapCount() const {
    const std::vector<Trap*>& traps = traps_.Get(gameObject());
    return static_cast<std::size_t>(std::count_if(traps.begin(), traps.end(), [](const Trap* t) { return t->enabled(); }));
}

std::size_t Board::StandingCount() const {
    std::size_t standing = 0;
    ForEachStanding([&standing](const Character&) {
        ++standing;
        return true;
    });
    return standing;
}

// All verdicts are reached before the first drop starts, so one fall cannot change the judgement
// of another character. An empty shouldLose drops nobody, and loseEnd is still scheduled.
// skipDelay shortens only the wait for loseEnd; the drops keep their stagger.
void Board::LoseCharacters(bool willWin, const std::function<bool(const Character&)>& shouldLose,
                           std::function<void()> loseEnd, bool skipDelay) {
    (void)willWin;
    const std::vector<engine::Ref<Character>> standing = GetCharacters();
    std::vector<engine::Ref<Character>> losers;
    for (const auto& character : standing) {
        if (shouldLose && shouldLose(*character)) losers.push_back(character);
    }
    PdArrayExtensions::RandomSelf(losers);
    const int m = static_cast<int>(losers.size());
    for (int k = 1; k <= m; ++k) losers[static_cast<std::size_t>(k - 1)]->Loose(static_cast<float>(k) * STAGGER);

    // The moment the last trapdoor has finished opening.
    const float wait = skipDelay ? 0.0f : static_cast<float>(m - 1) * STAGGER + Trap::DIE_TIME;
    // The count passed here was taken before the drops, so the share is measured against those who
    // stood when the answer came.
    Praise(m, standing.size());
    if (loseEnd) InvokeCallback(wait, std::move(loseEnd));
}

void Board::Praise(int dropped, std::size_t standing) const {
    if (!IsPlayerBoard() || standing == 0) return;

    std::string text;
    // Compared with the enabled traps, not with the standing characters: on 24 traps it takes 23
    // drops in one call.
    if (GetTraps().size() == static_cast<std::size_t>(dropped) + 1) {
        text = Utils::ToUpperText(MESSAGE_PERFECT);
    } else if (static_cast<float>(dropped) / static_cast<float>(standing) > 0.5f) {
        const auto pick = static_cast<std::size_t>(
            engine::Random::Range(0, static_cast<int>(MESSAGAGES_NICE.size())));
        text = Utils::ToUpperText(GameServices::GetString(MESSAGAGES_NICE[pick]));
    } else {
        return;
    }
    MatchEvents::Announce(*this, MatchEvent::Message{text, PRAISE_DURATION});
}

std::function<bool(const Character&)> Board::DeathRule(const std::string& attributeName) const {
    const engine::Ref<Character> secret = characterAnswer;
    if (!secret) {
        engine::Log::Error("Board " + gameObject().name + ": no secret character to judge " + attributeName +
                           " by; nobody falls");
        return [](const Character&) { return false; };
    }
    // The rule keeps its own copies of the name and the handle, so it goes on judging by this
    // secret even if the board draws another. The handle is tested again on each call because the
    // rule may outlive the character.
    return [attributeName, secret](const Character& c) { return secret && c.IsDeath(attributeName, *secret); };
}

void Board::RemoveCharacters(int nb, std::function<void()> action, int minCharacter) {
    const std::vector<engine::Ref<Character>> standing = GetCharacters();
    // The secret character is never picked, so at least one must stay standing.
    const std::size_t keep = static_cast<std::size_t>(std::max(minCharacter, 1));
    std::vector<engine::Ref<Character>> picked;
    if (nb >= 1) {
        // Stops at whichever limit comes first, nb picks or the floor. With 6 standing, a minimum
        // of 4 and nb = 3, only two are picked, since 6 > 2 + 4 is false.
        while (standing.size() > picked.size() + keep) {
            const engine::Ref<Character>& character = standing[static_cast<std::size_t>(
                engine::Random::Range(0, static_cast<int>(standing.size())))];
            // Redraws on the secret or a repeat. This ends because at least two unpicked
            // characters remain whenever the loop is entered, and at most one of them is the
            // secret.
            if (character == characterAnswer || std::find(picked.begin(), picked.end(), character) != picked.end()) {
                continue;
            }
            picked.push_back(character);
            if (nb == 1) break;
            --nb;
        }
    }
    PdArrayExtensions::RandomSelf(picked);
    const int m = static_cast<int>(picked.size());
    for (int k = 1; k <= m; ++k) picked[static_cast<std::size_t>(k - 1)]->Loose(static_cast<float>(k) * STAGGER);
    // Three picks get delays of 0.3, 0.6 and 0.9, so the action waits 0.9 plus DIE_TIME. It also
    // runs when nobody was picked.
    if (action) InvokeCallback(static_cast<float>(m) * STAGGER + Trap::DIE_TIME, std::move(action));
}

bool Board::IsValidQuestion(int indexAttribute) const {
    const Character* secret = characterAnswer.get();
    if (!secret) return false;
    bool differ = false;
    bool alike = false;
    ForEachStanding([&](const Character& character) {
        // CompareAttributes answers true when the two differ. The walk stops once both kinds have
        // been seen, as the verdict is then settled.
        if (character.CompareAttributes(*secret, indexAttribute)) {
            differ = true;
        } else {
            alike = true;
        }
        return !(differ && alike);
    });
    return differ && alike;
}

float Board::GetQuestionRatio(int indexAttribute) const {
    const Character* secret = characterAnswer.get();
    if (!secret) return 0.0f;
    std::size_t standing = 0;
    std::size_t alike = 0;
    ForEachStanding([&](const Character& character) {
        ++standing;
        if (!character.CompareAttributes(*secret, indexAttribute)) ++alike;
        return true;
    });
    // Avoids dividing by zero when nobody stands. Otherwise the secret counts among the alike
    // while it stands: 6 alike of 24 gives 0.25.
    if (standing == 0) return 0.0f;
    return static_cast<float>(alike) / static_cast<float>(standing);
}

std::optional<int> Board::PopQuestionByRatio(std::vector<int>& list, float ratio) const {
    if (list.empty()) {
        // Only characters with identical answers stand: no question can tell
        // them apart, so the caller has to name one of them instead.
        engine::Log::Error("Board " + gameObject().name + ": no question tells apart " +
                           CharacterNames(GetCharacters()));
        return std::nullopt;
    }
    float best = 1.0f;
    std::size_t pick = 0;
    for (std::size_t p = 0; p < list.size(); ++p) {
        // The strict comparison keeps the earlier of two equals: for a target of 0.5 and shares of
        // 0.125, 0.25 and 0.75, the second entry wins. If no distance is below 1, the first entry
        // is taken.
        const float d = std::fabs(ratio - GetQuestionRatio(list[p]));
        if (d < best) {
            pick = p;
            best = d;
        }
    }
    const int index = list[pick];
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(pick));
    return index;
}

std::vector<int> Board::ValidQuestions() const {
    std::vector<int> valid;
    const int count = characterAnswer ? static_cast<int>(characterAnswer->Attributes().size()) : 0;
    for (int p = 0; p < count; ++p) {
        if (IsValidQuestion(p)) valid.push_back(p);
    }
    return valid;
}

std::vector<int> Board::GetRandomQuestions() {
    if (!characterAnswer) {
        engine::Log::Error("Board " + gameObject().name + ": no secret character to ask about");
        return {};
    }
    // Must come before ValidQuestions, whose results are positions in the list and would point at
    // other attributes after a shuffle.
    characterAnswer->ShuffleAttributes();
    const std::vector<AtributeInfo>& list = characterAnswer->Attributes();
    std::vector<int> valid = ValidQuestions();

    if (valid.size() > MAX_OFFERS) {
        std::vector<int> offers;
        for (const float ratio : {engine::Random::Range(LARGE_SHARE_MIN, LARGE_SHARE_MAX),
                                  engine::Random::Range(HALF_SHARE_MIN, HALF_SHARE_MAX), HALF_SHARE}) {
            // Each pick leaves the valid list, so the next target cannot choose it again.
            if (const auto index = PopQuestionByRatio(valid, ratio)) offers.push_back(*index);
        }
        while (offers.size() < MAX_OFFERS) {
            // At least two of the five or more valid questions are left after three picks, so the
            // draw always has a candidate.
            const int index = valid[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(valid.size())))];
            if (std::find(offers.begin(), offers.end(), index) == offers.end()) offers.push_back(index);
        }
        return offers;
    }
    if (valid.size() < MIN_OFFERS) {
        // With one valid question or none the player still gets two to choose
        // from; the added ones may drop nobody.
        const int count = static_cast<int>(list.size());
        // The second condition prevents an endless search: a list of one attribute has no second
        // position to add, and the result then stays shorter than two.
        while (valid.size() < MIN_OFFERS && static_cast<std::size_t>(count) >= MIN_OFFERS) {
            const int index = engine::Random::Range(0, count);
            if (std::find(valid.begin(), valid.end(), index) == valid.end()) valid.push_back(index);
        }
    }
    return valid;
}

// Does not shuffle, so the returned position refers to the attribute list in its present order.
std::optional<int> Board::GetRandomQuestion(float ratio) const {
    std::vector<int> valid = ValidQuestions();
    return PopQuestionByRatio(valid, ratio);
}

// The fallback serves naming only: IsPlayerBoard reads the field itself, so an object called
// "player" with no trace name is not taken for the player's board.
std::string Board::TraceName() const { return traceName.empty() ? gameObject().name : traceName; }

}  // namespace Pendra
