#include "net/NetLog.h"

#include "core/DebugLog.h"

#include <cstdarg>
#include <cstdio>

namespace {
NetLogObserver s_observer = nullptr;
}

void SetNetLogObserverForTest(NetLogObserver observer) {
    s_observer = observer;
}

void NetLogLine(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    if (s_observer) s_observer(line);
    bool ascii = true;
    for (const char* p = line; *p; ++p)
        if (static_cast<unsigned char>(*p) >= 0x80) {
            ascii = false;
            break;
        }
    // The log is in the game code page; texts with Chinese characters are converted on the way.
    if (ascii)
        DebugPrint2("%s", line);
    else
        DebugPrintUtf8(line);
}
