// The slave market of the friend family: the player's own slavery record, his friends' records, nicknames over
// heads, communion texts and the server's questions.
#pragma once

#include <cstdint>

namespace CEGUI {
class Window;
}

namespace MsgSlavery {

// The one entry of the slavery messages (0x240015..0x240018, 0x24001a, 0x24001c..0x24001e), guarded.
bool OnSlaveryMsg(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);

} // namespace MsgSlavery
