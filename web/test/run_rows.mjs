// Runs the demo calculator's shared firmware rows (tests/firmware/calculator_rows.tsv) through
// the WebAssembly module, with the keys held and spaced as the native tests hold them, and
// compares the display's indicator and digit lines with the rows. The native tests run the same
// rows through `tq580 run --lcd-text`; both decode the display with the same code.
// Usage: node run_rows.mjs MODULE.js IMAGE.sim ROWS.tsv
// Exits 1 on any mismatch, 2 on a usage or file problem.
import { readFileSync } from 'node:fs';
import { Chip, loadModule } from './chip.mjs';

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

const [modulePath, imagePath, rowsPath] = process.argv.slice(2);
if (!modulePath || !imagePath || !rowsPath) {
    fail('usage: node run_rows.mjs MODULE.js IMAGE.sim ROWS.tsv');
}
const chip = new Chip(await loadModule(modulePath));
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
