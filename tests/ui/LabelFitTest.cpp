// Every text of the main window is shown whole at every size the layout
// allows, measured on the real fonts and the visual style.
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include "play/Messages.h"
#include "shell/Fonts.h"
#include "shell/Startup.h"
#include "UiFixture.h"

namespace torvanel::test {
namespace {

// Where a widget draws its text, and the text as drawn.
struct TTextBox {
    QRect Content;
    QString Text;
    Qt::Alignment Align;
    QWidget* Picture = nullptr;  // a picture at the left of a button's text
};

// A control's text as drawn: its mnemonic's "&" is not shown.
QString Shown(const QString& text) { return QString(text).remove(QLatin1Char('&')); }

// initFrom copies the widget's rectangle, font metrics and general state but nothing particular to
// buttons, so the text and the checked state are added by hand before the style is asked for a
// rectangle.
QStyleOptionButton ButtonOption(const QAbstractButton& b) {
    QStyleOptionButton opt;
    opt.initFrom(&b);
    opt.text = b.text();
    if (b.isChecked()) opt.state |= QStyle::State_On;
    return opt;
}

// Tries the check box, then the push button, and casts anything else to QLabel without a check, so
// a caller may pass only these three kinds.
TTextBox BoxOf(QWidget& w) {
    if (auto* cb = qobject_cast<QCheckBox*>(&w)) {
        const QStyleOptionButton opt = ButtonOption(*cb);
        return {cb->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, cb), Shown(cb->text()),
                Qt::AlignLeft | Qt::AlignVCenter};
    }
    if (auto* b = qobject_cast<QPushButton*>(&w)) {
        const QStyleOptionButton opt = ButtonOption(*b);
        // Null when the button has no child widget; Fault then leaves out the picture test.
        QWidget* picture = b->findChild<QWidget*>();
        return {b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b), Shown(b->text()), Qt::AlignCenter,
                picture};
    }
    auto& l = static_cast<QLabel&>(w);
    return {l.contentsRect(), l.text(), l.alignment()};
}

// What is wrong with a widget's text at its present size; empty if nothing.
std::string Fault(QWidget& w) {
    const TTextBox box = BoxOf(w);
    const QFontMetrics fm(w.font());
    const int advance = fm.horizontalAdvance(box.Text);
    // The text as aligned in its box, its advance and its ink.
    const int left = box.Align & Qt::AlignLeft      ? box.Content.left()
                     : box.Align & Qt::AlignHCenter ? box.Content.left() + (box.Content.width() - advance) / 2
                                                    : box.Content.right() + 1 - advance;
    // The ink rectangle is relative to the text's origin on the baseline. It is moved in x only,
    // so below just its height counts, not its vertical place. With Content from 10 to 109 and an
    // advance of 60, left is 10 for left alignment, 10 + (100 - 60) / 2 = 30 for centred and 109 +
    // 1 - 60 = 50 for right.
    const QRect tight = fm.tightBoundingRect(box.Text).translated(left, 0);
    std::string fault;
    auto add = [&fault](const std::string& s) { fault += (fault.empty() ? "" : "; ") + s; };
    // Ink can overhang the advance, so both are tested. A report whose width is no more than the
    // box's means the ink sticks out at one side.
    if (advance > box.Content.width() || tight.left() < box.Content.left() || tight.right() > box.Content.right())
        add("text " + std::to_string(std::max(advance, tight.width())) + " px wide in " +
            std::to_string(box.Content.width()));
    if (tight.height() > box.Content.height())
        add("text " + std::to_string(tight.height()) + " px high in " + std::to_string(box.Content.height()));
    if (box.Picture && box.Picture->isVisible()) {
        // The leading spaces keep the word clear of the picture.
        const QString word = box.Text.trimmed();
        // With left 20, advance 60 and a word 48 wide, the word begins at 32. A picture whose last
        // column is 31 passes; one ending at 32 is a fault, since right() is itself covered.
        const int wordLeft = left + advance - fm.horizontalAdvance(word);
        if (wordLeft <= box.Picture->geometry().right())
            add("word at " + std::to_string(wordLeft) + " under the picture ending at " +
                std::to_string(box.Picture->geometry().right()));
    }
    return fault;
}

