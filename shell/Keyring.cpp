/*
 * Reads, writes and deletes passwords by address through QtKeychain jobs, which are started here
 * and finish later from the event loop. The caller's context owns both the job and its finished
 * connection, so once it is destroyed no callback runs.
 */
#include "shell/Keyring.h"

#include <qt6keychain/keychain.h>

namespace torvanel {

namespace {

const QString Service = QStringLiteral("Torvanel XMPP");

// A job deletes itself once finished; it never falls back to a plain file.
template <class TJob>
TJob* NewJob(QObject* context) {
    auto* job = new TJob(Service, context);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    return job;
}

}  // namespace

void ReadKeptPassword(const QString& jid, QObject* context, std::function<void(std::optional<QString>)> done) {
    auto* job = NewJob<QKeychain::ReadPasswordJob>(context);
    job->setKey(jid);
    QObject::connect(job, &QKeychain::Job::finished, context, [job, done = std::move(done)] {
        // An entry that exists but holds empty text counts as none kept, so the caller has one
        // case for a failed read and an empty password.
        if (job->error() == QKeychain::NoError && !job->textData().isEmpty())
            done(job->textData());
        else
            done(std::nullopt);
    });
    job->start();
}

void KeepPassword(const QString& jid, const QString& password, QObject* context,
                  std::function<void(bool kept, const QString& why)> done) {
    auto* job = NewJob<QKeychain::WritePasswordJob>(context);
    job->setKey(jid);
    job->setTextData(password);
    QObject::connect(job, &QKeychain::Job::finished, context,
                     [job, done = std::move(done)] { done(job->error() == QKeychain::NoError, job->errorString()); });
    job->start();
}

// No callback here: a failed deletion goes unreported.
void ForgetPassword(const QString& jid, QObject* context) {
    auto* job = NewJob<QKeychain::DeletePasswordJob>(context);
    job->setKey(jid);
    job->start();
}

}  // namespace torvanel
