function init() {
    let entry = null;
    return {
        enable() {
            entry = new @ENTRY_CLASS@();
        },
        disable() {
            entry.destroy();
            entry = null;
        },
    };
}
