/*
 * Loads, frames and tears down the client's 3D scenes. A map load finds the scene name, loads its
 * .osm file, reads bounds, camera limits, collision shapes and teleport points from entities found
 * by name, then applies particles, sound and fog from the configuration. The bounds feed
 * UpdateLoadPercent, whose scale the cell conversions use, so EnterMapScene runs these steps in
 * that order. FollowCamera later steers by the limits and distance left in the members.
 * ChangeScene empties the old scene; LoadSelectScene calls it itself, LoadScene does not.
 */
#include "world/SceneControl.h"

#include "world/BaseObject.h"
#include "world/MonsterLoader.h"
#include "world/EquipLoader.h"
#include "world/ObjectManager.h"
#include "world/Player.h"
#include "world/SceneConfig.h"
#include "world/SceneServices.h"
#include "world/WorldItemServices.h"

#include "shell/GameControl.h"

#include "engine/Camera.h"
#include "engine/CollisionManager.h"
#include "engine/EngineInterface.h"
#include "engine/ResourceManager.h"
#include "engine/SceneManager.h"
#include "engine/UnclippedTarget.h"
#include "engine/sound/SoundManager.h"
#include "net/DispatchTargets.h"
#include "ui/OgreCegui.h"
#include "ui/UIModule.h"
#include "ui/UIServices.h"
#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/ReportedStep.h"
#include "core/Utility.h"

#include "platform/opcode/Opcode.h"

#include <Ogre.h>
#include <CEGUI/Window.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstring>

CSceneControl* pSceneCtrl = nullptr;
SceneServices gSceneServices;
WorldItemServices gWorldItemServices;

namespace {

// Where the side view stands when the map gives no camera distance.
constexpr float kFallbackCamDistance = 14.0f;

// Filled by LoadSceneNpcIds and emptied by ChangeScene. GetNpcIdList hands out a reference to this
// very vector, so a caller who keeps it sees the contents change with the map.
std::vector<int32_t> g_vecSceneNpcIds;

// Gives null unless both the wrapper and its Ogre scene manager exist, so callers need one check
// before using either.
SceneManager* Scene() {
    SceneManager* scene = SceneManager::GetInstancePtr();
    return scene && scene->GetOgreSceneManager() ? scene : nullptr;
}

// The world bounds of what an entity shows (its mesh may carry its place in the vertices); false without them.
bool ShownBounds(SDK::IEntity* entity, Ogre::AxisAlignedBox& box) {
    Ogre::SceneNode* node = entity->GetSceneNode();
    if (!node || node->numAttachedObjects() == 0) return false;
    // Brings the derived transforms up to date first; a node placed since the last frame would
    // otherwise give bounds from its old place.
    node->_update(true, false);
    // Only the first attached object counts. A null or infinite box has no usable corners, so the
    // isFinite test below makes callers keep the node's position.
    box = node->getAttachedObject(0)->getWorldBoundingBox(true);
    return box.isFinite();
}

// Where a help object stands: the lowest corner of what it shows, else its node's position.
void HelpObjectPoint(SDK::IEntity* entity, float& x, float& y, float& z) {
    entity->GetPosition(x, y, z);
    Ogre::AxisAlignedBox box;
    if (!ShownBounds(entity, box)) return;
    x = box.getMinimum().x;
    y = box.getMinimum().y;
    z = box.getMinimum().z;
}

// The middle of a slab's top face, else its node's position.
void SlabTopCentre(SDK::IEntity* entity, float& x, float& y, float& z) {
    entity->GetPosition(x, y, z);
    Ogre::AxisAlignedBox box;
    if (!ShownBounds(entity, box)) return;
    x = box.getCenter().x;
    y = box.getMaximum().y;
    z = box.getCenter().z;
}

bool Resource(const std::string& name) {
    SDK::IResourceManager* resources = SDK::IResourceManager::GetInstance();
    return resources && resources->Exists(name.c_str());
}

// The configuration names particle templates; one the resources lack is skipped with a warning.
SDK::IParticleSystem* CreateSceneParticle(SceneManager* scene, const std::string& name,
                                          const std::string& templateName) {
    if (!Ogre::ParticleSystemManager::getSingletonPtr() ||
        !Ogre::ParticleSystemManager::getSingleton().getTemplate(templateName)) {
        DebugPrint("WARNING: particle template %s of %s does not exist\n", templateName.c_str(), name.c_str());
        return nullptr;
    }
    return scene->CreateParticle(name, templateName);
}

// Unloading frees the data but keeps the resource registered, so Ogre can load it again on next
// use. Resources that cannot reload, such as ones built by hand without a loader, are left alone
// because their contents would be lost.
void UnloadReloadableOfGroup(Ogre::ResourceManager& manager, const std::string& group) {
    for (const auto& [handle, resource] : manager.getResourceIterator())
        if (resource && resource->getGroup() == group && resource->isReloadable() && resource->isLoaded())
            resource->unload();
}

void HideFirstPartShadows(SceneManager* scene) {
    // The list may hold null entries, and an entity may lack part 0 or its Ogre entity; those are
    // skipped. Parts after the first keep their shadow setting.
    for (SDK::IEntity* entity : scene->GetSceneObjects()) {
        SDK::IMesh* part = entity ? entity->GetPart(0) : nullptr;
        if (Ogre::Entity* ogre = part ? part->GetOgreEntity() : nullptr) ogre->setCastShadows(false);
    }
}

} // namespace

