#pragma once
// The ten appearance enumerations of a character. `None` (0) always means "not
// set": every question of that block answers no. Each enumeration has a name
// table in value order, so content files can name values ("BlondHair") and the
// attribute list can derive its question names from them.

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace Pendra {

enum class SkinColor { None = 0, IsWhite = 1, IsBlack = 2 };
enum class HairColor { None = 0, BlondHair = 1, BlackHair = 2, WhiteHair = 3, Ginger = 4 };
enum class Eyes { None = 0, EyesOpen = 1, EyesClosed = 2, Wink = 3 };
enum class EyesColor { None = 0, BrownEyes = 1, GreenEyes = 2, BlueEyes = 3 };
enum class Mouth { None = 0, Smiling = 1, Sad = 2 };
enum class Emotion { None = 0, Laughting = 1, Angry = 2, Surprised = 3 };
enum class Gender { None = 0, Man = 1, Woman = 2 };
enum class Hair { None = 0, Hairbun = 1, Bald = 2, Twintails = 3 };
enum class Nose { None = 0, BigNose = 1, LongNose = 2, SmallNose = 3 };
enum class Ears { None = 0, SmallEars = 1, BigEars = 2 };

// The value names of an enumeration, indexed by value (entry 0 is "None").
template <class T>
struct EnumNames;

template <>
struct EnumNames<SkinColor> {
    static constexpr std::array<std::string_view, 3> names{"None", "IsWhite", "IsBlack"};
};
template <>
struct EnumNames<HairColor> {
    static constexpr std::array<std::string_view, 5> names{"None", "BlondHair", "BlackHair", "WhiteHair",
                                                           "Ginger"};
};
template <>
struct EnumNames<Eyes> {
    static constexpr std::array<std::string_view, 4> names{"None", "EyesOpen", "EyesClosed", "Wink"};
};
template <>
struct EnumNames<EyesColor> {
    static constexpr std::array<std::string_view, 4> names{"None", "BrownEyes", "GreenEyes", "BlueEyes"};
};
template <>
struct EnumNames<Mouth> {
    static constexpr std::array<std::string_view, 3> names{"None", "Smiling", "Sad"};
};
template <>
struct EnumNames<Emotion> {
    static constexpr std::array<std::string_view, 4> names{"None", "Laughting", "Angry", "Surprised"};
};
template <>
struct EnumNames<Gender> {
    static constexpr std::array<std::string_view, 3> names{"None", "Man", "Woman"};
};
template <>
struct EnumNames<Hair> {
    static constexpr std::array<std::string_view, 4> names{"None", "Hairbun", "Bald", "Twintails"};
};
template <>
struct EnumNames<Nose> {
    static constexpr std::array<std::string_view, 4> names{"None", "BigNose", "LongNose", "SmallNose"};
};
template <>
struct EnumNames<Ears> {
    static constexpr std::array<std::string_view, 3> names{"None", "SmallEars", "BigEars"};
};

template <class T>
constexpr std::span<const std::string_view> EnumValueNames() {
    return EnumNames<T>::names;
}

// The value name of `value`; "" for a value outside the enumeration.
template <class T>
constexpr std::string_view EnumName(T value) {
    const auto index = static_cast<std::size_t>(value);
    const auto names = EnumValueNames<T>();
    return index < names.size() ? names[index] : std::string_view{};
}

// The value named `name` (exact, case-sensitive); none for an unknown name.
template <class T>
constexpr std::optional<T> EnumFromName(std::string_view name) {
    const auto names = EnumValueNames<T>();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<T>(i);
    }
    return std::nullopt;
}

}  // namespace Pendra
