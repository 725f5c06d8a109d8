// The player's settings, kept by Qt's settings in the usual per-user place
// (with the application's organisation and name: ~/.config/Torvanel/
// Torvanel.conf on Linux). Each key has a typed getter that falls back to
// its default when the key is missing or holds something else.
#pragma once

#include <QList>
#include <QRect>
#include <QSettings>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace torvanel {

// Where and how the main window stood when it was last closed.
struct TWindowPlacement {
    QRect Bounds;  // the window's bounds when not maximised
    bool Maximized = false;
};

class TSettings {
public:
    // The user's settings file.
    TSettings();
    // A given file, in the INI format (tests).
    explicit TSettings(const QString& file);

    // "Avec animations"; on by default.
    bool Animations() const;
    void SetAnimations(bool on);

    // "Sons"; on by default.
    bool Sounds() const;
    void SetSounds(bool on);

    // Nothing before the first close, or when the keys are damaged.
    std::optional<TWindowPlacement> WindowPlacement() const;
    void SetWindowPlacement(const TWindowPlacement& p);
    // The rules window's bounds when it was last closed; nothing before.
    std::optional<QRect> RulesBounds() const;
    void SetRulesBounds(const QRect& r);

    // The opponent: "humain", "facile", "moyen" or "fort" (a person by
    // default), the side the computer plays (1 blue, 2 green; green by
    // default) and whether it begins each new board (no by default).
    QString Opponent() const;
    void SetOpponent(const QString& key);
    int ComputerSide() const;
    void SetComputerSide(int side);
    bool ComputerBegins() const;
    void SetComputerBegins(bool on);

    // Online play: the XMPP address last used, the server to reach when the
    // address's own domain does not lead to it ("hôte" or "hôte:port"; empty
    // by default), and the SHA-256 fingerprints of certificates the player
    // chose to trust for a server. Never a password.
    QString XmppAddress() const;
    void SetXmppAddress(const QString& jid);
    QString XmppServer() const;
    void SetXmppServer(const QString& server);
    QStringList TrustedCertificates(const QString& domain) const;
    void TrustCertificate(const QString& domain, const QString& fingerprint);
    // Every certificate trusted, as (server, fingerprint), and forgetting one.
    std::vector<std::pair<QString, QString>> AllTrustedCertificates() const;
    void ForgetCertificate(const QString& server, const QString& fingerprint);
    // The servers on this machine the player chose to reach without TLS,
    // when they offer none: by "hôte:port", or by domain when no server was
    // given.
    bool PlainAllowed(const QString& server) const;
    void AllowPlain(const QString& server);

    // Writes what changed to the file now.
    void Sync() { Store.sync(); }

private:
    std::optional<bool> Bool(const QString& key) const;

    QSettings Store;
};

// The saved bounds when one of the screens (their free areas) still shows
// the window's title strip, reduced to the largest of the same proportions
// that the screen holds when they are larger; otherwise nothing, and the
// window takes its start-up bounds.
std::optional<QRect> UsableBounds(const QRect& saved, const QList<QRect>& screens);

}  // namespace torvanel
