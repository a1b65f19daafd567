/*
 * Lets a command use "-" in place of a file: each function tests the path first, hands a real path
 * to the file routines, and otherwise works on the stream its caller passes. Stream input is
 * collected under a size limit and then parsed as a whole. Stream output is checked before its
 * first byte is written.
 */
#include "cli/StreamFiles.h"

#include <unistd.h>

#include <iostream>

#include "presets/AtomicFile.h"
#include "presets/FileError.h"

namespace korvade {

namespace {

// Runs a parse of file bytes; its refusal names where the bytes came from.
template <typename Parse>
auto Named(const std::string& name, Parse parse) {
    // The parser is given bare bytes, so the source is added here, as in "standard input: ...".
    // Exceptions other than FileError pass through unchanged.
    try {
        return parse();
    } catch (const FileError& e) {
        throw FileError(name + ": " + e.what());
    }
}

}  // namespace

std::string InputName(const std::string& path) { return IsStandardStream(path) ? "standard input" : path; }

std::string OutputName(const std::string& path) { return IsStandardStream(path) ? "standard output" : path; }

std::vector<std::uint8_t> ReadInput(const std::string& path, std::istream& in, std::size_t limit) {
    if (!IsStandardStream(path)) return ReadWholeFile(path, limit);
    return ReadWholeStream(in, InputName(path), limit);
}

PresetImage ReadPresetInput(const std::string& path, std::istream& in) {
    if (!IsStandardStream(path)) return ReadPresetFile(path);
    auto bytes = ReadInput(path, in, kPresetFileSize);
    return Named(InputName(path), [&] { return ParsePresetFile(bytes); });
}

UnitFileContent ReadUnitInput(const std::string& path, std::istream& in) {
    if (!IsStandardStream(path)) return ReadUnitFile(path);
    auto bytes = ReadInput(path, in, kUnitFileSize);
    return Named(InputName(path), [&] { return ParseUnitFile(bytes); });
}

void CheckOutput(const std::string& path, const std::ostream& out) {
    if (!IsStandardStream(path)) return CheckWritable(path);
    // isatty looks at descriptor 1, which matters only if `out` is std::cout itself; another
    // stream is accepted even when the tool runs in a terminal.
    if (&out == &std::cout && ::isatty(1))
        throw FileError("refusing to write binary data to a terminal; redirect it or name a file");
}

void WriteOutput(const std::string& path, std::span<const std::uint8_t> bytes, std::ostream& out) {
    if (!IsStandardStream(path)) return WriteFileAtomically(path, bytes);
    CheckOutput(path, out);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Buffered bytes may fail only when they are pushed out, so the state is tested after the
    // flush.
    out.flush();
    if (!out) throw FileError("cannot write " + OutputName(path));
}

}  // namespace korvade
