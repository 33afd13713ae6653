// Runs every measurement once per round, in an order shuffled anew for each
// round, so that whatever else the machine does falls on all of them alike.
// Round 0 is the warm-up. Prints one line per sample, tab-separated:
//
//   round  position-in-round  sample  value
//
// and leaves the statistics to bench/report.py.
//
// Usage: bench_driver VTNETCFG VTNETCTL MINIMAL_DIALOG MINIMAL_WRITE MINIMAL_READ MINIMAL_APPLY MINIMAL_WRITE_UNRECORDED ROUNDS
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>

#include "bench/bench_clock.h"
#include "bench/measures.h"

namespace {

constexpr int ARGUMENT_COUNT = 9;

void RunRound(const Measures& measures, int nRound, std::mt19937& shuffle)
{
    std::vector<std::size_t> order(measures.Count());
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), shuffle);
    for (std::size_t nPosition = 0; nPosition < order.size(); ++nPosition)
        measures.Run(order[nPosition], [&](const char* pszSample, double dValue) {
            std::printf("%d\t%zu\t%s\t%.3f\n", nRound, nPosition, pszSample, dValue);
        });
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
