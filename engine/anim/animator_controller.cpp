/*
 * Builds a table of named states, triggers and transitions, layers clip replacements over such a
 * table, and reads one from JSON. ParseAnimatorController fills the table through the same
 * AddState, AddTrigger and AddTransition calls open to other code, but checks state names first,
 * since those calls do not refuse unknown or repeated ones. An override layer owns no states: it
 * asks down its chain for the state machine and swaps clips by name. RegisterAnimationLoaders ties
 * the parsers to Resources, so that loading a controller can load its clips in turn.
 */
#include "engine/anim/animator_controller.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/anim/animator.h"
#include "engine/data/assets.h"

namespace engine {

// The search runs over the virtual animationClips(), so on an override controller it matches the
// names of the replacement clips, not of the clips they stand in for.
AnimationClipPtr RuntimeAnimatorController::FindClip(std::string_view clipName) const {
    for (const AnimationClipPtr& clip : animationClips()) {
        if (clip && clip->name == clipName) return clip;
    }
    return nullptr;
}

// The returned reference points into the states vector, so it holds only until the next AddState,
// which may move the elements. A repeated name is not refused here, and FindState would then reach
// only the first.
AnimatorState& AnimatorController::AddState(std::string stateName, AnimationClipPtr clip) {
    AnimatorState& state = states_.emplace_back();
    // The hash has to be taken before the name is moved away on the next line.
    state.nameHash = Animator::StringToHash(stateName);
    state.name = std::move(stateName);
    state.clip = std::move(clip);
    return state;
}

// A name already declared is left alone, so the list keeps the order of first declaration without
// repeats.
void AnimatorController::AddTrigger(std::string triggerName) {
    if (std::find(triggers_.begin(), triggers_.end(), triggerName) == triggers_.end()) {
        triggers_.push_back(std::move(triggerName));
    }
}

void AnimatorController::AddTransition(std::string from, std::string trigger, std::string to) {
    // AddTrigger takes its own copy; `trigger` is still needed below for the hash and is moved
    // only at the end.
    AddTrigger(trigger);
    AnimatorTransition& t = transitions_.emplace_back();
    t.from = std::move(from);
    t.to = std::move(to);
    t.triggerHash = Animator::StringToHash(trigger);
    t.trigger = std::move(trigger);
}

// On a miss the earlier default stays in force.
bool AnimatorController::SetDefaultState(std::string_view stateName) {
    const int index = FindState(stateName);
    if (index < 0) return false;
    defaultState_ = index;
    return true;
}

int AnimatorController::FindState(std::string_view stateName) const {
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name == stateName) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::FindState(int nameHash) const {
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].nameHash == nameHash) return static_cast<int>(i);
    }
    return -1;
}

// States without a clip are skipped, so a position in this list is not a state index. A clip
// shared by two states is listed twice.
std::vector<AnimationClipPtr> AnimatorController::animationClips() const {
    std::vector<AnimationClipPtr> clips;
    for (const AnimatorState& state : states_) {
        if (state.clip) clips.push_back(state.clip);
    }
    return clips;
}

AnimatorOverrideController::AnimatorOverrideController(RuntimeAnimatorControllerPtr controller)
    : controller_(std::move(controller)) {
    // The name is copied once, here; SetRuntimeAnimatorController does not touch it.
    if (controller_) name = controller_->name;
}

void AnimatorOverrideController::SetRuntimeAnimatorController(RuntimeAnimatorControllerPtr controller) {
    controller_ = std::move(controller);
}

// A null clip erases the entry, so the map never holds a null. That lets ResolveClip read a null
// from GetOverride as "not overridden".
void AnimatorOverrideController::SetOverride(const std::string& originalName, AnimationClipPtr clip) {
    if (clip) {
        overrides_[originalName] = std::move(clip);
    } else {
        overrides_.erase(originalName);
    }
}

AnimationClipPtr AnimatorOverrideController::GetOverride(const std::string& originalName) const {
    const auto it = overrides_.find(originalName);
    return it == overrides_.end() ? nullptr : it->second;
}

const AnimatorController* AnimatorOverrideController::stateMachine() const {
    // An override layered over itself would loop forever; the guard ends it.
    return controller_ && controller_.get() != this ? controller_->stateMachine() : nullptr;
}

