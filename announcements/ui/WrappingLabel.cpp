#include "announcements/ui/WrappingLabel.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>
#include <QTextOption>
#include <cmath>

namespace spotlark {
namespace {

// Like QLabel's own hint: a wrapped text asks for a line of about this many characters.
constexpr int kPreferredLineCharacters = 80;

}  // namespace

WrappingLabel::WrappingLabel(QWidget* parent)
    : QLabel(parent), document_(std::make_unique<QTextDocument>()) {
    setTextFormat(Qt::PlainText);
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

WrappingLabel::~WrappingLabel() = default;

QTextDocument& WrappingLabel::laidOut(qreal width) const {
    if (document_->toPlainText() != text()) document_->setPlainText(text());
    document_->setDefaultFont(font());
    document_->setDocumentMargin(0);
    QTextOption option = document_->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document_->setDefaultTextOption(option);
    document_->setTextWidth(width);
    return *document_;
}

bool WrappingLabel::hasHeightForWidth() const {
    return true;
}

int WrappingLabel::heightForWidth(int width) const {
    return static_cast<int>(std::ceil(laidOut(width).size().height()));
}

QSize WrappingLabel::sizeHint() const {
    const int ideal = static_cast<int>(std::ceil(laidOut(-1).idealWidth()));
    const int width = std::min(ideal, fontMetrics().averageCharWidth() * kPreferredLineCharacters);
    return {width, heightForWidth(width)};
}

// Any width will do, one character per line at worst; the height then comes from
// heightForWidth at the width the layout grants.
QSize WrappingLabel::minimumSizeHint() const {
    return {fontMetrics().maxWidth(), fontMetrics().height()};
}

void WrappingLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(QPalette::Text, palette().color(foregroundRole()));
    laidOut(width()).documentLayout()->draw(&painter, context);
}

}  // namespace spotlark
