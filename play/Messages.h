// The game's fixed French texts.
#pragma once

namespace torvanel::msg {

inline constexpr const char* AbandonGame = "Abandonner la partie\u00A0?";
inline constexpr const char* NoAction = "Ce pion n'a pas d'actions possibles.\r\nSélectionnez l'autre";
inline constexpr const char* NoMoreAction =
    "Ce pion n'a plus d'actions possibles.\r\nIl faut annuler au moins la dernière action";
inline constexpr const char* ActionsGivenUp =
    "Aucun de vos pions n'a d'action possible.\r\nLes actions restantes sont perdues";
inline constexpr const char* BlueWins = "bleu gagne";
inline constexpr const char* GreenWins = "vert gagne";

}  // namespace torvanel::msg
