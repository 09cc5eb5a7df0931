/*
 * Keeps the player's guild data in step with the server and reports the changes in chat lines,
 * tips and dialogs. The dispatcher's handlers check their payload, write into the base record or a
 * member record held by gUIUnion, and then refresh the panel: RefreshInfo follows changes to the
 * base record, Refresh mostly those to members. Officer rights and NPC looks go through
 * gUIUnionMan, storage contents and records to the item code and gUIGHStorHis. Invitations and
 * renaming take two steps, a dialog opened by one function and an answer sent by another, with the
 * needed id carried as the dialog's user data.
 */
#include "handlers/MsgUnion.h"

#include "gameui/SystemChat.h"
#include "handlers/MsgLogin.h"
#include "handlers/PayloadCheck.h"
#include "gameui/ServerTip.h"
#include "panels/UIUnion.h"

#include "core/DebugLog.h"
#include "core/TextConv.h"
#include "core/Utility.h"
#include "items/ItemExchange.h"
#include "items/ItemSlotManager.h"
#include "net/NetMgr.h"
#include "net/PacketReader.h"
#include "shell/GameControl.h"
#include "ui/OgreCegui.h"
#include "world/ObjectManager.h"
#include "world/Player.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

namespace MsgUnion {
namespace {

constexpr uint32_t kInviteAnswer = 0x230012;
// Stands in as the message id for the renaming dialog when the handler was called with id 0.
constexpr uint32_t kNameChange = 0x23010e;
constexpr size_t kBaseSize = sizeof(UnionBaseInfo);
constexpr size_t kMemberSize = sizeof(UnionMemberInfo);
constexpr size_t kNameField = 17;
constexpr size_t kChatLimit = 255;

// The inviter whose dialog is still open, 0 for none. It is set when the dialog is shown and
// cleared by the answer or at login.
int32_t gPendingInviter = 0;

// Gives 0 while no role is selected, so a caller can compare ids without testing for a role first.
int32_t LocalPlayerId() {
    const RoleRecord* role = pGameCtrl ? pGameCtrl->GetSelectedRole() : nullptr;
    return role ? role->nId : 0;
}

// A GBK text of at most field bytes (a full field has no terminator) as UTF-8.
std::string FieldUtf8(const char* text, size_t field) {
    if (!text) return "";
    // strnlen stops at the field's end, and the copy adds the terminator that a full field lacks.
    const std::string bytes(text, strnlen(text, field));
    const char* converted = CodePageToUtf8(bytes.c_str(), -1, nullptr);
    return converted ? converted : "";
}

// At most count characters of a UTF-8 text.
std::string FirstCharacters(const std::string& text, size_t count) {
    size_t at = 0;
    for (size_t seen = 0; at < text.size() && seen < count; ++seen) {
        ++at;
        // Bytes of the form 10xxxxxx continue a character, so they are passed over together with
        // its first byte and no character is cut in half. For the bytes C3 A9 31 and a count of 1,
        // the first step ends at 2 and both bytes of the first character are kept.
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
    }
    return text.substr(0, at);
}

// A text of the table in the chat where its row puts it, formatted with the arguments.
void ChatText(int32_t id, std::initializer_list<TextArg> args) {
    int type = 1, flags = 1;
    std::string row;
    // An id missing from the table is shown as its number, with type and flags left at 1, so a
    // missing row remains visible in the chat.
    if (!CUtility::LookupText(id, type, flags, row)) row = std::to_string(id);
    AddChatMessage(CutUtf8(FormatText(row, args), kChatLimit), flags, type);
}

// A null member gives an empty name, so callers may pass the result of GetMember unchecked. The
// converted name is a temporary that lives until ChatText returns, which is long enough for the
// pointer handed over.
void ChatMemberText(int32_t id, const UnionMemberInfo* member) {
    ChatText(id, {FieldUtf8(member ? member->szName : nullptr, kNameField).c_str()});
}

// The shared pointer ends with this function, so the raw pointer owns nothing: use it at once and
// do not store it.
CPlayer* LocalPlayer() {
    if (!pObjectMgr) return nullptr;
    std::shared_ptr<CBaseObject> me = pObjectMgr->GetMe();
    return dynamic_cast<CPlayer*>(me.get());
}

// Returns a shared pointer, so the player stays alive as long as the caller holds it; it is null
// if he is not in the scene or the object is no player.
std::shared_ptr<CPlayer> PlayerInScene(int32_t id) {
    if (!pObjectMgr) return nullptr;
    const ObjectRef ref{1, id};
    std::weak_ptr<CBaseObject> found;
    pObjectMgr->GetObjectByID(&ref, found);
    return std::dynamic_pointer_cast<CPlayer>(found.lock());
}

// Parameter 1 names the building (high half) and its level (low half) whose guild NPC look applies.
void ApplyNpcLook(int32_t transformed) {
    // A value of 196610 is 3 * 65536 + 2, so it asks for building 3 at level 2. Without a matching
    // row the look stays as it is.
    const int32_t look = gUIUnion.GetBaseData().nParams[1];
    UnionNpcLook row;
    if (gUIUnionMan.QueryUnionNpcLook(look / 65536, look & 0xFFFF, row))
        gUIUnionMan.ApplyUnionNpcLook(row, transformed);
}

} // namespace

int32_t GetPendingInviter() {
    return gPendingInviter;
}

// Without this, an invitation left unanswered in the former session would make OnUnionInviteReturn
// ignore the same inviter after a new login.
void ResetForLogin() {
    gPendingInviter = 0;
}

// Sets the guild name over a player's head; an empty or missing name takes the label away. Returns
// false when the player is not in the scene.
bool OnSyncUnionName(uint32_t, int32_t dwParam, const char* pchData, int32_t ulLen) {
    std::shared_ptr<CPlayer> player = PlayerInScene(dwParam);
    if (!player) return false;
    const std::string name =
        pchData && ulLen > 0 ? FieldUtf8(pchData, std::min<size_t>(size_t(ulLen), kNameField)) : "";
    if (name.empty())
        player->RemovePartWindow(2);
    else
        player->SetPartWindow(ui::Utf8String(name.c_str()), 2, true);
    return true;
}

// The payload is one base record followed by any number of member records, none included. Both
// length tests come before any change, so a bad payload leaves the guild data untouched.
bool OnUnionBaseDataReturn(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (!pchData || ulLen < int32_t(kBaseSize)) {
        WarnPayloadDropped("MsgUnion::OnUnionBaseDataReturn", msgId, ulLen, "shorter than the guild record");
        return false;
    }
    // The first test has ensured at least kBaseSize bytes; without it this unsigned subtraction
    // would wrap round to a huge number.
    if ((size_t(ulLen) - kBaseSize) % kMemberSize != 0) {
        WarnPayloadDropped("MsgUnion::OnUnionBaseDataReturn", msgId, ulLen, "members do not fill whole records");
        return false;
    }
    const size_t members = (size_t(ulLen) - kBaseSize) / kMemberSize;
    for (size_t i = 0; i < members; ++i) {
        UnionMemberInfo member;
        std::memcpy(&member, pchData + kBaseSize + i * kMemberSize, kMemberSize);
        gUIUnion.AddMember(member);
    }
    UnionBaseInfo base;
    std::memcpy(&base, pchData, kBaseSize);
    gUIUnion.SetBaseData(false, &base);
    return true;
}

bool OnUnionExitReturn(uint32_t, int32_t dwParam, const char*, int32_t) {
    // The text takes the name from the member's record, so it must come before RemoveMember.
    // OnUnionExpelReturn keeps the same order.
    ChatMemberText(3000907, gUIUnion.GetMember(dwParam));
    gUIUnion.RemoveMember(dwParam);
    gUIUnion.Refresh();
    return true;
}

// Adds or hands over one member record and announces the name in the chat. AddMember comes first,
// so the refreshed panel is drawn with the new record.
bool OnUnionMemberDataReturn(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (!CheckPayloadLength("MsgUnion::OnUnionMemberDataReturn", msgId, pchData, ulLen, int32_t(kMemberSize)))
        return false;
    UnionMemberInfo member;
    std::memcpy(&member, pchData, kMemberSize);
    gUIUnion.AddMember(member);
    gUIUnion.Refresh();
    ChatText(3000928, {CutUtf8(FieldUtf8(member.szName, kNameField), 63).c_str()});
    return true;
}

bool OnUnionExpelReturn(uint32_t, int32_t dwParam, const char*, int32_t) {
    // If the player himself is expelled, the whole guild data is reset instead of removing one
    // member, and he gets a tip in place of the chat line.
    if (dwParam == LocalPlayerId()) {
        ShowServerTip(3000912, nullptr, 0);
        gUIUnion.OnReset();
        return true;
    }
    ChatMemberText(3000911, gUIUnion.GetMember(dwParam));
    gUIUnion.RemoveMember(dwParam);
    gUIUnion.Refresh();
    return true;
}

bool OnUnionDisbandReturn(uint32_t, int32_t, const char*, int32_t) {
    gUIUnion.OnReset();
    ShowServerTip(3000926, nullptr, 0);
    return true;
}

// The parameter names the member and the payload holds his new office. An id that is not positive
// or not in the list changes nothing, yet the panel is refreshed and the message counts as
// handled.
bool OnUnionAppointOfficialReturn(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!CheckPayloadLength("MsgUnion::OnUnionAppointOfficialReturn", msgId, pchData, ulLen, 4)) return false;
    if (dwParam > 0)
        if (UnionMemberInfo* member = gUIUnion.GetMember(dwParam)) member->nOffice = PayloadInt(pchData);
    gUIUnion.Refresh();
    return true;
}

