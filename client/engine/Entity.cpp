/*
 * Wraps one Ogre scene node and a set of numbered mesh parts into a single game object that can be
 * moved, tinted, animated and linked to others. Part 0 is the body: bones, animation state and
 * attached objects are looked up on it, while the other parts either share its skeleton or run an
 * animation of their own. SetPart builds a part and ties it to the skeleton and animation in use,
 * and the animation methods then drive the body and the independent parts together. The name and
 * loop flag of the current animation are remembered, so that parts set later can join in. Most
 * calls do nothing when the node or the part they need is absent.
 */
#include "engine/Entity.h"

#include "engine/SceneManager.h"
#include "core/DebugLog.h"

#include <Ogre.h>
#include <OgreTagPoint.h>

#include <atomic>

namespace {

// Material copies are keyed by a number unique to each entity object (never its address in text).
std::atomic<unsigned> g_nextMaterialKey{1};

} // namespace

Entity::Entity(const std::string& name, Ogre::SceneManager* sceneManager)
    : m_szName(name), m_szMaterialKey(std::to_string(g_nextMaterialKey++)), m_pOgreSceneManager(sceneManager) {
    if (!m_pOgreSceneManager) return;
    // Ogre refuses a second node of the same name, so an existing one is taken over instead of
    // created.
    if (m_pOgreSceneManager->hasSceneNode(name))
        m_pSceneNode = m_pOgreSceneManager->getSceneNode(name);
    else
        m_pSceneNode = m_pOgreSceneManager->getRootSceneNode()->createChildSceneNode(name);
}

Entity::~Entity() {
    for (auto it = m_pMeshContainer.begin(); it != m_pMeshContainer.end(); ++it) {
        const int index = it->first;
        Mesh* part = it->second;
        // The name has to be read before the delete, since the part takes its engine entity with
        // it.
        DebugPrint2("start delete mesh idx is %d, %s\n", index,
                    part && part->GetOgreEntity() ? part->GetOgreEntity()->getName().c_str() : "");
        try {
            delete part;
        } catch (...) {
            DebugPrint2("Except function : %s, %d\n", __FILE__, __LINE__);
        }
        DebugPrint2("end delete mesh idx is %d\n", index);
    }
    m_pMeshContainer.clear();
    if (m_pSceneNode && m_pOgreSceneManager) {
        // Objects that others hung on the node are only detached, not destroyed; their owners
        // still hold them.
        m_pSceneNode->detachAllObjects();
        m_pOgreSceneManager->destroySceneNode(m_pSceneNode);
    }
}

// Null is an ordinary answer for an index without a part, so callers test it. The entity keeps
// ownership of what is returned.
Mesh* Entity::GetMesh(int index) const {
    auto it = m_pMeshContainer.find(index);
    return it == m_pMeshContainer.end() ? nullptr : it->second;
}

void Entity::SetPositionVector(const Ogre::Vector3& position) {
    if (m_pSceneNode) m_pSceneNode->setPosition(position);
}

void Entity::SetPosition(float x, float y, float z) {
    SetPositionVector(Ogre::Vector3(x, y, z));
}

Ogre::Vector3 Entity::GetPositionVector() {
    if (!m_pSceneNode) pErrorReporter->ReportAssert("m_pSceneNode", __FILE__, __LINE__, true);
    return m_pSceneNode->getPosition();
}

// Without a node the arguments keep the values the caller put in; the scale, rotation and
// orientation getters follow the same rule.
void Entity::GetPosition(float& x, float& y, float& z) {
    if (!m_pSceneNode) return;
    const Ogre::Vector3& p = m_pSceneNode->getPosition();
    x = p.x, y = p.y, z = p.z;
}

// The offset is measured along the parent's axes, so the entity's own rotation does not turn it.
void Entity::Translate(float x, float y, float z) {
    if (m_pSceneNode) m_pSceneNode->translate(x, y, z, Ogre::Node::TS_PARENT);
}

void Entity::SetScale(float x, float y, float z) {
    if (m_pSceneNode) m_pSceneNode->setScale(x, y, z);
}

void Entity::GetScale(float& x, float& y, float& z) {
    if (!m_pSceneNode) return;
    const Ogre::Vector3& s = m_pSceneNode->getScale();
    x = s.x, y = s.y, z = s.z;
}

