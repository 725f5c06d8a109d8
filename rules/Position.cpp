/*
 * Turns a position into one line of text and back, and decides whether a position obeys the rules.
 * FormatPosition writes the fields in a fixed order, and ParsePosition reads them in that same
 * order through a TReader, so a change to one side needs the same change to the other. A parse
 * ends in CheckPosition, so text that is well formed still fails when its state breaks a rule.
 * CheckPosition tests ranges before rules, because the later tests use the earlier values as array
 * indexes and as arguments to the pawn and turn functions. Failures come back as false, with a
 * message for callers that pass a string.
 */
#include "rules/Position.h"

#include <cstdlib>
#include <utility>

namespace torvanel {

namespace {

// The most actions a side can hold: four, and one for each yellow pellet.
constexpr int32_t MaxRemaining = 12;
// A yellow pellet entry keeps whatever count a finished pellet use left behind.
constexpr int32_t MaxYellowEntryCount = 9999;

// Returning false lets a check report its fault and leave in one statement. A null error drops the
// message.
bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

std::string CellText(TPoint c) {
    std::string s = "(";
    s += std::to_string(c.X);
    s += ',';
    s += std::to_string(c.Y);
    s += ')';
    return s;
}

bool IsTurn(TActionType a) { return a == ActionTurnLeft || a == ActionTurnRight; }

// Why the entry cannot stand in the side's log, or nullptr when it can.
const char* EntryFault(const TAction& a, int32_t side) {
    // This holds for yellow pellet entries too, whose cell is not tested any further. It also
    // keeps each coordinate to the single digit the text has room for.
    if (a.CellCoord.X < 0 || a.CellCoord.X > 9 || a.CellCoord.Y < 0 || a.CellCoord.Y > 9) return "cell out of the grid";
    if (a.Action == ActionYPellet) {
        // Pawn 0 and the other side's pawns are accepted here, as the pawn of such an entry
        // carries no weight: LockReferencePawn skips it.
        if (a.Pawn < 0 || a.Pawn > 4) return "bad pawn";
        if (std::abs(a.Pellet) > MaxYellowEntryCount) return "bad pellet count";
        return nullptr;
    }
    if (!IsTurn(a.Action) && a.Action != ActionMove) return "bad action";
    // The range must be tested first, since SideOfPawn gives a side for any number: 0 would count
    // as blue's and 7 as green's.
    if (a.Pawn < 1 || a.Pawn > 4 || SideOfPawn(a.Pawn) != side) return "pawn of the other side";
    if (a.Action == ActionMove) {
        if (!IsBoardCell(a.CellCoord)) return "move from off the board";
        if (a.Pellet != 0 && a.Pellet != 1) return "bad pellet count";
    } else {
        if (!IsRotatable(a.CellCoord)) return "turn of a rim cell";
        if (a.Pellet < 0 || a.Pellet > 5) return "bad pellet count";
    }
    return nullptr;
}

// The entry checked; the message, built only for a fault, names it.
bool CheckEntry(const TAction& a, int32_t side, std::string* error) {
    const char* fault = EntryFault(a, side);
    if (!fault) return true;
    // A value above ActionYPellet takes index 0 and shows as '-', so a bad action cannot index
    // past the letters. CheckPosition puts the side's name in front of the finished message.
    std::string where = "entry ";
    where += "--LRMY"[a.Action <= ActionYPellet ? a.Action : 0];
    where += ' ';
    where += CellText(a.CellCoord);
    where += ": ";
    return Fail(error, where + fault);
}

}  // namespace

// Slot 0 of the pawn and pellet arrays keeps its default value, which CheckPosition insists on,
// and no pawn is selected.
TGameState FreshState(const TDoorGrid& doors) {
    TGameState s;
    s.Doors = doors;
    s.GameMode = gmFreshBoard;
    for (int i = 1; i <= 4; ++i) s.PawnCoord[i] = PawnStartCells[i];
    for (int i = 1; i <= 8; ++i) s.YPelletsCoord[i] = YPelletStartCells[i];
    for (int k = 1; k <= 8; ++k) s.ORPellets[k] = true;
    return s;
}

// The side has to be given, because a fresh board does not determine it: NextSide returns 0 there.
TPosition FreshPosition(const TDoorGrid& doors, int32_t side) { return {FreshState(doors), side}; }

// GameMode goes on naming the side that has just spent its last action until the next turn begins.
// With mode 1, blue is next while it has an action left, and green once it has 0.
int32_t NextSide(const TGameState& s) {
    if (!SidePlays(s.GameMode)) return 0;
    return s.Players[s.GameMode].RemainingActions >= 1 ? s.GameMode : OtherSide(s.GameMode);
}

// Stops at the first fault and leaves error untouched when there is none.
bool CheckPosition(const TPosition& p, std::string* error) {
    const TGameState& s = p.State;
    // Mode 0 is refused, so a state without a running game or fresh board never passes.
    if (s.GameMode < gmBlue || s.GameMode > gmFreshBoard) return Fail(error, "game mode out of 1..3");
    if (p.Side != 1 && p.Side != 2) return Fail(error, "side out of 1..2");
    if (s.CurPawn < 0 || s.CurPawn > 4) return Fail(error, "selected pawn out of 0..4");
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            if (s.Doors[y][x] > 7) return Fail(error, "door byte out of 0..7");

    // The text has no place for slot 0, yet comparing two states includes it. A value there would
    // be lost in writing and the state read back would differ.
    if (!(s.PawnCoord[0] == TPoint{})) return Fail(error, "pawn slot 0 in use");
    for (int i = 1; i <= 4; ++i) {
        if (!IsBoardCell(s.PawnCoord[i])) return Fail(error, "pawn " + std::to_string(i) + " off the board");
        for (int j = 1; j < i; ++j)
            if (s.PawnCoord[i] == s.PawnCoord[j])
                return Fail(error, "pawns " + std::to_string(j) + " and " + std::to_string(i) + " share a cell");
    }

    if (!(s.YPelletsCoord[0] == TPoint{})) return Fail(error, "yellow pellet slot 0 in use");
    // Counts the pellets gone from the board, the ceiling for those the sides hold. A spent pellet
    // stays marked as taken, so fewer may be held: three taken and one spent leaves two.
    int taken = 0;
    for (int i = 1; i <= 8; ++i)
        if (s.YPelletsCoord[i].X < 0) ++taken;
    if (p.State.ORPellets[0]) return Fail(error, "pellet slot 0 in use");

    for (int side = 1; side <= 2; ++side) {
        const TPlayer& pl = s.Players[side];
        const char* const who = side == 1 ? "blue: " : "green: ";
        if (pl.NbYPellets < 0 || pl.NbYPellets > 8) return Fail(error, std::string(who) + "yellow pellets out of 0..8");
        if (pl.Actions.size() > MaxLogLength) return Fail(error, std::string(who) + "log too long");
        for (const TAction& a : pl.Actions)
            if (!CheckEntry(a, side, error)) {
                // CheckEntry has already written its message; only the side is added in front.
                if (error) *error = who + *error;
                return false;
            }
        // Only the side whose turn it is, or was last, holds actions; the
        // other one waits at 0, or at -1 before its first turn.
        const bool playing = side == s.GameMode;
        // On a fresh board neither side is playing, so both get -1..0 here; the fresh board test
        // further down then demands exactly 0.
        const int32_t lo = playing ? 0 : -1, hi = playing ? MaxRemaining : 0;
        if (pl.RemainingActions < lo || pl.RemainingActions > hi)
            return Fail(
                error, std::string(who) + "remaining actions out of " + std::to_string(lo) + ".." + std::to_string(hi));
        // A turn begins with 4 actions at most and the 8 yellow pellets; a
        // pellet spent turns one held into one left, so the two together
        // never exceed that.
        if (playing && pl.RemainingActions + pl.NbYPellets > MaxRemaining)
            return Fail(error, std::string(who) + "more actions and yellow pellets than a turn holds");
    }
    if (s.Players[1].NbYPellets + s.Players[2].NbYPellets > taken)
        return Fail(error, "more yellow pellets held than taken");

    // This branch has to return before the code below, which indexes Players with GameMode: 3 lies
    // past the end of that array.
    if (s.GameMode == gmFreshBoard) {
        for (int side = 1; side <= 2; ++side)
            if (!s.Players[side].Actions.empty() || s.Players[side].NbYPellets != 0 ||
                s.Players[side].RemainingActions != 0 || s.Players[side].Passed != 0)
                return Fail(error, "a fresh board with a side that has played");
        if (s.CurPawn != 0) return Fail(error, "a fresh board with a selected pawn");
        if (const char* fault = ReachableFault(s)) return Fail(error, fault);
        return true;
    }
    // During a turn Side merely repeats what the mode and the budget say, so a disagreement is an
    // error. Only on a fresh board does it carry information of its own.
    if (p.Side != NextSide(s)) return Fail(error, "the side does not follow from the mode and the budget");
    // Once the budget is spent, Side is already the other side, and a selected pawn of either side
    // is refused.
    if (s.CurPawn != 0 && (SideOfPawn(s.CurPawn) != s.GameMode || p.Side != s.GameMode))
        return Fail(error, "a selected pawn that cannot act");
    // Actions given up leave none; the waiting side keeps the count of its
    // last turn, like its log.
    const TPlayer& pl = s.Players[s.GameMode];
    if (pl.Passed != 0 && (pl.RemainingActions != 0 || s.CurPawn != 0))
        return Fail(error, "actions given up while some remain");
    // They are given up only when no pawn of the side can act, and nothing
    // on the board changes before the turn passes; while actions remain,
    // some pawn can take one.
    if (pl.Passed != 0 && SideCanAct(s, SideHoldsRed(p.State.ORPellets, s.GameMode)))
        return Fail(error, "actions given up while a pawn can act");
    // PassIfStuck empties the budget of a stuck side, so a caller must have run it before such a
    // state can pass.
    if (pl.RemainingActions > 0 && !SideCanAct(s, SideHoldsRed(p.State.ORPellets, s.GameMode)))
        return Fail(error, "actions left and no pawn that can act");
    // The pawn lock hands the last action to the other pawn when it can act.
    const auto locked = LockedPawn(s, SideHoldsRed(p.State.ORPellets, s.GameMode));
    // No selection at all is refused as well. If pawn 1 made every move so far, one action is left
    // and pawn 2 can act, only CurPawn 2 passes.
    if (locked && s.CurPawn != *locked) return Fail(error, "the pawn lock selects pawn " + std::to_string(*locked));
    // The rule the engine's invariants hold too: the yellow pellets' cells
    // and the turn's budget.
    if (const char* fault = ReachableFault(s)) return Fail(error, fault);
    return true;
}

// --- formatting ---

namespace {

// Both coordinates must be 0..9, one character each: (3,4) becomes "34". A caller with a negated X
// writes the sign itself.
void AppendCell(std::string& out, TPoint c) {
    out += char('0' + c.X);
    out += char('0' + c.Y);
}

// Writes REMAINING:YELLOW:LOG, then :PASSED if actions were given up. Two actions left, no yellow
// pellets and one move from (3,4) by pawn 1 without a pellet count give "2:0:M341".
void AppendPlayer(std::string& out, const TPlayer& p) {
    out += std::to_string(p.RemainingActions);
    out += ':';
    out += std::to_string(p.NbYPellets);
    out += ':';
    // A lone '-' stands for an empty log. It cannot be mistaken for an entry, which begins with a
    // letter.
    if (p.Actions.empty()) out += '-';
    for (size_t i = 0; i < p.Actions.size(); ++i) {
        const TAction& a = p.Actions[i];
        if (i > 0) out += ',';
        out += "??LRMY"[a.Action <= ActionYPellet ? a.Action : 0];
        AppendCell(out, a.CellCoord);
        out += char('0' + a.Pawn);
        // The sign keeps the count apart from the pawn digit before it. A negative count brings
        // its own '-', and 0 is left out, which ParseEntry reads back as 0.
        if (a.Pellet > 0) out += '+';
        if (a.Pellet != 0) out += std::to_string(a.Pellet);
    }
    if (p.Passed != 0) {
        out += ':';
        out += std::to_string(p.Passed);
    }
}

}  // namespace

std::string FormatPosition(const TPosition& p) {
    std::string out;
    FormatPosition(p, out);
    return out;
}

// Replaces whatever out held, so one string can serve for many positions. The position is not
// checked here.
void FormatPosition(const TPosition& p, std::string& out) {
    const TGameState& s = p.State;
    out.assign(PositionTag);
    out += ' ';
    // The doors as 10 rows of 10 digits and 9 separators, written in place.
    const size_t doorsAt = out.size();
    // A row takes 11 characters, its 10 digits and a separator, so the door at y 2, x 3 lands at
    // offset 25. The fill already puts '/' everywhere, and offsets 10, 21 and so on are the ones
    // never overwritten.
    out.resize(doorsAt + 109, '/');
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) out[doorsAt + 11 * y + x] = char('0' + (s.Doors[y][x] & 7));
    out += p.Side == 2 ? " g m" : " b m";
    out += std::to_string(s.GameMode);
    out += " c";
    out += std::to_string(s.CurPawn);
    out += " p";
    for (int i = 1; i <= 4; ++i) {
        if (i > 1) out += ',';
        AppendCell(out, s.PawnCoord[i]);
    }
    out += " y";
    for (int i = 1; i <= 8; ++i) {
        const TPoint c = s.YPelletsCoord[i];
        if (i > 1) out += ',';
        if (c.X < 0) out += '-';
        AppendCell(out, {std::abs(c.X), c.Y});
    }
    out += " o";
    for (int k = 1; k <= 8; ++k) {
        if (k == 5) out += ',';
        out += p.State.ORPellets[k] ? '1' : '0';
    }
    for (int side = 1; side <= 2; ++side) {
        out += ' ';
        AppendPlayer(out, s.Players[side]);
    }
}