// The parameter is the result of founding a guild: 0 sets up the base data, -2 to -6 show their
// own tips, and other values pass without a message to the player.
bool OnUnionCreateReturn(uint32_t, int32_t dwParam, const char*, int32_t) {
    switch (dwParam) {
    case 0:
        gUIUnion.SetBaseData(true, nullptr);
        ShowServerTip(3000918, nullptr, 0);
        break;
    case -2:
        ShowServerTip(3000919, nullptr, 0);
        break;
    case -3:
        ShowServerTip(3000920, nullptr, 0);
        break;
    case -4:
        ShowServerTip(3000921, nullptr, 0);
        break;
    case -5:
        ShowServerTip(3000922, nullptr, 0);
        break;
    case -6:
        ShowServerTip(3000917, nullptr, 0);
        break;
    // E_FAIL as a signed number. The cast is needed because the literal does not fit int32_t and a
    // case label may not be narrowed implicitly.
    case int32_t(0x80004005):
        DebugPrint2("union create failed\n");
        break;
    default:
        break;
    }
    return true;
}

// Opens one dialog per pending inviter. A repeat from the same inviter returns false, an empty
// payload returns true without a dialog. The connection is tested here already because the answer
// will need it.
bool OnUnionInviteReturn(uint32_t, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (dwParam == gPendingInviter) return false;
    if (!pchData || ulLen <= 0) return true;
    if (!pNet) {
        pErrorReporter->ReportAssert("pNet", __FILE__, __LINE__, false);
        return false;
    }
    // The length given by the server bounds the reading, then at most 31 characters of the name
    // are kept for the dialog.
    const std::string name = FirstCharacters(FieldUtf8(pchData, size_t(ulLen)), 31);
    const std::string text = FormatText(GetErrorTextUtf8(3000905), {name.c_str()});
    // Set before the dialog is shown; OnUnionInviteAnswer clears it again, after which the same
    // player can invite anew.
    gPendingInviter = dwParam;
    if (gpGUI)
        gpGUI->ShowCommonDialog(ui::Utf8String(text.c_str()), GetErrorText(3000903), &OnUnionInviteAnswer, true, false,
                                reinterpret_cast<void*>(intptr_t(dwParam)), false);
    return true;
}

