#include "panel/PanelWindow.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "announcements/AnnouncementViewModel.h"
#include "panel/AppIcon.h"
#include "panel/CursorOverlayView.h"
#include "panel/PanelPlacement.h"

namespace spotlark {
namespace {

Qt::WindowFlags flagsFor(PanelWindow::Kind kind) {
    switch (kind) {
        case PanelWindow::Kind::popup:
            return Qt::Popup;
        case PanelWindow::Kind::placedPopup:
            return Qt::Window | Qt::FramelessWindowHint;
        case PanelWindow::Kind::window:
            break;
    }
    return Qt::Window;
}

QList<ScreenArea> screenAreas() {
    QList<ScreenArea> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append({screen->geometry(), screen->availableGeometry()});
    return areas;
}

}  // namespace

PanelWindow::PanelWindow(Kind kind, CursorOverlayController& controller,
                         AnnouncementViewModel& announcementViewModel, PanelMenu& menu)
    : QWidget(nullptr, flagsFor(kind)),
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

// Exactly as tall as the content at the panel's width; it never scrolls. The width is 320,
// or wider where a translation needs it, so that no text is cut and nothing is pushed out.
void PanelWindow::fitHeight() {
    QLayout* content = layout();
    content->activate();
    const int width = std::max(kWidth, content->totalMinimumSize().width());
    // The layout never lets the window below its minimum, which can exceed the height for
    // the width by a few pixels; a height below it would grow downwards once shown.
    const int minimum = content->totalMinimumSize().height();
    const int height = content->hasHeightForWidth()
                           ? std::max(minimum, content->totalHeightForWidth(width))
                           : minimum;
    setFixedSize(width, height);
    // A banner that appears while the panel is open makes it taller: it must not run over a
    // bottom tray or off the screen.
    if (isVisible()) keepWhole();
}

// A placed popup is the compositor's to move: its plugin puts it there by the same rule, also
// as it grows. Qt is told so too, since popovers and menus open on the side of their button
// that has room by where Qt believes the window to be.
void PanelWindow::keepWhole() {
    if (kind_ != Kind::window) {
        move(panelPosition(anchor_, size(), screenAreas()));
    } else if (const QScreen* screen = this->screen(); screen && kind_ == Kind::window) {
        const QRect frame = frameGeometry();
        move(pos() + keptInside(frame, screen->availableGeometry()).topLeft() - frame.topLeft());
    }
}

void PanelWindow::openBeside(const QRect& anchor) {
    anchor_ = anchor;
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
    if (!isPopup()) return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

// The toolkit's popup closes itself on a click outside; a placed one hears of it as the loss of
// its activation. (The panel's own menus and popovers leave it active.)
void PanelWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && kind_ == Kind::placedPopup &&
        isVisible() && !isActiveWindow()) {
        close();
    }
}

void PanelWindow::keyPressEvent(QKeyEvent* event) {
    // Escape dismisses a popup. The window is the only way in where there is no tray, so it
    // does not vanish on a stray key; its close button and the menu's Quit are there for that.
    if (event->key() == Qt::Key_Escape && isPopup()) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace spotlark
