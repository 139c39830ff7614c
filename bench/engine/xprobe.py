"""X clients of our own that move the pointer and watch Spotlark's overlay from outside."""

import select
import threading
import time

from Xlib import X, display, error
from Xlib.ext import record, xtest

OVERLAY_NAME = 'Spotlark Overlay'
QUERY_POINTER = 38  # core request opcode
QUERY_POINTER_BYTES = 8


def move_pointer(connection, dx, dy):
    """A relative XTest motion: what a real mouse sends, raw motion included."""
    xtest.fake_input(connection, X.MotionNotify, detail=True, x=dx, y=dy)
    connection.flush()


class OverlayWatcher:
    """Sees the overlay's map, unmap and moves as any other client would.

    Override-redirect windows are children of the root window, so the root's
    SubstructureNotify reports all three without knowing the window in advance.
    """

    def __init__(self, display_name):
        self.connection = display.Display(display_name)
        self.root = self.connection.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.connection.sync()
        self.window = None
        self.mapped = False
        self.position = None
        self.unmaps = 0
        self.moves = 0

    def pointer(self):
        reply = self.root.query_pointer()
        return reply.root_x, reply.root_y

    def move(self, dx, dy):
        move_pointer(self.connection, dx, dy)

    def _is_overlay(self, window):
        if window == self.window:
            return True
        if self.window is not None:
            return False
        try:
            name = self.connection.create_resource_object('window', window).get_wm_name()
        except error.XError:
            return False  # gone before we asked
        if name == OVERLAY_NAME:
            self.window = window
            return True
        return False

    def _handle(self, event):
        """Updates the overlay's state; returns what happened to it, or None."""
        if event.type == X.MapNotify and self._is_overlay(event.window):
            self.mapped = True
            return 'mapped'
        if event.type == X.UnmapNotify and event.window == self.window:
            self.mapped = False
            self.unmaps += 1
            return 'unmapped'
        if event.type == X.ConfigureNotify and event.window == self.window:
            position = (event.x, event.y)
            moved = position != self.position
            self.position = position
            if not moved:
                return None
            self.moves += 1
            return 'moved'
        return None

    def wait_for(self, happening, timeout):
        """Arrival time (monotonic seconds) of the next `happening`, or None after `timeout`."""
        deadline = time.monotonic() + timeout
        while True:
            while self.connection.pending_events():
                if self._handle(self.connection.next_event()) == happening:
                    return time.monotonic()
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                return None
            select.select([self.connection], [], [], remaining)

    def placements(self, duration):
        """(arrival time, window position) of every move of the overlay for `duration` s."""
        seen = []
        deadline = time.monotonic() + duration
        while time.monotonic() < deadline:
            moved = self.wait_for('moved', min(0.1, max(0.0, deadline - time.monotonic())))
            if moved is not None:
                seen.append((moved, self.position))
        return seen

    def drain(self):
        """Takes in what has already arrived, so that a later wait sees only what comes next."""
        while self.connection.pending_events():
            self._handle(self.connection.next_event())

    def reveal_by_travel(self, timeout):
        """Moves 400 points at a time until the overlay appears; True if it did."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self.move(self.travel_direction() * 400, 0)
            if self.wait_for('mapped', 0.3) is not None:
                return True
        return False

    def travel_direction(self):
        """Towards the far half of the screen, so that a 400-point move is never clamped."""
        x, _ = self.pointer()
        return 1 if x < self.connection.screen().width_in_pixels // 2 else -1


class MoveDriver:
    """Moves the pointer in a square at `rate` moves a second from its own connection, as a
    device does (XTest).

    Every move is relative and small, and the moves never pause, so the overlay keeps
    following; the longest gap between two moves is kept to show that it never paused
    long enough to hide the overlay.
    """

    STEP = 4
    STEPS_PER_SIDE = 60

    def __init__(self, display_name, start, screen_size, rate):
        self.connection = display.Display(display_name)
        self.period = 1.0 / rate
        self.position = tuple(start)
        self.log = []  # (send time, pointer position after the move), one per move
        # Go towards the screen's centre first so the square stays on screen.
        sx = -1 if start[0] > screen_size[0] // 2 else 1
        sy = -1 if start[1] > screen_size[1] // 2 else 1
        self.path = [(sx, 0), (0, sy), (-sx, 0), (0, -sy)]
        self.moves = 0
        self.longest_gap = 0.0
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._run)

    def start(self):
        self._thread.start()

    def stop(self):
        self._stop.set()
        self._thread.join()
        self.connection.close()

    def _run(self):
        started = time.monotonic()
        previous = started
        while not self._stop.is_set():
            side = self.path[(self.moves // self.STEPS_PER_SIDE) % len(self.path)]
            dx, dy = side[0] * self.STEP, side[1] * self.STEP
            self.position = (self.position[0] + dx, self.position[1] + dy)
            self.log.append((time.monotonic(), self.position))
            move_pointer(self.connection, dx, dy)
            now = time.monotonic()
            self.longest_gap = max(self.longest_gap, now - previous)
            previous = now
            self.moves += 1
            # Absolute deadlines, so a late move does not slow down the ones after it.
            time.sleep(max(0.0, started + self.moves * self.period - time.monotonic()))


class PointerQueryRecorder:
    """Records every QueryPointer request of other clients with the X RECORD extension.

    Spotlark's sampler asks the X server for the pointer once per tick, so its requests'
    rhythm is the tick's rhythm, seen without touching the program. Each recorded request comes with
    the X server's time (milliseconds, stamped when the server handled it) and our own
    arrival time (nanoseconds, later by however long this process took to be scheduled).
    """

    def __init__(self, display_name, own_connections):
        self.control = display.Display(display_name)
        self.data = display.Display(display_name)
        self.ignored = {c.display.info.resource_id_base for c in own_connections + [self.control]}
        self.queries_by_client = {}  # resource id base -> [(server time ms, arrival ns)]
        self.context = self.control.record_create_context(0, [record.AllClients], [{
            'core_requests': (QUERY_POINTER, QUERY_POINTER), 'core_replies': (0, 0),
            'ext_requests': (0, 0, 0, 0), 'ext_replies': (0, 0, 0, 0),
            'delivered_events': (0, 0), 'device_events': (0, 0), 'errors': (0, 0),
            'client_started': False, 'client_died': False}])
        self.control.sync()
        self._thread = threading.Thread(
            target=lambda: self.data.record_enable_context(self.context, self._recorded))

    def _recorded(self, reply):
        if reply.category != record.FromClient or reply.id_base in self.ignored:
            return
        arrival = time.monotonic_ns()
        # Requests the server handled before flushing to us come in one reply.
        queries = self.queries_by_client.setdefault(reply.id_base, [])
        for _ in range(len(reply.data) // QUERY_POINTER_BYTES):
            queries.append((reply.server_time, arrival))

    @property
    def queries(self):
        """The queries of the client that asked most often: the sampler's. (Spotlark also
        asks on another connection when a program moves the pointer under the shown
        overlay, once per such move.)"""
        return max(self.queries_by_client.values(), key=len, default=[])

    def start(self):
        self._thread.start()

    def stop(self):
        self.control.record_disable_context(self.context)
        self.control.sync()
        self._thread.join()
        self.control.record_free_context(self.context)
        self.control.close()
        self.data.close()
