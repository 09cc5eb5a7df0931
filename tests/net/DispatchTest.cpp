/*
 * Feeds messages by id into NetMgr and checks which handler each one reaches, which arguments
 * arrive and what is left behind in locks, clock, log and error reporter. The fixture installs a
 * route observer that appends the reached routes to g_hits, so most routing checks compare names.
 * Tests that need a handler's arguments, or need it to fail, put a lambda without captures into
 * gDispatchTargets and read the result back through static or namespace variables. TearDown takes
 * back the observer, the client and the hooks, because all of them outlive a single test. Most
 * tests call DispatchMsg directly; those about reports and exceptions go through NetMgr::OnRecv,
 * which has the guard around it.
 */
#include "tests/net/NetTestSupport.h"

#include "net/DispatchTargets.h"
#include "net/MsgRoutes.h"
#include "panels/UIQueryChat.h"
#include "core/DebugLog.h"
#include "shell/GameControl.h"
#include "world/SceneControl.h"
#include "core/Utility.h"
#include "platform/win32/Windows.h"

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include <OgreLogManager.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <memory>
#include <set>
#include <stdexcept>
#include <thread>

namespace {

// The target is copied into a string, so comparing it with the expected literal compares text and
// not two pointers.
struct Hit {
    uint32_t id;
    std::string target;
};
// The observer lambda captures nothing and so writes here. Hits pile up until cleared: SetUp
// clears once per test, and a loop that counts hits per case has to clear before each dispatch.
std::vector<Hit> g_hits;

// The routes as the message table gives them: id, and the function its message reaches ("" for the routes that do
// nothing). The special routes appear with their choice for a plain payload outside scene mode 2.
struct ExpectedRoute {
    uint32_t id;
    const char* target;
};
// Ids must stay unique here. The first test compares the number of rows with AllRoutes and looks
// up each row, so a repeated row could hide a missing route. Ids 0x10001, 0x10003, 0x10007 and
// 0x10008, which later tests dispatch, have no row, so the count expects AllRoutes to leave them
// out.
const ExpectedRoute kExpected[] = {
    {0x20001, ""},
    {0x20004, "MsgFight::OnMonsterActionChange"},
    {0x20005, "MsgFight::OnMonsterDead"},
    {0x20009, "MsgFight::OnMapItemAdd"},
    {0x2000a, "MsgFight::OnMapItemPairs"},
    {0x2000b, "MsgFight::OnFightTip"},
    {0x2000c, "MsgFight::OnMapItemPairs"},
    {0x2000d, "MsgFight::OnFightTip"},
    {0x2000f, "MsgColletion::OnCollectPointAdd"},
    {0x20010, "MsgColletion::OnCollectPointRemovePairs"},
    {0x20011, ""},
    {0x20015, "MsgFight::OnMonsterAdd"},
    {0x20016, "MsgFight::OnMonsterRemove"},
    {0x20019, "MsgFight::OnObjectValuePairs"},
    {0x2001a, "MsgFight::OnMonsterFightStateChange"},
    {0x2001b, "MsgBossAI::OnBossMsg"},
    {0x2001c, "MsgBossAI::OnBossMsg"},
    {0x2001d, "MsgItemPick::OnItemPickMsg"},
    {0x2001e, "MsgItemPick::OnItemPickMsg"},
    {0x20021, "MsgItemPick::OnItemPickMsg"},
    {0x20023, "MsgColletion::OnCollectPointRemoveList"},
    {0x20024, "MsgFight::OnMapItemRemoveList"},
    {0x23019, "MsgUnion::OnUnionMax"},
    {0x40001, "MsgLogin::OnLoginReturn"},
    {0x40002, "MsgLogin::OnLoginReturn"},
    {0x40003, "MsgLogin::OnLoginNotice"},
    {0x10000f, "MsgMarket::OnMarketMsg"},
    {0x100011, "MsgLogin::OnPlayerExtData"},
    {0x100012, "MsgLogin::OnPlayerBaseData"},
    {0x100014, "MsgPet::OnInitPetList"},
    {0x100017, "Quset::OnInitTaskList"},
    {0x100018, "MsgFight::OnInitAdventList"},
    {0x100019, "MsgLogin::OnInitParam"},
    {0x10001a, "MsgLogin::OnEnterScene"},
    {0x10001b, "MsgLogin::OnSceneParam"},
    {0x10001c, "MsgLogin::OnNetTimerInit"},
    {0x10001d, "MsgPet::OnInitPetList"},
    {0x10001e, "MsgPet::OnInitPetMountList"},
    {0x10001f, "MsgLogin::OnInitPlayerAttriList"},
    {0x100020, "MsgMail::OnMailMsg"},
    {0x100021, "MsgLogin::OnInitServerValue"},
    {0x110002, "MsgLogin::OnWorldList"},
    {0x110004, "MsgLogin::OnRoleList"},
    {0x110005, "MsgLogin::OnSelectRoleFail"},
    {0x110006, "MsgLogin::OnCreateRoleReturn"},
    {0x11000f, "MsgLogin::OnRoleMsg11000f"},
    {0x110010, "UIBag::OnPlayerMoney"},
    {0x110011, "MsgFight::OnPlayerFreePoint"},
    {0x110012, "MsgMarket::OnMarketMsg"},
    {0x110013, "MsgFight::OnPlayerFloatValue"},
    {0x110014, "MsgLogin::OnRoleMsg110014"},
    {0x120001, "MsgPlayerSync::PlayerMoveSync"},
    {0x120002, "MsgPlayerSync::PlayerMoveSync"},
    {0x120003, "MsgPlayerSync::PlayerMoveSync"},
    {0x120004, "MsgPlayerSync::PlayerMoveTypeChange"},
    {0x120005, "MsgPlayerSync::OnPlayerMoveBlocked"},
    {0x120006, "CSceneControl::SetSceneSwitching"},
    {0x120009, "MsgPlayerSync::NewPlayerAddScene"},
    {0x12000c, "MsgPlayerSync::PlayerExitScene"},
    {0x12000d, "MsgPlayerSync::OnSceneSwitch"},
    {0x12000e, "MsgItemChangePos::OnItemChangePos"},
    {0x120012, "MsgPlayerSync::RemovePlayerFromArea"},
    {0x120014, "MsgPlayerSync::UnderControlStateChanged"},
    {0x120015, "MsgFight::OnPlayerPropertyChange"},
    {0x120019, "OnSyncNameToId"},
    {0x12001a, "MsgFight::OnMyFightStateChange"},
    {0x12001b, "MsgBossAI::OnBossMsg"},
    {0x120025, "MsgFight::OnPlayerParamChange"},
    {0x120028, "MsgUnion::OnSyncUnionName"},
    {0x12002a, "MsgPlayerSync::OnSyncPlayerTimerLimit"},
    {0x130008, "MsgLogin::OnInitSettings"},
    {0x130009, "MsgPlayerSync::OnSettingsMsg130009"},
    {0x13000a, "MsgPlayerSync::OnSettingsMsg13000a"},
    {0x13000b, "MsgPlayerSync::OnSettingsMsg13000a"},
    {0x140001, ""},
    {0x140003, "UISplite::OnItemSplit"},
    {0x140004, "ReadRoleItemInfoFromBuffer"},
    {0x140005, "MsgQuest::OnItemNotifyGet"},
    {0x140006, ""},
    {0x140007, "MsgQuest::OnNotifyLose"},
    {0x14000a, "MsgItemChangePos::OnItemUse"},
    {0x14000b, "CGameUIWnd::OnItemMacro"},
    {0x14000c, "MsgQuest::OnItemSelect"},
    {0x14000d, "UISplite::OnItemMerge"},
    {0x14000e, "MsgItemChangePos::OnItemInnerChangeEquip"},
    {0x14000f, "MsgItemChangePos::OnItemInnerChangeEquip"},
    {0x140010, "MsgItemChangePos::OnItemInnerChangeEquip"},
    {0x140011, "MsgItemChangePos::OnItemInnerChangeEquip"},
    {0x140012, "MsgPet::OnItemPetEgg2Pet"},
    {0x140013, "MsgEquipJG::OnItemAddStiletto"},
    {0x140014, "MsgEquipJG::OnItemAddStrengthen"},
    {0x140015, "MsgEquipJG::OnItemAddBeset"},
    {0x140016, "MsgEquipJG::OnItemUpdate"},
    {0x140017, "MsgPlayerSync::OnItemTimeMsg"},
    {0x140018, "MsgPlayerSync::OnItemTimeMsg"},
    {0x140019, "MsgPlayerSync::OnItemTimeMsg"},
    {0x14001a, "MsgEquipJG::OnItemMakeEquip"},
    {0x14001b, "MsgEquipJG::OnItemMakeEquipLevelUp"},
    {0x14001e, "MsgEquipJG::OnItemMakeEquipFine"},
    {0x14001f, "MsgPet::OnItemFoster"},
    {0x140020, "MsgItemChangePos::OnItemInnerChangeEquip"},
    {0x140021, "ShowItemInfoInChat"},
    {0x140023, "MsgItemPick::OnItemPickMsg"},
    {0x14002c, "MsgLogin::OnBagSort"},
    {0x14002d, "MsgEquipJG::OnItemBlend"},
    {0x14002e, "MsgEquipJG::OnItemRelove"},
    {0x14002f, "MsgEquipJG::OnItemStrengthOk"},
    {0x140030, "MsgPlayerSync::OnItemTimeMsg"},
    {0x140031, "MsgPlayerSync::OnItemTimeMsg"},
    {0x140032, "MsgEquipJG::OnItemBlendMoney"},
    {0x140038, "UIEquipQHRH::OnStrengthMoveMoney"},
    {0x140039, "MsgEquipJG::OnItemBlendEffect"},
    {0x140201, "MsgPersonalShop::OnPersonalShopMsg"},
    {0x140202, "MsgPersonalShop::OnPersonalShopMsg"},
    {0x140203, "MsgPersonalShop::OnPersonalShopMsg"},
    {0x140204, "MsgPersonalShop::OnPersonalShopMsg"},
    {0x140205, "MsgPersonalShop::OnPersonalShopMsg"},
    {0x140207, "MsgPersonalShop::OnPersonalShopMsg"},
    {0x140208, "MsgPersonalShop::OnPersonalShopMsg"},
    {0x140209, "MsgPersonalShop::OnPersonalShopMsg"},
    {0x14020a, "MsgPersonalShop::OnPersonalShopMsg"},
    {0x140301, "CGameUIWnd::OnConvenientShopOpen"},
    {0x140302, "MsgItemChangePos::OnConvenientShop"},
    {0x140303, "MsgItemChangePos::OnConvenientShop"},
    {0x140401, "UILock::OnItemSecuritySetPw"},
    {0x140402, "UILock::OnItemSecurityUnlockTemporarily"},
    {0x140403, "UILock::OnItemSecurityResetPw"},
    {0x140404, "UILock::OnItemSecurityAuthority"},
    {0x150001, "Quset::OnMacroFulfillReturn"},
    {0x150002, "MsgQuest::OnPlayerMacroNpc"},
    {0x150003, ""},
    {0x150009, ""},
    {0x15000b, "MsgWar::OnMacroRecordStartReturn"},
    {0x15000c, "Quset::OnMacroComplete"},
    {0x15000d, "Quset::OnTaskDelete"},
    {0x150010, "Quset::OnMacroComplete"},
    {0x150012, "OnServerOpenWindow"},
    {0x150013, "UIInputWnd::Open"},
    {0x150016, ""},
    {0x150017, ""},
    {0x150020, "Quset::OnNpcQuestState"},
    {0x150021, "MsgQuest::OnMacroOverMacro"},
    {0x150022, "MsgQuest::OnTaskVarUpdate"},
    {0x150023, "UIHuoDong::OnHuoDongData"},
    {0x150025, "MsgQuest::OnMacroNotice"},
    {0x160004, "MsgPet::OnPetRemovePet"},
    {0x160005, "MsgPet::OnPetShow"},
    {0x160006, "MsgPet::OnPetTakeBack"},
    {0x160007, "MsgPet::OnPetChangeName"},
    {0x160008, "MsgPet::OnPetUsePoints"},
    {0x160009, "MsgItemChangePos::OnTradeMsg"},
    {0x160013, "MsgPet::OnPlayerGetNewPet"},
    {0x160014, "MsgPet::OnPlayerGetNewPet"},
    {0x160015, "MsgPet::OnPetBagSlotNum"},
    {0x160025, "MsgPet::OnOtherPetTakeOn"},
    {0x160026, "MsgPet::OnOtherPetTakeBack"},
    {0x160027, "MsgPet::OnOtherPetInfoList"},
    {0x160031, "MsgPet::OnPetLevelUp"},
    {0x160032, "MsgPet::OnPetExpUp"},
    {0x160033, "MsgPet::OnPetAttriChange"},
    {0x160041, "MsgPet::OnPetOtherLevelUp"},
    {0x160043, "MsgPet::OnPetOtherParamList"},
    {0x160044, "MsgPet::OnPetForgetSkill"},
    {0x160045, "MsgPet::OnPetSkillList"},
    {0x160046, "MsgPet::OnPetOpenForget"},
    {0x160052, ""},
    {0x160060, "MsgPet::OnPetCapture"},
    {0x160062, "MsgPet::OnPetSkillSet"},
    {0x1600a3, "MsgPet::OnPetLifeChange"},
    {0x1600a4, "MsgPet::OnPetHecheng"},
    {0x1600a6, "MsgPet::OnPetXingGeChange"},
    {0x1600a8, "MsgPet::OnPetGetThreeBianyi"},
    {0x170001, "MsgPet::OnPetMountRemove"},
    {0x170002, "MsgPet::OnPetMountMount"},
    {0x170003, "MsgPet::OnPetMountDismount"},
    {0x170004, ""},
    {0x170006, "MsgPet::OnPetMountBiansheng"},
    {0x170011, "MsgPet::OnPetMountAdd"},
    {0x170022, "MsgPet::OnPetMountOtherMount"},
    {0x170023, "MsgPet::OnPetMountOtherDismount"},
    {0x170024, ""},
    {0x180001, "MsgRecipe::OnRecipeList"},
    {0x180002, "MsgRecipe::OnRecipeResult"},
    {0x180003, ""},
    {0x180004, "MsgRecipe::OnRecipeList"},
    {0x180005, "MsgRecipe::OnRecipeList"},
    {0x180006, "MsgEquipJG::OnRecipeMakeEquipLevelUp"},
    {0x190002, "MsgFight::OnAdventListRefresh"},
    {0x190003, "MsgFight::OnAdventListReset"},
    {0x190004, "MsgFight::OnAdventNoteSet"},
    {0x190005, "MsgFight::OnObjectValueSet"},
    {0x190006, "MsgSquad::OnSquadHeaderInfo"},
    {0x1b0001, "MsgMarket::OnMarketMsg"},
    {0x1b0002, "MsgMarket::OnMarketMsg"},
    {0x1b0004, "MsgMarket::OnMarketMsg"},
    {0x1b0005, "MsgMarket::OnMarketMsg"},
    {0x1b0006, "MsgMarket::OnMarketMsg"},
    {0x1b0007, "MsgMarket::OnMarketMsg"},
    {0x1b0008, "MsgMarket::OnMarketMsg"},
    {0x1b0009, "MsgMarket::OnMarketMsg"},
    {0x1b000a, "MsgMarket::OnMarketMsg"},
    {0x200001, "MsgSquad::OnSquadInvite"},
    {0x200002, "MsgSquad::OnSquadInviteAnswer"},
    {0x200003, "MsgSquad::OnSquadLeave"},
    {0x200004, "MsgSquad::OnSquadKick"},
    {0x200005, "MsgSquad::OnSquadHeader"},
    {0x200009, "MsgSquad::OnSquadDisband"},
    {0x20000a, "MsgSquad::OnSquadGamerSync"},
    {0x20000b, "MsgSquad::OnSquadInviteFail"},
    {0x20000c, "MsgSquad::OnSquadInfo"},
    {0x20000d, "MsgSquad::OnSquadAdd"},
    {0x20000e, "MsgSquad::OnSquadPosInfo"},
    {0x20000f, "MsgSquad::OnSquadCollect"},
    {0x200011, "MsgSquad::OnSquadDbgInfo"},
    {0x200013, "OnSquadTextNotice"},
    {0x210001, "MsgItemChangePos::OnTradeMsg"},
    {0x210002, "MsgItemChangePos::OnTradeMsg"},
    {0x210003, "MsgItemChangePos::OnTradeMsg"},
    {0x210004, "MsgItemChangePos::OnTradeMsg"},
    {0x210005, "MsgItemChangePos::OnTradeMsg"},
    {0x210006, "MsgItemChangePos::OnTradeMsg"},
    {0x210007, "MsgItemChangePos::OnTradeMsg"},
    {0x220000, "MsgFight::OnFightSkillUseRequest"},
    {0x220001, "MsgFight::OnFightSkillUseCancel"},
    {0x220002, "MsgFight::OnFightResult"},
    {0x220003, "MsgFight::OnSelectTargetReturn"},
    {0x220004, "MsgFight::OnObjectDeath"},
    {0x220005, "MsgFight::OnFightSkillUseError"},
    {0x220100, "MsgFight::OnFightPlayerRelive"},
    {0x220101, "MsgLogin::OnPlayerFightUnitData"},
    {0x220102, "MsgFight::OnObjectRecordList"},
    {0x220103, "MsgFight::OnPlayerExpChange"},
    {0x220104, "MsgFight::OnAttriPointButtons"},
    {0x220106, "MsgFight::OnPlayerLevelUp"},
    {0x220301, "MsgFight::OnPlayerAttriValues"},
    {0x220302, "MsgFight::OnPlayerFightAttri"},
    {0x220604, "MsgFight::OnMainUINotify"},
    {0x230006, "MsgUnion::OnUnionBaseDataReturn"},
    {0x230010, "MsgUnion::OnUnionExitReturn"},
    {0x230011, "MsgUnion::OnUnionMemberDataReturn"},
    {0x230015, "MsgUnion::OnUnionExpelReturn"},
    {0x230019, "MsgUnion::OnUnionDisbandReturn"},
    {0x230020, "MsgUnion::OnUnionAppointOfficialReturn"},
    {0x230037, "MsgUnion::OnUnionCreateReturn"},
    {0x230038, "MsgUnion::OnUnionInviteReturn"},
    {0x23003a, "MsgUnion::OnUnionOnliningReturn"},
    {0x23003b, "MsgUnion::OnUnionOfflineReturn"},
    {0x23003c, "MsgUnion::OnUnionInviteFailReturn"},
    {0x23003d, "MsgUnion::OnUnionUpdataOneReturn"},
    {0x230100, "MsgUnion::OnUnionMoneyChange"},
    {0x230101, ""},
    {0x230102, "MsgUnion::OnUnionContent"},
    {0x230103, "MsgUnion::OnUnionBuild"},
    {0x230104, "MsgUnion::OnUnionParam"},
    {0x230105, ""},
    {0x230107, "MsgUnion::OnUnionMemberOffer"},
    {0x23010a, "MsgUnion::OnUnionLevel"},
    {0x23010c, "MsgUnion::OnUnionOfficer"},
    {0x23010d, "MsgUnion::OnUnionSync"},
    {0x23010e, "MsgUnion::OnUnionNameChange"},
    {0x230116, "MsgUnion::OnUnionAddDecItem"},
    {0x230117, "MsgUnion::OnUnionAddDecItem"},
    {0x230118, "MsgUnion::OnUnionItemList"},
    {0x23011a, "MsgUnion::OnUnionRecordLodList"},
    {0x23011b, "MsgUnion::OnUnionRecordLod"},
    {0x23011c, "MsgUnion::OnUnionChangeItem"},
    {0x240001, "MsgFriend::OnFriendListReturn"},
    {0x240002, "MsgFriend::OnFriendAddReturn"},
    {0x240004, "MsgFriend::OnFriendUpdate"},
    {0x240005, "MsgFriend::OnFriendOnlineReturn"},
    {0x240006, "MsgFriend::OnFriendOfflineReturn"},
    {0x240007, "MsgFriend::OnFriendType"},
    {0x240009, "MsgFriend::OnFriendDeleteReturn"},
    {0x24000d, "MsgFriend::OnFriendRequestAddReturn"},
    {0x240010, "MsgFriend::OnFriendUpdateOneReturn"},
    {0x240011, "MsgFriend::OnFriendClew"},
    {0x240015, "MsgSlavery::OnSlaveryMsg"},
    {0x240016, "MsgSlavery::OnSlaveryMsg"},
    {0x240017, "MsgSlavery::OnSlaveryMsg"},
    {0x240018, "MsgSlavery::OnSlaveryMsg"},
    {0x24001a, "MsgSlavery::OnSlaveryMsg"},
    {0x24001b, "MsgFriend::OnFriendSync"},
    {0x24001c, "MsgSlavery::OnSlaveryMsg"},
    {0x24001d, "MsgSlavery::OnSlaveryMsg"},
    {0x24001e, "MsgSlavery::OnSlaveryMsg"},
    {0x270000, "OnChatMessage"},
    {0x280001, "MsgMail::OnMailMsg"},
    {0x280002, "MsgMail::OnMailMsg"},
    {0x280003, "MsgMail::OnMailMsg"},
    {0x280004, "MsgMail::OnMailMsg"},
    {0x280005, "MsgMail::OnMailMsg"},
    {0x280006, "MsgMail::OnMailMsg"},
    {0x280007, "MsgMail::OnMailMsg"},
    {0x290001, "MsgWar::OnWarSendList"},
    {0x290002, "MsgWar::OnWarAddQueue"},
    {0x290003, "MsgWar::OnWarRemoveQueue"},
    {0x290004, ""},
    {0x290007, "MsgWar::OnWarPlayerKill"},
    {0x290008, "MsgWar::OnWarPlayerResult"},
    {0x290009, "MsgWar::OnWarPlayerList"},
    {0x29000a, "MsgWar::OnWarPlayerUpdate"},
    {0x29000d, "MsgWar::OnWarStartTime"},
    {0x290101, "MsgCopy::OnWarCopyPrize"},
    {0x290102, "MsgCopy::OnWarCopyTimerLimit"},
    {0x290103, ""},
    {0x290105, "MsgCopy::OnWarCopyStartTime"},
    {0x290106, "MsgCopy::OnWarCopyMonsterNum"},
    {0x290107, "MsgCopy::OnWarCopyKillNum"},
    {0x290108, "MsgCopy::OnWarCopyStarTime"},
    {0x290109, "MsgWar::OnWarMeleeWin"},
    {0x29010a, "MsgWar::OnWarMeleeInfo"},
    {0x29010b, "MsgWar::OnWarMeleeRelve"},
    {0x29010c, "MsgWar::OnWarMeleeEnter"},
    {0x29010e, "MsgWar::OnWarMeleeKill"},
    {0x29010f, "MsgWar::OnWarMeleeWinnerAnnouncement"},
    {0x290110, "MsgWar::OnWarMeleeForecast"},
    {0x290111, "MsgCopy::OnWarCopyReenterTimeSetting"},
    {0x300001, ""},
    {0x310001, "MsgPlayerSync::OnLookAtPlayer"},
    {0x310002, "MsgPlayerSync::OnLookAtPet"},
    {0x400001, "MsgPlayerSync::OnPlayerMoveOne"},
    {0x400002, ""},
};

// The scene mode is the map's, taken from its map_link row as a scene load takes it (map 100 + mode has that mode).
class SceneControlInMode : public CSceneControl {
public:
    // Mode 0 loads map 100 and mode 2 loads map 102, the two rows that MapLinkTables inserts;
    // another mode finds no row there. A MapLinkTables must therefore be alive first. The check is
    // an EXPECT because gtest's ASSERT macros return from the function and do not compile in a
    // constructor.
    explicit SceneControlInMode(int mode) {
        std::string scene;
        EXPECT_TRUE(ApplyMapLink(100 + mode, scene));
    }
};

// Puts a small Map.dc on disk for the length of a scope and points the table folder at it. The
// folder setting is static, so two of these must not overlap: the first to go would reset the
// setting and delete the folder both use.
class MapLinkTables {
public:
    MapLinkTables() {
        // The process id in the name keeps test processes that run at the same time out of each
        // other's folder.
        m_folder = std::filesystem::temp_directory_path() / ("dispatch-maps-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        sqlite3* db = nullptr;
        // SQLite creates a missing database file but not a missing folder, so the folder has to be
        // made first.
        sqlite3_open((m_folder / "Map.dc").c_str(), &db);
        // The first column is the map id and the last one the scene mode: 100 gives mode 0, 102
        // gives mode 2. The raw string lets the quoted column name stand without escapes.
        sqlite3_exec(db, R"(create table map_link ("出发地图ID", scene, name, ox, oy, region, music, w, h, mode);
            insert into map_link values (100, 'side', '', 0, 0, 0, '', 64, 16, 0);
            insert into map_link values (102, 'click', '', 0, 0, 0, '', 64, 16, 2);)",
                     nullptr, nullptr, nullptr);
        // Closed before the folder is announced, so whoever opens the table finds a finished file
        // with no other connection on it.
        sqlite3_close(db);
        // The path is a member, so the string behind this pointer stays valid until the destructor
        // withdraws the setting.
        CUtility::SetTableFolder(m_folder.c_str());
    }
    ~MapLinkTables() {
        // The setting goes first and the files second; the other way round, the table folder would
        // for a moment name a deleted directory.
        CUtility::SetTableFolder(nullptr);
        std::filesystem::remove_all(m_folder);
    }

private:
    std::filesystem::path m_folder;
    // Nothing here calls it directly. As a member it is built before the constructor's body and
    // destroyed after the destructor's body, so a CUtility exists during both SetTableFolder calls
    // and while the tables are in use.
    CUtility m_utility;
};

// gtest builds a new fixture for each test, so the manager, the fake client and the log capture
// are not carried from one test to the next. What is static or global has to be reset by hand in
// SetUp and TearDown.
class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_hits.clear();
        // The observer gets the id and the handler's name for a route that reaches a handler; a
        // message that is dropped or does nothing leaves no entry.
        netroutes::SetRouteObserverForTest([](uint32_t id, const char* target) { g_hits.push_back({id, target}); });
        // The second argument says whether the client counts as online; the test of failing
        // handlers sets it to false.
        net.SetClientForTest(&client, true);
    }
    void TearDown() override {
        netroutes::SetRouteObserverForTest(nullptr);
        // TearDown runs before the fixture's members are destroyed, so the manager lets go of the
        // client while it still exists.
        net.SetClientForTest(nullptr, false);
        // Back to default hooks, or a lambda set by one test would still be called by the messages
        // of the next.
        gDispatchTargets = DispatchTargets();
    }

    // Dispatch is not handed this object, yet the time messages write their clock values into it;
    // the time sync test reads them from here.
    CGameControl control;
    NetMgr net;
    FakeNetClient client;
    // Counts run on through the whole test. A check therefore expects either the total so far or
    // an earlier count plus one.
    NetLogCapture log;
};

