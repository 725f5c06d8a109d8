// The XMPP account's password in the desktop's keyring, when the player asks
// for it and a keyring answers. Nothing is ever written anywhere else: where
// no keyring answers, the game asks for the password at each connection.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace torvanel {

// The password kept for the address, or nothing (none kept, or no keyring).
void ReadKeptPassword(const QString& jid, QObject* context, std::function<void(std::optional<QString>)> done);
// Keeps the password for the address; `done` says whether a keyring took it,
// and why not in one line.
void KeepPassword(const QString& jid, const QString& password, QObject* context,
                  std::function<void(bool kept, const QString& why)> done);
// Forgets the password kept for the address, if any.
void ForgetPassword(const QString& jid, QObject* context);

}  // namespace torvanel
