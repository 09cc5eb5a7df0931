/*
 * Applies the server's pet and mount messages to items, panels and objects in the scene. List
 * messages turn records into items in slot containers; later messages find the item, change its
 * stored record, and then bring the scene object and the panels into line with it. gShownPetId
 * names the pet that is out and gRiddenMountId the mount being ridden, with 0 for none, and many
 * handlers start from them. A pet object is registered under its owner's negated id, so LoadPet
 * and PetKey must keep to the same rule.
 */
#include "handlers/MsgPet.h"

#include "gameui/GameUIWnd.h"
#include "gameui/SystemChat.h"
#include "gameui/UINoticeBoard.h"
#include "gameui/ServerTip.h"
#include "panels/UIPet2.h"

#include "core/DebugLog.h"
#include "net/NetLog.h"
#include "core/TextConv.h"
#include "core/Utility.h"
#include "items/Item.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "net/NetMgr.h"
#include "platform/win32/Windows.h"
#include "shell/GameControl.h"
#include "ui/CeguiLayer.h"
#include "world/BuffEffect.h"
#include "world/ObjectManager.h"
#include "world/Pet.h"
#include "world/Player.h"
#include "world/SceneControl.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace MsgPet {
namespace {

// Used both as the message sent and as the key of its lock.
constexpr uint32_t kShowRequest = 0x160005;
constexpr uint32_t kInitPetList = 0x100014;
constexpr uint32_t kCarriedNewPet = 0x160014;

constexpr int32_t kPetKind = 8;
constexpr int32_t kMountKind = 9;
constexpr int32_t kPetSkillKind = 10;
constexpr int32_t kShortcutKind = 6;
// Skills share one container: the pet at position p owns slots 4p to 4p+3, so position 2 has slots
// 8 to 11.
constexpr int32_t kSkillsPerPet = 4;

// The server's pet record (340 bytes); the pet item keeps it 4 bytes into its wrapper, after the list flag.
constexpr int32_t kPetRecordSize = 340;
constexpr size_t kWrapped = 4;
// Offsets count from the start of the server's record, without the wrapper; Field and SetField add
// kWrapped themselves.
constexpr size_t kPetId = 0, kPetBase = 4, kPetName = 12, kPetLife = 36, kNextExp = 40, kExp = 44, kCharacter = 52,
                 kLevel = 60, kGrowth = 62, kMood = 66, kHp = 80, kSkills = 112, kMaxHp = 244;
// The flag sits at 4 + 340 = 344, just behind the server's bytes, so copying a new server record
// over the old one does not touch it.
constexpr size_t kDeadFlag = kWrapped + kPetRecordSize;
constexpr size_t kPetNameField = 18;
static_assert(sizeof(PetRecord) == kDeadFlag + 4);

// Sizes of one record in the list messages; CountFits multiplies them by the count and compares
// with the payload length.
constexpr int32_t kVisiblePetSize = 48;
constexpr int32_t kOtherPetNameSize = 24;
constexpr int32_t kOtherLevelUpSize = 12;
constexpr int32_t kOtherMountSize = 64;
constexpr int32_t kAttriChangeSize = 12;
constexpr int32_t kMutationNameField = 17;

const char* const kRed = "tl:FFFF0000 tr:FFFF0000 bl:FFFF0000 br:FFFF0000";
const char* const kWhite = "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF";
const char* const kYellow = "tl:FFFFFF00 tr:FFFFFF00 bl:FFFFFF00 br:FFFFFF00";

// Copies the bytes out because an offset such as 62 is not aligned for a wider type. T must have
// the width of the stored field.
template <typename T> T Field(const PetRecord& record, size_t offset) {
    T value{};
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&record) + kWrapped + offset, sizeof value);
    return value;
}
// T decides how many bytes are overwritten, so callers spell it out: an int32_t written to the
// growth field would spill into the next two bytes.
template <typename T> void SetField(PetRecord& record, size_t offset, T value) {
    std::memcpy(reinterpret_cast<uint8_t*>(&record) + kWrapped + offset, &value, sizeof value);
}
// Reads from a raw payload, where no wrapper is added. It checks no bounds; the caller must have
// tested the length.
template <typename T> T Read(const char* data, size_t offset) {
    T value{};
    std::memcpy(&value, data + offset, sizeof value);
    return value;
}

// A server count and payload that do not agree are dropped with a warning: the count cannot be trusted.
bool CountFits(const char* what, int32_t count, const char* data, int32_t length, int32_t recordSize) {
    // The length must match exactly: two records of 48 bytes need 96, and a count of 0 needs an
    // empty payload. The product is 64 bits wide so that a large count cannot wrap into a match.
    if (count < 0 || (count > 0 && !data) || int64_t(count) * recordSize != int64_t(length)) {
        NetLogDropWarning("warning: %s: %d records of %d bytes do not fit %d payload bytes, dropped\n", what,
                          int(count), int(recordSize), int(length));
        return false;
    }
    return true;
}

// The returned pointer does not keep the player alive; use it at once and do not store it.
CPlayer* LocalPlayer() {
    std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr;
    return dynamic_cast<CPlayer*>(me.get());
}

// Null when there is no local player, when no pet follows, or when the following object is not a
// CPet.
std::shared_ptr<CPet> LocalFollowPet() {
    CPlayer* me = LocalPlayer();
    return me ? std::dynamic_pointer_cast<CPet>(me->GetFollowPetRef().lock()) : nullptr;
}

// The owner's id is negated to keep to the id that LoadPet gets: owner 1001 gives the key for
// -1001.
std::string PetKey(int32_t ownerId) {
    char key[32];
    CObjectManager::MakePetKey(-ownerId, key);
    return key;
}

// A GBK text of a fixed field as UTF-8; the field need not end with a zero.
std::string FieldUtf8(const char* text, size_t field) {
    const std::string bytes(text, strnlen(text, field));
    const char* converted = CodePageToUtf8(bytes.c_str(), -1, nullptr);
    return converted ? converted : "";
}

