// Online play measured through a real Prosody on loopback, with TLS, started
// by scripts/xmpp-server.sh in a temporary folder and stopped at the end.
//
//   torvanel_net_bench latency [ACTIONS]
//       one game between two clients, one action at a time: the time from
//       an action complete on one side to the same action received and
//       checked by the rules on the other (median, 99th percentile)
//   torvanel_net_bench load [GAMES] [SECONDS] [PACE_MS]
//       GAMES games at once between headless clients in this process, each
//       side acting PACE_MS on average (0: at once) after the other side's
//       action arrived: every action delivered once, the throughput, the
//       latency under that load, the clients' memory per game
//   torvanel_net_bench idle [SECONDS]
//       one connected client left alone: its wake-ups (voluntary context
//       switches of all its threads) and CPU over SECONDS
//
// The clients are the game's own (TXmppLink: the network thread, reports on
// the owner's thread) and each side checks what it receives with
// TOnlineGame, as the window does.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "net/OnlineGame.h"
#include "net/XmppLink.h"
#include "rules/NewBoard.h"

namespace torvanel {
namespace {

using TClock = std::chrono::steady_clock;

double MsSince(TClock::time_point t) { return std::chrono::duration<double, std::milli>(TClock::now() - t).count(); }

bool WaitFor(const std::function<bool()>& done, int ms) {
    // Sleeps until an event comes: processEvents with a time limit would
    // spin. The timer wakes the loop to look at the deadline.
    QDeadlineTimer deadline(ms);
    QTimer wake;
    wake.start(50);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

// The server of the run, in a folder of its own, stopped with the object.
class TServer {
public:
    TServer() {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        Port = probe.serverPort();
        probe.close();
        Up = Script({QStringLiteral("start"), Dir.path(), QString::number(Port)});
    }
    ~TServer() {
        if (Up) Script({QStringLiteral("stop"), Dir.path()});
    }
    TServer(const TServer&) = delete;
    TServer& operator=(const TServer&) = delete;

    bool IsUp() const { return Up; }
    QString Pid() const {
        QFile f(Dir.path() + QStringLiteral("/prosody.pid"));
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll().trimmed()) : QString();
    }

    // A new account with a random password; its address and password.
    std::optional<TXmppAccount> Add(const QString& name) {
        TXmppAccount a;
        a.Jid = name + QStringLiteral("@localhost");
        a.Password = QString::number(QRandomGenerator::system()->generate64(), 36);
        a.Host = QStringLiteral("127.0.0.1");
        a.Port = Port;
        a.CaFile = Dir.path() + QStringLiteral("/ca.pem");
        if (!Script({QStringLiteral("add"), Dir.path(), name}, a.Password.toUtf8() + "\n")) return std::nullopt;
        return a;
    }

private:
    static bool Script(const QStringList& args, const QByteArray& input = {}) {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QStringLiteral("bash"),
                QStringList{QStringLiteral(TORVANEL_SOURCE_DIR "/scripts/xmpp-server.sh")} + args);
        if (!p.waitForStarted()) return false;
        p.write(input);
        p.closeWriteChannel();
        return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    QTemporaryDir Dir;
    quint16 Port = 0;
    bool Up = false;
};

TPosition NewStart(uint32_t seed) {
    TDoorGrid doors{};
    TRandom rng(seed);
    DrawNewDoors(doors, rng);
    return FreshPosition(doors, 1 + int32_t(seed % 2));
}

std::string GameId(uint32_t n) {
    char id[33];
    std::snprintf(id, sizeof id, "%032x", n + 1);
    return id;
}

// One side of a game: its connection and what it checks.
struct TSide {
    TXmppLink Link;
    QString Self, Peer;  // full addresses
    std::optional<TOnlineGame> Game;
    uint64_t Taken = 0, Duplicates = 0, Refused = 0, Missing = 0;
    bool Connected = false;
    // Called once an action of the peer is taken, and once the peer handed
    // the turn over.
    std::function<void()> OnTaken, OnTurnOver;

    TSide() {
        Link.Connected = [this] { Connected = true; };
        Link.Failed = [this](TXmppFailure, const QString& detail, const QString&) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(Self), qPrintable(detail));
        };
        Link.GameReceived = [this](const QString& from, const QString& payload) {
            const auto m = ParseGameMessage(payload);
            if (!m || !Game) {
                ++Refused;
                return;
            }
            const TReceived r = Game->Receive(from.toStdString(), *m);
            for (const TGameMessage& reply : r.Reply) Send(reply);
            switch (r.Kind) {
            case rkTaken:
                if (r.Action) {
                    ++Taken;
                    if (OnTaken) OnTaken();
                }
                if (r.TurnOver && OnTurnOver) OnTurnOver();
                break;
            case rkDuplicate:
                ++Duplicates;
                break;
            case rkRefused:
                ++Refused;
                break;
            case rkMissing:
                ++Missing;
                break;
            }
        };
    }
    void Send(const TGameMessage& m) { Link.SendGame(Peer, FormatGameMessage(m), {}); }
};

