/*
 * Builds a column of controls and keeps it in step with the engine in both directions. A user's
 * change goes from a control's signal to an engine call; the engine's change signals lead back to
 * redraw, which writes the engine's values into the switch and the sliders with their signals
 * blocked, so the round trip ends there. The constructor makes the widgets first, then themes,
 * connects and fills them, since those steps use the pointers that makeHeader and makeControls
 * set. The engine is held through a QPointer, and once it is gone the handlers do nothing.
 */
#include "panel/CursorOverlayView.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "announcements/ui/AnnouncementBannerView.h"
#include "engine/CursorOverlayController.h"
#include "panel/AppIcon.h"
#include "panel/InfoButton.h"
#include "panel/MenuIcon.h"
#include "panel/PanelMenu.h"
#include "panel/PanelValueText.h"
#include "panel/SliderScale.h"
#include "panel/StylePicker.h"

namespace spotlark {
namespace {

constexpr int kSectionSpacing = 16;
constexpr int kHeadingSpacing = 4;

}  // namespace

CursorOverlayView::CursorOverlayView(CursorOverlayController& controller,
                                     AnnouncementViewModel& announcementViewModel, PanelMenu& menu,
                                     QWidget* parent)
    : QWidget(parent), controller_(&controller) {
    auto* column = new QVBoxLayout(this);
    column->setSpacing(kSectionSpacing);
    // The view's minimum size follows the layout's, so its host cannot squeeze the controls below
    // the room they need.
    column->setSizeConstraint(QLayout::SetMinimumSize);

    banner_ = new AnnouncementBannerView(announcementViewModel, this);
    column->addWidget(banner_);
    column->addWidget(makeHeader(menu));

    enabledSwitch_ = new QCheckBox(tr("Enabled"), this);
    column->addWidget(enabledSwitch_);
    column->addWidget(makeControls());
    // Spare height collects below the controls instead of spreading between them.
    column->addStretch();

    // Ctrl+, reaches Settings while the panel has the keyboard.
    addAction(&menu.settingsAction());

    applyTheme();
    connectControls();
    // The braced list compiles only while these signals share one type; a signal with other
    // parameters needs a connect of its own.
    for (auto changed :
         {&CursorOverlayController::isEnabledChanged, &CursorOverlayController::styleChanged,
          &CursorOverlayController::scaleChanged,
          &CursorOverlayController::movementThresholdChanged,
          &CursorOverlayController::cooldownDurationChanged})
        connect(&controller, changed, this, &CursorOverlayView::redraw);
    // The signals report later changes only, so the first values have to be fetched here.
    redraw();
}

QWidget* CursorOverlayView::makeHeader(PanelMenu& menu) {
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);

    // The size is in logical pixels: 16 at a device pixel ratio of 2 asks the icon for 32 device
    // pixels, which is one of the sizes it holds.
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    auto* icon = new QLabel(header);
    icon->setPixmap(appIcon().pixmap(QSize(iconSize, iconSize), devicePixelRatioF()));
    auto* title = new QLabel(tr("Spotlark"), header);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    row->addWidget(icon);
    row->addWidget(title);
    row->addStretch();

    // The header owns the menu, because QToolButton::setMenu does not take ownership.
    menu_ = new QMenu(header);
    menu.populate(*menu_);
    menuButton_ = new MenuButton(header);
    menuButton_->setMenu(menu_);
    menuButton_->setAccessibleName(tr("Menu"));
    menuButton_->setToolTip(tr("Menu"));
    row->addWidget(menuButton_);
    return header;
}

