/*
 * Supplies the main window's French tooltips: fixed texts are attached to widgets once, while
 * those on the board are looked up from a point, first among the filled counters, then among the
 * yellow pellets.
 */
#include "shell/Tooltips.h"

#include <cmath>

#include "shell/TorvanelMain.h"

namespace torvanel {

void SetTooltips(TTorvanelMain& main) {
    auto set = [](QWidget* w, const char* tip) { w->setToolTip(QString::fromUtf8(tip)); };
    set(main.btnPlay, tips::Play);
    set(main.btnUndo, tips::Undo);
    set(main.cbAnimation, tips::Animation);
    set(main.pbYPelletB, tips::YPelletsBlue);
    set(main.pbYPelletG, tips::YPelletsGreen);
}

QString PelletTooltip(int tag) { return QString::fromUtf8(tag == ptOrange ? tips::OrangePellet : tips::RedPellet); }

QString BoardTooltipAt(TTorvanelMain& main, QPoint p) {
    // The counters let the pointer through to the board.
    for (const auto& [label, tip] :
         {std::pair{main.lNbActionsB, tips::ActionsBlue}, {main.lNbActionsG, tips::ActionsGreen}})
        if (!label->text().isEmpty() && label->geometry().contains(p)) return QString::fromUtf8(tip);
    const TTorvanelEngine& e = main.Engine();
    // The hit area is a disc, its rim included: with PelletSize 20, a point 6 right of and 8 below
    // the centre lies exactly 10 away and still counts.
    const float r = e.Geometry.PelletSize / 2;
    for (int i = 1; i <= 8; ++i) {
        const TPoint c = e.State.YPelletsCoord[i];
        if (c.X <= 0) continue;  // taken
        const TPointF centre = e.Geometry.CellToPoint(c);
        if (std::hypot(p.x() - centre.X, p.y() - centre.Y) <= r) return QString::fromUtf8(tips::BoardYPellet);
    }
    return {};
}

}  // namespace torvanel