// A game between two sides, one action in flight at a time.
struct TPair {
    TSide Blue, Green;
    uint32_t Number = 0, Round = 0;
    std::mt19937 Pick;
    bool InFlight = false;
    TClock::time_point SentAt, NextAt;
    uint64_t Sent = 0;

    void NewGame(uint32_t number) {
        Number = number;
        const TPosition start = NewStart(number * 7919u + Round);
        const std::string id = GameId(number * 1000u + Round++);
        Blue.Game.emplace(id, Green.Self.section(u'/', 0, 0).toStdString(), sdBlue, start, true);
        Green.Game.emplace(id, Blue.Self.section(u'/', 0, 0).toStdString(), sdGreen, start, true);
    }

    // The next action of the side to play, sent; false when the game is
    // over (a new one is begun) or nobody can act.
    // Act, over a new game when this one is over.
    void ActSoon() {
        for (int i = 0; i < 10 && !Act(); ++i) {
        }
    }

    bool Act() {
        const TPosition& p = Blue.Game->Recorder().Position();
        const TPosition toPlay = PositionToPlay(p);
        const std::vector<TTurnAction> offered =
            p.State.GameMode == gmNoGame ? std::vector<TTurnAction>{} : TurnActionsToPlay(toPlay);
        if (offered.empty()) {
            NewGame(Number);
            return false;
        }
        TSide& me = toPlay.Side == sdBlue ? Blue : Green;
        TSide& other = toPlay.Side == sdBlue ? Green : Blue;
        // The side whose budget is spent hands the turn over first, as the
        // window does a moment after its last action; the next action goes
        // once the other side has it (OnTurnOver), not counted as one.
        if (other.Game->MayDo()) {
            const auto done = other.Game->Done();
            if (!done) return false;
            InFlight = true;
            other.Send(*done);
            return true;
        }
        SentAt = TClock::now();
        const auto m = me.Game->Act(offered[Pick() % offered.size()]);
        if (!m) return false;
        InFlight = true;
        ++Sent;
        me.Send(*m);
        return true;
    }
};

struct TFigures {
    std::vector<double> Ms;
    void Add(double ms) { Ms.push_back(ms); }
    double At(double q) {
        if (Ms.empty()) return 0;
        std::sort(Ms.begin(), Ms.end());
        return Ms[std::min(Ms.size() - 1, size_t(q * double(Ms.size())))];
    }
    void Print(const char* what) {
        std::printf("%s: %zu actions, median %.2f ms, 90th %.2f ms, 99th %.2f ms, max %.2f ms\n", what, Ms.size(),
                    At(0.5), At(0.9), At(0.99), At(1.0));
    }
};

long RssKiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Connects the pair's two sides as the accounts' given resources.
void Connect(TPair& pair, TXmppAccount blue, TXmppAccount green, const QString& resource) {
    blue.Jid += u'/' + resource;
    green.Jid += u'/' + resource;
    pair.Blue.Self = blue.Jid;
    pair.Green.Self = green.Jid;
    pair.Blue.Peer = green.Jid;
    pair.Green.Peer = blue.Jid;
    pair.Blue.Link.Connect(blue);
    pair.Green.Link.Connect(green);
}

// Voluntary context switches of every thread of this process, and its CPU
// time in clock ticks.
struct TUsage {
    long Switches = 0, Ticks = 0;
    QStringList PerThread;
};

TUsage Usage(const QString& pid = QStringLiteral("self")) {
    TUsage u;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& t : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(t + QStringLiteral("/status")));
        QFile comm(tasks.filePath(t + QStringLiteral("/comm")));
        if (!status.open(QIODevice::ReadOnly) || !comm.open(QIODevice::ReadOnly)) continue;
        const QString name = QString::fromUtf8(comm.readAll().trimmed());
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:")) {
                const long n = line.mid(24).trimmed().toLong();
                u.Switches += n;
                u.PerThread << QStringLiteral("%1=%2").arg(name).arg(n);
            }
    }
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray s = stat.readAll();
        const QList<QByteArray> fields = s.mid(s.lastIndexOf(')') + 2).split(' ');
        u.Ticks = fields.value(11).toLong() + fields.value(12).toLong();
    }
    return u;
}

