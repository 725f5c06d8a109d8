// libFuzzer target: the input bytes are the game's element as a peer sends
// it. Reading never crashes nor hangs; a refused element gives a reason; an
// accepted one writes back to an element that reads as the same message.
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "net/Protocol.h"

using namespace torvanel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString element = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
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
