// The one way to write an output file: the bytes go to a new temporary file beside the target
// and are renamed over it once all of them are written, so a failure leaves the old file as it
// was and no half-written one. The replacement keeps the old file's permissions (and its owner
// where the system allows); a new file holding a secret is created readable by its owner only.
//
// A symbolic link in the target's place is not followed: renaming over it would lose the link,
// and writing through it would let whoever planted it in a shared folder choose the file that is
// overwritten. Only a link to a terminal, a pipe or a character device such as /dev/null or
// /dev/stdout is written through, directly, as those targets themselves are.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace tq580 {

enum class Secrecy {
    Plain,  // a new file gets the usual permissions (0666 less the umask)
    Secret, // a new file is readable and writable by its owner only (0600)
};

class ReplacingFile {
public:
    explicit ReplacingFile(std::filesystem::path path, Secrecy secrecy = Secrecy::Plain);
    ~ReplacingFile(); // discards what was not committed
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Looks at the target and creates the temporary file (or opens the target itself when it is
    // written directly). Returns the cause of a failure ("it is a folder", "the folder 'x' does
    // not exist"), or empty.
    std::string Open();

    // The open file to write to; -1 before Open or after Commit and Discard.
    int Descriptor() const { return m_fd; }
    // The temporary file's path while there is one (for a cleanup on interruption).
    const std::string& TemporaryPath() const { return m_temporary; }
    bool WritesDirectly() const { return m_direct; }

    // Writes all of `bytes`; the cause of a failure, or empty.
    std::string Write(std::span<const std::uint8_t> bytes);

    // Closes the file, where a failed write shows at the latest. The cause of a failure, or
    // empty; after a failure nothing of the new file is left.
    std::string Close();

    // Closes the file when still open and renames it over the target, once. The cause of a
    // failure, or empty; after a failure nothing of the new file is left.
    std::string Commit();

    // Closes and removes the temporary file. Nothing happens to the target.
    void Discard();

    // What could not be kept of the old file, or empty: "its owner (user 1000, group 1000) could
    // not be kept". Known after Open.
    const std::string& Note() const { return m_note; }

private:
    std::string CreateTemporary(bool replacing, unsigned mode, unsigned owner, unsigned group);

    std::filesystem::path m_path;
    Secrecy m_secrecy;
    std::string m_temporary;
    std::string m_note;
    bool m_direct = false;
    bool m_closed = false;
    int m_fd = -1;
};

// Replaces (or creates) `path` with `bytes` in one piece; the cause of a failure, or empty.
std::string WriteFileReplacing(const std::filesystem::path& path,
                               std::span<const std::uint8_t> bytes,
                               Secrecy secrecy = Secrecy::Plain);

} // namespace tq580
