// The bridge's D-Bus side: the plugin's bus name and object on the Shell's own connection, every
// call checked against Spotlark's bus name and its arguments, and the rest state restored
// whenever Spotlark goes away or falls silent.
const BRIDGE_VERSION = 3;
const BRIDGE_BUS_NAME = 'example.spotlark.CompositorBridge';
const BRIDGE_OBJECT_PATH = '/example/spotlark/CompositorBridge';
const BRIDGE_INTERFACE = 'example.spotlark.CompositorBridge3';
const TOP_BAR_INTERFACE = 'example.spotlark.TopBarIndicator1';

const BRIDGE_XML = `<node><interface name="${BRIDGE_INTERFACE}">
  <method name="Hello"><arg type="u" direction="in"/><arg type="u" direction="out"/>
    <arg type="s" direction="out"/><arg type="s" direction="out"/></method>
  <method name="GetPointer"><arg type="d" direction="out"/><arg type="d" direction="out"/></method>
  <method name="SetListening"><arg type="b" direction="in"/><arg type="d" direction="in"/>
    <arg type="b" direction="in"/></method>
  <method name="SetPictures"><arg type="u" direction="in"/><arg type="d" direction="in"/>
    <arg type="d" direction="in"/><arg type="a(iiiay)" direction="in"/></method>
  <method name="SetOverlay"><arg type="b" direction="in"/><arg type="u" direction="in"/>
    <arg type="b" direction="in"/><arg type="d" direction="in"/><arg type="d" direction="in"/>
    <arg type="d" direction="in"/><arg type="d" direction="in"/><arg type="d" direction="in"/></method>
  <method name="SetCursorHidden"><arg type="b" direction="in"/></method>
  <method name="KeepAlive"/>
  <method name="SetShortcut"><arg type="s" direction="in"/><arg type="b" direction="out"/></method>
  <method name="PlaceNextWindow"><arg type="d" direction="in"/><arg type="d" direction="in"/>
    <arg type="d" direction="in"/><arg type="d" direction="in"/></method>
  <property name="Version" type="u" access="read"/>
  <signal name="PointerMoved"><arg type="d"/><arg type="d"/><arg type="d"/><arg type="b"/>
  </signal>
  <signal name="ShortcutPressed"/>
  <signal name="Reset"><arg type="s"/></signal>
</interface></node>`;

const TOP_BAR_XML = `<node><interface name="${TOP_BAR_INTERFACE}">
  <method name="SetShown"><arg type="b" direction="in"/></method>
</interface></node>`;

class CompositorBridge {
    constructor() {
        this._pointer = new PointerWatch();
        this._overlay = new OverlayPainter(this._pointer);
        this._cursor = new CursorHider(this._pointer.tracker);
        this._reports = new PointerReports(this._pointer,
            (x, y, age, resting) => this._emit('PointerMoved',
                new GLib.Variant('(dddb)', [x, y, age, resting])));
        this._shortcut = new FlashShortcut(() => this._emit('ShortcutPressed', null));
        this._keepAlive = new KeepAliveWatch(() => {
            this._rest();
            this._emit('Reset', new GLib.Variant('(s)', ['Spotlark stopped answering']));
        });
        this._destroyed = false;
        this._spotlark = new SpotlarkWatch(() => {
            this._rest();
            this._placer.cancel();
            this._indicator.setShown(false);
        });
        this._placer = new WindowPlacer(this._spotlark);
        this._indicator = new TopBarIndicator(this._spotlark, this._placer);

        this._bridgeObject = this._export(BRIDGE_XML, {
            Version: BRIDGE_VERSION,
            Hello: ([clientVersion]) => this._hello(clientVersion),
            GetPointer: () => new GLib.Variant('(dd)', this._pointer.position()),
            SetListening: ([listening, interval, everyMotion]) => this._reports.setListening(
                listening, checkedReportInterval(interval), everyMotion),
            SetPictures: ([serial, scale, period, frames]) =>
                this._overlay.setPictures(serial, period, checkedPictures(scale, period, frames)),
            SetOverlay: ([visible, serial, followsPointer, x, y, width, height, opacity]) =>
                this._overlay.setOverlay({visible, serial, followsPointer, x, y, width, height, opacity}),
            SetCursorHidden: ([hidden]) => this._cursor.setHidden(hidden),
            KeepAlive: () => {},
            SetShortcut: ([accelerator]) =>
                new GLib.Variant('(b)', [this._shortcut.set(accelerator)]),
            PlaceNextWindow: ([x, y, width, height]) =>
                this._placer.placeNextBeside(checkedAnchor(x, y, width, height)),
        });
        this._topBarObject = this._export(TOP_BAR_XML, {
            SetShown: ([shown]) => this._indicator.setShown(shown),
        });
        this._nameId = Gio.bus_own_name_on_connection(Gio.DBus.session, BRIDGE_BUS_NAME,
            Gio.BusNameOwnerFlags.NONE, null, null);
    }

