// What the main window asks of online play. The online code (the XMPP
// connection, TLS, the keyring) lives in a module of its own, loaded the
// first time the player opens "En ligne…": a game that is never played
// online never loads it.
#pragma once

#include <QString>
#include <memory>

#include "rules/Turn.h"

namespace torvanel {

class TTorvanelMain;

class IOnlinePlay {
public:
    virtual ~IOnlinePlay() = default;
    virtual void ShowDialog() = 0;
    virtual bool InGame() const = 0;
    // The engine's reports, for every action of either side.
    virtual void ActionDone(const TTurnAction& a) = 0;
    virtual void ActionTakenBack(const TTurnAction& a) = 0;
    // A new board replaced the game on this screen.
    virtual void BoardReplaced() = 0;
    // After every event.
    virtual void Poll() = 0;
    // The opponent's address and state ("en ligne", "réfléchit", "hors
    // ligne"), and the last line for the player.
    virtual QString PeerAddress() const = 0;
    virtual QString PeerState() const = 0;
    virtual QString LastLine() const = 0;
    // The line under the board's controls during a game: the opponent and
    // its state, this side's colour, whose turn it is, this side's
    // connection, and the last notice below.
    virtual QString StatusLine() const = 0;
    // Where the game in progress is kept across runs (empty: nowhere).
    virtual void KeepIn(const QString& path) = 0;
    // Takes the kept game up again, if there is one: its board on the
    // screen, and the connection asked for. False when there is none or it
    // cannot be read (then it is moved aside and the player told).
    virtual bool Resume() = 0;
};

// The module's one entry point, looked up by this name.
using TOnlinePlayFactory = IOnlinePlay* (*)(TTorvanelMain& window);
inline constexpr const char* OnlinePlayFactoryName = "TorvanelCreateOnlinePlay";

}  // namespace torvanel