// An id that the table lacks is shown as its own number instead of an empty text.
std::string TableText(int32_t id, int& type, int& flags) {
    std::string row;
    if (!CUtility::LookupText(id, type, flags, row)) row = std::to_string(id);
    return row;
}

// A text of the table, formatted and added to the chat with the table's own flags and chat type.
void ChatText(int32_t id, std::initializer_list<TextArg> args, const std::string& suffix = "") {
    int type = 1, flags = 1;
    AddChatMessage(FormatText(TableText(id, type, flags), args) + suffix, flags, type);
}

void NoticeText(int32_t id, std::initializer_list<TextArg> args, const char* colour) {
    int type = 1, flags = 1;
    gUINoticeBoard.ShowNotice(ui::Utf8String(FormatText(TableText(id, type, flags), args).c_str()), colour);
}

void ShowTip(int32_t id) {
    ShowServerTip(id, nullptr, 0);
}

// One code → tip table per reply; codes not listed show nothing.
struct TipCode {
    int32_t code;
    int32_t textId;
};
// The array's size is deduced, so a table needs neither a count nor an end entry. The first
// matching code wins.
template <size_t N> void ShowTipOf(const TipCode (&table)[N], int32_t code) {
    for (const TipCode& entry : table)
        if (entry.code == code) return ShowTip(entry.textId);
}

// Only skill ids from 72001 to 72999 give a draggable icon; pets and mounts call this without an
// id and get a fixed one.
ItemIconStyle PetIconStyle(int32_t skillId = 0) {
    ItemIconStyle style;
    style.draggable = skillId >= 72001 && skillId <= 72999;
    return style;
}

PetSkillRecord SkillOf(const PetRecord& record, int32_t index) {
    PetSkillRecord skill{};
    std::memcpy(&skill, reinterpret_cast<const uint8_t*>(&record) + kWrapped + kSkills + index * sizeof skill,
                sizeof skill);
    return skill;
}

// Empty skills are skipped without leaving a gap: a pet at position 2 whose record holds skills 0
// and 3 fills slots 8 and 9. A slot number therefore does not tell the index in the record.
void MakePetSkillItems(const PetRecord& record, int32_t position) {
    int32_t made = 0;
    for (int32_t i = 0; i < kSkillsPerPet; ++i) {
        const PetSkillRecord skill = SkillOf(record, i);
        if (skill.skillId == 0) continue;
        const ItemSlotPos pos{kPetSkillKind, position * kSkillsPerPet + made++};
        ItemManager::CreatePetSkillItem(skill, PetIconStyle(skill.skillId), pos);
        gItemSlotManager.DimSlotIcon(pos);
    }
}

// A carried pet from a server record at list position index; false (with a warning) beyond the container.
// The pet and mount containers hold five records each; a list that brings more loses the rest, with a warning.
bool FitsContainer(const char* what, int32_t kind, int32_t index) {
    // The containers are ensured before their size is asked for.
    UIPet2::EnsureSlots();
    if (index >= 0 && index < ItemSlotManager::KindSize(kind)) return true;
    NetLogDropWarning("warning: %s record %d lies beyond the %d slots, dropped\n", what, int(index),
                      int(ItemSlotManager::KindSize(kind)));
    return false;
}

// Expects 340 readable bytes at data; the callers check that. The pet's skills are made into items
// only after the pet itself, at the same list position.
bool MakeCarriedPet(const char* data, int32_t index) {
    if (!FitsContainer("pet", kPetKind, index)) return false;
    // Zeroed, so the dead flag behind the server's bytes starts at 0.
    PetRecord record{};
    record.first = 1;
    std::memcpy(reinterpret_cast<uint8_t*>(&record) + kWrapped, data, kPetRecordSize);
    const ItemSlotPos pos{kPetKind, index};
    ItemManager::CreatePetItem(record, PetIconStyle(), pos, true);
    gItemSlotManager.DimSlotIcon(pos);
    MakePetSkillItems(record, index);
    return true;
}

// A mount record has no wrapper and is copied as a whole; the callers check that
// sizeof(MountRecord) bytes are there.
bool MakeMount(const char* data, int32_t index) {
    if (!FitsContainer("mount", kMountKind, index)) return false;
    MountRecord record{};
    std::memcpy(&record, data, sizeof record);
    const ItemSlotPos pos{kMountKind, index};
    ItemManager::CreateMountItem(record, PetIconStyle(), pos);
    gItemSlotManager.DimSlotIcon(pos);
    return true;
}

bool IsShown(const ItemPet* pet) {
    // The test for 0 keeps a record with instance id 0 from counting as shown while no pet is out.
    return pet && gShownPetId != 0 && pet->GetRecord().instanceId == gShownPetId;
}

// Clears both mount ids of the player along with the global one; the global id is reset even when
// there is no local player.
void DismountLocalPlayer() {
    if (CPlayer* me = LocalPlayer()) {
        me->Dismount(false);
        me->m_nPendingMountId = me->m_nMountId = 0;
    }
    gRiddenMountId = 0;
}

// Replaces a pet item's record with a server record (the wrapper's flags stay).
bool ReplaceRecord(const char* what, int32_t petId, const char* data, int32_t length) {
    if (!data || length != kPetRecordSize) {
        NetLogDropWarning("warning: %s: a pet record of %d bytes, dropped\n", what, int(length));
        return false;
    }
    ItemPet* pet = UIPet2::FindPetById(petId);
    if (!pet) {
        DebugPrint("%s: no pet %d\n", what, int(petId));
        return false;
    }
    // Only the server's 340 bytes are replaced.
    std::memcpy(reinterpret_cast<uint8_t*>(&pet->GetRecord()) + kWrapped, data, kPetRecordSize);
    // The scene object keeps its own copy of the health values, so it is updated when the replaced
    // record belongs to the pet that is out.
    if (IsShown(pet)) SyncMyPetHp(pet->GetRecord());
    return true;
}

} // namespace

// ---- Requests

