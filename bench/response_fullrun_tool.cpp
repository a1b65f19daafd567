// response_full_once: computes the typical output's full response (seven bands, both crossovers,
// the total) for the SciPy comparison script.
//   response_full_once --iterations N [--repeats R] [--phase]
//                                   time N recomputes (on one thread), R times;
//                                   prints "seconds_per_iteration <median>"
//   response_full_once --describe   the designed sections, one per line:
//                                   "section <index> <kind> <gain> <freq> <q> <coefA> <coefB>"
//                                   (bands 0..6, then the stages of each crossover)
//   response_full_once --dump       the grid and the total: "<i> <omega> <total dB>" per line
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "TypicalOutput.h"
#include "response/Crossover.h"

namespace {

using namespace korvade;
using response::Plot;

void PrintSection(const char* role, const response::FilterSection& s) {
    std::printf("section %s %d %.17g %.17g %.17g %.9g %.9g\n", role, static_cast<int>(s.kind()), s.gain(), s.freq(),
                s.q(), static_cast<double>(s.coefA()), static_cast<double>(s.coefB()));
}

void Describe() {
    Plot plot;
    response::RecomputeOutput(plot, bench::kTypicalOutput);
    for (int band = 0; band < Plot::kBandCount; ++band) PrintSection("band", plot.section(band));
    // The working stages hold the cascade designed last; design each crossover again to list its stages.
    for (bool isHighPass : {true, false}) {
        const response::CrossoverFilter& filter =
            isHighPass ? bench::kTypicalOutput.highPass : bench::kTypicalOutput.lowPass;
        response::DesignCrossover(plot, isHighPass, filter.slopeCode, filter.freqHz);
        for (int k = 0; k < response::kCrossoverStageCount; ++k) {
            PrintSection(isHighPass ? "highpass" : "lowpass", plot.section(Plot::kFirstStageSection + k));
        }
    }
}

void Dump() {
    Plot plot;
    response::RecomputeOutput(plot, bench::kTypicalOutput);
    const response::Curve& total = plot.total().response();
    for (int i = 0; i < response::kGridSize; ++i) {
        std::printf("%d %.17g %.17g\n", i, response::Grid().omega[i], total[i]);
    }
}

void Time(long iterations, int repeats, bool phase) {
    Plot plot;
    response::SetPlotPhaseMode(plot, phase);
    response::RecomputeOutput(plot, bench::kTypicalOutput);  // warm-up
    std::vector<double> perIteration;
    for (int r = 0; r < repeats; ++r) {
        const auto start = std::chrono::steady_clock::now();
        for (long n = 0; n < iterations; ++n) response::RecomputeOutput(plot, bench::kTypicalOutput);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        perIteration.push_back(elapsed.count() / static_cast<double>(iterations));
    }
    std::sort(perIteration.begin(), perIteration.end());
    std::printf("seconds_per_iteration %.9g\n", perIteration[perIteration.size() / 2]);
    std::printf("min_seconds_per_iteration %.9g\n", perIteration.front());
    std::printf("checksum %.17g\n", plot.total().response()[2625]);
}

int Usage() {
    std::fprintf(stderr,
                 "usage: response_full_once --iterations N [--repeats R] [--phase] | --describe | --dump\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    long iterations = 0;
    int repeats = 5;
    bool phase = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--describe") {
            Describe();
            return 0;
        }
        if (arg == "--dump") {
            Dump();
            return 0;
        }
        if (arg == "--phase") {
            phase = true;
        } else if (arg == "--iterations" && i + 1 < argc) {
            iterations = std::strtol(argv[++i], nullptr, 10);
        } else if (arg == "--repeats" && i + 1 < argc) {
            repeats = static_cast<int>(std::strtol(argv[++i], nullptr, 10));
        } else {
            return Usage();
        }
    }
    if (iterations <= 0 || repeats <= 0) return Usage();
    Time(iterations, repeats, phase);
    return 0;
}
