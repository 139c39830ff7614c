"""What every test of the KWin effect starts with: a headless KWin with the probe and Spotlark's
effect loaded, a fake pointer at a known place, and a player owning Spotlark's bus name."""

import contextlib
import os
import sys
import time

from bridge_player import BridgePlayer
from fake_input import FakeInput
from kwin_session import KWinSession, Skip


def arguments():
    """(effect folder, fake input client) from the command line, skipping where the build had
    no KWin to build the effect against."""
    if len(sys.argv) != 3:
        sys.exit(f"usage: {sys.argv[0]} EFFECT_FOLDER FAKE_INPUT_CLIENT")
    effects, fake_input = sys.argv[1:]
    if not effects:
        raise Skip("the KWin effect was not built: KWin's development files (kwin-dev) were "
                   "missing when the build was configured")
    if not os.path.exists(fake_input):
        raise Skip("the fake input client was not built: it needs libwayland-dev, "
                   "libwayland-bin and plasma-wayland-protocols")
    return effects, fake_input


@contextlib.contextmanager
def kwin_with_bridge(pointer=(300, 200), scale=1):
    effects, fake_input = arguments()
    with KWinSession(effects, fake_input, scale=scale) as session:
        session.load_effect("spotlarkprobe")
        session.load_effect("spotlark")
        pointer_device = FakeInput(session)
        pointer_device.move_to(*pointer)
        player = BridgePlayer(session.env["DBUS_SESSION_BUS_ADDRESS"])
        try:
            yield session, pointer_device, player
            session.check_running()
        finally:
            player.close()


def sweep(pointer, player, hz, seconds, dx, run=1, midway=None):
    """Moves the pointer by `dx` `hz` times a second for `seconds`, turning back after every
    `run` moves, the player receiving all along and `midway`, if given, called once half-way.
    Returns the times (time.monotonic) between which the sweep's last move was made: not before
    its schedule, and not after KWin had taken it."""
    started = time.monotonic()
    pointer.start_sweep(hz, seconds, dx, run)
    while not pointer.sweep_finished():
        if midway and time.monotonic() >= started + seconds / 2:
            midway()
            midway = None
        player.pump(0.002)
    assert midway is None, "the sweep ended before the test saw its middle"
    finished = time.monotonic()
    return started + (int(hz * seconds) - 1) / hz, finished


def sweep_displacement(hz, seconds, dx, run=1):
    """How far a sweep moves the pointer in x, all told."""
    return sum(-dx if i // run % 2 else dx for i in range(int(hz * seconds)))
