// Assembling test sources from memory: the main source is "main.asm", and `files` holds the
// files it may include, by path.
#pragma once

#include "asm/Assembler.h"

#include <gtest/gtest.h>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tq580::asmtest {

using FileMap = std::map<std::string, std::string>;

inline AssembleResult AssembleText(std::string_view source, FileMap files = {},
                                   AssembleOptions options = {}) {
    options.fileName = "main.asm";
    options.readFile =
        [files = std::move(files)](const std::string& path) -> std::optional<std::string> {
        const auto it = files.find(path);
        if (it == files.end()) {
            return std::nullopt;
        }
        return it->second;
    };
    return Assemble(source, options);
}

inline std::string ErrorsOf(const AssembleResult& result) {
    std::string text;
    for (const AsmError& error : result.errors) {
        text += error.ToString() + "\n";
    }
    return text;
}

// The words of a source that must assemble without errors.
inline std::vector<std::uint16_t> WordsOf(std::string_view source, FileMap files = {}) {
    const AssembleResult result = AssembleText(source, std::move(files));
    EXPECT_TRUE(result.Ok()) << ErrorsOf(result);
    return result.words;
}

// Checks that the source fails with exactly one error, at `file`:`line`, whose message
// contains `part`.
inline void ExpectOneError(const AssembleResult& result, std::string_view file, int line,
                           std::string_view part) {
    ASSERT_EQ(result.errors.size(), 1u) << ErrorsOf(result);
    const AsmError& error = result.errors[0];
    EXPECT_EQ(error.file, file) << error.ToString();
    EXPECT_EQ(error.line, line) << error.ToString();
    EXPECT_NE(error.message.find(part), std::string::npos)
        << "message: " << error.message << "\nexpected to contain: " << part;
}

inline void ExpectOneError(std::string_view source, int line, std::string_view part,
                           FileMap files = {}) {
    ExpectOneError(AssembleText(source, std::move(files)), "main.asm", line, part);
}

} // namespace tq580::asmtest
