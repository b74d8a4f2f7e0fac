#include "FileProblems.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace tq580::tool {
namespace {

constexpr char kFolder[] = "it is a folder";
constexpr char kFifo[] = "it is a FIFO, not a regular file";
constexpr char kDevice[] = "it is a device, not a regular file";
constexpr char kOther[] = "it is not a regular file";

} // namespace

std::string DescribeSystemError(int error) {
    switch (error) {
    case ENOENT:
        return "no such file";
    case ENOTDIR:
        return "a part of the path is not a folder";
    case EACCES:
    case EPERM:
        return "permission denied";
    case EISDIR:
        return kFolder;
    default:
        break;
    }
    std::string text = std::strerror(error);
    if (!text.empty()) {
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    }
    return text;
}

std::string DescribeFileType(mode_t mode) {
    if (S_ISREG(mode)) {
        return {};
    }
    if (S_ISDIR(mode)) {
        return kFolder;
    }
    if (S_ISFIFO(mode)) {
        return kFifo;
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return kDevice;
    }
    return kOther;
}

std::string DescribeImageProblem(const ImageFileContents& contents) {
    switch (contents.problem) {
    case ImageFileProblem::None:
        return {};
    case ImageFileProblem::Missing:
        return DescribeSystemError(contents.systemError != 0 ? contents.systemError : ENOENT);
    case ImageFileProblem::NoPermission:
        return DescribeSystemError(EACCES);
    case ImageFileProblem::Folder:
        return kFolder;
    case ImageFileProblem::Fifo:
        return kFifo;
    case ImageFileProblem::Device:
        return kDevice;
    case ImageFileProblem::NotAFile:
        return kOther;
    case ImageFileProblem::ReadFailed:
        break;
    }
    return DescribeSystemError(contents.systemError);
}

std::string ImageReadProblem(const std::string& path, const ImageFileContents& contents) {
    if (contents.problem == ImageFileProblem::None) {
        return {};
    }
    return "cannot read image '" + path + "': " + DescribeImageProblem(contents);
}

} // namespace tq580::tool
