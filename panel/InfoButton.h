#pragma once

#include <QPointer>
#include <QToolButton>

#include "panel/InfoPopover.h"

namespace spotlark {



// A small borderless "i" button that shows its help text in a popover below it. Pressing it
// opens the popover; pressing it again while it is open leaves it open.
class InfoButton final : public QToolButton {
    Q_OBJECT
public:
    InfoButton(QString text, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    bool isPresented() const { return popover_ != nullptr; }
    InfoPopover* popover() const { return popover_; }

signals:
    void isPresentedChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    void present();
    void updateIcon();

    QString text_;
    QPointer<InfoPopover> popover_;
};

}  // namespace spotlark
