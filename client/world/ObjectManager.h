// The object manager: the registry of every object placed in the world, under its text key (also the name of its
// engine entity). It alone creates scene objects and holds their shared pointers; everyone else keeps weak ones.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class CBaseObject;
namespace SDK {
class IEntity;
}

// How messages name an object: kind 1 a player by server id, 2 that player's pet, 3 a monster by server id.
struct ObjectRef {
    int32_t nKind = 0;
    int32_t nId = 0;
};

// Other players drawn at most per frame (the local player among them).
extern int gnMaxVisiblePlayers;

class CObjectManager {
public:
    CObjectManager();
    virtual ~CObjectManager();
    static CObjectManager* GetInstancePtr();

    // Creates the object of kind (0..9) under key with its entity and registers it; out receives it. A key already
    // present is logged and the first object kept (0 is returned, out stays empty).
    int32_t AddObject(const char* key, SDK::IEntity* entity, bool ownsEntity, int32_t kind,
                      std::weak_ptr<CBaseObject>& out, bool isMe);
    // Lookups leave out unchanged when nothing is found.
    void GetObject(const char* key, std::weak_ptr<CBaseObject>& out) const;
    void GetObjectByID(const ObjectRef* ref, std::weak_ptr<CBaseObject>& out) const;
    void GetObjectByEntity(SDK::IEntity* entity, std::weak_ptr<CBaseObject>& out) const;
    void GetObjectPtr(const CBaseObject* object, std::weak_ptr<CBaseObject>& out) const;
    void ReleaseObject(const std::weak_ptr<CBaseObject>& object);
    void ReleaseObjectByKey(const char* key);
    // Hide clears the show flag (the update then neither shows nor hides the object) and takes its buffs off.
    void HideObject(const std::weak_ptr<CBaseObject>& object);
    void ShowObject(const std::weak_ptr<CBaseObject>& object);

    // The local player while it is registered and has its entity, else null.
    std::shared_ptr<CBaseObject> GetMe() const;
    // The role screens make the preview model they show the local player.
    void SetMe(const std::weak_ptr<CBaseObject>& object) { m_pMe = object; }
    // The local player's record whether or not its model is made yet (its sex, race and level).
    std::shared_ptr<CBaseObject> GetMeRecord() const { return m_pMe.lock(); }

    // Stops the local player's walk (states 1 to 4) when the window loses the keyboard.
    void StopLocalPlayerWalk();
    // Click-to-move: the ground point the local player walks to.
    void SetLocalPlayerTarget(const float point[3]);

    // Once per frame with the smoothed frame time (objects) and the raw one (item cooldowns). Players in view are
    // shown up to the limit; every object runs its frame step.
    void Update(float seconds, float rawSeconds);
    // Every object leaves the world but pets, mounts and companion effect objects (kinds 6, 7, 9), which leave the
    // registry without being released.
    void RemoveAllObject();
    // The show-others key: the first press hides other players, the second shows them.
    void ToggleShowOthers();
    bool IsShowingOthers() const { return m_bShowOthers; }
    int32_t GetViewCount() const { return m_nViewCount; }
    int32_t GetShownCount() const { return m_nShownCount; }
    size_t GetObjectCount() const { return m_mapObjects.size(); }
    const std::map<std::string, std::shared_ptr<CBaseObject>>& GetObjects() const { return m_mapObjects; }

    // Called by CBaseObject::Release: the entry of key leaves, when it is still that object's.
    void EraseEntry(const std::string& key, const CBaseObject* object);

    // Keys: 32-byte buffers, at most 31 characters.
    static char* MakeRoleKey(int32_t id, char* buffer, char suffix = 0);
    static char* MakeRideKey(int32_t ownerId, int32_t mountId, char* buffer);
    static char* MakePetKey(int32_t petId, char* buffer);
    static char* MakeNpcKey(int32_t npcId, char* buffer);
    static char* MakeEnemyKey(int32_t id, char* buffer);
    static char* MakeCollectKey(int32_t number, char* buffer);
    static char* MakeBreedKey(int32_t petId, char* buffer);
    // The role screens' preview models (1 female, 2 male): a key space of their own, apart from the server's players.
    static char* MakePreviewKey(int32_t number, char* buffer);

    // An object or an engine entity already holds key (logged as a warning). A new object under it would share and,
    // when dropped, free the holder's entity: its maker drops the new one instead and the holder keeps its key.
    bool IsKeyTaken(const char* key) const;

private:
    std::shared_ptr<CBaseObject> Create(int32_t kind, const std::string& key) const;
    void UpdateVisibility(const std::shared_ptr<CBaseObject>& object, const CBaseObject* me);

    int32_t m_nViewCount = 0;
    int32_t m_nShownCount = 0;
    bool m_bShowOthers = true;
    bool m_bShowToggle = false;
    std::weak_ptr<CBaseObject> m_pMe;
    std::map<std::string, std::shared_ptr<CBaseObject>> m_mapObjects;
};

extern CObjectManager* pObjectMgr;
