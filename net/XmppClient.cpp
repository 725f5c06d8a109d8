#include "net/XmppClient.h"

#include <strophe.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <QByteArray>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <mutex>

namespace torvanel {

namespace {

// libstrophe's callbacks for sockets and certificates carry no pointer of
// ours (and the certificate's connection is not filled in): they come only
// from inside the calls into libstrophe that a client makes, which mark the
// client at work on their thread.
thread_local TXmppClient* AtWork = nullptr;

struct TAtWork {
    TXmppClient* Before;
    explicit TAtWork(TXmppClient* c) : Before(AtWork) { AtWork = c; }
    ~TAtWork() { AtWork = Before; }
    TAtWork(const TAtWork&) = delete;
    TAtWork& operator=(const TAtWork&) = delete;
};

void InitialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { xmpp_initialize(); });
}

// libstrophe logs every stanza at its debug level, the authentication
// exchange included: nothing of it is ever written anywhere. Only the one
// error that tells a refused password from a dropped connection is kept.
// libstrophe tells why it gave a stream up only in its log.
void OnLog(void* heard, xmpp_log_level_t level, const char* area, const char* message) {
    if (level != XMPP_LEVEL_ERROR) return;
    auto& h = *static_cast<TXmppHeard*>(heard);
    if (std::strcmp(area, "auth") == 0) h.AuthRefused = true;
    if (std::strcmp(area, "xmpp") == 0 && std::strstr(message, "TLS is not supported")) h.TlsMissing = true;
}

// Passes through libstrophe's pumping this many times at most each time the
// socket wakes: a read takes 4 kB at most, and TLS may hold the rest of a
// 16 kB record where the socket's notifier cannot see it.
constexpr int PumpPasses = 8;

constexpr int ConnectTickMs = 50;
// A silent server or peer is found out within two beats.
constexpr int PingIntervalMs = 15 * 1000;
constexpr int ConnectDeadlineMs = 30 * 1000;
constexpr const char* PingNamespace = "urn:xmpp:ping";

// The waits before each attempt after a drop; the last one repeats.
constexpr std::array<int, 6> RetryMs{1000, 2000, 4000, 8000, 16000, 30000};

// A child of this side's presence to a watched peer: "answer with yours".
// Without it, a directed presence is the answer and gets none, so that two
// watching peers never bounce presences to each other.
constexpr const char* PresenceNamespace = "urn:torvanel:presence:1";

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Whether the element may be one of the game's: text alone, and short. A
// stanza nested thousands deep is refused without being serialised.
bool MayBeGameElement(xmpp_stanza_t* element) {
    size_t text = 0;
    for (xmpp_stanza_t* c = xmpp_stanza_get_children(element); c; c = xmpp_stanza_get_next(c)) {
        if (xmpp_stanza_is_tag(c)) return false;
        const char* t = xmpp_stanza_get_text_ptr(c);
        text += t ? std::strlen(t) : 0;
        if (text > size_t(MaxGameElement)) return false;
    }
    return true;
}

// A stanza's serialised XML.
QString TextOf(xmpp_stanza_t* stanza) {
    char* buf = nullptr;
    size_t len = 0;
    if (xmpp_stanza_to_text(stanza, &buf, &len) != XMPP_EOK || !buf) return {};
    const QString text = QString::fromUtf8(buf, qsizetype(len));
    xmpp_free(xmpp_stanza_get_context(stanza), buf);
    return text;
}

// An empty element NAME in namespace NS added to PARENT, as a ping's or a
// presence's child.
void AddEmptyChild(xmpp_ctx_t* ctx, xmpp_stanza_t* parent, const char* name, const char* ns) {
    xmpp_stanza_t* child = xmpp_stanza_new(ctx);
    xmpp_stanza_set_name(child, name);
    xmpp_stanza_set_ns(child, ns);
    xmpp_stanza_add_child(parent, child);
    xmpp_stanza_release(child);
}

}  // namespace

