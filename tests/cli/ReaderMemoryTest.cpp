// What the file readers take in memory on the worst files they can be given: each reader runs in a
// child process on one file, and the growth of the child's peak resident memory over what it held
// before is compared with the limit of that kind of file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "cli/Cli.h"
#include "common/ScratchDir.h"
#include "model/FilterText.h"
#include "presets/AtomicFile.h"
#include "presets/PresetFile.h"
#include "presets/UnitFile.h"
#include "response/FilterMapping.h"
#include "response/Measurement.h"

// AddressSanitizer keeps freed blocks in quarantine and pads every block: peak memory under it says
// nothing about a reader, so there only what the readers decide is checked.
#if defined(__SANITIZE_ADDRESS__)
#define KORVADE_READER_MEMORY_MEASURED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVADE_READER_MEMORY_MEASURED 0
#endif
#endif
#ifndef KORVADE_READER_MEMORY_MEASURED
#define KORVADE_READER_MEMORY_MEASURED 1
#endif

namespace korvade {
namespace {

// The limit the front ends read EQ text files and JSON presets with.
constexpr std::size_t kTextFileLimit = 1 << 20;
// A reader may hold its file, what it read from it and a little more: this many times the limit
// of its kind of file, plus room for the allocator's own pages and the parsed form of small files.
constexpr std::size_t kLimitMultiple = 4;
constexpr std::size_t kAllowanceBytes = 8 << 20;

// A kilobyte count of /proc/self/status ("VmRSS", "VmHWM"), in bytes; 0 when not there.
std::size_t StatusBytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) == 0) return std::stoul(line.substr(key.size() + 1)) * 1024;
    }
    return 0;
}

struct Outcome {
    bool measured = false;  // the peak could be reset and read
    bool accepted = false;  // the reader took the file
    std::size_t growthBytes = 0;
};

// Runs `read` in a child and returns how much the child's peak resident memory grew during it.
// The child's peak is first brought down to what it holds now (clear_refs), so that what the
// parent held before the fork does not count.
Outcome InChild(const std::function<bool()>& read) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    const pid_t child = ::fork();
    if (child < 0) return {};
    if (child == 0) {
        ::close(pipeFds[0]);
        Outcome outcome;
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
        clear.close();
        const std::size_t before = StatusBytes("VmRSS");
        outcome.measured = clear.good() && before > 0 && StatusBytes("VmHWM") <= before + (1 << 20);
        try {
            outcome.accepted = read();
        } catch (const std::exception&) {
            outcome.accepted = false;
        }
        const std::size_t peak = StatusBytes("VmHWM");
        outcome.growthBytes = peak > before ? peak - before : 0;
        (void)!::write(pipeFds[1], &outcome, sizeof outcome);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    Outcome outcome;
    const bool got = ::read(pipeFds[0], &outcome, sizeof outcome) == static_cast<ssize_t>(sizeof outcome);
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!got || !WIFEXITED(status)) return {};
    return outcome;
}

// Writes a file of `count` repeats of `unit` between `head` and `tail`, without holding it whole.
std::string Repeated(const test::ScratchDir& dir, const std::string& name, const std::string& head,
                     const std::string& unit, std::size_t count, const std::string& tail = {}) {
    std::ofstream file(dir.Path(name), std::ios::binary);
    file << head;
    std::string block;
    for (int i = 0; i < 4096; ++i) block += unit;
    for (std::size_t done = 0; done < count;) {
        const std::size_t n = std::min<std::size_t>(4096, count - done);
        file.write(block.data(), static_cast<std::streamsize>(n * unit.size()));
        done += n;
    }
    file << tail;
    return dir.Path(name);
}

