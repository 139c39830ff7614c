"""Spotlark's GNOME Shell extension in a headless GNOME Shell, driven over the compositor bridge
by a stand-in for Spotlark: the picture drawn at the pointer plus the offset and scaled to the
rectangle, the cursor hidden in the pixels the screen shows, the refusals of bad input and of
strangers, the pointer reports, the flash shortcut, the top-bar icon, and the rest state after
Spotlark's bus name goes away or Spotlark falls silent."""

import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from gnome_shell import (PROBE_UUID, GnomeShell, RemoteInput, extension_form,  # noqa: E402
                         skip_unless_runnable, wait_until)
from spotlark_stand_in import SpotlarkStandIn, gtk_on, open_window, solid_picture  # noqa: E402

APP_ID = os.environ["SPOTLARK_APP_ID"]
UUID = os.environ["SPOTLARK_GNOME_EXTENSION_UUID"]
ERROR = "example.spotlark.CompositorBridge1.Error."
RED = (255, 0, 0, 255)
GREEN = (0, 255, 0, 255)
ACTIVE = 1.0
SYSTEM = 1.0
KEYSYM_CONTROL_L, KEYSYM_ALT_L, KEYSYM_L = 0xffe3, 0xffe9, 0x6c


def close_to(pixel, colour, tolerance=6):
    return all(abs(a - b) <= tolerance for a, b in zip(pixel[:3], colour[:3]))


def pixel(shell, x, y):
    return shell.capture(x, y, 1, 1, with_cursor=False)[0][0]


def cursor_pixels(shell, x, y):
    """How many pixels the cursor sprite changes just right of and below the hotspot."""
    with_cursor = shell.capture(x, y, 24, 24, with_cursor=True)
    without = shell.capture(x, y, 24, 24, with_cursor=False)
    return sum(a != b for row_a, row_b in zip(with_cursor, without) for a, b in zip(row_a, row_b))


def check_strangers_and_versions(shell, spotlark, remote):
    remote.move_to(100, 100)
    assert shell.state()["pointerVisible"]
    stranger = SpotlarkStandIn(shell, APP_ID, own_name=False)
    for method, signature, args in [("Hello", "(u)", (1,)), ("SetCursorHidden", "(b)", (True,)),
                                    ("GetPointer", None, ()), ("SetShortcut", "(s)", ("<Alt>x",))]:
        assert stranger.refusal(method, signature, args) == ERROR + "AccessDenied", method
    assert stranger.refusal("SetShown", "(b)", (True,),
                            "example.spotlark.TopBarIndicator1") == ERROR + "AccessDenied"
    assert shell.state()["pointerVisible"], "a stranger's call hid the cursor"

    assert spotlark.refusal("Hello", "(u)", (2,)) == ERROR + "UnsupportedVersion"
    version, compositor, plugin_version = spotlark.hello()
    assert version == 1 and spotlark.version_property() == 1
    assert compositor.startswith("GNOME Shell 4"), compositor
    print(f"on {compositor}", flush=True)
    assert plugin_version, "the plugin names no version"
    x, y = spotlark.call("GetPointer")
    assert (x, y) == shell.pointer()
    stranger.close()


