// What a scene holds: players (the local one and those entering the area), their pets and mounts, the NPCs of the
// map, the gathering points; selection of what the player clicks and the Tab cycle through targets.
#include "world/WorldItemServices.h"
#include "world/SceneControl.h"

#include "world/BaseObject.h"
#include "world/LoadingScreen.h"
#include "world/Npc.h"
#include "world/ObjectManager.h"
#include "world/Pet.h"
#include "world/Player.h"
#include "world/SceneServices.h"

#include "shell/GameControl.h"

#include "engine/Entity.h"
#include "engine/SceneManager.h"
#include "core/DebugLog.h"
#include "core/TextConv.h"
#include "core/Utility.h"
#include "net/NetMgr.h"
#include "ui/CeguiLayer.h"

#include "platform/win32/Windows.h"

#include <OgreResourceGroupManager.h>

#include <cstring>
#include <memory>

namespace {

constexpr const char* kSource = ".\\src_main\\SceneControl";
const char* const kYellow = "tl:FFFFF600 tr:FFFFF600 bl:FFFFF600 br:FFFFF600";
const char* const kGreen = "tl:FF5AFF00 tr:FF5AFF00 bl:FF5AFF00 br:FF5AFF00";

// Null unless both the engine's scene manager and its Ogre one exist, so callers need to test only
// one pointer.
SceneManager* Scene() {
    SceneManager* scene = SceneManager::GetInstancePtr();
    return scene && scene->GetOgreSceneManager() ? scene : nullptr;
}

// Fields of the 656-byte player record by their byte offsets.
template <class T> T Field(const sql_load_char_list_t* record, size_t offset) {
    // Copied bytewise because a field need not be aligned for its type. The offset plus the size
    // of T must stay inside the record; nothing checks it here.
    T value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(record) + offset, sizeof value);
    return value;
}

// A text field of the record, bounded by its field whether or not it carries its zero, in UTF-8.
CEGUI::String TextField(const sql_load_char_list_t* record, size_t offset, size_t length) {
    const char* text = reinterpret_cast<const char*>(record) + offset;
    // The bounded copy always ends in a zero, which the conversion needs because it is given -1
    // instead of a length.
    const std::string bounded(text, strnlen(text, length));
    return CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(CodePageToUtf8(bounded.c_str(), -1, nullptr)));
}

constexpr size_t kNameOffset = 4, kNameLength = 17;
// The text fields touch: the guild name ends at 568 + 51 = 619, where the title starts, and the
// title ends at 640, where the value for ReSetNameWithPkTitle is read.
constexpr size_t kGuildOffset = 568, kGuildLength = 51;
constexpr size_t kTitleOffset = 619, kTitleLength = 21;
// The name of the player's shown pet, written by the pet messages.
constexpr size_t kPetNameOffset = 532, kPetNameLength = 18;

void Fatal(const char* text, int line) {
    pErrorReporter->ReportAssert(text, kSource, line, true);
}

} // namespace

// Registers the player under a role key, while CreatePreviewObject uses a preview key; everything
// else is shared in CreatePlayerObject.
void CSceneControl::CreateObject(int32_t id, bool male, std::weak_ptr<CBaseObject>& out, bool isMe) {
    char key[32];
    CreatePlayerObject(CObjectManager::MakeRoleKey(id, key), id, male, out, isMe);
}

void CSceneControl::CreatePreviewObject(int32_t number, bool male, std::weak_ptr<CBaseObject>& out, bool isMe) {
    char key[32];
    CreatePlayerObject(CObjectManager::MakePreviewKey(number, key), number, male, out, isMe);
}

