// tq580: the project's command-line tool.
//   tq580 info [IMAGE] [--raw] [--model NAME]       what a chip model sees of an image
//   tq580 asm SOURCE -o OUT [options]                assemble
//   tq580 disasm IMAGE [options]                     disassemble

#include "Commands.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace tq580::tool {

int UsageError(std::string_view command, std::string_view problem) {
    std::fprintf(stderr, "tq580 %.*s: %.*s\n", static_cast<int>(command.size()), command.data(),
                 static_cast<int>(problem.size()), problem.data());
    return 2;
}

int Failure(std::string_view command, std::string_view problem) {
    std::fprintf(stderr, "tq580 %.*s: %.*s\n", static_cast<int>(command.size()), command.data(),
                 static_cast<int>(problem.size()), problem.data());
    return 1;
}

namespace {

constexpr char kHelp[] =
    "usage:\n"
    "  tq580 info [IMAGE] [--raw] [--model NAME]\n"
    "      Loads IMAGE (scrambled unless --raw; default: a built-in test image) into the chip\n"
    "      and prints the model and the first program words.\n"
    "  tq580 asm SOURCE -o OUT [--format raw|sim] [--listing FILE] [--model NAME]\n"
    "      Assembles SOURCE into OUT: raw little-endian words (.bin) or scrambled (.sim).\n"
    "  tq580 disasm IMAGE [--raw] [--family N] [--model NAME] [--org ADDR]\n"
    "      Disassembles IMAGE (scrambled unless --raw); ADDR is the address of its first word.\n";

} // namespace
} // namespace tq580::tool

int main(int argc, char** argv) {
    using namespace tq580::tool;
    const std::vector<std::string_view> all(argv, argv + argc);
    const std::string_view command = all.size() >= 2 ? all[1] : std::string_view();
    const Arguments args = all.size() >= 2 ? Arguments(all).subspan(2) : Arguments();
    if (command == "info") {
        return InfoCommand(args);
    }
    if (command == "asm") {
        return AsmCommand(args);
    }
    if (command == "disasm") {
        return DisasmCommand(args);
    }
    if (command == "help" || command == "--help" || command == "-h") {
        std::fputs(kHelp, stdout);
        return 0;
    }
    std::fprintf(stderr,
                 "tq580: %s; commands: info, asm, disasm (tq580 help shows their options)\n",
                 command.empty() ? "no command given"
                                 : ("unknown command '" + std::string(command) + "'").c_str());
    return 2;
}
