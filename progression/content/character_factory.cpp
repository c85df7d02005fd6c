/*
 * Turns a character's JSON record into a template object holding the character's attributes and
 * its portrait. The record is read into a plain Character first, then the portrait is loaded, and
 * only when both succeed is the object created and given its components. A refusal at an earlier
 * step therefore returns a reason and leaves no object behind.
 */
#include <string_view>

#include "core/attributes.h"
#include "core/character.h"
#include "engine/core/engine.h"
#include "engine/data/sprite.h"
#include "engine/scene3d/renderer.h"
#include "progression/content/content_factories.h"
#include "progression/content/character_format.h"
#include "progression/content/content_reader.h"

namespace Pendra {

namespace {

template <class T>
void ReadEnum(ContentReader& reader, const nlohmann::json& json, std::string_view field, T& out) {
    // The index found in the list of names is cast straight to the enum, so the names must stand
    // in the order of the enum's values, counted from 0: the third name gives value 2. When the
    // name is missing or unknown, `out` keeps its former value.
    std::size_t index = 0;
    if (reader.RequireName(json, field, EnumValueNames<T>(), index)) out = static_cast<T>(index);
}

// Every field of a character file into `character`; false with the reason in `reader`.
bool ReadCharacter(ContentReader& reader, const nlohmann::json& json, Character& character, std::string& portrait) {
    // Checked first, because the field reads below expect an object.
    if (!json.is_object()) {
        reader.Fail("", "expected an object, found " + engine::JsonKindName(json));
        return false;
    }
    reader.Require(json, "characterName", character.characterName);
    // A name that is present but empty is refused too; the check is skipped after a failed read,
    // so that a missing name is not also called empty.
    if (!reader.failed() && character.characterName.empty()) reader.Fail("characterName", "is empty");
    reader.Require(json, "isDefault", character.isDefault);
    reader.Require(json, "isSpecial", character.isSpecial);
    reader.Require(json, "isDaily", character.isDaily);
    reader.Require(json, "isTournament", character.isTournament);
    ReadEnum(reader, json, "skinColor", character.skinColor);
    ReadEnum(reader, json, "hairColor", character.hairColor);
    ReadEnum(reader, json, "eyes", character.eyes);
    ReadEnum(reader, json, "eyesColor", character.eyesColor);
    ReadEnum(reader, json, "mouth", character.mouth);
    ReadEnum(reader, json, "emotion", character.emotion);
    ReadEnum(reader, json, "gender", character.gender);
    ReadEnum(reader, json, "hair", character.hair);
    ReadEnum(reader, json, "nose", character.nose);
    ReadEnum(reader, json, "ears", character.ears);
    reader.Require(json, "hat", character.hat);
    reader.Require(json, "glasses", character.glasses);
    reader.Require(json, "beard", character.beard);
    reader.Require(json, "mustache", character.mustache);
    reader.Require(json, "headdress", character.headdress);
    reader.Require(json, "portrait", portrait);
    return !reader.failed();
}

}  // namespace

// On failure `character` and `portrait` may hold some of the fields already read, so callers
// should use them only after true.
bool ReadCharacterFile(const nlohmann::json& json, Character& character, std::string& portrait, std::string& error) {
    ContentReader reader;
    if (ReadCharacter(reader, json, character, portrait)) return true;
    error = reader.error();
    return false;
}

engine::TemplateResult BuildCharacterTemplate(const nlohmann::json& json, const std::string& path,
                                              engine::Resources& resources) {
    Character character;
    std::string portraitPath;
    std::string error;
    if (!ReadCharacterFile(json, character, portraitPath, error)) return {{}, error};
    std::string refused;
    // The path comes from the content file, so it is checked before it reaches the loader, and the
    // refusal quotes it with the reason.
    if (!engine::Resources::IsAcceptablePath(portraitPath, refused)) {
        return {{}, "'portrait': \"" + portraitPath + "\" " + refused};
    }
    const engine::SpritePtr portrait = resources.Load<engine::Sprite>(portraitPath);
    // A character without a picture is refused outright, so a finished template has a sprite to
    // show.
    if (!portrait) return {{}, "'portrait': no picture at " + portraitPath};

    engine::SceneObject* object = engine::CreateTemplate(AssetNameOf(path));
    if (!object) return {{}, "no world to hold the template"};
    // The component starts as a copy of the record just read, so the attributes need no second
    // pass.
    object->AddComponent<Character>(character);
    // The trap shows the portrait through this renderer's texture, and the
    // challenger holds it up as its card.
    engine::SpriteRenderer& renderer = object->AddComponent<engine::SpriteRenderer>();
    renderer.sprite = portrait;
    return {engine::Ref<engine::SceneObject>(object), {}};
}

}  // namespace Pendra
