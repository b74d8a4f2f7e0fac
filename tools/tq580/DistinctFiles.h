// Outputs must not overwrite inputs or each other: `asm n.asm -o n.asm` would replace the source
// with binary, and two outputs on one file would keep only the one renamed last.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tq580::tool {

// A file named on the command line, with what it is for: "the source", "-o", "--trace".
struct NamedFile {
    std::string_view role;
    std::string path;
};

// Finds an output that is the same file as an input or as an earlier output, however the paths
// are spelt. Existing files are compared by device and inode number, so hard links, symbolic
// links and "./x" meet; an output still to be made by the real path of its folder and its name.
// An output that is a device or a pipe is written directly and clashes with nothing. Returns
// the problem ("-o 'n.asm' names the same file as the source 'n.asm'"), or empty.
std::string FindSharedFile(std::span<const NamedFile> inputs, std::span<const NamedFile> outputs);

} // namespace tq580::tool
