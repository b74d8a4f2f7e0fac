// tq580: the project's command-line tool.
//   tq580 info [IMAGE] [--raw] [--model NAME]       what a chip model sees of an image
//   tq580 asm SOURCE -o OUT [options]                assemble
//   tq580 disasm IMAGE [options]                     disassemble
//   tq580 run IMAGE [options]                        run without a window, dump the state
//   tq580 scramble IN OUT                            scramble or descramble a file
//   tq580 config make|check ...                      write or verify the configuration file
//   tq580 --version                                  the version

#include "Commands.h"
#include "InterruptCleanup.h"
#include "StandardOutput.h"
#include "platform/PrintableText.h"
#include "tq580/Version.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace tq580::tool {

namespace {

// Every problem is one line. It may quote a file's name or contents: control characters are
// written as \xHH, so that they can neither break the line nor drive the terminal.
void PrintProblem(std::string_view command, std::string_view problem) {
    const std::string shown = PrintableText(problem, 4096);
    std::fprintf(stderr, "tq580 %.*s: %s\n", static_cast<int>(command.size()), command.data(),
                 shown.c_str());
}

} // namespace

int UsageError(std::string_view command, std::string_view problem) {
    PrintProblem(command, problem);
    return 2;
}

int Failure(std::string_view command, std::string_view problem) {
    PrintProblem(command, problem);
    return 1;
}

namespace {

constexpr char kHelp[] =
    "usage:\n"
    "  tq580 info [IMAGE] [--raw] [--model NAME]\n"
    "      Loads IMAGE (scrambled unless --raw; default: a built-in test image) into the chip\n"
    "      and prints the model and the first program words.\n"
    "  tq580 asm SOURCE -o OUT [--format raw|sim] [--listing FILE] [--symbols FILE]\n"
    "                 [--model NAME]\n"
    "      Assembles SOURCE into OUT: raw little-endian words (.bin) or scrambled (.sim).\n"
    "      --symbols writes the labels (not the constants), one a line as 'AAAAAA NAME':\n"
    "      six hex digits of the word address, a space, the label; sorted by address, then\n"
    "      name; lines starting with ';' are comments.\n"
    "  tq580 disasm IMAGE [--raw] [--family N] [--model NAME] [--org ADDR]\n"
    "                    [--source [--symbols FILE]]\n"
    "      Disassembles IMAGE (scrambled unless --raw); ADDR is the address of its first word.\n"
    "      --source prints assembly that tq580 asm turns back into the same words, with labels\n"
    "      named from a symbol file (--symbols) or L_AAAAAA.\n"
    "  tq580 run IMAGE [--raw] [--model NAME] [--family N] [--max-passes N] [--key K@P+H]\n"
    "                  [--keys TEXT] [--dump-json PATH|-] [--trace PATH] [--lcd-text] ...\n"
    "      Runs IMAGE without a window on a deterministic schedule (or --paced in real time)\n"
    "      and reports the end state; tq580 run --help lists every option and the dump format.\n"
    "  tq580 scramble IN OUT\n"
    "      XORs IN with the build's key into OUT (images and the configuration file).\n"
    "  tq580 config make --user U --password P [--login] -o FILE\n"
    "  tq580 config check FILE\n"
    "      Writes the configuration file, or checks one and prints its fields.\n"
    "  tq580 --version\n"
    "      Prints the version.\n";

} // namespace

namespace {

int RunCommandLine(std::string_view command, Arguments args) {
    if (command == "info") {
        return InfoCommand(args);
    }
    if (command == "asm") {
        return AsmCommand(args);
    }
    if (command == "disasm") {
        return DisasmCommand(args);
    }
    if (command == "run") {
        return RunCommand(args);
    }
    if (command == "scramble") {
        return ScrambleCommand(args);
    }
    if (command == "config") {
        return ConfigCommand(args);
    }
    if (command == "help" || command == "--help" || command == "-h") {
        StandardOutput().Write(std::string_view(kHelp));
        return 0;
    }
    if (command == "--version") {
        StandardOutput().Write("tq580 " + std::string(kVersion) + "\n");
        return 0;
    }
    std::fprintf(stderr,
                 "tq580: %s; commands: info, asm, disasm, run, scramble, config (tq580 help shows "
                 "their options)\n",
                 command.empty() ? "no command given"
                                 : ("unknown command '" + std::string(command) + "'").c_str());
    return 2;
}

} // namespace
} // namespace tq580::tool

int main(int argc, char** argv) {
    using namespace tq580::tool;
    ReserveStandardDescriptors();
    InstallInterruptCleanup();
    const std::vector<std::string_view> all(argv, argv + argc);
    const std::string_view command = all.size() >= 2 ? all[1] : std::string_view();
    const Arguments args = all.size() >= 2 ? Arguments(all).subspan(2) : Arguments();
    const int exitCode = RunCommandLine(command, args);
    // Errors name the command as the help text writes it.
    const bool help = command == "--help" || command == "-h";
    const std::string_view named = help                     ? std::string_view("help")
                                   : command == "--version" ? std::string_view("version")
                                                            : command;
    return FinishStandardOutput(named, exitCode);
}
