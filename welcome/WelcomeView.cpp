/*
 * Builds a fixed-width column of widgets once, in the constructor; nothing here rebuilds it later.
 * The feature entries are stored before the body runs, because makeFeatureList reads them from the
 * member and has makeFeatureRow turn each into a row. All wrapping text goes through wrappedLabel,
 * and centred narrows the blocks above and below the feature panel. Qt parents own the widgets,
 * and after construction the button's click handler passes control to the stored callback.
 */
#include "welcome/WelcomeView.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "panel/AppIcon.h"
#include "welcome/FeatureIcons.h"

namespace spotlark {
namespace {

constexpr int kSpacing = 16;
constexpr int kHeadingSpacing = 6;
constexpr int kRowTextSpacing = 2;
constexpr int kRowPadding = 2;
constexpr int kIconSize = 72;
constexpr int kFeatureIconSize = 24;
// Takes effect only while it is below the column's inner width, 440 - 2 * 24 = 392.
constexpr int kTextWidth = 360;

QLabel* wrappedLabel(const QString& text, QWidget* parent, Qt::Alignment alignment, qreal fontScale,
                     bool secondary) {
    auto* label = new QLabel(text, parent);
    // Plain text keeps Qt from guessing at rich text, so markup characters in a translation appear
    // as typed.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(alignment);
    // At 1.0 no font is set and the label keeps inheriting its parent's. Otherwise the size is
    // relative: a 10 pt font becomes 14 pt at 1.4 and 9 pt at 0.9.
    if (fontScale != 1.0) {
        QFont font = label->font();
        font.setPointSizeF(font.pointSizeF() * fontScale);
        label->setFont(font);
    }
    if (secondary) label->setForegroundRole(QPalette::PlaceholderText);
    return label;
}

// Holds `block` in the middle of the row, at most kTextWidth wide.
QLayout* centred(QVBoxLayout* block) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    // Has no parent yet: it gets one when the caller adds the returned row to a layout installed
    // on a widget, so the row must not be dropped.
    auto* holder = new QWidget;
    holder->setMaximumWidth(kTextWidth);
    holder->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    block->setContentsMargins(0, 0, 0, 0);
    // Moves the block's labels from the parent they were created with to the holder, whose maximum
    // width then limits their wrapping.
    holder->setLayout(block);
    // The only stretch factor in the row, so the holder grows first, up to its maximum. The side
    // stretches share the rest: of 392 pixels it takes 360 and each side gets 16.
    row->addWidget(holder, 1);
    row->addStretch();
    return row;
}

}  // namespace

// The English texts are the source; each row is shown in the user's language (makeFeatureRow).
const std::vector<WelcomeView::Feature>& WelcomeView::builtInFeatures() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. QT_TR_NOOP only marks a literal for extraction and leaves it in English.
    static const std::vector<Feature> features{
        {QStringLiteral("cursorarrow.rays"),
         QStringLiteral(QT_TR_NOOP("Grows the Moment You Move")),
         QStringLiteral(QT_TR_NOOP("Start moving the mouse and a big, easy-to-spot cursor "
                                   "appears right at the real pointer's tip, following it "
                                   "exactly."))},
        {QStringLiteral("target"), QStringLiteral(QT_TR_NOOP("Enlarge or Ring — Your Choice")),
         QStringLiteral(QT_TR_NOOP("Prefer to keep your real cursor visible? Switch to Ring "
                                   "style and Spotlark draws an accent-colored ring around it "
                                   "instead of replacing it."))},
        {QStringLiteral("eye.slash"), QStringLiteral(QT_TR_NOOP("Shrinks the Moment You Stop")),
         QStringLiteral(QT_TR_NOOP("Stop moving and it shrinks away a moment later — the "
                                   "real cursor was there underneath the whole time."))},
        {QStringLiteral("slider.horizontal.3"), QStringLiteral(QT_TR_NOOP("Tuned to How You Move")),
         QStringLiteral(QT_TR_NOOP("Adjustable size, movement threshold, and reappear cooldown "
                                   "mean it only shows up for real, deliberate movement, not "
                                   "trackpad jitter."))},
        {QStringLiteral("moon.zzz.fill"), QStringLiteral(QT_TR_NOOP("Never Lost After Sleep")),
         QStringLiteral(QT_TR_NOOP("Reveals itself for a few seconds whenever your display or "
                                   "computer wakes up, so you're never left hunting for it."))},
        {QStringLiteral("keyboard"), QStringLiteral(QT_TR_NOOP("Flash It On Demand")),
         QStringLiteral(QT_TR_NOOP("Press a global keyboard shortcut any time to flash the big "
                                   "cursor wherever the pointer is right now."))},
    };
    return features;
}