QString StreamErrorLine(int type, const TXmppAccount& account) {
    struct TLine {
        int Type;
        const char* Line;
    };
    // The conditions a player may meet, in the player's words; the server's
    // own text is for its administrator, and in its language.
    static constexpr TLine lines[] = {
        {XMPP_SE_HOST_UNKNOWN, "Ce serveur ne sert pas le domaine %1\u00A0: vérifiez l'adresse et le serveur."},
        {XMPP_SE_HOST_GONE, "Ce serveur ne sert plus le domaine %1."},
        {XMPP_SE_CONFLICT, "Ce compte s'est connecté ailleurs\u00A0: cette connexion est fermée."},
        {XMPP_SE_SYSTEM_SHUTDOWN, "Le serveur s'arrête."},
        {XMPP_SE_POLICY_VIOLATION, "Le serveur a fermé la connexion\u00A0: ses règles ne le permettent pas."},
        {XMPP_SE_RESOURCE_CONSTRAINT, "Le serveur est surchargé\u00A0: réessayez plus tard."},
        {XMPP_SE_CONN_TIMEOUT, "Le serveur a fermé une connexion restée muette."},
        {XMPP_SE_NOT_AUTHORIZED, "Le serveur a refusé l'adresse ou le mot de passe."},
        {XMPP_SE_SEE_OTHER_HOST, "Le serveur renvoie vers un autre hôte\u00A0: indiquez celui-ci comme serveur."},
    };
    const QString domain = account.Jid.mid(account.Jid.indexOf(u'@') + 1).section(u'/', 0, 0);
    for (const TLine& l : lines)
        if (l.Type == type) return Text(l.Line).arg(domain);
    return Text("Le serveur a fermé la connexion sur une erreur du protocole.");
}

bool IsBareJid(const QString& jid) {
    const qsizetype at = jid.indexOf(u'@');
    return at > 0 && at + 1 < jid.size() && !jid.contains(u'/') && jid.size() <= 1023 &&
           std::none_of(jid.begin(), jid.end(), [](QChar c) { return c.isSpace() || c.unicode() < 0x20; });
}

namespace {
// The host a connection goes to as the account names it: its server, or
// else its address's domain.
QString ServerHost(const TXmppAccount& account) {
    return account.Host.isEmpty() ? account.Jid.mid(account.Jid.indexOf(u'@') + 1).section(u'/', 0, 0) : account.Host;
}
}  // namespace

bool IsLoopbackServer(const TXmppAccount& account) {
    const QString host = ServerHost(account);
    static const QRegularExpression loopback(
        QStringLiteral("^(localhost|127\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}|::1|\\[::1\\])$"),
        QRegularExpression::CaseInsensitiveOption);
    return loopback.match(host).hasMatch();
}

void TXmppClient::TCtxFree::operator()(_xmpp_ctx_t* ctx) const { xmpp_ctx_free(ctx); }
void TXmppClient::TConnRelease::operator()(_xmpp_conn_t* conn) const { xmpp_conn_release(conn); }

TXmppClient::TXmppClient() {
    InitialiseOnce();
    ConnectTick.setInterval(ConnectTickMs);
    QObject::connect(&ConnectTick, &QTimer::timeout, [this] { Pump(); });
    RetryTimer.setSingleShot(true);
    QObject::connect(&RetryTimer, &QTimer::timeout, [this] { Retry(); });
    KeepAlive.setInterval(PingIntervalMs);
    // To the second is enough: the beat is then the one wake-up.
    KeepAlive.setTimerType(Qt::VeryCoarseTimer);
    QObject::connect(&KeepAlive, &QTimer::timeout, [this] { Beat(); });
    ConnectDeadline.setSingleShot(true);
    ConnectDeadline.setInterval(ConnectDeadlineMs);
    QObject::connect(&ConnectDeadline, &QTimer::timeout, [this] {
        if (State == tsConnecting) GiveUp(Text("Le serveur ne répond pas."));
    });
}

void TXmppClient::SetPingInterval(int ms) {
    KeepAlive.setInterval(ms);
    KeepAlive.setTimerType(ms < 1000 ? Qt::CoarseTimer : Qt::VeryCoarseTimer);
}

