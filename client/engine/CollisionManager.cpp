/*
 * Registers entity meshes as collision shapes and answers ray, sphere and contact queries against
 * them. One manager and one collision world are reached through globals, and the world has to
 * exist before contexts, rules or shapes can be made. AddEntityShape copies an entity's triangles
 * into an object named after the entity, and that name links later removals, reports and picks
 * back to it. Queries look up their context by name, reset it and run the check. Results come back
 * as pairs that point into the world, or as copied report arrays that the caller returns through
 * FreeResults.
 */
#include "engine/CollisionManager.h"

#include "engine/Camera.h"
#include "engine/SceneManager.h"
#include "core/DebugLog.h"

#include "platform/opcode/Opcode.h"

#include <Ogre.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

CollisionManager* g_pCollisionManager = nullptr;
// Owns the world made by CreateWorld. Other code goes through World(), which also finds one that
// was created elsewhere.
std::unique_ptr<opcode::CollisionManager> g_world;

opcode::CollisionManager* World() {
    return opcode::CollisionManager::getSingletonPtr();
}

void FillReport(SDK::CollisionReport& report, const opcode::CollisionPair& pair) {
    // Zeroing first leaves the name an empty string when the pair has no object.
    std::memset(&report, 0, sizeof report);
    report.x = pair.contact.x;
    report.y = pair.contact.y;
    report.z = pair.contact.z;
    report.distance = pair.distance;
    // A size of 255 keeps at most 254 characters plus the terminator; longer names are cut.
    if (pair.thisObject) std::snprintf(report.name, 255, "%s", pair.thisObject->getName().c_str());
}

// One report per pair in the same order, or null for no pairs. The array comes from new[] and
// belongs to the caller until FreeResults.
SDK::CollisionReport* MakeReports(const std::vector<opcode::CollisionPair>& pairs) {
    if (pairs.empty()) return nullptr;
    auto* reports = new SDK::CollisionReport[pairs.size()];
    for (size_t i = 0; i < pairs.size(); ++i)
        FillReport(reports[i], pairs[i]);
    return reports;
}

} // namespace

int SDK::CollisionClassOf(const CollisionPair& pair) {
    if (!pair.thisObject) return -1;
    const std::string& name = pair.thisObject->getCollClass();
    char* end = nullptr;
    const long value = std::strtol(name.c_str(), &end, 10);
    // The whole text must be a number: "13" gives 13, while "13a" stops at the letter and gives
    // -1. Empty text needs its own test, because there the end pointer also stands on the
    // terminator.
    return name.empty() || *end ? -1 : int(value);
}

SDK::ICollisionManager* SDK::ICollisionManager::GetInstance() {
    // The result of new is not needed here, since the constructor stores itself in the global.
    if (!g_pCollisionManager) new CollisionManager();
    return g_pCollisionManager;
}

void CollisionManager::CreateWorld() {
    if (!World()) g_world = std::make_unique<opcode::CollisionManager>();
}

// Static, so it reaches the lists through the global manager. The stored pairs point at objects of
// the world and must be dropped before it goes. Collision classes, pair rules and contexts go with
// the world and have to be set up again after the next CreateWorld.
void CollisionManager::DestroyWorld() {
    if (g_pCollisionManager) {
        g_pCollisionManager->m_lstDefault.clear();
        g_pCollisionManager->m_vecPairs.clear();
    }
    g_world.reset();
}

CollisionManager::CollisionManager() {
    g_pCollisionManager = this;
    // The collision world needs nothing of Ogre, so the first use makes it when the engine start has not.
    CreateWorld();
    // Called for its effect: it creates the default context, which needs the world from the line
    // above.
    Context("default");
}

CollisionManager::~CollisionManager() {
    // A manager constructed later has taken over the global, and destroying the older one must not
    // clear it. The world is left alone.
    if (g_pCollisionManager == this) g_pCollisionManager = nullptr;
}

// Finds a context or creates it, so even a query with a new name makes an empty context. Null only
// without a world or a name.
opcode::CollisionContext* CollisionManager::Context(const char* name) {
    opcode::CollisionManager* world = World();
    if (!world || !name) return nullptr;
    try {
        return world->getContext(name);
    } catch (const opcode::UnknownContext&) {
        // An unknown name is the normal path on first use; the text tells a reader of the log that
        // the exception just above was caught.
        DebugPrintUtf8("上面的异常已捕获\n");
        return world->createContext(name);
    }
}

void CollisionManager::AddCollisionClass(const char* name) {
    if (World() && name) World()->addCollClass(name);
}

// The exact, quick, contact and box setters differ only in the kind of test they record for a pair
// of classes. Without a world or with a null name the rule is dropped, not kept for later.
void CollisionManager::SetCollisionExact(const char* a, const char* b) {
    if (World() && a && b) World()->addCollType(a, b, opcode::COLLTYPE_EXACT);
}

void CollisionManager::SetCollisionQuick(const char* a, const char* b) {
    if (World() && a && b) World()->addCollType(a, b, opcode::COLLTYPE_QUICK);
}

