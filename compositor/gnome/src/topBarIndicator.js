// Spotlark's icon in the top bar, where GNOME has no tray: a click asks Spotlark for its panel,
// a right click for its menu, each placed under the icon.
const INDICATOR_OBJECT_PATH = '/example/spotlark/Indicator';
const INDICATOR_INTERFACE = 'example.spotlark.Indicator1';

class TopBarIndicator {
    constructor(spotlark, placer) {
        this._spotlark = spotlark;
        this._button = null;
        this._placer = placer;
        this._dismissal = new PanelDismissal(spotlark);
    }

    setShown(shown) {
        if (shown === (this._button !== null))
            return;
        if (!shown) {
            this._placer.cancel();
            this._dismissal.cancel();
            this._button.destroy();
            this._button = null;
            return;
        }
        this._button = new PanelMenu.Button(0.0, 'Spotlark', true);
        // In the bar's own colour, as the Shell's status icons are. Where the single-colour icon
        // is not installed, the Shell's lookup drops the name's "-symbolic" and finds the
        // full-colour one.
        this._button.add_child(new St.Icon({
            icon_name: `${SPOTLARK_BUS_NAME}-symbolic`,
            style_class: 'system-status-icon',
        }));
        this._button.connect('button-press-event', (actor, event) => {
            this._ask(event.get_button() === Clutter.BUTTON_SECONDARY ? 'ShowMenu' : 'ShowPanel');
            return Clutter.EVENT_STOP;
        });
        this._button.connect('touch-event', (actor, event) => {
            if (event.type() !== Clutter.EventType.TOUCH_BEGIN)
                return Clutter.EVENT_PROPAGATE;
            this._ask('ShowPanel');
            return Clutter.EVENT_STOP;
        });
        Main.panel.addToStatusArea(EXTENSION_UUID, this._button);
    }

    _ask(method) {
        const owner = this._spotlark.owner;
        if (owner === null)
            return;
        const [x, y] = this._button.get_transformed_position();
        const [width, height] = this._button.get_transformed_size();
        if (method === 'ShowPanel')
            this._dismissal.expect();
        // Hanging from the top bar, as the Shell's own menus do.
        this._placer.placeNext(
            {x: Math.round(x), y: Math.round(y), width: Math.round(width), height: Math.round(height)},
            Main.layoutManager.findIndexForActor(this._button), 0);
        Gio.DBus.session.call(owner, INDICATOR_OBJECT_PATH, INDICATOR_INTERFACE, method,
            new GLib.Variant('(dddd)', [x, y, width, height]), null, Gio.DBusCallFlags.NONE, -1,
            null, (connection, result) => {
                try {
                    connection.call_finish(result);
                } catch (e) {
                    log(`Spotlark did not open its ${method === 'ShowMenu' ? 'menu' : 'panel'}: ${e.message}`);
                }
            });
    }
}
