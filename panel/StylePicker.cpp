#include "panel/StylePicker.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QToolButton>

namespace spotlark {
namespace {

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
        if (checked) emit styleChosen(kAllCursorStyles[std::size_t(id)]);
    });
}

CursorStyle StylePicker::style() const {
    const int id = group_.checkedId();
    return id < 0 ? CursorStyle::enlarge : kAllCursorStyles[std::size_t(id)];
}

void StylePicker::setStyle(CursorStyle style) {
    const QSignalBlocker blocker(group_);
    for (std::size_t index = 0; index < kAllCursorStyles.size(); ++index) {
        if (kAllCursorStyles[index] == style) group_.button(int(index))->setChecked(true);
    }
}

}  // namespace spotlark
