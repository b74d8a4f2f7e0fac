#include "StateFile.h"

#include "engine/Snapshot.h"
#include "platform/OutsideFile.h"

#include <cstdint>

namespace tq580::tool {
namespace {

// Far above any snapshot: every register and RAM cell, and the whole flash array.
constexpr std::uint64_t kMaxStateBytes = std::uint64_t{16} << 20;

} // namespace

std::string LoadStateFile(const std::string& path, CEmuEngine& engine) {
    const std::string cannot = "cannot load state '" + path + "': ";
    const OutsideFile file = ReadOutsideFile(path, kMaxStateBytes);
    if (file.problem == FileProblem::TooLarge) {
        return cannot + "larger than any chip snapshot";
    }
    if (!file.Read()) {
        return cannot + DescribeFileProblem(file, kMaxStateBytes);
    }
    if (const SnapshotProblem problem = LoadSnapshot(engine, file.bytes)) {
        return cannot + problem.message;
    }
    return {};
}

} // namespace tq580::tool
