/*
 * Answers ray, sphere and object-against-object queries on triangle meshes through Bullet
 * collision worlds. CollisionManager owns the shapes, the contexts and the table of class pairs; a
 * context owns its objects and a world of its own. Attaching an object or giving it a shape is
 * just recorded, and Sync carries it into the world at the start of a query. Ray and sphere
 * results are appended to the caller's vector, while collide stores its pairs in the objects.
 * Objects hold plain pointers to shapes, so a shape must be dropped from the contexts before it is
 * freed.
 */
#include "platform/opcode/Opcode.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

namespace opcode {

namespace {

CollisionManager* g_manager = nullptr;

btVector3 ToBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
Vec3 FromBt(const btVector3& v) {
    return Vec3{float(v.x()), float(v.y()), float(v.z())};
}

// Puts the smaller name first, so ("b", "a") and ("a", "b") share one entry and the order of the
// classes does not matter.
std::pair<std::string, std::string> PairKey(const std::string& a, const std::string& b) {
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}

// Keeps one pair per object: the one with the smallest distance.
void KeepNearest(std::vector<CollisionPair>& pairs, const CollisionPair& pair) {
    // A linear search by object. On equal distances the pair found first stays.
    for (auto& p : pairs) {
        if (p.thisObject == pair.thisObject) {
            if (pair.distance < p.distance) p = pair;
            return;
        }
    }
    pairs.push_back(pair);
}

} // namespace

// ---- TriangleShape

struct TriangleShape::Impl {
    // The Bullet shape refers to the mesh without owning it. Members are destroyed in reverse
    // order, so shapes go before their meshes here and in the retired lists; keep this order of
    // declaration.
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    // Objects may still point at a shape replaced by a later load until their context re-syncs; keep those alive.
    std::vector<std::unique_ptr<btTriangleMesh>> retiredMeshes;
    std::vector<std::unique_ptr<btBvhTriangleMeshShape>> retiredShapes;
};

TriangleShape::TriangleShape(std::string name) : m_name(std::move(name)), m_impl(std::make_unique<Impl>()) {}
TriangleShape::~TriangleShape() = default;

bool TriangleShape::load(const float* vertices, size_t vertexCount, const uint32_t* indices, size_t indexCount) {
    // The input is checked in full before anything changes, so a refused load leaves the current
    // shape in place. Zero indices are accepted and lead to an empty shape.
    if (indexCount % 3 != 0 || (indexCount > 0 && (!vertices || !indices))) return false;
    for (size_t i = 0; i < indexCount; ++i)
        if (indices[i] >= vertexCount) return false;

    // The flags ask for 32-bit indices and three-component vertices.
    auto mesh = std::make_unique<btTriangleMesh>(true, false);
    size_t kept = 0;
    for (size_t i = 0; i < indexCount; i += 3) {
        // Vertices are packed as three floats, so index 4 starts at float 12.
        const float* a = vertices + indices[i] * 3;
        const float* b = vertices + indices[i + 1] * 3;
        const float* c = vertices + indices[i + 2] * 3;
        btVector3 va(a[0], a[1], a[2]), vb(b[0], b[1], b[2]), vc(c[0], c[1], c[2]);
        // Degenerate triangles can hit nothing and upset the tree builder.
        if ((vb - va).cross(vc - va).length2() <= btScalar(0)) continue;
        mesh->addTriangle(va, vb, vc, false);
        ++kept;
    }
    // Moving both pointers out leaves them null, so a load that keeps no triangle ends without a
    // Bullet shape. As the retired shape stays allocated, the new one cannot get the same address,
    // and Sync can detect the change by comparing pointers.
    if (m_impl->shape) {
        m_impl->retiredShapes.push_back(std::move(m_impl->shape));
        m_impl->retiredMeshes.push_back(std::move(m_impl->mesh));
    }
    m_triangleCount = kept;
    if (kept > 0) {
        // The constructor builds the bounding volume tree from the mesh, so the triangles must be
        // in by now. Moving the unique_ptr afterwards does not move the mesh, and the shape's
        // reference stays valid.
        m_impl->shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
        m_impl->mesh = std::move(mesh);
    }
    return true;
}

// ---- CollisionObject

struct CollisionObject::Impl {
    btCollisionObject object;
    btCollisionShape* boundShape = nullptr; // the Bullet shape the object carries while in the world
    bool inWorld = false;
};

CollisionObject::CollisionObject(CollisionContext* context, std::string name)
    : m_context(context), m_name(std::move(name)), m_impl(std::make_unique<Impl>()) {
    // The way back from a Bullet hit to this object: rayCheck and SphereContacts cast the user
    // pointer to CollisionObject.
    m_impl->object.setUserPointer(this);
    m_impl->object.setCollisionFlags(m_impl->object.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
}

CollisionObject::~CollisionObject() = default;

void CollisionObject::setShape(TriangleShape* shape) {
    // The Bullet object keeps its former shape until the next Sync compares the two.
    m_shape = shape;
}

void CollisionObject::setTransform(const Vec3& position, float qx, float qy, float qz, float qw) {
    btTransform t;
    t.setOrigin(ToBt(position));
    // setRotation divides by the squared length, so the quaternion need not be normalised but must
    // not be zero.
    t.setRotation(btQuaternion(qx, qy, qz, qw));
    m_impl->object.setWorldTransform(t);
}

// ---- CollisionContext

struct CollisionContext::Impl {
    // The world keeps pointers to the three members above it, so they must be declared first:
    // built before it and destroyed after it.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};

    // Brings the Bullet world in line with the objects' shapes and placements before a query.
    void Sync(const std::vector<CollisionObject*>& attached) {
        for (CollisionObject* object : attached) {
            auto* o = object->impl();
            TriangleShape* shape = object->getShape();
            btCollisionShape* wanted = shape ? shape->impl()->shape.get() : nullptr;
            // Covers a replaced shape as well as one that was taken away or became empty. In the
            // latter two cases wanted is null and the object stays out of the world.
            if (o->inWorld && o->boundShape != wanted) {
                world.removeCollisionObject(&o->object);
                o->inWorld = false;
            }
            if (!o->inWorld && wanted) {
                // The shape must be set before the object is added, because Bullet computes its
                // broadphase box from it on entry.
                o->object.setCollisionShape(wanted);
                o->boundShape = wanted;
                world.addCollisionObject(&o->object);
                o->inWorld = true;
            }
        }
        // setTransform changes just the object's placement. Without this step the broadphase would
        // still search the boxes of the old positions and could miss a moved object.
        world.updateAabbs();
    }
};

CollisionContext::CollisionContext(CollisionManager* manager, std::string name)
    : m_manager(manager), m_name(std::move(name)), m_impl(std::make_unique<Impl>()) {}

CollisionContext::~CollisionContext() {
    // Works on a copy because removeObject erases from m_attached. The objects leave the world
    // here, before its destructor would walk over them.
    for (CollisionObject* object : std::vector<CollisionObject*>(m_attached))
        removeObject(object);
}

CollisionObject* CollisionContext::createObject(const std::string& name) {
    auto& slot = m_objects[name];
    // An existing name returns the object already there. Creation does not attach it; addObject
    // does.
    if (!slot) slot = std::make_unique<CollisionObject>(this, name);
    return slot.get();
}

void CollisionContext::addObject(CollisionObject* object) {
    // The check for an attached object keeps m_attached free of duplicates, which collide would
    // otherwise test against themselves.
    if (!object || object->m_context != this || object->m_attached) return;
    object->m_attached = true;
    m_attached.push_back(object);
}

void CollisionContext::removeObject(CollisionObject* object) {
    if (!object || !object->m_attached) return;
    auto* o = object->impl();
    // An object attached since the last query, or one without a shape, is not in the world yet and
    // needs no removal there.
    if (o->inWorld) {
        m_impl->world.removeCollisionObject(&o->object);
        o->inWorld = false;
        o->boundShape = nullptr;
    }
    object->m_attached = false;
    object->m_collisions.clear();
    m_attached.erase(std::remove(m_attached.begin(), m_attached.end(), object), m_attached.end());
    // Pairs of other objects naming this one would dangle.
    for (CollisionObject* other : m_attached) {
        auto& list = other->m_collisions;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [object](const CollisionPair& p) { return p.otherObject == object; }),
                   list.end());
    }
}