    destroy() {
        this._destroyed = true;
        Gio.bus_unown_name(this._nameId);
        this._bridgeObject.unexport();
        this._topBarObject.unexport();
        this._spotlark.destroy();
        this._rest();
        this._placer.cancel();
        this._indicator.setShown(false);
        this._overlay.destroy();
    }

    _hello(clientVersion) {
        if (clientVersion !== BRIDGE_VERSION) {
            refuse('UnsupportedVersion',
                `this plugin speaks bridge version ${BRIDGE_VERSION}, not ${clientVersion}`);
        }
        this._rest();
        this._placer.cancel();
        return new GLib.Variant('(uss)',
            [BRIDGE_VERSION, `GNOME Shell ${Config.PACKAGE_VERSION}`, SPOTLARK_VERSION]);
    }

    // Overlay hidden without pictures, cursor shown, not listening, no shortcut. Placing
    // windows needs nothing of Spotlark, so a silent one keeps its placements; and the top-bar
    // icon has a life of its own: only Spotlark's end removes it.
    _rest() {
        this._overlay.clear();
        this._cursor.setHidden(false);
        this._reports.stop();
        this._shortcut.clear();
        this._keepAlive.setWatching(false);
    }

    // Each handler takes the call's unpacked arguments and returns its reply, or nothing.
    _export(xml, handlers) {
        const implementation = {};
        for (const [name, handler] of Object.entries(handlers)) {
            if (typeof handler === 'function') {
                implementation[`${name}Async`] = (parameters, invocation) =>
                    this._dispatch(handler, parameters, invocation);
            } else {
                implementation[name] = handler;
            }
        }
        const exported = Gio.DBusExportedObject.wrapJSObject(xml, implementation);
        exported.export(Gio.DBus.session, BRIDGE_OBJECT_PATH);
        return exported;
    }

    _dispatch(handler, parameters, invocation) {
        this._spotlark.checkCaller(invocation.get_sender(), isSpotlark => {
            if (this._destroyed) {
                invocation.return_dbus_error('org.freedesktop.DBus.Error.UnknownObject',
                    'the Spotlark extension was disabled');
                return;
            }
            if (!isSpotlark) {
                invocation.return_dbus_error(`${BRIDGE_INTERFACE}.Error.AccessDenied`,
                    `only the owner of ${SPOTLARK_BUS_NAME} may use the bridge`);
                return;
            }
            this._keepAlive.heard();
            let reply;
            try {
                reply = handler(parameters);
            } catch (e) {
                if (!(e instanceof BridgeRefusal)) {
                    logError(e, 'Spotlark bridge');
                    invocation.return_dbus_error('org.freedesktop.DBus.Error.Failed', e.message);
                    return;
                }
                invocation.return_dbus_error(`${BRIDGE_INTERFACE}.Error.${e.kind}`, e.message);
                return;
            }
            this._keepAlive.setWatching(this._cursor.hidden || this._overlay.visible);
            invocation.return_value(reply ?? null);
        });
    }

    // Signals go to Spotlark alone: pointer positions are nobody else's business.
    _emit(name, parameters) {
        if (this._spotlark.owner === null)
            return;
        Gio.DBus.session.emit_signal(this._spotlark.owner, BRIDGE_OBJECT_PATH, BRIDGE_INTERFACE,
            name, parameters);
    }
}
