// The calculator in a page: the chip module (tq580-chip.js) driven from the animation frames,
// the faceplate's keys pressed by pointer, touch and keyboard, and the display drawn on a canvas
// over the faceplate's display window.
import { captionForKey } from './keyboard.js';

// A frame runs the chip time since the last frame, but never more than this: a tab in the
// background gets few frames, and the chip should not then run minutes at once.
const kLongestFrameMs = 100;
const kDemoImage = 'ZR907.sim';

const face = document.getElementById('face');
const calculator = document.getElementById('calculator');
const canvas = document.getElementById('lcd');
const message = document.getElementById('message');
const colourChoice = document.getElementById('colour');
const zoomChoice = document.getElementById('zoom');

function say(text, isError = false) {
    message.textContent = text;
    message.classList.toggle('error', isError);
}

// The faceplate and the display window's place on it, in faceplate pixels (layout.json, made
// by the build from the window's layout).
async function fetchLayout() {
    const response = await fetch('layout.json');
    if (!response.ok) {
        throw new Error(`layout.json: ${response.status}`);
    }
    return response.json();
}

class Page {
    constructor(module, layout) {
        this.m = module;
        this.layout = layout;
        this.width = module._tq580_picture_width();
        this.height = module._tq580_picture_height();
        this.context = canvas.getContext('2d');
        this.picture = this.context.createImageData(this.width, this.height);
        this.shownSegments = null; // the segments drawn last, to draw only when they change
        this.loaded = false;
        this.ended = false;
        this.doubt = ''; // the warning about the image running, when it does not look like firmware
        this.lastFrame = null;
        // The key of each artwork group, from the module's keypad table.
        this.keyOfGroup = new Map();
        for (let key = 0; key < module._tq580_key_count(); ++key) {
            const group = module.UTF8ToString(module._tq580_key_artwork_group(key));
            this.keyOfGroup.set(group, key);
        }
        this.pointerKeys = new Map(); // pointerId -> key
        this.keyboardKeys = new Map(); // KeyboardEvent.code -> key
        canvas.width = this.width;
        canvas.height = this.height;
        const { face: f, lcd } = layout;
        canvas.style.left = `${(100 * lcd.x) / f.width}%`;
        canvas.style.top = `${(100 * lcd.y) / f.height}%`;
        canvas.style.width = `${(100 * lcd.width) / f.width}%`;
        canvas.style.height = `${(100 * lcd.height) / f.height}%`;
    }

    // Loads an image file's bytes; false when it holds no program (the chip keeps the last).
    // `name` names the file in the warning about an image that does not look like firmware,
    // kept in this.doubt: the chip runs such an image all the same, as the window does. Throws
    // when the module has no memory for the bytes.
    load(bytes, name) {
        const m = this.m;
        if (bytes.length === 0) {
            return false;
        }
        const at = m._malloc(bytes.length);
        if (!at) {
            throw new Error('there is not enough memory for it');
        }
        let words;
        try {
            m.HEAPU8.set(bytes, at);
            words = m._tq580_load_image(at, bytes.length, 1);
        } finally {
            m._free(at);
        }
        if (words > 0) {
            this.loaded = true;
            this.ended = false;
            this.shownSegments = null;
            const doubt = m.UTF8ToString(m._tq580_image_doubt());
            this.doubt = doubt ? `${name} does not look like firmware: ${doubt}; it runs all the same.` : '';
        }
        return words > 0;
    }

    keyByCaption(caption) {
        return this.m.ccall('tq580_key_by_caption', 'number', ['string'], [caption]);
    }

    // The artwork group of the key with this caption, or undefined.
    groupOf(caption) {
        const key = this.keyByCaption(caption);
        return [...this.keyOfGroup].find(([, k]) => k === key)?.[0];
    }

    press(key) {
        if (this.loaded && key >= 0) {
            this.m._tq580_press_key(key);
        }
    }

    release(key) {
        if (this.loaded && key >= 0) {
            this.m._tq580_release_key(key);
        }
    }

    frame(now) {
        const elapsed = this.lastFrame === null ? 0 : Math.min(Math.max(now - this.lastFrame, 0), kLongestFrameMs);
        this.lastFrame = now;
        if (this.loaded && !this.ended && elapsed > 0) {
            if (this.m._tq580_run_milliseconds(elapsed) === 0) {
                this.ended = true;
                const stopped = `The chip stopped at an invalid instruction (address ${this.m._tq580_program_counter()}); press ON to restart.`;
                say(this.doubt ? `${this.doubt} ${stopped}` : stopped, true);
            }
        }
        this.draw();
    }

