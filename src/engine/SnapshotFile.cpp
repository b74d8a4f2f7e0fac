/*
 * Turns a ChipSnapshot into file bytes and back. Encoding writes the header, then each section
 * from SnapshotSections() with its length patched in after the writer runs, then a checksum of all
 * earlier bytes. Decoding walks the same section list to split the file into frames and verifies
 * the checksum. Only after that does it hand each frame to its section's reader, which must
 * consume the frame exactly.
 */
#include "engine/SnapshotFile.h"

#include "engine/ByteStream.h"
#include "engine/SnapshotSections.h"

#include <algorithm>
#include <string>

namespace tq580 {
namespace {

// The longest model name accepted. It bounds the name read before any string is built from it.
constexpr std::size_t kMaxModelName = 64;
// Size of the trailing FNV-1a 64 value.
constexpr std::size_t kChecksumBytes = 8;

SnapshotProblem Problem(SnapshotError error, std::string message) {
    return {error, std::move(message)};
}

SnapshotProblem Truncated() {
    return Problem(SnapshotError::Truncated, "the snapshot is truncated");
}

std::uint64_t Checksum(std::span<const std::uint8_t> bytes) {
    Fnv1a64 hash;
    hash.Add(bytes);
    return hash.Value();
}

// One section as found in the file: where its fields are.
struct Frame {
    // A view into the caller's file bytes, so it is valid only as long as they are.
    std::span<const std::uint8_t> fields;
};

} // namespace

std::vector<std::uint8_t> EncodeSnapshot(const ChipSnapshot& snapshot) {
    ByteWriter out;
    // Writes the eight magic characters with no terminator, since kSnapshotMagic is a char[8].
    for (const char c : kSnapshotMagic) {
        out.U8(static_cast<std::uint8_t>(c));
    }
    out.U32(kSnapshotVersion);
    out.U32(static_cast<std::uint32_t>(snapshot.identity.family));
    out.Text(snapshot.identity.modelName);
    for (const SnapshotSection& section : SnapshotSections()) {
        for (int i = 0; i < 4; ++i) {
            out.U8(static_cast<std::uint8_t>(section.tag[i]));
        }
        // The length is not known until the section has been written, so a placeholder goes in and
        // is patched afterwards. For example, a length field at offset 100 followed by 20 bytes of
        // fields ends at 124, and 124 - 100 - 4 = 20.
        const std::size_t lengthAt = out.Size();
        out.U32(0);
        section.write(out, snapshot);
        out.PatchU32(lengthAt, static_cast<std::uint32_t>(out.Size() - lengthAt - 4));
    }
    // The checksum covers the magic, the header and every section, so any later change to those
    // bytes fails on decode.
    out.U64(Checksum(out.Bytes()));
    return std::move(out.Bytes());
}

// Three steps, so that each problem is reported as what it is: the framing (header and section
// lengths) first, then the checksum over the framed bytes, then the fields of each section.
DecodedSnapshot DecodeSnapshot(std::span<const std::uint8_t> file) {
    DecodedSnapshot result;
    // Compares only the bytes that exist. A file shorter than the magic that matches it so far,
    // including an empty file, is reported as truncated below rather than as a foreign file.
    const std::size_t magicSeen = std::min(file.size(), sizeof kSnapshotMagic);
    if (!std::equal(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(magicSeen),
                    kSnapshotMagic)) {
        result.problem = Problem(SnapshotError::BadMagic, "not a chip snapshot (no TQ580SNP)");
        return result;
    }
    ByteReader in(file);
    in.Raw(sizeof kSnapshotMagic);
    const std::uint32_t version = in.U32();
    // A read past the end leaves the reader not Ok, so this one check covers both the magic and
    // the version.
    if (!in.Ok()) {
        result.problem = Truncated();
        return result;
    }
    if (version != kSnapshotVersion) {
        result.problem =
            Problem(SnapshotError::OtherVersion,
                    "snapshot format version " + std::to_string(version) +
                        ", this program reads version " + std::to_string(kSnapshotVersion));
        return result;
    }
    ChipSnapshot& s = result.snapshot;
    s.identity.family = static_cast<int>(in.U32());
    const std::uint32_t nameLength = in.U32();
    // Checked only when the length itself was read; a cut file falls through to the truncation
    // check in the section loop.
    if (in.Ok() && nameLength > kMaxModelName) {
        result.problem = Problem(SnapshotError::BadLength, "model name length out of range");
        return result;
    }
    const std::span<const std::uint8_t> name = in.Raw(nameLength);
    s.identity.modelName.assign(name.begin(), name.end());

    std::vector<Frame> frames;
    for (const SnapshotSection& section : SnapshotSections()) {
        const std::span<const std::uint8_t> tag = in.Raw(4);
        const std::uint32_t length = in.U32();
        if (!in.Ok()) {
            result.problem = Truncated();
            return result;
        }
        // Tags are matched against the fixed list in order, so a missing, extra or swapped section
        // stops at the first place it differs.
        if (!std::equal(tag.begin(), tag.end(), section.tag)) {
            result.problem = Problem(SnapshotError::BadSection,
                                     std::string("section ") + section.tag + " missing");
            return result;
        }
        // Checked before Raw, so the error is Truncated and no frame points past the end of the
        // file.
        if (length > in.Remaining()) {
            result.problem = Truncated();
            return result;
        }
        frames.push_back({in.Raw(length)});
    }
    if (in.Remaining() < kChecksumBytes) {
        result.problem = Truncated();
        return result;
    }
    // Exactly eight bytes must be left: fewer means a cut file, more means trailing data.
    if (in.Remaining() > kChecksumBytes) {
        result.problem = Problem(SnapshotError::BadLength, "bytes after the last section");
        return result;
    }
    // Everything up to here, the header and all frames, is what the writer hashed.
    const std::size_t checked = in.Position();
    if (in.U64() != Checksum(file.first(checked))) {
        result.problem =
            Problem(SnapshotError::Checksum, "checksum mismatch: the snapshot was changed");
        return result;
    }

    // Fields are parsed only once the checksum holds, so a damaged file reports Checksum rather
    // than whichever field value happens to be out of range.
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const SnapshotSection& section = SnapshotSections()[i];
        ByteReader fields(frames[i].fields);
        SnapshotProblem problem = section.read(fields, s);
        // A reader that stopped short of its frame or ran past it means the length field and the
        // fields disagree. A problem the reader reported itself takes precedence.
        if (!problem && (!fields.Ok() || fields.Remaining() != 0)) {
            problem = Problem(SnapshotError::BadLength, "length does not match the fields");
        }
        if (problem) {
            // Prefixes the section tag, giving for example "section KEYS: key count out of range".
            problem.message = std::string("section ") + section.tag + ": " + problem.message;
            result.problem = std::move(problem);
            return result;
        }
    }
    return result;
}

} // namespace tq580
