#pragma once
// One grid of traps, each holding one character, and the secret character
// among them that the side looking at this board has to find. The board deals
// its characters, drops them by a question's answer or at random, and judges
// and picks the questions. It tells the match's listeners what it dealt and,
// on the player's board, praises a good drop (core/match_events.h).

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/pd_behaviour.h"
#include "engine/core/found_cache.h"
#include "engine/core/scene_object.h"

namespace Pendra {

class Character;
class Trap;

class Board : public engine::ComponentT<Board, PDBehaviour> {
public:
    // Praise keys, translated before they are shown.
    inline static const std::array<std::string, 4> MESSAGAGES_NICE{"Nice", "Wow", "You rock", "Impressive"};
    inline static const std::string MESSAGE_PERFECT = "Perfect";
    static constexpr const char* PLAYER_TRACE_NAME = "player";
    static constexpr const char* CHALLENGER_TRACE_NAME = "challenger";

    // The secret character of this board: one of the characters on its traps.
    engine::Ref<Character> characterAnswer;

    // Layout data for the editor-time generator; nothing reads them in play.
    engine::Ref<engine::SceneObject> pfTrap;
    std::vector<std::string> lines;
    int frozen = 0;
    int hidden = 0;
    // How the trace names this board: the map names the boards of the
    // player's table "player" and "challenger", the other tables name theirs
    // ("table3a"); the object's name when none did.
    std::string traceName;

    // Deals a copy of the catalogue's shuffled unlocked characters onto each
    // trap, in order, and draws the secret character.
    void Reset();
    // Puts a key on one trap whose character is not the secret one.
    void AddKey();
    // The enabled traps of the active descendants, in hierarchy order.
    std::vector<engine::Ref<Trap>> GetTraps() const;
    // The characters still standing (not dying), in hierarchy order.
    std::vector<engine::Ref<Character>> GetCharacters() const;
    // How many GetTraps and GetCharacters would give, without listing them.
    std::size_t TrapCount() const;
    std::size_t StandingCount() const;

    // Drops every standing character for which `shouldLose` is true, one after
    // the other, and calls `loseEnd` when the last trapdoor has opened (at once
    // with `skipDelay`). `willWin` (the drop of the player's right guess) asks
    // for no other drop: the board drops the same either way, and the match
    // ends on the guess itself.
    void LoseCharacters(bool willWin, const std::function<bool(const Character&)>& shouldLose,
                        std::function<void()> loseEnd, bool skipDelay);
    // The drop rule of `attributeName` on this board: a standing character
    // falls when it answers unlike the board's secret character. With no
    // secret character (logged) nobody falls.
    std::function<bool(const Character&)> DeathRule(const std::string& attributeName) const;
    // Drops up to `nb` random standing characters, never the secret one and
    // never below `minCharacter` standing; then runs `action` when the last
    // trapdoor has opened.
    void RemoveCharacters(int nb, std::function<void()> action, int minCharacter);

    // The question drops at least one standing character and keeps at least one.
    bool IsValidQuestion(int indexAttribute) const;
    // The share of the standing characters that answer like the secret one.
    float GetQuestionRatio(int indexAttribute) const;
    // Removes and returns the entry of `list` whose ratio is nearest to `ratio`
    // (ties go to the earlier entry). An empty list means the standing
    // characters share every answer: none is returned and the error log names
    // them, so the challenger names a character instead of asking.
    std::optional<int> PopQuestionByRatio(std::vector<int>& list, float ratio) const;
    // The player's offers: 2 to 4 positions in the secret character's list,
    // which is shuffled first.
    std::vector<int> GetRandomQuestions();
    // The challenger's question nearest to `ratio`; none when no question is
    // valid (see PopQuestionByRatio).
    std::optional<int> GetRandomQuestion(float ratio) const;

    // This board's trace name, else its object's name.
    std::string TraceName() const;
    // The player looks at this board.
    bool IsPlayerBoard() const { return traceName == PLAYER_TRACE_NAME; }

private:
    // Asked every frame by the gauge: collected again only when something
    // under the board changed (a deal, a drop, a trap left out).
    engine::FoundInChildren<Trap> traps_;
    engine::FoundInChildren<Character> characters_;

    // Calls `visit` with each standing character, in hierarchy order, until it
    // answers false. The kept list itself, no copy of handles: the question
    // picker walks it for every question of every turn.
    template <class Visit>
    void ForEachStanding(Visit&& visit) const;

    std::vector<int> ValidQuestions() const;
    void Praise(int dropped, std::size_t standing) const;
    void AnnounceDeal(const std::vector<engine::Ref<Trap>>& traps, std::size_t dealt) const;
    void DeactivateSurplusTraps(const std::vector<engine::Ref<Trap>>& traps, std::size_t dealt) const;
};

}  // namespace Pendra
