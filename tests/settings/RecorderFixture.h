#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>
#include <vector>

#include "FakeKeyboardLayout.h"
#include "FakeSystemEvents.h"
#include "MemoryPreferencesStore.h"
#include "RecordingHotKeyRegistrar.h"
#include "VirtualTimeline.h"
#include "shortcut/GlobalShortcuts.h"
#include "shortcut/ShortcutRecorder.h"

namespace spotlark::test {

// X key codes (evdev + 8) and X modifier bits the tests press.
inline constexpr std::uint32_t kXKeyF = 41;
inline constexpr std::uint32_t kXShift = 1, kXLock = 2, kXControl = 4, kXAlt = 8, kXNumLock = 16,
                               kXMod3 = 32, kXSuper = 64, kXAltGr = 128;

// A recorder in a window beside another field, on the real GlobalShortcuts over an in-memory
// store, with registrars that refuse what `heldElsewhere` lists.
class RecorderFixture {
public:
    RecorderFixture() {
        layout.characters = {{kXKeyF, QStringLiteral("f")}};
        shortcuts.onKeyDown(kShowCursorShortcutName, [this] { ++flashes; });
        auto* column = new QVBoxLayout(&window);
        column->addWidget(other);
        column->addWidget(recorder);
        column->addWidget(after);
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            ADD_FAILURE() << "the window did not become active";
    }

    void startCapturing() { QTest::mouseClick(recorder, Qt::LeftButton); }

    void press(int qtKey, std::uint32_t xKeyCode, std::uint32_t xModifiers,
               bool isAutoRepeat = false) {
        QKeyEvent event(QEvent::KeyPress, qtKey, Qt::NoModifier, xKeyCode, 0, xModifiers, QString(),
                        isAutoRepeat);
        QApplication::sendEvent(recorder, &event);
    }

    QJsonValue stored() const {
        return store.value(GlobalShortcuts::preferenceKey(kShowCursorShortcutName));
    }

    QPushButton* alertButton(const QString& text) const {
        QMessageBox* box = recorder->alert();
        if (!box) return nullptr;
        for (auto* button : box->buttons()) {
            if (button->text() == text) return static_cast<QPushButton*>(button);
        }
        return nullptr;
    }

    testing::MemoryPreferencesStore store;
    std::vector<KeyCombination> heldElsewhere;
    RecordingHotKeyRegistrar* hotKey = nullptr;
    GlobalShortcuts shortcuts{store, [this] {
                                  auto registrar = std::make_unique<RecordingHotKeyRegistrar>();
                                  registrar->refused = heldElsewhere;
                                  // As on the X server, a combination we hold already is refused to
                                  // a second grab.
                                  if (hotKey && hotKey->current)
                                      registrar->refused.push_back(*hotKey->current);
                                  // The first one is the shortcut's own; later ones are conflict
                                  // probes.
                                  if (!hotKey) hotKey = registrar.get();
                                  return registrar;
                              }};
    FakeKeyboardLayout layout;
    testing::FakeSystemEvents events;
    testing::VirtualTimeline timeline;
    int flashes = 0;
    QWidget window;
    QLineEdit* other = new QLineEdit(&window);
    ShortcutRecorder* recorder =
        new ShortcutRecorder(shortcuts, kShowCursorShortcutName, layout, events, timeline, &window);
    QLineEdit* after = new QLineEdit(&window);
};

}  // namespace spotlark::test
