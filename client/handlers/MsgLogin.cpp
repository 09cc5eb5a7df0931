/*
 * Handles the server's answers on the road from login through the line and role lists into the
 * world, and keeps the own character's data. Handlers that copy fixed blocks check the payload's
 * length first, write into pGameCtrl and then refresh the panels that show the data. The line and
 * role lists are raw pointers owned by pGameCtrl; a new list frees the old one and changes the
 * game state. The fight record fills the level, skills, cooldowns and buffs before it resumes the
 * scene entry. SaveItem makes items from server records, with ItemBlockOf and ApplyItemBaseData
 * supplying the defaults.
 */
#include "handlers/MsgLogin.h"

#include "handlers/PayloadCheck.h"
#include "net/NetLog.h"
#include "net/PacketReader.h"
#include "gameui/LoginScreens.h"
#include "gameui/UINoticeBoard.h"
#include "net/NetMgr.h"
#include "panels/UIExitGame.h"
#include "ui/CeguiLayer.h"
#include "ui/UIConstants.h"
#include "gameui/ServerTip.h"
#include "core/DebugLog.h"
#include "shell/GameControl.h"
#include "core/Utility.h"
#include "ui/OgreCegui.h"
#include "world/SceneControl.h"
#include "gameui/BuffIconStrip.h"
#include "gameui/GameUIWnd.h"
#include "gameui/MainUI.h"
#include "gameui/ShortcutBar.h"
#include "gameui/SystemChat.h"
#include "items/Item.h"
#include "items/ItemExchange.h"
#include "items/ItemIcon.h"
#include "items/ItemInfo.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "core/GameDefs.h"
#include "core/ReportedStep.h"
#include "panels/UIBag.h"
#include "panels/UICollection.h"
#include "panels/UIConfig.h"
#include "items/UIEquipMake.h"
#include "panels/UIForge.h"
#include "panels/UISkill.h"
#include "panels/UIStorage.h"
#include "panels/UIWarStat.h"
#include "world/ObjectManager.h"
#include "world/Player.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <CEGUI/Window.h>
#include <CEGUI/widgets/ToggleButton.h>