bool SendPetShow(int32_t petId) {
    // While the lock from an earlier request holds, a second one is not sent and the caller gets
    // false.
    if (!pNet || pNet->IsMsgLocked(kShowRequest)) return false;
    pNet->SendMsg(kShowRequest, petId, nullptr, 0);
    pNet->LockMsg(kShowRequest, 3, 1);
    return true;
}

// ---- Helpers the panels share

void SyncMyPetHp(const PetRecord& record) {
    std::shared_ptr<CPet> pet = LocalFollowPet();
    if (!pet) return;
    const int32_t maximum = Field<int32_t>(record, kMaxHp);
    pet->SetMaxHP(maximum);
    // The health is held between 0 and the maximum: 150 of 120 becomes 120. A negative maximum is
    // raised to 0 first, because std::clamp needs a lower bound that is not above the upper one.
    pet->SetHP(std::clamp(Field<int32_t>(record, kHp), 0, std::max(maximum, 0)));
    pet->FillHeadFrame();
}

void SetPetName(CBaseObject* pet, const CEGUI::String& name) {
    if (!pet) return;
    std::shared_ptr<CPet> mine = LocalFollowPet();
    // Only the local player's own pet has its head frame filled again; pets of others just get the
    // new name tag.
    if (mine.get() == pet) mine->FillHeadFrame();
    pet->SetHeadWindowVisible(false);
    pet->ResetNameTag(name, kYellow, false);
}

// The field size bounds the read, so a name that fills its field needs no closing zero.
void SetPetNameUtf8(CBaseObject* pet, const char* codePage, size_t field) {
    SetPetName(pet, ui::Utf8String(FieldUtf8(codePage, field).c_str()));
}

// Fills the shortcut slots from the layout in the server settings. Items must exist already, since
// each entry is looked up by its id; OnInitPetMountList calls this after the mounts are made.
void RebuildShortcuts() {
    if (!pGameCtrl || !pGameCtrl->m_pServerSettings) return;
    const uint8_t* layout = pGameCtrl->m_pServerSettings->byData;
    constexpr int32_t kEntries = 30;
    constexpr size_t kIds = 32;
    for (int32_t e = 0; e < kEntries; ++e) {
        const uint8_t kind = layout[e];
        int32_t id = 0;
        // Kinds are single bytes from offset 0 and ids are four bytes each from offset 32, so
        // entry 2 has its kind at 2 and its id at 40.
        std::memcpy(&id, layout + kIds + 4 * e, 4);
        Item* item = nullptr;
        switch (kind) {
        case 1:
            item = ItemManager::FindItem(id, ITEM_SKILL);
            break;
        case 2:
            item = ItemManager::FindItem(id, ITEM_WEAPON_VAR);
            break;
        case 3:
            item = UIPet2::FindPetById(id);
            break;
        case 4:
            item = UIPet2::FindMountById(id);
            break;
        default:
            // An unknown kind leaves its slot as it is.
            continue;
        }
        // Entries count from 0 and the slots used here from 1: entry 0 goes to slot 1 and entry 29
        // to slot 30.
        ItemSlot* slot = gItemSlotManager.GetSlot(kShortcutKind, e + 1);
        // When the item is not found, the slot is not cleared either.
        if (!item || !slot) continue;
        slot->ClearIcon();
        slot->SetIcon(CreateItemIcon(item, ItemGroupIconStyle()));
    }
}

// Forgets which pet was out and which mount was ridden, so that ids from an earlier session do not
// match items of the new one.
void ResetForLogin() {
    gShownPetId = 0;
    GetItemCounters().calledPetId = 0;
    gRiddenMountId = 0;
}

// ---- The fight's changes of the shown pet

bool SetShownPetHp(int32_t hp) {
    // The record is written first, because both the scene object and the panels are then brought
    // up to date from it. The record keeps the value as given; only the object's copy is clamped.
    ItemPet* item = gShownPetId ? UIPet2::FindPetById(gShownPetId) : nullptr;
    if (!item) return false;
    PetRecord& record = item->GetRecord();
    SetField<int32_t>(record, kHp, hp);
    SyncMyPetHp(record);
    UIPet2::RefreshPetPanels(item, 3);
    return true;
}

bool MarkShownPetDead() {
    ItemPet* item = gShownPetId ? UIPet2::FindPetById(gShownPetId) : nullptr;
    if (!item) return false;
    // SetField adds the wrapper's 4 bytes again, so they are taken off here: 344 - 4 = 340. The
    // flag stays set until OnPetShow calls the pet out again.
    SetField<int32_t>(item->GetRecord(), kDeadFlag - kWrapped, 1);
    return true;
}

// Also false when no pet is out or its item is not found.
bool IsShownPetDead() {
    ItemPet* item = gShownPetId ? UIPet2::FindPetById(gShownPetId) : nullptr;
    return item && Field<int32_t>(item->GetRecord(), kDeadFlag - kWrapped) != 0;
}

// ---- Pet lists and new pets

bool OnInitPetList(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    // A count of 0 or less makes no items but still reaches the panel's initialisation below.
    if (dwParam > 0) {
        if (!pchData) {
            NetLogDropWarning("warning: ERROR:服务器发下来的pchdata数据为NULL\n");
            return false;
        }
        // Three records need exactly 1020 bytes; any other length drops the whole list before an
        // item is made.
        if (int64_t(dwParam) * kPetRecordSize != int64_t(ulLen)) {
            NetLogDropWarning("warning: ERROR:NET_MSG_INIT_PET_LIST pet data invalid! (%d records, %d bytes)\n",
                              int(dwParam), int(ulLen));
            return false;
        }
        // Staying pets live with the server; only carried pets become items.
        if (msgId == kInitPetList)
            for (int32_t i = 0; i < dwParam; ++i)
                MakeCarriedPet(pchData + size_t(i) * kPetRecordSize, i);
    }
    // Runs after the items exist, and for both kinds of list.
    UIPet2::OnInitPetList();
    return true;
}

