// The team mark over a team leader's head: made for a team of two to four, following its player every frame, and
// gone when he leads no team or is gone himself.
#include "HeadsFixture.h"

#include "world/Player.h"

namespace {

using headstest::HeadsTest;

TEST_F(HeadsTest, TheTeamMarkFollowsItsLeaderAndGoesWithHim) {
    std::shared_ptr<CBaseObject> object = Add("role.7", 5);
    auto leader = std::dynamic_pointer_cast<CPlayer>(object);
    ASSERT_TRUE(leader);
    leader->SetID(7);
    struct Case {
        bool leads;
        int32_t size, kind;
    };
    const Case cases[] = {{true, 1, 0}, {true, 5, 0}, {false, 3, 0}, {true, 3, 3}, {true, 2, 2}};
    for (const Case& c : cases) {
        leader->UpdateTeamIcon(c.leads, c.size);
        EXPECT_EQ(leader->GetTeamIconKind(), c.kind) << c.size;
        EXPECT_EQ(ui::FindWindow("squadheader7") != nullptr, c.kind != 0) << c.size;
    }
    CEGUI::Window* mark = ui::FindWindow("squadheader7");
    ASSERT_NE(mark, nullptr);
    objects.Update(0.025f, 0.025f);
    EXPECT_TRUE(mark->isVisible());
    const float atOrigin = mark->getXPosition().d_scale;
    leader->GetEntity()->SetPosition(2, 0, 0);
    objects.Update(0.025f, 0.025f);
    EXPECT_GT(mark->getXPosition().d_scale, atOrigin) << "it moved with its leader";

    leader->UpdateTeamIcon(false, 0);
    EXPECT_EQ(ui::FindWindow("squadheader7"), nullptr);
    leader->UpdateTeamIcon(true, 4);
    ASSERT_NE(ui::FindWindow("squadheader7"), nullptr);
    // The leader leaves: his mark leaves with him at the next frame.
    leader.reset();
    object.reset();
    objects.RemoveAllObject();
    objects.Update(0.025f, 0.025f);
    EXPECT_EQ(ui::FindWindow("squadheader7"), nullptr);
}

} // namespace
