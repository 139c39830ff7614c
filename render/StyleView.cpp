#include "render/StyleView.h"

namespace spotlark {

StyleView::StyleView(QSizeF size, QObject* parent) : OverlayContent(parent), size_(size) {}

void StyleView::setSize(QSizeF size) {
    size_ = size;
    emit needsDisplay();
}

void StyleView::setAntialiased(bool antialiased) {
    if (antialiased == antialiased_) return;
    antialiased_ = antialiased;
    emit needsDisplay();
}

void StyleView::moveToWindow(QObject* window) {
    QObject::disconnect(windowDestroyed_);
    window_ = window;
    if (window) {
        // The original's view hears of its window going away; ours would not, and a halo
        // would animate on for a window that no longer exists.
        windowDestroyed_ =
            connect(window, &QObject::destroyed, this, [this] { moveToWindow(nullptr); });
    }
    didMoveToWindow();
}

void StyleView::setOnScreen(bool onScreen) {
    if (onScreen == onScreen_) return;
    onScreen_ = onScreen;
    didChangeOnScreen();
}

void StyleView::setAnimationCarried(bool carried) {
    if (carried == animationCarried_) return;
    animationCarried_ = carried;
    didChangeOnScreen();
}

}  // namespace spotlark
