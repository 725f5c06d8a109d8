#include "net/OnlineGame.h"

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

}  // namespace

std::string BareAddress(const std::string& address) { return address.substr(0, address.find('/')); }

TOnlineGame::TOnlineGame(std::string game, std::string peer, int32_t side, const TPosition& start, bool sideOpen)
    : Id(std::move(game)), Peer(BareAddress(peer)), Mine(side), Open(sideOpen) {
    Rec.Start(start, sideOpen);
}

TGameMessage TOnlineGame::Next(TGameMessageKind kind, std::string text) {
    TGameMessage m;
    m.Kind = kind;
    m.Game = Id;
    m.Seq = uint32_t(Sent.size()) + 1;
    m.Text = std::move(text);
    Sent.push_back(m);
    return m;
}

std::optional<TGameMessage> TOnlineGame::Act(const TTurnAction& a, std::string* why) {
    TRecorder trial = Rec;
    if (!Play(trial, Mine, a, Closed, Open, why)) return std::nullopt;
    Rec = std::move(trial);
    Closed = false;
    return Next(gmkAction, DescribeTurnAction(Rec.Record().Turns.back().Entries.back().Action));
}

std::optional<TGameMessage> TOnlineGame::TakeBack(std::string* why) {
    if (Closed || !TakeBackOf(Rec, Mine)) {
        if (why) *why = "rien à annuler";
        return std::nullopt;
    }
    return Next(gmkUndo);
}

std::optional<TGameMessage> TOnlineGame::Done(std::string* why) {
    if (Closed || !BudgetSpent(Rec, Mine)) {
        if (why) *why = "le tour n'est pas fini";
        return std::nullopt;
    }
    Closed = true;
    return Next(gmkDone);
}

bool TOnlineGame::MayDo() const { return !Closed && BudgetSpent(Rec, Mine); }

TGameMessage TOnlineGame::Resign() { return Next(gmkResign); }

TGameMessage TOnlineGame::Sync() {
    TGameMessage m = Next(gmkSync);
    m.Count = ReceivedCount();
    m.Hash = RecordHash();
    Sent.back() = m;
    return m;
}

std::string TOnlineGame::RecordHash() const {
    uint64_t h = 1469598103934665603ull;
    for (const char c : FormatRecord(Rec.Record())) {
        h ^= uint8_t(c);
        h *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

TReceived TOnlineGame::Receive(const std::string& from, const TGameMessage& m) {
    if (BareAddress(from) != Peer) return Refused("Message d'un inconnu (" + BareAddress(from) + ") ignoré.");
    if (m.Game != Id) return Refused("Message d'une autre partie ignoré.");
    if (m.Seq < NextIn) {
        TReceived r;
        r.Kind = rkDuplicate;
        return r;
    }
    if (m.Seq > NextIn) {
        TReceived r;
        r.Kind = rkMissing;
        r.Line = "Des messages de l'adversaire manquent : ils sont redemandés.";
        TGameMessage need = Next(gmkNeed);
        need.Count = NextIn;
        Sent.back() = need;
        r.Reply.push_back(need);
        return r;
    }
    TReceived r;
    r.Kind = rkTaken;
    const int32_t peerSide = OtherSide(Mine);
    switch (m.Kind) {
    case gmkAction: {
        const auto a = ParseTurnAction(m.Text);
        if (!a) return Refused("Action illisible de l'adversaire refusée.");
        TRecorder trial = Rec;
        std::string why;
        if (!Play(trial, peerSide, *a, Closed, Open, &why))
            return Refused("Action de l'adversaire refusée par les règles (" + m.Text + ").");
        Rec = std::move(trial);
        Closed = false;
        r.Action = Rec.Record().Turns.back().Entries.back().Action;
        break;
    }
    case gmkUndo:
        if (Closed || !TakeBackOf(Rec, peerSide))
            return Refused("Annulation de l'adversaire refusée : rien à annuler.");
        r.TakenBack = true;
        break;
    case gmkDone:
        if (Closed || !BudgetSpent(Rec, peerSide))
            return Refused("Fin de tour de l'adversaire refusée : son tour n'est pas fini.");
        Closed = true;
        r.TurnOver = true;
        break;
    case gmkResign:
        Resigned = true;
        break;
    case gmkNeed:
        if (m.Count > Sent.size()) return Refused("Demande de messages jamais envoyés refusée.");
        for (uint32_t k = m.Count; k <= Sent.size(); ++k) r.Reply.push_back(Sent[k - 1]);
        break;
    case gmkSync:
        if (m.Count > Sent.size()) return Refused("L'adversaire dit avoir reçu des messages jamais envoyés.");
        if (m.Count == Sent.size() || (m.Count + 1 == Sent.size() && Sent.back().Kind == gmkSync)) {
            // Each side has all of the other's messages: the records must agree.
            if (m.Hash != RecordHash()) return Refused("Les deux parties ne concordent plus : la partie est arrêtée.");
        } else {
            for (uint32_t k = m.Count + 1; k <= Sent.size(); ++k) r.Reply.push_back(Sent[k - 1]);
        }
        break;
    default:
        return Refused("Message inattendu dans une partie en cours ignoré.");
    }
    ++NextIn;
    return r;
}

}  // namespace torvanel