// Works in both directions: the count notices a route that was added without a row, and the lookup
// notices a row whose route is gone.
TEST_F(DispatchTest, EveryIdOfTheTableReachesItsHandler) {
    size_t count = 0;
    netroutes::AllRoutes(count);
    EXPECT_EQ(count, std::size(kExpected));
    // Eight zero bytes with param 1 get through the conditions of the payload-dependent routes.
    // For example 0x110010 needs all 8 bytes and is dropped with 7, 0x150025 accepts 8 but not 12,
    // and 0x200002 with param 0 would go to its failure handler instead.
    const char payload[8] = {};
    for (const ExpectedRoute& e : kExpected) {
        g_hits.clear();
        // Needed for the rows with an empty target: an id that is not routed at all gives no hit
        // either, so without the lookup the two could not be told apart.
        ASSERT_NE(netroutes::FindRoute(e.id), nullptr) << std::hex << e.id;
        net.DispatchMsg(e.id, 1, payload, sizeof(payload));
        if (!*e.target) {
            EXPECT_TRUE(g_hits.empty()) << std::hex << e.id;
            continue;
        }
        // ASSERT and not EXPECT, because the next line reads element 0, which does not exist when
        // nothing was hit.
        ASSERT_EQ(g_hits.size(), 1u) << std::hex << e.id;
        EXPECT_EQ(g_hits[0].target, e.target) << std::hex << e.id;
    }
}

