/*
 * Gives assistive technology the slider's shown numbers in place of its positions. The first
 * slider built registers a factory with Qt, which calls it when an interface for a widget is
 * wanted; that interface converts through the slider's scale in both directions. The text and the
 * change announcement come from setValueText, so it has to be called after the slider's value has
 * changed.
 */
#include "panel/SettingSlider.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QRegularExpression>

namespace spotlark {
namespace {

// Qt's slider interface speaks in positions (0 to 7 for the threshold), which mean nothing to
// a listener.
class AccessibleSettingSlider final : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit AccessibleSettingSlider(SettingSlider* slider)
        : QAccessibleWidget(slider, QAccessible::Slider) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override {
        if (type == QAccessible::Value) return slider()->spokenValueText();
        return QAccessibleWidget::text(type);
    }

    QVariant currentValue() const override {
        return slider()->shownScale().value(slider()->value());
    }
    void setCurrentValue(const QVariant& value) override {
        slider()->setValue(slider()->shownScale().position(value.toDouble()));
    }
    QVariant maximumValue() const override {
        return slider()->shownScale().value(slider()->maximum());
    }
    QVariant minimumValue() const override {
        return slider()->shownScale().value(slider()->minimum());
    }
    QVariant minimumStepSize() const override { return slider()->shownScale().step; }

private:
    SettingSlider* slider() const { return static_cast<SettingSlider*>(widget()); }
};

// Qt asks for each class name from the object's own up through its base classes; null leaves the
// object to the other factories. Qt takes ownership of the interface returned.
QAccessibleInterface* accessibleSettingSlider(const QString& className, QObject* object) {
    if (className == QLatin1String(SettingSlider::staticMetaObject.className()))
        return new AccessibleSettingSlider(static_cast<SettingSlider*>(object));
    return nullptr;
}

}  // namespace

SettingSlider::SettingSlider(const SliderScale& shown, const QString& name, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), shown_(shown) {
    static const bool installed = [] {
        QAccessible::installFactory(accessibleSettingSlider);
        return true;
    }();
    Q_UNUSED(installed);
    setRange(0, shown.positions);
    setSingleStep(1);
    // Qt's default page step of 10 would jump across several settings at once.
    setPageStep(1);
    setAccessibleName(name);
}

void SettingSlider::setValueText(const QString& text) {
    // The same text again announces nothing, so repeated updates do not make a screen reader
    // repeat itself.
    if (text == valueText_) return;
    valueText_ = text;
    setAccessibleDescription(text);
    // Qt announces the position; listeners follow the number shown.
    QAccessibleValueChangeEvent event(this, shown_.value(value()));
    QAccessible::updateAccessibility(&event);
}

QString SettingSlider::spokenValueText() const {
    // "2.5s" splits into "2.5" and "s" and is read as "2.5 s". A text without a leading number,
    // such as the dash for no value, does not match and is returned unchanged.
    static const QRegularExpression numberAndUnit(QStringLiteral("^([-+0-9.,]+)(\\D+)$"));
    const QRegularExpressionMatch match = numberAndUnit.match(valueText_);
    if (!match.hasMatch()) return valueText_;
    return match.captured(1) + QLatin1Char(' ') + match.captured(2);
}

}  // namespace spotlark
