/*
 * Wraps an engine world so that tests can step it by a fixed time and search what it logged. Both
 * constructors end in Capture, which starts collecting log lines; the queries then scan that list.
 */
#include "test_world.h"

namespace testing_support {

namespace {
// A null `level` accepts lines of any level.
bool Contains(const std::vector<engine::LogLine>& logs, std::string_view text, const engine::LogLevel* level) {
    for (const auto& line : logs) {
        if (level && line.level != *level) continue;
        if (line.text.find(text) != std::string::npos) return true;
    }
    return false;
}
}  // namespace

TestWorld::TestWorld() : world_(nulls_.devices()) { Capture(); }

TestWorld::TestWorld(engine::Devices devices) : world_(std::move(devices)) { Capture(); }

void TestWorld::Capture() {
    world_.MakeCurrent();
    world_.logger().SetStderr(false);
    // The sink holds `this`, so the object must stay at its address while the world can log.
    world_.logger().AddSink([this](const engine::LogLine& line) { logs_.push_back(line); });
    world_.trace().OpenMemory();
}

TestWorld::~TestWorld() = default;

void TestWorld::Step(int frames) {
    // Another world may have become current since the last step, so each stepping method claims
    // that place again.
    world_.MakeCurrent();
    world_.StepFrames(frames, STEP);
}

void TestWorld::StepSeconds(float seconds) {
    world_.MakeCurrent();
    world_.StepSeconds(seconds, STEP);
}

void TestWorld::StepWithInput(engine::InputFrame input) {
    world_.MakeCurrent();
    world_.Step(STEP, std::move(input));
}

engine::SceneObject& TestWorld::Object(const std::string& name, engine::SceneObject* parent) {
    return world_.CreateObject(name, parent);
}

bool TestWorld::HasError(std::string_view substring) const {
    const engine::LogLevel level = engine::LogLevel::Error;
    return Contains(logs_, substring, &level);
}

bool TestWorld::HasWarning(std::string_view substring) const {
    const engine::LogLevel level = engine::LogLevel::Warning;
    return Contains(logs_, substring, &level);
}

bool TestWorld::HasLog(std::string_view substring) const { return Contains(logs_, substring, nullptr); }

// Counts each error line, repeats included.
int TestWorld::ErrorCount() const {
    int n = 0;
    for (const auto& line : logs_) n += line.level == engine::LogLevel::Error ? 1 : 0;
    return n;
}

}  // namespace testing_support
