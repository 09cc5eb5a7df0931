// Object keys under server messages: the role screen's preview models stay apart from server players with the same
// ids, and a record announcing a key that is taken leaves the holder and its entity as they are.
#include "../gameui/SceneUiFixture.h"

#include "shell/GameControlServices.h"
#include "world/Player.h"
#include "world/PlayerLoader.h"

#include <cstring>
#include <vector>

namespace {

using namespace gameuitest;

// Player records of the area messages: the id, a name and a sex.
std::vector<char> PlayerRecords(std::initializer_list<int32_t> ids) {
    std::vector<char> bytes;
    for (int32_t id : ids) {
        sql_load_char_list_t record;
        record.nId = id;
        std::snprintf(reinterpret_cast<char*>(record.byData), 17, "P%d", int(id));
        record.byData[22 - 4] = 1;
        const char* raw = reinterpret_cast<const char*>(&record);
        bytes.insert(bytes.end(), raw, raw + sizeof record);
    }
    return bytes;
}

std::vector<char> Ids(std::initializer_list<int32_t> ids) {
    std::vector<char> bytes(ids.size() * 4);
    std::memcpy(bytes.data(), std::data(ids), bytes.size());
    return bytes;
}

class SceneObjectKeys : public SceneUiTest {
protected:
    void SetUp() override {
        SceneUiTest::SetUp();
        if (IsSkipped()) return;
        CreateWorldServices();
    }
    void TearDown() override {
        if (IsSkipped()) return SceneUiTest::TearDown();
        control.ClearPlayerInfos();
        SceneUiTest::TearDown();
    }
    // A message, then the frames' model-load step until every player it announced is built.
    void Send(uint32_t id, int32_t param, const std::vector<char>& payload) {
        net.DispatchMsg(id, param, payload.empty() ? nullptr : payload.data(), int32_t(payload.size()));
        for (int i = 0; i < 100 && gPlayerLoadQueue.Size() > 0; ++i)
            gPlayerLoadQueue.Update();
    }
    std::shared_ptr<CBaseObject> Object(const char* key) const {
        std::weak_ptr<CBaseObject> found;
        objects->GetObject(key, found);
        return found.lock();
    }
    // The object under key still owns the engine entity the scene holds under that name.
    void ExpectWhole(const char* key, const std::shared_ptr<CBaseObject>& object) const {
        ASSERT_TRUE(object) << key;
        EXPECT_EQ(Object(key), object) << key;
        ASSERT_NE(object->GetEntity(), nullptr) << key;
        EXPECT_EQ(scene->GetEntity(key), object->GetEntity()) << key;
    }
    void RunFrames() {
        for (int i = 0; i < 5; ++i)
            objects->Update(0.05f, 0.05f);
    }
};

TEST_F(SceneObjectKeys, ServerPlayersOneAndTwoComeAndGoBesideTheRolePreviews) {
    // The role screen, as a role list brings it: both preview models stand in the selection room.
    objects->ReleaseObject(me);
    me.reset();
    RoleRecord role;
    role.nId = 7;
    role.bySex = 1;
    std::strcpy(role.szName, "Seven");
    const char* raw = reinterpret_cast<const char*>(&role);
    Send(0x110004, 1, std::vector<char>(raw, raw + sizeof role));
    ASSERT_TRUE(GameStateMachine::Instance().IsCurrentState(&gStateSlectRole));
    const std::shared_ptr<CBaseObject> female = Object("preview.1"), male = Object("preview.2");
    ExpectWhole("preview.1", female);
    ExpectWhole("preview.2", male);

    Send(0x120009, 2, PlayerRecords({1, 2}));
    const std::shared_ptr<CBaseObject> one = Object("role.1"), two = Object("role.2");
    ASSERT_TRUE(one && two) << "the server's players are objects of their own";
    EXPECT_NE(one, female);
    EXPECT_NE(two, male);
    RunFrames();
    Send(0x12000c, 2, Ids({1, 2}));
    EXPECT_FALSE(Object("role.1"));
    EXPECT_FALSE(Object("role.2"));

    ExpectWhole("preview.1", female);
    ExpectWhole("preview.2", male);
    RunFrames();
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(SceneObjectKeys, ARecordWithATakenKeyLeavesTheHolderWhole) {
    // The local player is "role.1"; a server record naming id 1, and another player announced twice.
    Send(0x120009, 2, PlayerRecords({1, 3}));
    ExpectWhole("role.1", me);
    const std::shared_ptr<CBaseObject> three = Object("role.3");
    ExpectWhole("role.3", three);
    SDK::IEntity* body = three->GetEntity();

    // The local player does not leave with another player's id.
    Send(0x12000c, 1, Ids({1}));
    ExpectWhole("role.1", me);

    // The record of player 3 is released with him; a new one under his key while the old object stays is dropped.
    control.ClearPlayerInfos();
    Send(0x120009, 1, PlayerRecords({3}));
    ExpectWhole("role.3", three);
    EXPECT_EQ(three->GetEntity(), body);
    RunFrames();
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

} // namespace
