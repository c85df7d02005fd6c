#pragma once
// The world's clocks. `engine::Time()` reaches the current world's clock:
//   engine::Time().deltaTime()    frame duration times timeScale
//   engine::Time().unscaledDeltaTime()
// With a fixed step both clocks are simulated and no wall-clock time reaches
// the game, so a seeded run repeats exactly.

namespace engine {

class Clock {
public:
    float deltaTime() const { return static_cast<float>(deltaTime_); }
    float unscaledDeltaTime() const { return static_cast<float>(unscaledDeltaTime_); }
    float time() const { return static_cast<float>(time_); }
    float unscaledTime() const { return static_cast<float>(unscaledTime_); }
    // Double precision readings, for schedulers that compare long sums.
    double timeExact() const { return time_; }
    double deltaTimeExact() const { return deltaTime_; }
    double unscaledDeltaTimeExact() const { return unscaledDeltaTime_; }
    double unscaledTimeExact() const { return unscaledTime_; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    long long frameCount() const { return frameCount_; }
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // Starts a frame of `unscaledSeconds`: advances both clocks.
    void BeginFrame(double unscaledSeconds);

private:
    double deltaTime_ = 0.0;
    double unscaledDeltaTime_ = 0.0;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    float timeScale_ = 1.0f;
    long long frameCount_ = 0;
    int targetFrameRate_ = 60;
};

// The current world's clock (a still clock when there is no world).
Clock& Time();

}  // namespace engine
