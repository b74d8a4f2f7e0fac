/*
 * Turns an image read result into the tool's wording, passing its problem kind, system error and
 * read limit to the shared file-problem describer.
 */
#include "FileProblems.h"

namespace tq580::tool {

std::string DescribeImageProblem(const ImageFileContents& contents) {
    return DescribeFileProblem(contents.problem, contents.systemError, kImageFileReadBytes);
}

std::string ImageReadProblem(const std::string& path, const ImageFileContents& contents) {
    if (contents.problem == ImageFileProblem::None) {
        return {};
    }
    return "cannot read image '" + path + "': " + DescribeImageProblem(contents);
}

} // namespace tq580::tool
