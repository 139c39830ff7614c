<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>spotlark::AboutDialog</name>
    <message>
        <source>About Spotlark</source>
        <translation>Über Spotlark</translation>
    </message>
    <message>
        <source>Spotlark icon</source>
        <translation>Spotlark-Symbol</translation>
    </message>
    <message>
        <source>Spotlark</source>
        <translation>Spotlark</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Released under the MIT License.</source>
        <translation>Veröffentlicht unter der MIT-Lizenz.</translation>
    </message>
    <message>
        <source>License</source>
        <translation>Lizenz</translation>
    </message>
</context>
<context>
    <name>spotlark::AnnouncementBannerView</name>
    <message>
        <source>Dismiss</source>
        <translation>Ausblenden</translation>
    </message>
</context>
<context>
    <name>spotlark::AnnouncementWindowController</name>
    <message>
        <source>Spotlark Announcement</source>
        <translation>Spotlark-Mitteilung</translation>
    </message>
</context>
<context>
    <name>spotlark::CommandLine</name>
    <message>
        <source>Try &apos;%1 --help&apos; for more information.</source>
        <translation>Weitere Informationen erhalten Sie mit „%1 --help“.</translation>
    </message>
    <message>
        <source>Show this help and exit.</source>
        <translation>Diese Hilfe anzeigen und beenden.</translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation>Die Version anzeigen und beenden.</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>Unerwartetes Argument „%1“.</translation>
    </message>
    <message>
        <source>Spotlark helps you find the mouse pointer: when the pointer starts moving after a rest, an enlarged arrow or a ring follows it until it stops. Spotlark lives in the tray.</source>
        <translation>Spotlark hilft Ihnen, den Mauszeiger zu finden: Sobald sich der Zeiger nach einer Pause bewegt, folgt ihm ein vergrößerter Pfeil oder ein Ring, bis er wieder stillsteht. Spotlark läuft im Infobereich der Kontrollleiste.</translation>
    </message>
</context>
<context>
    <name>spotlark::CompositorBridge</name>
    <message>
        <source>Spotlark cannot follow the pointer: the session bus is not available.</source>
        <translation>Spotlark kann dem Zeiger nicht folgen: Der Sitzungsbus ist nicht verfügbar.</translation>
    </message>
    <message>
        <source>Spotlark cannot follow the pointer: its compositor plugin is from another version of Spotlark. Install matching versions.</source>
        <translation>Spotlark kann dem Zeiger nicht folgen: Sein Compositor-Plugin stammt aus einer anderen Version von Spotlark. Installieren Sie passende Versionen.</translation>
    </message>
    <message>
        <source>Spotlark cannot follow the pointer: its compositor plugin does not answer.</source>
        <translation>Spotlark kann dem Zeiger nicht folgen: Sein Compositor-Plugin antwortet nicht.</translation>
    </message>
    <message>
        <source>Spotlark&apos;s compositor plugin has stopped; the overlay comes back when it returns.</source>
        <translation>Das Compositor-Plugin von Spotlark wurde beendet; die Einblendung kehrt zurück, sobald es wieder läuft.</translation>
    </message>
