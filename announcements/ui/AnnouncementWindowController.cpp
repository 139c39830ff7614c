#include "announcements/ui/AnnouncementWindowController.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include "announcements/AnnouncementViewModel.h"
#include "announcements/ui/AnnouncementBannerView.h"

namespace spotlark {

void AnnouncementWindowController::show(AnnouncementViewModel& viewModel) {
    if (current_) {
        current_->window_->raise();
        return;
    }
    auto* controller = new AnnouncementWindowController(viewModel);
    current_ = controller;
    // Widgets must go before the application object does.
    connect(qApp, &QCoreApplication::aboutToQuit, controller, [controller] { delete controller; });
    controller->window_->show();
    controller->window_->raise();
}

AnnouncementWindowController* AnnouncementWindowController::current() {
    return current_;
}

AnnouncementWindowController::AnnouncementWindowController(AnnouncementViewModel& viewModel)
    : window_(std::make_unique<QWidget>(nullptr,
                                        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                            Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint)) {
    window_->setWindowTitle(tr("Spotlark Announcement"));
    window_->setAttribute(Qt::WA_ShowWithoutActivating);
    auto* content = new QVBoxLayout(window_.get());
    content->addWidget(new AnnouncementBannerView(viewModel, window_.get()));
    content->addStretch();
    window_->installEventFilter(this);

    // Queued, so that the banner has rebuilt itself before the height is measured.
    connect(&viewModel, &AnnouncementViewModel::visibleChanged, this,
            &AnnouncementWindowController::fitHeight, Qt::QueuedConnection);
    fitHeight();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window_->geometry();
        frame.moveCenter(screen->availableGeometry().center());
        window_->move(frame.topLeft());
    }
}

AnnouncementWindowController::~AnnouncementWindowController() = default;

// Exactly 360 wide; the height follows the wrapped message, and a fixed size also tells the
// window manager that the window cannot be resized.
void AnnouncementWindowController::fitHeight() {
    QLayout* content = window_->layout();
    content->activate();
    const int height = content->hasHeightForWidth() ? content->totalHeightForWidth(kWidth)
                                                    : content->totalMinimumSize().height();
    window_->setFixedSize(kWidth, height);
}

bool AnnouncementWindowController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_.get() && event->type() == QEvent::Close) windowWillClose();
    return QObject::eventFilter(watched, event);
}

void AnnouncementWindowController::windowWillClose() {
    if (current_ == this) current_ = nullptr;
    // The window is still inside its close handling; release it once that has returned.
    deleteLater();
}

}  // namespace spotlark