class LabelFit : public TWindowFixture {
protected:
    // Font and style are set before the base class's SetUp. If the style fails, ASSERT_TRUE leaves
    // here, the test body is skipped and TearDown still runs.
    void SetUp() override {
        qApp->setFont(TextFont());
        ASSERT_TRUE(ApplyVisualStyle(*qApp));
        TWindowFixture::SetUp();
    }
    // The application outlives the test, so its style sheet and font are reset for later tests,
    // once the window is gone and cannot be restyled.
    void TearDown() override {
        Main.reset();
        qApp->setStyleSheet(QString());
        qApp->setFont(QFont());
    }
};

TEST_F(LabelFit, NoTextIsCutAtAnyWindowShape) {
    Main->lNbActionsB->setText(QStringLiteral("3"));
    Main->lNbActionsG->setText(QStringLiteral("3"));
    const QSize shapes[] = {{360, 250}, {360, 400},  {500, 700},   {500, 900},  {360, 900}, {700, 480},
                            {960, 672}, {1280, 720}, {1920, 1080}, {2000, 600}, {2000, 250}};
    for (const QSize shape : shapes) {
        Main->resize(shape);
        QApplication::processEvents();
        Layout();
        // A minimum size would hold resize back, and the texts would be measured at another shape
        // than the one named.
        ASSERT_EQ(Main->size(), shape);
        const std::pair<const char*, QWidget*> widgets[] = {
            {"cbAnimation", Main->cbAnimation}, {"cbSounds", Main->cbSounds},      {"btnPlay", Main->btnPlay},
            {"btnUndo", Main->btnUndo},         {"lCaption", Main->lCaption},      {"lShadow", Main->lShadow},
            {"lNbActionsB", Main->lNbActionsB}, {"lNbActionsG", Main->lNbActionsG}};
        for (const auto& [name, w] : widgets)
            EXPECT_EQ(Fault(*w), "") << name << " \"" << BoxOf(*w).Text.toStdString() << "\" at " << shape.width()
                                     << " x " << shape.height();
    }
}

TEST_F(LabelFit, EveryPromptLineTextFitsItsTwoLinesAtAnyWindowShape) {
    const char* const texts[] = {
        msg::PromptNoBoard,   msg::PromptEitherBegins, msg::PromptBlueToPlay, msg::PromptGreenToPlay,
        msg::PromptYourTurn,  msg::NoYellowToSpend,    msg::NoOrangeToUse,    msg::NoRedToUse,
        msg::ComputerPlaying, msg::PeerPlaying,        msg::ChoosePawnFirst,  msg::PawnLocked,
        msg::LockSwitched,    msg::ComputersPawn,      msg::PeersPawn,
    };
    const QSize shapes[] = {{360, 250}, {360, 900}, {700, 480}, {960, 672}, {1920, 1080}, {2000, 250}};
    for (const QSize shape : shapes) {
        Main->resize(shape);
        QApplication::processEvents();
        Layout();
        const QRect box = Main->lPrompt->contentsRect();
        const QFontMetrics fm(Main->lPrompt->font());
        for (const char* text : texts) {
            // Qt wraps at the box's width but may return a larger rectangle: too high when the
            // text needs more lines than fit, too wide when one word is longer than a line.
            const QRect need =
                fm.boundingRect(box, int(Main->lPrompt->alignment()) | Qt::TextWordWrap, QString::fromUtf8(text));
            EXPECT_LE(need.height(), box.height()) << text << " at " << shape.width() << " x " << shape.height();
            EXPECT_LE(need.width(), box.width()) << text << " at " << shape.width() << " x " << shape.height();
        }
    }
}

}  // namespace
}  // namespace torvanel::test
