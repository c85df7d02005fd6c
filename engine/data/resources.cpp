/*
 * Turns slash-separated paths under one content folder into shared, cached assets. A load checks
 * the path, tries the kind's extensions in order, then hands the file's bytes to that kind's
 * loader, or the path to its resolver, which loads what it needs itself. Results are cached by
 * kind and path, failures included, and templates built by folder factories have a cache of their
 * own. The maps are used without a lock, so calls must not overlap between threads.
 */
#include "engine/data/resources.h"

#include <algorithm>
#include <set>

#include "engine/data/assets.h"
#include "engine/core/log.h"
#include "engine/data/decoders.h"
#include "engine/data/encoded_clip.h"
#include "engine/data/picture_source.h"
#include "engine/data/json_util.h"
#include "engine/data/sprite.h"
#include "engine/device/devices.h"
#include "engine/render/render_list.h"

namespace engine {
namespace {

constexpr const char* SPRITE_SIDECAR = ".sprite";
// An Ogg sound longer than this (a music) is decoded while it plays, not held whole.
constexpr double STREAMED_SECONDS = 8.0;
// The full ending as a folder listing shows it. It has to stay SPRITE_SIDECAR plus ".json", or
// sidecars would turn up among the asset names.
constexpr const char* SPRITE_SIDECAR_FILE = ".sprite.json";

// Drops the folders and the last extension: "ui/button.png" gives "button".
std::string AssetName(const std::string& file) {
    return std::filesystem::path(file).stem().string();
}

bool EndsWith(const std::string& text, const std::string& suffix) {
    // The size test comes first, since the subtraction would wrap around for a text shorter than
    // the suffix.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The sidecar of a sprite: where its pivot, scale, border and sub-rect are set.
bool ReadSpriteSettings(const nlohmann::json& json, Sprite& sprite, std::string& error) {
    // Reasons are gathered instead of stopping at the first, so one error line names everything
    // wrong in the sidecar.
    std::vector<std::string> reasons;
    const JsonErrorSink sink = [&reasons](const std::string& reason) { reasons.push_back(reason); };
    if (!json.is_object()) {
        error = "expected an object, found " + JsonKindName(json);
        return false;
    }
    ReadField(json, "pivot", sprite.pivot, sink);
    ReadField(json, "pixelsPerUnit", sprite.pixelsPerUnit, sink);
    if (const auto border = json.find("border"); border != json.end()) {
        if (!border->is_object()) {
            sink("'border': expected an object {left, top, right, bottom}, found " + JsonKindName(*border));
        } else {
            // A side under any other name would leave that side unsliced, and
            // the picture quietly stretched: it is named instead.
            for (const auto& [side, value] : border->items()) {
                if (side != "left" && side != "top" && side != "right" && side != "bottom") {
                    sink("'border': unknown side '" + side + "' (expected left, top, right, bottom)");
                }
            }
            // The border is packed as x left, y top, z right, w bottom.
            ReadField(*border, "left", sprite.border.x, sink);
            ReadField(*border, "top", sprite.border.y, sink);
            ReadField(*border, "right", sprite.border.z, sink);
            ReadField(*border, "bottom", sprite.border.w, sink);
        }
    }
    if (const auto rect = json.find("rect"); rect != json.end()) {
        if (!rect->is_object()) {
            sink("'rect': expected an object {x, y, w, h}, found " + JsonKindName(*rect));
        } else {
            // The rect is packed as x, y, then z for the width and w for the height. The caller
            // has already set it to the whole picture.
            ReadField(*rect, "x", sprite.rect.x, sink);
            ReadField(*rect, "y", sprite.rect.y, sink);
            ReadField(*rect, "w", sprite.rect.z, sink);
            ReadField(*rect, "h", sprite.rect.w, sink);
        }
    }
    // Ranges are checked once every field has been read cleanly; otherwise a field of the wrong
    // type could bring a second, misleading complaint. The sprite's texture must be set by now,
    // since its size is the limit.
    if (reasons.empty()) {
        const float textureWidth = static_cast<float>(sprite.texture->width);
        const float textureHeight = static_cast<float>(sprite.texture->height);
        const glm::vec4& r = sprite.rect;
        const glm::vec4& b = sprite.border;
        if (sprite.pivot.x < 0 || sprite.pivot.x > 1 || sprite.pivot.y < 0 || sprite.pivot.y > 1) {
            reasons.push_back("'pivot' must lie in 0..1");
        }
        // Written as a negated test so that NaN is refused as well. The rect and border tests
        // below do the same.
        if (!(sprite.pixelsPerUnit > 0)) reasons.push_back("'pixelsPerUnit' must be above 0");
        // In a 64 pixel wide picture, x 48 with w 16 ends at 64 and passes; w 17 ends at 65 and is
        // refused.
        if (!(r.z > 0 && r.w > 0 && r.x >= 0 && r.y >= 0 && r.x + r.z <= textureWidth &&
              r.y + r.w <= textureHeight)) {
            reasons.push_back("'rect' must lie inside the " + std::to_string(sprite.texture->width) + "x" +
                              std::to_string(sprite.texture->height) + " picture");
        }
        // Opposite sides may meet but not overlap: in a rect 32 wide, left 20 and right 12 fit,
        // left 20 and right 13 do not.
        if (!(b.x >= 0 && b.y >= 0 && b.z >= 0 && b.w >= 0 && b.x + b.z <= r.z && b.y + b.w <= r.w)) {
            reasons.push_back("'border' must be positive and fit inside the rect");
        }
    }
    if (reasons.empty()) return true;
    error = reasons.front();
    for (std::size_t i = 1; i < reasons.size(); ++i) error += "; " + reasons[i];
    return false;
}

}  // namespace

Resources::Resources(std::filesystem::path contentRoot) : _root(std::move(contentRoot)), _folder(_root) {
    // The object stays usable without its folder: lookups test is_open and find nothing, so this
    // is told once and not again for each asset.
    if (!_folder.is_open()) {
        Log::Error("Resources: content folder " + _root.string() + " cannot be opened: " + _folder.openError());
    }
    RegisterBuiltInKinds();
}

void Resources::AddKind(std::type_index kind, std::vector<std::string> extensions, ErasedLoader loader) {
    // Registering a kind again replaces its extensions and loader. The null resolver is what makes
    // LoadErased take the path that reads bytes.
    _kinds[kind] = Kind{std::move(extensions), std::move(loader), nullptr};
    // Assets of a replaced kind are read anew by the new loader.
    std::erase_if(_cache, [kind](const auto& entry) { return entry.first.first == kind; });
}

void Resources::AddResolvedKind(std::type_index kind, std::vector<std::string> extensions, ErasedResolver resolver) {
    // The mirror of AddKind: the resolver is set and the byte loader stays null. Cached assets of
    // the kind are dropped here too.
    _kinds[kind] = Kind{std::move(extensions), nullptr, std::move(resolver)};
    std::erase_if(_cache, [kind](const auto& entry) { return entry.first.first == kind; });
}

// Some of these loaders capture this, so they are tied to the object at its present address.
void Resources::RegisterBuiltInKinds() {
    RegisterLoader<TextAsset>({".txt", ".json"}, [](std::span<const std::uint8_t> bytes, const std::string& file) {
        auto text = std::make_shared<TextAsset>();
        text->name = AssetName(file);
        text->text.assign(bytes.begin(), bytes.end());
        return LoadResult<TextAsset>{std::move(text), {}};
    });
    // The text kind takes .json files as well. The cache key holds the kind, so one file can be
    // kept both as text and as parsed JSON.
    RegisterLoader<JsonAsset>({".json"}, [](std::span<const std::uint8_t> bytes, const std::string& file) {
        std::string reason;
        auto parsed =
            ParseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), reason);
        if (!parsed) return LoadResult<JsonAsset>::Fail(reason);
        auto json = std::make_shared<JsonAsset>();
        json->name = AssetName(file);
        json->json = std::move(*parsed);
        return LoadResult<JsonAsset>{std::move(json), {}};
    });
    // A picture's pixels wait until it is shown (see PictureSource); its size
    // is read now, since layout needs it and a broken header is best told at once.
    RegisterLoader<Texture>({".png"}, [this](std::span<const std::uint8_t> bytes, const std::string& file) {
        std::string reason;
        int width = 0;
        int height = 0;
        if (!ReadPngSize(bytes, width, height, reason)) return LoadResult<Texture>::Fail(reason);
        auto texture = std::make_shared<Texture>();
        texture->width = width;
        texture->height = height;
        // The bytes are copied because the span belongs to the caller's buffer, which is gone once
        // the load returns.
        texture->picture =
            std::make_shared<PictureSource>(Describe(file), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        return LoadResult<Texture>{std::move(texture), {}};
    });
    // A sound keeps its file until a device plays it (see EncodedClip).
    RegisterLoader<AudioClipData>({".wav", ".ogg"}, [this](std::span<const std::uint8_t> bytes,
                                                           const std::string& file) {
        std::string reason;
        ClipFormat format;
        // The ending picks the format, not the content, so an Ogg file named .wav goes to the WAV
        // probe.
        const bool ogg = EndsWith(file, ".ogg");
        if (!(ogg ? ProbeOgg(bytes, format, reason) : ProbeWav(bytes, format, reason))) {
            return LoadResult<AudioClipData>::Fail(reason);
        }
        auto clip = std::make_shared<AudioClipData>();
        clip->name = AssetName(file);
        clip->id = NextResourceId();
        clip->channels = format.channels;
        clip->sampleRate = format.sampleRate;
        clip->frames = format.frames;
        // At 44100 Hz the limit is 8 x 44100 = 352800 frames: a clip of exactly that length is
        // held whole, one frame more is streamed. A WAV is never streamed, however long.
        clip->streamed = ogg && format.frames > static_cast<std::int64_t>(STREAMED_SECONDS * format.sampleRate);
        clip->encoded = std::make_shared<EncodedClip>(
            Describe(file), ogg ? EncodedClip::Format::Ogg : EncodedClip::Format::Wav,
            std::make_shared<const std::vector<std::uint8_t>>(bytes.begin(), bytes.end()), clip->streamed);
        return LoadResult<AudioClipData>{std::move(clip), {}};
    });
    AddResolvedKind(typeid(Sprite), {".png"},
                    [this](const std::string& path, const std::string& file,
                           std::string& error) -> std::shared_ptr<const void> {
                        // The texture is shared with Load<Texture> and reports its own failure.
                        auto texture = Load<Texture>(path);
                        // The error text stays empty, so LoadErased does not add a second line for
                        // the same failure.
                        if (!texture) return nullptr;
                        auto sprite = std::make_shared<Sprite>();
                        sprite->name = AssetName(file);
                        sprite->texture = texture;
                        sprite->rect = {0.0f, 0.0f, static_cast<float>(texture->width),
                                        static_cast<float>(texture->height)};
                        bool refused = false;
                        // For "ui/box" this looks for "ui/box.sprite.json".
                        const std::string sidecar = FindFile(path + SPRITE_SIDECAR, {".json"}, refused);
                        if (refused) return nullptr;
                        // A sidecar is optional; without one the sprite shows the whole picture
                        // with its default settings.
                        if (sidecar.empty()) return sprite;
                        std::vector<std::uint8_t> bytes;
                        std::string reason;
                        if (!ReadBytes(sidecar, bytes, reason)) {
                            // Logged here because the fault lies in the sidecar, while LoadErased
                            // would name the picture file. Leaving error empty keeps that second
                            // line away.
                            Log::Error("Resources: " + Describe(sidecar) + ": " + reason);
                            return nullptr;
                        }
                        const auto json = ParseJson(
                            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), reason);
                        if (!json || !ReadSpriteSettings(*json, *sprite, reason)) {
                            Log::Error("Resources: " + Describe(sidecar) + ": " + reason);
                            return nullptr;
                        }
                        (void)error;
                        return sprite;
                    });
}

