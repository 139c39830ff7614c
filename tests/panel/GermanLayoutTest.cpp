// Every window of the panel's family (the panel, the welcome window, About) laid out in
// German, the longest of Spotlark's languages: each text is whole (a label or button is at
// least as large as its size hint asks) and every control lies inside its window. A
// screenshot of each window is kept beside the test for a look.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <QTranslator>

#include "PanelFixture.h"
#include "panel/AboutDialog.h"
#include "panel/PanelWindow.h"
#include "welcome/WelcomeWindowController.h"

namespace spotlark::testing {
namespace {

// Goes through the whole widget tree under the window and returns one line for each fault, so an
// empty list means that everything fits. It compares actual sizes with size hints, which is
// meaningful only after the layouts have run; look() sees to that before it calls this.
QStringList clippedTexts(QWidget& window) {
    QStringList clipped;
    const auto note = [&](QWidget* widget, const QString& text, const QSize& needed) {
        clipped << QStringLiteral("%1 \"%2\": %3x%4 where it needs %5x%6")
                       .arg(QString::fromLatin1(widget->metaObject()->className()), text)
                       .arg(widget->width())
                       .arg(widget->height())
                       .arg(needed.width())
                       .arg(needed.height());
    };
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        // Asks whether the widget would show if the window did, so the answer does not depend on
        // the window itself. Parts hidden on purpose are skipped, because layouts pass over them
        // and their geometry may be stale.
        if (!widget->isVisibleTo(&window)) continue;
        // A nested widget's own position is relative to its direct parent, so it is mapped to the
        // window first. In a window 320 wide, a control that starts at x = 200 and is 130 wide
        // would end at 330 and be reported.
        const QRect inWindow(widget->mapTo(&window, QPoint(0, 0)), widget->size());
        if (!window.rect().contains(inWindow)) {
            clipped << QStringLiteral("%1 \"%2\" lies outside its window")
                           .arg(QString::fromLatin1(widget->metaObject()->className()),
                                widget->accessibleName());
        }
        if (auto* label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty()) {
            // A wrapping label's size hint is only a preferred shape, so the real need is taken at
            // the width it was given. If it needs three lines of 16 pixels at that width, it must
            // be 48 high, and a height of 32 is reported.
            const QSize hint = label->wordWrap() ? QSize(label->minimumSizeHint().width(),
                                                         label->heightForWidth(label->width()))
                                                 : label->sizeHint();
            if (label->width() < hint.width() || label->height() < hint.height())
                note(label, label->text(), hint);
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget);
                   button && !button->text().isEmpty()) {
            const QSize hint = button->minimumSizeHint();
            if (button->width() < hint.width() || button->height() < hint.height())
                note(button, button->text(), hint);
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            // Only the width is compared, as the title is a single line that can be cut at the
            // side. The controls within the group are visited by the same loop on their own.
            const QSize hint = group->minimumSizeHint();
            if (group->width() < hint.width()) note(group, group->title(), hint);
        }
    }
    return clipped;
}

// A failed ASSERT leaves only this function, so the calling test still goes on to its own
// clean-up. The fit is checked with EXPECT so that the screenshot is saved even when a text is
// cut.
void look(QWidget& window, const QString& name) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window)) << name.toStdString();
    // Delivers layout requests still waiting in the queue, such as those from values changed just
    // before the call; without it old sizes could be measured.
    QApplication::processEvents();
    const QStringList clipped = clippedTexts(window);
    EXPECT_TRUE(clipped.isEmpty()) << name.toStdString() << ":\n"
                                   << clipped.join(QLatin1Char('\n')).toStdString();
    window.grab().save(QDir(QStringLiteral(SPOTLARK_SCREENSHOT_DIR))
                           .filePath(QStringLiteral("de-%1.png").arg(name)));
}

class GermanLayoutTest : public ::testing::Test {
protected:
    // Runs once, before the first test. The folder has to exist because saving a pixmap does not
    // create it, and the translator has to be installed before a window is built, since texts are
    // looked up as widgets are made.
    static void SetUpTestSuite() {
        QDir().mkpath(QStringLiteral(SPOTLARK_SCREENSHOT_DIR));
        // The application owns the translator through the parent link; installing it does not
        // transfer ownership. The teardown therefore only removes it.
        translator_ = new QTranslator(qApp);
        ASSERT_TRUE(translator_->load(QStringLiteral("spotlark_de"),
                                      QStringLiteral(SPOTLARK_TRANSLATIONS_DIR)));
        QCoreApplication::installTranslator(translator_);
    }
    static void TearDownTestSuite() { QCoreApplication::removeTranslator(translator_); }

    static inline QTranslator* translator_ = nullptr;
};

TEST_F(GermanLayoutTest, PanelFitsItsLongestTexts) {
    for (const bool enabled : {true, false}) {
        PanelFixture panel;
        // Disabled before the window is built, so the second round lays out a panel that starts in
        // that state.
        if (!enabled) panel.engine().disable();
        PanelWindow window(PanelWindow::Kind::window, panel.engine(), panel.announcements,
                           panel.menu);
        window.present();
        const QStringList texts = [&] {
            QStringList all;
            for (const QLabel* label : window.findChildren<QLabel*>()) all << label->text();
            return all;
        }();
        // Proves that the catalogue is in use. With untranslated texts the layout check could pass
        // without having measured any German.
        ASSERT_TRUE(texts.contains(QStringLiteral("Wartezeit bis zum erneuten Erscheinen")))
            << texts.join(QLatin1Char('|')).toStdString();
        // The widest values a slider can show.
        panel.engine().setScale(5.0);
        // These are set after the window is up, so the value labels must grow in a finished
        // layout, which is the harder case.
        panel.engine().setMovementThreshold(750);
        panel.engine().setCooldownDuration(60);
        look(window, enabled ? QStringLiteral("panel") : QStringLiteral("panel-disabled"));
    }
}

TEST_F(GermanLayoutTest, WelcomeFitsItsLongestTexts) {
    MemoryPreferencesStore store;
    WelcomeWindowController::show(store);
    QWidget& window = *WelcomeWindowController::current()->window();
    QStringList texts;
    for (const QLabel* label : window.findChildren<QLabel*>()) texts << label->text();
    // EXPECT lets both texts be reported and the layout still be checked. The strings go through
    // fromUtf8 because of the umlaut.
    for (const char* german : {"Wächst, sobald Sie die Maus bewegen", "Blitz auf Abruf"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(german))) << german;
    look(window, QStringLiteral("welcome"));
    // The controller is reached through static functions, so the window is closed here rather than
    // left open for the next test.
    window.close();
}

TEST_F(GermanLayoutTest, AboutFitsItsLongestTexts) {
    AboutDialog::show();
    QWidget* window = AboutDialog::current();
    ASSERT_NE(window, nullptr);
    look(*window, QStringLiteral("about"));
    window->close();
}

}  // namespace
}  // namespace spotlark::testing
