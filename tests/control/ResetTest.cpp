// The reset before a return to the login screen and the return itself.
#include "ControlFixture.h"

// Fills each container and pointer that belongs to one login, so that an empty result after Reset
// means it was cleared and not that it was never set.
TEST_F(ControlTest, ResetFreesOneLoginAndKeepsTheFightRecord) {
    control->SetInWorld(true);
    control->m_nRoleIndex = 2;
    control->m_stMyCharInfo = new MyCharInfo();
    control->m_mapLines[0] = new LineRecord();
    control->m_mapLines[1] = new LineRecord();
    control->m_vecRoles.push_back(new RoleRecord());
    control->m_pServerSettings = new ServerSettings();
    // A marker value: it has to survive the reset, unlike the records around it.
    control->m_nArrMyValues[5] = 7;
    auto* player = new sql_load_char_list_t();
    player->nId = 42;
    // Goes in through the controller's own method; the emptiness of m_mapPlayerInfo below shows
    // that the reset drops it again.
    control->StorePlayerInfo(player);

    control->Reset();
    EXPECT_FALSE(control->IsInWorld()) << "the keep-alive and the mouse picking stop";
    EXPECT_EQ(control->m_nRoleIndex, 0);
    EXPECT_EQ(control->m_stMyCharInfo, nullptr);
    EXPECT_TRUE(control->m_mapLines.empty());
    EXPECT_TRUE(control->m_vecRoles.empty());
    EXPECT_EQ(control->m_pServerSettings, nullptr);
    EXPECT_TRUE(control->m_mapPlayerInfo.empty());
    EXPECT_EQ(control->m_nArrMyValues[5], 7) << "the next login's messages overwrite these";

    // Twice, and with nothing to free, is harmless.
    control->Reset();
    EXPECT_TRUE(control->m_mapLines.empty());
}

TEST_F(ControlTest, ReturnToLoginWithoutSceneControllerDoesNothing) {
    // A server address is set, so the empty call list below is due to the missing scene controller
    // and not to a missing address.
    control->SetServer(0x0100007f, 10002);
    control->SetInWorld(true);
    delete scene;
    // Keeps TearDown from deleting the scene controller a second time.
    scene = nullptr;
    control->ReturnToLogin(true);
    EXPECT_TRUE(net.Calls().empty());
    // Still in the world: the early exit comes before the reset as well as before the connection.
    EXPECT_TRUE(control->IsInWorld());
}

TEST_F(ControlTest, ReturnToLoginReconnectsThenResets) {
    control->SetServer(0x0100007f, 10002);
    control->SetInWorld(true);
    net.connectResult = 1;
    // With false the network library is not reloaded, so the call list holds a lone Connect
    // without Release and Init before it.
    control->ReturnToLogin(false);
    EXPECT_EQ(net.Calls(), std::vector<std::string>{"Connect"});
    EXPECT_FALSE(control->IsInWorld()) << "a failed connection still resets";
    EXPECT_FALSE(pErrorReporter->IsFatal());
}
