// A scene with its camera, the local player and the interface over CEGUI's null renderer, a network manager whose
// client records what is sent, and the game clock set through the server clock as the time messages set it.
#pragma once

#include "../scene/SceneFixture.h"
#include "../net/NetTestSupport.h"
#include "../NullInterface.h"

#include "handlers/MsgRoutes.h"
#include "items/ItemSlotManager.h"
#include "shell/GameControl.h"
#include "shell/GameControlServices.h"
#include "core/Utility.h"
#include "ui/WidgetFactory.h"
#include "world/BaseObject.h"
#include "world/MapItem.h"
#include "world/ObjectManager.h"
#include "world/SceneControl.h"

#include "engine/CollisionManager.h"

#include <Ogre.h>

#include <cstring>
#include <string>
#include <vector>

namespace mapitemtest {

inline bool EnsureInterface() {
    static const bool ready = [] {
        if (!BootNullInterface(SH_MEDIA_ROOT)) return false;
        InstallMsgRoutes();
        // The databases opened by name (Event.dc, Map.dc) are found through the resources, as in the client.
        Ogre::ResourceGroupManager::getSingleton().addResourceLocation(SH_MEDIA_ROOT, "FileSystem", "General");
        return true;
    }();
    return ready;
}

class MapItemTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(EnsureInterface());
        CollisionManager::CreateWorld();
        MakeMesh("mi_square.mesh", {-0.5f, 0, 0, 0.5f, 0, 0, 0.5f, 1, 0, -0.5f, 0, 0, 0.5f, 1, 0, -0.5f, 1, 0});
        control.CreateCamera();
        control.m_fGridScale = 2.0f;
        control.m_fOriginX = 0.0f;
        control.m_fOriginY = 50.0f;
        net.SetClientForTest(&client, true);
        InstallItemServices();
        GetMapItemServices().showServerTip = [](int32_t id) { Tips().push_back(id); };
        Tips().clear();
        SetClock(1000.5f);
        me = AddObject("role.1", 5, true);
        me->SetID(1);
        PutAtCell(me, 40, 20);
    }
    void TearDown() override {
        if (!IsSkipped()) {
            // The collision first, as the scene change does: its list still names the objects' entities.
            if (SDK::ICollisionManager* collision = SDK::ICollisionManager::GetInstance())
                collision->ClearContext("default");
            gMapItemManager.ClearAllMapItem();
            objects.RemoveAllObject();
            ItemSlotManager::ClearPlayerContainers();
            GetMapItemServices() = MapItemServices();
            net.SetClientForTest(nullptr, false);
        }
        SceneFixture::TearDown();
    }

    static std::vector<int32_t>& Tips() {
        static std::vector<int32_t> tips;
        return tips;
    }

    // The server's clock: the game clock reads runTime seconds from now on.
    void SetClock(float runTime) { game.SetServerClock(0, runTime, false); }
    int32_t Now() const { return int32_t(GetGameTime()); }

    std::shared_ptr<CBaseObject> AddObject(const char* key, int kind, bool isMe = false,
                                           const char* mesh = "mi_square.mesh") {
        SDK::IEntity* entity = scene->CreateEntity(key);
        // The test's own square is made loaded; the sample meshes load with their part.
        entity->SetPart(0, mesh, false, false);
        std::weak_ptr<CBaseObject> out;
        objects.AddObject(key, entity, true, kind, out, isMe);
        return out.lock();
    }
    void PutAtCell(const std::shared_ptr<CBaseObject>& object, int32_t x, int32_t y) {
        float wx, wy;
        control.GridToWorld(uint16_t(x), uint16_t(y), wx, wy);
        object->SetPosition(wx + 0.01f, wy - 0.01f, 0);
    }

    size_t CountSent(uint32_t id) const {
        size_t count = 0;
        for (const SentFrame& frame : client.sent)
            count += frame.id == id;
        return count;
    }

    // A 36-byte drop record as the server sends it.
    static std::string DropRecord(int32_t index, int32_t itemId, int32_t owner, int32_t dropTime, uint16_t x,
                                  uint16_t y, std::vector<int32_t> team = {}, int8_t cls = 5, int8_t teamCount = -1) {
        std::string record(36, '\0');
        auto put = [&](size_t at, const void* value, size_t size) { std::memcpy(&record[at], value, size); };
        put(0, &index, 4);
        put(4, &itemId, 4);
        put(8, &owner, 4);
        put(12, &dropTime, 4);
        put(16, &x, 2);
        put(18, &y, 2);
        for (size_t i = 0; i < team.size() && i < 3; ++i)
            put(20 + 4 * i, &team[i], 4);
        record[32] = char(cls);
        record[33] = char(teamCount < 0 ? int8_t(team.size()) : teamCount);
        return record;
    }
    void Dispatch(uint32_t id, int32_t param, const std::string& payload) {
        net.DispatchMsg(id, param, payload.empty() ? nullptr : payload.data(), int32_t(payload.size()));
    }
    static std::string Ints(std::initializer_list<int32_t> values) {
        std::string out;
        for (int32_t v : values)
            out.append(reinterpret_cast<const char*>(&v), 4);
        return out;
    }

    CGameControl game;
    CUtility utility;
    CObjectManager objects;
    CSceneControl control;
    NetMgr net;
    FakeNetClient client;
    std::shared_ptr<CBaseObject> me;
};

} // namespace mapitemtest
