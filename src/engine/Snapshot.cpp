#include "engine/Snapshot.h"

#include "engine/CEmuEngine.h"
#include "engine/SnapshotFile.h"
#include "engine/SnapshotLimits.h"
#include "engine/SnapshotState.h"

#include <string>

namespace tq580 {
namespace {

std::string FamilyText(int family) {
    return "family " + std::to_string(family);
}

// Whether a snapshot taken with `saved` fits the engine that has `current`.
SnapshotProblem CompareIdentity(const SnapshotIdentity& saved, const SnapshotIdentity& current) {
    if (saved.family != current.family) {
        return {SnapshotError::OtherFamily, "the snapshot is of a " + FamilyText(saved.family) +
                                                " chip, the engine runs " +
                                                FamilyText(current.family)};
    }
    if (saved.modelName != current.modelName) {
        return {SnapshotError::OtherModel, "the snapshot is of model \"" + saved.modelName +
                                               "\", the engine runs \"" + current.modelName + "\""};
    }
    if (saved.bankCount != current.bankCount || saved.lcdBankCount != current.lcdBankCount ||
        saved.line3Option != current.line3Option || saved.line7Option != current.line7Option ||
        saved.commonRamSize != current.commonRamSize) {
        return {SnapshotError::OtherSizes,
                "the snapshot's RAM banks (" + std::to_string(saved.bankCount) +
                    "), LCD banks or line options differ from the engine's (" +
                    std::to_string(current.bankCount) + " RAM banks)"};
    }
    if (saved.imageWords != current.imageWords || saved.programHash != current.programHash) {
        return {SnapshotError::OtherImage,
                "the snapshot was taken with another firmware image loaded"};
    }
    return {};
}

} // namespace

std::vector<std::uint8_t> SaveSnapshot(const CEmuEngine& engine) {
    return EncodeSnapshot(CaptureSnapshot(engine));
}

SnapshotProblem LoadSnapshot(CEmuEngine& engine, std::span<const std::uint8_t> file) {
    DecodedSnapshot decoded = DecodeSnapshot(file);
    if (decoded.problem) {
        return decoded.problem;
    }
    if (SnapshotProblem problem =
            CompareIdentity(decoded.snapshot.identity, CurrentIdentity(engine));
        problem) {
        return problem;
    }
    if (SnapshotProblem problem = CheckSnapshotLimits(decoded.snapshot, engine.Chip()); problem) {
        return problem;
    }
    ApplySnapshot(engine, decoded.snapshot);
    return {};
}

} // namespace tq580