// Turns about the world's X axis, whatever way the entity faces; Yaw and Roll do the same about Y
// and Z. The order of such calls therefore matters.
void Entity::Pitch(float degrees) {
    if (m_pSceneNode) m_pSceneNode->pitch(Ogre::Degree(degrees), Ogre::Node::TS_WORLD);
}

void Entity::Yaw(float degrees) {
    if (m_pSceneNode) m_pSceneNode->yaw(Ogre::Degree(degrees), Ogre::Node::TS_WORLD);
}

void Entity::Roll(float degrees) {
    if (m_pSceneNode) m_pSceneNode->roll(Ogre::Degree(degrees), Ogre::Node::TS_WORLD);
}

// The axis is given in world space, whereas RotateLocal takes it in the entity's own space. Ogre
// expects it to have length 1, otherwise the angle comes out different.
void Entity::Rotate(float x, float y, float z, float degrees) {
    if (m_pSceneNode) m_pSceneNode->rotate(Ogre::Vector3(x, y, z), Ogre::Degree(degrees), Ogre::Node::TS_WORLD);
}

void Entity::RotateLocal(float x, float y, float z, const float& degrees) {
    if (m_pSceneNode) m_pSceneNode->rotate(Ogre::Vector3(x, y, z), Ogre::Degree(degrees), Ogre::Node::TS_LOCAL);
}

void Entity::GetRotation(float& pitch, float& yaw, float& roll) {
    if (!m_pSceneNode) return;
    const Ogre::Quaternion& q = m_pSceneNode->getOrientation();
    // Each angle is worked out from the quaternion on its own, so feeding the three back through
    // Pitch, Yaw and Roll need not restore a combined rotation.
    pitch = q.getPitch().valueDegrees();
    yaw = q.getYaw().valueDegrees();
    roll = q.getRoll().valueDegrees();
}

void Entity::SetOrientation(float x, float y, float z, float w) {
    // Ogre takes w first, while this class passes it last.
    if (m_pSceneNode) m_pSceneNode->setOrientation(w, x, y, z);
}

void Entity::GetOrientation(float& x, float& y, float& z, float& w) {
    if (!m_pSceneNode) return;
    const Ogre::Quaternion& q = m_pSceneNode->getOrientation();
    x = q.x, y = q.y, z = q.z, w = q.w;
}

void Entity::ResetOrientation() {
    if (m_pSceneNode) m_pSceneNode->resetOrientation();
}

// Reaches only the first sub-entity of the body, and shows only if its material's program binds a
// custom parameter with the same index.
void Entity::SetShaderParameter(unsigned index, float x, float y, float z, float w) {
    Mesh* body = GetMesh(0);
    if (body && body->GetOgreEntity()->getNumSubEntities() > 0)
        body->GetOgreEntity()->getSubEntity(0)->setCustomParameter(index, Ogre::Vector4(x, y, z, w));
}

void Entity::SetVisible(bool visible) {
    m_bVisible = visible;
    if (m_pSceneNode) {
        // The node passes the flag on to everything attached to it and to its child nodes, so
        // attached effects and other entities' bodies disappear too. SetPartsVisible touches the
        // parts alone.
        m_pSceneNode->setVisible(visible, true);
        return;
    }
    for (auto& [index, part] : m_pMeshContainer)
        part->SetVisible(visible);
}

void Entity::SetAlpha(float alpha) {
    m_fAlpha = alpha;
    // Each part fades its own material copies: no other entity of the same mesh changes.
    for (auto& [index, part] : m_pMeshContainer)
        part->SetAlpha(alpha);
}

// Tints the parts directly and leaves m_Colour as it is, so a later ApplyColour replaces this
// tint.
void Entity::SetAmbient(const Ogre::ColourValue& colour) {
    for (auto& [index, part] : m_pMeshContainer)
        part->SetAmbientColour(colour);
}

void Entity::ApplyColour() {
    for (auto& [index, part] : m_pMeshContainer) {
        // The alpha of m_Colour serves as a switch here: exactly 1 applies the tint, and any other
        // value gives the parts their original ambient back.
        if (m_Colour.a == 1.0f)
            part->SetAmbientColour(m_Colour);
        else
            part->RestoreAmbient();
    }
}

