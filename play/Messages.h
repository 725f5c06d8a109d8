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

// The prompt line, while it is news.
inline constexpr const char* PromptNoBoard = "Cliquez sur «\u00A0Jouer\u00A0» pour tirer un plateau";
inline constexpr const char* PromptEitherBegins = "Choisissez un pion\u00A0: son camp commence";
inline constexpr const char* PromptBlueToPlay = "Aux bleus de jouer\u00A0: choisissez un pion";
inline constexpr const char* PromptGreenToPlay = "Aux verts de jouer\u00A0: choisissez un pion";
// The answers of the keys J, O and R when they find nothing to act on.
inline constexpr const char* NoYellowToSpend = "Pas de pastille jaune à dépenser";
inline constexpr const char* NoOrangeToUse = "Pas de pastille orange utilisable";
inline constexpr const char* NoRedToUse = "Pas de pastille rouge utilisable";
inline constexpr const char* ComputerPlaying = "C'est au tour de l'ordinateur";
inline constexpr const char* PeerPlaying = "C'est au tour de votre adversaire";

}  // namespace torvanel::msg