bool OnPlayerGetNewPet(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    // Negative codes are refusals, and 0 means that a record follows; other values are ignored.
    if (dwParam == -2) {
        DebugPrintUtf8("未知错误,PlayerGetNewPet \n");
        return true;
    }
    if (dwParam == -1) {
        ShowTip(3000546);
        return true;
    }
    if (dwParam != 0) return true;
    if (!pchData || ulLen != kPetRecordSize) {
        NetLogDropWarning("warning: ERROR:NET_MSG_PLAYER_PET_ADD_STAYING_PET met data invalid! (%d bytes)\n",
                          int(ulLen));
        return false;
    }
    // A new pet that is not carried has its length checked but is not made into an item.
    if (msgId != kCarriedNewPet) return true;
    // The number of carried pets serves as the next position: with two pets, the new one goes to
    // index 2. A full container refuses it, and then neither list nor chat changes.
    if (!MakeCarriedPet(pchData, GetItemCounters().pets)) return false;
    UIPet2::RefreshList();
    ChatText(3000548, {}, FieldUtf8(pchData + kPetName, kPetNameField));
    return true;
}

// A value of 0 or more is the id of the removed pet, and negative values are error codes with a
// tip. The item goes first, so the rows are rebuilt without it.
bool OnPetRemovePet(uint32_t, int32_t dwParam, const char*, int32_t) {
    if (dwParam >= 0) {
        UIPet2::RemovePet(dwParam);
        UIPet2::ResetRows(false);
        UIPet2::RefreshList();
        return true;
    }
    static const TipCode tips[] = {{-1, 3000526}, {-2, 3000527}};
    ShowTipOf(tips, dwParam);
    return true;
}

bool OnPetBagSlotNum(uint32_t, int32_t dwParam, const char*, int32_t) {
    // The pet bag keeps its fixed size; the server's wish for another is only logged.
    NetLogDropWarning("warning: PetBagSlotNum %d not supported, ignored\n", int(dwParam));
    return true;
}

// ---- Calling out and taking back

bool OnPetShow(uint32_t, int32_t dwParam, const char*, int32_t) {
    if (dwParam <= 0) {
        DebugPrintUtf8(("秀宠失败了,原因是:" + std::to_string(dwParam) + "\n").c_str());
        return true;
    }
    ItemPet* item = UIPet2::FindPetById(dwParam);
    if (!item || item->GetRecord().baseId == 0) return false;
    // Recorded before the scene is touched, so the pet counts as out even if one of the early
    // returns below is taken.
    gShownPetId = dwParam;
    GetItemCounters().calledPetId = dwParam;
    CPlayer* me = LocalPlayer();
    if (!me || !pSceneCtrl || !pObjectMgr) return true;
    std::weak_ptr<CBaseObject> owner;
    pObjectMgr->GetObjectPtr(me, owner);
    std::weak_ptr<CBaseObject> made;
    // The owner's negated id becomes the object's id, which is how PetKey finds it again for
    // renaming and release.
    pSceneCtrl->LoadPet(-me->GetID(), item->GetRecord().baseId, owner, made);
    std::shared_ptr<CPet> pet = std::dynamic_pointer_cast<CPet>(made.lock());
    if (!pet) return true;
    PetRecord& record = item->GetRecord();
    if (gpGameUIWnd) gpGameUIWnd->RefreshPetFrame(record.baseId);
    // A pet called out again is alive, so a mark left by MarkShownPetDead is removed.
    SetField<int32_t>(record, kDeadFlag - kWrapped, 0);
    SyncMyPetHp(record);
    pet->ResetHeadHpBar();
    // SelectRow counts from one, so the row found as 0 is passed as 1.
    UIPet2::SelectRow(UIPet2::FindPetRowById(dwParam) + 1);
    UIPet2::RefreshPetPanels(item, 0);
    UIPet2::ShowActionPane();
    UIPet2::SetPetFaceIcon(Field<int16_t>(record, kMood));
    // OnPetExpUp compares this value with the record later to notice that the pet has passed a
    // level.
    UIPet2::s_nExpThreshold = Field<int32_t>(record, kNextExp);
    UIPet2::SetAutoOptions(item);
    DebugPrint("pet %d (kind %d) shown\n", int(dwParam), int(record.baseId));
    return true;
}

// An id of 0 takes back whichever pet is out; a positive id must be the one that is out, or
// nothing happens.
bool OnPetTakeBack(uint32_t, int32_t dwParam, const char*, int32_t) {
    if (dwParam < 0) {
        DebugPrintUtf8(("收宠失败了,原因是:" + std::to_string(dwParam) + "\n").c_str());
        return true;
    }
    if (dwParam != 0 && dwParam != gShownPetId) {
        DebugPrintUtf8("收回和宠物和招出的宠物ID不一样了.\n");
        return true;
    }
    // Kept because the global is cleared before the panels and the log still need the id.
    const int32_t shown = gShownPetId;
    CPlayer* me = LocalPlayer();
    if (me && pObjectMgr) pObjectMgr->ReleaseObjectByKey(PetKey(me->GetID()).c_str());
    gShownPetId = 0;
    GetItemCounters().calledPetId = 0;
    // Refreshed only after both ids are 0, so the panels are drawn with no pet out.
    UIPet2::RefreshPetPanels(UIPet2::FindPetById(shown), 0);
    if (gpGameUIWnd) {
        gpGameUIWnd->HidePetPopup();
        gpGameUIWnd->ResetPetFrame();
    }
    if (me) me->SetFollowPet(std::weak_ptr<CBaseObject>());
    UIPet2::ClearActionPane();
    DebugPrint("pet %d taken back\n", int(shown));
    return true;
}

// ---- The pet's record and values

