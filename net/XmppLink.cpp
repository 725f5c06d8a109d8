/*
 * Runs an XMPP client on a shared network thread for an owner on another thread. Calls go out
 * through Post, which queues them on Worker, and the client's callbacks come back through Report,
 * which queues them on Owner. Client is touched only in posted calls, while Up and Bound belong to
 * the owner's side, so neither needs a lock. Posted calls keep their order, so the constructor's
 * setup runs before anything posted later and those calls find Client made.
 */
#include "net/XmppLink.h"

#include <QMetaObject>
#include <mutex>

namespace torvanel {

namespace {

// The network thread, started for the first link and ended with the last.
std::shared_ptr<QThread> NetworkThread() {
    static std::mutex lock;
    // Held weakly, so that this static does not itself keep the thread alive: once the last link
    // has let go, lock() gives null and the next link starts a new thread.
    static std::weak_ptr<QThread> shared;
    const std::lock_guard<std::mutex> guard(lock);
    std::shared_ptr<QThread> thread = shared.lock();
    if (!thread) {
        // Destroying a QThread that still runs is fatal, so the deleter ends the event loop and
        // waits for it; letting go of the last link therefore blocks.
        thread = std::shared_ptr<QThread>(new QThread, [](QThread* t) {
            t->quit();
            t->wait();
            delete t;
        });
        thread->setObjectName(QStringLiteral("xmpp"));
        thread->start();
        shared = thread;
    }
    return thread;
}

}  // namespace

TXmppLink::TXmppLink() : Thread(NetworkThread()), Worker(std::make_unique<QObject>()) {
    Worker->moveToThread(Thread.get());
    Post([this] {
        Client = std::make_unique<TXmppClient>();
        Client->Connected = [this] {
            // Read here, in the client's thread, and carried by value: the report runs later on
            // the owner's thread, which must not touch Client.
            const QString bound = Client->BoundJid();
            Report([this, bound] {
                Up = true;
                Bound = bound;
                if (Connected) Connected();
            });
        };
        Client->Failed = [this](TXmppFailure why, const QString& detail, const QString& fingerprint) {
            Report([this, why, detail, fingerprint] {
                Up = false;
                if (Failed) Failed(why, detail, fingerprint);
            });
        };
        Client->Disconnected = [this] {
            Report([this] {
                Up = false;
                if (Disconnected) Disconnected();
            });
        };
        Client->Reconnecting = [this](const QString& detail) {
            Report([this, detail] {
                Up = false;
                if (Reconnecting) Reconnecting(detail);
            });
        };
        Client->PeerPresence = [this](const QString& jid, bool online) {
            Report([this, jid, online] {
                if (PeerPresence) PeerPresence(jid, online);
            });
        };
        Client->GameReceived = [this](const QString& from, const QString& payload) {
            Report([this, from, payload] {
                if (GameReceived) GameReceived(from, payload);
            });
        };
    });
}

// Must not run on the network thread, where a blocking queued call would wait for itself. Calls
// posted earlier run first, so they still find Client alive.
TXmppLink::~TXmppLink() {
    // The client goes in the network thread; reports still queued to the
    // owner die with it. The thread ends with the last link.
    QMetaObject::invokeMethod(
        Worker.get(), [this] { Client.reset(); }, Qt::BlockingQueuedConnection);
    // The worker goes in its thread too, before the thread may end.
    QObject* worker = Worker.release();
    QMetaObject::invokeMethod(
        worker, [worker] { delete worker; }, Qt::BlockingQueuedConnection);
}

void TXmppLink::Post(std::function<void()> f) {
    QMetaObject::invokeMethod(Worker.get(), std::move(f), Qt::QueuedConnection);
}

void TXmppLink::Report(std::function<void()> f) {
    QMetaObject::invokeMethod(&Owner, std::move(f), Qt::QueuedConnection);
}

void TXmppLink::Connect(const TXmppAccount& account) {
    // Cleared before the call is queued, so that SendGame refuses until a Connected report
    // arrives.
    Up = false;
    Post([this, account] { Client->Connect(account); });
}

void TXmppLink::Disconnect() {
    Post([this] { Client->Disconnect(); });
}

bool TXmppLink::SendGame(const QString& to, const QString& payload, const QString& body, TDelivery delivery) {
    if (!Up || !ParseGameMessage(payload)) return false;
    // The payload was parsed only to test it and goes on as given. True means queued, not
    // delivered.
    Post([this, to, payload, body, delivery] { Client->SendGame(to, payload, body, delivery); });
    return true;
}

}  // namespace torvanel

namespace torvanel {

bool TXmppLink::WatchPeer(const QString& bareJid) {
    // Checked here, so that the caller hears at once of a wrong address.
    if (!IsBareJid(bareJid)) return false;
    // Up is not asked for here, so the call reaches the client whether connected or not.
    Post([this, bareJid] { Client->WatchPeer(bareJid); });
    return true;
}

void TXmppLink::UnwatchPeer(const QString& bareJid) {
    Post([this, bareJid] { Client->UnwatchPeer(bareJid); });
}

void TXmppLink::DropSocket() {
    Post([this] { Client->DropSocket(); });
}

void TXmppLink::Freeze() {
    Post([this] { Client->Freeze(); });
}

void TXmppLink::SetPingInterval(int ms) {
    Post([this, ms] { Client->SetPingInterval(ms); });
}

void TXmppLink::SetConnectDeadline(int ms) {
    Post([this, ms] { Client->SetConnectDeadline(ms); });
}

}  // namespace torvanel
