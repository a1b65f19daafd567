#pragma once
#include <stdexcept>
#include <string>

namespace korvade {

// A preset or unit file that could not be read, was refused, or could not be written.
// The message says why, in words a user understands.
class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace korvade
