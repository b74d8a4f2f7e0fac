// Why a file could not be read or written, in the words of the tool's one-line messages: the
// cause comes after the file's name ("cannot read 'x.sim': it is a folder").
#pragma once

#include "formats/FirmwareImage.h"
#include "platform/OutsideFile.h"

#include <string>

namespace tq580::tool {

using tq580::DescribeSystemError;

// The cause of an image file that could not be read.
std::string DescribeImageProblem(const ImageFileContents& contents);

// "cannot read image 'x.sim': CAUSE", or empty when the image was read.
std::string ImageReadProblem(const std::string& path, const ImageFileContents& contents);

} // namespace tq580::tool
