/*
 * Keeps the local friend and enemy list in step with the server and asks the player about incoming
 * friend requests. Handlers check the payload length, copy the bytes out and look the player up
 * with Find; most then change the listed record, redraw the friend window and sometimes add a chat
 * line. A request takes a longer path: OnFriendRequestAddReturn stores the asking player in
 * gPendingRequester and opens a dialog, whose callback OnRequestAnswered sends the answer and
 * clears that id. Friend hints leave the list alone and only show a notice.
 */
#include "handlers/MsgFriend.h"

#include "gameui/FriendList.h"
#include "gameui/UINoticeBoard.h"
#include "gameui/ServerTip.h"
#include "items/Item.h"
#include "items/ItemManager.h"
#include "quests/Quset.h"

#include "core/DebugLog.h"
#include "net/NetLog.h"
#include "core/TextConv.h"
#include "core/Utility.h"
#include "net/NetMgr.h"
#include "shell/GameControl.h"
#include "ui/OgreCegui.h"

#include <CEGUI/String.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace MsgFriend {
namespace {

// Sent with the asking player's id as its parameter and a four-byte answer as its payload.
constexpr uint32_t kRequestAnswer = 0x24000e;
// Signed on purpose: compared with ulLen, a negative length then counts as too short instead of
// becoming a large unsigned number.
constexpr int32_t kRecordSize = int32_t(sizeof(FriendRecord));
// A friend request holds an id in bytes 0 to 3 and the asking player's name from byte 8 on; bytes
// 4 to 7 are not read.
constexpr int32_t kRequestNameOffset = 8;
constexpr int32_t kNameField = 17;
// One ARGB colour for each corner of the text, here opaque white for all four.
const char* const kWhite = "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF";

const CTextConstant gTextHintItem(3000821);
const CTextConstant gTextHintJob(3000822);
const CTextConstant gTextHintQuest(3000823);

// The player whose friend request is being asked (or was last received); 0 = none.
int32_t gPendingRequester = 0;

// Gives null both for an unknown id and while there is no game control. Handlers write through the
// pointer to change the listed record, so do not keep it across a change of the list.
FriendRecord* Find(int32_t id) {
    FriendRecord* found = nullptr;
    if (pGameCtrl) pGameCtrl->GetFriendInfo(id, &found);
    return found;
}

// Copies the bytes because a payload has no guaranteed alignment for the struct. It checks no
// length: the caller must have made sure that a whole record is there.
FriendRecord ReadRecord(const char* data) {
    FriendRecord record;
    std::memcpy(&record, data, sizeof record);
    return record;
}

std::string RecordName(const FriendRecord& record) {
    return FieldUtf8(record.szName, sizeof record.szName);
}

// A name sent as the payload of a refusal: read within the payload and its 17-byte field.
std::string PayloadName(const char* data, int32_t length) {
    if (!data || length <= 0) return std::string();
    // A payload of 5 bytes is read as 5, one of 40 bytes as 17.
    return FieldUtf8(data, size_t(std::min(length, kNameField)));
}

// Dialog callback. Result 0 sends 0 and result 1 sends -1; another result sends nothing. The
// pending id is cleared in each case, so that the same player can ask again.
void OnRequestAnswered(int32_t result, CEGUI::Window*, void*) {
    SH_ASSERT(pNet);
    // A forgotten request (the world was left) is answered by no one.
    if (pNet && gPendingRequester != 0 && (result == 0 || result == 1)) {
        const int32_t answer = result == 0 ? 0 : -1;
        pNet->SendMsg(kRequestAnswer, gPendingRequester, &answer, int32_t(sizeof answer));
    }
    gPendingRequester = 0;
}

} // namespace

void ForgetPendingRequest() {
    gPendingRequester = 0;
}

// The smaller of the announced count and the whole records received is taken: 5 announced with
// bytes for 3 gives 3, and a negative count gives 0. Records are appended to what is already
// listed; nothing is cleared here.
bool OnFriendListReturn(uint32_t, int32_t dwParam, const char* pchData, int32_t ulLen) {
    const int32_t held = pchData && ulLen > 0 ? ulLen / kRecordSize : 0;
    const int32_t count = std::clamp(dwParam, 0, held);
    if (count != dwParam)
        NetLogDropWarning("warning: friend list of %d records in %d bytes: %d taken\n", dwParam, ulLen, count);
    if (pGameCtrl)
        for (int32_t i = 0; i < count; ++i)
            pGameCtrl->m_vecFriends.push_back(ReadRecord(pchData + i * kRecordSize));
    RefreshFriendWindow();
    return true;
}

