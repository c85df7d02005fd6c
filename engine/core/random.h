#pragma once
// One generator per world. Integers are uniform in [min, max) with the upper
// bound excluded; reals uniform in [min, max] with both bounds included.
// `SetSeed` fixes every draw of the run, shuffles included.

#include <cstdint>
#include <optional>
#include <random>

#include <glm/glm.hpp>

namespace engine {

// A draw uniform in [0, range) (range above 0), the same on every standard
// library: std::uniform_int_distribution's way is left to each, and a seed
// must deal the same cards in the browser as on the desktop. It is the way
// GCC's library draws from a 32-bit generator (Lemire's multiply and reject),
// so seeded runs repeat the desktop build's earlier ones.
std::uint32_t UniformBelow(std::mt19937& generator, std::uint32_t range);
// Uniform in [min, max); min when max <= min.
int UniformInt(std::mt19937& generator, int min, int max);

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