void CollisionContext::destroyObject(CollisionObject* object) {
    if (!object) return;
    // Must come before the erase, which frees the object while the world and other objects' pairs
    // could still point at it.
    removeObject(object);
    auto it = m_objects.find(object->getName());
    if (it != m_objects.end() && it->second.get() == object) m_objects.erase(it);
}

CollisionObject* CollisionContext::getAttachedObject(const std::string& name) const {
    for (CollisionObject* object : m_attached)
        if (object->getName() == name) return object;
    return nullptr;
}

void CollisionContext::dropShape(TriangleShape* shape) {
    // Goes through m_objects rather than m_attached, since a detached object can point at the
    // shape too.
    for (auto& [name, object] : m_objects) {
        if (object->getShape() != shape) continue;
        const bool attached = object->isAttached();
        // Takes the object out of the world at once; waiting for the next Sync would leave the
        // world holding a freed shape. Attaching it again keeps it listed, but moves it to the end
        // of m_attached and drops its collision pairs.
        removeObject(object.get());
        object->setShape(nullptr);
        if (attached) addObject(object.get());
    }
}

void CollisionContext::reset() {
    for (CollisionObject* object : m_attached)
        object->m_collisions.clear();
}

size_t CollisionContext::rayCheck(const Vec3& origin, const Vec3& direction, float maxDistance,
                                  std::vector<CollisionPair>& out) {
    btVector3 dir = ToBt(direction);
    // Written as a negation so that a NaN distance is refused as well.
    if (dir.length2() <= btScalar(0) || !(maxDistance > 0.0f)) return 0;
    // The length of the direction has no effect: (0,0,5) with a maxDistance of 20 tests 20 units
    // along z.
    dir.normalize();
    m_impl->Sync(m_attached);

    const btVector3 from = ToBt(origin);
    const btVector3 to = from + dir * maxDistance;
    btCollisionWorld::AllHitsRayResultCallback hits(from, to);
    m_impl->world.rayTest(from, to, hits);

    std::vector<CollisionPair> found;
    // A ray can cross several triangles of one mesh, each giving a hit; KeepNearest reduces them
    // to one pair per object.
    for (int i = 0; i < hits.m_collisionObjects.size(); ++i) {
        CollisionPair pair;
        pair.thisObject = static_cast<CollisionObject*>(hits.m_collisionObjects[i]->getUserPointer());
        pair.contact = FromBt(hits.m_hitPointWorld[i]);
        // The hit fraction runs from 0 to 1 along the ray, so 0.25 of a maxDistance of 20 is a
        // distance of 5.
        pair.distance = float(hits.m_hitFractions[i] * maxDistance);
        KeepNearest(found, pair);
    }
    std::sort(found.begin(), found.end(),
              [](const CollisionPair& a, const CollisionPair& b) { return a.distance < b.distance; });
    // Earlier contents of out stay in front, so the sorting holds within this call's results, and
    // the return value counts those alone.
    out.insert(out.end(), found.begin(), found.end());
    return found.size();
}

