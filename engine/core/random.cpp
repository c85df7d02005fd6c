/*
 * Draws random numbers from a Mersenne Twister held by the current world, or by a static fallback
 * when there is none. Integer draws go through one multiply-and-reject routine, while reals scale
 * a raw draw, and the sphere and circle points are built from those reals. Seeding also sets a
 * flag that later shuffle sources read to decide whether to share the world's generator.
 */
#include "engine/core/random.h"

#include <chrono>
#include <cmath>

#include "engine/core/world.h"

namespace engine {

namespace {
std::uint32_t ClockSeed() {
    static std::uint32_t salt = 0;
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    // Two generators made in the same tick must still differ.
    return static_cast<std::uint32_t>(now) ^ (static_cast<std::uint32_t>(now >> 32)) ^ (++salt * 0x9E3779B9u);
}
}  // namespace

// The high half of draw * range is the result; the low half shows whether the draw must be
// rejected to keep results even. For range 6 the threshold is 2^32 mod 6 = 4: draw 2147483648
// gives high 3, low 0 and is drawn again, while 2147483649 gives high 3, low 6 and returns 3.
std::uint32_t UniformBelow(std::mt19937& generator, std::uint32_t range) {
    std::uint64_t product = std::uint64_t{static_cast<std::uint32_t>(generator())} * range;
    auto low = static_cast<std::uint32_t>(product);
    // The threshold is below range, so a low half of at least range passes without the costly
    // modulo.
    if (low < range) {
        const std::uint32_t threshold = (0u - range) % range;
        while (low < threshold) {
            product = std::uint64_t{static_cast<std::uint32_t>(generator())} * range;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<std::uint32_t>(product >> 32);
}

int UniformInt(std::mt19937& generator, int min, int max) {
    // An empty range returns without drawing, so the sequence does not advance.
    if (max <= min) return min;
    // Unsigned subtraction keeps wide spans from overflowing int: -2000000000 to 2000000000 gives
    // 4000000000.
    const std::uint32_t range = static_cast<std::uint32_t>(max) - static_cast<std::uint32_t>(min);
    return static_cast<int>(static_cast<std::uint32_t>(min) + UniformBelow(generator, range));
}

RandomGenerator::RandomGenerator() : engine_(ClockSeed()) {}

RandomGenerator::RandomGenerator(std::uint32_t seed) : engine_(seed), seeded_(true) {}

void RandomGenerator::SetSeed(std::uint32_t seed) {
    engine_.seed(seed);
    seeded_ = true;
}

int RandomGenerator::Range(int min, int max) { return UniformInt(engine_, min, max); }

float RandomGenerator::Range(float min, float max) {
    // A 32-bit draw over [0, 2^32 - 1] divided by its top reaches both ends.
    const double u = static_cast<double>(engine_()) / 4294967295.0;
    return static_cast<float>(static_cast<double>(min) + (static_cast<double>(max) - min) * u);
}

float RandomGenerator::value() { return Range(0.0f, 1.0f); }

glm::vec3 RandomGenerator::insideUnitSphere() {
    for (;;) {
        const glm::vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        // Points in the cube's corners are thrown away, which keeps the density even; about 52 in
        // 100 tries pass, so the number of draws varies.
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

glm::vec2 RandomGenerator::insideUnitCircle() {
    for (;;) {
        const glm::vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

// Sets exactly one of the two generators, which Range relies on. The choice is made once: seeding
// the world afterwards does not change an existing source, and a shared one must not outlive the
// world.
ShuffleSource::ShuffleSource() {
    World* world = World::Current();
    if (world && world->random().seeded()) {
        shared_ = &world->random();
    } else {
        own_.emplace();
    }
}

int ShuffleSource::Range(int min, int max) { return shared_ ? shared_->Range(min, max) : own_->Range(min, max); }

RandomGenerator& Random::Generator() {
    if (World* world = World::Current()) return world->random();
    static RandomGenerator fallback;
    return fallback;
}

int Random::Range(int min, int max) { return Generator().Range(min, max); }
float Random::Range(float min, float max) { return Generator().Range(min, max); }
float Random::value() { return Generator().value(); }
glm::vec3 Random::insideUnitSphere() { return Generator().insideUnitSphere(); }
glm::vec2 Random::insideUnitCircle() { return Generator().insideUnitCircle(); }
void Random::SetSeed(std::uint32_t seed) { Generator().SetSeed(seed); }

}  // namespace engine
