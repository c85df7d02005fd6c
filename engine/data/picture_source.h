#pragma once
// Pictures whose pixels are decoded when they are first shown. The loader
// reads a picture's file and its declared size (which is all layout and
// game logic ever read); the pixels come later, from a pool of worker
// threads that the windowed game runs before each frame is drawn. The game
// never waits on a picture and never reads pixels, so when a decode ends
// changes nothing it does; a headless run has no pool and decodes nothing.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#ifndef TRAPDOOR_WEB  // the browser build has no threads: its pool has no workers
#include <stop_token>
#include <thread>
#endif

#include "engine/render/render_list.h"

namespace engine {

class PictureSource {
public:
    enum class State { Waiting, Queued, Decoding, Done, Failed };

    // `file` names the picture in error lines.
    PictureSource(std::string file, std::vector<std::uint8_t> bytes);
    PictureSource(const PictureSource&) = delete;
    PictureSource& operator=(const PictureSource&) = delete;

    const std::string& file() const { return _file; }
    State state() const;
    bool finished() const;
    // The pixels once decoded; none before, and none when they do not decode.
    std::shared_ptr<const Image> pixels() const;
    // Why the pixels did not decode; empty otherwise.
    std::string error() const;

    // Decodes on this thread unless it is done, or waits for the worker that
    // has it; gives the pixels, or none when they do not decode.
    std::shared_ptr<const Image> Decode();
    // Waits until a worker has finished it or the deadline passes; true when finished.
    bool WaitUntil(std::chrono::steady_clock::time_point deadline) const;

    // How many pictures have been decoded in this process.
    static std::uint64_t DecodedCount();

private:
    friend class PicturePool;
    bool MarkQueued();
    void Unqueue();
    // Called by a worker: decodes unless someone else has taken it.
    void DecodeQueued();
    void Finish(std::shared_ptr<const Image> image, std::string reason);

    const std::string _file;
    mutable std::mutex _mutex;
    mutable std::condition_variable _finished;
    State _state = State::Waiting;
    std::vector<std::uint8_t> _bytes;  // freed once decoded
    std::shared_ptr<const Image> _image;
    std::string _error;
};

// The texture's pixels: its own, or its picture's once decoded.
std::shared_ptr<const Image> PixelsOf(const Texture& texture);
// The texture's pixels, decoding its picture on this thread if need be.
std::shared_ptr<const Image> DecodedPixelsOf(const Texture& texture);
// Whether the texture is a picture a pool is decoding (or about to).
bool IsDecodingPicture(const Texture& texture);

class PicturePool {
public:
    // At least one worker.
    explicit PicturePool(unsigned workers);
    ~PicturePool();
    PicturePool(const PicturePool&) = delete;
    PicturePool& operator=(const PicturePool&) = delete;

    // Hands the picture to the workers unless it is decoded or on its way.
    void Request(const std::shared_ptr<PictureSource>& picture);

    // Before a frame draws `list`: every picture it shows is decoded or on
    // its way. The caller helps and waits up to `budget` for them; what is
    // still missing draws as a placeholder this once, and is waited for
    // whatever it takes before the next frame, so a placeholder never stays
    // longer than a frame.
    void Prepare(const RenderList& list, std::chrono::microseconds budget);

    // Pictures carried over to the next frame.
    std::size_t lateCount() const { return _late.size(); }

private:
    std::mutex _mutex;
    std::deque<std::shared_ptr<PictureSource>> _queue;
    std::vector<std::shared_ptr<PictureSource>> _late;
#ifndef TRAPDOOR_WEB
    void Work(std::stop_token stop);

    std::condition_variable_any _work;
    std::vector<std::jthread> _workers;  // last: joined before the queue goes
#endif
};

}  // namespace engine
