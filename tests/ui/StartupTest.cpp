#include <QFile>
#include <QFontInfo>
#include <QLocale>
#include <QSettings>
#include <QStyleOptionButton>
#include <QTimer>
#include <QTranslator>

#include "play/Controls.h"
#include "shell/AboutForm.h"
#include "shell/MessageForm.h"
#include "shell/Startup.h"
#include "UiFixture.h"

namespace torvanel::test {
namespace {

// The font a widget shows: its face and its size in pixels.
struct TSeenFont {
    QString Family;
    int PixelSize;
    bool Bold, Italic;
    bool operator==(const TSeenFont&) const = default;
};

// Family, bold and italic come from QFontInfo, which reports the face the system really matched.
// The size is the one requested on the widget, so it is -1 if the font was set in points.
TSeenFont Seen(const QWidget* w) {
    const QFontInfo info(w->font());
    return {info.family(), w->font().pixelSize(), info.bold(), info.italic()};
}

// Lets the test framework print a readable font when a comparison fails, alone or inside a vector.
std::ostream& operator<<(std::ostream& os, const TSeenFont& f) {
    return os << f.Family.toStdString() << " " << f.PixelSize << "px" << (f.Bold ? " bold" : "")
              << (f.Italic ? " italic" : "");
}

// Pixels of an image within a small distance of a colour.
int CountNear(const QImage& image, QColor c) {
    // The distance is the sum of the three channel differences, and must stay under 24: a pixel
    // off by 8, 8 and 7 (23) counts, one off by 8 in each channel (24) does not. This takes in
    // slight blending at the edges of glyphs.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) + std::abs(p.green() - c.green()) + std::abs(p.blue() - c.blue()) < 24) ++n;
        }
    return n;
}

// Each test opens its window as the program does, the style applied first.
class VisualStyle : public TWindowFixture {
protected:
    void SetUp() override { Open(true); }
    // The sheet sits on qApp, which outlives the window; left in place it would style the windows
    // of later tests.
    void TearDown() override { qApp->setStyleSheet(QString()); }

    // Replaces the window by a new one, with or without the style. The old window goes first, so
    // the sheet never changes under it, and the base SetUp runs last, so the new one starts under
    // the final sheet. If the style fails to apply, the assertion returns before a window is made.
    void Open(bool styled) {
        Main.reset();
        qApp->setStyleSheet(QString());
        if (styled) {
            ASSERT_TRUE(ApplyVisualStyle(*qApp));
        }
        TWindowFixture::SetUp();
    }

    // The fonts of the widgets whose text the layout scales.
    std::vector<TSeenFont> SeenFonts() const {
        // The order is fixed, so two lists taken at different times can be compared index by
        // index.
        const std::initializer_list<const QWidget*> widgets{Main->btnPlay,    Main->btnUndo, Main->cbAnimation,
                                                            Main->lCaption,   Main->lShadow, Main->lNbActionsB,
                                                            Main->lNbActionsG};
        std::vector<TSeenFont> fonts;
        for (const QWidget* w : widgets) fonts.push_back(Seen(w));
        return fonts;
    }
};

TEST_F(VisualStyle, IsReadFromTheResources) { EXPECT_FALSE(qApp->styleSheet().isEmpty()); }

TEST_F(VisualStyle, AMissingStyleLeavesTheDefaultOne) {
    // SetUp has already applied the real style; clearing it makes the last check show that the
    // failed call set nothing.
    qApp->setStyleSheet(QString());
    EXPECT_FALSE(ApplyVisualStyle(*qApp, QStringLiteral(":/style/Missing.qss")));
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
}

TEST_F(VisualStyle, KeepsTheFontsTheLayoutScales) {
    // The fonts are kept as values because the second Open destroys the widgets they were read
    // from.
    Open(false);
    const std::vector<TSeenFont> before = SeenFonts();
    Open(true);
    EXPECT_EQ(SeenFonts(), before);
    // A larger window still gets larger texts: the style pins no size.
    Main->resize(1600, 1000);
    QApplication::processEvents();
    const std::vector<TSeenFont> larger = SeenFonts();
    for (size_t i = 0; i < before.size(); ++i) EXPECT_GT(larger[i].PixelSize, before[i].PixelSize) << before[i];
}

TEST_F(VisualStyle, TheCheckBoxGrowsWithTheWindow) {
    // The option is filled again on each call, since it copies the check box's current rectangle
    // and font metrics, from which the style works out the indicator.
    auto indicator = [this] {
        QStyleOptionButton option;
        option.initFrom(Main->cbAnimation);
        return Main->cbAnimation->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, Main->cbAnimation);
    };
    QApplication::processEvents();
    const QRect small = indicator();
    const int smallText = Main->cbAnimation->font().pixelSize();
    Main->resize(2400, 1500);
    QApplication::processEvents();
    const QRect large = indicator();
    // Integer arithmetic: a 13 pixel box gives 39 / 2 = 19, so the large one must be at least 20
    // high.
    EXPECT_GT(large.height(), small.height() * 3 / 2);
    EXPECT_GT(Main->cbAnimation->font().pixelSize(), smallText * 3 / 2);
    // The box stays within the control.
    EXPECT_TRUE(Main->cbAnimation->rect().contains(large));
}