// The login road's answers, and the handlers that keep the own character's data in the controller.
namespace MsgLogin {

namespace {

// Written by OnInitServerValue and read by GetServerValue; 0 until the first value arrives.
int32_t gServerValue = 0;
constexpr uint32_t kRenameMsg = 0x110014;

// Without a gpGUI the dialog is skipped silently, so a caller cannot tell from here whether the
// player saw the text.
void ShowTextDialog(int textId, bool withCancel, bool modal, DialogCallback callback) {
    if (gpGUI)
        gpGUI->ShowCommonDialog(GetErrorText(textId), GetErrorText(3000001), callback, withCancel, modal, nullptr,
                                false);
}

// A text of the server in the game code page, ending at its zero or at the payload's end.
std::string PayloadText(const char* data, int32_t length) {
    return data && length > 0 ? std::string(data, strnlen(data, size_t(length))) : std::string();
}

// The result points into m_vecRoles and is owned there. OnRoleList deletes those records, so fetch
// the role anew for each message and do not keep the pointer. Null means no controller or an index
// outside the list.
RoleRecord* SelectedRole() {
    if (!pGameCtrl) return nullptr;
    const int32_t index = pGameCtrl->m_nRoleIndex;
    if (index < 0 || size_t(index) >= pGameCtrl->m_vecRoles.size()) return nullptr;
    return pGameCtrl->m_vecRoles[size_t(index)];
}

// The holders the world handlers write into; each one missing is reported (not fatal) and the message dropped.
bool WorldHoldersPresent() {
    const struct {
        const void* holder;
        const char* name;
    } holders[] = {{pNet, "pNet"}, {pGameCtrl, "pGameCtrl"}, {pSceneCtrl, "pSceneCtrl"}, {pObjectMgr, "pObjectMgr"}};
    // The loop does not stop at the first missing holder, so one message reports all that are
    // absent.
    bool present = true;
    for (const auto& h : holders)
        if (!h.holder) {
            pErrorReporter->ReportAssert(h.name, __FILE__, __LINE__, false);
            present = false;
        }
    return present;
}

// The account is logged in elsewhere: OK replaces that login.
void OnReloginAnswer(int32_t answer, CEGUI::Window*, void*) {
    // Other answers send nothing, which leaves the existing login as it is.
    if (answer == 0) SendLoginRequest(true);
}

} // namespace

// The parameter is the result code. Some codes show the player a dialog or tip, others only leave
// a debug line, and an unknown code is ignored; the message counts as handled in every case.
bool OnLoginReturn(uint32_t, int32_t dwParam, const char*, int32_t) {
    switch (dwParam) {
    case 0:
        DebugPrintUtf8("用户登入\n");
        break;
    case 1:
    case 2:
        ShowTextDialog(3000201, false, false, nullptr);
        break;
    case 3:
        ShowServerTip(3000208, nullptr, 0);
        DebugPrintUtf8("你被封号了\n");
        break;
    case 4:
        DebugPrintUtf8("ID被锁定\n");
        break;
    case 5:
        DebugPrintUtf8("不明错误\n");
        break;
    case 6:
        DebugPrintUtf8("不能重复登入\n");
        // The only login dialog here with a cancel button and a callback: the player's choice
        // decides whether OnReloginAnswer sends the login again.
        ShowTextDialog(3000202, true, false, &OnReloginAnswer);
        break;
    case 7:
        DebugPrintUtf8("你的IP被封了\n");
        ShowServerTip(3000209, nullptr, 0);
        break;
    case 8:
        DebugPrintUtf8("帐号不一致\n");
        break;
    case 9:
        DebugPrintUtf8("用户未激活\n");
        break;
    default:
        break;
    }
    return true;
}
bool OnLoginNotice(uint32_t, int32_t, const char*, int32_t) {
    ShowTextDialog(3000203, false, true, nullptr);
    return true;
}
bool OnSystemNotice(uint32_t, int32_t, const char* pchData, int32_t ulLen) {
    const std::string text = PayloadText(pchData, ulLen);
    if (text.empty()) return true;
    gUINoticeBoard.ShowNotice(ui::CodePageString(text.c_str()), ui::kColourWhite);
    return true;
}
bool OnPlayerExtData(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (!pGameCtrl) return false;
    if (!CheckPayloadLength("MsgLogin::OnPlayerExtData", msgId, pchData, ulLen, sizeof(MyCharInfo))) return false;
    // Allocated on the first message and reused afterwards, so pointers to the block stay valid
    // while its contents are overwritten.
    if (!pGameCtrl->m_stMyCharInfo) pGameCtrl->m_stMyCharInfo = new MyCharInfo();
    std::memcpy(pGameCtrl->m_stMyCharInfo, pchData, sizeof(MyCharInfo));
    if (gpGameUIWnd) gpGameUIWnd->RefreshCharacterStats(false);
    return true;
}
// sql_player_base_t: six 80-byte recipes, the 420-byte base block, 36 bytes of war figures, five making-skill values
// (the fifth the gathering level) and 4 bytes not read.
bool OnPlayerBaseData(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (!pGameCtrl || !CheckPayloadLength("MsgLogin::OnPlayerBaseData", msgId, pchData, ulLen, kPlayerBaseSize))
        return false;
    // The offsets follow from the block sizes: 6 * 80 + 420 = 900 for the war figures, 900 + 36 =
    // 936 for the making skills, and 936 + 4 * 4 = 952 for the fifth of them.
    constexpr int kRecipes = 6, kWarStatOffset = 900, kMakeSkillOffset = 936, kGatherLevelOffset = 952;
    std::memset(pGameCtrl->m_byBaseExtra, 0, kBaseExtraSize);
    std::memcpy(pGameCtrl->m_byBaseExtra, pchData + kBaseExtraOffset, kBaseExtraSize);
    gUIForge.UpdateRecipes(pchData, kRecipes);
    int32_t makeSkill[UIEquipMake::kSkillValues];
    std::memcpy(makeSkill, pchData + kMakeSkillOffset, sizeof makeSkill);
    gUIEquipMake.SetMakeSkillInfo(makeSkill);
    int32_t gatherLevel;
    // Copied by bytes because the payload gives no promise of int32 alignment.
    std::memcpy(&gatherLevel, pchData + kGatherLevelOffset, 4);
    gUICollection.SetLevel(gatherLevel);
    gUIWarStat.Refresh(pchData + kWarStatOffset);
    // The guild channel opens with the first guild message.
    SetChatChannelEnabled(8, false);
    return true;
}
bool OnInitParam(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    // The expected length is the size of the controller's own array, so changing that array also
    // changes which messages are accepted.
    if (!pGameCtrl ||
        !CheckPayloadLength("MsgLogin::OnInitParam", msgId, pchData, ulLen, sizeof(pGameCtrl->m_nArrMyValues)))
        return false;
    std::memcpy(pGameCtrl->m_nArrMyValues, pchData, sizeof(pGameCtrl->m_nArrMyValues));
    // Has to follow the copy, since it takes no arguments and works on what the controller now
    // holds.
    pGameCtrl->ApplyMyValues();
    return true;
}
// The entry message carries nothing to read: it checks that the world's holders exist.
bool OnEnterScene(uint32_t, int32_t, const char*, int32_t) {
    return WorldHoldersPresent();
}
bool OnSceneParam(uint32_t, int32_t dwParam, const char*, int32_t) {
    // Both holders are required although only the scene control is used; without either one the
    // map index is not set.
    if (!pGameCtrl || !pSceneCtrl) return false;
    pSceneCtrl->SetMapIndex(dwParam);
    return true;
}
bool OnNetTimerInit(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    // Exactly 8 bytes: the server time as an int32, then the run time as a float.
    if (!pGameCtrl || !CheckPayloadLength("MsgLogin::OnNetTimerInit", msgId, pchData, ulLen, 8)) return false;
    int32_t serverTime;
    float runTime;
    std::memcpy(&serverTime, pchData, 4);
    std::memcpy(&runTime, pchData + 4, 4);
    pGameCtrl->SetServerClock(serverTime, runTime, false);
    NetLogLine("net timer init %d,%f,msg %d\n", static_cast<int>(EngineTimerMilliseconds()),
               static_cast<double>(pGameCtrl->m_fGameTimeBase), static_cast<int>(msgId));
    return true;
}
// 33 int32; the server may pad the list by up to three bytes.
bool OnInitPlayerAttriList(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (!pGameCtrl) return false;
    // With 33 values the accepted lengths are 132 to 135 bytes; the up to three extra bytes are
    // not copied.
    if (!pchData || ulLen < kPlayerAttriCount * 4 || ulLen > kPlayerAttriCount * 4 + 3) {
        WarnPayloadDropped("MsgLogin::OnInitPlayerAttriList", msgId, ulLen, "服务器发来的主角属性数据有误！");
        return false;
    }
    // Gives the vector its full size before the raw copy below; memcpy into a shorter vector would
    // write past its end.
    pGameCtrl->m_vecAttriList.assign(kPlayerAttriCount, 0);
    std::memcpy(pGameCtrl->m_vecAttriList.data(), pchData, kPlayerAttriCount * 4);
    return true;
}
bool OnWorldList(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!pGameCtrl) return false;
    // The count comes from the parameter; the records must all be inside the payload.
    if (dwParam < 0 || (dwParam > 0 && (!pchData || dwParam > ulLen / int32_t(sizeof(LineRecord))))) {
        WarnPayloadDropped("MsgLogin::OnWorldList", msgId, ulLen, "fewer records than the count");
        return false;
    }
    // The map owns its records through raw pointers, so they are deleted before clear drops the
    // pointers. The checks above come first, which lets a refused message keep the old list.
    for (auto& entry : pGameCtrl->m_mapLines)
        delete entry.second;
    pGameCtrl->m_mapLines.clear();
    for (int32_t i = 0; i < dwParam; ++i) {
        auto* line = new LineRecord();
        std::memcpy(line, pchData + i * sizeof(LineRecord), sizeof(LineRecord));
        // The key is the record's position in the message, from 0 to dwParam - 1, not a value read
        // from the record.
        pGameCtrl->m_mapLines[i] = line;
    }
    CGameControl::ChangeGameState(GameStateId::SelectWorld);
    return true;
}
bool OnRoleList(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!pGameCtrl) return false;
    if (dwParam < 0 || (dwParam > 0 && (!pchData || dwParam > ulLen / int32_t(sizeof(RoleRecord))))) {
        WarnPayloadDropped("MsgLogin::OnRoleList", msgId, ulLen, "fewer records than the count");
        return false;
    }
    // Any RoleRecord pointer taken earlier, also one from SelectedRole, is dangling after this
    // loop.
    for (RoleRecord* role : pGameCtrl->m_vecRoles)
        delete role;
    pGameCtrl->m_vecRoles.clear();
    for (int32_t i = 0; i < dwParam; ++i) {
        auto* role = new RoleRecord();
        std::memcpy(role, pchData + i * sizeof(RoleRecord), sizeof(RoleRecord));
        pGameCtrl->m_vecRoles.push_back(role);
    }
    // m_nRoleIndex counts positions in this sorted vector, so the order must not depend on how the
    // server sent the roles. Ids 7, 3, 5 end up as 3, 5, 7, and index 0 then means role 3.
    std::stable_sort(pGameCtrl->m_vecRoles.begin(), pGameCtrl->m_vecRoles.end(),
                     [](const RoleRecord* a, const RoleRecord* b) { return a->nId < b->nId; });
    // An account without roles goes straight to role creation.
    CGameControl::ChangeGameState(pGameCtrl->m_vecRoles.empty() ? GameStateId::CreateRole : GameStateId::SelectRole);
    ClearPasswordEdit();
    return true;
}
bool OnSelectRoleFail(uint32_t, int32_t dwParam, const char*, int32_t) {
    if (dwParam < 0) DebugPrint("Select Character Failed...\n");
    return true;
}
// The negative codes listed here are failures: -5 is a name already in use, -2 a name that is not
// accepted, and -4, -3 and -1 share one text for data trouble.
bool OnCreateRoleReturn(uint32_t, int32_t dwParam, const char*, int32_t) {
    switch (dwParam) {
    case -5:
        ShowTextDialog(3000205, false, true, nullptr);
        DebugPrintUtf8("该昵称已存在.\n");
        break;
    case -2:
        ShowTextDialog(3000204, false, true, nullptr);
        DebugPrintUtf8("昵称不可用,请重新输入.\n");
        break;
    case -4:
    case -3:
    case -1:
        ShowTextDialog(3000206, false, true, nullptr);
        DebugPrintUtf8("数据库有问题\n");
        DebugPrintUtf8("传送的数据有错\n");
        break;
    default:
        // A created role arrives as a new role list.
        break;
    }
    return true;
}
bool OnRoleMsg11000f(uint32_t, int32_t dwParam, const char*, int32_t) {
    switch (dwParam) {
    case 0: {
        // The player stays in the world: no state is left or entered. Only a leave on its way (the return to the
        // login screen, or the exit panel in the world) is called off; elsewhere the answer would put the login
        // screens' client into the world's state.
        if (!CGameControl::IsGameState(GameStateId::ReLogin) && !CGameControl::IsGameState(GameStateId::EnterScene)) {
            DebugPrint("MsgLogin::OnRoleMsg11000f: no leave is on its way; the answer is dropped\n");
            break;
        }
        // The panel is closed before the state is set, so it does not stay open over the world
        // when the leave is called off.
        gUIExitGame.Hide();
        CGameControl::SetGameState(GameStateId::EnterScene);
        break;
    }
    case 1:
        gUIExitGame.Show();
        break;
    case 3:
    case 4:
    case 5: {
        // The text ids run in step with the codes: 3 gives 3000323, 4 gives 3000324 and 5 gives
        // 3000325.
        const std::string text = GetErrorTextUtf8(3000323 + (dwParam - 3));
        gUINoticeBoard.ShowNoticeText(ui::Utf8String(text.c_str()), ui::kColourRed);
        const std::string stars(63, '*');
        DebugPrintUtf8((stars + "\n" + text + "\n" + stars + "\n").c_str());
        break;
    }
    default:
        break;
    }
    return true;
}
// One id with two meanings, told apart by the payload: with bytes it brings the selected role's
// new name, and without any it asks the player for one through the rename dialog.
bool OnRoleMsg110014(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (pchData && ulLen > 0) {
        // The new name of the selected role: at most the payload's bytes, always terminated.
        RoleRecord* role = SelectedRole();
        if (!role) {
            WarnPayloadDropped("MsgLogin::OnRoleMsg110014", msgId, ulLen, "no selected role");
            return false;
        }
        // One byte of szName is held back for the terminating zero; a longer name is cut. The
        // memset clears the old name first, so none of its tail shows behind a shorter one.
        const size_t count = std::min(size_t(ulLen), sizeof role->szName - 1);
        std::memset(role->szName, 0, sizeof role->szName);
        std::memcpy(role->szName, pchData, count);
        return true;
    }
    if (gpGUI)
        gpGUI->ShowCommonDialog(GetErrorText(3000335), GetErrorText(3000002), &OnRenameConfirm, true, true,
                                reinterpret_cast<void*>(uintptr_t(kRenameMsg)), true);
    return true;
}
namespace {

// The byte is written at this offset in both sql_load_char_list_t and RoleRecord, so a layout
// change in either must keep it in place.
constexpr size_t kFashionOffset = 132;
constexpr uint32_t kFashionSwitch = 1;

void TickFashionBox(bool shown) {
    // The box is found by its window name; when the window is not there or is no toggle button,
    // nothing happens.
    if (auto* box = dynamic_cast<CEGUI::ToggleButton*>(ui::FindWindow("DLG/XZK"))) box->setSelected(shown);
}

// Client switch 1 of a player: the fashion display byte of his record, and his parts dressed again from it.
void ApplyFashionSwitch(int32_t playerId, uint8_t value) {
    std::shared_ptr<CPlayer> me = pObjectMgr ? std::dynamic_pointer_cast<CPlayer>(pObjectMgr->GetMe()) : nullptr;
    // pGameCtrl is used unchecked here: OnInitSettings has tested it before it calls.
    if (sql_load_char_list_t* record = pGameCtrl->FindPlayerInfo(playerId, false)) {
        reinterpret_cast<uint8_t*>(record)[kFashionOffset] = value;
        char key[32];
        CObjectManager::MakeRoleKey(playerId, key);
        std::weak_ptr<CBaseObject> found;
        if (pObjectMgr) pObjectMgr->GetObject(key, found);
        auto player = std::dynamic_pointer_cast<CPlayer>(found.lock());
        // The own character is left out because it is dressed from its role record further down. A
        // transformed player keeps his present parts, but the byte is already stored in his
        // record.
        if (player && player != me && !player->IsTransformed()) player->SetAllParts(record);
    }
    RoleRecord* role = SelectedRole();
    // From here on only the selected role is concerned; a switch of another player ends here.
    if (!role || role->nId != playerId) return;
    // The settings block is kept in step, so its first byte agrees with the role's record.
    if (pGameCtrl->m_pServerSettings) pGameCtrl->m_pServerSettings->byData[0] = value;
    reinterpret_cast<uint8_t*>(role)[kFashionOffset] = value;
    if (me && !me->IsTransformed()) {
        me->SetAllParts(role);
        // The character window's model is refreshed after the parts are set, or it would still be
        // built from the old ones.
        if (gpGameUIWnd) gpGameUIWnd->RefreshCharacterModel();
    }
}

} // namespace

