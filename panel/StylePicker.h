#pragma once

#include <QButtonGroup>
#include <QWidget>

#include "engine/CursorStyle.h"

namespace spotlark {

// A segmented control of the four styles, in their order: Enlarge, Ring, Crosshair, Halo.
class StylePicker final : public QWidget {
    Q_OBJECT
public:
    explicit StylePicker(QWidget* parent = nullptr);

    CursorStyle style() const;
    // Shows `style` as selected without emitting styleChosen.
    void setStyle(CursorStyle style);

signals:
    // The user picked a segment.
    void styleChosen(CursorStyle style);

protected:
    void changeEvent(QEvent* event) override;

private:
    void markSelectedSegment();

    QButtonGroup group_;
};

}  // namespace spotlark
