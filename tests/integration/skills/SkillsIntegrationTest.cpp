// The skill book, the life skills, the activity calendar, the exit and death dialogs and the robot panel in a real
// client window against the test server (skillbook.scn and activities.scn): the fight record fills the skill book
// with learned and greyed skills and a skill book's result lights one up; the life-skill panel shows alchemy and its
// learned recipe, makes it and follows the server's record; the calendar shows today and another day and joins
// today's patrol; the exit counts, is cancelled and the server's hide keeps the player in the world past the ten
// seconds; a death shows its count and the revive stands the player up; the robot, configured with a potion under
// an HP threshold and loot pick-up, starts with the server's consent (its file appears in the user folder) and
// stops when the server says so. Screenshots "skills_*.png" are left in <build>/bin/screenshots.
//
// What the pictures show (looked at when the test was written): skills_book.png the skill book centred, its two tabs
// (the common skills' "职业技能" selected, the first job's "剑士"), fourteen slots in two columns: 铁壁 1/2 and the
// weapon family's 剑术精通 3/5 lit, the learned skills the sample Skill table lacks as plain frames with "1/0", and
// 疾风步 0/3, 战吼 0/2 and the placeholder 空位 greyed on red frames. skills_forge.png the life-skill panel on its
// "其他" tab: 烹饪 in the skill list, alchemy's level 初级炼丹 with experience 30 and its next level's 100 and 80
// money below (raise greyed), the recipes 小还丹 (selected, highlighted) and 回气散, and the recipe's lines: level 1,
// the product's icon and the two materials with their icons, names and counts; the make button lit.
// skills_calendar.png the calendar with Monday's tab off (today), the four rows of today (the patrol 2/5 and the
// herbs' --/-- highlighted, the night market greyed, the festival 0/1), the patrol's row chosen and its text below,
// the date and time line and the refresh and join buttons. skills_exit.png the exit dialog with today's four rows
// (the patrol now 3/5), "9 秒后离开游戏" and the cancel button. skills_death.png the death dialog with its count
// "你已死亡，0 分 9 秒后可回城复活" on one line and the revive button. skills_robot.png the running robot: the
// settings (HP under 50 % with slot 1, loot pick-up ticked) under the grey cover, the nine slots under it too, the
// stop button below it and the "挂机中" sign at the top of the screen.
#include "../ItemWindow.h"

#include "handlers/MsgRoutes.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "net/NetMgr.h"
#include "panels/RobotAI.h"
#include "panels/UICopyResult.h"
#include "panels/UIExitGame.h"
#include "panels/UIForge.h"
#include "panels/UIHuoDong.h"
#include "panels/UIRobot.h"
#include "panels/UISkill.h"
#include "shell/GameControl.h"
#include "shell/GameControlServices.h"
#include "shell/SystemMenu.h"
#include "world/ObjectManager.h"
#include "world/Player.h"

#include "core/Utility.h"
#include "engine/SceneManager.h"

#include "../ChildProcess.h"
#include "../WindowInput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::string Text(const char* name) {
    CEGUI::Window* window = ui::FindWindow(name);
    return window ? window->getText().c_str() : "<missing>";
}

ItemSkill* Skill(int32_t id) {
    return dynamic_cast<ItemSkill*>(ItemManager::FindItem(id, ITEM_SKILL));
}

bool Lit(int32_t id) {
    ItemSkill* skill = Skill(id);
    return skill && skill->GetIcon(0) && skill->GetIcon(0)->IsEnabled();
}

} // namespace

