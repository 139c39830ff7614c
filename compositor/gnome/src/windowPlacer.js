// A Wayland client cannot place its own windows, so the window Spotlark opens beside its icon is
// placed here, by the rule its panel follows on X11: below an anchor in the upper half of its
// monitor and above one in the lower half, centred on it, inside the monitor's work area.
const PLACEMENT_WINDOW_US = 2000000;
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

class WindowPlacer {
    constructor(spotlark) {
        this._spotlark = spotlark;
        this._createdId = 0;
        this._timer = 0;
        this._hold = null;
    }

    // For PlaceNextWindow: beside the anchor, on the monitor nearest to its centre.
    placeNextBeside(anchor) {
        const centre = {x: anchor.x + Math.floor(anchor.width / 2),
            y: anchor.y + Math.floor(anchor.height / 2)};
        this.placeNext(anchor, monitorIndexNear(centre), ANCHOR_GAP);
    }

    // Places the next top-level window of Spotlark's process that appears within 2 s beside
    // `anchor` on the monitor numbered `monitor`, `gap` away from it.
    placeNext(anchor, monitor, gap) {
        this.cancel();
        this._createdId = global.display.connect('window-created', (display, window) => {
            if (!this._isSpotlarks(window))
                return;
            this.cancel();
            const shownId = window.connect('shown', () => {
                window.disconnect(shownId);
                this._hold = new PlacementHold(window, () => this._place(window, anchor, monitor, gap));
            });
        });
        this._timer = GLib.timeout_add(GLib.PRIORITY_DEFAULT, PLACEMENT_WINDOW_US / 1000, () => {
            this._timer = 0;
            this.cancel();
            return GLib.SOURCE_REMOVE;
        });
    }

    cancel() {
        this._hold?.release();
        this._hold = null;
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

    _place(window, anchor, monitor, gap) {
        const frame = window.get_frame_rect();
        const [x, y] = besideAnchor(anchor, frame, Main.layoutManager.monitors[monitor],
            Main.layoutManager.getWorkAreaForMonitor(monitor), gap);
        window.move_frame(true, x, y);
    }
}
