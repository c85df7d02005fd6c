#pragma once
// One trace line as the trace rules read it. A field that is missing was not
// traced, so a rule that needs it cannot apply; a field that is there with the
// wrong type is itself a broken rule, reported once per line and field.

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace testing_support {

using TraceJson = nlohmann::ordered_json;

// The broken rules found so far, each naming its line (counted from 1).
class TraceFailures {
public:
    void Add(std::size_t index, const std::string& why) {
        lines_.push_back("line " + std::to_string(index + 1) + ": " + why);
    }
    const std::vector<std::string>& lines() const { return lines_; }
    void Clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
};

// What one line number reads as in a failure: "line 12".
inline std::string LineName(std::size_t index) { return "line " + std::to_string(index + 1); }

class TraceLine {
public:
    TraceLine(const TraceJson& json, std::size_t index, TraceFailures& failures)
        : json_(json), index_(index), failures_(failures) {
        if (json_.is_object()) ev_ = Text("ev").value_or("");
    }

    bool IsObject() const { return json_.is_object(); }
    const std::string& ev() const { return ev_; }
    std::size_t index() const { return index_; }
    const TraceJson& json() const { return json_; }
    bool Has(const char* name) const { return json_.is_object() && json_.contains(name); }

    // A field of the line; none when it is missing or of the wrong type.
    std::optional<std::string> Text(const char* name) const { return Read<std::string>(name, false); }
    std::optional<bool> Flag(const char* name) const { return Read<bool>(name, false); }
    std::optional<int> Whole(const char* name) const { return Read<int>(name, false); }
    std::optional<double> Number(const char* name) const { return Read<double>(name, false); }

    // The same, for a field the event is defined with: missing is a failure too.
    std::optional<std::string> NeedText(const char* name) const { return Read<std::string>(name, true); }
    std::optional<bool> NeedFlag(const char* name) const { return Read<bool>(name, true); }
    std::optional<int> NeedWhole(const char* name) const { return Read<int>(name, true); }
    std::optional<double> NeedNumber(const char* name) const { return Read<double>(name, true); }

    // "player" or "challenger" from `side`; anything else is a failure.
    std::optional<std::string> Side() const {
        const std::optional<std::string> side = NeedText("side");
        if (!side) return std::nullopt;
        if (*side == "player" || *side == "challenger") return side;
        FailOnce("side", ev_ + " by an unknown side \"" + *side + "\"");
        return std::nullopt;
    }

    void Fail(const std::string& why) const { failures_.Add(index_, why); }

private:
    template <class T>
    std::optional<T> Read(const char* name, bool needed) const {
        if (!json_.is_object()) return std::nullopt;
        const std::string event = ev_.empty() ? "the line" : ev_;
        const auto found = json_.find(name);
        if (found == json_.end()) {
            if (needed) FailOnce(name, event + " has no " + name);
            return std::nullopt;
        }
        if (!Holds<T>(*found)) {
            FailOnce(name, event + " field " + name + " is not " + Kind<T>() + ": " + found->dump());
            return std::nullopt;
        }
        return found->template get<T>();
    }

    template <class T>
    static bool Holds(const TraceJson& value) {
        if constexpr (std::is_same_v<T, std::string>) return value.is_string();
        if constexpr (std::is_same_v<T, bool>) return value.is_boolean();
        if constexpr (std::is_same_v<T, int>) return value.is_number_integer();
        if constexpr (std::is_same_v<T, double>) return value.is_number();
        return false;
    }

    template <class T>
    static const char* Kind() {
        if constexpr (std::is_same_v<T, std::string>) return "a string";
        if constexpr (std::is_same_v<T, bool>) return "true or false";
        if constexpr (std::is_same_v<T, int>) return "a whole number";
        return "a number";
    }

    // Several rules read the same field: its fault is reported once.
    void FailOnce(const std::string& field, const std::string& why) const {
        if (reported_.insert(field).second) Fail(why);
    }

    const TraceJson& json_;
    std::size_t index_;
    TraceFailures& failures_;
    std::string ev_;
    mutable std::set<std::string> reported_;
};

}  // namespace testing_support
