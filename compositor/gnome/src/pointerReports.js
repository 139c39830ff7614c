// PointerMoved for Spotlark while it listens, in one of two modes. Reporting every motion, it
// sends at most one report per interval, each carrying the cursor's position when it is sent,
// so the last position of a burst always goes out. Reporting rests, it sends only where the
// cursor starts and stops moving: the first motion after a rest at once, and the rest once the
// cursor has been still for the interval. Every age counts from the motion that brought the
// cursor there rather than from the send, so that Spotlark can tell when the pointer stopped
// however long the report waited.
const REPORT_INTERVAL_MIN = 0.008;
const REPORT_INTERVAL_MAX = 0.075;
// Spotlark takes no age above this; only a Shell stalled for so long could wait that long.
const REPORT_AGE_MAX = 60;

function checkedReportInterval(interval) {
    requireInRange('interval', interval, REPORT_INTERVAL_MIN, REPORT_INTERVAL_MAX);
    return interval;
}

class PointerReports {
    // `report` takes (x, y, age, resting).
    constructor(pointer, report) {
        this._pointer = pointer;
        this._report = report;
        this._movedId = 0;
        // The one timer: the report waiting, or the moment the rest is due.
        this._timer = 0;
        this._intervalUs = REPORT_INTERVAL_MIN * 1e6;
        this._intervalMs = Math.ceil(REPORT_INTERVAL_MIN * 1e3);
        this._everyMotion = true;
        this._lastSent = 0;
        // The last motion, or the start of listening where the cursor has not moved since.
        this._lastMoved = 0;
        // Motion since the last report that no report has told of.
        this._unreported = false;
        // Reporting rests: the last report told of the rest, so the next motion goes out at once.
        this._resting = false;
        // Made once: motion while reporting rests re-arms the timer with it each time.
        this._timerDue = () => {
            this._timer = 0;
            this._due();
            return GLib.SOURCE_REMOVE;
        };
    }

    get listening() {
        return this._movedId !== 0;
    }

    setListening(listening, interval, everyMotion) {
        const wasEveryMotion = this._everyMotion;
        this._intervalUs = Math.round(interval * 1e6);
        this._intervalMs = Math.ceil(this._intervalUs / 1000);
        this._everyMotion = everyMotion;
        if (listening !== this.listening) {
            if (listening)
                this._start();
            else
                this.stop();
            return;
        }
        if (!listening)
            return;
        this._cancelTimer();
        if (everyMotion) {
            // A report waiting, or motion whose rest was awaited, goes out by the new interval
            // counted from the last report.
            if (this._unreported)
                this._at(this._lastSent + this._intervalUs);
        } else if (wasEveryMotion || !this._resting) {
            // The rest, at once if the cursor has been still that long, counted from the last
            // motion.
            this._resting = false;
            this._at(this._lastMoved + this._intervalUs);
        }
    }

    stop() {
        if (this.listening)
            this._movedId = this._pointer.disconnectMoved(this._movedId);
        this._cancelTimer();
    }

    _start() {
        this._movedId = this._pointer.connectMoved(() => this._moved());
        this._lastMoved = GLib.get_monotonic_time();
        this._resting = false;
        this._send(false, this._lastMoved);
        if (!this._everyMotion)
            this._at(this._lastMoved + this._intervalUs);
    }

    // Runs for every motion of every pointing device while listening: kept to a timestamp and,
    // reporting rests, the rest's timer moved on. Nothing wakes while the cursor keeps moving.
    _moved() {
        this._lastMoved = GLib.get_monotonic_time();
        if (this._everyMotion) {
            this._unreported = true;
            if (!this._timer)
                this._at(this._lastSent + this._intervalUs);
            return;
        }
        if (this._resting) {
            this._resting = false;
            this._send(false, this._lastMoved);
        } else {
            this._unreported = true;
        }
        if (this._timer)
            GLib.source_remove(this._timer);
        this._timer = GLib.timeout_add(GLib.PRIORITY_HIGH, this._intervalMs, this._timerDue);
    }

    _at(due) {
        const wait = due - GLib.get_monotonic_time();
        if (wait <= 0)
            this._due();
        else
            this._timer = GLib.timeout_add(GLib.PRIORITY_HIGH, Math.ceil(wait / 1000),
                this._timerDue);
    }

    _due() {
        this._resting = !this._everyMotion;
        this._send(this._resting);
    }

    _cancelTimer() {
        if (this._timer)
            GLib.source_remove(this._timer);
        this._timer = 0;
    }

    _send(resting, now = GLib.get_monotonic_time()) {
        this._lastSent = now;
        this._unreported = false;
        const age = Math.min((now - this._lastMoved) / 1e6, REPORT_AGE_MAX);
        this._report(...this._pointer.position(), age, resting);
    }
}
