// How far the assembler goes before it calls a source unreasonable. Every recursion of the
// assembler is bounded by one of these, and so is the memory a source can make it use: a
// hostile or broken source ends in one clear error, never in a crash or an exhausted machine.
// Each limit lies far above what a real program for a two-megaword chip needs.
#pragma once

#include <cstddef>

namespace tq580::assembly {

// One source file, the main one or an included one. The demo firmware's largest file is a few
// dozen kilobytes; a file above this is a mistake (a binary, a log) and is refused before it is
// read.
inline constexpr std::size_t kMaxSourceBytes = std::size_t{16} << 20;

// One line of a file or of a macro expansion. The lexer makes a token of every operator
// character, some sixty bytes each: a line of this size costs some tens of megabytes while it
// is read, while the longest line of a real program is a few hundred bytes.
inline constexpr std::size_t kMaxLineBytes = std::size_t{1} << 20;

// `.include` inside included files. Each level costs a few stack frames; real programs nest
// two or three deep.
inline constexpr int kMaxIncludeDepth = 64;

// Macros invoking macros. A runaway recursion stops here with a single error.
inline constexpr int kMaxExpansionDepth = 32;

// Parentheses and function calls inside one another in an expression. The parser recurses
// through a dozen frames for each level; 256 levels stay far inside any thread's stack, even
// under the address sanitizer, and no hand-written or macro-built expression comes near.
inline constexpr int kMaxExpressionDepth = 256;

// All lines and text that macro expansions add. A macro that invokes itself twice under a
// condition doubles the work with every level and reaches these after a fraction of a second;
// the first pass assembles a few hundred thousand lines a second. A hundred thousand expanded
// lines are fifty times the demo firmware's whole source.
inline constexpr std::size_t kMaxExpandedLines = 100'000;
inline constexpr std::size_t kMaxExpandedBytes = std::size_t{4} << 20;

// All lines the first pass reads: the main file, every inclusion (a file included twice
// counts twice) and every macro expansion. Each line costs a few microseconds and, kept, a few
// hundred bytes in the statement list and the listing: this caps a source, however hostile,
// at about a second and a hundred megabytes. The demo firmware has about two thousand lines.
inline constexpr std::size_t kMaxTotalLines = 250'000;

// All text the first pass reads, counted like the lines: a single line can be long, and a
// file included over and over would otherwise be read without end. Twice the largest file.
inline constexpr std::size_t kMaxTotalBytes = std::size_t{32} << 20;

// Tokens kept for the encoding pass: the operands of instructions and data, and the
// expressions of constants that wait for a later symbol. At some eighty bytes each they are
// what a program of dense expressions spends its memory on; this caps them at a few hundred
// megabytes, where a real program keeps a few tokens for each instruction.
inline constexpr std::size_t kMaxKeptTokens = 2'000'000;

} // namespace tq580::assembly
