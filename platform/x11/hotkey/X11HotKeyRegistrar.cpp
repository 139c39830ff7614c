/*
 * Registers one global shortcut as passive key grabs on the root window and emits pressed() once
 * for a key press, with auto-repeat filtered out. registerCombination() drops the old grabs, then
 * takes the new ones for all lock states or none. The combination and the Num Lock mask it was
 * grabbed with are kept, both to release the grabs and to match events. A socket notifier runs
 * readEvents(), which passes key events to handleKey(). Without a display connection_ is null and
 * registration returns false.
 */
#include "platform/x11/hotkey/X11HotKeyRegistrar.h"

#include <xcb/xcb_keysyms.h>
// xcb/xkb.h names a struct member `explicit`.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <QLoggingCategory>
#include <QTimer>
#include <array>
#include <cstdlib>

namespace spotlark {
namespace {

Q_LOGGING_CATEGORY(lcHotKey, "spotlark.hotkey")

constexpr xcb_keysym_t kNumLockKeysym = 0xff7f;  // XK_Num_Lock
// The low eight bits of a key event's state are modifiers; pointer buttons sit above them.
constexpr std::uint32_t kCoreModifierBits = 0xff;
constexpr std::uint32_t kMinKeyCode = 8;
constexpr std::uint32_t kMaxKeyCode = 255;

struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

// The combination pressed with Caps Lock or Num Lock on must fire too, and the X server
// matches a grab's modifiers exactly, so every lock state gets a grab of its own.
std::array<std::uint16_t, 4> lockVariants(std::uint16_t numLock) {
    // With Num Lock on 0x10 this gives 0, 0x02, 0x10 and 0x12. If numLock is 0 the last two repeat
    // the first two, which is harmless: a client's new grab replaces its own earlier one.
    return {0, XCB_MOD_MASK_LOCK, numLock, static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | numLock)};
}

}  // namespace

X11HotKeyRegistrar::X11HotKeyRegistrar(QObject* parent) : HotKeyRegistrar(parent) {
    int screenNumber = 0;
    connection_ = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection_)) {
        qCInfo(lcHotKey) << "No X display; the global shortcut is not available";
        xcb_disconnect(connection_);
        connection_ = nullptr;
        return;
    }
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    root_ = screens.data->root;
    enableDetectableAutoRepeat();

    notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(connection_),
                                                  QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &X11HotKeyRegistrar::readEvents);
}

X11HotKeyRegistrar::~X11HotKeyRegistrar() {
    if (!connection_) return;
    notifier_.reset();
    // Closing the connection releases its grabs as well; ungrabbing first keeps that explicit.
    unregisterCombination();
    xcb_disconnect(connection_);
}

// Asks the server to leave out the releases between the repeats of a held key, for this client
// alone. An early return leaves isDetectableAutoRepeat_ as it was, and handleKey() chooses its
// repeat test by that flag.
void X11HotKeyRegistrar::enableDetectableAutoRepeat() {
    const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(connection_, &xcb_xkb_id);
    if (!xkb || !xkb->present) return;
    // The server refuses other XKB requests from a client that has not sent UseExtension, so this
    // comes before the flags request.
    XcbReply<xcb_xkb_use_extension_reply_t> use(xcb_xkb_use_extension_reply(
        connection_,
        xcb_xkb_use_extension(connection_, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr));
    if (!use || !use->supported) return;
    constexpr std::uint32_t kFlag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    XcbReply<xcb_xkb_per_client_flags_reply_t> flags(xcb_xkb_per_client_flags_reply(
        connection_,
        xcb_xkb_per_client_flags(connection_, XCB_XKB_ID_USE_CORE_KBD, kFlag, kFlag, 0, 0, 0),
        nullptr));
    isDetectableAutoRepeat_ = flags && (flags->value & kFlag);
}

// Finds which of the eight modifiers Num Lock is bound to, or 0 if none. The mapping is a flat
// table with perModifier key codes for each modifier: with 4 per modifier, a Num Lock code in
// entries 16 to 19 belongs to modifier 4, giving 0x10.
std::uint16_t X11HotKeyRegistrar::numLockMask() const {
    std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> symbols(
        xcb_key_symbols_alloc(connection_), &xcb_key_symbols_free);
    std::unique_ptr<xcb_keycode_t, FreeDeleter> numLockCodes(
        symbols ? xcb_key_symbols_get_keycode(symbols.get(), kNumLockKeysym) : nullptr);
    XcbReply<xcb_get_modifier_mapping_reply_t> mapping(xcb_get_modifier_mapping_reply(
        connection_, xcb_get_modifier_mapping(connection_), nullptr));
    if (!numLockCodes || !mapping) return 0;
    const xcb_keycode_t* modifierCodes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t code = modifierCodes[modifier * perModifier + i];
            for (const xcb_keycode_t* n = numLockCodes.get(); *n != XCB_NO_SYMBOL; ++n) {
                if (code != XCB_NO_SYMBOL && code == *n) return 1u << modifier;
            }
        }
    }
    return 0;
}

