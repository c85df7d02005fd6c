/*
 * Turns a challenger's JSON record into a scene object template. Reading comes first: the figure's
 * parts, the animation controller and two poses are checked and gathered in a ChallengerFormat,
 * and a failure stops the build before any object exists. Building then creates the primitives
 * under the figure in file order, the card place, the hidden speech bubbles and the components the
 * match uses. The order of parts matters in both halves, because a part's parent must come before
 * it.
 */
#include <algorithm>
#include <set>

#include "core/challenger.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "progression/content/challenger_format.h"
#include "progression/content/content_factories.h"
#include "progression/content/content_reader.h"

namespace Pendra {

using ContentParts::Pose;

namespace {

const glm::vec2 BUBBLE_SIZE{300.0f, 180.0f};
const glm::vec2 BUBBLE_IS_IT_SIZE{300.0f, 120.0f};
const glm::vec2 BUBBLE_IMAGE_SIZE{110.0f, 110.0f};

// Reads one figure part. The parent may be left out, which hangs the part on the figure itself;
// name, shape and color are required.
bool ReadPart(ContentReader& reader, const nlohmann::json& json, ChallengerFormat::Part& part) {
    reader.Require(json, "name", part.name);
    reader.Optional(json, "parent", part.parent);
    std::string shape;
    // The shape is looked up only once its text has been read, so a missing field is not also
    // reported as an unknown shape.
    if (reader.Require(json, "shape", shape) && !engine::Primitives::FromName(shape, part.shape)) {
        reader.Fail("shape", "unknown shape \"" + shape + "\"");
    }
    reader.RequireColor(json, "color", part.color);
    ContentParts::ReadPose(reader, json, part.pose, true);
    return !reader.failed();
}

// Reads the parts in file order and stops after the first bad one. An empty list is refused.
bool ReadFigure(ContentReader& reader, const nlohmann::json& json, ChallengerFormat& challenger) {
    const nlohmann::json* figure = reader.RequireArray(json, "figure");
    if (figure && figure->empty()) reader.Fail("figure", "holds no part");
    std::set<std::string> names;
    for (std::size_t i = 0; figure && i < figure->size() && !reader.failed(); ++i) {
        // The nested reader carries the index, so an error in the third part is reported under
        // "figure[2]".
        ContentReader nested = reader.Nested("figure[" + std::to_string(i) + "]");
        ChallengerFormat::Part part;
        ReadPart(nested, (*figure)[i], part);
        // Names must be unique because children refer to their parent by name, and the build looks
        // it up the same way.
        if (!nested.failed() && !names.insert(part.name).second) nested.Fail("name", "\"" + part.name + "\" twice");
        // The set holds the parts read so far, so "Arm" before "Hand" lets "Hand" name "Arm" as
        // parent, while the reverse order is refused. The part's own name is already in the set at
        // this point.
        if (!nested.failed() && !part.parent.empty() && !names.contains(part.parent)) {
            nested.Fail("parent", "\"" + part.parent + "\" is not a part listed before it");
        }
        reader.Absorb(nested);
        challenger.figure.push_back(part);
    }
    return !reader.failed();
}

// Loads the controller and checks that it has what the match needs. The early returns matter:
// without an accepted path there is nothing to load, and without a controller there is nothing to
// inspect.
bool ReadAnimator(ContentReader& reader, const nlohmann::json& json, engine::Resources& resources,
                  ChallengerFormat& challenger) {
    if (!reader.Require(json, "animator", challenger.animator)) return false;
    std::string refused;
    if (!engine::Resources::IsAcceptablePath(challenger.animator, refused)) {
        reader.Fail("animator", "\"" + challenger.animator + "\" " + refused);
        return false;
    }
    challenger.controller = resources.Load<engine::AnimatorController>(challenger.animator);
    if (!challenger.controller) {
        reader.Fail("animator", "no animation controller at " + challenger.animator);
        return false;
    }
    const auto& triggers = challenger.controller->triggers();
    for (const std::string& name : ChallengerFormat::TRIGGERS) {
        if (std::find(triggers.begin(), triggers.end(), name) == triggers.end()) {
            reader.Fail("animator", challenger.animator + " has no trigger \"" + name + "\"");
        }
    }
    // "No" is required as a trigger but not as a clip, so a controller may answer it without a
    // clip of that name.
    for (const std::string& name : ChallengerFormat::CLIPS) {
        const engine::AnimationClipPtr clip = challenger.controller->FindClip(name);
        if (!clip) {
            reader.Fail("animator", challenger.animator + " has no clip \"" + name + "\"");
        } else if (!(clip->length > 0.0f)) {
            // The match waits the clip's length for each reaction.
            reader.Fail("animator", challenger.animator + ": clip \"" + name + "\" lasts no time");
        }
    }
    return !reader.failed();
}

// Reads a pose from a nested object, with errors reported under that field's name.
bool ReadPlace(ContentReader& reader, const nlohmann::json& json, const char* field, Pose& pose) {
    const nlohmann::json* place = reader.RequireObject(json, field);
    if (!place) return false;
    ContentReader nested = reader.Nested(field);
    ContentParts::ReadPose(nested, *place, pose, true);
    return reader.Absorb(nested);
}

engine::SceneObject& AddUiChild(engine::SceneObject& parent, const char* name, const glm::vec2& size) {
    engine::SceneObject& object = parent.CreateChild(name);
    object.AddComponent<engine::RectTransform>().SetSize(size);
    return object;
}

// Builds one canvas with three bubbles. The canvas stays active and each bubble is switched off on
// its own, so one can be shown without the others. Their text children share one name, so a search
// for a text has to start from its bubble, not from the canvas.
void BuildBubbles(engine::SceneObject& root, const Pose& pose) {
    engine::SceneObject& canvas = root.CreateChild(ChallengerFormat::CANVAS_NAME);
    ContentParts::Place(canvas, pose);
    canvas.AddComponent<engine::RectTransform>().SetSize(BUBBLE_SIZE);

    engine::SceneObject& bubble = AddUiChild(canvas, ChallengerFormat::BUBBLE_NAME, BUBBLE_SIZE);
    bubble.AddComponent<engine::ui::Image>();
    AddUiChild(bubble, ChallengerFormat::IMAGE_NAME, BUBBLE_IMAGE_SIZE).AddComponent<engine::ui::Image>();
    AddUiChild(bubble, ChallengerFormat::TEXT_NAME, BUBBLE_SIZE).AddComponent<engine::ui::Text>();
    // Hidden until the challenger speaks.
    bubble.SetActive(false);

    engine::SceneObject& isIt = AddUiChild(canvas, ChallengerFormat::BUBBLE_IS_IT_NAME, BUBBLE_IS_IT_SIZE);
    isIt.AddComponent<engine::ui::Image>();
    AddUiChild(isIt, ChallengerFormat::TEXT_NAME, BUBBLE_IS_IT_SIZE).AddComponent<engine::ui::Text>();
    isIt.SetActive(false);

    engine::SceneObject& answer = AddUiChild(canvas, ChallengerFormat::BUBBLE_ANSWER_NAME, BUBBLE_IS_IT_SIZE);
    answer.AddComponent<engine::ui::Image>();
    AddUiChild(answer, ChallengerFormat::TEXT_NAME, BUBBLE_IS_IT_SIZE).AddComponent<engine::ui::Text>();
    answer.SetActive(false);
}

}  // namespace

// The sections are read one after another and the outcome is checked once at the end. On failure
// `challenger` may be partly filled and must not be used.
bool ChallengerFormat::Read(const nlohmann::json& json, engine::Resources& resources, ChallengerFormat& challenger,
                            std::string& error) {
    ContentReader reader;
    if (!json.is_object()) {
        error = "expected an object, found " + engine::JsonKindName(json);
        return false;
    }
    reader.Require(json, "isMan", challenger.isMan);
    ReadFigure(reader, json, challenger);
    ReadAnimator(reader, json, resources, challenger);
    ReadPlace(reader, json, "characterPos", challenger.characterPos);
    ReadPlace(reader, json, "canvas", challenger.canvas);
    if (reader.failed()) {
        error = reader.error();
        return false;
    }
    return true;
}

engine::TemplateResult BuildChallengerTemplate(const nlohmann::json& json, const std::string& path,
                                               engine::Resources& resources) {
    ChallengerFormat format;
    std::string error;
    // Reading before creating the template means a refused file leaves no half-built object
    // behind.
    if (!ChallengerFormat::Read(json, resources, format, error)) return {{}, error};
    engine::SceneObject* object = engine::CreateTemplate(AssetNameOf(path));
    if (!object) return {{}, "no world to hold the template"};

    engine::SceneObject& figure = object->CreateChild(ChallengerFormat::FIGURE_NAME);
    for (const ChallengerFormat::Part& part : format.figure) {
        // The parent was added by an earlier turn of this loop, so the search below the figure can
        // find it. A failed search falls back to the figure.
        engine::SceneObject* parent = part.parent.empty() ? &figure : figure.FindDescendant(part.parent);
        ContentParts::AddPrimitive(parent ? *parent : figure, part.name, part.shape, part.color, part.pose);
    }
    ContentParts::Place(object->CreateChild(ChallengerFormat::CHARACTER_POS_NAME), format.characterPos);
    BuildBubbles(*object, format.canvas);

    engine::Animator& animator = object->AddComponent<engine::Animator>();
    animator.SetRuntimeAnimatorController(format.controller);
    // The map starts the challenger's animations when the match starts.
    animator.SetEnabled(false);
    ChallengerLook& look = object->AddComponent<ChallengerLook>();
    // The voice is written to both components, so a change to how it is set has to cover the two.
    look.isMan = format.isMan;
    // The challenger finds its bubbles, card place and animator by name.
    object->AddComponent<Challenger>().isMan = format.isMan;
    return {engine::Ref<engine::SceneObject>(object), {}};
}

}  // namespace Pendra