CSceneControl::CSceneControl() {
    // The newest instance becomes the global one. The callback below captures nothing and goes
    // through this pointer, so it does nothing once the pointer is null.
    pSceneCtrl = this;
    // The dispatcher clears the switch flag on the server's answer.
    gDispatchTargets.SetSceneSwitching = [](bool switching) {
        if (pSceneCtrl) pSceneCtrl->SetSceneSwitching(switching);
    };
}

CSceneControl::~CSceneControl() {
    // Only the registered instance clears the pointer and the callback. If a second instance has
    // taken over, destroying the first leaves the second one's registration in place.
    if (pSceneCtrl == this) {
        pSceneCtrl = nullptr;
        gDispatchTargets.SetSceneSwitching = nullptr;
    }
}

CSceneControl* CSceneControl::GetInstancePtr() {
    return pSceneCtrl;
}

void CSceneControl::SetLinkPointName(const char* name) {
    // Logs a change only. The comparison stops at the stored length, so a name too long for the
    // buffer still matches its own shortened copy and is not logged on every call.
    if (name && std::strncmp(name, m_szLinkPointName, sizeof m_szLinkPointName - 1) != 0)
        DebugPrint2("standing on the teleport point %s\n", name);
    // Zeroing the whole buffer and copying at most its size less one keeps the name terminated. A
    // null name leaves it empty, meaning no teleport point.
    std::memset(m_szLinkPointName, 0, sizeof m_szLinkPointName);
    if (name) std::strncpy(m_szLinkPointName, name, sizeof m_szLinkPointName - 1);
}

const std::vector<int32_t>& CSceneControl::GetNpcIdList() const {
    return g_vecSceneNpcIds;
}

int32_t CSceneControl::LoadSceneNpcIds() {
    // Works from m_nMapIndex, so the map must have been chosen before. Returns the number of ids
    // found, which is 0 without pUtl.
    g_vecSceneNpcIds.clear();
    if (pUtl) pUtl->GetSceneNpcIds(m_nMapIndex, g_vecSceneNpcIds);
    return int32_t(g_vecSceneNpcIds.size());
}

// ---- Camera

void CSceneControl::CreateCamera() {
    // Set ahead of the early returns, so it records that a camera was asked for; m_pCamera tells
    // whether one exists.
    m_bHasCamera = true;
    if (m_pCamera) return;
    SceneManager* scene = Scene();
    if (!scene) return;
    SDK::IEngineInterface* engine = SDK::IEngineInterface::GetInstance();
    // Shadows stay off from here until ChangeScene switches them on at its end.
    engine->EnableShadows(false);
    m_pCamera = scene->CreateCamera("main_camera", 1.0f, 1000.0f);
    if (Ogre::RenderWindow* window = engine->GetRenderWindow()) DrawUnclipped(*window);
    // A height of 0 would divide by zero. The casts matter too: 1280 by 720 gives 1.78, where
    // integer division would give 1.
    if (m_pCamera && engine->GetHeight() > 0)
        m_pCamera->SetAspectRatio(float(engine->GetWidth()) / float(engine->GetHeight()));
}

void CSceneControl::ResizeCamera(int width, int height) {
    if (m_pCamera && width > 0 && height > 0) m_pCamera->SetAspectRatio(float(width) / float(height));
}

bool CSceneControl::LoadBigMapCamera(int32_t mapId, float& cameraNear, float& cameraFar, float& cameraDefault) {
    // Static, so the database stays open between calls; while it is not open, each call tries
    // again.
    static CDcDatabase map;
    if (!map.IsOpen() && !map.Open("Map.dc", DC_OPEN_READONLY, false)) return false;
    CDcStatement statement;
    if (!map.Prepare("select camera_near, camera_far, camera_default From BigMap Where MapIndex = ?1", statement) ||
        !statement.BindInt(1, mapId) || !statement.Step())
        return false;
    // The three reads follow the column order of the select, so changing one means changing the
    // other. On any false return above, the caller's values are untouched.
    cameraNear = statement.GetFloat();
    cameraFar = statement.GetFloat();
    cameraDefault = statement.GetFloat();
    return true;
}

