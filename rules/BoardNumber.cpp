/*
 * Turns a board number into doors by seeding a generator with it, and converts numbers to and from
 * text. The number is the only input to the drawing, so it is enough to get the same board again.
 */
#include "rules/BoardNumber.h"

namespace torvanel {

TDoorGrid BoardDoors(TBoardNumber number) {
    TRandom rng(number);
    TDoorGrid doors{};
    DrawNewDoors(doors, rng);
    return doors;
}

TBoardNumber DrawBoardNumber(TRandom& rng) { return TBoardNumber(rng.Random(int32_t(MaxBoardNumber))) + 1; }

std::string FormatBoardNumber(TBoardNumber number) { return std::to_string(number); }

std::optional<TBoardNumber> ParseBoardNumber(std::string_view text, TBoardNumberFault* fault) {
    auto refuse = [fault](TBoardNumberFault why) -> std::optional<TBoardNumber> {
        if (fault) *fault = why;
        return std::nullopt;
    };
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    if (text.empty()) return refuse(bnEmpty);
    bool tooLarge = false;
    TBoardNumber n = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return refuse(bnNotDigits);
        // Past the largest number the digits still have to be digits.
        if (!tooLarge) n = n * 10 + TBoardNumber(c - '0');
        // Once n passes MaxBoardNumber it stops growing, but the loop reads on: a letter after too
        // many digits still gives bnNotDigits, not bnOutOfRange.
        tooLarge = tooLarge || n > MaxBoardNumber;
    }
    if (tooLarge || n == NoBoardNumber) return refuse(bnOutOfRange);
    return n;
}

}  // namespace torvanel
