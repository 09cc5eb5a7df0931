// The dispatcher with every route and the record decoders behind it, on any id, parameter and payload, over the game
// interface started headless as the client starts it (CEGUI's null renderer, the data tables, the interface systems
// and modules). Each input starts from the state of a return to the login screen, so that a finding replays alone.
//
// Input: uint32 id, int32 parameter, then the payload. An id that has a route, or one of the system family 0x01, is
// sent as it is; any other picks a route of the table by its value.
#include "tests/NullInterface.h"
#include "tests/net/NetTestSupport.h"

#include "core/DebugLog.h"
#include "core/Utility.h"
#include "gameui/GameUIWnd.h"
#include "net/MsgRoutes.h"
#include "net/NetMgr.h"
#include "net/PacketReader.h"
#include "shell/GameControl.h"
#include "shell/GameControlServices.h"
#include "shell/SystemMenu.h"
#include "shell/states/GameStateMachine.h"
#include "world/ObjectManager.h"
#include "world/SceneControl.h"

#include <CEGUI/WindowManager.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

CGameControl* g_control = nullptr;
NetMgr* g_net = nullptr;
FakeNetClient* g_client = nullptr;

uint32_t PickId(uint32_t id) {
    if ((id >> 16) == 0x01 || netroutes::FindRoute(id)) return id;
    size_t count = 0;
    const netroutes::MsgRoute* routes = netroutes::AllRoutes(count);
    return count ? routes[id % count].id : id;
}

// The state a return to the login screen leaves: no dialogs, panels reset, no world, no records.
void ResetClientState() {
    CloseAllGameUI();
    if (gpGUI) gpGUI->CloseDialogs(false);
    g_control->Reset();
    g_control->ClearPlayerInfos();
    GameStateMachine::Instance().ResetForTest();
    pErrorReporter->ResetForTest();
    g_client->sent.clear();
    // Destroyed windows wait in the window manager's dead pool until a frame is drawn; no frame is drawn here.
    CEGUI::WindowManager::getSingleton().cleanDeadPool();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!BootNullInterface(SH_MEDIA_ROOT)) {
        std::fprintf(stderr, "the interface files of %s do not load\n", SH_MEDIA_ROOT);
        std::exit(1);
    }
    g_control = new CGameControl();
    g_net = new NetMgr();
    g_client = new FakeNetClient();
    g_net->SetClientForTest(g_client, true);
    new CObjectManager();
    new CUtility();
    new CSceneControl();
    CreateWorldServices();
    pUtl->LoadDataTables();
    pUtl->LoadSceneTables();
    LoadTextConstants();
    new CGameUIWnd();
    InitGameUI();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    uint32_t id;
    int32_t param;
    std::memcpy(&id, data, 4);
    std::memcpy(&param, data + 4, 4);
    id = PickId(id);
    // The payload in a buffer of its own size, so that any overread is caught.
    const size_t length = size - 8;
    std::unique_ptr<char[]> payload(length ? new char[length] : nullptr);
    if (length) std::memcpy(payload.get(), data + 8, length);
    ResetClientState();
    try {
        g_net->DispatchMsg(id, param, payload.get(), static_cast<int32_t>(length));
    } catch (...) {
        // An exception of an unguarded route ends in the receive guard, which writes its trace and goes on.
    }
    // The dispatcher drops what its handlers report: server data never makes a fatal report.
    if (pErrorReporter->IsFatal()) std::abort();

    PacketReader r1(payload.get(), static_cast<int32_t>(length));
    auto unit = std::make_unique<PlayerFightUnitData>();
    ReadFightUnitData(r1, *unit);
    PacketReader r2(payload.get(), static_cast<int32_t>(length));
    auto shop = std::make_unique<PersonalShopInfo>();
    ReadPersonalShopInfo(r2, *shop);
    PacketReader r3(payload.get(), static_cast<int32_t>(length));
    FightResultInfo fight;
    ReadFightResult(r3, fight);
    return 0;
}
