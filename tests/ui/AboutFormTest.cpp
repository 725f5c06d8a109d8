/*
 * Drives the about box of a real main window with synthetic keys and clicks, and checks how it
 * closes, which addresses it opens, what it says and how it is sized. Most tests go through Show,
 * which queues an action, blocks while the box is modal, and returns the box's result, or
 * StillOpen if the action left it up. Links clicked in the box land in a list instead of a
 * browser. The same box serves each case of a test, so a loop resets whatever the previous case
 * left behind.
 */
#include <QFontInfo>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "play/Controls.h"
#include "shell/AboutForm.h"
#include "shell/BuildInfo.h"
#include "shell/MessageForm.h"
#include "UiFixture.h"

namespace torvanel::test {
namespace {

// What ShowModal returns when the box was still open after the action.
constexpr int StillOpen = -1;

class AboutForm : public TWindowFixture {
protected:
    void SetUp() override {
        TWindowFixture::SetUp();
        // Replaces the real opener, so a test can count the addresses and compare them. It runs
        // after the base set-up because it needs Main.
        Main->AboutForm().SetUrlOpener([this](const QUrl& url) { Opened.push_back(url); });
    }

    // Shows the about box at the given scale, runs the action on it once it
    // is up, and closes it if the action left it open.
    int Show(const std::function<void(TAboutForm&)>& act, double scale = 40.0 / 52) {
        TAboutForm& f = Main->AboutForm();
        // Queued before ShowModal, which does not return until the box closes; the timer then
        // fires inside the modal loop, with the box up. The action is captured by copy and the box
        // by reference, as the box outlives the call.
        QTimer::singleShot(0, Main.get(), [&f, act] {
            act(f);
            // Without this an action that leaves the box open would block the test for good. A box
            // that the action closed keeps its own result, which is how callers tell the two
            // apart.
            if (f.isVisible()) f.done(StillOpen);
        });
        return f.ShowModal(scale);
    }

    // A left click where the player sees the widget, delivered to the box's
    // window so that it reaches whatever takes the pointer there.
    static void ClickOn(TAboutForm& f, const QWidget* w, QPoint at = {-1, -1}) {
        // A negative x, as in the default, stands for the centre of the widget.
        const QPoint local = at.x() < 0 ? w->rect().center() : at;
        // The point is mapped from the widget to the box, because the event goes to the window and
        // Qt picks the receiver. Sending it to the widget directly would miss a child lying over
        // it.
        QTest::mouseClick(f.windowHandle(), Qt::LeftButton, {}, w->mapTo(&f, local));
    }

