#include "shell/RulesForm.h"

#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "shell/Fonts.h"
#include "shell/MessageForm.h"
#include "shell/Settings.h"

namespace torvanel {

namespace {

// The body text at a main window's scale of 1, in pixels.
constexpr qreal DesignBodyPx = 13;
// Reading sizes: the body text from a sixtieth of the screen's free height,
// between 14 and 20 pixels (about 11 to 15 points on a usual screen); lines
// of about 36 ems, some seventy letters; 85 % of the free height.
constexpr int ReadingMinPx = 14, ReadingMaxPx = 20, ScreenLinesPerPx = 60, LineEms = 36;
// Beside the main window a line may be shortened to some forty letters, a
// newspaper column: the window then stands beside a main window of half the
// screen's width.
constexpr int NarrowLineEms = 22;

// The text's margins and the window's: a body size on each side, and 6.
int Margins(int bodyPx) { return 2 * (std::max(8, bodyPx) + 6); }
constexpr double HeightShare = 0.85;

// At least three characters, all of them c: "---" is an underline, "--" is not. Trailing spaces
// would spoil the count, so RulesHtml strips them first.
bool Underline(const QString& line, QChar c) { return line.size() >= 3 && line.count(c) == line.size(); }

// A list item's mark: "- " or "1. " after the indent; its length, or 0.
int ItemMark(const QString& trimmed, bool& numbered) {
    static const QRegularExpression number(QStringLiteral("^\\d+\\.\\s+"));
    numbered = false;
    if (trimmed.startsWith(QLatin1String("- "))) return 2;
    const QRegularExpressionMatch m = number.match(trimmed);
    if (!m.hasMatch()) return 0;
    numbered = true;
    return int(m.capturedLength());
}

}  // namespace

QString TRulesForm::RulesText() {
    QFile file(QStringLiteral(":/Torvanel.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    return QString::fromUtf8(file.readAll());
}

// Goes through the lines once with at most one block open, a paragraph or a list: starting either
// closes the other first. A block is written when it closes, so the HTML keeps the order of the
// text.
QString TRulesForm::RulesHtml(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& l : lines) {
        l.remove(QLatin1Char('\r'));
        while (l.endsWith(QLatin1Char(' '))) l.chop(1);
    }
    QString html;
    QString paragraph;  // words of the paragraph under way
    QString list;       // "ul" or "ol" while a list is open
    QStringList items;  // its items, the last one under way
    auto closeParagraph = [&] {
        if (!paragraph.isEmpty()) html += QStringLiteral("<p>%1</p>\n").arg(paragraph.toHtmlEscaped());
        paragraph.clear();
    };
    auto closeList = [&] {
        if (list.isEmpty()) return;
        html += QStringLiteral("<%1>\n").arg(list);
        for (const QString& item : items) html += QStringLiteral("<li>%1</li>\n").arg(item.toHtmlEscaped());
        html += QStringLiteral("</%1>\n").arg(list);
        list.clear();
        items.clear();
    };
    auto append = [](QString& to, const QString& words) {
        to += (to.isEmpty() ? QString() : QStringLiteral(" ")) + words;
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const QString trimmed = line.trimmed();
        const QString next = i + 1 < lines.size() ? lines[i + 1] : QString();
        // A heading is known by the line after it, hence the look ahead. "Rules" over "====="
        // becomes an h1, and the extra step of i keeps the underline from being read as text.
        if (!trimmed.isEmpty() && (Underline(next, QLatin1Char('=')) || Underline(next, QLatin1Char('-')))) {
            closeParagraph();
            closeList();
            const char* tag = Underline(next, QLatin1Char('=')) ? "h1" : "h2";
            // Both arguments go in at one pass, so a "%2" within the heading stays as written.
            html += QStringLiteral("<%1>%2</%1>\n").arg(QLatin1String(tag), trimmed.toHtmlEscaped());
            ++i;
            continue;
        }
        if (trimmed.isEmpty()) {
            closeParagraph();
            // A blank line inside a list keeps it open only if an item follows.
            bool numbered = false;
            // Finds the next line with text. After " - a" and a blank line, " - b" joins the same
            // list; an unindented line or the end of the text closes it.
            qsizetype j = i + 1;
            while (j < lines.size() && lines[j].trimmed().isEmpty()) ++j;
            if (j >= lines.size() || !line.isEmpty() || !lines[j].startsWith(QLatin1Char(' ')) ||
                !ItemMark(lines[j].trimmed(), numbered))
                closeList();
            continue;
        }
        bool numbered = false;
        // The indent is required: "- a" at the left edge is paragraph text, " - a" an item.
        const int mark = line.startsWith(QLatin1Char(' ')) ? ItemMark(trimmed, numbered) : 0;
        if (mark) {
            closeParagraph();
            const QString kind = numbered ? QStringLiteral("ol") : QStringLiteral("ul");
            if (list != kind) closeList();
            list = kind;
            items.push_back(trimmed.mid(mark).trimmed());
        } else if (!list.isEmpty() && line.startsWith(QLatin1Char(' '))) {
            // items cannot be empty here: list is set just before an item is added, and closeList
            // clears both.
            append(items.back(), trimmed);
        } else {
            closeList();
            append(paragraph, trimmed);
        }
    }
    closeParagraph();
    closeList();
    return html;
}

int TRulesForm::BodyPx(double scaleFactor) {
    return int(std::nearbyint(DesignBodyPx * DialogScale(scaleFactor, DesignBodyPx)));
}

// A free height of 1040 gives 17 pixels; 768 gives 13, raised to 14; 1400 gives 23, lowered to 20.
// The upper limit binds the screen's share alone: a larger BodyPx still wins.
int TRulesForm::ReadingPx(double scaleFactor, QSize available) {
    const int screen =
        std::clamp(int(std::nearbyint(available.height() / double(ScreenLinesPerPx))), ReadingMinPx, ReadingMaxPx);
    return std::max(BodyPx(scaleFactor), screen);
}

QSize TRulesForm::ReadingSize(int bodyPx, QSize available) {
    const QSize wanted(LineEms * bodyPx + Margins(bodyPx), int(std::nearbyint(available.height() * HeightShare)));
    return wanted.boundedTo(available);
}

int TRulesForm::NarrowestWidth(int bodyPx) { return NarrowLineEms * bodyPx + Margins(bodyPx); }

QRect TRulesForm::BesideBounds(QRect mainOuter, QSize outer, int minWidth, QRect screen) {
    const int right = screen.right() - mainOuter.right(), left = mainOuter.left() - screen.left();
    const int least = std::min(outer.width(), minWidth);
    int w = outer.width(), x = 0;
    if (right >= least) {
        w = std::min(w, right);
        x = mainOuter.right() + 1;
    } else if (left >= least) {
        w = std::min(w, left);
        x = mainOuter.left() - w;
    } else {
        // Narrowed to the roomier side as far as the lines allow.
        w = std::min({w, screen.width(), std::max(least, std::max(left, right))});
        x = right >= left ? screen.right() + 1 - w : screen.left();
    }
    const int h = std::min(outer.height(), screen.height());
    const int y = std::clamp(mainOuter.top(), screen.top(), screen.bottom() + 1 - h);
    return QRect(x, y, w, h);
}

TRulesForm::TRulesForm(QWidget* main)
    : QDialog(main, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                        Qt::WindowMaximizeButtonHint),
      Main(main) {
    setObjectName(QStringLiteral("RulesForm"));
    setWindowTitle(QStringLiteral("Règles du jeu"));
    setModal(false);
    // Closing the main window ends the program, the rules open or not.
    setAttribute(Qt::WA_QuitOnClose, false);
    main->installEventFilter(this);
    Text = new QTextBrowser(this);
    Text->setObjectName(QStringLiteral("RulesText"));
    Text->setOpenLinks(false);
    Text->setFrameShape(QFrame::NoFrame);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(6, 6, 6, 6);
    box->addWidget(Text);
    setFocusProxy(Text);
}

// The filter runs before the main window handles its own close. close() hides open rules, so
// KeepBounds has their place by then; returning false lets the event go on.
bool TRulesForm::eventFilter(QObject* watched, QEvent* ev) {
    if (watched == Main && ev->type() == QEvent::Close) close();
    return false;
}

void TRulesForm::hideEvent(QHideEvent* ev) {
    QDialog::hideEvent(ev);
    // geometry() leaves the frame out, as setGeometry does, so the window does not creep by the
    // frame's size between openings. Calling an unset KeepBounds would throw.
    if (KeepBounds) KeepBounds(geometry());
}

void TRulesForm::ShowOver(double scaleFactor) {
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    const double scale = scaleFactor > 0 ? scaleFactor : 1.0;
    const QScreen* screen = Main->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int body = ReadingPx(scale, available.size());
    QFont font = TextFont();
    font.setPixelSize(body);
    Text->document()->setDefaultFont(font);
    Text->document()->setDocumentMargin(std::max(8, body));
    Text->document()->setDefaultStyleSheet(QStringLiteral("h1 { font-size: %1px; color: #4169E1; font-family: '%4'; }"
                                                          "h2 { font-size: %2px; color: #2D407C; margin-top: %3px; }"
                                                          "p, li { margin-bottom: %3px; }")
                                               .arg(int(std::nearbyint(body * 1.7)))
                                               .arg(int(std::nearbyint(body * 1.3)))
                                               .arg(std::max(4, body / 2))
                                               .arg(TitleFont().families().join(QStringLiteral("', '"))));
    Text->setHtml(RulesHtml(RulesText()));
    Text->verticalScrollBar()->setValue(0);

    // The window fits the screen, frame included (a usual frame is assumed
    // before the first showing).
    TFrameCentring& centring = TFrameCentring::Of(*this);
    const QSize frame = centring.FrameExtra().expandedTo(QSize(8, 32));
    const QSize client = ReadingSize(body, available.size() - frame);
    setMinimumSize(std::min(client.width(), 300), std::min(client.height(), 200));
    QList<QRect> screens;
    // A kept place is given back with room for the frame.
    for (const QScreen* s : QGuiApplication::screens())
        screens.push_back(s->availableGeometry().adjusted(0, 0, -frame.width(), -frame.height()));
    const std::optional<QRect> saved = SavedBounds ? SavedBounds() : std::nullopt;
    if (const std::optional<QRect> place = saved ? UsableBounds(*saved, screens) : std::nullopt) {
        setGeometry(*place);
    } else {
        const QRect outer =
            BesideBounds(OuterBounds(*Main), client + frame, NarrowestWidth(body) + frame.width(), available);
        resize(outer.size() - frame);
        // A window's position is that of its frame.
        move(outer.topLeft());
    }
    show();
    raise();
    activateWindow();
    Text->setFocus();
}

}  // namespace torvanel
