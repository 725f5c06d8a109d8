// torvanel-render paints a position as the window shows it: its picture is
// the window's board, pixel for pixel, at the window's size and over the
// same background.
#include <QProcess>
#include <QTemporaryDir>

#include "UiFixture.h"
#include "play/PositionIo.h"
#include "rules/Position.h"

namespace torvanel::test {
namespace {

struct TRenderCase {
    const char* Name;
    const char* Line;
};

// The first position and three that torvanel-ai's turns led to, one of them
// mid-turn with a pawn selected.
const TRenderCase RenderCases[] = {
    {"a fresh board, blue to begin",
     "tv1 0440110115/0332413264/4521146742/4024444102/4104210421/0421620425/0116405511/0434202241/0441514251/"
     "0000011100 b m3 c0 p10,01,98,89 y81,18,44,55,51,84,15,48 o1111,1111 0:0:- 0:0:-"},
    {"green's turn under way, its pawn 4 selected, two of blue's pellets used",
     "tv1 0462110115/0203413264/4521146742/4024444102/4104210421/0421620425/0116405511/0434202203/0441514231/"
     "0000011100 g m2 c4 p21,03,79,49 y81,18,44,55,51,84,15,48 o1000,1111 0:0:M111,R211+1,M022 3:0:M594"},
    {"a yellow pellet taken, every pawn away from home",
     "tv1 0462110115/0203413264/4521146742/4024444102/4104210421/0421620425/0116405511/0434202263/0441514440/"
     "0000011100 b m2 c0 p21,03,79,48 y81,18,44,55,51,84,15,-48 o1000,1111 0:0:M111,R211+1,M022 "
     "0:0:M594,M494+1,Y003,L783,L883"},
    {"a cell turned twice by an orange pellet",
     "tv1 0462110115/0203413264/4521146742/4024444102/4104210421/0421620425/0116405511/0476202263/0400514440/"
     "0000011100 b m2 c0 p31,05,69,38 y81,18,44,55,51,84,15,-48 o1000,1011 0:0:M211,M032,M042 0:0:M793,M484,L284+2"},
};

struct TToolRun {
    int ExitCode = -1;
    QString Stderr;
};

TToolRun RunTool(const QStringList& args) {
    QProcess tool;
    tool.start(QStringLiteral(TORVANEL_RENDER_TOOL), args);
    tool.waitForFinished(60000);
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1,
            QString::fromLocal8Bit(tool.readAllStandardError())};
}

using RenderTool = TWindowFixture;

TEST_F(RenderTool, PaintsEachPositionAsTheWindowShowsIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QSize window : {QSize(1280, 720), QSize(960, 672)}) {
        SCOPED_TRACE(std::to_string(window.width()) + " x " + std::to_string(window.height()));
        Main->resize(window);
        QApplication::processEvents();
        Layout();
        const QSize size = Main->BoardView->size();
        // The board's picture over the window's background, as the grab has it.
        const QString background = Main->BoardView->palette().color(QPalette::Window).name();
        QImage fresh;
        for (const TRenderCase& c : RenderCases) {
            SCOPED_TRACE(c.Name);
            const auto position = ParsePosition(c.Line);
            ASSERT_TRUE(position);
            bool loaded = false;
            Main->Run([&] { loaded = LoadPosition(E(), *position); });
            ASSERT_TRUE(loaded);
            Main->InvalidateBoard();
            const QImage shown = Board();

            const QString file = dir.filePath(QStringLiteral("board.png"));
            QFile::remove(file);
            const TToolRun run =
                RunTool({QString::fromLatin1(c.Line), file, QStringLiteral("--size"), QString::number(size.width()),
                         QString::number(size.height()), QStringLiteral("--background"), background});
            ASSERT_EQ(run.ExitCode, 0) << run.Stderr.toStdString();
            const QImage painted = QImage(file).convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(painted.size(), size);
            EXPECT_EQ(DifferentPixels(painted, shown), 0);
            // Each position is a picture of its own.
            if (fresh.isNull())
                fresh = painted;
            else
                EXPECT_GT(DifferentPixels(painted, fresh), 0);
        }
    }
}

// A line that is not a position is refused with the parser's reason on one
// line, and no picture is written.
TEST_F(RenderTool, RefusesABadLineWithTheParsersReason) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string good = RenderCases[0].Line;
    const std::string bad[] = {"tv1 nonsense", good + " x", "tv2" + good.substr(3), good.substr(0, good.size() - 1),
                               ""};
    for (const std::string& line : bad) {
        SCOPED_TRACE(line);
        std::string reason;
        ASSERT_FALSE(ParsePosition(line, &reason));
        const QString file = dir.filePath(QStringLiteral("refused.png"));
        const TToolRun run = RunTool({QString::fromStdString(line), file});
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_EQ(run.Stderr.toStdString(), "torvanel-render: bad position: " + reason + "\n");
        EXPECT_FALSE(QFile::exists(file));
    }
}

}  // namespace
}  // namespace torvanel::test
