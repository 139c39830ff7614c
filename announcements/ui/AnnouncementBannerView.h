#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QToolButton;

namespace spotlark {

class AnnouncementViewModel;
class WrappingLabel;

// A compact tinted banner for the model's visible announcement: severity icon, the message
// (wrapped, inside a word where one does not fit, never cut short) and, for dismissable severities,
// a close button. Everything it shows comes from the model; with nothing visible it is hidden and
// takes no space. The wrapped message needs height-for-width: a host of fixed width sizes itself
// with heightForWidth(width) (QWidget::adjustSize alone measures at the hint's width).
class AnnouncementBannerView final : public QWidget {
    Q_OBJECT
public:
    explicit AnnouncementBannerView(AnnouncementViewModel& viewModel, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void redraw();

    QPointer<AnnouncementViewModel> viewModel_;
    QLabel* icon_;
    WrappingLabel* message_;
    QToolButton* closeButton_;
};

}  // namespace spotlark
