#include "world/SceneControl.h"

#include "engine/Camera.h"
#include "engine/CollisionManager.h"
#include "engine/EngineInterface.h"
#include "engine/ResourceManager.h"
#include "engine/SceneManager.h"
#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/Utility.h"

#include <Ogre.h>

#include <cmath>

CSceneControl* pSceneCtrl = nullptr;

namespace {

// Where the side view stands when the map gives no camera distance.
constexpr float kFallbackCamDistance = 14.0f;

SDK::ISceneManager* Scene() {
    SDK::ISceneManager* scene = SDK::ISceneManager::GetInstance();
    return scene && scene->GetOgreSceneManager() ? scene : nullptr;
}

// Where a help object stands: the lowest corner of what it shows (its mesh may carry its place in the vertices),
// else its node's position.
void HelpObjectPoint(SDK::IEntity* entity, float& x, float& y, float& z) {
    entity->GetPosition(x, y, z);
    Ogre::SceneNode* node = entity->GetSceneNode();
    if (!node || node->numAttachedObjects() == 0) return;
    node->_update(true, false);
    const Ogre::AxisAlignedBox box = node->getAttachedObject(0)->getWorldBoundingBox(true);
    if (box.isFinite()) {
        x = box.getMinimum().x;
        y = box.getMinimum().y;
        z = box.getMinimum().z;
    }
}

// The interface draws after the scene with its own clipping rectangles and leaves the last one set; the scene's
// viewport must start unclipped, or only the last interface window's rectangle of it would be drawn.
class SceneViewportListener : public Ogre::RenderTargetListener {
public:
    void preViewportUpdate(const Ogre::RenderTargetViewportEvent&) override {
        if (Ogre::RenderSystem* system = Ogre::Root::getSingleton().getRenderSystem()) system->setScissorTest(false);
    }
};

} // namespace

CSceneControl::CSceneControl() {
    pSceneCtrl = this;
}

CSceneControl::~CSceneControl() {
    if (pSceneCtrl == this) pSceneCtrl = nullptr;
}

CSceneControl* CSceneControl::GetInstancePtr() {
    return pSceneCtrl;
}

void CSceneControl::CreateCamera() {
    m_bHasCamera = true;
    if (m_pCamera) return;
    SDK::ISceneManager* scene = Scene();
    if (!scene) return;
    SDK::IEngineInterface* engine = SDK::IEngineInterface::GetInstance();
    engine->EnableShadows(false);
    m_pCamera = scene->CreateCamera("main_camera", 1.0f, 1000.0f);
    static SceneViewportListener listener;
    if (Ogre::RenderWindow* window = engine->GetRenderWindow()) window->addListener(&listener);
    if (m_pCamera && engine->GetHeight() > 0)
        m_pCamera->SetAspectRatio(float(engine->GetWidth()) / float(engine->GetHeight()));
}

void CSceneControl::ResizeCamera(int width, int height) {
    if (m_pCamera && width > 0 && height > 0) m_pCamera->SetAspectRatio(float(width) / float(height));
}

void CSceneControl::SelectObject(unsigned, void*, int, int) {}
void CSceneControl::ClearSelectedTarget() {}
void CSceneControl::LoadSelectScene(int) {}

void CSceneControl::ChangeScene() {
    // Nothing loaded yet: the engine's resources (the interface's among them) stay as they are.
    if (m_strSceneName.empty()) return;
    try {
        if (SDK::ICollisionManager* collision = SDK::ICollisionManager::GetInstance())
            collision->ClearContext("default");
    }
    CATCH_REPORT()
    try {
        if (SDK::ISceneManager* scene = Scene()) {
            scene->ClearAnimations();
            scene->ClearScene();
            DebugPrint2("pSceneMgr->ClearScene()\n");
        }
    }
    CATCH_REPORT()
    m_strSceneName.clear();
}

void CSceneControl::EndLoading() {}

void CSceneControl::UpdateCamera(float) {}

