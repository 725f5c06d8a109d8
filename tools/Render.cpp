// torvanel-render [POSITION] OUT.png [--size W H] [--background COLOUR]
//
// Paints the board of a position into a PNG as the window of that size shows
// it at rest: doors, yellow pellets on the board, the pawns with the selected
// one opaque; no mark of the pointer, the keyboard or a hint. Runs on the
// offscreen platform: no display is needed.
#include <QGuiApplication>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "rules/Position.h"
#include "view/Artwork.h"
#include "view/BoardPainter.h"

// The pictures live in the resources of a static library: register them.
static void InitResources() { Q_INIT_RESOURCE(resources); }

using namespace torvanel;

namespace {

// Three halves of the board's design size.
constexpr int DefaultWidth = 1050;
constexpr int DefaultHeight = 720;
constexpr int MaxSide = 8192;

const char* const Help =
    "usage: torvanel-render [POSITION] OUT.png [--size W H] [--background COLOUR]\n"
    "\n"
    "Paints the board of POSITION (a tv1 line) into the PNG file OUT.png, as the\n"
    "window shows it at W x H pixels (1050 x 720 unless given): the doors, the\n"
    "yellow pellets on the board and the pawns, the selected one opaque. Outside\n"
    "the board the picture is transparent, or of the COLOUR given (#rrggbb or a\n"
    "colour's name: white, black...). POSITION omitted or '-': the first\n"
    "line of the standard input. Needs no display.\n"
    "Bad input (a malformed position, a bad size, an unknown option) gives one\n"
    "line on stderr and exit status 2; a file that cannot be written, status 1.\n";

int Fail(const std::string& why, int status = 2) {
    std::fprintf(stderr, "torvanel-render: %s\n", why.c_str());
    return status;
}

// Qt's notes on the environment (no runtime directory, say) are no
// business of the picture and would break the one line of a refusal: only
// its critical messages pass.
void CriticalOnly(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
}

bool ReadSide(std::string_view text, int& side) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), side);
    return ec == std::errc() && end == text.data() + text.size() && side >= 1 && side <= MaxSide;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> operands;
    int width = DefaultWidth, height = DefaultHeight;
    std::string_view background;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(Help, stdout);
            return 0;
        }
        if (arg == "--size") {
            if (i + 2 >= argc) return Fail("--size needs a width and a height");
            if (!ReadSide(argv[i + 1], width) || !ReadSide(argv[i + 2], height))
                return Fail("bad size '" + std::string(argv[i + 1]) + " " + argv[i + 2] + "' (1.." +
                            std::to_string(MaxSide) + " pixels each)");
            i += 2;
            continue;
        }
        if (arg == "--background") {
            if (i + 1 >= argc) return Fail("--background needs a colour");
            background = argv[++i];
            if (!QColor::isValidColorName(QLatin1StringView(background)))
                return Fail("unknown colour '" + std::string(background) + "'");
            continue;
        }
        if (arg.size() > 1 && arg.starts_with("-")) return Fail("unknown option '" + std::string(arg) + "'");
        operands.push_back(arg);
    }
    if (operands.empty()) return Fail("no output file given (see --help)");
    if (operands.size() > 2) return Fail("more than one position given");
    const std::string_view out = operands.back();
    if (out == "-") return Fail("no output file given (see --help)");

    std::string line;
    if (operands.size() == 2 && operands.front() != "-") {
        line = operands.front();
    } else if (!std::getline(std::cin, line)) {
        return Fail("no position on the standard input");
    }
    std::string error;
    const auto position = ParsePosition(line, &error);
    if (!position) return Fail("bad position: " + error);

    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(CriticalOnly);
    int qtArgc = 1;
    QGuiApplication app(qtArgc, argv);
    InitResources();

    TGeometry geometry;
    geometry.Layout(float(width), float(height), TitleStripHeight(float(height)));
    QImage picture(width, height, QImage::Format_ARGB32_Premultiplied);
    picture.fill(background.empty() ? QColor(Qt::transparent) : QColor::fromString(QLatin1StringView(background)));
    {
        TArtwork art;
        TBoardPainter painter(art);
        QPainter p(&picture);
        painter.Paint(p, TBoardScene{position->State, geometry}, 1.0);
    }
    if (!picture.save(QString::fromLocal8Bit(out.data(), qsizetype(out.size())), "PNG"))
        return Fail("cannot write " + std::string(out), 1);
    return 0;
}
