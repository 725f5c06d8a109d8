#include "play/PositionIo.h"

namespace torvanel {

namespace {

bool AtRest(const TTorvanelEngine& e) {
    return !e.Animating && !e.PelletInUse() && !e.Timers.tMove.Enabled && !e.Timers.tRotate.Enabled &&
           !e.Timers.aRotate.Running && !e.Timers.tRepeat.Enabled;
}

}  // namespace

std::optional<TPosition> ReadPosition(const TTorvanelEngine& e, int32_t freshBoardSide) {
    if (!AtRest(e)) return std::nullopt;
    const TGameState& s = e.State;
    if (s.GameMode < gmBlue || s.GameMode > gmFreshBoard) return std::nullopt;
    TPosition p;
    p.State = s;
    p.Side = s.GameMode == gmFreshBoard ? freshBoardSide : NextSide(s);
    return p;
}

bool LoadPosition(TTorvanelEngine& e, const TPosition& p, TBoardNumber board) {
    if (!AtRest(e) || !CheckPosition(p)) return false;
    e.CountNewGame();
    e.DropOpponentAction();
    e.SetBoardNumber(board);
    e.Session.Load(p);
    const TGameState& s = e.State;
    TControls& c = e.Controls;
    for (int k = 1; k <= 8; ++k) c.ORPellets[k].Cursor = crDefault;
    // A side's counter shows from the start of its turn until the other
    // side's turn starts; the yellow box of the side whose turn it is, or
    // was last, takes clicks.
    const bool played = SidePlays(s.GameMode);
    c.lNbActionsB = played && s.GameMode == gmBlue ? std::to_string(s.Players[1].RemainingActions) : "";
    c.lNbActionsG = played && s.GameMode == gmGreen ? std::to_string(s.Players[2].RemainingActions) : "";
    c.pbYPelletB.Cursor = played && s.GameMode == gmBlue ? crHandPoint : crDefault;
    c.pbYPelletG.Cursor = played && s.GameMode == gmGreen ? crHandPoint : crDefault;
    e.PlaceYPelletBox(1);
    e.PlaceYPelletBox(2);
    c.btnUndoEnabled = played && !s.Players[s.GameMode].Actions.empty();
    c.rPawnMove.Visible = false;
    c.rCellRotate.Visible = false;
    // The pointer offered something on the previous position: a click before
    // the next pointer movement does nothing.
    e.ClearPendingAction();
    e.ComputeActions();
    return true;
}

}  // namespace torvanel
