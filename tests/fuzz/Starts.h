// The fuzz targets' table of starting positions (Starts.inc, written by
// torvanel_fuzz_starts): positions at rest from seeded games at every
// depth, so that a short input reaches what a whole game reaches. The first
// byte of an input picks one, or, past the table, a board drawn from the
// bytes that follow.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "rules/Position.h"

namespace torvanel::fuzz {

// The positions of the table, read once. A line the rules refuse stops the
// target: the rules changed under the table, which is then written again.
inline const std::vector<TPosition>& Starts() {
    static const std::vector<TPosition> starts = [] {
        static constexpr const char* Lines[] = {
#include "Starts.inc"
        };
        std::vector<TPosition> out(std::size(Lines));
        for (size_t i = 0; i < out.size(); ++i) {
            std::string why;
            if (!ParsePosition(Lines[i], out[i], &why)) {
                std::fprintf(stderr, "start %zu of tests/fuzz/Starts.inc is refused (%s): %s\n", i, why.c_str(),
                             Lines[i]);
                std::abort();
            }
        }
        return out;
    }();
    return starts;
}

}  // namespace torvanel::fuzz