def check_picture_at_pointer(shell, spotlark, remote):
    remote.move_to(300, 200)
    background = pixel(shell, 300, 200)
    assert not close_to(background, RED)
    spotlark.set_pictures(1, 1.0, 0.0, [solid_picture(20, 15, RED)])
    spotlark.set_overlay(True, 1, True, -10, -5, 40, 30, 1.0)
    # Scaled into the 40 × 30 rectangle whose top-left corner is 10 left of and 5 above the
    # pointer: its first and last pixels are red, the ones just outside are not.
    wait_until(lambda: close_to(pixel(shell, 290, 195), RED), what="the picture at the pointer")
    for x, y in [(329, 224), (300, 200), (290, 224)]:
        assert close_to(pixel(shell, x, y), RED), (x, y)
    for x, y in [(289, 200), (330, 200), (300, 194), (300, 225)]:
        assert not close_to(pixel(shell, x, y), RED), (x, y)

    remote.move_to(700, 500)
    wait_until(lambda: close_to(pixel(shell, 690, 495), RED), what="the picture following")
    assert close_to(pixel(shell, 729, 524), RED)
    assert not close_to(pixel(shell, 300, 200), RED), "the picture stayed behind"

    spotlark.set_overlay(True, 1, True, -10, -5, 40, 30, 0.5)
    half = tuple((a + b) / 2 for a, b in zip(RED, pixel(shell, 650, 450)))
    wait_until(lambda: close_to(pixel(shell, 700, 500), half, 10), what="half opacity")

    spotlark.set_overlay(True, 1, False, 100, 120, 40, 30, 1.0)
    wait_until(lambda: close_to(pixel(shell, 100, 120), RED), what="the picture at a fixed place")
    assert not close_to(pixel(shell, 700, 500), RED)
    remote.move_to(650, 450)
    assert close_to(pixel(shell, 139, 149), RED), "a fixed picture followed the pointer"

    spotlark.set_pictures(2, 1.0, 0.1, [solid_picture(4, 4, RED), solid_picture(4, 4, GREEN)])
    spotlark.set_overlay(True, 2, True, 0, 0, 10, 10, 1.0)
    for colour in (GREEN, RED, GREEN):
        wait_until(lambda: close_to(pixel(shell, 652, 452), colour), what=f"the frame {colour}")

    spotlark.set_overlay(False, 2)
    wait_until(lambda: not close_to(pixel(shell, 652, 452), RED) and
               not close_to(pixel(shell, 652, 452), GREEN), what="the overlay hidden")


BAD_PICTURES = [
    ("scale NaN", (math.nan, 0.0, [solid_picture(4, 4, RED)])),
    ("scale below 0.5", (0.4, 0.0, [solid_picture(4, 4, RED)])),
    ("scale above 8", (8.5, 0.0, [solid_picture(4, 4, RED)])),
    ("period infinite", (1.0, math.inf, [solid_picture(4, 4, RED)] * 2)),
    ("period too short", (1.0, 1 / 500, [solid_picture(4, 4, RED)] * 2)),
    ("period too long", (1.0, 11.0, [solid_picture(4, 4, RED)] * 2)),
    ("still picture with two frames", (1.0, 0.0, [solid_picture(4, 4, RED)] * 2)),
    ("no frames", (1.0, 0.1, [])),
    ("33 frames", (1.0, 0.1, [solid_picture(1, 1, RED)] * 33)),
    ("width 0", (1.0, 0.0, [(0, 4, 0, b"")])),
    ("width 1025", (1.0, 0.0, [(1025, 1, 4100, bytes(4100))])),
    ("negative height", (1.0, 0.0, [(4, -1, 16, b"")])),
    ("stride below 4 × width", (1.0, 0.0, [(4, 4, 12, bytes(48))])),
    ("stride above 4 × width + 64", (1.0, 0.0, [(4, 4, 84, bytes(336))])),
    ("pixels short of stride × height", (1.0, 0.0, [(4, 4, 16, bytes(63))])),
    ("frames of different sizes", (1.0, 0.1, [solid_picture(4, 4, RED), solid_picture(5, 4, RED)])),
]
BAD_OVERLAYS = [
    ("unknown serial", (True, 99, True, 0, 0, 10, 10, 1.0)),
    ("width above 2048", (True, 3, True, 0, 0, 2049, 10, 1.0)),
    ("negative height", (True, 3, True, 0, 0, 10, -1, 1.0)),
    ("x NaN", (True, 3, True, math.nan, 0, 10, 10, 1.0)),
    ("y beyond 100000", (True, 3, False, 0, -100001, 10, 10, 1.0)),
    ("opacity above 1", (True, 3, True, 0, 0, 10, 10, 1.5)),
    ("opacity infinite", (True, 3, True, 0, 0, 10, 10, math.inf)),
]


