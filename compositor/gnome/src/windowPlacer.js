// A Wayland client cannot place its own windows, so the window Spotlark opens beside its icon is
// placed here, by the rule its panel follows on X11: below an anchor in the upper half of its
// monitor and above one in the lower half, centred on it, inside the monitor's work area.
const PLACEMENT_WINDOW_US = 2000000;
// Mutter moves a new Wayland window to a place of its own choosing once the client acknowledges
// the configuration that carried the plugin's place, which can come after the window was shown
// and placed (a window that takes the focus as it opens is sent one more): for this long after
// the first placement, such a move is undone rather than taken for someone else's wish.
const SETTLING_US = 1000000;
// Between the anchor and a window placed for PlaceNextWindow.
const ANCHOR_GAP = 4;
const ANCHOR_MAX_COORDINATE = 100000;
const ANCHOR_MAX_SIDE = 10000;
const TOP_LEVEL_TYPES = [Meta.WindowType.NORMAL, Meta.WindowType.DIALOG,
    Meta.WindowType.MODAL_DIALOG, Meta.WindowType.UTILITY];

// PlaceNextWindow's anchor in whole units, or a refusal.
function checkedAnchor(x, y, width, height) {
    requireInRange('x', x, -ANCHOR_MAX_COORDINATE, ANCHOR_MAX_COORDINATE);
    requireInRange('y', y, -ANCHOR_MAX_COORDINATE, ANCHOR_MAX_COORDINATE);
    requireInRange('width', width, 0, ANCHOR_MAX_SIDE);
    requireInRange('height', height, 0, ANCHOR_MAX_SIDE);
    return {x: Math.round(x), y: Math.round(y), width: Math.round(width),
        height: Math.round(height)};
}

// The monitor holding `point`, or the one nearest to it.
function monitorIndexNear(point) {
    const distance = rect => Math.hypot(
        Math.max(rect.x - point.x, 0, point.x - (rect.x + rect.width - 1)),
        Math.max(rect.y - point.y, 0, point.y - (rect.y + rect.height - 1)));
    const monitors = Main.layoutManager.monitors;
    let nearest = 0;
    monitors.forEach((monitor, index) => {
        if (distance(monitor) < distance(monitors[nearest]))
            nearest = index;
    });
    return nearest;
}

// Where the frame of a window of `size` goes beside `anchor`, `gap` away from it: whole units,
// halves rounded down, as Spotlark's panel is placed on X11.
function besideAnchor(anchor, size, monitor, area, gap) {
    const centreX = anchor.x + Math.floor(anchor.width / 2);
    const centreY = anchor.y + Math.floor(anchor.height / 2);
    const upperHalf = centreY < monitor.y + Math.floor(monitor.height / 2);
    const y = upperHalf ? anchor.y + anchor.height + gap : anchor.y - gap - size.height;
    const x = centreX - Math.floor(size.width / 2);
    const clamp = (value, low, length, areaLength) =>
        Math.max(low, Math.min(value, low + areaLength - length));
    return [clamp(x, area.x, size.width, area.width), clamp(y, area.y, size.height, area.height)];
}

// Runs `callback` once before the Shell paints its next frame; returns a function that cancels
// it. (Mutter 44 moved its laters from Meta to the compositor.)
function beforeNextFrame(callback) {
    const laters = global.compositor?.get_laters();
    const run = () => {
        callback();
        return GLib.SOURCE_REMOVE;
    };
    if (laters) {
        const id = laters.add(Meta.LaterType.BEFORE_REDRAW, run);
        return () => laters.remove(id);
    }
    const id = Meta.later_add(Meta.LaterType.BEFORE_REDRAW, run);
    return () => Meta.later_remove(id);
}

// Places the next top-level window of Spotlark's process and holds it beside its anchor: each
// time the window changes size it is placed again, until it goes, the user takes hold of it or
// anyone else moves it, or the placement is cancelled. Only that window is watched.
class WindowPlacer {
    constructor(spotlark) {
        this._spotlark = spotlark;
        this._createdId = 0;
        this._timer = 0;
        this._held = null;
    }