    // Draws the display when its segments changed since the last drawing.
    draw() {
        const m = this.m;
        const at = m._tq580_segments();
        const segments = m.HEAPU8.subarray(at, at + 600);
        if (this.shownSegments && segments.every((s, i) => s === this.shownSegments[i])) {
            return;
        }
        this.shownSegments = segments.slice();
        const pixels = m._tq580_display_picture();
        this.picture.data.set(m.HEAPU8.subarray(pixels, pixels + 4 * this.width * this.height));
        this.context.putImageData(this.picture, 0, 0);
    }
}

// The faceplate of a colour, fetched and made ready to show.
async function fetchFace(colour) {
    const response = await fetch(`face_${colour}.svg`);
    if (!response.ok) {
        throw new Error(`face_${colour}.svg: ${response.status}`);
    }
    const svg = new DOMParser().parseFromString(await response.text(), 'image/svg+xml').documentElement;
    svg.removeAttribute('width');
    svg.removeAttribute('height');
    svg.setAttribute('preserveAspectRatio', 'none');
    return document.importNode(svg, true);
}

// Faceplates asked for: the last one asked for is the one shown, whatever order they arrive in,
// so a faceplate that arrives after a later choice is dropped (and so is its failure). The
// faceplate is aria-busy while any is on its way.
const faces = { asked: 0, pending: 0 };

// Shows the faceplate of a colour; its key groups are found by id when pressed.
async function showFace(colour) {
    const request = ++faces.asked;
    ++faces.pending;
    face.setAttribute('aria-busy', 'true');
    try {
        const svg = await fetchFace(colour);
        if (request === faces.asked) {
            face.replaceChildren(svg);
        }
    } catch (error) {
        if (request === faces.asked) {
            throw error;
        }
    } finally {
        if (--faces.pending === 0) {
            face.setAttribute('aria-busy', 'false');
        }
    }
}

function setZoom(layout, zoom) {
    calculator.style.width = `${layout.face.width * zoom}px`;
    calculator.style.height = `${layout.face.height * zoom}px`;
}

function connectKeys(page) {
    const groupOf = (target) => (target instanceof Element ? target.closest('g[id^="_btn_"]') : null);
    face.addEventListener('pointerdown', (event) => {
        const group = groupOf(event.target);
        if (!group || !page.keyOfGroup.has(group.id) || event.button > 0) {
            return;
        }
        event.preventDefault();
        face.setPointerCapture(event.pointerId);
        const key = page.keyOfGroup.get(group.id);
        page.pointerKeys.set(event.pointerId, { key, group });
        group.classList.add('pressed');
        page.press(key);
    });
    const up = (event) => {
        const held = page.pointerKeys.get(event.pointerId);
        if (held) {
            page.pointerKeys.delete(event.pointerId);
            held.group.classList.remove('pressed');
            page.release(held.key);
        }
    };
    face.addEventListener('pointerup', up);
    face.addEventListener('pointercancel', up);
    face.addEventListener('contextmenu', (event) => event.preventDefault());

    document.addEventListener('keydown', (event) => {
        // The controls keep their own keys (Space and Enter on a focused button click it).
        if (event.target instanceof Element && event.target.closest('#controls')) {
            return;
        }
        const caption = captionForKey(event);
        if (caption === undefined) {
            return;
        }
        event.preventDefault();
        if (event.repeat || page.keyboardKeys.has(event.code)) {
            return;
        }
        const key = page.keyByCaption(caption);
        page.keyboardKeys.set(event.code, key);
        page.press(key);
    });
    document.addEventListener('keyup', (event) => {
        if (page.keyboardKeys.has(event.code)) {
            page.release(page.keyboardKeys.get(event.code));
            page.keyboardKeys.delete(event.code);
        }
    });
    // Keys still down when the page loses the keyboard are let go.
    window.addEventListener('blur', () => {
        for (const key of page.keyboardKeys.values()) {
            page.release(key);
        }
        page.keyboardKeys.clear();
    });
}

