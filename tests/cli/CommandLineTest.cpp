// The command line: what each line asks for, then the built program run
// with no display, no Wayland and no Qt platform chosen, as over ssh or in a
// script.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <ostream>

#include "shell/AboutForm.h"
#include "shell/BuildInfo.h"
#include "shell/CommandLine.h"

// Texts in a failure's report, as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace torvanel::test {
namespace {

const QString Version = QString::fromUtf8(build::Version);

// The version as the about box shows it: "Version 1.0.0" on its first line.
QString AboutBoxVersion() {
    const QString first = TAboutForm::InfoText().section(u'\n', 0, 0);
    EXPECT_TRUE(first.startsWith(QStringLiteral("Version "))) << first.toStdString();
    return first.mid(QStringLiteral("Version ").size());
}

QString Hint() { return QStringLiteral(" (torvanel --help liste les options)\n"); }

struct TCase {
    const char* Name;
    QStringList Args;  // after the program's name
    bool StartGame;
    int ExitCode;
    QString Out;      // a part of the standard output; empty: nothing
    const char* Why;  // the refusal on the error output; empty: nothing
};
void PrintTo(const TCase& c, std::ostream* os) { *os << c.Name; }

const TCase Cases[] = {
    {"NoArgument", {}, true, 0, {}, ""},
    {"QtPlatformOption", {"-platform", "offscreen"}, true, 0, {}, ""},
    {"QtStyleWithValue", {"--style=fusion"}, true, 0, {}, ""},
    {"QtSwitch", {"-reverse"}, true, 0, {}, ""},
    {"LongHelp", {"--help"}, false, 0, "  -h, --help     Affiche cette aide.\n", ""},
    {"ShortHelp", {"-h"}, false, 0, "Utilisation\u00A0: torvanel [options] [partie.torvanel]\n", ""},
    {"HelpBeforeVersion", {"--version", "--help"}, false, 0, "Options\u00A0:\n", ""},
    {"LongVersion", {"--version"}, false, 0, "torvanel " + Version + "\n", ""},
    {"ShortVersion", {"-v"}, false, 0, "torvanel " + Version + "\n", ""},
    {"UnknownLongOption", {"--x"}, false, 2, {}, "option inconnue «\u00A0--x\u00A0»"},
    {"UnknownShortOption", {"-x"}, false, 2, {}, "option inconnue «\u00A0-x\u00A0»"},
    {"UnknownOptionWithValue", {"--niveau=3"}, false, 2, {}, "option inconnue «\u00A0--niveau\u00A0»"},
    {"UnknownBeforeHelp", {"--x", "--help"}, false, 2, {}, "option inconnue «\u00A0--x\u00A0»"},
    {"ValueAfterASwitch", {"--version=2"}, false, 2, {}, "l'option «\u00A0--version\u00A0» ne prend pas de valeur"},
    {"MissingValue", {"-platform"}, false, 2, {}, "valeur manquante après «\u00A0-platform\u00A0»"},
    {"RecordFile", {"partie.torvanel"}, true, 0, {}, ""},
    {"TwoFiles", {"a.torvanel", "partie.txt"}, false, 2, {}, "argument inattendu «\u00A0partie.txt\u00A0»"},
    {"OptionAfterDoubleDash", {"--", "a", "--help"}, false, 2, {}, "argument inattendu «\u00A0--help\u00A0»"},
    {"NewlineInAnArgument", {"--a\nb"}, false, 2, {}, "option inconnue «\u00A0--a b\u00A0»"},
    {"Board", {"--board", "482913"}, true, 0, {}, ""},
    {"BoardWithEquals", {"--board=42"}, true, 0, {}, ""},
    {"BoardNotANumber",
     {"--board", "abc"},
     false,
     2,
     {},
     "«\u00A0abc\u00A0» n'est pas un numéro de plateau (de 1 à 999999)"},
    {"BoardZero", {"--board", "0"}, false, 2, {}, "«\u00A00\u00A0» n'est pas un numéro de plateau (de 1 à 999999)"},
    {"BoardTooLarge",
     {"--board=1000000"},
     false,
     2,
     {},
     "«\u00A01000000\u00A0» n'est pas un numéro de plateau (de 1 à 999999)"},
    {"BoardEmpty", {"--board="}, false, 2, {}, "«\u00A0\u00A0» n'est pas un numéro de plateau (de 1 à 999999)"},
    {"BoardNewline",
     {"--board", "4\n2"},
     false,
     2,
     {},
     "«\u00A04 2\u00A0» n'est pas un numéro de plateau (de 1 à 999999)"},
    {"BoardMissingValue", {"--board"}, false, 2, {}, "valeur manquante après «\u00A0--board\u00A0»"},
};

class CommandLine : public ::testing::TestWithParam<TCase> {};

TEST_P(CommandLine, AsksForWhatItSays) {
    const TCase& c = GetParam();
    const TCommandLine line = ReadCommandLine(QStringList{QStringLiteral("torvanel")} + c.Args);
    EXPECT_EQ(line.StartGame, c.StartGame);
    EXPECT_EQ(line.ExitCode, c.ExitCode);
    if (c.Out.isEmpty())
        EXPECT_EQ(line.Out, QString());
    else
        EXPECT_TRUE(line.Out.contains(c.Out)) << line.Out.toStdString();
    const QString why = QString::fromUtf8(c.Why);
    EXPECT_EQ(line.Err, why.isEmpty() ? QString() : QStringLiteral("torvanel\u00A0: ") + why + Hint());
}

INSTANTIATE_TEST_SUITE_P(Lines, CommandLine, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<TCase>& info) { return std::string(info.param.Name); });