</context>
<context>
    <name>spotlark::CompositorPluginLoader</name>
    <message>
        <source>Spotlark cannot follow the pointer here: it needs KDE Plasma or GNOME on Wayland, or an X11 session.</source>
        <translation>Spotlark kann dem Zeiger hier nicht folgen: Es braucht KDE Plasma oder GNOME unter Wayland oder eine X11-Sitzung.</translation>
    </message>
    <message>
        <source>Spotlark can follow the pointer after you log out and back in: GNOME Shell finds its new extension then.</source>
        <translation>Spotlark kann dem Zeiger folgen, nachdem Sie sich ab- und wieder angemeldet haben: Erst dann findet GNOME Shell seine neue Erweiterung.</translation>
    </message>
    <message>
        <source>Spotlark cannot follow the pointer: its GNOME Shell extension is not installed.</source>
        <translation>Spotlark kann dem Zeiger nicht folgen: Seine GNOME-Shell-Erweiterung ist nicht installiert.</translation>
    </message>
    <message>
        <source>Spotlark cannot follow the pointer: GNOME Shell could not load its extension. Install the Spotlark package built for this GNOME.</source>
        <translation>Spotlark kann dem Zeiger nicht folgen: GNOME Shell konnte seine Erweiterung nicht laden. Installieren Sie das für dieses GNOME gebaute Spotlark-Paket.</translation>
    </message>
    <message>
        <source>Spotlark cannot follow the pointer: GNOME Shell did not enable its extension. Enable it in the Extensions app.</source>
        <translation>Spotlark kann dem Zeiger nicht folgen: GNOME Shell hat seine Erweiterung nicht aktiviert. Aktivieren Sie sie in der App „Erweiterungen“.</translation>
    </message>
    <message>
        <source>Spotlark cannot follow the pointer: KWin could not load Spotlark&apos;s effect. Install Spotlark&apos;s KWin effect built for this KWin (the package spotlark-kwin-effect).</source>
        <translation>Spotlark kann dem Zeiger nicht folgen: KWin konnte den Effekt von Spotlark nicht laden. Installieren Sie den für dieses KWin gebauten KWin-Effekt von Spotlark (das Paket spotlark-kwin-effect).</translation>
    </message>
</context>
<context>
    <name>spotlark::CursorOverlayView</name>
    <message>
        <source>Enabled</source>
        <translation>Aktiviert</translation>
    </message>
    <message>
        <source>Spotlark</source>
        <translation>Spotlark</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menü</translation>
    </message>
    <message>
        <source>Controls</source>
        <translation>Steuerung</translation>
    </message>
    <message>
        <source>Cursor Style</source>
        <translation>Zeigerstil</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Movement Threshold</source>
        <translation>Bewegungsschwelle</translation>
    </message>
    <message>
        <source>Reappear Cooldown</source>
        <translation>Wartezeit bis zum erneuten Erscheinen</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Einstellungen …</translation>
    </message>
    <message>
        <source>How far the mouse has to move, in points, before the big cursor appears. Raise this if small trackpad jitter is triggering it unintentionally.</source>
        <translation>Wie weit sich die Maus bewegen muss, in Punkten, bevor der große Zeiger erscheint. Erhöhen Sie den Wert, wenn schon kleines Zittern am Touchpad ihn ungewollt auslöst.</translation>
    </message>
    <message>
        <source>How long the mouse must stay still after the big cursor hides before movement is allowed to bring it back. Prevents it from popping right back up.</source>
        <translation>Wie lange die Maus still liegen muss, nachdem der große Zeiger verschwunden ist, bevor eine Bewegung ihn zurückholen darf. So taucht er nicht gleich wieder auf.</translation>
    </message>
</context>
<context>
    <name>spotlark::DonationSettingsView</name>
    <message>
        <source>Donation</source>
        <translation>Spende</translation>
    </message>
    <message>
        <source>Spotlark offers its functionality for free.</source>
        <translation>Spotlark bietet seine Funktionen kostenlos an.</translation>
    </message>
    <message>
        <source>If you&apos;d like to support its development, you can buy me a coffee or make a small donation.</source>
        <translation>Wenn Sie die Weiterentwicklung unterstützen möchten, können Sie mir einen Kaffee spendieren oder eine kleine Spende geben.</translation>
    </message>
    <message>
        <source>No pressure—just gratitude!</source>
        <translation>Kein Muss – nur Dankbarkeit!</translation>
    </message>
    <message>
        <source>Buy Me a Coffee</source>
        <translation>Spendier mir einen Kaffee</translation>
    </message>
    <message>
        <source>Donate via PayPal</source>
        <translation>Über PayPal spenden</translation>
    </message>
</context>
<context>
    <name>spotlark::FeedSoftwareUpdater</name>
    <message>
        <source>Spotlark %1 is available</source>
        <translation>Spotlark %1 ist verfügbar</translation>
    </message>
    <message>
        <source>You have version %1.</source>
        <translation>Sie haben Version %1.</translation>
    </message>
    <message>
        <source>Show Update</source>
        <translation>Aktualisierung anzeigen</translation>
    </message>
    <message>
        <source>Spotlark %1 could not be downloaded</source>
        <translation>Spotlark %1 konnte nicht heruntergeladen werden</translation>
    </message>
    <message>
        <source>Show Details</source>
        <translation>Details anzeigen</translation>
    </message>
    <message>
        <source>Spotlark %1 is ready to install</source>
        <translation>Spotlark %1 ist bereit zur Installation</translation>
    </message>
    <message>
        <source>The update has been downloaded and verified.</source>
        <translation>Die Aktualisierung wurde heruntergeladen und geprüft.</translation>
    </message>
    <message>
        <source>Install…</source>
        <translation>Installieren …</translation>
    </message>
