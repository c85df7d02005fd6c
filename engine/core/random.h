#pragma once
// One generator per world. Integers are uniform in [min, max) with the upper
// bound excluded; reals uniform in [min, max] with both bounds included.
// `SetSeed` fixes every draw of the run, shuffles included.

#include <cstdint>
#include <optional>
#include <random>

#include <glm/glm.hpp>

namespace engine {

class RandomGenerator {
public:
    RandomGenerator();  // seeded from the clock until SetSeed
    explicit RandomGenerator(std::uint32_t seed);

    void SetSeed(std::uint32_t seed);
    bool seeded() const { return seeded_; }

    int Range(int min, int max);          // [min, max); min when max <= min
    float Range(float min, float max);    // [min, max]
    float value();                        // [0, 1]
    glm::vec3 insideUnitSphere();
    glm::vec2 insideUnitCircle();
    std::mt19937& engine() { return engine_; }

private:
    std::mt19937 engine_;
    bool seeded_ = false;
};

// Where a shuffle draws from: the world generator when the run is seeded,
// otherwise a fresh clock-seeded generator of its own.
class ShuffleSource {
public:
    ShuffleSource();
    int Range(int min, int max);  // [min, max)

private:
    std::optional<RandomGenerator> own_;
    RandomGenerator* shared_ = nullptr;
};

// The current world's generator, Unity-style statics.
class Random {
public:
    static int Range(int min, int max);
    static float Range(float min, float max);
    static float value();
    static glm::vec3 insideUnitSphere();
    static glm::vec2 insideUnitCircle();
    static void SetSeed(std::uint32_t seed);
    static void InitState(std::uint32_t seed) { SetSeed(seed); }
    static ShuffleSource Shuffle() { return ShuffleSource(); }
    static RandomGenerator& Generator();
};

}  // namespace engine