// dwParam 0: the settings block. dwParam a player id: one client switch of that player, {uint8 value, 2 bytes,
// uint8 switch number}.
bool OnInitSettings(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!pGameCtrl) return false;
    if (dwParam == 0) {
        if (!CheckPayloadLength("MsgLogin::OnInitSettings", msgId, pchData, ulLen, sizeof(ServerSettings)))
            return false;
        // One block is kept and overwritten by later messages.
        if (!pGameCtrl->m_pServerSettings) pGameCtrl->m_pServerSettings = new ServerSettings();
        std::memcpy(pGameCtrl->m_pServerSettings, pchData, sizeof(ServerSettings));
        if (pGameCtrl->m_pServerSettings->ShowFashion()) TickFashionBox(true);
    } else {
        if (!CheckPayloadMinimum("MsgLogin::OnInitSettings", msgId, pchData, ulLen, 4)) return false;
        uint32_t value;
        std::memcpy(&value, pchData, 4);
        // Read as a little-endian uint32, the switch number is the top byte and the value the
        // lowest. The bytes 01 00 00 01 give 0x01000001: switch 1, value 1. Other switch numbers
        // change nothing here.
        if (value >> 24 == kFashionSwitch) ApplyFashionSwitch(dwParam, uint8_t(value & 0xff));
    }
    // Runs for both kinds of message and after the settings are stored, so the tabs are set up
    // with the new values in place.
    gUIConfig.InitTabs();
    CGameControl::ApplyServerRefuseSettings();
    return true;
}
// dwParam pairs {uint8 from, uint8 to} of global slot numbers, bounded by the payload.
bool OnBagSort(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!pchData) return false;
    // Two bytes per pair: 10 pairs need at least 20 bytes, and extra bytes are ignored. The
    // product is 64 bits wide so that it cannot overflow.
    if (dwParam < 0 || int64_t(dwParam) * 2 > ulLen) {
        WarnPayloadDropped("MsgLogin::OnBagSort", msgId, ulLen, "fewer pairs than the count");
        return false;
    }
    for (int32_t i = 0; i < dwParam; ++i) {
        // The uint8_t casts matter where char is signed: slot 200 would otherwise be read as -56
        // and pass the upper bound test below.
        const int32_t from = uint8_t(pchData[2 * i]), to = uint8_t(pchData[2 * i + 1]);
        DebugPrint2("%d->%d\n", int(from), int(to));
        // Numbers past the storage name no slot: the position lookup would take them for the extra bag page.
        if (from >= kSlotNumberEnd || to >= kSlotNumberEnd) {
            NetLogDropWarning("warning: sort reply move %d->%d names no slot; skipped\n", int(from), int(to));
            continue;
        }
        const SlotPos source = SlotNumberToPos(from), target = SlotNumberToPos(to);
        // The moves are carried out one by one in the order of the payload; a later pair may name
        // a slot that an earlier one has changed.
        ChangeItemIcon({source.kind, source.index}, {target.kind, target.index}, 2);
    }
    // Asked only after all moves of this reply are done, so a sort still in progress goes on from
    // the new layout.
    if (UIBag::IsSorting()) UIBag::SendSort();
    if (gUIStorage.IsSorting()) gUIStorage.SendSort();
    return true;
}
bool OnPlayerFightUnitData(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (!pGameCtrl) return false;
    // An empty message counts as handled and leaves the present record alone.
    if (!pchData || ulLen <= 0) return true;
    if (ulLen > int32_t(sizeof(PlayerFightUnitData))) {
        WarnPayloadDropped("MsgLogin::OnPlayerFightUnitData", msgId, ulLen,
                           "MSG_C_D_PLAYER_FIGHT_UNIT_DATA: the data sent down is wrong");
        return false;
    }
    PacketReader reader(pchData, ulLen, 0);
    // Decoded into a temporary first: when the decoded length does not match, the controller's
    // record is still the old one.
    auto data = std::make_unique<PlayerFightUnitData>();
    int32_t readLen = ReadFightUnitData(reader, *data);
    if (readLen != ulLen) {
        WarnPayloadDropped("MsgLogin::OnPlayerFightUnitData", msgId, ulLen, "does not decode to its length");
        return false;
    }
    *pGameCtrl->m_pFightUnitData = *data;
    pGameCtrl->m_bFightRecordArrived = true;
    pGameCtrl->m_nNextLevelExp = data->nNextLevelExp;
    // From here the controller's copy is read, which outlives the temporary.
    const PlayerFightUnitData& record = *pGameCtrl->m_pFightUnitData;
    DebugPrint2("fight record: level %d, HP %d/%d, MP %d/%d, %d buffs, %d skills, %d cooldowns\n",
                int(record.stUnit.nLevel), int(record.stUnit.nHp), int(record.stUnit.nMaxHp), int(record.stUnit.nMp),
                int(record.stUnit.nMaxMp), int(record.stUnit.nBuffNum), int(record.nSkillNum), int(record.nLastNum));
    if (pObjectMgr)
        if (auto me = std::dynamic_pointer_cast<CPlayer>(pObjectMgr->GetMe())) {
            me->SetClassValue(record.stUnit.nPhyle);
            // A record after the scene entry brings a level the head frame has not shown yet.
            me->SetLevel(record.stUnit.nLevel);
            UpdateMyLevelText();
        }
    UpdateExpBar(record.nExp, record.nNextLevelExp);
    gUISkill.LoadSkillsFromRecord(record);
    // The role's items arrive after the record: those of a group still cooling down start from its remaining time.
    std::vector<CooldownEntry> cooldowns;
    for (int32_t i = 0; i < record.nLastNum; ++i) {
        CooldownEntry entry{};
        // The group takes bytes 0 to 3 and the remaining time bytes 8 to 15; bytes 4 to 7 are
        // skipped.
        std::memcpy(&entry.group, record.stLast[i].bytes, 4);
        std::memcpy(&entry.remaining, record.stLast[i].bytes + 8, 8);
        cooldowns.push_back(entry);
    }
    // Called with an empty list too, so a record without cooldowns is passed on like any other.
    SetFightRecordCooldowns(cooldowns);
    // The record holds the complete buff list, so the strip is emptied first; otherwise buffs that
    // have ended would stay on it.
    gPlayerBuffIconStrip.ClearBuffRecords();
    for (int32_t i = 0; i < record.stUnit.nBuffNum; ++i) {
        BuffRecord buff;
        std::memcpy(&buff, record.stUnit.stBuffs[i].bytes, sizeof buff);
        gPlayerBuffIconStrip.SetBuffRecord(buff);
    }
    if (pUtl) pUtl->LoadMonsterParams(record.stUnit.nLevel);
    // Comes last: the entry goes on only when level, skills, cooldowns and buffs are in place.
    pGameCtrl->ResumeEntryAfterFightRecord();
    return true;
}

