/*
 * Passes dungeon messages on to the panels once their payload is long enough. Prize, end and start
 * go to gUICopyResult; the counts and star times go to gUICopyTimer. The result panel's handlers
 * return true even for a dropped payload, while the timer panel's return false.
 */
#include "handlers/MsgCopy.h"

#include "handlers/PayloadCheck.h"
#include "panels/UICopyResult.h"
#include "panels/UICopyTimer.h"

#include <cstring>

// The dungeon's values go to its two panels; nothing is kept here.
namespace MsgCopy {
namespace {

constexpr int32_t kStarTimeSize = 8;
// One leading int and five limits: 4 + 5 * 4 = 24 bytes, so a change of UICopyTimer::kTiers needs
// this size changed too.
constexpr int32_t kReenterSize = 24;

} // namespace

bool OnWarCopyPrize(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (!pchData) return true;
    if (!CheckPayloadMinimum("MsgCopy::OnWarCopyPrize", msgId, pchData, ulLen, int32_t(sizeof(CopyPrizeRecord))))
        return true;
    gUICopyResult.ShowPrize(PayloadRecord<CopyPrizeRecord>(pchData));
    return true;
}

// The message's arrival is the whole signal; its arguments are not read.
bool OnWarCopyTimerLimit(uint32_t, int32_t, const char*, int32_t) {
    gUICopyResult.OnCopyEnd();
    return true;
}

bool OnWarCopyStartTime(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (!pchData) return true;
    if (!CheckPayloadMinimum("MsgCopy::OnWarCopyStartTime", msgId, pchData, ulLen, 4)) return true;
    // The game clock's seconds as a float.
    float start;
    // The bytes are copied as they are, which keeps the float's bits and needs no alignment.
    std::memcpy(&start, pchData, sizeof start);
    gUICopyResult.OnCopyStart(start);
    return true;
}

bool OnWarCopyMonsterNum(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (!CheckPayloadMinimum("MsgCopy::OnWarCopyMonsterNum", msgId, pchData, ulLen, 4)) return false;
    // SetNumber serves both counts: true marks the monster number, false the kill number.
    gUICopyTimer.SetNumber(PayloadInt(pchData), true);
    return true;
}

bool OnWarCopyKillNum(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (!CheckPayloadMinimum("MsgCopy::OnWarCopyKillNum", msgId, pchData, ulLen, 4)) return false;
    gUICopyTimer.SetNumber(PayloadInt(pchData), false);
    return true;
}

bool OnWarCopyStarTime(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (!CheckPayloadMinimum("MsgCopy::OnWarCopyStarTime", msgId, pchData, ulLen, kStarTimeSize)) return false;
    const int32_t tier = PayloadInt(pchData);
    // Five tiers; an index outside them names none.
    if (tier < 0 || tier >= UICopyTimer::kTiers) {
        WarnPayloadDropped("MsgCopy::OnWarCopyStarTime", msgId, ulLen, "a star tier outside 0..4");
        return false;
    }
    // The message counts tiers from 0 and the panel from 1, so tier 0 sets star time 1 and tier 4
    // sets 5.
    gUICopyTimer.SetStarTime(tier + 1, PayloadInt(pchData + 4));
    return true;
}

bool OnWarCopyReenterTimeSetting(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (!CheckPayloadMinimum("MsgCopy::OnWarCopyReenterTimeSetting", msgId, pchData, ulLen, kReenterSize)) return false;
    int32_t limits[UICopyTimer::kTiers];
    for (int32_t i = 0; i < UICopyTimer::kTiers; ++i)
        limits[i] = PayloadInt(pchData + 4 + 4 * i);
    gUICopyTimer.SetStarTimes(PayloadInt(pchData), limits);
    return true;
}

} // namespace MsgCopy