// The display as a PNG: on the clipboard where the browser allows it, else as a download.
async function copyDisplay() {
    const blob = await new Promise((resolve) => canvas.toBlob(resolve, 'image/png'));
    if (!blob) {
        say('The display could not be made into a picture.', true);
        return;
    }
    try {
        await navigator.clipboard.write([new ClipboardItem({ 'image/png': blob })]);
        say('The display is on the clipboard.');
    } catch {
        const link = document.createElement('a');
        link.href = URL.createObjectURL(blob);
        link.download = 'tq580-display.png';
        link.click();
        setTimeout(() => URL.revokeObjectURL(link.href), 10000);
        say('The display was saved as tq580-display.png.');
    }
}

function connectControls(page, layout) {
    const saved = (name, fallback) => {
        try {
            return localStorage.getItem(`tq580.${name}`) ?? fallback;
        } catch {
            return fallback;
        }
    };
    const save = (name, value) => {
        try {
            localStorage.setItem(`tq580.${name}`, value);
        } catch {
            // Storage may be off: the choice then lasts as long as the page.
        }
    };
    colourChoice.value = saved('colour', 'blue');
    if (!colourChoice.value) {
        colourChoice.value = 'blue';
    }
    zoomChoice.value = saved('zoom', '1');
    if (!zoomChoice.value) {
        zoomChoice.value = '1';
    }
    colourChoice.addEventListener('change', () => {
        save('colour', colourChoice.value);
        showFace(colourChoice.value).catch((error) => say(String(error), true));
    });
    zoomChoice.addEventListener('change', () => {
        save('zoom', zoomChoice.value);
        setZoom(layout, Number(zoomChoice.value));
    });
    setZoom(layout, Number(zoomChoice.value));
    document.getElementById('copy').addEventListener('click', () => copyDisplay());
    document.getElementById('firmware').addEventListener('change', (event) => {
        const file = event.target.files[0];
        event.target.value = '';
        if (file) {
            openFirmware(page, file).catch((error) =>
                say(`${file.name} could not be opened (${error}). The calculator keeps the firmware it ran.`, true));
        }
    });
}

// A size as people read it: "512 bytes", "4 MiB", "2.1 GiB".
function sizeText(bytes) {
    const units = ['bytes', 'KiB', 'MiB', 'GiB', 'TiB'];
    let size = bytes;
    let unit = 0;
    while (size >= 1024 && unit < units.length - 1) {
        size /= 1024;
        ++unit;
    }
    return `${unit === 0 ? size : Number(size.toFixed(1))} ${units[unit]}`;
}

// Runs the firmware of a file the user chose. A file longer than program memory is no image of
// this chip, so it is refused before a byte is read: reading a file of gigabytes would take the
// tab's memory, and the loader would keep its first 4 MiB only.
async function openFirmware(page, file) {
    const keeps = 'The calculator keeps the firmware it ran.';
    const largest = page.m._tq580_image_file_bytes();
    if (file.size > largest) {
        say(`${file.name} is ${sizeText(file.size)}, larger than a firmware image can be (${sizeText(largest)}). ${keeps}`, true);
        return;
    }
    let bytes;
    try {
        bytes = new Uint8Array(await file.arrayBuffer());
    } catch (error) {
        say(`${file.name} could not be read (${error}). ${keeps}`, true);
        return;
    }
    let loaded;
    try {
        loaded = page.load(bytes, file.name);
    } catch (error) {
        say(`${file.name} could not be loaded (${error.message ?? error}). ${keeps}`, true);
        return;
    }
    if (!loaded) {
        say(`${file.name} is not a firmware image: it holds no program. ${keeps}`, true);
    } else if (page.doubt) {
        say(page.doubt, true);
    } else {
        say(`Running ${file.name}.`);
    }
}

async function main() {
    const [module, layout] = await Promise.all([createTq580Chip(), fetchLayout()]);
    const page = new Page(module, layout);
    window.tq580Page = page; // for the browser test and for a look from the console
    connectControls(page, layout);
    connectKeys(page);
    await showFace(colourChoice.value);
    const loop = (now) => {
        page.frame(now);
        requestAnimationFrame(loop);
    };
    requestAnimationFrame(loop);

    const response = await fetch(kDemoImage);
    if (!response.ok) {
        say(`The demo firmware ${kDemoImage} was not found (${response.status}); open a .sim file.`, true);
        return;
    }
    if (page.load(new Uint8Array(await response.arrayBuffer()), kDemoImage)) {
        say(page.doubt || 'Running the demo firmware.', page.doubt !== '');
        document.body.dataset.state = 'running';
    } else {
        say(`The demo firmware ${kDemoImage} holds no program; open a .sim file.`, true);
    }
}

main().catch((error) => say(`The calculator could not start: ${error}`, true));
