// An XMPP connection on the network thread: libstrophe resolves names and
// connects with blocking calls, which must never hold up the window. The
// link runs a TXmppClient in that thread's event loop and passes calls to it
// and its reports back through queued calls, so that the link's owner sees
// every report on its own thread. All links share the one network thread,
// which lives as long as some link does: libstrophe is not safe to run in
// several threads at once.
#pragma once

#include <QObject>
#include <QThread>
#include <functional>
#include <memory>

#include "net/XmppClient.h"

namespace torvanel {

class TXmppLink {
public:
    TXmppLink();
    ~TXmppLink();
    TXmppLink(const TXmppLink&) = delete;
    TXmppLink& operator=(const TXmppLink&) = delete;

    void Connect(const TXmppAccount& account);
    void Disconnect();
    // Queued for the connection's thread; false when not connected (as this
    // side last heard).
    bool SendGame(const QString& to, const QString& payload, const QString& body, TDelivery delivery = dlKept);
    // See TXmppClient::WatchPeer, UnwatchPeer, DropSocket, Freeze,
    // SetPingInterval and SetConnectDeadline.
    bool WatchPeer(const QString& bareJid);
    void UnwatchPeer(const QString& bareJid);
    void DropSocket();
    void Freeze();
    void SetPingInterval(int ms);
    void SetConnectDeadline(int ms);
    bool IsConnected() const { return Up; }
    QString BoundJid() const { return Bound; }

    // The client's reports, called on the thread that made the link.
    std::function<void()> Connected;
    std::function<void(TXmppFailure why, const QString& detail, const QString& fingerprint)> Failed;
    std::function<void()> Disconnected;
    std::function<void(const QString& detail)> Reconnecting;
    std::function<void(const QString& bareJid, bool online)> PeerPresence;
    std::function<void(const QString& from, const QString& payload)> GameReceived;

private:
    // Runs `f` on the connection's thread.
    void Post(std::function<void()> f);
    // Runs `f` on the owner's thread.
    void Report(std::function<void()> f);

    std::shared_ptr<QThread> Thread;
    // Lives in the connection's thread: what queued calls run against.
    std::unique_ptr<QObject> Worker;
    // Lives in the owner's thread: what reports are queued to.
    QObject Owner;
    // Made, used and destroyed in the connection's thread only.
    std::unique_ptr<TXmppClient> Client;
    bool Up = false;
    QString Bound;
};

}  // namespace torvanel
