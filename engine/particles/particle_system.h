#pragma once
// A small particle emitter for confetti and sparkles. Play() throws out a
// burst at once (and, with a rate, more while it plays); each particle flies
// from the emitter inside a cone around `direction`, falls with `gravity`,
// slows with `drag`, turns, shrinks or grows and changes colour over its life,
// and is drawn as a camera-facing sprite (or a plain quad without a sprite).
//
// The emitter draws its randomness from its own generator, seeded with
// `randomSeed`, so a cosmetic effect never changes what the game itself
// draws from the world's generator.

#include <cstdint>
#include <random>
#include <vector>

#include <glm/glm.hpp>

#include "engine/data/sprite.h"
#include "engine/scene3d/renderer.h"

namespace engine {

enum class SimulationSpace { Local, World };

struct ColorKey {
    float time = 0.0f;  // 0..1 of the particle's life
    glm::vec4 color{1.0f};
};

struct Particle {
    glm::vec3 position{0.0f};  // in the simulation space
    glm::vec3 velocity{0.0f};
    glm::vec4 startColor{1.0f};
    float rotation = 0.0f;         // degrees, about the view axis
    float angularVelocity = 0.0f;  // degrees per second
    float size = 1.0f;
    float age = 0.0f;
    float lifetime = 1.0f;
};

class ParticleSystem : public ComponentT<ParticleSystem, Renderer> {
public:
    // ---- emission ----
    float duration = 1.0f;       // seconds of one cycle
    bool looping = false;        // a new burst at each cycle
    bool playOnAwake = false;
    int burstCount = 30;
    float rateOverTime = 0.0f;   // particles per second while the cycle runs
    int maxParticles = 1000;

    // ---- start values, each uniform in [min, max] ----
    glm::vec2 startLifetime{1.0f, 1.0f};
    glm::vec2 startSpeed{5.0f, 5.0f};
    glm::vec2 startSize{0.1f, 0.1f};
    glm::vec2 startRotation{0.0f, 0.0f};    // degrees
    glm::vec2 angularVelocity{0.0f, 0.0f};  // degrees per second
    std::vector<glm::vec4> startColors{glm::vec4(1.0f)};  // one picked at random

    // ---- shape and motion ----
    glm::vec3 direction{0.0f, 1.0f, 0.0f};  // local to the emitter
    float coneAngle = 25.0f;                // degrees from `direction`
    float radius = 0.0f;                    // particles start inside this sphere
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};  // world units per second squared
    float drag = 0.0f;                      // share of speed lost per second
    SimulationSpace simulationSpace = SimulationSpace::World;
    bool useUnscaledTime = false;

    // ---- over life ----
    std::vector<ColorKey> colorOverLifetime;  // empty: start colour throughout
    float endSizeMultiplier = 1.0f;

    // ---- drawing ----
    SpritePtr sprite;  // none: a plain quad
    int sortingOrder = 0;
    std::uint32_t randomSeed = 1;

    void Awake() override;
    void Update() override;

    void Play();
    // Stops emitting; the particles in the air live out their lives.
    void Stop();
    void Clear();
    // Throws out `count` particles now.
    void Emit(int count);
    // Emitting, or particles still alive.
    bool isPlaying() const { return emitting_ || !particles_.empty(); }
    bool isEmitting() const { return emitting_; }
    std::size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }

    // Moves the particles by `seconds` (Update does this with the frame's time).
    void Simulate(float seconds);

    glm::vec4 ColorAt(const Particle& p) const;
    void AppendDraws(const RenderContext& context, CameraView& view) const override;

private:
    float RandomIn(const glm::vec2& range);
    glm::vec3 RandomDirection();

    std::vector<Particle> particles_;
    std::mt19937 random_{1};
    bool emitting_ = false;
    float cycleTime_ = 0.0f;
    float rateCarry_ = 0.0f;
};

}  // namespace engine
