/*
 * Shows the model's visible announcement as a row of icon, message and close button on a tinted
 * rounded background. The model drives it: its visibleChanged signal runs redraw, which hides the
 * banner or refills the child widgets, while paintEvent draws the background from the same model
 * state. A click on the close button goes only to the model, and the banner changes when the model
 * signals back. The model is not owned and may die first, so each use checks the QPointer.
 */
#include "announcements/ui/AnnouncementBannerView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QToolButton>

#include "announcements/AnnouncementViewModel.h"
#include "announcements/ui/AnnouncementIcons.h"
#include "announcements/ui/SeverityPresentation.h"
#include "announcements/ui/WrappingLabel.h"

namespace spotlark {
namespace {

constexpr int kPadding = 10;
constexpr int kSpacing = 8;
constexpr qreal kCornerRadius = 8;
constexpr qreal kBorderWidth = 1;
constexpr qreal kFillOpacity = 0.15;
constexpr qreal kBorderOpacity = 0.40;

QColor withOpacity(QColor color, qreal opacity) {
    // Scales the colour's own alpha instead of replacing it, so a tint that is already translucent
    // stays proportionally fainter.
    color.setAlphaF(color.alphaF() * opacity);
    return color;
}

}  // namespace

AnnouncementBannerView::AnnouncementBannerView(AnnouncementViewModel& viewModel, QWidget* parent)
    : QWidget(parent),
      viewModel_(&viewModel),
      icon_(new QLabel(this)),
      message_(new WrappingLabel(this)),
      closeButton_(new QToolButton(this)) {
    // The message comes from the network: shown verbatim, never as markup or a link.
    message_->setTextFormat(Qt::PlainText);
    message_->setTextInteractionFlags(Qt::NoTextInteraction);
    QSizePolicy messagePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    // A newly built QSizePolicy has this flag off, and setting it replaces the policy the label
    // gave itself. Without the flag the layout would not ask for the wrapped height.
    messagePolicy.setHeightForWidth(true);
    message_->setSizePolicy(messagePolicy);
    // WrappingLabel paints its text in the colour of this role.
    message_->setForegroundRole(QPalette::WindowText);

    closeButton_->setAutoRaise(true);
    closeButton_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    closeButton_->setToolTip(tr("Dismiss"));
    closeButton_->setAccessibleName(tr("Dismiss"));
    // Clicking the button leaves the keyboard focus where it was.
    closeButton_->setFocusPolicy(Qt::NoFocus);
    connect(closeButton_, &QToolButton::clicked, this, [this] {
        if (viewModel_) viewModel_->dismiss();
    });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    row->setSpacing(kSpacing);
    row->addWidget(icon_, 0, Qt::AlignTop);
    row->addWidget(message_, 1, Qt::AlignTop);
    row->addWidget(closeButton_, 0, Qt::AlignTop);

    connect(&viewModel, &AnnouncementViewModel::visibleChanged, this,
            &AnnouncementBannerView::redraw);
    // Queued, so that redraw runs after the model's destructor has finished; viewModel_ is null by
    // then and the banner hides.
    connect(&viewModel, &QObject::destroyed, this, &AnnouncementBannerView::redraw,
            Qt::QueuedConnection);
    // An announcement that was visible before the connections were made sends no signal, so the
    // first state is read here.
    redraw();
}

void AnnouncementBannerView::redraw() {
    const bool hasAnnouncement = viewModel_ && viewModel_->visible();
    setVisible(hasAnnouncement);
    if (!hasAnnouncement) return;

    const Announcement& announcement = *viewModel_->visible();
    const SeverityPresentation presentation =
        severityPresentation(announcement.severity, palette());
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    icon_->setPixmap(presentation.icon.pixmap(QSize(iconSize, iconSize), devicePixelRatioF()));
    message_->setText(announcement.message);
    closeButton_->setIcon(
        announcementIcon(QStringLiteral("window-close"), AnnouncementGlyph::close, palette()));
    closeButton_->setIconSize(QSize(iconSize, iconSize));
    closeButton_->setVisible(presentation.isDismissable);
    // The tint is painted by this widget, not by a child, so a change of severity needs its own
    // repaint.
    update();
}

void AnnouncementBannerView::paintEvent(QPaintEvent*) {
    if (!viewModel_ || !viewModel_->visible()) return;
    // Looked up at each paint rather than stored, so it matches the current severity and palette.
    const QColor tint = severityPresentation(viewModel_->visible()->severity, palette()).tint;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half the line so that the 1-px border lies entirely inside the shape.
    const qreal inset = kBorderWidth / 2;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.fillPath(shape, withOpacity(tint, kFillOpacity));
    QPainterPath border;
    // With a border of 1 the inset is 0.5 and the radius 7.5, which keeps the border's corners
    // concentric with the fill's.
    border.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset),
                          kCornerRadius - inset, kCornerRadius - inset);
    painter.strokePath(border, QPen(withOpacity(tint, kBorderOpacity), kBorderWidth));
}

// The tint and the drawn icons follow the palette (the accent colour can change at run time).
void AnnouncementBannerView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) redraw();
    QWidget::changeEvent(event);
}

}  // namespace spotlark