bool OnPetChangeName(uint32_t, int32_t dwParam, const char* pchData, int32_t ulLen) {
    // The failure code shows its tip and then leaves through the next test.
    if (dwParam == -2) ShowTip(3000595);
    if (dwParam <= 0) return true;
    if (!pchData || ulLen < int32_t(kPetNameField)) {
        NetLogDropWarning("warning: pet rename of %d bytes, dropped\n", int(ulLen));
        return false;
    }
    if (ItemPet* pet = UIPet2::FindPetById(dwParam)) {
        char* name = pet->GetRecord().name;
        std::memset(name, 0, kPetNameField);
        // At most 17 of the 18 bytes are copied over a zeroed field, so the stored name always
        // ends with a zero.
        std::memcpy(name, pchData, strnlen(pchData, kPetNameField - 1));
        // The name tag over the pet exists only for the one that is out; for other pets the record
        // and the list are enough.
        if (IsShown(pet) && pObjectMgr && LocalPlayer()) {
            std::weak_ptr<CBaseObject> object;
            pObjectMgr->GetObject(PetKey(LocalPlayer()->GetID()).c_str(), object);
            if (auto shown = object.lock()) SetPetNameUtf8(shown.get(), name, kPetNameField);
        }
        // The row shows the name: the list is redrawn.
        UIPet2::RefreshList();
    }
    ShowTip(3000596);
    return true;
}

// The parameter is an error code when it is -1 or -2, nothing to do when 0, and otherwise the id
// of a pet whose whole record is in the payload.
bool OnPetUsePoints(uint32_t, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (dwParam == -1) {
        DebugPrintUtf8("宠物ID号有错误\n");
        return true;
    }
    if (dwParam == -2) {
        DebugPrintUtf8("剩余属性点不够\n");
        return true;
    }
    if (dwParam == 0 || !ReplaceRecord("OnPetUsePoints", dwParam, pchData, ulLen)) return true;
    UIPet2::RefreshPetPanels(UIPet2::FindPetById(dwParam), 0);
    return true;
}

bool OnPetLevelUp(uint32_t, int32_t, const char* pchData, int32_t ulLen) {
    // Checked here as well as in ReplaceRecord, because the pet's id is read from the payload
    // before that call.
    if (!pchData || ulLen != kPetRecordSize) {
        NetLogDropWarning("warning: OnPetLevelUp: a pet record of %d bytes, dropped\n", int(ulLen));
        return false;
    }
    if (!ReplaceRecord("OnPetLevelUp", Read<int32_t>(pchData, kPetId), pchData, ulLen)) return true;
    UIPet2::RefreshList();
    if (std::shared_ptr<CPet> pet = LocalFollowPet()) ShowBuffEffectDefault(pet.get());
    return true;
}

bool OnPetExpUp(uint32_t, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!pchData || ulLen < 4) {
        NetLogDropWarning("warning: OnPetExpUp: %d bytes, dropped\n", int(ulLen));
        return false;
    }
    ItemPet* pet = UIPet2::FindPetById(dwParam);
    if (!pet) return true;
    PetRecord& record = pet->GetRecord();
    const int32_t experience = Read<int32_t>(pchData, 0);
    const int32_t next = Field<int32_t>(record, kNextExp);
    const int32_t old = Field<int32_t>(record, kExp);
    int32_t gain = experience - old;
    // A threshold below the record's next value means a level was passed, so the remainder of the
    // old level is added. With threshold 1000, next 1500, old 900 and new 50, the gain is 1000 +
    // 50 - 900 = 150. Without that, old 500 and new 650 give 150 directly.
    if (UIPet2::s_nExpThreshold < next) {
        gain = UIPet2::s_nExpThreshold + experience - old;
        // Moved up only after the gain is computed, so the next message is again a plain
        // difference.
        UIPet2::s_nExpThreshold = next;
    }
    SetField<int32_t>(record, kExp, experience);
    if (IsShown(pet)) SyncMyPetHp(record);
    ChatText(3000332, {gain});
    return true;
}

// The payload is three integers: pet id, kind of value and new value. The value is stored in the
// record first, and the object and panels follow only if that pet is out.
bool OnPetAttriChange(uint32_t, int32_t, const char* pchData, int32_t ulLen) {
    if (!pchData || ulLen != kAttriChangeSize) {
        NetLogDropWarning("warning: OnPetAttriChange: %d bytes, dropped\n", int(ulLen));
        return false;
    }
    if (!LocalFollowPet()) return false;
    ItemPet* pet = UIPet2::FindPetById(Read<int32_t>(pchData, 0));
    if (!pet) return true;
    PetRecord& record = pet->GetRecord();
    const int32_t type = Read<int32_t>(pchData, 4), value = Read<int32_t>(pchData, 8);
    switch (type) {
    case 0:
        SetField<int32_t>(record, kMaxHp, value);
        break;
    case 1:
        SetField<int32_t>(record, kHp, value);
        break;
    case 2: {
        // Computed before the new growth is stored; going from 25 to 30 announces 5, while a fall
        // is stored without a notice.
        const int32_t rise = value - int32_t(Field<uint16_t>(record, kGrowth));
        if (rise > 0) NoticeText(3000547, {rise}, kRed);
        SetField<uint16_t>(record, kGrowth, uint16_t(value));
        break;
    }
    case 3:
        SetField<int16_t>(record, kMood, int16_t(value));
        break;
    default:
        // An unknown kind changes nothing, so the refresh below is skipped too.
        return true;
    }
    if (IsShown(pet)) {
        SyncMyPetHp(record);
        UIPet2::SetPetFaceIcon(Field<int16_t>(record, kMood));
        UIPet2::RefreshPetPanels(pet, 3);
    }
    return true;
}

void OnPetLifeChange(int32_t param) {
    ItemPet* pet = UIPet2::FindPetById(gShownPetId);
    if (gShownPetId == 0 || !pet) return;
    // This is a field apart from the health at kHp, so the scene object needs no update.
    SetField<int32_t>(pet->GetRecord(), kPetLife, param);
    UIPet2::RefreshPetPanels(pet, 3);
}