void CSceneControl::ResetCamera() {
    std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr;
    if (!me || !m_pCamera) return;
    float x, y, z;
    me->GetPosition(&x, &y, &z);
    // Mode 2 places the camera at a free offset from the player; the other modes use the side view
    // of the overload below. Both look one unit above the player's position.
    if (m_nSceneMode == 2) {
        m_pCamera->SetFOV(30.0f);
        if (auto* camera = dynamic_cast<Camera*>(m_pCamera)) camera->ResetNode();
        m_pCamera->SetPosition(x + m_vCamOffset.x, y + m_vCamOffset.y, z + m_vCamOffset.z);
        m_pCamera->LookAt(x, y + 1.0f, z);
        return;
    }
    ResetCamera(x, y, z);
}

void CSceneControl::ResetCamera(float x, float y, float z) {
    if (!m_pCamera) return;
    if (y < m_fCamBottom) y = m_fCamBottom;
    // The database is asked only while the distance is 0; a distance already set is kept.
    if (m_fCamDistance == 0.0f) {
        float cameraNear = 0, cameraFar = 0, cameraDefault = 0;
        if (LoadBigMapCamera(m_nMapIndex, cameraNear, cameraFar, cameraDefault)) m_fCamDistance = cameraDefault;
        // A distance of 0 would put the camera inside the player.
        if (!(m_fCamDistance > 0.0f)) m_fCamDistance = kFallbackCamDistance;
    }
    // The side view stands off along z at the height of the point it looks at, so the view is
    // level.
    m_pCamera->SetPosition(x, y + 1.0f, z + m_fCamDistance);
    m_pCamera->LookAt(x, y + 1.0f, z);
}

void CSceneControl::FollowCamera(float, float) {
    std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr;
    if (!me || !me->GetEntity()) return;
    if (!m_pCamera) {
        pErrorReporter->ReportAssert("pCam", ".\\src_main\\SceneControl", __LINE__, true);
        return;
    }
    float x, y, z;
    me->GetPosition(&x, &y, &z);
    if (m_nSceneMode == 2) {
        Ogre::Vector3 target(x, y, z);
        Ogre::Vector3 point = target + m_vCamOffset;
        const float ground = GetGroundHeight(point.x, point.z) + 0.5f;
        // Keeps the camera at least 0.5 above the ground under it. With ground at 10, the player
        // at 9 and an offset of 1, the point 10 is raised to 10.5.
        if (point.y < ground) point.y = ground;
        m_pCamera->SetPosition(point.x, point.y, point.z);
        // Stores the raised offset, 1.5 in that example, so the next frame starts from it and the
        // camera does not sink back by itself when the ground falls away.
        m_vCamOffset = point - target;
        m_pCamera->LookAt(x, y + 1.0f, z);
        return;
    }
    // std::clamp is undefined when the lower bound exceeds the upper, hence the std::max: with
    // crossed limits the goal is pinned to the left or bottom one.
    const float goalX = std::clamp(x, m_fCamLeft, std::max(m_fCamLeft, m_fCamRight));
    const float goalY = std::clamp(y + 1.0f, m_fCamBottom, std::max(m_fCamBottom, m_fCamTop));
    const float goalZ = z + m_fCamDistance;
    float cx, cy, cz;
    m_pCamera->GetPosition(cx, cy, cz);
    // Exact comparison works here because the approach step below sets a value equal to its goal
    // once it is close.
    if (cx == goalX && cy == goalY && cz == goalZ) return;
    float rate = 40.0f;
    if (SDK::IEngineInterface::Exists()) rate = SDK::IEngineInterface::GetInstance()->GetLastFPS();
    // The step per frame shrinks as the frame rate grows, so the camera's speed per second stays
    // about equal. The clamp prevents a division by zero and holds the largest step, at 24 frames,
    // to about 0.26 of the distance.
    rate = std::clamp(rate, 24.0f, 400.0f);
    // At 60 frames per second kx is about 0.103 and ky about 0.064. Upward movement is slower
    // still, with ky about 0.039.
    const float kx = 100.0f / rate * 0.0618f;
    float ky = 100.0f / rate * 0.0382f;
    if (goalY > cy) ky *= 0.618f;
    // Moves a value by a fixed share of what remains. That alone would only creep towards the
    // goal, so the last 0.0007 is jumped.
    auto approach = [](float& value, float goal, float k) {
        if (std::fabs(goal - value) < 0.0007f)
            value = goal;
        else
            value += (goal - value) * k;
    };
    approach(cx, goalX, kx);
    auto* player = dynamic_cast<CPlayer*>(me.get());
    // Height is frozen while the player jumps, so the view does not bob with each leap. Once the
    // player drops below the point where the jump began, the camera follows down again.
    if (!(player && player->GetIsJump() && !player->IsBelowJumpStart())) approach(cy, goalY, ky);
    approach(cz, goalZ, kx);
    m_pCamera->SetPosition(cx, cy, cz);
}

void CSceneControl::UpdateCamera(float seconds) {
    // The cast gives null for a missing camera as well as for one of another class, so no separate
    // check is needed.
    if (auto* camera = dynamic_cast<Camera*>(m_pCamera)) camera->UpdateShake(seconds);
}

