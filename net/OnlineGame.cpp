#include "net/OnlineGame.h"

#include <QString>
#include <cstdio>

namespace torvanel {

namespace {

// The side takes the action on the recorder: after the hand-overs the
// rules make first, or after none when it is the side's late yellow
// pellet. A turn passes only once its side said it was done (`closed`),
// unless the rules gave it up as it began; on a fresh board only the side
// named to begin may, unless the start leaves it open. The recorder is a
// trial copy: it may be left half-way on failure.
bool Play(TRecorder& r, int32_t side, const TTurnAction& a, bool closed, bool open, std::string* why) {
    auto fail = [why](const char* line) {
        if (why) *why = line;
        return false;
    };
    for (int handOvers = 0; handOvers < 3; ++handOvers) {
        const TPosition& p = r.Position();
        const int32_t mode = p.State.GameMode;
        if (mode == gmNoGame) return fail("la partie est finie");
        if (mode == side && p.Side == side) return r.Act(a, why);
        if (mode == side && a.Kind == TTurnActionKind::Yellow && !closed) return r.Act(a, why);
        // Only a hand-over may come before the action: on a fresh board, or
        // once the side whose turn it was has spent its budget and is done.
        if (mode != gmFreshBoard && p.Side == mode) return fail("ce n'est pas son tour");
        if (mode == gmFreshBoard && !open && side != p.Side) return fail("ce n'est pas à lui de commencer");
        if (mode != gmFreshBoard && handOvers == 0 && !closed && !r.Record().Turns.empty() &&
            !r.Record().Turns.back().Entries.empty())
            return fail("le tour précédent n'est pas fini");
        const int32_t next = mode == gmFreshBoard ? side : p.Side;
        if (!r.BeginTurn(next, why)) return false;
        const TPosition& q = r.Position();
        if (next != side && q.State.GameMode == next && q.Side == next) return fail("ce n'est pas son tour");
    }
    return fail("ce n'est pas son tour");
}

// The side's turn is under way in the record with its budget spent: all it
// may still do is take back, spend a late yellow pellet, or be done.
bool BudgetSpent(const TRecorder& r, int32_t side) {
    const TPosition& p = r.Position();
    return p.State.GameMode == side && p.Side != side && !r.Record().Turns.empty() &&
           r.Record().Turns.back().Side == side;
}

// The side's last action of its turn under way, taken back.
bool TakeBackOf(TRecorder& r, int32_t side) {
    const TGameRecord& rec = r.Record();
    if (rec.Turns.empty() || rec.Turns.back().Side != side || rec.Turns.back().Entries.empty()) return false;
    return r.TakeBack();
}

TReceived Refused(std::string line) {
    TReceived r;
    r.Kind = rkRefused;
    r.Line = std::move(line);
    return r;
}

// 64-bit FNV-1a of the record's text.
std::string HashOf(const TRecorder& rec) {
    uint64_t h = 1469598103934665603ull;
    for (const char c : FormatRecord(rec.Record())) {
        h ^= uint8_t(c);
        h *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// The invitation and its answers come before the game's own numbering.
bool OutsideTheGame(TGameMessageKind k) {
    return k == gmkInvite || k == gmkAccept || k == gmkDecline || k == gmkCancel;
}

}  // namespace

std::string BareAddress(const std::string& address) { return address.substr(0, address.find('/')); }

TOnlineGame::TOnlineGame(std::string game, std::string peer, int32_t side, const TPosition& start, bool sideOpen)
    : Id(std::move(game)), PeerJid(BareAddress(peer)), Open(sideOpen), Mine(side) {
    Rec.Start(start, sideOpen);
}

TGameMessage TOnlineGame::Next(TGameMessageKind kind, std::string text, bool proved) {
    TGameMessage m;
    m.Kind = kind;
    m.Game = Id;
    m.Seq = uint32_t(Sent.size()) + 1;
    m.Text = std::move(text);
    if (proved) m.Hash = RecordHash();
    Sent.push_back(m);
    ++Changes;
    return m;
}

void TOnlineGame::Moved() {
    Requests = 0;
    Answers = 0;
}

std::optional<TGameMessage> TOnlineGame::Act(const TTurnAction& a, std::string* why) {
    if (Stopped) {
        if (why) *why = "la partie est arrêtée";
        return std::nullopt;
    }
    TRecorder trial = Rec;
    if (!Play(trial, Mine, a, Closed, Open, why)) return std::nullopt;
    Rec = std::move(trial);
    Closed = false;
    Moved();
    return Next(gmkAction, DescribeTurnAction(Rec.Record().Turns.back().Entries.back().Action), true);
}

std::optional<TGameMessage> TOnlineGame::TakeBack(std::string* why) {
    if (Stopped || Closed || !TakeBackOf(Rec, Mine)) {
        if (why) *why = "rien à annuler";
        return std::nullopt;
    }
    Moved();
    return Next(gmkUndo, {}, true);
}

std::optional<TGameMessage> TOnlineGame::Done(std::string* why) {
    if (Stopped || Closed || !BudgetSpent(Rec, Mine)) {
        if (why) *why = "le tour n'est pas fini";
        return std::nullopt;
    }
    Closed = true;
    Moved();
    return Next(gmkDone, {}, true);
}

bool TOnlineGame::MayDo() const { return !Stopped && !Closed && BudgetSpent(Rec, Mine); }

TGameMessage TOnlineGame::Resign() { return Next(gmkResign, {}, true); }

TGameMessage TOnlineGame::Sync() {
    TGameMessage m = Next(gmkSync);
    m.Count = ReceivedCount();
    m.Hash = RecordHash();
    Sent.back() = m;
    // After a reconnection what was asked or answered may be lost.
    Asked = 0;
    Answers = 0;
    return m;
}

TGameMessage TOnlineGame::Halt() {
    Stopped = true;
    return Next(gmkStop);
}

std::string TOnlineGame::RecordHash() const { return HashOf(Rec); }

TReceived TOnlineGame::Stop(std::string line) {
    TReceived r;
    r.Kind = rkRefused;
    r.Line = std::move(line);
    r.Stopped = true;
    r.Reply.push_back(Halt());
    return r;
}

void TOnlineGame::Answer(uint32_t from, TReceived& r) {
    if (from > Sent.size() || ++Answers > MaxAnswers) return;
    for (uint32_t k = from; k <= Sent.size(); ++k) r.Reply.push_back(Sent[k - 1]);
}

TReceived TOnlineGame::Receive(const std::string& from, const TGameMessage& m) {
    if (BareAddress(from) != PeerJid) return Refused("Message d'un inconnu (" + BareAddress(from) + ") ignoré.");
    if (m.Game != Id) return Refused("Message d'une autre partie ignoré.");
    if (Stopped) return Refused("Message d'une partie arrêtée ignoré.");
    if (OutsideTheGame(m.Kind) || m.Seq == 0) return Refused("Message inattendu dans une partie en cours ignoré.");
    // The peer stopped the game: whatever came before, it ends here too. The
    // answer tells the peer's every program, whichever sent it.
    if (m.Kind == gmkStop) return Stop("votre adversaire l'a arrêtée, les deux parties ne concordant plus.");
    const uint32_t nextIn = ReceivedCount() + 1;
    if (m.Seq < nextIn) {
        // Sent again, it must be what was taken under its number: anything
        // else means that two programs speak for the peer, or that the two
        // sides no longer agree.
        if (!(Taken[m.Seq - 1] == m))
            return Stop("deux messages différents de l'adversaire portent le même numéro (" + std::to_string(m.Seq) +
                        ").");
        TReceived r;
        r.Kind = rkDuplicate;
        return r;
    }
    if (m.Seq > nextIn) {
        TReceived r;
        r.Kind = rkMissing;
        r.Line = "Des messages de l'adversaire manquent : ils sont redemandés.";
        // Asked once: what follows the gap until it is filled asks nothing more.
        if (Asked != nextIn) {
            Asked = nextIn;
            TGameMessage need = Next(gmkNeed);
            need.Count = nextIn;
            Sent.back() = need;
            r.Reply.push_back(need);
        }
        return r;
    }
    TReceived r;
    r.Kind = rkTaken;
    const int32_t peerSide = OtherSide(Mine);
    // Checked on a trial copy; taken only once the rules and the peer's
    // hash agree.
    TRecorder trial = Rec;
    bool closed = Closed, moved = true;
    switch (m.Kind) {
    case gmkAction: {
        const auto a = ParseTurnAction(m.Text);
        if (!a) return Stop("action illisible de l'adversaire (" + m.Text + ").");
        std::string why;
        if (!Play(trial, peerSide, *a, Closed, Open, &why))
            return Stop("action de l'adversaire refusée par les règles (" + m.Text + ", " + why + ").");
        closed = false;
        r.Action = trial.Record().Turns.back().Entries.back().Action;
        break;
    }
    case gmkUndo:
        if (Closed || !TakeBackOf(trial, peerSide)) return Stop("annulation de l'adversaire sans action à annuler.");
        r.TakenBack = true;
        break;
    case gmkDone:
        if (Closed || !BudgetSpent(Rec, peerSide)) return Stop("fin de tour de l'adversaire avant la fin de son tour.");
        closed = true;
        r.TurnOver = true;
        break;
    case gmkResign:
        break;
    case gmkNeed:
        if (m.Count > Sent.size())
            return Stop("l'adversaire attend des messages jamais envoyés (un autre programme sur votre compte ?).");
        moved = false;
        break;
    case gmkSync:
        if (m.Count > Sent.size()) return Stop("l'adversaire dit avoir reçu des messages jamais envoyés.");
        moved = false;
        break;
    default:
        return Stop("message inattendu de l'adversaire.");
    }
    if (moved && !m.Hash.empty() && m.Hash != HashOf(trial)) return Stop("les deux parties ne concordent plus.");
    if (!moved && ++Requests > MaxRequests) return Stop("l'adversaire envoie trop de demandes sans jouer.");
    if (m.Kind == gmkSync && (m.Count == Sent.size() || (m.Count + 1 == Sent.size() && Sent.back().Kind == gmkSync)) &&
        m.Hash != RecordHash()) {
        // Each side has all of the other's messages: the records must agree.
        return Stop("les deux parties ne concordent plus.");
    }
    Rec = std::move(trial);
    Closed = closed;
    if (m.Kind == gmkResign) Resigned = true;
    Taken.push_back(m);
    ++Changes;
    if (moved) Moved();
    if (m.Kind == gmkNeed) Answer(m.Count, r);
    if (m.Kind == gmkSync) Answer(m.Count + 1, r);
    return r;
}

namespace {

constexpr std::string_view SaveHeader = "torvanel-online 2";
// A game of thousands of actions stays far below.
constexpr size_t MaxSaveText = 4 << 20;

// The next line of the text, without its '\n'; false at the end or on a
// line that does not end.
bool NextLine(std::string_view& text, std::string_view& line) {
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) return false;
    line = text.substr(0, end);
    text.remove_prefix(end + 1);
    return true;
}

// The value of the line "name value".
std::optional<std::string_view> Field(std::string_view line, std::string_view name) {
    if (line.size() <= name.size() + 1 || line.substr(0, name.size()) != name || line[name.size()] != ' ')
        return std::nullopt;
    return line.substr(name.size() + 1);
}

// A count without leading zeros, at most nine digits.
std::optional<uint32_t> SavedCount(std::string_view s) {
    if (s.empty() || s.size() > 9 || (s.size() > 1 && s[0] == '0')) return std::nullopt;
    uint32_t v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + uint32_t(c - '0');
    }
    return v;
}

std::optional<bool> SavedFlag(std::string_view s) {
    if (s == "0") return false;
    if (s == "1") return true;
    return std::nullopt;
}

bool SavedPeer(std::string_view s) {
    const size_t at = s.find('@');
    if (at == 0 || at == std::string_view::npos || at + 1 == s.size() || s.size() > 1023) return false;
    for (const char c : s)
        if (uint8_t(c) <= ' ' || c == '/' || c == 0x7f) return false;
    return true;
}

}  // namespace

std::string TOnlineGame::SaveText() const {
    std::string out(SaveHeader);
    out += "\ngame " + Id;
    out += "\npeer " + PeerJid;
    out += Mine == sdGreen ? "\nside green" : "\nside blue";
    out += Open ? "\nopen 1" : "\nopen 0";
    out += "\nreceived " + std::to_string(ReceivedCount());
    out += Resigned ? "\nresigned 1" : "\nresigned 0";
    out += Closed ? "\nclosed 1\n" : "\nclosed 0\n";
    for (const TGameMessage& m : Sent) out += "sent " + FormatGameMessage(m).toStdString() + "\n";
    for (const TGameMessage& m : Taken) out += "got " + FormatGameMessage(m).toStdString() + "\n";
    out += FormatRecord(Rec.Record());
    return out;
}

std::optional<TOnlineGame> TOnlineGame::Restore(std::string_view text, std::string* why) {
    std::string_view line;
    int lineNo = 0;
    auto fail = [&](const std::string& reason) -> std::optional<TOnlineGame> {
        if (why) *why = "partie en ligne illisible, ligne " + std::to_string(lineNo) + " : " + reason;
        return std::nullopt;
    };
    if (text.size() > MaxSaveText) return fail("texte trop long");
    auto next = [&](std::string_view name) -> std::optional<std::string_view> {
        ++lineNo;
        if (!NextLine(text, line)) return std::nullopt;
        return Field(line, name);
    };
    ++lineNo;
    if (!NextLine(text, line) || line != SaveHeader) return fail("en-tête attendu");
    const auto game = next("game");
    if (!game || game->size() != 32 || game->find_first_not_of("0123456789abcdef") != std::string_view::npos)
        return fail("identifiant de partie attendu");
    const auto peer = next("peer");
    if (!peer || !SavedPeer(*peer)) return fail("adresse de l'adversaire attendue");
    const auto side = next("side");
    if (!side || (*side != "blue" && *side != "green")) return fail("camp attendu");
    const auto open = next("open");
    const auto openFlag = open ? SavedFlag(*open) : std::nullopt;
    if (!openFlag) return fail("0 ou 1 attendu");
    const auto received = next("received");
    const auto receivedCount = received ? SavedCount(*received) : std::nullopt;
    if (!receivedCount) return fail("nombre de messages reçus attendu");
    const auto resigned = next("resigned");
    const auto resignedFlag = resigned ? SavedFlag(*resigned) : std::nullopt;
    if (!resignedFlag) return fail("0 ou 1 attendu");
    const auto closed = next("closed");
    const auto closedFlag = closed ? SavedFlag(*closed) : std::nullopt;
    if (!closedFlag) return fail("0 ou 1 attendu");
    // The messages sent, then those of the peer taken: each of this game, in
    // the order of its numbers.
    std::vector<TGameMessage> sent, got;
    for (;;) {
        ++lineNo;
        const std::string_view rest = text;
        if (!NextLine(text, line)) return fail("enregistrement attendu");
        const bool mine = got.empty() && Field(line, "sent");
        const auto element = mine ? Field(line, "sent") : Field(line, "got");
        if (!element) {
            // The record, to the end of the text.
            text = rest;
            break;
        }
        std::string reason;
        const auto m = ParseGameMessage(QString::fromUtf8(element->data(), qsizetype(element->size())), &reason);
        if (!m) return fail("message illisible (" + reason + ")");
        std::vector<TGameMessage>& into = mine ? sent : got;
        if (m->Game != *game || m->Seq != into.size() + 1 || OutsideTheGame(m->Kind))
            return fail("message hors de la partie ou de l'ordre");
        into.push_back(*m);
    }
    if (got.size() != *receivedCount) return fail("nombre de messages reçus différent de ceux gardés");
    TRecordError error;
    const auto record = ParseRecord(text, &error);
    if (!record) {
        lineNo += error.Line - 1;
        return fail("enregistrement refusé (" + error.Reason + ")");
    }
    TOnlineGame g(std::string(*game), std::string(*peer), *side == "green" ? sdGreen : sdBlue, record->Start,
                  *openFlag);
    std::string reason;
    if (!g.Rec.Replay(*record, &reason)) return fail("enregistrement refusé (" + reason + ")");
    // A record of no turn yet is as open as the game was made.
    if (record->Turns.empty()) g.Rec.Start(record->Start, *openFlag);
    g.Taken = std::move(got);
    g.Sent = std::move(sent);
    g.Resigned = *resignedFlag;
    g.Closed = *closedFlag;
    // Done only where a turn's budget is spent.
    if (g.Closed && !BudgetSpent(g.Rec, sdBlue) && !BudgetSpent(g.Rec, sdGreen))
        return fail("fin de tour hors de propos");
    return g;
}

}  // namespace torvanel
