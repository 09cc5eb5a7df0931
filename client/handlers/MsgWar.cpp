/*
 * Turns war, queue and melee messages into calls on the war windows, the notice board, the player
 * timer and the tips. Payloads are raw bytes, so a handler first checks their length or cuts the
 * count with RecordsHeld, then reads at fixed offsets. Melee handlers that store a counter in the
 * shared gUIPlayerTimer.m_nMelee call RefreshMeleeInfo right after it, before they start a timer
 * or show a tip. A payload that is too short makes the melee handlers return false, while the
 * other war handlers still return true.
 */
#include "handlers/MsgWar.h"

#include "gameui/SystemChat.h"
#include "gameui/UINoticeBoard.h"
#include "handlers/PayloadCheck.h"
#include "gameui/ServerTip.h"
#include "panels/UIPlayerTimer.h"
#include "panels/UIWar.h"
#include "panels/UIWarResult.h"
#include "panels/UIWarStat.h"
#include "quests/QuestBook.h"

#include "ui/UIConstants.h"
#include "core/DebugLog.h"
#include "core/TextConv.h"
#include "core/Utility.h"
#include "net/NetMgr.h"
#include "ui/CeguiLayer.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace MsgWar {
namespace {

// The message id that OnWarSendList unlocks once the war list has been handled.
constexpr uint32_t NET_MSG_PLAYER_MACRO_NPC = 0x150002;
// The entry sizes are strides in bytes within the payload. They also divide ulLen in RecordsHeld,
// so a wrong size would shift the rows and miscount them.
constexpr int32_t kListEntrySize = 8;
constexpr int32_t kPlayerEntrySize = 8;
// Rows are copied straight into war_result_t, so that struct's size and layout must match the
// payload's rows byte for byte.
constexpr int32_t kResultSize = int32_t(sizeof(war_result_t));
// The winner names start here. Before them the handler reads integers at 0, 4, 96 and 100, the
// last being the number of names.
constexpr int32_t kAnnouncementHeader = 104;
constexpr int32_t kWinnerNameSize = 20;
// A name is read from at most the first 17 of its 20 bytes, while the step to the next name stays
// 20.
constexpr int32_t kWinnerNameField = 17;

// A tip of the melee, with its argument in the game code page (or none); logged, as the chat is not.
void Tip(int32_t textId, const std::string& argument = std::string()) {
    DebugPrint("melee tip %d %s\n", int(textId), argument.c_str());
    // An empty argument goes out as null with length 0. Otherwise the length counts the
    // terminating zero, so "12" is passed with length 3.
    if (argument.empty())
        ShowServerTip(textId, nullptr, 0);
    else
        ShowServerTip(textId, argument.c_str(), int32_t(argument.size()) + 1);
}

// A tip whose argument is a number in decimal.
void TipWithNumber(int32_t textId, int32_t number) {
    // The decimal text has at least one digit, so the number 0 is still sent as the argument "0".
    Tip(textId, std::to_string(number));
}

// The rows of a count the payload can hold: a count beyond it is cut to the records that arrived.
int32_t RecordsHeld(const char* handler, uint32_t msgId, int32_t count, int32_t ulLen, int32_t size) {
    // The division drops an incomplete last record: 20 bytes of 8-byte records hold 2, so a count
    // of 5 becomes 2. A count below what arrived is taken as it is, without a warning.
    const int32_t held = ulLen > 0 ? ulLen / size : 0;
    if (count < 0) count = 0;
    if (count <= held) return count;
    WarnPayloadDropped(handler, msgId, ulLen, "a count beyond the records; the records that arrived are used");
    return held;
}

// Looks the war's name up by id and puts it into the text. Both callers ask HasWar first, so the
// id is one that the war window knows.
void ShowQueueNotice(int32_t textId, int32_t id) {
    std::string name;
    gUIWar.GetWarName(id, name);
    const std::string text = FormatText(GetErrorTextUtf8(textId), {name});
    gUINoticeBoard.ShowNotice(ui::Utf8String(text.c_str()), ui::kColourWhite);
    DebugPrint("war queue notice %d\n", int(textId));
}

} // namespace

bool OnWarSendList(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (pchData) {
        const int32_t count = RecordsHeld("MsgWar::OnWarSendList", msgId, dwParam, ulLen, kListEntrySize);
        for (int32_t i = 0; i < count; ++i)
            gUIWar.OnSendList(pchData + kListEntrySize * i);
    }
    // This stands outside the payload test, so an answer without a list also releases the message
    // id.
    if (pNet) pNet->UnlockMsg(NET_MSG_PLAYER_MACRO_NPC);
    return true;
}

