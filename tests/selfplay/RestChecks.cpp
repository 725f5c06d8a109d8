/*
 * Compares each new position at rest with the one before it and with those kept for the turn under
 * way. The length of the turn's log is the index: a log one entry shorter than at the last rest
 * means a take-back, whose result must match the position kept at that length.
 */
#include "RestChecks.h"

#include <algorithm>

#include "play/Invariants.h"
#include "play/PositionIo.h"
#include "rules/Record.h"

namespace torvanel::selfplay {

namespace {

const TActionList& TurnLog(const TPosition& p) { return p.State.Players[p.State.GameMode].Actions; }

// One log must be a prefix of the other: logs of 2 and 3 entries belong together when the first 2
// agree.
bool SameTurn(const TPosition& a, const TPosition& b) {
    const int32_t mode = a.State.GameMode;
    if (mode != b.State.GameMode || (mode != 1 && mode != 2)) return false;
    const TActionList& x = TurnLog(a);
    const TActionList& y = TurnLog(b);
    const size_t common = std::min(x.size(), y.size());
    return std::equal(x.begin(), x.begin() + common, y.begin());
}

}  // namespace

void TRestChecks::Check(const TTorvanelEngine& e, std::vector<std::string>& failures) {
    if (!EngineAtRest(e)) return;
    const auto p = ReadPosition(e);
    if (!p) return;
    // Most events leave the position as it was (a pointer move, a timer
    // with nothing to do): both checks would give what they gave for it.
    if (Last && *p == *Last) return;
    std::string why;
    const std::string line = FormatPosition(*p);
    const auto back = ParsePosition(line, &why);
    if (!back)
        failures.push_back("the position at rest does not read back (" + why + "): " + line);
    else if (!(*back == *p))
        failures.push_back("the position at rest reads back otherwise: " + line);

    if (!Last || !SameTurn(*Last, *p)) Before.clear();
    const int32_t mode = p->State.GameMode;
    if (mode == 1 || mode == 2) {
        const size_t n = TurnLog(*p).size();
        const bool tookBack = Last && SameTurn(*Last, *p) && TurnLog(*Last).size() == n + 1;
        if (tookBack && n < Before.size() && Before[n] && !(ByActions(*p) == ByActions(*Before[n])))
            failures.push_back("Annuler gives " + line + "\n  instead of " + FormatPosition(*Before[n]));
        // Going from 3 entries to 2 drops Before[3], since another action may follow; a jump from
        // 0 to 2 leaves Before[1] empty, so a take-back to 1 entry is not compared.
        Before.resize(n + 1);
        Before[n] = *p;
    }
    Last = p;
}

}  // namespace torvanel::selfplay
