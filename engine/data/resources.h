#pragma once
// The resource folders: assets found by their game path under one content
// root ("Characters/character0", "Sounds/Effects/button"). A path names an
// asset without its extension; each kind of asset knows which extensions it
// reads. A path never leaves the content root: files are opened beneath it
// without following any symbolic link (see ContentFolder). Each asset is
// loaded once and shared until nothing uses it and UnloadUnused() runs.
//
// Kinds known from the start: TextAsset (.txt, .json), JsonAsset (.json),
// Texture (.png), Sprite (.png plus an optional "<name>.sprite.json"), and
// AudioClipData (.wav, .ogg). Other modules add theirs with RegisterLoader.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/data/content_folder.h"

namespace engine {

// What a loader gives: the asset, or none and the reason it failed.
template <class T>
struct LoadResult {
    std::shared_ptr<const T> asset;
    std::string error;

    static LoadResult Fail(std::string reason) { return {nullptr, std::move(reason)}; }
};

// Turns a file's bytes into an asset. `file` is the file's path under the
// content root, extension included ("Animations/idle.json").
template <class T>
using AssetLoader = std::function<LoadResult<T>(std::span<const std::uint8_t> bytes, const std::string& file)>;

// What a template factory gives: a template object tree, or none and the reason.
struct TemplateResult {
    Ref<SceneObject> object;
    std::string error;
};
// Builds a template from the JSON at `path` (the asset path, no extension).
using TemplateFactory = std::function<TemplateResult(const nlohmann::json& json, const std::string& path)>;

class Resources {
public:
    // Every asset is looked up under `contentRoot`; a missing root is an error
    // line and every load gives none.
    explicit Resources(std::filesystem::path contentRoot);
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    const std::filesystem::path& root() const { return _root; }

    // No file of the content is read past this size; the largest shipped is
    // under a megabyte.
    static constexpr std::size_t MAX_FILE_BYTES = std::size_t{64} << 20;

    // The asset of kind T at `path`, or none: quietly when there is no such
    // file, with one error line naming the file when it does not decode, and
    // with one naming the path when the path is refused.
    template <class T>
    std::shared_ptr<const T> Load(const std::string& path) {
        return std::static_pointer_cast<const T>(LoadErased(typeid(T), path));
    }

    // Every asset of kind T directly in `folder`, keyed (and so ordered) by
    // asset name. Assets that fail to load are left out (each with its error).
    template <class T>
    std::map<std::string, std::shared_ptr<const T>> LoadAll(const std::string& folder) {
        std::map<std::string, std::shared_ptr<const T>> all;
        for (const std::string& name : AssetNamesIn(typeid(T), folder)) {
            if (auto asset = Load<T>(JoinPath(folder, name))) all.emplace(name, std::move(asset));
        }
        return all;
    }

    // Adds (or replaces) the kind T, read from files with these extensions
    // (".json"), tried in order.
    template <class T>
    void RegisterLoader(std::vector<std::string> extensions, AssetLoader<T> loader) {
        AddKind(typeid(T), std::move(extensions),
                [loader = std::move(loader)](std::span<const std::uint8_t> bytes, const std::string& file,
                                             std::string& error) -> std::shared_ptr<const void> {
                    LoadResult<T> result = loader(bytes, file);
                    if (!result.asset) error = result.error.empty() ? "the loader gave nothing" : result.error;
                    return result.asset;
                });
    }

    template <class T>
    bool HasLoader() const {
        return _kinds.contains(std::type_index(typeid(T)));
    }

    // Templates under `folder` ("Characters") are built by `factory` from their
    // JSON. The factory of the deepest folder that holds a path serves it.
    void RegisterTemplateFactory(std::string folder, TemplateFactory factory);

    // The template at `path`, built once and kept. None quietly when there is
    // no such JSON; none with the line "<path>: <reason>" when it cannot be built.
    Ref<SceneObject> LoadTemplate(const std::string& path);

    // Forgets every loaded asset that nothing else holds any more.
    void UnloadUnused();
    // Forgets the loaded asset of kind T at `path` unless something else still
    // holds it: a later load reads its file again. A failure stays kept, so a
    // broken file is still reported once.
    template <class T>
    void Forget(const std::string& path) {
        ForgetErased(typeid(T), path);
    }

    // Whether `path` may name an asset: relative, "/"-separated, without "..",
    // backslashes or NUL. The reason is set when it may not.
    static bool IsAcceptablePath(const std::string& path, std::string& reason);

private:
    // Reads the file at `file` (absolute, already checked) for the asset path `path`.
    using ErasedLoader = std::function<std::shared_ptr<const void>(std::span<const std::uint8_t> bytes,
                                                                   const std::string& file, std::string& error)>;
    // A kind that needs more than the file's bytes (a sprite's sidecar and texture).
    using ErasedResolver = std::function<std::shared_ptr<const void>(const std::string& path, const std::string& file,
                                                                     std::string& error)>;
    struct Kind {
        std::vector<std::string> extensions;
        ErasedLoader fromBytes;
        ErasedResolver fromPath;
    };
    struct CacheEntry {
        std::shared_ptr<const void> asset;  // none: failed, already reported
    };
    struct TemplateEntry {
        Ref<SceneObject> object;
        bool failed = false;
    };

    void AddKind(std::type_index kind, std::vector<std::string> extensions, ErasedLoader loader);
    void AddResolvedKind(std::type_index kind, std::vector<std::string> extensions, ErasedResolver resolver);
    void RegisterBuiltInKinds();

    std::shared_ptr<const void> LoadErased(std::type_index kind, const std::string& path);
    void ForgetErased(std::type_index kind, const std::string& path);
    std::vector<std::string> AssetNamesIn(std::type_index kind, const std::string& folder);

    // The file for `path` with one of `extensions` that exists inside the root;
    // empty when there is none. `refused` is set (and logged) when something
    // is there but cannot be read as a file: a symbolic link, a folder.
    std::string FindFile(const std::string& path, const std::vector<std::string>& extensions, bool& refused) const;
    bool ReadBytes(const std::string& file, std::vector<std::uint8_t>& bytes, std::string& error) const;
    bool CheckPath(const std::string& path) const;
    std::string Describe(const std::string& file) const;

    static std::string JoinPath(const std::string& folder, const std::string& name);

    std::filesystem::path _root;
    ContentFolder _folder;
    std::unordered_map<std::type_index, Kind> _kinds;
    std::map<std::pair<std::type_index, std::string>, CacheEntry> _cache;
    std::map<std::string, TemplateFactory> _factories;
    std::map<std::string, TemplateEntry> _templates;
};

}  // namespace engine