TEST_F(DispatchTest, UnroutedAndDroppedIdsStillUnlock) {
    // One id without any route and two from the table whose routes do nothing. The lock has to go
    // in both situations, otherwise a request answered by such a message would stay blocked.
    for (uint32_t id : {0x7f0001u, 0x300001u, 0x140006u}) {
        // Locked anew for each id, so the check below can succeed only if this dispatch released
        // it.
        net.LockMsg(id, 3, 0);
        net.DispatchMsg(id, 0, nullptr, 0);
        EXPECT_FALSE(net.IsMsgLocked(id)) << std::hex << id;
    }
    // The loop does not clear the hits, so this one check covers all three messages.
    EXPECT_TRUE(g_hits.empty());
}

TEST_F(DispatchTest, SceneModeTwoPicksTheClickToMoveHandlers) {
    struct Case {
        uint32_t id;
        const char* normal;
        const char* mode2;
    };
    const Case cases[] = {
        {0x120009, "MsgPlayerSync::NewPlayerAddScene", "MsgPlayerSync::NewPlayerAddSceneMode2"},
        {0x12000c, "MsgPlayerSync::PlayerExitScene", "MsgPlayerSync::PlayerExitSceneMode2"},
        {0x120012, "MsgPlayerSync::RemovePlayerFromArea", "MsgPlayerSync::RemovePlayerFromAreaMode2"},
    };
    // Declared outside the loops, so the tables outlive each scene control that reads its mode
    // from them.
    MapLinkTables tables;
    for (const Case& c : cases) {
        // Mode -1 stands for no scene control at all, which has to choose the normal handler just
        // as mode 0 does. Three ids in three modes make nine dispatches.
        for (int mode : {-1, 0, 2}) {
            g_hits.clear();
            // Lives for one round. Its destruction at the end of the body ensures that the next id
            // starts with mode -1 and really has no scene control left over from mode 2.
            std::unique_ptr<SceneControlInMode> scene;
            if (mode >= 0) scene = std::make_unique<SceneControlInMode>(mode);
            net.DispatchMsg(c.id, 0, nullptr, 0);
            ASSERT_EQ(g_hits.size(), 1u);
            EXPECT_EQ(g_hits[0].target, mode == 2 ? c.mode2 : c.normal) << std::hex << c.id << " mode " << mode;
        }
    }
}

