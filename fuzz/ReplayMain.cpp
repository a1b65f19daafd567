// Runs a fuzz target's LLVMFuzzerTestOneInput over files, without libFuzzer: every file named on
// the command line, and every file in the folders named there (recursively, in name order; files
// whose names begin with "." are skipped, so a folder can be kept in git by a ".keep").
// The test suite runs each target this way over its seed corpus and the inputs that once crashed.
// Exit status: 0 when every input ran, 2 for a missing path or when no input was found at all; a
// violated property aborts, naming the input on standard error first.
#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

std::string current;  // the input under way, for the crash handler

void TellInput(int signal) {
    const char prefix[] = "replay: crashed on input ";
    (void)!::write(2, prefix, sizeof prefix - 1);
    (void)!::write(2, current.data(), current.size());
    (void)!::write(2, "\n", 1);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

bool Hidden(const fs::path& path) { return path.filename().string().starts_with("."); }

void Collect(const fs::path& path, std::vector<fs::path>& files) {
    if (fs::is_directory(path)) {
        std::vector<fs::path> entries;
        for (const fs::directory_entry& entry : fs::directory_iterator(path))
            if (!Hidden(entry.path())) entries.push_back(entry.path());
        std::sort(entries.begin(), entries.end());
        for (const fs::path& entry : entries) Collect(entry, files);
    } else {
        files.push_back(path);
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        const fs::path path(argv[i]);
        if (!fs::exists(path)) {
            std::fprintf(stderr, "replay: %s does not exist\n", argv[i]);
            return 2;
        }
        Collect(path, files);
    }
    if (files.empty()) {
        std::fprintf(stderr, "usage: %s FILE_OR_FOLDER...  (no input found)\n", argc > 0 ? argv[0] : "replay");
        return 2;
    }
    for (int signal : {SIGABRT, SIGSEGV, SIGILL, SIGFPE, SIGBUS, SIGTRAP}) std::signal(signal, TellInput);
    for (const fs::path& file : files) {
        current = file.string();
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "replay: cannot read %s\n", current.c_str());
            return 2;
        }
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A copy of exactly the input's size (never a null pointer, as under libFuzzer), so that a
        // read past its end is caught by the sanitizers.
        const std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[bytes.size()]);
        std::copy(bytes.begin(), bytes.end(), data.get());
        LLVMFuzzerTestOneInput(data.get(), bytes.size());
    }
    std::printf("replayed %zu inputs\n", files.size());
    return 0;
}
