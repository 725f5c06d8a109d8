// torvanel-soak: self-play for as long as asked.
//   torvanel-soak [--seconds N] [--games N] [--seed S] [--max-events N] [--trace]
// A failure prints the seed of its game; --seed S --games 1 --trace replays it.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "Soak.h"

using namespace torvanel::selfplay;

int main(int argc, char** argv) {
    TSoakOptions o;
    o.Games = UINT64_MAX;
    o.Duration = std::chrono::seconds(60);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> uint64_t {
            if (i + 1 >= argc) {
                std::cerr << arg << " needs a value\n";
                std::exit(2);
            }
            return std::strtoull(argv[++i], nullptr, 10);
        };
        if (arg == "--seconds")
            o.Duration = std::chrono::seconds(value());
        else if (arg == "--games") {
            o.Games = value();
            o.Duration.reset();
        } else if (arg == "--seed")
            o.FirstSeed = value();
        else if (arg == "--max-events")
            o.MaxEvents = value();
        else if (arg == "--trace")
            o.Trace = &std::cout;
        else {
            std::cerr << "usage: torvanel-soak [--seconds N] [--games N] [--seed S] [--max-events N] [--trace]\n";
            return 2;
        }
    }
    std::cout << "first seed " << o.FirstSeed << std::endl;
    const TSoakResult r = RunSoak(o);
    PrintSoak(r, std::cout);
    return r.FailedSeed ? 1 : 0;
}
