// A gathering point as the player sees it: the model and the name of the item that grows there, hidden when it is
// taken and shown again when the server gives it back.
#include "../gameui/SceneUiFixture.h"

#include "engine/Entity.h"
#include "engine/Mesh.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace gameuitest;

class GatheringPointModel : public SceneUiTest {
protected:
    void TearDown() override {
        control.ClearMapItemList();
        SceneUiTest::TearDown();
    }
    void Announce(int32_t id, int32_t item, float column) {
        const struct {
            int32_t id, item;
            float column, row;
        } record{id, item, column, 30};
        net.DispatchMsg(0x2000f, 1, reinterpret_cast<const char*>(&record), int32_t(sizeof record));
    }
    std::shared_ptr<CBaseObject> Point(int32_t id) {
        std::weak_ptr<CBaseObject> found;
        objects->GetObject(("coli." + std::to_string(id)).c_str(), found);
        return found.lock();
    }
};

TEST_F(GatheringPointModel, APointShowsItsItemsModelAndNameUntilItIsTaken) {
    Announce(701, 50001, 46);
    std::shared_ptr<CBaseObject> point = Point(701);
    ASSERT_NE(point, nullptr);
    SDK::IEntity* entity = point->GetEntity();
    ASSERT_NE(entity, nullptr);
    ASSERT_EQ(entity->GetPartCount(), 1);
    ASSERT_NE(entity->GetPart(0), nullptr);
    EXPECT_STREQ(entity->GetPart(0)->GetName(), "0_0_10.mesh");
    EXPECT_EQ(Utf8(point->GetNameTagText()), "灵芝");
    EXPECT_EQ(point->GetOwnerID(), 50001);
    EXPECT_TRUE(point->IsEntityVisible());

    const int32_t taken = 701;
    net.DispatchMsg(0x20023, 1, reinterpret_cast<const char*>(&taken), 4);
    EXPECT_FALSE(point->IsEntityVisible());
    Announce(701, 50001, 60);
    EXPECT_TRUE(point->IsEntityVisible()) << "given back, the same object shows again";
    EXPECT_EQ(Point(701), point);

    // An item without a record still makes a point (no model): the server's list stays whole.
    Announce(702, 59999, 50);
    ASSERT_NE(Point(702), nullptr);
    EXPECT_EQ(Point(702)->GetEntity()->GetPartCount(), 0);
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

} // namespace
