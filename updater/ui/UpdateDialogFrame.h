#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QIcon>

class QLabel;
class QVBoxLayout;

namespace spotlark {

// The common shape of the updater's dialogs: an icon on the left, a bold headline and a
// message beside it, whatever a dialog adds below, and a row of buttons.
class UpdateDialogFrame : public QDialog {
    Q_OBJECT
public:
    UpdateDialogFrame(const QIcon& icon, const QString& headline, const QString& message,
                      QWidget* parent = nullptr);

    void setHeadline(const QString& text);
    void setMessage(const QString& text);

protected:
    QVBoxLayout* body() const { return body_; }
    QDialogButtonBox* buttons() const { return buttons_; }
    QPushButton* addButton(const QString& text, QDialogButtonBox::ButtonRole role);

private:
    QLabel* headline_;
    QLabel* message_;
    QVBoxLayout* body_;
    QDialogButtonBox* buttons_;
};

// The program's icon as the updater's dialogs show it.
QIcon updaterIcon();

}  // namespace spotlark
