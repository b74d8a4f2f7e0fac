// Runs the built tq580 tool as a separate process in a temporary folder, on firmware assembled
// by the test.
#pragma once

#include "asm/Assembler.h"
#include "formats/FirmwareImage.h"
#include "formats/Scramble.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tq580::test {

struct ToolResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class ToolFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               ("tq580-tool-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" +
                info->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "run");
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path Path(const std::string& name) const { return dir_ / name; }

    std::filesystem::path WriteBytes(const std::string& name, std::string_view bytes) const {
        const std::filesystem::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    static std::string Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Assembles `source` for RK7030 and writes the image, scrambled with the build's key.
    void WriteFirmware(const std::string& name, std::string_view source) const {
        const AssembleResult program = Assemble(source);
        for (const AsmError& e : program.errors) {
            ADD_FAILURE() << e.ToString();
        }
        std::vector<std::uint8_t> bytes = BytesFromWords(program.words);
        Scramble(bytes);
        WriteBytes(name, std::string(bytes.begin(), bytes.end()));
    }

    // Runs the tool in the test folder; stdout and stderr are captured in files outside it.
    ToolResult Tool(const std::string& arguments) const { return ToolIn("", arguments); }

    // Runs the tool after the shell commands of `setup` (a limit, an environment variable),
    // with standard output to `stdoutTarget` when it is given ("/dev/full", "&-").
    ToolResult ToolIn(const std::string& setup, const std::string& arguments,
                      const std::string& stdoutTarget = "") const {
        const std::filesystem::path out = dir_ / "run" / "stdout";
        const std::filesystem::path err = dir_ / "run" / "stderr";
        std::filesystem::remove(out);
        const std::string target = stdoutTarget.empty() ? "'" + out.string() + "'" : stdoutTarget;
        const std::string command = "cd '" + dir_.string() + "' && " + setup +
                                    (setup.empty() ? "" : "; ") + "'" TQ580_TOOL_PATH "' " +
                                    arguments + " >" + target + " 2>'" + err.string() + "'";
        const int status = std::system(command.c_str());
        ToolResult result;
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = Read(out);
        result.err = Read(err);
        return result;
    }

    // Starts the tool in the test folder without waiting for it, with the interrupting signals
    // at their defaults whatever the test runner was started with, and output to files.
    pid_t StartTool(const std::string& arguments) const {
        const std::string command = "cd '" + dir_.string() + "' && exec '" TQ580_TOOL_PATH "' " +
                                    arguments + " >'" + (dir_ / "run" / "stdout").string() +
                                    "' 2>'" + (dir_ / "run" / "stderr").string() + "'";
        const pid_t pid = ::fork();
        if (pid == 0) {
            for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
                std::signal(signal, SIG_DFL);
            }
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return pid;
    }

    // The names of the hidden temporary files in the test folder.
    std::vector<std::string> TemporaryFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(".") && name.ends_with(".tmp")) {
                names.push_back(name);
            }
        }
        return names;
    }

    // Runs and expects success; returns standard output.
    std::string ToolOk(const std::string& arguments) const {
        const ToolResult result = Tool(arguments);
        EXPECT_EQ(result.exitCode, 0) << arguments << "\n" << result.err;
        EXPECT_EQ(result.err, "") << arguments;
        return result.out;
    }

    std::filesystem::path dir_;
};

// The value of an integer field of a state dump ("passes", "pc", ...).
inline long long DumpField(const std::string& dump, const std::string& key) {
    const std::size_t at = dump.find("\"" + key + "\": ");
    if (at == std::string::npos) {
        ADD_FAILURE() << "no field " << key;
        return -1;
    }
    return std::stoll(dump.substr(at + key.size() + 4));
}

// Element `index` of an integer array field ("regs", "commonRam", ...).
inline long long DumpElement(const std::string& dump, const std::string& key, std::size_t index) {
    const std::size_t at = dump.find("\"" + key + "\": [");
    if (at == std::string::npos) {
        ADD_FAILURE() << "no field " << key;
        return -1;
    }
    std::istringstream items(dump.substr(at + key.size() + 5));
    long long value = -1;
    for (std::size_t i = 0; i <= index; ++i) {
        char separator = 0;
        if (!(items >> value) || !(items >> separator) || (separator != ',' && i != index)) {
            ADD_FAILURE() << key << " has no element " << index;
            return -1;
        }
    }
    return value;
}

// The text of a string field.
inline std::string DumpText(const std::string& dump, const std::string& key) {
    const std::size_t at = dump.find("\"" + key + "\": \"");
    if (at == std::string::npos) {
        ADD_FAILURE() << "no field " << key;
        return {};
    }
    const std::size_t from = at + key.size() + 5;
    return dump.substr(from, dump.find('"', from) - from);
}

} // namespace tq580::test
