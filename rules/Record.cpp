/*
 * Keeps a game as a starting position plus turns, and converts that to text and back. TRecorder
 * applies an action to Now as it logs it, so Now is what Rec replays to, and Applied holds one
 * undo item per entry of the last turn. BeginTurn must open a turn before an action is taken,
 * except where the starting position is already in the middle of one. ParseRecord drives a
 * recorder while it reads, so the rules work out the give-ups and the text has to match them.
 * FormatRecord writes what it is given without replaying it.
 */
#include "rules/Record.h"

#include <cstdlib>

#include "rules/Actions.h"

namespace torvanel {

namespace {

const char* SideName(int32_t side) { return side == 1 ? "blue" : "green"; }

// The side's turn begins now: on a fresh board, or once the other side has
// spent (or given up) its budget.
bool HandsOver(const TPosition& p, int32_t side) {
    // GameMode stays with the old side after its budget is spent, so both mode and budget are
    // needed. The mode test stands first, so Players is indexed here with the other side's number
    // and not with the mode of a finished game.
    const TGameState& s = p.State;
    return s.GameMode == gmFreshBoard || (s.GameMode == OtherSide(side) && s.Players[s.GameMode].RemainingActions < 1);
}

// The action as the record keeps it: only the fields its kind reads.
TTurnAction Canonical(const TTurnAction& a) {
    // Records are compared by value, so fields a kind does not use return to their defaults: a
    // yellow pellet loses its pawn and cell, a move its Steps. The result equals what ReadAction
    // builds from the text of the same action.
    if (a.Kind == TTurnActionKind::Yellow) return {TTurnActionKind::Yellow};
    TTurnAction c{a.Kind, a.Pawn, a.Cell};
    if (a.Kind == TTurnActionKind::Orange || a.Kind == TTurnActionKind::Red) c.Steps = a.Steps;
    return c;
}

// Whether the rules let the side to play take the action now: the pawn
// within the pawn lock, a move or a turn it is offered, a pellet use of a
// colour it holds and may use, by one to five single turns either way.
// TurnActions lists one use per distinct result; the window lets a player
// take any of them.
std::string Refusal(const TPosition& p, const TTurnAction& a) {
    const TGameState& s = p.State;
    const int32_t side = s.GameMode;
    // ReadAction takes any digit as a pawn, so "pawn 7" is stopped here, before the number reaches
    // SideOfPawn or indexes PawnCoord.
    if (a.Pawn < 1 || a.Pawn > 4 || SideOfPawn(a.Pawn) != side)
        return "pawn " + std::to_string(a.Pawn) + " is not " + SideName(side) + "'s";
    if (const auto locked = LockedPawn(s, SideHoldsRed(p.State.ORPellets, side)); locked && *locked != a.Pawn)
        return "the pawn lock hands the last action to pawn " + std::to_string(*locked);
    const TPawnOffer offered = PawnOffer(s, a.Pawn, false);
    // Stays null when the cell is not among the pawn's offers; the cases that use it test for that
    // before reading Move or Turn.
    const TCellOffer* offer = nullptr;
    for (size_t i = 0; i < offered.Count; ++i)
        if (offered.Cells[i].Cell == a.Cell) offer = &offered.Cells[i];
    const bool pellet = a.Kind == TTurnActionKind::Orange || a.Kind == TTurnActionKind::Red;
    // The reader accepts steps up to 9, so " +7" parses as text and is refused here.
    if (pellet && (a.Steps == 0 || std::abs(a.Steps) > 5)) return "a pellet turns a cell 1 to 5 steps either way";
    switch (a.Kind) {
    case TTurnActionKind::Move:
        if (offer && offer->Move) return {};
        return "the pawn cannot move there";
    case TTurnActionKind::TurnLeft:
    case TTurnActionKind::TurnRight:
        if (offer && offer->Turn) return {};
        return "the pawn cannot turn that cell";
    case TTurnActionKind::Orange:
        if (PelletToUse(p, side, 0) == 0) return std::string(SideName(side)) + " holds no orange pellet";
        if (offer && offer->Turn) return {};
        return "the pawn cannot turn that cell";
    case TTurnActionKind::Red:
        if (PelletToUse(p, side, 1) == 0) return std::string(SideName(side)) + " holds no red pellet";
        // A red use does not look at the offer list: OwnCellTurnable decides, and the cell has to
        // be the one the pawn stands on.
        if (OwnCellTurnable(s, a.Pawn) && a.Cell == s.PawnCoord[a.Pawn]) return {};
        return "a red pellet turns the pawn's own cell, when it may";
    case TTurnActionKind::Yellow:
        break;
    }
    return "not an action";
}

}  // namespace

// The default board is for side 1 and not left open, so BeginTurn(2) is refused until another
// start is set.
TRecorder::TRecorder() { Start(FreshPosition({}, 1)); }

void TRecorder::Start(const TPosition& p, bool sideOpen) {
    Rec = {p, {}};
    Now = p;
    Applied.clear();
    // On a board already in play the side follows from the mode, so the flag is dropped there.
    SideOpen = sideOpen && p.State.GameMode == gmFreshBoard;
}

void TRecorder::StartFresh(const TDoorGrid& doors) { Start(FreshPosition(doors, 1), true); }

bool TRecorder::Replay(const TGameRecord& r, std::string* why) {
    // Until a side begins, a fresh board is either side's to begin.
    Start(r.Start, r.Turns.empty());
    auto fail = [&](size_t turn, const std::string& what) {
        if (why) *why = "turn " + std::to_string(turn + 1) + ": " + what;
        return false;
    };
    for (size_t t = 0; t < r.Turns.size(); ++t) {
        const TRecordTurn& turn = r.Turns[t];
        std::string reason;
        if (!BeginTurn(turn.Side, &reason)) return fail(t, reason);
        // The give-ups in r are never applied, just compared with those the rules produced. A
        // record that says 0 where the rules gave up 3 does not replay.
        if (Rec.Turns.back().GivenUpAtStart != turn.GivenUpAtStart) return fail(t, "other actions given up");
        for (const TRecordEntry& e : turn.Entries) {
            if (!Act(e.Action, &reason)) return fail(t, DescribeTurnAction(e.Action) + ": " + reason);
            if (Rec.Turns.back().Entries.back().GivenUp != e.GivenUp) return fail(t, "other actions given up");
        }
    }
    return true;
}

// There are three outcomes: a hand-over, which changes Now; the starting position's own turn going
// on, which leaves Now alone; or a refusal, which changes neither Now nor Rec.
bool TRecorder::BeginTurn(int32_t side, std::string* why) {
    auto fail = [&](const std::string& what) {
        if (why) *why = what;
        return false;
    };
    if (side != 1 && side != 2) return fail("no such side");
    const int32_t mode = Now.State.GameMode;
    if (mode == 0) return fail("the game is over");
    if (HandsOver(Now, side)) {
        if (mode == 3 && side != Now.Side) {
            if (!SideOpen) return fail(std::string("the board is for ") + SideName(Now.Side) + " to begin");
            // The start is corrected along with Now because Replay closes the side choice when the
            // record has turns: a Start.Side other than the first turn's side would then be
            // refused.
            Now.Side = side;
            Rec.Start.Side = side;
        }
        SideOpen = false;
        Now = PositionToPlay(Now);
        // Passed is read after PositionToPlay, so it holds what the new turn gave up as it began.
        Rec.Turns.push_back({side, Now.State.Players[side].Passed, {}});
        // The undo items belong to the previous turn; dropping them keeps TakeBack from crossing a
        // hand-over.
        Applied.clear();
        return true;
    }
    if (mode == side && Rec.Turns.empty()) {
        // The starting position's turn goes on.
        Rec.Turns.push_back({side, 0, {}});
        return true;
    }
    if (mode == side) return fail(std::string(SideName(side)) + "'s turn is under way");
    return fail(std::string(SideName(mode)) + " still has actions");
}

bool TRecorder::Act(const TTurnAction& action, std::string* why) { return Take(action, why, true); }

// Skips Refusal alone. The tests for a running turn, a budget and a held yellow pellet still
// apply, and when one fails nothing is recorded and the caller is not told.
void TRecorder::ActApplied(const TTurnAction& action) { Take(action, nullptr, false); }

bool TRecorder::Take(const TTurnAction& action, std::string* why, bool check) {
    auto fail = [&](const std::string& what) {
        if (why) *why = what;
        return false;
    };
    const int32_t mode = Now.State.GameMode;
    // Actions given up before the record began are not counted, hence the 0. If the action is
    // refused further down, this turn stays without entries, a state TakeBack allows for.
    if (mode == 0) return fail("the game is over");
    // A record that starts in the middle of a turn goes on with it.
    if (Rec.Turns.empty() && SidePlays(mode)) Rec.Turns.push_back({mode, 0, {}});
    // On a fresh board, or when the other side's budget is spent, the side has to call BeginTurn
    // first.
    if (Rec.Turns.empty() || Rec.Turns.back().Side != mode) return fail("no turn of that side is under way");
    const TTurnAction a = Canonical(action);
    TPlayer& player = Now.State.Players[mode];
    if (a.Kind == TTurnActionKind::Yellow) {
        if (player.NbYPellets < 1) return fail(std::string(SideName(mode)) + " holds no yellow pellet");
        // Spent late, once the budget is gone, until the other side begins.
        Now.Side = mode;
    } else {
        if (player.RemainingActions < 1) return fail(std::string(SideName(mode)) + " has no action left");
        if (check)
            if (const std::string no = Refusal(Now, a); !no.empty()) return fail(no);
    }
    // Copied before the rules run, since player refers into Now and changes with it. If Passed
    // goes from 1 to 3, this entry gave up 2.
    const int32_t passed = player.Passed;
    // From here on nothing can be refused, so Applied and Entries grow together and stay the same
    // length.
    Applied.push_back(ApplyTurnAction(Now, a));
    // A winning move takes GameMode away from the side; no give-up is counted then.
    const int32_t givenUp = Now.State.GameMode == mode ? Now.State.Players[mode].Passed - passed : 0;
    Rec.Turns.back().Entries.push_back({a, givenUp});
    return true;
}

bool TRecorder::TakeBack() {
    if (!Applied.empty()) {
        // Undo items must be used newest first, and the entry takes its GivenUp count with it when
        // it leaves.
        UndoTurnAction(Now, Applied.back());
        Applied.pop_back();
        Rec.Turns.back().Entries.pop_back();
        return true;
    }
    // Only entries logged before the record began are left: the record
    // starts one entry earlier, in the turn that goes on.
    const int32_t mode = Now.State.GameMode;
    const bool goesOn = Rec.Turns.empty() || (Rec.Turns.size() == 1 && Rec.Turns[0].Entries.empty() &&
                                              !HandsOver(Rec.Start, Rec.Turns[0].Side));
    // The order matters: SidePlays vouches for mode before it indexes Players. A turn that began
    // by a hand-over inside the record is not goesOn, so going back stops at its beginning.
    if (!SidePlays(mode) || !goesOn || Now.State.Players[mode].Actions.empty()) return false;
    TakeBackAction(Now.State);
    // Taking an entry back can return budget, which changes who acts next, so Side is worked out
    // again before Now becomes the new start.
    Now.Side = NextSide(Now.State);
    Rec.Start = Now;
    return true;
}

TPosition ByActions(TPosition p) {
    // Yellow entries keep their place in the log, so their number and order still count in a
    // comparison.
    for (int side = 1; side <= 2; ++side)
        for (TAction& a : p.State.Players[side].Actions)
            if (a.Action == ActionYPellet) a = {ActionYPellet, {}, 0, 0};
    p.State.CurPawn = 0;
    // The pairs are 1-2, 3-4, 5-6 and 7-8. Holding just the second (0,1) gives held = 1 and
    // becomes (1,0), the same as holding just the first; (1,1) stays as it is.
    for (int first = 1; first <= 7; first += 2) {
        const int held = int(p.State.ORPellets[first]) + int(p.State.ORPellets[first + 1]);
        p.State.ORPellets[first] = held >= 1;
        p.State.ORPellets[first + 1] = held == 2;
    }
    return p;
}

std::optional<TPosition> ReplayRecord(const TGameRecord& r, std::string* why) {
    TRecorder recorder;
    if (!recorder.Replay(r, why)) return std::nullopt;
    return recorder.Position();
}

std::string FormatRecord(const TGameRecord& r) {
    std::string out(RecordHeader);
    out += '\n';
    out += FormatPosition(r.Start);
    out += '\n';
    for (const TRecordTurn& turn : r.Turns) {
        out += turn.Side == 1 ? "b:" : "g:";
        // Appended piece by piece: GCC 12 warns wrongly (-Wrestrict) on
        // "text" + std::string here, which breaks a -Werror Release build.
        const char* sep = " ";
        auto givenUp = [&](int32_t n) {
            out += sep;
            out += "given up ";
            out += std::to_string(n);
        };
        // Zero is left out, as the reader refuses "given up 0". With 3 the line begins "b: given
        // up 3"; a turn with no items is just "b:".
        if (turn.GivenUpAtStart > 0) {
            givenUp(turn.GivenUpAtStart);
            sep = "; ";
        }
        for (const TRecordEntry& e : turn.Entries) {
            out += sep;
            out += DescribeTurnAction(e.Action);
            // Changed before the give-up is written, so that follows its action as "; given up 1".
            sep = "; ";
            if (e.GivenUp > 0) givenUp(e.GivenUp);
        }
        out += '\n';
    }
    return out;
}

namespace {

// Reads one line of a record, byte by byte, with the column of each fault.
class TLineReader {
public:
    // The reader keeps a view, so the line's storage must outlive it.
    TLineReader(std::string_view line) : Text(line) {}