// dwParam is the result. 0 carries the new record, -2, -4 and -5 carry a player's name for the
// chat line, -3 and -10 show a fixed text, and other values are accepted silently.
bool OnFriendAddReturn(uint32_t, int32_t dwParam, const char* pchData, int32_t ulLen) {
    switch (dwParam) {
    case 0: {
        if (!pchData || ulLen < kRecordSize) {
            NetLogDropWarning("warning: friend add record of %d bytes ignored\n", ulLen);
            return true;
        }
        const FriendRecord record = ReadRecord(pchData);
        if (record.byFriendType == FRIEND_ENEMY && record.nId == MyPlayerId()) {
            // The server named the local player as his own enemy: nothing to list.
            NetLogDropWarning("warning: enemy add record names the local player %d; not added\n", record.nId);
        } else if (pGameCtrl) {
            pGameCtrl->m_vecFriends.push_back(record);
            // An enemy is listed without a chat line.
            if (record.byFriendType != FRIEND_ENEMY) AddFriendChatText(3000811, {RecordName(record)});
        }
        RefreshFriendWindow();
        return true;
    }
    case -2:
        AddFriendChatText(3000815, {PayloadName(pchData, ulLen)});
        return true;
    case -3:
        ShowServerTip(3000814, nullptr, 0);
        return true;
    case -4:
        AddFriendChatText(3000813, {PayloadName(pchData, ulLen)});
        return true;
    case -5:
        AddFriendChatText(3000812, {PayloadName(pchData, ulLen)});
        return true;
    case -10:
        ShowServerTip(3000816, nullptr, 0);
        return true;
    default:
        return true;
    }
}

// The length must match one record exactly, as the whole stored record is overwritten. An id that
// is not listed is no error.
bool OnFriendUpdate(uint32_t, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!pchData || ulLen != kRecordSize) {
        NetLogDropWarning("warning: friend update of %d bytes dropped (ulLen == sizeof(CHAT_FRIEND_LIST))\n", ulLen);
        return false;
    }
    // Shown at the next refresh.
    if (FriendRecord* record = Find(dwParam)) *record = ReadRecord(pchData);
    return true;
}

// The lookup comes first, so a message about an unlisted player is passed over without a length
// warning. For a listed one the whole record is replaced, not just its online mark.
bool OnFriendOnlineReturn(uint32_t, int32_t dwParam, const char* pchData, int32_t ulLen) {
    FriendRecord* record = Find(dwParam);
    if (!record) return true;
    if (!pchData || ulLen < kRecordSize) {
        NetLogDropWarning("warning: friend online record of %d bytes ignored\n", ulLen);
        return true;
    }
    *record = ReadRecord(pchData);
    // Name and kind are taken before the refresh, so the chat line does not depend on the record
    // pointer afterwards.
    const std::string name = RecordName(*record);
    const bool enemy = record->byFriendType == FRIEND_ENEMY;
    RefreshFriendWindow();
    AddFriendChatText(enemy ? 3000826 : 3000819, {name});
    return true;
}

// Needs no payload: only the online mark is cleared, and the other fields keep their last known
// values.
bool OnFriendOfflineReturn(uint32_t, int32_t dwParam, const char*, int32_t) {
    FriendRecord* record = Find(dwParam);
    if (!record) return true;
    record->byOnline = 0;
    const std::string name = RecordName(*record);
    const bool enemy = record->byFriendType == FRIEND_ENEMY;
    RefreshFriendWindow();
    AddFriendChatText(enemy ? 3000827 : 3000820, {name});
    return true;
}

// The payload is a player id followed by the new type. A dwParam other than 0 leaves the list as
// it is.
bool OnFriendType(uint32_t, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!pchData || ulLen != int32_t(sizeof(int32_t) * 2)) {
        NetLogDropWarning("warning: friend type of %d bytes dropped (ulLen == sizeof(int)*2)\n", ulLen);
        return false;
    }
    if (dwParam != 0) return true;
    int32_t values[2];
    std::memcpy(values, pchData, sizeof values);
    FriendRecord* record = Find(values[0]);
    if (!record) return true;
    // The record has one byte for the type, so only the lowest byte is kept: 0x102 would be stored
    // as 2.
    record->byFriendType = uint8_t(values[1] & 0xFF);
    RefreshFriendWindow();
    return true;
}

bool OnFriendDeleteReturn(uint32_t, int32_t dwParam, const char*, int32_t) {
    if (dwParam <= 0 || !Find(dwParam)) return true;
    // pGameCtrl needs no test of its own here: Find returns null without it, and the handler has
    // then already returned.
    pGameCtrl->RemoveFriendInfo(dwParam);
    RefreshFriendWindow();
    return true;
}

