/*
 * Wraps a ReplacingFile so that output goes through a DescriptorOutput and reaches its path only
 * through Commit. While a temporary path exists, it is registered for interrupt cleanup. Open is
 * lazy and repeatable, and Write and Close both call it, so a file opens on first use. Close
 * flushes and closes. Commit closes, then renames while interrupts are held, then forgets the
 * slot. Every failure, and the destructor, goes through Discard, which discards the file and
 * releases the slot. CloseAll and CommitAll stop at the first problem.
 */
#include "PendingFile.h"

#include "FileProblems.h"
#include "InterruptCleanup.h"
#include "platform/PrintableText.h"

#include <cstdio>

namespace tq580::tool {

PendingFile::PendingFile(std::string path, Secrecy secrecy)
    : path_(std::move(path)), file_(path_, secrecy), stream_(&output_) {}

PendingFile::~PendingFile() {
    Discard();
}

std::string PendingFile::Problem(const std::string& cause) const {
    return "cannot write '" + path_ + "': " + cause;
}

std::string PendingFile::Open() {
    // A descriptor of zero or more means already open, so repeated calls return empty.
    if (file_.Descriptor() >= 0) {
        return {};
    }
    {
        // Held back, an interruption finds the temporary file either not yet created or
        // remembered.
        const InterruptsHeld held;
        if (std::string problem = file_.Open(); !problem.empty()) {
            return Problem(problem);
        }
        // An empty temporary path means the path is written directly, so the handler has nothing
        // to remove.
        if (!file_.TemporaryPath().empty()) {
            slot_ = RememberTemporaryFile(file_.TemporaryPath());
            if (slot_ < 0) {
                // The file just created is discarded at once, because no slot could hold its path.
                file_.Discard();
                return Problem("too many outputs at once");
            }
        }
    }
    if (!file_.Note().empty()) {
        std::fprintf(stderr, "tq580: note: '%s' is replaced, but %s\n",
                     PrintableText(path_).c_str(), file_.Note().c_str());
    }
    output_.Attach(file_.Descriptor());
    return {};
}

std::string PendingFile::Write(std::span<const std::uint8_t> bytes) {
    if (std::string problem = Open(); !problem.empty()) {
        return problem;
    }
    output_.Write(bytes);
    return output_.Error() == 0 ? std::string() : Problem(DescribeSystemError(output_.Error()));
}

std::string PendingFile::Close() {
    // closed_ turns a second Close into a no-op, as when Commit runs after CloseAll.
    if (closed_) {
        return {};
    }
    if (std::string problem = Open(); !problem.empty()) {
        return problem;
    }
    output_.Flush();
    // A write error kept by the output appears here at the latest. The file is discarded, so
    // partial content is never committed.
    if (const int error = output_.Error(); error != 0) {
        Discard();
        return Problem(DescribeSystemError(error));
    }
    if (std::string problem = file_.Close(); !problem.empty()) {
        Discard();
        return Problem(problem);
    }
    closed_ = true;
    return {};
}

std::string PendingFile::Commit() {
    if (std::string problem = Close(); !problem.empty()) {
        return problem;
    }
    // The hold lasts until return, so the rename and the forgetting of the slot happen with no
    // interruption between them.
    const InterruptsHeld held;
    if (std::string problem = file_.Commit(); !problem.empty()) {
        Discard();
        return Problem(problem);
    }
    ForgetTemporaryFile(slot_);
    slot_ = -1;
    return {};
}

std::string CloseAll(std::initializer_list<PendingFile*> files) {
    for (PendingFile* file : files) {
        if (file != nullptr) {
            if (std::string problem = file->Close(); !problem.empty()) {
                return problem;
            }
        }
    }
    return {};
}

std::string CommitAll(std::initializer_list<PendingFile*> files) {
    if (std::string problem = CloseAll(files); !problem.empty()) {
        return problem;
    }
    // This loop is reached only when every file closed, so none is committed while another failed
    // to write. A commit failure here still leaves the earlier files in place.
    for (PendingFile* file : files) {
        if (file != nullptr) {
            if (std::string problem = file->Commit(); !problem.empty()) {
                return problem;
            }
        }
    }
    return {};
}

void PendingFile::Discard() {
    const InterruptsHeld held;
    file_.Discard();
    if (slot_ >= 0) {
        ForgetTemporaryFile(slot_);
        slot_ = -1;
    }
}

} // namespace tq580::tool
