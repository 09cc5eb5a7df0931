// The gathering points and the mount replies as the dispatcher delivers them, over the interface and a real scene:
// points announced, announced again, used up and given back; payloads that do not add up are dropped; the local
// player mounts and dismounts.
#include "../gameui/SceneUiFixture.h"

#include "world/Pet.h"
#include "world/Player.h"

#include "engine/Entity.h"
#include "core/Utility.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using namespace gameuitest;

struct Point {
    int32_t id, item;
    float column, row;
};

std::vector<char> Records(const std::vector<Point>& points) {
    std::vector<char> payload(points.size() * 16);
    for (size_t i = 0; i < points.size(); ++i) std::memcpy(payload.data() + i * 16, &points[i], 16);
    return payload;
}

std::vector<char> Ints(const std::vector<int32_t>& values) {
    std::vector<char> payload(values.size() * 4);
    if (!values.empty()) std::memcpy(payload.data(), values.data(), payload.size());
    return payload;
}

class WorldHandlers : public SceneUiTest {
protected:
    void TearDown() override {
        control.ClearMapItemList();
        SceneUiTest::TearDown();
    }
    void Send(uint32_t id, int32_t param, const std::vector<char>& payload) {
        net.DispatchMsg(id, param, payload.empty() ? nullptr : payload.data(), int32_t(payload.size()));
    }
    const item_caiji_client* Listed(int32_t id) const {
        for (const item_caiji_client* record : control.m_vecMapItemList)
            if (record->nNumber == id) return record;
        return nullptr;
    }
    // -1 when the point has no scene object, else whether it shows.
    int Shown(int32_t id) {
        std::weak_ptr<CBaseObject> found;
        objects->GetObject(("coli." + std::to_string(id)).c_str(), found);
        std::shared_ptr<CBaseObject> point = found.lock();
        return point ? int(point->IsEntityVisible()) : -1;
    }
};

} // namespace

TEST_F(WorldHandlers, GatheringPointsAppearAreUsedUpAndComeBack) {
    Send(0x2000f, 2, Records({{7001, 2001, 60, 30}, {7002, 2002, 70, 30}}));
    ASSERT_EQ(control.m_vecMapItemList.size(), 2u);
    EXPECT_EQ(Shown(7001), 1);
    EXPECT_EQ(Shown(7002), 1);
    // Announced again: the first grid cell stays.
    Send(0x2000f, 1, Records({{7001, 2003, 10, 10}}));
    ASSERT_EQ(control.m_vecMapItemList.size(), 2u);
    EXPECT_EQ(Listed(7001)->fColumn, 60);
    EXPECT_EQ(Listed(7001)->nItemId, 2001);
    // Used up by id (0x20023) and by pairs whose second value is the id (0x20010); unknown ids change nothing.
    Send(0x20023, 2, Ints({7001, 9999}));
    EXPECT_EQ(Listed(7001)->nItemId, -1);
    EXPECT_EQ(Shown(7001), 0);
    Send(0x20010, 1, Ints({5, 7002}));
    EXPECT_EQ(Shown(7002), 0);
    EXPECT_EQ(Shown(9999), -1);
    // A used-up point announced again takes the new item and shows.
    Send(0x2000f, 1, Records({{7001, 2002, 12, 12}}));
    EXPECT_EQ(Listed(7001)->nItemId, 2002);
    EXPECT_EQ(Listed(7001)->fColumn, 60);
    EXPECT_EQ(Shown(7001), 1);
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(WorldHandlers, GatheringPayloadsThatDoNotAddUpAreDropped) {
    const float infinite = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        uint32_t id;
        int32_t count;
        std::vector<char> payload;
        size_t listed;
    };
    const Case cases[] = {
        {"no records, no payload", 0x2000f, 0, {}, 0},
        {"count above the records", 0x2000f, 2, Records({{1, 2001, 1, 1}}), 0},
        {"a negative count", 0x2000f, -1, Records({{1, 2001, 1, 1}}), 0},
        {"a cell outside the grid is left out", 0x2000f, 3,
         Records({{1, 2001, infinite, 1}, {2, 2001, 1, -4}, {3, 2001, 5, 5}}), 1},
        {"pairs short of the count", 0x20010, 2, Ints({1, 3}), 1},
        {"ids short of the count", 0x20023, 3, Ints({3}), 1},
    };
    for (const Case& c : cases) {
        Send(c.id, c.count, c.payload);
        EXPECT_EQ(control.m_vecMapItemList.size(), c.listed) << c.what;
    }
    EXPECT_EQ(Shown(3), 1) << "the removals were dropped";
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(WorldHandlers, TheLocalPlayerMountsAndDismounts) {
    ASSERT_TRUE(pUtl->LoadPetMounts());
    auto* player = dynamic_cast<CPlayer*>(me.get());
    ASSERT_NE(player, nullptr);
    Send(0x170002, -2, {});
    EXPECT_FALSE(player->IsRiding());
    EXPECT_EQ(gRiddenMountId, 0);
    Send(0x170002, 401, {});
    ASSERT_TRUE(player->IsRiding());
    EXPECT_EQ(gRiddenMountId, 401);
    EXPECT_EQ(player->GetPetRideRef().lock()->GetEntity()->GetPart(0)->GetName(), std::string("401.mesh"));
    Send(0x170003, 0, {});
    EXPECT_TRUE(player->IsRiding()) << "a refused dismount";
    Send(0x170003, 1, {});
    EXPECT_FALSE(player->IsRiding());
    EXPECT_EQ(gRiddenMountId, 0);
    EXPECT_EQ(player->m_nPendingMountId, 0) << "the player does not mount again by itself";
}
