/*
 * Covers the menu shared by the tray and the panel, then the window that hosts the panel. The menu
 * tests fill plain QMenu objects through populate() and compare, trigger or re-announce their
 * actions without opening a menu. An item's enabled state follows whether its signal has a
 * listener and is refreshed when a filled menu is about to show. The window tests need real focus
 * and activation, so they wait for the window before sending keys.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLayout>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include "PanelFixture.h"
#include "panel/PanelWindow.h"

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
    EXPECT_EQ(itemTexts(filled),
              QStringList({"About Spotlark", "---", "Show Introduction",
                           QString::fromUtf8("Check for Updates\u2026"), "---",
                           QString::fromUtf8("Settings\u2026"), "---", "Quit"}));
    EXPECT_EQ(menu.settingsAction().shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Comma));
    EXPECT_TRUE(menu.quitAction().shortcut().isEmpty());
    EXPECT_TRUE(menu.aboutAction().shortcut().isEmpty());
}

// The tray's menu and the panel's menu button hold the very same actions.
TEST(PanelMenuTest, TrayAndButtonMenusShareTheirActions) {
    PanelMenu menu;
    QMenu tray;
    QMenu button;
    menu.populate(tray);
    menu.populate(button);
    EXPECT_EQ(tray.actions().size(), button.actions().size());
    for (int index = 0; index < tray.actions().size(); ++index) {
        // Only real items have to be the same objects; a separator may belong to a single menu.
        if (tray.actions()[index]->isSeparator()) continue;
        EXPECT_EQ(tray.actions()[index], button.actions()[index]);
    }
}

TEST(PanelMenuTest, EachItemEmitsItsOwnSignalAndIsDisabledWithoutListener) {
    struct Case {
        QAction& (PanelMenu::*action)();
        void (PanelMenu::*signal)();
    };
    // Pairs each action with the signal it must emit. The loop uses these rows twice: as the item
    // under test and as the others that must stay silent.
    const Case cases[] = {
        {&PanelMenu::aboutAction, &PanelMenu::aboutRequested},
        {&PanelMenu::showIntroductionAction, &PanelMenu::showIntroductionRequested},
        {&PanelMenu::checkForUpdatesAction, &PanelMenu::checkForUpdatesRequested},
        {&PanelMenu::settingsAction, &PanelMenu::settingsRequested},
        {&PanelMenu::quitAction, &PanelMenu::quitRequested},
    };
    for (const Case& c : cases) {
        // A fresh menu for each row, so no listener from an earlier one can keep an item enabled.
        PanelMenu menu;
        QMenu filled;
        menu.populate(filled);
        QAction& action = (menu.*c.action)();
        EXPECT_FALSE(action.isEnabled()) << action.text().toStdString();
        int count = 0;
        const QMetaObject::Connection connection = QObject::connect(&menu, c.signal, [&] { ++count; });
        // Emitted by hand because the menu is never opened; this is the moment at which the
        // enabled state is looked at again.
        emit filled.aboutToShow();
        EXPECT_TRUE(action.isEnabled()) << action.text().toStdString();
        // Triggering the other four must leave the count at 0, which would catch two items wired
        // to one signal.
        for (const Case& other : cases) {
            if (other.action != c.action) (menu.*other.action)().trigger();
        }
        EXPECT_EQ(count, 0) << action.text().toStdString();
        action.trigger();
        EXPECT_EQ(count, 1) << action.text().toStdString();
        QObject::disconnect(connection);
        // With the listener gone, the next showing has to disable the item again.
        emit filled.aboutToShow();
        EXPECT_FALSE(action.isEnabled()) << action.text().toStdString();
    }
}

TEST(PanelMenuTest, CtrlCommaOpensSettingsFromThePanel) {
    PanelFixture panel;
    // The spy is also the listener that makes the settings item available, so it is connected
    // before the window is opened and the key sent.
    QSignalSpy settings(&panel.menu, &PanelMenu::settingsRequested);
    PanelWindow window(PanelWindow::Kind::window, panel.engine(), panel.announcements,
                       panel.menu);
    window.present();
    // Qt delivers window shortcuts only in the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(settings.count(), 1);
}

TEST(PanelWindowTest, TitledSpotlarkAndClosedByEscape) {
    PanelFixture panel;
    for (PanelWindow::Kind kind : {PanelWindow::Kind::popup, PanelWindow::Kind::window}) {
        PanelWindow window(kind, panel.engine(), panel.announcements, panel.menu);
        EXPECT_EQ(window.windowTitle(), "Spotlark");
        window.openBeside(QRect(600, 0, 24, 24));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(window.width(), PanelWindow::kWidth);
        // Equal limits mean the user cannot resize the panel; the next check makes sure that its
        // fixed height still holds the whole layout.
        EXPECT_EQ(window.minimumSize(), window.maximumSize());
        EXPECT_GE(window.height(), window.layout()->totalMinimumSize().height());
        // Keyboard users start on the switch.
        EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(window.view().enabledSwitch()));
        // Sent to the focused switch, not the window, to show that Escape closes the panel from
        // where keyboard users start.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(window.isVisible());
    }
}

}  // namespace
}  // namespace spotlark::testing