void CSceneControl::CreatePlayerObject(const char* key, int32_t id, bool male, std::weak_ptr<CBaseObject>& out,
                                       bool isMe) {
    // Emptied first, so that an expired handle tells the caller that no player was made, whatever
    // the reason.
    out.reset();
    SceneManager* scene = Scene();
    // A key already in use ends the call: a second announcement of the same player makes no second
    // object.
    if (!scene || !pObjectMgr || !pUtl || pObjectMgr->IsKeyTaken(key)) return;
    DWORD start = GetTickCount();
    SDK::IEntity* entity = scene->CreateEntity(key);
    DebugPrint2("CreateEntity use time is %d\n", int(GetTickCount() - start));
    if (!entity) return;
    // The number after the flag is the object type. Type 5 has to produce a CPlayer, and the cast
    // below reports a fatal assert if it does not.
    pObjectMgr->AddObject(key, entity, true, 5, out, isMe);
    DebugPrint2("CreateObject use time is %d\n", int(GetTickCount() - start));
    if (out.expired()) {
        // The entity was created before the registration, so it has to be removed again when that
        // fails.
        scene->RemoveEntity(key);
        return;
    }
    DebugPrint2("CreateObject use time is RemoveEntity %d\n", int(GetTickCount() - start));
    std::shared_ptr<CBaseObject> object = out.lock();
    auto* player = dynamic_cast<CPlayer*>(object.get());
    if (!player) return Fatal("pObj", __LINE__);
    player->SetID(id);
    // Sex is stored as 0 for male and 1 for female, the reverse of the flag passed in; the body
    // mesh follows the same choice.
    player->SetSex(male ? 0 : 1);
    player->SetPart(0, male ? "GGBody.mesh" : "MMBody.mesh");
    DebugPrint2("CreateObject use time is %d\n", int(GetTickCount() - start));
    player->SetSearchRange(10.0f);
    player->SetEquipPartState(1, 0);
    DebugPrint2("CreateObject use time is %d\n", int(GetTickCount() - start));
}

namespace {

// The pet's name tag: the local player's own pet item names it, another player's pet its owner's stored record; the
// pet table's name stands in when neither is known.
CEGUI::String PetNameOf(const CBaseObject& owner, const PetInfo& row) {
    std::string name = row.szText[0];
    // Compared by address: only the local player's own object takes the name from the item
    // service.
    if (pObjectMgr && pObjectMgr->GetMe().get() == &owner) {
        if (gSceneServices.ShownPetName) {
            std::string own;
            if (gSceneServices.ShownPetName(own) && !own.empty()) name = own;
        }
    } else if (pGameCtrl) {
        if (const sql_load_char_list_t* record = pGameCtrl->FindPlayerInfo(owner.GetID(), false)) {
            const CEGUI::String stored = TextField(record, kPetNameOffset, kPetNameLength);
            // This text is already UTF-8, so it is returned at once; the other names still go
            // through the code page conversion below.
            if (!stored.empty()) return stored;
        }
    }
    const char* utf8 = CodePageToUtf8(name.c_str(), -1, nullptr);
    return CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(utf8 ? utf8 : ""));
}

} // namespace

