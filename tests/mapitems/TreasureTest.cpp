// Treasure boxes and items (kinds 0 and 1) and the interactive NPCs of Event.dc whose animation follows the player.
#include "MapItemFixture.h"

#include "engine/Entity.h"
#include "platform/opcode/Opcode.h"

#include <filesystem>
#include "world/Player.h"
#include "world/SceneServices.h"
#include "world/Treasure.h"

namespace {

using mapitemtest::MapItemTest;

class TreasureTest : public MapItemTest {
protected:
    void SetUp() override {
        MapItemTest::SetUp();
        if (IsSkipped()) return;
        CTreasureItem::s_fAppearTimer = 0.0f;
    }
    int32_t StateOf(const std::shared_ptr<CBaseObject>& object) {
        if (auto* box = dynamic_cast<CTreasureBox*>(object.get())) return box->m_nState;
        if (auto* item = dynamic_cast<CTreasureItem*>(object.get())) return item->m_nState;
        return -1;
    }
    bool InCollision(const std::shared_ptr<CBaseObject>& object) {
        // Straight at the body's face (the square stands in the plane z = 0).
        const Ogre::Vector3& at = object->GetPositionVector();
        const SDK::CollisionPair* hit =
            SDK::ICollisionManager::GetInstance()->RayPickNearest(at.x, at.y + 0.5f, 5, 10, 0, 0, -1, "default");
        return hit && hit->thisObject && hit->thisObject->getName() == object->GetName();
    }
};

TEST_F(TreasureTest, ABumpedBoxOpensOnTheUpdateAfterAndDropsItsItem) {
    std::shared_ptr<CBaseObject> box = AddObject("box.1", 0);
    box->SetPosition(10, 2, 0);
    SDK::ICollisionManager::GetInstance()->AddEntityShape(box->GetEntity(), 4, "default");
    ASSERT_EQ(StateOf(box), 1);

    // Touching an object that is no box changes nothing, whatever its class.
    TouchTreasure("role.1", 2, true);
    SetTreasureState(me.get(), 2);
    EXPECT_EQ(me->GetID(), 1) << "a player is not written into";

    // Without its item the box keeps trying to open.
    TouchTreasure("box.1", 2, true);
    EXPECT_EQ(StateOf(box), 2);
    box->Update(0.025f);
    EXPECT_EQ(StateOf(box), 3) << "one update from touched to opening";
    box->Update(0.025f);
    EXPECT_EQ(StateOf(box), 3) << "no item_101 yet";

    std::shared_ptr<CBaseObject> item = AddObject("item_101", 1);
    item->SetPosition(10, 3, 0);
    EXPECT_EQ(StateOf(item), 0);
    box->Update(0.025f);
    EXPECT_EQ(StateOf(box), 4);
    EXPECT_EQ(StateOf(item), 1) << "the item appears";
    EXPECT_TRUE(box->GetEntity()->IsVisible());
    EXPECT_TRUE(InCollision(box));
    box->Update(0.025f);
    EXPECT_FALSE(box->GetEntity()->IsVisible()) << "opened: hidden";
    EXPECT_FALSE(InCollision(box)) << "and out of the collision";
}

TEST_F(TreasureTest, ItemsShareOneAppearTimerThenFallAndAreTaken) {
    std::shared_ptr<CBaseObject> first = AddObject("item_101", 1);
    std::shared_ptr<CBaseObject> second = AddObject("item_102", 1);
    first->SetPosition(10, 3, 0);
    first->Update(0.1f);
    EXPECT_FALSE(first->GetEntity()->IsVisible()) << "hidden before the box opens";
    SetTreasureState(first.get(), 1);
    SetTreasureState(second.get(), 1);
    first->Update(0.3f);
    second->Update(0.3f);
    EXPECT_EQ(StateOf(first), 1);
    EXPECT_EQ(StateOf(second), 2) << "the second brought the shared timer to 0.5";
    EXPECT_FLOAT_EQ(CTreasureItem::s_fAppearTimer, 0.0f);
    first->Update(0.3f);
    EXPECT_EQ(StateOf(first), 1) << "it starts over from the restarted timer";
    first->Update(0.3f);
    EXPECT_EQ(StateOf(first), 2);

    // Falling: down to the ground the scene has (none here: it falls at most 0.4 a frame).
    first->Update(0.1f);
    EXPECT_LT(first->GetPositionVector().y, 3.0f);

    // Taken by the player's touch (a class-12 collision object of that name).
    SDK::ICollisionManager::GetInstance()->AddEntityShape(first->GetEntity(), 12, "default");
    TouchTreasure("item_101", 3, false);
    first->Update(0.1f);
    EXPECT_EQ(StateOf(first), 0);
    EXPECT_FALSE(first->GetEntity()->IsVisible());
    EXPECT_FALSE(InCollision(first));
}

TEST_F(TreasureTest, InteractiveNpcsFollowThePlayerAcrossTheirAnimation) {
    ASSERT_NE(gSceneServices.ConfigINPC, nullptr) << "installed at start";
    std::shared_ptr<CBaseObject> smith = AddObject("npc.46002", 4, false, "smith.mesh");
    smith->SetID(46002);
    std::shared_ptr<CBaseObject> elder = AddObject("npc.46001", 4, false, "elder.mesh");
    elder->SetID(46001);
    gSceneServices.ConfigINPC(elder.get());
    EXPECT_TRUE(game.m_vecAnimationFollowers.empty()) << "no INPC row";
    gSceneServices.ConfigINPC(smith.get());
    ASSERT_EQ(game.m_vecAnimationFollowers.size(), 1u);
    const float length = game.m_vecAnimationFollowers[0].factor;
    EXPECT_TRUE(smith->GetEntity()->HasSkeleton());
    EXPECT_FLOAT_EQ(length, 2.0f) << "the length of its motion";
    EXPECT_EQ(smith->GetEntity()->GetAnimationName(), "look");

    // No frames or no motion: an ordinary NPC.
    AddInteractiveNPC(elder.get(), 0, "look");
    AddInteractiveNPC(elder.get(), 30, "");
    EXPECT_EQ(game.m_vecAnimationFollowers.size(), 1u);

    struct Case {
        float dx;
        float frame; // of 14
    };
    const Case cases[] = {{10, 13.9f}, {-10, 0}, {0, 7}, {3.5f, 10.5f}};
    for (const Case& c : cases) {
        me->SetPosition(20 - c.dx, 1, 0);
        smith->SetPosition(20, 1, 0);
        SyncAnimationsToPlayerX();
        EXPECT_NEAR(smith->GetEntity()->GetAnimationTime(), length * c.frame / 14, 1e-4) << c.dx;
    }

    // A listed NPC that leaves is skipped, and the scene entry empties the list.
    objects.ReleaseObject(smith);
    smith.reset();
    SyncAnimationsToPlayerX();
    ClearInteractiveNpcList();
    EXPECT_TRUE(game.m_vecAnimationFollowers.empty());
}

// The local player jumps under a treasure box on the village's kind of ground: the bump opens it, its item appears
// and drops, and walking into the item takes it. A picture of the opened box in <build>/bin/screenshots.
TEST_F(TreasureTest, AJumpUnderTheBoxOpensItAndWalkingIntoTheItemTakesIt) {
    game.SetInWorld(true);
    auto* player = dynamic_cast<CPlayer*>(me.get());
    ASSERT_NE(player, nullptr);
    // Ground from x -10 to 10 with its top at 0 (class 4), as the scene's collision layer gives it.
    MakeMesh("tb_floor.mesh", {-10, 0, -1, 10, 0, 1, 10, 0, -1, -10, 0, -1, -10, 0, 1, 10, 0, 1});
    SDK::IEntity* floor = scene->CreateEntity("tb_floor");
    floor->SetPart(0, "tb_floor.mesh", true, false);
    SDK::ICollisionManager::GetInstance()->AddEntityShape(floor, 4, "default");

    // The box hangs above the player's head (its shape class 4: a ceiling), its item lies right of the player
    // (class 12: a treasure item to take).
    std::shared_ptr<CBaseObject> box = AddObject("box.1", 0, false, "treasurebox.mesh");
    box->SetPosition(0, 2.2f, 0);
    SDK::ICollisionManager::GetInstance()->AddEntityShape(box->GetEntity(), 4, "default");
    std::shared_ptr<CBaseObject> item = AddObject("item_101", 1, false, "treasureitem.mesh");
    item->SetPosition(1.6f, 0.1f, 0);
    SDK::ICollisionManager::GetInstance()->AddEntityShape(item->GetEntity(), 12, "default");
    me->SetPosition(0, -0.01f, 0);
    player->FaceRight(45);

    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i)
            objects.Update(0.04f, 0.04f);
    };
    control.m_fCamDistance = 5;
    control.m_fCamBottom = -10;
    control.ResetCamera(0.8f, 0.3f, 0);
    scene->SetAmbientLight(0.9f, 0.9f, 0.9f);
    scene->SetBackgroundColour(0.3f, 0.4f, 0.5f);
    const std::filesystem::path folder = std::filesystem::path(SH_RUNTIME_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    auto picture = [&](const char* name) {
        testing_ogre::RenderFrame();
        testing_ogre::g_window->writeContentsToFile((folder / name).string());
    };
    frames(2);
    picture("treasure_box.png");
    EXPECT_EQ(StateOf(item), 0);
    EXPECT_FALSE(item->GetEntity()->IsVisible());
    player->StartJump();
    for (int i = 0; i < 100 && StateOf(item) == 0; ++i)
        frames(1);
    EXPECT_EQ(StateOf(box), 4) << "the bump opened the box";
    EXPECT_EQ(StateOf(item), 1) << "its item appears";
    frames(4);
    EXPECT_TRUE(item->GetEntity()->IsVisible());
    EXPECT_EQ(item->GetEntity()->GetAnimationName(), "Sqitem_cj002");
    frames(20);
    EXPECT_EQ(StateOf(item), 2) << "and drops";
    EXPECT_FALSE(box->GetEntity()->IsVisible()) << "the opened box is hidden";

    picture("treasure_opened.png");

    // Walking right into the item takes it: hidden and out of the collision.
    player->MoveByKey(4);
    for (int i = 0; i < 60 && StateOf(item) == 2; ++i)
        frames(1);
    frames(1);
    player->StopMove(4);
    EXPECT_EQ(StateOf(item), 0) << "taken, then hidden again";
    EXPECT_FALSE(item->GetEntity()->IsVisible());
}

} // namespace
