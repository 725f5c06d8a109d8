// libFuzzer target: the input bytes are a position line. Reading it never
// crashes nor hangs; a line it accepts formats back to the same bytes, is a
// position the rules accept, and every action offered there (and a yellow
// pellet of a side whose budget is spent) applies and is taken back whole.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzInput.h"
#include "rules/Position.h"
#include "rules/Turn.h"

using namespace torvanel;
using namespace torvanel::fuzz;

namespace {

[[noreturn]] void Fail(const std::string& what, std::string_view line) {
    std::fprintf(stderr, "%s\n  %.*s\n", what.c_str(), int(line.size()), line.data());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto read = ParsePosition(line, &why);
    if (!read) {
        if (why.empty()) Fail("a refused line gives no reason", line);
        return 0;
    }
    if (FormatPosition(*read) != line) Fail("an accepted line does not format back to itself", line);
    if (!CheckPosition(*read, &why)) Fail("an accepted line is not a valid position: " + why, line);

    const TPosition& p = *read;
    std::vector<TTurnAction> actions = TurnActions(p);
    const bool lateYellow = LateYellowOffered(p);
    if (lateYellow) actions.push_back({TTurnActionKind::Yellow});
    for (size_t i = 0; i < actions.size(); ++i) {
        const TTurnAction& a = actions[i];
        const bool late = lateYellow && i + 1 == actions.size();
        const TPosition before = SeenBefore(p, a, late);
        TPosition q = before;
        const TAppliedTurnAction applied = ApplySeen(q, a, late);
        if (q.State.GameMode == 0) continue;  // a win
        if (!CheckPosition(q, &why)) Fail(DescribeTurnAction(a) + " reaches a refused position: " + why, line);
        UndoTurnAction(q, applied);
        if (!(PelletsByCount(q) == PelletsByCount(before)))
            Fail(DescribeTurnAction(a) + " taken back gives " + FormatPosition(q) + "\n  instead of " +
                     FormatPosition(before),
                 line);
    }
    return 0;
}