void CollisionManager::SetCollisionContact(const char* a, const char* b) {
    if (World() && a && b) World()->addCollType(a, b, opcode::COLLTYPE_CONTACT);
}

void CollisionManager::SetCollisionBox(const char* a, const char* b) {
    if (World() && a && b) World()->addCollType(a, b, opcode::COLLTYPE_BBOX);
}

void CollisionManager::AddEntityShape(SDK::IEntity* entity, int collisionClass, const char* contextName) {
    // Only the first four letters are compared; a context whose name does not start with "defa" is
    // ignored silently.
    if (!World() || !entity || !contextName || std::strncmp(contextName, "defa", 4) != 0) return;
    opcode::CollisionContext* context = Context(contextName);
    opcode::TriangleShape* shape = World()->createShape(entity->GetName());
    SDK::IMesh* body = entity->GetPart(0);
    if (!body || entity->GetPartCount() < 1) {
        DebugPrintUtf8("场的OSM文件有错..对应的MESH文件找不到\n");
        pErrorReporter->ReportAssert("entity->GetPartCount() > 0", __FILE__, __LINE__, true);
        return;
    }
    // Scene entities stand still, so their triangles are taken once, in world space.
    Ogre::Entity* ogreEntity = body->GetOgreEntity();
    // Brings the node's world transform up to date first; an entity placed since the last frame
    // would otherwise be captured at its old place.
    if (ogreEntity->getParentNode()) ogreEntity->getParentNode()->_update(true, true);
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    engine::CollectTriangles(ogreEntity, true, vertices, indices);
    // Three floats make one vertex, so 12 floats are passed as 4 vertices, while the indices are
    // passed by their full count.
    shape->load(vertices.data(), vertices.size() / 3, indices.data(), indices.size());
    opcode::CollisionObject* object = context->createObject(entity->GetName());
    // Stored as decimal text, which CollisionClassOf turns back into the number.
    object->setCollClass(std::to_string(collisionClass));
    object->setShape(shape);
    context->addObject(object);
    // Adding an entity again must not list it twice.
    if (std::find(m_lstDefault.begin(), m_lstDefault.end(), entity) == m_lstDefault.end())
        m_lstDefault.push_back(entity);
}

void CollisionManager::RemoveEntityShape(SDK::IEntity* entity, const char* contextName) {
    if (!World() || !entity) return;
    opcode::CollisionContext* context = Context(contextName);
    if (!context) return;
    opcode::CollisionObject* object = context->getAttachedObject(entity->GetName());
    if (!object) return;
    // Taken before the object is destroyed, as it can't be asked for afterwards. The object goes
    // first because it refers to the shape.
    opcode::TriangleShape* shape = object->getShape();
    context->destroyObject(object);
    if (shape) World()->destroyShape(shape);
    // The last pick may still point at the destroyed object, so a pair returned by RayPickNearest
    // ends here too.
    m_vecPairs.clear();
}

// The list holds plain pointers and each entity is asked for its name, so call this while the
// entities still exist.
void CollisionManager::ClearContext(const char* contextName) {
    if (!contextName) return;
    std::list<SDK::IEntity*>& list = std::strcmp(contextName, "default") == 0 ? m_lstDefault : m_lstOther;
    for (SDK::IEntity* entity : std::list<SDK::IEntity*>(list))
        RemoveEntityShape(entity, contextName);
    list.clear();
}

// Appends to out without clearing it, and returns only the number of hits added by this call. It
// uses its own vector, so the pair held from RayPickNearest is not overwritten.
int CollisionManager::RayCheckAll(float x, float y, float z, float maxDistance, float dx, float dy, float dz,
                                  std::list<SDK::CollisionPair>& out, const char* contextName) {
    opcode::CollisionContext* context = Context(contextName);
    if (!context) return 0;
    context->reset();
    std::vector<opcode::CollisionPair> pairs;
    context->rayCheck({x, y, z}, {dx, dy, dz}, maxDistance, pairs);
    out.insert(out.end(), pairs.begin(), pairs.end());
    return int(pairs.size());
}

// The result points into m_vecPairs, so copy it if it has to outlast the next pick, a shape
// removal or the world. With a limit of 100, a hit at 99.9 counts and one at 100 gives null.
const SDK::CollisionPair* CollisionManager::RayPickNearest(float x, float y, float z, float maxDistance, float dx,
                                                           float dy, float dz, const char* contextName) {
    opcode::CollisionContext* context = Context(contextName);
    if (!context) return nullptr;
    context->reset();
    m_vecPairs.clear();
    context->rayCheck({x, y, z}, {dx, dy, dz}, maxDistance, m_vecPairs);
    // The check lists nearest first; a hit exactly at the limit does not count.
    if (m_vecPairs.empty() || !(m_vecPairs.front().distance < maxDistance)) return nullptr;
    return &m_vecPairs.front();
}