bool OnPetXingGeChange(uint32_t, int32_t dwParam, const char*, int32_t) {
    ItemPet* pet = UIPet2::FindPetById(gShownPetId);
    if (gShownPetId == 0 || !pet) return true;
    PetRecord& record = pet->GetRecord();
    SetField<int32_t>(record, kCharacter, dwParam);
    // A new character keeps the first skill and forgets the others.
    const int32_t position = UIPet2::GetPetIndexById(gShownPetId);
    // Starts at 1 to spare the first skill. For the pet at position 2 this removes the icons in
    // slots 9 to 11, along with entries 1 to 3 of the record.
    for (int32_t i = 1; i < kSkillsPerPet; ++i) {
        record.skills[i] = {};
        UIPet2::RemovePetSkillIcon(position * kSkillsPerPet + i, false);
    }
    UIPet2::RefreshPetPanels(pet, 3);
    return true;
}

// ---- Skills

bool OnPetSkillList(uint32_t, int32_t, const char* pchData, int32_t ulLen) {
    constexpr int32_t kListSize = kSkillsPerPet * int32_t(sizeof(PetSkillRecord));
    if (!pchData || ulLen != kListSize) {
        NetLogDropWarning("warning: OnPetSkillList: %d bytes, dropped\n", int(ulLen));
        return false;
    }
    ItemPet* pet = UIPet2::FindPetById(gShownPetId);
    const int32_t position = UIPet2::GetPetIndexById(gShownPetId);
    if (!pet || position < 0) {
        DebugPrintUtf8("没有找到这个宠物。。。\n");
        return false;
    }
    // At most one change is told (and made into an item) per list; the records are all kept.
    for (int32_t i = 0; i < kSkillsPerPet; ++i) {
        const PetSkillRecord incoming = Read<PetSkillRecord>(pchData, i * sizeof(PetSkillRecord));
        if (incoming.skillId == 0) continue;
        ItemPetSkill* found = nullptr;
        // All four slots are searched by skill id, because slots are filled without gaps and need
        // not follow the order of the list.
        for (int32_t k = 0; k < kSkillsPerPet && !found; ++k) {
            auto* skill =
                dynamic_cast<ItemPetSkill*>(gItemSlotManager.GetItem(kPetSkillKind, position * kSkillsPerPet + k));
            if (skill && skill->GetId() == incoming.skillId) found = skill;
        }
        // The same skill at the same level is no change, so the search goes on with the next
        // entry.
        if (found && found->GetRecord().level == incoming.level) continue;
        if (found) {
            found->SetRecord(incoming);
        } else {
            // The free slot is counted while the record still holds the old skills; copying the
            // new list before this point would change what is counted from.
            const ItemSlotPos pos{kPetSkillKind, position * kSkillsPerPet + pet->CountClassSkills()};
            // Keeps a new skill out of the next pet's slots: the pet at position 1 ends at slot 7,
            // and slot 8 belongs to position 2.
            if (pos.index < (position + 1) * kSkillsPerPet) {
                ItemManager::CreatePetSkillItem(incoming, PetIconStyle(incoming.skillId), pos);
                found = dynamic_cast<ItemPetSkill*>(gItemSlotManager.GetItem(pos));
            }
        }
        CEGUI::String name;
        if (found) found->GetName(name);
        NoticeText(3000550, {name.c_str()}, kWhite);
        break;
    }
    static_assert(sizeof(PetRecord::skills) == kListSize);
    std::memcpy(pet->GetRecord().skills, pchData, kListSize);
    return true;
}

bool OnPetOpenForget(uint32_t, int32_t, const char*, int32_t) {
    const int32_t position = UIPet2::GetPetIndexById(gShownPetId);
    if (position < 0) {
        DebugPrintUtf8("没有找到这个宠物。。。\n");
        return false;
    }
    // The forget dialog joins with the pet panel; its choice starts empty.
    UIPet2::s_nForgetChoice = -1;
    DebugPrint("the skill-forget dialog of pet position %d\n", int(position));
    return true;
}

bool OnPetForgetSkill(uint32_t, int32_t dwParam, const char*, int32_t) {
    if (dwParam != 0) return true;
    ItemPet* pet = UIPet2::FindPetById(gShownPetId);
    // The choice is a slot in the skill container shared by the pets, not an index in the pet's
    // record.
    const int32_t slot = UIPet2::s_nForgetChoice;
    auto* skill = dynamic_cast<ItemPetSkill*>(gItemSlotManager.GetItem(kPetSkillKind, slot));
    if (!pet || !skill) return true;
    // The record's index is looked up by skill id, since gaps in the record are closed in the
    // slots and the two numbers can differ.
    if (const int32_t index = pet->FindSkillIndex(skill->GetId()); index >= 0) pet->GetRecord().skills[index] = {};
    UIPet2::s_nForgetChoice = -1;
    CEGUI::String name;
    // The name is read while the item is still in its slot, before the icon is removed below.
    skill->GetName(name);
    NoticeText(3000551, {name.c_str()}, kWhite);
    UIPet2::RemovePetSkillIcon(slot, true);
    return true;
}

// Only a parameter of 0 is acted on; the payload's first two integers are then passed on in their
// order.
bool OnPetSkillSet(uint32_t, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (dwParam != 0) return true;
    if (!pchData || ulLen < 8) {
        NetLogDropWarning("warning: OnPetSkillSet: %d bytes, dropped\n", int(ulLen));
        return false;
    }
    UIPet2::SetPetSkillSlot(Read<int32_t>(pchData, 0), Read<int32_t>(pchData, 4));
    return true;
}

// ---- Replies that only tell

void OnPetCapture(int32_t param) {
    static const TipCode tips[] = {{0, 3000510},   {-11, 3000511}, {-12, 3000512}, {-13, 3000513}, {-14, 3000514},
                                   {-15, 3000515}, {-16, 3000516}, {-17, 3000517}, {-20, 3000518}, {-2, 3000519}};
    ShowTipOf(tips, param);
}

