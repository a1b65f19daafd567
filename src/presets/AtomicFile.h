#pragma once
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace korvade {

// Writes `bytes` to `path` so that the file is either replaced whole or left as it was: the data
// go to a temporary file in the same folder, are flushed to disk, and the temporary file is then
// renamed over the target. Throws FileError.
void WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

// Throws FileError unless a file could be written to `path` now (its folder takes a new file and
// the path is no folder): checked before a long transfer whose result would otherwise be lost at
// its end. Leaves nothing behind.
void CheckWritable(const std::string& path);

// Reads a whole regular file of at most `limit` bytes. Throws FileError when it cannot be opened
// or read, is no regular file (a folder, a device, a pipe) or is longer than `limit`: a reader
// never takes more than the file kind it expects can hold.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path,
                                        std::size_t limit = std::numeric_limits<std::size_t>::max());

// Reads a stream to its end, refusing (FileError) more than `limit` bytes as ReadWholeFile does;
// `name` says in messages where the bytes come from.
std::vector<std::uint8_t> ReadWholeStream(std::istream& in, const std::string& name,
                                          std::size_t limit = std::numeric_limits<std::size_t>::max());

}  // namespace korvade
