/*
 * Moves and turns an Ogre camera through a scene node that carries it, while lens settings such as
 * clipping, field of view and projection go straight to the Ogre camera. ResetNode builds that
 * node at construction, and the movement calls look it up through GetNode each time, so they do
 * nothing while the camera is detached. FollowEntity rehangs the node below an entity, and
 * AttachToNode hangs other nodes below the camera's. A single shake state is shared by all
 * cameras: Shake starts it, and UpdateShake must be called regularly to advance it and shift the
 * node.
 */
#include "engine/Camera.h"

#include "engine/EngineInterface.h"
#include "engine/Entity.h"
#include "engine/SceneManager.h"
#include "core/DebugLog.h"

#include <CEGUI/System.h>
#include <Ogre.h>

#include <cmath>

namespace {

// One shake for the whole client, shared by every camera.
struct ShakeState {
    int mode = 0;
    // Strength of the current swing; UpdateShake recomputes it at each turn.
    float amplitude = 0.0f;
    float initialAmplitude = 0.0f;
    float duration = 0.0f; // 0: no shake running
    // In radians per second, as it goes straight into the sine: 31.4 changes direction about every
    // 0.1 seconds.
    float frequency = 0.0f;
    float elapsed = 0.0f;
    // The offset at the last turn, not at the last update; its sign tells which side the shake is
    // on.
    float lastOffset = 0.0f;
};
ShakeState g_shake;

} // namespace

Camera::Camera(Ogre::Camera* camera, Ogre::SceneManager* sceneManager, bool setLodBias)
    : m_pOgreCamera(camera), m_pSceneManager(sceneManager) {
    if (!m_pOgreCamera) pErrorReporter->ReportAssert("pCamera", __FILE__, __LINE__, true);
    if (setLodBias) m_pOgreCamera->setLodBias(1.0f);
    ResetNode();
}

Ogre::SceneNode* Camera::GetNode() const {
    return m_pOgreCamera->getParentSceneNode();
}

// Also undoes FollowEntity, since the new node hangs under the root again. Nodes hung below the
// old one by AttachToNode lose their parent and must be attached again.
void Camera::ResetNode() {
    if (!m_pSceneManager) return;
    const std::string& name = m_pOgreCamera->getName();
    if (m_pOgreCamera->isAttached()) m_pOgreCamera->detachFromParent();
    // Node names are unique within a scene manager, so the old node has to go before one of the
    // same name can be created.
    if (m_pSceneManager->hasSceneNode(name)) {
        Ogre::SceneNode* old = m_pSceneManager->getSceneNode(name);
        if (old->getParent()) old->getParent()->removeChild(old);
        m_pSceneManager->destroySceneNode(old);
    }
    Ogre::SceneNode* node = m_pSceneManager->getRootSceneNode()->createChildSceneNode(name);
    node->attachObject(m_pOgreCamera);
}

// The given node becomes a child of the camera's node, not the other way round, so it moves and
// turns with the camera.
void Camera::AttachToNode(Ogre::SceneNode* node) {
    if (!node) pErrorReporter->ReportAssert("pNode", __FILE__, __LINE__, true);
    Ogre::SceneNode* mine = GetNode();
    if (!mine) pErrorReporter->ReportAssert("pMyNode", __FILE__, __LINE__, true);
    // Ogre refuses to add a node that still has a parent.
    if (node->getParent()) node->getParent()->removeChild(node);
    mine->addChild(node);
}

// Relative to the parent node: a world position under the root, but an offset from the entity
// after FollowEntity.
void Camera::SetPosition(float x, float y, float z) {
    if (Ogre::SceneNode* node = GetNode()) node->setPosition(x, y, z);
}

// Leaves the three values untouched when the camera has no node, so callers should initialise
// them.
void Camera::GetPosition(float& x, float& y, float& z) {
    if (Ogre::SceneNode* node = GetNode()) {
        const Ogre::Vector3& p = node->getPosition();
        x = p.x, y = p.y, z = p.z;
    }
}

// The derived direction is in world space and includes the turns of all parent nodes, unlike the
// position from GetPosition.
void Camera::GetDirection(float& x, float& y, float& z) {
    const Ogre::Vector3 d = m_pOgreCamera->getDerivedDirection();
    x = d.x, y = d.y, z = d.z;
}

