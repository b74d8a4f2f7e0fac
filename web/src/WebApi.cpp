// The module's C interface: one calculator per module instance (a page that wants two creates
// the module twice). Counts of passes travel as doubles, exact up to 2^53, so that JavaScript
// needs no BigInt. Buffers handed out stay valid until the next call of the same function; read
// them through the module's HEAPU8 as it is after the call, since memory may have grown.

#include "WebChip.h"
#include "display/DisplayPicture.h"
#include "display/LcdSegmentTable.h"
#include "engine/FirmwareCheck.h"
#include "formats/FirmwareImage.h"
#include "keypad/Keypad.h"

#include <cmath>
#include <emscripten/emscripten.h>
#include <string>

using tq580::web::WebChip;

namespace {

WebChip& Chip() {
    static WebChip chip;
    return chip;
}

std::uint64_t PassCount(double passes) {
    return passes > 0.0 && std::isfinite(passes) ? static_cast<std::uint64_t>(passes) : 0;
}

// The picture's size is the background artwork's.
const tq580::RgbPicture& BlankPicture() {
    static const tq580::RgbPicture blank = tq580::RenderDisplayPicture({});
    return blank;
}

} // namespace

extern "C" {

// The bytes of an image file (scrambled unless `scrambled` is 0); returns its word count, 0
// when it holds none.
EMSCRIPTEN_KEEPALIVE int tq580_load_image(const std::uint8_t* bytes, int length, int scrambled) {
    if (bytes == nullptr || length <= 0) {
        return 0;
    }
    return static_cast<int>(
        Chip().LoadImage({bytes, static_cast<std::size_t>(length)}, scrambled != 0));
}

// The most bytes of an image file the loader reads (program memory's 2 M words): a page need
// not read more of a file, and a longer file is no image of this chip.
EMSCRIPTEN_KEEPALIVE double tq580_image_file_bytes() {
    return static_cast<double>(tq580::kImageFileReadBytes);
}

// Why the image loaded last does not look like firmware, as the end of a sentence ("word 0,
// where the chip starts, holds ..."), or "" when it does. It runs all the same.
EMSCRIPTEN_KEEPALIVE const char* tq580_image_doubt() {
    static std::string doubt;
    doubt = tq580::DescribeFirmwareDoubt(Chip().ImageDoubt());
    return doubt.c_str();
}

// The "on" key's restart.
EMSCRIPTEN_KEEPALIVE void tq580_restart() {
    Chip().Restart();
}

// 0: the chip ended (invalid instruction), 1: all passes ran, 2: the chip is stopped and
// waits for a key.
EMSCRIPTEN_KEEPALIVE int tq580_run_passes(double passes) {
    return Chip().RunPasses(PassCount(passes));
}

EMSCRIPTEN_KEEPALIVE int tq580_run_milliseconds(double milliseconds) {
    return Chip().RunMilliseconds(milliseconds);
}

EMSCRIPTEN_KEEPALIVE double tq580_passes_per_second() {
    return WebChip::PassesPerSecond();
}

// Passes since the load.
EMSCRIPTEN_KEEPALIVE double tq580_passes() {
    return static_cast<double>(Chip().Passes());
}

// Keys by the front panel's index, 0..31 (31 is "on").
EMSCRIPTEN_KEEPALIVE void tq580_press_key(int key) {
    Chip().PressKey(key);
}

EMSCRIPTEN_KEEPALIVE void tq580_release_key(int key) {
    Chip().ReleaseKey(key);
}

EMSCRIPTEN_KEEPALIVE void tq580_set_minimum_hold(double passes) {
    Chip().SetMinimumHold(PassCount(passes));
}

EMSCRIPTEN_KEEPALIVE int tq580_key_held() {
    return Chip().HeldKey();
}

EMSCRIPTEN_KEEPALIVE int tq580_key_count() {
    return tq580::kKeyCount;
}

// The caption of key `key` ("1", "sqrt", "on"), or "" for no key.
EMSCRIPTEN_KEEPALIVE const char* tq580_key_caption(int key) {
    static std::string caption;
    caption = key >= 0 && key < tq580::kKeyCount
                  ? std::string(tq580::Keypad()[static_cast<std::size_t>(key)].caption)
                  : std::string();
    return caption.c_str();
}

// The id of key `key`'s group in the faceplate artwork ("_btn_7"), where a page finds the key
// under the pointer, or "" for no key.
EMSCRIPTEN_KEEPALIVE const char* tq580_key_artwork_group(int key) {
    static std::string group;
    group = key >= 0 && key < tq580::kKeyCount
                ? std::string(tq580::Keypad()[static_cast<std::size_t>(key)].artworkGroup)
                : std::string();
    return group.c_str();
}

// The key with this caption as `tq580 run --keys` finds it (an exact match first, then one that
// differs in letter case only), or -1.
EMSCRIPTEN_KEEPALIVE int tq580_key_by_caption(const char* caption) {
    return caption == nullptr ? -1 : tq580::KeyByCaption(caption).value_or(-1);
}

// 1 main clock, 2 sub clock, 3 stopped, 4 halted.
EMSCRIPTEN_KEEPALIVE int tq580_run_state() {
    return static_cast<int>(Chip().State());
}

EMSCRIPTEN_KEEPALIVE double tq580_program_counter() {
    return static_cast<double>(Chip().ProgramCounter());
}

// The LCD readout of bank 0: 160 32-bit words.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* tq580_lcd_readout() {
    return Chip().LcdReadout().data();
}

