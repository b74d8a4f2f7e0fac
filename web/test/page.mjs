// The page in a headless Chromium: served from the build folder, it starts the demo firmware;
// keys clicked on the faceplate with pointer presses, typed on the keyboard and tapped on a touch
// screen give the sums on the display's canvas; once the chip waits for the next key, the page's
// main thread is mostly idle; Copy display gives the canvas's PNG on the clipboard or, without
// one, as a download; "Open firmware…" refuses a file without a program, one too large to be an
// image and one it cannot read, and warns of one that does not look like firmware; the colour
// chosen last is the faceplate shown, whatever order the faceplates arrive in. Leaves a
// screenshot of the page.
// Usage: node page.mjs BUILD_WEB_DIR SCREENSHOT.png   (exits non-zero when a test fails)
// puppeteer-core is read from BUILD_WEB_DIR/node_modules; the browser is Chromium from
// TQ580_CHROMIUM, default /usr/bin/chromium.
import assert from 'node:assert/strict';
import {
    createReadStream, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, truncateSync,
    unlinkSync, writeFileSync,
} from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve } from 'node:path';
import { after, before, test } from 'node:test';

const [outArg, screenshotArg] = process.argv.slice(2);
if (!outArg || !screenshotArg) {
    console.error('usage: node page.mjs BUILD_WEB_DIR SCREENSHOT.png');
    process.exit(2);
}
const out = resolve(outArg);
const puppeteer = createRequire(join(out, 'package.json'))('puppeteer-core');

// How long a finger stays on a key, and the pause after it.
const kPressMs = 100;
// How long the page may take to show what a test waits for.
const kDeadlineMs = 20000;

const kTypes = {
    '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css',
    '.svg': 'image/svg+xml', '.json': 'application/json', '.sim': 'application/octet-stream',
};

// The build folder as python's http.server serves it, on a port of its own.
function serve(root) {
    const server = createServer((request, response) => {
        const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
        let file = normalize(join(root, path));
        if (file.startsWith(root) && existsSync(file) && statSync(file).isDirectory()) {
            file = join(file, 'index.html');
        }
        if (!file.startsWith(root) || !existsSync(file)) {
            response.writeHead(404).end();
            return;
        }
        response.writeHead(200, { 'Content-Type': kTypes[extname(file)] ?? 'application/octet-stream' });
        createReadStream(file).pipe(response);
    });
    return new Promise((done) => server.listen(0, '127.0.0.1', () => done(server)));
}

let server;
let browser;
let page;
const problems = []; // errors the page reported

before(async () => {
    server = await serve(out);
    const args = ['--disable-gpu', '--hide-scrollbars'];
    if (process.getuid && process.getuid() === 0) {
        args.push('--no-sandbox');
    }
    browser = await puppeteer.launch({
        executablePath: process.env.TQ580_CHROMIUM ?? '/usr/bin/chromium',
        headless: true,
        args,
    });
    page = await browser.newPage();
    // A touch screen as well as the mouse: the page takes both.
    await page.setViewport({ width: 520, height: 760, hasTouch: true });
    page.on('pageerror', (error) => problems.push(String(error)));
    page.on('console', (entry) => {
        if (entry.type() === 'error') {
            problems.push(entry.text());
        }
    });
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await page.waitForFunction(() => document.body.dataset.state === 'running', { timeout: 30000 });
    // The firmware's start: it has cleared the display to 0 and waits in its key loop, halted
    // (run state 4), for the first key.
    await page.waitForFunction(() => {
        const m = window.tq580Page.m;
        return /digits: \| +0\|/.test(m.UTF8ToString(m._tq580_display_text())) && m._tq580_run_state() === 4;
    }, { timeout: kDeadlineMs, polling: 50 });
});

after(async () => {
    await browser?.close();
    server?.close();
});

const pause = (ms) => new Promise((done) => setTimeout(done, ms));