bool ReadMeasurementFile(const std::string& path) {
    const std::vector<std::uint8_t> bytes = ReadWholeFile(path, response::kMeasurementFileLimit);
    const response::Measurement m =
        response::ReadMeasurement(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return m.hz.size() >= 2;
}

bool ReadAndMapFilterText(const std::string& path) {
    const std::vector<std::uint8_t> bytes = ReadWholeFile(path, kTextFileLimit);
    const FilterTextContent content =
        ReadFilterText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    return response::MapFilters(content.filters, true).ok();
}

bool PresetFromJson(const test::ScratchDir& dir, const std::string& path) {
    std::ostringstream out, err;
    return RunCli({"preset", "from-json", path, "-o", dir.Path("from-json.prs")}, out, err) == kExitOk;
}

TEST(ReaderMemory, WorstFilesStayWithinASmallMultipleOfTheirLimit) {
    test::ScratchDir dir;
    // A million points with a phase: the most a measurement holds.
    const std::string points = dir.Path("points.txt");
    {
        std::ofstream file(points);
        char line[64];
        for (int i = 0; i < static_cast<int>(response::kMaxMeasurementPoints); ++i) {
            std::snprintf(line, sizeof line, "%.4f\t%.3f\t%.3f\n", 1.0 + i * 0.09999, -20.0 + i % 40, -170.0 + i % 340);
            file << line;
        }
    }
    struct Case {
        const char* name;
        std::size_t limit;
        bool accepted;
        std::function<bool()> read;
    };
    const std::size_t measurementLimit = response::kMeasurementFileLimit;
    const Case cases[] = {
        {"measurement: one line of separators", measurementLimit, false,
         [&] { return ReadMeasurementFile(Repeated(dir, "semicolons.txt", "20;", ";", measurementLimit - 8, "1\n")); }},
        {"measurement: one line of blanks between two numbers", measurementLimit, false,
         [&] { return ReadMeasurementFile(Repeated(dir, "blanks.txt", "20 1 ", "1 ", measurementLimit / 2 - 8)); }},
        {"measurement: a million points with phase", measurementLimit, true, [&] { return ReadMeasurementFile(points); }},
        {"filter text: one line of words", kTextFileLimit, false,
         [&] { return ReadAndMapFilterText(Repeated(dir, "words.txt", "Filter: ON PK Fc 100 Hz Gain 1 dB", " Q 1", kTextFileLimit / 4 - 16)); }},
        {"filter text: high-pass lines", kTextFileLimit, true,
         [&] { return ReadAndMapFilterText(Repeated(dir, "hp.txt", "", "Filter: ON HP Fc 80 Hz\n", kTextFileLimit / 23)); }},
        {"JSON: nested arrays", kTextFileLimit, false,
         [&] { return PresetFromJson(dir, Repeated(dir, "nested.json", "", "[", kTextFileLimit)); }},
        {"JSON: a long array", kTextFileLimit, false,
         [&] { return PresetFromJson(dir, Repeated(dir, "array.json", "[0", ",0", kTextFileLimit / 2 - 2, "]")); }},
        {"preset file of 1 GB", kPresetFileSize, false,
         [&] {
             std::filesystem::resize_file(dir.Write("huge.prs", std::string()), std::uintmax_t{1} << 30);
             return ReadPresetFile(dir.Path("huge.prs")).size() > 0;
         }},
        {"unit file of 1 GB", kUnitFileSize, false,
         [&] {
             std::filesystem::resize_file(dir.Write("huge.unt", std::string()), std::uintmax_t{1} << 30);
             return ReadUnitFile(dir.Path("huge.unt")).header.size() > 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome outcome = InChild(c.read);
        ASSERT_TRUE(outcome.measured) << "the child's peak memory could not be reset and read";
        EXPECT_EQ(outcome.accepted, c.accepted);
        if (KORVADE_READER_MEMORY_MEASURED) {
            EXPECT_LE(outcome.growthBytes, kLimitMultiple * c.limit + kAllowanceBytes);
        }
        std::printf("%-55s %8.1f MB (limit %.1f MB)\n", c.name, static_cast<double>(outcome.growthBytes) / 1e6,
                    static_cast<double>(c.limit) / 1e6);
    }
}

}  // namespace
}  // namespace korvade