def check_refusals(shell, spotlark, remote):
    remote.move_to(400, 300)
    spotlark.set_pictures(3, 1.0, 0.0, [solid_picture(8, 8, RED)])
    spotlark.set_overlay(True, 3, True, 0, 0, 16, 16, 1.0)
    wait_until(lambda: close_to(pixel(shell, 408, 308), RED), what="the picture before refusals")
    for what, args in BAD_PICTURES:
        assert spotlark.refusal("SetPictures", "(udda(iiiay))", (4, *args)) == \
            ERROR + "InvalidArgument", what
    for what, args in BAD_OVERLAYS:
        assert spotlark.refusal("SetOverlay", "(bubddddd)", args) == \
            ERROR + "InvalidArgument", what
    for accelerator in ["Ctrl+L", "<Hyper>l", "<Control>", "<Control>l x"]:
        assert spotlark.refusal("SetShortcut", "(s)", (accelerator,)) == \
            ERROR + "InvalidArgument", accelerator
    # Nothing changed: the picture of serial 3 still shows, whole, where it was.
    assert close_to(pixel(shell, 408, 308), RED) and close_to(pixel(shell, 415, 315), RED)
    assert not close_to(pixel(shell, 416, 316), RED)
    assert shell.extension_info(UUID)["state"] == ACTIVE
    spotlark.set_overlay(False, 3)


def check_cursor_hidden(shell, spotlark, remote):
    remote.move_to(500, 300)
    wait_until(lambda: cursor_pixels(shell, 500, 300) > 20, what="the cursor in the screenshot")
    spotlark.set_cursor_hidden(True)
    wait_until(lambda: cursor_pixels(shell, 500, 300) == 0, what="the cursor hidden")
    # Mutter shows the cursor again on device motion; the extension hides it again.
    for x in (520, 560, 600):
        remote.move_to(x, 320)
        wait_until(lambda: not shell.state()["pointerVisible"], what="the cursor hidden again")
        assert cursor_pixels(shell, x, 320) == 0, f"the cursor shows at {x}"
    spotlark.set_cursor_hidden(False)
    wait_until(lambda: cursor_pixels(shell, 600, 320) > 20, what="the cursor shown")

    # Hello returns the plugin to rest.
    spotlark.set_pictures(5, 1.0, 0.0, [solid_picture(8, 8, RED)])
    spotlark.set_overlay(True, 5, True, 0, 0, 16, 16, 1.0)
    spotlark.set_cursor_hidden(True)
    wait_until(lambda: close_to(pixel(shell, 605, 325), RED), what="the picture before Hello")
    spotlark.hello()
    wait_until(lambda: not close_to(pixel(shell, 605, 325), RED) and
               shell.state()["pointerVisible"], what="the rest state after Hello")
    assert spotlark.refusal("SetOverlay", "(bubddddd)", (True, 5, True, 0, 0, 16, 16, 1.0)) == \
        ERROR + "InvalidArgument", "Hello kept the pictures"


def check_pointer_reports(shell, spotlark, remote):
    remote.move_to(200, 150)
    spotlark.signals.clear()
    spotlark.set_listening(True)
    spotlark.wait_signal("PointerMoved", lambda args: args == (200.0, 150.0))
    for step in range(1, 21):
        remote.move_by(3, 2)
    spotlark.wait_signal("PointerMoved", lambda args: args == (260.0, 190.0))
    spotlark.set_listening(False)
    spotlark.pump(0.3)
    spotlark.signals.clear()
    remote.move_to(300, 250)
    spotlark.pump(0.5)
    assert not spotlark.signals, f"reports while not listening: {spotlark.signals}"


