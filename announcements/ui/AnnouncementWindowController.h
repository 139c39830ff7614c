#pragma once

#include <QObject>
#include <QPointer>
#include <memory>

class QWidget;

namespace spotlark {

class AnnouncementViewModel;

// Owns the small floating window that shows a critical announcement. At most one exists: the
// class-level slot holds it from `show` until its window is closed.
class AnnouncementWindowController final : public QObject {
    Q_OBJECT
public:
    static constexpr int kWidth = 360;

    // Opens the window for `viewModel`, or brings the open one to the front. Never activates
    // the window: the user's focus stays where it is.
    static void show(AnnouncementViewModel& viewModel);
    // The controller whose window is open, if any.
    static AnnouncementWindowController* current();

    ~AnnouncementWindowController() override;
    QWidget* window() const { return window_.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit AnnouncementWindowController(AnnouncementViewModel& viewModel);
    void fitHeight();
    void windowWillClose();

    std::unique_ptr<QWidget> window_;
    // Not an owning pointer: a controller deletes itself when its window closes, or when the
    // application quits, and the slot then empties by itself.
    static inline QPointer<AnnouncementWindowController> current_;
};

}  // namespace spotlark
