#pragma once

#include <QString>

#include "platform/LoginItemService.h"

namespace spotlark {

// Start at login through the freedesktop autostart entry `<autostart dir>/<app id>.desktop`,
// which every freedesktop session (and dex, and systemd's xdg-autostart-generator) runs.
class XdgAutostartEntry final : public LoginItemService {
public:
    // `program` is the absolute path the entry starts.
    XdgAutostartEntry(QString autostartDirectory, QString appId, QString program);

    // $XDG_CONFIG_HOME/autostart, or ~/.config/autostart when the variable is unset or relative.
    static QString defaultDirectory();

    bool isEnabled() const override;
    bool registerItem() override;
    bool unregisterItem() override;

    QString path() const;
    // The Exec value: the program path quoted as the desktop entry format asks.
    static QString execValue(const QString& program);

private:
    QString directory_;
    QString appId_;
    QString program_;
};

}  // namespace spotlark
