// The page's keyboard map (web/page/keyboard.js): the window's rules of
// src/frontend/keys/KeyboardMap.h, with the browser's `key` as what a key typed on the current
// layout and its `code` as the physical key.
// Usage: node keyboard.mjs   (exits non-zero when a test fails)
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { captionForKey } from '../page/keyboard.js';

const stroke = (key, code, shiftKey = false, extra = {}) => ({ key, code, shiftKey, ctrlKey: false,
    altKey: false, metaKey: false, ...extra });

test('keys map as the window maps them', () => {
    const rows = [
        // Layout-free keys.
        [stroke('Backspace', 'Backspace'), 'del'],
        [stroke('Delete', 'Delete'), 'del'],
        [stroke('Enter', 'Enter'), '='],
        [stroke(' ', 'Space'), 'CE'],
        [stroke('ArrowLeft', 'ArrowLeft'), 'left'],
        [stroke('ArrowRight', 'ArrowRight'), 'right'],
        // The numeric pad by its keys; a comma as its decimal key is the point.
        [stroke('7', 'Numpad7'), '7'],
        [stroke('*', 'NumpadMultiply'), 'x'],
        [stroke('-', 'NumpadSubtract'), '-'],
        [stroke(',', 'NumpadDecimal'), '.'],
        [stroke('Enter', 'NumpadEnter'), '='],
        [stroke('Home', 'Numpad7'), undefined], // Num Lock off
        // What a main-block key typed.
        [stroke('5', 'Digit5'), '5'],
        [stroke('(', 'Digit9', true), '('], // US Shift+9
        [stroke('(', 'Digit8', true), '('], // German Shift+8
        [stroke('=', 'Digit0', true), '='], // German Shift+0
        [stroke('*', 'Digit8', true), 'x'], // US Shift+8
        [stroke('%', 'Digit5', true), '%'],
        [stroke('/', 'Slash'), '/'],
        [stroke('-', 'Minus'), '(-)'],
        [stroke('-', 'Digit6', true), '-'], // a layout whose Shift+6 types "-"
        // With Shift, the physical key.
        [stroke('&', 'Digit6', true), '6'], // German Shift+6
        [stroke('>', 'Period', true), '.'], // US Shift+"."
        [stroke('_', 'Minus', true), '-'], // US Shift+"-"
        [stroke('+', 'Equal', true), '+'], // US Shift+"="
        [stroke('?', 'Slash', true), '/'],
        // Nothing else, and no shortcut.
        [stroke('a', 'KeyA'), undefined],
        [stroke('>', 'Period'), undefined],
        [stroke('F5', 'F5'), undefined],
        [stroke('c', 'KeyC', false, { ctrlKey: true }), undefined],
        [stroke('1', 'Digit1', false, { altKey: true }), undefined],
    ];
    for (const [event, caption] of rows) {
        assert.equal(captionForKey(event), caption, `${event.key} ${event.code}${event.shiftKey ? ' shift' : ''}`);
    }
});
