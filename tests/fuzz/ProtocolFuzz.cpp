// libFuzzer target: the input bytes are the game's element as a peer sends
// it. Reading never crashes nor hangs; a refused element gives a reason; an
// accepted one writes back to an element that reads as the same message.
// An input that begins as an online game's saved text ("torvanel-online 2")
// is read as one: refused with one line, or written back to a text that
// reads as the same game.
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "net/OnlineGame.h"
#include "net/Protocol.h"

using namespace torvanel;

namespace {

void CheckSavedGame(std::string_view text) {
    std::string why;
    const auto game = TOnlineGame::Restore(text, &why);
    if (!game) {
        if (why.empty() || why.find('\n') != std::string::npos) {
            std::fprintf(stderr, "a refused saved game gives no reason in one line: %s\n", why.c_str());
            std::abort();
        }
        return;
    }
    const std::string written = game->SaveText();
    const auto again = TOnlineGame::Restore(written, &why);
    if (!again || again->SaveText() != written) {
        std::fprintf(stderr, "an accepted saved game does not read back: %s\n", written.c_str());
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (bytes.substr(0, 16) == "torvanel-online ") {
        CheckSavedGame(bytes);
        return 0;
    }
    const QString element = QString::fromUtf8(bytes.data(), qsizetype(size));
    std::string why;
    const auto read = ParseGameMessage(element, &why);
    if (!read) {
        if (why.empty()) {
            std::fprintf(stderr, "a refused element gives no reason\n");
            std::abort();
        }
        return 0;
    }
    const QString written = FormatGameMessage(*read);
    const auto again = ParseGameMessage(written, &why);
    if (!again || !(*again == *read)) {
        std::fprintf(stderr, "an accepted element does not read back: %s\n", written.toUtf8().constData());
        std::abort();
    }
    return 0;
}
