// The flash shortcut as a Shell keybinding: grabbed through Mutter like the Shell's own
// accelerators, so a combination that is already bound is refused rather than stolen.
const ACCELERATOR_FORMAT = /^(<(Shift|Control|Alt|Super)>)*[A-Za-z0-9_]+$/;

class FlashShortcut {
    constructor(onPressed) {
        this._onPressed = onPressed;
        this._action = Meta.KeyBindingAction.NONE;
        this._activatedId = 0;
    }

    // Returns whether the Shell took the combination; an empty one only removes the old.
    set(accelerator) {
        if (accelerator !== '' && !ACCELERATOR_FORMAT.test(accelerator))
            refuse('InvalidArgument', 'the accelerator must look like <Control><Alt>l');
        this.clear();
        if (accelerator === '')
            return true;
        const action = global.display.grab_accelerator(accelerator,
            Meta.KeyBindingFlags.IGNORE_AUTOREPEAT);
        if (action === Meta.KeyBindingAction.NONE)
            return false;
        this._action = action;
        Main.wm.allowKeybinding(Meta.external_binding_name_for_action(action),
            Shell.ActionMode.NORMAL | Shell.ActionMode.OVERVIEW | Shell.ActionMode.POPUP);
        this._activatedId = global.display.connect('accelerator-activated', (display, activated) => {
            if (activated === this._action)
                this._onPressed();
        });
        return true;
    }

    clear() {
        if (this._action === Meta.KeyBindingAction.NONE)
            return;
        global.display.disconnect(this._activatedId);
        this._activatedId = 0;
        Main.wm.allowKeybinding(Meta.external_binding_name_for_action(this._action),
            Shell.ActionMode.NONE);
        global.display.ungrab_accelerator(this._action);
        this._action = Meta.KeyBindingAction.NONE;
    }
}
