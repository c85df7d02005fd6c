/*
 * Decodes a picture at most once and shares the result between pool workers and the drawing
 * thread. A picture moves from Waiting through Queued and Decoding to Done or Failed under its own
 * mutex, and whichever thread sets Decoding owns the bytes. Finish publishes the result and wakes
 * the waiters. The pool's mutex guards just the queue; its list of late pictures has no lock, so
 * Prepare and lateCount belong on one thread.
 */
#include "engine/data/picture_source.h"

#include <algorithm>
#include <atomic>
#include <unordered_set>

#include "engine/core/log.h"
#include "engine/data/decoders.h"

namespace engine {
namespace {

std::atomic<std::uint64_t> decodedPictures{0};

// Every picture of the frame, once each, in drawing order.
std::vector<std::shared_ptr<PictureSource>> PicturesOf(const RenderList& list) {
    std::vector<std::shared_ptr<PictureSource>> pictures;
    std::unordered_set<const PictureSource*> seen;
    const auto add = [&](const TexturePtr& texture) {
        if (!texture || !texture->picture) return;
        // The set is keyed by the picture's address, so two textures that share one source add it
        // once.
        if (seen.insert(texture->picture.get()).second) pictures.push_back(texture->picture);
    };
    for (const CameraView& camera : list.cameras) {
        for (const DrawMesh& mesh : camera.meshes) add(mesh.texture);
        for (const DrawSprite& sprite : camera.sprites) add(sprite.texture);
    }
    for (const UiDraw& draw : list.ui) {
        if (const auto* quad = std::get_if<UiQuad>(&draw)) add(quad->texture);
    }
    return pictures;
}

}  // namespace

PictureSource::PictureSource(std::string file, std::vector<std::uint8_t> bytes)
    : _file(std::move(file)), _bytes(std::move(bytes)) {}

PictureSource::State PictureSource::state() const {
    const std::lock_guard lock(_mutex);
    return _state;
}

bool PictureSource::finished() const {
    const State now = state();
    return now == State::Done || now == State::Failed;
}

std::shared_ptr<const Image> PictureSource::pixels() const {
    const std::lock_guard lock(_mutex);
    return _image;
}

std::string PictureSource::error() const {
    const std::lock_guard lock(_mutex);
    return _error;
}

// Of several callers one gets true, which keeps a picture from entering a queue twice.
bool PictureSource::MarkQueued() {
    const std::lock_guard lock(_mutex);
    if (_state != State::Waiting) return false;
    _state = State::Queued;
    return true;
}

void PictureSource::Unqueue() {
    const std::lock_guard lock(_mutex);
    if (_state == State::Queued) _state = State::Waiting;
}

// A null image is what marks the picture as failed. The image, the reason and the state change
// under one lock, so a reader that sees Done also finds the pixels.
void PictureSource::Finish(std::shared_ptr<const Image> image, std::string reason) {
    {
        const std::lock_guard lock(_mutex);
        _image = std::move(image);
        _error = std::move(reason);
        _state = _image ? State::Done : State::Failed;
        // Swapping with an empty vector gives the memory back, where clear() would keep the
        // capacity.
        std::vector<std::uint8_t>().swap(_bytes);
    }
    // Failed decodes are counted too.
    decodedPictures.fetch_add(1);
    _finished.notify_all();
}

std::shared_ptr<const Image> PictureSource::Decode() {
    std::unique_lock lock(_mutex);
    if (_state == State::Decoding) {
        // Another thread has the bytes, so there is nothing to decode here. The predicate also
        // guards against spurious wake-ups.
        _finished.wait(lock, [this] { return _state == State::Done || _state == State::Failed; });
    }
    if (_state == State::Done || _state == State::Failed) return _image;
    // Waiting, or queued and not yet taken by a worker: decoded here.
    _state = State::Decoding;
    // The bytes are taken under the lock and decoded outside it, so state() and pixels() do not
    // block for the length of a decode.
    const std::vector<std::uint8_t> bytes = std::move(_bytes);
    lock.unlock();
    std::string reason;
    auto image = DecodePng(Bytes(bytes.data(), bytes.size()), reason);
    // The pointer is copied here, not moved, because it is returned below.
    Finish(image, std::move(reason));
    return image;
}

void PictureSource::DecodeQueued() {
    std::vector<std::uint8_t> bytes;
    {
        const std::lock_guard lock(_mutex);
        if (_state != State::Queued) return;  // taken by a thread that could not wait
        _state = State::Decoding;
        bytes = std::move(_bytes);
    }
    std::string reason;
    auto image = DecodePng(Bytes(bytes.data(), bytes.size()), reason);
    Finish(std::move(image), std::move(reason));
}

// A deadline already past does not block: the call just tells whether the picture is finished. A
// failed picture counts as finished.
bool PictureSource::WaitUntil(std::chrono::steady_clock::time_point deadline) const {
    std::unique_lock lock(_mutex);
    return _finished.wait_until(lock, deadline, [this] { return _state == State::Done || _state == State::Failed; });
}

std::uint64_t PictureSource::DecodedCount() { return decodedPictures.load(); }

std::shared_ptr<const Image> PixelsOf(const Texture& texture) {
    // A texture's own pixels win over its picture; with neither, the result is null.
    if (texture.pixels || !texture.picture) return texture.pixels;
    return texture.picture->pixels();
}

std::shared_ptr<const Image> DecodedPixelsOf(const Texture& texture) {
    if (texture.pixels || !texture.picture) return texture.pixels;
    return texture.picture->Decode();
}

bool IsDecodingPicture(const Texture& texture) {
    if (texture.pixels || !texture.picture) return false;
    const PictureSource::State state = texture.picture->state();
    return state == PictureSource::State::Queued || state == PictureSource::State::Decoding;
}

PicturePool::PicturePool(unsigned workers) {
#ifdef TRAPDOOR_WEB
    (void)workers;  // the drawing thread decodes everything in Prepare
#else
    // With zero workers nothing would empty the queue, so 0 becomes 1.
    workers = std::max(1u, workers);
    for (unsigned i = 0; i < workers; ++i) {
        _workers.emplace_back([this](std::stop_token stop) { Work(stop); });
    }
#endif
}

PicturePool::~PicturePool() {
#ifndef TRAPDOOR_WEB
    // All workers are asked to stop before the first join, so they wind down side by side.
    for (std::jthread& worker : _workers) worker.request_stop();
    _work.notify_all();
    // Clearing joins the threads, after any decode in hand has ended. From here on the queue can
    // be read without the lock.
    _workers.clear();
#endif
    // What no worker took goes back to waiting, for whoever draws it next to decode.
    for (const auto& picture : _queue) picture->Unqueue();
}

void PicturePool::Request(const std::shared_ptr<PictureSource>& picture) {
    // Marking comes before queueing and releases the picture's lock first, so the picture's and
    // the pool's mutexes are never held together.
    if (!picture || !picture->MarkQueued()) return;
    {
        const std::lock_guard lock(_mutex);
        _queue.push_back(picture);
    }
#ifndef TRAPDOOR_WEB
    _work.notify_one();
#endif
}

#ifndef TRAPDOOR_WEB
void PicturePool::Work(std::stop_token stop) {
    while (true) {
        std::shared_ptr<PictureSource> next;
        {
            // The lock covers just taking one picture; decoding under it would leave the other
            // workers idle.
            std::unique_lock lock(_mutex);
            if (!_work.wait(lock, stop, [this] { return !_queue.empty(); })) return;
            next = std::move(_queue.front());
            _queue.pop_front();
        }
        next->DecodeQueued();
    }
}
#endif

void PicturePool::Prepare(const RenderList& list, std::chrono::microseconds budget) {
    // The deadline is set before the late pictures are decoded, so their time counts against the
    // budget. With a budget of 4 ms and 5 ms spent on late ones, no new picture is decoded here,
    // and those still unfinished become late in turn.
    const auto deadline = std::chrono::steady_clock::now() + budget;
    // What a frame already drew as a placeholder is finished now, whatever it takes.
    for (const auto& late : _late) late->Decode();
    _late.clear();

    std::vector<std::shared_ptr<PictureSource>> shown = PicturesOf(list);
    // Everything is queued before this thread starts to help, so the workers can decode other
    // pictures meanwhile.
    for (const auto& picture : shown) Request(picture);
    for (const auto& picture : shown) {
        if (picture->finished()) continue;
        // The drawing thread decodes what no worker has taken yet while it has time.
        if (std::chrono::steady_clock::now() < deadline && picture->state() == PictureSource::State::Queued) {
            // The deadline is tested before a decode, not during it, so one large picture can run
            // past it. If a worker takes the picture just after the test, Decode waits for that
            // worker.
            picture->Decode();
        } else if (!picture->WaitUntil(deadline)) {
            _late.push_back(picture);
        }
    }
}

}  // namespace engine
