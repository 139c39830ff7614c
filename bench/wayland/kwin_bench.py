"""What Spotlark's KWin effect costs KWin: KWin's CPU and wake-ups in a headless KWin, with the
effect unloaded, loaded at rest, and showing a following overlay, while the pointer rests and
while a 125 Hz and a 1000 Hz device move it through fake input.

    bench/wayland/run.sh BUILD_DIR [--window SECONDS]
"""

import argparse
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "engine"))
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "wayland", "support"))
from procstats import Snapshot  # noqa: E402
from bridge_player import BridgePlayer, solid_picture  # noqa: E402
from fake_input import FakeInput  # noqa: E402
from kwin_session import KWinSession  # noqa: E402

MOTIONS = [("at rest", 0), ("125 Hz device", 125), ("1000 Hz device", 1000)]


def measure(session, pointer, player, hz, window):
    """KWin's CPU (% of a core), its wake-ups and the bridge's signals per second over `window`."""
    player.signals.clear()
    if hz:
        pointer.start_sweep(hz, window + 1.0, 2)
        player.pump(0.5)
    before = Snapshot([session.kwin.pid], session.kwin.pid)
    player.pump(window)
    after = Snapshot([session.kwin.pid], session.kwin.pid)
    signals = len(player.received("PointerMoved")) / window
    if hz:
        while not pointer.sweep_finished():
            player.pump(0.05)
    return (after.cpu_percent_since(before, session.kwin.pid),
            after.wakeups_per_second_since(before), signals)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--window", type=float, default=10.0)
    options = parser.parse_args()
    effects = os.path.join(options.build, "compositor", "kwin")
    fake_input = os.path.join(options.build, "tests", "wayland", "fakeinput", "spotlark-fake-input")
    rows = []
    with KWinSession(effects, fake_input) as session:
        pointer = FakeInput(session)
        pointer.move_to(640, 400)
        player = BridgePlayer(session.env["DBUS_SESSION_BUS_ADDRESS"])
        for motion, hz in MOTIONS:
            rows.append(("unloaded", motion, *measure(session, pointer, player, hz,
                                                      options.window)))
        session.load_effect("spotlark")
        player.hello()
        for motion, hz in MOTIONS:
            rows.append(("loaded, at rest", motion, *measure(session, pointer, player, hz,
                                                             options.window)))
        player.start_keep_alive()
        player.set_pictures(1, 1.0, 0, [solid_picture(96, 96, 0xc0c02060)])
        player.set_overlay(True, 1, True, -48, -48, 96, 96)
        player.set_cursor_hidden(True)
        player.set_listening(True)
        for motion, hz in MOTIONS:
            rows.append(("following, 96 px overlay", motion,
                         *measure(session, pointer, player, hz, options.window)))
        player.close()
        version = ".".join(map(str, session.version))
    print(f"KWin {version}, headless ({os.cpu_count()} CPUs), {options.window:g} s windows\n")
    print("| effect | pointer | KWin CPU % | KWin wake-ups/s | PointerMoved/s |")
    print("|---|---|---:|---:|---:|")
    for effect, motion, cpu, wakeups, signals in rows:
        print(f"| {effect} | {motion} | {cpu:.1f} | {wakeups:.0f} | {signals:.0f} |")


if __name__ == "__main__":
    main()