</context>
<context>
    <name>spotlark::GeneralSettingsPane</name>
    <message>
        <source>Start Spotlark at Login</source>
        <translation>Spotlark bei der Anmeldung starten</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Flash Big Cursor:</source>
        <translation>Großen Zeiger aufblitzen lassen:</translation>
    </message>
    <message>
        <source>Flash Big Cursor</source>
        <translation>Großen Zeiger aufblitzen lassen</translation>
    </message>
    <message>
        <source>Bugs or Wishes?</source>
        <translation>Fehler oder Wünsche?</translation>
    </message>
    <message>
        <source>Report a Bug / Wish</source>
        <translation>Fehler melden / Wunsch äußern</translation>
    </message>
</context>
<context>
    <name>spotlark::InfoButton</name>
    <message>
        <source>More information</source>
        <translation>Weitere Informationen</translation>
    </message>
</context>
<context>
    <name>spotlark::InfoPopover</name>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
</context>
<context>
    <name>spotlark::PanelMenu</name>
    <message>
        <source>About Spotlark</source>
        <translation>Über Spotlark</translation>
    </message>
    <message>
        <source>Show Introduction</source>
        <translation>Einführung anzeigen</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Nach Aktualisierungen suchen …</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Einstellungen …</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
</context>
<context>
    <name>spotlark::PanelWindow</name>
    <message>
        <source>Spotlark</source>
        <translation>Spotlark</translation>
    </message>
</context>
<context>
    <name>spotlark::SessionChoice</name>
    <message>
        <source>Session backend: X11.</source>
        <translation>Sitzungs-Backend: X11.</translation>
    </message>
    <message>
        <source>Session backend: Wayland, through Spotlark&apos;s plugin in the compositor (KWin or GNOME Shell).</source>
        <translation>Sitzungs-Backend: Wayland, über das Plugin von Spotlark im Compositor (KWin oder GNOME Shell).</translation>
    </message>
    <message>
        <source>Session backend: XWayland (the pointer is seen only over X11 windows).</source>
        <translation>Sitzungs-Backend: XWayland (der Zeiger ist nur über X11-Fenstern sichtbar).</translation>
    </message>
</context>
<context>
    <name>spotlark::SettingsView</name>
    <message>
        <source>Spotlark Settings</source>
        <translation>Spotlark-Einstellungen</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Update</source>
        <translation>Aktualisierung</translation>
    </message>
    <message>
        <source>Donation</source>
        <translation>Spende</translation>
    </message>
</context>
<context>
    <name>spotlark::ShortcutRecorder</name>
    <message>
        <source>Clear Shortcut</source>
        <translation>Tastenkürzel löschen</translation>
    </message>
    <message>
        <source>Click, then press the key combination. Backspace clears it, Escape cancels.</source>
        <translation>Klicken Sie hier und drücken Sie dann die Tastenkombination. Rücktaste löscht sie, Escape bricht ab.</translation>
    </message>
    <message>
        <source>Press Shortcut</source>
        <translation>Tastenkürzel drücken</translation>
    </message>
    <message>
        <source>Record Shortcut</source>
        <translation>Tastenkürzel aufnehmen</translation>
    </message>
    <message>
        <source>Spotlark</source>
        <translation>Spotlark</translation>
    </message>
    <message>
        <source>This shortcut cannot be used because the menu item “%1” already uses it.</source>
        <translation>Dieses Tastenkürzel kann nicht verwendet werden, weil der Menüeintrag „%1“ es bereits verwendet.</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>This shortcut is already used by another program.</source>
        <translation>Dieses Tastenkürzel wird bereits von einem anderen Programm verwendet.</translation>
    </message>
    <message>
        <source>Most programs let you change their keyboard shortcuts in their settings, and your desktop lets you change its own in its keyboard settings.</source>
        <translation>Die meisten Programme erlauben es, ihre Tastenkürzel in ihren Einstellungen zu ändern, und Ihre Arbeitsumgebung ihre eigenen in den Tastatureinstellungen.</translation>
    </message>
    <message>
        <source>Use It Anyway</source>
        <translation>Trotzdem verwenden</translation>
    </message>
