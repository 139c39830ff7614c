<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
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
    <name>spotlark::TrayIcon</name>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
</context>
</TS>