    // For PlaceNextWindow: beside the anchor, on the monitor nearest to its centre.
    placeNextBeside(anchor) {
        const centre = {x: anchor.x + Math.floor(anchor.width / 2),
            y: anchor.y + Math.floor(anchor.height / 2)};
        this.placeNext(anchor, monitorIndexNear(centre), ANCHOR_GAP);
    }

    // Places the next top-level window of Spotlark's process that appears within 2 s beside
    // `anchor` on the monitor numbered `monitor`, `gap` away from it, as it is shown, and
    // keeps it there; lets go of the window placed before.
    placeNext(anchor, monitor, gap) {
        this.cancel();
        this._createdId = global.display.connect('window-created', (display, window) => {
            if (!this._isSpotlarks(window))
                return;
            this._stopWaiting();
            this._hold(window, {anchor, monitor, gap});
        });
        this._timer = GLib.timeout_add(GLib.PRIORITY_DEFAULT, PLACEMENT_WINDOW_US / 1000, () => {
            this._timer = 0;
            this._stopWaiting();
            return GLib.SOURCE_REMOVE;
        });
    }

    // No window waiting to be placed, none held.
    cancel() {
        this._stopWaiting();
        this._release();
    }

    _stopWaiting() {
        if (this._createdId)
            global.display.disconnect(this._createdId);
        if (this._timer)
            GLib.source_remove(this._timer);
        this._createdId = 0;
        this._timer = 0;
    }

    // The process is the Wayland connection's, which no client can claim falsely.
    _isSpotlarks(window) {
        return this._spotlark.pid !== 0 && window.get_pid() === this._spotlark.pid &&
            window.get_client_type() === Meta.WindowClientType.WAYLAND &&
            TOP_LEVEL_TYPES.includes(window.get_window_type());
    }

    _hold(window, beside) {
        const held = {window, beside, placed: null, firstPlacedAt: 0, windowIds: [], grabId: 0,
            cancelLater: null};
        this._held = held;
        held.windowIds = [
            window.connect('shown', () => {
                if (held.placed === null)
                    this._place();
            }),
            window.connect('size-changed', () => this._sizeChanged()),
            window.connect('position-changed', () => this._positionChanged()),
            window.connect('unmanaged', () => this._release()),
        ];
        // Whatever the user does with the window by hand is not undone.
        held.grabId = global.display.connect('grab-op-begin', (display, grabbed) => {
            if (grabbed === window)
                this._release();
        });
    }

    _release() {
        if (this._held === null)
            return;
        const {window, windowIds, grabId, cancelLater} = this._held;
        this._held = null;
        windowIds.forEach(id => window.disconnect(id));
        global.display.disconnect(grabId);
        cancelLater?.();
    }

    _place() {
        const {window, beside: {anchor, monitor, gap}} = this._held;
        const frame = window.get_frame_rect();
        const [x, y] = besideAnchor(anchor, frame, Main.layoutManager.monitors[monitor],
            Main.layoutManager.getWorkAreaForMonitor(monitor), gap);
        this._held.placed = {x, y, width: frame.width, height: frame.height};
        if (this._held.firstPlacedAt === 0)
            this._held.firstPlacedAt = GLib.get_monotonic_time();
        window.move_frame(true, x, y);
    }

    // Placed again once Mutter has finished the resize, which may still move the window, and
    // before the frame that shows the new size is painted.
    _sizeChanged() {
        const held = this._held;
        if (held.window.get_maximized() || held.window.is_fullscreen()) {
            this._release();
            return;
        }
        const frame = held.window.get_frame_rect();
        if (held.placed === null || held.cancelLater !== null ||
            (frame.width === held.placed.width && frame.height === held.placed.height))
            return;
        held.cancelLater = beforeNextFrame(() => {
            held.cancelLater = null;
            this._place();
        });
    }

    // Moved without a change of size, and not to where the plugin put it: Mutter settling a new
    // window, which is undone, or afterwards someone else who wants it elsewhere.
    _positionChanged() {
        const {window, placed, firstPlacedAt} = this._held;
        const frame = window.get_frame_rect();
        if (placed === null || frame.width !== placed.width || frame.height !== placed.height ||
            (frame.x === placed.x && frame.y === placed.y))
            return;
        if (!window.get_maximized() && !window.is_fullscreen() &&
            GLib.get_monotonic_time() - firstPlacedAt < SETTLING_US)
            this._place();
        else
            this._release();
    }
}