void CSceneControl::SetupMainLight() {
    SceneManager* scene = Scene();
    if (!scene) return;
    Ogre::SceneManager* ogre = scene->GetOgreSceneManager();
    // Both scene loaders call this, and Ogre throws when a light name is taken twice, so an
    // existing light is left as it is.
    if (ogre->hasLight("dl_main_light")) return;
    Ogre::Light* light = ogre->createLight("dl_main_light");
    light->setType(Ogre::Light::LT_DIRECTIONAL);
    light->setDiffuseColour(Ogre::ColourValue::White);
    light->setSpecularColour(Ogre::ColourValue::White);
    light->setCastShadows(true);
    Ogre::SceneNode* node = ogre->getRootSceneNode()->createChildSceneNode();
    node->attachObject(light);
    node->setDirection(Ogre::Vector3(-1, -1, -1).normalisedCopy(), Ogre::Node::TS_WORLD);
    light->setVisible(true);
    ogre->setShadowColour(Ogre::ColourValue(0.58f, 0.58f, 0.58f, 1.0f));
}

// Loads into the default group ahead of use. A skeleton already registered is not loaded again,
// and an Ogre exception is logged rather than passed on, so a missing file does not stop the
// caller.
void CSceneControl::PreloadSkeleton(const char* file) {
    if (!file || !Ogre::SkeletonManager::getSingletonPtr()) return;
    auto& skeletons = Ogre::SkeletonManager::getSingleton();
    if (skeletons.resourceExists(file, Ogre::RGN_DEFAULT)) {
        DebugPrint2("Load skeleton name is %s, already exist!!\n", file);
        return;
    }
    DebugPrint2("Load skeleton name is %s\n", file);
    try {
        skeletons.load(file, Ogre::RGN_DEFAULT);
    } catch (const Ogre::Exception& e) {
        DebugPrint2("%s\n", e.getDescription().c_str());
    }
}

void CSceneControl::PreloadMesh(const char* file) {
    if (!file || !Ogre::MeshManager::getSingletonPtr()) return;
    auto& meshes = Ogre::MeshManager::getSingleton();
    if (meshes.resourceExists(file, Ogre::RGN_DEFAULT)) {
        DebugPrint2("Load mesh name is %s, already exist!!\n", file);
        return;
    }
    DebugPrint2("Load mesh name is %s\n", file);
    try {
        // Write-only hardware buffers cannot be read back efficiently; the two true flags keep
        // shadow copies in system memory, from which the vertex and index data can be read.
        meshes.load(file, Ogre::RGN_DEFAULT, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY,
                    Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true);
    } catch (const Ogre::Exception& e) {
        DebugPrint2("%s\n", e.getDescription().c_str());
    }
}

float CSceneControl::GetGroundHeight(float x, float z) const {
    SDK::ICollisionManager* collision = SDK::ICollisionManager::GetInstance();
    if (!collision) return 0.0f;
    // Casts from far above the map, so the nearest hit is the topmost surface at this x and z: a
    // roof wins over the floor beneath it. Terrain is asked only when no shape is hit.
    if (const SDK::CollisionPair* hit = collision->RayPickNearest(x, 10000.0f, z, 20000.0f, 0, -1, 0, "default"))
        return hit->contact.y;
    SceneManager* scene = Scene();
    return scene ? scene->GetTerrainHeight(x, z) : 0.0f;
}

float CSceneControl::GetGroundBelow(float x, float y, float z, float reach) const {
    SDK::ICollisionManager* collision = SDK::ICollisionManager::GetInstance();
    if (!collision) return y;
    // Starts half a unit higher so that feet lying on or slightly under a surface still find it,
    // and lengthens the ray by the same amount. With y 10 and reach 3 it runs from 10.5 to 7.
    const SDK::CollisionPair* hit = collision->RayPickNearest(x, y + 0.5f, z, reach + 0.5f, 0, -1, 0, "default");
    return hit ? hit->contact.y : y;
}

// ---- Grid cells

void CSceneControl::UpdateLoadPercent() {
    // The scale is cells per world unit. A grid 200 wide on a map 100 wide gives 2, and 90 rows on
    // a height of 50 give 1.8; both axes then share the mean, 1.9. An axis without a positive size
    // keeps its earlier scale.
    if (m_fMapWidth > 0 && m_fGridWidth > 0) m_fGridScaleX = m_fGridWidth / m_fMapWidth;
    if (m_fMapHeight > 0 && m_fGridHeight > 0) m_fGridScaleY = m_fGridHeight / m_fMapHeight;
    m_fGridScale = (m_fGridScaleX + m_fGridScaleY) * 0.5f;
    // A scale of 0 would put every cell at infinity.
    if (!(m_fGridScale > 0.0f) || !std::isfinite(m_fGridScale)) m_fGridScale = 1.0f;
    DebugPrint2("---->scene percent is :%f \n", double(m_fGridScale));
}

