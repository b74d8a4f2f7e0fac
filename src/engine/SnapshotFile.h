// The snapshot file format: a ChipSnapshot to bytes and back (the layout is described in
// Snapshot.h). Decoding checks the framing, the checksum and every field's range, and hands out
// a snapshot only when all of it is good.
#pragma once

#include "engine/Snapshot.h"
#include "engine/SnapshotState.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tq580 {

inline constexpr char kSnapshotMagic[8] = {'T', 'Q', '5', '8', '0', 'S', 'N', 'P'};
inline constexpr std::uint32_t kSnapshotVersion = 1;

std::vector<std::uint8_t> EncodeSnapshot(const ChipSnapshot& snapshot);

struct DecodedSnapshot {
    SnapshotProblem problem;
    ChipSnapshot snapshot; // valid when there is no problem
};
DecodedSnapshot DecodeSnapshot(std::span<const std::uint8_t> file);

} // namespace tq580