def press_shortcut(remote, hold=0.0):
    for keysym in (KEYSYM_CONTROL_L, KEYSYM_ALT_L, KEYSYM_L):
        remote.key(keysym, True)
    if hold:
        import time
        time.sleep(hold)
    for keysym in (KEYSYM_L, KEYSYM_ALT_L, KEYSYM_CONTROL_L):
        remote.key(keysym, False)


def check_shortcut(shell, spotlark, remote):
    assert spotlark.set_shortcut("<Control><Alt>l") is True
    spotlark.signals.clear()
    press_shortcut(remote)
    spotlark.wait_signal("ShortcutPressed")
    # Held past the keyboard's repeat delay: still one press.
    spotlark.signals.clear()
    press_shortcut(remote, hold=1.5)
    spotlark.wait_signal("ShortcutPressed")
    spotlark.pump(0.5)
    assert [name for name, _ in spotlark.signals].count("ShortcutPressed") == 1
    # A combination the Shell itself binds is refused, and the old one is gone with it.
    assert spotlark.set_shortcut("<Super>a") is False
    spotlark.signals.clear()
    press_shortcut(remote)
    spotlark.pump(0.7)
    assert not spotlark.signals, "a refused shortcut left the old one bound"
    assert spotlark.set_shortcut("<Control><Alt>l") is True
    assert spotlark.set_shortcut("") is True
    press_shortcut(remote)
    spotlark.pump(0.7)
    assert not spotlark.signals, "an emptied shortcut still fires"


def check_indicator(shell, spotlark, remote):
    assert "indicator" not in shell.state()
    spotlark.set_indicator_shown(True)
    # The icon is not the overlay's: Hello leaves it.
    spotlark.hello()

    def laid_out():
        # GNOME Shell 48 first gives a new icon its own height, and the top bar's a frame later.
        state = shell.state()
        rect = state.get("indicator")
        return rect if rect and rect[2] > 0 and rect[3] == state["topBarHeight"] else None
    for button, method in [(RemoteInput.BUTTON_LEFT, "ShowPanel"),
                           (RemoteInput.BUTTON_RIGHT, "ShowMenu")]:
        left, top, width, height = wait_until(laid_out, what="the top-bar icon")
        assert top == 0 and left > 640, (left, top)
        remote.move_to(round(left + width / 2), round(top + height / 2))
        spotlark.indicator_calls.clear()
        remote.click(button)
        called, rect = wait_until(lambda: spotlark.indicator_calls and
                                  spotlark.indicator_calls[-1], what=method)
        assert called == method, (button, called)
        assert rect == shell.state()["indicator"], (rect, shell.state()["indicator"])

    # The window Spotlark opens in answer is placed under the icon, inside the work area.
    windows = []
    gtk = gtk_on(shell)
    spotlark.on_indicator_call = lambda method: windows.append(
        open_window(gtk, "Spotlark panel", 300, 200))
    left, top, width, height = shell.state()["indicator"]
    remote.click()

    # Mutter may first put a new window at the work area's top-left corner, which is also
    # right under the top bar: only the centred place counts.
    def under_icon(window):
        _, _, x, y, window_width, _ = window
        return (window[0] == "Spotlark panel" and y == top + height and
                x == min(round(left + (width - window_width) / 2), 1280 - window_width))
    placed = wait_until(lambda: next((w for w in shell.state()["windows"] if under_icon(w)),
                                     None),
                        what="the panel window centred under the icon")
    assert placed[1] == os.getpid(), placed
    spotlark.on_indicator_call = None
    windows[0].destroy()

    spotlark.set_indicator_shown(False)
    wait_until(lambda: "indicator" not in shell.state(), what="the top-bar icon removed")


