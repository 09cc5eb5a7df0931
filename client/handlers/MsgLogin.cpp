#include "handlers/MsgLogin.h"

#include "handlers/PayloadCheck.h"
#include "net/NetLog.h"
#include "net/PacketReader.h"
#include "gameui/LoginScreens.h"
#include "gameui/UINoticeBoard.h"
#include "net/NetMgr.h"
#include "panels/UIExitGame.h"
#include "ui/UIConstants.h"
#include "handlers/ServerTip.h"
#include "core/DebugLog.h"
#include "shell/ConfigItem.h"
#include "shell/GameControl.h"
#include "core/Utility.h"
#include "shell/states/GameStates.h"
#include "ui/OgreCegui.h"
#include "world/SceneControl.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include <CEGUI/Window.h>

// The handlers that keep the own character's data store it here; the others are filled in by the issue of their
// feature and until then take a message and ignore it.
namespace MsgLogin {

namespace {

int32_t gServerValue = 0;
constexpr uint32_t kRenameMsg = 0x110014;

void ShowTextDialog(int textId, bool withCancel, bool modal, DialogCallback callback) {
    if (gpGUI) gpGUI->ShowCommonDialog(GetErrorText(textId), GetErrorText(3000001), callback, withCancel, modal,
                                       nullptr, false);
}

// A text of the server in the game code page, ending at its zero or at the payload's end.
std::string PayloadText(const char* data, int32_t length) {
    return data && length > 0 ? std::string(data, strnlen(data, size_t(length))) : std::string();
}

RoleRecord* SelectedRole() {
    if (!pGameCtrl) return nullptr;
    const int32_t index = pGameCtrl->m_nRoleIndex;
    if (index < 0 || size_t(index) >= pGameCtrl->m_vecRoles.size()) return nullptr;
    return pGameCtrl->m_vecRoles[size_t(index)];
}

// The account is logged in elsewhere: OK replaces that login.
void OnReloginAnswer(int32_t answer, CEGUI::Window*, void*) {
    if (answer == 0) SendLoginRequest(true);
}

} // namespace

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
    if (!pGameCtrl || !CheckPayloadLength("MsgLogin::OnPlayerExtData", msgId, pchData, ulLen, sizeof(MyCharInfo)))
        return false;
    if (!pGameCtrl->m_stMyCharInfo) pGameCtrl->m_stMyCharInfo = new MyCharInfo();
    std::memcpy(pGameCtrl->m_stMyCharInfo, pchData, sizeof(MyCharInfo));
    return true;
}
bool OnPlayerBaseData(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (!pGameCtrl || !CheckPayloadLength("MsgLogin::OnPlayerBaseData", msgId, pchData, ulLen, kPlayerBaseSize))
        return false;
    std::memcpy(pGameCtrl->m_byBaseExtra, pchData + kBaseExtraOffset, kBaseExtraSize);
    return true;
}
bool OnInitParam(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (!pGameCtrl ||
        !CheckPayloadLength("MsgLogin::OnInitParam", msgId, pchData, ulLen, sizeof(pGameCtrl->m_nArrMyValues)))
        return false;
    std::memcpy(pGameCtrl->m_nArrMyValues, pchData, sizeof(pGameCtrl->m_nArrMyValues));
    pGameCtrl->ApplyMyValues();
    return true;
}
bool OnEnterScene(uint32_t, int32_t, const char*, int32_t) {
    return pGameCtrl && pSceneCtrl;
}
bool OnSceneParam(uint32_t, int32_t dwParam, const char*, int32_t) {
    if (!pGameCtrl || !pSceneCtrl) return false;
    pSceneCtrl->SetMapIndex(dwParam);
    return true;
}
bool OnNetTimerInit(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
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
bool OnInitPlayerAttriList(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (!pGameCtrl ||
        !CheckPayloadLength("MsgLogin::OnInitPlayerAttriList", msgId, pchData, ulLen, kPlayerAttriCount * 4))
        return false;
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
    for (auto& entry : pGameCtrl->m_mapLines)
        delete entry.second;
    pGameCtrl->m_mapLines.clear();
    for (int32_t i = 0; i < dwParam; ++i) {
        auto* line = new LineRecord();
        std::memcpy(line, pchData + i * sizeof(LineRecord), sizeof(LineRecord));
        pGameCtrl->m_mapLines[i] = line;
    }
    GameStateMachine::Instance().ChangeState(&gStateSlectWorld);
    return true;
}
bool OnRoleList(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!pGameCtrl) return false;
    if (dwParam < 0 || (dwParam > 0 && (!pchData || dwParam > ulLen / int32_t(sizeof(RoleRecord))))) {
        WarnPayloadDropped("MsgLogin::OnRoleList", msgId, ulLen, "fewer records than the count");
        return false;
    }
    for (RoleRecord* role : pGameCtrl->m_vecRoles)
        delete role;
    pGameCtrl->m_vecRoles.clear();
    for (int32_t i = 0; i < dwParam; ++i) {
        auto* role = new RoleRecord();
        std::memcpy(role, pchData + i * sizeof(RoleRecord), sizeof(RoleRecord));
        pGameCtrl->m_vecRoles.push_back(role);
    }
    std::stable_sort(pGameCtrl->m_vecRoles.begin(), pGameCtrl->m_vecRoles.end(),
                     [](const RoleRecord* a, const RoleRecord* b) { return a->nId < b->nId; });
    GameStateMachine::Instance().ChangeState(pGameCtrl->m_vecRoles.empty() ? static_cast<GameState*>(&gStateCreateRole)
                                                                            : &gStateSlectRole);
    ClearPasswordEdit();
    return true;
}
bool OnSelectRoleFail(uint32_t, int32_t dwParam, const char*, int32_t) {
    if (dwParam < 0) DebugPrint("Select Character Failed...\n");
    return true;
}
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
        GameStateMachine& machine = GameStateMachine::Instance();
        if (!machine.IsCurrentState(&gStateReLogin) && !machine.IsCurrentState(&gStateEnterScene)) {
            DebugPrint("MsgLogin::OnRoleMsg11000f: no leave is on its way; the answer is dropped\n");
            break;
        }
        gUIExitGame.Hide();
        machine.SetCurrentState(&gStateEnterScene);
        break;
    }
    case 1:
        gUIExitGame.Show();
        break;
    case 3:
    case 4:
    case 5: {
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
bool OnRoleMsg110014(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (pchData && ulLen > 0) {
        // The new name of the selected role: at most the payload's bytes, always terminated.
        RoleRecord* role = SelectedRole();
        if (!role) {
            WarnPayloadDropped("MsgLogin::OnRoleMsg110014", msgId, ulLen, "no selected role");
            return false;
        }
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
bool OnInitSettings(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen) {
    if (!pGameCtrl || dwParam != 0) return false;
    if (!CheckPayloadLength("MsgLogin::OnInitSettings", msgId, pchData, ulLen, sizeof(ServerSettings))) return false;
    if (!pGameCtrl->m_pServerSettings) pGameCtrl->m_pServerSettings = new ServerSettings();
    std::memcpy(pGameCtrl->m_pServerSettings, pchData, sizeof(ServerSettings));
    ApplyServerRefuseSettings();
    return true;
}
bool OnBagSort(uint32_t, int32_t, const char*, int32_t) {
    return true;
}
bool OnPlayerFightUnitData(uint32_t msgId, int32_t, const char* pchData, int32_t ulLen) {
    if (!pGameCtrl) return false;
    if (ulLen > int32_t(sizeof(PlayerFightUnitData))) {
        WarnPayloadDropped("MsgLogin::OnPlayerFightUnitData", msgId, ulLen, "longer than the record");
        return false;
    }
    PacketReader reader(pchData, ulLen, 0);
    auto data = std::make_unique<PlayerFightUnitData>();
    int32_t readLen = ReadFightUnitData(reader, *data);
    if (readLen != ulLen) {
        WarnPayloadDropped("MsgLogin::OnPlayerFightUnitData", msgId, ulLen, "does not decode to its length");
        return false;
    }
    *pGameCtrl->m_pFightUnitData = *data;
    pGameCtrl->m_nNextLevelExp = data->nNextLevelExp;
    return true;
}
void OnInitServerValue(int32_t value) {
    gServerValue = value;
}

int32_t GetServerValue() {
    return gServerValue;
}

void OnRenameConfirm(int32_t answer, CEGUI::Window* dialog, void* userData) {
    if (answer != 0 || !dialog) return;
    CEGUI::Window* edit = nullptr;
    for (size_t i = 0; i < dialog->getChildCount() && !edit; ++i) {
        CEGUI::Window* child = dialog->getChildAtIdx(i);
        edit = child->getID() == 10 ? child : child->getChildRecursive(10);
    }
    if (!edit) {
        pErrorReporter->ReportAssert("pEditWnd", __FILE__, __LINE__, false);
        return;
    }
    if (!pNet) return;
    const std::string name = ui::ToCodePage(edit->getText());
    pNet->SendMsg(uint32_t(reinterpret_cast<uintptr_t>(userData)), 0, name.c_str(), int32_t(name.size() + 1));
    if (const RoleRecord* role = SelectedRole()) pNet->SendMsg(0x110005, role->nId, nullptr, 0);
}

} // namespace MsgLogin
