// The Shell's cursor: where it is, and its moves for whoever needs them right now. Nothing is
// connected to the cursor tracker while nobody needs its moves.
class PointerWatch {
    constructor() {
        this._tracker = global.backend.get_cursor_tracker?.() ??
            Meta.CursorTracker.get_for_display(global.display);
    }

    get tracker() {
        return this._tracker;
    }

    position() {
        const [point] = this._tracker.get_pointer();
        return [point.x, point.y];
    }

    connectMoved(callback) {
        return this._tracker.connect('position-invalidated', callback);
    }

    // Returns 0, the id of no connection, for the caller to keep.
    disconnectMoved(id) {
        this._tracker.disconnect(id);
        return 0;
    }
}
