#include "welcome/WelcomeWindowController.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeySequence>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

#include "panel/AppIcon.h"
#include "platform/PreferencesStore.h"
#include "welcome/WelcomeView.h"

namespace spotlark {

void WelcomeWindowController::show(PreferencesStore& store) {
    if (!current_) {
        current_ = new WelcomeWindowController(store);
        // Widgets must go before the application object does.
        connect(qApp, &QCoreApplication::aboutToQuit, current_.data(), &QObject::deleteLater);
    }
    QWidget* window = current_->window_.get();
    window->show();
    window->raise();
    // A tray program is not the active application; the window asks for the focus so that
    // Return reaches "Get Started".
    window->activateWindow();
}

WelcomeWindowController::WelcomeWindowController(PreferencesStore& store)
    : store_(&store),
      // Titled and closable only, kept above ordinary windows; its fixed size makes it
      // impossible to resize.
      window_(std::make_unique<QWidget>(nullptr, Qt::Window | Qt::CustomizeWindowHint |
                                                     Qt::WindowTitleHint |
                                                     Qt::WindowCloseButtonHint |
                                                     Qt::WindowStaysOnTopHint)) {
    auto* view = new WelcomeView(WelcomeView::builtInFeatures(), [] {}, window_.get());
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    window_->setWindowTitle(tr("Welcome to Spotlark"));
    window_->setWindowIcon(appIcon());
    window_->installEventFilter(this);
    // Quitting closes every window first; that close is not the user's.
    qApp->installEventFilter(this);

    QPointer<WelcomeWindowController> self(this);
    view->setOnGetStarted([self] {
        if (self && self->window_) self->window_->close();
    });
    // Return runs "Get Started" wherever the focus is in the window.
    for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), window_.get());
        connect(shortcut, &QShortcut::activated, view->getStartedButton(), &QPushButton::click);
    }
    view->getStartedButton()->setFocus();

    layout->activate();
    window_->setFixedSize(WelcomeView::kWidth, layout->totalHeightForWidth(WelcomeView::kWidth));
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame = window_->geometry();
        frame.moveCenter(screen->availableGeometry().center());
        window_->move(frame.topLeft());
    }
}

WelcomeWindowController::~WelcomeWindowController() = default;

bool WelcomeWindowController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qApp && event->type() == QEvent::Quit) isApplicationQuitting_ = true;
    if (watched == window_.get() && event->type() == QEvent::Close) windowWillClose();
    return QObject::eventFilter(watched, event);
}

// Only the user's close counts as seen: if Spotlark ends while the window is open, it comes
// back at the next start.
void WelcomeWindowController::windowWillClose() {
    if (store_ && !isApplicationQuitting_)
        store_->setValue(QString::fromLatin1(kHasShownWelcomeKey), true);
    if (current_ == this) current_ = nullptr;
    // The window is still inside its close handling; release it once that has returned.
    deleteLater();
}

}  // namespace spotlark