// Changes only the wear value and one state bit; all other fields stay as the caller passed them.
// An item without a row leaves the record untouched and gives false.
bool ApplyItemBaseData(int32_t itemId, ItemVariable* variable) {
    if (!variable) return false;
    const ItemInfo* info = FindItemInfo(itemId);
    if (!info) {
        DebugPrint("ApplyItemBaseData: item %d has no row (pSt)\n", int(itemId));
        return false;
    }
    if (info->maxDurability != -1) variable->curWear = info->maxDurability;
    // Combined with OR, so the other state bits survive.
    if (info->flags & 2) variable->state |= 2;
    return true;
}

bool SaveItem(int32_t kind, int32_t count, const ItemEntry* records) {
    if (!records) return true;
    ItemIconStyle style;
    // One trace line per container names the items it keeps (a line per item cost more than the items' making).
    std::string saved;
    for (int32_t i = 0; i < count; ++i) {
        const ItemEntry& entry = records[i];
        // An empty record is passed over before its slot is looked at, so it does not clear that
        // slot.
        if (entry.dwCode == 0) continue;
        // An item whose slot its container does not have is not made at all: no item lives without its icon.
        if (!gItemSlotManager.GetSlot(kind, entry.nSlot)) {
            NetLogDropWarning("warning: item %d dropped: container %d has no slot %d\n", int(entry.ItemId()), int(kind),
                              int(entry.nSlot));
            continue;
        }
        // The old item goes first, so the slot never holds two. This happens only after the slot
        // test, so a refused record destroys nothing.
        ItemManager::DestroySlotItem({kind, entry.nSlot});
        ItemManager::CreateWeaponVarItem(ItemBlockOf(entry), style, {kind, entry.nSlot});
        saved += ' ' + std::to_string(entry.ItemId());
    }
    if (!saved.empty()) DebugPrint2("saveItem kind %d ids%s\n", int(kind), saved.c_str());
    return true;
}