TEST(CommandLineBoard, GivesTheNumberAsked) {
    struct TBoardCase {
        QStringList Args;
        TBoardNumber Board;
    };
    const TBoardCase cases[] = {
        {{}, NoBoardNumber},          {{"--board", "1"}, 1},   {{"--board", "482913"}, 482913},
        {{"--board=999999"}, 999999}, {{"--board", "007"}, 7}, {{"-platform", "offscreen", "--board", "42"}, 42},
    };
    for (const TBoardCase& c : cases) {
        const TCommandLine line = ReadCommandLine(QStringList{QStringLiteral("torvanel")} + c.Args);
        EXPECT_TRUE(line.StartGame) << c.Args.join(u' ').toStdString();
        EXPECT_EQ(line.Board, c.Board) << c.Args.join(u' ').toStdString();
    }
}

TEST(CommandLineVersion, IsTheAboutBoxVersion) {
    EXPECT_EQ(AboutBoxVersion(), Version);
    EXPECT_EQ(VersionLine(), QStringLiteral("torvanel ") + AboutBoxVersion());
}

TEST(CommandLineHelp, ListsEveryOptionInFrench) {
    const QString help = ReadCommandLine({QStringLiteral("torvanel"), QStringLiteral("--help")}).Out;
    for (const char* line : {"Utilisation\u00A0: torvanel [options]", "Options\u00A0:",
                             "  -h, --help     Affiche cette aide.", "  -v, --version  Affiche la version.",
                             "  --board N      Commence par le plateau de ce numéro (de 1 à 999999)."})
        EXPECT_TRUE(help.contains(QString::fromUtf8(line))) << line << "\nin:\n" << help.toStdString();
    // Qt's own options work but stay out of the list.
    EXPECT_FALSE(help.contains(QStringLiteral("--platform"))) << help.toStdString();
}

TEST(CommandLineRecord, TheFileToReviewIsPassedOnAsGiven) {
    const struct {
        QStringList Args;
        QString File;
    } cases[] = {
        {{QStringLiteral("partie.torvanel")}, QStringLiteral("partie.torvanel")},
        {{QStringLiteral("-reverse"), QStringLiteral("/tmp/a b.torvanel")}, QStringLiteral("/tmp/a b.torvanel")},
        {{QStringLiteral("--"), QStringLiteral("--help")}, QStringLiteral("--help")},
        {{}, QString()},
    };
    for (const auto& c : cases) {
        const TCommandLine line = ReadCommandLine(QStringList{QStringLiteral("torvanel")} + c.Args);
        EXPECT_TRUE(line.StartGame) << c.Args.join(u' ').toStdString();
        EXPECT_EQ(line.RecordFile, c.File);
    }
}

// The built program, started with none of the variables that lead Qt to a
// window system: had it created its QApplication, it could not have started.
struct TRun {
    int ExitCode = -1;
    bool Crashed = false;
    QString Out, Err;
};

TRun RunBare(const QStringList& args) {
    QTemporaryDir dir;  // for a core file, had it crashed
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        env.remove(QString::fromLatin1(name));
    QProcess game;
    game.setProcessEnvironment(env);
    game.setWorkingDirectory(dir.path());
    game.start(QStringLiteral(TORVANEL_GAME), args);
    TRun run;
    if (!game.waitForFinished(30000)) {
        game.kill();
        game.waitForFinished();
        ADD_FAILURE() << "torvanel " << args.join(u' ').toStdString() << " still runs after 30 s";
        return run;
    }
    run.Crashed = game.exitStatus() == QProcess::CrashExit;
    run.ExitCode = game.exitCode();
    run.Out = QString::fromUtf8(game.readAllStandardOutput());
    run.Err = QString::fromUtf8(game.readAllStandardError());
    return run;
}

TEST(CommandLineWithoutDisplay, VersionPrintsTheAboutBoxVersion) {
    const TRun run = RunBare({QStringLiteral("--version")});
    EXPECT_FALSE(run.Crashed);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, QStringLiteral("torvanel ") + AboutBoxVersion() + u'\n');
    EXPECT_EQ(run.Err, QString());
}

