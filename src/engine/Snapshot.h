// Chip snapshots: the complete state of the chip and the engine's run counters in a file, to
// stop a run and take it up again later, in this process or another.
//
// Save and Load are for a stopped engine: no worker running (StopEngine and IsWorkerIdle), or a
// run driven on the calling thread (RunPassNoWait, SkipIdlePasses) between two passes. A
// snapshot goes back only into an engine with the same family and model, the same RAM and LCD
// bank counts and line options, and the same image loaded: program memory is not stored, its
// identity (image word count and a hash of the words) is.
//
// The file: the magic "TQ580SNP", a format version (u32, 1), the family (u32) and model name
// (u32 length and characters), then the sections in a fixed order, each a four-letter tag, a u32
// length and its fields, then an FNV-1a 64 checksum of everything before it. Every field is
// little-endian and fixed width.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tq580 {

class CEmuEngine;

enum class SnapshotError {
    None,
    Truncated,    // the file ends inside a field or a section
    BadMagic,     // not a snapshot
    OtherVersion, // a format version this program does not read
    BadLength,    // a length or count field out of range
    BadSection,   // a section missing or out of order
    BadValue,     // a field outside the values the chip can hold
    Checksum,     // the bytes changed since they were written
    OtherFamily,  // taken from a chip of another family
    OtherModel,   // taken from another model
    OtherSizes,   // other RAM or LCD bank counts or line options
    OtherImage,   // another firmware image loaded
};

struct SnapshotProblem {
    SnapshotError error = SnapshotError::None;
    std::string message; // one line, empty for None

    explicit operator bool() const { return error != SnapshotError::None; }
};

// The state of a stopped engine as snapshot file bytes.
std::vector<std::uint8_t> SaveSnapshot(const CEmuEngine& engine);

// Reads snapshot file bytes and, when everything in them is valid and fits this engine, puts
// the state into the stopped engine. On a problem nothing in the engine has changed.
SnapshotProblem LoadSnapshot(CEmuEngine& engine, std::span<const std::uint8_t> file);

} // namespace tq580
