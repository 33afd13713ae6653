// Runs every measurement once per round, in an order shuffled anew for each
// round, so that whatever else the machine does falls on all of them alike.
// Round 0 is the warm-up. Prints one line per sample, tab-separated:
//
//   round  position-in-round  sample  value
//
// and leaves the statistics to bench/report.py. A measurement that Wine
// fails to start or end a program of is taken again, up to
// MEASURE_ATTEMPTS times, its samples printed once it has succeeded; each
// retry is a comment line "# wine retried: ...", which the report counts.
//
// Usage: bench_driver VTNETCFG VTNETCTL MINIMAL_DIALOG MINIMAL_WRITE MINIMAL_READ MINIMAL_APPLY MINIMAL_WRITE_UNRECORDED ROUNDS
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/child_process.h"
#include "bench/measures.h"

namespace {

constexpr int ARGUMENT_COUNT = 9;
constexpr int MEASURE_ATTEMPTS = 3;

// One measurement's samples: only those of the attempt that succeeded.
struct Sample {
    const char* pszName;
    double dValue;
};

std::vector<Sample> Measure(const Measures& measures, std::size_t i, int nRound)
{
    for (int nAttempt = 1;; ++nAttempt) {
        std::vector<Sample> samples;
        try {
            measures.Run(i, [&](const char* pszSample, double dValue) { samples.push_back({pszSample, dValue}); });
            return samples;
        } catch (const WineFailure& failure) {
            if (nAttempt == MEASURE_ATTEMPTS)
                Fail(failure.strWhat.c_str());
            std::printf("# wine retried: %s, round %d: %s\n", measures.Name(i), nRound, failure.strWhat.c_str());
        }
    }
}

void RunRound(const Measures& measures, int nRound, std::mt19937& shuffle)
{
    std::vector<std::size_t> order(measures.Count());
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), shuffle);
    for (std::size_t nPosition = 0; nPosition < order.size(); ++nPosition)
        for (const Sample& sample : Measure(measures, order[nPosition], nRound))
            std::printf("%d\t%zu\t%s\t%.3f\n", nRound, nPosition, sample.pszName, sample.dValue);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != ARGUMENT_COUNT)
        Fail("usage: bench_driver VTNETCFG VTNETCTL MINIMAL_DIALOG MINIMAL_WRITE MINIMAL_READ MINIMAL_APPLY MINIMAL_WRITE_UNRECORDED ROUNDS");
    const int nRounds = std::atoi(argv[8]);
    if (nRounds < 1)
        Fail("ROUNDS must be at least 1");

    const Measures measures(Programs{argv[1], argv[2], argv[3], argv[4], argv[5], argv[6], argv[7]});
    const auto lSeed = static_cast<unsigned>(NowMs());
    std::printf("# order shuffled with seed %u\n", lSeed);
    std::mt19937 shuffle(lSeed);
    for (int nRound = 0; nRound <= nRounds; ++nRound)
        RunRound(measures, nRound, shuffle);
    return 0;
}