void CSceneControl::GridToWorld(uint16_t column, uint16_t row, float& x, float& y) const {
    // Rows count downwards from the top left corner while y points up, hence the subtraction. With
    // origin (-50, 40) and scale 2, cell (20, 10) lies at (-40, 35).
    x = float(column) / m_fGridScale + m_fOriginX;
    y = m_fOriginY - float(row) / m_fGridScale;
}

void CSceneControl::WorldToGrid(float x, float y, uint16_t& column, uint16_t& row) const {
    // The inverse of GridToWorld, cutting off the fraction: with that origin and scale, (-39.8,
    // 34.9) gives cell (20, 10). The point must lie within the map, because a negative cell wraps:
    // -1 becomes 65535.
    column = static_cast<uint16_t>(static_cast<int32_t>((x - m_fOriginX) * m_fGridScale));
    row = static_cast<uint16_t>(static_cast<int32_t>((m_fOriginY - y) * m_fGridScale));
}

// ---- Maps

bool CSceneControl::ApplyMapLink(int32_t mapId, std::string& sceneName) {
    if (!pUtl) return false;
    MapLinkInfo link;
    // The members below change only after a successful lookup with a scene name, so a failed one
    // leaves the current mode and index as they were.
    if (!pUtl->GetMapLink(mapId, link) || link.szScene.empty()) return false;
    sceneName = link.szScene;
    m_nSceneMode = link.nSceneMode;
    m_nMapIndex = mapId;
    return true;
}

// Removes nothing of an earlier scene; ChangeScene has to run before it. False can also mean a
// scene that is partly loaded, which the next ChangeScene clears away.
bool CSceneControl::LoadScene(int32_t mapId) {
    SceneManager* scene = Scene();
    if (!scene || !pObjectMgr || !pGameCtrl || !pUtl) return false;
    std::string name;
    if (!ApplyMapLink(mapId, name)) return false;

    if (!scene->LoadScene((name + ".osm").c_str(), true)) {
        DebugPrint("LoadScene: the scene file %s.osm did not load\n", name.c_str());
        return false;
    }
    // Recorded as soon as the file is in, before the walk grid can fail, so that ChangeScene knows
    // there are resources to unload.
    m_strSceneName = name;

    // The map's bounds from its two help objects.
    SDK::IEntity* br = scene->FindEntityByOgreName(name + "BR");
    SDK::IEntity* tl = scene->FindEntityByOgreName(name + "TL");
    if (br && tl) {
        br->SetVisible(false);
        tl->SetVisible(false);
        float tx, ty, tz, bx, by, bz;
        HelpObjectPoint(tl, tx, ty, tz);
        HelpObjectPoint(br, bx, by, bz);
        m_fOriginX = tx;
        m_fMapWidth = bx - tx;
        // The top left point is the origin. With TL at (-50, 40) and BR at (50, -10) the side view
        // gets a map of 100 by 50. Mode 2 lies flat, so z takes the place of y and grows from TL
        // to BR.
        if (m_nSceneMode == 2) {
            m_fOriginY = tz;
            m_fMapHeight = bz - tz;
        } else {
            m_fOriginY = ty;
            m_fMapHeight = ty - by;
        }
    } else if (Ogre::LogManager* logs = Ogre::LogManager::getSingletonPtr()) {
        // With both objects absent only BR is named. The load goes on with the bounds the members
        // already hold.
        logs->logMessage(std::string("(Ogre::Exception)\t help object \"") + (br ? "TL" : "BR") + "\" don't exist",
                         Ogre::LML_CRITICAL);
    }

    DebugPrint2("LoadScene %d: %s, bounds %.3f x %.3f from (%.3f, %.3f)\n", int(mapId), name.c_str(),
                double(m_fMapWidth), double(m_fMapHeight), double(m_fOriginX), double(m_fOriginY));
    if (Resource(name + ".cfg")) scene->SetWorldGeometry((name + ".cfg").c_str());
    if (Ogre::MaterialManager::getSingleton().resourceExists(name + "/SkyBox"))
        scene->SetSkyBox(true, (name + "/SkyBox").c_str(), 1);
    // A map without an .ent file is accepted, but one that LoadWalkGrid rejects ends the load
    // before the light, the collision shapes and the configuration.
    if (Resource(name + ".ent") && !LoadWalkGrid((name + ".ent").c_str())) {
        DebugPrint("LoadScene: the walk grid %s.ent does not fit the map\n", name.c_str());
        return false;
    }
    HideFirstPartShadows(scene);
    SetupMainLight();
    // Starting limits for FollowCamera. The help objects below replace left, right and top where
    // the map has them; the bottom stays at 2.
    m_fCamLeft = -100.0f;
    m_fCamRight = 100.0f;
    m_fCamTop = 100.0f;
    m_fCamBottom = 2.0f;

    // Collision layers and help objects: hidden; those with a class become shapes of the default context.
    SDK::ICollisionManager* collision = SDK::ICollisionManager::GetInstance();
    const struct {
        const char* suffix;
        int cls;
    } layers[] = {{"lumian", 4}, {"tizi", 13}, {"feeze", 8}, {"c1", 9}, {"c2", 10}, {"c3", 11}, {"pa", 6}, {"zd", 0}};
    for (const auto& layer : layers) {
        SDK::IEntity* entity = scene->FindEntityByOgreName(name + layer.suffix);
        if (!entity) continue;
        entity->SetVisible(false);
        if (layer.cls && collision) collision->AddEntityShape(entity, layer.cls, "default");
        float x, y, z;
        HelpObjectPoint(entity, x, y, z);
        // The limit is the lowest corner of the object's box, not its centre: a c2 object spanning
        // x 60 to 62 sets the right limit to 60.
        if (layer.cls == 9) m_fCamLeft = x;
        if (layer.cls == 10) m_fCamRight = x;
        if (layer.cls == 11) m_fCamTop = y;
    }
    // Teleport points: a link shape and three particle systems each.
    for (int n = 1; n <= 9; ++n) {
        // Numbers may have gaps, since a missing point is skipped and the search goes on to 9. The
        // effect names add a suffix to the point's name, as in csd2_effect1, which keeps them
        // distinct.
        const std::string pointName = name + "csd" + std::to_string(n);
        SDK::IEntity* point = scene->FindEntityByOgreName(pointName);
        if (!point) continue;
        point->SetVisible(false);
        if (collision) collision->AddEntityShape(point, 5, "default");
        // The effects stand in the middle of the slab the player stands on to switch scenes, so that a player who
        // walks into them is on it.
        float x, y, z;
        SlabTopCentre(point, x, y, z);
        const char* templates[3] = {"SQcs001", "SQcs002", "SQcs003"};
        for (int e = 0; e < 3; ++e) {
            const std::string effect = pointName + "_effect" + std::to_string(e + 1);
            // The try block sits inside the loop, so one effect that Ogre refuses does not cost
            // the point its others or abort the load.
            try {
                if (SDK::IParticleSystem* particle = CreateSceneParticle(scene, effect, templates[e]))
                    if (Ogre::SceneNode* node = particle->GetSceneNode()) node->setPosition(x, y, z);
            } catch (const Ogre::Exception& error) {
                DebugPrint2("%s\n", error.getDescription().c_str());
            }
        }
    }
    gSceneServices.SetupMapsForScene(mapId, m_fMapWidth, m_fMapHeight);
    LoadSceneConfig(mapId);
    return true;
}