    size_t Pos = 0;
    bool AtEnd() const { return Pos >= Text.size(); }
    bool Take(std::string_view word) {
        // Pos moves over matched text only, so it never passes the end and substr stays in range.
        if (Text.substr(Pos, word.size()) != word) return false;
        Pos += word.size();
        return true;
    }
    // One digit, '0'..'9'.
    std::optional<int32_t> Digit() {
        if (AtEnd() || Text[Pos] < '0' || Text[Pos] > '9') return std::nullopt;
        return Text[Pos++] - '0';
    }
    // A count without leading zeros, at most two digits.
    std::optional<int32_t> Count() {
        const auto first = Digit();
        // "0" and "05" are refused, with the zero already consumed. "123" gives 12 and leaves the
        // "3" to the caller.
        if (!first || *first == 0) return std::nullopt;
        if (const auto second = Digit()) return *first * 10 + *second;
        return first;
    }

private:
    std::string_view Text;
};

// "pawn N KIND (X,Y)" with " +S" or " -S" after orange and red, or "yellow".
std::optional<TTurnAction> ReadAction(TLineReader& in) {
    // A failed read does not put Pos back, so a caller that reports the fault has to note the
    // column before calling.
    if (in.Take("yellow")) return TTurnAction{TTurnActionKind::Yellow};
    if (!in.Take("pawn ")) return std::nullopt;
    TTurnAction a;
    const auto pawn = in.Digit();
    if (!pawn || !in.Take(" ")) return std::nullopt;
    a.Pawn = *pawn;
    // No word here begins another, so their order is free; a new word that extends an existing one
    // would have to come before it.
    static const std::pair<std::string_view, TTurnActionKind> Kinds[] = {
        {"move", TTurnActionKind::Move},
        {"turn left", TTurnActionKind::TurnLeft},
        {"turn right", TTurnActionKind::TurnRight},
        {"orange", TTurnActionKind::Orange},
        {"red", TTurnActionKind::Red},
    };
    bool known = false;
    for (const auto& [word, kind] : Kinds) {
        if (in.Take(word)) {
            a.Kind = kind;
            known = true;
            break;
        }
    }
    if (!known || !in.Take(" (")) return std::nullopt;
    const auto x = in.Digit();
    if (!x || !in.Take(",")) return std::nullopt;
    const auto y = in.Digit();
    if (!y || !in.Take(")")) return std::nullopt;
    a.Cell = {*x, *y};
    if (a.Kind == TTurnActionKind::Orange || a.Kind == TTurnActionKind::Red) {
        // The sign is required: " +2" gives 2, " -2" gives -2, and a bare "2" or a zero is
        // refused.
        const bool plus = in.Take(" +");
        if (!plus && !in.Take(" -")) return std::nullopt;
        const auto steps = in.Digit();
        if (!steps || *steps == 0) return std::nullopt;
        a.Steps = plus ? *steps : -*steps;
    }
    return a;
}

}  // namespace

std::optional<TTurnAction> ParseTurnAction(std::string_view text) {
    TLineReader in(text);
    auto a = ReadAction(in);
    if (!a || !in.AtEnd()) return std::nullopt;
    return a;
}

std::optional<TGameRecord> ParseRecord(std::string_view text, TRecordError* error) {
    int32_t lineNo = 0;
    auto fail = [&](size_t column, std::string why) -> std::optional<TGameRecord> {
        // Callers pass a column counted from 0, and lineNo is the line read last.
        if (error) *error = {lineNo, int32_t(column) + 1, std::move(why)};
        return std::nullopt;
    };
    // Each line with its '\n'; the last one may not stop short of it.
    size_t at = 0;
    auto nextLine = [&](std::string_view& line) {
        if (at >= text.size()) return false;
        ++lineNo;
        const size_t end = text.find('\n', at);
        line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        // An unfinished last line puts at one past the size, a finished one exactly on it: "abc"
        // gives 4 of 3, "abc\n" gives 4 of 4. The tests for at > text.size() rely on that
        // difference.
        at = end == std::string_view::npos ? text.size() + 1 : end + 1;
        return true;
    };
    std::string_view line;
    if (!nextLine(line)) {
        lineNo = 1;
        return fail(0, "empty");
    }
    if (line != RecordHeader) return fail(0, "expected \"" + std::string(RecordHeader) + "\"");
    if (at > text.size()) return fail(line.size(), "the line does not end");
    if (!nextLine(line)) {
        // A failed nextLine does not count, so the number of the absent line is set by hand.
        lineNo = 2;
        return fail(0, "no starting position");
    }
    std::string why;
    const auto start = ParsePosition(line, &why);
    if (!start) return fail(0, "starting position: " + why);
    if (at > text.size()) return fail(line.size(), "the line does not end");

    TRecorder recorder;
    // The side is not left open, so a first line "g:" on a fresh board marked for blue is refused.
    recorder.Start(*start);
    while (nextLine(line)) {
        TLineReader in(line);
        int32_t side = 0;
        if (in.Take("b:")) side = 1;
        if (side == 0 && in.Take("g:")) side = 2;
        if (side == 0) return fail(0, "expected \"b:\" or \"g:\"");
        if (!recorder.BeginTurn(side, &why)) return fail(0, why);
        // Actions given up now, still to be read.
        int32_t due = recorder.Record().Turns.back().GivenUpAtStart;
        bool first = true;
        while (!in.AtEnd()) {
            if (!in.Take(first ? " " : "; ")) return fail(in.Pos, first ? "expected \" \"" : "expected \"; \"");
            first = false;
            // Noted before the item is read, so an error points at its first character.
            const size_t column = in.Pos;
            if (in.Take("given up ")) {
                const auto n = in.Count();
                if (!n) return fail(in.Pos, "expected a count");
                // The recorder has already worked out due. With due = 3, "given up 3" clears it,
                // "given up 2" is refused, and an action or the line's end in its place is refused
                // as well.
                if (due == 0) return fail(column, "no action is given up here");
                if (*n != due) return fail(column, std::to_string(due) + " actions are given up here");
                due = 0;
                continue;
            }
            if (due > 0) return fail(column, "expected \"given up " + std::to_string(due) + "\"");
            const auto a = ReadAction(in);
            if (!a) return fail(column, "expected an action or \"given up N\"");
            if (!recorder.Act(*a, &why)) return fail(column, DescribeTurnAction(*a) + ": " + why);
            due = recorder.Record().Turns.back().Entries.back().GivenUp;
        }
        if (due > 0) return fail(line.size(), "expected \"; given up " + std::to_string(due) + "\"");
        if (at > text.size()) return fail(line.size(), "the line does not end");
    }
    // What is returned is the record the recorder built, so its give-ups come from the rules and
    // not from the text.
    return recorder.Record();
}

}  // namespace torvanel
