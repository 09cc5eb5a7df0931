// The collision manager: collision classes and class-pair types, collision shapes of scene entities in named
// contexts, and ray, sphere and contact queries answered as plain records. Built on our collision layer
// (platform/opcode), which the engine start creates over the primary scene.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace opcode {
struct CollisionPair;
class CollisionContext;
} // namespace opcode

namespace SDK {

class IEntity;
class ICamera;

// 272 bytes, as the callers read it: contact point, distance and the first object's name.
struct CollisionReport {
    float x;
    float y;
    float z;
    float distance;
    char name[256];
};
static_assert(sizeof(CollisionReport) == 272);

using CollisionPair = opcode::CollisionPair;

// The collision class number of the object a pair names (scene entities carry theirs as decimal text: 4 ground or
// wall, 5 link point, 13 ladder, ...); -1 when the pair names no object or the class is not a number.
int CollisionClassOf(const CollisionPair& pair);

class ICollisionManager {
public:
    virtual void AddCollisionClass(const char* name) = 0;
    virtual void SetCollisionExact(const char* a, const char* b) = 0;
    virtual void SetCollisionQuick(const char* a, const char* b) = 0;
    virtual void SetCollisionExact2(const char* a, const char* b) = 0;
    virtual void SetCollisionContact(const char* a, const char* b) = 0;
    virtual void SetCollisionBox(const char* a, const char* b) = 0;
    virtual void AddEntityShape(IEntity* entity, int collisionClass, const char* context) = 0;
    virtual void RemoveEntityShape(IEntity* entity, const char* context) = 0;
    virtual void ClearContext(const char* context) = 0;
    virtual int RayCheckAll(float x, float y, float z, float maxDistance, float dx, float dy, float dz,
                            std::list<CollisionPair>& out, const char* context) = 0;
    // The nearest hit below maxDistance, or null; the pair lives until the next query.
    virtual const CollisionPair* RayPickNearest(float x, float y, float z, float maxDistance, float dx, float dy,
                                                float dz, const char* context) = 0;
    virtual IEntity* PickByRay(ICamera* camera, float screenX, float screenY, const char* context) = 0;
    virtual int SphereCheck(IEntity* entity, CollisionReport*& out) = 0;
    virtual int Collide(float timeStep) = 0;
    virtual void DumpCollisions() = 0;
    virtual int GetCollisions(const char* objectName, CollisionReport*& out) = 0;
    virtual void FreeResults(CollisionReport*& results) = 0;
    virtual ~ICollisionManager() = default;

    static ICollisionManager* GetInstance();
};

} // namespace SDK

class CollisionManager : public SDK::ICollisionManager {
public:
    CollisionManager();
    ~CollisionManager() override;

    void AddCollisionClass(const char* name) override;
    void SetCollisionExact(const char* a, const char* b) override;
    void SetCollisionQuick(const char* a, const char* b) override;
    void SetCollisionExact2(const char* a, const char* b) override { SetCollisionExact(a, b); }
    void SetCollisionContact(const char* a, const char* b) override;
    void SetCollisionBox(const char* a, const char* b) override;
    void AddEntityShape(SDK::IEntity* entity, int collisionClass, const char* context) override;
    void RemoveEntityShape(SDK::IEntity* entity, const char* context) override;
    void ClearContext(const char* context) override;
    int RayCheckAll(float x, float y, float z, float maxDistance, float dx, float dy, float dz,
                    std::list<SDK::CollisionPair>& out, const char* context) override;
    const SDK::CollisionPair* RayPickNearest(float x, float y, float z, float maxDistance, float dx, float dy, float dz,
                                             const char* context) override;
    SDK::IEntity* PickByRay(SDK::ICamera* camera, float screenX, float screenY, const char* context) override;
    int SphereCheck(SDK::IEntity* entity, SDK::CollisionReport*& out) override;
    int Collide(float timeStep) override;
    void DumpCollisions() override;
    int GetCollisions(const char* objectName, SDK::CollisionReport*& out) override;
    void FreeResults(SDK::CollisionReport*& results) override;

    const std::list<SDK::IEntity*>& GetDefaultEntities() const { return m_lstDefault; }
    // Made by the first GetInstance (or the engine start, or a test); the manager does nothing without it.
    static void CreateWorld();
    static void DestroyWorld();

private:
    opcode::CollisionContext* Context(const char* name);

    std::list<SDK::IEntity*> m_lstDefault;
    std::list<SDK::IEntity*> m_lstOther; // never filled: only "default" contexts take shapes
    std::vector<opcode::CollisionPair> m_vecPairs;
    bool m_bMarkerMade = false;
};
