"""The composited screen of a KWinSession, read back as pixels: through ScreenShot2 where KWin
offers it (KWin 5.27, without the cursor), through the test probe effect where it does not (KWin 6
compositing with QPainter, whose frames include the cursor)."""

import os
import threading
import time

import dbus

from kwin_session import WIDTH, HEIGHT, wait_until


class Frame:
    def __init__(self, width, height, pixel, cursor=None):
        self.width = width
        self.height = height
        self._pixel = pixel
        # Where the frame shows the cursor, as (left, top, right, bottom); None where it does
        # not show it.
        self.cursor = cursor

    def pixel(self, x, y):
        """(red, green, blue) at (x, y)."""
        return self._pixel(x, y)

    def box_of(self, matches, region=None, leaving_out=None):
        """The smallest (left, top, right, bottom) holding every pixel `matches` accepts
        within `region` (the same form; by default the whole frame) and outside the box
        `leaving_out`, right and bottom exclusive, and how many matched; None when none did."""
        x0, y0, x1, y1 = region or (0, 0, self.width, self.height)
        out_x0, out_y0, out_x1, out_y1 = leaving_out or (0, 0, 0, 0)
        left = top = right = bottom = None
        count = 0
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                if out_x0 <= x < out_x1 and out_y0 <= y < out_y1:
                    continue
                if matches(self._pixel(x, y)):
                    count += 1
                    left = x if left is None else min(left, x)
                    right = x + 1 if right is None else max(right, x + 1)
                    top = y if top is None else top
                    bottom = y + 1
        return None if left is None else ((left, top, right, bottom), count)

    def save_ppm(self, path):
        with open(path, "wb") as out:
            out.write(b"P6\n%d %d\n255\n" % (self.width, self.height))
            out.write(bytes(c for y in range(self.height) for x in range(self.width)
                            for c in self._pixel(x, y)))


def _screenshot2(session):
    shooter = dbus.Interface(session.bus.get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2",
                                                     introspect=False),
                             "org.kde.KWin.ScreenShot2")
    read_end, write_end = os.pipe()
    data = bytearray()

    def drain():
        while True:
            chunk = os.read(read_end, 1 << 20)
            if not chunk:
                break
            data.extend(chunk)
    reader = threading.Thread(target=drain, daemon=True)
    reader.start()
    options = {"native-resolution": dbus.Boolean(True, variant_level=1)}
    try:
        meta = shooter.CaptureArea(0, 0, dbus.UInt32(WIDTH), dbus.UInt32(HEIGHT), options,
                                   dbus.types.UnixFd(write_end))
    finally:
        os.close(write_end)
    reader.join(10)
    os.close(read_end)
    width, height, stride = int(meta["width"]), int(meta["height"]), int(meta["stride"])
    pixels = bytes(data)

    def pixel(x, y):  # BGRA in memory
        at = y * stride + x * 4
        return (pixels[at + 2], pixels[at + 1], pixels[at])
    return Frame(width, height, pixel)


def _probe_capture(session):
    path = session.path("frame.ppm")
    for stale in (path, path + ".cursor"):
        if os.path.exists(stale):
            os.unlink(stale)
    if not session.probe().Capture(path):
        raise AssertionError("the probe cannot capture frames in this KWin")
    wait_until(lambda: os.path.exists(path), what="the probe's frame")
    with open(path, "rb") as ppm:
        magic, size, depth, pixels = ppm.read().split(b"\n", 3)
    width, height = map(int, size.split())
    with open(path + ".cursor") as area:
        cursor = [int(number) for number in area.read().split()]
    if cursor:
        left, top, cursor_width, cursor_height = cursor
        cursor = (left, top, left + cursor_width, top + cursor_height)

    def pixel(x, y):
        at = (y * width + x) * 3
        return tuple(pixels[at:at + 3])
    return Frame(width, height, pixel, cursor or None)


def capture(session):
    """The screen as KWin composited it last, after the repaints asked for so far."""
    # The first request right after KWin started is sometimes refused: try again.
    last_error = None
    for _ in range(40):
        try:
            return _probe_capture(session) if session.major >= 6 else _screenshot2(session)
        except dbus.DBusException as error:
            last_error = error
            time.sleep(0.3)
    raise AssertionError(f"cannot read the screen: {last_error}")
