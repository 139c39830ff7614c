// Keeps the Shell's cursor hidden while Spotlark asks for it. Mutter shows the cursor again on
// every device motion, so it is hidden again each time that happens. A hidden cursor also takes
// the pointer's focus away from whatever is under it, as for a touchscreen, so that a click
// made while the enlarged arrow shows would go nowhere; that is inhibited while it is hidden
// here, since the pointer is still there.
class CursorHider {
    constructor(tracker) {
        this._tracker = tracker;
        this._seat = (global.stage.context?.get_backend() ?? Clutter.get_default_backend())
            .get_default_seat();
        this._hidden = false;
        this._visibilityId = 0;
    }

    get hidden() {
        return this._hidden;
    }

    setHidden(hidden) {
        if (hidden === this._hidden)
            return;
        this._hidden = hidden;
        if (hidden) {
            this._visibilityId = this._tracker.connect('visibility-changed', () => {
                if (this._tracker.get_pointer_visible())
                    this._tracker.set_pointer_visible(false);
            });
            this._seat.inhibit_unfocus();
            this._tracker.set_pointer_visible(false);
        } else {
            this._tracker.disconnect(this._visibilityId);
            this._visibilityId = 0;
            this._tracker.set_pointer_visible(true);
            this._seat.uninhibit_unfocus();
        }
    }
}
