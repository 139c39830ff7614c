/*
 * Turns a CursorStyle into a newly made view of the given size, owned by the caller. The timer
 * factory is moved into the halo view and unused for other styles.
 */
#include "render/CursorCrosshairRingView.h"
#include "render/CursorHaloRingView.h"
#include "render/CursorRingView.h"
#include "render/CursorShapeView.h"
#include "render/StyleView.h"

namespace spotlark {

std::unique_ptr<StyleView> makeStyleView(CursorStyle style, QSizeF size,
                                         RepeatingTimerFactory haloTimerFactory) {
    switch (style) {
        case CursorStyle::enlarge:
            return std::make_unique<CursorShapeView>(size);
        case CursorStyle::ring:
            return std::make_unique<CursorRingView>(size);
        case CursorStyle::crosshairRing:
            return std::make_unique<CursorCrosshairRingView>(size);
        case CursorStyle::haloRing:
            return std::make_unique<CursorHaloRingView>(size, std::move(haloTimerFactory));
    }
    // Reached when `style` holds a value none of the cases names.
    return std::make_unique<CursorShapeView>(size);
}

}  // namespace spotlark