QGroupBox* CursorOverlayView::makeControls() {
    // Set before anything else here, because headingRow and makeValueLabel use it as the parent of
    // their labels.
    controls_ = new QGroupBox(tr("Controls"), this);
    auto* groups = new QVBoxLayout(controls_);
    groups->setSpacing(kSectionSpacing);

    stylePicker_ = new StylePicker(controls_);
    auto* styleHeading = new QHBoxLayout;
    styleHeading->addWidget(new QLabel(tr("Cursor Style"), controls_));
    groups->addLayout(settingGroup(styleHeading, stylePicker_));

    // Each value text keeps the room of its widest value, so that moving a slider never
    // reflows its heading.
    sizeValue_ = makeValueLabel({sizeValueText(5.0), sizeValueText(4.88)});
    sizeSlider_ = new SettingSlider(kSizePercentScale, tr("Size"), controls_);
    groups->addLayout(settingGroup(headingRow(tr("Size"), nullptr, sizeValue_), sizeSlider_));

    movementThresholdValue_ =
        makeValueLabel({movementThresholdValueText(750), movementThresholdValueText(550)});
    movementThresholdInfo_ = new InfoButton(
        tr("How far the mouse has to move, in points, before the big cursor appears. Raise this "
           "if small trackpad jitter is triggering it unintentionally."),
        controls_);
    movementThresholdSlider_ =
        new SettingSlider(kMovementThresholdScale, tr("Movement Threshold"), controls_);
    groups->addLayout(settingGroup(
        headingRow(tr("Movement Threshold"), movementThresholdInfo_, movementThresholdValue_),
        movementThresholdSlider_));

    cooldownValue_ = makeValueLabel({cooldownValueText(60), cooldownValueText(55)});
    cooldownInfo_ = new InfoButton(
        tr("How long the mouse must stay still after the big cursor hides before movement is "
           "allowed to bring it back. Prevents it from popping right back up."),
        controls_);
    cooldownSlider_ = new SettingSlider(kCooldownScale, tr("Reappear Cooldown"), controls_);
    groups->addLayout(settingGroup(
        headingRow(tr("Reappear Cooldown"), cooldownInfo_, cooldownValue_), cooldownSlider_));
    return controls_;
}

// The group has no parent until the caller adds it to another layout. Its widgets are given
// controls_ as their parent when they are made, so they do not depend on that step.
QLayout* CursorOverlayView::settingGroup(QLayout* heading, QWidget* control) {
    auto* group = new QVBoxLayout;
    group->setSpacing(kHeadingSpacing);
    group->addLayout(heading);
    group->addWidget(control);
    return group;
}

// A null `info` leaves the button out, as for Size. The stretch pushes the value to the right
// edge.
QLayout* CursorOverlayView::headingRow(const QString& title, InfoButton* info, QLabel* value) {
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(title, controls_);
    row->addWidget(label);
    if (info) row->addWidget(info);
    row->addStretch();
    row->addWidget(value);
    return row;
}

QLabel* CursorOverlayView::makeValueLabel(const QStringList& widestTexts) {
    auto* label = new QLabel(controls_);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Kept on the label rather than measured once, so that applyTheme can measure the texts again
    // in a new font.
    label->setProperty("widestTexts", widestTexts);
    return label;
}

// Follows the desktop's colours and icon theme while Spotlark runs.
void CursorOverlayView::applyTheme() {
    // The null checks here and below let a change event arrive before the constructor has made
    // these widgets.
    if (menuButton_) menuButton_->setIcon(menuIcon(palette()));
    for (QLabel* label : {sizeValue_, movementThresholdValue_, cooldownValue_}) {
        if (!label) continue;
        // Secondary text: dimmer than the headings while enabled, dimmed like them when not.
        QPalette secondary = palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            secondary.setColor(group, QPalette::WindowText,
                               secondary.color(group, QPalette::PlaceholderText));
        // Built from the view's palette, not the label's own, so nothing of an earlier theme's
        // override is carried over. The label alone gets the resulting palette event, so
        // changeEvent is not entered again.
        label->setPalette(secondary);
        // There are several candidates because digits can differ in width: depending on the font,
        // the text for 55 may be wider than the one for 60.
        int widest = 0;
        for (const QString& text : label->property("widestTexts").toStringList())
            widest = std::max(widest, label->fontMetrics().horizontalAdvance(text));
        label->setMinimumWidth(widest);
    }
}

// The icon, the label palettes and the minimum widths are computed values that Qt does not refresh
// by itself; each of these events can make them stale.
void CursorOverlayView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    switch (event->type()) {
        case QEvent::PaletteChange:
        case QEvent::StyleChange:
        case QEvent::FontChange:
        case QEvent::ThemeChange:
            applyTheme();
            break;
        default:
            break;
    }
}

