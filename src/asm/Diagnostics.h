// Where a statement comes from, and the errors the assembler collects on its way.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tq580 {

// One assembly error: the file and line it is about (line 0: the file as a whole).
struct AsmError {
    std::string file;
    int line = 0;
    std::string message;

    // "file:line: error: message" ("file: error: message" for line 0)
    std::string ToString() const;
};

namespace assembly {

// The file and line of a statement. Lines from a macro expansion carry the invocation's file
// and line, and a note naming the macro and the line of its body.
struct Origin {
    std::string file;
    int line = 0;
    std::string note;
};

// Errors in source order: each one carries the number of the statement it is about, so the
// errors the encoding pass finds later still sort among those of the first pass.
class Diagnostics {
public:
    void Error(const Origin& where, std::size_t statement, std::string message);
    bool Any() const { return !entries_.empty(); }
    std::vector<AsmError> InSourceOrder() const;

private:
    struct Entry {
        std::size_t statement;
        AsmError error;
    };
    std::vector<Entry> entries_;
};

} // namespace assembly
} // namespace tq580
