#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/PresetRecord.h"

namespace korvade {

// A preset file (".prs"), exactly 436 bytes: the 16-character signature, the 418-byte preset
// image (record bytes 2..419) and CR LF.
inline constexpr std::size_t kPresetFileSize = 436;
inline constexpr char kFileSignature[] = "***KORVADEV010**";
inline constexpr std::size_t kSignatureSize = 16;

using PresetImage = std::array<std::uint8_t, rec::kImageSize>;

// The file bytes for a record.
std::array<std::uint8_t, kPresetFileSize> PresetFileBytes(const PresetRecord& record);

// Checks the bytes of a preset file and returns its image. Throws FileError saying why a file is
// refused (wrong size, wrong signature).
PresetImage ParsePresetFile(std::span<const std::uint8_t> bytes);

// Refuses (FileError) an image with a field whose code lies outside what the unit accepts, naming
// the first such field ("Out1.peq3.gain: code 9999, valid 0–240"). Whatever turns a file into
// commands for a unit checks it first.
void CheckImageRanges(const PresetImage& image);

// Reads and checks a preset file. Throws FileError (unreadable, wrong size, wrong signature).
PresetImage ReadPresetFile(const std::string& path);

// Writes a record as a preset file; an existing file is replaced whole or not at all.
void WritePresetFile(const std::string& path, const PresetRecord& record);

// The name a chosen file name is saved under: cut before the first ".prs" or ".PRS" (no other
// mix of cases), then ".prs" appended. The same rule with "unt" for unit files.
std::string PresetFileName(const std::string& chosen);
std::string UnitFileName(const std::string& chosen);

}  // namespace korvade
