// The labels of the loaded firmware for the debugger: read from NAME.sym beside the image
// NAME.sim, looked up both ways (address to label for the listing, label to address for "Go to").
#pragma once

#include "asm/InstructionText.h"

#include <QString>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace tq580 {

struct DebugSymbols {
    // One name an address, for labels and target operands: a global label before a local one,
    // as the views show it (ShownName.h), since the listing copies it for every line.
    assembly::AddressNames names;
    // Every name whole, for "Go to"; a name too long to show whole is here shortened as well.
    std::map<std::string, std::uint32_t, std::less<>> addresses;

    bool Empty() const { return addresses.empty(); }
    // The label at `address` as the views show it, or an empty string.
    QString NameAt(std::uint32_t address) const;
};

struct SymbolLoad {
    DebugSymbols symbols;
    QString note; // a one-line note when the file is there but unreadable or bad; else empty
};

// The symbol file that belongs to a firmware image: the same name with ".sym".
std::filesystem::path SymbolFileFor(const std::filesystem::path& image);

// Reads the symbol file beside `image`. A missing file gives no symbols and no note; a bad one
// gives no symbols and a note.
SymbolLoad LoadSymbolsBeside(const std::filesystem::path& image);

// What the "Go to" field means: a label when one has that name, else a hexadecimal word
// address ("1A4", "0x1A4"); nothing for anything else.
std::optional<std::uint32_t> ResolveLocation(const QString& text, const DebugSymbols& symbols);

} // namespace tq580
