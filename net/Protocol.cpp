/*
 * Turns one game message into a single XML element and back again. Both directions work from the
 * same table of kinds, which ties each kind to its element name, its attributes and whether it
 * carries text. Writing checks no values, so the caller must fill the message correctly. Reading
 * goes strictly forward through prolog, element, attributes, content and end of input, and gives
 * nothing at the first fault, with a reason in *why. It judges form only: whether a number, a hash
 * or an action fits the game is left to the caller.
 */
#include "net/Protocol.h"

#include <QXmlStreamReader>
#include <algorithm>
#include <array>
#include <string_view>

#include "rules/Position.h"

namespace torvanel {

namespace {

// Each element: its name, the attributes it must have, those it may have,
// and no other.
enum TField : uint8_t { fdGame = 1, fdSeq = 2, fdSide = 4, fdCount = 8, fdHash = 16 };

// Fields and Optional are masks of TField bits: an attribute in neither is refused on reading, and
// so is an element lacking one of Fields.
struct TKindSpec {
    TGameMessageKind Kind;
    const char* Name;
    unsigned Fields;
    unsigned Optional;
    bool Text;  // whether it carries text
};

// The size is written out, so a new row needs it raised too. The hash is required for sync but
// optional for action, undo, done and resign.
constexpr std::array<TKindSpec, 11> Kinds{{
    {gmkInvite, "invite", fdGame | fdSeq | fdSide, 0, true},
    {gmkAccept, "accept", fdGame | fdSeq, 0, false},
    {gmkDecline, "decline", fdGame | fdSeq, 0, false},
    {gmkCancel, "cancel", fdGame | fdSeq, 0, false},
    {gmkAction, "action", fdGame | fdSeq, fdHash, true},
    {gmkUndo, "undo", fdGame | fdSeq, fdHash, false},
    {gmkDone, "done", fdGame | fdSeq, fdHash, false},
    {gmkResign, "resign", fdGame | fdSeq, fdHash, false},
    {gmkSync, "sync", fdGame | fdSeq | fdCount | fdHash, 0, false},
    {gmkNeed, "need", fdGame | fdSeq | fdCount, 0, false},
    {gmkStop, "stop", fdGame | fdSeq, 0, false},
}};

// Used for reading only. FormatGameMessage spells the attribute names itself, so a new attribute
// must be added in both places.
struct TFieldName {
    TField Field;
    const char* Name;
};
constexpr std::array<TFieldName, 5> FieldNames{{
    {fdGame, "game"},
    {fdSeq, "seq"},
    {fdSide, "side"},
    {fdCount, "count"},
    {fdHash, "hash"},
}};

const TKindSpec* SpecOf(TGameMessageKind k) {
    for (const TKindSpec& s : Kinds)
        if (s.Kind == k) return &s;
    return nullptr;
}

// Uppercase is refused, so a value has one spelling and can be compared as plain text.
bool LowerHex(const QString& s, qsizetype length) {
    return s.size() == length && std::all_of(s.begin(), s.end(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
           });
}

// A decimal count without leading zeros, at most nine digits.
std::optional<uint32_t> Count(const QString& s) {
    // "0" passes, but "" and "07" do not. Nine digits give at most 999999999, which fits in 32
    // bits, so the sum below cannot overflow.
    if (s.isEmpty() || s.size() > 9 || (s.size() > 1 && s[0] == u'0')) return std::nullopt;
    uint32_t v = 0;
    for (const QChar c : s) {
        if (c < u'0' || c > u'9') return std::nullopt;
        v = v * 10 + uint32_t(c.unicode() - u'0');
    }
    return v;
}

// An action in the record's notation: lowercase letters, digits, spaces and
// "(),+-", at most 40 characters ("pawn 1 orange (4,4) +2"). Whether the
// rules offer it is for the game to check.
bool ActionText(const QString& s) {
    // Line breaks are refused as well, which matters because SaveText keeps one message per line.
    return !s.isEmpty() && s.size() <= 40 && std::all_of(s.begin(), s.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u' ' || c == u'(' || c == u')' ||
               c == u',' || c == u'+' || c == u'-';
    });
}

bool Refuse(std::string* why, std::string_view reason) {
    if (why) *why = reason;
    return false;
}

}  // namespace

// Gives an empty string for a kind that is not in the table.
QString FormatGameMessage(const TGameMessage& m) {
    const TKindSpec* spec = SpecOf(m.Kind);
    if (!spec) return {};
    QString out = QStringLiteral("<%1 xmlns=\"%2\"").arg(QLatin1String(spec->Name), QLatin1String(GameNamespace));
    auto attribute = [&](const char* name, const QString& value) {
        out += QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name), value.toHtmlEscaped());
    };
    if (spec->Fields & fdGame) attribute("game", QString::fromStdString(m.Game));
    if (spec->Fields & fdSeq) attribute("seq", QString::number(m.Seq));
    // Any side other than 2 is written as blue.
    if (spec->Fields & fdSide) attribute("side", m.Side == 2 ? QStringLiteral("green") : QStringLiteral("blue"));
    if (spec->Fields & fdCount) attribute("count", QString::number(m.Count));
    // An empty optional hash is left out, and reading then leaves Hash empty too. A required one
    // is written even when empty, which ParseGameMessage refuses, so it must be set beforehand.
    if ((spec->Fields & fdHash) || ((spec->Optional & fdHash) && !m.Hash.empty()))
        attribute("hash", QString::fromStdString(m.Hash));
    if (spec->Text)
        out +=
            QStringLiteral(">%1</%2>").arg(QString::fromStdString(m.Text).toHtmlEscaped(), QLatin1String(spec->Name));
    else
        out += QStringLiteral("/>");
    return out;
}