// Stores the record with the controller, creates the player and then applies the record field by
// field. When no object can be made the method stops, but the stored record remains.
void CSceneControl::LoadPlayer(const sql_load_char_list_t* record, std::weak_ptr<CBaseObject>& out) {
    if (!record || !pGameCtrl) return;
    DWORD last = GetTickCount();
    // Logs the milliseconds since the previous lap and starts the next one; the text must hold
    // exactly one integer placeholder.
    auto lap = [&](const char* text) {
        const DWORD now = GetTickCount();
        DebugPrint2(text, int(now - last));
        last = now;
    };
    // The controller keeps a copy of the record (a known id is copied over).
    auto* stored = new sql_load_char_list_t(*record);
    // Has to be asked before storing, because afterwards the id is known in any case. The answer
    // decides who owns the copy: the controller keeps the pointer for a new id, and for a known id
    // it is freed here.
    const bool known = pGameCtrl->FindPlayerInfo(record->nId, false) != nullptr;
    pGameCtrl->StorePlayerInfo(stored);
    if (known) delete stored;

    // The byte at 22 is the sex, and any value but 0 means male.
    CreateObject(record->nId, Field<uint8_t>(record, 22) != 0, out, false);
    lap("LoadPlayer use time is %d\n");
    std::shared_ptr<CBaseObject> object = out.lock();
    auto* player = dynamic_cast<CPlayer*>(object.get());
    if (!player) return;
    DebugPrint2("1, LoadRole OK\n");
    const CEGUI::String name = TextField(record, kNameOffset, kNameLength);
    player->ResetNameTag(name, kYellow, false);
    DebugPrint2("2, ResetNameTag name is %s OK\n", name.c_str());
    lap("LoadPlayer use time is %d\n");

    float x = 0, y = 0;
    // The cell is two unsigned 16-bit numbers; this path uses the flat grid and leaves z at 0.
    GridToWorld(Field<uint16_t>(record, 516), Field<uint16_t>(record, 518), x, y);
    player->SetPosition(x, y, 0);
    const int8_t direction = Field<int8_t>(record, 520);
    if (direction == 5) player->FaceLeft(45.0f);
    if (direction == 6) player->FaceRight(45.0f);
    player->PushMoveRecord({x, y, 0, direction, Field<int32_t>(record, 524), 0});
    DebugPrint2("LoadPlayer:a player enter my area.his direct is%d\n", int(direction));
    lap("LoadPlayer use time is %d\n");
    player->SetPhyle(Field<int32_t>(record, 172));
    lap("LoadPlayer use SetPhyle time is %d\n");
    player->SetAllParts(record);
    lap("LoadPlayer use SetPart time is %d\n");
    player->SetMaxHP(Field<int32_t>(record, 152));
    player->SetMaxMP(Field<int32_t>(record, 156));
    player->SetHP(Field<int32_t>(record, 160));
    player->SetMP(Field<int32_t>(record, 164));
    player->SetLevel(Field<uint8_t>(record, 21));
    // Needs no clearing first, as the player has just been created and carries no buffs from an
    // earlier record.
    player->LoadPlayerBuffInfo(record);
    lap("LoadPlayer use time LoadPlayerBuffInfo is %d\n");
    // Slot 2 is the guild name and slot 3, further down, the second title; an empty text leaves
    // its slot without a window.
    player->SetPartWindow(TextField(record, kGuildOffset, kGuildLength), 2, true);
    lap("LoadPlayer use time ResetTopNameTag is %d\n");
    player->ReSetNameWithPkTitle(Field<int32_t>(record, 640));
    lap("LoadPlayer use time ReSetNameWithPkTitle is %d\n");
    player->SetPartWindow(TextField(record, kTitleOffset, kTitleLength), 3, true);
    lap("LoadPlayer use time ResetTopNameTag is %d\n");

    const int32_t petCount = Field<int32_t>(record, 512), petBase = Field<int32_t>(record, 528);
    if (petCount > 0 && petBase > 0) {
        std::weak_ptr<CBaseObject> pet;
        // The pet of player 1234 gets the id -1234. ApplyPetAndMount uses the same rule, so a
        // later update finds the key taken instead of adding a second pet.
        LoadPet(-record->nId, petBase, out, pet);
        DebugPrint2("load pet -%d, baseid:%d\n", int(record->nId), int(petBase));
    }
    // The service is optional; the int at 508 is passed on as a yes or no.
    if (gSceneServices.SetPlayerAdventTitle)
        gSceneServices.SetPlayerAdventTitle(record->nId, Field<int32_t>(record, 504), Field<int32_t>(record, 508) != 0);
    const int32_t mount = Field<int32_t>(record, 552);
    if (mount > 0) player->RideMount(mount, 0);
    DebugPrint2("Player id :%d, %s load successfull, position is %f, %f \n", int(record->nId), name.c_str(), double(x),
                double(y));
    // The object manager's update shows it once it is in view.
    player->SetVisible(false);
    lap("LoadPlayer use time is %d\n");
}

