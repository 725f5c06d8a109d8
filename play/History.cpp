/*
 * Turns a history of finished games into text and back, checks that a game's sides, end and record
 * agree, and tallies results by opponent. ReadHistory checks the header, cuts the body into games
 * and hands each one to ParseEntry, which reads its parts and then runs CheckHistoryEntry on the
 * whole. A refused game marks the result damaged while the others are kept. FormatHistory writes
 * what it holds without checking, so an entry has to pass CheckHistoryEntry before it is added if
 * its text is to be read back.
 */
#include "play/History.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <map>
#include <tuple>

namespace torvanel {

namespace {

// The space belongs to the match: a bare "game" or "games" opens no entry, and the time starts
// right after it.
constexpr std::string_view GameLine = "game ";

struct TSideName {
    int32_t Side;
    std::string_view Word;
};
constexpr TSideName SideNames[] = {{1, "blue"}, {2, "green"}};

// Any side but 1 gives "green", so callers keep 0 away from it: FormatHistory writes no word at
// all for side 0.
std::string_view SideWord(int32_t side) { return side == 1 ? "blue" : "green"; }

// 0 is no side, which ParseEntry takes as an end that does not read.
int32_t SideFromWord(std::string_view w) {
    for (const TSideName& n : SideNames)
        if (n.Word == w) return n.Side;
    return 0;
}

struct TEndName {
    TGameEnd End;
    std::string_view Word;
    bool HasSide;  // followed by a side, or (Abandoned) may be
};
constexpr TEndName EndNames[] = {
    {TGameEnd::Won, "won", true}, {TGameEnd::Abandoned, "abandoned", true}, {TGameEnd::Stopped, "stopped", false}};

std::string_view EndWord(TGameEnd end) {
    for (const TEndName& n : EndNames)
        if (n.End == end) return n.Word;
    return "";
}

// 1 to 32 ASCII letters. With no space or line break possible, the key can close a side's line and
// be read back as the whole rest of it.
bool LevelKey(std::string_view k) {
    return !k.empty() && k.size() <= 32 && std::all_of(k.begin(), k.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// name@server as the online dialog takes it: printable, no space, no
// resource, one '@' with something on both sides.
bool BareAddress(std::string_view a) {
    // The shortest address is of the form "a@b", three characters.
    if (a.size() < 3 || a.size() > 256) return false;
    const size_t at = a.find('@');
    if (at == 0 || at == std::string_view::npos || at + 1 == a.size() || a.find('@', at + 1) != std::string_view::npos)
        return false;
    // The cast matters where char is signed: a UTF-8 byte above 0x7F would be negative there and
    // fail the comparison with the space.
    return std::all_of(a.begin(), a.end(),
                       [](char c) { return static_cast<unsigned char>(c) > ' ' && c != '/' && c != 0x7F; });
}

// Writes only the field its kind uses; ParseSide reads it back if the side passes ValidSide.
std::string FormatSide(const THistorySide& s) {
    switch (s.Kind) {
    case TSeatKind::Computer:
        return "computer " + s.Level;
    case TSeatKind::Online:
        return "online " + s.Address;
    default:
        return "person";
    }
}

// Splits at the first space only, so a second space or a trailing one stays in the rest and is
// refused by LevelKey or BareAddress.
std::optional<THistorySide> ParseSide(std::string_view text) {
    THistorySide s;
    if (text == "person") return s;
    const size_t space = text.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const std::string_view kind = text.substr(0, space), rest = text.substr(space + 1);
    if (kind == "computer" && LevelKey(rest)) {
        s.Kind = TSeatKind::Computer;
        s.Level = rest;
        return s;
    }
    if (kind == "online" && BareAddress(rest)) {
        s.Kind = TSeatKind::Online;
        s.Address = rest;
        return s;
    }
    return std::nullopt;
}

// The field a kind does not use must be empty: FormatSide would drop it, and the game read back
// would no longer equal the one written.
bool ValidSide(const THistorySide& s) {
    switch (s.Kind) {
    case TSeatKind::Person:
        return s.Level.empty() && s.Address.empty();
    case TSeatKind::Computer:
        return LevelKey(s.Level) && s.Address.empty();
    case TSeatKind::Online:
        return BareAddress(s.Address) && s.Level.empty();
    }
    return false;
}

// ASCII letters only; the other bytes of an address stay as they are.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// The next line of the text without its '\n', or nothing at the end; a last
// line without '\n' is returned with cut set.
std::optional<std::string_view> NextLine(std::string_view text, size_t& at, bool& cut) {
    // From "a\nb" come "a" with at 2, then "b" with at 3 and cut set, then nothing. An empty line
    // comes back as an empty view, not as the end. The views point into text, and cut is never
    // reset here.
    if (at >= text.size()) return std::nullopt;
    const size_t end = text.find('\n', at);
    std::string_view line;
    if (end == std::string_view::npos) {
        line = text.substr(at);
        at = text.size();
        cut = true;
    } else {
        line = text.substr(at, end - at);
        at = end + 1;
    }
    return line;
}

bool Fail(std::string* why, const char* reason) {
    if (why) *why = reason;
    return false;
}

// One game: its four lines and its record's text, each line with its '\n'.
std::optional<THistoryEntry> ParseEntry(const std::vector<std::string_view>& lines, const std::string& recordText,
                                        std::string* why) {
    auto refuse = [why](const char* reason) -> std::optional<THistoryEntry> {
        Fail(why, reason);
        return std::nullopt;
    };
    // ReadHistory puts a line starting with GameLine first, so the substr below stays in range; an
    // empty time is refused by ParseUtc.
    if (lines.size() < 4) return refuse("a game without its sides and its end");
    THistoryEntry e;
    const auto when = ParseUtc(lines[0].substr(GameLine.size()));
    if (!when) return refuse("a game's time does not read");
    e.When = *when;
    THistorySide* sides[] = {&e.Blue, &e.Green};
    for (int i = 0; i < 2; ++i) {
        const std::string_view word = SideWord(i + 1);
        const std::string_view line = lines[1 + size_t(i)];
        // The length is tested before the character after the word is read: a line of just "blue"
        // has none at index 4.
        if (line.substr(0, word.size()) != word || line.size() <= word.size() || line[word.size()] != ' ')
            return refuse("a game's side does not read");
        const auto side = ParseSide(line.substr(word.size() + 1));
        if (!side) return refuse("a game's side does not read");
        *sides[i] = *side;
    }
    const std::string_view end = lines[3];
    if (end.substr(0, 4) != "end ") return refuse("a game's end does not read");
    const std::string_view rest = end.substr(4);
    bool read = false;
    // "won green" matches the first row up to its space and gives side 2. "abandoned" alone equals
    // its word and leaves side 0. "stopped blue" matches no row, since HasSide is false there.
    for (const TEndName& n : EndNames) {
        if (rest == n.Word) {
            e.End = n.End;
            // A bare "won" names no winner, so it stays unread and the game is refused.
            read = n.End != TGameEnd::Won;
        } else if (n.HasSide && rest.size() > n.Word.size() && rest.substr(0, n.Word.size()) == n.Word &&
                   rest[n.Word.size()] == ' ') {
            e.End = n.End;
            e.Side = SideFromWord(rest.substr(n.Word.size() + 1));
            read = e.Side != 0;
        }
        if (read) break;
    }
    if (!read) return refuse("a game's end does not read");
    // The parser sees this game's record alone, so the line it reports counts from the record's
    // start, not the file's.
    TRecordError error;
    auto record = ParseRecord(recordText, &error);
    if (!record) {
        if (why)
            *why = "a game's record does not read: " + std::to_string(error.Line) + ":" + std::to_string(error.Column) +
                   " " + error.Reason;
        return std::nullopt;
    }
    e.Record = std::move(*record);
    // Parts that read well one by one may still contradict each other, such as a "won" over an
    // unfinished record.
    if (!CheckHistoryEntry(e, why)) return std::nullopt;
    return e;
}

}  // namespace

int32_t TurnCount(const TGameRecord& r) {
    return int32_t(std::count_if(r.Turns.begin(), r.Turns.end(),
                                 [](const TRecordTurn& t) { return !t.Entries.empty() || t.GivenUpAtStart > 0; }));
}

bool CheckHistoryEntry(const THistoryEntry& e, std::string* why) {
    if (!ValidSide(e.Blue) || !ValidSide(e.Green)) return Fail(why, "a side is neither a person nor an opponent");
    // ResultTable depends on this: it takes the one side that is not a person as the opponent.
    if (e.Blue.Kind != TSeatKind::Person && e.Green.Kind != TSeatKind::Person)
        return Fail(why, "neither side is a person at this screen");
    // Side is a plain integer, so a value such as 3 has to be refused here; SideWord would write
    // it as "green".
    const bool sideSaid = e.Side == 1 || e.Side == 2;
    if ((e.End == TGameEnd::Won && !sideSaid) || (e.End == TGameEnd::Abandoned && e.Side != 0 && !sideSaid) ||
        (e.End == TGameEnd::Stopped && e.Side != 0))
        return Fail(why, "the end names no side that could end so");
    // The record is played through to its final position, where gmNoGame means that the last move
    // won.
    const auto end = ReplayRecord(e.Record, why);
    if (!end) return false;
    const bool won = end->State.GameMode == gmNoGame;
    if (won != (e.End == TGameEnd::Won)) return Fail(why, "the record does not end as the game did");
    // The side of the last turn made the winning move. The turns are looked at only once the
    // replay has shown a win.
    if (won && e.Record.Turns.back().Side != e.Side) return Fail(why, "the record's winner is the other side");
    return true;
}

void THistory::Add(THistoryEntry e) {
    List.push_back(std::move(e));
    // Keeps the last HistoryLimit games: with 501 held, the first one goes. ReadHistory adds
    // through here too, so a longer text keeps its newest games.
    if (List.size() > HistoryLimit) List.erase(List.begin(), List.end() - HistoryLimit);
}

std::string FormatHistory(const THistory& h) {
    std::string out(HistoryMagic);
    out += ' ' + std::to_string(HistoryVersion) + '\n';
    for (const THistoryEntry& e : h.Entries()) {
        out += std::string(GameLine) + FormatUtc(e.When) + '\n';
        out += "blue " + FormatSide(e.Blue) + '\n';
        out += "green " + FormatSide(e.Green) + '\n';
        out += "end " + std::string(EndWord(e.End));
        if (e.Side != 0) out += ' ' + std::string(SideWord(e.Side));
        out += '\n';
        // The record's text has to end with '\n', or the next "game " would not start a line and
        // ReadHistory would not see it.
        out += FormatRecord(e.Record);
    }
    return out;
}

THistoryRead ReadHistory(std::string_view text) {
    THistoryRead r;
    // Only the first reason is kept, however many faults follow.
    auto damaged = [&r](const std::string& why) {
        r.Status = hsDamaged;
        if (r.Error.empty()) r.Error = why;
    };
    if (text.size() > MaxHistoryFileSize) {
        damaged("file too large");
        return r;
    }
    size_t at = 0;
    bool cut = false;
    const auto header = NextLine(text, at, cut);
    const std::string magic = std::string(HistoryMagic) + ' ';
    // A header without its '\n' is refused, since its version may have lost digits: "1" could be
    // the start of "12".
    if (!header || cut || header->substr(0, magic.size()) != magic) {
        damaged("not a history of games");
        return r;
    }
    const std::string_view version = header->substr(magic.size());
    int32_t v = 0;
    const auto [end, ec] = std::from_chars(version.data(), version.data() + version.size(), v);
    // The number must fill the rest of the line, so "1x" fails, as do "01" and "-1". version[0] is
    // read only after a number was parsed, hence never from an empty view.
    if (ec != std::errc() || end != version.data() + version.size() || version[0] == '0' || v < 1) {
        damaged("not a history of games");
        return r;
    }
    // Decided before any game is looked at, so a newer text is not reported as damaged.
    if (v > HistoryVersion) {
        r.Status = hsNewer;
        r.Error = "written by a newer version";
        return r;
    }
    // The games, each from its "game" line to the next one; what stands
    // before the first is no game's.
    std::vector<std::string_view> lines;
    std::string record;
    bool stray = false, lineCut = false;
    // Ends the game being gathered, if there is one. It runs at each "game" line and once after
    // the loop, for the last game.
    auto close = [&] {
        if (lines.empty()) return;
        std::string why;
        // A cut line might still parse as something shorter, so its game is refused unread.
        auto e = lineCut ? std::nullopt : ParseEntry(lines, record, &why);
        if (lineCut) why = "the last line is cut off";
        if (e) {
            r.History.Add(std::move(*e));
        } else {
            ++r.Refused;
            damaged(why);
        }
        lines.clear();
        record.clear();
    };
    while (const auto line = NextLine(text, at, cut)) {
        // This prefix starts a new game wherever it stands, even where the game before lacks
        // lines.
        if (line->substr(0, GameLine.size()) == GameLine) {
            close();
            lines.push_back(*line);
        } else if (lines.empty()) {
            // Reported after the games, so that a refused game's reason comes first in Error;
            // Refused does not count it.
            stray = true;
        } else if (lines.size() < 4 && record.empty()) {
            // If the end line is missing, the record's first line takes its place here and
            // ParseEntry refuses it for lacking "end ".
            lines.push_back(*line);
        } else {
            record.append(line->data(), line->size());
            record += '\n';
        }
        // Set after the line is placed: a cut "game" line closes the game before it while this is
        // still false, so only the new game is refused.
        lineCut = cut;
    }
    close();
    if (stray) damaged("lines that belong to no game");
    return r;
}

std::string FormatUtc(int64_t when) {
    using namespace std::chrono;
    const sys_seconds t{seconds(when)};
    // floor rounds towards the past, so -1 gives 1969-12-31T23:59:59Z and not a negative time of
    // day. The text has the form ParseUtc reads for years 0 to 9999.
    const sys_days day = floor<days>(t);
    const year_month_day ymd(day);
    const hh_mm_ss hms(t - day);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02dZ", int(ymd.year()), unsigned(ymd.month()),
                  unsigned(ymd.day()), int(hms.hours().count()), int(hms.minutes().count()),
                  int(hms.seconds().count()));
    return buf;
}

std::optional<int64_t> ParseUtc(std::string_view text) {
    // YYYY-MM-DDTHH:MM:SSZ, every digit there.
    static constexpr std::string_view Form = "dddd-dd-ddTdd:dd:ddZ";
    if (text.size() != Form.size()) return std::nullopt;
    // Once every 'd' is known to be a digit, number() can convert without checks of its own.
    for (size_t i = 0; i < Form.size(); ++i)
        if (Form[i] == 'd' ? (text[i] < '0' || text[i] > '9') : text[i] != Form[i]) return std::nullopt;
    auto number = [&](size_t at, size_t n) {
        int v = 0;
        for (size_t i = at; i < at + n; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    using namespace std::chrono;
    const year_month_day ymd{year(number(0, 4)), month(unsigned(number(5, 2))), day(unsigned(number(8, 2)))};
    const int h = number(11, 2), m = number(14, 2), s = number(17, 2);
    // ok() refuses days that do not exist, such as 2027-02-29, before the date is turned into
    // days. A leap second written as :60 is refused too.
    if (!ymd.ok() || h > 23 || m > 59 || s > 59) return std::nullopt;
    const sys_seconds t = sys_days(ymd) + hours(h) + minutes(m) + seconds(s);
    return t.time_since_epoch().count();
}

std::vector<TResultRow> ResultTable(const THistory& h, const std::vector<std::string>& levelOrder) {
    // Keyed by kind, then the level's place in levelOrder (or past it) and
    // key, or the friend's address in lower case.
    using TKey = std::tuple<int, size_t, std::string>;
    std::map<TKey, TResultRow> rows;
    for (const THistoryEntry& e : h.Entries()) {
        const int32_t opponent = e.Blue.Kind != TSeatKind::Person ? 1 : (e.Green.Kind != TSeatKind::Person ? 2 : 0);
        if (opponent == 0) continue;
        const THistorySide& o = e.SideOf(opponent);
        TKey key;
        if (o.Kind == TSeatKind::Computer) {
            // A level not found gets levelOrder.size(). With "facile" and "moyen" listed, "moyen"
            // has place 1 and any unlisted level place 2, where the key string orders them.
            const auto at = std::find(levelOrder.begin(), levelOrder.end(), o.Level);
            key = {0, size_t(at - levelOrder.begin()), o.Level};
        } else {
            key = {1, 0, Lower(o.Address)};
        }
        auto [it, fresh] = rows.try_emplace(key);
        // The row shows the address as spelled in the oldest game against that friend.
        if (fresh) it->second.Opponent = o;
        TResultRow& row = it->second;
        // Side means the winner only in a won game; in an abandoned one it is who gave up, and
        // that counts as no loss.
        if (e.End != TGameEnd::Won)
            ++row.Unfinished;
        else if (e.Side == opponent)
            ++row.Losses;
        else
            ++row.Wins;
    }
    // The map's key order is the order of the rows.
    std::vector<TResultRow> out;
    for (auto& [key, row] : rows) out.push_back(std::move(row));
    return out;
}

}  // namespace torvanel
