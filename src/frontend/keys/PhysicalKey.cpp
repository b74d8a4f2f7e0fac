/*
 * Finds what a physical key types without Shift. On X11 it asks the X server's core keyboard
 * mapping about that one keycode, takes the unshifted keysym of the group named in the event state
 * and turns it into a character. Without an X connection, or when the server gives no answer, it
 * falls back to a fixed US-layout table of four keycodes. Nothing is cached, so every call
 * reflects the layout active at that moment.
 */
#include "frontend/keys/PhysicalKey.h"

#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <optional>

#ifdef TQ580_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace tq580 {
namespace {

// The core mapping's entry for a slot with no symbol; a second-group slot holding it means the key
// has nothing of its own in that group.
constexpr quint32 kNoSymbol = 0;
// Unicode keysyms are the code point plus this base, so base + 0x2000 stands for U+2000.
constexpr quint32 kUnicodeKeysymBase = 0x01000000;

#ifdef TQ580_HAVE_XCB
// Null when there is no application object or the platform is not xcb (the native interface is
// then absent); the caller then uses the US table.
xcb_connection_t* X11Connection() {
    if (qGuiApp == nullptr) {
        return nullptr;
    }
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

// The unshifted character of one keycode in the X server's core keyboard mapping; none when the
// server does not answer or the keycode is outside its range.
std::optional<char32_t> AskServer(xcb_connection_t* connection, quint32 keycode, quint32 xState) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    // A keycode outside the server's range is never sent as a request; the caller falls back to
    // the US table.
    if (keycode < setup->min_keycode || keycode > setup->max_keycode) {
        return std::nullopt;
    }
    // Requests the keysyms of exactly one keycode; fetching the reply waits for the server's round
    // trip.
    const auto cookie =
        xcb_get_keyboard_mapping(connection, static_cast<xcb_keycode_t>(keycode), 1);
    // xcb allocates the reply with malloc, so std::free releases it on every return path.
    const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> reply(
        xcb_get_keyboard_mapping_reply(connection, cookie, nullptr), &std::free);
    if (!reply) {
        return std::nullopt;
    }
    const std::span<const quint32> keysyms(
        xcb_get_keyboard_mapping_keysyms(reply.get()),
        static_cast<std::size_t>(xcb_get_keyboard_mapping_keysyms_length(reply.get())));
    return UnshiftedCharacterOfKeysyms(keysyms, xState);
}
#endif

} // namespace

// `nativeModifiers` is only read on X11, where it selects the keyboard group.
char32_t UnshiftedCharacter(quint32 nativeScanCode, quint32 nativeModifiers) {
#ifdef TQ580_HAVE_XCB
    if (xcb_connection_t* connection = X11Connection()) {
        if (auto character = AskServer(connection, nativeScanCode, nativeModifiers)) {
            return *character;
        }
    }
#else
    Q_UNUSED(nativeModifiers);
#endif
    return UsUnshiftedCharacter(nativeScanCode);
}

char32_t CharacterOfKeysym(quint32 keysym) {
    // Printable ASCII and 0xa0..0xff are their own code points; 0x7f..0x9f are not characters
    // here.
    const bool latin1 = (keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff);
    if (latin1) {
        return keysym;
    }
    // Unicode keysyms below base + 0x100 are skipped; those code points are covered by the Latin-1
    // keysyms above.
    if (keysym >= kUnicodeKeysymBase + 0x100 && keysym <= kUnicodeKeysymBase + 0x10ffff) {
        return keysym - kUnicodeKeysymBase;
    }
    return 0;
}

char32_t UnshiftedCharacterOfKeysyms(std::span<const quint32> keysyms, quint32 xState) {
    if (keysyms.empty()) {
        return 0;
    }
    // Bits 13-14 of the state: state 0x2000 gives group 1, the second group, whose level-1 keysym
    // is entry 2.
    const quint32 group = (xState >> 13) & 3;
    // Groups 2 and 3 fall through to entry 0, as does a second group that is missing or NoSymbol.
    const bool secondGroup = group == 1 && keysyms.size() > 2 && keysyms[2] != kNoSymbol;
    return CharacterOfKeysym(secondGroup ? keysyms[2] : keysyms[0]);
}

// Only the four keys the keyboard map reads by position are known; any other keycode types nothing
// here.
char32_t UsUnshiftedCharacter(quint32 keycode) {
    switch (keycode) {
    case 20:
        return U'-';
    case 21:
        return U'=';
    case 60:
        return U'.';
    case 61:
        return U'/';
    default:
        return 0;
    }
}

} // namespace tq580
