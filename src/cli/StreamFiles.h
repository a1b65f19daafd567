#pragma once
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

#include "presets/PresetFile.h"
#include "presets/UnitFile.h"

namespace korvade {

// Where a command reads or writes a file, "-" stands for the tool's standard input or output.
inline bool IsStandardStream(const std::string& path) { return path == "-"; }

// How messages name a file: its path, or "standard input" / "standard output" for "-".
std::string InputName(const std::string& path);
std::string OutputName(const std::string& path);

// The whole file at `path`, or all of `in` for "-", with the checks and messages of ReadWholeFile:
// more than `limit` bytes is refused (FileError) before more is taken.
std::vector<std::uint8_t> ReadInput(const std::string& path, std::istream& in, std::size_t limit);

// A preset file or backup read and checked as ReadPresetFile and ReadUnitFile do; "-" reads `in`.
PresetImage ReadPresetInput(const std::string& path, std::istream& in);
UnitFileContent ReadUnitInput(const std::string& path, std::istream& in);

// Throws FileError unless the bytes could be written to `path` now (CheckWritable), or for "-"
// when standard output is a terminal, which takes no binary data.
void CheckOutput(const std::string& path, const std::ostream& out);

// Writes `bytes` to `path` whole or not at all (WriteFileAtomically), or for "-" to `out` as they
// are. Throws FileError.
void WriteOutput(const std::string& path, std::span<const std::uint8_t> bytes, std::ostream& out);

}  // namespace korvade
