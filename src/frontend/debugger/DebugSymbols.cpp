#include "frontend/debugger/DebugSymbols.h"

#include "asm/SymbolFile.h"
#include "frontend/debugger/ShownName.h"
#include "platform/OutsideFile.h"
#include "ui/ShownText.h"

#include <QFile>
#include <string_view>

namespace tq580 {
namespace {

// Larger than any program address: a file that asks for more is not one of this chip's.
constexpr std::uint32_t kAddressLimit = 0x200000;
// A symbol file of a firmware is small; a huge file is not one.
constexpr std::uint64_t kMaxSymbolFileBytes = 16 * 1024 * 1024;

bool IsLocal(std::string_view name) {
    return name.find('.') != std::string_view::npos;
}

} // namespace

QString DebugSymbols::NameAt(std::uint32_t address) const {
    const auto found = names.find(address);
    return found == names.end() ? QString() : QString::fromStdString(found->second);
}

std::filesystem::path SymbolFileFor(const std::filesystem::path& image) {
    std::filesystem::path symbols = image;
    symbols.replace_extension(".sym");
    return symbols;
}

SymbolLoad LoadSymbolsBeside(const std::filesystem::path& image) {
    SymbolLoad load;
    const std::filesystem::path path = SymbolFileFor(image);
    if (image.empty()) {
        return load;
    }
    // A device or a FIFO in the symbol file's place is refused unread: one would feed the
    // parser without end, the other would stop the window until someone writes to it.
    const OutsideFile file = ReadOutsideFile(path, kMaxSymbolFileBytes);
    const QString fileName = ShownText(path.native());
    if (file.problem == FileProblem::Missing) {
        return load; // no symbols for this image
    }
    if (!file.Read()) {
        load.note =
            QStringLiteral("Symbols: %1 cannot be read: %2")
                .arg(fileName,
                     QString::fromStdString(DescribeFileProblem(file, kMaxSymbolFileBytes)));
        return load;
    }
    const SymbolFileContents contents = ParseSymbolFile(
        std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()));
    if (!contents.error.empty()) {
        load.note =
            QStringLiteral("Symbols not loaded: %1, %2").arg(fileName, ShownText(contents.error));
        return load;
    }
    // `names` holds each address's name as the views show it (ShownName.h), chosen among the
    // whole names and shortened once here: a step then copies and lays out a short name,
    // however long the file's names are.
    std::map<std::uint32_t, std::string_view> chosen;
    for (const SymbolEntry& entry : contents.entries) {
        if (entry.address >= kAddressLimit) {
            continue;
        }
        load.symbols.addresses.emplace(entry.name, entry.address);
        auto [slot, added] = chosen.emplace(entry.address, entry.name);
        if (!added && IsLocal(slot->second) && !IsLocal(entry.name)) {
            slot->second = entry.name;
        }
        // "Go to" takes a shortened name as the views and the completer show it; a whole name
        // of that form (none: it holds an ellipsis) or an earlier one keeps it.
        if (std::string shown = ShownName(entry.name); shown.size() != entry.name.size()) {
            load.symbols.addresses.emplace(std::move(shown), entry.address);
        }
    }
    for (const auto& [address, name] : chosen) {
        load.symbols.names.emplace_hint(load.symbols.names.end(), address, ShownName(name));
    }
    return load;
}

std::optional<std::uint32_t> ResolveLocation(const QString& text, const DebugSymbols& symbols) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    if (const auto found = symbols.addresses.find(trimmed.toStdString());
        found != symbols.addresses.end()) {
        return found->second;
    }
    QString digits = trimmed;
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        digits = digits.mid(2);
    }
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    if (!ok || digits.isEmpty() || value >= kAddressLimit) {
        return std::nullopt;
    }
    return value;
}

} // namespace tq580
