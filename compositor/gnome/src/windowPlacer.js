// A Wayland client cannot place its own windows, so the window Spotlark opens for the top-bar
// icon is placed here: under the icon, centred on it, inside the monitor's work area.
const PLACEMENT_WINDOW_US = 2000000;

class WindowPlacer {
    constructor(spotlark) {
        this._spotlark = spotlark;
        this._createdId = 0;
        this._timer = 0;
        this._hold = null;
    }

    placeNext(anchor, monitor) {
        this.cancel();
        this._createdId = global.display.connect('window-created', (display, window) => {
            if (this._spotlark.pid === 0 || window.get_pid() !== this._spotlark.pid)
                return;
            this.cancel();
            const shownId = window.connect('shown', () => {
                window.disconnect(shownId);
                this._hold = new PlacementHold(window, () => this._place(window, anchor, monitor));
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

    _place(window, anchor, monitor) {
        const frame = window.get_frame_rect();
        const area = Main.layoutManager.getWorkAreaForMonitor(monitor);
        const clamp = (value, low, high) => Math.max(low, Math.min(value, high));
        const x = clamp(Math.round(anchor.x + (anchor.width - frame.width) / 2),
            area.x, area.x + area.width - frame.width);
        const y = clamp(Math.round(anchor.y + anchor.height),
            area.y, area.y + area.height - frame.height);
        window.move_frame(true, x, y);
    }
}
