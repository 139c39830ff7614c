/*
 * Builds a row of checkable buttons in an exclusive group, where a button's id is its index in
 * kAllCursorStyles. That index turns a toggle into a style and a style back into a button. A
 * user's choice travels from the group's idToggled to styleChosen, while setStyle checks a button
 * with the group silenced. Both paths end by recolouring the segments.
 */
#include "panel/StylePicker.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QToolButton>

namespace spotlark {
namespace {

// Without a default case, compilers can warn about a style that has no title here; a value outside
// the enum gives an empty text.
QString segmentTitle(CursorStyle style) {
    switch (style) {
        case CursorStyle::enlarge:
            return StylePicker::tr("Enlarge");
        case CursorStyle::ring:
            return StylePicker::tr("Ring");
        case CursorStyle::crosshairRing:
            return StylePicker::tr("Crosshair");
        case CursorStyle::haloRing:
            return StylePicker::tr("Halo");
    }
    return {};
}

// Moves each channel linearly towards the tint: with amount 0.2, a channel at 0.5 and a tint at
// 1.0 give 0.6. Alpha is not carried over, so the result is opaque.
QColor blend(const QColor& base, const QColor& tint, qreal amount) {
    return QColor::fromRgbF(base.redF() + (tint.redF() - base.redF()) * amount,
                            base.greenF() + (tint.greenF() - base.greenF()) * amount,
                            base.blueF() + (tint.blueF() - base.blueF()) * amount);
}

}  // namespace

StylePicker::StylePicker(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    group_.setExclusive(true);
    for (std::size_t index = 0; index < kAllCursorStyles.size(); ++index) {
        auto* segment = new QToolButton(this);
        segment->setText(segmentTitle(kAllCursorStyles[index]));
        segment->setAccessibleName(segment->text());
        segment->setCheckable(true);
        segment->setFocusPolicy(Qt::StrongFocus);
        segment->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        group_.addButton(segment, int(index));
        row->addWidget(segment);
    }
    setAccessibleName(tr("Cursor Style"));
    // Toggled, not clicked, so that assistive technology can choose a segment too.
    connect(&group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // Switching segments toggles two buttons, the old one off and the new one on. This runs
        // for both, but only the checked one is reported.
        markSelectedSegment();
        if (checked) emit styleChosen(kAllCursorStyles[std::size_t(id)]);
    });
}

void StylePicker::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The segments hold palettes derived from this widget's, so they have to be derived again when
    // it changes.
    if (event->type() == QEvent::PaletteChange) markSelectedSegment();
}

// A pressed-in button is barely lighter than the others in dark palettes; the selected segment
// takes the highlight colour instead, as segmented controls show their choice.
void StylePicker::markSelectedSegment() {
    for (QAbstractButton* segment : group_.buttons()) {
        // Starting from the picker's palette rather than the segment's own removes the highlight
        // from a segment that is no longer checked.
        QPalette colours = palette();
        if (segment->isChecked()) {
            for (const auto group : {QPalette::Active, QPalette::Inactive}) {
                colours.setColor(group, QPalette::Button, colours.color(group, QPalette::Highlight));
                colours.setColor(group, QPalette::ButtonText,
                                 colours.color(group, QPalette::HighlightedText));
            }
            // Disabled, it dims with the rest of the group: the highlight only tints the button.
            colours.setColor(QPalette::Disabled, QPalette::Button,
                             blend(colours.color(QPalette::Disabled, QPalette::Button),
                                   colours.color(QPalette::Disabled, QPalette::Highlight), 0.2));
        }
        segment->setPalette(colours);
    }
}

CursorStyle StylePicker::style() const {
    const int id = group_.checkedId();
    // The id is -1 while no segment is checked, as before the first choice or setStyle.
    return id < 0 ? CursorStyle::enlarge : kAllCursorStyles[std::size_t(id)];
}

void StylePicker::setStyle(CursorStyle style) {
    // Blocking the group also silences the handler that recolours, hence the explicit call at the
    // end. The group still unchecks the previous segment, as that does not depend on its signals.
    const QSignalBlocker blocker(group_);
    for (std::size_t index = 0; index < kAllCursorStyles.size(); ++index) {
        if (kAllCursorStyles[index] == style) group_.button(int(index))->setChecked(true);
    }
    markSelectedSegment();
}

}  // namespace spotlark