    // Addresses handed to the opener, in order. Nothing clears it within a test, so a loop that
    // counts per case must do so itself.
    std::vector<QUrl> Opened;
};

// The description names no file: the rules are in a window of the game.
bool descNamesAFile(const TAboutForm& f) { return f.Desc->text().contains(QStringLiteral(".txt")); }

// Enter, Tab and a modifier pressed alone count as keys like the others, and they all give
// mrCancel.
TEST_F(AboutForm, AnyKeyClosesIt) {
    struct TCase {
        const char* Name;
        Qt::Key Key;
        Qt::KeyboardModifiers Mods;
    };
    const TCase cases[] = {
        {"a letter", Qt::Key_A, {}},
        {"Escape", Qt::Key_Escape, {}},
        {"Enter", Qt::Key_Return, {}},
        {"Space", Qt::Key_Space, {}},
        {"Tab", Qt::Key_Tab, {}},
        {"F1", Qt::Key_F1, {}},
        {"Shift alone", Qt::Key_Shift, Qt::ShiftModifier},
        {"Shift+A", Qt::Key_A, Qt::ShiftModifier},
        {"Ctrl+Q", Qt::Key_Q, Qt::ControlModifier},
        {"Alt+X", Qt::Key_X, Qt::AltModifier},
        {"Ctrl+Shift+Tab", Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier},
    };
    for (const TCase& c : cases) {
        const int r = Show([&c](TAboutForm& f) { QTest::keyClick(&f, c.Key, c.Mods); });
        EXPECT_EQ(r, mrCancel) << c.Name;
    }
    // Checked once after the loop, since the list gathers the addresses of all the cases.
    EXPECT_TRUE(Opened.empty());
}

// The last two cases aim at bare background: 2 pixels in and 3 up from the bottom of the panel,
// then 2 pixels below the caption strip. The strip itself is left out because a click there keeps
// the box open.
TEST_F(AboutForm, AClickAnywhereButOnTheLinkClosesIt) {
    struct TCase {
        const char* Name;
        std::function<void(TAboutForm&)> Click;
    };
    const TCase cases[] = {
        {"title", [](TAboutForm& f) { ClickOn(f, f.lTitle); }},
        {"icon", [](TAboutForm& f) { ClickOn(f, f.rIcon); }},
        {"information", [](TAboutForm& f) { ClickOn(f, f.lInfo); }},
        {"description", [](TAboutForm& f) { ClickOn(f, f.Desc); }},
        {"panel margin", [](TAboutForm& f) { ClickOn(f, f.Panel1, QPoint(2, f.Panel1->height() - 3)); }},
        {"empty corner", [](TAboutForm& f) { ClickOn(f, &f, QPoint(2, f.rCaption->height() + 2)); }},
    };
    for (const TCase& c : cases) EXPECT_EQ(Show(c.Click), mrCancel) << c.Name;
    EXPECT_TRUE(Opened.empty());
}

TEST_F(AboutForm, AClickOnTheLinkOpensTheWebSiteAndKeepsItOpen) {
    const QString site = QStringLiteral("https://torvanel.example.org/");
    Main->AboutForm().SetLink(site);
    bool visibleAfter = false;
    const int r = Show([&](TAboutForm& f) {
        ClickOn(f, f.lLink);
        // Read inside the action, because Show closes the box right after it and a later look
        // would find it hidden.
        visibleAfter = f.isVisible();
    });
    EXPECT_TRUE(visibleAfter);
    EXPECT_EQ(r, StillOpen);
    ASSERT_EQ(Opened.size(), 1u);
    EXPECT_EQ(Opened[0], QUrl(site));
    EXPECT_EQ(Main->AboutForm().lLink->text(), site);
    EXPECT_EQ(Main->AboutForm().lLink->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(AboutForm, OnlyWebAddressesAreOpened) {
    struct TCase {
        const char* Address;
        bool Opens;
    };
    const TCase cases[] = {
        {"https://torvanel.example.org/", true},
        {"http://torvanel.example.org/regles", true},
        {"HTTPS://Torvanel.Example.org/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:joueur@example.org", false},
        {"ftp://torvanel.example.org/", false},
        {"Torvanel.txt", false},
        {"http://", false},
    };
    for (const TCase& c : cases) {
        // Each case expects exactly one address or none, so those of earlier cases must go.
        Opened.clear();
        Main->AboutForm().SetLink(QString::fromUtf8(c.Address));
        const int r = Show([](TAboutForm& f) { ClickOn(f, f.lLink); });
        EXPECT_EQ(Opened.size(), c.Opens ? 1u : 0u) << c.Address;
        EXPECT_EQ(r, StillOpen) << c.Address;
    }
}

// Scales up to 1 give the design size of 276 by 274. At 65/52, which is 1.25, the width is 345 and
// the height 342.5, expected as 342: a half rounds to the even number.
TEST_F(AboutForm, IsSizedByTheScaleAndCentredOverTheMainWindow) {
    struct TCase {
        double Scale;
        QSize Client;
    };
    // Never below the design size, where the description's 11 pixels would
    // fall below the readable size.
    const TCase cases[] = {{30.0 / 52, QSize(276, 274)},
                           {40.0 / 52, QSize(276, 274)},
                           {1.0, QSize(276, 274)},
                           {65.0 / 52, QSize(345, 342)}};
    for (const TCase& c : cases) {
        QRect bounds;
        Show([&bounds](TAboutForm& f) { bounds = f.geometry(); }, c.Scale);
        EXPECT_EQ(bounds.size(), c.Client) << c.Scale;
        // QRectF keeps the half pixels that QRect::center drops. The tolerance of one pixel allows
        // for an odd difference between the sizes of the two windows.
        const QPointF mainCentre = QRectF(Main->frameGeometry()).center();
        EXPECT_NEAR(QRectF(bounds).center().x(), mainCentre.x(), 1.0) << c.Scale;
        EXPECT_NEAR(QRectF(bounds).center().y(), mainCentre.y(), 1.0) << c.Scale;
    }
}

TEST_F(AboutForm, ShowsTheBuildSettingsAndTheDescription) {
    QStringList info;
    QString desc;
    Show([&](TAboutForm& f) {
        info = f.lInfo->text().split(QLatin1Char('\n'));
        desc = f.Desc->text();
    });
    ASSERT_EQ(info.size(), 3);
    EXPECT_EQ(info[0], QStringLiteral("Version ") + QString::fromUtf8(build::Version));
    // Checks only the shape, two digits, two digits and four digits between slashes; the next
    // check compares the value.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}$")).match(info[1]).hasMatch())
        << info[1].toStdString();
    EXPECT_EQ(info[1], QString::fromUtf8(build::ReleaseDate));
    EXPECT_EQ(info[2], QString::fromUtf8(build::Author));
    // The end of the description depends on whether the build has an address, so the expected text
    // is put together the same way and the test holds for both kinds of build.
    const bool site = build::Url[0] != '\0';
    EXPECT_EQ(desc,
              QStringLiteral("Ce jeu consiste à placer ses deux pions le premier sur les cases de départ opposées.\n"
                             "Pour plus de précisions, lire les règles du jeu") +
                  (site ? QStringLiteral(" ou consulter le site Internet\u00A0:") : QStringLiteral("\u00A0:")));
}

// A build without an address shows no web link at all: the description
// points to the rules, whose link takes the site's place.
TEST_F(AboutForm, WithoutAnAddressTheRulesLinkStandsAlone) {
    struct TCase {
        const char* Name;
        const char* Address;
        bool Site;
    };
    const TCase cases[] = {
        {"no address", "", false},
        {"blanks only", "  ", false},
        {"an address", "https://torvanel.example.org/", true},
    };
    int rulesOpened = 0;
    // Counts the calls instead of opening the rules window.
    Main->AboutForm().OnRules = [&rulesOpened] { ++rulesOpened; };
    for (const TCase& c : cases) {
        Main->AboutForm().SetLink(QString::fromUtf8(c.Address));
        // Each starts at the value that is wrong for a case without an address, so an action that
        // never ran could not pass there.
        bool linkShown = true, descNamesSite = true, rulesBelowDesc = false;
        const int r = Show([&](TAboutForm& f) {
            linkShown = f.lLink->isVisible();
            descNamesSite = f.Desc->text().contains(QStringLiteral("site Internet"));
            rulesBelowDesc = f.lRules->geometry().top() >= f.Desc->geometry().bottom();
            // Only the cases without a site click the rules' link. With a site the action just
            // looks, so Show closes the box itself and returns StillOpen.
            if (!c.Site) {
                EXPECT_EQ(f.lRules->geometry().top(), f.lLink->geometry().top()) << c.Name;
                ClickOn(f, f.lRules);
            }
        });
        // Lets whatever the click left in the event queue run before the results are read.
        QApplication::processEvents();
        EXPECT_EQ(linkShown, c.Site) << c.Name;
        EXPECT_EQ(descNamesSite, c.Site) << c.Name;
        EXPECT_FALSE(descNamesAFile(Main->AboutForm())) << c.Name;
        EXPECT_TRUE(rulesBelowDesc) << c.Name;
        // The rules' link closes the box and opens the rules.
        EXPECT_EQ(r, c.Site ? StillOpen : mrCancel) << c.Name;
    }
    // One for each of the two cases without a site. The opener stays unused, as the rules are not
    // a web address.
    EXPECT_EQ(rulesOpened, 2);
    EXPECT_TRUE(Opened.empty());
}

TEST_F(AboutForm, EveryTextIsReadableAndFitsItsPlaceAtAnyScale) {
    // From far below the design size to above it: the small scales test the lower limit on the
    // text, and the last one its growth.
    for (const double scale : {10.0 / 52, 30.0 / 52, 40.0 / 52, 1.0, 80.0 / 52}) {
        std::vector<std::pair<std::string, bool>> fits;
        std::vector<std::pair<std::string, int>> sizes;
        Show(
            [&](TAboutForm& f) {
                // These two labels may wrap, so the height they need at their present width is
                // compared with the height they have. The link is a single line and is measured by
                // its width below.
                for (QLabel* l : {f.lInfo, f.Desc})
                    fits.emplace_back(l->objectName().toStdString(), l->heightForWidth(l->width()) <= l->height());
                const QFontMetrics link(f.lLink->font());
                fits.emplace_back("lLink", link.horizontalAdvance(f.lLink->text()) <= f.lLink->width());
                for (QLabel* l :
                     {f.lTitle, f.lInfo, f.Desc, static_cast<QLabel*>(f.lLink), static_cast<QLabel*>(f.lRules)})
                    sizes.emplace_back(l->objectName().toStdString(), QFontInfo(l->font()).pixelSize());
            },
            scale);
        // Checked after the box has closed, from values copied while it was laid out on the
        // screen.
        for (const auto& [name, fit] : fits) EXPECT_TRUE(fit) << name << " at " << scale;
        for (const auto& [name, px] : sizes) EXPECT_GE(px, MinReadablePx) << name << " at " << scale;
        // Above the readable size the texts grow with the window.
        if (scale > 1) {
            // Index 2 is the description, by the order of the list above; changing that order
            // breaks this line. At 80/52 the 11 pixels become 16.9, so 17 is expected.
            EXPECT_EQ(sizes[2].second, int(std::nearbyint(11 * scale))) << "Desc at " << scale;
        }
    }
}

TEST_F(AboutForm, TheTitleStripButtonOpensIt) {
    QSize client;
    bool shown = false;
    // Show cannot serve here, since the button must open the box by itself. The timer is set first
    // because the click returns only once the modal box has closed.
    QTimer::singleShot(0, Main.get(), [&] {
        TAboutForm& f = Main->AboutForm();
        shown = f.isVisible() && f.isModal();
        client = f.size();
        f.done(mrCancel);
    });
    QTest::mouseClick(Main->btnAbout, Qt::LeftButton);
    EXPECT_TRUE(shown);
    // The scale is derived from the main window's own, so the expected size follows whatever size
    // the fixture gave that window.
    const double scale = DialogScale(E().Geometry.ScaleFactor, 11);
    EXPECT_EQ(client, QSize(int(std::nearbyint(276 * scale)), int(std::nearbyint(274 * scale))));
}

// Alt+F4, the window manager's close and the strip's close box close the
// box alone, as on the message box: the game stays.
TEST_F(AboutForm, ClosingItLeavesTheGameOpen) {
    struct TCase {
        const char* Name;
        std::function<void(TAboutForm&)> Close;
    };
    const TCase cases[] = {
        {"Alt+F4",
         [](TAboutForm& f) {
             // Each key goes to the window that has the keyboard then, as
             // the display server sends it: the main window's once the box
             // is gone.
             auto focused = [&f]() -> QWidget* { return f.isVisible() ? static_cast<QWidget*>(&f) : f.parentWidget(); };
             QTest::keyPress(focused(), Qt::Key_Alt, Qt::AltModifier);
             QTest::keyPress(focused(), Qt::Key_F4, Qt::AltModifier);
             QTest::keyRelease(focused(), Qt::Key_F4, Qt::AltModifier);
             QTest::keyRelease(focused(), Qt::Key_Alt);
         }},
        {"window manager's close", [](TAboutForm& f) { f.close(); }},
        {"close box", [](TAboutForm& f) { QTest::mouseClick(f.btClose, Qt::LeftButton); }},
    };
    for (const TCase& c : cases) {
        bool stripShown = false;
        const int r = Show([&](TAboutForm& f) {
            // Taken before the close, as the strip is no longer visible once the box is gone.
            stripShown = f.rCaption->isVisible() && f.btClose->isVisible() && f.lCaption->text() == f.windowTitle();
            c.Close(f);
        });
        // A close or key event still queued for the main window takes effect here, before the
        // check that the game is still open.
        QApplication::processEvents();
        EXPECT_EQ(r, mrCancel) << c.Name;
        EXPECT_TRUE(stripShown) << c.Name;
        EXPECT_TRUE(Main->isVisible()) << c.Name;
        EXPECT_FALSE(Main->AboutForm().isVisible()) << c.Name;
    }
    // A modal box of the main window, with no buttons but its own close box.
    const Qt::WindowFlags flags = Main->AboutForm().windowFlags();
    // The window has no frame from the system, so the strip and its close box, checked above, are
    // the only title bar the player gets.
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(Main->AboutForm().parentWidget(), Main.get());
}

// A press on the strip moves the box; it does not close it.
TEST_F(AboutForm, AClickOnItsStripLeavesItOpen) {
    // Presses and releases at one point of the strip, 40 pixels from its left and halfway down,
    // without a move. The box must not take this for a click that closes it.
    const int r = Show([](TAboutForm& f) { ClickOn(f, f.rCaption, QPoint(40, f.rCaption->height() / 2)); });
    EXPECT_EQ(r, StillOpen);
}

}  // namespace
}  // namespace torvanel::test
