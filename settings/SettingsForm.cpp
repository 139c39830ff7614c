/*
 * Gives a pane its vertical layout, then appends titled group boxes to it, each with its own form
 * layout for the caller to fill.
 */
#include "settings/SettingsForm.h"

#include <QAbstractButton>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

namespace spotlark {

SettingsForm::SettingsForm(QWidget* pane) : pane_(pane) {
    // The layout installs itself on the pane, which owns it; addSection casts pane_->layout() back
    // to this type.
    new QVBoxLayout(pane);
    pane->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QFormLayout* SettingsForm::addSection(const QString& title) {
    auto* section = new QGroupBox(title, pane_);
    section->setAccessibleName(title);
    auto* rows = new QFormLayout(section);
    rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    rows->setRowWrapPolicy(QFormLayout::DontWrapRows);
    static_cast<QVBoxLayout*>(pane_->layout())->addWidget(section);
    return rows;
}

void SettingsForm::tintWithAccent(QAbstractButton* button) {
    QPalette palette = button->palette();
    // Without a colour group, setColor changes the active, inactive and disabled text alike.
    palette.setColor(QPalette::ButtonText, palette.color(QPalette::Highlight));
    button->setPalette(palette);
}

}  // namespace spotlark