void TXmppClient::Beat() {
    if (State != tsConnected) return;
    for (auto it = Pings.cbegin(); it != Pings.cend(); ++it) {
        if (it.value().isEmpty()) {
            GiveUp(Text("Le serveur ne répond plus."));
            return;
        }
        PeerResource(it.value().section(u'/', 0, 0), it.value().section(u'/', 1), false);
    }
    Pings.clear();
    // A peer asked a whole beat ago that never showed itself is not there:
    // a directed presence to an account with nobody connected gets no
    // answer at all.
    for (auto it = Watched.begin(); it != Watched.end(); ++it) {
        if (it->Reported != psUnknown || ++it->BeatsAsked < 2) continue;
        it->Reported = psOffline;
        Pending.emplace_back([this, bare = it.key()] {
            if (PeerPresence) PeerPresence(bare, false);
        });
    }
    SendPing({});
    for (auto it = Watched.cbegin(); it != Watched.cend(); ++it)
        for (const QString& resource : it->Resources) SendPing(it.key() + u'/' + resource);
    Pump();
}

void TXmppClient::SendPing(const QString& to) {
    const QString id = QStringLiteral("ping%1").arg(++PingCount);
    xmpp_stanza_t* iq = xmpp_iq_new(Ctx.get(), "get", id.toUtf8().constData());
    const QString server = Bound.section(u'@', 1).section(u'/', 0, 0);
    xmpp_stanza_set_to(iq, (to.isEmpty() ? server : to).toUtf8().constData());
    AddEmptyChild(Ctx.get(), iq, "ping", PingNamespace);
    xmpp_send(Conn.get(), iq);
    xmpp_stanza_release(iq);
    Pings.insert(id, to);
}

void TXmppClient::GiveUp(const QString& why) {
    GaveUp = why;
    if (SocketFd >= 0) {
        ::shutdown(SocketFd, SHUT_RDWR);
        Pump();
        return;
    }
    // No socket yet (the name is being looked up): the attempt is ended.
    const TAtWork atWork(this);
    xmpp_disconnect(Conn.get());
}

void TXmppClient::Freeze() {
    ReadNotifier.reset();
    WriteNotifier.reset();
    ConnectTick.stop();
    KeepAlive.stop();
    RetryTimer.stop();
    ConnectDeadline.stop();
}

void TXmppClient::PeerResource(const QString& bareJid, const QString& resource, bool available) {
    const auto it = Watched.find(bareJid);
    if (it == Watched.end()) return;
    if (available)
        it->Resources.insert(resource);
    else if (resource.isEmpty())
        it->Resources.clear();  // of the bare address: the account as a whole
    else
        it->Resources.remove(resource);
    const TPeerState now = it->Resources.isEmpty() ? psOffline : psOnline;
    if (it->Reported == now) return;
    it->Reported = now;
    Pending.emplace_back([this, bareJid, online = now == psOnline] {
        if (PeerPresence) PeerPresence(bareJid, online);
    });
}

void TXmppClient::ForgetPeers() {
    Pings.clear();
    for (TPeer& p : Watched) p = TPeer{};
}

TXmppClient::~TXmppClient() { Release(); }

void TXmppClient::Release() {
    Freeze();
    Pings.clear();
    Conn.reset();
    Ctx.reset();
    State = tsIdle;
    Established = false;
    Retries = 0;
    SocketFd = -1;
}

