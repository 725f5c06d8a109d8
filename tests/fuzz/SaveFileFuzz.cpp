// libFuzzer target: the input bytes are a save file, of version 1 or 2.
// Reading it never crashes nor hangs; a file it accepts is a game in
// progress that formats back to the same bytes, loads into the engine with
// every invariant holding, and whose log "Annuler" takes back whole; its
// record goes on in the engine and follows each "Annuler".
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "FakeHost.h"
#include "play/Invariants.h"
#include "play/PositionIo.h"
#include "play/Resume.h"
#include "rules/SaveFile.h"

using namespace torvanel;

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what, detail.c_str());
    std::abort();
}

void Check(TInvariantChecker& checker, const TTorvanelEngine& e, const char* when) {
    const auto broken = checker.Check(e);
    if (!broken.empty()) Fail(when, broken.front());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const TSaveFileRead read = ReadSavedGame(bytes);
    if (read.Status != sfGame) {
        if (read.Position || read.Error.empty()) Fail("a refused file", "gives a game or no reason");
        return 0;
    }
    if (!read.Position) Fail("an accepted file", "gives no game");
    if (!read.Record) Fail("an accepted file", "gives no record");
    const std::string again =
        read.Version == 1 ? FormatSaveFile(*read.Position) : FormatSaveFile(*read.Position, *read.Record, read.Board);
    if (again != bytes) Fail("an accepted file", "does not format back to itself");

    FakeHost host;
    TTorvanelEngine e(host);
    e.FormShow(1);
    e.Controls.cbAnimationChecked = size % 2 == 0;
    if (!LoadPosition(e, *read.Position)) Fail("an accepted game", "does not load");
    TInvariantChecker checker;
    Check(checker, e, "loaded");
    if (GameInProgress(e) != read.Position) Fail("a loaded game", "reads back otherwise");
    if (!e.Session.AdoptRecord(*read.Record)) Fail("an accepted record", "does not replay");
    for (size_t n = 0; e.Controls.btnUndoEnabled; ++n) {
        if (n > MaxLogLength) Fail("Annuler", "never empties the log");
        e.btnUndoClick();
        // Animated undos are stepped through every frame.
        if (!BringToRest(e)) Fail("Annuler", "does not come to rest");
        Check(checker, e, "after Annuler");
        if (!(ByActions(*ReplayRecord(e.Session.Record())) == ByActions(*ReadPosition(e))))
            Fail("Annuler", "leaves a record that replays elsewhere: " + FormatRecord(e.Session.Record()));
    }
    return 0;
}
