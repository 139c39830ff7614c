/*
 * Opens the help popover from its button and checks its text, size and side, and what closes it.
 * Every test gets a fresh host window with one button, shown at a fixed place before the test body
 * starts. While the popover is open, mouse presses are sent to it and not to the button, as a
 * popup would get them. Closing may delete the popover later, so pending deletions are delivered
 * by hand before the button's state is read.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include "panel/InfoButton.h"
#include "panel/InfoPopover.h"

namespace spotlark {
namespace {

const QString kHelp = QStringLiteral(
    "How long the mouse must stay still after the big cursor hides before movement is allowed "
    "to bring it back. Prevents it from popping right back up.");

class InfoButtonTest : public ::testing::Test {
protected:
    // EXPECT is used because ASSERT contains a return statement, which a constructor does not
    // allow. The button belongs to the host, which deletes it.
    InfoButtonTest() {
        auto* row = new QHBoxLayout(&host);
        button = new InfoButton(kHelp, &host);
        row->addWidget(button);
        host.move(200, 200);
        host.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    // This body runs before the host member is destroyed, so the button is still there to be asked
    // for its popover.
    ~InfoButtonTest() override {
        if (button->popover()) button->popover()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A press as the popup receives it while it is open: every press goes to the popup.
    static void pressThroughPopover(InfoPopover& popover, const QPoint& global) {
        // The position is relative to the popover and may lie outside it. With the popover at
        // (150, 230), a global press at (5, 5) arrives as (-145, -225).
        QTest::mouseClick(&popover, Qt::LeftButton, {}, popover.mapFromGlobal(global));
        // Deferred deletions are normally left for the event loop that posted them, so processing
        // events here might not deliver them; naming the event type does.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QWidget host;
    InfoButton* button;
};

TEST_F(InfoButtonTest, OpensItsTextBelowTheButtonAtMost260Wide) {
    EXPECT_FALSE(button->isPresented());
    button->click();
    ASSERT_TRUE(button->isPresented());
    InfoPopover& popover = *button->popover();
    EXPECT_TRUE(popover.isVisible());
    EXPECT_LE(popover.width(), 260);
    EXPECT_GE(popover.geometry().top(), button->mapToGlobal(QPoint(0, button->height())).y());
    const QList<QLabel*> labels = popover.findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front()->text(), kHelp);
    EXPECT_EQ(labels.front()->textFormat(), Qt::PlainText);
    // The whole text fits: the label is as tall as it needs at its width.
    EXPECT_GE(labels.front()->height(), labels.front()->heightForWidth(labels.front()->width()));
}

TEST_F(InfoButtonTest, PressingTheButtonAgainLeavesItOpen) {
    button->click();
    // A QPointer becomes null when its object is deleted, so it shows whether the popover outlived
    // the press and the flushed deletions.
    QPointer<InfoPopover> popover = button->popover();
    ASSERT_TRUE(popover);
    pressThroughPopover(*popover, button->mapToGlobal(button->rect().center()));
    EXPECT_TRUE(popover);
    EXPECT_TRUE(button->isPresented());
    EXPECT_EQ(button->popover(), popover.data());
    // This click reaches the button directly, past the popup, and must keep the same popover
    // instead of opening a second one.
    button->click();
    EXPECT_EQ(button->popover(), popover.data());
}

TEST_F(InfoButtonTest, ClickOutsideOrEscapeCloses) {
    int changes = 0;
    QObject::connect(button, &InfoButton::isPresentedChanged, [&] { ++changes; });
    button->click();
    pressThroughPopover(*button->popover(), QPoint(5, 5));
    EXPECT_FALSE(button->isPresented());

    button->click();
    QTest::keyClick(button->popover(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(button->isPresented());
    // Two openings and two closings, one by the press outside and one by Escape, each announced
    // once.
    EXPECT_EQ(changes, 4);
}

// Near the bottom of the screen (a panel above a bottom tray) the popover opens above its
// button, whole on the screen.
TEST_F(InfoButtonTest, OpensAboveTheButtonNearTheScreensBottom) {
    const QRect available = host.screen()->availableGeometry();
    // Leaves about 5 pixels below the host, too few for the popover.
    host.move(available.x() + 200, available.bottom() - host.height() - 5);
    QTest::qWait(0);
    button->click();
    ASSERT_TRUE(button->isPresented());
    const QRect popover = button->popover()->geometry();
    EXPECT_TRUE(available.contains(popover)) << popover.y() << " " << popover.height();
    // The top must be more than half the popover's height above the button: for a button at y =
    // 1000 and a popover 120 high, above 940.
    EXPECT_LT(popover.top(), button->mapToGlobal(QPoint(0, 0)).y() - popover.height() / 2);
}

}  // namespace
}  // namespace spotlark