// Sends the reply to an invitation: answer 0 becomes 0 and answer 1 becomes -1, together with the
// inviter's id from the user data. Any other answer sends nothing. The pending inviter is cleared
// first, so this happens on every path through the function.
void OnUnionInviteAnswer(int32_t answer, CEGUI::Window*, void* userData) {
    gPendingInviter = 0;
    if (!pNet) {
        pErrorReporter->ReportAssert("pNet", __FILE__, __LINE__, false);
        return;
    }
    if (answer != 0 && answer != 1) return;
    const int32_t reply = answer == 0 ? 0 : -1;
    pNet->SendMsg(kInviteAnswer, int32_t(reinterpret_cast<intptr_t>(userData)), &reply, 4);
}

bool OnUnionOnliningReturn(uint32_t, int32_t dwParam, const char*, int32_t) {
    UnionMemberInfo* member = gUIUnion.GetMember(dwParam);
    if (!member) return true;
    member->byOnline = 1;
    gUIUnion.Refresh();
    ChatMemberText(3000914, member);
    return true;
}

// Clears the location along with the online mark, so no old place remains with an absent member.
// OnUnionOnliningReturn sets just the mark; locations arrive through OnUnionSync.
bool OnUnionOfflineReturn(uint32_t, int32_t dwParam, const char*, int32_t) {
    UnionMemberInfo* member = gUIUnion.GetMember(dwParam);
    if (!member) return true;
    member->byOnline = 0;
    member->nLocation = 0;
    gUIUnion.Refresh();
    ChatMemberText(3000915, member);
    return true;
}