</context>
<context>
    <name>spotlark::ShortcutText</name>
    <message>
        <source>Key %1</source>
        <translation>Taste %1</translation>
    </message>
    <message>
        <source>Num %1</source>
        <translation>Num %1</translation>
    </message>
    <message>
        <source>Ctrl</source>
        <translation>Strg</translation>
    </message>
    <message>
        <source>Alt</source>
        <translation>Alt</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Umschalt</translation>
    </message>
    <message>
        <source>Super</source>
        <translation>Super</translation>
    </message>
</context>
<context>
    <name>spotlark::StylePicker</name>
    <message>
        <source>Enlarge</source>
        <translation>Vergrößern</translation>
    </message>
    <message>
        <source>Ring</source>
        <translation>Ring</translation>
    </message>
    <message>
        <source>Crosshair</source>
        <translation>Fadenkreuz</translation>
    </message>
    <message>
        <source>Halo</source>
        <translation>Halo</translation>
    </message>
    <message>
        <source>Cursor Style</source>
        <translation>Zeigerstil</translation>
    </message>
</context>
<context>
    <name>spotlark::TrayIcon</name>
    <message>
        <source>Spotlark</source>
        <translation>Spotlark</translation>
    </message>
</context>
<context>
    <name>spotlark::UpdateAvailableDialog</name>
    <message>
        <source>A new version of Spotlark is available!</source>
        <translation>Eine neue Version von Spotlark ist verfügbar!</translation>
    </message>
    <message>
        <source>Spotlark %1 is now available—you have %2. Would you like to download it now?</source>
        <translation>Spotlark %1 ist jetzt verfügbar – Sie haben %2. Möchten Sie es jetzt herunterladen?</translation>
    </message>
    <message>
        <source>Spotlark %1 is now available—you have %2. Its release page tells how to install it.</source>
        <translation>Spotlark %1 ist jetzt verfügbar – Sie haben %2. Die Veröffentlichungsseite erklärt, wie Sie es installieren.</translation>
    </message>
    <message>
        <source>Release Notes (published %1):</source>
        <translation>Versionshinweise (veröffentlicht am %1):</translation>
    </message>
    <message>
        <source>Release Notes:</source>
        <translation>Versionshinweise:</translation>
    </message>
    <message>
        <source>Skip This Version</source>
        <translation>Diese Version überspringen</translation>
    </message>
    <message>
        <source>Remind Me Later</source>
        <translation>Später erinnern</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Herunterladen</translation>
    </message>
    <message>
        <source>Open Release Page</source>
        <translation>Veröffentlichungsseite öffnen</translation>
    </message>
    <message>
        <source>The update server announces Spotlark %1—you have %2. This copy of Spotlark has no key to verify updates with, so this release is unverified: get it only from a source you trust.</source>
        <translation>Der Update-Server kündigt Spotlark %1 an – Sie haben %2. Diese Kopie von Spotlark hat keinen Schlüssel, um Updates zu prüfen, daher ist diese Version ungeprüft: Laden Sie sie nur aus einer Quelle, der Sie vertrauen.</translation>
    </message>
