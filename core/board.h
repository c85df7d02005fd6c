#pragma once
// One grid of traps, each holding one character, and the secret character
// among them that the side looking at this board has to find. The board deals
// its characters, drops them by a question's answer or at random, and judges
// and picks the questions.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"

namespace Pendra {

class Character;
class Trap;

class Board : public engine::ComponentT<Board, PDBehaviour> {
public:
    // Praise keys, translated before they are shown.
    inline static const std::array<std::string, 4> MESSAGAGES_NICE{"Nice", "Wow", "You rock", "Impressive"};
    inline static const std::string MESSAGE_PERFECT = "Perfect";

    // The secret character of this board: one of the characters on its traps.
    engine::Ref<Character> characterAnswer;

    // Layout data for the editor-time generator; nothing reads them in play.
    engine::Ref<engine::SceneObject> pfTrap;
    std::vector<std::string> lines;
    int frozen = 0;
    int hidden = 0;
    // How the trace names this board when it is not one of the player's table
    // ("table3a"); the player's table's boards are "player" and "challenger".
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

    // Drops every standing character for which `shouldLose` is true, one after
    // the other, and calls `loseEnd` when the last trapdoor has opened (at once
    // with `skipDelay`). `willWin` has no effect on the board.
    void LoseCharacters(bool willWin, const std::function<bool(const Character&)>& shouldLose,
                        std::function<void()> loseEnd, bool skipDelay);
    // Drops up to `nb` random standing characters, never the secret one and
    // never below `minCharacter` standing; then runs `action`, or ends the
    // match step when `action` is none.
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
    std::optional<int> GetRandomQuestion(float ratio, Character& character);

    // "player", "challenger", or this board's own trace name.
    std::string TraceName() const;

private:
    std::vector<int> ValidQuestions() const;
    void Praise(int dropped, std::size_t standing) const;
    void DeactivateSurplusTraps(const std::vector<engine::Ref<Trap>>& traps, std::size_t dealt) const;
};

}  // namespace Pendra