namespace {

// Gathers the contacts of a probe sphere as Bullet reports them, possibly many for one mesh, and
// keeps the nearest for each object. probe and centre must be set before the test starts.
struct SphereContacts : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* probe = nullptr;
    btVector3 centre;
    std::vector<CollisionPair> found;

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // Bullet may pass the probe as either side, so the other object and the contact point on
        // its surface are picked to match.
        const bool probeIsA = a->getCollisionObject() == probe;
        const btCollisionObject* other = probeIsA ? b->getCollisionObject() : a->getCollisionObject();
        const btVector3 onOther = probeIsA ? point.getPositionWorldOnB() : point.getPositionWorldOnA();
        CollisionPair pair;
        pair.thisObject = static_cast<CollisionObject*>(other->getUserPointer());
        pair.contact = FromBt(onOther);
        // Measured from the sphere's centre to the contact point, not as depth of penetration.
        pair.distance = float((onOther - centre).length());
        if (pair.thisObject) KeepNearest(found, pair);
        return 0;
    }
};

// Collects the contact of two objects nearest to touching.
struct PairContact : btCollisionWorld::ContactResultCallback {
    bool hit = false;
    btVector3 point;
    btScalar depth = 0;

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Bullet gives overlap as a negative distance, so the smallest value is the deepest
        // contact: of -0.1, -0.3 and 0, the point at -0.3 stays.
        if (!hit || cp.getDistance() < depth) {
            hit = true;
            depth = cp.getDistance();
            point = cp.getPositionWorldOnA();
        }
        return 0;
    }
};

} // namespace

