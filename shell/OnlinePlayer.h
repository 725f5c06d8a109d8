// A game against a friend on another machine, over XMPP: the connection
// dialog, the invitations, and the peer's actions played on the board
// through the engine's own entry points, as the computer's are. This side's
// actions leave the moment the engine has them complete.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <memory>
#include <optional>

#include "net/OnlineGame.h"
#include "net/XmppLink.h"
#include "play/Engine.h"
#include "shell/OnlinePlay.h"

namespace torvanel {

class TTorvanelMain;
class TOnlinePlayer;
class TTitleBar;
class TTitleButton;

// A SHA-256 fingerprint as openssl prints it: pairs of upper-case
// hexadecimal digits joined by colons, in two lines of sixteen.
QString GroupedFingerprint(const QString& fingerprint);

// "En ligne…": the account, the connection, and the friend to invite.
class TOnlineDialog : public QDialog {
public:
    explicit TOnlineDialog(TOnlinePlayer& online, QWidget* parent);
    // Mirrors the connection and the invitation.
    void Refresh();

    QLineEdit* eAddress;
    QLineEdit* ePassword;
    QLineEdit* eServer;
    QCheckBox* cbRemember;
    QPushButton* btnConnect;
    QProgressBar* pbConnecting;
    QLabel* lStatus;
    QLabel* lFingerprint;
    QPushButton* btnTrust;
    QPushButton* btnCertificates;
    QPushButton* btnPlain;
    QLineEdit* eFriend;
    QComboBox* cbColour;
    QCheckBox* cbIBegin;
    QPushButton* btnInvite;
    QPushButton* btnCancelInvite;

    // The caption strip, which moves the dialog, and its close box.
    TTitleBar* rCaption;
    TTitleButton* btClose;

protected:
    void paintEvent(QPaintEvent* ev) override;

private:
    // The certificates trusted, each with its server, to see and forget.
    void ShowCertificates();

    TOnlinePlayer& Online;
};

class TOnlinePlayer : public QObject, public IOnlinePlay {
public:
    explicit TOnlinePlayer(TTorvanelMain& window);
    ~TOnlinePlayer() override;

    void ShowDialog() override;
    TOnlineDialog* Dialog() { return Form.get(); }

    // --- the connection ---
    // Connects with the address, the password and the server ("hôte" or
    // "hôte:port", empty for the address's own); remember keeps the password
    // in the keyring once the server took it.
    void Connect(const QString& jid, const QString& password, const QString& server, bool remember);
    void Disconnect();
    bool Connected() const { return Link && Link->IsConnected(); }
    bool Connecting() const { return Busy; }
    // One line on the connection for the dialog.
    QString ConnectionLine() const { return Line; }
    // The fingerprint of a certificate the server showed and no authority
    // vouches for; empty when none is waiting for the player's trust.
    QString UntrustedFingerprint() const { return Fingerprint; }
    // Trusts that certificate for the server from now on and connects again.
    void TrustCertificate();
    // The server, on this machine, offers no TLS: the player may choose to
    // connect to it without.
    bool PlainOffered() const { return PlainChoice; }
    // Connects to that server without TLS from now on, and connects again.
    void AllowPlainConnection();
    // Certificate authorities to trust besides the system's (a PEM file).
    void SetCaFile(const QString& file) { CaFile = file; }
    // The link stops as a program killed would: for the tests.
    void FreezeLink() {
        if (Link) Link->Freeze();
    }

    // --- invitations ---
    // Invites the friend to a new board, this side playing `side` (1 blue,
    // 2 green) and beginning or not. False, with a line, when it cannot.
    bool Invite(const QString& friendJid, int32_t side, bool iBegin);
    void CancelInvitation();
    bool Inviting() const { return Outgoing.has_value(); }
    // An invitation received and shown: taken or refused.
    void AnswerInvitation(bool accept);
    bool Invited() const { return Incoming.has_value(); }