int Latency(int actions) {
    TServer server;
    if (!server.IsUp()) return 1;
    const auto alice = server.Add(QStringLiteral("alice")), bob = server.Add(QStringLiteral("bob"));
    if (!alice || !bob) return 1;
    TPair pair;
    pair.Pick.seed(1);
    Connect(pair, *alice, *bob, QStringLiteral("bench"));
    if (!WaitFor([&] { return pair.Blue.Connected && pair.Green.Connected; }, 60000)) return 1;
    pair.NewGame(0);
    TFigures figures;
    for (TSide* side : {&pair.Blue, &pair.Green}) {
        side->OnTaken = [&] {
            figures.Add(MsSince(pair.SentAt));
            pair.InFlight = false;
        };
        side->OnTurnOver = [&] { pair.InFlight = false; };
    }
    // A few actions to warm up, not counted.
    bool warm = false;
    while (!warm || figures.Ms.size() < size_t(actions)) {
        if (!warm && figures.Ms.size() >= 20) {
            figures.Ms.clear();
            warm = true;
        }
        if (!pair.Act()) continue;
        if (!WaitFor([&] { return !pair.InFlight; }, 10000)) {
            std::fprintf(stderr, "an action was not delivered\n");
            return 1;
        }
    }
    figures.Print("latency, one game");
    const uint64_t wrong = pair.Blue.Refused + pair.Green.Refused + pair.Blue.Duplicates + pair.Green.Duplicates +
                           pair.Blue.Missing + pair.Green.Missing;
    std::printf("refused, duplicate or missing: %llu\n", static_cast<unsigned long long>(wrong));
    return wrong == 0 ? 0 : 1;
}

int Load(int games, int seconds, int paceMs) {
    TServer server;
    if (!server.IsUp()) return 1;
    // Ten games per pair of accounts, each side a resource of its own: the
    // accounts are made by Prosody's own tool, which takes a while each.
    constexpr int PerAccount = 10;
    const int accounts = (games + PerAccount - 1) / PerAccount;
    std::vector<TXmppAccount> blues, greens;
    QElapsedTimer made;
    made.start();
    for (int i = 0; i < accounts; ++i) {
        const auto b = server.Add(QStringLiteral("blue%1").arg(i)), g = server.Add(QStringLiteral("green%1").arg(i));
        if (!b || !g) return 1;
        blues.push_back(*b);
        greens.push_back(*g);
    }
    std::printf("%d accounts made in %.1f s\n", 2 * accounts, double(made.elapsed()) / 1000);
    const long rssBefore = RssKiB();
    std::vector<std::unique_ptr<TPair>> pairs;
    bool acting = false;
    TFigures figures;
    std::mt19937 pace(2);
    auto nextAt = [&] {
        return TClock::now() + std::chrono::milliseconds(paceMs > 0 ? int(pace() % uint32_t(2 * paceMs + 1)) : 0);
    };
    QElapsedTimer connecting;
    connecting.start();
    for (int g = 0; g < games; ++g) {
        auto pair = std::make_unique<TPair>();
        pair->Pick.seed(uint32_t(g));
        TPair* p = pair.get();
        for (TSide* side : {&p->Blue, &p->Green}) {
            side->OnTaken = [&figures, &nextAt, &acting, paceMs, p] {
                figures.Add(MsSince(p->SentAt));
                p->InFlight = false;
                p->NextAt = nextAt();
                // Without a pace, the answer goes out at once.
                if (paceMs == 0 && acting) p->ActSoon();
            };
            // The turn handed over: the side to play thinks as long as after
            // an action of the other.
            side->OnTurnOver = [&nextAt, &acting, paceMs, p] {
                p->InFlight = false;
                p->NextAt = nextAt();
                if (paceMs == 0 && acting) p->ActSoon();
            };
        }
        Connect(*pair, blues[size_t(g / PerAccount)], greens[size_t(g / PerAccount)], QStringLiteral("g%1").arg(g));
        pair->NewGame(uint32_t(g));
        pairs.push_back(std::move(pair));
        // The clients come in batches, as players do: hundreds of TLS
        // handshakes at once would only measure the server's queue.
        if (g % 10 == 9)
            WaitFor(
                [&] {
                    return std::all_of(pairs.begin(), pairs.end(),
                                       [](const auto& q) { return q->Blue.Connected && q->Green.Connected; });
                },
                30000);
    }
    const bool up = WaitFor(
        [&] {
            return std::all_of(pairs.begin(), pairs.end(),
                               [](const auto& p) { return p->Blue.Connected && p->Green.Connected; });
        },
        180000);
    if (!up) {
        std::fprintf(stderr, "not every client connected\n");
        return 1;
    }
    std::printf("%d clients connected in %.1f s\n", 2 * games, double(connecting.elapsed()) / 1000);
    const long rssConnected = RssKiB();
    for (auto& p : pairs) p->NextAt = nextAt();
    // Every game whose time has come acts; one action in flight per game.
    acting = true;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (!acting) return;
        const auto now = TClock::now();
        for (auto& p : pairs)
            if (!p->InFlight && p->NextAt <= now && !p->Act()) p->NextAt = now;
    });
    const TUsage clientsBefore = Usage(), serverBefore = Usage(server.Pid());
    QElapsedTimer run;
    run.start();
    if (paceMs > 0)
        tick.start();
    else
        for (auto& p : pairs) p->ActSoon();
    WaitFor([&] { return run.elapsed() >= seconds * 1000; }, seconds * 1000 + 1000);
    acting = false;
    tick.stop();
    const double elapsed = double(run.elapsed()) / 1000;
    const TUsage clientsAfter = Usage(), serverAfter = Usage(server.Pid());
    const bool drained = WaitFor(
        [&] { return std::none_of(pairs.begin(), pairs.end(), [](const auto& p) { return p->InFlight; }); }, 30000);
    const long rssPlayed = RssKiB();
    uint64_t sent = 0, taken = 0, wrong = 0, disagree = 0;
    for (const auto& p : pairs) {
        sent += p->Sent;
        taken += p->Blue.Taken + p->Green.Taken;
        wrong += p->Blue.Refused + p->Green.Refused + p->Blue.Duplicates + p->Green.Duplicates + p->Blue.Missing +
                 p->Green.Missing;
        disagree += FormatRecord(p->Blue.Game->Recorder().Record()) != FormatRecord(p->Green.Game->Recorder().Record());
    }
    std::printf(
        "%d games, %.1f s, pace %d ms: %llu actions sent, %llu taken, %llu refused/duplicate/missing, %llu "
        "records apart%s\n",
        games, elapsed, paceMs, static_cast<unsigned long long>(sent), static_cast<unsigned long long>(taken),
        static_cast<unsigned long long>(wrong), static_cast<unsigned long long>(disagree),
        drained ? "" : ", NOT DRAINED");
    std::printf("throughput: %.0f actions/s; CPU while playing: clients %ld ms, Prosody %ld ms\n",
                double(taken) / elapsed, (clientsAfter.Ticks - clientsBefore.Ticks) * 10,
                (serverAfter.Ticks - serverBefore.Ticks) * 10);
    figures.Print("latency under load");
    std::printf(
        "memory: %ld KiB before the clients, %ld KiB connected, %ld KiB after play: %.1f KiB per game "
        "(two clients), %.1f KiB per client\n",
        rssBefore, rssConnected, rssPlayed, double(rssPlayed - rssBefore) / games,
        double(rssPlayed - rssBefore) / (2.0 * games));
    return sent == taken && wrong == 0 && disagree == 0 && drained ? 0 : 1;
}