// The previous combination is released even if the new one is then rejected, so false means that
// no shortcut is registered.
bool X11HotKeyRegistrar::registerCombination(const KeyCombination& combination) {
    unregisterCombination();
    if (!connection_) return false;
    // Key codes beyond the core range would wrap to another key in the 8-bit request field.
    if (combination.keyCode < kMinKeyCode || combination.keyCode > kMaxKeyCode ||
        (combination.modifiers & ~kCoreModifierBits) != 0) {
        return false;
    }
    const std::uint16_t numLock = numLockMask();
    std::array<xcb_void_cookie_t, 4> cookies{};
    const auto variants = lockVariants(numLock);
    for (std::size_t i = 0; i < variants.size(); ++i) {
        // All four grabs are sent before any is checked, so the checks below share one round trip
        // instead of waiting for each grab.
        cookies[i] = xcb_grab_key_checked(
            connection_, 1, root_, static_cast<std::uint16_t>(combination.modifiers | variants[i]),
            static_cast<xcb_keycode_t>(combination.keyCode), XCB_GRAB_MODE_ASYNC,
            XCB_GRAB_MODE_ASYNC);
    }
    bool refused = false;
    for (const auto& cookie : cookies) {
        XcbReply<xcb_generic_error_t> error(xcb_request_check(connection_, cookie));
        if (error) {
            qCDebug(lcHotKey) << "Grab refused with X error" << error->error_code;
            refused = true;
        }
    }
    // Waiting for the replies may have queued events the socket notifier will not announce.
    QTimer::singleShot(0, this, &X11HotKeyRegistrar::readEvents);
    if (refused) {
        // Half a grab would fire only in some lock states: let go of the variants we got.
        ungrab(combination, numLock);
        return false;
    }
    grabbed_ = combination;
    // Ungrabbing must name the same modifiers as the grab, so the mask is kept in case the
    // keyboard mapping changes meanwhile.
    grabbedNumLock_ = numLock;
    return true;
}

void X11HotKeyRegistrar::unregisterCombination() {
    // The release of a key held right now may not arrive once the grab is gone; a stale true would
    // make the next press look like a repeat.
    isKeyDown_ = false;
    if (!connection_ || !grabbed_) return;
    ungrab(*grabbed_, grabbedNumLock_);
    grabbed_.reset();
}

void X11HotKeyRegistrar::ungrab(const KeyCombination& combination, std::uint16_t numLock) {
    // UngrabKey releases only this connection's grabs, never another client's.
    for (const auto variant : lockVariants(numLock)) {
        xcb_ungrab_key(connection_, static_cast<xcb_keycode_t>(combination.keyCode), root_,
                       static_cast<std::uint16_t>(combination.modifiers | variant));
    }
    xcb_flush(connection_);
}

void X11HotKeyRegistrar::readEvents() {
    if (!connection_) return;
    while (xcb_generic_event_t* raw = xcb_poll_for_event(connection_)) {
        XcbReply<xcb_generic_event_t> event(raw);
        // The top bit marks events sent with SendEvent; the remaining bits are the event type.
        const auto type = event->response_type & ~0x80;
        if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
            handleKey(*reinterpret_cast<xcb_key_press_event_t*>(event.get()),
                      type == XCB_KEY_PRESS);
        }
    }
    if (xcb_connection_has_error(connection_)) {
        qCWarning(lcHotKey) << "Lost the X connection; the global shortcut stops working";
        notifier_.reset();
        grabbed_.reset();
    }
}

void X11HotKeyRegistrar::handleKey(const xcb_key_press_event_t& event, bool isPress) {
    if (!grabbed_ || event.detail != grabbed_->keyCode) return;
    // Modifiers are not compared on release: if Ctrl goes up before the key, the state no longer
    // matches, yet the key must still count as up.
    if (!isPress) {
        isKeyDown_ = false;
        lastReleaseTime_ = event.time;
        return;
    }
    // For Ctrl (0x04) with Num Lock on 0x10, a state of 0x14 becomes 0x04 and matches the
    // combination.
    const std::uint32_t held =
        event.state & kCoreModifierBits & ~(XCB_MOD_MASK_LOCK | grabbedNumLock_);
    if (held != grabbed_->modifiers) return;
    // With detectable auto-repeat a held key sends presses only; without it each repeat is a
    // release and a press with one timestamp.
    const bool isRepeat =
        isKeyDown_ || (!isDetectableAutoRepeat_ && event.time == lastReleaseTime_);
    isKeyDown_ = true;
    // Without detectable auto-repeat, a press at 1000 fires; a release and press both at 1500 are
    // a repeat and stay silent; a release at 1600 and a press at 1900 fire again.
    if (!isRepeat) emit pressed();
}

}  // namespace spotlark
