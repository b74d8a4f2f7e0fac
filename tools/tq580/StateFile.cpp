#include "StateFile.h"

#include "InputFile.h"
#include "engine/Snapshot.h"

#include <cstdint>
#include <vector>

namespace tq580::tool {
namespace {

// Far above any snapshot: every register and RAM cell, and the whole flash array.
constexpr std::uint64_t kMaxStateBytes = std::uint64_t{16} << 20;

} // namespace

std::string LoadStateFile(const std::string& path, CEmuEngine& engine) {
    const std::string cannot = "cannot load state '" + path + "': ";
    InputFile in(path);
    if (!in.IsOpen()) {
        return cannot + in.Problem();
    }
    if (in.Size() > kMaxStateBytes) {
        return cannot + "larger than any chip snapshot";
    }
    // One byte more than the size taken at opening: a file that grows shows.
    std::vector<std::uint8_t> bytes(in.Size() + 1);
    const std::optional<std::size_t> filled = in.Read(bytes);
    if (!filled) {
        return cannot + in.Problem();
    }
    if (*filled > in.Size()) {
        return cannot + "the file grew while it was read";
    }
    bytes.resize(*filled);
    if (const SnapshotProblem problem = LoadSnapshot(engine, bytes)) {
        return cannot + problem.message;
    }
    return {};
}

} // namespace tq580::tool