void Entity::ShowBoundingBox(bool show) {
    if (m_pSceneNode) m_pSceneNode->showBoundingBox(show);
}

bool Entity::IsBoundingBoxShown() {
    return m_pSceneNode && m_pSceneNode->getShowBoundingBox();
}

// Builds the part in stages: check the mesh name and index, obtain the engine entity, give it its
// own materials, attach it, then tie it to the skeleton in use. A null return means that no part
// was stored. Failures in the material or skeleton stage are logged, and the part is kept.
SDK::IMesh* Entity::SetPart(int index, const char* meshFile, bool mustBeLoaded, bool) {
    if (!m_pOgreSceneManager || !meshFile) return nullptr;
    const std::string file = meshFile;
    auto& meshes = Ogre::MeshManager::getSingleton();
    const bool known =
        meshes.resourceExists(file) || Ogre::ResourceGroupManager::getSingleton().resourceExistsInAnyGroup(file);
    if (!known) {
        // Mesh names come from the data tables (enemy, pet, mount, NPC rows) picked by server ids: a name the
        // resources lack leaves the part empty with a warning instead of ending the client.
        DebugPrint("WARNING: %s does not exist\n", file.c_str());
        return nullptr;
    }
    if (mustBeLoaded) {
        // The lookup by name does not load anything, so a caller that cannot afford a load in
        // mid-frame gets null instead.
        Ogre::MeshPtr loaded = meshes.getByName(file);
        if (!loaded || !loaded->isLoaded()) return nullptr;
    }
    // An occupied index is refused, not replaced: the old part has to be removed first.
    if (m_pMeshContainer.count(index)) return nullptr;

    std::string ogreName = m_szName + "/" + file;
    // Two parts may wear one mesh (both hands, say); each part owns and destroys its own engine entity.
    for (const auto& [other, owned] : m_pMeshContainer) {
        if (owned->GetOgreEntity() && owned->GetOgreEntity()->getName() == ogreName) {
            // For an entity "hero", a second "sword.mesh" at index 2 becomes "hero/sword.mesh#2",
            // because entity names must be unique within the scene manager.
            ogreName += "#" + std::to_string(index);
            break;
        }
    }
    Ogre::Entity* ogreEntity = nullptr;
    try {
        ogreEntity = m_pOgreSceneManager->hasEntity(ogreName) ? m_pOgreSceneManager->getEntity(ogreName)
                                                              : m_pOgreSceneManager->createEntity(ogreName, file);
    } catch (const Ogre::Exception& e) {
        DebugPrint2("%s\n", e.getFullDescription().c_str());
        ogreEntity = nullptr;
    }
    if (!ogreEntity) {
        // A mesh file that is present but does not load (broken, or of another format) is bad data: logged, the
        // part stays empty.
        DebugPrint("WARNING: pEntity: %s does not load\n", file.c_str());
        return nullptr;
    }
    // A new part takes over the flags last given to SetQueryFlags, so it answers scene queries
    // like the parts before it.
    ogreEntity->setQueryFlags(m_nQueryFlags);

    // Own material copies, so that tinting or fading this entity never changes another.
    std::vector<std::string> copies;
    try {
        auto& materials = Ogre::MaterialManager::getSingleton();
        for (unsigned i = 0; i < ogreEntity->getNumSubEntities(); ++i) {
            Ogre::SubEntity* sub = ogreEntity->getSubEntity(i);
            const Ogre::MaterialPtr& original = sub->getMaterial();
            if (!original) continue;
            const std::string copyName = m_szMaterialKey + "/" + original->getName();
            // With key 7 the material "skin" is copied as "7/skin". Sub-entities or parts that use
            // the same material find that copy here instead of cloning it under a name already
            // taken; the clone stays in the original's group, which is why the lookup names that
            // group.
            Ogre::MaterialPtr copy = materials.getByName(copyName, original->getGroup());
            if (!copy) copy = original->clone(copyName);
            sub->setMaterial(copy);
            copies.push_back(copyName);
        }
    } catch (...) {
        // The part goes on with the materials set so far, and the copies already listed still
        // reach the Mesh below.
        DebugPrint("Except function : %s, %d\n", __FILE__, __LINE__);
    }

    // An engine entity found by name above may already have a parent, and Ogre throws on a second
    // attachment.
    if (m_pSceneNode && !ogreEntity->isAttached()) m_pSceneNode->attachObject(ogreEntity);
    Mesh* part = new Mesh(ogreEntity, m_pOgreSceneManager, std::move(copies));
    part->SetName(meshFile);
    m_pMeshContainer[index] = part;

    try {
        Mesh* body = GetMesh(0);
        if (index > 0 && body && body->GetOgreEntity()->hasSkeleton() && ogreEntity->hasSkeleton()) {
            // Ogre shares a skeleton instance only between entities whose meshes use the same
            // skeleton, hence the comparison by name. A part that shares moves with the body's
            // bones and is left out when animations are started. One with a different skeleton
            // plays the current animation itself, provided it has one of that name.
            if (body->GetOgreEntity()->getSkeleton()->getName() == ogreEntity->getSkeleton()->getName()) {
                ogreEntity->shareSkeletonInstanceWith(body->GetOgreEntity());
                part->GetBlender() = AnimationBlender(ogreEntity); // sharing replaced the entity's state set
                part->SetOwnAnimation(false);
            } else if (!m_szAnimation.empty() && ogreEntity->getAllAnimationStates() &&
                       ogreEntity->getAllAnimationStates()->hasAnimationState(m_szAnimation)) {
                part->GetBlender().Blend(m_szAnimation, AnimationBlender::BlendSwitch, 0.1f, m_bLoop);
            }
        } else if (index <= 0 && m_pMeshContainer.size() > 1 && ogreEntity->hasSkeleton()) {
            // A new body arrives while older parts remain. It joins the skeleton of the first part
            // that followed the former body; one is enough, as those followers share an instance
            // among themselves. The blender is rebuilt because sharing replaces the animation
            // states it referred to.
            for (auto& [other, candidate] : m_pMeshContainer) {
                if (candidate == part || candidate->HasOwnAnimation() || !candidate->GetOgreEntity()->hasSkeleton())
                    continue;
                ogreEntity->shareSkeletonInstanceWith(candidate->GetOgreEntity());
                part->GetBlender() = AnimationBlender(ogreEntity);
                break;
            }
        }
    } catch (...) {
        DebugPrint("Except function : %s, %d\n", __FILE__, __LINE__);
    }
    return part;
}

