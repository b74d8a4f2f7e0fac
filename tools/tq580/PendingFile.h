// An output file that appears only when everything went well: the content goes to a temporary
// file in the same folder, and Commit renames it into place. A pending file that is never
// committed removes its temporary file, so a failed command leaves nothing behind; so does an
// interruption (see InterruptCleanup.h).
//
// The file is platform/ReplacingFile.h's: a terminal, a pipe or /dev/null is written directly,
// a replaced file keeps its permissions, a symbolic link is neither followed nor replaced.
//
// Every problem comes back as one line naming the file and the cause: "cannot write 'x': the
// folder 'nodir' does not exist".
#pragma once

#include "DescriptorOutput.h"
#include "platform/ReplacingFile.h"

#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <span>
#include <string>

namespace tq580::tool {

class PendingFile {
public:
    explicit PendingFile(std::string path, Secrecy secrecy = Secrecy::Plain);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Creates the temporary file (opens the path itself when written directly). Returns the
    // problem, or empty.
    std::string Open();

    // Output written in pieces (a long trace), once Open succeeded. Commit writes it out.
    std::ostream& Stream() { return stream_; }
    DescriptorOutput& Output() { return output_; }

    // Opens when not yet open, and writes all of `bytes`. Returns the problem, or empty.
    std::string Write(std::span<const std::uint8_t> bytes);

    // Writes everything out and closes the file, where a write that failed shows at the
    // latest. Returns the problem, or empty.
    std::string Close();

    // Closes the file when it is still open and moves it to the path. Returns the problem.
    std::string Commit();

private:
    std::string Problem(const std::string& cause) const;
    void Discard();

    std::string path_;
    ReplacingFile file_;
    bool closed_ = false;
    int slot_ = -1; // of the interruption's cleanup
    DescriptorOutput output_;
    std::ostream stream_;
};

// Closes every file; null ones are skipped. Returns the first problem, or empty.
std::string CloseAll(std::initializer_list<PendingFile*> files);

// Closes every file before committing any, so that none is put in place when the writing of
// another failed. Returns the first problem, or empty.
std::string CommitAll(std::initializer_list<PendingFile*> files);

} // namespace tq580::tool
