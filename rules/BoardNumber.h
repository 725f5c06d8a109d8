// Board numbers: every new board is drawn from a short number, and the same
// number gives the same board in every version and on every platform.
//
// A number is 1..999999, written in decimal. It seeds the game's generator
// (TRandom: mt19937 and our own reduction to 0..n-1), and DrawNewDoors
// draws the board from it in its fixed order. docs/RECORD.md spells the
// whole encoding out; tests/BoardNumberTest.cpp pins numbers to boards.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rules/Board.h"
#include "rules/NewBoard.h"

namespace torvanel {

using TBoardNumber = uint32_t;
// A board that was not drawn from a number (one set up by hand, loaded from
// an older file, or received from a peer).
inline constexpr TBoardNumber NoBoardNumber = 0;
inline constexpr TBoardNumber MaxBoardNumber = 999999;

// Why a text is not a board number.
enum TBoardNumberFault : uint8_t {
    bnEmpty,       // nothing but spaces
    bnNotDigits,   // something else than the digits 0-9
    bnOutOfRange,  // 0, or more than MaxBoardNumber
};

// The board of a number, 1..MaxBoardNumber.
TDoorGrid BoardDoors(TBoardNumber number);

// A new board's number, drawn from the generator: one draw, Random(999999),
// plus 1.
TBoardNumber DrawBoardNumber(TRandom& rng);

// "482913": the decimal digits, no leading zero.
std::string FormatBoardNumber(TBoardNumber number);

// The number a text stands for: decimal digits, spaces and tabs around them
// ignored, leading zeros allowed. Nothing, and why in *fault, otherwise.
std::optional<TBoardNumber> ParseBoardNumber(std::string_view text, TBoardNumberFault* fault = nullptr);

}  // namespace torvanel