void Entity::SetQueryFlags(uint32_t flags) {
    m_nQueryFlags = flags;
    for (auto& [index, part] : m_pMeshContainer)
        part->GetOgreEntity()->setQueryFlags(flags);
}

void Entity::DeletePart(std::map<int, Mesh*>::iterator it) {
    Mesh* part = it->second;
    // The entry leaves the map before the part is destroyed, so the container never holds a
    // dangling pointer.
    m_pMeshContainer.erase(it);
    delete part;
}

bool Entity::RemovePart(int index) {
    auto it = m_pMeshContainer.find(index);
    if (it == m_pMeshContainer.end()) return false;
    DeletePart(it);
    return true;
}

bool Entity::RemovePartObject(SDK::IMesh* object) {
    for (auto it = m_pMeshContainer.begin(); it != m_pMeshContainer.end(); ++it) {
        // The given pointer is compared, not followed, so an unknown one simply yields false.
        if (static_cast<SDK::IMesh*>(it->second) == object) {
            DeletePart(it);
            return true;
        }
    }
    return false;
}

SDK::IMesh* Entity::GetPart(int index) {
    return GetMesh(index);
}

// The scene node stays with its position and orientation, ready for new parts.
void Entity::RemoveAllParts() {
    for (auto& [index, part] : m_pMeshContainer) {
        try {
            delete part;
        } catch (...) {
            DebugPrint2("Except function : %s, %d\n", __FILE__, __LINE__);
        }
    }
    m_pMeshContainer.clear();
}

void Entity::SetPartsVisible(bool visible) {
    for (auto& [index, part] : m_pMeshContainer)
        part->SetVisible(visible);
}

bool Entity::HasSkeleton() {
    Mesh* body = GetMesh(0);
    return body && body->GetOgreEntity()->hasSkeleton();
}

