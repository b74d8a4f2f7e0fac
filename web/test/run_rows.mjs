// Runs the demo calculator's shared firmware rows (tests/firmware/calculator_rows.tsv) through
// the WebAssembly module, with the keys held and spaced as the native tests hold them, and
// compares the display's indicator and digit lines with the rows. The native tests run the same
// rows through `tq580 run --lcd-text`; both decode the display with the same code.
// Usage: node run_rows.mjs MODULE.js IMAGE.sim ROWS.tsv
// Exits 1 on any mismatch, 2 on a usage or file problem.
import { createRequire } from 'node:module';
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';

// The front panel's timing as the native tests use it (tests/firmware/CalculatorSupport.h):
// each key held this many passes and as many between keys, the first after one gap, and the
// display read this many passes after the last key's gap.
const kKeyHoldPasses = 210000;
const kSettlePasses = 1000000;

// Run results of tq580_run_passes.
const kRunEnded = 0;

function fail(message) {
    console.error(`run_rows: ${message}`);
    process.exit(2);
}

// Rows: keys, indicators, digits, separated by tabs; '#' starts a comment line.
function readRows(path) {
    const rows = [];
    readFileSync(path, 'utf8').split('\n').forEach((line, index) => {
        if (line.trim() === '' || line.startsWith('#')) {
            return;
        }
        const fields = line.split('\t');
        if (fields.length !== 3) {
            fail(`${path}:${index + 1}: expected keys, indicators and digits separated by tabs`);
        }
        rows.push({ keys: fields[0], indicators: fields[1], digits: fields[2] });
    });
    return rows;
}

// The lines "indicators: ..." and "digits: |...|" of the display text.
function lineAfter(text, prefix) {
    const line = text.split('\n').find((l) => l.startsWith(prefix));
    return line === undefined ? undefined : line.slice(prefix.length);
}

class Chip {
    constructor(module) {
        this.module = module;
    }

    load(image) {
        const m = this.module;
        const at = m._malloc(image.length);
        m.HEAPU8.set(image, at);
        const words = m._tq580_load_image(at, image.length, 1);
        m._free(at);
        return words;
    }

    // As the tool's --keys finds a caption.
    key(caption) {
        const index = this.module.ccall('tq580_key_by_caption', 'number', ['string'], [caption]);
        return index < 0 ? undefined : index;
    }

    run(passes) {
        if (this.module._tq580_run_passes(passes) === kRunEnded) {
            throw new Error(`the chip ended at pass ${this.module._tq580_passes()}`);
        }
    }

    // The schedule of `tq580 run --keys` with --hold and --gap of kKeyHoldPasses: key i is
    // pressed before pass 1 + gap + i × (hold + gap) and released hold passes later; the run
    // ends after (count + 1) × (hold + gap) + settle passes.
    runKeys(captions) {
        const m = this.module;
        m._tq580_set_minimum_hold(kKeyHoldPasses);
        const keys = captions.map((caption) => {
            const index = this.key(caption);
            if (index === undefined) {
                throw new Error(`no key "${caption}"`);
            }
            return index;
        });
        for (const key of keys) {
            this.run(kKeyHoldPasses); // the gap before the key
            m._tq580_press_key(key);
            m._tq580_release_key(key);
            this.run(kKeyHoldPasses); // the hold
        }
        const total = (keys.length + 1) * 2 * kKeyHoldPasses + kSettlePasses;
        this.run(total - m._tq580_passes());
        return m.UTF8ToString(m._tq580_display_text());
    }
}

const [modulePath, imagePath, rowsPath] = process.argv.slice(2);
if (!modulePath || !imagePath || !rowsPath) {
    fail('usage: node run_rows.mjs MODULE.js IMAGE.sim ROWS.tsv');
}
const createModule = createRequire(import.meta.url)(resolve(modulePath));
const module = await createModule();
const chip = new Chip(module);
const image = readFileSync(imagePath);
const rows = readRows(rowsPath);
if (rows.length === 0) {
    fail(`${rowsPath} holds no rows`);
}

let failures = 0;
for (const row of rows) {
    if (chip.load(image) === 0) {
        fail(`${imagePath} holds no program words`);
    }
    let text;
    try {
        text = chip.runKeys(row.keys.split(' ').filter((c) => c !== ''));
    } catch (error) {
        console.log(`FAIL "${row.keys}": ${error.message}`);
        ++failures;
        continue;
    }
    const indicators = lineAfter(text, 'indicators: ');
    const digits = lineAfter(text, 'digits: ');
    if (indicators === row.indicators && digits === row.digits) {
        console.log(`ok   "${row.keys}"  ${digits}  ${indicators}`);
    } else {
        console.log(`FAIL "${row.keys}": expected ${row.digits} ${row.indicators}, ` +
                    `got ${digits} ${indicators}\n${text}`);
        ++failures;
    }
}
console.log(`${rows.length - failures} of ${rows.length} rows as expected`);
process.exit(failures === 0 ? 0 : 1);