bool OnUnionInviteFailReturn(uint32_t, int32_t, const char* pchData, int32_t ulLen) {
    const std::string name = pchData && ulLen > 0 ? FieldUtf8(pchData, size_t(ulLen)) : "";
    ChatText(3000923, {FirstCharacters(name, 16).c_str()});
    return true;
}

// The payload is a 4-byte code and a 1-byte value at offset 4. Code 4 writes byValue17 and code 3
// byValue24; other codes change nothing but still refresh the panel. An unknown member returns
// false.
bool OnUnionUpdataOneReturn(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!CheckPayloadLength("MsgUnion::OnUnionUpdataOneReturn", msgId, pchData, ulLen, 5)) return false;
    UnionMemberInfo* member = gUIUnion.GetMember(dwParam);
    if (!member) return false;
    const int32_t code = PayloadInt(pchData);
    const uint8_t value = static_cast<uint8_t>(pchData[4]);
    if (code == 4) member->byValue17 = value;
    if (code == 3) member->byValue24 = value;
    gUIUnion.Refresh();
    return true;
}

// The parameter is the new total and replaces the old one; it is not a difference to be added.
bool OnUnionMoneyChange(uint32_t, int32_t dwParam, const char*, int32_t) {
    gUIUnion.GetBaseData().nMoney = dwParam;
    gUIUnion.RefreshInfo();
    return true;
}

bool OnUnionContent(uint32_t, int32_t, const char* pchData, int32_t ulLen) {
    // The notice ends at its first zero byte or at the payload's end, so it needs no terminator.
    // An empty payload passes a length of 0.
    const size_t length = pchData && ulLen > 0 ? strnlen(pchData, size_t(ulLen)) : 0;
    gUIUnion.SetNotice(pchData, length);
    int type = 1, flags = 1;
    std::string row;
    // Unlike ChatText, a missing row gives no line here, not even the number.
    if (CUtility::LookupText(3000929, type, flags, row)) AddChatMessage(row, flags, type);
    return true;
}

bool OnUnionBuild(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (!CheckPayloadLength("MsgUnion::OnUnionBuild", msgId, pchData, ulLen, 4)) return false;
    gUIUnion.GetBaseData().nBuild = PayloadInt(pchData);
    gUIUnion.RefreshInfo();
    return true;
}