// Hangs the body of another entity on a bone of the part at the given index. The angles are in
// degrees and, like the offset, relative to the bone. An unknown bone name leaves everything as it
// was.
void Entity::AttachPartToBone(int index, const char* bone, SDK::IEntity* other, float rx, float ry, float rz, float ox,
                              float oy, float oz) {
    Mesh* part = GetMesh(index);
    auto* otherEntity = dynamic_cast<Entity*>(other);
    Mesh* otherBody = otherEntity ? otherEntity->GetMesh(0) : nullptr;
    if (!part || !otherBody || !bone || !part->GetOgreEntity()->hasSkeleton()) return;
    Ogre::Entity* host = part->GetOgreEntity();
    Ogre::SkeletonInstance* skeleton = host->getSkeleton();
    for (unsigned short b = 0; b < skeleton->getNumBones(); ++b) {
        if (skeleton->getBone(b)->getName() != bone) continue;
        Ogre::Entity* guest = otherBody->GetOgreEntity();
        // Two bodies on the same node are refused, and so are two that have no parent at all, as
        // null equals null.
        if (guest->getParentNode() == host->getParentNode()) {
            DebugPrint("Engine Exception : AttachEntityToBone()");
            return;
        }
        if (guest->isAttached()) guest->detachFromParent();
        // In this product the turn about Z acts first, then Y, then X; swapping the factors would
        // change the pose.
        const Ogre::Quaternion q = Ogre::Quaternion(Ogre::Degree(rx), Ogre::Vector3::UNIT_X) *
                                   Ogre::Quaternion(Ogre::Degree(ry), Ogre::Vector3::UNIT_Y) *
                                   Ogre::Quaternion(Ogre::Degree(rz), Ogre::Vector3::UNIT_Z);
        Ogre::TagPoint* tag = host->attachObjectToBone(bone, guest, q, Ogre::Vector3(ox, oy, oz));
        otherBody->SetHomeNode(tag);
        return;
    }
}

void Entity::DetachPartFromBone(int index, SDK::IEntity* other) {
    Mesh* part = GetMesh(index);
    auto* otherEntity = dynamic_cast<Entity*>(other);
    Mesh* otherBody = otherEntity ? otherEntity->GetMesh(0) : nullptr;
    if (!part || !otherBody) return;
    Ogre::Entity* host = part->GetOgreEntity();
    Ogre::Entity* guest = otherBody->GetOgreEntity();
    // The cast is valid only after isParentTagPoint has confirmed the kind of parent. The
    // comparison with the host then makes sure that a body hanging on some other entity is not
    // pulled off.
    if (guest->isParentTagPoint() && guest->getParentNode() &&
        static_cast<Ogre::TagPoint*>(guest->getParentNode())->getParentEntity() == host) {
        host->detachObjectFromBone(guest);
        otherBody->SetHomeNode(nullptr);
    }
    // Runs even if the body was not on this part's bone: one left without a parent returns to its
    // own entity's node.
    if (!guest->isAttached() && otherEntity->GetSceneNode()) otherEntity->GetSceneNode()->attachObject(guest);
}

// Moves the other entity's body onto this node. From then on it follows this entity, and moving
// the other entity's own node no longer affects it.
void Entity::AttachEntity(SDK::IEntity* other) {
    auto* otherEntity = dynamic_cast<Entity*>(other);
    Mesh* otherBody = otherEntity ? otherEntity->GetMesh(0) : nullptr;
    if (!otherBody || !m_pSceneNode) return;
    Ogre::Entity* guest = otherBody->GetOgreEntity();
    if (guest->isAttached()) guest->detachFromParent();
    m_pSceneNode->attachObject(guest);
}

// A ribbon trail needs a node to follow, so the trail's billboard set is hung on the bone as a
// marker and the resulting tag point is handed to the ribbon.
bool Entity::AttachRibbonToBone(const char* bone, SDK::IRibbonTrail* trail) {
    Mesh* body = GetMesh(0);
    if (!body || !trail || !bone || !trail->GetBillboardSet()) return false;
    Ogre::Entity* host = body->GetOgreEntity();
    Ogre::BillboardSet* marker = trail->GetBillboardSet();
    if (marker->isParentTagPoint()) host->detachObjectFromBone(marker);
    if (!host->hasSkeleton() || !host->getSkeleton()->hasBone(bone)) return false;
    if (marker->isAttached()) marker->detachFromParent();
    Ogre::TagPoint* tag = host->attachObjectToBone(bone, marker);
    trail->GetOgreRibbonTrail()->addNode(tag);
    return true;
}

