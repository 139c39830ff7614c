#pragma once

#include <QFrame>
#include <QPointer>

namespace spotlark {

// A help text in a small popup below its button (or above it, near the screen's bottom). A click
// outside or Escape closes it; a click on its own button does not (pressing the button again leaves
// it open).
class InfoPopover final : public QFrame {
    Q_OBJECT
public:
    static constexpr int kMaximumWidth = 260;

    InfoPopover(const QString& text, QWidget* button);

    // Places the popover below the button (above it where the screen has no room below),
    // whole inside the button's screen, and shows it.
    void popUp();

signals:
    void closed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<QWidget> button_;
};

}  // namespace spotlark
