/*
 * Checks the message dialog's placement, results, buttons, text sizes and line wrapping. Apart
 * from the plain geometry check, the tests run against the dialog owned by the fixture's main
 * window. ShowMsg returns only once the dialog is closed, so a test first queues a zero timer,
 * whose function runs inside ShowMsg's event loop and works on the visible dialog. That function
 * has to end by closing the dialog, or the test would hang. What is to be checked afterwards is
 * copied out before the close.
 */
#include <QFontInfo>
#include <QTest>
#include <QTextLayout>
#include <QTimer>

#include "play/Messages.h"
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
    // The design size is scaled and rounded, the frame is added unscaled, and half pixels are
    // dropped when centring. First case: 316 x 136 at 40/52 gives 243 x 105, and with the frame
    // 259 x 144; x is 200 + (1296 - 259) / 2 = 718 and y is 100 + (759 - 144) / 2 = 407.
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
        // The timer has to be set before ShowMsg, which blocks until act closes the dialog; its
        // result is then the value the dialog was closed with.
        TMessageForm& f = Main->MessageForm();
        QTimer::singleShot(0, Main.get(), [&f, act] { act(f); });
        return f.ShowMsg(QStringLiteral("Première ligne\r\nSeconde ligne"), type, 40.0 / 52);
    }
    // The key goes to the form itself, not to whichever button has the focus.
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
    // Key_Return is the main Enter key and Key_Enter the keypad's. Backspace gives mrNo even for a
    // warning, which shows no "Non" button, and the close box counts as Escape.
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
            // No key tried here answers a question with mrOk, so getting mrOk back shows that this
            // call closed the dialog.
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
        // The values are copied while the dialog is up: once it is closed, isVisible() is false
        // for every button. Capturing s by reference works because Show returns only after this
        // has run.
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
    // One size for every kind: 14 design pixels, 13 at the smallest scale
    // (where the buttons' 12 become 11).
    for (const TSeen& s : {warning, question, again, flag}) EXPECT_EQ(s.FontPx, 13);
}

// Scales under 11/12 are held there, so 40/52 and 0.25 give one size: 316 x 11/12 = 289.7, rounded
// to 290, and 156 x 11/12 = 143. Above it the size follows the scale: 1.5 gives 474 x 234.
TEST_F(MessageForm, ClientAreaFollowsTheScaleAboveTheReadableSize) {
    struct TCase {
        double Scale;
        QSize Client;
    };
    // Below 11/12 the 12-pixel texts would fall under 11 pixels.
    // The design is 316 x 156: the message's 316 x 136 under its caption strip.
    for (const TCase& c : {TCase{40.0 / 52, QSize(290, 143)}, TCase{0.25, QSize(290, 143)}, TCase{1.0, QSize(316, 156)},
                           TCase{1.5, QSize(474, 234)}}) {
        QSize client;
        TMessageForm& f = Main->MessageForm();
        QTimer::singleShot(0, Main.get(), [&] {
            client = f.size();
            f.done(mrOk);
        });
        f.ShowMsg(QStringLiteral("Abandonner la partie\u00A0?"), mtQuestion, c.Scale);
        EXPECT_EQ(client, c.Client) << c.Scale;
    }
}

TEST_F(MessageForm, IsAFixedSizeToolWindowOfTheMainWindowWithItsOwnCloseBoxOnly) {
    TMessageForm& f = Main->MessageForm();
    const Qt::WindowFlags flags = f.windowFlags();
    // Qt::Tool is made of several bits shared with other window types, so the masked value is
    // compared whole.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_EQ(f.parentWidget(), Main.get()) << "transient for the main window";
    // No frame of the window manager's, whose buttons it cannot choose: its
    // own caption strip, with a close box.
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    EXPECT_EQ(f.btClose->GetGlyph(), TTitleButton::gClose);
    EXPECT_EQ(f.lCaption->text(), QStringLiteral("Torvanel - Message"));
    for (Qt::WindowType unwanted :
         {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint, Qt::WindowContextHelpButtonHint})
        EXPECT_FALSE(flags & unwanted) << unwanted;
    QSize min, max, size;
    // The limits are read while the dialog is up, at the size this message gave it. Minimum and
    // maximum both equal to that size leave no room to resize.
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
    // Away from the screen's origin, so that the dialog's place has to follow the main window's.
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
    EXPECT_EQ(extra, QSize(0, 0)) << "its own caption strip, no frame of the platform's";
    // center() is a whole pixel, so an odd size over an even one can be off by one.
    const QPoint offset = frame.center() - Main->geometry().center();
    EXPECT_LE(std::abs(offset.x()), 1) << offset.x();
    EXPECT_LE(std::abs(offset.y()), 1) << offset.y();
}