void Entity::DetachRibbonFromBone(SDK::IRibbonTrail* trail) {
    Mesh* body = GetMesh(0);
    if (!body || !trail) return;
    Ogre::BillboardSet* marker = trail->GetBillboardSet();
    if (marker && marker->isParentTagPoint()) body->GetOgreEntity()->detachObjectFromBone(marker);
    Ogre::RibbonTrail* ribbon = trail->GetOgreRibbonTrail();
    while (ribbon) {
        // A fresh iterator is taken each round because removing a node changes the list it walks.
        // The nodes must go, or the ribbon would keep following a tag point that has been
        // released.
        auto nodes = ribbon->getNodeIterator();
        if (!nodes.hasMoreElements()) break;
        ribbon->removeNode(nodes.getNext());
    }
}

// Returns the node that carries the object afterwards. The attached state is cleared before the
// remaining checks, so this happens even if the object stays where it is. Ogre throws when the
// body has no such bone, and that exception reaches the caller.
Ogre::Node* Entity::AttachObjectToBone(const char* bone, SDK::IAttachable* object) {
    Mesh* body = GetMesh(0);
    if (!object || !body || !bone) return nullptr;
    object->SetAttachedState(false);
    Ogre::MovableObject* movable = object->GetMovableObject();
    if (!movable) return nullptr;
    // Only an object resting on its home node is moved; one already carried elsewhere stays there,
    // and its present parent is returned.
    if (movable->getParentNode() != object->GetHomeNode()) return movable->getParentNode();
    if (movable->isAttached()) movable->detachFromParent();
    return body->GetOgreEntity()->attachObjectToBone(bone, movable);
}

void Entity::AttachObject(SDK::IAttachable* object) {
    Mesh* body = GetMesh(0);
    if (!object || !body || !body->GetOgreEntity()->getParentSceneNode()) return;
    try {
        Ogre::MovableObject* movable = object->GetMovableObject();
        if (movable->isAttached()) movable->detachFromParent();
        // The node is the one that carries the body now, which after AttachEntity is another
        // entity's node and not m_pSceneNode.
        body->GetOgreEntity()->getParentSceneNode()->attachObject(movable);
    } catch (...) {
        DebugPrint("Except function : %s, %d\n", __FILE__, __LINE__);
    }
}

namespace {

void ReattachHome(Ogre::MovableObject* movable, Ogre::Node* home) {
    // A home that is null or not a scene node leaves the object detached.
    if (auto* node = dynamic_cast<Ogre::SceneNode*>(home)) node->attachObject(movable);
}

} // namespace

void Entity::DetachObject(SDK::IAttachable* object) {
    Mesh* body = GetMesh(0);
    if (!object || !body) return;
    Ogre::MovableObject* movable = object->GetMovableObject();
    Ogre::SceneNode* node = body->GetOgreEntity()->getParentSceneNode();
    // For an object on a bone, Ogre reports the scene node of the entity that owns the bone, so
    // the node comparison alone would let it through. The tag point test leaves such objects to
    // DetachObjectFromBone.
    if (!movable || !node || movable->getParentSceneNode() != node || movable->isParentTagPoint()) return;
    node->detachObject(movable);
    ReattachHome(movable, object->GetHomeNode());
}

void Entity::DetachObjectFromBone(SDK::IAttachable* object) {
    Mesh* body = GetMesh(0);
    if (!object || !body) return;
    Ogre::MovableObject* movable = object->GetMovableObject();
    if (!movable || !movable->isParentTagPoint()) return;
    auto* tag = static_cast<Ogre::TagPoint*>(movable->getParentNode());
    // An object on a bone of another entity is left there.
    if (tag->getParentEntity() != body->GetOgreEntity()) return;
    body->GetOgreEntity()->detachObjectFromBone(movable);
    ReattachHome(movable, object->GetHomeNode());
}