bool OnUnionParam(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (!CheckPayloadLength("MsgUnion::OnUnionParam", msgId, pchData, ulLen, 8)) return false;
    const int32_t index = PayloadInt(pchData), value = PayloadInt(pchData + 4);
    // The index comes from the message and is used to write into an array, so it must be tested
    // against both ends before the store.
    if (index < 0 || index >= kUnionParamCount) {
        WarnPayloadDropped("MsgUnion::OnUnionParam", msgId, ulLen, "parameter index outside the record");
        return false;
    }
    // The value is stored before the looks are applied, because ApplyNpcLook reads parameter 1
    // from the base record and not from this message. Parameter 0 applies the plain look when
    // positive and parameter 5 the transformed one for any value. Both therefore rely on a
    // parameter 1 received earlier.
    gUIUnion.GetBaseData().nParams[index] = value;
    if (index == 0 && value > 0) ApplyNpcLook(0);
    if (index == 1 && value > 0) {
        // Parameter 1 itself applies no look here; it just keeps the high half as the NPC index.
        // For 131077 that is 2, with level 5 in the low half.
        gUIUnionMan.m_nNpcIndex = value / 65536;
        DebugPrint2("npcidx is %d, level is %d\n", int(value / 65536), int(value & 0xFFFF));
    }
    if (index == 5) ApplyNpcLook(1);
    return true;
}

bool OnUnionMemberOffer(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!CheckPayloadLength("MsgUnion::OnUnionMemberOffer", msgId, pchData, ulLen, 4)) return false;
    UnionMemberInfo* member = gUIUnion.GetMember(dwParam);
    if (!member) return false;
    member->nOffer = PayloadInt(pchData);
    gUIUnion.Refresh();
    return true;
}

bool OnUnionLevel(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    // One byte is enough; a longer payload is accepted and the bytes after the first are ignored.
    if (!CheckPayloadMinimum("MsgUnion::OnUnionLevel", msgId, pchData, ulLen, 1)) return false;
    gUIUnion.GetBaseData().byLevel = static_cast<uint8_t>(pchData[0]);
    gUIUnion.RefreshInfo();
    return true;
}

bool OnUnionOfficer(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!CheckPayloadLength("MsgUnion::OnUnionOfficer", msgId, pchData, ulLen, int32_t(UIUnionMan::kRightsSize)))
        return false;
    // The parameter is passed on with the rights, and the payload has been checked against
    // kRightsSize, since SetOfficerRights is given no length.
    gUIUnionMan.SetOfficerRights(pchData, dwParam);
    gUIUnion.Refresh();
    return true;
}

// The payload is a row of 8-byte pairs, a member's id and his location, so 24 bytes update three
// members. Ids not in the list are skipped, and the panel is refreshed once at the end instead of
// after each pair.
bool OnUnionSync(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (!pchData || ulLen <= 0 || ulLen % 8 != 0) {
        WarnPayloadDropped("MsgUnion::OnUnionSync", msgId, ulLen, "not whole location pairs");
        return false;
    }
    for (int32_t at = 0; at < ulLen; at += 8)
        if (UnionMemberInfo* member = gUIUnion.GetMember(PayloadInt(pchData + at)))
            member->nLocation = PayloadInt(pchData + at + 4);
    gUIUnion.Refresh();
    return true;
}

// Has two forms. With a payload it stores the new guild name and shows it over the player's head;
// without one it opens a dialog asking for a name, which OnUnionNameConfirm sends back.
bool OnUnionNameChange(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (pchData && ulLen > 0) {
        UnionBaseInfo& base = gUIUnion.GetBaseData();
        // Clearing the field first keeps the end of a longer old name from showing behind a
        // shorter new one. A name that fills the field has no terminator, which is why the field's
        // size is given when it is converted below.
        std::memset(base.szName, 0, sizeof base.szName);
        std::memcpy(base.szName, pchData, std::min<size_t>(size_t(ulLen), sizeof base.szName));
        if (CPlayer* me = LocalPlayer())
            me->SetPartWindow(ui::Utf8String(FieldUtf8(base.szName, sizeof base.szName).c_str()), 2, true);
        gUIUnion.RefreshInfo();
        return true;
    }
    // The message id goes along as user data, so the answer is sent under the id that asked for
    // it.
    if (gpGUI)
        gpGUI->ShowCommonDialog(GetErrorText(3000930), GetErrorText(3000002), &OnUnionNameConfirm, true, true,
                                reinterpret_cast<void*>(uintptr_t(msgId ? msgId : kNameChange)), true);
    return true;
}

