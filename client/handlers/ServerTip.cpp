#include "handlers/ServerTip.h"

#include "net/NetLog.h"

// The chat tip is shown by the chat issue; until then the tip goes to the debug log.
void ShowServerTip(int32_t textId, const char* argument, int32_t length) {
    int shown = argument && length > 0 ? static_cast<int>(length) : 0;
    NetLogLine("server tip %d %.*s\n", textId, shown, shown ? argument : "");
}
