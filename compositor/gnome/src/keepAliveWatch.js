// Spotlark's heartbeat while it holds the cursor hidden or the overlay shown: silence for longer
// than the limit means it hangs, and the Shell must not stay as a hung Spotlark left it.
const KEEP_ALIVE_LIMIT_US = 1000000;

class KeepAliveWatch {
    constructor(onSilence) {
        this._onSilence = onSilence;
        this._lastHeard = 0;
        this._timer = 0;
    }

    heard() {
        this._lastHeard = GLib.get_monotonic_time();
    }

    setWatching(watching) {
        if (watching && !this._timer)
            this._wait(KEEP_ALIVE_LIMIT_US);
        else if (!watching && this._timer)
            this._stop();
    }

    _stop() {
        GLib.source_remove(this._timer);
        this._timer = 0;
    }

    _wait(microseconds) {
        this._timer = GLib.timeout_add(GLib.PRIORITY_DEFAULT, Math.ceil(microseconds / 1000) + 1,
            () => this._check(true));
    }

    // A Shell that was itself busy for a second has Spotlark's calls still queued: they are
    // dispatched before the low-priority second look, so only Spotlark's own silence counts.
    _check(lookAgain) {
        this._timer = 0;
        const silence = GLib.get_monotonic_time() - this._lastHeard;
        if (silence <= KEEP_ALIVE_LIMIT_US)
            this._wait(KEEP_ALIVE_LIMIT_US - silence);
        else if (lookAgain)
            this._timer = GLib.idle_add(GLib.PRIORITY_LOW, () => this._check(false));
        else
            this._onSilence();
        return GLib.SOURCE_REMOVE;
    }
}
