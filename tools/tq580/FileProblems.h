// Why a file could not be read or written, in the words of the tool's one-line messages: the
// cause comes after the file's name ("cannot read 'x.sim': it is a folder").
#pragma once

#include "formats/FirmwareImage.h"

#include <string>
#include <sys/types.h>

namespace tq580::tool {

// A system error number as a cause: "no such file", "permission denied", "no space left on
// device".
std::string DescribeSystemError(int error);

// What a path is when it is no regular file ("it is a FIFO, not a regular file"); empty for a
// regular file.
std::string DescribeFileType(mode_t mode);

// The cause of an image file that could not be read.
std::string DescribeImageProblem(const ImageFileContents& contents);

// "cannot read image 'x.sim': CAUSE", or empty when the image was read.
std::string ImageReadProblem(const std::string& path, const ImageFileContents& contents);

} // namespace tq580::tool
