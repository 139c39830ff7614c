#pragma once

#include <QSlider>

#include "panel/SliderScale.h"

namespace spotlark {

// A panel slider whose positions are the steps of a setting. Assistive technology reads and
// sets it in the numbers the panel shows (350 for the threshold's 350px, 300 for 300%), not
// in positions, and reads the shown value with its unit ("350 px") as the value's text.
class SettingSlider final : public QSlider {
    Q_OBJECT
public:
    // `shown` maps positions onto the numbers the value text shows.
    SettingSlider(const SliderScale& shown, const QString& name, QWidget* parent = nullptr);

    const SliderScale& shownScale() const { return shown_; }
    // The value as the panel shows it, such as "350px"; kept for assistive technology.
    void setValueText(const QString& text);
    const QString& valueText() const { return valueText_; }
    // The value text as it is read out: the number and its unit apart ("350 px").
    QString spokenValueText() const;

private:
    SliderScale shown_;
    QString valueText_;
};

}  // namespace spotlark
