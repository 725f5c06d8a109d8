/*
 * Tests an engine's state against the rules it has to keep and returns one line of text per
 * breach, so an empty list means that none was found. Check runs the separate tests one after the
 * other; all write through one TReport into the same vector, and none changes the engine.
 * Comparisons with what the rules allow right now wait until an animation, and in some cases a
 * pellet use, is over. The door count and the pellets' cells are remembered between calls, so one
 * checker has to follow one engine.
 */
#include "play/Invariants.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <sstream>

namespace torvanel {

namespace {

// The neighbour across each lower edge of a cell's byte.
struct TLowerEdge {
    uint8_t Bit;
    int DX, DY;
};
// A cell stores three of its six edges, one from each opposite pair; the other three are in the
// neighbours' bytes. The door between (3,4) and (4,4) is thus bit 1 of (4,4) alone, and each door
// is held once.
constexpr std::array<TLowerEdge, 3> LowerEdges{{{1, -1, 0}, {2, -1, 1}, {4, 0, 1}}};

// A cell as the reports write it, "(x,y)"; formatted only when a report is.
struct TCellText {
    TPoint C;
    friend std::ostream& operator<<(std::ostream& os, TCellText c) { return os << "(" << c.C.X << "," << c.C.Y << ")"; }
};
// Copies just the point, so it can be called for every entry, reported or not.
TCellText Cell(TPoint c) { return {c}; }

// Of the diagonals only those where x and y change in opposite ways count: (3,4) touches (4,3) but
// not (4,5). A cell is not adjacent to itself.
bool Adjacent(TPoint a, TPoint b) {
    const int dx = b.X - a.X, dy = b.Y - a.Y;
    return (dx == 0 && (dy == 1 || dy == -1)) || (dy == 0 && (dx == 1 || dx == -1)) || (dx == 1 && dy == -1) ||
           (dx == -1 && dy == 1);
}

// Refers to the caller's vector and must not outlive it.
class TReport {
public:
    explicit TReport(std::vector<std::string>& out) : Out(out) {}
    // Streams the parts one after another into a single report. A uint8_t would come out as a
    // character, so callers cast bytes and enum values to int first.
    template <typename... T>
    void Fail(const T&... parts) {
        std::ostringstream os;
        (os << ... << parts);
        Out.push_back(os.str());
    }

private:
    std::vector<std::string>& Out;
};

// The bits a cell's byte may hold: a lower edge whose two cells are both
// on the board.
constexpr std::array<std::array<uint8_t, 10>, 10> DoorBitsAllowed = [] {
    // Worked out at compile time and indexed row first, like the grid. IsBoardCell is also asked
    // about neighbours outside 0 to 9, such as x = -1 for bits 1 and 2 of column 0.
    std::array<std::array<uint8_t, 10>, 10> allowed{};
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            for (const auto& e : LowerEdges)
                if (IsBoardCell({x, y}) && IsBoardCell({x + e.DX, y + e.DY})) allowed[y][x] |= e.Bit;
    return allowed;
}();

void CheckGrid(const TGameState& s, TReport& r) {
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const uint8_t b = s.Doors[y][x];
            // Bits above the three edges are never allowed, so they are caught here too. A byte 5
            // where only 4 is allowed leaves 1, and the loop below reports that edge.
            if ((b & ~DoorBitsAllowed[y][x]) == 0) continue;
            // Reports the whole byte, as the loop knows only the three edges: 12 where 7 is
            // allowed leaves 8, which no edge has.
            if (b > 7) r.Fail("grid byte of ", Cell({x, y}), " is ", int(b));
            for (const auto& e : LowerEdges)
                if (b & e.Bit & ~DoorBitsAllowed[y][x])
                    r.Fail("door off the board: bit ", int(e.Bit), " of ", Cell({x, y}));
        }
}

void CheckPawns(const TGameState& s, TReport& r) {
    for (int i = 1; i <= 4; ++i) {
        if (!IsBoardCell(s.PawnCoord[i])) r.Fail("pawn ", i, " off the board at ", Cell(s.PawnCoord[i]));
        // Starting at i + 1 takes each pair once.
        for (int j = i + 1; j <= 4; ++j)
            if (s.PawnCoord[i] == s.PawnCoord[j]) r.Fail("pawns ", i, " and ", j, " share ", Cell(s.PawnCoord[i]));
    }
    if (s.GameMode < gmNoGame || s.GameMode > gmFreshBoard) r.Fail("game mode ", s.GameMode);
    if (s.CurPawn < 0 || s.CurPawn > 4) r.Fail("selected pawn ", s.CurPawn);
    const bool playing = SidePlays(s.GameMode);
    if (!playing && s.CurPawn != 0) r.Fail("pawn ", s.CurPawn, " selected in game mode ", s.GameMode);
    // The range is tested again because the fault above only reports and does not stop the check.
    if (playing && s.CurPawn >= 1 && s.CurPawn <= 4 && SideOfPawn(s.CurPawn) != s.GameMode)
        r.Fail("pawn ", s.CurPawn, " selected while side ", s.GameMode, " plays");
}

bool Occupied(const TGameState& s, TPoint c) {
    for (int i = 1; i <= 4; ++i)
        if (s.PawnCoord[i] == c) return true;
    return false;
}

// Compares the list of offered actions with the selected pawn, the pellet in use and the rules.
void CheckOffered(const TTorvanelEngine& e, TReport& r) {
    const TGameState& s = e.State;
    const TActionRegionList& list = e.ActionRegionList;
    // A pawn has six neighbours, and each has at most one entry.
    if (list.size() > 6) r.Fail(list.size(), " offered entries");
    if (s.CurPawn == 0) {
        if (!list.empty()) r.Fail("actions offered with no pawn selected");
        return;
    }
    // CheckPawns has reported such a value already; here it would index outside the pawns.
    if (s.CurPawn < 1 || s.CurPawn > 4) return;
    // A move or a turn animation shows a change already made; the list
    // follows when it ends.
    if (e.Animating) return;
    const TPoint pawn = s.PawnCoord[s.CurPawn];
    // The timer's Tag is the colour of the pellet in use, so it is read only during a use.
    const bool redInUse = e.PelletInUse() && e.Timers.faFading.Tag == ptRed;
    for (size_t i = 0; i < list.size(); ++i) {
        const TCellActionRegion& a = list[i];
        const TCellText at = Cell(a.CellCoord);
        for (size_t j = i + 1; j < list.size(); ++j)
            if (list[j].CellCoord == a.CellCoord) r.Fail("two entries for ", at);
        if (!a.TurnLeft.IsOffered() && !a.Move.IsOffered()) r.Fail("entry ", at, " offers nothing");
        // Both turns must be in the same state, which lets the comparison with the rules below
        // look at the left turn only.
        if (a.TurnLeft.GetState() != a.TurnRight.GetState()) r.Fail("entry ", at, " turns one way only");
        if (a.TurnLeft.IsOffered() && !IsRotatable(a.CellCoord))
            r.Fail("turn offered outside the turning area at ", at);
        if (redInUse) {
            // A red pellet turns the pawn's own cell and moves nothing. The loop goes on at once,
            // since that cell is occupied and not next to the pawn, and the tests below would
            // report it.
            if (!(a.CellCoord == pawn) || a.Move.IsOffered()) r.Fail("red pellet offers ", at);
            continue;
        }
        if (Occupied(s, a.CellCoord)) r.Fail("action offered on the occupied cell ", at);
        if (!Adjacent(pawn, a.CellCoord)) r.Fail("entry ", at, " is not next to the pawn at ", Cell(pawn));
        if (e.PelletInUse() && a.Move.IsOffered()) r.Fail("move offered during a pellet use at ", at);
    }
    // Outside a pellet use, the list is exactly what the rules offer now.
    if (!e.PelletInUse()) {
        const TComputedActions now = ComputeActionList(s, false);
        // Entries are compared by index, so their order has to agree as well. The sizes are
        // compared first, which keeps both indexes in range.
        bool same = now.List.size() == list.size();
        for (size_t i = 0; same && i < list.size(); ++i)
            same = now.List[i].CellCoord == list[i].CellCoord &&
                   now.List[i].TurnLeft.IsOffered() == list[i].TurnLeft.IsOffered() &&
                   now.List[i].Move.IsOffered() == list[i].Move.IsOffered();
        if (!same) r.Fail("the offered actions are stale for pawn ", s.CurPawn, " at ", Cell(pawn));
    }
}

void CheckPellets(const TTorvanelEngine& e, TReport& r) {
    const TGameState& s = e.State;
    int taken = 0;
    for (int i = 1; i <= 8; ++i)
        if (s.YPelletsCoord[i].X < 0) ++taken;
    const int held = s.Players[1].NbYPellets + s.Players[2].NbYPellets;
    if (s.Players[1].NbYPellets < 0 || s.Players[2].NbYPellets < 0)
        r.Fail("negative yellow stock: ", s.Players[1].NbYPellets, " and ", s.Players[2].NbYPellets);
    // Fewer held than taken is no fault, as a held pellet can be used up: with three taken and one
    // spent, two are held.
    if (held > taken) r.Fail(held, " yellow pellets held but ", taken, " taken from the board");

    const auto& pellets = e.Controls.ORPellets;
    for (int k = 1; k <= 8; ++k) {
        // Pellets 1, 2, 5 and 6 have tag 0, and 3, 4, 7 and 8 have tag 1: for k = 7, (7 - 1) % 4
        // is 2, which gives 1.
        const int expectedTag = ((k - 1) % 4) < 2 ? 0 : 1;
        if (pellets[k].Tag != expectedTag) r.Fail("pellet ", k, " has colour ", pellets[k].Tag);
    }
    // A pellet's pointing hand shows what the rules allow: the one is the
    // other's picture.
    if (!e.Animating)
        for (int k = 1; k <= 8; ++k)
            if ((pellets[k].Cursor == crHandPoint) != e.PelletUsable(k) && s.ORPellets[k])
                r.Fail("pellet ", k,
                       pellets[k].Cursor == crHandPoint ? " shows a hand but may not be used"
                                                        : " may be used but shows no hand");
    if (e.PelletInUse()) {
        // Parent is the number of the pellet in use and 0 when there is none. Its range is tested
        // before it indexes the pellets.
        const int k = e.Timers.faFading.Parent;
        if (k < 1 || k > 8)
            r.Fail("pellet in use ", k);
        else if (!s.ORPellets[k] || SideOfPellet(k) != s.GameMode || pellets[k].Tag != e.Timers.faFading.Tag)
            r.Fail("pellet ", k, " in use by side ", s.GameMode);
        if (s.CurPawn == 0) r.Fail("pellet in use with no pawn selected");
    } else if (e.Timers.faFading.Parent != 0) {
        r.Fail("pellet ", e.Timers.faFading.Parent, " marked in use while none is");
    }
}

// Checks the turn's log, the action counters and the undo button against each other.
void CheckBookkeeping(const TTorvanelEngine& e, TReport& r) {
    const TGameState& s = e.State;
    const TControls& c = e.Controls;
    const bool playing = SidePlays(s.GameMode);
    if (!playing) {
        for (int side = 1; side <= 2; ++side)
            if (!s.Players[side].Actions.empty()) r.Fail("side ", side, " has a log in game mode ", s.GameMode);
        if (c.btnUndoEnabled) r.Fail("undo enabled in game mode ", s.GameMode);
        if (!c.lNbActionsB.empty() || !c.lNbActionsG.empty()) r.Fail("counters shown in game mode ", s.GameMode);
        // Nothing below applies without a side to play, and the lookups that follow need the game
        // mode to be a side's number.
        return;
    }
    const TPlayer& p = s.Players[s.GameMode];
    const TPlayer& other = s.Players[OtherSide(s.GameMode)];
    if (p.RemainingActions < 0) r.Fail("side ", s.GameMode, " has ", p.RemainingActions, " actions left");
    if (other.RemainingActions != 0 && other.RemainingActions != -1)
        r.Fail("the waiting side has ", other.RemainingActions, " actions left");
    // Giving up takes all the actions that were left, so none can remain beside a positive Passed.
    if (p.Passed < 0 || (p.Passed > 0 && p.RemainingActions != 0))
        r.Fail("side ", s.GameMode, " gave up ", p.Passed, " actions with ", p.RemainingActions, " left");
    for (const TAction& a : p.Actions) {
        if (a.Action != ActionYPellet && a.Action != ActionMove && a.Action != ActionTurnLeft &&
            a.Action != ActionTurnRight)
            r.Fail("log entry of kind ", int(a.Action));
        // A yellow pellet is exempt because it can be bought with no pawn selected.
        if (a.Action != ActionYPellet && (a.Pawn < 1 || a.Pawn > 4 || SideOfPawn(a.Pawn) != s.GameMode))
            r.Fail("log entry by pawn ", a.Pawn, " for side ", s.GameMode);
    }
    const std::string& own = s.GameMode == gmBlue ? c.lNbActionsB : c.lNbActionsG;
    const std::string& theirs = s.GameMode == gmBlue ? c.lNbActionsG : c.lNbActionsB;
    // The counters are texts: the side to play must show its number, even "0", while the waiting
    // side's is empty.
    if (own != std::to_string(p.RemainingActions)) r.Fail("counter shows '", own, "' for ", p.RemainingActions);
    if (!theirs.empty()) r.Fail("the waiting side's counter shows '", theirs, "'");
    // The button has to be enabled exactly when something is logged, and this is asked only at
    // rest.
    if (EngineAtRest(e) && c.btnUndoEnabled != !p.Actions.empty())
        r.Fail("undo ", c.btnUndoEnabled ? "enabled" : "disabled", " with ", p.Actions.size(), " logged actions");
    // Every turn can be finished: while actions remain, some pawn can act.
    if (EngineAtRest(e) && p.RemainingActions > 0 && !SideCanAct(s, e.RedHeld()))
        r.Fail("side ", s.GameMode, " has ", p.RemainingActions, " actions left and no pawn that can act");
    // The pawn lock's pawn is selected, also after a yellow pellet bought
    // with no pawn selected.
    if (EngineAtRest(e)) {
        // Without a lock there is nothing to compare, and any selection will do.
        const auto locked = LockedPawn(s, e.RedHeld());
        if (locked && s.CurPawn != *locked) r.Fail("the pawn lock leaves pawn ", s.CurPawn, " selected");
    }
}

void CheckAnimations(const TTorvanelEngine& e, TReport& r) {
    const bool running = e.Timers.tMove.Enabled || e.Timers.tRotate.Enabled || e.Timers.aRotate.Running;
    // The flag has to agree with the timers both ways: set with none running is as wrong as clear
    // with one running.
    if (running != e.Animating)
        r.Fail("animating flag ", e.Animating, " with move ", e.Timers.tMove.Enabled, ", turn ",
               e.Timers.tRotate.Enabled, ", angle ", e.Timers.aRotate.Running);
    // Each running timer adds 1, so a sum above 1 means an overlap.
    if (int(e.Timers.tMove.Enabled) + int(e.Timers.tRotate.Enabled) + int(e.Timers.aRotate.Running) > 1)
        r.Fail("two animations at once");
    if (e.Controls.rPawnMove.Visible && !e.Timers.tMove.Enabled) r.Fail("a moving pawn shown at rest");
    // Tested both ways, unlike the moving pawn above, where only a picture without its timer is a
    // fault.
    if (e.Controls.rCellRotate.Visible != (e.Timers.tRotate.Enabled || e.Timers.aRotate.Running))
        r.Fail("turning cell shown ", e.Controls.rCellRotate.Visible, " while turning ",
               e.Timers.tRotate.Enabled || e.Timers.aRotate.Running);
    const TAction& a = e.PendingAction;
    // The pawn's number is tested for a selection only; another pending action is left alone.
    if (a.Action == ActionSelectPawn && (a.Pawn < 1 || a.Pawn > 4)) r.Fail("pending selection of pawn ", a.Pawn);
}

// The keyboard's focus is something the keys could play now. An animation
// shows a change already made; the focus follows when it ends.
void CheckKeyFocus(const TTorvanelEngine& e, TReport& r) {
    const TGesture& f = e.Input.KeyFocus;
    if (!e.HasKeyFocus() || e.Animating) return;
    // The targets are worked out afresh from the engine, so a focus kept from an earlier position
    // is found out.
    const std::vector<TGesture> targets = e.KeyTargets();
    if (std::find(targets.begin(), targets.end(), f) == targets.end())
        r.Fail("keyboard focus on ", int(f.Kind), " ", int(f.Action), " pawn ", f.Pawn, " cell ", Cell(f.Cell),
               ", which is not offered");
}

}  // namespace

