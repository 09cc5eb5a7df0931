// A scene with the sample fight data for the effect tests: a local player on a skeleton (the biped's bones), a
// monster beside it, ground and collision, the fight-effect cache over the sample Fight.dc.
#pragma once

#include "../scene/SceneFixture.h"

#include "world/BaseObject.h"
#include "world/FightEffectData.h"
#include "world/ObjectManager.h"
#include "world/Player.h"
#include "world/SceneControl.h"

#include "shell/GameControl.h"

#include "engine/CollisionManager.h"
#include "core/DcDatabase.h"
#include "core/Utility.h"
#include "net/Records.h"

#include <filesystem>

// An object outside the registry that records the skill stages it is asked to use.
class SkillProbe : public CBaseObject {
public:
    explicit SkillProbe(const std::string& name) : CBaseObject(name) {}
    void Update(float) override {}
    void UseSkill(int32_t skill, int32_t stage) override { used.push_back({skill, stage}); }
    std::vector<std::pair<int32_t, int32_t>> used;
};

class EffectScene : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        if (IsSkipped()) return;
        if (!testing_ogre::HasSampleMedia()) GTEST_SKIP() << "no sample media";
        CollisionManager::CreateWorld();
        control.CreateCamera();
        game.SetInWorld(true);
        CFightEffectData::Database().Close();
        const std::string fight = (std::filesystem::path(SH_RUNTIME_DIR) / "media" / "Fight.dc").string();
        ASSERT_TRUE(CFightEffectData::Database().Open(fight.c_str(), DC_OPEN_READONLY, true));
        fightData = std::make_unique<CFightEffectData>();
        // The chosen role's record, as the role list leaves it: the player's appearance comes back from it.
        auto* role = new RoleRecord();
        role->nId = 1;
        game.m_vecRoles.push_back(role);
        game.m_nRoleIndex = 0;
        me = std::dynamic_pointer_cast<CPlayer>(Add("role.1", "GGBody.mesh", 5, true));
        ASSERT_TRUE(me);
        me->SetID(1);
        me->SetPhyle(1);
        monster = Add("ene.7", "npc.mesh", 2, false);
        monster->SetID(7);
        monster->SetPosition(5, 0, 0);
    }
    void TearDown() override {
        if (!IsSkipped()) {
            me.reset();
            monster.reset();
            objects.RemoveAllObject();
            fightData.reset();
            CFightEffectData::Database().Close();
            if (SDK::ICollisionManager* collision = SDK::ICollisionManager::GetInstance())
                collision->ClearContext("default");
        }
        SceneFixture::TearDown();
    }

    std::shared_ptr<CBaseObject> Add(const char* key, const char* mesh, int kind, bool isMe) {
        SDK::IEntity* entity = scene->CreateEntity(key);
        entity->SetPart(0, mesh, false, false);
        std::weak_ptr<CBaseObject> out;
        objects.AddObject(key, entity, true, kind, out, isMe);
        return out.lock();
    }

    // A class-4 box (ground or wall) across z -1..1.
    void Wall(const char* name, float x0, float y0, float x1, float y1) {
        const float z0 = -1, z1 = 1;
        MakeMesh(std::string(name) + ".mesh",
                 {x0, y0, z0, x0, y1, z0, x0, y1, z1, x0, y0, z0, x0, y1, z1, x0, y0, z1, x1, y0, z0, x1, y1, z1,
                  x1, y1, z0, x1, y0, z0, x1, y0, z1, x1, y1, z1, x0, y1, z0, x1, y1, z0, x1, y1, z1, x0, y1, z0,
                  x1, y1, z1, x0, y1, z1, x0, y0, z0, x1, y0, z1, x1, y0, z0, x0, y0, z0, x0, y0, z1, x1, y0, z1});
        SDK::IEntity* entity = scene->CreateEntity(name);
        entity->SetPart(0, (std::string(name) + ".mesh").c_str(), true, false);
        SDK::ICollisionManager::GetInstance()->AddEntityShape(entity, 4, "default");
    }

    // The player with a sword in the right hand, facing +X with the monster as its target.
    void ArmAndAim() {
        me->Transform("Bip01 R Hand:sword");
        me->UpdateWeaponShown();
        me->SetWalkState(FACE_RIGHT);
        me->FaceRight(90);
        me->SetAttackObject(monster);
    }

    float X(CBaseObject* object) { return object->GetPositionVector().x; }

    CUtility utility;
    CGameControl game;
    CObjectManager objects;
    CSceneControl control;
    std::unique_ptr<CFightEffectData> fightData;
    std::shared_ptr<CPlayer> me;
    std::shared_ptr<CBaseObject> monster;
};