bool OnPetHecheng(uint32_t, int32_t dwParam, const char*, int32_t) {
    // The text ids do not run in step with the codes: -94 shows 3000543 while -93 shows 3000540.
    static const TipCode tips[] = {{0, 3000533},   {-100, 3000534}, {-99, 3000535}, {-98, 3000536},
                                   {-97, 3000537}, {-96, 3000538},  {-95, 3000539}, {-94, 3000543},
                                   {-93, 3000540}, {-92, 3000541},  {-91, 3000542}};
    ShowTipOf(tips, dwParam);
    return true;
}

bool OnItemPetEgg2Pet(uint32_t, int32_t dwParam, const char*, int32_t) {
    if (dwParam == 0) ShowTip(3000544);
    return true;
}

bool OnItemFoster(uint32_t, int32_t dwParam, const char*, int32_t) {
    // The breeding panel joins with the pet panel; its timer and result are logged until then.
    if (dwParam > 0)
        DebugPrint("fostering: %d seconds\n", int(dwParam));
    else if (dwParam == 0 || dwParam == -10)
        DebugPrint("fostering ended: %s\n", dwParam == 0 ? "success" : "failure");
    return true;
}

// The payload is a 17-byte player name followed by a pet name that takes the rest: 30 bytes leave
// 13 for the pet. The parameter goes into the chat line as a number between the two.
bool OnPetGetThreeBianyi(uint32_t, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (dwParam == 0 || !pchData) return true;
    if (ulLen < kMutationNameField) {
        NetLogDropWarning("warning: OnPetGetThreeBianyi: %d bytes, dropped\n", int(ulLen));
        return false;
    }
    const std::string player = FieldUtf8(pchData, kMutationNameField);
    const std::string pet = FieldUtf8(pchData + kMutationNameField, size_t(ulLen - kMutationNameField));
    ChatText(3000613, {player, std::to_string(dwParam), pet});
    return true;
}

// ---- Other players' pets

bool OnOtherPetTakeOn(uint32_t, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!CountFits("sizeof(pet_visible_info_t_client)*nPlayerNum == ulLen", dwParam, pchData, ulLen, kVisiblePetSize))
        return false;
    if (!pObjectMgr || !pSceneCtrl) return true;
    for (int32_t i = 0; i < dwParam; ++i) {
        const char* record = pchData + size_t(i) * kVisiblePetSize;
        // Within the 48 bytes, the kind is at 8, the owner at 12 and the name at 16 with 32 bytes.
        // The first 8 bytes are not used.
        const int32_t kind = Read<int32_t>(record, 8), ownerId = Read<int32_t>(record, 12);
        std::weak_ptr<CBaseObject> owner;
        pObjectMgr->GetObject(("role." + std::to_string(ownerId)).c_str(), owner);
        auto player = std::dynamic_pointer_cast<CPlayer>(owner.lock());
        // An owner who is not in the scene is skipped, and so is one whose pet is still there,
        // which keeps a repeated message from loading a second pet.
        if (!player || !player->GetFollowPetRef().expired()) continue;
        std::weak_ptr<CBaseObject> made;
        pSceneCtrl->LoadPet(-ownerId, kind, owner, made);
        if (auto pet = made.lock()) {
            SetPetNameUtf8(pet.get(), record + 16, 32);
            DebugPrint("------%d pet take on\n", int(ownerId));
        }
    }
    return true;
}

// The payload is a bare list of owner ids. Each pet is released by the key built from its owner,
// so the pet's own id is not needed.
bool OnOtherPetTakeBack(uint32_t, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!CountFits("sizeof(int)*nPlayerNum == ulLen", dwParam, pchData, ulLen, 4)) return false;
    if (!pObjectMgr) return true;
    for (int32_t i = 0; i < dwParam; ++i) {
        const int32_t ownerId = Read<int32_t>(pchData, size_t(i) * 4);
        if (ownerId <= 0) continue;
        DebugPrint("--------%d pet take back\n", int(ownerId));
        // Caught inside the loop, so a release that throws for one owner does not keep the pets
        // after it from being released.
        try {
            pObjectMgr->ReleaseObjectByKey(PetKey(ownerId).c_str());
        } catch (const std::exception& e) {
            DebugPrint("Except function : %s, %d (%s)\n", "MsgPet::OnOtherPetTakeBack", __LINE__, e.what());
        }
    }
    return true;
}

bool OnOtherPetInfoList(uint32_t, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!CountFits("OnOtherPetInfoList", dwParam, pchData, ulLen, kOtherPetNameSize)) return false;
    if (!pGameCtrl || !pObjectMgr) return true;
    for (int32_t i = 0; i < dwParam; ++i) {
        const char* record = pchData + size_t(i) * kOtherPetNameSize;
        const int32_t ownerId = Read<int32_t>(record, 0);
        // Names are applied only for owners that the game control knows, and then only if their
        // pet object exists.
        if (!pGameCtrl->FindPlayerInfo(ownerId, false)) continue;
        std::weak_ptr<CBaseObject> object;
        pObjectMgr->GetObject(PetKey(ownerId).c_str(), object);
        // The name starts at 4, and 18 of the remaining 20 bytes are read.
        if (auto pet = object.lock()) SetPetNameUtf8(pet.get(), record + 4, kPetNameField);
    }
    return true;
}

bool OnPetOtherLevelUp(uint32_t, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!CountFits("OnPetOtherLevelUp", dwParam, pchData, ulLen, kOtherLevelUpSize)) return false;
    if (!pGameCtrl) return true;
    for (int32_t i = 0; i < dwParam; ++i) {
        // Only the first integer of the 12 bytes is used.
        const int32_t playerId = Read<int32_t>(pchData, size_t(i) * kOtherLevelUpSize);
        if (!pGameCtrl->FindPlayerInfo(playerId, false) || !pObjectMgr) continue;
        // The pet that follows that player.
        const ObjectRef ref{2, playerId};
        std::weak_ptr<CBaseObject> pet;
        pObjectMgr->GetObjectByID(&ref, pet);
        if (auto shown = pet.lock()) ShowBuffEffectDefault(shown.get());
    }
    return true;
}

