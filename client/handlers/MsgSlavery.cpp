/*
 * Applies the server's slavery messages to the friend data and shows the result in the friend
 * window, the chat, a dialog and over players' heads. OnSlaveryMsg picks the handler by message
 * id; the handler checks the payload's length, finds the friend record concerned and then reports
 * the change. The player's own record lives in pGameCtrl->m_stFriendSelf, while the others are
 * reached through Find, so a handler first has to settle whose record is meant. A message about
 * somebody who is not in the friend list mostly ends without effect.
 */
#include "handlers/MsgSlavery.h"

#include "gameui/FriendList.h"
#include "gameui/SlaveryPanel.h"
#include "gameui/SystemChat.h"

#include "core/DebugLog.h"
#include "core/TextConv.h"
#include "net/NetLog.h"
#include "core/Utility.h"
#include "net/NetMgr.h"
#include "shell/GameControl.h"
#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"
#include "world/Player.h"

#include <CEGUI/Window.h>

#include <cstring>
#include <string>

namespace MsgSlavery {
namespace {

constexpr uint32_t kUpdateBuy = 0x240015;
constexpr uint32_t kCommunionSlave = 0x240016;
constexpr uint32_t kCommunionMaster = 0x240017;
constexpr uint32_t kQuestion = 0x240018;
constexpr uint32_t kFriendSelf = 0x24001a;
constexpr uint32_t kNotice = 0x24001c;
constexpr uint32_t kNameNotice2 = 0x24001d;
constexpr uint32_t kNameNotice1 = 0x24001e;
// Size in bytes of a name field in the payloads and records. It is passed along with the pointer,
// so that reading a name stays within its field.
constexpr int32_t kNameField = 17;
constexpr int kCommunionPos = 2;
constexpr int kCommunionClass = 32;

// Returns a pointer into the friend data, so writing through it changes the listed record itself.
// The result stays null without pGameCtrl or when the lookup sets nothing, and callers must test
// it.
FriendRecord* Find(int32_t id) {
    FriendRecord* found = nullptr;
    if (pGameCtrl) pGameCtrl->GetFriendInfo(id, &found);
    return found;
}

// Gives an empty text for an id without a name, so the result can go straight into a message.
std::string ListedName(int32_t id) {
    const char* name = GetFriendName(id);
    return name ? FieldUtf8(name, kNameField) : std::string();
}

// Takes the first four bytes and accepts longer payloads. On false the value is left unset, so
// callers must stop there; msgId serves the warning alone.
bool ReadInt(const char* data, int32_t length, int32_t& value, uint32_t msgId) {
    if (!data || length < int32_t(sizeof value)) {
        NetLogDropWarning("warning: slavery message 0x%x of %d bytes dropped\n", msgId, length);
        return false;
    }
    // The payload is a plain byte buffer with no promised alignment, hence a copy instead of a
    // cast to int32_t.
    std::memcpy(&value, data, sizeof value);
    return true;
}

// The character window's slavery price line.
void ShowSlaveryPrice(int32_t price) {
    if (CEGUI::Window* line = ui::FindWindow("DLG/ReW/SlaveryPrice")) line->setText(std::to_string(price));
}

// Does nothing for a player who is not in the scene. The old part window 3 is removed before the
// new nickname is put in its place; the guild name uses part 2 and is not touched.
void SetNicknameOverHead(int32_t playerId, const char* nickname) {
    CPlayer* player = FindScenePlayer(playerId);
    if (!player) return;
    player->RemovePartWindow(3);
    player->SetPartWindow(ui::Utf8String(FieldUtf8(nickname, kNameField).c_str()), 3, true);
}

// Takes a whole slavery record for the player himself or for a listed friend. The tell flag
// decides about the chat line alone: the purchase update passes true, the plain record false. The
// data, the friend window and the nickname over the head are updated either way.
void ApplyFriendSelf(int32_t target, const char* data, int32_t length, bool tell) {
    if (!data || length != int32_t(sizeof(sql_friend_self_t))) {
        NetLogDropWarning("warning: slavery record of %d bytes dropped (sizeof(sql_friend_self_t) == ulLen)\n", length);
        return;
    }
    if (!pGameCtrl) return;
    sql_friend_self_t record;
    std::memcpy(&record, data, sizeof record);
    bool changed = false;
    std::string name;
    if (target == MyPlayerId()) {
        DebugPrint("is me\n");
        // The old master must be compared before SetFriendSelfInfo stores the new record;
        // afterwards there would be nothing left to compare with. The friend's branch keeps the
        // same order.
        changed = pGameCtrl->m_stFriendSelf.nMasterId != record.nMasterId;
        pGameCtrl->SetFriendSelfInfo(&record);
        RefreshFriendWindow();
        ShowSlaveryPrice(record.nPrice);
        name = FieldUtf8(MyPlayerName().c_str(), kNameField);
    } else {
        DebugPrint("not is me\n");
        FriendRecord* listed = Find(target);
        if (!listed) return;
        changed = listed->nMasterId != record.nMasterId;
        listed->nMasterId = record.nMasterId;
        listed->nPrice = record.nPrice;
        // The sizes come from the listed record's fields, so the message's name fields must be at
        // least as long if either structure is changed.
        std::memcpy(listed->szMasterName, record.szMasterName, sizeof listed->szMasterName);
        std::memcpy(listed->szNickname, record.szNickname, sizeof listed->szNickname);
        RefreshFriendWindow();
        name = FieldUtf8(listed->szName, sizeof listed->szName);
    }
    DebugPrint("create text for SYSTEM_TEXT(strUtf)\n");
    if (tell) {
        // A master is announced when he is new: going from 0 to 7 gives text 3001501, while a
        // repeated 7 gives none. A master id of 0 gives text 3001506 even if it was 0 before.
        if (record.nMasterId > 0 && changed)
            AddFriendChatText(3001501, {name, FieldUtf8(record.szMasterName, kNameField)}, 254);
        else if (record.nMasterId == 0)
            AddFriendChatText(3001506, {name}, 254);
    }
    DebugPrint("change slavery player nickname\n");
    SetNicknameOverHead(target, record.szNickname);
}

// Fills the communion's text, %1 with the master and %2 with the slave, and puts it in the chat.
// An id without a text shows nothing; the title is read but not used here.
void TellCommunion(int32_t communionId, const std::string& masterName, const std::string& slaveName) {
    std::string title, content;
    if (!ReadCommunionText(communionId, title, content)) return;
    content = CUtility::ReplaceAll(content, "%1", masterName);
    content = CUtility::ReplaceAll(content, "%2", slaveName);
    AddChatMessage(content, kCommunionPos, kCommunionClass);
}

// Serves both communion messages. For a friend, slaveSide chooses whether the id is stored in
// nSlaveCommunion or in nMasterCommunion; for the player himself nothing is stored and only the
// names are gathered.
void OnCommunion(int32_t playerId, const char* data, int32_t length, bool slaveSide, uint32_t msgId) {
    int32_t communionId;
    if (!ReadInt(data, length, communionId, msgId) || !pGameCtrl) return;
    std::string slaveName, masterName;
    if (playerId == MyPlayerId()) {
        slaveName = FieldUtf8(MyPlayerName().c_str(), kNameField);
        // The own record gives the master's id, so his name is looked up in the friend list and is
        // empty if he is not found there.
        masterName = ListedName(pGameCtrl->m_stFriendSelf.nMasterId);
    } else if (FriendRecord* listed = Find(playerId)) {
        (slaveSide ? listed->nSlaveCommunion : listed->nMasterCommunion) = communionId;
        slaveName = FieldUtf8(listed->szName, sizeof listed->szName);
        masterName = FieldUtf8(listed->szMasterName, sizeof listed->szMasterName);
    }
    TellCommunion(communionId, masterName, slaveName);
    RefreshFriendWindow();
}

// Asks the player about a friend's request; the payload's number fills the second place in the
// question. The answer arrives later in OnSlaveryAnswer, so the friend's id travels as the
// dialog's user data, packed into the pointer itself: nothing is allocated and nothing has to be
// freed.
void OnSlaveryRequest(int32_t friendId, const char* data, int32_t length) {
    int32_t value;
    if (!ReadInt(data, length, value, kQuestion) || !Find(friendId) || !gpGUI) return;
    const std::string text = CutUtf8(FormatText(GetErrorTextUtf8(3001502), {ListedName(friendId), value}), 511);
    gpGUI->ShowCommonDialog(ui::Utf8String(text.c_str()), GetErrorText(3000001), &OnSlaveryAnswer, true, true,
                            reinterpret_cast<void*>(intptr_t(friendId)), false);
}

void OnSlaveryNotice(int32_t flag, const char* data, int32_t length) {
    int32_t friendId;
    if (!ReadInt(data, length, friendId, kNotice) || !Find(friendId)) return;
    AddFriendChatText(flag != 0 ? 3001509 : 3001508, {ListedName(friendId)}, 254);
}

// The payload is exactly 21 bytes: a 4-byte communion id and a 17-byte name. The friend named by
// the message parameter takes the master's place in the text, the name in the payload the slave's.
void TellSlaveryName(int32_t friendId, const char* data, int32_t length) {
    if (!data || length != int32_t(sizeof(int32_t)) + kNameField) {
        NetLogDropWarning("warning: slavery name notice of %d bytes dropped (ulLen == sizeof(int)+MAX_NAME_LENGTH)\n",
                          length);
        return;
    }
    if (!Find(friendId)) return;
    int32_t communionId;
    std::memcpy(&communionId, data, sizeof communionId);
    TellCommunion(communionId, ListedName(friendId), FieldUtf8(data + sizeof communionId, kNameField));
    RefreshFriendWindow();
}

} // namespace

// Returns true for dropped payloads and unknown ids as well, so the result does not tell whether
// anything was changed.
bool OnSlaveryMsg(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    try {
        switch (msgId) {
        case kUpdateBuy:
            DebugPrint("MSG_C_D_FRIEND_UPDATE_BUY\n");
            ApplyFriendSelf(dwParam, pchData, ulLen, true);
            break;
        case kCommunionSlave:
            OnCommunion(dwParam, pchData, ulLen, true, msgId);
            break;
        case kCommunionMaster:
            OnCommunion(dwParam, pchData, ulLen, false, msgId);
            break;
        case kQuestion:
            OnSlaveryRequest(dwParam, pchData, ulLen);
            break;
        case kFriendSelf:
            DebugPrint("MSG_C_D_FRIEND_SELF\n");
            // This message always concerns the player himself, so his own id is used and dwParam
            // is ignored.
            ApplyFriendSelf(MyPlayerId(), pchData, ulLen, false);
            break;
        case kNotice:
            OnSlaveryNotice(dwParam, pchData, ulLen);
            break;
        case kNameNotice2:
        case kNameNotice1:
            TellSlaveryName(dwParam, pchData, ulLen);
            break;
        default:
            break;
        }
    }
    CATCH_REPORT()
    return true;
}

} // namespace MsgSlavery
