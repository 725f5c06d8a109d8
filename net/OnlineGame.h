// One game between this player and a peer: the game's record kept through
// the rules, the messages this side sends, and every message of the peer
// checked whole before anything of it is taken. Nothing the peer sends is
// trusted: a message from another address, of another game, out of order,
// or an action the rules do not offer at that point is refused with one
// line for the player, and the game stays as it was. A message of the
// peer's own numbering that cannot be taken (refused by the rules, another
// message under a number already taken, a record that hashes otherwise)
// means the two sides no longer agree: the game stops, on both sides.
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
    // The game cannot go on: this side has stopped it, and Reply holds the
    // `stop` that tells the peer (Line says why).
    bool Stopped = false;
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
    // This side stops the game, which cannot go on: the message that tells
    // the peer. Nothing more is sent or taken.
    TGameMessage Halt();
    bool Halted() const { return Stopped; }

    // A message from `from` (a full or bare address), checked whole first.
    TReceived Receive(const std::string& from, const TGameMessage& m);

    // The game as plain text, to be kept beside the saved game so that it
    // goes on after the program is closed and started again:
    //
    //   torvanel-online 2
    //   game 0123456789abcdef0123456789abcdef
    //   peer bob@example.org
    //   side blue
    //   open 0
    //   received 12
    //   resigned 0
    //   closed 0
    //   sent <action xmlns="urn:torvanel:game:1" game="..." seq="1">pawn 1 move (2,3)</action>
    //   ...
    //   got <action xmlns="urn:torvanel:game:1" game="..." seq="1">pawn 3 move (8,7)</action>
    //   ...
    //   torvanel-record 1
    //   tv1 ...
    //
    // One line per field in this order, then every message this side sent
    // (the peer may ask for any of them again), every message of the peer
    // taken (one sent again must be the same), then the record to the end.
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
    uint32_t ReceivedCount() const { return uint32_t(Taken.size()); }
    // 64-bit FNV-1a of the record's text, as 16 lowercase hexadecimal digits.
    std::string RecordHash() const;
    // Counts every change of what SaveText writes: the game needs keeping
    // again only when it moved.
    uint64_t Revision() const { return Changes; }

    // What the peer may make this side do between two moves of the game
    // (an action, "Annuler", a turn done, by either side): the peer's
    // `need` and `sync` answered with messages sent again, and taken at
    // all; beyond the second, the game stops.
    static constexpr int MaxAnswers = 4;
    static constexpr int MaxRequests = 64;

private:
    // This side's next message, numbered and kept; with `proved`, it carries
    // the hash of the record as it stands now.
    TGameMessage Next(TGameMessageKind kind, std::string text = {}, bool proved = false);
    // The messages sent from `from` on, unless the peer had its answers.
    void Answer(uint32_t from, TReceived& r);
    // This side stops the game, which cannot go on, saying why.
    TReceived Stop(std::string line);
    // A move of the game: the peer's requests are counted from zero again.
    void Moved();

    std::string Id, PeerJid;
    bool Open = false;
    int32_t Mine = 1;
    TRecorder Rec;
    // The peer's messages taken, in the order of their numbers.
    std::vector<TGameMessage> Taken;
    std::vector<TGameMessage> Sent;
    bool Resigned = false;
    // The side of the record's last turn said it was done: the turn passes.
    bool Closed = false;
    bool Stopped = false;
    uint64_t Changes = 0;
    // The first message asked for by this side's last `need`, 0 for none:
    // asked once until it comes or this side syncs again.
    uint32_t Asked = 0;
    // Since the last move: the peer's requests taken, and those answered.
    int Requests = 0, Answers = 0;
};

// The address without its resource: "name@server/home" is "name@server".
std::string BareAddress(const std::string& address);

}  // namespace torvanel