bool CSceneControl::LoadScene(int32_t mapId) {
    SDK::ISceneManager* scene = Scene();
    if (!scene || !pUtl) return false;
    MapLinkInfo link;
    if (!pUtl->GetMapLink(mapId, link) || link.szScene.empty()) return false;
    const std::string& name = link.szScene;
    m_nSceneMode = link.nSceneMode;
    m_nMapIndex = mapId;

    if (!scene->LoadScene((name + ".osm").c_str(), true)) {
        DebugPrint("LoadScene: the scene file %s.osm did not load\n", name.c_str());
        return false;
    }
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
        if (m_nSceneMode == 2) {
            m_fOriginY = tz;
            m_fMapHeight = bz - tz;
        } else {
            m_fOriginY = ty;
            m_fMapHeight = ty - by;
        }
    } else if (Ogre::LogManager* logs = Ogre::LogManager::getSingletonPtr()) {
        logs->logMessage(std::string("(Ogre::Exception)\t help object \"") + (br ? "TL" : "BR") + "\" don't exist",
                         Ogre::LML_CRITICAL);
    }

    SDK::IResourceManager* resources = SDK::IResourceManager::GetInstance();
    if (resources && resources->Exists((name + ".cfg").c_str())) scene->SetWorldGeometry((name + ".cfg").c_str());
    if (Ogre::MaterialManager::getSingleton().resourceExists(name + "/SkyBox"))
        scene->SetSkyBox(true, (name + "/SkyBox").c_str(), 1);

    SetupMainLight();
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
        if (layer.cls == 9) m_fCamLeft = x;
        if (layer.cls == 10) m_fCamRight = x;
        if (layer.cls == 11) m_fCamTop = y;
    }
    for (int n = 1; n <= 9; ++n) {
        SDK::IEntity* point = scene->FindEntityByOgreName(name + "csd" + std::to_string(n));
        if (!point) continue;
        point->SetVisible(false);
        if (collision) collision->AddEntityShape(point, 5, "default");
    }
    DebugPrint2("LoadScene %d: %s, bounds %.1f x %.1f from (%.1f, %.1f)\n", int(mapId), name.c_str(),
                double(m_fMapWidth), double(m_fMapHeight), double(m_fOriginX), double(m_fOriginY));
    return true;
}

void CSceneControl::UpdateLoadPercent() {
    if (m_fMapWidth > 0 && m_fGridWidth > 0) m_fGridScaleX = m_fGridWidth / m_fMapWidth;
    if (m_fMapHeight > 0 && m_fGridHeight > 0) m_fGridScaleY = m_fGridHeight / m_fMapHeight;
    m_fGridScale = (m_fGridScaleX + m_fGridScaleY) * 0.5f;
    // A scale of 0 would put every cell at infinity.
    if (!(m_fGridScale > 0.0f) || !std::isfinite(m_fGridScale)) m_fGridScale = 1.0f;
    DebugPrint2("---->scene percent is :%f \n", double(m_fGridScale));
}

void CSceneControl::GridToWorld(uint16_t column, uint16_t row, float& x, float& y) const {
    x = float(column) / m_fGridScale + m_fOriginX;
    y = m_fOriginY - float(row) / m_fGridScale;
}

void CSceneControl::WorldToGrid(float x, float y, uint16_t& column, uint16_t& row) const {
    column = static_cast<uint16_t>(static_cast<int32_t>((x - m_fOriginX) * m_fGridScale));
    row = static_cast<uint16_t>(static_cast<int32_t>((m_fOriginY - y) * m_fGridScale));
}

bool CSceneControl::LoadBigMapCamera(int32_t mapId, float& cameraNear, float& cameraFar, float& cameraDefault) {
    static CDcDatabase map;
    if (!map.IsOpen() && !map.Open("Map.dc", DC_OPEN_READONLY, false)) return false;
    CDcStatement statement;
    if (!map.Prepare("select camera_near, camera_far, camera_default From BigMap Where MapIndex = ?1", statement) ||
        !statement.BindInt(1, mapId) || !statement.Step())
        return false;
    cameraNear = statement.GetFloat();
    cameraFar = statement.GetFloat();
    cameraDefault = statement.GetFloat();
    return true;
}

void CSceneControl::ResetCamera(float x, float y, float z) {
    if (!m_pCamera) return;
    if (y < m_fCamBottom) y = m_fCamBottom;
    if (m_fCamDistance == 0.0f) {
        float cameraNear = 0, cameraFar = 0, cameraDefault = 0;
        if (LoadBigMapCamera(m_nMapIndex, cameraNear, cameraFar, cameraDefault)) m_fCamDistance = cameraDefault;
        // A distance of 0 would put the camera inside the player.
        if (!(m_fCamDistance > 0.0f)) m_fCamDistance = kFallbackCamDistance;
    }
    m_pCamera->SetPosition(x, y + 1.0f, z + m_fCamDistance);
    m_pCamera->LookAt(x, y + 1.0f, z);
}

void CSceneControl::SetupMainLight() {
    SDK::ISceneManager* scene = Scene();
    if (!scene) return;
    Ogre::SceneManager* ogre = scene->GetOgreSceneManager();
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

bool CSceneControl::EnterMapScene(uint16_t gridX, uint16_t gridY) {
    if (!LoadScene(m_nMapIndex)) {
        DebugPrint("EnterScene: map %d did not load\n", int(m_nMapIndex));
        return false;
    }
    UpdateLoadPercent();
    float x = 0.0f, y = 0.0f;
    GridToWorld(gridX, gridY, x, y);
    const float height = y;
    ResetCamera(x, height, 0.0f);
    DebugPrint2("EnterScene: map %d, cell (%u, %u) at (%.2f, %.2f)\n", int(m_nMapIndex), unsigned(gridX),
                unsigned(gridY), double(x), double(height));
    return true;
}
