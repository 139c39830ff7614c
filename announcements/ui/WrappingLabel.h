#pragma once

#include <QLabel>
#include <memory>

class QTextDocument;

namespace spotlark {

// A plain-text label that wraps at spaces and, where a word is wider than the line, inside the
// word, so that no text is ever cut off: a long address in a notice shows to its last
// character. QLabel itself breaks only at spaces. It stays a QLabel for its text and for
// assistive technologies; alignment, indent and margin are not used.
class WrappingLabel final : public QLabel {
    Q_OBJECT
public:
    explicit WrappingLabel(QWidget* parent = nullptr);
    ~WrappingLabel() override;

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The text laid out at `width` in the current font (unwrapped for a negative width).
    QTextDocument& laidOut(qreal width) const;

    std::unique_ptr<QTextDocument> document_;
};

}  // namespace spotlark