// Builds a player from the sync record: no copy goes to the controller, level, guild and titles
// are not set, and the mount is read at 560. The returned pointer does not own the player, so it
// is valid only while the object manager keeps the object.
CBaseObject* CSceneControl::LoadPlayerRole(const sql_load_char_list_t* record) {
    if (!record) return nullptr;
    std::weak_ptr<CBaseObject> out;
    try {
        CreateObject(record->nId, Field<uint8_t>(record, 22) != 0, out, false);
    } catch (...) {
        DebugPrint("Except function : %s, %d\n", kSource, __LINE__);
    }
    std::shared_ptr<CBaseObject> object = out.lock();
    auto* player = dynamic_cast<CPlayer*>(object.get());
    if (!player) return nullptr;
    DebugPrint2("1, LoadRole OK\n");
    const CEGUI::String name = TextField(record, kNameOffset, kNameLength);
    player->ResetNameTag(name, kYellow, false);
    DebugPrint2("2, ResetNameTag name is %s OK\n", name.c_str());
    const uint16_t column = Field<uint16_t>(record, 516), row = Field<uint16_t>(record, 518);
    float x = 0, y = 0, z = 0;
    if (m_nSceneMode == 2) {
        // Twenty cells make one unit: column 240 gives x = 12.0. The height depends on x and z and
        // is therefore read last.
        x = column * 0.05f;
        z = row * 0.05f;
        y = GetGroundHeight(x, z);
    } else {
        GridToWorld(column, row, x, y);
    }
    player->SetPosition(x, y, z);
    const int8_t direction = Field<int8_t>(record, 520);
    if (direction == 5) player->FaceLeft(45.0f);
    if (direction == 6) player->FaceRight(45.0f);
    player->PushMoveRecord({x, y, z, direction, Field<int32_t>(record, 524), 0});
    DebugPrint2("LoadPlayer:a player enter my area.his direct is%d\n", int(direction));
    player->SetAllParts(record);
    player->SetMaxHP(Field<int32_t>(record, 152));
    player->SetMaxMP(Field<int32_t>(record, 156));
    player->SetHP(Field<int32_t>(record, 160));
    player->SetMP(Field<int32_t>(record, 164));
    player->SetPhyle(Field<int32_t>(record, 172));
    player->LoadPlayerBuffInfo(record);
    // Only the count is tested here; a pet id without a table row is turned away by LoadPet
    // itself.
    if (Field<int32_t>(record, 512) > 0) {
        std::weak_ptr<CBaseObject> pet;
        LoadPet(-record->nId, Field<int32_t>(record, 528), out, pet);
    }
    if (Field<int32_t>(record, 560) > 0) player->RideMount(Field<int32_t>(record, 560), 0);
    DebugPrint2("Player id :%d, %s load successfull, position is %f, %f \n", int(record->nId), name.c_str(), double(x),
                double(y));
    player->SetVisible(false);
    return player;
}