size_t CollisionContext::sphereCheck(const Vec3& centre, float radius, std::vector<CollisionPair>& out) {
    if (!(radius > 0.0f)) return 0;
    m_impl->Sync(m_attached);

    // The sphere and its object live on the stack and are never added to the world; contactTest
    // uses them during the call.
    btSphereShape sphere(radius);
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    btTransform t;
    t.setIdentity();
    t.setOrigin(ToBt(centre));
    probe.setWorldTransform(t);

    SphereContacts contacts;
    contacts.probe = &probe;
    contacts.centre = ToBt(centre);
    m_impl->world.contactTest(&probe, contacts);
    std::sort(contacts.found.begin(), contacts.found.end(),
              [](const CollisionPair& a, const CollisionPair& b) { return a.distance < b.distance; });
    out.insert(out.end(), contacts.found.begin(), contacts.found.end());
    return contacts.found.size();
}

int CollisionContext::collide(float) {
    // The pairs of the previous run are cleared first, so after the call the objects hold this
    // run's pairs alone. The float argument is not used.
    reset();
    m_impl->Sync(m_attached);
    int pairs = 0;
    // Bullet has no narrow phase between two triangle meshes; their pairs are decided by their bounding boxes, the
    // contact being the centre of the boxes' overlap.
    for (size_t i = 0; i < m_attached.size(); ++i) {
        CollisionObject* a = m_attached[i];
        // After Sync, an object outside the world has no usable shape, so there is no box to
        // compute for it.
        if (!a->impl()->inWorld) continue;
        // Starting at i + 1 visits each pair once and never matches an object with itself. The
        // number of pairs grows with the square of the attached objects.
        for (size_t j = i + 1; j < m_attached.size(); ++j) {
            CollisionObject* b = m_attached[j];
            if (!b->impl()->inWorld) continue;
            // A class pair without a registered type counts as ignored, and this includes two
            // objects of the same class.
            const int type = m_manager->getCollType(a->getCollClass(), b->getCollClass());
            if (type == COLLTYPE_IGNORE) continue;
            btVector3 aMin, aMax, bMin, bMax;
            a->impl()->object.getCollisionShape()->getAabb(a->impl()->object.getWorldTransform(), aMin, aMax);
            b->impl()->object.getCollisionShape()->getAabb(b->impl()->object.getWorldTransform(), bMin, bMax);
            // A cheap rejection for the remaining types, before the costlier contact test.
            if (!TestAabbAgainstAabb2(aMin, aMax, bMin, bMax)) continue;

            btVector3 contact;
            const bool concavePair = a->impl()->object.getCollisionShape()->isConcave() &&
                                     b->impl()->object.getCollisionShape()->isConcave();
            if (type == COLLTYPE_QUICK || type == COLLTYPE_BBOX || concavePair) {
                // The overlap runs from the larger minimum to the smaller maximum on each axis: x
                // ranges 0 to 4 and 3 to 8 overlap from 3 to 4, which puts the contact at 3.5.
                btVector3 lo = aMin, hi = aMax;
                lo.setMax(bMin);
                hi.setMin(bMax);
                contact = (lo + hi) * btScalar(0.5);
            } else {
                PairContact narrow;
                m_impl->world.contactPairTest(&a->impl()->object, &b->impl()->object, narrow);
                // Overlapping boxes do not prove a touch here, so the pair is dropped unless
                // Bullet reports a contact.
                if (!narrow.hit) continue;
                contact = narrow.point;
            }
            // Both objects get the pair from their own side with the same contact point, while the
            // count rises by one. The distance is 0 for these pairs.
            CollisionPair pa{a, b, FromBt(contact), 0.0f};
            CollisionPair pb{b, a, FromBt(contact), 0.0f};
            a->m_collisions.push_back(pa);
            b->m_collisions.push_back(pb);
            ++pairs;
        }
    }
    return pairs;
}