void TXmppClient::Connect(const TXmppAccount& account) {
    Release();
    Account = account;
    Bound.clear();
    RefusedFingerprint.clear();
    RefusedReason.clear();
    Heard = {};
    Log = std::make_unique<xmpp_log_t>(xmpp_log_t{OnLog, &Heard});
    Ctx.reset(xmpp_ctx_new(nullptr, Log.get()));
    Conn.reset(Ctx ? xmpp_conn_new(Ctx.get()) : nullptr);
    if (!Conn) {
        Release();
        Report(xfNetwork, Text("Connexion impossible : mémoire insuffisante."), {});
        return;
    }
    xmpp_conn_set_flags(Conn.get(),
                        account.PlainOnLoopback && IsLoopbackServer(account) ? 0 : XMPP_CONN_FLAG_MANDATORY_TLS);
    xmpp_conn_set_jid(Conn.get(), account.Jid.toUtf8().constData());
    xmpp_conn_set_pass(Conn.get(), account.Password.toUtf8().constData());
    if (!account.CaFile.isEmpty()) xmpp_conn_set_cafile(Conn.get(), account.CaFile.toUtf8().constData());
    xmpp_conn_set_certfail_handler(
        Conn.get(), [](const xmpp_tlscert_t* cert, const char* const error) { return OnCertificate(cert, error); });
    xmpp_conn_set_sockopt_callback(Conn.get(), [](xmpp_conn_t* conn, void* sock) { return OnSocket(conn, sock); });
    xmpp_handler_add(
        Conn.get(), [](xmpp_conn_t* c, xmpp_stanza_t* s, void* self) { return OnMessage(c, s, self); }, GameNamespace,
        "message", nullptr, this);
    xmpp_handler_add(
        Conn.get(), [](xmpp_conn_t* c, xmpp_stanza_t* s, void* self) { return OnPresence(c, s, self); }, nullptr,
        "presence", nullptr, this);
    xmpp_handler_add(
        Conn.get(), [](xmpp_conn_t* c, xmpp_stanza_t* s, void* self) { return OnIq(c, s, self); }, nullptr, "iq",
        nullptr, this);
    if (!Start()) {
        Release();
        Report(xfNetwork, Text("Connexion impossible : adresse ou serveur invalide."), {});
    }
}

bool TXmppClient::Start() {
    RefusedFingerprint.clear();
    RefusedReason.clear();
    Heard = {};
    GaveUp.clear();
    // A plain connection goes to this machine by its name itself, never
    // where a DNS service record of the domain would lead.
    const bool plain = Account.PlainOnLoopback && IsLoopbackServer(Account);
    const QByteArray host = (plain ? ServerHost(Account) : Account.Host).toUtf8();
    const TAtWork atWork(this);
    const int rc = xmpp_connect_client(
        Conn.get(), host.isEmpty() ? nullptr : host.constData(), Account.Port,
        [](xmpp_conn_t* c, xmpp_conn_event_t event, int error, xmpp_stream_error_t* streamError, void* self) {
            OnConnection(c, int(event), error, streamError, self);
        },
        this);
    if (rc != XMPP_EOK) return false;
    State = tsConnecting;
    ConnectTick.start();
    ConnectDeadline.start();
    Pump();
    return true;
}

void TXmppClient::Retry() {
    if (State != tsWaiting || !Conn) return;
    if (!Start()) {
        // Refused at once (no address for the name yet): the next wait.
        Retries = std::min(Retries + 1, int(RetryMs.size()) - 1);
        RetryTimer.start(RetryMs[size_t(Retries)]);
    }
}

void TXmppClient::Disconnect() {
    if (State == tsWaiting) {
        // Between two attempts: nothing to close.
        RetryTimer.stop();
        State = tsIdle;
        Established = false;
        Pending.emplace_back([this] {
            if (Disconnected) Disconnected();
        });
        Pump();
        return;
    }
    Established = false;
    if (State == tsConnected || State == tsConnecting) {
        State = tsClosing;
        {
            const TAtWork atWork(this);
            xmpp_disconnect(Conn.get());
        }
        ConnectTick.start();
        Pump();
    }
}

