#pragma once

#include <QCoreApplication>
#include <QDBusConnection>
#include <QString>

namespace spotlark {

// Asks the session's compositor to load Spotlark's plugin, and KWin to unload it again: the
// user enables nothing by hand. KWin loads the effect named "spotlark"; GNOME Shell enables
// the extension `gnomeExtensionUuid`.
class CompositorPluginLoader final {
    Q_DECLARE_TR_FUNCTIONS(spotlark::CompositorPluginLoader)

public:
    enum class Compositor { kwin, gnomeShell, other };

    CompositorPluginLoader(QDBusConnection bus, QString gnomeExtensionUuid);

    // Found by the compositor's own service on the session bus.
    Compositor compositor() const { return compositor_; }

    // Returns why the plugin cannot run, as an untranslated sentence for the log (tr() gives
    // the user's language), or nullptr when the compositor took the request.
    const char* load();
    // KWin only: GNOME keeps an extension the user may also have enabled by hand.
    void unload();

    // The KWin effect's plugin id.
    static constexpr const char* kKWinEffect = "spotlark";

private:
    const char* loadKWinEffect();
    const char* enableGnomeExtension();
    bool isGnomeExtensionInstalled() const;

    QDBusConnection bus_;
    QString gnomeExtensionUuid_;
    Compositor compositor_ = Compositor::other;
    bool loadedKWinEffect_ = false;
};

}  // namespace spotlark