// The message is accepted and its content ignored.
bool OnPetOtherParamList(uint32_t, int32_t, const char*, int32_t) {
    return true;
}

// ---- Mounts

bool OnInitPetMountList(uint32_t, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!CountFits("NET_MSG_INIT_PETMOUNT_LIST", dwParam, pchData, ulLen, int32_t(sizeof(MountRecord)))) return false;
    for (int32_t i = 0; i < dwParam; ++i)
        MakeMount(pchData + size_t(i) * sizeof(MountRecord), i);
    UIPet2::OnInitMountList(pGameCtrl ? pGameCtrl->GetServerTime() : 0);
    // Must follow the loop, because shortcuts of kind 4 find their mount by id among the items
    // just made.
    RebuildShortcuts();
    return true;
}

void OnPetMountAdd(int32_t param, const char* pchData, int32_t ulLen) {
    if (param <= 0 || !pchData) {
        DebugPrintUtf8("获得坐骑失败\n");
        return;
    }
    if (ulLen != int32_t(sizeof(MountRecord))) {
        NetLogDropWarning("warning: OnPetMountAdd: a mount record of %d bytes, dropped\n", int(ulLen));
        return;
    }
    // As with a new pet, the current count is the next free position, and the list is redrawn only
    // if the mount found room.
    if (MakeMount(pchData, GetItemCounters().mounts)) UIPet2::RefreshList();
}

bool OnPetMountRemove(uint32_t, int32_t dwParam, const char*, int32_t) {
    if (dwParam > 0) {
        UIPet2::RemoveMount(dwParam);
        // Removing the mount being ridden also ends the ride, so the player does not keep the id
        // of a mount that is gone.
        if (dwParam == gRiddenMountId) DismountLocalPlayer();
        UIPet2::RefreshList();
        UIPet2::ResetRows(false);
    } else if (dwParam == -2) {
        DebugPrintUtf8("没有骑宠\n");
    } else if (dwParam == -1) {
        DebugPrintUtf8("ID号错误\n");
    }
    return true;
}

bool OnPetMountMount(uint32_t, int32_t dwParam, const char*, int32_t) {
    // Set for each reply, also for a refused one.
    UIPet2::s_byMountFlag = 1;
    if (dwParam <= 0) {
        DebugPrint2("PlayerMountPet error %d\n", int(dwParam));
        return true;
    }
    // Recorded even without a local player; OnPetMountRemove and OnPetMountBiansheng look the
    // mount up by this id.
    gRiddenMountId = dwParam;
    if (CPlayer* me = LocalPlayer()) {
        me->RideMount(dwParam, false);
        me->m_nPendingMountId = me->m_nMountId = dwParam;
        DebugPrint2("the local player rides mount %d: %s\n", int(dwParam), me->IsRiding() ? "on" : "no mount made");
    }
    return true;
}

bool OnPetMountDismount(uint32_t, int32_t dwParam, const char*, int32_t) {
    // A positive value confirms the dismount; anything else is a failure and the player stays
    // mounted.
    if (dwParam <= 0) {
        DebugPrintUtf8("下马失败\n");
        return true;
    }
    DismountLocalPlayer();
    DebugPrint2("the local player dismounts\n");
    return true;
}

void OnPetMountBiansheng(int32_t param) {
    if (param == 0) {
        const ItemMount* mount = UIPet2::FindMountById(gRiddenMountId);
        // The duration comes from the first field of the mount's record; a negative value or an
        // unknown mount gives 0.
        const uint32_t seconds = mount ? uint32_t(std::max(mount->GetRecord().first, 0)) : 0;
        // GetTickCount counts milliseconds, so the seconds are converted to the same unit: 30
        // becomes 30000.
        UIPet2::SetMountState(GetTickCount(), seconds * 1000);
        return;
    }
    static const TipCode tips[] = {{-1, 3000599}, {-2, 3000600}, {-3, 3000601}, {-4, 3000602},
                                   {-5, 3000603}, {-6, 3000604}, {-7, 3000605}, {-8, 3000606}};
    ShowTipOf(tips, param);
}

bool OnPetMountOtherMount(uint32_t, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!CountFits("NET_MSG_PLAYER_PETMOUNT_OTHER_MOUNT", dwParam, pchData, ulLen, kOtherMountSize)) return false;
    if (!pObjectMgr) return true;
    for (int32_t i = 0; i < dwParam; ++i) {
        const char* record = pchData + size_t(i) * kOtherMountSize;
        const int32_t playerId = Read<int32_t>(record, 0), mountKind = Read<int32_t>(record, 4);
        std::weak_ptr<CBaseObject> object;
        pObjectMgr->GetObject(("role." + std::to_string(playerId)).c_str(), object);
        auto player = std::dynamic_pointer_cast<CPlayer>(object.lock());
        if (!player) continue;
        // A player already riding is not mounted a second time, but the ids below still take the
        // kind from this record.
        if (!player->IsRiding()) player->RideMount(mountKind, false);
        player->m_nPendingMountId = player->m_nMountId = mountKind;
    }
    return true;
}

// The payload is a list of player ids; players not found in the scene are passed over.
bool OnPetMountOtherDismount(uint32_t, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!CountFits("NET_MSG_PLAYER_PETMOUNT_OTHER_DISMOUNT", dwParam, pchData, ulLen, 4)) return false;
    if (!pObjectMgr) return true;
    for (int32_t i = 0; i < dwParam; ++i) {
        const int32_t playerId = Read<int32_t>(pchData, size_t(i) * 4);
        std::weak_ptr<CBaseObject> object;
        pObjectMgr->GetObject(("role." + std::to_string(playerId)).c_str(), object);
        if (auto player = std::dynamic_pointer_cast<CPlayer>(object.lock())) {
            player->Dismount(false);
            player->m_nPendingMountId = player->m_nMountId = 0;
        }
    }
    return true;
}

} // namespace MsgPet
