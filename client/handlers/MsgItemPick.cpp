/*
 * Turns the server's drop messages into pick-up windows and team chat lines. OnItemPickMsg chooses
 * the handler by message id; the two drop questions are decoded into a DropQuestion and handed to
 * a free window, while the roll results go to the chat. The item and winner of the last
 * distribution are kept between messages: 0x140023 stores them and OnSquadPickList reads them, so
 * 0x140023 has to be handled before 0x20021 for the chat lines to name the right ones.
 */
#include "handlers/MsgItemPick.h"

#include "gameui/SystemChat.h"
#include "gameui/Squad.h"
#include "handlers/PayloadCheck.h"
#include "items/Item.h"
#include "panels/UIPickItem.h"
#include "world/BaseObject.h"
#include "world/ObjectManager.h"

#include "core/DebugLog.h"
#include "core/ReportedStep.h"
#include "core/Utility.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Three int32 come before the player ids: the item id at 0, the drop key at 4 and the player count
// at 8.
constexpr int32_t kDropHeader = 12;
constexpr int32_t kMaxRoll = 100;
constexpr size_t kMaxChatText = 255;

// The last distribution the server announced: its item and its winner.
int32_t gLastItemId = 0;
int32_t gLastWinnerId = 0;

// A drop question: item id, drop key and the players it is for, read only as far as the payload holds them.
struct DropQuestion {
    int32_t itemId = 0;
    int32_t dropKey = 0;
    std::vector<int32_t> players;
};

bool ReadDropQuestion(uint32_t msgId, const char* pchData, int32_t ulLen, DropQuestion& out) {
    if (!pchData || ulLen <= 0) return false;
    if (!CheckPayloadMinimum("MsgItemPick::OnItemPickMsg", msgId, pchData, ulLen, kDropHeader)) return false;
    out.itemId = PayloadInt(pchData);
    out.dropKey = PayloadInt(pchData + 4);
    // The count is bounded by the ids that really fit: with ulLen 20, held is (20 - 12) / 4 = 2,
    // so a count of 5 becomes 2 and a count of -1 becomes 0.
    const int32_t held = (ulLen - kDropHeader) / int32_t(sizeof(int32_t));
    const int32_t count = std::clamp(PayloadInt(pchData + 8), 0, held);
    if (count != PayloadInt(pchData + 8))
        DebugPrint("drop question %d: its player ids are cut to %d\n", out.dropKey, count);
    for (int32_t i = 0; i < count; ++i)
        out.players.push_back(PayloadInt(pchData + kDropHeader + i * int32_t(sizeof(int32_t))));
    return true;
}

// The limit is applied in bytes after the arguments are put in, so long member and item names
// count toward it too.
void AddChatText(int32_t textId, std::initializer_list<TextArg> args) {
    int type = 1, pos = 1;
    std::string format;
    CUtility::LookupText(textId, type, pos, format);
    std::string text = FormatText(format, args);
    if (text.size() > kMaxChatText) text.resize(kMaxChatText);
    AddChatMessage(text, pos, type);
}

} // namespace

namespace MsgItemPick {

bool OnDropAppear(const char* pchData, int32_t ulLen) {
    DropQuestion question;
    if (!ReadDropQuestion(0x2001d, pchData, ulLen, question)) return false;
    UIPickItem2* window = gUIPickItem.GetFreeListWindow();
    // With no free window the drop is not queued: the message is reported as not handled and the
    // question is gone.
    if (!window) return false;
    window->Show();
    gUIPickItem.ShowList(window, question.itemId, question.dropKey, question.players.data(),
                         int32_t(question.players.size()));
    return true;
}

bool OnDropRollOffer(const char* pchData, int32_t ulLen) {
    DropQuestion question;
    if (!ReadDropQuestion(0x2001e, pchData, ulLen, question)) return false;
    std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr;
    // The player list decides here whether the question concerns the local player; OnDropAppear
    // passes the list on to its window instead.
    if (!me || std::find(question.players.begin(), question.players.end(), me->GetID()) == question.players.end())
        return false;
    UIPickItem1* window = gUIPickItem.GetFreeSingleWindow();
    if (!window) return false;
    window->Show();
    gUIPickItem.ShowSingle(window, question.itemId, question.dropKey);
    return true;
}

bool OnSquadPickList(int32_t dwParam, const char* pchData, int32_t ulLen) {
    // Exactly 8 bytes per player, so 3 players need 24. The product is taken in 64 bits so that a
    // huge count cannot wrap round to a matching length. A count of 0 is accepted and still
    // reaches the winner's line.
    if (dwParam < 0 || int64_t(ulLen) != int64_t(dwParam) * 8 || (dwParam > 0 && !pchData)) {
        WarnPayloadDropped("MsgItemPick::OnSquadPickList", 0x20021, ulLen, "ulLen == sizeof(int)*2*nPlayerNum");
        return false;
    }
    CEGUI::String name;
    ItemWeapon(gLastItemId).GetName(name);
    const std::string itemName = name.c_str();
    for (int32_t i = 0; i < dwParam; ++i) {
        const int32_t player = PayloadInt(pchData + i * 8);
        const int32_t roll = PayloadInt(pchData + i * 8 + 4);
        const int32_t slot = MsgSquad::FindMemberIndex(player);
        // Only this entry is left out: a player outside the squad has no slot to take a name from.
        if (slot < 0 || roll > kMaxRoll) continue;
        CEGUI::String member;
        REPORTED_STEP(MsgSquad::GetMemberName(slot, member));
        AddChatText(3000328, {member.c_str(), itemName, roll});
    }
    const int32_t winnerSlot = MsgSquad::FindMemberIndex(gLastWinnerId);
    if (winnerSlot >= 0) {
        CEGUI::String winner;
        REPORTED_STEP(MsgSquad::GetMemberName(winnerSlot, winner));
        AddChatText(3000329, {winner.c_str(), itemName});
    }
    return true;
}

bool OnItemPickMsg(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    // Stays false for an unknown id, and also when a step ends before it has assigned its result.
    bool handled = false;
    switch (msgId) {
    case 0x2001d:
        REPORTED_STEP(handled = OnDropAppear(pchData, ulLen));
        break;
    case 0x2001e:
        REPORTED_STEP(handled = OnDropRollOffer(pchData, ulLen));
        break;
    case 0x20021:
        REPORTED_STEP(handled = OnSquadPickList(dwParam, pchData, ulLen));
        break;
    case 0x140023:
        if (pchData && ulLen >= int32_t(sizeof(int32_t))) gLastItemId = PayloadInt(pchData);
        gLastWinnerId = dwParam;
        handled = true;
        break;
    default:
        break;
    }
    return handled;
}

} // namespace MsgItemPick
