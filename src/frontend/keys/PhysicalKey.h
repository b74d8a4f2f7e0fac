// What a physical key types without Shift on the keyboard layout in use: the keyboard map's
// last resort for shifted keys whose own character means nothing to the calculator (US
// Shift+"." types ">", yet the key is the "." key).
//
// On X11 the X server's keyboard mapping is asked at the moment of the key-down, so a layout
// switched while the program runs is seen at once and nothing is kept. Elsewhere (Wayland, the
// offscreen platform) the keycode is read at its place on the US layout.
#pragma once

#include <QtGlobal>
#include <span>

namespace tq580 {

// The unshifted character of the key with this XKB keycode (QKeyEvent::nativeScanCode() on xcb
// and Wayland) in the keyboard group of the X event state `nativeModifiers`; 0 when the key
// types no character.
char32_t UnshiftedCharacter(quint32 nativeScanCode, quint32 nativeModifiers);

// The character an X keysym types: Latin-1 keysyms are their own code, Unicode keysyms carry
// theirs; 0 for the rest (function keys, dead keys, NoSymbol).
char32_t CharacterOfKeysym(quint32 keysym);

// The unshifted character among one keycode's keysyms in the core keyboard mapping (group 1
// level 1, group 1 level 2, group 2 level 1, ...) for the group in bits 13-14 of the X event
// state. A key with nothing of its own in the second group types the first group's symbol; a
// third or fourth group has no fixed place in the core mapping and is read as the first.
char32_t UnshiftedCharacterOfKeysyms(std::span<const quint32> keysyms, quint32 xState);

// The unshifted character at this XKB keycode on the US layout, for the keys the keyboard map
// asks about ("-", "=", "." and "/"); 0 for any other key.
char32_t UsUnshiftedCharacter(quint32 keycode);

} // namespace tq580