</context>
<context>
    <name>spotlark::UpdateDialogFrame</name>
    <message>
        <source>Software Update</source>
        <translation>Softwareaktualisierung</translation>
    </message>
    <message>
        <source>The update server could not be reached.</source>
        <translation>Der Aktualisierungsserver ist nicht erreichbar.</translation>
    </message>
    <message>
        <source>The update information from the server is broken.</source>
        <translation>Die Aktualisierungsinformationen des Servers sind fehlerhaft.</translation>
    </message>
    <message>
        <source>The update could not be downloaded.</source>
        <translation>Die Aktualisierung konnte nicht heruntergeladen werden.</translation>
    </message>
    <message>
        <source>The update failed verification and was deleted.</source>
        <translation>Die Aktualisierung hat die Prüfung nicht bestanden und wurde gelöscht.</translation>
    </message>
    <message>
        <source>The update information from the server could not be verified.</source>
        <translation>Die Update-Informationen des Servers konnten nicht geprüft werden.</translation>
    </message>
    <message>
        <source>This copy of Spotlark cannot look for updates.</source>
        <translation>Diese Spotlark-Kopie kann nicht nach Aktualisierungen suchen.</translation>
    </message>
    <message>
        <source>It was built without an update server. New versions come from where you got this one.</source>
        <translation>Sie wurde ohne Aktualisierungsserver erstellt. Neue Versionen erhalten Sie dort, wo Sie diese bekommen haben.</translation>
    </message>
</context>
<context>
    <name>spotlark::UpdateMessageDialog</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>You’re up to date!</source>
        <translation>Sie sind auf dem neuesten Stand!</translation>
    </message>
    <message>
        <source>Spotlark %1 is currently the newest version available.</source>
        <translation>Spotlark %1 ist derzeit die neueste verfügbare Version.</translation>
    </message>
    <message>
        <source>Update Error</source>
        <translation>Aktualisierungsfehler</translation>
    </message>
</context>
<context>
    <name>spotlark::UpdateProgressDialog</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Im Ordner anzeigen</translation>
    </message>
    <message>
        <source>Install…</source>
        <translation>Installieren …</translation>
    </message>
    <message>
        <source>Checking for updates…</source>
        <translation>Suche nach Aktualisierungen …</translation>
    </message>
    <message>
        <source>Downloading Spotlark %1…</source>
        <translation>Spotlark %1 wird heruntergeladen …</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>Spotlark %1 is ready to install.</source>
        <translation>Spotlark %1 ist bereit zur Installation.</translation>
    </message>
    <message>
        <source>The update has been downloaded to %1 and verified. Open it with your system’s installer, or show it in its folder.</source>
        <translation>Die Aktualisierung wurde nach %1 heruntergeladen und geprüft. Öffnen Sie sie mit der Installationsanwendung Ihres Systems oder zeigen Sie sie in ihrem Ordner an.</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>The downloaded update has changed since it was verified.</source>
        <translation>Das heruntergeladene Update wurde seit seiner Prüfung verändert.</translation>
    </message>
    <message>
        <source>It was not opened. Check for updates again to download it anew.</source>
        <translation>Es wurde nicht geöffnet. Suchen Sie erneut nach Updates, um es neu herunterzuladen.</translation>
    </message>
</context>
<context>
    <name>spotlark::UpdateSettingsPane</name>
    <message>
        <source>Automatically check for updates</source>
        <translation>Automatisch nach Aktualisierungen suchen</translation>
    </message>
    <message>
        <source>Automatically download updates</source>
        <translation>Aktualisierungen automatisch herunterladen</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Nach Aktualisierungen suchen …</translation>
    </message>
    <message>
        <source>Spotlark Update</source>
        <translation>Spotlark-Aktualisierung</translation>
    </message>
    <message>
        <source>Check interval:</source>
        <translation>Prüfintervall:</translation>
    </message>
    <message>
        <source>Check interval</source>
        <translation>Prüfintervall</translation>
    </message>
    <message>
        <source>Hourly</source>
        <translation>Stündlich</translation>
    </message>
    <message>
        <source>Daily</source>
        <translation>Täglich</translation>
    </message>
    <message>
        <source>Weekly</source>
        <translation>Wöchentlich</translation>
    </message>
    <message>
        <source>Monthly</source>
        <translation>Monatlich</translation>
    </message>
    <message>
        <source>Spotlark was installed by your package manager, which also brings its new versions. Spotlark can tell you of them but downloads none.</source>
        <translation>Spotlark wurde von Ihrer Paketverwaltung installiert, die auch neue Versionen bringt. Spotlark kann Sie darauf hinweisen, lädt aber nichts herunter.</translation>
    </message>