// --- parsing ---

namespace {

// Reads a line front to back; every read checks the bounds first.
class TReader {
public:
    // Only a view is kept, so the text must outlive the reader.
    explicit TReader(std::string_view text) : Text(text) {}

    bool AtEnd() const { return Pos == Text.size(); }
    size_t Where() const { return Pos; }

    bool Accept(char c) {
        if (Pos < Text.size() && Text[Pos] == c) {
            ++Pos;
            return true;
        }
        return false;
    }

    // Looks without consuming, so that Int can still read the sign.
    bool Next(char c) const { return Pos < Text.size() && Text[Pos] == c; }

    bool Word(std::string_view w) {
        // Pos never passes the end, so substr cannot throw; a tail shorter than the word simply
        // compares unequal.
        if (Text.substr(Pos, w.size()) != w) return false;
        Pos += w.size();
        return true;
    }

    // On failure nothing is consumed and v keeps its value.
    bool Digit(int lo, int hi, int32_t& v) {
        if (Pos >= Text.size()) return false;
        const char c = Text[Pos];
        if (c < '0' + lo || c > '0' + hi) return false;
        v = c - '0';
        ++Pos;
        return true;
    }

    // A cell as two digits, without checking that it lies on the board.
    bool Cell(TPoint& c) { return Digit(0, 9, c.X) && Digit(0, 9, c.Y); }

