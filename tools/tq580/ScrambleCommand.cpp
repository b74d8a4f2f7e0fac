// tq580 scramble IN OUT: XORs a file with the build's key, the routine the image loader and the
// configuration reader use; running it twice gives the original back. The file goes through in
// pieces, so its length costs no memory.

#include "Commands.h"
#include "DistinctFiles.h"
#include "PendingFile.h"
#include "formats/Scramble.h"
#include "platform/OutsideFile.h"

#include <string>
#include <vector>

namespace tq580::tool {

// Returns 0 on success, 2 (UsageError) for a bad command line found before any file is opened, and
// 1 (Failure) for a read or write problem.
int ScrambleCommand(Arguments args) {
    constexpr char kUsage[] = " (usage: tq580 scramble IN OUT)";
    // Options are checked before the count, so "tq580 scramble -x a b" reports the option; a lone
    // "-" is let through as a file name.
    for (const std::string_view arg : args) {
        if (arg.starts_with("-") && arg != "-") {
            return UsageError("scramble", "unknown option '" + std::string(arg) + "'" + kUsage);
        }
    }
    if (args.size() != 2) {
        return UsageError("scramble", std::string(args.size() < 2 ? "too few" : "too many") +
                                          " file names" + kUsage);
    }
    const std::string input(args[0]);
    const std::string output(args[1]);
    const NamedFile inputs[] = {{"the input", input}};
    const NamedFile outputs[] = {{"the output", output}};
    // Input and output are compared before either is opened, so a shared file is refused with
    // nothing written.
    if (std::string problem = FindSharedFile(inputs, outputs); !problem.empty()) {
        return UsageError("scramble", problem + ", nothing written");
    }
    OutsideFileReader in(input);
    // Captures the reader by reference, so its problem is the one current at the call; it serves
    // both the open check and a failure in the middle of the stream.
    const auto cannotRead = [&] {
        return Failure("scramble", "cannot read '" + input +
                                       "': " + DescribeFileProblem(in.Problem(), in.SystemError()));
    };
    if (in.Problem() != FileProblem::None) {
        return cannotRead();
    }
    PendingFile file(output);
    if (std::string problem = file.Open(); !problem.empty()) {
        return Failure("scramble", problem);
    }
    const ScrambleKey& key = BuildScrambleKey();
    std::vector<std::uint8_t> piece(64 * 1024);
    // The offset carries the file position across pieces, so a 100000-byte file is scrambled as
    // 65536 bytes at offset 0, then 34464 at offset 65536.
    for (std::size_t offset = 0;;) {
        const std::optional<std::size_t> count = in.Read(piece);
        // An empty result is a read error; a count of zero is the end of the file.
        if (!count) {
            return cannotRead();
        }
        if (*count == 0) {
            break;
        }
        // Only the bytes actually read are scrambled and written, since the last piece is usually
        // shorter than the buffer.
        const std::span<std::uint8_t> bytes = std::span(piece).first(*count);
        Scramble(bytes, key, offset);
        if (std::string problem = file.Write(bytes); !problem.empty()) {
            return Failure("scramble", problem);
        }
        offset += *count;
    }
    const std::string problem = file.Commit();
    return problem.empty() ? 0 : Failure("scramble", problem);
}

} // namespace tq580::tool