// Each layer looks up the original clip's name, not the name of what a lower layer put in its
// place, and the outermost match wins. With "Idle" replaced by A in the inner layer and by B in
// the outer one, the result is B; an outer entry keyed by A's name would not apply to that state.
AnimationClipPtr AnimatorOverrideController::ResolveClip(const AnimationClipPtr& clip) const {
    AnimationClipPtr beneath = controller_ && controller_.get() != this ? controller_->ResolveClip(clip) : clip;
    // A state without a clip has no name to look up.
    if (!clip) return beneath;
    if (auto replaced = GetOverride(clip->name)) return replaced;
    return beneath;
}

std::vector<AnimationClipPtr> AnimatorOverrideController::animationClips() const {
    std::vector<AnimationClipPtr> clips;
    const AnimatorController* states = stateMachine();
    if (!states) return clips;
    // The list starts from the state machine's own clips, not from the layer beneath, because
    // ResolveClip needs the original names and walks the layers itself.
    for (const AnimationClipPtr& clip : states->animationClips()) clips.push_back(ResolveClip(clip));
    return clips;
}

// Any failure returns at once and drops the partly built controller, so a caller gets either a
// fully checked one or an error that names the file.
LoadResult<AnimatorController> ParseAnimatorController(
    const nlohmann::json& json, const std::string& file,
    const std::function<AnimationClipPtr(const std::string& path)>& loadClip) {
    using Result = LoadResult<AnimatorController>;
    if (!json.is_object()) return Result::Fail(file + ": an animator controller is a JSON object");
    auto controller = std::make_shared<AnimatorController>();
    // Without a "name" key the file's stem serves: "anims/hero.json" gives "hero".
    controller->name = std::filesystem::path(file).stem().string();
    if (json.contains("name")) {
        if (!json["name"].is_string()) return Result::Fail(file + ": \"name\" must be a string");
        controller->name = json["name"].get<std::string>();
    }
    // At least one state is required, which makes the initial default index 0 valid even when
    // "defaultState" is absent.
    if (!json.contains("states") || !json["states"].is_array() || json["states"].empty()) {
        return Result::Fail(file + ": \"states\" must be a list of at least one state");
    }
    for (std::size_t i = 0; i < json["states"].size(); ++i) {
        const nlohmann::json& s = json["states"][i];
        const std::string where = file + ": state " + std::to_string(i);
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty()) {
            return Result::Fail(where + " needs a \"name\"");
        }
        const std::string stateName = s["name"].get<std::string>();
        // States refer to each other by name and FindState stops at the first match, so a second
        // state of the same name could never be reached.
        if (controller->FindState(stateName) >= 0) return Result::Fail(where + ": a second state \"" + stateName + "\"");
        AnimationClipPtr clip;
        if (s.contains("clip")) {
            const nlohmann::json& c = s["clip"];
            if (c.is_string()) {
                const std::string path = c.get<std::string>();
                // An empty `loadClip` counts as a failed load, so only inline clips can be read
                // without one.
                clip = loadClip ? loadClip(path) : nullptr;
                if (!clip) return Result::Fail(where + ": the clip \"" + path + "\" cannot be loaded");
            } else if (c.is_object()) {
                // The label passed on names both file and state, as in "hero.json (Walk)", so an
                // error in an inline clip can be traced to its state.
                auto parsed = ParseAnimationClip(c, file + " (" + stateName + ")");
                if (!parsed.asset) return Result::Fail(parsed.error);
                clip = parsed.asset;
            } else {
                return Result::Fail(where + ": \"clip\" is a clip path or a clip object");
            }
        }
        // The reference stays good for the rest of this pass, as no other state is added before
        // the next one.
        AnimatorState& state = controller->AddState(stateName, std::move(clip));
        if (s.contains("speed")) {
            if (!s["speed"].is_number() || !std::isfinite(s["speed"].get<float>()) || s["speed"].get<float>() < 0.0f) {
                return Result::Fail(where + ": \"speed\" must be a number, 0 or more");
            }
            state.speed = s["speed"].get<float>();
        }
        if (s.contains("next")) {
            if (!s["next"].is_string()) return Result::Fail(where + ": \"next\" must be a state name");
            state.next = s["next"].get<std::string>();
        }
    }
    // Checked only after every state is in, because "next" may name a state that comes later in
    // the list or the state itself.
    for (const AnimatorState& state : controller->states()) {
        if (!state.next.empty() && controller->FindState(state.next) < 0) {
            return Result::Fail(file + ": state \"" + state.name + "\" leads to no state \"" + state.next + "\"");
        }
    }
    if (json.contains("defaultState")) {
        if (!json["defaultState"].is_string() || !controller->SetDefaultState(json["defaultState"].get<std::string>())) {
            return Result::Fail(file + ": \"defaultState\" must name one of the states");
        }
    }
    if (json.contains("triggers")) {
        if (!json["triggers"].is_array()) return Result::Fail(file + ": \"triggers\" must be a list of names");
        for (const nlohmann::json& t : json["triggers"]) {
            if (!t.is_string() || t.get<std::string>().empty()) return Result::Fail(file + ": a trigger is a name");
            controller->AddTrigger(t.get<std::string>());
        }
    }
    // Transitions are added in file order, which decides which one wins when several fit the same
    // trigger.
    if (json.contains("transitions")) {
        if (!json["transitions"].is_array()) return Result::Fail(file + ": \"transitions\" must be a list");
        for (std::size_t i = 0; i < json["transitions"].size(); ++i) {
            const nlohmann::json& t = json["transitions"][i];
            const std::string where = file + ": transition " + std::to_string(i);
            if (!t.is_object() || !t.contains("trigger") || !t["trigger"].is_string() || !t.contains("to") ||
                !t["to"].is_string()) {
                return Result::Fail(where + " needs a \"trigger\" and a \"to\"");
            }
            if (t.contains("from") && !t["from"].is_string()) {
                return Result::Fail(where + ": \"from\" must be a state name or \"*\"");
            }
            const std::string from = t.contains("from") ? t["from"].get<std::string>() : "";
            const std::string to = t["to"].get<std::string>();
            // A missing "from", an empty one and "*" all mean any state and skip this lookup; they
            // are all stored as an empty string.
            if (!from.empty() && from != "*" && controller->FindState(from) < 0) {
                return Result::Fail(where + ": no state \"" + from + "\"");
            }
            if (controller->FindState(to) < 0) return Result::Fail(where + ": no state \"" + to + "\"");
            // The trigger need not appear under "triggers", since AddTransition declares it.
            controller->AddTransition(from == "*" ? "" : from, t["trigger"].get<std::string>(), to);
        }
    }
    return {std::move(controller), {}};
}

