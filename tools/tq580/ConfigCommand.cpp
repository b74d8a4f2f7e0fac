// tq580 config make --user U --password P [--login] -o FILE
// tq580 config check FILE
//
// Writes and verifies the configuration file that the front panel reads at start-up. Names are
// taken from the command line as UTF-8 and stored one byte a character, so only characters up
// to U+00FF fit.

#include "Commands.h"
#include "Latin1.h"
#include "PendingFile.h"
#include "StandardOutput.h"
#include "formats/ConfigFile.h"
#include "platform/OutsideFile.h"

#include <cstdio>
#include <optional>
#include <string>

namespace tq580::tool {
namespace {

// The synopsis of both actions, appended to usage problems.
constexpr char kUsage[] = " (usage: tq580 config make --user U --password P [--login] -o FILE"
                          " | tq580 config check FILE)";

// A configuration holds at most 515 bytes of fields; whatever lies between the flag and the
// checksum is only summed. Far more than that is no configuration file worth reading whole.
constexpr std::uint64_t kMaxCheckedBytes = kMaxConfigFileBytes;

// Options come in any order. --login is a bare flag, and a repeated --user, --password or -o
// overwrites the earlier value.
int Make(Arguments args) {
    std::optional<std::string> user;
    std::optional<std::string> password;
    std::string output;
    bool login = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--login") {
            login = true;
            continue;
        }
        // Unknown options are caught before the value check, so "--bogus" at the end is reported
        // as unknown, not as missing a value.
        if (arg != "--user" && arg != "--password" && arg != "-o") {
            return UsageError("config", "unknown option '" + std::string(arg) + "'" + kUsage);
        }
        if (i + 1 >= args.size()) {
            return UsageError("config", "option '" + std::string(arg) + "' needs a value");
        }
        // The -o value is used as given. Only the two names go through the Latin-1 conversion.
        const std::string_view value = args[++i];
        if (arg == "-o") {
            output = value;
            continue;
        }
        // A failed conversion is a usage error that names the option holding the character.
        std::optional<std::string> bytes = Latin1FromUtf8(value);
        if (!bytes) {
            return UsageError("config", std::string(arg) +
                                            " holds a character the file cannot store (only "
                                            "U+0001 to U+00FF, one byte each)");
        }
        // The length is counted after conversion. A "é", which is two bytes in UTF-8, therefore
        // counts as one.
        if (bytes->size() > kMaxConfigFieldBytes) {
            return UsageError("config", std::string(arg) + " is " + std::to_string(bytes->size()) +
                                            " characters long; at most 255 fit");
        }
        (arg == "--user" ? user : password) = std::move(*bytes);
    }
    // The missing parts are reported in the order user, password, output, and only the first one
    // is named.
    if (!user || !password || output.empty()) {
        return UsageError("config", std::string(!user       ? "no --user given"
                                                : !password ? "no --password given"
                                                            : "no output file given (-o FILE)") +
                                        kUsage);
    }
    const std::optional<std::vector<std::uint8_t>> file =
        EncodeConfigFile({*user, *password, login});
    // The file holds the scrambled password: a new one is its owner's alone.
    PendingFile pending(output, Secrecy::Secret);
    // The file is committed only when the write succeeded. Either problem becomes the failure
    // message.
    std::string problem = pending.Write(*file);
    if (problem.empty()) {
        problem = pending.Commit();
    }
    return problem.empty() ? 0 : Failure("config", problem);
}

// Shows a field through PrintableFromLatin1. When a 0 byte lies inside, it adds the part before
// it: for "ab\0c" the note says the login compares "ab".
std::string FieldLine(std::string_view label, const std::string& bytes) {
    std::string line = std::string(label) + ": \"" + PrintableFromLatin1(bytes) + "\"";
    if (const std::size_t zero = bytes.find('\0'); zero != std::string::npos) {
        line += " (a 0 byte ends it: the login compares \"" +
                PrintableFromLatin1(bytes.substr(0, zero)) + "\")";
    }
    return line + "\n";
}

int Check(Arguments args) {
    // Exactly one argument is taken. A lone "-" counts as a file, while any other argument
    // starting with "-" is an unknown option.
    if (args.size() != 1 || (args[0].starts_with("-") && args[0] != "-")) {
        return UsageError("config",
                          (args.empty()      ? std::string("no file given")
                           : args.size() > 1 ? std::string("more than one file given")
                                             : "unknown option '" + std::string(args[0]) + "'") +
                              kUsage);
    }
    const std::string path(args[0]);
    // At most kMaxCheckedBytes are read. A larger file gets its own message, carrying the size
    // that was found.
    const OutsideFile file = ReadOutsideFile(path, kMaxCheckedBytes);
    if (file.problem == FileProblem::TooLarge) {
        return Failure("config", "cannot read '" + path + "': too large (" +
                                     std::to_string(file.size) + " bytes, at most " +
                                     std::to_string(kMaxCheckedBytes) + ")");
    }
    // Every other read problem is worded by DescribeFileProblem.
    if (!file.Read()) {
        return Failure("config", "cannot read '" + path +
                                     "': " + DescribeFileProblem(file, kMaxCheckedBytes));
    }
    const ConfigFileContents contents = DecodeConfigFile(file.bytes);
    if (contents.problem != ConfigProblem::None) {
        return Failure("config", path + ": " + DescribeConfigProblem(contents));
    }
    // Fixed buffers hold the fixed text plus the numbers. snprintf cuts the text off rather than
    // write past the end.
    char flag[64];
    std::snprintf(flag, sizeof flag, "login required: %s (flag byte %u)\n",
                  contents.config.loginRequired ? "yes" : "no", contents.loginFlag);
    char checksum[48];
    std::snprintf(checksum, sizeof checksum, "checksum: 0x%04X\n", contents.storedChecksum);
    // The whole report is built first and then written in one call.
    std::string out = path + ": valid, " + std::to_string(contents.fileBytes) + " bytes\n" +
                      FieldLine("user name", contents.config.userName) +
                      FieldLine("password", contents.config.password) + flag + checksum;
    // The extra-bytes line appears only when the file has such bytes.
    if (contents.extraBytes != 0) {
        out += "extra bytes: " + std::to_string(contents.extraBytes) +
               " (covered by the checksum, otherwise ignored)\n";
    }
    StandardOutput().Write(out);
    return 0;
}

} // namespace

// The first argument chooses the action, and the rest go to it through subspan.
int ConfigCommand(Arguments args) {
    if (args.empty()) {
        return UsageError("config", std::string("no action given") + kUsage);
    }
    if (args[0] == "make") {
        return Make(args.subspan(1));
    }
    if (args[0] == "check") {
        return Check(args.subspan(1));
    }
    return UsageError("config", "unknown action '" + std::string(args[0]) + "'" + kUsage);
}

} // namespace tq580::tool