SDK::IEntity* CollisionManager::PickByRay(SDK::ICamera* camera, float screenX, float screenY, const char* context) {
    if (!World() || !camera || !camera->GetOgreCamera()) return nullptr;
    // Ogre expects viewport coordinates from 0 to 1, not pixels, with 0, 0 at the top left.
    const Ogre::Ray ray = camera->GetOgreCamera()->getCameraToViewportRay(screenX, screenY);
    const Ogre::Vector3 o = ray.getOrigin(), d = ray.getDirection();
    // Picking reaches 100 units from the ray's origin; farther entities are not found.
    const SDK::CollisionPair* nearest = RayPickNearest(o.x, o.y, o.z, 100.0f, d.x, d.y, d.z, context);
    if (!nearest || !nearest->thisObject) return nullptr;
    // Only the first 31 characters of the object's name go into the entity lookup.
    const std::string name = nearest->thisObject->getName().substr(0, 31);
    SDK::ISceneManager* scene = SceneManager::GetInstancePtr();
    return scene ? scene->FindEntityByOgreName(name) : nullptr;
}

// Probes around the centre of the entity's bounding sphere. The reports in out are released with
// FreeResults; out is null when the result is 0.
int CollisionManager::SphereCheck(SDK::IEntity* entity, SDK::CollisionReport*& out) {
    out = nullptr;
    opcode::CollisionContext* context = Context("default");
    SDK::IMesh* body = entity ? entity->GetPart(0) : nullptr;
    if (!context || !body) return 0;
    Ogre::Entity* ogreEntity = body->GetOgreEntity();
    Ogre::Sphere sphere = ogreEntity->getWorldBoundingSphere(true);
    // Replaces the mesh's own radius, so every entity is probed with the same size whatever its
    // mesh.
    sphere.setRadius(0.6f);
    // Once per run, a marker shows where the probe sits.
    Ogre::SceneManager* sm = ogreEntity->_getManager();
    if (!m_bMarkerMade && sm && ogreEntity->getParentSceneNode() &&
        Ogre::ResourceGroupManager::getSingleton().resourceExistsInAnyGroup("sphere.mesh")) {
        // Set before the attempt, so a failure is logged once and not repeated on each check. The
        // check itself goes on without the marker.
        m_bMarkerMade = true;
        char name[64];
        std::snprintf(name, sizeof name, "%u_sphere", unsigned(std::hash<std::string>()(entity->GetName())));
        try {
            Ogre::Entity* marker = sm->createEntity(name, "sphere.mesh");
            Ogre::SceneNode* node = ogreEntity->getParentSceneNode()->createChildSceneNode();
            node->attachObject(marker);
            const float radius = marker->getBoundingRadius();
            // Scales the mesh to the probe's radius: a marker of radius 100 gets 0.6 / 100 =
            // 0.006. The test avoids dividing by zero for an empty mesh.
            if (radius > 0) node->setScale(Ogre::Vector3(0.6f / radius));
            node->translate(0, 0.6f, 0, Ogre::Node::TS_PARENT);
            // With no flags set, the marker does not match the masks of Ogre's scene queries.
            marker->setQueryFlags(0);
        } catch (const Ogre::Exception& e) {
            DebugPrint2("%s\n", e.getDescription().c_str());
        }
    }
    context->reset();
    std::vector<opcode::CollisionPair> pairs;
    const Ogre::Vector3& c = sphere.getCenter();
    context->sphereCheck({c.x, c.y, c.z}, sphere.getRadius(), pairs);
    out = MakeReports(pairs);
    return int(pairs.size());
}

// Runs the contact test for the default context only; the pairs are then read per object with
// GetCollisions or DumpCollisions.
int CollisionManager::Collide(float timeStep) {
    opcode::CollisionContext* context = Context("default");
    if (!context) return 0;
    context->reset();
    return context->collide(timeStep);
}

void CollisionManager::DumpCollisions() {
    opcode::CollisionContext* context = Context("default");
    if (!context) return;
    for (opcode::CollisionObject* object : context->getAttachedObjects())
        for (const opcode::CollisionPair& pair : object->getCollisions())
            DebugPrint("%s ; %s ; %f,%f,%f\n", pair.otherObject ? pair.otherObject->getName().c_str() : "",
                       object->getName().c_str(), pair.contact.x, pair.contact.y, pair.contact.z);
}

// The object name is the entity's name given at AddEntityShape. An unknown name gives 0 and a null
// out, the same as an object without contacts.
int CollisionManager::GetCollisions(const char* objectName, SDK::CollisionReport*& out) {
    out = nullptr;
    opcode::CollisionContext* context = Context("default");
    opcode::CollisionObject* object = context && objectName ? context->getAttachedObject(objectName) : nullptr;
    if (!object) return 0;
    out = MakeReports(object->getCollisions());
    return int(object->getCollisions().size());
}

void CollisionManager::FreeResults(SDK::CollisionReport*& results) {
    // Matches the new[] in MakeReports. Deleting null does nothing, and as the pointer is cleared
    // afterwards, a second call does no harm.
    delete[] results;
    results = nullptr;
}
