#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

class QWidget;

namespace spotlark {

class PreferencesStore;

// Records that the welcome window has been seen; absent reads as false.
inline constexpr char kHasShownWelcomeKey[] = "welcome.hasShownWelcome";

// Owns the welcome window. At most one exists: the class-level slot holds it from `show`
// until its window closes. Every close by the user, by "Get Started" or by the title bar,
// writes the flag; the close that comes with quitting Spotlark does not.
class WelcomeWindowController final : public QObject {
    Q_OBJECT
public:
    // Opens the window, or brings the open one forward, and gives it the keyboard.
    static void show(PreferencesStore& store);
    // The controller whose window is open, if any.
    static WelcomeWindowController* current() { return current_; }

    ~WelcomeWindowController() override;
    QWidget* window() const { return window_.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WelcomeWindowController(PreferencesStore& store);
    void windowWillClose();

    QPointer<PreferencesStore> store_;
    std::unique_ptr<QWidget> window_;
    bool isApplicationQuitting_ = false;
    // Not an owning pointer: a controller deletes itself when its window closes, or when the
    // application quits, and the slot then empties by itself.
    static inline QPointer<WelcomeWindowController> current_;
};

}  // namespace spotlark