// Creates a pet beside its owner and links the two. The id baseId picks the table row, while petId
// only names the object. The owner must still be alive, because his position and name record are
// used.
void CSceneControl::LoadPet(int32_t petId, int32_t baseId, const std::weak_ptr<CBaseObject>& owner,
                            std::weak_ptr<CBaseObject>& out) {
    std::shared_ptr<CBaseObject> master = owner.lock();
    SceneManager* scene = Scene();
    if (!master || !scene || !pObjectMgr || !pUtl) return;
    // Checked before the entity is created, so that an unknown id leaves nothing behind and GetPet
    // is called only for a row that exists.
    if (!pUtl->HasPet(baseId)) {
        DebugPrint("LoadPet: pet base id %d has no row\n", int(baseId));
        return;
    }
    char key[32];
    CObjectManager::MakePetKey(petId, key);
    // The pet is already there: out is left as the caller passed it.
    if (pObjectMgr->IsKeyTaken(key)) return;
    SDK::IEntity* entity = scene->CreateEntity(key);
    if (!entity) return;
    pObjectMgr->AddObject(key, entity, true, 6, out, false);
    std::shared_ptr<CBaseObject> object = out.lock();
    auto* pet = dynamic_cast<CPet*>(object.get());
    if (!pet) {
        // The server's ids can repeat: a pet that does not register is logged, not fatal.
        DebugPrint("LoadPet: %s did not register\n", key);
        scene->RemoveEntity(key);
        return;
    }
    const PetInfo& row = pUtl->GetPet(baseId);
    // Of the row's texts, the first is the name, the second the mesh and the third an optional
    // texture.
    if (!row.szText[1].empty()) entity->SetPart(0, row.szText[1].c_str(), false, false);
    // The row's own skin over the mesh's first texture.
    if (!row.szText[2].empty())
        if (SDK::IMesh* body = entity->GetPart(0)) body->SetTextureByIndex(0, 0, row.szText[2].c_str());
    pet->SetOwner(owner);
    pet->ResetNameTag(PetNameOf(*master, row), kYellow, false);
    pet->m_bFollow = true;
    float x, y, z;
    master->GetPosition(&x, &y, &z);
    // Starts one and a half units to the side of the owner, so that the two bodies do not stand in
    // one spot.
    pet->SetPosition(x + 1.5f, y, z);
    entity->Yaw(45.0f);
    entity->PlayAnimation("run", true, false);
    pet->SetID(petId);
    // The owner id holds the pet's table id, not the owner's. ApplyPetAndMount compares it with
    // the record to notice a change of pet.
    pet->SetOwnerID(baseId);
    // The owner gets a weak link only, so he does not keep the pet alive.
    if (auto* player = dynamic_cast<CPlayer*>(master.get())) player->GetFollowPetRef() = out;
    // Colouring comes last and may throw; the pet is complete by then and stays in the scene.
    try {
        entity->ApplyColour();
    } catch (...) {
        DebugPrint("Except function : %s, %d\n", kSource, __LINE__);
    }
}

// Creates the mount object for a rider. The key is built from both ids, so two riders can use the
// same kind of mount at once.
void CSceneControl::LoadRide(int32_t ownerId, int32_t mountId, std::weak_ptr<CBaseObject>& out) {
    SceneManager* scene = Scene();
    if (!scene || !pObjectMgr || !pUtl || !pUtl->HasPetMount(mountId)) return;
    char key[32];
    CObjectManager::MakeRideKey(ownerId, mountId, key);
    if (pObjectMgr->IsKeyTaken(key)) return;
    SDK::IEntity* entity = scene->CreateEntity(key);
    if (!entity) return;
    char mesh[32];
    CUtility::FormatMeshName(mesh, mountId);
    pObjectMgr->AddObject(key, entity, true, 7, out, false);
    std::shared_ptr<CBaseObject> object = out.lock();
    auto* ride = dynamic_cast<CPetRide*>(object.get());
    if (!ride) {
        scene->RemoveEntity(key);
        return;
    }
    entity->SetPart(0, mesh, false, false);
    ride->SetID(mountId);
    // Both ids hold the mount's table id, and the rider's id goes only into the key.
    // ApplyPetAndMount relies on the owner id to see that the mount changed.
    ride->SetOwnerID(mountId);
    entity->ApplyColour();
    const PetMountInfo& row = pUtl->GetPetMount(mountId);
    // The table gives the speed in percent: 150 becomes a factor of 1.5.
    ride->SetSpeedScale(float(row.nSpeed) * 0.01f);
    ride->m_nMountValue = row.nMountValue;
}