void Camera::SetDirection(float x, float y, float z) {
    Ogre::SceneNode* node = GetNode();
    if (!node) return;
    node->setDirection(x, y, z, Ogre::Node::TS_WORLD);
}

void Camera::LookAt(float x, float y, float z) {
    Ogre::SceneNode* node = GetNode();
    if (node) node->lookAt(Ogre::Vector3(x, y, z), Ogre::Node::TS_WORLD);
}

// The node keeps its local position and orientation, which now count from the entity's node.
// Without an entity, or one without a scene node, it stays out of the scene graph until it is
// followed or reset again.
void Camera::FollowEntity(SDK::IEntity* entity) {
    Ogre::SceneNode* node = GetNode();
    if (!node) return;
    if (node->getParent()) node->getParent()->removeChild(node);
    if (entity && entity->GetSceneNode()) entity->GetSceneNode()->addChild(node);
}

float Camera::GetFarClipDistance() {
    return m_pOgreCamera->getFarClipDistance();
}
void Camera::SetFarClipDistance(float distance) {
    m_pOgreCamera->setFarClipDistance(distance);
}

// The camera turns about its own node: in 1.12 a camera's orientation is its node's.
void Camera::Pitch(float degrees) {
    if (Ogre::SceneNode* node = GetNode()) node->pitch(Ogre::Degree(degrees), Ogre::Node::TS_LOCAL);
}

// Turns about the world's vertical axis, so a camera that is pitched down keeps a level horizon.
// YawNode turns about the node's own tilted axis instead.
void Camera::Yaw(float degrees) {
    if (Ogre::SceneNode* node = GetNode()) {
        // The fixed axis also governs later SetDirection and LookAt calls, which then keep the
        // camera upright.
        node->setFixedYawAxis(true, Ogre::Vector3::UNIT_Y);
        node->yaw(Ogre::Degree(degrees), Ogre::Node::TS_WORLD);
    }
}

void Camera::Roll(float degrees) {
    if (Ogre::SceneNode* node = GetNode()) node->roll(Ogre::Degree(degrees), Ogre::Node::TS_LOCAL);
}

void Camera::PitchNode(float degrees) {
    Pitch(degrees);
}
void Camera::YawNode(float degrees) {
    if (Ogre::SceneNode* node = GetNode()) node->yaw(Ogre::Degree(degrees), Ogre::Node::TS_LOCAL);
}
void Camera::RollNode(float degrees) {
    Roll(degrees);
}

void Camera::ResetOrientation() {
    if (Ogre::SceneNode* node = GetNode()) node->setOrientation(Ogre::Quaternion::IDENTITY);
}

void Camera::ResetPosition() {
    // The camera sits at its node's origin; there is no separate camera offset in 1.12.
}

void Camera::TranslateNode(float x, float y, float z, bool local) {
    if (Ogre::SceneNode* node = GetNode())
        node->translate(x, y, z, local ? Ogre::Node::TS_LOCAL : Ogre::Node::TS_PARENT);
}

void Camera::SetAspectRatio(float ratio) {
    m_pOgreCamera->setAspectRatio(ratio);
}
void Camera::SetFOV(float degrees) {
    m_pOgreCamera->setFOVy(Ogre::Degree(degrees));
}

void Camera::Resize(int width, int height) {
    // A zero height would divide by zero in the aspect ratio below.
    if (width <= 0 || height <= 0) return;
    m_pOgreCamera->setAspectRatio(float(width) / float(height));
    Ogre::Root* root = Ogre::Root::getSingletonPtr();
    if (!root) pErrorReporter->ReportAssert("pRoot", __FILE__, __LINE__, true);
    Ogre::RenderWindow* window =
        SceneManager::GetInstancePtr() ? SceneManager::GetInstancePtr()->GetRenderWindow() : nullptr;
    // The lookup by name yields a general render target, hence the cast; it serves when the scene
    // manager does not exist or has no window.
    if (!window) window = dynamic_cast<Ogre::RenderWindow*>(root->getRenderTarget(SDK::kRenderWindowName));
    if (!window) pErrorReporter->ReportAssert("pRenderWnd", __FILE__, __LINE__, true);
    window->resize(unsigned(width), unsigned(height));
    window->windowMovedOrResized();
    // The GUI keeps its own display size and has to be told, or its layout would stay at the old
    // one.
    if (CEGUI::System* gui = CEGUI::System::getSingletonPtr())
        gui->notifyDisplaySizeChanged(CEGUI::Sizef(float(width), float(height)));
}