// Counter and list sit outside the test because the hook lambdas capture nothing. They keep their
// values between tests, so each test resets what it uses.
int g_swaps = 0;
std::vector<bool> g_switching;

// Message 0x10003 names requests the server threw away: param is the number of ids and the payload
// holds them as 32-bit values. No answer will come for these requests, so their locks have to be
// released here and what the client did in advance has to be taken back.
TEST_F(DispatchTest, DroppedRequestReportUnlocksAndReverts) {
    g_swaps = 0;
    gDispatchTargets.SwapPendingSlots = [] { ++g_swaps; };
    net.LockMsg(0x14000e, 3, 0);
    net.LockMsg(0x140201, 3, 0);
    const int32_t ids[] = {0x14000e, 0x140201};
    // The chat is global and may already hold lines, so the test compares the difference and not
    // the total.
    const size_t tipsBefore = gUIQueryChat.Lines(32).size();
    net.DispatchMsg(0x10003, 2, reinterpret_cast<const char*>(ids), sizeof(ids));
    EXPECT_FALSE(net.IsMsgLocked(0x14000e));
    EXPECT_FALSE(net.IsMsgLocked(0x140201));
    // Two ids were reported but one swap is expected: taking back the slots belongs to the item
    // move, while the stall request is answered with a chat tip.
    EXPECT_EQ(g_swaps, 1);
    EXPECT_EQ(gUIQueryChat.Lines(32).size(), tipsBefore + 1) << "the tip of the cancelled stall is shown";
    // The log line gives the id in hexadecimal without a prefix.
    EXPECT_EQ(log.Count("服务器丢弃客户端发送的消息,消息号为 14000e"), 1);

    // The count is capped by what the payload holds.
    net.LockMsg(0x14000f, 3, 0);
    const int32_t one[] = {0x14000f};
    // Param claims 1000 ids, but the payload has 4 bytes, which is room for one. The swap count
    // going from 1 to exactly 2 shows that one id was handled; trusting param would read far past
    // the array.
    net.DispatchMsg(0x10003, 1000, reinterpret_cast<const char*>(one), sizeof(one));
    EXPECT_FALSE(net.IsMsgLocked(0x14000f));
    EXPECT_EQ(g_swaps, 2);
}

