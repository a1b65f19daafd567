/*
 * Turns preset records into fixed-size preset files and back. Writing goes from the record through
 * PresetFileBytes to an atomic write; reading goes from a size-limited read through
 * ParsePresetFile to a bare image. Reading does not look at field ranges, so a caller that will
 * send the image to a unit runs CheckImageRanges itself.
 */
#include "presets/PresetFile.h"

#include <algorithm>
#include <cstring>

#include "model/ImageRanges.h"
#include "presets/AtomicFile.h"
#include "presets/FileError.h"

namespace korvade {

namespace {
// The rule looks at the file's own name only: a folder named "x.prs.d" on the way stays whole.
std::string WithExtension(const std::string& chosen, const char* lower, const char* upper) {
    std::string dotLower = std::string(".") + lower;
    std::string dotUpper = std::string(".") + upper;
    std::size_t slash = chosen.rfind('/');
    std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // find gives npos, the largest size, when there is no match, so min takes the earlier hit and
    // substr keeps the whole name if neither occurs: "a.PRS.prs" becomes "a.prs", "live" becomes
    // "live.prs".
    std::size_t cut = std::min(chosen.find(dotLower, nameStart), chosen.find(dotUpper, nameStart));
    return chosen.substr(0, cut) + dotLower;
}
}  // namespace

std::array<std::uint8_t, kPresetFileSize> PresetFileBytes(const PresetRecord& record) {
    std::array<std::uint8_t, kPresetFileSize> bytes{};
    std::memcpy(bytes.data(), kFileSignature, kSignatureSize);
    auto image = record.Image();
    std::copy(image.begin(), image.end(), bytes.begin() + kSignatureSize);
    // The image fills bytes 16 to 433, which leaves 434 and 435 for the line end.
    bytes[kPresetFileSize - 2] = 0x0D;
    bytes[kPresetFileSize - 1] = 0x0A;
    return bytes;
}

PresetImage ParsePresetFile(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != kPresetFileSize)
        throw FileError("not a preset file: it has " + std::to_string(bytes.size()) + " bytes, a preset file has " +
                        std::to_string(kPresetFileSize));
    if (std::memcmp(bytes.data(), kFileSignature, kSignatureSize) != 0)
        throw FileError("not a preset file: it does not begin with the signature " + std::string(kFileSignature));
    PresetImage image{};
    std::copy_n(bytes.begin() + kSignatureSize, image.size(), image.begin());
    return image;
}

void CheckImageRanges(const PresetImage& image) {
    PresetRecord record;
    record.SetImage(image);
    if (auto field = FirstFieldOutOfRange(record)) throw FileError(*field);
}

PresetImage ReadPresetFile(const std::string& path) {
    // Stays outside the try: errors from ReadWholeFile already carry the path and would otherwise
    // show it twice.
    auto bytes = ReadWholeFile(path, kPresetFileSize);
    try {
        return ParsePresetFile(bytes);
    } catch (const FileError& e) {
        throw FileError(path + ": " + e.what());
    }
}

void WritePresetFile(const std::string& path, const PresetRecord& record) {
    WriteFileAtomically(path, PresetFileBytes(record));
}

std::string PresetFileName(const std::string& chosen) { return WithExtension(chosen, "prs", "PRS"); }
std::string UnitFileName(const std::string& chosen) { return WithExtension(chosen, "unt", "UNT"); }

}  // namespace korvade
