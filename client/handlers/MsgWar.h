// War, the queue and the melee (family 0x29).
#pragma once

#include <cstdint>

namespace MsgWar {

// For this handler, OnWarPlayerResult and OnWarPlayerList, dwParam is a row count that is checked
// against ulLen, so the payload decides how many rows are read.
bool OnWarSendList(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
// Here and in OnWarRemoveQueue dwParam is the war's id and the payload is ignored.
bool OnWarAddQueue(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnWarRemoveQueue(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnWarPlayerKill(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnWarPlayerResult(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnWarPlayerList(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnWarPlayerUpdate(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnWarStartTime(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
// A dwParam other than 0 means there is nothing to show, and the handler returns true.
// OnWarMeleeEnter returns false in that case.
bool OnWarMeleeWin(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnWarMeleeInfo(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnWarMeleeRelve(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnWarMeleeEnter(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnWarMeleeWinnerAnnouncement(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);
bool OnWarMeleeForecast(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);

// The new counter value is dwParam itself. It replaces the old one and is not added to it.
void OnWarMeleeKill(uint32_t msgId, int32_t dwParam);
void OnMacroRecordStartReturn(int32_t value);

} // namespace MsgWar