int Idle(int seconds) {
    TServer server;
    if (!server.IsUp()) return 1;
    const auto alice = server.Add(QStringLiteral("alice"));
    if (!alice) return 1;
    TXmppLink link;
    bool connected = false;
    link.Connected = [&] { connected = true; };
    link.Connect(*alice);
    if (!WaitFor([&] { return connected; }, 60000)) return 1;
    WaitFor([] { return false; }, 2000);
    const TUsage before = Usage();
    // The one wake-up of this thread that ends the measure is counted too.
    QTimer::singleShot(seconds * 1000, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    const TUsage after = Usage();
    std::printf("idle connected client, %d s: %ld wake-ups (before: %s; after: %s), %ld ms of CPU\n", seconds,
                after.Switches - before.Switches, qPrintable(before.PerThread.join(u' ')),
                qPrintable(after.PerThread.join(u' ')), (after.Ticks - before.Ticks) * 10);
    return 0;
}

}  // namespace
}  // namespace torvanel

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    const QString mode = args.value(0);
    auto number = [&](int i, int fallback) { return args.size() > i ? args[i].toInt() : fallback; };
    if (mode == QLatin1String("latency")) return torvanel::Latency(number(1, 2000));
    if (mode == QLatin1String("load")) return torvanel::Load(number(1, 200), number(2, 60), number(3, 500));
    if (mode == QLatin1String("idle")) return torvanel::Idle(number(1, 130));
    std::fprintf(stderr,
                 "usage: torvanel_net_bench latency [ACTIONS] | load [GAMES] [SECONDS] [PACE_MS] | idle "
                 "[SECONDS]\n");
    return 2;
}