// Works on the text alone and does not touch the disk. The reason is set just when the path is
// refused.
bool Resources::IsAcceptablePath(const std::string& path, std::string& reason) {
    if (path.empty()) {
        reason = "empty path";
        return false;
    }
    if (path.find('\0') != std::string::npos) {
        reason = "contains a NUL character";
        return false;
    }
    if (path.find('\\') != std::string::npos) {
        reason = "contains a backslash (paths are separated by /)";
        return false;
    }
    if (path.front() == '/') {
        reason = "is absolute";
        return false;
    }
    std::size_t start = 0;
    while (start <= path.size()) {
        // The minimum turns "no further slash" into the end of the text, so the last segment is
        // checked like the others.
        const std::size_t end = std::min(path.find('/', start), path.size());
        // A whole segment has to be "..": "a/../b" is refused, while "a..b" and "a/..b" pass.
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) {
            reason = "climbs out with ..";
            return false;
        }
        start = end + 1;
    }
    return true;
}

bool Resources::CheckPath(const std::string& path) const {
    std::string reason;
    if (IsAcceptablePath(path, reason)) return true;
    Log::Error("Resources: refused path \"" + path + "\": " + reason);
    return false;
}

std::string Resources::Describe(const std::string& file) const {
    return (_root / file).string();
}

