#pragma once

#include <QString>
#include <array>
#include <optional>

namespace spotlark {

// The four overlay looks. The raw value is what the preferences store keeps.
enum class CursorStyle { enlarge, ring, crosshairRing, haloRing };

inline constexpr std::array<CursorStyle, 4> kAllCursorStyles = {
    CursorStyle::enlarge, CursorStyle::ring, CursorStyle::crosshairRing, CursorStyle::haloRing};

inline QString rawValue(CursorStyle style) {
    switch (style) {
        case CursorStyle::enlarge: return QStringLiteral("enlarge");
        case CursorStyle::ring: return QStringLiteral("ring");
        case CursorStyle::crosshairRing: return QStringLiteral("crosshairRing");
        case CursorStyle::haloRing: return QStringLiteral("haloRing");
    }
    return QStringLiteral("enlarge");
}

// Exact, case-sensitive, whole-string match; the caller picks the fallback.
inline std::optional<CursorStyle> cursorStyleFromRawValue(const QString& text) {
    for (CursorStyle style : kAllCursorStyles) {
        if (rawValue(style) == text) return style;
    }
    return std::nullopt;
}

// The picker's display text; never persisted.
inline QString pickerLabel(CursorStyle style) {
    switch (style) {
        case CursorStyle::enlarge: return QStringLiteral("Enlarge");
        case CursorStyle::ring: return QStringLiteral("Ring");
        case CursorStyle::crosshairRing: return QStringLiteral("Crosshair");
        case CursorStyle::haloRing: return QStringLiteral("Halo");
    }
    return {};
}

}  // namespace spotlark