bool OnWarAddQueue(uint32_t, int32_t dwParam, const char*, int32_t) {
    if (dwParam <= 0) return true;
    // A war in the list gets the notice and the value 2, an unknown one gets 1 silently.
    // OnWarRemoveQueue sets 0 in both cases. Ids of 0 or less are ignored.
    if (gUIWar.HasWar(dwParam)) {
        ShowQueueNotice(3001119, dwParam);
        gUIWar.SetQueued(dwParam, 2);
    } else {
        gUIWar.SetQueued(dwParam, 1);
    }
    return true;
}

bool OnWarRemoveQueue(uint32_t, int32_t dwParam, const char*, int32_t) {
    if (dwParam <= 0) return true;
    if (gUIWar.HasWar(dwParam)) ShowQueueNotice(3001120, dwParam);
    gUIWar.SetQueued(dwParam, 0);
    return true;
}

bool OnWarPlayerKill(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!pchData) return true;
    if (!CheckPayloadMinimum("MsgWar::OnWarPlayerKill", msgId, pchData, ulLen, 4)) return true;
    // The payload's integer is passed first and the message parameter second. Both are int32_t, so
    // the compiler would not notice a swap.
    gUIWar.OnPlayerKill(PayloadInt(pchData), dwParam);
    return true;
}

bool OnWarPlayerResult(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (pchData) {
        // A mismatch is logged but the rows are still used: with 3 rows in the payload, a
        // parameter of 5 shows 3 and a parameter of 2 shows 2.
        if (ulLen / kResultSize != dwParam)
            WarnPayloadDropped("MsgWar::OnWarPlayerResult", msgId, ulLen,
                               "ulLen / sizeof(war_result_t) == (int)dwParam");
        // Only the rows the payload holds: the count may promise more.
        const int32_t count = std::clamp(dwParam, 0, ulLen / kResultSize);
        // The rows are copied because the payload pointer need not be aligned for war_result_t.
        // The vector lives until the handler returns.
        std::vector<war_result_t> rows(static_cast<size_t>(count));
        if (count > 0) std::memcpy(rows.data(), pchData, size_t(count) * kResultSize);
        gUIWarResult.OnPlayerResult(rows.data(), count);
    }
    // The player list is cleared even when no result rows came with the message.
    gUIWar.ClearWarPlayers();
    return true;
}

bool OnWarPlayerList(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!pchData) return true;
    const int32_t count = RecordsHeld("MsgWar::OnWarPlayerList", msgId, dwParam, ulLen, kPlayerEntrySize);
    // The raw payload is handed over with the cut count, so SetWarPlayers can rely on count times
    // 8 bytes being present.
    gUIWar.SetWarPlayers(pchData, count);
    gUIWar.ClearQueueMarks();
    return true;
}

bool OnWarPlayerUpdate(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (!pchData) return true;
    if (!CheckPayloadMinimum("MsgWar::OnWarPlayerUpdate", msgId, pchData, ulLen, UIWarStat::kRecordSize)) return true;
    gUIWarStat.Refresh(pchData);
    return true;
}

bool OnWarStartTime(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (!pchData) return true;
    if (!CheckPayloadMinimum("MsgWar::OnWarStartTime", msgId, pchData, ulLen, 4)) return true;
    float seconds;
    // The four bytes are a float, not an integer. PayloadInt would read the same bits as a
    // different number.
    std::memcpy(&seconds, pchData, sizeof seconds);
    gUIWar.SetStartTime(seconds);
    return true;
}

bool OnWarMeleeWin(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (dwParam != 0) return true;
    if (!pchData) return false;
    // With exactly 12 bytes the name is empty, and the first tip is then shown without an
    // argument.
    if (!CheckPayloadMinimum("MsgWar::OnWarMeleeWin", msgId, pchData, ulLen, 12)) return false;
    // The winner's name runs from byte 12 to its zero or the payload's end.
    const std::string name(pchData + 12, strnlen(pchData + 12, size_t(ulLen - 12)));
    Tip(3001123, name);
    TipWithNumber(3001124, PayloadInt(pchData + 4));
    Tip(3001125);
    return true;
}

