/*
 * Reads and writes the player's choices through one QSettings store, and fits saved window bounds
 * to the screens at hand. Getters check the type or text of what comes back, or take a plain
 * conversion, so that a missing key yields a default. A getter and its setter must use the same
 * key text, since a renamed key reads as missing. UsableBounds stands apart from the store and
 * works only on the rectangles it is given.
 */
#include "shell/Settings.h"

#include <algorithm>

namespace torvanel {

namespace {

const QString AnimationsKey = QStringLiteral("animations");
const QString SoundsKey = QStringLiteral("sounds");
const QString BoundsKey = QStringLiteral("window/bounds");
const QString MaximizedKey = QStringLiteral("window/maximized");
const QString RulesBoundsKey = QStringLiteral("rules/bounds");

// The smallest window the layout accepts, and the height of the title strip
// at that size: a saved place must leave that much of it on a screen to be
// grabbed.
constexpr int MinWidth = 360, MinHeight = 250;
constexpr int GrabWidth = 60, StripHeight = 10;

}  // namespace

TSettings::TSettings() = default;

TSettings::TSettings(const QString& file) : Store(file, QSettings::IniFormat) {}

// A value set earlier in this run may still be a real bool, while one read from the file is text,
// so both forms are accepted. Other text, such as "1" or "True", gives nothing and leaves the
// default to the caller.
std::optional<bool> TSettings::Bool(const QString& key) const {
    const QVariant v = Store.value(key);
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    // The INI file gives the text back.
    const QString text = v.toString();
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    return std::nullopt;
}

QString TSettings::Opponent() const { return Store.value(QStringLiteral("opponent/level")).toString(); }

void TSettings::SetOpponent(const QString& key) { Store.setValue(QStringLiteral("opponent/level"), key); }

// Everything but "bleu" means green, a missing key included, so the result is 1 or 2 whatever the
// file holds.
int TSettings::ComputerSide() const {
    return Store.value(QStringLiteral("opponent/side")).toString() == QLatin1String("bleu") ? 1 : 2;
}

void TSettings::SetComputerSide(int side) {
    Store.setValue(QStringLiteral("opponent/side"), side == 1 ? QStringLiteral("bleu") : QStringLiteral("vert"));
}

bool TSettings::ComputerBegins() const { return Bool(QStringLiteral("opponent/begins")).value_or(false); }

void TSettings::SetComputerBegins(bool on) { Store.setValue(QStringLiteral("opponent/begins"), on); }

QString TSettings::XmppAddress() const { return Store.value(QStringLiteral("online/address")).toString(); }

void TSettings::SetXmppAddress(const QString& jid) { Store.setValue(QStringLiteral("online/address"), jid); }

QString TSettings::XmppServer() const { return Store.value(QStringLiteral("online/server")).toString(); }

void TSettings::SetXmppServer(const QString& server) { Store.setValue(QStringLiteral("online/server"), server); }

// One key per server (its host and port as the player gave them, else the
// address's domain), kept as its hexadecimal UTF-8 bytes so
// that no character of it can reach the key's syntax.
namespace {
// Lower case comes first, so that spellings differing only in case share one entry: "A.b" becomes
// "a.b" and ends the key as "612e62". AllTrustedCertificates undoes the hexadecimal, so the two
// must change together.
QString TrustKey(const QString& domain) {
    return QStringLiteral("online/trusted/") + QString::fromLatin1(domain.toLower().toUtf8().toHex());
}

QString PlainKey(const QString& server) {
    return QStringLiteral("online/plain/") + QString::fromLatin1(server.toLower().toUtf8().toHex());
}

}  // namespace

QStringList TSettings::TrustedCertificates(const QString& domain) const {
    return Store.value(TrustKey(domain)).toStringList();
}

void TSettings::TrustCertificate(const QString& domain, const QString& fingerprint) {
    QStringList list = TrustedCertificates(domain);
    if (!list.contains(fingerprint)) list.append(fingerprint);
    Store.setValue(TrustKey(domain), list);
}

// Servers come back in lower case, as TrustKey stored them, with one pair for each fingerprint.
// Such a pair can be passed to ForgetCertificate as it is.
std::vector<std::pair<QString, QString>> TSettings::AllTrustedCertificates() const {
    std::vector<std::pair<QString, QString>> all;
    const QString prefix = QStringLiteral("online/trusted/");
    for (const QString& key : Store.allKeys()) {
        if (!key.startsWith(prefix)) continue;
        const QString server = QString::fromUtf8(QByteArray::fromHex(key.mid(prefix.size()).toLatin1()));
        for (const QString& fp : Store.value(key).toStringList()) all.emplace_back(server, fp);
    }
    return all;
}

void TSettings::ForgetCertificate(const QString& server, const QString& fingerprint) {
    QStringList list = TrustedCertificates(server);
    list.removeAll(fingerprint);
    // The key goes with its last fingerprint, so no empty entry stays behind for the server.
    if (list.isEmpty())
        Store.remove(TrustKey(server));
    else
        Store.setValue(TrustKey(server), list);
}

bool TSettings::PlainAllowed(const QString& server) const { return Store.value(PlainKey(server)).toBool(); }

void TSettings::AllowPlain(const QString& server) { Store.setValue(PlainKey(server), true); }

bool TSettings::Animations() const { return Bool(AnimationsKey).value_or(true); }

void TSettings::SetAnimations(bool on) { Store.setValue(AnimationsKey, on); }

bool TSettings::Sounds() const { return Bool(SoundsKey).value_or(true); }

void TSettings::SetSounds(bool on) { Store.setValue(SoundsKey, on); }

std::optional<TWindowPlacement> TSettings::WindowPlacement() const {
    const QVariant bounds = Store.value(BoundsKey);
    // Damaged bounds come back as another type and void the whole placement, whereas a damaged
    // maximised flag merely counts as false.
    if (bounds.typeId() != QMetaType::QRect) return std::nullopt;
    TWindowPlacement p;
    p.Bounds = bounds.toRect();
    p.Maximized = Bool(MaximizedKey).value_or(false);
    return p;
}

void TSettings::SetWindowPlacement(const TWindowPlacement& p) {
    Store.setValue(BoundsKey, p.Bounds);
    Store.setValue(MaximizedKey, p.Maximized);
}

std::optional<QRect> TSettings::RulesBounds() const {
    const QVariant bounds = Store.value(RulesBoundsKey);
    if (bounds.typeId() != QMetaType::QRect) return std::nullopt;
    return bounds.toRect();
}

void TSettings::SetRulesBounds(const QRect& r) { Store.setValue(RulesBoundsKey, r); }

std::optional<QRect> UsableBounds(const QRect& saved, const QList<QRect>& screens) {
    // Besides refusing tiny windows, this keeps the width and height above zero for the divisions
    // below.
    if (saved.width() < MinWidth || saved.height() < MinHeight) return std::nullopt;
    const QRect strip(saved.left(), saved.top(), saved.width(), StripHeight);
    for (const QRect& screen : screens) {
        // The strip must show at its full height and for at least 60 pixels of its width. On a
        // screen 1920 wide starting at 0, a window at left 1860 passes and one at 1870 does not; a
        // top one pixel above the screen fails too. The first screen that passes decides.
        const QRect seen = strip & screen;
        if (seen.height() < StripHeight || seen.width() < GrabWidth) continue;
        if (saved.width() <= screen.width() && saved.height() <= screen.height()) return saved;
        // Larger than the screen: the largest window of the same proportions
        // that it holds, moved onto it.
        const bool widthDecides = qint64(screen.width()) * saved.height() <= qint64(screen.height()) * saved.width();
        const int w =
            std::max(MinWidth, widthDecides ? screen.width() : saved.width() * screen.height() / saved.height());
        const int h =
            std::max(MinHeight, widthDecides ? saved.height() * screen.width() / saved.width() : screen.height());
        // QRect's right() is left + width - 1, hence the + 1. On a screen from 0 to 1919, a window
        // 1166 wide saved at left 900 moves to 754. The inner max keeps clamp's upper limit from
        // falling below its lower one when the minimum size exceeds the screen.
        const int left = std::clamp(saved.left(), screen.left(), std::max(screen.left(), screen.right() + 1 - w));
        const int top = std::clamp(saved.top(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - h));
        return QRect(left, top, w, h);
    }
    return std::nullopt;
}

}  // namespace torvanel