</context>
<context>
    <name>spotlark::WelcomeView</name>
    <message>
        <source>Spotlark icon</source>
        <translation>Spotlark-Symbol</translation>
    </message>
    <message>
        <source>Welcome to Spotlark</source>
        <translation>Willkommen bei Spotlark</translation>
    </message>
    <message>
        <source>Lose your cursor less. It grows the moment you move it, and gets out of the way the moment you stop.</source>
        <translation>Verlieren Sie Ihren Mauszeiger seltener. Er wächst, sobald Sie ihn bewegen, und verschwindet, sobald Sie innehalten.</translation>
    </message>
    <message>
        <source>Get Started</source>
        <translation>Los geht’s</translation>
    </message>
    <message>
        <source>Features</source>
        <translation>Funktionen</translation>
    </message>
    <message>
        <source>Grows the Moment You Move</source>
        <translation>Wächst, sobald Sie die Maus bewegen</translation>
    </message>
    <message>
        <source>Start moving the mouse and a big, easy-to-spot cursor appears right at the real pointer&apos;s tip, following it exactly.</source>
        <translation>Bewegen Sie die Maus, und ein großer, gut sichtbarer Zeiger erscheint genau an der Spitze des echten Zeigers und folgt ihm exakt.</translation>
    </message>
    <message>
        <source>Enlarge or Ring — Your Choice</source>
        <translation>Vergrößern oder Ring – Sie haben die Wahl</translation>
    </message>
    <message>
        <source>Prefer to keep your real cursor visible? Switch to Ring style and Spotlark draws an accent-colored ring around it instead of replacing it.</source>
        <translation>Soll der echte Zeiger sichtbar bleiben? Wählen Sie den Stil „Ring“, dann zeichnet Spotlark einen Ring in der Akzentfarbe um ihn, statt ihn zu ersetzen.</translation>
    </message>
    <message>
        <source>Shrinks the Moment You Stop</source>
        <translation>Schrumpft, sobald Sie innehalten</translation>
    </message>
    <message>
        <source>Stop moving and it shrinks away a moment later — the real cursor was there underneath the whole time.</source>
        <translation>Halten Sie inne, und er schrumpft einen Augenblick später weg – der echte Zeiger war die ganze Zeit darunter.</translation>
    </message>
    <message>
        <source>Tuned to How You Move</source>
        <translation>Abgestimmt auf Ihre Bewegungen</translation>
    </message>
    <message>
        <source>Adjustable size, movement threshold, and reappear cooldown mean it only shows up for real, deliberate movement, not trackpad jitter.</source>
        <translation>Einstellbare Größe, Bewegungsschwelle und Wartezeit sorgen dafür, dass er nur bei echten, bewussten Bewegungen erscheint, nicht bei Zittern am Touchpad.</translation>
    </message>
    <message>
        <source>Never Lost After Sleep</source>
        <translation>Nach dem Ruhezustand nie verloren</translation>
    </message>
    <message>
        <source>Reveals itself for a few seconds whenever your display or computer wakes up, so you&apos;re never left hunting for it.</source>
        <translation>Zeigt sich für einige Sekunden, wann immer Bildschirm oder Computer aufwachen, damit Sie nie nach ihm suchen müssen.</translation>
    </message>
    <message>
        <source>Flash It On Demand</source>
        <translation>Blitz auf Abruf</translation>
    </message>
    <message>
        <source>Press a global keyboard shortcut any time to flash the big cursor wherever the pointer is right now.</source>
        <translation>Drücken Sie jederzeit ein globales Tastenkürzel, um den großen Zeiger dort aufblitzen zu lassen, wo der Mauszeiger gerade ist.</translation>
    </message>
    <message>
        <source>You can fine-tune everything — including Start Spotlark at Login and automatic updates — later from Spotlark&apos;s icon in the tray.</source>
        <translation>Alles lässt sich später über Spotlarks Symbol im Infobereich anpassen – auch „Spotlark bei der Anmeldung starten“ und automatische Aktualisierungen.</translation>
    </message>
</context>
<context>
    <name>spotlark::WelcomeWindowController</name>
    <message>
        <source>Welcome to Spotlark</source>
        <translation>Willkommen bei Spotlark</translation>
    </message>
</context>
</TS>
