/*
 * Builds the welcome page once, in the constructor, as a single column: icon, heading, feature
 * list, note and button. The text blocks go through wrappedLabel() and centred(), and the list
 * makes one row per entry of features_, with its picture from featureIcon(). Icons and fonts are
 * worked out at that moment, so changing them later means building a new view. Only the button's
 * action can be replaced afterwards, because the click handler reads it from the member.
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
// The view is 440 wide with 24 of padding on both sides, which leaves 392; a block capped at 360
// therefore has 32 to spare around it.
constexpr int kTextWidth = 360;

QLabel* wrappedLabel(const QString& text, QWidget* parent, Qt::Alignment alignment,
                     qreal fontScale, bool secondary) {
    auto* label = new QLabel(text, parent);
    // Plain text keeps characters such as < or & in a title or body from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(alignment);
    // At a scale of 1.0 no size is set, so the label keeps following the font it inherits.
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
    auto* holder = new QWidget;
    holder->setMaximumWidth(kTextWidth);
    holder->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // As the holder's top layout the block would otherwise get the style's margins, which would
    // narrow the text below kTextWidth.
    block->setContentsMargins(0, 0, 0, 0);
    holder->setLayout(block);
    // The holder has the only stretch factor, so it grows to its maximum width first and the two
    // spacers share what is left.
    row->addWidget(holder, 1);
    row->addStretch();
    return row;
}

}  // namespace

// The list is built on the first call and lives until the program ends, so the reference stays
// valid. Order here is order on screen, and a symbol that featureIcon() does not know leaves its
// row without a picture.
const std::vector<WelcomeView::Feature>& WelcomeView::builtInFeatures() {
    static const std::vector<Feature> features{
        {QStringLiteral("cursorarrow.rays"), QStringLiteral("Grows the Moment You Move"),
         QStringLiteral("Start moving the mouse and a big, easy-to-spot cursor appears right at "
                        "the real pointer's tip, following it exactly.")},
        {QStringLiteral("target"), QStringLiteral("Enlarge or Ring \u2014 Your Choice"),
         QStringLiteral("Prefer to keep your real cursor visible? Switch to Ring style and "
                        "Spotlark draws an accent-colored ring around it instead of replacing "
                        "it.")},
        {QStringLiteral("eye.slash"), QStringLiteral("Shrinks the Moment You Stop"),
         QStringLiteral("Stop moving and it shrinks away a moment later \u2014 the real cursor "
                        "was there underneath the whole time.")},
        {QStringLiteral("slider.horizontal.3"), QStringLiteral("Tuned to How You Move"),
         QStringLiteral("Adjustable size, movement threshold, and reappear cooldown mean it "
                        "only shows up for real, deliberate movement, not trackpad jitter.")},
        {QStringLiteral("moon.zzz.fill"), QStringLiteral("Never Lost After Sleep"),
         QStringLiteral("Reveals itself for a few seconds whenever your display or computer "
                        "wakes up, so you're never left hunting for it.")},
        {QStringLiteral("keyboard"), QStringLiteral("Flash It On Demand"),
         QStringLiteral("Press a global keyboard shortcut any time to flash the big cursor "
                        "wherever the pointer is right now.")},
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
    // The size is in logical pixels; the device ratio asks for a sharper pixmap on dense screens,
    // for example 144 pixels at a ratio of 2.
    icon->setPixmap(appIcon().pixmap(QSize(kIconSize, kIconSize), devicePixelRatioF()));
    icon->setFixedSize(kIconSize, kIconSize);
    // Fits the pixmap to the fixed label even if the icon supplies a different size.
    icon->setScaledContents(true);
    icon->setAccessibleName(tr("Spotlark icon"));
    column->addWidget(icon, 0, Qt::AlignHCenter);

    // The heading block is at most 360 wide and centred; its labels wrap within that width.
    auto* heading = new QVBoxLayout;
    heading->setSpacing(kHeadingSpacing);
    QLabel* title = wrappedLabel(tr("Welcome to Spotlark"), this, Qt::AlignHCenter, 1.4, false);
    // Starts from the label's own font, so the 1.4 scale set by wrappedLabel() is kept.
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
        tr("You can fine-tune everything \u2014 including Launch at Login and automatic updates "
           "\u2014 later from Spotlark's menu bar settings."),
        this, Qt::AlignHCenter, 0.9, true);
    auto* noteBlock = new QVBoxLayout;
    noteBlock->addWidget(note);
    column->addLayout(centred(noteBlock));

    getStarted_ = new QPushButton(tr("Get Started"), this);
    getStarted_->setDefault(true);
    // A quarter taller than the style suggests: a hint of 24 gives 24 * 5 / 4 = 30. The
    // multiplication has to come first, as 5 / 4 alone is 1 in integers.
    getStarted_->setMinimumHeight(getStarted_->sizeHint().height() * 5 / 4);
    getStarted_->setMinimumWidth(160);
    // Looks up the action at click time, so one set later through setOnGetStarted() is used.
    // Calling an empty std::function would throw, hence the test.
    connect(getStarted_, &QPushButton::clicked, this, [this] {
        if (onGetStarted_) onGetStarted_();
    });
    column->addWidget(getStarted_, 0, Qt::AlignHCenter);
    // With the width fixed, the wrapped labels determine the height, and the owner can ask the
    // layout for the height at kWidth.
    setFixedWidth(kWidth);
}

QWidget* WelcomeView::makeFeatureList() {
    auto* list = new QFrame(this);
    list->setFrameShape(QFrame::StyledPanel);
    // A plain child widget does not paint its own background; without this the Base role would not
    // fill the panel.
    list->setAutoFillBackground(true);
    list->setBackgroundRole(QPalette::Base);
    list->setAccessibleName(tr("Features"));
    auto* rows = new QVBoxLayout(list);
    for (const Feature& feature : features_) rows->addWidget(makeFeatureRow(feature, list));
    return list;
}

QWidget* WelcomeView::makeFeatureRow(const Feature& feature, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setAccessibleName(feature.title);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, kRowPadding, 0, kRowPadding);
    auto* icon = new QLabel(row);
    // Uses the view's palette as it is now, so a drawn icon keeps this accent colour if the
    // palette changes later.
    icon->setPixmap(featureIcon(feature.symbol, palette())
                        .pixmap(QSize(kFeatureIconSize, kFeatureIconSize), devicePixelRatioF()));
    // The extra 8 pixels make a 32 wide column, which keeps the titles aligned whatever width each
    // icon has.
    icon->setFixedWidth(kFeatureIconSize + 8);
    // Top alignment keeps the icon beside the title when the body wraps over several lines.
    layout->addWidget(icon, 0, Qt::AlignTop);

    auto* text = new QVBoxLayout;
    text->setSpacing(kRowTextSpacing);
    QLabel* title = wrappedLabel(feature.title, row, Qt::AlignLeft, 1.0, false);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    text->addWidget(title);
    text->addWidget(wrappedLabel(feature.body, row, Qt::AlignLeft, 1.0, true));
    // The stretch gives the text all the width the icon column leaves.
    layout->addLayout(text, 1);
    return row;
}

}  // namespace spotlark
