// libFuzzer target: the input bytes are a game record. Reading it never
// crashes nor hangs; a text it refuses names a line and a column within it
// and a reason; a text it accepts formats back to the same bytes, and its
// replay ends in a position the rules accept (or in a win).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "rules/Record.h"

using namespace torvanel;

namespace {

[[noreturn]] void Fail(const std::string& what, std::string_view text) {
    std::fprintf(stderr, "%s\n%.*s\n", what.c_str(), int(text.size()), text.data());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TRecordError error;
    const auto record = ParseRecord(text, &error);
    if (!record) {
        size_t lines = 1;
        for (const char c : text) lines += c == '\n';
        if (error.Line < 1 || size_t(error.Line) > lines || error.Column < 1 || error.Reason.empty())
            Fail("refused at line " + std::to_string(error.Line) + ", column " + std::to_string(error.Column) + ": " +
                     error.Reason,
                 text);
        return 0;
    }
    if (FormatRecord(*record) != text) Fail("an accepted record formats otherwise:\n" + FormatRecord(*record), text);
    std::string why;
    const auto end = ReplayRecord(*record, &why);
    if (!end) Fail("an accepted record does not replay: " + why, text);
    if (end->State.GameMode != 0 && !CheckPosition(*end, &why))
        Fail("an accepted record ends in a position the rules refuse: " + why, text);
    return 0;
}
