/*
 * Exercises the settings panes and their window as a user would, by clicks, keys and accessibility
 * actions, and reads the result from fakes behind the real controllers. A change travels from
 * widget to controller to fake, and the tests also check the way back, that the widget shows what
 * the fake really holds. Each test builds its own Environment, but SettingsWindowController keeps
 * one window for the whole process. A test that shows that window therefore closes it before its
 * Environment goes.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QUrlQuery>
#include <QtTest>
#include <functional>
#include <map>

#include "FakeKeyboardLayout.h"
#include "FakeLoginItemService.h"
#include "FakeSoftwareUpdater.h"
#include "FakeSystemEvents.h"
#include "MemoryPreferencesStore.h"
#include "RecordingHotKeyRegistrar.h"
#include "VirtualTimeline.h"
#include "settings/BugReportMail.h"
#include "settings/GeneralSettingsPane.h"
#include "settings/SettingsWindowController.h"
#include "settings/UpdateSettingsPane.h"
#include "shortcut/ShortcutRecorder.h"

namespace spotlark {
namespace {

// Searches the whole tree below root, not just direct children, and wants the exact text. The
// first match wins; nullptr means there is none.
QPushButton* buttonNamed(QWidget* root, const QString& text) {
    for (auto* button : root->findChildren<QPushButton*>()) {
        if (button->text() == text) return button;
    }
    return nullptr;
}

// The long-lived objects the window is given, with the addresses it opened.
struct Environment {
    // The order of the members matters: each controller holds on to the fake declared before it,
    // so the fakes are built first and destroyed last.
    test::FakeLoginItemService loginItems;
    LaunchAtLoginController launchAtLogin{loginItems};
    test::FakeSoftwareUpdater softwareUpdater;
    UpdaterController updater{softwareUpdater};
    testing::MemoryPreferencesStore store;
    // The shortcuts take a factory instead of a finished registrar, and every call of it makes a
    // new one.
    GlobalShortcuts shortcuts{store,
                              [] { return std::make_unique<test::RecordingHotKeyRegistrar>(); }};
    test::FakeKeyboardLayout layout;
    testing::FakeSystemEvents events;
    testing::VirtualTimeline timeline;
    std::vector<QUrl> opened;
    // Comes last because it refers to the members above. The callback captures this, so an
    // Environment has to stay where it was built: a copy would still record into the first one's
    // list.
    SettingsEnvironment settings{
        launchAtLogin, updater, shortcuts, layout, events, timeline, [this](const QUrl& url) {
            opened.push_back(url);
        }};
};

TEST(BugReportMail, AddressAndSubjectThroughUrlComponents) {
    const QUrl url = bugReportMailUrl(QStringLiteral("support@spotlark.example"));
    // The spaces must come out as %20: in a mailto address a plus sign is an ordinary character,
    // and a mail program would show it in the subject.
    EXPECT_EQ(
        url.toString(QUrl::FullyEncoded),
        QStringLiteral(
            "mailto:support@spotlark.example?subject=Bug%20report%20/%20wish%20for%20Spotlark"));
    EXPECT_EQ(url.path(), QStringLiteral("support@spotlark.example"));
    EXPECT_EQ(QUrlQuery(url).queryItemValue("subject", QUrl::FullyDecoded),
              QStringLiteral("Bug report / wish for Spotlark"));
    // With no address there is nobody to write to, so the whole URL is empty, not a mailto with
    // only a subject.
    EXPECT_TRUE(bugReportMailUrl(QString()).isEmpty());
}

TEST(GeneralPane, SwitchAsksTheControllerAndShowsWhatTheDesktopHas) {
    Environment e;
    // A refusing service returns false and leaves its status alone, so the desktop stays at "off"
    // whatever the box was told.
    e.loginItems.refuses = true;
    GeneralSettingsPane pane(e.launchAtLogin, e.shortcuts, e.layout, e.events, e.timeline,
                             e.settings.openUrl);
    pane.show();
    QCheckBox* login = pane.launchAtLoginSwitch();
    EXPECT_EQ(login->text(), QStringLiteral("Start Spotlark at Login"));
    // The click itself checks the box. Finding it unchecked afterwards proves that the pane put it
    // back to the service's answer.
    login->click();
    EXPECT_EQ(e.loginItems.registerCalls, 1);
    EXPECT_FALSE(login->isChecked());
    e.loginItems.refuses = false;
    login->click();
    EXPECT_TRUE(login->isChecked());
    login->click();
    EXPECT_EQ(e.loginItems.unregisterCalls, 1);
    EXPECT_FALSE(login->isChecked());
}

// What assistive technology does: the box's accessible toggle action, which emits toggled and
// never clicked.
void toggleAccessibly(QWidget* box) {
    // The ASSERTs need a function returning void, and a failure leaves only this helper: the
    // calling test carries on and fails again at its own checks.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    ASSERT_TRUE(accessible->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::toggleAction()));
    accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
}

TEST(SettingsWindow, EverySwitchActsOnItsAccessibleToggle) {
    Environment e;
    e.softwareUpdater.checks = true;
    e.softwareUpdater.downloads = false;
    SettingsView* view = SettingsWindowController::show(e.settings);
    const QList<QCheckBox*> boxes = view->findChildren<QCheckBox*>();
    // Each switch's effect, read from the object it drives.
    const std::map<QString, std::function<bool()>> effects{
        {QStringLiteral("Start Spotlark at Login"), [&] { return e.loginItems.enabled; }},
        {QStringLiteral("Automatically check for updates"),
         [&] { return e.softwareUpdater.checks; }},
        {QStringLiteral("Automatically download updates"),
         [&] { return e.softwareUpdater.downloads; }},
    };
    // Ties the table to the window: a switch added to any pane without an effect listed here fails
    // the test instead of going unchecked.
    ASSERT_EQ(boxes.size(), int(effects.size()));
    for (QCheckBox* box : boxes) {
        const auto effect = effects.find(box->text());
        ASSERT_NE(effect, effects.end()) << box->text().toStdString();
        const bool before = effect->second();
        // Box and object must agree before the toggle, or the comparisons with !before would say
        // nothing about what the toggle did.
        ASSERT_EQ(box->isChecked(), before) << box->text().toStdString();
        toggleAccessibly(box);
        EXPECT_EQ(effect->second(), !before) << box->text().toStdString();
        EXPECT_EQ(box->isChecked(), !before) << box->text().toStdString();
        // Toggling back tests the other direction and also restores the state. Were automatic
        // checks left off, the downloads switch would be greyed out when its turn came.
        toggleAccessibly(box);
        EXPECT_EQ(effect->second(), before) << box->text().toStdString();
    }
    // One register and one unregister: showing the desktop's answer asked for nothing more.
    EXPECT_EQ(e.loginItems.registerCalls, 1);
    EXPECT_EQ(e.loginItems.unregisterCalls, 1);
    SettingsWindowController::close();
}

TEST(SettingsWindow, EscapeAndControlWCloseIt) {
    for (const QKeyCombination keys :
         {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::ControlModifier, Qt::Key_W)}) {
        // A window closed by an earlier test may still wait for its deletion.
        SettingsWindowController::close();
        Environment e;
        QPointer<SettingsView> view = SettingsWindowController::show(e.settings);
        // Key presses depend on focus, which a window has only once it is shown and active, so
        // both are waited for before any input is sent.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
        view->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view));
        // While the recorder captures, the keys are the recorder's: Escape ends capturing,
        // Ctrl+W is a combination like any other.
        QTest::mouseClick(view->generalPane()->recorder(), Qt::LeftButton);
        ASSERT_TRUE(view->generalPane()->recorder()->isCapturing());
        QTest::keyClick(view->generalPane()->recorder(), keys.key(), keys.keyboardModifiers());
        EXPECT_TRUE(view->isVisible()) << keys.key();
        // A capture the key did not end has to end with the loss of focus. Otherwise the next key
        // would go to the recorder again and the window would rightly stay open.
        view->generalPane()->recorder()->clearFocus();
        view->tabBar()->setFocus();
        ASSERT_FALSE(view->generalPane()->recorder()->isCapturing());
        QTest::keyClick(view->tabBar(), keys.key(), keys.keyboardModifiers());
        // A deferred deletion normally waits for the event loop, and none runs in this test, so it
        // is delivered by hand. The QPointer turns null only once the view is really destroyed,
        // which is more than being hidden.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(view.isNull()) << keys.key();
        // Should the key have failed to close the window, it must not outlive this round's
        // Environment, whose objects it uses.
        SettingsWindowController::close();
    }
}

TEST(GeneralPane, ReportButtonOpensTheMailProgram) {
    Environment e;
    GeneralSettingsPane pane(e.launchAtLogin, e.shortcuts, e.layout, e.events, e.timeline,
                             e.settings.openUrl);
    // click() works on a pane that was never shown. The address ends up in e.opened through the
    // callback, so no mail program starts.
    buttonNamed(&pane, QStringLiteral("Report a Bug / Wish"))->click();
    ASSERT_EQ(e.opened.size(), 1u);
    EXPECT_EQ(e.opened[0].scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(QUrlQuery(e.opened[0]).queryItemValue("subject", QUrl::FullyDecoded),
              QStringLiteral("Bug report / wish for Spotlark"));
}

TEST(UpdatePane, StartsFromTheControllerAndGreysOutWithAutomaticChecksOff) {
    Environment e;
    e.softwareUpdater.checks = false;
    e.softwareUpdater.downloads = true;
    e.softwareUpdater.interval = 604800;
    // Built after the fake's fields are set, in place of e.updater, which was made while they
    // still had their defaults.
    UpdaterController updater(e.softwareUpdater);
    UpdateSettingsPane pane(updater);
    EXPECT_FALSE(pane.automaticChecksSwitch()->isChecked());
    EXPECT_FALSE(pane.automaticDownloadsSwitch()->isEnabled());
    EXPECT_FALSE(pane.intervalPicker()->isEnabled());
    EXPECT_TRUE(pane.automaticDownloadsSwitch()->isChecked());
    // 604800 seconds are 7 days of 86400, hence the weekly choice.
    EXPECT_EQ(pane.intervalPicker()->currentText(), QStringLiteral("Weekly"));
    // Filling the widgets must not count as a user's change: a pane that reacted to its own setup
    // would write the preferences back just by being opened.
    EXPECT_EQ(e.softwareUpdater.writes(), 0);

    pane.automaticChecksSwitch()->click();
    EXPECT_EQ(e.softwareUpdater.checkWrites, (std::vector<bool>{true}));
    EXPECT_TRUE(pane.automaticDownloadsSwitch()->isEnabled());
    EXPECT_TRUE(pane.intervalPicker()->isEnabled());
    // Greying out kept the earlier choices.
    EXPECT_TRUE(pane.automaticDownloadsSwitch()->isChecked());
    EXPECT_EQ(pane.intervalPicker()->currentText(), QStringLiteral("Weekly"));
    pane.automaticChecksSwitch()->click();
    EXPECT_FALSE(pane.automaticDownloadsSwitch()->isEnabled());
    EXPECT_FALSE(pane.intervalPicker()->isEnabled());
}

TEST(UpdatePane, InstalledByThePackageManagerItSaysSoAndOffersNoDownloads) {
    // The unmanaged round shows that the note is absent when it should be, which the managed round
    // alone could not tell.
    for (const bool managed : {false, true}) {
        Environment e;
        e.softwareUpdater.packageManaged = managed;
        UpdaterController updater(e.softwareUpdater);
        UpdateSettingsPane pane(updater);
        // isVisible() is true only when the parents are shown too, so without this every
        // visibility check below would read false.
        pane.show();
        bool noted = false;
        for (auto* label : pane.findChildren<QLabel*>()) {
            noted |= label->isVisible() && label->text().contains("package manager");
        }
        EXPECT_EQ(noted, managed);
        EXPECT_EQ(pane.automaticDownloadsSwitch()->isVisible(), !managed);
        EXPECT_TRUE(pane.automaticChecksSwitch()->isVisible());
        EXPECT_TRUE(pane.checkNowButton()->isVisible());
    }
}

TEST(UpdatePane, IntervalPickerListsTheFourChoicesAndWritesThrough) {
    Environment e;
    e.softwareUpdater.interval = 1000;  // none of the choices
    UpdaterController updater(e.softwareUpdater);
    UpdateSettingsPane pane(updater);
    QComboBox* picker = pane.intervalPicker();
    ASSERT_EQ(picker->count(), 4);
    const QStringList labels{"Hourly", "Daily", "Weekly", "Monthly"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(picker->itemText(i), labels[i]);
    // An interval that matches no choice leaves the picker without a selection. Showing the
    // nearest one would claim a setting the updater does not have.
    EXPECT_EQ(picker->currentIndex(), -1);

    // Emits the signal of a user's choice without moving the picker. That the index is 2
    // afterwards therefore comes from the pane, which follows the controller's new value.
    picker->activated(2);
    EXPECT_EQ(updater.updateCheckInterval(), 604800);
    EXPECT_EQ(e.softwareUpdater.intervalWrites, (std::vector<double>{604800}));
    EXPECT_EQ(picker->currentIndex(), 2);
    // A change through the controller shows in the picker.
    updater.setUpdateCheckInterval(2592000);
    // 2592000 seconds are 30 days, which is what the monthly choice stands for.
    EXPECT_EQ(picker->currentText(), QStringLiteral("Monthly"));
}

TEST(UpdatePane, HeaderSwitchesAndButtonTexts) {
    Environment e;
    UpdateSettingsPane pane(e.updater);
    EXPECT_EQ(pane.automaticChecksSwitch()->text(),
              QStringLiteral("Automatically check for updates"));
    EXPECT_EQ(pane.automaticDownloadsSwitch()->text(),
              QStringLiteral("Automatically download updates"));
    EXPECT_NE(pane.findChild<QGroupBox*>(), nullptr);
    EXPECT_EQ(pane.findChild<QGroupBox*>()->title(), QStringLiteral("Spotlark Update"));
    EXPECT_EQ(pane.checkNowButton()->text(), QStringLiteral("Check for Updates\u2026"));
    // Works only because the fake starts with automatic checks on: click() does nothing on a
    // disabled switch. Downloads start off, so the one write is true.
    pane.automaticDownloadsSwitch()->click();
    EXPECT_EQ(e.softwareUpdater.downloadWrites, (std::vector<bool>{true}));
    pane.checkNowButton()->click();
    EXPECT_EQ(e.softwareUpdater.userChecks, 1);
}

TEST(SettingsWindow, ThreeTabsAtMost400WideAsTallAsTheTabOnShow) {
    Environment e;
    SettingsView* view = SettingsWindowController::show(e.settings);
    QTabBar* tabs = view->tabBar();
    ASSERT_EQ(tabs->count(), 3);
    ASSERT_EQ(view->pages()->count(), 3);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("General"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Update"));
    EXPECT_EQ(tabs->tabText(2), QStringLiteral("Donation"));
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(tabs->tabIcon(i).isNull()) << i;
    EXPECT_EQ(tabs->currentIndex(), 0);

    std::vector<int> heights;
    for (int i = 0; i < 3; ++i) {
        tabs->setCurrentIndex(i);
        // Lets the pending layout and resize events run first; the sizes read below could
        // otherwise still belong to the previous tab.
        QApplication::processEvents();
        EXPECT_LE(view->width(), SettingsView::kMaximumWidth) << i;
        EXPECT_EQ(view->pages()->currentIndex(), i);
        // The window may be taller than the page, as the tab bar needs room too, but never so low
        // that the page is cut off.
        EXPECT_GE(view->height(), view->pages()->widget(i)->minimumSizeHint().height()) << i;
        heights.push_back(view->height());
    }
    // General (two sections) is taller than Update (one), which the window follows.
    EXPECT_NE(heights[0], heights[1]);
    tabs->setCurrentIndex(0);
    QApplication::processEvents();
    // Coming back has to give exactly the first height, so no size is left over from the tabs
    // visited in between.
    EXPECT_EQ(view->height(), heights[0]);
    view->close();
}

TEST(SettingsWindow, OneWindowReusedWhileOpenBuiltAfreshOnGeneralAfterClosing) {
    Environment e;
    SettingsView* first = SettingsWindowController::show(e.settings);
    first->tabBar()->setCurrentIndex(2);
    // Showing it again while open returns the same view and leaves the user's tab alone, here the
    // third.
    EXPECT_EQ(SettingsWindowController::show(e.settings), first);
    EXPECT_EQ(first->tabBar()->currentIndex(), 2);
    // A QPointer is needed because the raw pointers prove nothing: a new view may be allocated at
    // the address of the deleted one.
    QPointer<SettingsView> closed = first;
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    SettingsView* second = SettingsWindowController::show(e.settings);
    EXPECT_EQ(second->tabBar()->currentIndex(), 0);
    EXPECT_TRUE(second->isVisible());
    // Capturing when the owner closes it for good: the shortcuts come back.
    QTest::mouseClick(second->generalPane()->recorder(), Qt::LeftButton);
    // The global shortcuts rest while the recorder listens. They belong to the Environment and
    // outlive the window, so a close that forgot to resume them would leave them off for good.
    EXPECT_TRUE(e.shortcuts.isPaused());
    SettingsWindowController::close();
    EXPECT_EQ(SettingsWindowController::current(), nullptr);
    EXPECT_FALSE(e.shortcuts.isPaused());
}

TEST(DonationPane, TextLineByLineAndTheTwoAddresses) {
    Environment e;
    SettingsView* view = SettingsWindowController::show(e.settings);
    QWidget* donation = view->pages()->widget(2);
    // Without this flag the loop would pass silently if the label were missing or began with other
    // words.
    bool found = false;
    for (auto* label : donation->findChildren<QLabel*>()) {
        if (label->text().startsWith("Spotlark offers")) {
            found = true;
            EXPECT_EQ(label->text(),
                      QStringLiteral("Spotlark offers its functionality for free.\n"
                                     "If you'd like to support its development, you can buy me "
                                     "a coffee or make a small donation.\n\n"
                                     "No pressure\u2014just gratitude!"));
        }
    }
    EXPECT_TRUE(found);
    QPushButton* coffee = buttonNamed(donation, "Buy Me a Coffee");
    QPushButton* payPal = buttonNamed(donation, "Donate via PayPal");
    // buttonNamed returns nullptr for a missing button, so this stops the test before the pointers
    // are used.
    ASSERT_TRUE(coffee && payPal);
    EXPECT_EQ(coffee->iconSize(), QSize(24, 24));
    // A null pixmap would mean that the icon has no picture to draw, as when its image could not
    // be loaded.
    EXPECT_FALSE(coffee->icon().pixmap(24, 24).isNull());
    EXPECT_FALSE(payPal->icon().pixmap(24, 24).isNull());
    coffee->click();
    payPal->click();
    // The addresses are recorded in the order of the clicks: coffee first, then the donation.
    ASSERT_EQ(e.opened.size(), 2u);
    EXPECT_EQ(e.opened[0], QUrl(QStringLiteral("https://coffee.spotlark.example/spotlark")));
    EXPECT_EQ(e.opened[1].path(), QStringLiteral("/donate/"));
    EXPECT_TRUE(QUrlQuery(e.opened[1]).hasQueryItem("hosted_button_id"));
    view->close();
}

TEST(SettingsWindow, EveryControlHasAnAccessibleName) {
    Environment e;
    SettingsView* view = SettingsWindowController::show(e.settings);
    // The search is recursive and includes hidden widgets, so the controls on the tabs not on show
    // are checked as well.
    for (auto* widget : view->findChildren<QWidget*>()) {
        if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget) ||
            qobject_cast<QLineEdit*>(widget)) {
            // A control directly inside a combo box, such as its line edit, is part of it; the
            // combo box itself carries the name.
            if (widget->parent() && qobject_cast<QComboBox*>(widget->parent())) continue;
            // What a screen reader hears.
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            ASSERT_NE(accessible, nullptr);
            EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty())
                << widget->metaObject()->className();
        }
    }
    view->close();
}

}  // namespace
}  // namespace spotlark

// Supplies its own main because widgets need a QApplication: it exists before the first test runs
// and lasts until the last one is done.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
