#pragma once

#include <QRect>
#include <optional>

namespace spotlark {

// Where a program cannot put its own windows where it likes (a Wayland client cannot), the
// compositor places the window Spotlark shows next, on request: the panel beside the tray icon.
// Where Spotlark places its windows itself, there is no WindowPlacer.
class WindowPlacer {
public:
    WindowPlacer() = default;
    WindowPlacer(const WindowPlacer&) = delete;
    WindowPlacer& operator=(const WindowPlacer&) = delete;
    virtual ~WindowPlacer() = default;

    // Asks for the next window Spotlark shows, right after this call, to be put beside `anchor`
    // (a rectangle in Qt's global coordinates) or, without one, beside the pointer, where the
    // user just clicked: below the anchor in the upper half of its screen and above it in the
    // lower half, centred on it, inside the screen's available area. Returns the anchor the
    // window goes beside (the pointer's rectangle where none was given) when the request was
    // taken; where not, the window opens wherever the desktop puts it.
    virtual std::optional<QRect> placeNextWindow(const std::optional<QRect>& anchor) = 0;
};

}  // namespace spotlark
