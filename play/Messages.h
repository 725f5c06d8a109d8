// The game's fixed French texts.
#pragma once

namespace torvanel::msg {

inline constexpr const char* AbandonGame = "Abandonner la partie\u00A0?";
inline constexpr const char* NoAction = "Ce pion n'a pas d'actions possibles.\r\nSélectionnez l'autre.";
inline constexpr const char* NoMoreAction =
    "Ce pion n'a plus d'actions possibles.\r\nIl faut annuler au moins la dernière action.";
inline constexpr const char* ActionsGivenUp =
    "Aucun de vos pions n'a d'action possible.\r\nLes actions restantes sont perdues.";
inline constexpr const char* BlueWins = "bleu gagne";
inline constexpr const char* GreenWins = "vert gagne";
// Against the computer the winner is named from the person's seat.
inline constexpr const char* PersonWins = "Vous avez gagné\u00A0!";
inline constexpr const char* ComputerWins = "L'ordinateur a gagné.";
// Online, from this side's seat too.
inline constexpr const char* PeerWins = "Votre adversaire a gagné.";

// The prompt line, while it is news.
inline constexpr const char* PromptNoBoard = "Cliquez sur «\u00A0Jouer\u00A0» pour tirer un plateau";
inline constexpr const char* PromptEitherBegins = "Choisissez un pion\u00A0: son camp commence";
inline constexpr const char* PromptBlueToPlay = "Aux bleus de jouer\u00A0: choisissez un pion";
inline constexpr const char* PromptGreenToPlay = "Aux verts de jouer\u00A0: choisissez un pion";
// The person's turn has begun after the computer's or the friend's.
inline constexpr const char* PromptYourTurn = "À vous de jouer\u00A0: choisissez un pion.";
// The answers of the keys J, O and R when they find nothing to act on.
inline constexpr const char* NoYellowToSpend = "Pas de pastille jaune à dépenser";
inline constexpr const char* NoOrangeToUse = "Pas de pastille orange utilisable";
inline constexpr const char* NoRedToUse = "Pas de pastille rouge utilisable";
inline constexpr const char* ComputerPlaying = "C'est au tour de l'ordinateur";
inline constexpr const char* PeerPlaying = "C'est au tour de votre adversaire";
// O or R with no pawn selected: a pellet turns a cell by the selected pawn.
inline constexpr const char* ChoosePawnFirst = "Choisissez d'abord un pion.";
// A click on a pawn that may not be selected now, and the pawn lock that
// selected the other pawn by itself.
inline constexpr const char* PawnLocked = "La dernière action revient à l'autre pion.";
inline constexpr const char* LockSwitched = "L'autre pion joue la dernière action du tour.";
inline constexpr const char* ComputersPawn = "Ce pion est celui de l'ordinateur.";
inline constexpr const char* PeersPawn = "Ce pion est celui de votre adversaire.";

}  // namespace torvanel::msg
