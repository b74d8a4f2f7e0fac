// The web module's interface beyond the shared rows: chip time in milliseconds, the segments a
// page draws from, the minimum hold of a key, and the "on" key's restart.
// Usage: node api.mjs MODULE.js IMAGE.sim   (exits non-zero when a test fails)
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { Chip, kRunDone, kRunStopped, loadModule } from './chip.mjs';

const [modulePath, imagePath] = process.argv.slice(2);
if (!modulePath || !imagePath) {
    console.error('usage: node api.mjs MODULE.js IMAGE.sim');
    process.exit(2);
}
const chip = new Chip(await loadModule(modulePath));
const m = chip.module;
const image = readFileSync(imagePath);

test('a span of chip time runs the passes of the paced rate, fractions carried over', () => {
    // 66001 passes per 15.625 ms pacing tick.
    assert.equal(m._tq580_passes_per_second(), 4224064);
    assert.ok(chip.load(image) > 0);
    for (let i = 0; i < 100; ++i) {
        assert.equal(m._tq580_run_milliseconds(10), kRunDone);
    }
    assert.equal(m._tq580_passes(), 4224064); // 42240.64 passes per 10 ms, a second in all
});

test('the segments are the dots of the display text', () => {
    chip.load(image);
    chip.runKeys(['7', '/R', '2', '=']);
    const text = chip.text().split('\n');
    const at = m._tq580_segments();
    const segments = m.HEAPU8.slice(at, at + 600);
    let lit = 0;
    for (let row = 0; row < 7; ++row) {
        for (let column = 0; column < 60; ++column) {
            // The text puts a space between the characters of five dots.
            const dot = text[row][column + Math.floor(column / 5)] === '#';
            assert.equal(segments[row * 60 + column], dot ? 1 : 0, `row ${row} column ${column}`);
            lit += dot ? 1 : 0;
        }
    }
    assert.ok(lit > 0);
    assert.ok(segments.every((s) => s === 0 || s === 1));
});

test('the picture shows each lit dot as a black block where the layout puts it', () => {
    chip.load(image);
    chip.runKeys(['2', '+', '3', 'x', '4', '=']);
    const segments = m.HEAPU8.slice(m._tq580_segments(), m._tq580_segments() + 600);
    const layout = new Int16Array(m.HEAPU8.buffer, m._tq580_segment_layout(), 4 * 600).slice();
    const width = m._tq580_picture_width();
    const height = m._tq580_picture_height();
    assert.deepEqual([width, height], [324, 144]);
    const at = m._tq580_display_picture();
    const picture = m.HEAPU8.slice(at, at + 4 * width * height);
    const kDotBitmap = 174;
    let lit = 0;
    for (let i = 0; i < 7 * 60; ++i) {
        const [present, bitmap, x, y] = layout.slice(4 * i, 4 * i + 4);
        assert.deepEqual([present, bitmap], [1, kDotBitmap], `segment ${i}`);
        const pixel = 4 * ((y + 1) * width + x + 1);
        const expected = segments[i] ? [0, 0, 0, 255] : [255, 255, 255, 255];
        assert.deepEqual([...picture.slice(pixel, pixel + 4)], expected, `segment ${i}`);
        lit += segments[i];
    }
    assert.ok(lit > 0);
});

test('a key stays in the matrix for the minimum hold, and the next press waits for it', () => {
    chip.load(image);
    m._tq580_set_minimum_hold(1000);
    chip.run(1000000);
    const one = chip.key('1');
    m._tq580_press_key(one);
    m._tq580_release_key(one);
    chip.run(1000);
    assert.equal(m._tq580_key_held(), one);
    chip.run(1);
    assert.equal(m._tq580_key_held(), -1);

    // A press while a key is held: the chip runs to the end of that key's hold first.
    const two = chip.key('2');
    const before = m._tq580_passes();
    m._tq580_press_key(one);
    m._tq580_press_key(two);
    assert.equal(m._tq580_passes() - before, 1000);
    assert.equal(m._tq580_key_held(), two);
});

test('the on key restarts the chip with the image as loaded, after the release of the key held', () => {
    chip.load(image);
    chip.run(3000000);
    const fresh = chip.text();

    chip.load(image);
    chip.runKeys(['1', '2', '+', '3']);
    assert.notEqual(chip.text(), fresh);
    m._tq580_set_minimum_hold(1000);
    m._tq580_press_key(chip.key('4'));
    const before = m._tq580_passes();
    m._tq580_press_key(chip.key('on'));
    assert.equal(m._tq580_key_held(), -1);
    assert.equal(m._tq580_passes() - before, 1000);
    chip.run(3000000);
    assert.equal(chip.text(), fresh);

    // The same through the interface's restart.
    m._tq580_press_key(chip.key('5'));
    m._tq580_restart();
    assert.equal(m._tq580_key_held(), -1);
    chip.run(3000000);
    assert.equal(chip.text(), fresh);
});

