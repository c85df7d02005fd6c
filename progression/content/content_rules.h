#pragma once
// What the game's code asks of its content, in one place: the sounds it
// plays, the daily characters' names, the texts it shows. The content check
// holds the content folder against these lists, and the services can play
// from the same names.

#include <string>
#include <vector>

namespace Pendra::ContentRules {

// The daily characters, in day order (the daily popup looks them up by name).
const std::vector<std::string>& DailyNames();
// Every sound effect the game plays, by file name under Sounds/Effects.
const std::vector<std::string>& SoundEffects();
// Every music, by file name under Sounds/Musics.
const std::vector<std::string>& Musics();
// Every question picture, "Folder/name", of the 32 questions of a character.
const std::vector<std::string>& QuestionSprites();
// The 32 question texts, as the code builds them.
const std::vector<std::string>& QuestionNames();
// Every text the code shows; each needs an English translation.
const std::vector<std::string>& ShownTexts();

}  // namespace Pendra::ContentRules