// Creates the NPCs listed for the current map and reports each to the load listener. An NPC that
// cannot be made is skipped, and the loop goes on with the next.
void CSceneControl::PutNPCOnMap() {
    SceneManager* scene = Scene();
    if (!pUtl || !scene || !pObjectMgr) return;
    const std::vector<int32_t> ids = GetNpcIdList();
    if (ids.empty()) return;
    SceneLoadListener& listener = SceneLoadListener::Instance();
    // The total counts all ids, including those skipped below, so the begin and end reports can be
    // fewer than announced.
    listener.NpcSetTotal(int(ids.size()));
    for (size_t i = 0; i < ids.size(); ++i) {
        NpcInfoRow row;
        if (!pUtl->GetNpcInfoInScene(ids[i], m_nMapIndex, row)) continue;
        char key[32];
        CObjectManager::MakeNpcKey(row.nId, key);
        listener.NpcBegin(int(i), key);
        SDK::IEntity* entity = scene->CreateEntity(key);
        if (!entity) continue;
        entity->SetPart(0, row.szMesh.c_str(), false, false);
        entity->Yaw(row.fValues[3]);
        scene->AttachToNode(entity, "global_npc_node");
        std::weak_ptr<CBaseObject> out;
        // The row's flag picks type 3 or 4. It also decides on colouring, the green name tag, the
        // entry in m_vecSceneNpc and the map marker.
        pObjectMgr->AddObject(key, entity, true, row.bFlag1 ? 3 : 4, out, false);
        std::shared_ptr<CBaseObject> npc = out.lock();
        if (!npc) {
            scene->RemoveEntity(key);
            continue;
        }
        if (row.bFlag1) entity->ApplyColour();
        pObjectMgr->ShowObject(out);
        // A scale of 0 or less in the table means normal size.
        npc->SetScale(row.fValues[4] > 0 ? row.fValues[4] : 1.0f);
        npc->SetID(row.nId);
        npc->SetOwnerID(row.nId);
        if (row.bFlag1) {
            CEGUI::String tag = row.strName;
            npc->ResetNameTag(tag, kGreen, true);
            DebugPrint2("ResetNameTag for npc successfully\n");
        }
        npc->ResetMotion();
        // A missing stand motion is the sample data's fault; the NPC still stands.
        if (!npc->PlayMotion(1001, 1, true, 0)) DebugPrint("WARNING: npc %d has no stand motion\n", int(row.nId));
        npc->SetMoveSpeed(1.5f);
        npc->SetGravity(5.6f);
        npc->SetHP(999);
        npc->SetMaxHP(999);
        // The table has depth second and height third, with depth reversed: (1, 2, 3) is placed at
        // (1, 3, -2).
        npc->SetPosition(row.fValues[0], row.fValues[2], -row.fValues[1]);
        DebugPrint2("npc %d at (%.2f, %.2f, %.2f)\n", int(row.nId), double(row.fValues[0]), double(row.fValues[2]),
                    double(-row.fValues[1]));
        if (row.bFlag1) {
            // Only flagged NPCs enter this list, so FindSceneObject cannot find the others.
            m_vecSceneNpc.push_back(out);
            DebugPrint2("*****PutNPCOnMap start\n");
            gSceneServices.AddNpcMapMarker(row.nId, 0);
            DebugPrint2("*****PutNPCOnMap end\n");
        }
        DebugPrint2("*****ConfigINPC start\n");
        gSceneServices.ConfigINPC(npc.get());
        DebugPrint2("*****ConfigINPC end\n");
        listener.NpcEnd(int(i), key);
    }
    // Closes the progress report even when NPCs were skipped; a map without any ids returns
    // earlier and reports nothing.
    listener.NpcFinish();
}

void CSceneControl::LoadSceneNpcList() {
    // Guild buildings stand on maps of type 0; each shows its level, the one under upgrade its unfinished look.
    CUtility* utility = CUtility::GetInstancePtr();
    if (!utility || !utility->IsCurrentMapType(0)) return;
    // The start value -1 matches no building, so none counts as under upgrade unless the service
    // says so.
    int32_t levels = 0, upgrading = -1, timeLeft = 0;
    gSceneServices.GetGuildBuildings(levels, upgrading, timeLeft);
    for (int32_t building = 0; building < 8; ++building) {
        // Each building has four bits, the lowest for building 0: 0x321 means levels 1, 2 and 3
        // for the first three. The unsigned cast makes the shift bring in zeros.
        const int32_t level = (uint32_t(levels) >> (4 * building)) & 0xF;
        // The last argument is false only for the building under upgrade while time is left.
        gSceneServices.ApplyGuildBuildingLook(building, level, !(building == upgrading && timeLeft > 0));
    }
}

