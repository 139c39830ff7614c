#pragma once

#include <QWidget>

namespace spotlark {

class AnnouncementViewModel;
class CursorOverlayController;
class CursorOverlayView;
class PanelMenu;

// The top-level window that holds the panel's view, titled "Spotlark". Beside a tray icon it
// is a popup: it opens next to the icon and closes on a click outside or Escape. Where there
// is no tray it is an ordinary window, so that the panel is never out of reach: Escape leaves
// it open, and its close button closes it as any window's does.
class PanelWindow final : public QWidget {
    Q_OBJECT
public:
    enum class Kind {
        // The toolkit's popup, which Spotlark moves beside the icon.
        popup,
        // A window of its own that the compositor places beside the icon (a popup needs a
        // parent window where only the compositor places windows), acting as the popup: a
        // click outside takes its activation, and it closes then, or on Escape.
        placedPopup,
        window,
    };
    // The panel's width, unless its texts need more.
    static constexpr int kWidth = 320;

    PanelWindow(Kind kind, CursorOverlayController& controller,
                AnnouncementViewModel& announcementViewModel, PanelMenu& menu);

    Kind kind() const { return kind_; }
    bool isPopup() const { return kind_ != Kind::window; }
    CursorOverlayView& view() const { return *view_; }

    // Opens the popup beside `anchor` (the icon's geometry, or an empty rectangle at the
    // pointer), on that screen and inside it.
    void openBeside(const QRect& anchor);
    // Shows the window, or brings it forward, and gives it the keyboard.
    void present();

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fitHeight();
    // Back inside the screen it opened on, beside its anchor where it is the popup.
    void keepWhole();

    const Kind kind_;
    QRect anchor_;
    CursorOverlayView* view_;
};

}  // namespace spotlark
