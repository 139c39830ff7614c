#include "panel/PanelWindow.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include "announcements/AnnouncementViewModel.h"
#include "panel/AppIcon.h"
#include "panel/CursorOverlayView.h"
#include "panel/PanelPlacement.h"

namespace spotlark {
namespace {

QList<ScreenArea> screenAreas() {
    QList<ScreenArea> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append({screen->geometry(), screen->availableGeometry()});
    return areas;
}

}  // namespace

PanelWindow::PanelWindow(Kind kind, CursorOverlayController& controller,
                         AnnouncementViewModel& announcementViewModel, PanelMenu& menu)
    : QWidget(nullptr, kind == Kind::popup ? Qt::Popup : Qt::Window),
      kind_(kind),
      view_(new CursorOverlayView(controller, announcementViewModel, menu, this)) {
    setWindowTitle(tr("Spotlark"));
    setWindowIcon(appIcon());
    setAccessibleName(tr("Spotlark"));
    // A click on the tray icon while the popup is open only closes it; replayed, the same
    // click would open it again at once.
    setAttribute(Qt::WA_NoMouseReplay);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    // Queued, so that the banner has rebuilt itself before the height is measured.
    connect(&announcementViewModel, &AnnouncementViewModel::visibleChanged, this,
            &PanelWindow::fitHeight, Qt::QueuedConnection);
    fitHeight();
}

// Exactly as tall as the content at the panel's width; it never scrolls.
void PanelWindow::fitHeight() {
    QLayout* content = layout();
    content->activate();
    const int height = content->hasHeightForWidth() ? content->totalHeightForWidth(kWidth)
                                                    : content->totalMinimumSize().height();
    setFixedSize(kWidth, height);
}

void PanelWindow::openBeside(const QRect& anchor) {
    fitHeight();
    move(panelPosition(anchor, size(), screenAreas()));
    present();
}

void PanelWindow::present() {
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void PanelWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Keyboard users start at the first control.
    if (!focusWidget() || !isAncestorOf(focusWidget())) view_->enabledSwitch()->setFocus();
}

// A popup has no window-manager frame; a thin line keeps it apart from what lies behind.
void PanelWindow::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (kind_ != Kind::popup) return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void PanelWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace spotlark