test('ten minutes without a key stop the chip; a key only wakes it, "on" restarts it', () => {
    const digits = () => chip.text().split('\n').find((line) => line.startsWith('digits: '));
    chip.load(image);
    assert.equal(m._tq580_run_milliseconds(11 * 60 * 1000), kRunStopped);
    assert.equal(m._tq580_run_state(), 3);
    assert.equal(m._tq580_passes(), 660 * 4224064); // the stopped chip slept through the rest
    assert.equal(digits(), 'digits: |             |');

    m._tq580_press_key(chip.key('1'));
    assert.equal(m._tq580_key_held(), -1); // the key never reached the matrix
    assert.equal(chip.run(100000), kRunStopped);

    m._tq580_press_key(chip.key('on'));
    assert.equal(chip.run(3000000), kRunDone);
    assert.notEqual(m._tq580_run_state(), 3);
    assert.equal(digits(), 'digits: |            0|');
});

test('an image without a word is refused and leaves the chip as it was', () => {
    chip.load(image);
    chip.run(1000);
    assert.equal(chip.load(new Uint8Array(1)), 0);
    assert.equal(m._tq580_passes(), 1000);
});

// Program words (unscrambled) of `length` words, zero but for the runs of words placed at their
// addresses.
function program(length, placed) {
    const words = new Uint16Array(length);
    for (const [at, ...run] of placed) {
        words.set(run, at);
    }
    return new Uint8Array(words.buffer);
}

// Words from a fixed seed (xorshift), the same on every run.
function randomWords(count, seed) {
    const words = new Uint16Array(count);
    let x = seed;
    for (let i = 0; i < count; ++i) {
        x ^= x << 13;
        x ^= x >>> 17;
        x ^= x << 5;
        words[i] = x >>> 16;
    }
    return new Uint8Array(words.buffer);
}

const kNop = 0x0000;
const kHalt = 0x0002;
const kRet = 0x2bfe;
const kNoInstruction = 0x0040;
const kJmp = (target) => 0xc000 | target;
const kCall = (target) => 0xe000 | target;
const kJeql = (k) => 0x4900 | k; // the branch target in the next word
const kLjmp = (target) => [0x0020 | (target >>> 16), target & 0xffff];

test('an image that does not look like firmware is named so, and is loaded all the same', () => {
    const rows = [
        // [what, image bytes, scrambled, the doubt expected ('' for none)]
        ['zeros', program(64, []), false, /^word 0, where the chip starts, holds 0x0000, which is no jump/],
        ['the demo firmware', image, true, /^$/],
        ['too short for a program after the vectors', program(20, [[0, kJmp(0)]]), false,
            /^it has 20 words, too few for a program after the reset, interrupt and configuration words/],
        ['a jump, a call, a branch and a long jump, all inside', program(64, [[0, kJmp(0x20)],
            [0x20, kCall(0x30), kJeql(5), 0x2a, kHalt, ...kLjmp(0x20)], [0x2a, kRet], [0x30, kNop, kRet]]),
        false, /^$/],
        ['no instruction where a branch goes', program(64, [[0, kJmp(0x20)],
            [0x20, kJeql(5), 0x2a, kRet], [0x2a, kNoInstruction]]), false,
            /^its code from word 0 reaches word 0x002A, which holds 0x0040, no instruction of the chip/],
        ['no instruction after a call', program(64, [[0, kJmp(0x20)], [0x20, kCall(0x30), kNoInstruction],
            [0x30, kRet]]), false, /reaches word 0x0021, which holds 0x0040/],
        ['a call beyond the image', program(64, [[0, kJmp(0x20)], [0x20, kCall(0x100)]]), false,
            /^its code at word 0x0020 goes on at 0x0100, beyond its 64 words/],
        ['a long jump beyond the image', program(64, [[0, ...kLjmp(0x10020)]]), false,
            /^its code at word 0x0000 goes on at 0x10020, beyond its 64 words/],
        ['code that runs on past the last word', program(34, [[0, kJmp(0x20)]]), false,
            /^its code at word 0x0021 goes on at 0x0022, beyond its 34 words/],
        ['random words', randomWords(4096, 580), false, /./],
        ['random bytes read as a scrambled file', randomWords(4096, 7030), true, /./],
    ];
    for (const [what, bytes, scrambled, doubt] of rows) {
        m._tq580_run_passes(1000); // so that the load shows in the passes
        // Loaded, and the chip starts on it afresh.
        assert.equal(chip.load(bytes, scrambled), bytes.length >> 1, what);
        assert.equal(m._tq580_passes(), 0, what);
        assert.match(m.UTF8ToString(m._tq580_image_doubt()), doubt, what);
    }
});

test('the loader reads no more of a file than program memory holds', () => {
    assert.equal(m._tq580_image_file_bytes(), 2 * 2 * 1024 * 1024); // 2 M words
});

test('each key names its group in the faceplate artwork, and no key has another\'s', () => {
    const groups = [];
    for (let key = 0; key < m._tq580_key_count(); ++key) {
        groups.push(m.UTF8ToString(m._tq580_key_artwork_group(key)));
    }
    assert.equal(groups[chip.key('7')], '_btn_7');
    assert.equal(groups[chip.key('=')], '_btn_equ');
    assert.equal(groups[chip.key('on')], '_btn_on');
    assert.ok(groups.every((g) => g.startsWith('_btn_')));
    assert.equal(new Set(groups).size, groups.length);
    assert.equal(m.UTF8ToString(m._tq580_key_artwork_group(32)), '');
    assert.equal(m.UTF8ToString(m._tq580_key_artwork_group(-1)), '');
});
