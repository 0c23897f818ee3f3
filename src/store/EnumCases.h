#pragma once

#include <QtGlobal>

#include <array>
#include <optional>

// Stored enumerations keep their integer raw values in the store, the
// settings and files. Each enumeration lists its cases once, in declaration
// order, by specialising EnumCases:
//
//   template <> struct EnumCases<PreviewWindowPosition> {
//       static constexpr std::array all{PreviewWindowPosition::nextToCursor, ...};
//   };
template <typename Enum> struct EnumCases;

template <typename Enum> constexpr const auto &allCases()
{
    return EnumCases<Enum>::all;
}

template <typename Enum> constexpr qint64 rawValue(Enum value)
{
    return static_cast<qint64>(value);
}

// The case whose raw value is `raw`, or none when no case has it.
template <typename Enum> constexpr std::optional<Enum> enumFromRawValue(qint64 raw)
{
    for (Enum value : EnumCases<Enum>::all) {
        if (rawValue(value) == raw)
            return value;
    }
    return std::nullopt;
}
