// Keeps a window that was just shown where it was placed. Mutter moves a new Wayland window to
// where its own placement put it once the client acknowledges the configuration that carried
// that place, which can come after the window was shown and placed here: a window that takes
// the focus as it opens is sent one more. For a moment the window goes back to its place
// whenever it moves, unless the user drags it or it is maximised or made full-screen.
const PLACEMENT_HOLD_MS = 1000;

class PlacementHold {
    // `place` moves the window to its place; it is called at once and again after each move.
    constructor(window, place) {
        this._window = window;
        this._place = place;
        this._placing = false;
        this._placed = null;
        this._movedId = window.connect('position-changed', () => this._moved());
        this._unmanagedId = window.connect('unmanaged', () => this.release());
        this._grabId = global.display.connect('grab-op-begin', (display, grabbed) => {
            if (grabbed === window)
                this.release();
        });
        this._timer = GLib.timeout_add(GLib.PRIORITY_DEFAULT, PLACEMENT_HOLD_MS, () => {
            this._timer = 0;
            this.release();
            return GLib.SOURCE_REMOVE;
        });
        this._placeNow();
    }

    release() {
        if (this._window === null)
            return;
        this._window.disconnect(this._movedId);
        this._window.disconnect(this._unmanagedId);
        global.display.disconnect(this._grabId);
        if (this._timer)
            GLib.source_remove(this._timer);
        this._timer = 0;
        this._window = null;
    }

    _placeNow() {
        this._placing = true;
        this._place();
        this._placing = false;
        const frame = this._window.get_frame_rect();
        this._placed = [frame.x, frame.y];
    }

    _moved() {
        if (this._placing)
            return;
        if (this._window.get_maximized() || this._window.is_fullscreen()) {
            this.release();
            return;
        }
        const frame = this._window.get_frame_rect();
        if (frame.x !== this._placed[0] || frame.y !== this._placed[1])
            this._placeNow();
    }
}