// ---- CollisionManager

CollisionManager::CollisionManager() {
    // The first manager registers itself. One created while it lives does not replace it, and does
    // not take over when the first is destroyed.
    if (!g_manager) g_manager = this;
}

CollisionManager::~CollisionManager() {
    m_contexts.clear(); // objects go before the shapes they point at
    m_shapes.clear();
    if (g_manager == this) g_manager = nullptr;
}

CollisionManager* CollisionManager::getSingletonPtr() {
    return g_manager;
}

void CollisionManager::addCollClass(const std::string& name) {
    if (!hasCollClass(name)) m_classes.push_back(name);
}

bool CollisionManager::hasCollClass(const std::string& name) const {
    return std::find(m_classes.begin(), m_classes.end(), name) != m_classes.end();
}

void CollisionManager::addCollType(const std::string& a, const std::string& b, int type) {
    addCollClass(a);
    addCollClass(b);
    // A later call for the same two classes, in either order, replaces the type.
    m_types[PairKey(a, b)] = type;
}

int CollisionManager::getCollType(const std::string& a, const std::string& b) const {
    // Uses find, since operator[] would insert an entry and is not available in a const method.
    auto it = m_types.find(PairKey(a, b));
    return it == m_types.end() ? COLLTYPE_IGNORE : it->second;
}

CollisionContext* CollisionManager::createContext(const std::string& name) {
    auto& slot = m_contexts[name];
    // The slot is null just after operator[] inserts a new name; a known name returns the existing
    // context with its objects.
    if (!slot) slot = std::make_unique<CollisionContext>(this, name);
    return slot.get();
}

CollisionContext* CollisionManager::getContext(const std::string& name) const {
    auto it = m_contexts.find(name);
    // An unknown context throws, unlike getShape, which returns null for an unknown name.
    if (it == m_contexts.end()) throw UnknownContext("no collision context named '" + name + "'");
    return it->second.get();
}

CollisionContext* CollisionManager::getDefaultContext() {
    return createContext("default");
}

void CollisionManager::destroyContext(const std::string& name) {
    // Frees the context together with its objects, so pointers to them end here. An unknown name
    // does nothing.
    m_contexts.erase(name);
}

TriangleShape* CollisionManager::createShape(const std::string& name) {
    auto& slot = m_shapes[name];
    // A new shape has no triangles until load succeeds; objects that use it stay out of the world
    // until then.
    if (!slot) slot = std::make_unique<TriangleShape>(name);
    return slot.get();
}

TriangleShape* CollisionManager::getShape(const std::string& name) const {
    auto it = m_shapes.find(name);
    return it == m_shapes.end() ? nullptr : it->second.get();
}

void CollisionManager::destroyShape(TriangleShape* shape) {
    if (!shape) return;
    auto it = m_shapes.find(shape->getName());
    // Goes on just when the name leads to this very shape, so a different shape under the same
    // name is not erased.
    if (it == m_shapes.end() || it->second.get() != shape) return;
    // No object may keep pointing at a destroyed shape.
    for (auto& [name, context] : m_contexts)
        context->dropShape(shape);
    // Frees the Bullet shapes too, including the retired ones, so it has to follow the loop that
    // takes the objects out of the worlds.
    m_shapes.erase(it);
}

} // namespace opcode