// There are two ways out of a pending scene switch: the drop report naming 0x12000d, and message
// 0x120006. Each must call the hook once with false, so the list holds two entries.
TEST_F(DispatchTest, SceneSwitchDropAndReplyClearTheSwitch) {
    g_switching.clear();
    gDispatchTargets.SetSceneSwitching = [](bool on) { g_switching.push_back(on); };
    const int32_t ids[] = {0x12000d};
    net.DispatchMsg(0x10003, 1, reinterpret_cast<const char*>(ids), sizeof(ids));
    net.DispatchMsg(0x120006, 0, nullptr, 0);
    EXPECT_EQ(g_switching, (std::vector<bool>{false, false}));
}

// Message 0x10001 has two forms told apart by payload size. With 4 bytes, param is the tick at
// which the client sent its request and gives the delay; with 8 bytes, the payload carries the
// server's time and its run time.
TEST_F(DispatchTest, TimeSyncSetsTheClockAndOnlyRaisesTheBase) {
    // Pretends the request left 40 ms ago, so the delay is at least 40, and more on a slow
    // machine. The cast to a signed param keeps the bits even when the tick count is above 2^31.
    uint32_t sent = GetTickCount() - 40;
    net.DispatchMsg(0x10001, static_cast<int32_t>(sent), "abcd", 4);
    EXPECT_GE(control.m_nNetDealyTime, 40);
    // The short form measures the delay and leaves the clock difference alone.
    EXPECT_EQ(control.m_nServerTimeDiff, 0);

    // A server clock one hour ahead of the local one, so the difference should come out as 3600
    // seconds.
    int32_t serverTime = static_cast<int32_t>(std::time(nullptr)) + 3600;
    float runTime = 5000.0f;
    char payload[8];
    // Bytes 0 to 3 hold the server time as an integer, bytes 4 to 7 the run time as a float in
    // seconds.
    std::memcpy(payload, &serverTime, 4);
    std::memcpy(payload + 4, &runTime, 4);
    net.DispatchMsg(0x10001, 0, payload, 8);
    // One second of tolerance, because the local clock may tick over between building the payload
    // and handling it.
    EXPECT_NEAR(control.m_nServerTimeDiff, 3600, 1);
    // Kept in milliseconds: 5000 s becomes 5000000.
    EXPECT_EQ(control.m_nServerRunTime, 5000000);
    EXPECT_EQ(control.m_nLastServerTime, serverTime);
    float base = control.m_fGameTimeBase;
    EXPECT_GT(base, 4000.0f);
    EXPECT_EQ(log.Count("net timer init"), 1);
    float before = GetGameTime();

    // An earlier run time does not move the base back, but the clock difference follows the server.
    serverTime += 100;
    // Far below the 5000 s sent before. If the base followed it, the game clock would jump back
    // and everything timed by it would go wrong.
    runTime = 10.0f;
    std::memcpy(payload, &serverTime, 4);
    std::memcpy(payload + 4, &runTime, 4);
    net.DispatchMsg(0x10001, 0, payload, 8);
    // Compared exactly, since the base must be untouched and not merely close.
    EXPECT_EQ(control.m_fGameTimeBase, base);
    // The difference went from 3600 to 3700 because the server time was raised by 100, so this
    // part of the message is used even when the run time is ignored.
    EXPECT_NEAR(control.m_nServerTimeDiff, 3700, 1);
    // The second long message adds no further line, so the total stays at one.
    EXPECT_EQ(log.Count("net timer init"), 1);
    EXPECT_GE(GetGameTime(), before);
}