void CSceneControl::LoadSceneConfig(int32_t mapId) {
    SDK::IResourceManager* resources = SDK::IResourceManager::GetInstance();
    TiXmlDocument document;
    if (!resources || !resources->Exists("SceneParticles.cfg")) {
        ApplySceneConfig(mapId, SceneConfig());
        return;
    }
    if (!resources->LoadXml("SceneParticles.cfg", document)) {
        // A broken configuration file costs the map its particles, music and fog, not the client.
        DebugPrint("WARNING: SceneParticles.cfg syntax error (%s, line %d)\n", document.ErrorDesc(),
                   document.ErrorRow());
        return;
    }
    ApplySceneConfig(mapId, ParseSceneConfig(document, mapId));
}

void CSceneControl::ApplySceneConfig(int32_t mapId, const SceneConfig& config) {
    SceneManager* scene = Scene();
    if (!scene) return;
    if (!config.hasMap) {
        // Fog is a setting of the scene manager, not an object in the scene, so without this the
        // previous map's fog could remain.
        scene->DisableFog();
        return;
    }
    int counter = 0;
    for (const SceneConfig::Particle& p : config.particles) {
        char particleName[64];
        // The counter rises for skipped entries too, so the number in the name is the entry's
        // place in the configuration: the third particle of map 12 is Particle/Map12/3.
        std::snprintf(particleName, sizeof particleName, "Particle/Map%d/%d", int(mapId), ++counter);
        try {
            SDK::IParticleSystem* particle = CreateSceneParticle(scene, particleName, p.templateName);
            if (!particle) continue;
            Ogre::SceneNode* node = particle->GetSceneNode();
            if (node) node->setPosition(p.x, p.y, p.z);
            auto* camera = dynamic_cast<Camera*>(m_pCamera);
            if (p.follow && node && camera && camera->GetNode()) {
                // Moves with the camera: the node leaves its parent for the camera's node.
                if (node->getParentSceneNode()) node->getParentSceneNode()->removeChild(node);
                // An Ogre node can have one parent only, so it must be detached first. Its
                // position is relative to the parent, so the configured x, y and z now act as an
                // offset from the camera.
                camera->GetNode()->addChild(node);
            }
            AddSceneParticle(particle);
        } catch (const Ogre::Exception& error) {
            DebugPrint2("%s\n", error.getDescription().c_str());
        }
    }
    SDK::ISoundManager* sound = SDK::ISoundManager::GetInstance();
    for (const std::string& music : config.music) {
        const std::string file = ".\\media\\sound\\" + music;
        // A track that is already playing is not started afresh when the next map names the same
        // one.
        if (sound && !sound->IsSameSound(file.c_str(), -1, 0)) sound->PlayStream(file.c_str(), -1, 0);
    }
    for (const SceneConfig::Sound3D& s : config.sounds) {
        const std::string file = ".\\media\\sound\\" + s.file;
        if (sound) sound->Add3DSound(file.c_str(), Ogre::Vector3(s.x, s.y, s.z), s.distance);
    }
    if (!config.hasFog) {
        scene->DisableFog();
        return;
    }
    Ogre::ColourValue colour;
    // Splits the packed value into four channels from 0 to 1; 80FF0000, for example, becomes red 1
    // with alpha of about 0.5.
    colour.setAsARGB(config.fogArgb);
    scene->SetLinearFog(config.fogStart, config.fogEnd, config.fogDensity, colour.r, colour.g, colour.b, colour.a);
    DebugPrint2("scene fog of map %d: %.1f to %.1f, colour %08X\n", int(mapId), double(config.fogStart),
                double(config.fogEnd), unsigned(config.fogArgb));
}