void Camera::SetWireframe(bool on) {
    m_pOgreCamera->setPolygonMode(on ? Ogre::PM_WIREFRAME : Ogre::PM_SOLID);
}
bool Camera::IsSolid() {
    return m_pOgreCamera->getPolygonMode() == Ogre::PM_SOLID;
}

void Camera::SetPerspective(bool on) {
    m_pOgreCamera->setProjectionType(on ? Ogre::PT_PERSPECTIVE : Ogre::PT_ORTHOGRAPHIC);
}

bool Camera::IsPointVisible(const Ogre::Vector3& point) {
    return m_pOgreCamera->isVisible(point);
}

// Tests the world box of the entity's node against the view frustum only; an entity hidden behind
// a wall still counts as visible.
bool Camera::IsEntityVisible(SDK::IEntity* entity) {
    if (!entity || !entity->GetSceneNode()) return false;
    return m_pOgreCamera->isVisible(entity->GetSceneNode()->_getWorldAABB());
}

void Camera::CopySettingsFrom(SDK::ICamera* other) {
    if (!other || !other->GetOgreCamera()) return;
    Ogre::Camera* from = other->GetOgreCamera();
    m_pOgreCamera->setNearClipDistance(from->getNearClipDistance());
    m_pOgreCamera->setFarClipDistance(from->getFarClipDistance());
    m_pOgreCamera->setAspectRatio(from->getAspectRatio());
    m_pOgreCamera->setFOVy(from->getFOVy());
}

void Camera::SetClipAndFov(float nearClip, float farClip, float aspect, float fovRadians) {
    if (nearClip != 0) m_pOgreCamera->setNearClipDistance(nearClip);
    // Ogre takes a far distance of 0 as infinite, so that can only be set through
    // SetFarClipDistance.
    if (farClip != 0) m_pOgreCamera->setFarClipDistance(farClip);
    if (aspect != 0) m_pOgreCamera->setAspectRatio(aspect);
    if (fovRadians != 0) m_pOgreCamera->setFOVy(Ogre::Radian(fovRadians));
}

void Camera::Shake(int mode, float amplitude, float duration, float frequency) {
    if (g_shake.duration != 0) return;
    // The amplitude goes in twice: one copy shrinks, the other stays as the base for each new
    // value.
    g_shake = ShakeState{mode, amplitude, amplitude, duration, frequency, 0.0f, 0.0f};
}

bool Camera::IsShaking() {
    return g_shake.duration != 0;
}
void Camera::StopShake() {
    g_shake = ShakeState{};
}

// Each call advances the shared clock, so updating two cameras in one frame runs the shake twice
// as fast.
void Camera::UpdateShake(float seconds) {
    if (g_shake.duration == 0) return;
    g_shake.elapsed += seconds;
    const float offset = std::sin(g_shake.frequency * g_shake.elapsed) * g_shake.amplitude;
    // The first swing counts as a turn too; otherwise the amplitude would never start shrinking.
    const bool turned = (g_shake.lastOffset <= 0 && offset > 0) || (g_shake.lastOffset >= 0 && offset < 0);
    if (turned) {
        g_shake.lastOffset = offset;
        // Scales by the seconds left, not by a fraction: with duration 0.5 and amplitude 2, a turn
        // at 0.1 gives 0.4 * 2 = 0.8. The offset already computed for this update keeps the old
        // strength.
        g_shake.amplitude = std::max(0.0f, g_shake.duration - g_shake.elapsed) * g_shake.initialAmplitude;
    }
    // The strength reaches 0 at the first turn at or after the duration, so a shake may run
    // slightly longer than asked, up to the end of its swing.
    if (g_shake.amplitude == 0) {
        g_shake.duration = 0;
        return;
    }
    Ogre::SceneNode* node = GetNode();
    if (!node) return;
    Ogre::Vector3 position = node->getPosition();
    // A mode outside 0 to 2 shakes along y.
    position[g_shake.mode >= 0 && g_shake.mode <= 2 ? g_shake.mode : 1] += offset;
    node->setPosition(position);
}
