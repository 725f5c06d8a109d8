// One XMPP account's connection, on libstrophe, driven by the Qt event loop
// of the thread the object lives in: a socket notifier wakes it when the
// server sends something or the socket can take what is queued, so that an
// idle connection costs no wake-up. Nothing else of the game includes
// libstrophe.
//
// An established connection that drops (the network, the server restarted)
// comes back by itself: it tries again after 1, 2, 4, 8, 16, then every 30
// seconds, resuming the stream (stream management) when the server still
// knows it, so that nothing sent or received in between is lost, else with
// a fresh session. A refused password or certificate ends the retries.
//
// A server that stops answering is found out by a ping (XEP-0199) at each
// beat: a ping still unanswered at the next beat drops the connection,
// which is then made again as after any drop. A connection that is not up
// within the connect deadline (a server that takes the connection and never
// speaks) fails the same way. Each watched peer's resources are pinged too:
// a resource that does not answer by the next beat is taken as gone (a
// program killed, whose stream the server keeps a while).
#pragma once

#include <QHash>
#include <QSet>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "net/Protocol.h"

struct _xmpp_ctx_t;
struct _xmpp_conn_t;
struct _xmpp_stanza_t;
struct _xmpp_log_t;

namespace torvanel {

// Where and as whom to connect. The password is held in memory only.
struct TXmppAccount {
    QString Jid;       // name@server
    QString Password;  // never written anywhere
    QString Host;      // empty: the server of the address (its DNS records)
    quint16 Port = 0;  // 0: the standard port, or the DNS records'
    // Certificate authorities to trust besides the system's (a PEM file).
    QString CaFile;
    // SHA-256 fingerprints (as libstrophe prints them) of certificates the
    // player chose to trust for this server although no authority vouches
    // for them.
    QSet<QString> TrustedFingerprints;
    // The player chose to connect to this server without TLS when it offers
    // none. Honoured only for a server on this machine (IsLoopbackServer):
    // anywhere else TLS is required. TLS is still used when offered.
    bool PlainOnLoopback = false;
};

// Why a connection failed or ended.
enum TXmppFailure : uint8_t {
    xfNone,
    xfNetwork,         // no such server, no answer, the connection dropped
    xfCertificate,     // the server's certificate is not trusted
    xfAuthentication,  // the server refused the address or the password
    xfProtocol,        // the server ended the stream with an error
    xfNoEncryption,    // the server offers no TLS, and a plain connection was not chosen
};

// How a game's message travels: kept by the server for a peer who is
// offline, or delivered only to a peer connected now.
enum TDelivery : uint8_t { dlKept, dlLiveOnly };

// What libstrophe's log told of a connection's last attempt: the server
// refused the account, or offered no TLS.
struct TXmppHeard {
    bool AuthRefused = false;
    bool TlsMissing = false;
};

// One French line for a stream error the server ended the connection with
// (`type` is libstrophe's condition).
QString StreamErrorLine(int type, const TXmppAccount& account);

// Whether the address is a bare one, name@server, without a resource.
bool IsBareJid(const QString& jid);

// Whether the account's server is on this machine: its host, or else its
// address's domain, is "localhost" or a loopback address.
bool IsLoopbackServer(const TXmppAccount& account);

class TXmppClient {
public:
    TXmppClient();
    ~TXmppClient();
    TXmppClient(const TXmppClient&) = delete;
    TXmppClient& operator=(const TXmppClient&) = delete;

    // Starts connecting; Connected or Failed follows. A connection under
    // way is closed first.
    void Connect(const TXmppAccount& account);
    // Closes the connection; Disconnected follows once the server is told.
    void Disconnect();
    bool IsConnected() const { return State == tsConnected; }
    // Whether the connection dropped and is being made again.
    bool IsReconnecting() const { return State == tsWaiting || (State == tsConnecting && Established); }
    // The full address the server bound (name@server/resource).
    QString BoundJid() const { return Bound; }

    // Sends a message to `to` carrying the game's element `payload` (the
    // serialised XML of one element in GameNamespace) and a French sentence
    // for ordinary chat clients. False when not connected or when the
    // payload is not one such element. A message kept for later reaches a
    // peer who is offline once it connects (a chat message, which servers
    // store); a live one reaches only a peer connected now (a headline,
    // which servers drop when nobody is there).
    bool SendGame(const QString& to, const QString& payload, const QString& body, TDelivery delivery = dlKept);

    // Follows whether the peer (a bare address, name@server) is online: this
    // side's presence is sent to it, asking for its own in return, now and
    // after every reconnection, and PeerPresence reports each change. False
    // for an address that is not bare.
    bool WatchPeer(const QString& bareJid);
    // Stops following the peer, and tells it this side is gone.
    void UnwatchPeer(const QString& bareJid);

    // Shuts the socket down under libstrophe's feet, as a network fault
    // would: for the tests of what follows a drop.
    void DropSocket();
    // Stops reading, writing and answering while keeping the socket open, as
    // a program stopped would: for the tests of a peer that went silent.
    void Freeze();

