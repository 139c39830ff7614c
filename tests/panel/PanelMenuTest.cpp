#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGuiApplication>
#include <QLayout>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "PanelFixture.h"
#include "panel/InfoButton.h"
#include "panel/InfoPopover.h"
#include "panel/PanelWindow.h"
#include "panel/TrayIcon.h"

namespace spotlark::testing {
namespace {

// Separators have no text of their own, so they are written as "---" to make their positions part
// of the comparison.
QStringList itemTexts(const QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("---") : action->text());
    return texts;
}

TEST(PanelMenuTest, ItemsInOrderWithTheSettingsShortcut) {
    PanelMenu menu;
    QMenu filled;
    menu.populate(filled);
    EXPECT_EQ(itemTexts(filled), QStringList({"About Spotlark", "---", "Show Introduction",
                                              QString::fromUtf8("Check for Updates\u2026"), "---",
                                              QString::fromUtf8("Settings\u2026"), "---", "Quit"}));
    EXPECT_EQ(menu.settingsAction().shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_TRUE(menu.quitAction().shortcut().isEmpty());
    EXPECT_TRUE(menu.aboutAction().shortcut().isEmpty());
}

// Ctrl+, works only while the panel has the keyboard, so the tray's menu must not offer it;
// its Settings… still opens Settings, and both menus list the same items.
TEST(PanelMenuTest, TheTrayMenuShowsNoShortcut) {
    PanelMenu menu;
    QSignalSpy settings(&menu, &PanelMenu::settingsRequested);
    QObject::connect(&menu, &PanelMenu::settingsRequested, [] {});
    TrayIcon tray(menu);
    QMenu button;
    menu.populate(button);
    EXPECT_EQ(itemTexts(tray.menu()), itemTexts(button));
    for (const QAction* action : tray.menu().actions())
        EXPECT_TRUE(action->shortcut().isEmpty()) << action->text().toStdString();
    QAction* traySettings = tray.menu().actions()[5];
    EXPECT_TRUE(traySettings->isEnabled());
    traySettings->trigger();
    EXPECT_EQ(settings.count(), 1);
    EXPECT_EQ(button.actions()[5]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
}

// The tray's menu and the panel's menu button hold the very same actions.
TEST(PanelMenuTest, TrayAndButtonMenusShareTheirActions) {
    PanelMenu menu;
    QMenu tray;
    QMenu button;
    menu.populate(tray, PanelMenu::Place::tray);
    menu.populate(button);
    EXPECT_EQ(tray.actions().size(), button.actions().size());
    for (int index = 0; index < tray.actions().size(); ++index) {
        if (tray.actions()[index]->isSeparator()) continue;
        // Settings… differs only by the shortcut the tray does not show.
        if (tray.actions()[index] == &menu.traySettingsAction()) continue;
        EXPECT_EQ(tray.actions()[index], button.actions()[index]);
    }
}

TEST(PanelMenuTest, EachItemEmitsItsOwnSignalAndIsDisabledWithoutListener) {
    struct Case {
        QAction& (PanelMenu::*action)();
        void (PanelMenu::*signal)();
    };
    const Case cases[] = {
        {&PanelMenu::aboutAction, &PanelMenu::aboutRequested},
        {&PanelMenu::showIntroductionAction, &PanelMenu::showIntroductionRequested},
        {&PanelMenu::checkForUpdatesAction, &PanelMenu::checkForUpdatesRequested},
        {&PanelMenu::settingsAction, &PanelMenu::settingsRequested},
        {&PanelMenu::quitAction, &PanelMenu::quitRequested},
    };
    for (const Case& c : cases) {
        PanelMenu menu;
        QMenu filled;
        menu.populate(filled);
        QAction& action = (menu.*c.action)();
        EXPECT_FALSE(action.isEnabled()) << action.text().toStdString();
        int count = 0;
        const QMetaObject::Connection connection =
            QObject::connect(&menu, c.signal, [&] { ++count; });
        emit filled.aboutToShow();
        EXPECT_TRUE(action.isEnabled()) << action.text().toStdString();
        for (const Case& other : cases) {
            if (other.action != c.action) (menu.*other.action)().trigger();
        }
        EXPECT_EQ(count, 0) << action.text().toStdString();
        action.trigger();
        EXPECT_EQ(count, 1) << action.text().toStdString();
        QObject::disconnect(connection);
        emit filled.aboutToShow();
        EXPECT_FALSE(action.isEnabled()) << action.text().toStdString();
    }
}

TEST(PanelMenuTest, CtrlCommaOpensSettingsFromThePanel) {
    PanelFixture panel;
    QSignalSpy settings(&panel.menu, &PanelMenu::settingsRequested);
    PanelWindow window(PanelWindow::Kind::window, panel.engine(), panel.announcements, panel.menu);
    window.present();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(settings.count(), 1);
}

TEST(PanelWindowTest, TitledSpotlarkAndThePopupClosedByEscape) {
    PanelFixture panel;
    for (PanelWindow::Kind kind : {PanelWindow::Kind::popup, PanelWindow::Kind::placedPopup,
                                   PanelWindow::Kind::window}) {
        PanelWindow window(kind, panel.engine(), panel.announcements, panel.menu);
        EXPECT_EQ(window.windowTitle(), "Spotlark");
        window.openBeside(QRect(600, 0, 24, 24));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(window.width(), PanelWindow::kWidth);
        EXPECT_EQ(window.minimumSize(), window.maximumSize());
        EXPECT_GE(window.height(), window.layout()->totalMinimumSize().height());
        // Keyboard users start on the switch.
        EXPECT_EQ(QApplication::focusWidget(),
                  static_cast<QWidget*>(window.view().enabledSwitch()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // The window is the only way in without a tray: Escape must not take it away.
        EXPECT_EQ(window.isVisible(), kind == PanelWindow::Kind::window);
        // Its close button closes it, as any window's does, without a question.
        EXPECT_TRUE(window.close());
        EXPECT_FALSE(window.isVisible());
    }
}

// Where the compositor places the panel it is a window of its own: a click outside reaches it
// as another window taking the activation. Its own popovers and menus leave it open.
TEST(PanelWindowTest, APlacedPopupClosesWhenAnotherWindowIsActivated) {
    PanelFixture panel;
    PanelWindow window(PanelWindow::Kind::placedPopup, panel.engine(), panel.announcements,
                       panel.menu);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::Popup));
    window.present();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    InfoButton& info = *window.view().cooldownInfo();
    info.click();
    ASSERT_TRUE(info.isPresented());
    QApplication::processEvents();
    EXPECT_TRUE(window.isVisible()) << "its own popover closed the panel";
    info.popover()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(window.isVisible()) << "closing its own popover closed the panel";
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }));
}