TEST(CommandLineWithoutDisplay, HelpListsTheOptionsInFrench) {
    const TRun run = RunBare({QStringLiteral("--help")});
    EXPECT_FALSE(run.Crashed);
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_TRUE(run.Out.contains(QStringLiteral("  -h, --help     Affiche cette aide.\n"))) << run.Out.toStdString();
    EXPECT_TRUE(run.Out.contains(QStringLiteral("  -v, --version  Affiche la version.\n"))) << run.Out.toStdString();
    EXPECT_EQ(run.Err, QString());
}

TEST(CommandLineWithoutDisplay, UnknownOptionIsOneLineAndStatusTwo) {
    const TRun run = RunBare({QStringLiteral("--x")});
    EXPECT_FALSE(run.Crashed);
    EXPECT_EQ(run.ExitCode, UsageExitCode);
    EXPECT_EQ(run.Out, QString());
    EXPECT_EQ(run.Err, QStringLiteral("torvanel\u00A0: option inconnue «\u00A0--x\u00A0»") + Hint());
}

TEST(CommandLineWithoutDisplay, ABadBoardNumberIsOneLineAndStatusTwo) {
    const TRun run = RunBare({QStringLiteral("--board"), QStringLiteral("12a")});
    EXPECT_FALSE(run.Crashed);
    EXPECT_EQ(run.ExitCode, UsageExitCode);
    EXPECT_EQ(run.Out, QString());
    EXPECT_EQ(
        run.Err,
        QStringLiteral("torvanel\u00A0: «\u00A012a\u00A0» n'est pas un numéro de plateau (de 1 à 999999)") + Hint());
}

// The environment above really has no window system: the game itself, with
// no option, fails to start in it.
TEST(CommandLineWithoutDisplay, TheGameCannotStartThere) {
    const TRun run = RunBare({});
    EXPECT_TRUE(run.Crashed || run.ExitCode != 0);
}

// The game started on a display of its own (offscreen) with the home `home`,
// its first frame reported on its standard error.
std::unique_ptr<QProcess> StartGame(const QString& home, const QStringList& args = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("TORVANEL_REPORT_FIRST_FRAME"), QStringLiteral("1"));
    auto game = std::make_unique<QProcess>();
    game->setProcessEnvironment(env);
    game->setWorkingDirectory(home);
    game->start(QStringLiteral(TORVANEL_GAME), args);
    return game;
}

// What the game wrote on its standard error so far, waiting up to `ms` for
// `until` to appear in it.
QString ErrOf(QProcess& game, QString& seen, const QString& until = {}, int ms = 0) {
    QDeadlineTimer deadline(ms);
    do {
        seen += QString::fromUtf8(game.readAllStandardError());
        if (!until.isEmpty() && seen.contains(until)) break;
    } while (!deadline.hasExpired() && (game.waitForReadyRead(100) || game.state() == QProcess::Running));
    return seen;
}

// A second start with the same home would go on with the same kept and
// online games as the first: it brings the first window forward and ends.
// With another home it is a game of its own.
TEST(SecondStart, WithTheSameHomeBringsTheFirstWindowForward) {
    QTemporaryDir home, other;
    const QString frame = QStringLiteral("first frame");
    // Qt's offscreen display answers a raise with this line.
    const QString raised = QStringLiteral("does not support raise()");
    auto first = StartGame(home.path());
    QString firstErr;
    ASSERT_TRUE(ErrOf(*first, firstErr, frame, 20000).contains(frame)) << firstErr.toStdString();
    const qsizetype raisedBefore = firstErr.count(raised);

    auto second = StartGame(home.path());
    ASSERT_TRUE(second->waitForFinished(10000)) << "a second program runs on the same home";
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(second->readAllStandardError()).contains(QStringLiteral("déjà ouvert")));
    EXPECT_GT(ErrOf(*first, firstErr, raised, 10000).count(raised), raisedBefore) << firstErr.toStdString();

    auto elsewhere = StartGame(other.path());
    QString elsewhereErr;
    EXPECT_TRUE(ErrOf(*elsewhere, elsewhereErr, frame, 20000).contains(frame)) << elsewhereErr.toStdString();
    EXPECT_EQ(elsewhere->state(), QProcess::Running);
    for (QProcess* game : {first.get(), elsewhere.get()}) {
        game->terminate();
        if (!game->waitForFinished(10000)) game->kill();
        game->waitForFinished();
    }
}

// The real program takes a good board number and opens its window.
TEST(CommandLineBoard, TheGameStartsWithAGoodNumber) {
    QTemporaryDir home;
    auto game = StartGame(home.path(), {QStringLiteral("--board"), QStringLiteral("482913")});
    QString err;
    const QString frame = QStringLiteral("first frame");
    EXPECT_TRUE(ErrOf(*game, err, frame, 20000).contains(frame)) << err.toStdString();
    EXPECT_EQ(game->state(), QProcess::Running);
    game->terminate();
    if (!game->waitForFinished(10000)) game->kill();
    game->waitForFinished();
}

}  // namespace
}  // namespace torvanel::test

int main(int argc, char** argv) {
    // No GUI application: the tests run where no display exists.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