    // A canonical decimal integer: "-" only before a non-zero value, no
    // leading zeros, at most five digits.
    bool Int(int32_t lo, int32_t hi, int32_t& v) {
        // Every failure goes back to this point, so an error column points at the start of the
        // number.
        const size_t start = Pos;
        const bool neg = Accept('-');
        int32_t n = 0, digits = 0, d = 0;
        while (digits < 5 && Digit(0, 9, d)) {
            // Reached on a second digit after a leading 0: "07" is refused, while "0" alone
            // passes.
            if (digits == 1 && n == 0) return Reset(start);
            n = n * 10 + d;
            ++digits;
        }
        if (digits == 0 || (neg && n == 0)) return Reset(start);
        // A sixth digit makes the whole number fail instead of leaving its tail for the next
        // field. Five digits at most also keep n far from overflow.
        if (Pos < Text.size() && Text[Pos] >= '0' && Text[Pos] <= '9') return Reset(start);
        v = neg ? -n : n;
        if (v < lo || v > hi) return Reset(start);
        return true;
    }

private:
    bool Reset(size_t start) {
        Pos = start;
        return false;
    }

    std::string_view Text;
    size_t Pos = 0;
};

bool ParseEntry(TReader& r, TAction& a) {
    // Letters and Types are paired by index and must stay in the same order.
    static constexpr std::string_view Letters = "LRMY";
    static constexpr TActionType Types[] = {ActionTurnLeft, ActionTurnRight, ActionMove, ActionYPellet};
    bool found = false;
    // Without the test of found, the loop would go on after a match and could swallow a second
    // letter, as in "LR".
    for (size_t i = 0; i < Letters.size() && !found; ++i)
        if (r.Accept(Letters[i])) {
            a.Action = Types[i];
            found = true;
        }
    // The pawn may be 0 for the sake of yellow pellet entries; CheckEntry later narrows it for
    // moves and turns.
    if (!found || !r.Cell(a.CellCoord) || !r.Digit(0, 4, a.Pawn)) return false;
    a.Pellet = 0;
    // The lower bound of 1 refuses "+0" and "+-3", so each count has a single spelling.
    if (r.Accept('+')) return r.Int(1, MaxYellowEntryCount, a.Pellet);
    // A negative count reads its own sign.
    if (r.Next('-')) return r.Int(-MaxYellowEntryCount, -1, a.Pellet);
    return true;
}

bool ParsePlayer(TReader& r, TPlayer& p) {
    if (!r.Int(-1, MaxRemaining, p.RemainingActions) || !r.Accept(':')) return false;
    if (!r.Int(0, 8, p.NbYPellets) || !r.Accept(':')) return false;
    // The log may still hold the entries of an earlier position, as ParsePosition hands its
    // storage on.
    p.Actions.clear();
    p.Passed = 0;
    // Without a second colon nothing was given up, and that is a success; with one, a count from 1
    // must follow. "0:2:-:3" reads as no actions left, two yellow pellets, an empty log and three
    // actions given up.
    if (r.Accept('-')) return !r.Accept(':') || r.Int(1, MaxRemaining, p.Passed);
    do {
        // Tested before each entry, so a long text cannot grow the log past its limit.
        if (p.Actions.size() == MaxLogLength) return false;
        TAction a;
        if (!ParseEntry(r, a)) return false;
        p.Actions.push_back(a);
    } while (r.Accept(','));
    return !r.Accept(':') || r.Int(1, MaxRemaining, p.Passed);
}

}  // namespace

