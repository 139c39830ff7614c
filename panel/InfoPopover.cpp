#include "panel/InfoPopover.h"

#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

namespace spotlark {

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
    const int height = layout()->totalHeightForWidth(width);
    resize(width, height);
    QPoint topLeft = button_->mapToGlobal(QPoint(0, button_->height()));
    topLeft.rx() += (button_->width() - width) / 2;
    if (const QScreen* screen = button_->screen()) {
        const QRect available = screen->availableGeometry();
        topLeft.setX(std::clamp(topLeft.x(), available.left(),
                                std::max(available.left(), available.right() + 1 - width)));
    }
    move(topLeft);
    show();
}

void InfoPopover::mousePressEvent(QMouseEvent* event) {
    // A popup receives every press while it is open; one on its own button must not close it.
    if (button_ && button_->rect().contains(button_->mapFromGlobal(event->globalPosition().toPoint()))) {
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
