"""How fast the panel opens the first time after start and how much memory Spotlark holds
with it open, measured on the real program beside an XEmbed tray on a private Xvfb.

Each round starts a fresh Spotlark, waits until its icon has docked and the program has been
idle for a moment, then clicks the icon with XTest and times the click until the X server
reports the panel window mapped (the MapNotify another client sees). A second click closes the
panel and a third reopens it, for the cost of an opening once the panel exists. Resident
memory (VmRSS) is read from /proc with the panel open."""

import argparse
import os
import statistics
import subprocess
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "support"))
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "app"))
from app_desktop import PANEL, Desktop, Program, wait_until  # noqa: E402
from tray_xembed_test import docked_icon, tray_owner  # noqa: E402

from Xlib import X, display as xdisplay  # noqa: E402
from Xlib.ext import xtest  # noqa: E402


def click_and_time(x, root, position, timeout=10.0):
    """Seconds from an XTest click at `position` to the panel's MapNotify on the root."""
    xtest.fake_input(x, X.MotionNotify, x=position[0], y=position[1])
    x.sync()
    while x.pending_events():
        x.next_event()
    start = time.perf_counter()
    xtest.fake_input(x, X.ButtonPress, 1)
    xtest.fake_input(x, X.ButtonRelease, 1)
    x.sync()
    deadline = start + timeout
    while time.perf_counter() < deadline:
        while x.pending_events():
            event = x.next_event()
            if event.type == X.MapNotify:
                try:
                    if event.window.get_wm_name() == PANEL:
                        return time.perf_counter() - start
                except Exception:
                    pass
        time.sleep(0.0005)
    raise AssertionError("the panel did not map")


def resident_mb(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def one_round(binary):
    with Desktop() as desktop:
        desktop.start_xvfb()
        desktop.spawn(["trayer", "--edge", "top", "--align", "right", "--widthtype", "request",
                       "--height", "24"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        program = Program(desktop, binary, preferences={"welcome.hasShownWelcome": True})
        wait_until(lambda: tray_owner(program), 20, "the tray")
        program.start()
        ix, iy, iw, ih = wait_until(lambda: docked_icon(program), 20, "the icon")
        time.sleep(1.0)
        x = xdisplay.Display(desktop.env["DISPLAY"])
        root = x.screen().root
        root.change_attributes(event_mask=X.SubstructureNotifyMask)
        x.sync()
        position = (ix + iw // 2, iy + ih // 2)
        before_mb = resident_mb(program.process.pid)
        first = click_and_time(x, root, position)
        time.sleep(0.5)
        open_mb = resident_mb(program.process.pid)
        xtest.fake_input(x, X.ButtonPress, 1)
        xtest.fake_input(x, X.ButtonRelease, 1)
        x.sync()
        time.sleep(0.5)
        again = click_and_time(x, root, position)
        x.close()
        program.terminate()
        return first, again, before_mb, open_mb


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binary")
    parser.add_argument("--rounds", type=int, default=10)
    args = parser.parse_args()
    rows = [one_round(args.binary) for _ in range(args.rounds)]
    first = [row[0] * 1000 for row in rows]
    again = [row[1] * 1000 for row in rows]
    before = [row[2] for row in rows]
    opened = [row[3] for row in rows]
    load = os.getloadavg()[0]
    print(f"{args.rounds} rounds, load average {load:.1f} on {os.cpu_count()} cores")
    print("| measure | median | max | goal |")
    print("|---|---:|---:|---|")
    print(f"| first opening: click -> panel mapped | {statistics.median(first):.1f} ms "
          f"| {max(first):.1f} ms | < 150 ms |")
    print(f"| later opening | {statistics.median(again):.1f} ms | {max(again):.1f} ms | |")
    print(f"| resident memory, panel never opened | {statistics.median(before):.1f} MB "
          f"| {max(before):.1f} MB | |")
    print(f"| resident memory, panel open | {statistics.median(opened):.1f} MB "
          f"| {max(opened):.1f} MB | < 60 MB |")


if __name__ == "__main__":
    main()
