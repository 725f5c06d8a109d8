/*
 * Keeps a second record of the game, built from the engine host's callbacks, and compares it with
 * the engine. The callbacks feed the recorder and set a flag; the comparison waits for a later
 * check that finds the engine at rest. Faults collect in a pending list, which the check after an
 * event and the end of a game move into the caller's failures. Each callback first makes sure the
 * record belongs to the board now in play, since the steps that follow build on it.
 */
#include "RecordCheck.h"

#include "Driver.h"
#include "play/Invariants.h"
#include "play/PositionIo.h"

namespace torvanel::selfplay {

void TSimHost::TurnHandedOver() {
    Driver.RecordCheck.TurnHandedOver(Driver.Engine);
    // The first hand-over creates the snapshot; later ones overwrite it in place.
    if (!Driver.TurnStart) Driver.TurnStart.emplace();
    SnapInto(Driver.Engine, *Driver.TurnStart, false);
}
void TSimHost::GameEnded() { Driver.RecordCheck.Finish(Driver.Engine, Driver.Failures); }
void TSimHost::ActionDone(const TTurnAction& a) { Driver.RecordCheck.ActionDone(Driver.Engine, a); }
void TSimHost::ActionTakenBack(const TTurnAction& a) { Driver.RecordCheck.ActionTakenBack(Driver.Engine, a); }

// Held back because most callbacks have no failure list at hand; Check or Finish passes the text
// on.
void TRecordCheck::Fail(std::string what) { Pending.push_back("record: " + std::move(what)); }

// A board the follower has not seen yet: a new one, whose first hand-over
// tells the side that begins, or a loaded position.
void TRecordCheck::Follow(const TTorvanelEngine& e) {
    if (e.GameNumber() == Game) return;
    // Set before the start is tried, so a board that cannot be read is reported once and not again
    // at each call.
    Game = e.GameNumber();
    Changed = true;
    if (e.State.GameMode == 3) {
        Followed.StartFresh(e.State.Doors);
    } else if (const auto p = ReadPosition(e)) {
        Followed.Start(*p);
    } else {
        Fail("a board begins away from rest");
    }
}

// The engine must already hold the resumed record. Setting Game here makes the next Follow return
// early; otherwise it would start again from the bare position and lose the earlier turns.
void TRecordCheck::Adopt(const TTorvanelEngine& e) {
    Game = e.GameNumber();
    Changed = true;
    if (!Followed.Replay(e.Session.Record())) Fail("the engine's record does not replay");
}

void TRecordCheck::TurnHandedOver(const TTorvanelEngine& e) {
    Follow(e);
    Changed = true;
    std::string why;
    if (!Followed.BeginTurn(e.State.GameMode, &why)) Fail("the hand-over is refused: " + why);
}

void TRecordCheck::ActionDone(const TTorvanelEngine& e, const TTurnAction& a) {
    Follow(e);
    Changed = true;
    std::string why;
    // Taken before Act, so that a refusal shows the position the action met.
    const TPosition before = Followed.Position();
    if (!Followed.Act(a, &why))
        Fail(DescribeTurnAction(a) + " is refused: " + why + "\n  in " + FormatPosition(before));
}

void TRecordCheck::ActionTakenBack(const TTorvanelEngine& e, const TTurnAction& a) {
    Follow(e);
    Changed = true;
    // Compared before TakeBack removes the entry. An empty record or turn is left to TakeBack,
    // whose refusal reports it.
    const auto& turns = Followed.Record().Turns;
    if (!turns.empty() && !turns.back().Entries.empty() && !(turns.back().Entries.back().Action == a))
        Fail("Annuler takes back " + DescribeTurnAction(a) + ", the record ends with " +
             DescribeTurnAction(turns.back().Entries.back().Action));
    if (!Followed.TakeBack()) Fail("Annuler takes back " + DescribeTurnAction(a) + ", not in the record");
}

void TRecordCheck::Check(const TTorvanelEngine& e, std::vector<std::string>& failures) {
    // Waits for rest, because a position cannot always be read in the middle of an action.
    if (Game != e.GameNumber() && EngineAtRest(e)) Follow(e);
    // Changed stays set until the engine rests, so the comparison is put off, not lost, and quiet
    // events skip it.
    if (Changed && EngineAtRest(e) && (e.State.GameMode >= 1 && e.State.GameMode <= 3)) {
        Changed = false;
        const auto p = ReadPosition(e, Followed.Position().Side);
        if (p && !(ByActions(*p) == ByActions(Followed.Position())))
            Fail("it replays to " + FormatPosition(Followed.Position()) + "\n  the engine stands in " +
                 FormatPosition(*p));
        // The turn under way; the whole record is compared when the game ends.
        const auto& mine = Followed.Record().Turns;
        // Comparing the number of turns and the last turn keeps this cheap however long the game
        // grows.
        const auto& kept = e.Session.Record().Turns;
        if (mine.size() != kept.size() || (!mine.empty() && !(mine.back() == kept.back())))
            Fail("the engine keeps another record");
    }
    // Outside the test for rest, as a pellet in use has steps not yet in the record.
    CheckSeries(e);
    for (std::string& f : Pending) failures.push_back(std::move(f));
    Pending.clear();
}

// Between the single turns of a pellet use, the board shows the record's
// doors with the use's cell turned by the steps counted so far: what the use
// records when the pellet is clicked again.
void TRecordCheck::CheckSeries(const TTorvanelEngine& e) {
    // Skipped during an animation, before the first step, or while the record still belongs to
    // another board.
    if (Game != e.GameNumber() || !e.PelletInUse() || e.Animating || e.PendingAction.Pellet == 0) return;
    TDoorGrid expected = Followed.Position().State.Doors;
    const TPoint cell = e.PendingAction.CellCoord;
    // With 3 steps counted, the cell's doors from the record are turned by 3 in this copy; the
    // record itself stays as it was.
    StoreCellDoors(expected, cell, TurnedMask(GetCellDoors(expected, cell), e.PendingAction.Pellet));
    if (!(expected == e.ShownDoors()))
        Fail("a pellet use counts " + std::to_string(e.PendingAction.Pellet) + " single turns of (" +
             std::to_string(cell.X) + "," + std::to_string(cell.Y) + ") that the board does not show");
}

void TRecordCheck::Finish(const TTorvanelEngine& e, std::vector<std::string>& failures) {
    const TGameRecord& r = Followed.Record();
    // Still on the board (the end of a run): the engine's own record.
    if (e.GameNumber() == Game && !(e.Session.Record() == r)) Fail("the engine keeps another record");
    // A board left before its first turn has no text to test and is not counted in Games.
    if (!r.Turns.empty()) {
        const std::string text = FormatRecord(r);
        TRecordError error;
        const auto back = ParseRecord(text, &error);
        if (!back) {
            Fail("its text is refused at " + std::to_string(error.Line) + ":" + std::to_string(error.Column) + ", " +
                 error.Reason + "\n" + text);
        } else {
            if (!(*back == r)) Fail("its text reads back as another record\n" + text);
            // Equal records could still hide a text that changes on rewriting, so the text is
            // compared too.
            if (FormatRecord(*back) != text) Fail("its text does not format back to itself\n" + text);
            std::string why;
            const auto end = ReplayRecord(*back, &why);
            if (!end || !(ByActions(*end) == ByActions(Followed.Position())))
                Fail("its text replays otherwise: " + why + "\n" + text);
        }
        ++Games;
        for (const TRecordTurn& t : r.Turns) Actions += t.Entries.size();
    }
    // A new board, or the next run, starts a new record.
    Game = ~uint64_t(0);
    Follow(e);
    // Emptied after Follow, so a fault in starting the next record is reported as well.
    for (std::string& f : Pending) failures.push_back(std::move(f));
    Pending.clear();
}

}  // namespace torvanel::selfplay
