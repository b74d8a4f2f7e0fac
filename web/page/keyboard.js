// The PC keyboard as calculator keys, as the window maps it (src/frontend/keys/KeyboardMap.cpp):
//   1. Backspace, Delete, Enter, Space and the arrows, on every layout;
//   2. the numeric pad by its keys;
//   3. what a main-block key typed when it means something on the calculator: a digit,
//      "(", ")", "*", "+", ".", "/", "%", "=", and "-" (the sign key without Shift, minus with);
//   4. only while Shift is held, the physical key: a digit-row key is its digit, and the keys
//      of ".", "/", "-" and "=" on the US rows are ".", "/", minus and plus.
// The browser's `key` is what the key typed on the current layout, its `code` the physical key
// named by the US rows, which is what the window reads from the keyboard's scan codes.
// Keys are named by their captions (src/keypad/Keypad.cpp).

const kLayoutFree = {
    Backspace: 'del',
    Delete: 'del',
    Enter: '=',
    ' ': 'CE',
    ArrowLeft: 'left',
    ArrowRight: 'right',
};

const kPad = {
    Numpad0: '0', Numpad1: '1', Numpad2: '2', Numpad3: '3', Numpad4: '4',
    Numpad5: '5', Numpad6: '6', Numpad7: '7', Numpad8: '8', Numpad9: '9',
    NumpadMultiply: 'x', NumpadAdd: '+', NumpadSubtract: '-', NumpadDecimal: '.',
    NumpadComma: '.', NumpadDivide: '/', NumpadEnter: '=',
};

const kTyped = {
    '(': '(', ')': ')', '*': 'x', '+': '+', '.': '.', '/': '/', '%': '%', '=': '=',
};

const kShiftedPhysical = { Period: '.', Slash: '/', Minus: '-', Equal: '+' };

// The caption of the calculator key a key-down presses, or undefined.
export function captionForKey(event) {
    if (event.ctrlKey || event.altKey || event.metaKey) {
        return undefined; // the browser's and the system's shortcuts
    }
    if (event.key in kLayoutFree) {
        return kLayoutFree[event.key];
    }
    if (event.code in kPad) {
        // With Num Lock off the pad's digits are arrows and the like: those are not ours.
        return /^[0-9]$/.test(event.key) || !/^Numpad[0-9]$/.test(event.code)
            ? kPad[event.code]
            : undefined;
    }
    if (/^[0-9]$/.test(event.key)) {
        return event.key;
    }
    if (event.key in kTyped) {
        return kTyped[event.key];
    }
    if (event.key === '-') {
        return event.shiftKey ? '-' : '(-)';
    }
    if (!event.shiftKey) {
        return undefined;
    }
    const digitRow = /^Digit([0-9])$/.exec(event.code);
    if (digitRow) {
        return digitRow[1];
    }
    return kShiftedPhysical[event.code];
}