bool TXmppClient::SendGame(const QString& to, const QString& payload, const QString& body, TDelivery delivery) {
    if (State != tsConnected) return false;
    xmpp_stanza_t* element = xmpp_stanza_new_from_string(Ctx.get(), payload.toUtf8().constData());
    if (!element) return false;
    const char* ns = xmpp_stanza_get_ns(element);
    if (!xmpp_stanza_is_tag(element) || !ns || std::strcmp(ns, GameNamespace) != 0) {
        xmpp_stanza_release(element);
        return false;
    }
    xmpp_stanza_t* message =
        xmpp_message_new(Ctx.get(), delivery == dlLiveOnly ? "headline" : "chat", to.toUtf8().constData(), nullptr);
    if (!body.isEmpty()) xmpp_message_set_body(message, body.toUtf8().constData());
    xmpp_stanza_add_child(message, element);
    xmpp_stanza_release(element);
    xmpp_send(Conn.get(), message);
    xmpp_stanza_release(message);
    Pump();
    return true;
}

bool TXmppClient::WatchPeer(const QString& bareJid) {
    if (!IsBareJid(bareJid)) return false;
    if (!Watched.contains(bareJid)) Watched.insert(bareJid, TPeer{});
    if (State == tsConnected) {
        SendPresence(bareJid, true, true);
        Pump();
    }
    return true;
}

void TXmppClient::UnwatchPeer(const QString& bareJid) {
    if (!Watched.remove(bareJid)) return;
    if (State == tsConnected) {
        SendPresence(bareJid, false, false);
        Pump();
    }
}

void TXmppClient::SendPresence(const QString& to, bool available, bool ask) {
    xmpp_stanza_t* presence = xmpp_presence_new(Ctx.get());
    xmpp_stanza_set_to(presence, to.toUtf8().constData());
    if (!available) xmpp_stanza_set_type(presence, "unavailable");
    if (ask) AddEmptyChild(Ctx.get(), presence, "watch", PresenceNamespace);
    xmpp_send(Conn.get(), presence);
    xmpp_stanza_release(presence);
}

void TXmppClient::DropSocket() {
    if (State == tsConnected && SocketFd >= 0) ::shutdown(SocketFd, SHUT_RDWR);
}

void TXmppClient::Report(TXmppFailure why, const QString& detail, const QString& fingerprint) {
    if (Failed) Failed(why, detail, fingerprint);
}

void TXmppClient::Pump() {
    if (!Ctx) return;
    {
        const TAtWork atWork(this);
        for (int i = 0; i < PumpPasses; ++i) xmpp_run_once(Ctx.get(), 0);
    }
    if (WriteNotifier && Conn) WriteNotifier->setEnabled(xmpp_conn_send_queue_len(Conn.get()) > 0);
    // The signals go out once libstrophe has returned, so that a receiver
    // may connect again or send at once.
    std::vector<std::function<void()>> events;
    events.swap(Pending);
    for (const auto& e : events) e();
}

void TXmppClient::WatchSocket(int fd) {
    SocketFd = fd;
    ReadNotifier = std::make_unique<QSocketNotifier>(qintptr(fd), QSocketNotifier::Read);
    QObject::connect(ReadNotifier.get(), &QSocketNotifier::activated, [this] { Pump(); });
    WriteNotifier = std::make_unique<QSocketNotifier>(qintptr(fd), QSocketNotifier::Write);
    WriteNotifier->setEnabled(false);
    QObject::connect(WriteNotifier.get(), &QSocketNotifier::activated, [this] { Pump(); });
}

int TXmppClient::OnSocket(_xmpp_conn_t* conn, void* sock) {
    const int fd = *static_cast<int*>(sock);
    if (AtWork) AtWork->WatchSocket(fd);
    // An action is one small stanza: it goes out at once rather than wait
    // for the acknowledgement of the one before.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return xmpp_sockopt_cb_keepalive(conn, sock);
}

int TXmppClient::OnCertificate(const void* cert, const char* error) {
    const auto* c = static_cast<const xmpp_tlscert_t*>(cert);
    TXmppClient* self = AtWork;
    if (!self) return 0;
    const char* fp = xmpp_tlscert_get_string(c, XMPP_CERT_FINGERPRINT_SHA256);
    const QString fingerprint = fp ? QString::fromLatin1(fp) : QString();
    if (!fingerprint.isEmpty() && self->Account.TrustedFingerprints.contains(fingerprint)) return 1;
    self->RefusedFingerprint = fingerprint;
    self->RefusedReason = QString::fromUtf8(error ? error : "");
    return 0;
}