bool OnWarMeleeInfo(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!pchData) return false;
    if (!CheckPayloadMinimum("MsgWar::OnWarMeleeInfo", msgId, pchData, ulLen, 8)) return false;
    // The first counter is stored for whatever parameter arrives; the parameter then picks the
    // timer action and the tip. Values other than 1, 2 and 3 just update the counter.
    gUIPlayerTimer.m_nMelee[0] = PayloadInt(pchData);
    gUIPlayerTimer.RefreshMeleeInfo();
    switch (dwParam) {
    case 1:
        gUIPlayerTimer.DrawCountdown(0);
        Tip(3001126);
        break;
    case 2:
        gUIPlayerTimer.StartTimer(PayloadInt(pchData + 4));
        Tip(3001121);
        break;
    case 3: {
        // The round is read first: a timer that closes at once (off the melee's maps) clears the counters.
        const int32_t round = gUIPlayerTimer.m_nMelee[0];
        gUIPlayerTimer.StartTimer(PayloadInt(pchData + 4));
        TipWithNumber(3001122, round);
        break;
    }
    default:
        break;
    }
    return true;
}

bool OnWarMeleeRelve(uint32_t, int32_t dwParam, const char*, int32_t) {
    // The same counter is set by OnWarMeleeEnter, there from the payload and here from the message
    // parameter.
    gUIPlayerTimer.m_nMelee[1] = dwParam;
    gUIPlayerTimer.RefreshMeleeInfo();
    return true;
}

bool OnWarMeleeEnter(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (dwParam != 0 || !pchData) return false;
    if (!CheckPayloadMinimum("MsgWar::OnWarMeleeEnter", msgId, pchData, ulLen, 12)) return false;
    gUIPlayerTimer.m_nMelee[1] = PayloadInt(pchData);
    gUIPlayerTimer.RefreshMeleeInfo();
    const int32_t timer = PayloadInt(pchData + 4), alternative = PayloadInt(pchData + 8);
    // The second value is a fallback: (0, 30) starts the timer with 30, (20, 30) with 20, and (0,
    // 0) starts none.
    if (timer != 0)
        gUIPlayerTimer.StartTimer(timer);
    else if (alternative != 0)
        gUIPlayerTimer.StartTimer(alternative);
    return true;
}

bool OnWarMeleeWinnerAnnouncement(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (!pchData) return false;
    if (!CheckPayloadMinimum("MsgWar::OnWarMeleeWinnerAnnouncement", msgId, pchData, ulLen, kAnnouncementHeader))
        return false;
    const int32_t round = PayloadInt(pchData), second = PayloadInt(pchData + 4);
    const int32_t when = PayloadInt(pchData + 96);
    // The header is subtracted first, so just the bytes behind it count: 164 bytes leave 60, which
    // hold 3 names.
    const int32_t count = RecordsHeld("MsgWar::OnWarMeleeWinnerAnnouncement", msgId, PayloadInt(pchData + 100),
                                      ulLen - kAnnouncementHeader, kWinnerNameSize);
    std::string names;
    for (int32_t i = 0; i < count; ++i) {
        const char* field = pchData + kAnnouncementHeader + kWinnerNameSize * i;
        if (i > 0) names += ",";
        names.append(field, strnlen(field, kWinnerNameField));
    }
    // The names are joined in the game code page and converted once as a whole. A failed
    // conversion gives an empty list, and the announcement still goes out.
    const char* converted = CodePageToUtf8(names.c_str(), -1, nullptr);
    const std::string utf8 = converted ? converted : "";
    const time_t seconds = when;
    // The time is broken down in the local time zone of the player's machine, so clients may show
    // different hours for one announcement.
    struct tm local {};
    localtime_r(&seconds, &local);
    CEGUI::String format;
    int type = 0, flags = 0;
    if (!MsgLogin::GetServerTipText(3001128, format, type, flags)) return false;
    // The round counts from 0 in the message and from 1 in the text: 4 is shown as 5.
    const std::string text =
        FormatText(format.c_str(), {round + 1, second, utf8, local.tm_mday, local.tm_hour, local.tm_min});
    AddChatMessage(text, flags, type);
    DebugPrint("melee announcement: %d winners\n", int(count));
    return true;
}

bool OnWarMeleeForecast(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    // A missing payload fails here too and is logged, whereas the other handlers return before
    // their check without a warning.
    if (!CheckPayloadMinimum("MsgWar::OnWarMeleeForecast", msgId, pchData, ulLen, 4)) return false;
    gUIPlayerTimer.m_nMelee[0] = PayloadInt(pchData);
    gUIPlayerTimer.RefreshMeleeInfo();
    TipWithNumber(3001127, gUIPlayerTimer.m_nMelee[0]);
    return true;
}

void OnWarMeleeKill(uint32_t, int32_t dwParam) {
    // The third melee counter comes from the message parameter alone; this message has no payload
    // to check.
    gUIPlayerTimer.m_nMelee[2] = dwParam;
    gUIPlayerTimer.RefreshMeleeInfo();
}

void OnMacroRecordStartReturn(int32_t value) {
    AddQuest(value, 0, 1);
}

} // namespace MsgWar
