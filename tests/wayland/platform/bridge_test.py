"""Spotlark's Wayland platform pieces against a stand-in compositor plugin on a private
session bus: the greeting and its version check, the state sent again when the plugin comes
back or resets, KeepAlive only while the cursor is hidden or the overlay shown, silence at rest,
the conversion to the engine's coordinates, the motion reports asked for and what their ages and
rests tell, the engine's samples held until the pointer rests, and the refusal of bad signals."""

import math
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "support"))
sys.path.insert(0, HERE)

try:
    import dbus  # noqa: F401
    import dbusmock  # noqa: F401
except ImportError as missing:
    print(f"SKIP: python3-dbusmock is not installed ({missing})")
    sys.exit(77)

from desktop import Desktop, Lines, wait_until  # noqa: E402
from standin import (APP_ID, GnomeShellExtensions, HELLO, IFACE, KWinEffects, Plugin, PLUGIN,  # noqa: E402
                     REFUSED_SHORTCUT, UNSUPPORTED, bus_of)

QUIET = 1.0
# What Spotlark asks the plugin to report: every motion, this far apart, for the engine's looks;
# and while the plugin alone keeps the overlay on the pointer, only where it starts moving and
# where it rests, after this long a stillness.
FINE = 0.008
REST = 0.03
EVERY_MOTION = [True, FINE, True]
RESTS = [True, REST, False]
KEYCODE_L = 46
CONTROL_ALT = 4 | 8
KEYCODE_DELETE = 119
# The driver's GNOME extension.
UUID = "spotlark@spotlark.example"


