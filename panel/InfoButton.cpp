/*
 * Opens a help popover on a click and keeps a guarded pointer to it, which doubles as the
 * presented state; the icon is redrawn when the palette changes.
 */
#include "panel/InfoButton.h"

#include <QEvent>

#include "announcements/ui/AnnouncementIcons.h"
#include "panel/InfoPopover.h"

namespace spotlark {

InfoButton::InfoButton(QString text, QWidget* parent)
    : QToolButton(parent), text_(std::move(text)) {
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(tr("More information"));
    setAccessibleDescription(text_);
    setToolTip(tr("More information"));
    updateIcon();
    connect(this, &QToolButton::clicked, this, &InfoButton::present);
}

void InfoButton::present() {
    // A click while the popover is open neither replaces it nor emits the signal again.
    if (popover_) return;
    popover_ = new InfoPopover(text_, this);
    connect(popover_, &InfoPopover::closed, this, [this] {
        // Cleared by hand because closed comes from the hide event, before the popover is deleted
        // and the pointer turns null by itself; otherwise listeners would still see isPresented()
        // as true.
        popover_ = nullptr;
        emit isPresentedChanged();
    });
    popover_->popUp();
    emit isPresentedChanged();
}

void InfoButton::updateIcon() {
    // Drawn in the dimmed text colour, as a secondary element of the heading.
    QPalette secondary = palette();
    secondary.setColor(QPalette::WindowText, palette().color(QPalette::PlaceholderText));
    setIcon(announcementIcon(QStringLiteral("dialog-information"), AnnouncementGlyph::information,
                             secondary));
}

void InfoButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) updateIcon();
    QToolButton::changeEvent(event);
}

}  // namespace spotlark