void TXmppClient::OnConnection(_xmpp_conn_t* conn, int event, int /*error*/, void* streamError, void* selfPtr) {
    auto* self = static_cast<TXmppClient*>(selfPtr);
    if (event == XMPP_CONN_CONNECT) {
        self->State = tsConnected;
        self->Established = true;
        self->Retries = 0;
        self->ConnectTick.stop();
        self->ConnectDeadline.stop();
        self->Pings.clear();
        self->KeepAlive.start();
        const char* jid = xmpp_conn_get_bound_jid(conn);
        self->Bound = QString::fromUtf8(jid ? jid : "");
        // Available, so that the server routes messages to this resource;
        // then this side's presence to each watched peer, asking for its.
        xmpp_stanza_t* presence = xmpp_presence_new(self->Ctx.get());
        xmpp_send(conn, presence);
        xmpp_stanza_release(presence);
        for (auto it = self->Watched.begin(); it != self->Watched.end(); ++it) self->SendPresence(it.key(), true, true);
        self->Pending.emplace_back([self] {
            if (self->Connected) self->Connected();
        });
        return;
    }
    // The socket is closed: nothing more to watch until a new connection.
    self->ReadNotifier.reset();
    self->WriteNotifier.reset();
    self->SocketFd = -1;
    self->ConnectTick.stop();
    self->ConnectDeadline.stop();
    self->KeepAlive.stop();
    self->Pings.clear();
    const TState was = self->State;
    self->State = tsIdle;
    if (was == tsClosing) {
        self->Pending.emplace_back([self] {
            if (self->Disconnected) self->Disconnected();
        });
        return;
    }
    const auto* se = static_cast<const xmpp_stream_error_t*>(streamError);
    TXmppFailure why = xfNetwork;
    QString detail, fingerprint;
    if (!self->RefusedFingerprint.isEmpty() || !self->RefusedReason.isEmpty()) {
        why = xfCertificate;
        detail = Text("Le certificat du serveur n'est pas reconnu (%1).").arg(self->RefusedReason);
        fingerprint = self->RefusedFingerprint;
    } else if (self->Heard.AuthRefused) {
        why = xfAuthentication;
        detail = Text("Le serveur a refusé l'adresse ou le mot de passe.");
    } else if (!self->GaveUp.isEmpty()) {
        detail = self->GaveUp;
    } else if (self->Heard.TlsMissing) {
        why = xfNoEncryption;
        detail = Text("Le serveur n'offre pas de connexion chiffrée.");
    } else if (se) {
        why = xfProtocol;
        detail = StreamErrorLine(se->type, self->Account);
    } else if (was == tsConnected) {
        detail = Text("La connexion au serveur est perdue.");
    } else {
        detail = Text("Le serveur ne répond pas.");
    }
    // A connection that was up is made again, unless the server refused the
    // account or its certificate: what the player must decide on.
    if (self->Established && (why == xfNetwork || why == xfProtocol)) {
        self->ForgetPeers();
        self->State = tsWaiting;
        if (was == tsConnected) {
            self->Retries = 0;
            self->Pending.emplace_back([self, detail] {
                if (self->Reconnecting) self->Reconnecting(detail);
            });
        } else {
            self->Retries = std::min(self->Retries + 1, int(RetryMs.size()) - 1);
        }
        self->RetryTimer.start(RetryMs[size_t(self->Retries)]);
        return;
    }
    self->Established = false;
    self->Pending.emplace_back([self, why, detail, fingerprint] { self->Report(why, detail, fingerprint); });
}

