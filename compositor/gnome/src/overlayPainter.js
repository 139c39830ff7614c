// Paints Spotlark's pictures above everything else on the stage. While the overlay follows the
// pointer, the actor moves whenever the cursor does, so the frame that shows the cursor's new
// position also shows the picture there: no round trip to Spotlark in between.
const OVERLAY_MAX_SIDE = 2048;
const OVERLAY_MAX_OFFSET = 100000;

// The bridge's pixels are premultiplied ARGB32 in the machine's byte order.
const NATIVE_ARGB32_PREMULTIPLIED = new Uint8Array(new Uint32Array([1]).buffer)[0] === 1
    ? Cogl.PixelFormat.BGRA_8888_PRE : Cogl.PixelFormat.ARGB_8888_PRE;

function imageContent(picture) {
    const content = St.ImageContent.new_with_preferred_size(picture.width, picture.height);
    const args = [picture.pixels, NATIVE_ARGB32_PREMULTIPLIED,
        picture.width, picture.height, picture.stride];
    // Up to GNOME 45 the content is a Clutter.Image; later Shells take the Cogl context too.
    if (Clutter.Image && content instanceof Clutter.Image)
        content.set_data(...args);
    else
        content.set_data(global.stage.context.get_backend().get_cogl_context(), ...args);
    return content;
}

class OverlayPainter {
    constructor(pointer) {
        this._pointer = pointer;
        this._actor = new Clutter.Actor({name: 'spotlark-overlay', reactive: false, visible: false});
        this._actor.set_content_gravity(Clutter.ContentGravity.RESIZE_FILL);
        this._actor.set_content_scaling_filters(Clutter.ScalingFilter.TRILINEAR,
            Clutter.ScalingFilter.LINEAR);
        global.stage.add_child(this._actor);
        this._pictures = null;
        this._state = {visible: false};
        this._frame = 0;
        this._frameTimer = 0;
        this._followId = 0;
    }

    destroy() {
        this.clear();
        this._actor.destroy();
        this._actor = null;
    }

    get visible() {
        return this._state.visible;
    }

    // Hidden, with no pictures: the rest state.
    clear() {
        this._pictures = null;
        this._state = {visible: false};
        this._sync();
    }

    setPictures(serial, period, pictures) {
        this._pictures = {serial, period, contents: pictures.map(imageContent)};
        this._frame = 0;
        this._sync();
    }

    setOverlay(state) {
        if (state.visible && state.serial !== this._pictures?.serial)
            refuse('InvalidArgument', `serial ${state.serial} names no pictures sent`);
        requireInRange('width', state.width, 0, OVERLAY_MAX_SIDE);
        requireInRange('height', state.height, 0, OVERLAY_MAX_SIDE);
        requireInRange('x', state.x, -OVERLAY_MAX_OFFSET, OVERLAY_MAX_OFFSET);
        requireInRange('y', state.y, -OVERLAY_MAX_OFFSET, OVERLAY_MAX_OFFSET);
        requireInRange('opacity', state.opacity, 0, 1);
        if (state.visible && !this._state.visible)
            this._frame = 0;
        this._state = state;
        this._sync();
    }

    _sync() {
        const state = this._state;
        const shown = state.visible && this._pictures !== null &&
            state.width > 0 && state.height > 0;
        const cycles = shown && this._pictures.contents.length > 1;
        const follows = shown && state.followsPointer;

        if (follows && !this._followId)
            this._followId = this._pointer.connectMoved(() => this._place());
        else if (!follows && this._followId)
            this._followId = this._pointer.disconnectMoved(this._followId);

        if (cycles && !this._frameTimer) {
            const interval = Math.max(1, Math.round(this._pictures.period * 1000));
            this._frameTimer = GLib.timeout_add(GLib.PRIORITY_DEFAULT, interval, () => {
                this._frame = (this._frame + 1) % this._pictures.contents.length;
                this._actor.content = this._pictures.contents[this._frame];
                return GLib.SOURCE_CONTINUE;
            });
        } else if (!cycles && this._frameTimer) {
            GLib.source_remove(this._frameTimer);
            this._frameTimer = 0;
        }

        if (!shown) {
            this._actor.hide();
            this._actor.content = null;
            return;
        }
        this._frame %= this._pictures.contents.length;
        this._actor.content = this._pictures.contents[this._frame];
        this._actor.set_size(state.width, state.height);
        this._actor.opacity = Math.round(state.opacity * 255);
        this._place();
        if (!this._actor.visible) {
            global.stage.set_child_above_sibling(this._actor, null);
            this._actor.show();
        }
    }

    _place() {
        const state = this._state;
        if (state.followsPointer) {
            const [x, y] = this._pointer.position();
            this._actor.set_position(x + state.x, y + state.y);
        } else {
            this._actor.set_position(state.x, state.y);
        }
    }
}
