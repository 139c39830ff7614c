export default class extends Extension {
    enable() {
        this._entry = new @ENTRY_CLASS@();
    }

    disable() {
        this._entry.destroy();
        this._entry = null;
    }
}