namespace {

// The last argument turns exceptions off, so bad input gives a discarded value instead of a throw.
// `error` is written only on failure, so the caller must pass it in empty.
nlohmann::json ParseJsonBytes(std::span<const std::uint8_t> bytes, std::string& error) {
    nlohmann::json json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_discarded()) error = "not valid JSON";
    return json;
}

}  // namespace

// Both types claim ".json", so the requested asset type, not the extension, tells the two loaders
// apart.
void RegisterAnimationLoaders(Resources& resources) {
    resources.RegisterLoader<AnimationClip>(
        {".json"}, [](std::span<const std::uint8_t> bytes, const std::string& file) {
            std::string error;
            const nlohmann::json json = ParseJsonBytes(bytes, error);
            if (!error.empty()) return LoadResult<AnimationClip>::Fail(file + ": " + error);
            return ParseAnimationClip(json, file);
        });
    Resources* const owner = &resources;
    resources.RegisterLoader<AnimatorController>(
        {".json"}, [owner](std::span<const std::uint8_t> bytes, const std::string& file) {
            std::string error;
            const nlohmann::json json = ParseJsonBytes(bytes, error);
            if (!error.empty()) return LoadResult<AnimatorController>::Fail(file + ": " + error);
            // Clips named by path go through the same Resources; a null result makes the whole
            // controller fail to load.
            return ParseAnimatorController(json, file, [owner](const std::string& path) {
                return owner->Load<AnimationClip>(path);
            });
        });
}

}  // namespace engine
