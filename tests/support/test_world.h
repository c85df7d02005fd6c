#pragma once
// A world for tests: current while it lives, stepping a fixed 1/30 s, with its
// log captured instead of printed and the trace kept in memory.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/device/null_devices.h"

namespace testing_support {

class TestWorld {
public:
    static constexpr float STEP = engine::World::FIXED_STEP;

    // Null devices that record what they were asked (read them with nulls()).
    TestWorld();
    explicit TestWorld(engine::Devices devices);
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;
    ~TestWorld();

    engine::World& world() { return world_; }
    engine::NullDevices& nulls() { return nulls_; }
    engine::World* operator->() { return &world_; }

    void Step(int frames = 1);
    void StepSeconds(float seconds);
    // One frame with this input (taps and keys are built from it).
    void StepWithInput(engine::InputFrame input);

    // A new active root object, or a child of `parent`.
    engine::SceneObject& Object(const std::string& name, engine::SceneObject* parent = nullptr);
    template <class T, class... Args>
    T& ObjectWith(const std::string& name, Args&&... args) {
        return Object(name).AddComponent<T>(std::forward<Args>(args)...);
    }

    const std::vector<engine::LogLine>& logs() const { return logs_; }
    bool HasError(std::string_view substring) const;
    bool HasWarning(std::string_view substring) const;
    bool HasLog(std::string_view substring) const;
    int ErrorCount() const;
    void ClearLogs() { logs_.clear(); }

    // The trace, in memory, parsed per line.
    std::vector<nlohmann::ordered_json> TraceEvents() const { return world_.trace().events(); }

private:
    void Capture();

    engine::NullDevices nulls_;
    engine::World world_;
    std::vector<engine::LogLine> logs_;
};

}  // namespace testing_support

// The test world by its short name, for suites that use it everywhere.
using testing_support::TestWorld;
