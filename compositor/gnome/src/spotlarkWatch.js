// Who Spotlark is on the session bus: the current owner of its bus name, and the process
// behind it. The bridge answers only that owner and drops everything when the name goes away.
class SpotlarkWatch {
    constructor(onGone) {
        this._onGone = onGone;
        this.owner = null;
        this.pid = 0;
        this._watchId = Gio.bus_watch_name_on_connection(Gio.DBus.session, SPOTLARK_BUS_NAME,
            Gio.BusNameWatcherFlags.NONE,
            (connection, name, owner) => this._appeared(owner),
            () => this._vanished());
    }

    destroy() {
        Gio.bus_unwatch_name(this._watchId);
        this._watchId = 0;
    }

    // Calls back whether `sender` owns Spotlark's name. A call can arrive before the watch has
    // heard of a new owner, so a sender that is not the known owner is checked with the bus.
    checkCaller(sender, callback) {
        if (sender === this.owner) {
            callback(true);
            return;
        }
        this._busCall('GetNameOwner', new GLib.Variant('(s)', [SPOTLARK_BUS_NAME]), reply => {
            const owns = reply !== null && reply.deepUnpack()[0] === sender;
            if (owns)
                this.owner = sender;
            callback(owns);
        });
    }

    _appeared(owner) {
        this.owner = owner;
        this.pid = 0;
        this._busCall('GetConnectionUnixProcessID', new GLib.Variant('(s)', [owner]), reply => {
            if (reply !== null && this.owner === owner)
                [this.pid] = reply.deepUnpack();
        });
    }

    _vanished() {
        this.owner = null;
        this.pid = 0;
        this._onGone();
    }

    _busCall(method, parameters, callback) {
        Gio.DBus.session.call('org.freedesktop.DBus', '/org/freedesktop/DBus',
            'org.freedesktop.DBus', method, parameters, null, Gio.DBusCallFlags.NONE, -1, null,
            (connection, result) => {
                try {
                    callback(connection.call_finish(result));
                } catch (e) {
                    callback(null);
                }
            });
    }
}