    // The beat of the pings, and how long a connection may take to come up
    // (milliseconds); settable for the tests.
    void SetPingInterval(int ms);
    void SetConnectDeadline(int ms) { ConnectDeadline.setInterval(ms); }

    // What the connection tells its owner, called from the event loop once
    // libstrophe has returned (a receiver may connect again or send at
    // once, but must not destroy the client).
    // Also after each reconnection: a game then checks with its peer that
    // nothing was lost (TOnlineGame::Sync).
    std::function<void()> Connected;
    // An established connection dropped; it is being made again (`detail`
    // is one line for the player). Connected follows once it is back.
    std::function<void(const QString& detail)> Reconnecting;
    // A watched peer came online or went offline (its connection ended).
    // Online while one of its resources is available (or answers); offline
    // once none is, or when none showed itself a whole beat after it was
    // asked.
    std::function<void(const QString& bareJid, bool online)> PeerPresence;
    // The connection could not be made or was lost; `detail` is one line for
    // the player. For xfCertificate, `fingerprint` is the certificate's.
    std::function<void(TXmppFailure why, const QString& detail, const QString& fingerprint)> Failed;
    std::function<void()> Disconnected;
    // A message carrying an element in GameNamespace: the sender's full
    // address and the element serialised. Nothing in it is checked yet,
    // except that an element which cannot be one of the game's (one with
    // child elements, or longer than MaxGameElement) comes empty, unread.
    std::function<void(const QString& from, const QString& payload)> GameReceived;

private:
    enum TState : uint8_t { tsIdle, tsConnecting, tsConnected, tsClosing, tsWaiting };
    enum TPeerState : int8_t { psUnknown = -1, psOffline = 0, psOnline = 1 };
    struct TPeer {
        QSet<QString> Resources;  // those available, as last heard
        TPeerState Reported = psUnknown;
        // Beats since this side asked for the peer's presence with no
        // answer yet.
        int BeatsAsked = 0;
    };

    // Lets libstrophe read, write and run its timeouts, and watches the
    // socket for what it waits on next.
    void Pump();
    void WatchSocket(int fd);
    void Report(TXmppFailure why, const QString& detail, const QString& fingerprint);
    void Release();
    // Starts (again) the connection of Account on Conn; false when
    // libstrophe refuses at once.
    bool Start();
    void Retry();
    void SendPresence(const QString& to, bool available, bool ask);
    // One beat: what was not answered since the last one is taken as gone,
    // and the server and every known resource of the peers are pinged.
    void Beat();
    void SendPing(const QString& to);
    // The connection is taken as dead: its socket is shut, and the drop
    // says `why`.
    void GiveUp(const QString& why);
    // A watched peer's resource showed itself or went; the change of the
    // peer's state is reported.
    void PeerResource(const QString& bareJid, const QString& resource, bool available);
    void ForgetPeers();

    static int OnPresence(_xmpp_conn_t* conn, _xmpp_stanza_t* stanza, void* self);
    static int OnIq(_xmpp_conn_t* conn, _xmpp_stanza_t* stanza, void* self);

    static void OnConnection(_xmpp_conn_t* conn, int event, int error, void* streamError, void* self);
    static int OnMessage(_xmpp_conn_t* conn, _xmpp_stanza_t* stanza, void* self);
    static int OnSocket(_xmpp_conn_t* conn, void* sock);
    static int OnCertificate(const void* cert, const char* error);

    struct TCtxFree {
        void operator()(_xmpp_ctx_t* ctx) const;
    };
    struct TConnRelease {
        void operator()(_xmpp_conn_t* conn) const;
    };
    std::unique_ptr<_xmpp_log_t> Log;
    std::unique_ptr<_xmpp_ctx_t, TCtxFree> Ctx;
    std::unique_ptr<_xmpp_conn_t, TConnRelease> Conn;
    std::unique_ptr<QSocketNotifier> ReadNotifier, WriteNotifier;
    // While connecting, libstrophe's own timeouts need a tick; once
    // connected, the socket alone wakes the connection, and the beat's pings
    // keep it known to be alive.
    QTimer ConnectTick, KeepAlive, ConnectDeadline;
    // The pings not yet answered: their ids, and whom each went to (empty
    // for the server).
    QHash<QString, QString> Pings;
    int PingCount = 0;
    // Why this side gave the connection up, said with the drop.
    QString GaveUp;
    // The wait before the next attempt after a drop.
    QTimer RetryTimer;
    int Retries = 0;
    TState State = tsIdle;
    // Whether the connection came up since Connect: only then is a drop
    // retried.
    bool Established = false;
    int SocketFd = -1;
    QHash<QString, TPeer> Watched;
    TXmppAccount Account;
    QString Bound;
    // What the last certificate check refused, reported with the failure.
    QString RefusedFingerprint, RefusedReason;
    TXmppHeard Heard;
    // Signals raised inside libstrophe's callbacks, sent once it returns.
    std::vector<std::function<void()>> Pending;
};

}  // namespace torvanel
