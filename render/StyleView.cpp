#include "render/StyleView.h"

namespace spotlark {

StyleView::StyleView(QSizeF size, QObject* parent) : QObject(parent), size_(size) {}

void StyleView::setSize(QSizeF size) {
    size_ = size;
    emit needsDisplay();
}

void StyleView::moveToWindow(QObject* window) {
    window_ = window;
    didMoveToWindow();
}

}  // namespace spotlark
