#pragma once
// The generic loader under the game's catalogue: one asset by path, a
// numbered series ("Characters/character" + 0, 1, 2, ...), every asset of a
// folder by name, a JSON record, and a deferred release of the assets nothing
// uses any more. Templates (scene object trees built by the content factories)
// load through the same calls as pictures and clips.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/pd_behaviour.h"
#include "engine/anim/animation_clip.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/data/assets.h"
#include "engine/data/resources.h"
#include "engine/data/sprite.h"

namespace Pendra {

// What a load of kind T gives: a template handle for scene objects, a shared
// asset for everything else.
template <class T>
using LoadedAsset =
    std::conditional_t<std::is_same_v<T, engine::SceneObject>, engine::Ref<engine::SceneObject>, std::shared_ptr<const T>>;

class AResourcesManager : public PDBehaviour {
public:
    static constexpr const char* LOG_PREFIX = "[GameUtils - Ressource Loader] ";

    // The resource folders every catalogue of the run reads when it was given
    // none of its own: the content folder in the app, a test folder in tests.
    static void SetDefaultResources(std::shared_ptr<engine::Resources> resources);
    // This catalogue's resource folders: its own, else the run's default, else
    // the services facade's; nullptr when there is none at all.
    engine::Resources* GetResources() const;

    // Set on a catalogue to read from other folders than the run's.
    std::shared_ptr<engine::Resources> resources;

    template <class T>
    LoadedAsset<T> Load(const std::string& path) const {
        engine::Resources* folders = GetResources();
        if (!folders) return {};
        if constexpr (std::is_same_v<T, engine::SceneObject>) {
            return folders->LoadTemplate(path);
        } else {
            return folders->Load<T>(path);
        }
    }

    // The numbered series at `path`: path + startIndex, path + startIndex + 1,
    // ... up to the first number with no file at all. A file that is there but
    // cannot be read or built is left out (its error names it) and the series
    // goes on past it, so one broken character does not hide all those after it.
    template <class T>
    std::vector<LoadedAsset<T>> LoadIterator(const std::string& path, int startIndex = 0) const {
        std::vector<LoadedAsset<T>> series;
        for (int n = startIndex;; ++n) {
            const std::string numbered = path + std::to_string(n);
            if (LoadedAsset<T> asset = Load<T>(numbered)) {
                series.push_back(std::move(asset));
            } else if (!HasAssetFile(numbered)) {
                break;
            }
        }
        DebugLog("[" + path + "] : " + std::to_string(series.size()) + " " + ShortName<T>() + " load !");
        return series;
    }

    // Every asset of kind T directly in the folder `path`, by asset name.
    template <class T>
    std::map<std::string, LoadedAsset<T>> LoadDictionary(const std::string& path) const {
        std::map<std::string, LoadedAsset<T>> all;
        if (engine::Resources* folders = GetResources()) {
            for (auto& [name, asset] : folders->LoadAll<T>(path)) all[name] = std::move(asset);
        }
        DebugLog("[" + path + "] : " + std::to_string(all.size()) + " " + ShortName<T>() + " load !");
        return all;
    }

    // The text asset at `file` read as a T (through its from_json). None with
    // "[JSON]: <file> not found !" when there is no such text, and with an
    // error naming the file when the text is not a valid T.
    template <class T>
    std::optional<T> LoadJson(const std::string& file) const {
        const auto text = Load<engine::TextAsset>(file);
        if (!text) {
            engine::Log::Info("[JSON]: " + file + " not found !");
            return std::nullopt;
        }
        const nlohmann::json json = nlohmann::json::parse(text->text, nullptr, false);
        if (json.is_discarded()) {
            engine::Log::Error("[JSON]: " + file + " is not valid JSON");
            return std::nullopt;
        }
        // The text comes from a content file: a record of the wrong shape is
        // refused here rather than handed to the game.
        try {
            return json.get<T>();
        } catch (const nlohmann::json::exception& error) {
            engine::Log::Error("[JSON]: " + file + ": " + error.what());
            return std::nullopt;
        }
    }

    // Asks for the release of every loaded asset nothing holds any more; it
    // happens at the next frame, not in the middle of the caller's work.
    void UnloadUnusedAssets();
    bool needUnload() const { return _needUnload; }

    void Update() override;
    bool WouldActNow() const override { return _needUnload; }

    // Whether a file of any kind stands for `path` (a broken file counts: it
    // is there, it only failed to load).
    bool HasAssetFile(const std::string& path) const;

protected:
    // A loading report, written only when the services' configuration turns
    // the resource-loading log category on.
    void DebugLog(const std::string& message) const;

    template <class T>
    static std::string ShortName() {
        if constexpr (std::is_same_v<T, engine::SceneObject>) return "GameObject";
        else if constexpr (std::is_same_v<T, engine::Sprite>) return "Sprite";
        else if constexpr (std::is_same_v<T, engine::TextAsset>) return "TextAsset";
        else if constexpr (std::is_same_v<T, engine::JsonAsset>) return "JsonAsset";
        else if constexpr (std::is_same_v<T, engine::AnimationClip>) return "AnimationClip";
        else return "Object";
    }

private:
    bool _needUnload = false;
};

}  // namespace Pendra
