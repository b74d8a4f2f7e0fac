// Source files from the file system, read as any outside file is (platform/OutsideFile.h): a
// FIFO or a device would otherwise hang the assembler or feed it without end, and a huge file
// would be read whole before anyone could tell it is no source.

#include "asm/Limits.h"
#include "asm/SourceFiles.h"
#include "platform/OutsideFile.h"

namespace tq580 {
namespace {

// The cause in the assembler's words, after "source file" or "include file 'x'".
std::string SourceProblem(const OutsideFile& file) {
    switch (file.problem) {
    case FileProblem::None:
        return {};
    case FileProblem::Missing:
        return "not found";
    case FileProblem::NoPermission:
        return "cannot be read (permission denied)";
    case FileProblem::Folder:
        return "is a folder";
    case FileProblem::Fifo:
        return "is a FIFO (named pipe), not a file";
    case FileProblem::Device:
        return "is a device, not a file";
    case FileProblem::NotAFile:
        return "is not a regular file";
    case FileProblem::TooLarge:
        return assembly::TooLargeProblem(file.size);
    case FileProblem::BadName:
        return "is not a valid file name (it holds a NUL byte)";
    case FileProblem::ReadFailed:
        break;
    }
    return "cannot be read (" + DescribeSystemError(file.systemError) + ")";
}

SourceText ReadSource(const std::string& path) {
    const OutsideFile file = ReadOutsideFile(path, assembly::kMaxSourceBytes);
    if (!file.Read()) {
        return SourceText::Problem(SourceProblem(file));
    }
    return SourceText{std::string(file.bytes.begin(), file.bytes.end())};
}

} // namespace

SourceReader FileSystemReader() {
    return ReadSource;
}

} // namespace tq580
