// Help texts of buttons and icons: TxtWndInfo.dc maps window names to descriptions, shown in the tooltip while the
// mouse rests on the window. The same database holds the windows' mutual-exclusion lists (WndMutex).
#pragma once

#include <CEGUI/String.h>

#include <cstdint>

namespace CEGUI {
class EventArgs;
}
class CDcDatabase;

// At most this many rows (row ids 1, 2, ...) are hooked.
inline constexpr int32_t kMaxWndInfoRows = 150;

// The holder of TxtWndInfo.dc, shared with the window-mutex lists.
CDcDatabase& TxtWndInfoDb();
// Opens "TxtWndInfo.dc" read-only (again, when it is open) and hooks the named windows; false when it cannot be
// opened, and then nothing is hooked.
bool InitTxtWndInfo();
void HookWndInfoWindows();
bool GetWndNameByRowId(int32_t rowId, CEGUI::String& name);
bool GetWndDescribe(const CEGUI::String& windowName, CEGUI::String& describe);
bool OnWndInfoMouseMove(const CEGUI::EventArgs& args);