bool Entity::PlayAnimation(const char* name, bool loop, bool blend) {
    const std::string wanted = name ? name : "";
    // Asking for the running animation again neither restarts it nor changes its loop flag;
    // StopAnimation clears the name so that it can start anew.
    if (wanted == m_szAnimation) return true;
    const bool crossFade = blend && !m_szAnimation.empty();
    for (auto& [index, part] : m_pMeshContainer) {
        // Parts that share the body's skeleton are already moved by it, so only the body and
        // independent parts are started.
        if (index != 0 && !part->HasOwnAnimation()) continue;
        if (!part->GetOgreEntity()->hasSkeleton()) continue;
        if (crossFade)
            part->GetBlender().Blend(wanted, AnimationBlender::BlendWhileAnimating, 0.25f, loop);
        else
            part->GetBlender().Blend(wanted, AnimationBlender::BlendSwitch, 0.1f, loop);
    }
    // The name is stored even if no part has a skeleton, so a part with its own skeleton that is
    // set later can pick it up in SetPart.
    m_szAnimation = wanted;
    m_bLoop = loop;
    return true;
}

Ogre::AnimationState* Entity::CurrentState(Mesh* part) const {
    return part ? part->GetBlender().GetSource() : nullptr;
}

bool Entity::HasAnimationEnded() {
    // An entity without parts, body or current state counts as finished, so code waiting for the
    // end is not held up. A looping animation never reports an end in Ogre.
    if (m_pMeshContainer.empty()) return true;
    Ogre::AnimationState* state = CurrentState(GetMesh(0));
    return !state || state->hasEnded();
}

void Entity::StopAnimation() {
    m_szAnimation.clear();
    for (auto& [index, part] : m_pMeshContainer) {
        if ((index != 0 && !part->HasOwnAnimation()) || !part->GetOgreEntity()->hasSkeleton()) continue;
        part->GetBlender().Blend("", AnimationBlender::BlendSwitch, 0.1f, m_bLoop);
        // If the blender still reports a state, it is rewound to the start.
        if (Ogre::AnimationState* state = CurrentState(part)) state->setTimePosition(0);
    }
}

void Entity::SyncPartAnimations() {
    Ogre::AnimationState* bodyState = CurrentState(GetMesh(0));
    // The body's time is the reference: if it stands at 1.5 seconds, each independent part
    // switches to the same animation and is set to 1.5. Without a body state they start at 0.
    const float time = bodyState ? bodyState->getTimePosition() : 0.0f;
    for (auto& [index, part] : m_pMeshContainer) {
        if (index == 0 || !part->HasOwnAnimation() || !part->GetOgreEntity()->hasSkeleton()) continue;
        part->GetBlender().Blend(m_szAnimation, AnimationBlender::BlendSwitch, 0.1f, m_bLoop);
        // The time is set after the Blend call, so that it goes to the state the blender reports
        // from then on.
        if (Ogre::AnimationState* state = CurrentState(part)) state->setTimePosition(time);
    }
}

void Entity::SetAnimationTime(float seconds) {
    for (auto& [index, part] : m_pMeshContainer) {
        if (index != 0 && !part->HasOwnAnimation()) continue;
        // Ogre wraps a time beyond the end for a looping animation and holds it at the end
        // otherwise.
        if (Ogre::AnimationState* state = CurrentState(part)) state->setTimePosition(seconds);
    }
}

// Acts on the body's state only; parts with an animation of their own keep running.
void Entity::EnableAnimation(bool enable) {
    if (Ogre::AnimationState* state = CurrentState(GetMesh(0))) state->setEnabled(enable);
}

// Advances the blenders by the elapsed time, not to an absolute position as SetAnimationTime does.
void Entity::UpdateAnimation(float seconds) {
    for (auto& [index, part] : m_pMeshContainer)
        part->GetBlender().AddTime(seconds);
}

float Entity::GetAnimationLength() {
    Ogre::AnimationState* state = CurrentState(GetMesh(0));
    // A length of 0 also stands for a missing body or state, so test it before dividing by it.
    return state ? state->getLength() : 0.0f;
}

float Entity::GetAnimationTime() {
    Ogre::AnimationState* state = CurrentState(GetMesh(0));
    return state ? state->getTimePosition() : 0.0f;
}
