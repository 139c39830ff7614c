// PointerMoved for Spotlark while it listens: at most one report per interval, each carrying
// the cursor's position when it is sent, so the last position of a burst always goes out, and
// its age, counted from the motion that brought the cursor there rather than from the send, so
// that Spotlark can tell when the pointer stopped however long the report waited.
const REPORT_INTERVAL_MIN = 0.008;
const REPORT_INTERVAL_MAX = 0.075;
// Spotlark takes no age above this; only a Shell stalled for so long could wait that long.
const REPORT_AGE_MAX = 60;

function checkedReportInterval(interval) {
    requireInRange('interval', interval, REPORT_INTERVAL_MIN, REPORT_INTERVAL_MAX);
    return interval;
}

class PointerReports {
    constructor(pointer, report) {
        this._pointer = pointer;
        this._report = report;
        this._movedId = 0;
        this._timer = 0;
        this._intervalUs = REPORT_INTERVAL_MIN * 1e6;
        this._lastSent = 0;
        this._lastMoved = 0;
    }

    get listening() {
        return this._movedId !== 0;
    }

    setListening(listening, interval) {
        this._intervalUs = interval * 1e6;
        if (listening === this.listening) {
            // A report waiting goes out by the new interval, counted from the last report.
            if (this._timer) {
                GLib.source_remove(this._timer);
                this._timer = 0;
                this._schedule();
            }
            return;
        }
        if (listening) {
            this._movedId = this._pointer.connectMoved(() => this._moved());
            this._lastMoved = GLib.get_monotonic_time();
            this._send(this._lastMoved);
        } else {
            this.stop();
        }
    }

    stop() {
        if (this.listening)
            this._movedId = this._pointer.disconnectMoved(this._movedId);
        if (this._timer)
            GLib.source_remove(this._timer);
        this._timer = 0;
    }

    _moved() {
        this._lastMoved = GLib.get_monotonic_time();
        if (!this._timer)
            this._schedule();
    }

    _schedule() {
        const now = GLib.get_monotonic_time();
        const wait = this._lastSent + this._intervalUs - now;
        if (wait <= 0) {
            this._send(now);
            return;
        }
        this._timer = GLib.timeout_add(GLib.PRIORITY_HIGH, Math.ceil(wait / 1000), () => {
            this._timer = 0;
            this._send();
            return GLib.SOURCE_REMOVE;
        });
    }

    _send(now = GLib.get_monotonic_time()) {
        this._lastSent = now;
        const age = Math.min((this._lastSent - this._lastMoved) / 1e6, REPORT_AGE_MAX);
        this._report(...this._pointer.position(), age);
    }
}
