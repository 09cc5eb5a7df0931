/*
 * Runs treasure boxes and items as small state machines advanced once per Update, with other code
 * moving them by writing the state number through SetTreasureState. A touch puts a box in state 2;
 * its later updates look up the item under kItemKey, set that item appearing, then hide the box.
 * The item shows, falls through UpdateGround and returns to hidden once taken. Separately, NPCs
 * with a row in Event.dc start their motion and join the follower list held by pGameCtrl.
 */
#include "world/Treasure.h"

#include "world/ObjectManager.h"

#include "shell/GameControl.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "engine/CollisionManager.h"
#include "engine/Entity.h"

float CTreasureItem::s_fAppearTimer = 0.0f;

namespace {

constexpr const char* kContext = "default";
constexpr const char* kItemKey = "item_101";
constexpr const char* kItemAnimation = "Sqitem_cj002";

void LeaveCollision(SDK::IEntity* entity) {
    if (SDK::ICollisionManager* collision = SDK::ICollisionManager::GetInstance())
        collision->RemoveEntityShape(entity, kContext);
}

} // namespace

void CTreasureBox::Update(float) {
    const auto spin = [this] {
        if (!pGameCtrl) pErrorReporter->ReportAssert("pGameCtrol", ".\\src_main\\TreasureBox", __LINE__, true);
        if (!m_pEntity) return;
        float pitch, yaw, roll;
        m_pEntity->GetRotation(pitch, yaw, roll);
        m_pEntity->Yaw(360.0f * pGameCtrl->GetFrameTime() + pitch);
    };
    switch (m_nState) {
    case 1:
        spin();
        break;
    case 2:
        m_nState = 3;
        break;
    case 3: {
        spin();
        DebugPrintUtf8("临时这样写..将来改成..生成一个魔茹出来\n");
        // The box stays in state 3 and repeats this lookup on each update until the item exists;
        // only then does it move to 4, so the item is started once.
        std::weak_ptr<CBaseObject> found;
        if (pObjectMgr) pObjectMgr->GetObject(kItemKey, found);
        if (std::shared_ptr<CBaseObject> item = found.lock()) {
            SetTreasureState(item.get(), 1);
            m_nState = 4;
        }
        break;
    }
    case 4:
        // m_bHidden limits the hiding and the removal from collision to the first update in state
        // 4, while spin() still runs on later ones.
        if (!m_bHidden) {
            m_bHidden = true;
            if (m_pEntity) {
                m_pEntity->SetVisible(false);
                LeaveCollision(m_pEntity);
            }
        }
        spin();
        break;
    default:
        break;
    }
}

void CTreasureItem::Update(float dt) {
    if (!m_pEntity) {
        pErrorReporter->ReportAssert("m_pEntity", ".\\src_main\\treasureItem", __LINE__, true);
        return;
    }
    switch (m_nState) {
    case 0:
        m_pEntity->SetVisible(false);
        break;
    case 1:
        m_pEntity->SetVisible(true);
        s_fAppearTimer += dt;
        // With m_fShowTime 0.5 and dt 0.25, the first update plays the animation and the second
        // reaches 0.5 and moves to state 2; falling starts on the update after that. The reset
        // lets the next item count from zero.
        if (s_fAppearTimer >= m_fShowTime) {
            s_fAppearTimer = 0.0f;
            m_nState = 2;
        } else {
            m_pEntity->PlayAnimation(kItemAnimation, true, false);
        }
        break;
    case 2:
        UpdateGround(dt);
        break;
    case 3:
        // Back to 0 rather than staying at 3, so the removal runs once and a later state 1 can
        // show the item again.
        m_nState = 0;
        m_pEntity->SetVisible(false);
        LeaveCollision(m_pEntity);
        break;
    default:
        break;
    }
}

// The same number means different things per type: 2 is touched for a box but falling for an item.
// A null object fails both casts and nothing happens.
void SetTreasureState(CBaseObject* object, int32_t state) {
    if (auto* box = dynamic_cast<CTreasureBox*>(object))
        box->m_nState = state;
    else if (auto* item = dynamic_cast<CTreasureItem*>(object))
        item->m_nState = state;
}

void TouchTreasure(const std::string& collisionName, int32_t state, bool boxOnly) {
    if (!pObjectMgr) return;
    std::weak_ptr<CBaseObject> found;
    pObjectMgr->GetObject(collisionName.c_str(), found);
    // The locked pointer keeps the object alive until the state has been written.
    std::shared_ptr<CBaseObject> object = found.lock();
    if (!IsObjectValid(object.get())) return;
    if (boxOnly && object->GetKind() != 0) return;
    SetTreasureState(object.get(), state);
}

void ConfigINPC(CBaseObject* npc) {
    if (!npc) return;
    // A holder of its own for this call: the scene places few NPCs, and only at its entry.
    CDcDatabase events;
    if (!events.Open("Event.dc", DC_OPEN_READONLY, false)) return;
    CDcStatement statement;
    if (events.Prepare("select nFrame, Montion From INPC where NPCID = ?1", statement)) {
        statement.BindInt(1, npc->GetID());
        // Only the first row for the NPC is used, and the columns must be read in the order of the
        // select.
        if (statement.Step()) {
            const int32_t frames = statement.GetInt();
            const std::string motion = statement.GetText();
            AddInteractiveNPC(npc, frames, motion);
        }
    }
    events.Close();
}

void AddInteractiveNPC(CBaseObject* npc, int32_t frames, const std::string& motion) {
    if (!npc) {
        pErrorReporter->ReportAssert("pNpc", ".\\src_main\\InteractiveNPC", __LINE__, true);
        return;
    }
    // The frame count acts only as a switch: zero registers nothing, and any other value is not
    // stored, since the factor comes from the animation's length.
    if (frames == 0 || motion.empty() || !pGameCtrl || !pObjectMgr) return;
    SDK::IEntity* body = npc->GetEntity();
    if (!body) return;
    body->PlayAnimation(motion.c_str(), false, false);
    // Weak: the list outlives any NPC that leaves the scene before the next scene entry empties it.
    AnimationFollower follower;
    pObjectMgr->GetObjectPtr(npc, follower.object);
    follower.factor = body->GetAnimationLength();
    pGameCtrl->m_vecAnimationFollowers.push_back(follower);
    DebugPrint2("interactive NPC %d plays %s over %.2f s\n", int(npc->GetID()), motion.c_str(),
                double(follower.factor));
}

void ClearInteractiveNpcList() {
    if (!pGameCtrl) return;
    // Swapping with an empty temporary also releases the capacity, which clear() would keep.
    std::vector<AnimationFollower>().swap(pGameCtrl->m_vecAnimationFollowers);
}