// The block starts zeroed, so an item without its own variable record and without a base row ends
// up with zeros there. The id is narrowed to 16 bits and the count to 8.
ItemBlock ItemBlockOf(const ItemEntry& entry) {
    ItemBlock block{};
    block.itemId = uint16_t(entry.ItemId());
    block.count = uint8_t(entry.ByteValue());
    if (entry.HasVariable())
        std::memcpy(&block.var, entry.byItemVariable, sizeof block.var);
    else
        RunReportedStep(__FILE__, __LINE__, [&] { ApplyItemBaseData(block.itemId, &block.var); });
    return block;
}
void OnInitServerValue(int32_t value) {
    gServerValue = value;
}

int32_t GetServerValue() {
    return gServerValue;
}

void OnRenameConfirm(int32_t answer, CEGUI::Window* dialog, void* userData) {
    if (answer != 0 || !dialog) return;
    CEGUI::Window* edit = COgreCegui::FindDialogEdit(dialog);
    if (!edit) {
        pErrorReporter->ReportAssert("pEditWnd", __FILE__, __LINE__, false);
        return;
    }
    if (!pNet) return;
    // The edit holds CEGUI text; the server's names are in the game code page, so it is converted
    // before sending.
    const std::string name = ui::ToCodePage(edit->getText());
    // The length includes the terminating zero: a name of 5 bytes is sent as 6.
    pNet->SendMsg(uint32_t(reinterpret_cast<uintptr_t>(userData)), 0, name.c_str(), int32_t(name.size() + 1));
    // Sent after the name, so the request to enter follows the rename on the connection. With no
    // selected role only the name goes out.
    if (const RoleRecord* role = SelectedRole()) pNet->SendMsg(0x110005, role->nId, nullptr, 0);
}

} // namespace MsgLogin