class Driver:
    def __init__(self, desktop):
        env = dict(desktop.env, QT_QPA_PLATFORM="offscreen")
        self.process = desktop.spawn([DRIVER], env=env, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.out = Lines(self.process.stdout)
        self.log = Lines(self.process.stderr)
        screen = self.out.expect(r"^screen ").split()[1:]
        self.screen = [float(v) for v in screen]
        # Where the engine's y, up from the screen's bottom, starts.
        self.bottom = int(self.screen[3])
        self.out.expect(r"^ready$")

    def send(self, command):
        self.process.stdin.write(command.encode() + b"\n")
        self.process.stdin.flush()

    def ask(self, command, answer):
        self.send(command)
        return self.out.expect(answer)

    def number(self, pattern):
        """The number that ends the next line matching pattern."""
        return float(self.out.expect(pattern).split()[-1])

    def start(self):
        return self.ask("start", r"^started ") == "started true"

    def quit(self):
        self.send("quit")
        assert self.process.wait(10) == 0

    def quiet(self, what):
        lines = self.out.drain(QUIET)
        assert lines == [], f"{what}: {lines}"


def connected(desktop):
    plugin = Plugin(desktop)
    driver = Driver(desktop)
    assert driver.start()
    return plugin, driver


def greeting_and_loading():
    with Desktop() as desktop:
        desktop.start_bus("session")
        kwin = KWinEffects(desktop, loads=False)
        driver = Driver(desktop)
        # KWin has no such effect: said, and the panel gets a line.
        assert not driver.start()
        assert ("loadEffect", ["spotlark"]) in kwin.calls()
        status = driver.ask("status", r"^status ")
        assert "KWin could not load" in status, status
        driver.quit()

    with Desktop() as desktop:
        desktop.start_bus("session")
        kwin = KWinEffects(desktop)
        plugin = Plugin(desktop)
        driver = Driver(desktop)
        assert driver.start()
        assert plugin.calls("Hello")[0][1] == [3]
        assert ("loadEffect", ["spotlark"]) in kwin.calls()
        assert driver.ask("status", r"^status") == "status "
        bus = bus_of(desktop)
        owner = bus.get_name_owner(APP_ID)
        pid = bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus") \
            .GetConnectionUnixProcessID(owner, dbus_interface="org.freedesktop.DBus")
        assert pid == driver.process.pid, "Spotlark's bus name is not the driver's"
        driver.quit()
        assert ("unloadEffect", ["spotlark"]) in kwin.calls()

    with Desktop() as desktop:
        desktop.start_bus("session")
        driver = Driver(desktop)
        assert not driver.start()
        status = driver.ask("status", r"^status ")
        assert "KDE Plasma or GNOME" in status, status
        driver.quit()

    # GNOME Shell: the extension is enabled by its uuid, and it answers.
    with Desktop() as desktop:
        desktop.start_bus("session")
        shell = GnomeShellExtensions(desktop, {"uuid": UUID, "state": 2.0})
        plugin = Plugin(desktop)
        driver = Driver(desktop)
        assert driver.start()
        assert ("EnableExtension", [UUID]) in shell.calls()
        assert driver.ask("status", r"^status") == "status "
        driver.quit()

    # A Shell that does not know the extension: installed since it started, or not at all.
    for installed, expected in ((True, "log out and back in"), (False, "not installed")):
        with Desktop() as desktop:
            desktop.start_bus("session")
            shell = GnomeShellExtensions(desktop, {})
            data = os.path.join(desktop.tmp, "data")
            if installed:
                folder = os.path.join(data, "gnome-shell", "extensions", UUID)
                os.makedirs(folder)
                with open(os.path.join(folder, "metadata.json"), "w") as file:
                    file.write("{}")
            desktop.env["XDG_DATA_HOME"] = data
            desktop.env["XDG_DATA_DIRS"] = os.path.join(desktop.tmp, "nowhere")
            driver = Driver(desktop)
            assert not driver.start()
            assert ("EnableExtension", [UUID]) not in shell.calls()
            status = driver.ask("status", r"^status ")
            assert expected in status, status
            driver.quit()


def version_refused():
    for hello in (UNSUPPORTED, 'ret = (dbus.UInt32(2), "Past", "0.9")',
                  'ret = (dbus.UInt32(4), "Future", "9.0")',
                  'ret = (dbus.String("1"), "Odd", "1.0.0")'):
        with Desktop() as desktop:
            desktop.start_bus("session")
            plugin = Plugin(desktop, hello=hello)
            driver = Driver(desktop)
            assert not driver.start()
            assert "another version" in driver.ask("status", r"^status ")
            # The plugin comes back, still of the wrong version: nothing more is said or sent.
            plugin.stop()
            plugin = Plugin(desktop, hello=hello)
            wait_until(lambda: plugin.calls("Hello"), what="Hello to the new plugin")
            driver.send("hide")
            driver.send("watch")
            time.sleep(QUIET)
            assert [c[0] for c in plugin.calls()] == ["Hello"], plugin.calls()
            driver.quit()
            log = "\n".join(driver.log.drain(0.5))
            said = [line for line in log.splitlines() if "another version" in line]
            assert len(said) == 1, log


def slow_plugin_greeted_again():
    # A plugin that answers Hello only after Spotlark stopped waiting (a compositor busy
    # starting) is asked again, and Spotlark connects without the plugin coming back.
    slow_first = ("import time\n"
                  "dbus.hellos_seen = getattr(dbus, 'hellos_seen', 0) + 1\n"
                  "if dbus.hellos_seen == 1: time.sleep(2)\n" + HELLO)
    with Desktop() as desktop:
        desktop.start_bus("session")
        plugin = Plugin(desktop, hello=slow_first)
        driver = Driver(desktop)
        assert not driver.start()
        wait_until(lambda: len(plugin.calls("Hello")) >= 2, what="Hello asked again")
        wait_until(lambda: driver.ask("status", r"^status") == "status ",
                   what="connected after the second Hello")
        driver.quit()


def state_sent_again():
    with Desktop() as desktop:
        desktop.start_bus("session")
        plugin, driver = connected(desktop)
        driver.send("watch")
        driver.send("pictures 3 8")
        driver.send("overlay 1 1 -4 -4 8 8 0.5")
        driver.send("hide")
        assert driver.ask(f"register {KEYCODE_L} {CONTROL_ALT}", r"^registered ") == \
            "registered true"
        wait_until(lambda: plugin.calls("SetCursorHidden"), what="the cursor hidden")
        assert plugin.calls("SetShortcut")[-1][1] == ["<Control><Alt>l"]

        # The plugin goes away: the cursor counts as shown again.
        plugin.stop()
        driver.out.expect(r"^restored$")
        driver.out.expect(r"^connected false$")
        assert "stopped" in driver.ask("status", r"^status ")

        plugin = Plugin(desktop)
        driver.out.expect(r"^connected true$")
        wait_until(lambda: plugin.calls("SetShortcut"), what="the state sent again")
        methods = [c[0] for c in plugin.calls()]
        assert methods[0] == "Hello", methods
        assert plugin.calls("SetListening")[-1][1] == EVERY_MOTION
        serial, scale, period, frames = plugin.calls("SetPictures")[-1][1]
        assert len(frames) == 3 and frames[0][:3] == (8, 8, 32) and len(frames[0][3]) == 256
        assert math.isclose(period, 1 / 30) and scale == 1.0
        visible, shown_serial, follows, x, y, w, h, opacity = plugin.calls("SetOverlay")[-1][1]
        assert (visible, shown_serial, follows, x, y, w, h, opacity) == \
            (True, serial, True, -4.0, -4.0, 8.0, 8.0, 0.5)
        assert plugin.calls("SetShortcut")[-1][1] == ["<Control><Alt>l"]
        # The engine hides the cursor again itself, if it still wants it hidden.
        assert all(c[1] == [False] for c in plugin.calls("SetCursorHidden"))

        # The plugin resets itself (it heard nothing for a second): the same again.
        driver.send("hide")
        wait_until(lambda: plugin.calls("SetCursorHidden")[-1][1] == [True], what="hidden")
        plugin.clear()
        plugin.emit("Reset", "s", "Spotlark stopped answering")
        driver.out.expect(r"^restored$")
        wait_until(lambda: plugin.calls("SetShortcut"), what="the state sent after Reset")
        assert plugin.calls("SetListening")[-1][1] == EVERY_MOTION
        assert plugin.calls("SetOverlay")[-1][1][0] is True
        assert plugin.calls("SetPictures")
        assert "Spotlark stopped answering" in "\n".join(driver.log.drain(0.5))
        driver.quit()


def keep_alive_only_while_needed():
    with Desktop() as desktop:
        desktop.start_bus("session")
        plugin, driver = connected(desktop)
        driver.send("pictures 1 8")
        time.sleep(1.0)
        assert not plugin.calls("KeepAlive")
        for on, off in (("hide", "show"),
                        ("overlay 1 0 10 10 8 8 1", "overlay 0 0 10 10 8 8 1")):
            driver.send(on)
            # Every 0.25 s, for as long as it lasts.
            wait_until(lambda: len(plugin.calls("KeepAlive")) >= 3, what=f"KeepAlive while {on}")
            driver.send(off)
            time.sleep(0.5)
            settled = len(plugin.calls("KeepAlive"))
            time.sleep(1.0)
            assert len(plugin.calls("KeepAlive")) == settled, f"KeepAlive after {off}"
            plugin.clear()
        driver.quit()


def monitor_messages(desktop):
    process = desktop.spawn(["stdbuf", "-oL", "dbus-monitor", "--address",
                             desktop.env["DBUS_SESSION_BUS_ADDRESS"], "--profile"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return process, Lines(process.stdout)


def silent_at_rest():
    with Desktop() as desktop:
        desktop.start_bus("session")
        plugin, driver = connected(desktop)
        owner = bus_of(desktop).get_name_owner(APP_ID)
        driver.send("watch")
        driver.ask("position", r"^position ")
        plugin.emit("PointerMoved", "dddb", 5.0, 5.0, 0.0, False)
        driver.out.expect(r"^sampled ")
        # Listening, the pointer resting: a second after the last sample, nothing at all.
        time.sleep(1.5)
        monitor, lines = monitor_messages(desktop)
        lines.expect(r"NameAcquired|^#", timeout=10)
        lines.drain(0.1)
        time.sleep(3.0)
        traffic = [line for line in lines.drain(0.1) if owner in line]
        assert traffic == [], traffic
        # And with nothing watching, no listening either.
        driver.send("unwatch")
        wait_until(lambda: plugin.calls("SetListening")[-1][1][0] is False, what="not listening")
        lines.drain(0.1)
        time.sleep(2.0)
        traffic = [line for line in lines.drain(0.1) if owner in line]
        assert traffic == [], traffic
        monitor.terminate()
        driver.quit()


def coordinates_and_bad_signals():
    with Desktop() as desktop:
        desktop.start_bus("session")
        plugin, driver = connected(desktop)
        # Qt's offscreen platform has one screen at the layout's origin.
        left, top, _, height = driver.screen
        assert (left, top) == (0, 0)
        bottom = int(height)
        # Not listening: the pointer source asks the plugin.
        plugin.set_pointer(100.0, 150.0)
        position = driver.ask("position", r"^position ")
        assert position == f"position 100 {bottom - 150}", position
        assert plugin.calls("GetPointer")
        driver.send("watch")
        wait_until(lambda: plugin.calls("SetListening"), what="listening")
        plugin.emit("PointerMoved", "dddb", 10.0, 20.0, 0.0, False)
        driver.out.expect(r"^rawMotion$")
        assert driver.out.expect(r"^sampled ") == f"sampled 10 {bottom - 20}"
        plugin.emit("PointerMoved", "dddb", 10.0, 20.0, 0.0, False)
        assert driver.out.expect(r"^sampled|^rawMotion") == f"sampled 10 {bottom - 20}"
        plugin.emit("PointerMoved", "dddb", -30.5, 700.25, 0.004, False)
        driver.out.expect(r"^rawMotion$")
        assert driver.out.expect(r"^sampled ") == f"sampled -30.5 {bottom - 700.25:g}"
        # Listening, the pointer source takes the last report without asking.
        plugin.clear()
        assert driver.ask("position", r"^position ") == f"position -30.5 {bottom - 700.25:g}"
        assert not plugin.calls("GetPointer")

        for signature, args in (("dddb", (math.nan, 1.0, 0.0, False)),
                                ("dddb", (1.0, math.inf, 0.0, True)),
                                ("dddb", (1e300, 1.0, 0.0, False)),
                                ("dddb", (1.0, 2.0, math.nan, False)),
                                ("dddb", (1.0, 2.0, -0.001, True)),
                                ("dddb", (1.0, 2.0, 1e9, True)),
                                ("dddb", (1.0, 2.0, math.inf, False)),
                                ("ddd", (1.0, 2.0, 0.0)), ("dd", (1.0, 2.0)), ("ii", (1, 2)),
                                ("s", ("1 2",)), ("dddd", (1.0, 2.0, 0.0, 0.0)),
                                ("dddi", (1.0, 2.0, 0.0, 1))):
            plugin.emit("PointerMoved", signature, *args)
        # Another connection sending the plugin's signal is not the plugin.
        impostor = bus_of(desktop)
        message = dbus.lowlevel.SignalMessage("/example/spotlark/CompositorBridge",
                                              IFACE, "PointerMoved")
        message.append(dbus.Double(1.0), dbus.Double(2.0), dbus.Double(0.0), dbus.Boolean(False),
                       signature="dddb")
        impostor.send_message(message)
        message = dbus.lowlevel.SignalMessage("/example/spotlark/CompositorBridge",
                                              IFACE, "ShortcutPressed")
        impostor.send_message(message)
        driver.quiet("bad signals")
        assert driver.ask("position", r"^position ") == f"position -30.5 {bottom - 700.25:g}"
        assert driver.process.poll() is None
        plugin.emit("PointerMoved", "dddb", 1.0, 2.0, 0.0, False)
        driver.out.expect(r"^rawMotion$")
        driver.quit()


def listening(plugin):
    calls = plugin.calls("SetListening")
    return calls[-1][1] if calls else None


def what_is_reported():
    with Desktop() as desktop:
        desktop.start_bus("session")
        plugin, driver = connected(desktop)
        # The plugin alone keeps the overlay on the pointer: only its starts and rests matter.
        driver.send("follow")
        wait_until(lambda: listening(plugin) == RESTS, what="rests reported")
        # Anybody looking at each motion as well wants every motion, until done.
        driver.send("watch")
        wait_until(lambda: listening(plugin) == EVERY_MOTION, what="the monitor's reports")
        driver.send("unwatch")
        wait_until(lambda: listening(plugin) == RESTS, what="rests reported again")
        driver.ask("position", r"^position ")
        wait_until(lambda: listening(plugin) == EVERY_MOTION, what="the pointer source's reports")
        wait_until(lambda: listening(plugin) == RESTS, what="the samples' end")
        driver.send("unfollow")
        wait_until(lambda: listening(plugin)[0] is False, what="not listening")
        assert driver.ask("since", r"^since ") == "since none"
        driver.quit()


def motion_while_following():
    with Desktop() as desktop:
        desktop.start_bus("session")
        plugin, driver = connected(desktop)
        bottom = driver.bottom

        def followed():
            return driver.number(r"^followed ")

        def since():
            driver.send("since")
            return driver.number(r"^since ")

        def position():
            return driver.ask("position", r"^position ")

        driver.send("follow")
        wait_until(lambda: listening(plugin) == RESTS, what="rests reported")
        # Moving, and no rest told: the pointer moved within the last interval, however long
        # it has been on its way, and only the plugin knows where it is now.
        plugin.emit("PointerMoved", "dddb", 41.0, 50.0, 0.0, False)
        assert followed() == REST
        time.sleep(0.2)
        assert since() == REST
        plugin.set_pointer(70.0, 50.0)
        plugin.clear()
        assert position() == f"position 70 {bottom - 50}"
        assert plugin.calls("GetPointer")
        wait_until(lambda: listening(plugin) == RESTS, what="the samples' end")
        # A rest tells when the pointer stopped, however late it comes.
        plugin.emit("PointerMoved", "dddb", 43.0, 50.0, 0.3, True)
        assert 0.3 <= followed() < 0.4
        plugin.clear()
        assert position() == f"position 43 {bottom - 50}"
        assert not plugin.calls("GetPointer"), "asked where a resting pointer is"
        wait_until(lambda: listening(plugin) == RESTS, what="the samples' end")
        # A rest told again, without motion between, is no motion.
        plugin.emit("PointerMoved", "dddb", 43.0, 50.0, 0.05, True)
        assert followed() >= 0.3
        # The pointer came back to where it started moving: its rest still counts.
        plugin.emit("PointerMoved", "dddb", 44.0, 50.0, 0.0, False)
        followed()
        time.sleep(0.3)
        plugin.emit("PointerMoved", "dddb", 44.0, 50.0, 0.1, True)
        assert 0.1 <= followed() < 0.2

        # Every motion reported: a report is as old as it says, up to one interval; an older
        # one was held up on the way.
        driver.send("watch")
        wait_until(lambda: listening(plugin) == EVERY_MOTION, what="the monitor's reports")
        for x, age, least, most in ((45.0, 0.005, 0.005, FINE + 0.005),
                                    (46.0, 0.3, FINE, 0.05), (47.0, 0.0, 0.0, 0.01)):
            plugin.emit("PointerMoved", "dddb", x, 50.0, age, False)
            value = followed()
            assert least <= value < most, (age, value)
        # The same position again is no motion: the last one still counts.
        time.sleep(0.2)
        plugin.emit("PointerMoved", "dddb", 47.0, 50.0, 0.0, False)
        assert followed() >= 0.2
        driver.quit()


def sampling_held_until_rest():
    with Desktop() as desktop:
        desktop.start_bus("session")
        plugin, driver = connected(desktop)

        def handed_back():
            return driver.number(r"^handed back ")

        def start_moving(x):
            driver.send("follow")
            wait_until(lambda: listening(plugin) == RESTS, what="rests reported")
            plugin.emit("PointerMoved", "dddb", x, 50.0, 0.0, False)
            driver.out.expect(r"^followed ")
            assert driver.ask("hold", r"^held ") == "held true"

        # Held while the pointer moves, and handed back with its rest.
        start_moving(50.0)
        driver.quiet("moving")
        plugin.emit("PointerMoved", "dddb", 52.0, 50.0, 0.2, True)
        assert 0.2 <= handed_back() < 0.3
        # Resting, there is nothing to hold.
        assert driver.ask("hold", r"^held ") == "held false"

        # Following stops: handed back at once, and the overlay stays where the pointer is now.
        plugin.emit("PointerMoved", "dddb", 53.0, 50.0, 0.0, False)
        driver.out.expect(r"^followed ")
        assert driver.ask("hold", r"^held ") == "held true"
        plugin.set_pointer(80.0, 90.0)
        driver.send("unfollow")
        assert handed_back() == REST
        assert driver.ask("frame", r"^frame ") == f"frame 80 {driver.bottom - 90}"

        # The plugin goes away: no rest will come.
        start_moving(60.0)
        plugin.stop()
        driver.out.expect(r"^connected false$")
        handed_back()
        driver.quit()


def shortcuts():
    with Desktop() as desktop:
        desktop.start_bus("session")
        plugin, driver = connected(desktop)
        assert driver.ask(f"register {KEYCODE_L} {CONTROL_ALT}", r"^registered ") == \
            "registered true"
        assert plugin.calls("SetShortcut")[-1][1] == ["<Control><Alt>l"]
        plugin.emit("ShortcutPressed", "")
        driver.out.expect(r"^pressed$")
        # Trying another combination leaves the registered one bound.
        assert driver.ask(f"probe {KEYCODE_DELETE} {CONTROL_ALT}", r"^probed ") == \
            "probed false"
        assert driver.ask(f"probe 24 {1 | 64}", r"^probed ") == "probed true"
        assert ["<Shift><Super>q"] in [c[1] for c in plugin.calls("SetShortcut")]
        assert plugin.calls("SetShortcut")[-1][1] == ["<Control><Alt>l"]
        assert REFUSED_SHORTCUT in [c[1][0] for c in plugin.calls("SetShortcut")]
        assert driver.ask(f"register {KEYCODE_DELETE} {CONTROL_ALT}", r"^registered ") == \
            "registered false"
        driver.send("unregister")
        wait_until(lambda: plugin.calls("SetShortcut")[-1][1] == [""], what="removed")
        plugin.emit("ShortcutPressed", "")
        driver.quiet("a press with no shortcut")
        driver.quit()


if __name__ == "__main__":
    DRIVER = sys.argv[1]
    import dbus.lowlevel  # noqa: E402,F401
    only = sys.argv[2:]
    for case in (greeting_and_loading, version_refused, slow_plugin_greeted_again,
                 state_sent_again,
                 keep_alive_only_while_needed, silent_at_rest, coordinates_and_bad_signals,
                 what_is_reported, motion_while_following, sampling_held_until_rest, shortcuts):
        if only and case.__name__ not in only:
            continue
        print(f"== {case.__name__}", flush=True)
        case()
    print("all passed")
