// The game's messages between two players, as the one XML element each
// XMPP message carries (docs/PROTOCOL.md). Reading is strict: whatever a
// peer sends is refused with one line unless it is exactly one of the
// elements below, with exactly its attributes.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>

namespace torvanel {

inline constexpr const char* GameNamespace = "urn:torvanel:game:1";

// The longest element read; an invitation with its position line is under
// 300 bytes.
inline constexpr int MaxGameElement = 4096;

enum TGameMessageKind : uint8_t {
    gmkInvite,   // a game offered: the starting position, the side offered
    gmkAccept,   // the invitation taken
    gmkDecline,  // the invitation refused
    gmkCancel,   // the invitation withdrawn before an answer
    gmkAction,   // one action of the sender's turn, in the record's notation
    gmkUndo,     // the sender's last action taken back ("Annuler")
    gmkDone,     // the sender's turn is over: its budget spent, it hands the turn over
    gmkResign,   // the sender gives the game up
    gmkSync,     // after a reconnection: how many messages the sender has received, and a hash of its record
    gmkNeed,     // the messages the sender is missing, from a sequence number on
    gmkStop,     // the sender stops the game: the two sides cannot agree on it
};

struct TGameMessage {
    TGameMessageKind Kind = gmkAction;
    std::string Game;    // the game's identifier: 32 lowercase hexadecimal digits
    uint32_t Seq = 0;    // the sender's count of its messages in this game, from 1
    std::string Text;    // gmkInvite: a tv1 position line; gmkAction: the action
    int32_t Side = 0;    // gmkInvite: the side the invited player plays (1 blue, 2 green)
    uint32_t Count = 0;  // gmkSync: messages received; gmkNeed: the first one missing
    // gmkSync: the sender's record's hash, 16 lowercase hexadecimal digits;
    // gmkAction, gmkUndo, gmkDone, gmkResign: the hash of the sender's
    // record once the message is taken, or empty (a sender that proves
    // nothing is checked by the rules alone).
    std::string Hash;
    friend bool operator==(const TGameMessage&, const TGameMessage&) = default;
};

// The element for a message, serialised.
QString FormatGameMessage(const TGameMessage& m);

// The message an element carries, or nothing with one line saying why.
std::optional<TGameMessage> ParseGameMessage(const QString& element, std::string* why = nullptr);

}  // namespace torvanel
