/*
 * Supplies the settings icons from SVG resources, with the desktop theme tried first for two of
 * the tabs.
 */
#include "settings/SettingsIcons.h"

// A resource file in a static library is registered only when someone asks for it.
static void registerSettingsResources() {
    // The macro must be used outside any namespace, so this function is global.
    Q_INIT_RESOURCE(settings);
}

namespace spotlark {
namespace {

QIcon drawn(const char* name) {
    // The static initialiser registers the resources once, before the first icon path is used; the
    // comma expression merely yields a value to store.
    static const bool isRegistered = (registerSettingsResources(), true);
    Q_UNUSED(isRegistered);
    return QIcon(QStringLiteral(":/settings/icons/%1.svg").arg(QLatin1String(name)));
}

QIcon themed(const char* themeName, const char* drawnName) {
    return QIcon::fromTheme(QLatin1String(themeName), drawn(drawnName));
}

}  // namespace

QIcon generalTabIcon() {
    return themed("preferences-system", "gear");
}

QIcon updateTabIcon() {
    return themed("system-software-update", "arrow-down-circle");
}

QIcon donationTabIcon() {
    return drawn("cup-and-saucer");
}

QIcon bugReportIcon() {
    return drawn("ladybug");
}

QIcon coffeeImage() {
    return drawn("coffee");
}

QIcon payPalImage() {
    return drawn("paypal");
}

}  // namespace spotlark
