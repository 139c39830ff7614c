// Test-only: lets the tests read what the Shell shows (pixels, with and without the cursor) and
// where the pointer, the cursor, Spotlark's overlay and the top-bar icon are, the bar's colour
// too, and moves windows as another part of the Shell would. Never installed.
const PROBE_BUS_NAME = 'example.spotlark.TestProbe';
const PROBE_OBJECT_PATH = '/example/spotlark/TestProbe';

const PROBE_XML = `<node><interface name="example.spotlark.TestProbe">
  <method name="Capture"><arg type="i" direction="in"/><arg type="i" direction="in"/>
    <arg type="i" direction="in"/><arg type="i" direction="in"/><arg type="b" direction="in"/>
    <arg type="ay" direction="out"/></method>
  <method name="State"><arg type="a{sv}" direction="out"/></method>
  <method name="MoveWindow"><arg type="s" direction="in"/><arg type="i" direction="in"/>
    <arg type="i" direction="in"/></method>
</interface></node>`;

class TestProbe {
    constructor() {
        this._tracker = global.backend.get_cursor_tracker?.() ??
            Meta.CursorTracker.get_for_display(global.display);
        this._exported = Gio.DBusExportedObject.wrapJSObject(PROBE_XML, this);
        this._exported.export(Gio.DBus.session, PROBE_OBJECT_PATH);
        this._nameId = Gio.bus_own_name_on_connection(Gio.DBus.session, PROBE_BUS_NAME,
            Gio.BusNameOwnerFlags.NONE, null, null);
        // Every window that ever appeared, however briefly, by its process.
        this._created = [];
        this._createdId = global.display.connect('window-created',
            (display, window) => this._created.push([window.get_title() ?? '', window.get_pid()]));
    }

    destroy() {
        global.display.disconnect(this._createdId);
        Gio.bus_unown_name(this._nameId);
        this._exported.unexport();
    }

    // RGBA rows of the area as the screen shows it, with the cursor drawn in if asked. Only a
    // shot of the whole screen can hold the cursor; the area alone is cheaper for the Shell.
    CaptureAsync([x, y, width, height, withCursor], invocation) {
        const shooter = new Shell.Screenshot();
        const stream = Gio.MemoryOutputStream.new_resizable();
        const done = (source, result) => {
            try {
                if (withCursor)
                    shooter.screenshot_finish(result);
                else
                    shooter.screenshot_area_finish(result);
                stream.close(null);
                const png = Gio.MemoryInputStream.new_from_bytes(stream.steal_as_bytes());
                const image = GdkPixbuf.Pixbuf.new_from_stream(png, null).add_alpha(false, 0, 0, 0);
                const [left, top] = withCursor ? [x, y] : [0, 0];
                const pixels = image.get_pixels();
                const stride = image.get_rowstride();
                const rows = new Uint8Array(width * height * 4);
                for (let row = 0; row < height; row++) {
                    const start = (top + row) * stride + left * 4;
                    rows.set(pixels.subarray(start, start + width * 4), row * width * 4);
                }
                invocation.return_value(new GLib.Variant('(ay)', [rows]));
            } catch (e) {
                invocation.return_dbus_error('example.spotlark.TestProbe.Error.Failed', e.message);
            }
        };
        if (withCursor)
            shooter.screenshot(true, stream, done);
        else
            shooter.screenshot_area(x, y, width, height, stream, done);
    }

    // Moves the window of that title as another part of the Shell would.
    MoveWindow(title, x, y) {
        global.get_window_actors().map(actor => actor.meta_window)
            .filter(window => window.get_title() === title)
            .forEach(window => window.move_frame(true, x, y));
    }

    State() {
        const [point] = this._tracker.get_pointer();
        const state = {
            x: new GLib.Variant('d', point.x),
            y: new GLib.Variant('d', point.y),
            pointerVisible: new GLib.Variant('b', this._tracker.get_pointer_visible()),
            shellVersion: new GLib.Variant('s', Config.PACKAGE_VERSION),
            startingUp: new GLib.Variant('b', Main.layoutManager._startingUp),
            overviewVisible: new GLib.Variant('b', Main.overview.visible),
        };
        // Spotlark's extension adds its overlay to the stage as an actor of this name.
        const overlay = global.stage.get_children()
            .find(actor => actor.name === 'spotlark-overlay');
        if (overlay) {
            state.overlayVisible = new GLib.Variant('b', overlay.visible);
            state.overlay = new GLib.Variant('(dddd)',
                [...overlay.get_position(), ...overlay.get_size()]);
        }
        const indicator = Main.panel.statusArea[GLib.getenv('SPOTLARK_GNOME_EXTENSION_UUID')];
        if (indicator) {
            const [left, top] = indicator.get_transformed_position();
            const [width, height] = indicator.get_transformed_size();
            state.indicator = new GLib.Variant('(dddd)', [left, top, width, height]);
            state.topBarHeight = new GLib.Variant('d', Main.panel.height);
            // The bar's foreground, as the clock's text has it.
            const color = Main.panel.statusArea.dateMenu.get_theme_node().get_foreground_color();
            state.topBarColor = new GLib.Variant('(yyyy)',
                [color.red, color.green, color.blue, color.alpha]);
        }
        const windows = global.get_window_actors().map(actor => actor.meta_window)
            .filter(window => window.get_title() !== null)
            .map(window => {
                const rect = window.get_frame_rect();
                return [window.get_title(), window.get_pid(), rect.x, rect.y, rect.width, rect.height];
            });
        state.windows = new GLib.Variant('a(siiiii)', windows);
        const area = Main.layoutManager.getWorkAreaForMonitor(Main.layoutManager.primaryIndex);
        state.workArea = new GLib.Variant('(iiii)', [area.x, area.y, area.width, area.height]);
        state.createdWindows = new GLib.Variant('a(si)', this._created);
        // The window with the keyboard, as its title and process.
        const focused = global.display.focus_window;
        if (focused)
            state.focused = new GLib.Variant('(si)', [focused.get_title() ?? '', focused.get_pid()]);
        return state;
    }
}