void CursorOverlayView::connectControls() {
    // Toggled, not clicked: assistive technology toggles the box without a click. The redraw
    // sets the box with its signals blocked, so only the user's changes arrive here.
    connect(enabledSwitch_, &QCheckBox::toggled, this, &CursorOverlayView::toggleEnabled);
    connect(stylePicker_, &StylePicker::styleChosen, this, [this](CursorStyle style) {
        if (controller_) controller_->setStyle(style);
    });
    connect(sizeSlider_, &QSlider::valueChanged, this, [this](int position) {
        if (controller_) controller_->setScale(scaleAtSizePosition(position));
    });
    // While the handle is held, the overlay stays at the pointer and follows the size.
    connect(sizeSlider_, &QSlider::sliderPressed, this, [this] {
        // Without an engine the flag stays down, so a raised flag means that a hold was really
        // requested.
        if (!controller_) return;
        isPreviewHeld_ = true;
        controller_->setPreviewHold(true);
    });
    connect(sizeSlider_, &QSlider::sliderReleased, this, &CursorOverlayView::endPreviewHold);
    // A slider that is hidden, disabled or loses the keyboard while its handle is down never
    // sees the release; without this the overlay would stay at the pointer (and the cursor
    // hidden) until the next drag.
    sizeSlider_->installEventFilter(this);
    connect(movementThresholdSlider_, &QSlider::valueChanged, this, [this](int position) {
        if (controller_) controller_->setMovementThreshold(kMovementThresholdScale.value(position));
    });
    connect(cooldownSlider_, &QSlider::valueChanged, this, [this](int position) {
        if (controller_) controller_->setCooldownDuration(kCooldownScale.value(position));
    });
}

bool CursorOverlayView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sizeSlider_) {
        const QEvent::Type type = event->type();
        // EnabledChange comes for both directions, after the state has changed, so isEnabled tells
        // a slider being disabled from one being enabled again.
        const bool stopsHolding = type == QEvent::Hide || type == QEvent::FocusOut ||
                                  (type == QEvent::EnabledChange && !sizeSlider_->isEnabled());
        if (stopsHolding) {
            // Emits sliderReleased, which ends the hold; the slider forgets the press too.
            if (sizeSlider_->isSliderDown()) sizeSlider_->setSliderDown(false);
            // After a release just above, the flag is already down and this returns at once. It
            // counts when the hold has outlasted the press.
            endPreviewHold();
        }
    }
    // The event is only observed: the base class does not consume it, so the slider still handles
    // it.
    return QWidget::eventFilter(watched, event);
}

// Only a hold of ours is released: a wake or flash reveal's own hold is not the slider's.
void CursorOverlayView::endPreviewHold() {
    if (!isPreviewHeld_) return;
    // Lowered before the engine is told, so a nested call finds nothing left to release.
    isPreviewHeld_ = false;
    if (controller_) controller_->setPreviewHold(false);
}

// The switch's own new value is not used: the engine's state decides which way it flips.
void CursorOverlayView::toggleEnabled() {
    if (!controller_) return;
    if (controller_->isEnabled()) {
        controller_->disable();
    } else {
        controller_->enable();
    }
    // The box has already flipped itself. If the engine stayed as it was, no change signal would
    // correct the box, so it is set from the engine here.
    redraw();
}

// Rereads every value whichever signal came, so it can be called at any time and repeated without
// harm.
void CursorOverlayView::redraw() {
    if (!controller_) return;
    const CursorOverlayController& engine = *controller_;
    {
        // Without the blocker, an engine enabled from elsewhere would be switched off again:
        // setChecked(true) emits toggled, and toggleEnabled finds the engine enabled and disables
        // it.
        const QSignalBlocker blocker(enabledSwitch_);
        enabledSwitch_->setChecked(engine.isEnabled());
    }
    // Disabling the group disables the sliders in it too. If the Size handle is down at that
    // moment, eventFilter ends the hold, so setPreviewHold(false) can reach the engine from inside
    // this redraw.
    controls_->setEnabled(engine.isEnabled());
    stylePicker_->setStyle(engine.style());

    const auto show = [](SettingSlider* slider, int position, QLabel* label, const QString& text) {
        // Slider positions are whole numbers, so an engine value may fall between two of them.
        // Unblocked, setValue would send the position's value back and overwrite the exact one.
        // The label's text is made from the engine's value, not from the position.
        const QSignalBlocker blocker(slider);
        slider->setValue(position);
        label->setText(text);
        slider->setValueText(text);
    };
    show(sizeSlider_, kSizeScale.position(engine.scale()), sizeValue_,
         sizeValueText(engine.scale()));
    show(movementThresholdSlider_, kMovementThresholdScale.position(engine.movementThreshold()),
         movementThresholdValue_, movementThresholdValueText(engine.movementThreshold()));
    show(cooldownSlider_, kCooldownScale.position(engine.cooldownDuration()), cooldownValue_,
         cooldownValueText(engine.cooldownDuration()));
}

}  // namespace spotlark