// Each door is in one byte only, so the set bits add up to the number of doors: a byte 5 adds 2.
// The mask leaves out higher bits, which CheckGrid reports.
int32_t CountDoors(const TDoorGrid& doors) {
    int32_t n = 0;
    for (const auto& row : doors)
        for (uint8_t b : row) n += std::popcount(static_cast<unsigned>(b & 7));
    return n;
}

// Asks the timers as well as the Animating flag, so a flag that is wrongly clear does not pass for
// rest. A pellet in use or a running repeat timer is not rest either.
bool EngineAtRest(const TTorvanelEngine& e) {
    return !e.Animating && !e.Timers.tMove.Enabled && !e.Timers.tRotate.Enabled && !e.Timers.aRotate.Running &&
           !e.Timers.tRepeat.Enabled && !e.PelletInUse();
}

std::vector<std::string> TInvariantChecker::Check(const TTorvanelEngine& e) {
    ++Checks;
    std::vector<std::string> out;
    TReport r(out);
    const TGameState& s = e.State;
    CheckGrid(s, r);
    CheckKeyFocus(e, r);
    // The grid and the keyboard focus have been checked by now. Returning here also leaves the
    // remembered door count and pellet cells as they were.
    if (s.GameMode == gmNoGame) {
        // Before the first board nothing stands on it yet.
        if (s.CurPawn != 0 || !e.ActionRegionList.empty()) r.Fail("a pawn selected with no game");
        return out;
    }
    CheckPawns(s, r);
    // The same rule as the position check's: the yellow pellets and the
    // turn's budget.
    if (const char* fault = ReachableFault(s)) r.Fail(fault);
    CheckOffered(e, r);
    CheckPellets(e, r);
    CheckBookkeeping(e, r);
    CheckAnimations(e, r);
    // A fresh board sets the door count and the yellow pellets' cells;
    // turns only move doors around, and a pellet only leaves its cell for
    // a side's box.
    std::array<TPoint, 9> pellets{};
    // A taken pellet keeps its cell with X negated, so abs gives the cell back: (-3,5) becomes
    // (3,5). Taking a pellet is thus not seen as a change of cell.
    for (int i = 1; i <= 8; ++i) pellets[i] = {std::abs(s.YPelletsCoord[i].X), s.YPelletsCoord[i].Y};
    // A fresh board sets the baseline anew at each call, so it is up to date when play begins.
    if (s.GameMode == gmFreshBoard || s.GameMode == gmNoGame) {
        DoorBaseline = CountDoors(s.Doors);
        PelletCells = pellets;
    } else {
        const int32_t n = CountDoors(s.Doors);
        // A negative baseline means that none was set. A checker that first sees a game already
        // under way takes that position as its start and compares from there.
        if (DoorBaseline < 0) {
            DoorBaseline = n;
            PelletCells = pellets;
        }
        if (n != DoorBaseline) r.Fail(n, " doors on the board, ", DoorBaseline, " drawn");
        for (int i = 1; i <= 8; ++i)
            if (!(pellets[i] == PelletCells[i]))
                r.Fail("yellow pellet ", i, " at ", Cell(s.YPelletsCoord[i]), ", not on its cell ",
                       Cell(PelletCells[i]));
    }
    return out;
}

}  // namespace torvanel