    // --- the game ---
    bool InGame() const override { return Game.has_value(); }
    int32_t MySide() const { return Game ? Game->Side() : 0; }
    QString PeerAddress() const override;
    const TOnlineGame* Current() const { return Game ? &*Game : nullptr; }
    // The engine's reports, for every action of either side.
    void ActionDone(const TTurnAction& a) override;
    void ActionTakenBack(const TTurnAction& a) override;
    // A new board replaced the game on this screen.
    void BoardReplaced() override;
    // After every event: hands the turn over once this side is done.
    void Poll() override;
    // The opponent's state for the window: "en ligne", "réfléchit", "hors
    // ligne"; empty with no game.
    QString PeerState() const override;
    // The last line for the player (a message refused, the game stopped).
    QString LastLine() const override;
    QString StatusLine() const override;
    void KeepIn(const QString& path) override { KeptPath = path; }
    bool Resume() override;

    // Milliseconds before each of the peer's actions, so that a person can
    // follow them (the engine paces the parts of one action).
    int PauseMs = 250;
    // The beat of the connection's pings (0: the connection's own), for
    // the tests.
    int PingMs = 0;

private:
    struct TIncoming {
        QString From;  // full address
        TGameMessage Invite;
        TPosition Start;
    };
    struct TOutgoing {
        QString To;  // bare address
        std::string Game;
        TPosition Start;
        int32_t Side = 1;
    };
    enum TPeerItemKind : uint8_t { pkAction, pkUndo, pkDone };
    struct TPeerItem {
        TPeerItemKind Kind = pkAction;
        TTurnAction Action;
    };

    void MakeLink();
    void OnConnected();
    void OnFailed(TXmppFailure why, const QString& detail, const QString& fingerprint);
    void OnReceived(const QString& from, const QString& payload);
    void OnGameMessage(const QString& from, const TGameMessage& m);
    void ShowInvitation();
    void StartGame(const std::string& id, const QString& peer, int32_t side, const TPosition& start);
    // Ends the online game on this screen; the board goes back to the
    // opponent chosen before.
    void EndGame();
    // The game cannot go on: says why, tells the peer, sets the kept game
    // aside.
    void Stop(const QString& why);
    // The kept game renamed beside itself with the date, for the player to
    // decide on: its new path, or empty when there was none.
    QString SetAside();
    void Send(const TGameMessage& m);
    // This side's action or take-back, as the game numbered it, goes to the
    // peer and is kept; a game that refused it stops, saying why.
    void SendOwn(const std::optional<TGameMessage>& m, const std::string& why);
    void SendTo(const QString& to, const TGameMessage& m, const QString& body, TDelivery delivery = dlKept);
    void Step();
    void SetNotice(const QString& line);
    int32_t SideOf(const TTurnAction& a) const;
    // The game in progress to its file, or no file once there is none.
    void Keep();
    // The engine set for the game: the peer's side played as the computer's.
    void TakeBoard(const TPosition& position, int32_t beginner);
    void Changed();
    // Whether this side may act now.
    bool MyTurn() const;
    // The game's end into the history, once, with the game's own record.
    void KeepFinished(TGameEnd end, int32_t side);
    void KeepIfWon();
    void WatchInvitation(const QString& bareJid);
    // The invitation on the way out or in is over: its peer is followed no
    // more, unless it is the game's.
    void UnwatchInvitation(const QString& bareJid);
    void OnPeerPresence(const QString& bareJid, bool online);
    // The game accepted here was withdrawn by the inviter: it ends on this
    // screen, as it never began on the other.
    void Withdrawn(const QString& bare);

    TTorvanelMain& Window;
    TTorvanelEngine& Eng;
    std::unique_ptr<TOnlineDialog> Form;
    std::unique_ptr<TXmppLink> Link;
    QString Jid, Password, Server, CaFile, KeptPath;
    bool Remember = false, Busy = false;
    QString Line, Fingerprint, Notice;
    bool PlainChoice = false;

    std::optional<TOutgoing> Outgoing;
    std::optional<TIncoming> Incoming;
    QPointer<QMessageBox> InvitationBox;
    std::optional<TOnlineGame> Game;
    // The game's revision last written to KeptPath.
    std::optional<uint64_t> KeptRevision;
    QString PeerJid;  // the peer's bare address
    // The engine's number of the board the game was set on, and whether its
    // end went into the history.
    std::optional<uint64_t> Board;
    bool FinishedKept = false;
    bool PeerOnline = false;

    std::deque<TPeerItem> Queue;
    QTimer StepTimer, NoticeTimer;
};

}  // namespace torvanel
