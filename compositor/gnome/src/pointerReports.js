// PointerMoved for Spotlark while it listens: at most one report per interval, each carrying
// the cursor's position when it is sent, so the last position of a burst always goes out.
const REPORT_INTERVAL_US = 8000;

class PointerReports {
    constructor(pointer, report) {
        this._pointer = pointer;
        this._report = report;
        this._movedId = 0;
        this._timer = 0;
        this._lastSent = 0;
    }

    get listening() {
        return this._movedId !== 0;
    }

    setListening(listening) {
        if (listening === this.listening)
            return;
        if (listening) {
            this._movedId = this._pointer.connectMoved(() => this._moved());
            this._send();
        } else {
            this._movedId = this._pointer.disconnectMoved(this._movedId);
            if (this._timer)
                GLib.source_remove(this._timer);
            this._timer = 0;
        }
    }

    _moved() {
        if (this._timer)
            return;
        const wait = this._lastSent + REPORT_INTERVAL_US - GLib.get_monotonic_time();
        if (wait <= 0) {
            this._send();
            return;
        }
        this._timer = GLib.timeout_add(GLib.PRIORITY_HIGH, Math.ceil(wait / 1000), () => {
            this._timer = 0;
            this._send();
            return GLib.SOURCE_REMOVE;
        });
    }

    _send() {
        this._lastSent = GLib.get_monotonic_time();
        this._report(...this._pointer.position());
    }
}
