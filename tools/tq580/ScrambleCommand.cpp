// tq580 scramble IN OUT: XORs a file with the build's key, the routine the image loader and the
// configuration reader use; running it twice gives the original back.

#include "Commands.h"
#include "PendingFile.h"
#include "engine/Scramble.h"
#include "platform/Files.h"

#include <string>

namespace tq580::tool {

int ScrambleCommand(Arguments args) {
    constexpr char kUsage[] = " (usage: tq580 scramble IN OUT)";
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
    std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(input);
    if (!bytes) {
        return Failure("scramble", "cannot read '" + input + "'");
    }
    Scramble(*bytes);
    PendingFile file(output);
    std::string problem = file.Write(*bytes);
    if (problem.empty()) {
        problem = file.Commit();
    }
    return problem.empty() ? 0 : Failure("scramble", problem);
}

} // namespace tq580::tool