// dwParam is the asking player. A repeat from the player who is already pending is turned away, so
// the question is not opened twice; 0 is turned away by the same test while nothing is pending.
bool OnFriendRequestAddReturn(uint32_t, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (dwParam == gPendingRequester) return false;
    gPendingRequester = dwParam;
    if (!pchData || ulLen < int32_t(sizeof(int32_t))) {
        NetLogDropWarning("warning: friend request of %d bytes dropped\n", ulLen);
        return false;
    }
    int32_t listedId;
    std::memcpy(&listedId, pchData, sizeof listedId);
    // The name is limited by both the payload and its field: 12 bytes leave 4 for the name, 30
    // leave 22 and are cut to 17, and 6 leave none.
    const size_t nameBytes = size_t(std::clamp(ulLen - kRequestNameOffset, 0, kNameField));
    const char* nameField = pchData + kRequestNameOffset;
    // The field may fill its bytes without a closing zero, hence strnlen. With no name bytes it is
    // not called, so nothing behind the payload is read.
    const std::string requester(nameField, nameBytes ? strnlen(nameField, nameBytes) : 0);
    const char* listed = GetFriendName(listedId);
    // An id without a name gets a placeholder, so the comparison below has a text to work on. Both
    // names are compared as raw bytes; the conversion to UTF-8 follows only for the question.
    const std::string listedName = listed ? std::string(listed, strnlen(listed, 16)) : std::string("(null)");
    // Already a friend: no question.
    if (listedName == requester) return false;
    if (!gpGUI) return false;
    const std::string question = FormatText(GetErrorTextUtf8(3000810), {FieldUtf8(requester.data(), requester.size())});
    gpGUI->ShowCommonDialog(ui::Utf8String(question.c_str()), GetErrorText(3000801), &OnRequestAnswered, true, false,
                            nullptr, false);
    return true;
}

// The payload is a field number and its new value. Field 3 is the job and 4 the level; another
// number changes nothing but still redraws the window.
bool OnFriendUpdateOneReturn(uint32_t, int32_t dwParam, const char* pchData, int32_t ulLen) {
    DebugPrint("PassiveUpdateFriInfo %d\n", dwParam);
    if (!pchData || ulLen != int32_t(sizeof(int32_t) * 2)) {
        NetLogDropWarning("warning: friend change of %d bytes dropped (ulLen == sizeof(PlayerSimpleAttriChange))\n",
                          ulLen);
        return false;
    }
    FriendRecord* record = Find(dwParam);
    if (!record) return false;
    int32_t change[2];
    std::memcpy(change, pchData, sizeof change);
    if (change[0] == 3) record->cJob = int8_t(change[1] & 0xFF);
    // Stored as a signed byte, so a level has to stay within 127: 90 is kept as 90, while 200
    // would read back as -56.
    if (change[0] == 4) record->cLevel = int8_t(change[1] & 0xFF);
    RefreshFriendWindow();
    return true;
}

// The payload is the kind of hint and an id whose meaning depends on it: an item, a job or a
// quest. An unknown kind, item or quest ends quietly without a notice.
bool OnFriendClew(uint32_t, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!pchData || ulLen < int32_t(sizeof(int32_t) * 2)) {
        NetLogDropWarning("warning: friend hint of %d bytes dropped\n", ulLen);
        return false;
    }
    int32_t hint[2];
    std::memcpy(hint, pchData, sizeof hint);
    const char* listed = GetFriendName(dwParam);
    // For a player who is not listed the name stays empty and the notice is still shown.
    const std::string name = listed ? FieldUtf8(listed, 17) : std::string();
    std::string text;
    switch (hint[0]) {
    case 1: {
        Item* item = ItemManager::FindItem(hint[1], ITEM_WEAPON_VAR);
        if (!item) return true;
        CEGUI::String itemName;
        item->GetName(itemName);
        text = FormatText(gTextHintItem.c_str(), {name, itemName.c_str()});
        break;
    }
    case 2:
        text = FormatText(gTextHintJob.c_str(), {name, GetJobName(hint[1])});
        break;
    case 3: {
        const QuestInfo* quest = FindQuest(hint[1]);
        if (!quest) return true;
        text = FormatText(gTextHintQuest.c_str(), {name, quest->Title.c_str()});
        break;
    }
    default:
        return true;
    }
    gUINoticeBoard.ShowNotice(ui::Utf8String(CutUtf8(text, 255).c_str()), kWhite);
    return true;
}

// The payload is a row of pairs, player id and map index. 20 bytes give two pairs and the last 4
// are ignored. Unlisted ids are skipped, and the window is redrawn once after the whole row.
bool OnFriendSync(uint32_t, int32_t, const char* pchData, int32_t ulLen) {
    const int32_t pairs = pchData && ulLen > 0 ? ulLen / 8 : 0;
    for (int32_t i = 0; i < pairs; ++i) {
        int32_t pair[2];
        std::memcpy(pair, pchData + i * 8, sizeof pair);
        if (FriendRecord* record = Find(pair[0])) record->nMapIndex = pair[1];
    }
    RefreshFriendWindow();
    return true;
}

} // namespace MsgFriend