// Sends the typed name for answer 0 and does nothing for other answers. The dialog must contain an
// edit box, otherwise an assertion is reported and nothing is sent.
void OnUnionNameConfirm(int32_t answer, CEGUI::Window* dialog, void* userData) {
    if (answer != 0) return;
    CEGUI::Window* edit = COgreCegui::FindDialogEdit(dialog);
    if (!edit) {
        pErrorReporter->ReportAssert("pEditWnd", __FILE__, __LINE__, false);
        return;
    }
    if (!pNet) return;
    const std::string name = ui::ToCodePage(edit->getText());
    // The length counts the terminator too: a name of three bytes goes out as 4 bytes.
    pNet->SendMsg(uint32_t(reinterpret_cast<uintptr_t>(userData)), 0, name.c_str(), int32_t(name.size() + 1));
}

// The parameter chooses between a swap of two storage slots and a plain move. The payload is not
// used for either; it only decides the return value, after the items have been dealt with.
bool OnUnionAddDecItem(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (dwParam != 0)
        ItemExchange::SwapUnionSlots(msgId);
    else
        ItemExchange::OnUnionItemMove(msgId);
    return pchData && ulLen > 0;
}

bool OnUnionItemList(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    PacketReader reader(pchData, ulLen, 0);
    auto list = std::make_unique<UnionItemList>();
    int32_t readLen = ReadUnionItemList(reader, *list);
    // The decoder must use up exactly the payload: both bytes left over and a list cut short are
    // refused before anything reaches the storage.
    if (readLen != ulLen) {
        WarnPayloadDropped("MsgUnion::OnUnionItemList", msgId, ulLen, "does not decode to its length");
        return false;
    }
    return MsgLogin::SaveItem(FST_UNI_STOR, list->nNum, list->items);
}

bool OnUnionRecordLodList(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    // An empty payload is valid and stands for an empty record list, so a null pointer is allowed
    // with length 0 and refused with any other.
    if (ulLen < 0 || ulLen % int32_t(UIGHStorHis::kRecordSize) != 0 || (ulLen > 0 && !pchData)) {
        WarnPayloadDropped("MsgUnion::OnUnionRecordLodList", msgId, ulLen, "not whole storage records");
        return false;
    }
    gUIGHStorHis.SetRecords(pchData, ulLen / int32_t(UIGHStorHis::kRecordSize));
    return true;
}

// Reads three 4-byte limits: money, items and members. The item limit sets the size of the guild
// storage, the other two go to the guild panel.
void OnUnionMax(const char* pchData, int32_t ulLen) {
    if (!CheckPayloadLength("MsgUnion::OnUnionMax", 0x23019, pchData, ulLen, 12)) return;
    const int32_t maxMoney = PayloadInt(pchData), maxItem = PayloadInt(pchData + 4),
                  maxMember = PayloadInt(pchData + 8);
    DebugPrint2("mMaxMoney is %d\n", int(maxMoney));
    DebugPrint2("mMaxItem is %d\n", int(maxItem));
    DebugPrint2("mMaxMember is %d\n", int(maxMember));
    // All three are tested before the first is applied, so one bad limit leaves the former limits
    // in force together.
    if (maxMoney <= 0 || maxItem <= 0 || maxMember <= 0) {
        WarnPayloadDropped("MsgUnion::OnUnionMax", 0x23019, ulLen, "a limit is not positive");
        return;
    }
    gItemSlotManager.SetGuildStorageCapacity(maxItem);
    gUIUnion.OnUnionMax(maxMoney, maxMember);
}

// Adds a single storage record to those shown, while OnUnionRecordLodList hands over a whole list.
void OnUnionRecordLod(const char* pchData, int32_t ulLen) {
    if (!CheckPayloadLength("MsgUnion::OnUnionRecordLod", 0x23011b, pchData, ulLen, int32_t(UIGHStorHis::kRecordSize)))
        return;
    gUIGHStorHis.AddRecord(pchData);
}

// Handles the plain move alone; a parameter other than 0 returns false and no item is moved.
bool OnUnionChangeItem(uint32_t msgId, int32_t dwParam) {
    if (dwParam != 0) return false;
    ItemExchange::OnUnionItemMove(msgId);
    return true;
}

} // namespace MsgUnion
