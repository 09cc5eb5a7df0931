// The role screen's preview model takes the chosen role's phyle, through the role list and the slot buttons the
// screen subscribes.
#include "../gameui/SceneUiFixture.h"

#include "shell/GameControlServices.h"
#include "ui/CeguiLayer.h"
#include "world/Player.h"
#include "world/PlayerLoader.h"

#include <CEGUI/widgets/PushButton.h>

#include <cstring>
#include <vector>

namespace {

using namespace gameuitest;

// Sends a role list to the client and follows the chosen role into the preview model that the role
// screen creates. The model is looked up by key in the object list, then compared with the chosen
// record, first as the list leaves it and again after a click on the other slot.
class RolePreview : public SceneUiTest {
protected:
    void SetUp() override {
        SceneUiTest::SetUp();
        if (IsSkipped()) return;
        CreateWorldServices();
    }
    std::shared_ptr<CPlayer> Preview(const char* key) const {
        // A key without an object, or one that is not a CPlayer, ends as a null pointer.
        std::weak_ptr<CBaseObject> found;
        objects->GetObject(key, found);
        return std::dynamic_pointer_cast<CPlayer>(found.lock());
    }
};

RoleRecord Role(int32_t id, int32_t job) {
    RoleRecord role;
    role.nId = id;
    role.bySex = 1;
    role.nJob = job;
    std::snprintf(role.szName, sizeof role.szName, "R%d", int(id));
    return role;
}

} // namespace

TEST_F(RolePreview, TheChosenRolesPhyleReachesTheModel) {
    // The scene's own player leaves both the object list and the test before the role screen takes
    // over.
    objects->ReleaseObject(me);
    me.reset();
    const RoleRecord roles[2] = {Role(7, 3), Role(8, 5)};
    const char* raw = reinterpret_cast<const char*>(roles);
    net.DispatchMsg(0x110004, 2, raw, int32_t(sizeof roles));
    ASSERT_TRUE(GameStateMachine::Instance().IsCurrentState(&gStateSlectRole));
    const std::shared_ptr<CPlayer> model = Preview("preview.2");
    ASSERT_TRUE(model);
    const int32_t chosen = pGameCtrl->m_nRoleIndex;
    ASSERT_TRUE(chosen == 0 || chosen == 1);
    EXPECT_EQ(model->GetPhyle(), roles[chosen].nJob);
    // Jobs 3 and 5 give the types 103 and 105.
    EXPECT_EQ(model->GetObjectType(), 100 + roles[chosen].nJob) << "the motion rows are the chosen role's";

    // The other slot's button: the model takes that role's phyle.
    const int other = 2 - chosen;
    CEGUI::Window* button = ui::FindWindow(("SR/JS" + std::to_string(other) + "/BUT").c_str());
    ASSERT_TRUE(button);
    CEGUI::WindowEventArgs args(button);
    button->fireEvent(CEGUI::PushButton::EventClicked, args, CEGUI::PushButton::EventNamespace);
    EXPECT_EQ(pGameCtrl->m_nRoleIndex, other - 1);
    EXPECT_EQ(model->GetPhyle(), roles[other - 1].nJob);
    EXPECT_EQ(model->GetObjectType(), 100 + roles[other - 1].nJob);
    EXPECT_FALSE(pErrorReporter->IsFatal());
}
