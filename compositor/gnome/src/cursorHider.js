// Keeps the Shell's cursor hidden while Spotlark asks for it. Mutter shows the cursor again on
// every device motion, so it is hidden again each time that happens.
class CursorHider {
    constructor(tracker) {
        this._tracker = tracker;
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
            this._tracker.set_pointer_visible(false);
        } else {
            this._tracker.disconnect(this._visibilityId);
            this._visibilityId = 0;
            this._tracker.set_pointer_visible(true);
        }
    }
}