std::optional<TGameMessage> ParseGameMessage(const QString& element, std::string* why) {
    auto refuse = [why](std::string_view reason) -> std::optional<TGameMessage> {
        Refuse(why, reason);
        return std::nullopt;
    };
    if (element.size() > MaxGameElement) return refuse("message too long");
    QXmlStreamReader in(element);
    // Up to the one element: nothing but the document's start before it.
    while (!in.atEnd() && in.readNext() != QXmlStreamReader::StartElement) {
        if (in.tokenType() == QXmlStreamReader::StartDocument) continue;
        if (in.tokenType() == QXmlStreamReader::Characters && in.isWhitespace()) continue;
        if (in.hasError()) return refuse("malformed XML");
        // A comment, a DTD or a processing instruction before the element ends up here.
        return refuse("not a single element");
    }
    if (in.tokenType() != QXmlStreamReader::StartElement) return refuse("no element");
    if (in.namespaceUri() != QLatin1String(GameNamespace)) return refuse("not the game's namespace");
    const auto spec = std::find_if(Kinds.begin(), Kinds.end(),
                                   [&](const TKindSpec& s) { return in.name() == QLatin1String(s.Name); });
    if (spec == Kinds.end()) return refuse("unknown element");
    // The plain xmlns declaration has an empty prefix and passes. Declarations are not among
    // attributes(), so they need this loop of their own.
    for (const QXmlStreamNamespaceDeclaration& d : in.namespaceDeclarations())
        if (!d.prefix().isEmpty()) return refuse("a namespace prefix");
    TGameMessage m;
    m.Kind = spec->Kind;
    unsigned seen = 0;
    for (const QXmlStreamAttribute& a : in.attributes()) {
        const auto field = std::find_if(FieldNames.begin(), FieldNames.end(), [&](const TFieldName& f) {
            return a.qualifiedName() == QLatin1String(f.Name);
        });
        // The end test must come first, since field is dereferenced after it. A count (8) on a
        // decline (1 + 2 = 3) gives 3 & 8 = 0 and is refused.
        if (field == FieldNames.end() || !((spec->Fields | spec->Optional) & field->Field) ||
            !a.namespaceUri().isEmpty())
            return refuse("unknown attribute");
        seen |= field->Field;
        const QString v = a.value().toString();
        switch (field->Field) {
        case fdGame:
            if (!LowerHex(v, 32)) return refuse("bad game identifier");
            m.Game = v.toStdString();
            break;
        case fdSeq: {
            const auto n = Count(v);
            if (!n || *n == 0) return refuse("bad sequence number");
            m.Seq = *n;
            break;
        }
        case fdSide:
            if (v != QLatin1String("blue") && v != QLatin1String("green")) return refuse("bad side");
            m.Side = v == QLatin1String("blue") ? 1 : 2;
            break;
        case fdCount: {
            const auto n = Count(v);
            // A need names the first message wanted, and numbers start at 1. In a sync, zero is
            // valid: nothing received yet.
            if (!n || (m.Kind == gmkNeed && *n == 0)) return refuse("bad count");
            m.Count = *n;
            break;
        }
        case fdHash:
            if (!LowerHex(v, 16)) return refuse("bad hash");
            m.Hash = v.toStdString();
            break;
        }
    }
    // A sync needs 1 + 2 + 8 + 16 = 27; without its hash, seen is 11 and 11 & 27 is not 27.
    // Optional bits are masked out, so they cannot fail the test.
    if ((seen & spec->Fields) != spec->Fields) return refuse("missing attribute");
    // The content: text only, then the end of the element and of the input.
    QString text;
    while (!in.atEnd()) {
        const auto token = in.readNext();
        if (token == QXmlStreamReader::Characters) {
            // The reader may deliver the text in several pieces, so they are joined.
            text += in.text();
            if (text.size() > MaxGameElement) return refuse("message too long");
        } else if (token == QXmlStreamReader::EndElement) {
            // A nested element is refused below, so the first end tag met is the element's own.
            break;
        } else if (in.hasError()) {
            return refuse("malformed XML");
        } else {
            return refuse("unexpected content");
        }
    }
    if (in.tokenType() != QXmlStreamReader::EndElement) return refuse("malformed XML");
    while (!in.atEnd()) {
        const auto token = in.readNext();
        // Tested before the token, which is Invalid once there is an error.
        if (in.hasError()) {
            // The end of the input after the element is what is expected.
            if (in.error() == QXmlStreamReader::PrematureEndOfDocumentError) break;
            return refuse("malformed XML");
        }
        if (token == QXmlStreamReader::EndDocument) break;
        if (token == QXmlStreamReader::Characters && in.isWhitespace()) continue;
        return refuse("more than one element");
    }
    if (!spec->Text) {
        // Even a single space is refused here, as the text is not trimmed.
        if (!text.isEmpty()) return refuse("unexpected text");
    } else if (m.Kind == gmkAction) {
        if (!ActionText(text)) return refuse("bad action");
        m.Text = text.toStdString();
    } else {
        // Invite is the one other kind with text. The position is parsed only to check it, after
        // the length test, and the text itself is kept as received.
        const std::string line = text.toStdString();
        std::string error;
        if (text.size() > 400 || !ParsePosition(line, &error)) return refuse("bad starting position");
        m.Text = line;
    }
    return m;
}

}  // namespace torvanel
