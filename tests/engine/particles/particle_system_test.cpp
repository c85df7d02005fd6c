/*
 * Runs a particle emitter in a test world and checks how its particles are born, move, fade and
 * end. The fixture sets up a burst of 40 with a life of exactly one second; a test changes the
 * settings it needs, calls Play, and then steps the world or reads the particles directly.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/particles/particle_system.h"
#include "support/test_world.h"

namespace engine {
namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    ParticleSystemTest() : confetti(world.ObjectWith<ParticleSystem>("Confetti")) {
        confetti.burstCount = 40;
        confetti.startLifetime = {1.0f, 1.0f};
        confetti.startSpeed = {2.0f, 4.0f};
        confetti.coneAngle = 20.0f;
    }

    TestWorld world;
    ParticleSystem& confetti;
};

TEST_F(ParticleSystemTest, ABurstFliesInsideItsConeAndDiesAtTheEndOfItsLife) {
    confetti.gravity = glm::vec3(0.0f);
    confetti.Play();
    ASSERT_EQ(confetti.particleCount(), 40u);
    EXPECT_TRUE(confetti.isPlaying());

    // Fifteen steps make half a second, so without gravity each particle has covered speed * 0.5
    // and has half its life left.
    world.Step(15);
    for (const Particle& p : confetti.particles()) {
        const float speed = glm::length(p.velocity);
        EXPECT_GE(speed, 2.0f - 1e-4f);
        EXPECT_LE(speed, 4.0f + 1e-4f);
        // The cosine shrinks as the angle grows, so staying within 20 degrees of straight up means
        // a dot product of at least about 0.94.
        EXPECT_GE(glm::dot(p.velocity / speed, glm::vec3(0, 1, 0)), std::cos(glm::radians(20.0f)) - 1e-4f);
        EXPECT_NEAR(glm::length(p.position), speed * 0.5f, 1e-3f);
    }
    world.StepSeconds(0.6f);
    EXPECT_EQ(confetti.particleCount(), 0u);
    EXPECT_FALSE(confetti.isPlaying());
}

TEST_F(ParticleSystemTest, GravityPullsAndColourFadesOverLife) {
    confetti.coneAngle = 0.0f;
    confetti.startSpeed = {0.0f, 0.0f};
    confetti.gravity = {0.0f, -10.0f, 0.0f};
    confetti.startColors = {glm::vec4(1.0f, 0.5f, 0.0f, 1.0f)};
    confetti.colorOverLifetime = {{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)}};
    confetti.Play();

    world.Step(15);

    const Particle& p = confetti.particles().front();
    EXPECT_NEAR(p.velocity.y, -5.0f, 1e-3f);
    // Exact motion gives -1.25 (half of 10 * 0.5 * 0.5); the loose bound leaves room for the error
    // of moving in steps.
    EXPECT_LT(p.position.y, -1.0f);
    const glm::vec4 colour = confetti.ColorAt(p);
    // At half of its life the gradient's alpha is 0.5 and its green still 1, and both multiply the
    // start colour: 1 * 0.5 and 0.5 * 1.
    EXPECT_NEAR(colour.a, 0.5f, 1e-3f);
    EXPECT_NEAR(colour.g, 0.5f, 1e-6f);
}

TEST_F(ParticleSystemTest, TheSameSeedThrowsTheSameBurstWithoutTouchingTheGamesDraws) {
    world->random().SetSeed(7);
    // A second generator with the same seed tells the world's first draw in advance.
    const float expected = RandomGenerator(7).value();

    confetti.Play();
    const std::vector<Particle> first = confetti.particles();
    confetti.Clear();
    confetti.Play();

    ASSERT_EQ(confetti.particles().size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(confetti.particles()[i].velocity, first[i].velocity);
    EXPECT_EQ(world->random().value(), expected);
}

TEST_F(ParticleSystemTest, StopEndsTheEmissionAndLoopingBurstsAgainEachCycle) {
    confetti.looping = true;
    confetti.duration = 0.5f;
    confetti.burstCount = 3;
    confetti.startLifetime = {2.0f, 2.0f};
    confetti.Play();
    world.StepSeconds(0.5f);
    // Three at Play and three more at 0.5 s. With lives of two seconds none has died yet, so the
    // count shows the number of bursts.
    EXPECT_EQ(confetti.particleCount(), 6u);

    confetti.Stop();
    world.StepSeconds(0.5f);
    // A third burst would have been due by now, at 1.0 s.
    EXPECT_EQ(confetti.particleCount(), 6u);
    EXPECT_TRUE(confetti.isPlaying()) << "the particles in the air live on";
    EXPECT_FALSE(confetti.isEmitting());
}

TEST_F(ParticleSystemTest, LocalParticlesFollowTheEmitter) {
    confetti.simulationSpace = SimulationSpace::Local;
    confetti.gravity = glm::vec3(0.0f);
    confetti.startSpeed = {0.0f, 0.0f};
    confetti.Play();
    confetti.transform().SetPosition({5.0f, 0.0f, 0.0f});
    RenderContext context;
    CameraView view;

    confetti.AppendDraws(context, view);

    ASSERT_EQ(view.sprites.size(), 40u);
    // Column 3 of the matrix is its translation. Without speed or gravity only the emitter's move
    // after Play can bring the particles to x = 5.
    EXPECT_EQ(glm::vec3(view.sprites[0].model[3]), glm::vec3(5.0f, 0.0f, 0.0f));
}

}  // namespace
}  // namespace engine
