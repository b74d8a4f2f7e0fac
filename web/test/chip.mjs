// The web module as the tests drive it: loading the module and an image, keys by caption, runs
// of passes, and the key schedule of `tq580 run --keys`.
import { createRequire } from 'node:module';
import { resolve } from 'node:path';

// The front panel's timing as the native tests use it (tests/firmware/CalculatorSupport.h):
// each key held this many passes and as many between keys, the first after one gap, and the
// display read this many passes after the last key's gap.
export const kKeyHoldPasses = 210000;
export const kSettlePasses = 1000000;

// Results of tq580_run_passes.
export const kRunEnded = 0;
export const kRunDone = 1;
export const kRunStopped = 2;

// The module's factory from its .js file, as Node loads a script a page would load.
export async function loadModule(path) {
    const createModule = createRequire(import.meta.url)(resolve(path));
    return createModule();
}

export class Chip {
    constructor(module) {
        this.module = module;
    }

    // An image file's bytes, scrambled as files are unless `scrambled` is false.
    load(image, scrambled = true) {
        const m = this.module;
        const at = m._malloc(image.length);
        m.HEAPU8.set(image, at);
        const words = m._tq580_load_image(at, image.length, scrambled ? 1 : 0);
        m._free(at);
        return words;
    }

    // As the tool's --keys finds a caption.
    key(caption) {
        const index = this.module.ccall('tq580_key_by_caption', 'number', ['string'], [caption]);
        return index < 0 ? undefined : index;
    }

    run(passes) {
        const result = this.module._tq580_run_passes(passes);
        if (result === kRunEnded) {
            throw new Error(`the chip ended at pass ${this.module._tq580_passes()}`);
        }
        return result;
    }

    text() {
        return this.module.UTF8ToString(this.module._tq580_display_text());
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
        return this.text();
    }
}