std::optional<TPosition> ParsePosition(std::string_view text, std::string* error) {
    TPosition p;
    if (!ParsePosition(text, p, error)) return std::nullopt;
    return p;
}

// Overwrites p as it reads, so after a failure p is partly filled and does not hold its former
// position.
bool ParsePosition(std::string_view text, TPosition& p, std::string* error) {
    // Every field starts afresh; only the storage of the logs is kept.
    TActionList blue = std::move(p.State.Players[1].Actions), green = std::move(p.State.Players[2].Actions);
    // The logs have to be moved out before this assignment, which would otherwise replace them,
    // and moved back after it.
    p = TPosition{};
    p.State.Players[1].Actions = std::move(blue);
    p.State.Players[2].Actions = std::move(green);
    TReader r(text);
    TGameState& s = p.State;
    // Where counts from 0 and the message from 1. Faults found by CheckPosition carry no column.
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + " at column " + std::to_string(r.Where() + 1);
        return false;
    };

    if (!r.Word(PositionTag) || !r.Accept(' ')) return fail("not a tv1 position");
    for (int y = 0; y < 10; ++y) {
        if (y > 0 && !r.Accept('/')) return fail("expected '/' between door rows");
        for (int x = 0; x < 10; ++x) {
            int32_t d = 0;
            if (!r.Digit(0, 7, d)) return fail("expected a door digit 0..7");
            s.Doors[y][x] = static_cast<uint8_t>(d);
        }
    }
    if (!r.Accept(' ')) return fail("expected ' ' after the doors");
    if (r.Accept('b'))
        p.Side = 1;
    else if (r.Accept('g'))
        p.Side = 2;
    else
        return fail("expected the side 'b' or 'g'");
    if (!r.Word(" m") || !r.Digit(1, 3, s.GameMode)) return fail("expected the game mode 'm1'..'m3'");
    if (!r.Word(" c") || !r.Digit(0, 4, s.CurPawn)) return fail("expected the selected pawn 'c0'..'c4'");
    if (!r.Word(" p")) return fail("expected the pawns 'p'");
    for (int i = 1; i <= 4; ++i)
        if ((i > 1 && !r.Accept(',')) || !r.Cell(s.PawnCoord[i])) return fail("expected four pawn cells");
    if (!r.Word(" y")) return fail("expected the yellow pellets 'y'");
    for (int i = 1; i <= 8; ++i) {
        if (i > 1 && !r.Accept(',')) return fail("expected eight yellow pellet cells");
        const bool taken = r.Accept('-');
        if (!r.Cell(s.YPelletsCoord[i])) return fail("expected eight yellow pellet cells");
        // A pellet at X = 0 cannot be told taken or not; the check below rejects it.
        if (taken) s.YPelletsCoord[i].X = -s.YPelletsCoord[i].X;
    }
    if (!r.Word(" o")) return fail("expected the orange and red pellets 'o'");
    for (int k = 1; k <= 8; ++k) {
        int32_t v = 0;
        if ((k == 5 && !r.Accept(',')) || !r.Digit(0, 1, v)) return fail("expected the pellets as 1111,1111");
        p.State.ORPellets[k] = v == 1;
    }
    for (int side = 1; side <= 2; ++side)
        if (!r.Accept(' ') || !ParsePlayer(r, s.Players[side])) return fail("expected a side as REMAINING:YELLOW:LOG");
    if (!r.AtEnd()) return fail("trailing text");

    return CheckPosition(p, error);
}

}  // namespace torvanel