// For these routes the id alone does not decide: the payload's length, its first byte or the param
// chooses between a handler, another handler and no call.
TEST_F(DispatchTest, PayloadDependentRoutes) {
    struct Case {
        uint32_t id;
        int32_t param;
        std::vector<char> payload;
        // Says outright that a null pointer is passed. An empty vector's data() may be null or
        // not, so it could not stand for a missing payload by itself.
        bool nullPayload;
        const char* target; // "" for no call
    };
    // Mind the two vector forms: {5} is one byte of value 5, while std::vector<char>(8) is eight
    // zero bytes. Most rows sit next to their counterpart: a first byte of 0x85 drops 0x180002 and
    // 5 does not; a leading -1 stops 0x180001 but not 0x180004; 0x200002 with param 0 needs a
    // payload and then reports failure, while param 4 needs none.
    const Case cases[] = {
        {0x180002, 0, {char(0x85)}, false, ""},
        {0x180002, 0, {5}, false, "MsgRecipe::OnRecipeResult"},
        {0x180001, 0, {char(-1), 0}, false, ""},
        {0x180004, 0, {char(-1), 0}, false, "MsgRecipe::OnRecipeList"},
        {0x180001, 0, {}, true, ""},
        {0x200002, 0, {}, true, ""},
        {0x200002, 0, {3}, false, "MsgSquad::OnSquadInviteAnswerFail"},
        {0x200002, 4, {}, true, "MsgSquad::OnSquadInviteAnswer"},
        {0x150025, 0, std::vector<char>(12), false, ""},
        {0x150025, 0, std::vector<char>(8), false, "MsgQuest::OnMacroNotice"},
        {0x150002, 0, std::vector<char>(4), false, ""}, // needs two values
        {0x150001, 0, {}, true, ""},
        {0x240001, 3, {}, true, ""},
        {0x110010, 0, std::vector<char>(7), false, ""},
        {0x270000, 0, std::vector<char>(3), false, ""},
    };
    for (const Case& c : cases) {
        g_hits.clear();
        net.DispatchMsg(c.id, c.param, c.nullPayload ? nullptr : c.payload.data(),
                        static_cast<int32_t>(c.payload.size()));
        if (!*c.target) {
            // The size is printed too, because several rows share an id and the id alone would not
            // tell which one failed.
            EXPECT_TRUE(g_hits.empty()) << std::hex << c.id << " " << c.payload.size();
        } else {
            ASSERT_EQ(g_hits.size(), 1u) << std::hex << c.id;
            EXPECT_EQ(g_hits[0].target, c.target) << std::hex << c.id;
        }
    }
}

