// Weapons on characters: where each phyle carries its weapons and how a weapon hangs on a bone, from Fight.dc.
#include "core/Utility.h"

#include "engine/Entity.h"
#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "world/FightEffectData.h"

#include <OgreSceneNode.h>

void CUtility::GetPhyleWeaponBind(int32_t phyle, int32_t& right, int32_t& left) {
    CDcDatabase& fight = CFightEffectData::Database();
    if (!fight.IsOpen()) return;
    CDcStatement statement;
    // Data without the table keeps the binds as they are, as a race without a row does.
    if (!fight.Prepare("select right_bind, left_bind from phyleweaponbind where phyle=?1", statement)) {
        DebugPrint("warning: no table phyleweaponbind (bVal): weapon binds kept\n");
        return;
    }
    statement.BindInt(1, phyle);
    // The race comes from the server's records: one the data does not know keeps the weapons unbound.
    if (!statement.Step()) {
        DebugPrint("no weapon bind for race %d\n", phyle);
        return;
    }
    right = statement.GetInt();
    left = statement.GetInt();
}

void CUtility::BindWeapon(SDK::IEntity* character, int32_t bindType, SDK::IEntity* weapon) {
    if (!weapon) return;
    BindWeaponToBone(character, bindType, weapon);
}

void CUtility::BindWeaponToBone(SDK::IEntity* character, int32_t bindType, SDK::IEntity* weapon) {
    CDcDatabase& fight = CFightEffectData::Database();
    if (!fight.IsOpen() || !character || !weapon) return;
    CDcStatement statement;
    if (!fight.Prepare("select bone_name, x, y, z, x_off, y_off, z_off from weaponbindparam where bind_type=?1",
                       statement)) {
        DebugPrint("warning: no table weaponbindparam (bVal): the weapon stays unattached\n");
        return;
    }
    statement.BindInt(1, bindType);
    if (!statement.Step()) return;
    const std::string bone = statement.GetText();
    float values[6];
    for (float& value : values)
        value = statement.GetFloat();
    if (bone == "0") {
        // Carried on the character's own node rather than on a bone (shields, back items).
        Ogre::SceneNode* node = character->GetSceneNode();
        Ogre::SceneNode* weaponNode = weapon->GetSceneNode();
        if (!node || !weaponNode || weaponNode->getParent() == node) return;
        if (Ogre::Node* parent = weaponNode->getParent()) parent->removeChild(weaponNode);
        node->addChild(weaponNode);
        weapon->SetVisible(true);
        return;
    }
    character->AttachPartToBone(0, bone.c_str(), weapon, values[0], values[1], values[2], values[3], values[4],
                                values[5]);
}
