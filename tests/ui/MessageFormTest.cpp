#include <QTest>
#include <QTimer>

#include "shell/MessageForm.h"
#include "UiFixture.h"

namespace torvanel::test {
namespace {

TEST(CenterOnMain, CentresTheScaledDialogOverTheMainWindow) {
    struct TCase {
        const char* Name;
        QRect Main;
        QSize Frame;
        QSizeF Design;
        QRect Expected;
    };
    const double scale = 40.0 / 52;
    const TCase cases[] = {
        {"message dialog with a frame", QRect(200, 100, 1296, 759), QSize(16, 39), QSizeF(316, 136),
         QRect(718, 407, 259, 144)},
        {"message client area", QRect(0, 0, 1000, 1000), QSize(0, 0), QSizeF(316, 136), QRect(378, 447, 243, 105)},
        {"about box client area", QRect(0, 0, 1000, 1000), QSize(0, 0), QSizeF(276, 232), QRect(394, 411, 212, 178)},
    };
    for (const TCase& c : cases) EXPECT_EQ(CenterOnMainBounds(c.Main, c.Frame, c.Design, scale), c.Expected) << c.Name;
}

class MessageForm : public TWindowFixture {
protected:
    // Shows a message and, once it is up, runs the given action on it.
    int Show(TMsgType type, std::function<void(TMessageForm&)> act) {
        TMessageForm& f = Main->MessageForm();
        QTimer::singleShot(0, Main.get(), [&f, act] { act(f); });
        return f.ShowMsg(QStringLiteral("Première ligne\r\nSeconde ligne"), type, 40.0 / 52);
    }
    static std::function<void(TMessageForm&)> Key(Qt::Key key, Qt::KeyboardModifiers mods = {}) {
        return [key, mods](TMessageForm& f) { QTest::keyClick(&f, key, mods); };
    }
};

TEST_F(MessageForm, KeysAndButtonsGiveTheirResults) {
    struct TCase {
        const char* Name;
        TMsgType Type;
        std::function<void(TMessageForm&)> Act;
        int Expected;
    };
    const TCase cases[] = {
        {"question, Enter", mtQuestion, Key(Qt::Key_Return), mrYes},
        {"question, Backspace", mtQuestion, Key(Qt::Key_Backspace), mrNo},
        {"question, Escape", mtQuestion, Key(Qt::Key_Escape), mrCancel},
        {"question, close box", mtQuestion, [](TMessageForm& f) { f.close(); }, mrCancel},
        {"question, Oui", mtQuestion, [](TMessageForm& f) { f.btYes->click(); }, mrYes},
        {"question, Non", mtQuestion, [](TMessageForm& f) { f.btNo->click(); }, mrNo},
        {"warning, Enter", mtWarning, Key(Qt::Key_Enter), mrOk},
        {"warning, Backspace", mtWarning, Key(Qt::Key_Backspace), mrNo},
        {"warning, Escape", mtWarning, Key(Qt::Key_Escape), mrCancel},
        {"flag, OK", mtFlag, [](TMessageForm& f) { f.btOK->click(); }, mrOk},
    };
    for (const TCase& c : cases) EXPECT_EQ(Show(c.Type, c.Act), c.Expected) << c.Name;
}

TEST_F(MessageForm, KeysWithAModifierDoNothing) {
    for (Qt::KeyboardModifier mod : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
        bool stillOpen = false;
        const int r = Show(mtQuestion, [&](TMessageForm& f) {
            QTest::keyClick(&f, Qt::Key_Return, mod);
            QTest::keyClick(&f, Qt::Key_Backspace, mod);
            QTest::keyClick(&f, Qt::Key_Escape, mod);
            stillOpen = f.isVisible();
            f.done(mrOk);
        });
        EXPECT_TRUE(stillOpen) << mod;
        EXPECT_EQ(r, mrOk);
    }
}

TEST_F(MessageForm, ButtonsIconAndTextFollowTheKind) {
    struct TSeen {
        bool Yes, No, Ok;
        QString Icon;
        int FontPx;
        Qt::Alignment Align;
    };
    auto seen = [&](TMsgType type) {
        TSeen s{};
        Show(type, [&s](TMessageForm& f) {
            s = {f.btYes->isVisible(),
                 f.btNo->isVisible(),
                 f.btOK->isVisible(),
                 f.rImage->GetName(),
                 f.lMessage->font().pixelSize(),
                 f.lMessage->alignment() & Qt::AlignHorizontal_Mask};
            f.done(mrOk);
        });
        return s;
    };
    // A question after a warning gets its two buttons back, and the reverse.
    const TSeen warning = seen(mtWarning), question = seen(mtQuestion), again = seen(mtWarning), flag = seen(mtFlag);
    EXPECT_TRUE(warning.Ok && !warning.Yes && !warning.No);
    EXPECT_TRUE(question.Yes && question.No && !question.Ok);
    EXPECT_TRUE(again.Ok && !again.Yes);
    EXPECT_EQ(warning.Icon, QStringLiteral("Warning"));
    EXPECT_EQ(question.Icon, QStringLiteral("Question"));
    EXPECT_EQ(flag.Icon, QStringLiteral("Flag"));
    EXPECT_EQ(warning.Align, Qt::AlignLeft);
    EXPECT_EQ(flag.Align, Qt::AlignHCenter);
    // Sizes 12 and 16 scaled by 40/52 to the dialog.
    EXPECT_EQ(warning.FontPx, 9);
    EXPECT_EQ(flag.FontPx, 12);
}

TEST_F(MessageForm, ClientAreaFollowsTheScale) {
    QSize client;
    Show(mtWarning, [&client](TMessageForm& f) {
        client = f.size();
        f.done(mrOk);
    });
    EXPECT_EQ(client, QSize(243, 105));
}

TEST_F(MessageForm, IsAFixedSizeToolWindowWithACloseBoxOnly) {
    TMessageForm& f = Main->MessageForm();
    const Qt::WindowFlags flags = f.windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    for (Qt::WindowType wanted : {Qt::CustomizeWindowHint, Qt::WindowTitleHint, Qt::WindowCloseButtonHint})
        EXPECT_TRUE(flags & wanted) << wanted;
    for (Qt::WindowType unwanted :
         {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint, Qt::WindowContextHelpButtonHint})
        EXPECT_FALSE(flags & unwanted) << unwanted;
    QSize min, max, size;
    Show(mtWarning, [&](TMessageForm& shown) {
        min = shown.minimumSize();
        max = shown.maximumSize();
        size = shown.size();
        shown.done(mrOk);
    });
    EXPECT_EQ(min, size);
    EXPECT_EQ(max, size);
}

TEST_F(MessageForm, EvenTheFirstMessageHasItsFrameCentredOnTheMainWindow) {
    Main->move(100, 50);
    QApplication::processEvents();
    QRect frame;
    QSize extra;
    Show(mtWarning, [&](TMessageForm& f) {
        QApplication::processEvents();
        frame = f.frameGeometry();
        extra = frame.size() - f.size();
        f.done(mrOk);
    });
    ASSERT_NE(extra, QSize(0, 0)) << "the platform gives dialogs no frame: nothing to see";
    const QPoint offset = frame.center() - Main->geometry().center();
    EXPECT_LE(std::abs(offset.x()), 1) << offset.x();
    EXPECT_LE(std::abs(offset.y()), 1) << offset.y();
}

}  // namespace
}  // namespace torvanel::test
