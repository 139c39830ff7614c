// A click on the desktop's background leaves the keyboard with the window that has it, so the
// panel that a click on the top-bar icon opened, which closes as a popup does when it loses the
// activation, would stay open over the desktop. While a window of Spotlark's that is newer than
// the click has the keyboard, a press on the background takes the keyboard from it, as a click
// on another window would. Nothing is watched once the keyboard has left Spotlark's windows.
class PanelDismissal {
    constructor(spotlark) {
        this._spotlark = spotlark;
        this._newerThan = 0;
        this._focusId = 0;
        this._pressId = 0;
    }

    // The icon asked for the panel.
    expect() {
        this._newerThan = Math.max(0, ...global.get_window_actors()
            .map(actor => actor.meta_window.get_stable_sequence()));
        if (this._focusId)
            return;
        this._focusId = global.display.connect('notify::focus-window', () => {
            if (!this._isSpotlarks(global.display.focus_window))
                this.cancel();
        });
        this._pressId = global.stage.connect('captured-event',
            (stage, event) => this._pressed(event));
    }

    cancel() {
        if (!this._focusId)
            return;
        global.display.disconnect(this._focusId);
        global.stage.disconnect(this._pressId);
        this._focusId = 0;
        this._pressId = 0;
    }

    _isSpotlarks(window) {
        return window !== null && this._spotlark.pid !== 0 &&
            window.get_pid() === this._spotlark.pid;
    }

    _pressed(event) {
        const type = event.type();
        const focused = global.display.focus_window;
        if ((type === Clutter.EventType.BUTTON_PRESS || type === Clutter.EventType.TOUCH_BEGIN) &&
            this._isSpotlarks(focused) && focused.get_stable_sequence() > this._newerThan &&
            global.stage.get_event_actor(event) instanceof Meta.BackgroundActor)
            global.display.unset_input_focus(event.get_time());
        return Clutter.EVENT_PROPAGATE;
    }
}
