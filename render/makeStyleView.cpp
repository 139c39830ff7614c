#include "render/CursorShapeView.h"
#include "render/StyleView.h"

namespace spotlark {

std::unique_ptr<StyleView> makeStyleView(CursorStyle style, QSizeF size) {
    switch (style) {
        case CursorStyle::enlarge:
        case CursorStyle::ring:
        case CursorStyle::crosshairRing:
        case CursorStyle::haloRing:
            break;
    }
    return std::make_unique<CursorShapeView>(size);
}

}  // namespace spotlark
