// Collision layer: named contexts of collision objects with triangle-mesh shapes, collision classes and the collision
// type of each class pair, ray and sphere checks and a collision pass. Built over Bullet's collision world; callers see
// plain floats only, so nothing above this folder includes Bullet.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace opcode {

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// Collision type of a class pair: what the collision pass does when objects of the two classes meet.
enum CollisionType : int {
    COLLTYPE_IGNORE = 0,  // never collide (the default of any pair not declared)
    COLLTYPE_QUICK = 1,   // bounding volumes overlap
    COLLTYPE_CONTACT = 2, // first contact of the triangle sets
    COLLTYPE_BBOX = 3,    // bounding boxes overlap
    COLLTYPE_EXACT = 4,   // triangle-exact contact
};

class CollisionObject;
class CollisionContext;
class CollisionManager;

// One contact: the object hit (for ray and sphere checks), or the two objects of the collision pass.
struct CollisionPair {
    CollisionObject* thisObject = nullptr;
    CollisionObject* otherObject = nullptr; // null for ray and sphere checks
    Vec3 contact;                           // world-space point on thisObject's triangles
    float distance = 0.0f;                  // from the ray origin or sphere centre to the contact; 0 in the pass
};

// A triangle set in the object's own space. Loading again replaces the triangles.
class TriangleShape {
public:
    explicit TriangleShape(std::string name);
    ~TriangleShape();
    TriangleShape(const TriangleShape&) = delete;
    TriangleShape& operator=(const TriangleShape&) = delete;

    const std::string& getName() const { return m_name; }
    // vertices: vertexCount × (x, y, z); indices: indexCount / 3 triangles. Indices past the vertices are refused.
    bool load(const float* vertices, size_t vertexCount, const uint32_t* indices, size_t indexCount);
    size_t getTriangleCount() const { return m_triangleCount; }

    struct Impl;
    Impl* impl() const { return m_impl.get(); }

private:
    std::string m_name;
    size_t m_triangleCount = 0;
    std::unique_ptr<Impl> m_impl;
};

class CollisionObject {
public:
    CollisionObject(CollisionContext* context, std::string name);
    ~CollisionObject();
    CollisionObject(const CollisionObject&) = delete;
    CollisionObject& operator=(const CollisionObject&) = delete;

    const std::string& getName() const { return m_name; }
    void setCollClass(const std::string& name) { m_class = name; }
    const std::string& getCollClass() const { return m_class; }
    // The object's triangles; null detaches. The shape stays owned by the manager and must outlive the object's use.
    void setShape(TriangleShape* shape);
    TriangleShape* getShape() const { return m_shape; }
    // Placement of the shape in the world (orientation as a quaternion x, y, z, w); identity at creation.
    void setTransform(const Vec3& position, float qx, float qy, float qz, float qw);
    bool isAttached() const { return m_attached; }
    // What the last collision pass found for this object.
    const std::vector<CollisionPair>& getCollisions() const { return m_collisions; }

    struct Impl;
    Impl* impl() const { return m_impl.get(); }

private:
    friend class CollisionContext;
    CollisionContext* m_context;
    std::string m_name;
    std::string m_class;
    TriangleShape* m_shape = nullptr;
    bool m_attached = false;
    std::vector<CollisionPair> m_collisions;
    std::unique_ptr<Impl> m_impl;
};

class CollisionContext {
public:
    CollisionContext(CollisionManager* manager, std::string name);
    ~CollisionContext();
    CollisionContext(const CollisionContext&) = delete;
    CollisionContext& operator=(const CollisionContext&) = delete;

    const std::string& getName() const { return m_name; }
    // Objects are made detached; addObject puts them into the queries, removeObject takes them out again.
    CollisionObject* createObject(const std::string& name);
    void addObject(CollisionObject* object);
    void removeObject(CollisionObject* object);
    void destroyObject(CollisionObject* object);
    // The attached object of that name; null when none.
    CollisionObject* getAttachedObject(const std::string& name) const;
    const std::vector<CollisionObject*>& getAttachedObjects() const { return m_attached; }

    // Detaches a shape about to be destroyed from every object that carries it.
    void dropShape(TriangleShape* shape);
    // Forgets the results of the last collision pass.
    void reset();
    // Every attached object the ray crosses within maxDistance, one pair per object (its nearest contact), nearest
    // first. direction need not be normalised; a zero direction finds nothing.
    size_t rayCheck(const Vec3& origin, const Vec3& direction, float maxDistance, std::vector<CollisionPair>& out);
    // Every attached object whose triangles touch the sphere, one pair per object (its contact nearest the centre).
    size_t sphereCheck(const Vec3& centre, float radius, std::vector<CollisionPair>& out);
    // The collision pass over every pair of attached objects whose classes collide; fills each object's list and
    // returns the number of colliding pairs.
    int collide(float timeStep);

    struct Impl;

private:
    CollisionManager* m_manager;
    std::string m_name;
    std::map<std::string, std::unique_ptr<CollisionObject>> m_objects;
    std::vector<CollisionObject*> m_attached;
    std::unique_ptr<Impl> m_impl;
};

class UnknownContext : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One per program, made by the engine start; reached through getSingletonPtr.
class CollisionManager {
public:
    CollisionManager();
    ~CollisionManager();
    CollisionManager(const CollisionManager&) = delete;
    CollisionManager& operator=(const CollisionManager&) = delete;
    static CollisionManager* getSingletonPtr();

    void addCollClass(const std::string& name);
    bool hasCollClass(const std::string& name) const;
    // Declares both classes when they are not known yet. The pair is unordered.
    void addCollType(const std::string& a, const std::string& b, int type);
    int getCollType(const std::string& a, const std::string& b) const;

    // The context of that name, made when missing.
    CollisionContext* createContext(const std::string& name);
    // Throws UnknownContext for a name never created.
    CollisionContext* getContext(const std::string& name) const;
    CollisionContext* getDefaultContext(); // "default", made on first use
    void destroyContext(const std::string& name);

    // A shape of that name, made when missing (an existing one is returned as it is).
    TriangleShape* createShape(const std::string& name);
    TriangleShape* getShape(const std::string& name) const;
    void destroyShape(TriangleShape* shape);

private:
    std::vector<std::string> m_classes;
    std::map<std::pair<std::string, std::string>, int> m_types;
    std::map<std::string, std::unique_ptr<CollisionContext>> m_contexts;
    std::map<std::string, std::unique_ptr<TriangleShape>> m_shapes;
};

} // namespace opcode
