#include "frontend/debugger/ShownName.h"

namespace tq580 {
namespace {

constexpr std::string_view kEllipsis = "\u2026";

bool StartsCharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

} // namespace

std::string ShownName(std::string_view name) {
    // Labels are ASCII, but a character is counted as one whatever its bytes.
    std::size_t characters = 0;
    std::size_t cut = name.size();
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (!StartsCharacter(name[i])) {
            continue;
        }
        if (characters == kMaxShownNameChars - 1) {
            cut = i;
        }
        if (++characters > kMaxShownNameChars) {
            return std::string(name.substr(0, cut)) + std::string(kEllipsis);
        }
    }
    return std::string(name);
}

} // namespace tq580