// Works from the users to what they use: queued loads, shapes, objects and markers go first, then
// the Ogre scene, and only then the meshes, skeletons and textures that its entities were drawn
// with. It may also run when no scene is loaded.
void CSceneControl::ChangeScene() {
    // The queued loads hold the objects and entities that go now.
    ClearQueuedModelLoads();
    // A scene whose load failed part way has left objects, records and areas of its own: they all go, loaded or not.
    const bool sceneLoaded = !m_strSceneName.empty();
    gbEditBoxFocused = false;
    REPORTED_STEP(if (SDK::ICollisionManager* collision = SDK::ICollisionManager::GetInstance())
                      collision->ClearContext("default"));
    REPORTED_STEP(if (std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr) {
        if (auto* player = dynamic_cast<CPlayer*>(me.get())) player->ResetAction();
        me->PlayMotion(1001, 1, true, 0);
    });
    REPORTED_STEP(if (pObjectMgr) {
        pObjectMgr->RemoveAllObject();
        DebugPrint2("pObjectMgr->RemoveAllObject()\n");
    });
    REPORTED_STEP(g_vecSceneNpcIds.clear(); m_vecSceneNpc.clear(); gSceneServices.ClearMapMarkers();
                  gSceneServices.HideAllSquadMarkers());
    REPORTED_STEP(if (SDK::ISoundManager* sound = SDK::ISoundManager::GetInstance()) sound->Clear3DSounds();
                  DebugPrint2("UnloadSceneSound\n"));
    REPORTED_STEP(if (pGameCtrl) pGameCtrl->ClearSceneSounds(); DebugPrint2("ClearMonster\n"));
    REPORTED_STEP(if (pGameCtrl) pGameCtrl->ClearPlayerInfos(); DebugPrint2("ClearAllSceneRole\n"));
    REPORTED_STEP(gSceneServices.ClearAllMapItem(); DebugPrint2("ClearAllMapItem\n"));
    REPORTED_STEP(if (pGameCtrl) pGameCtrl->ClearMapItemList(); DebugPrint2("ClearCollItemList\n"));
    REPORTED_STEP(if (pGameCtrl) pGameCtrl->ClearBuffIcons(); DebugPrint2("ClearBuffUI\n"));
    // These entries refer to particle systems of the scene, so the list is emptied before
    // ClearScene runs.
    m_vecSceneParticle.clear();
    REPORTED_STEP(gSceneServices.ClearEventAreas(); DebugPrint2("ClearEventUI\n"));
    REPORTED_STEP(gSceneServices.ClearTransferChatMap(); DebugPrint2("ClearTransferChatMap\n"));
    REPORTED_STEP(StickToMouse(0));
    REPORTED_STEP(if (SceneManager* scene = Scene()) {
        scene->ClearAnimations();
        scene->ClearScene();
        DebugPrint2("pSceneMgr->ClearScene()\n");
    });
    // Nothing loaded yet: the engine's resources (the interface's among them) stay as they are.
    if (sceneLoaded)
        REPORTED_STEP({
            // The next scene's meshes and skeletons load afresh; materials and textures that can reload do so on use.
            if (Ogre::MeshManager::getSingletonPtr()) Ogre::MeshManager::getSingleton().removeAll();
            if (Ogre::SkeletonManager::getSingletonPtr()) Ogre::SkeletonManager::getSingleton().removeAll();
            // Only the scene's group: the interface's textures are its own and would not load again.
            for (Ogre::ResourceManager* manager :
                 {static_cast<Ogre::ResourceManager*>(Ogre::MaterialManager::getSingletonPtr()),
                  static_cast<Ogre::ResourceManager*>(Ogre::TextureManager::getSingletonPtr())})
                if (manager) UnloadReloadableOfGroup(*manager, Ogre::RGN_DEFAULT);
        });
    // Has to follow the removal above, which would otherwise throw these out again. When no scene
    // was loaded nothing was removed, and files already present are skipped.
    REPORTED_STEP({
        for (const char* skeleton : {"MMSkel.skeleton", "GGSkel.skeleton", "HairSkelB.skeleton", "HairSkelA.skeleton",
                                     "PfSkelA.skeleton", "PfSkelB.skeleton"})
            PreloadSkeleton(skeleton);
        for (const char* mesh : {"GGBody.mesh", "MMBody.mesh", "W_1001.mesh", "M_1001.mesh"})
            PreloadMesh(mesh);
    });
    REPORTED_STEP(if (SDK::IEngineInterface::Exists()) SDK::IEngineInterface::GetInstance()->EnableShadows(true));
    // An empty name marks that no scene is loaded, so a second call in a row leaves the engine's
    // resources alone.
    m_strSceneName.clear();
}

