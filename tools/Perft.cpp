// torvanel-perft POSITION DEPTH [--divide]
//
// Counts the sequences of DEPTH moves and plain turns that the side to play
// of a tv1 position can make. With --divide, prints the count of each first
// action, one per line, then the total.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "rules/Perft.h"
#include "rules/Position.h"

using namespace torvanel;

namespace {

constexpr int MaxDepth = 12;

int Usage() {
    std::fprintf(stderr, "usage: torvanel-perft POSITION DEPTH [--divide]\n  DEPTH in 0..%d\n", MaxDepth);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) return Usage();
    const bool divide = argc == 4;
    if (divide && std::string_view(argv[3]) != "--divide") return Usage();

    std::string error;
    const auto position = ParsePosition(argv[1], &error);
    if (!position) {
        std::fprintf(stderr, "torvanel-perft: bad position: %s\n", error.c_str());
        return 2;
    }
    const std::string_view depthText = argv[2];
    int depth = -1;
    const auto [end, ec] = std::from_chars(depthText.data(), depthText.data() + depthText.size(), depth);
    if (ec != std::errc() || end != depthText.data() + depthText.size() || depth < 0 || depth > MaxDepth)
        return Usage();

    if (!divide) {
        std::printf("%llu\n", static_cast<unsigned long long>(Perft(*position, depth)));
        return 0;
    }
    uint64_t total = 0;
    for (const TDivideEntry& e : PerftDivide(*position, depth)) {
        std::printf("%s: %llu\n", DescribeTurnAction(e.First).c_str(), static_cast<unsigned long long>(e.Count));
        total += e.Count;
    }
    std::printf("total: %llu\n", static_cast<unsigned long long>(total));
    return 0;
}
