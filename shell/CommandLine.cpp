/*
 * Turns the program's arguments into a TCommandLine: a game to start, or a text to print and an
 * exit status. ReadCommandLine does the deciding and prints nothing itself; HandleCommandLine
 * feeds it argv, writes the resulting texts and tells the caller whether to stop. The same option
 * tables drive the parser and the French explanation of a refused line, and the game's own options
 * also drive the help, so an option is described in one place.
 */
#include "shell/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

#include "shell/BuildInfo.h"

namespace torvanel {

namespace {

const QString Program = QStringLiteral("torvanel");

// The options QApplication takes out of argv itself. Without them here the
// parser would refuse them before QApplication sees them.
struct TQtOption {
    const char* Name;
    bool TakesValue;
};
// TakesValue tells the parser whether the next argument belongs to the option. With "-style
// fusion", a false here would leave "fusion" to be read as a game record.
constexpr TQtOption QtOptions[] = {
    {"platform", true},        {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},        {"qwindowtitle", true},  {"session", true},
    {"display", true},         {"geometry", true},           {"style", true},         {"stylesheet", true},
    {"reverse", false},        {"widgetcount", false},
};

// The game's own options, in the order the help lists them.
struct TOptions {
    QCommandLineOption Help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Affiche cette aide.")};
    QCommandLineOption Version{{QStringLiteral("v"), QStringLiteral("version")}, QStringLiteral("Affiche la version.")};
    // The value name "N" is what makes this option take a value; Spelling and Complaint test for
    // it too.
    QCommandLineOption Board{QStringList{QStringLiteral("board")},
                             QStringLiteral("Commence par le plateau de ce numéro (de 1 à 999999)."),
                             QStringLiteral("N")};

