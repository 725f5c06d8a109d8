#include "net/XmppLink.h"

#include <QMetaObject>

namespace torvanel {

TXmppLink::TXmppLink() : Worker(std::make_unique<QObject>()) {
    Thread.setObjectName(QStringLiteral("xmpp"));
    Worker->moveToThread(&Thread);
    Thread.start();
    Post([this] {
        Client = std::make_unique<TXmppClient>();
        Client->Connected = [this] {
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
        Client->GameReceived = [this](const QString& from, const QString& payload) {
            Report([this, from, payload] {
                if (GameReceived) GameReceived(from, payload);
            });
        };
    });
}

TXmppLink::~TXmppLink() {
    // The client goes in its own thread, then the thread ends; reports still
    // queued to the owner die with it.
    QMetaObject::invokeMethod(
        Worker.get(), [this] { Client.reset(); }, Qt::BlockingQueuedConnection);
    Thread.quit();
    Thread.wait();
    Worker.reset();
}

void TXmppLink::Post(std::function<void()> f) {
    QMetaObject::invokeMethod(Worker.get(), std::move(f), Qt::QueuedConnection);
}

void TXmppLink::Report(std::function<void()> f) {
    QMetaObject::invokeMethod(&Owner, std::move(f), Qt::QueuedConnection);
}

void TXmppLink::Connect(const TXmppAccount& account) {
    Up = false;
    Post([this, account] { Client->Connect(account); });
}

void TXmppLink::Disconnect() {
    Post([this] { Client->Disconnect(); });
}

bool TXmppLink::SendGame(const QString& to, const QString& payload, const QString& body) {
    if (!Up || !ParseGameMessage(payload)) return false;
    Post([this, to, payload, body] { Client->SendGame(to, payload, body); });
    return true;
}

}  // namespace torvanel