// Searches the flagged NPCs of the scene. Entries whose object is gone are passed over, and the
// returned pointer does not keep the NPC alive.
CBaseObject* CSceneControl::FindSceneObject(int32_t id) const {
    if (id == 0) return nullptr;
    for (const std::weak_ptr<CBaseObject>& entry : m_vecSceneNpc) {
        std::shared_ptr<CBaseObject> npc = entry.lock();
        if (npc && npc->GetID() == id) return npc.get();
    }
    return nullptr;
}

void CSceneControl::LoadSceneObjectAt(const item_caiji_client* record) {
    SceneManager* scene = Scene();
    if (!record || !scene || !pObjectMgr) return;
    char key[32];
    CObjectManager::MakeCollectKey(record->nNumber, key);
    std::weak_ptr<CBaseObject> found;
    pObjectMgr->GetObject(key, found);
    if (std::shared_ptr<CBaseObject> point = found.lock()) {
        // A point that already exists is only shown or hidden; an item id of -1 means that nothing
        // grows there now.
        point->SetVisible(record->nItemId != -1);
        return;
    }
    // An empty point that was never shown gets no object until a record with an item arrives.
    if (record->nItemId == -1) return;
    SDK::IEntity* entity = scene->CreateEntity(key);
    if (!entity) return;
    // The point shows the model of the item that grows there, named by the item's record.
    // The server names the item: one without a record or a model still makes its point, only without a body.
    ItemModel model;
    const bool known = gWorldItemServices.GetItemModel(record->nItemId, model);
    Ogre::ResourceGroupManager* resources = Ogre::ResourceGroupManager::getSingletonPtr();
    if (known && resources && resources->resourceExistsInAnyGroup(model.mesh))
        entity->SetPart(0, model.mesh.c_str(), false, false);
    else
        DebugPrint("warning: gathering point %d: item %d has no model (%s)\n", int(record->nNumber),
                   int(record->nItemId), model.mesh.c_str());
    std::weak_ptr<CBaseObject> out;
    pObjectMgr->AddObject(key, entity, true, 8, out, false);
    std::shared_ptr<CBaseObject> point = out.lock();
    if (!point) {
        scene->RemoveEntity(key);
        return;
    }
    if (known) {
        point->SetID(model.meshId);
        point->ResetNameTag(ui::CodePageString(model.name.c_str()), kYellow, false);
    }
    // Set even for an item without a model record, so the point still carries its item id; the id
    // and the name tag above need the record.
    point->SetOwnerID(record->nItemId);
    point->SetVisible(true);
    float x = 0, y = 0;
    // The cell arrives as floats and loses its fraction: column 12.7 becomes 12.
    GridToWorld(uint16_t(int(record->fColumn)), uint16_t(int(record->fRow)), x, y);
    point->SetPosition(x, y, 0);
}

// Clears the item in the controller's record as well as hiding the object, so that loading the
// point from that record again does not bring it back.
void CSceneControl::HideMushroom(int32_t number) {
    if (pGameCtrl) {
        for (item_caiji_client* record : pGameCtrl->m_vecMapItemList) {
            if (record && record->nNumber == number) {
                record->nItemId = -1;
                break;
            }
        }
    }
    char key[32];
    CObjectManager::MakeCollectKey(number, key);
    std::weak_ptr<CBaseObject> found;
    if (pObjectMgr) pObjectMgr->GetObject(key, found);
    // A point that has no object yet is simply passed over; its record is already marked.
    if (std::shared_ptr<CBaseObject> point = found.lock()) point->SetVisible(false);
    DebugPrintUtf8(("编号" + std::to_string(number) + "的蘑菇隐藏了").c_str());
}

