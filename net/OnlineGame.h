// One game between this player and a peer: the game's record kept through
// the rules, the messages this side sends, and every message of the peer
// checked whole before anything of it is taken. Nothing the peer sends is
// trusted: a message from another address, of another game, out of order,
// or an action the rules do not offer at that point is refused with one
// line for the player, and the game stays as it was.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/Protocol.h"
#include "rules/Record.h"

namespace torvanel {

enum TReceivedKind : uint8_t {
    rkTaken,      // the message is part of the game now
    rkDuplicate,  // a message received before, sent again: nothing to do
    rkRefused,    // refused; Line says why
    rkMissing,    // messages before it are missing: Reply asks for them
};

struct TReceived {
    TReceivedKind Kind = rkRefused;
    std::string Line;                   // for the player, in French
    std::optional<TTurnAction> Action;  // an action taken
    bool TakenBack = false;             // the peer's last action taken back
    bool TurnOver = false;              // the peer is done: this side's turn may begin
    std::vector<TGameMessage> Reply;    // to send back, in order
};

class TOnlineGame {
public:
    // The game `game` against the peer's bare address, this side playing
    // `side` (1 blue, 2 green), from the starting position. With sideOpen,
    // a fresh board whose first action tells which side begins.
    TOnlineGame(std::string game, std::string peer, int32_t side, const TPosition& start, bool sideOpen = false);

    // This side's action, complete: the message that sends it, or nothing
    // (why in *why) when the rules do not allow it now.
    std::optional<TGameMessage> Act(const TTurnAction& a, std::string* why = nullptr);
    // "Annuler": this side's last action of its turn under way taken back.
    std::optional<TGameMessage> TakeBack(std::string* why = nullptr);
    // This side is done with its turn, its budget spent: the peer's turn
    // may begin. Until then it may still take back or spend a late yellow
    // pellet; after, neither.
    std::optional<TGameMessage> Done(std::string* why = nullptr);
    // This side's budget is spent and it has not said it is done.
    bool MayDo() const;
    // The side of the turn under way said it was done: the other may begin.
    bool TurnClosed() const { return Closed; }
    TGameMessage Resign();
    // After a reconnection: where this side stands.
    TGameMessage Sync();

    // A message from `from` (a full or bare address), checked whole first.
    TReceived Receive(const std::string& from, const TGameMessage& m);

    // The game as plain text, to be kept beside the saved game so that it
    // goes on after the program is closed and started again:
    //
    //   torvanel-online 1
    //   game 0123456789abcdef0123456789abcdef
    //   peer bob@example.org
    //   side blue
    //   open 0
    //   received 12
    //   resigned 0
    //   closed 0
    //   sent <action xmlns="urn:torvanel:game:1" game="..." seq="1">pawn 1 move (2,3)</action>
    //   ...
    //   torvanel-record 1
    //   tv1 ...
    //
    // One line per field in this order, then every message this side sent
    // (the peer may ask for any of them again), then the record to the end.
    std::string SaveText() const;
    // The game a SaveText wrote, or nothing with one line saying why: only
    // a text SaveText writes is read, its record replayed through the rules.
    static std::optional<TOnlineGame> Restore(std::string_view text, std::string* why = nullptr);

    const TRecorder& Recorder() const { return Rec; }
    const std::string& Peer() const { return PeerJid; }
    const std::string& Game() const { return Id; }
    int32_t Side() const { return Mine; }
    bool PeerResigned() const { return Resigned; }
    // The messages received from the peer so far.
    uint32_t ReceivedCount() const { return NextIn - 1; }
    // 64-bit FNV-1a of the record's text, as 16 lowercase hexadecimal digits.
    std::string RecordHash() const;

private:
    TGameMessage Next(TGameMessageKind kind, std::string text = {});

    std::string Id, PeerJid;
    bool Open = false;
    int32_t Mine = 1;
    TRecorder Rec;
    uint32_t NextIn = 1;
    std::vector<TGameMessage> Sent;
    bool Resigned = false;
    // The side of the record's last turn said it was done: the turn passes.
    bool Closed = false;
};

// The address without its resource: "name@server/home" is "name@server".
std::string BareAddress(const std::string& address);

}  // namespace torvanel