// The middle of the key's artwork on the page.
async function centreOf(caption) {
    const id = await page.evaluate((c) => window.tq580Page.groupOf(c), caption);
    assert.ok(id, `no key "${caption}"`);
    const box = await (await page.$(`#${id}`)).boundingBox();
    return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

// Presses a key where the faceplate draws it, as a mouse would.
async function click(caption) {
    const at = await centreOf(caption);
    await page.mouse.move(at.x, at.y);
    await page.mouse.down();
    await pause(kPressMs);
    await page.mouse.up();
    await pause(kPressMs);
}

async function type(key) {
    await page.keyboard.down(key);
    await pause(kPressMs);
    await page.keyboard.up(key);
    await pause(kPressMs);
}

// The display as the canvas shows it, dot by dot where the module's layout puts the dots, with
// the module's own segments and digits line to compare.
function readDisplay() {
    return page.evaluate(() => {
        const m = window.tq580Page.m;
        const canvas = document.getElementById('lcd');
        const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        const layout = new Int16Array(m.HEAPU8.buffer, m._tq580_segment_layout(), 4 * 600).slice();
        const segments = [...m.HEAPU8.slice(m._tq580_segments(), m._tq580_segments() + 600)];
        const shown = [];
        for (let i = 0; i < 7 * 60; ++i) {
            const x = layout[4 * i + 2] + 1;
            const y = layout[4 * i + 3] + 1;
            const at = 4 * (y * canvas.width + x);
            shown.push(pixels[at] === 0 && pixels[at + 1] === 0 && pixels[at + 2] === 0 ? 1 : 0);
        }
        const text = m.UTF8ToString(m._tq580_display_text());
        const digits = text.split('\n').find((line) => line.startsWith('digits: '));
        return { shown, segments: segments.slice(0, 7 * 60), digits, state: m._tq580_run_state() };
    });
}

// Waits for the display to show these digits: the firmware answers within a few frames, and a
// machine busy with other work takes longer.
async function expectDigits(digits) {
    let display;
    const deadline = Date.now() + kDeadlineMs;
    for (;;) {
        display = await readDisplay();
        if (display.digits === `digits: ${digits}` || Date.now() > deadline) {
            break;
        }
        await pause(100);
    }
    assert.equal(display.digits, `digits: ${digits}`);
    // Allow a frame for the canvas to catch up with the segments.
    await pause(100);
    display = await readDisplay();
    assert.deepEqual(display.shown, display.segments, 'the canvas shows the lit dots');
    assert.ok(display.shown.some((dot) => dot === 1), 'some dots are lit');
    return display;
}

// Waits for the message line to show a text that matches `pattern`, and returns the text.
async function expectMessage(pattern) {
    await page.waitForFunction((source) => new RegExp(source).test(document.getElementById('message').textContent),
        { timeout: kDeadlineMs, polling: 50 }, pattern.source);
    return page.$eval('#message', (m) => m.textContent);
}

// Opens a file of the disk with "Open firmware…".
async function openFile(path) {
    await (await page.$('#firmware')).uploadFile(path);
}

test('keys clicked on the faceplate: 1 + 2 = shows 3', async () => {
    for (const caption of ['1', '+', '2', '=']) {
        await click(caption);
    }
    await expectDigits('|            3|');
});

test('keys typed on the keyboard: 4 / 2 Enter shows 2', async () => {
    for (const key of ['4', '/', '2', 'Enter']) {
        await type(key);
    }
    await expectDigits('|            2|');
    await page.screenshot({ path: screenshotArg });
});

test('with the result shown the chip waits, and the main thread is mostly idle', async () => {
    await pause(500);
    const state = await page.evaluate(() => window.tq580Page.m._tq580_run_state());
    assert.ok(state === 3 || state === 4, `run state ${state}: stopped or halted`);
    const before = await page.metrics();
    const start = Date.now();
    await pause(2000);
    const after = await page.metrics();
    const wall = (Date.now() - start) / 1000;
    const script = after.ScriptDuration - before.ScriptDuration;
    const task = after.TaskDuration - before.TaskDuration;
    console.log(`# over ${wall.toFixed(2)} s: script ${(script * 1000).toFixed(1)} ms, ` +
        `tasks ${(task * 1000).toFixed(1)} ms`);
    assert.ok(script < 0.2 * wall, `script ran ${script} s of ${wall} s`);
    assert.ok(task < 0.5 * wall, `tasks ran ${task} s of ${wall} s`);
});

test('a file that holds no firmware is refused with a message, and the calculator runs on', async () => {
    const input = await page.$('#firmware');
    const empty = join(out, 'empty-test.sim');
    writeFileSync(empty, '');
    try {
        await input.uploadFile(empty);
        await page.waitForFunction(() => document.getElementById('message').classList.contains('error'),
            { timeout: 5000 });
    } finally {
        unlinkSync(empty);
    }
    const message = await page.$eval('#message', (m) => m.textContent);
    assert.match(message, /not a firmware image/);
    await expectDigits('|            2|');
});

test('a file larger than program memory is refused unread, and the calculator runs on', async () => {
    const folder = mkdtempSync(join(tmpdir(), 'tq580-large-'));
    const large = join(folder, 'large.sim');
    writeFileSync(large, '');
    truncateSync(large, 2.2e9); // sparse: 2.2 GB without a byte on the disk
    try {
        await openFile(large);
        const message = await expectMessage(/large\.sim/);
        assert.match(message, /^large\.sim is 2 GiB, larger than a firmware image can be \(4 MiB\)/);
        assert.ok(await page.$eval('#message', (m) => m.classList.contains('error')));
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
    await expectDigits('|            2|');
});

test('a file that cannot be read, or an image without memory for it, is reported and the calculator runs on',
    async () => {
        const rows = [
            // [file name, what fails, message expected]
            ['vanished.sim', 'read', /^vanished\.sim could not be read \(NotReadableError: gone\)/],
            ['roomless.sim', 'memory', /^roomless\.sim could not be loaded \(.*memory.*\)/],
        ];
        for (const [name, failure, expected] of rows) {
            // A file the browser cannot read (removed since it was chosen), or a module whose
            // memory cannot grow: "Open firmware…" given such a file, as the browser gives one.
            await page.evaluate((fileName, fails) => {
                const file = new File([new Uint8Array(64)], fileName);
                const m = window.tq580Page.m;
                const malloc = m._malloc;
                if (fails === 'read') {
                    file.arrayBuffer = () => Promise.reject(new DOMException('gone', 'NotReadableError'));
                } else {
                    m._malloc = () => {
                        m._malloc = malloc;
                        return 0;
                    };
                }
                const input = document.getElementById('firmware');
                Object.defineProperty(input, 'files', { value: [file], configurable: true });
                input.dispatchEvent(new Event('change'));
                delete input.files;
            }, name, failure);
            assert.match(await expectMessage(new RegExp(name.replace('.', '\\.'))), expected, name);
        }
        await expectDigits('|            2|');
    });

// A PNG (base64) decoded by the browser: its size, and whether every pixel is the display canvas's.
function pictureAgainstCanvas(png) {
    return page.evaluate(async (data) => {
        const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
        const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
        const canvas = document.getElementById('lcd');
        const scratch = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
        scratch.drawImage(bitmap, 0, 0);
        const got = scratch.getImageData(0, 0, bitmap.width, bitmap.height).data;
        const shown = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        return { width: bitmap.width, height: bitmap.height, same: got.every((v, i) => v === shown[i]) };
    }, png);
}

test('Copy display puts the display on the clipboard as a PNG of the canvas', async () => {
    const origin = new URL(page.url()).origin;
    await browser.defaultBrowserContext().overridePermissions(origin, ['clipboard-read', 'clipboard-write',
        'clipboard-sanitized-write']);
    await page.click('#copy');
    await page.waitForFunction(() => /clipboard/.test(document.getElementById('message').textContent),
        { timeout: 5000 });
    const copied = await page.evaluate(async () => {
        const [item] = await navigator.clipboard.read();
        const bytes = new Uint8Array(await (await item.getType('image/png')).arrayBuffer());
        return btoa(Array.from(bytes, (b) => String.fromCharCode(b)).join(''));
    });
    assert.deepEqual(await pictureAgainstCanvas(copied), { width: 324, height: 144, same: true });
});

test('without the clipboard, Copy display downloads the PNG of the canvas', async () => {
    const folder = mkdtempSync(join(tmpdir(), 'tq580-download-'));
    try {
        const browserSession = await browser.target().createCDPSession();
        await browserSession.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: folder });
        // A browser that refuses the clipboard, as one without the permission does.
        await page.evaluate(() => {
            navigator.clipboard.write = () => Promise.reject(new DOMException('refused', 'NotAllowedError'));
        });
        await page.click('#copy');
        await page.waitForFunction(() => /saved as/.test(document.getElementById('message').textContent),
            { timeout: 5000 });
        let files = [];
        for (let tries = 0; tries < 50 && !files.includes('tq580-display.png'); ++tries) {
            await pause(100);
            files = readdirSync(folder);
        }
        assert.deepEqual(files, ['tq580-display.png']);
        await page.evaluate(() => delete navigator.clipboard.write);
        const downloaded = readFileSync(join(folder, 'tq580-display.png')).toString('base64');
        assert.deepEqual(await pictureAgainstCanvas(downloaded), { width: 324, height: 144, same: true });
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
});

test('keys tapped on a touch screen, each tap shorter than the minimum hold: CE 6 x 7 = shows 42', async () => {
    for (const caption of ['CE', '6', 'x', '7', '=']) {
        const at = await centreOf(caption);
        await page.touchscreen.tap(at.x, at.y);
    }
    await expectDigits('|           42|');
});

test('every colour\'s faceplate has each key, and the display sits on its window at any zoom', async () => {
    const layout = await page.evaluate(() => window.tq580Page.layout);
    for (const colour of ['gray', 'green', 'pink', 'blue']) {
        await page.select('#colour', colour);
        await page.waitForFunction((c) => document.querySelector('#face svg title')?.textContent.endsWith(c),
            { timeout: 5000 }, colour);
        const missing = await page.evaluate(() =>
            [...window.tq580Page.keyOfGroup.keys()].filter((id) => !document.getElementById(id)));
        assert.deepEqual(missing, [], colour);
    }
    for (const zoom of ['1.4', '1']) {
        await page.select('#zoom', zoom);
        const face = await (await page.$('#face svg')).boundingBox();
        const lcd = await (await page.$('#lcd')).boundingBox();
        const z = Number(zoom);
        assert.ok(Math.abs(face.width - layout.face.width * z) < 1, `face width at ${zoom}`);
        assert.ok(Math.abs(lcd.x - face.x - layout.lcd.x * z) < 1, `display x at ${zoom}`);
        assert.ok(Math.abs(lcd.y - face.y - layout.lcd.y * z) < 1, `display y at ${zoom}`);
        assert.ok(Math.abs(lcd.width - layout.lcd.width * z) < 1, `display width at ${zoom}`);
    }
});

// Whether the faceplate shown is the colour's (its title ends with the colour).
const faceShows = (colour) => document.querySelector('#face svg title')?.textContent.endsWith(colour);

test('a faceplate that arrives after a later choice leaves the later one shown', async () => {
    await page.select('#colour', 'gray');
    await page.waitForFunction(faceShows, { timeout: kDeadlineMs }, 'gray');
    // The green faceplate's response is held back until the pink one is shown.
    let held;
    let greenAsked;
    const asked = new Promise((done) => { greenAsked = done; });
    const holdGreen = (request) => {
        if (!held && request.url().endsWith('/face_green.svg')) {
            held = request;
            greenAsked();
        } else {
            request.continue();
        }
    };
    await page.setRequestInterception(true);
    page.on('request', holdGreen);
    try {
        await page.select('#colour', 'green');
        await asked;
        await page.select('#colour', 'pink');
        await page.waitForFunction(faceShows, { timeout: kDeadlineMs }, 'pink');
        await held.continue();
        held = undefined;
        // Until the green faceplate has arrived and been dealt with, the faceplate is busy; a
        // page that puts the late faceplate up shows another colour meanwhile.
        await page.waitForFunction(() => document.getElementById('face').getAttribute('aria-busy') === 'false' ||
            !document.querySelector('#face svg title')?.textContent.endsWith('pink'), { timeout: kDeadlineMs });
        assert.ok(await page.evaluate(faceShows, 'pink'), 'the faceplate shown is the pink one');
        assert.equal(await page.$eval('#colour', (choice) => choice.value), 'pink');
    } finally {
        page.off('request', holdGreen);
        await held?.continue();
        await page.setRequestInterception(false);
    }
});

// Program words from a fixed seed (xorshift): random bytes, the same on every run.
function randomBytes(count, seed) {
    const bytes = new Uint8Array(count);
    let x = seed;
    for (let i = 0; i < count; ++i) {
        x ^= x << 13;
        x ^= x >>> 17;
        x ^= x << 5;
        bytes[i] = x >>> 24;
    }
    return bytes;
}

test('random bytes run with a word that they do not look like firmware; the demo firmware without one', async () => {
    const folder = mkdtempSync(join(tmpdir(), 'tq580-random-'));
    const random = join(folder, 'random.sim');
    writeFileSync(random, randomBytes(8192, 580));
    try {
        await openFile(random);
        const message = await expectMessage(/random\.sim/);
        assert.match(message, /^random\.sim does not look like firmware: .+; it runs all the same\./);
        assert.ok(await page.$eval('#message', (m) => m.classList.contains('error')));
    } finally {
        rmSync(folder, { recursive: true, force: true });
    }
    await openFile(join(out, 'ZR907.sim'));
    assert.equal(await expectMessage(/ZR907\.sim/), 'Running ZR907.sim.');
    assert.ok(!(await page.$eval('#message', (m) => m.classList.contains('error'))));
    await expectDigits('|            0|');
});

test('the page reported no errors', () => {
    assert.deepEqual(problems, []);
});