bool CSceneControl::LoadSelectScene(int32_t room) {
    // False here means the room is already current, not that something failed. This and the next
    // check come before ChangeScene, so a refused call leaves the present scene intact.
    if (room == m_nMapIndex) return false;
    SceneManager* scene = Scene();
    if (!scene || !pObjectMgr || !pGameCtrl || !pUtl) return false;
    ChangeScene();
    m_nSceneMode = 0;
    char name[32];
    std::snprintf(name, sizeof name, "Sqma_%d", int(room));
    if (!scene->LoadScene((std::string(name) + ".osm").c_str(), true)) {
        DebugPrint("LoadSelectScene: the room %s.osm did not load\n", name);
        // The old scene is gone by now, but m_nMapIndex has not changed yet, so another call for
        // the same room is not turned away by the check at the top.
        return false;
    }
    m_strSceneName = name;
    m_nMapIndex = room;
    // Used when the room has no camera object: the view then starts from the world's origin.
    Ogre::Vector3 cameraPoint = Ogre::Vector3::ZERO;
    if (SDK::IEntity* stand = scene->FindEntityByOgreName(std::string(name) + "_renb")) {
        m_vSelectStandPos = stand->GetPositionVector();
        stand->SetVisible(false);
    }
    if (SDK::IEntity* eye = scene->FindEntityByOgreName(std::string(name) + "_xianjib")) {
        cameraPoint = eye->GetPositionVector();
        eye->SetVisible(false);
    }
    if (m_pCamera) {
        m_pCamera->SetPosition(cameraPoint.x, cameraPoint.y, cameraPoint.z);
        m_pCamera->LookAt(m_vSelectStandPos.x, m_vSelectStandPos.y + 1.0f, m_vSelectStandPos.z);
    }
    LoadSceneConfig(room);
    SetupMainLight();
    return true;
}

// Takes the map from m_nMapIndex, which must be set beforehand; the arguments are the cell to
// frame.
bool CSceneControl::EnterMapScene(uint16_t gridX, uint16_t gridY) {
    if (!LoadScene(m_nMapIndex)) {
        DebugPrint("EnterScene: map %d did not load\n", int(m_nMapIndex));
        return false;
    }
    UpdateLoadPercent();
    float x = 0.0f, y = 0.0f;
    GridToWorld(gridX, gridY, x, y);
    // Places the camera at the entry cell at once instead of letting FollowCamera glide there.
    // Passing the point means the player need not have been placed yet.
    ResetCamera(x, y, 0.0f);
    return true;
}

namespace {
constexpr const char* kNoticeWhite = "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF";
// The quest talk, the delete box, pet hatching and combining, the craft-level dialog, enhancement, trade and the pet
// release panel: the server would lose their state across a scene change.
constexpr const char* kBlockingWindows[] = {"QUEST/DLG", "DEL/WND",      "DLG/PET_FUHUA", "DLG/PET_HECHENG",
                                            "EquipGF",   "DLG/EQUIP_QH", "DLG/JoY",       "DLG/PetFS"};
} // namespace

// Not a pure query: it shows a notice when it returns false. It stops at the first visible window,
// so several open ones give one notice. A window that does not exist counts as closed, and without
// a GUI nothing blocks.
bool NoBlockingDialogOpen() {
    if (!gpGUI) return true;
    for (const char* name : kBlockingWindows) {
        CEGUI::Window* window = gpGUI->GetWindow(name);
        if (!window || !window->isVisible()) continue;
        gSceneServices.ShowNoticeText(GetErrorText(1000105), kNoticeWhite);
        return false;
    }
    return true;
}
