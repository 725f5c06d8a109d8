// The game's element read strictly: every kind written and read back, and
// a table of what a peer might send that is refused.
#include <gtest/gtest.h>

#include <QString>
#include <vector>

#include "Boards.h"
#include "net/Protocol.h"
#include "rules/Position.h"

namespace torvanel {
namespace {

// Thirty-two lowercase hexadecimal digits. The form matters: the second test expects 0123 and this
// same identifier in capitals both to be refused as a bad game identifier.
const std::string Game = "0123456789abcdef0123456789abcdef";

// Formats a message of every kind used here, parses the text and compares the whole structure, so
// a field that is lost or altered on the way shows up as a difference. The invitation carries a
// real formatted position, because text that is not one is refused as a bad starting position.
TEST(Protocol, EveryMessageReadsBackAsWritten) {
    const std::string start = FormatPosition(FreshPosition({}, 1));
    auto message = [](TGameMessageKind kind, uint32_t seq, std::string text = {}) {
        return GameMessage(Game, kind, seq, std::move(text));
    };
    // 999999999 is the largest number of nine digits. The other test sends 1234567890, with ten,
    // and expects a refusal, so the two together hold the upper limit from both sides.
    TGameMessage invite = message(gmkInvite, 1, start), sync = message(gmkSync, 7), need = message(gmkNeed, 999999999);
    // Side, Hash and Count are set on the kinds whose elements need them. An invitation without
    // its side is refused, a three-character hash is refused, and a need with count 0 is refused,
    // hence the 12 below.
    invite.Side = 2;
    sync.Hash = "00ff00ff00ff00ff";
    need.Count = 12;
    const std::vector<TGameMessage> messages{invite,
                                             message(gmkAccept, 1),
                                             message(gmkDecline, 1),
                                             message(gmkCancel, 2),
                                             message(gmkAction, 3, "pawn 1 orange (4,4) +2"),
                                             message(gmkAction, 4, "yellow"),
                                             message(gmkUndo, 5),
                                             message(gmkDone, 6),
                                             message(gmkResign, 6),
                                             sync,
                                             need};
    for (const TGameMessage& m : messages) {
        const QString element = FormatGameMessage(m);
        SCOPED_TRACE(element.toStdString());
        std::string why;
        // The reason is kept so that a refusal can be printed. The assertion that follows must
        // come before the result is dereferenced, and it ends the test at the first message that
        // does not read back.
        const auto read = ParseGameMessage(element, &why);
        ASSERT_TRUE(read) << why;
        EXPECT_EQ(*read, m);
    }
}

// Every row must be refused, and for the stated reason. Checking the reason keeps a row from
// passing because some other rule happened to refuse it first.
TEST(Protocol, WhatAPeerMightSendIsRefusedWithAReason) {
    const QString ns = QStringLiteral("xmlns='urn:torvanel:game:1'");
    const QString game = QString::fromStdString(Game);
    // The text goes in unescaped, which is what lets rows inject a child element, a comment or an
    // entity. Passing the three values to one arg call replaces the markers in a single pass, so a
    // marker inside a value would not be filled by the next one.
    auto action = [&](const QString& attrs, const QString& text) {
        return QStringLiteral("<action %1 %2>%3</action>").arg(ns, attrs, text);
    };
    // Attributes that are good on their own. A row built on them differs from an acceptable action
    // in the one point it names, for example an extra attribute added after them.
    const QString ok = QStringLiteral("game='%1' seq='3'").arg(game);
    struct TCase {
        const char* Name;
        QString Element;
        const char* Reason;
    };
    // The sequence number rows show the accepted form by its edges: 0, 03, -3 and 1234567890 are
    // all refused with the same reason, while the 3 used elsewhere is fine. The last row carries 1
    // << 20, or 1048576, letters and must be stopped for its length, before its text could be
    // judged as an action.
    const std::vector<TCase> cases{
        {"empty", QString(), "malformed XML"},
        {"not XML", QStringLiteral("pawn 1 move (2,3)"), "malformed XML"},
        {"unclosed", QStringLiteral("<action %1 %2>pawn 1 move (2,3)").arg(ns, ok), "malformed XML"},
        {"no namespace", QStringLiteral("<action %1>pawn 1 move (2,3)</action>").arg(ok), "not the game's namespace"},
        {"another namespace", QStringLiteral("<action xmlns='urn:torvanel:game:2' %1>yellow</action>").arg(ok),
         "not the game's namespace"},
        {"a prefixed namespace", QStringLiteral("<t:action xmlns:t='urn:torvanel:game:1' %1>yellow</t:action>").arg(ok),
         "a namespace prefix"},
        {"an unknown element", QStringLiteral("<move %1 %2>yellow</move>").arg(ns, ok), "unknown element"},
        {"an unknown attribute", action(ok + QStringLiteral(" extra='1'"), QStringLiteral("yellow")),
         "unknown attribute"},
        {"a missing game", action(QStringLiteral("seq='3'"), QStringLiteral("yellow")), "missing attribute"},
        {"a missing sequence number", action(QStringLiteral("game='%1'").arg(game), QStringLiteral("yellow")),
         "missing attribute"},
        {"a short game identifier", action(QStringLiteral("game='0123' seq='3'"), QStringLiteral("yellow")),
         "bad game identifier"},
        {"an uppercase game identifier", action(QStringLiteral("game='%1' seq='3'").arg(game.toUpper()), "yellow"),
         "bad game identifier"},
        {"sequence number 0", action(QStringLiteral("game='%1' seq='0'").arg(game), QStringLiteral("yellow")),
         "bad sequence number"},
        {"a leading zero", action(QStringLiteral("game='%1' seq='03'").arg(game), QStringLiteral("yellow")),
         "bad sequence number"},
        {"a negative number", action(QStringLiteral("game='%1' seq='-3'").arg(game), QStringLiteral("yellow")),
         "bad sequence number"},
        {"ten digits", action(QStringLiteral("game='%1' seq='1234567890'").arg(game), QStringLiteral("yellow")),
         "bad sequence number"},
        {"an empty action", action(ok, QString()), "bad action"},
        {"an action in capitals", action(ok, QStringLiteral("YELLOW")), "bad action"},
        {"an action with markup characters", action(ok, QStringLiteral("pawn 1 move (2,3)&lt;")), "bad action"},
        {"a child element", action(ok, QStringLiteral("<b>yellow</b>")), "unexpected content"},
        {"a comment", action(ok, QStringLiteral("yellow<!-- x -->")), "unexpected content"},
        {"two elements", action(ok, QStringLiteral("yellow")) + action(ok, QStringLiteral("yellow")), "malformed XML"},
        {"text after the element", action(ok, QStringLiteral("yellow")) + QStringLiteral("x"), "malformed XML"},
        {"a document type", QStringLiteral("<!DOCTYPE a [<!ENTITY e 'yellow'>]>") + action(ok, QStringLiteral("&e;")),
         "not a single element"},
        {"text in an element that has none", QStringLiteral("<undo %1 %2>x</undo>").arg(ns, ok), "unexpected text"},
        {"an invitation without its side",
         QStringLiteral("<invite %1 %2>%3</invite>")
             .arg(ns, ok, QString::fromStdString(FormatPosition(FreshPosition({}, 1)))),
         "missing attribute"},
        {"an invitation to a bad position",
         QStringLiteral("<invite %1 %2 side='blue'>tv1 nonsense</invite>").arg(ns, ok), "bad starting position"},
        {"a bad side",
         QStringLiteral("<invite %1 %2 side='red'>%3</invite>")
             .arg(ns, ok, QString::fromStdString(FormatPosition(FreshPosition({}, 1)))),
         "bad side"},
        {"a need of nothing", QStringLiteral("<need %1 %2 count='0'/>").arg(ns, ok), "bad count"},
        {"a short hash", QStringLiteral("<sync %1 %2 count='1' hash='abc'/>").arg(ns, ok), "bad hash"},
        {"a megabyte", action(ok, QString(1 << 20, u'a')), "message too long"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Fresh for each row, so a refusal that gives no reason leaves it empty and fails the
        // comparison instead of passing on the text of the row before.
        std::string why;
        // Cut to 200 characters because a failure on the megabyte row would otherwise print the
        // whole element. An expectation, not an assertion, lets the remaining rows run after a
        // failure.
        EXPECT_FALSE(ParseGameMessage(c.Element, &why)) << c.Element.left(200).toStdString();
        EXPECT_EQ(why, c.Reason);
    }
}

}  // namespace
}  // namespace torvanel
