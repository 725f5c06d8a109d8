// The tooltips of the main window: one line in French on every control
// saying what it does.
#pragma once

#include <QPoint>
#include <QString>

namespace torvanel {

class TTorvanelMain;

namespace tips {

inline constexpr const char* Play = "Tirer un nouveau plateau et commencer une partie";
inline constexpr const char* Undo = "Annuler la dernière action du tour";
inline constexpr const char* Animation = "Animer les déplacements des pions et les rotations des cases";
inline constexpr const char* Sounds = "Jouer de courts sons pour les actions, les pastilles et la victoire";
inline constexpr const char* YPelletsBlue =
    "Pastilles jaunes du camp bleu\u00A0: un clic en dépense une pour une action de plus";
inline constexpr const char* YPelletsGreen =
    "Pastilles jaunes du camp vert\u00A0: un clic en dépense une pour une action de plus";
inline constexpr const char* OrangePellet =
    "Pastille orange\u00A0: tourne une case voisine de plusieurs sixièmes de tour pour une seule action";
inline constexpr const char* RedPellet =
    "Pastille rouge\u00A0: tourne la case du pion sélectionné, avec lui, pour une seule action";
inline constexpr const char* BoardYPellet = "Pastille jaune\u00A0: le pion qui entre dans cette case la ramasse";
inline constexpr const char* ActionsBlue = "Actions qui restent au camp bleu pendant ce tour";
inline constexpr const char* ActionsGreen = "Actions qui restent au camp vert pendant ce tour";

}  // namespace tips

// Gives the controls of the main window their tooltips. The title strip's
// buttons name their own symbol (TTitleButton).
void SetTooltips(TTorvanelMain& main);

// The tooltip of an orange (tag 0) or red (tag 1) pellet.
QString PelletTooltip(int tag);

// The tooltip at a point of the board where no control takes the pointer:
// a shown action counter or a yellow pellet lying on the board; empty
// elsewhere.
QString BoardTooltipAt(TTorvanelMain& main, QPoint p);

}  // namespace torvanel
