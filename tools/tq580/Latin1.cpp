/*
 * Converts UTF-8 text to one byte per character for U+0000..U+00FF and back again, escaping the
 * bytes that would break a one-line quoted display.
 */
#include "Latin1.h"

#include <cstdio>

namespace tq580::tool {

std::optional<std::string> Latin1FromUtf8(std::string_view utf8) {
    std::string bytes;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            bytes += static_cast<char>(lead);
            continue;
        }
        // Characters U+0080..U+00FF are the two-byte sequences C2 80 .. C3 BF.
        if ((lead != 0xC2 && lead != 0xC3) || i + 1 >= utf8.size()) {
            return std::nullopt;
        }
        const auto next = static_cast<unsigned char>(utf8[++i]);
        // A second byte outside 80..BF rejects the whole text rather than skipping the character.
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        // The lead's low two bits and the continuation's low six bits form the byte: C3 A9 gives
        // (3 << 6) | 0x29 = 0xE9.
        bytes += static_cast<char>(((lead & 0x03) << 6) | (next & 0x3F));
    }
    return bytes;
}

std::string PrintableFromLatin1(std::string_view latin1) {
    std::string text;
    for (const char c : latin1) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '"' || byte == '\\') {
            text += '\\';
            text += c;
        } else if (byte < 0x20 || (byte >= 0x7F && byte < 0xA0)) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        } else if (byte < 0x80) {
            text += c;
        } else {
            // Bytes A0..FF are re-encoded as two UTF-8 bytes: 0xE9 gives C3 A9.
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

} // namespace tq580::tool
