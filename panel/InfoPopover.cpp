#include "panel/InfoPopover.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "panel/PanelPlacement.h"

namespace spotlark {
namespace {

// How far the button's window lies from where Qt maps it to: nothing where Qt knows where its
// windows are (X11). On Wayland Qt cannot learn it and maps from the screen's corner, while the
// window, placed by the compositor where Spotlark asked, keeps that place as its geometry.
QPoint unmappedOffset(const QWidget& widget) {
    const QWidget* window = widget.window();
    return window->geometry().topLeft() - window->mapToGlobal(QPoint(0, 0));
}

}  // namespace

InfoPopover::InfoPopover(const QString& text, QWidget* button)
    : QFrame(button, Qt::Popup), button_(button) {
    setFrameShape(QFrame::StyledPanel);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* label = new QLabel(text, this);
    // Help texts are shown as written, never as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAccessibleName(text);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    setMaximumWidth(kMaximumWidth);
    setAccessibleName(tr("Help"));
}

void InfoPopover::popUp() {
    // A wrapped label reports a wide hint; measure the height at the widest allowed width.
    const int width = std::min(kMaximumWidth, sizeHint().width());
    const int height =
        std::max(layout()->totalMinimumSize().height(), layout()->totalHeightForWidth(width));
    resize(width, height);
    const QPoint offset = unmappedOffset(*button_);
    const QRect button(button_->mapToGlobal(QPoint(0, 0)) + offset, button_->size());
    const QScreen* screen = button_->screen();
    move((screen ? popoverPosition(button, size(), screen->availableGeometry())
                 : button.bottomLeft() + QPoint(0, 1)) -
         offset);
    show();
}

void InfoPopover::mousePressEvent(QMouseEvent* event) {
    // A popup receives every press while it is open; one on its own button must not close it.
    if (button_ &&
        button_->rect().contains(button_->mapFromGlobal(event->globalPosition().toPoint()))) {
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void InfoPopover::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    emit closed();
}

}  // namespace spotlark