def check_name_going_away(shell, spotlark, remote):
    """Spotlark's end returns the plugin to rest at once. The shortcut and the icon show it: the
    keep-alive rule leaves them alone while neither the overlay nor a hidden cursor wants it."""
    assert spotlark.set_shortcut("<Control><Alt>l") is True
    spotlark.set_indicator_shown(True)
    wait_until(lambda: "indicator" in shell.state(), what="Spotlark's icon")
    spotlark.stop_keep_alive()
    spotlark.pump(1.5)
    assert "indicator" in shell.state(), "the icon went while Spotlark was quiet at rest"
    spotlark.close()
    wait_until(lambda: "indicator" not in shell.state(), what="the icon gone")
    successor = SpotlarkStandIn(shell, APP_ID)
    assert successor.set_shortcut("<Control><Alt>l") is True, "the old shortcut stayed grabbed"

    remote.move_to(640, 400)
    successor.start_keep_alive()
    successor.set_pictures(6, 1.0, 0.0, [solid_picture(8, 8, RED)])
    successor.set_overlay(True, 6, True, 0, 0, 16, 16, 1.0)
    successor.set_cursor_hidden(True)
    wait_until(lambda: close_to(pixel(shell, 645, 405), RED) and
               cursor_pixels(shell, 640, 400) == 0, what="the overlay, the cursor hidden")
    successor.close()
    wait_until(lambda: cursor_pixels(shell, 640, 400) > 20, what="the cursor back")
    assert not close_to(pixel(shell, 645, 405), RED), "the overlay stayed"
    # The next one will fall silent.
    return SpotlarkStandIn(shell, APP_ID)


def check_keep_alive(shell, spotlark, remote):
    remote.move_to(660, 410)
    spotlark.signals.clear()
    spotlark.set_pictures(7, 1.0, 0.0, [solid_picture(8, 8, RED)])
    spotlark.set_overlay(True, 7, True, 0, 0, 16, 16, 1.0)
    spotlark.set_cursor_hidden(True)
    # No call for more than a second: the plugin gives up on the silent Spotlark.
    spotlark.wait_signal("Reset", lambda args: args == ("Spotlark stopped answering",))
    assert shell.state()["pointerVisible"]
    assert cursor_pixels(shell, 660, 410) > 20
    assert not close_to(pixel(shell, 665, 415), RED)


def main():
    skip_unless_runnable()
    form = extension_form()
    # Spotlark's extension where the package puts it, the probe as a user's own.
    with GnomeShell([os.path.join(os.environ["SPOTLARK_GNOME_PROBE"], form, PROBE_UUID)],
                    {"SPOTLARK_GNOME_EXTENSION_UUID": UUID},
                    [os.path.join(os.environ["SPOTLARK_GNOME_EXTENSIONS"], form, UUID)]) as shell:
        # GNOME 45 and later load extensions asynchronously, in the error state until done.
        wait_until(lambda: shell.extension_info(UUID)["state"] == ACTIVE,
                   what="the extension active")
        info = shell.extension_info(UUID)
        assert info["type"] == SYSTEM and not info["error"], info
        remote = RemoteInput(shell)
        spotlark = SpotlarkStandIn(shell, APP_ID)
        spotlark.start_keep_alive()
        check_strangers_and_versions(shell, spotlark, remote)
        for check in (check_picture_at_pointer, check_refusals, check_cursor_hidden,
                      check_pointer_reports, check_shortcut, check_indicator):
            check(shell, spotlark, remote)
            print(f"ok {check.__name__}", flush=True)
        spotlark = check_name_going_away(shell, spotlark, remote)
        print("ok check_name_going_away", flush=True)
        check_keep_alive(shell, spotlark, remote)
        print("ok check_keep_alive", flush=True)
        assert shell.extension_info(UUID)["state"] == ACTIVE
        with open(shell.log_path, errors="replace") as log:
            errors = [line for line in log if "JS ERROR" in line or UUID in line or
                      "Spotlark" in line]
        assert not errors, "the Shell logged errors: " + repr(errors)


if __name__ == "__main__":
    main()
