#pragma once

#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <memory>
#include <vector>

#include "platform/KeyboardLayout.h"
#include "platform/MainQueue.h"
#include "platform/SystemEvents.h"
#include "shortcut/GlobalShortcuts.h"
#include "shortcut/MenuKeyEquivalent.h"

namespace spotlark {

// The field where the user records, sees and clears a named global shortcut. Clicking it (or
// moving the focus into it with Tab) starts capturing; the next usable key combination is
// stored at once. While it captures, no global shortcut fires, so pressing the current one
// here records it instead of flashing.
//
// Capturing holds the X keyboard grab, which a screen locker needs: it ends when the session
// locks, when the screen saver comes on, when the focus goes to another program, and after
// kIdleLimit without a key.
class ShortcutRecorder final : public QLineEdit {
    Q_OBJECT
public:
    // Long enough to think about a combination; short enough that a forgotten field does not
    // keep the keyboard from a locker for long.
    static constexpr Duration kIdleLimit = 30;

    ShortcutRecorder(GlobalShortcuts& shortcuts, QString name, const KeyboardLayout& layout,
                     SystemEvents& events, MainQueue& queue, QWidget* parent = nullptr);
    ~ShortcutRecorder() override;

    bool isCapturing() const { return isCapturing_; }

    // Wide enough for the shortcut and for both placeholders, in whatever language.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The conflict alert on screen, if any.
    QMessageBox* alert() const { return alert_; }

signals:
    // A key was refused with the system beep.
    void beeped();
    void capturingChanged(bool isCapturing);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void startCapture();
    void endCapture();
    void refresh();
    void handleCapturedKey(QKeyEvent* event);
    void record(const ShortcutValue& value);
    void showMenuConflict(const QString& menuItemTitle);
    void showSystemConflict(const ShortcutValue& value);
    QMessageBox* makeAlert(const QString& text);
    void alertClosed();
    void armIdleLimit();
    void handleFocusWindowChanged(QWindow* focus);

    GlobalShortcuts& shortcuts_;
    QString name_;
    const KeyboardLayout& layout_;
    MainQueue& queue_;
    std::unique_ptr<WorkItem> idleLimit_;
    std::vector<MenuKeyEquivalent> menuItems_;
    QAction* clearAction_;
    QPointer<QMessageBox> alert_;
    bool isCapturing_ = false;
};

}  // namespace spotlark