std::string Resources::JoinPath(const std::string& folder, const std::string& name) {
    // An empty folder stands for the root. A slash put before the name would make the path
    // absolute, and CheckPath would refuse it.
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

// The first extension that has a file wins, so for sounds a .wav hides an .ogg of the same name.
// An empty result has two meanings: with refused false nothing is there, with refused true
// something is there that cannot be used and has been logged.
std::string Resources::FindFile(const std::string& path, const std::vector<std::string>& extensions,
                                bool& refused) const {
    refused = false;
    if (!_folder.is_open()) return {};
    for (const std::string& extension : extensions) {
        const std::string file = path + extension;
        std::string reason;
        switch (_folder.Probe(file, reason)) {
            case ContentFolder::Status::Ok: return file;
            case ContentFolder::Status::Absent: continue;
            case ContentFolder::Status::Refused:
                Log::Error("Resources: refused path \"" + path + "\": " + file + " " + reason);
                break;
            default: Log::Error("Resources: " + Describe(file) + ": " + reason); break;
        }
        // Reached by the two breaks above. The search ends here instead of trying the next
        // extension, which could hide the problem behind another file.
        refused = true;
        return {};
    }
    return {};
}

bool Resources::ReadBytes(const std::string& file, std::vector<std::uint8_t>& bytes, std::string& error) const {
    switch (_folder.Read(file, MAX_FILE_BYTES, bytes, error)) {
        case ContentFolder::Status::Ok: return true;
        // FindFile saw the file a moment ago, so an absent one has vanished between the probe and
        // the read.
        case ContentFolder::Status::Absent: error = "cannot be read: it is gone"; return false;
        default: return false;
    }
}

std::shared_ptr<const void> Resources::LoadErased(std::type_index kind, const std::string& path) {
    const auto foundKind = _kinds.find(kind);
    if (foundKind == _kinds.end()) {
        Log::Error("Resources: \"" + path + "\": no loader for assets of kind " + kind.name());
        return nullptr;
    }
    if (!CheckPath(path)) return nullptr;
    const auto key = std::make_pair(kind, path);
    // A hit may hold null, which is a failure already reported; the file is not tried again.
    if (const auto cached = _cache.find(key); cached != _cache.end()) return cached->second.asset;

    const Kind& loader = foundKind->second;
    bool refused = false;
    const std::string file = FindFile(path, loader.extensions, refused);
    if (file.empty()) {
        // Absent stays quiet and may appear later; a refusal is reported once.
        if (refused) _cache[key] = CacheEntry{nullptr};
        return nullptr;
    }

    std::string error;
    std::shared_ptr<const void> asset;
    // A resolver has priority and opens files itself; other kinds have their bytes read here.
    if (loader.fromPath) {
        // Copy: the resolver may load other kinds, which must not disturb this one.
        const ErasedResolver resolver = loader.fromPath;
        asset = resolver(path, file, error);
    } else {
        std::vector<std::uint8_t> bytes;
        if (ReadBytes(file, bytes, error)) {
            // Copied for the same reason as the resolver: the loader may register kinds while it
            // runs, which could replace the function being called.
            const ErasedLoader fromBytes = loader.fromBytes;
            asset = fromBytes(bytes, file, error);
        }
    }
    // A null asset with an empty error means that the loader or resolver has already logged the
    // cause.
    if (!asset && !error.empty()) Log::Error("Resources: " + Describe(file) + ": " + error);
    // A failure is kept too, so a broken file is reported once.
    _cache[key] = CacheEntry{asset};
    return asset;
}

std::vector<std::string> Resources::AssetNamesIn(std::type_index kind, const std::string& folder) {
    const auto foundKind = _kinds.find(kind);
    if (foundKind == _kinds.end()) {
        Log::Error("Resources: \"" + folder + "\": no loader for assets of kind " + kind.name());
        return {};
    }
    if (!_folder.is_open()) return {};
    // An empty folder means the root here, though CheckPath refuses an empty path.
    if (!folder.empty() && !CheckPath(folder)) return {};
    std::vector<ContentFolder::Entry> entries;
    std::string reason;
    switch (_folder.List(folder, entries, reason)) {
        case ContentFolder::Status::Ok: break;
        case ContentFolder::Status::Absent:
        // A missing folder is not an error and gives an empty list.
        case ContentFolder::Status::NotAFolder: return {};
        case ContentFolder::Status::Refused:
            Log::Error("Resources: refused path \"" + folder + "\": " + reason);
            return {};
        default: Log::Error("Resources: " + Describe(folder) + ": " + reason); return {};
    }
    // The set sorts the names and merges doubles: "hit.wav" and "hit.ogg" give "hit" once, which
    // is also the path that a load expects.
    std::set<std::string> names;
    for (const ContentFolder::Entry& entry : entries) {
        const std::string& fileName = entry.name;
        // A sprite's sidecar belongs to its sprite, not to the folder's text assets.
        if (EndsWith(fileName, SPRITE_SIDECAR_FILE)) continue;
        for (const std::string& extension : foundKind->second.extensions) {
            // The file name must be longer than the extension, so a file called just ".png" does
            // not yield an empty name.
            if (fileName.size() > extension.size() && EndsWith(fileName, extension)) {
                names.insert(fileName.substr(0, fileName.size() - extension.size()));
                break;
            }
        }
    }
    return {names.begin(), names.end()};
}

// Trailing slashes are cut so that "enemies/" and "enemies" are one entry, and because
// LoadTemplate expects the slash right after the folder's name.
void Resources::RegisterTemplateFactory(std::string folder, TemplateFactory factory) {
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    _factories[std::move(folder)] = std::move(factory);
}

Ref<SceneObject> Resources::LoadTemplate(const std::string& path) {
    if (!CheckPath(path)) return {};
    if (const auto kept = _templates.find(path); kept != _templates.end()) {
        // A failed entry holds no object, so this returns an empty reference and logs nothing
        // more.
        if (kept->second.failed || kept->second.object) return kept->second.object;
        // The kept template was destroyed; build it again.
    }
    // The deepest registered folder holding the path.
    const TemplateFactory* factory = nullptr;
    std::size_t depth = 0;
    for (const auto& [folder, candidate] : _factories) {
        // The character after the folder must be a slash: "enemies" holds "enemies/bat" but not
        // "enemies2/bat". An empty folder name holds every path.
        const bool holds = folder.empty() || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                                              path[folder.size()] == '/');
        // The null test lets the root's factory in at depth 0; a longer folder then replaces it.
        // With "enemies" and "enemies/boss" registered, "enemies/boss/king" goes to the second,
        // whatever the map's order.
        if (holds && (factory == nullptr || folder.size() >= depth)) {
            factory = &candidate;
            depth = folder.size();
        }
    }
    // Loaded before the factory is checked, so a missing file stays quiet even where no factory is
    // registered.
    const auto json = Load<JsonAsset>(path);
    if (!json) {
        // A file that is there but was refused or did not parse was reported
        // by the load, which keeps its failure; keep it here too.
        if (_cache.contains(std::make_pair(std::type_index(typeid(JsonAsset)), path))) {
            _templates[path] = TemplateEntry{{}, true};
        }
        return {};
    }
    if (factory == nullptr) {
        Log::Error(path + ": no template factory for its folder");
        _templates[path] = TemplateEntry{{}, true};
        return {};
    }
    // Copy: a factory may register or load other templates while it runs.
    const TemplateFactory build = *factory;
    TemplateResult result = build(json->json, path);
    if (!result.object) {
        // The factory's own reason is used when it gives one.
        Log::Error(path + ": " + (result.error.empty() ? std::string("the factory built nothing") : result.error));
        _templates[path] = TemplateEntry{{}, true};
        return {};
    }
    // Stored after the factory has returned, since templates loaded during the build may add
    // entries to the same map.
    _templates[path] = TemplateEntry{result.object, false};
    return result.object;
}

void Resources::ForgetErased(std::type_index kind, const std::string& path) {
    const auto kept = _cache.find(std::make_pair(kind, path));
    // A use count of 1 means that the cache is the last holder. An asset still in use stays, so a
    // later load does not make a second copy, and a kept failure stays so that it is not reported
    // again.
    if (kept != _cache.end() && kept->second.asset && kept->second.asset.use_count() == 1) _cache.erase(kept);
}

void Resources::UnloadUnused() {
    // One pass may not free everything: a texture visited before the unused sprite that holds it
    // still counts 2, and goes on the next call. Kept failures are left in place.
    std::erase_if(_cache, [](const auto& entry) { return entry.second.asset && entry.second.asset.use_count() == 1; });
}

}  // namespace engine
