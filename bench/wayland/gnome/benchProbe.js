// Benchmark-only, never installed: counts the frames the Shell paints, moves a reference actor
// of a given size to the pointer whenever the cursor moves (the cost Spotlark's overlay is
// weighed against), and closes windows by title.
const BENCH_BUS_NAME = 'example.spotlark.BenchProbe';
const BENCH_OBJECT_PATH = '/example/spotlark/BenchProbe';

const BENCH_XML = `<node><interface name="example.spotlark.BenchProbe">
  <method name="StartCounting"/>
  <method name="StopCounting"><arg type="u" direction="out"/></method>
  <method name="Follow"><arg type="i" direction="in"/><arg type="i" direction="in"/></method>
  <method name="StopFollowing"/>
  <method name="CloseWindows"><arg type="s" direction="in"/><arg type="u" direction="out"/></method>
</interface></node>`;

class BenchProbe {
    constructor() {
        this._tracker = global.backend.get_cursor_tracker?.() ??
            Meta.CursorTracker.get_for_display(global.display);
        this._paintedId = 0;
        this._frames = 0;
        this._actor = null;
        this._movedId = 0;
        this._exported = Gio.DBusExportedObject.wrapJSObject(BENCH_XML, this);
        this._exported.export(Gio.DBus.session, BENCH_OBJECT_PATH);
        this._nameId = Gio.bus_own_name_on_connection(Gio.DBus.session, BENCH_BUS_NAME,
            Gio.BusNameOwnerFlags.NONE, null, null);
    }

    destroy() {
        this.StopCounting();
        this.StopFollowing();
        Gio.bus_unown_name(this._nameId);
        this._exported.unexport();
    }

    // Connected only while counting, so the count costs the Shell nothing the rest of the time.
    StartCounting() {
        this.StopCounting();
        this._frames = 0;
        this._paintedId = global.stage.connect('after-paint', () => this._frames++);
    }

    StopCounting() {
        if (this._paintedId)
            global.stage.disconnect(this._paintedId);
        this._paintedId = 0;
        return this._frames;
    }

    // A translucent actor of the size given, kept on the pointer as the cursor moves, above
    // everything else; the cursor stays as it is.
    Follow(width, height) {
        this.StopFollowing();
        this._actor = new St.Widget({width, height, reactive: false,
            style: 'background-color: rgba(192, 32, 96, 0.75);'});
        global.stage.add_child(this._actor);
        const place = () => {
            const [point] = this._tracker.get_pointer();
            this._actor.set_position(point.x, point.y);
        };
        place();
        this._movedId = this._tracker.connect('position-invalidated', place);
    }

    StopFollowing() {
        if (this._movedId)
            this._tracker.disconnect(this._movedId);
        this._movedId = 0;
        this._actor?.destroy();
        this._actor = null;
    }

    CloseWindows(title) {
        const windows = global.get_window_actors().map(actor => actor.meta_window)
            .filter(window => window.get_title() === title);
        windows.forEach(window => window.delete(global.get_current_time()));
        return windows.length;
    }
}