// Written by the hooks of the next test, whose lambdas capture nothing.
int64_t g_money = 0;
std::string g_notice;

TEST_F(DispatchTest, HooksGetTheirArgumentForms) {
    gDispatchTargets.OnPlayerMoney = [](int64_t money) { g_money = money; };
    // Folds the kind and the text into one string, so a single comparison checks both. A call with
    // an empty text would still leave the kind and the colon.
    gDispatchTargets.ChatAddLine = [](int32_t kind, int32_t, const char*, const char* text, int32_t) {
        g_notice = std::to_string(kind) + ":" + text;
    };
    // Needs more than 32 bits: cut to 32 it would become 0x23456789, so a hook or route that
    // narrowed the amount would fail here.
    int64_t money = 0x123456789ll;
    net.DispatchMsg(0x110010, 0, reinterpret_cast<const char*>(&money), 8);
    EXPECT_EQ(g_money, money);

    // A notice without its terminating zero is cut at the payload's end.
    const char text[] = {'s', 'e', 'r', 'v', 'e', 'r', ' ', 'd', 'o', 'w', 'n'};
    // The array is built from single characters and has no zero at its end, so the length of 11 is
    // the only limit. Reading it as a C string would run past it.
    net.DispatchMsg(0x10007, 0, text, sizeof(text));
    EXPECT_EQ(g_notice, "6:server down");
    g_notice.clear();
    // Cleared first, then expected to stay empty: this id with 5 bytes must not add a chat line.
    net.DispatchMsg(0x10008, 0, "short", 5);
    EXPECT_EQ(g_notice, "");
}

} // namespace

