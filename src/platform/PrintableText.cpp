#include "platform/PrintableText.h"

#include <cstdint>
#include <cstdio>

namespace tq580 {
namespace {

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

void AppendEscaped(std::string& out, std::string_view bytes) {
    for (const char c : bytes) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
        out += escaped;
    }
}

void AppendPrintable(std::string& out, std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = Utf8SequenceLength(text.substr(i));
        // C0 controls and DEL are one byte; the C1 controls U+0080..U+009F are 0xC2 0x80..0x9F.
        const bool control =
            byte < 0x20 || byte == 0x7F ||
            (byte == 0xC2 && length == 2 && static_cast<unsigned char>(text[i + 1]) < 0xA0);
        if (length == 0) {
            AppendEscaped(out, text.substr(i, 1));
            i += 1;
        } else if (control) {
            AppendEscaped(out, text.substr(i, length));
            i += length;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
}

} // namespace

std::size_t Utf8SequenceLength(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80) {
        return 1;
    }
    // The multi-byte forms: the lead byte's mask and pattern, the sequence's length and its
    // smallest code point (a value below it is an overlong form).
    struct Form {
        unsigned char mask, pattern;
        std::size_t length;
        std::uint32_t low;
    };
    static constexpr Form kForms[] = {
        {0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800}, {0xF8, 0xF0, 4, 0x10000}};
    const Form* form = nullptr;
    for (const Form& candidate : kForms) {
        if ((lead & candidate.mask) == candidate.pattern) {
            form = &candidate;
        }
    }
    if (form == nullptr) {
        return 0; // a continuation byte, or 0xF8..0xFF
    }
    const std::size_t length = form->length;
    std::uint32_t value = lead & static_cast<unsigned char>(~form->mask);
    if (text.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!IsContinuation(byte)) {
            return 0;
        }
        value = (value << 6) | (byte & 0x3Fu);
    }
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    if (value < form->low || surrogate || value > 0x10FFFF) {
        return 0;
    }
    return length;
}

std::string PrintableText(std::string_view text, std::size_t maxBytes) {
    std::string out;
    if (text.size() <= maxBytes) {
        AppendPrintable(out, text);
        return out;
    }
    // Both ends stay, cut where no UTF-8 sequence is split: the start of a message says what
    // is wrong, its end where (a macro note).
    std::size_t head = maxBytes / 2;
    while (head > 0 && IsContinuation(static_cast<unsigned char>(text[head]))) {
        --head;
    }
    std::size_t tail = text.size() - maxBytes / 2;
    while (tail < text.size() && IsContinuation(static_cast<unsigned char>(text[tail]))) {
        ++tail;
    }
    AppendPrintable(out, text.substr(0, head));
    out += " ... (" + std::to_string(tail - head) + " bytes left out) ... ";
    AppendPrintable(out, text.substr(tail));
    return out;
}

} // namespace tq580