int TXmppClient::OnPresence(_xmpp_conn_t* /*conn*/, _xmpp_stanza_t* stanza, void* selfPtr) {
    auto* self = static_cast<TXmppClient*>(selfPtr);
    const char* from = xmpp_stanza_get_from(stanza);
    if (!from) return 1;
    const QString full = QString::fromUtf8(from);
    const QString bare = full.section(u'/', 0, 0), resource = full.section(u'/', 1);
    // Only the peers this side watches are answered: a stranger learns
    // nothing of it.
    if (!self->Watched.contains(bare)) return 1;
    const char* type = xmpp_stanza_get_type(stanza);
    bool available;
    if (!type)
        available = true;
    else if (std::strcmp(type, "unavailable") == 0)
        available = false;
    else if (std::strcmp(type, "error") == 0 && !resource.isEmpty())
        available = false;
    else
        // Subscriptions and probes are none of the game's business. An error
        // from the bare address is this side's presence coming back from one
        // resource that left (the server returns what it had not delivered):
        // the others may well be there.
        return 1;
    if (available && xmpp_stanza_get_child_by_ns(stanza, PresenceNamespace) && self->State == tsConnected)
        self->SendPresence(bare, true, false);
    // Each resource of the peer comes and goes by itself: the peer is
    // online while one of them is.
    self->PeerResource(bare, resource, available);
    return 1;
}

int TXmppClient::OnIq(_xmpp_conn_t* conn, _xmpp_stanza_t* stanza, void* selfPtr) {
    auto* self = static_cast<TXmppClient*>(selfPtr);
    const char* type = xmpp_stanza_get_type(stanza);
    const char* id = xmpp_stanza_get_id(stanza);
    if (!type || !id) return 1;
    const char* fromText = xmpp_stanza_get_from(stanza);
    const QString from = QString::fromUtf8(fromText ? fromText : "");
    if (std::strcmp(type, "result") == 0 || std::strcmp(type, "error") == 0) {
        // Any answer, an error included, shows its sender alive.
        const auto it = self->Pings.find(QString::fromUtf8(id));
        if (it == self->Pings.end() || (!it.value().isEmpty() && it.value() != from)) return 1;
        const QString to = it.value();
        self->Pings.erase(it);
        if (!to.isEmpty()) self->PeerResource(to.section(u'/', 0, 0), to.section(u'/', 1), true);
        return 1;
    }
    if (std::strcmp(type, "get") != 0 || !xmpp_stanza_get_child_by_ns(stanza, PingNamespace)) return 1;
    // The server's pings and a watched peer's are answered; a stranger's
    // are refused as if nobody were here.
    const QString bare = from.section(u'/', 0, 0);
    const bool known = from.isEmpty() || !from.contains(u'@') || self->Watched.contains(bare);
    xmpp_stanza_t* reply = known ? xmpp_iq_new(self->Ctx.get(), "result", id)
                                 : xmpp_stanza_reply_error(stanza, "cancel", "service-unavailable", nullptr);
    if (!reply) return 1;
    if (known && fromText) xmpp_stanza_set_to(reply, fromText);
    xmpp_send(conn, reply);
    xmpp_stanza_release(reply);
    return 1;
}

int TXmppClient::OnMessage(_xmpp_conn_t* /*conn*/, _xmpp_stanza_t* stanza, void* selfPtr) {
    auto* self = static_cast<TXmppClient*>(selfPtr);
    const char* from = xmpp_stanza_get_from(stanza);
    // A message the server could not deliver comes back as an error with
    // this side's own element in it: never the peer's.
    const char* type = xmpp_stanza_get_type(stanza);
    if (type && std::strcmp(type, "error") == 0) return 1;
    xmpp_stanza_t* element = xmpp_stanza_get_child_by_ns(stanza, GameNamespace);
    if (from && element) {
        // A peer's resource that speaks is there, whatever a ping said.
        const QString full = QString::fromUtf8(from);
        if (full.contains(u'/')) self->PeerResource(full.section(u'/', 0, 0), full.section(u'/', 1), true);
    }
    if (from && element)
        self->Pending.emplace_back(
            [self, f = QString::fromUtf8(from), text = MayBeGameElement(element) ? TextOf(element) : QString()] {
                if (self->GameReceived) self->GameReceived(f, text);
            });
    return 1;  // keep the handler
}

}  // namespace torvanel
