#pragma once

#include <QDBusContext>
#include <QDBusServiceWatcher>
#include <QMenu>
#include <QObject>
#include <QRect>

namespace spotlark {

class PanelMenu;

// Spotlark's icon in GNOME Shell's top bar, where the desktop has no tray. Spotlark's GNOME
// Shell extension draws the icon on request and reports its clicks here (the compositor bridge's
// top-bar indicator): a click asks for the panel under the icon, a right click opens the menu.
class TopBarIndicator final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "example.spotlark.Indicator1")
public:
    explicit TopBarIndicator(PanelMenu& menu, QObject* parent = nullptr);
    // Takes the icon away again: a tray that appeared shows Spotlark's icon from now on.
    ~TopBarIndicator() override;

    // Offers the indicator's object on Spotlark's bus name and asks the extension for the icon,
    // now and whenever the extension comes back. False where the session bus refuses.
    bool start();
    // Whether the extension said it shows the icon, and has not gone away since.
    bool isShown() const { return shown_; }

signals:
    void clicked(const QRect& anchor);
    // The extension answered the request for the icon: it shows it, or it cannot (no extension
    // is there, or it has no top bar).
    void answered(bool shown);
    // The extension that showed the icon went away and took the icon with it, as the Shell
    // does with its extensions while the screen is locked and when the user turns it off.
    void lost();

public slots:
    void ShowPanel(double x, double y, double width, double height);
    void ShowMenu(double x, double y, double width, double height);

private:
    bool accepted(const QRect& anchor);
    void askForIcon();
    void pluginGone();

    QMenu menu_;
    QDBusServiceWatcher pluginWatcher_;
    bool started_ = false;
    bool shown_ = false;
    // Counts the requests for the icon: only the latest one's answer counts, and none once the
    // extension that was asked has gone.
    unsigned request_ = 0;
};

}  // namespace spotlark