    // The parser, the help and Complaint all go through this list, so a new option must be added
    // here as well. The pointers are to members and last no longer than the TOptions object.
    std::vector<const QCommandLineOption*> Listed() const { return {&Help, &Version, &Board}; }
};

// "-h, --help": one dash for a letter, two for a word; "--board N": the
// value after it.
QString Spelling(const QCommandLineOption& option) {
    QStringList names;
    for (const QString& name : option.names())
        names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    const QString value = option.valueName().isEmpty() ? QString() : u' ' + option.valueName();
    return names.join(QStringLiteral(", ")) + value;
}

QString HelpText(const TOptions& options) {
    qsizetype width = 0;
    // The column is as wide as the longest spelling: "-v, --version" has 13 characters, so
    // "--board N", with 9, gets 4 spaces of padding. The negative width passed to arg below aligns
    // to the left.
    for (const QCommandLineOption* option : options.Listed()) width = qMax(width, Spelling(*option).size());
    QString text = QStringLiteral(
                       "Utilisation\u00A0: %1 [options] [partie.torvanel]\n"
                       "Torvanel, jeu de plateau pour deux joueurs sur un même ordinateur.\n"
                       "Sans option, ouvre la fenêtre du jeu\u00A0; avec une partie enregistrée, l'ouvre\n"
                       "pour la revoir.\n"
                       "\n"
                       "Options\u00A0:\n")
                       .arg(Program);
    for (const QCommandLineOption* option : options.Listed())
        text += QStringLiteral("  %1  %2\n").arg(Spelling(*option), -int(width)).arg(option->description());
    text += QStringLiteral("\nLes options de Qt (-platform, -style, -reverse...) sont aussi acceptées.\n");
    return text;
}

// An option's name as the parser knows it: "--style=fusion" gives "style".
QString OptionName(const QString& arg) {
    qsizetype dashes = 0;
    while (dashes < arg.size() && dashes < 2 && arg[dashes] == u'-') ++dashes;
    return arg.mid(dashes).section(u'=', 0, 0);
}

// The arguments that stand for options: those before "--" that begin with a
// dash, "-" alone being a plain argument.
QStringList OptionArguments(const QStringList& args) {
    QStringList found;
    // The first argument is the program's name, hence mid(1).
    for (const QString& arg : args.mid(1)) {
        if (arg == QLatin1String("--")) break;
        if (arg.size() > 1 && arg.startsWith(u'-')) found << arg;
    }
    return found;
}

// Why the parser refused the line, in French, for the one line on stderr.
QString Complaint(const QCommandLineParser& parser, const QStringList& args, const TOptions& ours) {
    const QStringList options = OptionArguments(args);
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        // As the player typed it, without any "=value".
        QString typed = (unknown.first().size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + unknown.first();
        // The parser reports the bare name, without its dashes. Finding the argument again gives
        // back the player's spelling: "-foo=3" is quoted as "-foo", where the guess above would
        // say "--foo".
        for (const QString& arg : options)
            if (OptionName(arg) == unknown.first()) {
                typed = arg.section(u'=', 0, 0);
                break;
            }
        return QStringLiteral("option inconnue «\u00A0%1\u00A0»").arg(typed);
    }
    // The parser's other refusals: a value after a switch, none after an
    // option that needs one.
    for (qsizetype i = 0; i < options.size(); ++i) {
        const QString& arg = options[i];
        const QString name = OptionName(arg);
        const auto qt = std::find_if(std::begin(QtOptions), std::end(QtOptions),
                                     [&name](const TQtOption& o) { return name == QLatin1String(o.Name); });
        const auto listed = ours.Listed();
        const bool ourValue = std::any_of(listed.begin(), listed.end(), [&name](const QCommandLineOption* o) {
            return !o->valueName().isEmpty() && o->names().contains(name);
        });
        const bool takesValue = (qt != std::end(QtOptions) && qt->TakesValue) || ourValue;
        if (!takesValue && arg.contains(u'='))
            return QStringLiteral("l'option «\u00A0%1\u00A0» ne prend pas de valeur").arg(arg.section(u'=', 0, 0));
        // A value can only be missing at the very end of the line, since the parser takes whatever
        // follows such an option as its value: "torvanel --board" is caught here.
        if (takesValue && !arg.contains(u'=') && i == options.size() - 1 && args.last() == arg)
            return QStringLiteral("valeur manquante après «\u00A0%1\u00A0»").arg(arg);
    }
    return QStringLiteral("ligne de commande incorrecte");
}

TCommandLine Refusal(const QString& why) {
    TCommandLine line;
    line.StartGame = false;
    line.ExitCode = UsageExitCode;
    // One line, whatever the argument quoted holds.
    QString oneLine = why;
    oneLine.replace(u'\n', u' ').replace(u'\r', u' ');
    // Both values go in through one arg call, which substitutes them in a single pass; a "%1" or
    // "%2" inside the quoted argument therefore stays as typed.
    line.Err = QStringLiteral("%1\u00A0: %2 (%1 --help liste les options)\n").arg(Program, oneLine);
    return line;
}

// ExitCode keeps its default of 0: asking for the help or the version is a success.
TCommandLine Answer(const QString& text) {
    TCommandLine line;
    line.StartGame = false;
    line.Out = text;
    return line;
}

// Writes UTF-8 whatever the locale, and flushes at once so that the text is out before the program
// goes on or exits.
void Write(const QString& text, std::FILE* to) {
    if (text.isEmpty()) return;
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
    std::fflush(to);
}

}  // namespace

QString VersionLine() { return QStringLiteral("%1 %2").arg(Program, QString::fromUtf8(build::Version)); }

// The order of the checks sets which answer wins. A line the parser refuses is an error even with
// --help on it, while --help and then --version win over a second file or a bad board number:
// "--help --board abc" prints the help.
TCommandLine ReadCommandLine(const QStringList& args) {
    const TOptions options;
    QCommandLineParser parser;
    // "-platform" is one of Qt's options, not the letters p, l, a...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const QCommandLineOption* option : options.Listed()) parser.addOption(*option);
    for (const TQtOption& qt : QtOptions) {
        QCommandLineOption option(QString::fromLatin1(qt.Name));
        if (qt.TakesValue) option.setValueName(QStringLiteral("valeur"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    // parse only reports failure, whereas QCommandLineParser's process would print its own message
    // and end the program, and it expects an application object.
    if (!parser.parse(args)) return Refusal(Complaint(parser, args, options));
    if (parser.isSet(options.Help)) return Answer(HelpText(options));
    if (parser.isSet(options.Version)) return Answer(VersionLine() + u'\n');
    // One game record at most.
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) return Refusal(QStringLiteral("argument inattendu «\u00A0%1\u00A0»").arg(files[1]));
    TCommandLine line;
    if (!files.isEmpty()) line.RecordFile = files.first();
    if (parser.isSet(options.Board)) {
        // When the option is repeated, value gives the last one: "--board 5 --board 7" asks for
        // board 7.
        const QString value = parser.value(options.Board);
        const auto number = ParseBoardNumber(value.toStdString());
        if (!number)
            return Refusal(
                QStringLiteral("«\u00A0%1\u00A0» n'est pas un numéro de plateau (de 1 à 999999)").arg(value));
        line.Board = *number;
    }
    return line;
}

// argv is read and left unchanged, so QApplication can still find its own options there. The
// caller's TCommandLine is filled in even when the program is to stop.
std::optional<int> HandleCommandLine(int argc, char* argv[], TCommandLine* read) {
    QStringList args;
    for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    const TCommandLine line = ReadCommandLine(args);
    Write(line.Out, stdout);
    Write(line.Err, stderr);
    if (read) *read = line;
    if (line.StartGame) return std::nullopt;
    return line.ExitCode;
}

}  // namespace torvanel