// Every text of a dialog is readable at any window size, grows with the
// window above that, fits its label, and the dialog stays centred.
TEST_F(MessageForm, TextsAreReadableAtAnyScale) {
    struct TCase {
        const char* Name;
        TMsgType Type;
        const char* Text;
        double Scale;
        int MessagePx;
    };
    // 960 / 27 / 52 is about 0.68, still under 11/12, so the default window gets the smallest size
    // too; at 1.5 the text is 14 x 1.5 = 21.
    const TCase cases[] = {
        // One size for every message at a given window size: 14 design
        // pixels, 13 at the smallest scale.
        {"warning, small window", mtWarning, msg::NoMoreAction, 0.25, 13},
        {"warning, default window", mtWarning, msg::NoMoreAction, 960.0 / 27 / 52, 13},
        {"warning, large window", mtWarning, msg::NoMoreAction, 1.5, 21},
        {"question, small window", mtQuestion, msg::AbandonGame, 0.3, 13},
        {"win, default window", mtFlag, msg::BlueWins, 960.0 / 27 / 52, 13},
        {"win, large window", mtFlag, msg::BlueWins, 1.5, 21},
        {"a long text, small window", mtWarning,
         "Une ligne\r\nDeux lignes\r\nTrois lignes\r\nQuatre lignes\r\nCinq lignes\r\nSix lignes\r\nSept lignes", 0.3,
         13},
    };
    for (const TCase& c : cases) {
        TMessageForm& f = Main->MessageForm();
        QTimer::singleShot(0, Main.get(), [&] {
            QApplication::processEvents();
            EXPECT_EQ(f.lMessage->font().pixelSize(), c.MessagePx) << c.Name;
            // QFontInfo gives the size of the font really used, which can differ from the one
            // asked for. Hidden buttons are measured as well.
            for (QPushButton* b : {f.btYes, f.btOK, f.btNo})
                EXPECT_GE(QFontInfo(b->font()).pixelSize(), MinReadablePx) << c.Name;
            EXPECT_LE(f.lMessage->heightForWidth(f.lMessage->width()), f.lMessage->height()) << c.Name;
            // The button that is visible for this kind; the other's geometry would prove nothing.
            const QPushButton* b = c.Type == mtQuestion ? f.btYes : f.btOK;
            EXPECT_GE(b->geometry().top(), f.lMessage->geometry().bottom()) << c.Name;
            EXPECT_LE(b->geometry().bottom(), f.height()) << c.Name;
            const QPoint offset = f.frameGeometry().center() - Main->geometry().center();
            EXPECT_LE(std::abs(offset.x()) + std::abs(offset.y()), 2) << c.Name;
            f.done(mrOk);
        });
        f.ShowMsg(QString::fromUtf8(c.Text), c.Type, c.Scale);
    }
}

// The lines of a label's text as it wraps it.
QStringList WrappedLines(const QLabel& l) {
    // The qualified name is needed: this function hides the one in torvanel, and a plain call
    // would not find the three-argument version.
    return torvanel::WrappedLines(l.text(), l.font(), l.contentsRect().width());
}

// Every message but the win of a person over another ends with a full stop
// or a question mark, and wraps well at every size: whole words, and no
// word left alone on a line of its own.
TEST_F(MessageForm, MessagesEndWellAndWrapWellAtEverySize) {
    struct TCase {
        const char* Name;
        const char* Text;
        TMsgType Type;
    };
    const TCase cases[] = {
        {"no action", msg::NoAction, mtWarning},
        {"no more action", msg::NoMoreAction, mtWarning},
        {"actions given up", msg::ActionsGivenUp, mtWarning},
        {"abandon", msg::AbandonGame, mtQuestion},
        {"the person wins", msg::PersonWins, mtFlag},
        {"the computer wins", msg::ComputerWins, mtInformation},
    };
    for (const TCase& c : cases) {
        const QString text = QString::fromUtf8(c.Text);
        EXPECT_TRUE(text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char('?')) ||
                    text.endsWith(QLatin1Char('!')))
            << c.Name;
        for (const double scale : {0.2, 0.5, 960.0 / 27 / 52, 1.0, 1.5, 2.5}) {
            TMessageForm& f = Main->MessageForm();
            QStringList lines;
            // Starts false, so the case fails if the timer's function never runs.
            bool fits = false;
            QTimer::singleShot(0, Main.get(), [&] {
                QApplication::processEvents();
                lines = WrappedLines(*f.lMessage);
                fits = f.lMessage->heightForWidth(f.lMessage->width()) <= f.lMessage->height();
                f.done(mrOk);
            });
            f.ShowMsg(text, c.Type, scale);
            const std::string where = std::string(c.Name) + " at " + std::to_string(scale) + ": " +
                                      lines.join(QStringLiteral(" | ")).toStdString();
            EXPECT_TRUE(fits) << where;
            // A line without any space is a single word and fails. A no-break space counts too, so
            // a word with its "?" after one passes.
            for (const QString& line : lines)
                EXPECT_GT(line.count(QLatin1Char(' ')) + line.count(QChar(0xA0)), 0) << where;
        }
    }
}

}  // namespace
}  // namespace torvanel::test
