/*
 * Emits, moves and draws short-lived particles. Play seeds the generator and throws the first
 * burst; Update then passes the frame's time to Simulate, which emits what the rate and cycle call
 * for, moves every particle and removes the expired ones. AppendDraws only reads the result and
 * adds one sprite per particle to the view. Positions are kept in the simulation space, so
 * emission and drawing must agree on which space that is.
 */
#include "engine/particles/particle_system.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/time.h"
#include "engine/util/math.h"

namespace engine {

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

// Takes the ends in either order. Equal ends return without using the generator, so widening a
// fixed range shifts all later draws for the same seed.
float ParticleSystem::RandomIn(const glm::vec2& range) {
    const float lo = std::min(range.x, range.y);
    const float hi = std::max(range.x, range.y);
    if (lo == hi) return lo;
    return std::uniform_real_distribution<float>(lo, hi)(random_);
}

glm::vec3 ParticleSystem::RandomDirection() {
    const glm::vec3 axis = glm::length(direction) > 0.0f ? glm::normalize(direction) : glm::vec3(0.0f, 1.0f, 0.0f);
    // Uniform over the cap of the cone: cos(theta) uniform in [cos(angle), 1].
    const float maxAngle = Mathf::Clamp(coneAngle, 0.0f, 180.0f) * Mathf::Deg2Rad;
    // At 60 degrees this draws from [0.5, 1]; at 180 from [-1, 1], the full sphere; at 0 the
    // result is the axis itself.
    const float cosTheta = RandomIn({std::cos(maxAngle), 1.0f});
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = RandomIn({0.0f, 2.0f * Mathf::PI});
    // The helper must not be parallel to the axis: their cross product would be zero and
    // normalising it would give NaN. A nearly vertical axis therefore takes x instead.
    const glm::vec3 helper = std::fabs(axis.y) < 0.99f ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 u = glm::normalize(glm::cross(helper, axis));
    const glm::vec3 v = glm::cross(axis, u);
    return axis * cosTheta + (u * std::cos(phi) + v * std::sin(phi)) * sinTheta;
}

void ParticleSystem::Play() {
    // Reseeding makes each Play repeat the same random sequence. Particles still in the air are
    // kept and count towards `maxParticles`.
    random_.seed(randomSeed);
    emitting_ = true;
    cycleTime_ = 0.0f;
    rateCarry_ = 0.0f;
    Emit(burstCount);
}

void ParticleSystem::Stop() { emitting_ = false; }

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    const bool world = simulationSpace == SimulationSpace::World && attached();
    const Transform* t = attached() ? &transform() : nullptr;
    // Particles over the cap are dropped, not queued: with 990 alive and a cap of 1000, a burst of
    // 30 adds 10.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < std::max(maxParticles, 0); ++i) {
        Particle p;
        const glm::vec3 localDirection = RandomDirection();
        glm::vec3 offset(0.0f);
        if (radius > 0.0f) {
            // The offset is drawn from the same cone as the flight direction. Its distance is
            // uniform, so particles start more densely near the centre.
            offset = RandomDirection() * RandomIn({0.0f, radius});
        }
        const float speedValue = RandomIn(startSpeed);
        if (world) {
            p.position = t->TransformPoint(offset);
            // Normalised again so that the emitter's transform can turn the direction but not
            // change the speed.
            p.velocity = glm::normalize(t->TransformDirection(localDirection)) * speedValue;
        } else {
            p.position = offset;
            p.velocity = localDirection * speedValue;
        }
        // The floor keeps the divisions by lifetime in ColorAt and AppendDraws away from zero.
        p.lifetime = std::max(RandomIn(startLifetime), 1e-3f);
        p.size = RandomIn(startSize);
        p.rotation = RandomIn(startRotation);
        p.angularVelocity = RandomIn(angularVelocity);
        if (!startColors.empty()) {
            p.startColor = startColors[std::uniform_int_distribution<std::size_t>(0, startColors.size() - 1)(random_)];
        }
        particles_.push_back(p);
    }
}