// The 600 segments, index row × 60 + column: 1 lit, 0 dark or absent.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* tq580_segments() {
    static std::array<std::uint8_t, tq580::kLcdSegments> segments{};
    const std::bitset<tq580::kLcdSegments> lit = Chip().LitSegments();
    for (std::size_t i = 0; i < segments.size(); ++i) {
        segments[i] = lit[i] ? 1 : 0;
    }
    return segments.data();
}

// Where each of the 600 segments is drawn: four 16-bit numbers a segment, index row × 60 +
// column: 1 when the display has it (else 0), its image (the dot bitmap or an icon's, as
// LcdSegmentTable.h numbers them), and the top-left of that image in the unscaled display.
EMSCRIPTEN_KEEPALIVE const std::int16_t* tq580_segment_layout() {
    static const std::array<std::int16_t, 4 * tq580::kLcdSegments> layout = [] {
        std::array<std::int16_t, 4 * tq580::kLcdSegments> table{};
        for (std::size_t i = 0; i < tq580::LcdSegmentTable().size(); ++i) {
            const tq580::LcdSegment& s = tq580::LcdSegmentTable()[i];
            table[4 * i] = s.present ? 1 : 0;
            table[4 * i + 1] = static_cast<std::int16_t>(s.bitmapId);
            table[4 * i + 2] = s.x;
            table[4 * i + 3] = s.y;
        }
        return table;
    }();
    return layout.data();
}

// The display drawn as the window draws it at zoom 1 and as recordings show it: width × height
// pixels of four bytes, red, green, blue and 255, rows top first (a canvas's ImageData).
EMSCRIPTEN_KEEPALIVE const std::uint8_t* tq580_display_picture() {
    static std::vector<std::uint8_t> rgba;
    const tq580::RgbPicture picture = tq580::RenderDisplayPicture(Chip().LitSegments());
    rgba.resize(4 * picture.pixels.size());
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const std::uint32_t pixel = picture.pixels[i];
        rgba[4 * i] = static_cast<std::uint8_t>(pixel >> 16);
        rgba[4 * i + 1] = static_cast<std::uint8_t>(pixel >> 8);
        rgba[4 * i + 2] = static_cast<std::uint8_t>(pixel);
        rgba[4 * i + 3] = 255;
    }
    return rgba.data();
}

EMSCRIPTEN_KEEPALIVE int tq580_picture_width() {
    return BlankPicture().width;
}

EMSCRIPTEN_KEEPALIVE int tq580_picture_height() {
    return BlankPicture().height;
}

// The display as `tq580 run --lcd-text` prints it.
EMSCRIPTEN_KEEPALIVE const char* tq580_display_text() {
    static std::string text;
    text = Chip().DisplayText();
    return text.c_str();
}

} // extern "C"