TEST_F(VisualStyle, KeepsTheCountersColours) {
    struct TCase {
        QLabel* Label;
        QColor Colour;
    };
    for (const TCase& c :
         {TCase{Main->lNbActionsB, QColor(0x64, 0x95, 0xED)}, TCase{Main->lNbActionsG, QColor(0x3C, 0xB3, 0x71)}}) {
        // A known digit guarantees coloured strokes to count, whatever the counter showed.
        c.Label->setText(QStringLiteral("4"));
        const QImage image = c.Label->grab().toImage();
        EXPECT_GT(CountNear(image, c.Colour), 20) << c.Label->objectName().toStdString();
    }
}

TEST_F(VisualStyle, GivesTheMessageDialogItsBackground) {
    QImage image;
    TMessageForm& f = Main->MessageForm();
    // Queued before ShowMsg so that it fires while the dialog is up: it grabs the picture, then
    // done() closes the dialog and lets the test go on. A null image afterwards means the grab
    // never happened.
    QTimer::singleShot(0, Main.get(), [&f, &image] {
        image = f.grab().toImage();
        f.done(mrOk);
    });
    f.ShowMsg(QStringLiteral("Abandonner la partie\u00A0?"), mtQuestion, 40.0 / 52);
    ASSERT_FALSE(image.isNull());
    // Beside the message, under the caption strip.
    EXPECT_EQ(image.pixelColor(image.width() - 3, image.height() / 2), QColor(0xD7, 0xE8, 0xF8));
}

TEST_F(VisualStyle, DrawsAFrameAroundTheAboutBox) {
    QImage image;
    TAboutForm& f = Main->AboutForm();
    QTimer::singleShot(0, Main.get(), [&f, &image] {
        image = f.grab().toImage();
        f.done(mrCancel);
    });
    f.ShowModal(1.0);
    ASSERT_FALSE(image.isNull());
    // Taken at mid-height, clear of the corners: column 0 lies on the frame and column 4 inside
    // it. With an inside lightness of 240, the frame must be below 200.
    const QColor frame = image.pixelColor(0, image.height() / 2), inside = image.pixelColor(4, image.height() / 2);
    EXPECT_LT(frame.lightness(), inside.lightness() - 40);
}

using Fonts = TWindowFixture;

// The faces named by the game, or the free ones standing in for them.
TEST_F(Fonts, TitleCountersAndTextsUseTheGamesFaces) {
    // Each list has the game's face first and its substitute second. The cases hold references to
    // these lists, so both must outlive the table.
    const QStringList title{QStringLiteral("Cascadia Code"), QStringLiteral("DejaVu Sans Mono")};
    const QStringList text{QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")};
    struct TCase {
        const char* Name;
        const QWidget* Widget;
        const QStringList& Faces;
        bool Bold;
    };
    const TCase cases[] = {
        {"caption", Main->lCaption, title, true},
        {"caption shadow", Main->lShadow, title, true},
        {"about title", Main->AboutForm().lTitle, title, true},
        {"blue counter", Main->lNbActionsB, text, true},
        {"green counter", Main->lNbActionsG, text, true},
        {"Jouer", Main->btnPlay, text, false},
        {"Annuler", Main->btnUndo, text, false},
        {"Avec animations", Main->cbAnimation, text, false},
        {"about information", Main->AboutForm().lInfo, text, true},
        {"about description", Main->AboutForm().Desc, text, false},
    };
    for (const TCase& c : cases) {
        const QFontInfo info(c.Widget->font());
        EXPECT_TRUE(c.Faces.contains(info.family())) << c.Name << ": " << info.family().toStdString();
        EXPECT_EQ(info.bold(), c.Bold) << c.Name;
    }
    // The title's bold oblique is a real face, not a slanted bold.
    const QString captionStyle = QFontInfo(Main->lCaption->font()).styleName();
    EXPECT_TRUE(captionStyle.contains(QLatin1String("Bold")) &&
                (captionStyle.contains(QLatin1String("Oblique")) || captionStyle.contains(QLatin1String("Italic"))))
        << captionStyle.toStdString();
}

// Reading the settings is all a start does with them: a file written at
// every start cost the first frame a millisecond or more.
TEST(StartUp, WritesNoSettings) {
    const QString file = QSettings().fileName();
    QFile::remove(file);
    {
        TTorvanelMain main;
        main.show();
        QApplication::processEvents();
        main.close();
    }
    EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
}

TEST(QtTranslations, SpeakFrench) {
    // The cleanup below finds translators as children of qApp, so it reaches only those parented
    // there; it uninstalls them without deleting them.
    ASSERT_TRUE(InstallFrenchTranslations(*qApp));
    EXPECT_EQ(QLocale().language(), QLocale::French);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annuler"));
    // Leave the other tests of this run in the default locale.
    for (QTranslator* t : qApp->findChildren<QTranslator*>()) QCoreApplication::removeTranslator(t);
    QLocale::setDefault(QLocale::c());
}

}  // namespace
}  // namespace torvanel::test