namespace {

// Each case makes a handler fail in its own way and goes through OnRecv. In all of them the client
// must go on: no message box, no fatal state and a return of 0. What differs is the trace left in
// the log.
TEST_F(DispatchTest, WhatHandlersReportDropsTheMessageWithAWarningAndOtherExceptionsEndInTheReceiveGuard) {
    // Offline, so that the crash report sends no mail.
    net.SetClientForTest(&client, false);
    struct Case {
        const char* what;
        uint32_t id; // 0x140301 a guarded route, 0x140401 an unguarded one
        void (*handler)(int32_t);
        // Null means that no particular log line is checked for the case, not that the log must
        // stay empty.
        const char* logged;
    } cases[] = {
        {"a fatal report, guarded", 0x140301,
         [](int32_t) { pErrorReporter->ReportAssert("pchData", "handler.cpp", 7, true); },
         "WARNING: message 0x140301 dropped: its handler reported"},
        {"a fatal report, unguarded", 0x140401,
         [](int32_t) { pErrorReporter->ReportAssert("pchData", "handler.cpp", 8, true); },
         "WARNING: message 0x140401 dropped: its handler reported"},
        {"a warning report", 0x140301, [](int32_t) { pErrorReporter->ReportAssert("pWin", "handler.cpp", 9, false); },
         nullptr},
        {"an exception, guarded", 0x140301, [](int32_t) { throw std::runtime_error("guarded route"); },
         "WARNING: message 0x140301 dropped: its handler failed"},
        // Not a report: on to the receive guard, which writes its trace and goes on.
        {"an exception, unguarded", 0x140401, [](int32_t) { throw std::runtime_error("unguarded route"); }, nullptr},
    };
    for (const Case& c : cases) {
        // Static, so that the two hook lambdas can call it without capturing anything; each round
        // points it at the handler of its case.
        static void (*current)(int32_t) = nullptr;
        current = c.handler;
        // Both hooks get the same handler, and the id of the case decides which of them runs.
        gDispatchTargets.OnConvenientShopOpen = [](int32_t p) { current(p); };
        gDispatchTargets.OnItemSecuritySetPw = [](int32_t p) { current(p); };
        // The reporter is global and remembers a fatal report, so without this a case could fail
        // because of the one before it.
        pErrorReporter->ResetForTest();
        // The box and log counts are running totals, so they are taken before the message and
        // compared afterwards.
        const int boxes = platform::win32::MessageBoxCount();
        const int before = c.logged ? log.Count(c.logged) : 0;
        const int traces = log.Count("Except function");
        // An exception that got past the guard would arrive here and fail the test; the 0 shows
        // that it was handled inside.
        EXPECT_EQ(NetMgr::OnRecv(c.id, 0, nullptr, 0, 0), 0) << c.what;
        // A report on the data writes no crash trace; only an exception does.
        if (c.logged && std::strstr(c.logged, "reported")) EXPECT_EQ(log.Count("Except function"), traces) << c.what;
        // Holds even for the cases that report with the fatal flag set: during the handling of a
        // message the report costs that message and not the whole client.
        EXPECT_FALSE(pErrorReporter->IsFatal()) << c.what;
        EXPECT_FALSE(pErrorReporter->IsShowing()) << c.what;
        EXPECT_EQ(platform::win32::MessageBoxCount(), boxes) << c.what;
        if (c.logged) EXPECT_EQ(log.Count(c.logged), before + 1) << c.what;
    }
    // Outside the handling of a message a report is shown and fatal as before.
    EXPECT_THROW(pErrorReporter->ReportAssert("outside", "", 0, true), FatalReport);
    // The state stays after the exception was caught, which is why the reporter is reset before
    // the test ends.
    EXPECT_TRUE(pErrorReporter->IsFatal());
    pErrorReporter->ResetForTest();
}

// A peer repeating one bad message: the report's text is logged once for the id, the drop warning a few times a
// second, and one count line follows once the flood ends; the client goes on dispatching.
TEST_F(DispatchTest, AFloodOfReportedMessagesWritesABoundedLogAndOneCount) {
    // Listens on the engine's log, where the report's own text goes; the drop warnings are counted
    // through the fixture's capture instead. The comparison yields 0 or 1 and is added straight to
    // the count.
    struct Catcher : Ogre::LogListener {
        int reports = 0;
        void messageLogged(const Ogre::String& message, Ogre::LogMessageLevel, bool, const Ogre::String&,
                           bool&) override {
            reports += message.find("received data: pchData / flood.cpp(11)") != std::string::npos;
        }
    } catcher;
    // Ogre allows one log manager per process, so the test makes its own only where none exists,
    // and destroys only that one.
    std::unique_ptr<Ogre::LogManager> own;
    if (!Ogre::LogManager::getSingletonPtr()) own = std::make_unique<Ogre::LogManager>();
    // Becomes the default log only if the test made the manager; otherwise the existing default
    // stays. The last two arguments turn off debugger output and writing a file.
    Ogre::Log* flood = Ogre::LogManager::getSingleton().createLog("flood-test.log", own != nullptr, false, true);
    flood->addListener(&catcher);

    gDispatchTargets.OnItemSecuritySetPw = [](int32_t) {
        pErrorReporter->ReportAssert("pchData", "flood.cpp", 11, true);
    };
    constexpr int kFrames = 10000;
    for (int i = 0; i < kFrames; ++i)
        EXPECT_EQ(NetMgr::OnRecv(0x140401, 0, nullptr, 0, 0), 0);
    const std::string warning = "WARNING: message 0x140401 dropped: its handler reported";
    // Taken before the flush, because the count line begins with the same warning text and would
    // be counted as well.
    const int written = log.Count(warning);
    EXPECT_GE(written, 1);
    // A range and not a fixed number: the limit works by time, and how long 10000 messages take
    // depends on the machine.
    EXPECT_LE(written, 12);
    EXPECT_EQ(catcher.reports, 1);
    // The count line appears once the flood is over, which takes real time. The loop flushes and
    // sleeps 10 ms at most 300 times, about 3 seconds, and stops as soon as the line is there.
    for (int i = 0; i < 300 && log.Count(" more times") == 0; ++i) {
        NetLogFlushDrops();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Written and dropped warnings must add up to the number of messages: with 3 written, the line
    // has to say 9997. A count of exactly one shows that repeated flushing does not repeat it.
    EXPECT_EQ(log.Count(warning + " ... dropped " + std::to_string(kFrames - written) + " more times"), 1);
    EXPECT_FALSE(pErrorReporter->IsFatal());

    // Still dispatching: another id's handler runs.
    bool reached = false;
    static bool* s_reached = &reached;
    gDispatchTargets.OnConvenientShopOpen = [](int32_t) { *s_reached = true; };
    NetMgr::OnRecv(0x140301, 0, nullptr, 0, 0);
    EXPECT_TRUE(reached);
    // The listener is a local object, so it is taken off while the log still exists; an engine log
    // that kept it would call into a dead object.
    flood->removeListener(&catcher);
    Ogre::LogManager::getSingleton().destroyLog(flood);
}

} // namespace

// Goes through the states of the engine's logs in order: no manager, a manager without "net.log",
// with it, and with it removed again. The order matters because the receive lines are counted as
// one running total.
TEST_F(DispatchTest, TheRecvLineWaitsForTheNetLogAndSkipsTheFrequentIds) {
    // Without an engine log named "net.log" (no engine logs at all, then only another one) no message is written.
    std::unique_ptr<Ogre::LogManager> own;
    // Without a manager the first dispatch shows that a missing log system does no harm. If
    // something before this test already made one, that state cannot be reached and the step is
    // left out.
    if (!Ogre::LogManager::getSingletonPtr()) {
        net.DispatchMsg(0x40003, 5, nullptr, 0);
        own = std::make_unique<Ogre::LogManager>();
    }
    Ogre::LogManager& logs = Ogre::LogManager::getSingleton();
    logs.createLog("dispatch-test.log", own != nullptr, false, true);
    net.DispatchMsg(0x40003, 5, nullptr, 0);
    // Covers the dispatches before "net.log" existed, with and without a manager.
    EXPECT_EQ(log.Count("< RECV"), 0);

    logs.createLog("net.log", false, false, true);
    // These ids are kept out of the log although it is now open. The last one has no row in
    // kExpected, so being skipped does not depend on having a route.
    const uint32_t frequent[] = {0x20004, 0x120003, 0x120004, 0x120005, 0x500004};
    for (uint32_t id : frequent)
        net.DispatchMsg(id, 1, nullptr, 0);
    EXPECT_EQ(log.Count("< RECV"), 0);
    // A negative param checks that it is printed as a signed number; the id is padded to eight
    // hexadecimal digits.
    net.DispatchMsg(0x40003, -7, nullptr, 0);
    // An id without a route gets its line as well, so the log also shows messages that nobody
    // handles.
    net.DispatchMsg(0x7f0001, 2, nullptr, 0);
    EXPECT_EQ(log.Count("< RECV: Msg: 0x00040003, Param: -7 time is "), 1);
    EXPECT_EQ(log.Count("< RECV: Msg: 0x007f0001, Param: 2 time is "), 1);

    // The total must stay at 2 after this. A logger that looked up "net.log" once and kept the
    // pointer would now write to a destroyed log.
    logs.destroyLog("net.log");
    net.DispatchMsg(0x40003, 5, nullptr, 0);
    EXPECT_EQ(log.Count("< RECV"), 2);
    logs.destroyLog("dispatch-test.log");
}
