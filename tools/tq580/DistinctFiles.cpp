/*
 * Checks that no output path names the same file as an input or an earlier output by resolving
 * each path to an Identity. An Identity is an existing regular file's device and inode, a file
 * still to be made (its folder's real path plus its name), or Unknown, which matches nothing, not
 * even another Unknown. FindSharedFile compares each output with all inputs, then with the outputs
 * before it, and returns the message for the first clash.
 */
#include "DistinctFiles.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

namespace tq580::tool {
namespace {

struct Identity {
    enum class Kind { Unknown, Existing, New };
    Kind kind = Kind::Unknown;
    dev_t device = 0;
    ino_t inode = 0;
    std::string location; // of a file still to be made: its folder's real path and its name

    bool Same(const Identity& other) const {
        // Existing and New identities never match each other, and Unknown never matches anything.
        if (kind != other.kind || kind == Kind::Unknown) {
            return false;
        }
        return kind == Kind::Existing ? device == other.device && inode == other.inode
                                      : location == other.location;
    }
};

// Unknown for what cannot clash: a device or pipe (written directly), and a path whose folder
// is missing (writing it fails anyway).
Identity IdentityOf(const std::string& path) {
    Identity identity;
    struct stat status {};
    // stat follows symbolic links, so a link and its target give the same device and inode.
    if (::stat(path.c_str(), &status) == 0) {
        if (S_ISREG(status.st_mode)) {
            identity.kind = Identity::Kind::Existing;
            identity.device = status.st_dev;
            identity.inode = status.st_ino;
        }
        return identity;
    }
    const std::filesystem::path named(path);
    const std::filesystem::path name = named.filename();
    // A path ending in "/" has an empty file name, and "." or ".." name a folder, so none of these
    // is treated as a new file.
    if (name.empty() || name == "." || name == "..") {
        return identity;
    }
    // "x" has no parent and is looked up in "."; "a/x" is looked up in "a".
    const std::string folder = named.has_parent_path() ? named.parent_path().string() : ".";
    char real[PATH_MAX];
    if (::realpath(folder.c_str(), real) == nullptr) {
        return identity;
    }
    identity.kind = Identity::Kind::New;
    // realpath resolves links and "..", so "x", "./x" and "sub/../x" all give the same location.
    identity.location = std::string(real) + "/" + name.string();
    return identity;
}

std::string Clash(const NamedFile& output, const NamedFile& other) {
    return std::string(output.role) + " '" + output.path + "' names the same file as " +
           std::string(other.role) + " '" + other.path + "'";
}

} // namespace

std::string FindSharedFile(std::span<const NamedFile> inputs, std::span<const NamedFile> outputs) {
    std::vector<Identity> inputIdentities;
    for (const NamedFile& input : inputs) {
        // An input that is not there is reported as missing when it is read.
        Identity identity = IdentityOf(input.path);
        // Only existing regular inputs take part; a missing input could otherwise match a new
        // output's location.
        if (identity.kind != Identity::Kind::Existing) {
            identity.kind = Identity::Kind::Unknown;
        }
        inputIdentities.push_back(identity);
    }
    std::vector<Identity> outputIdentities;
    for (const NamedFile& output : outputs) {
        const Identity identity = IdentityOf(output.path);
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            if (identity.Same(inputIdentities[i])) {
                return Clash(output, inputs[i]);
            }
        }
        for (std::size_t i = 0; i < outputIdentities.size(); ++i) {
            if (identity.Same(outputIdentities[i])) {
                return Clash(output, outputs[i]);
            }
        }
        // An output is added only after the checks, so it is never compared with itself; Unknown
        // outputs are added too but never match.
        outputIdentities.push_back(identity);
    }
    return {};
}

} // namespace tq580::tool