TEST(SkillsIntegration, SkillBookLifeSkillsCalendarExitDeathAndRobot) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X server (DISPLAY is not set)";
    integration::TestUserFolder userData("skills_user");
    fs::current_path(SH_BIN_DIR);

    integration::ItemRoad road;
    ASSERT_TRUE(road.Open("SkillsTestWindow",
                          {"--no-default", "--scenario", SH_SKILLBOOK_SCENARIO, "--scenario", SH_ACTIVITIES_SCENARIO,
                           "--scenario", SH_ROAD_SCENARIO},
                          nullptr));
    HWND window = road.window;
    NetMgr& net = road.net;
    InstallMsgRoutes();
    InstallPanelServices();
    CreateWorldServices();
    LoadEnumTexts();
    road.control->m_stMyCharInfo = new MyCharInfo();
    road.control->m_stMyCharInfo->llMoney = 1000;
    road.control->SetServer(0x0100007f, 10002);

    // The local player, id 1001 as the scenarios know it, a job-1 role standing in the scene.
    SDK::ISceneManager* scene = SDK::ISceneManager::GetInstance();
    CUtility utility;
    CObjectManager objects;
    std::weak_ptr<CBaseObject> out;
    objects.AddObject("role.1001", scene->CreateEntity("role.1001"), true, 5, out, true);
    std::shared_ptr<CPlayer> me = std::dynamic_pointer_cast<CPlayer>(out.lock());
    ASSERT_TRUE(me);
    objects.SetMe(out);
    me->SetID(1001);
    me->SetJob(1);
    me->SetMaxHP(320);
    me->SetHP(320);

    integration::PanelFrames drive(net, SH_BIN_DIR);
    auto frames = [&](int n) { drive.Frames(n); };
    auto pollUntil = [&](auto done, int tries = 400) { return drive.Until(done, tries); };
    auto shot = [&](const char* name) { drive.Shot(name); };

    for (UIModule* module :
         std::initializer_list<UIModule*>{&gUISkill, &gUIForge, &gUIHuoDong, &gUIExitGame, &gUIDie, &gUIRobot})
        ASSERT_TRUE(module->Create()) << module->GetName().c_str();
    gItemSlotManager.RegisterAllSlots();
    frames(2);

    // The skill book: the fight record's learned skills on their tabs, the job chain's others greyed; the skill
    // book's result teaches 81101 after the job change lists it, and it lights up.
    net.SendMsg(0x7f0048, 1, nullptr, 0);
    ASSERT_TRUE(pollUntil([] { return Skill(10373) != nullptr; }));
    EXPECT_TRUE(Lit(10373));
    ASSERT_NE(Skill(10372), nullptr);
    EXPECT_FALSE(Lit(10372)) << "unlearned: greyed";
    ASSERT_TRUE(gUISkill.Show());
    EXPECT_GE(gUISkill.GetTabs().size(), 2u);
    // skills_book.png: see below.
    shot("skills_book.png");
    net.SendMsg(0x7f0048, 2, nullptr, 0);
    ASSERT_TRUE(pollUntil([] { return Skill(81101) != nullptr; })) << "the new job's list";
    EXPECT_FALSE(Lit(81101));
    net.SendMsg(0x7f0048, 3, nullptr, 0);
    ASSERT_TRUE(pollUntil([] { return Lit(81101); })) << "learned: lit";
    gUISkill.Hide();

    // The life skills: alchemy (5) with recipe 1 learned; making it reaches the server, whose record follows.
    net.SendMsg(0x110005, 1001, nullptr, 0);
    ASSERT_TRUE(pollUntil([] { return UIForge::FindSkill(5) && UIForge::FindSkill(5)->experience == 30; }));
    ASSERT_TRUE(gUIForge.Show());
    gUIForge.SelectSkill(5);
    auto* recipes = dynamic_cast<CEGUI::Listbox*>(ui::FindWindow("Forge/RecipeList"));
    ASSERT_NE(recipes, nullptr);
    ASSERT_GT(recipes->getItemCount(), 0u);
    recipes->setItemSelectState(size_t(0), true);
    frames(2);
    EXPECT_FALSE(ui::FindWindow("Forge/OK")->isDisabled()) << "the learned recipe can be made";
    shot("skills_forge.png");
    integration::ClickOn(window, ui::FindWindow("Forge/OK"));
    ASSERT_TRUE(pollUntil([] { return UIForge::FindSkill(5)->experience == 40; })) << "0x180003 answered";
    gUIForge.Hide();

    // The calendar: today's rows with the server's states, another day's in grey; today's patrol is joined.
    ASSERT_TRUE(gUIHuoDong.Show());
    ASSERT_TRUE(pollUntil([] { return !gUIHuoDong.Records()[1].progress.empty(); }));
    auto* list = dynamic_cast<CEGUI::MultiColumnList*>(ui::FindWindow("HD/list"));
    ASSERT_NE(list, nullptr);
    EXPECT_GE(list->getRowCount(), 2u);
    float columns = 0;
    for (CEGUI::uint c = 0; c < list->getColumnCount(); ++c)
        columns += list->getColumnHeaderWidth(c).d_offset;
    EXPECT_LE(columns, list->getListRenderArea().getWidth()) << "the progress column is not cut off";
    const int32_t today = UIHuoDong::Today();
    const int32_t other = (today + 3) % 7;
    integration::ClickOn(window, ui::FindWindow(("HD/weak/" + std::to_string(other)).c_str()));
    frames(2);
    EXPECT_EQ(gUIHuoDong.GetShownDay(), other);
    integration::ClickOn(window, ui::FindWindow(("HD/weak/" + std::to_string(today)).c_str()));
    frames(2);
    ASSERT_EQ(gUIHuoDong.GetShownDay(), today);
    // A real click on the patrol's row (id 1), then the join button: the server counts one more patrol.
    const std::string before = gUIHuoDong.Records()[1].progress;
    const CEGUI::Rectf area = list->getListRenderArea();
    const CEGUI::Rectf outer = list->getUnclippedOuterRect().get();
    float top = outer.top() + area.top();
    for (CEGUI::uint row = 0; row < list->getRowCount(); ++row) {
        const float height = list->getHighestRowItemHeight(row);
        if (list->getItemAtGridReference(CEGUI::MCLGridRef(row, 0))->getID() == 1) {
            const int x = int(outer.left() + area.left() + 12), y = int(top + height / 2);
            PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
            integration::PumpAndRender(1);
            PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
            PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
            integration::PumpAndRender(2);
        }
        top += height;
    }
    ASSERT_EQ(gUIHuoDong.GetSelectedId(), 1) << "the patrol's row is chosen";
    EXPECT_FALSE(ui::FindWindow("HD/JoinBtn")->isDisabled());
    shot("skills_calendar.png");
    integration::ClickOn(window, ui::FindWindow("HD/JoinBtn"));
    ASSERT_TRUE(pollUntil([&] { return gUIHuoDong.Records()[1].progress != before; })) << "joined: " << before;
    EXPECT_EQ(gUIHuoDong.Records()[1].progress.substr(0, 3), "3/5");
    gUIHuoDong.Hide();

    // The exit: counting, cancelled; the server's hide keeps the player in the world past the ten seconds.
    // The system menu's return to the login screen asks the server, whose answer shows the dialog.
    CGameControl::SetGameState(GameStateId::EnterScene);
    road.control->SetPendingAction(PENDING_NONE);
    LeaveForLogin();
    ASSERT_TRUE(pollUntil([] { return gUIExitGame.IsVisible(); }));
    ASSERT_TRUE(pollUntil([] { return Text("ExitGame/Txt").find("9") != std::string::npos; }));
    shot("skills_exit.png");
    integration::ClickOn(window, ui::FindWindow("ExitGame/QXBtn"));
    ASSERT_TRUE(pollUntil([] { return !gUIExitGame.IsVisible(); })) << "the server hides the dialog";
    EXPECT_EQ(gUIExitGame.GetMode(), UIExitGame::MODE_NONE);
    const auto hidden = std::chrono::steady_clock::now();
    EXPECT_FALSE(pollUntil(
                     [&] {
                         return road.control->GetPendingAction() != PENDING_NONE ||
                                std::chrono::steady_clock::now() - hidden > std::chrono::milliseconds(10500);
                     },
                     2000) &&
                 road.control->GetPendingAction() != PENDING_NONE)
        << "still in the world ten seconds later";
    EXPECT_EQ(road.control->GetPendingAction(), PENDING_NONE);
    // A second exit, not cancelled, ends in the return to the login screen once its ten seconds have run.
    LeaveForLogin();
    ASSERT_TRUE(pollUntil([] { return gUIExitGame.IsVisible(); }));
    const auto shown = std::chrono::steady_clock::now();
    ASSERT_TRUE(pollUntil([&] { return road.control->GetPendingAction() == PENDING_LEAVE_TO_LOGIN; }, 2000));
    EXPECT_GE(std::chrono::steady_clock::now() - shown, std::chrono::milliseconds(8500))
        << "the count runs out with less than a second left";
    road.control->SetPendingAction(PENDING_NONE);
    gUIExitGame.Hide();

    // A death: the dialog counts; the revive stands the player up and closes it.
    // The player's own frame notices the death when its motion has ended.
    net.SendMsg(0x7f0049, 1, nullptr, 0);
    ASSERT_TRUE(pollUntil([&] {
        objects.Update(0.05f, 0.05f);
        return gUIDie.IsVisible();
    }));
    ASSERT_TRUE(pollUntil([] { return !Text("Die/Txt").empty(); }));
    CEGUI::Window* count = ui::FindWindow("Die/Txt");
    EXPECT_LE(count->getFont()->getTextExtent(count->getText()), count->getPixelSize().d_width) << "the count fits";
    shot("skills_death.png");
    integration::ClickOn(window, ui::FindWindow("Die/AutBtn"));
    ASSERT_TRUE(pollUntil([&] {
        objects.Update(0.05f, 0.05f);
        return !gUIDie.IsVisible() && me->GetHP() > 0;
    })) << "revived";

    // The robot: HP under 50 % drinks the potion of slot 1, loot pick-up on; the start is granted and the settings
    // file appears; the server's stop ends it.
    ASSERT_TRUE(gUIRobot.Show());
    dynamic_cast<CEGUI::ToggleButton*>(ui::FindWindow("robot/chk1"))->setSelected(true);
    ui::FindWindow("robot/edt1")->setText("50");
    dynamic_cast<CEGUI::ToggleButton*>(ui::FindWindow("robot/chk10"))->setSelected(true);
    CEGUI::Window* start = ui::FindWindow("robot/start");
    ASSERT_TRUE(start->isEffectiveVisible());
    const CEGUI::Rectf frame = gUIRobot.GetRoot()->getUnclippedOuterRect().get();
    EXPECT_LE(start->getUnclippedOuterRect().get().bottom(), frame.bottom())
        << "the start button lies within the panel";
    integration::ClickOn(window, start);
    ASSERT_FALSE(gpGUI->GetDialogs().empty());
    gpGUI->OnDialogButton(gpGUI->GetDialogs().back(), "D");
    ASSERT_TRUE(pollUntil([] { return gUIRobot.IsRunning(); })) << "granted";
    EXPECT_TRUE(fs::exists(UIRobot::SettingsFilePath())) << UIRobot::SettingsFilePath();
    EXPECT_EQ(UIRobot::SettingsFilePath().rfind(userData.path.string(), 0), 0u) << "in the player's own folder";
    EXPECT_TRUE(ui::FindWindow("robot/ReadOnly")->isVisible());
    shot("skills_robot.png");
    net.SendMsg(0x7f0049, 4, nullptr, 0);
    ASSERT_TRUE(pollUntil([] { return !gUIRobot.IsRunning(); })) << "stopped by the server";
    // Back at the login screen the boxes empty; the next opening reads the file again.
    gUIRobot.Hide();
    gUIRobot.Reset();
    EXPECT_EQ(Text("robot/edt1"), "");
    ASSERT_TRUE(gUIRobot.Show());
    EXPECT_EQ(Text("robot/edt1"), "50");
    EXPECT_TRUE(dynamic_cast<CEGUI::ToggleButton*>(ui::FindWindow("robot/chk10"))->isSelected());
    gUIRobot.Hide();

    // A death in a running dungeon: the dungeon takes it, no death dialog opens.
    net.SendMsg(0x7f0049, 2, nullptr, 0);
    ASSERT_TRUE(pollUntil([&] { return gUICopyResult.IsRunning() && me->GetHP() <= 0; }));
    for (int i = 0; i < 20; ++i)
        objects.Update(0.05f, 0.05f);
    EXPECT_FALSE(gUIDie.IsVisible());
    net.SendMsg(0x7f0049, 3, nullptr, 0);
    ASSERT_TRUE(pollUntil([] { return !gUICopyResult.IsRunning(); }));

    objects.SetMe({});
    me.reset();
}