void ParticleSystem::Simulate(float seconds) {
    if (seconds <= 0.0f) return;
    if (emitting_) {
        cycleTime_ += seconds;
        if (rateOverTime > 0.0f) {
            // The fraction is carried between steps, or low rates would never emit. At 30 per
            // second and steps of 0.05 s, the first step makes 1.5, emits 1 and keeps 0.5; the
            // next reaches 2 and emits 2.
            rateCarry_ += rateOverTime * seconds;
            const int n = static_cast<int>(rateCarry_);
            rateCarry_ -= static_cast<float>(n);
            Emit(n);
        }
        if (cycleTime_ >= duration) {
            if (looping && duration > 0.0f) {
                // Keeps the overshoot, so cycles do not drift: 1.25 s into a 1 s cycle goes on
                // from 0.25. A step spanning several cycles still gives one burst.
                cycleTime_ = std::fmod(cycleTime_, duration);
                Emit(burstCount);
            } else {
                emitting_ = false;
            }
        }
    }
    // Gravity is in world space; a local simulation feels it through the emitter.
    glm::vec3 pull = gravity;
    if (simulationSpace == SimulationSpace::Local && attached()) pull = transform().InverseTransformDirection(gravity);
    // Drag 2 over 0.1 s keeps 0.8 of the velocity. The clamp stops a long step from reversing the
    // flight.
    const float keep = std::max(0.0f, 1.0f - drag * seconds);
    for (Particle& p : particles_) {
        p.age += seconds;
        p.velocity = (p.velocity + pull * seconds) * keep;
        p.position += p.velocity * seconds;
        p.rotation += p.angularVelocity * seconds;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleSystem::Update() {
    Simulate(useUnscaledTime ? Time().unscaledDeltaTime() : Time().deltaTime());
}

// Needs the keys in ascending time. Before the first key or after the last, both pointers meet on
// that key and its colour holds. Between keys at 0 and 0.5, an age share of 0.25 blends them half
// and half. The result multiplies the start colour.
glm::vec4 ParticleSystem::ColorAt(const Particle& p) const {
    if (colorOverLifetime.empty()) return p.startColor;
    const float t = Mathf::Clamp01(p.age / p.lifetime);
    const ColorKey* before = &colorOverLifetime.front();
    const ColorKey* after = &colorOverLifetime.back();
    for (std::size_t i = 0; i < colorOverLifetime.size(); ++i) {
        if (colorOverLifetime[i].time <= t) before = &colorOverLifetime[i];
        if (colorOverLifetime[i].time >= t) {
            after = &colorOverLifetime[i];
            break;
        }
    }
    const float span = after->time - before->time;
    const float k = span > 0.0f ? (t - before->time) / span : 0.0f;
    return p.startColor * (before->color + (after->color - before->color) * Mathf::Clamp01(k));
}

void ParticleSystem::AppendDraws(const RenderContext& context, CameraView& view) const {
    if (particles_.empty()) return;
    glm::vec4 uv(0.0f, 0.0f, 1.0f, 1.0f);
    glm::vec2 aspect(1.0f);
    TexturePtr texture;
    if (sprite && sprite->texture && sprite->texture->width > 0 && sprite->texture->height > 0) {
        texture = sprite->texture;
        const glm::vec2 ts(static_cast<float>(texture->width), static_cast<float>(texture->height));
        // The rect is in pixels, as x, y, width, height. A 64 by 32 rect at (128, 0) in a 256 by
        // 256 texture gives (0.5, 0, 0.25, 0.125) and an aspect of 2, so a particle's size is its
        // height.
        uv = glm::vec4(sprite->rect.x / ts.x, sprite->rect.y / ts.y, sprite->rect.z / ts.x, sprite->rect.w / ts.y);
        if (sprite->rect.w > 0.0f) aspect.x = sprite->rect.z / sprite->rect.w;
    }
    const bool local = simulationSpace == SimulationSpace::Local;
    const glm::mat4 toWorld = local ? transform().localToWorldMatrix() : glm::mat4(1.0f);
    const glm::quat facing = context.cameraRotation;
    for (const Particle& p : particles_) {
        const glm::vec3 at = local ? glm::vec3(toWorld * glm::vec4(p.position, 1.0f)) : p.position;
        const float life = Mathf::Clamp01(p.age / p.lifetime);
        const float size = p.size * Mathf::LerpUnclamped(1.0f, endSizeMultiplier, life);
        const glm::quat spin = glm::angleAxis(p.rotation * Mathf::Deg2Rad, glm::vec3(0.0f, 0.0f, 1.0f));
        DrawSprite& draw = view.sprites.emplace_back();
        draw.texture = texture;
        draw.uvRect = uv;
        draw.size = aspect * size;
        // The spin applies first, about the sprite's own z axis, and then the camera's rotation;
        // swapped, it would turn about the world's z axis. An emitter's scale moves local
        // particles but does not resize them.
        draw.model = glm::translate(glm::mat4(1.0f), at) * glm::mat4_cast(facing * spin);
        draw.color = ColorAt(p);
        draw.sortingOrder = sortingOrder;
    }
}

}  // namespace engine
