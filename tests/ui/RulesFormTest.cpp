// The rules window: F1 or the about box's link, the whole text, readable
// at every size, one window, Escape closes it.
#include <QFile>
#include <QFontInfo>
#include <QRegularExpression>
#include <QScrollBar>
#include <QScreen>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

#include "shell/AboutForm.h"
#include "shell/MessageForm.h"
#include "shell/RulesForm.h"
#include "UiFixture.h"

namespace torvanel::test {
namespace {

TEST(RulesHtml, FollowsTheStructureOfTheText) {
    struct TCase {
        const char* Name;
        const char* Text;
        const char* Html;
    };
    const TCase cases[] = {
        {"title and section", "TORVANEL\n========\n\nLe plateau\n----------\n",
         "<h1>TORVANEL</h1>\n<h2>Le plateau</h2>\n"},
        {"a paragraph over two lines", "Un pion ne peut\npasser que par une porte.\n\nFin.",
         "<p>Un pion ne peut passer que par une porte.</p>\n<p>Fin.</p>\n"},
        {"a list with an item over two lines", "Ainsi :\n\n  - une case ;\n  - une autre\n    case.\n\nFin.",
         "<p>Ainsi :</p>\n<ul>\n<li>une case ;</li>\n<li>une autre case.</li>\n</ul>\n<p>Fin.</p>\n"},
        {"a numbered list", "  1. cliquez ;\n  2. tournez\n     encore.\n",
         "<ol>\n<li>cliquez ;</li>\n<li>tournez encore.</li>\n</ol>\n"},
        {"a list whose items are apart", "  - une ;\n\n  - deux.\n", "<ul>\n<li>une ;</li>\n<li>deux.</li>\n</ul>\n"},
        {"text is escaped", "« Jouer » <b> & co\r\n", "<p>« Jouer » &lt;b&gt; &amp; co</p>\n"},
        {"a dash line in a paragraph is not a section", "a - b\n", "<p>a - b</p>\n"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TRulesForm::RulesHtml(QString::fromUtf8(c.Text)).toStdString(), c.Html) << c.Name;
}

TEST(RulesText, IsTheInstalledFileTakenFromTheResources) {
    QFile installed(QStringLiteral(TORVANEL_SOURCE_DIR "/Torvanel.txt"));
    ASSERT_TRUE(installed.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_EQ(TRulesForm::RulesText(), QString::fromUtf8(installed.readAll()));
}

// The words of a text, without underlines and list marks. The window's
// plain text gives its no-break spaces as spaces.
QStringList Words(QString text) {
    text.replace(QChar(0x00A0), QLatin1Char(' '));
    text.remove(QRegularExpression(QStringLiteral("^\\s*[=-]{3,}\\s*$"), QRegularExpression::MultilineOption));
    QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    static const QRegularExpression mark(QStringLiteral("^(-|\\d+\\.)$"));
    words.removeIf([](const QString& w) { return mark.match(w).hasMatch(); });
    return words;
}

class RulesWindow : public TWindowFixture {
protected:
    TRulesForm& Rules() { return Main->RulesForm(); }
    void PressF1(QWidget* on) {
        QTest::keyClick(on, Qt::Key_F1);
        QApplication::processEvents();
    }
};

TEST_F(RulesWindow, F1OpensOneWindowWithTheWholeText) {
    Main->activateWindow();
    PressF1(Main.get());
    TRulesForm& r = Rules();
    ASSERT_TRUE(r.isVisible());
    EXPECT_EQ(r.windowTitle(), QStringLiteral("Règles du jeu"));
    EXPECT_FALSE(r.isModal()) << "the board stays playable beside the rules";
    // Every word of the file is there, and the sections are headings.
    const QString shown = r.Text->document()->toPlainText().simplified();
    EXPECT_EQ(Words(shown), Words(TRulesForm::RulesText()));
    // The guillemets keep their words on their line.
    EXPECT_TRUE(r.Text->document()->toRawText().contains(QStringLiteral("«\u00A0Jouer\u00A0»")));
    for (const QString& heading :
         {QStringLiteral("Présentation"), QStringLiteral("Les pastilles jaunes"), QStringLiteral("La fenêtre")})
        EXPECT_TRUE(shown.contains(heading)) << heading.toStdString();
    // Pressed again, F1 raises the same window.
    PressF1(Main.get());
    EXPECT_EQ(Main->findChildren<QDialog*>(QStringLiteral("RulesForm")).size(), 1);
    EXPECT_TRUE(r.isVisible());
}

TEST_F(RulesWindow, EscapeClosesIt) {
    Main->ShowRules();
    ASSERT_TRUE(Rules().isVisible());
    QTest::keyClick(Rules().Text, Qt::Key_Escape);
    EXPECT_FALSE(Rules().isVisible());
}

TEST_F(RulesWindow, ClosesWithTheMainWindowAndNeverKeepsTheProgramAlive) {
    Main->ShowRules();
    ASSERT_TRUE(Rules().isVisible());
    EXPECT_FALSE(Rules().testAttribute(Qt::WA_QuitOnClose));
    Main->close();
    EXPECT_FALSE(Rules().isVisible());
}

TEST_F(RulesWindow, IsReadableAtEverySizeAndOnTheScreen) {
    const QRect screen = Main->screen()->availableGeometry();
    struct TCase {
        QSize Window;
        int BodyPx;
    };
    // The offscreen screen is 800 x 600: the window at its smallest, as large
    // as the screen allows, and a window larger than the screen. The text
    // is at the reading size for the screen, 14 pixels, or the main
    // window's when larger.
    for (const TCase& c : {TCase{{360, 250}, 14}, TCase{{790, 590}, 14}, TCase{{1900, 1000}, 14}}) {
        Main->setGeometry(QRect(QPoint(5, 5), c.Window));
        QApplication::processEvents();
        Layout();
        Main->ShowRules();
        TRulesForm& r = Rules();
        QApplication::processEvents();
        const QString size = QStringLiteral("%1 x %2").arg(c.Window.width()).arg(c.Window.height());
        EXPECT_EQ(QFontInfo(r.Text->document()->defaultFont()).pixelSize(), c.BodyPx) << size.toStdString();
        EXPECT_GE(TRulesForm::BodyPx(E().Geometry.ScaleFactor), MinReadablePx);
        EXPECT_TRUE(screen.contains(r.frameGeometry())) << size.toStdString();
        EXPECT_GT(r.Text->verticalScrollBar()->maximum(), 0) << "the text scrolls";
        r.close();
    }
}

// The rules open beside the board where the screen has room for them,
// narrowed to some forty letters a line if need be; where it has none, at
// the screen's edge on the roomier side.
TEST_F(RulesWindow, OpensBesideTheBoardWhereTheScreenAllows) {
    const QRect screen = Main->screen()->availableGeometry();
    struct TCase {
        const char* Name;
        QRect Main;
        bool Beside;
        bool OnTheRight;
    };
    // The offscreen screen is 800 x 600.
    const TCase cases[] = {
        {"room on the right", QRect(0, 40, 370, 260), true, true},
        {"room on the left", QRect(430, 40, 370, 260), true, false},
        {"too little room on either side", QRect(200, 40, 360, 260), false, true},
        {"no room", QRect(5, 5, 790, 590), false, true},
    };
    for (const TCase& c : cases) {
        Main->setGeometry(c.Main);
        QApplication::processEvents();
        Layout();
        Main->ShowRules();
        TRulesForm& r = Rules();
        QApplication::processEvents();
        const QRect frame = r.frameGeometry();
        EXPECT_TRUE(screen.contains(frame)) << c.Name;
        if (c.Beside) {
            EXPECT_FALSE(frame.intersects(Main->geometry())) << c.Name;
        }
        EXPECT_EQ(frame.center().x() > Main->geometry().center().x(), c.OnTheRight) << c.Name;
        EXPECT_GE(r.width(), TRulesForm::NarrowestWidth(14)) << c.Name;
        r.close();
    }
}

TEST_F(RulesWindow, TheAboutBoxLinkAndF1OpenIt) {
    for (const bool byKey : {false, true}) {
        TAboutForm& about = Main->AboutForm();
        QTimer::singleShot(0, Main.get(), [&] {
            if (byKey)
                QTest::keyClick(&about, Qt::Key_F1);
            else
                QTest::mouseClick(about.windowHandle(), Qt::LeftButton, {},
                                  about.lRules->mapTo(&about, about.lRules->rect().center()));
        });
        Main->btnAboutClick();
        QApplication::processEvents();
        EXPECT_FALSE(about.isVisible()) << byKey;
        EXPECT_TRUE(Rules().isVisible()) << byKey;
        Rules().close();
    }
}

}  // namespace
}  // namespace torvanel::test