// Each opening refreshes the feed, so a banner can arrive while the panel is open. Above an
// icon in a bottom tray the taller panel must still end above the icon, whole on the screen. A
// placed popup is moved by the compositor, but Qt must know where it went: its popovers open on
// the side that has room by it.
TEST(PanelWindowTest, ABannerArrivingWhileOpenKeepsThePanelWholeBesideItsIcon) {
    for (const PanelWindow::Kind kind :
         {PanelWindow::Kind::popup, PanelWindow::Kind::placedPopup}) {
        SCOPED_TRACE(kind == PanelWindow::Kind::popup ? "popup" : "placed popup");
        PanelFixture panel;
        PanelWindow window(kind, panel.engine(), panel.announcements, panel.menu);
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        const QRect icon(available.center().x(), available.bottom() - 23, 24, 24);
        window.openBeside(icon);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const int before = window.height();
        const int bottom = window.geometry().bottom();
        EXPECT_LT(bottom, icon.top());

        panel.announcements.refresh();
        ASSERT_EQ(panel.feed->pending.size(), 1);
        Announcement notice;
        notice.id = QStringLiteral("notice-1");
        notice.message =
            QStringLiteral("Spotlark 2.0 is out, with a new halo and much more to see.");
        panel.feed->answer(std::optional<Announcement>(notice));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.height() > before; }));
        EXPECT_TRUE(available.contains(window.geometry())) << window.geometry().y();
        // It grew upwards: its bottom edge stays where it was, above the icon. (Qt's offscreen
        // platform shifts a popup by its 2-pixel frame when it is first shown, not when moved.)
        EXPECT_NEAR(window.geometry().bottom(), bottom, 2);
        EXPECT_LT(window.geometry().bottom(), icon.top());
    }
}

}  // namespace
}  // namespace spotlark::testing
