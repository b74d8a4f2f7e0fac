/*
 * Saves an engine by capturing its chip state and encoding it. Loads a file in four steps: decode
 * it, match its identity to the engine's, check the limits of the engine's model, and only then
 * apply it. Each step of LoadSnapshot returns the first problem it finds, so the engine is written
 * only after every check has passed.
 */
#include "engine/Snapshot.h"

#include "engine/CEmuEngine.h"
#include "engine/SnapshotFile.h"
#include "engine/SnapshotLimits.h"
#include "engine/SnapshotState.h"
#include "platform/PrintableText.h"

#include <string>

namespace tq580 {
namespace {

// Renders a family number for messages; for example, 1 becomes "family 1".
std::string FamilyText(int family) {
    return "family " + std::to_string(family);
}

// Whether a snapshot taken with `saved` fits the engine that has `current`.
SnapshotProblem CompareIdentity(const SnapshotIdentity& saved, const SnapshotIdentity& current) {
    // The fields are compared from the broadest to the narrowest, and only the first mismatch is
    // reported. A snapshot of another family therefore never gets as far as a model or size
    // message.
    if (saved.family != current.family) {
        return {SnapshotError::OtherFamily, "the snapshot is of a " + FamilyText(saved.family) +
                                                " chip, the engine runs " +
                                                FamilyText(current.family)};
    }
    if (saved.modelName != current.modelName) {
        // The saved name is the file's: quoted as text, never as lines or terminal controls.
        return {SnapshotError::OtherModel, "the snapshot is of model \"" +
                                               PrintableText(saved.modelName, 64) +
                                               "\", the engine runs \"" + current.modelName + "\""};
    }
    // The first of the sizes that differs, with both values: the message says which it is.
    const struct {
        const char* what;
        int saved, current;
    } sizes[] = {
        {"RAM banks", saved.bankCount, current.bankCount},
        {"LCD banks", saved.lcdBankCount, current.lcdBankCount},
        {"line 3 option", saved.line3Option, current.line3Option},
        {"line 7 option", saved.line7Option, current.line7Option},
        {"common RAM size", saved.commonRamSize, current.commonRamSize},
    };
    // For example, a snapshot with 2 RAM banks loaded into an engine with 4 gives "the snapshot's
    // RAM banks (2) differ from the engine's (4)", and the later sizes are not compared.
    for (const auto& size : sizes) {
        if (size.saved != size.current) {
            return {SnapshotError::OtherSizes,
                    std::string("the snapshot's ") + size.what + " (" + std::to_string(size.saved) +
                        ") differ from the engine's (" + std::to_string(size.current) + ")"};
        }
    }
    // Program memory is not in the file, so the image word count and the hash over the words it
    // reaches stand for it. Either one differing counts as another image.
    if (saved.imageWords != current.imageWords || saved.programHash != current.programHash) {
        return {SnapshotError::OtherImage,
                "the snapshot was taken with another firmware image loaded"};
    }
    // A default problem has error None, so it tests false and the caller goes on.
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
    // The identity must match before the limits are checked, because CheckSnapshotLimits takes the
    // engine's model, bank count and common RAM size as the snapshot's own.
    if (SnapshotProblem problem =
            CompareIdentity(decoded.snapshot.identity, CurrentIdentity(engine));
        problem) {
        return problem;
    }
    if (SnapshotProblem problem =
            CheckSnapshotLimits(decoded.snapshot, engine.Chip(), engine.KeyLimit());
        problem) {
        return problem;
    }
    // Reached only when no problem was found, so a failing load leaves the engine as it was.
    ApplySnapshot(engine, decoded.snapshot);
    return {};
}

} // namespace tq580
