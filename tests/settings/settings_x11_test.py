"""The Settings window on a real X server: the recorder records through real key events and
the new hot key flashes at once, a combination another client holds brings the warning and can
be taken anyway, the recorder swallows the current combination without a flash, the flash
fires while our menu is open, and start at login writes the autostart entry. Screenshots of
the three tabs and of both alerts go to the folder given as the second argument."""

import json
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from desktop import Desktop, Lines, wait_until  # noqa: E402
from dbusmocks import emit_active_changed, session_call, start_logind_with_session  # noqa: E402

from Xlib import X, XK, display as xdisplay  # noqa: E402

QUIET = 1.5  # seconds without output that count as "nothing more came"
STORED_F = '{"carbonKeyCode":3,"carbonModifiers":6400}'
STORED_G = '{"carbonKeyCode":5,"carbonModifiers":6400}'
KEY = "shortcut.showCursor"


def main(driver, screenshots):
    os.makedirs(screenshots, exist_ok=True)
    with Desktop() as desktop:
        desktop.start_xvfb()
        desktop.start_bus("system")
        desktop.start_bus("session")
        start_logind_with_session(desktop, "c1")
        config = os.path.join(desktop.tmp, "config")
        os.makedirs(config)
        preferences = os.path.join(desktop.tmp, "preferences.json")
        env = dict(desktop.env, XDG_CONFIG_HOME=config, XDG_SESSION_ID="c1")
        process = desktop.spawn([driver, preferences], stdin=subprocess.PIPE,
                                stdout=subprocess.PIPE, env=env)
        out = Lines(process.stdout)
        out.expect(r"^ready$")

        def command(text, answer):
            process.stdin.write((text + "\n").encode())
            process.stdin.flush()
            return out.expect(answer)

        def state():
            line = command("state", r"^state ")
            return dict(re.findall(r"(\w+)=(.*?)(?= \w+=|$)", line[len("state "):]))

        def xdotool(*args):
            subprocess.run(["xdotool", *args], env=desktop.env, check=True)

        def screenshot(name):
            area = command("geometry", r"^geometry ").split()[1]
            subprocess.run(["import", "-window", "root", "-crop", area, "+repage",
                            os.path.join(screenshots, name)], env=desktop.env, check=True)

        def stored():
            try:
                with open(preferences) as f:
                    return json.load(f).get(KEY)
            except (OSError, ValueError):
                return None

        def flashes():
            return [line for line in out.drain(QUIET) if line == "pressed"]

        command("show", r"^shown$")
        wait_until(lambda: state()["active"] == "1", what="the window to be active")
        screenshot("settings-general.png")
        x, y, w, h = map(int, command("recorder-geometry", r"^recorder ").split()[1:])

        def start_capturing():
            xdotool("mousemove", str(x + w // 2), str(y + h // 2), "click", "1")
            wait_until(lambda: state()["capturing"] == "1", what="a click to start capturing")
            assert state()["paused"] == "1", "shortcuts not paused while capturing"

        # Recorded through real key events: stored in the kept form, shown, and grabbed at once.
        start_capturing()
        xdotool("key", "ctrl+alt+super+f")
        wait_until(lambda: stored() == STORED_F, what="the recorded shortcut in the file")
        now = state()
        assert now["capturing"] == "0" and now["registered"] == "1", now
        assert now["text"] == "Ctrl+Alt+Super+F", now
        screenshot("settings-general-recorded.png")
        xdotool("key", "ctrl+alt+super+f")
        out.expect(r"^pressed$")
        assert flashes() == [], "one press flashed more than once"

        # Pressing the current combination into the recorder records it and does not flash.
        start_capturing()
        xdotool("key", "ctrl+alt+super+f")
        wait_until(lambda: state()["capturing"] == "0", what="capturing to end")
        assert flashes() == [], "the recorder's own key press flashed"
        assert stored() == STORED_F

        # AltGr has no place in the stored form: AltGr+Ctrl+F is refused, not kept as Ctrl+F.
        start_capturing()
        xdotool("key", "ctrl+ISO_Level3_Shift+f")
        out.expect(r"^beeped$")
        assert state()["capturing"] == "1" and stored() == STORED_F, (state(), stored())
        xdotool("key", "Escape")
        wait_until(lambda: state()["capturing"] == "0", what="Escape to end capturing")

        # A locker needs the keyboard: the session locking, and the screen saver coming on, end
        # capturing and give the grab up.
        def keyboard_free():
            other = xdisplay.Display(desktop.env["DISPLAY"])
            status = other.screen().root.grab_keyboard(True, X.GrabModeAsync, X.GrabModeAsync,
                                                       X.CurrentTime)
            other.ungrab_keyboard(X.CurrentTime)
            other.close()
            return status == X.GrabSuccess
        for name, lock in (("the session locking", lambda: session_call(desktop, "c1", "Lock")),
                           ("the screen saver", lambda: emit_active_changed(desktop, True))):
            start_capturing()
            assert not keyboard_free(), "capturing without the keyboard grab"
            lock()
            wait_until(lambda: state()["capturing"] == "0", what=f"{name} to end capturing")
            assert state()["paused"] == "0"
            assert keyboard_free(), f"the keyboard still grabbed after {name}"
        emit_active_changed(desktop, False)
        command("show", r"^shown$")
        wait_until(lambda: state()["active"] == "1", what="the window to be active again")

        # Another window taking the focus (as a click into another program does) ends
        # capturing and gives the keyboard back: that window receives the next key.
        start_capturing()
        neighbour = xdisplay.Display(desktop.env["DISPLAY"])
        window = neighbour.screen().root.create_window(
            700, 500, 200, 100, 0, neighbour.screen().root_depth,
            event_mask=X.KeyPressMask | X.FocusChangeMask)
        window.map()
        neighbour.sync()
        wait_until(lambda: window.get_attributes().map_state == X.IsViewable, what="mapped")
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        neighbour.sync()
        wait_until(lambda: state()["capturing"] == "0", what="capturing to end on focus loss")
        assert state()["paused"] == "0"
        xdotool("mousemove", "800", "550", "key", "a")

        def neighbour_got_key():
            while neighbour.pending_events():
                if neighbour.next_event().type == X.KeyPress:
                    return True
            return False
        wait_until(neighbour_got_key, what="the other window to receive a key")
        window.destroy()
        neighbour.close()
        command("show", r"^shown$")
        wait_until(lambda: state()["active"] == "1", what="the window to be active again")

        # Spotlark's own menu key is refused with its alert, and capturing goes on after it.
        start_capturing()
        xdotool("key", "ctrl+comma")
        wait_until(lambda: state()["alert"] != "none", what="the menu-item alert")
        assert "Settings\u2026" in state()["alert"], state()
        screenshot("recorder-alert-menu-item.png")
        command("alert-button OK", r"^clicked$")
        wait_until(lambda: state()["alert"] == "none", what="the alert to close")
        assert state()["capturing"] == "1", "capturing did not resume after the alert"
        assert stored() == STORED_F
        xdotool("key", "Escape")
        wait_until(lambda: state()["capturing"] == "0", what="Escape to end capturing")

        # Another client holds Control-Alt-Super-G: the recorder still hears it (its keyboard
        # grab outranks the other's key grab) and warns; OK keeps the old one, "Use It Anyway"
        # stores it.
        other = xdisplay.Display(desktop.env["DISPLAY"])
        g = other.keysym_to_keycode(XK.string_to_keysym("g"))
        held = X.ControlMask | X.Mod1Mask | X.Mod4Mask
        for lock in (0, X.LockMask, X.Mod2Mask, X.LockMask | X.Mod2Mask):
            other.screen().root.grab_key(g, held | lock, True, X.GrabModeAsync, X.GrabModeAsync)
        other.sync()
        start_capturing()
        xdotool("key", "ctrl+alt+super+g")
        wait_until(lambda: state()["alert"] != "none", what="the system-shortcut alert")
        screenshot("recorder-alert-system.png")
        command("alert-button OK", r"^clicked$")
        wait_until(lambda: state()["alert"] == "none", what="the alert to close")
        assert stored() == STORED_F and state()["capturing"] == "1"
        xdotool("key", "ctrl+alt+super+g")
        wait_until(lambda: state()["alert"] != "none", what="the alert again")
        command("alert-button Use It Anyway", r"^clicked$")
        wait_until(lambda: stored() == STORED_G, what="the forced shortcut in the file")
        assert state()["capturing"] == "0"
        # The other client keeps its grab, so ours is refused: stored and shown, never fired.
        assert state()["registered"] == "0"
        other.close()

        # Back to Control-Alt-Super-F, then the flash through an open menu.
        start_capturing()
        xdotool("key", "ctrl+alt+super+f")
        wait_until(lambda: stored() == STORED_F, what="F recorded again")
        # The menu holds the keyboard, so the X server gives our hot key nothing while it is
        # open: a flash with the menu still open came from the menu's keys.
        command("menu", r"^menu open$")
        xdotool("key", "ctrl+alt+super+f")
        out.expect(r"^pressed$")
        rest = out.drain(QUIET)
        assert "pressed" not in rest, "flashed twice with the menu open"
        assert "menu-key 41" not in rest, "the menu got the key"
        assert command("menu?", r"^menu ") == "menu open", "the combination closed the menu"
        # Held down: one flash, repeats go to the menu.
        xdotool("keydown", "ctrl+alt+super+f", "sleep", "1.5", "keyup", "ctrl+alt+super+f")
        lines = out.drain(QUIET)
        assert lines.count("pressed") == 1, lines
        assert "menu-key 41" in lines, "auto-repeats did not reach the menu"
        assert command("menu?", r"^menu ") == "menu open", "holding the keys closed the menu"
        # Other keys still reach the menu.
        xdotool("key", "Down")
        out.expect(r"^menu-key 116$")
        command("close-menu", r"^menu closed$")

        # Start at login, clicked as a user would: an autostart entry that runs this program
        # appears, and goes again.
        autostart = os.path.join(config, "autostart")
        sx, sy, sw, sh = map(int, command("switch-geometry", r"^switch ").split()[1:])
        xdotool("mousemove", str(sx + 8), str(sy + sh // 2), "click", "1")
        wait_until(lambda: os.path.isdir(autostart) and os.listdir(autostart),
                   what="the autostart entry")
        assert command("switch?", r"^switch ") == "switch on"
        entry = os.path.join(autostart, os.listdir(autostart)[0])
        subprocess.run(["desktop-file-validate", entry], check=True)
        dex = subprocess.run(["dex", "--autostart", "--dry-run", "--search-paths", autostart],
                             env=env, capture_output=True, text=True, check=True)
        assert f"Executing command: {os.path.realpath(driver)}" in dex.stdout, dex.stdout
        xdotool("click", "1")
        wait_until(lambda: not os.listdir(autostart), what="the entry to be removed")
        assert command("switch?", r"^switch ") == "switch off"

        for index, name in ((1, "settings-update.png"), (2, "settings-donation.png"),
                            (0, None)):
            command(f"tab {index}", r"^tab shown$")
            if name:
                screenshot(name)

        # This build has no update server, and "Check for Updates…" says so, not that a server
        # could not be reached.
        command("tab 1", r"^tab shown$")
        command("check-updates", r"^checking$")

        def dialog_texts():
            process.stdin.write(b"dialog\n")
            process.stdin.flush()
            texts = []
            while (line := out.expect(r"^dialog")) != "dialog done":
                texts.append(line[len("dialog-text "):])
            return texts if any("update" in text for text in texts) else None
        texts = wait_until(dialog_texts, what="the updater's answer")
        assert "This copy of Spotlark cannot look for updates." in texts, texts
        assert not any("could not be reached" in text for text in texts), texts

        process.stdin.write(b"quit\n")
        process.stdin.flush()
        assert process.wait(10) == 0
    print("settings_x11: all checks passed")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