WelcomeView::WelcomeView(std::vector<Feature> features, std::function<void()> onGetStarted,
                         QWidget* parent)
    : QWidget(parent), features_(std::move(features)), onGetStarted_(std::move(onGetStarted)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kSpacing);

    auto* icon = new QLabel(this);
    // Asks for enough pixels for the screen: at a ratio of 2, the 72-pixel icon is rendered at
    // 144.
    icon->setPixmap(appIcon().pixmap(QSize(kIconSize, kIconSize), devicePixelRatioF()));
    icon->setFixedSize(kIconSize, kIconSize);
    // QIcon does not enlarge beyond its largest bitmap; scaling fills the square if a smaller
    // pixmap comes back.
    icon->setScaledContents(true);
    icon->setAccessibleName(tr("Spotlark icon"));
    column->addWidget(icon, 0, Qt::AlignHCenter);

    // The heading block is at most 360 wide and centred; its labels wrap within that width.
    auto* heading = new QVBoxLayout;
    heading->setSpacing(kHeadingSpacing);
    QLabel* title = wrappedLabel(tr("Welcome to Spotlark"), this, Qt::AlignHCenter, 1.4, false);
    // Starts from the label's own font, which already carries the 1.4 scale; a fresh QFont would
    // lose it.
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    heading->addWidget(title);
    heading->addWidget(wrappedLabel(
        tr("Lose your cursor less. It grows the moment you move it, and gets out of the way the "
           "moment you stop."),
        this, Qt::AlignHCenter, 1.0, true));
    column->addLayout(centred(heading));

    column->addWidget(makeFeatureList());

    QLabel* note = wrappedLabel(
        tr("You can fine-tune everything \u2014 including Start Spotlark at Login and automatic "
           "updates \u2014 later from Spotlark's icon in the tray."),
        this, Qt::AlignHCenter, 0.9, true);
    // The single label gets a layout of its own because centred takes a block, not a widget.
    auto* noteBlock = new QVBoxLayout;
    noteBlock->addWidget(note);
    column->addLayout(centred(noteBlock));

    getStarted_ = new QPushButton(tr("Get Started"), this);
    // Outside a QDialog this does not make Return press the button; WelcomeWindowController adds
    // shortcuts for that.
    getStarted_->setDefault(true);
    // Multiplies before dividing, as 5 / 4 alone is 1 in integers: a hint of 24 gives 30. The text
    // must already be set, since the hint depends on it.
    getStarted_->setMinimumHeight(getStarted_->sizeHint().height() * 5 / 4);
    getStarted_->setMinimumWidth(160);
    // Reads the member at each click, so a callback given later through setOnGetStarted takes
    // effect. An empty one makes the click do nothing.
    connect(getStarted_, &QPushButton::clicked, this, [this] {
        if (onGetStarted_) onGetStarted_();
    });
    column->addWidget(getStarted_, 0, Qt::AlignHCenter);
    // The window controller passes the same width to its layout to work out the window's height.
    setFixedWidth(kWidth);
}

QWidget* WelcomeView::makeFeatureList() {
    auto* list = new QFrame(this);
    list->setFrameShape(QFrame::StyledPanel);
    // The role below only picks the colour; this flag has it painted behind the rows.
    list->setAutoFillBackground(true);
    list->setBackgroundRole(QPalette::Base);
    list->setAccessibleName(tr("Features"));
    auto* rows = new QVBoxLayout(list);
    for (const Feature& feature : features_) rows->addWidget(makeFeatureRow(feature, list));
    return list;
}

QWidget* WelcomeView::makeFeatureRow(const Feature& feature, QWidget* parent) {
    auto* row = new QWidget(parent);
    // tr looks the text up by its UTF-8 source, so the dash in "Enlarge or Ring — Your Choice"
    // must survive the conversion. Without a translation the source text comes back.
    const QString title = tr(feature.title.toUtf8().constData());
    row->setAccessibleName(title);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, kRowPadding, 0, kRowPadding);
    auto* icon = new QLabel(row);
    icon->setPixmap(featureIcon(feature.symbol, palette())
                        .pixmap(QSize(kFeatureIconSize, kFeatureIconSize), devicePixelRatioF()));
    // 24 + 8 = 32 pixels for every row, so the titles line up even where a symbol has no icon.
    icon->setFixedWidth(kFeatureIconSize + 8);
    // Keeps the icon beside the title when the body wraps onto several lines.
    layout->addWidget(icon, 0, Qt::AlignTop);

    auto* text = new QVBoxLayout;
    text->setSpacing(kRowTextSpacing);
    QLabel* heading = wrappedLabel(title, row, Qt::AlignLeft, 1.0, false);
    QFont headline = heading->font();
    headline.setBold(true);
    heading->setFont(headline);
    text->addWidget(heading);
    text->addWidget(
        wrappedLabel(tr(feature.body.toUtf8().constData()), row, Qt::AlignLeft, 1.0, true));
    layout->addLayout(text, 1);
    return row;
}

}  // namespace spotlark