// Handles a click on an entity, and also the target chosen by SelectNextTarget. It shows the
// target's icon, acts by the kind of entity and then makes it the player's target, unless a branch
// returns early.
void CSceneControl::SelectObject(unsigned message, void* picked, int x, int y) {
    auto* entity = static_cast<SDK::IEntity*>(picked);
    if (!entity || !entity->GetUserData() || !pObjectMgr) return;
    std::shared_ptr<CBaseObject> me = pObjectMgr->GetMe();
    // A click on the local player's own body changes nothing, not even the current target.
    if (me && entity->GetUserData() == me.get()) return;
    std::weak_ptr<CBaseObject> target;
    pObjectMgr->GetObjectByEntity(entity, target);
    std::shared_ptr<CBaseObject> object = target.lock();
    if (!object) return;
    // A failure to show the icon is logged and does not stop the selection.
    try {
        gSceneServices.ShowSelectedObjectIcon(object.get());
    } catch (...) {
        DebugPrint("Except function : %s, %d\n", kSource, __LINE__);
    }
    // The branches treat flag 1 as a player, 2 as an NPC and 4 as a monster.
    switch (entity->GetQueryFlags()) {
    case 1: {
        // Any other message on a player skips the menu and only makes him the target.
        if (message != WM_RBUTTONDOWN) break;
        auto* player = dynamic_cast<CPlayer*>(object.get());
        if (player && player->GetIsInSale()) {
            // A right click on a player's stall asks the server for its goods.
            if (pNet && !pNet->IsMsgLocked(0x140204)) {
                // Sent only while the message is not locked, and locked right after, so that quick
                // repeated clicks do not send the request again.
                pNet->SendMsg(0x140204, object->GetID(), nullptr, 0);
                pNet->LockMsg(0x140204, 3, 1);
            }
            // Leaves the switch, not the method: the stall's owner still becomes the target.
            break;
        }
        // Maps of type 1 show no menu and do not change the target by a right click on a player.
        if (pUtl && pUtl->IsCurrentMapType(1)) return;
        if (gSceneServices.ShowTargetPopupMenu) gSceneServices.ShowTargetPopupMenu(float(x), float(y));
        break;
    }
    case 2:
        if (gSceneServices.RequestNpcMacro) gSceneServices.RequestNpcMacro(object.get());
        break;
    case 4:
        // The second click on the monster already targeted attacks it.
        if (me && me->GetAttackObject().lock() == object && gSceneServices.AttackWithWeaponSkill)
            gSceneServices.AttackWithWeaponSkill();
        break;
    default:
        break;
    }
    // Set after the switch because the monster branch compares with the previous target; set
    // earlier, the first click would already attack.
    if (me) me->SetAttackObject(target);
}

// Moves to the entry after the last one chosen and wraps round: with three targets, index 2 is
// followed by 0. If the last one is gone or no longer listed, the cycle starts at the first entry.
void CSceneControl::SelectNextTarget() {
    auto me = std::dynamic_pointer_cast<CPlayer>(pObjectMgr ? pObjectMgr->GetMe() : nullptr);
    if (!me) return;
    const std::vector<std::weak_ptr<CBaseObject>> list = me->GetFightTargets();
    if (list.empty()) return;
    std::shared_ptr<CBaseObject> last = m_wpLastTabTarget.lock();
    size_t next = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        // The test of last matters: an expired entry also locks to null and would otherwise match
        // a missing last target.
        if (last && list[i].lock() == last) {
            next = i + 1 < list.size() ? i + 1 : 0;
            break;
        }
    }
    std::shared_ptr<CBaseObject> chosen = list[next].lock();
    if (!chosen) return;
    m_wpLastTabTarget = chosen;
    // Message 0 is not a right click, so a player chosen this way opens no menu and sends no stall
    // request.
    SelectObject(0, chosen->GetEntity(), 0, 0);
}

// Removes the icon and the attack target. The last Tab target is kept, so the next Tab goes on
// from there.
void CSceneControl::ClearSelectedTarget() {
    gSceneServices.HideSelectedObjectIcon();
    DebugPrint2("gpGameUIWnd->HideSelectedObjectIcon( )\n");
    if (std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr)
        me->SetAttackObject(std::weak_ptr<CBaseObject>());
    DebugPrint2("CObjectManager::GetInstancePtr()->GetMe()->SetAttackObject(NULL)\n");
}
