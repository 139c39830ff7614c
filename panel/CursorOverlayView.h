#pragma once

#include <QPointer>
#include <QWidget>

#include "panel/MenuButton.h"
#include "panel/SettingSlider.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QSlider;
class QToolButton;

namespace spotlark {

class AnnouncementBannerView;
class AnnouncementViewModel;
class CursorOverlayController;
class InfoButton;
class PanelMenu;
class StylePicker;

// The panel's content: the announcement banner, the header with the menu, the Enabled switch
// and the Controls group (style, size, movement threshold, reappear cooldown). Every control
// reads the engine and writes through its operations and setters, so a change takes effect
// and is stored at once; the view redraws whenever the engine announces a change.
class CursorOverlayView final : public QWidget {
    Q_OBJECT
public:
    CursorOverlayView(CursorOverlayController& controller,
                      AnnouncementViewModel& announcementViewModel, PanelMenu& menu,
                      QWidget* parent = nullptr);

    // The parts, for the window that hosts the view and for tests.
    AnnouncementBannerView* banner() const { return banner_; }
    MenuButton* menuButton() const { return menuButton_; }
    QMenu* menu() const { return menu_; }
    QCheckBox* enabledSwitch() const { return enabledSwitch_; }
    QGroupBox* controls() const { return controls_; }
    StylePicker* stylePicker() const { return stylePicker_; }
    SettingSlider* sizeSlider() const { return sizeSlider_; }
    SettingSlider* movementThresholdSlider() const { return movementThresholdSlider_; }
    SettingSlider* cooldownSlider() const { return cooldownSlider_; }
    QLabel* sizeValue() const { return sizeValue_; }
    QLabel* movementThresholdValue() const { return movementThresholdValue_; }
    QLabel* cooldownValue() const { return cooldownValue_; }
    InfoButton* movementThresholdInfo() const { return movementThresholdInfo_; }
    InfoButton* cooldownInfo() const { return cooldownInfo_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void endPreviewHold();
    QWidget* makeHeader(PanelMenu& menu);
    QGroupBox* makeControls();
    QLayout* settingGroup(QLayout* heading, QWidget* control);
    QLayout* headingRow(const QString& title, InfoButton* info, QLabel* value);
    QLabel* makeValueLabel(const QStringList& widestTexts);
    void applyTheme();
    void connectControls();
    void toggleEnabled();
    void redraw();

    QPointer<CursorOverlayController> controller_;
    AnnouncementBannerView* banner_ = nullptr;
    MenuButton* menuButton_ = nullptr;
    QMenu* menu_ = nullptr;
    QCheckBox* enabledSwitch_ = nullptr;
    QGroupBox* controls_ = nullptr;
    StylePicker* stylePicker_ = nullptr;
    SettingSlider* sizeSlider_ = nullptr;
    SettingSlider* movementThresholdSlider_ = nullptr;
    SettingSlider* cooldownSlider_ = nullptr;
    QLabel* sizeValue_ = nullptr;
    QLabel* movementThresholdValue_ = nullptr;
    QLabel* cooldownValue_ = nullptr;
    InfoButton* movementThresholdInfo_ = nullptr;
    InfoButton* cooldownInfo_ = nullptr;
    // Whether the Size slider's handle holds the overlay at the pointer.
    bool isPreviewHeld_ = false;
};

}  // namespace spotlark
