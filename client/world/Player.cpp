/*
 * Drives a player character in the scene: its body parts and weapons, the texts over its head, its
 * motions, its walking, jumping and climbing, and its mount. Key and jump calls only set a walk
 * state or a jump phase. A probe then rebuilds the block flags and the ground point, and the key,
 * jump and vertical steps read these to move the body, so they depend on a probe made before them.
 * The state picks the motion, and position and state messages go out for the local player. While a
 * mount is held, the position calls act on the mount and the rider is placed from it.
 */
#include "world/Player.h"
#include "world/WorldItemServices.h"

#include "world/EquipLoader.h"
#include "world/FightEffectData.h"
#include "world/ObjectManager.h"
#include "world/Pet.h"
#include "world/SceneControl.h"
#include "world/SceneServices.h"
#include "world/Treasure.h"

#include "shell/GameControl.h"

#include "engine/CollisionManager.h"
#include "engine/Entity.h"
#include "engine/Mesh.h"
#include "engine/ResourceManager.h"
#include "engine/SceneManager.h"
#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/ReportedStep.h"
#include "core/TextConv.h"
#include "core/Utility.h"
#include "net/NetMgr.h"
#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"

#include "platform/opcode/Opcode.h"
#include "platform/win32/Windows.h"

#include <CEGUI/Exceptions.h>
#include <OgreBone.h>
#include <Ogre.h>
#include <OgreMeshManager.h>
#include <OgreEntity.h>
#include <OgreSceneNode.h>
#include <OgreSkeletonInstance.h>

#include <cmath>
#include <cstring>
#include <string_view>

// Each string is a CEGUI colour rectangle with one alpha, red, green, blue value per corner; four
// equal corners give a flat colour.
const char* const kNameYellow = "tl:FFFFF600 tr:FFFFF600 bl:FFFFF600 br:FFFFF600";
const char* const kNameTeam = "tl:FF3BB3FF tr:FF3BB3FF bl:FF3BB3FF br:FF3BB3FF";
const char* const kNameRed = "tl:FFF10000 tr:FFF10000 bl:FFF10000 br:FFF10000";
const char* const kNameGrey = "tl:FFB2B2B2 tr:FFB2B2B2 bl:FFB2B2B2 br:FFB2B2B2";

namespace {

constexpr const char* kSource = ".\\src_main\\Player";
constexpr const char* kContext = "default";

// Callers pass __LINE__, so a report points at the step that ran. A return inside a body ends that
// step only, and the method around it goes on with its next step.
template <class Body> void Step(int line, Body&& body) {
    RunReportedStep(kSource, line, body);
}

// Without the game control the time is 0, so the blink clock in UpdateBlink stands still.
float FrameTime() {
    return pGameCtrl ? pGameCtrl->GetRawFrameTime() : 0.0f;
}

SDK::ICollisionManager* Collision() {
    return SDK::ICollisionManager::GetInstance();
}

// Offsets of the player record.
constexpr size_t kNameOffset = 4, kNameLength = 17;
constexpr size_t kGuildOffset = 568, kGuildLength = 51;

// The last state change sent: {grid cell, state, direction}.
struct LastState {
    // WorldToGrid writes x and y in place. One record is enough because SendStateChange returns
    // early for everyone but the local player.
    uint16_t x = 0, y = 0;
    int32_t state = 0;
    int32_t direction = 0;
};
LastState gLastState;

// The last guard of the vertical step: a body found inside the map's ground or below all of it at (x, y, z) is put
// back on top. Only the ground layer counts (its objects end in "lumian"): boxes, ceilings and props of the same
// class need not be closed solids. Returns the height to stand at, or false when it stands in the open.
bool IsGroundLayer(const SDK::CollisionPair& hit) {
    if (!hit.thisObject || SDK::CollisionClassOf(hit) != COLL_WALL) return false;
    const std::string& name = hit.thisObject->getName();
    constexpr std::string_view kLayer = "lumian";
    // The size test must come first: with a name shorter than the ending the subtraction would
    // wrap round and compare would throw std::out_of_range.
    return name.size() >= kLayer.size() && name.compare(name.size() - kLayer.size(), kLayer.size(), kLayer) == 0;
}

// Looks down once for a floor, then collects the ground faces above and lets SurfaceToStandOn
// decide by their number. With solid ground from 0 to 5 and the feet at 3, the one face above is
// at 5, so the body goes to 5. The height is written only when the result is true.
bool FindGroundToReturnTo(SDK::ICollisionManager& collision, float x, float y, float z, float& height) {
    // The feet rest a hair below the ground they stand on: only a body deeper in than this counts as sunk.
    constexpr float kTolerance = 0.1f;
    constexpr float kReach = 1000.0f;
    constexpr size_t kMostFaces = 16;
    // The faces of the ground layer along the vertical through the feet, up (nearest first) or down.
    auto groundFaces = [&](float direction, float* faces) {
        size_t count = 0;
        // Starting 0.1 above the feet keeps the floor they rest in out of the upward count: feet
        // at 4.99 on ground at 5 start at 5.09, so this floor counts as below.
        float from = y + kTolerance;
        // Hits on other objects use up rays too, so the search ends after 16 hits even when fewer
        // ground faces were found.
        for (size_t rays = 0; rays < kMostFaces && count < kMostFaces; ++rays) {
            const SDK::CollisionPair* hit = collision.RayPickNearest(x, from, z, kReach, 0, direction, 0, kContext);
            if (!hit) break;
            if (IsGroundLayer(*hit)) {
                // A null array asks only whether there is a face at all, so the first one ends the
                // search.
                if (!faces) return size_t(1);
                faces[count] = hit->contact.y;
                ++count;
            }
            // The next ray starts just past this hit; from the same height it could find the same
            // face again and use up the remaining rays.
            from = hit->contact.y + direction * 0.001f;
        }
        return count;
    };
    const bool floorBelow = groundFaces(-1.0f, nullptr) > 0;
    float faces[kMostFaces];
    const size_t count = groundFaces(1.0f, faces);
    return player_rules::SurfaceToStandOn(faces, count, floorBelow, height);
}

} // namespace

namespace player_rules {

// Turns the probe's flags into the case number that UpdateVertical switches on. The order of the
// tests matters, since each one relies on the earlier ones having failed: after the two ground
// tests the player is known to be off the ground with an up or down ladder bit set.
int VerticalRule(uint32_t flags, float yaw, int32_t direction) {
    const bool ground = flags & BLOCK_GROUND, up = flags & BLOCK_UP_LADDER, down = flags & BLOCK_DOWN_LADDER;
    // For a positive yaw this holds above 178.5: 179 gives ceil(179.5) = 180 and passes, 178.5
    // gives 179 and fails. A player turned to the ladder by FaceLeft(180) therefore counts as
    // facing it.
    const bool facingLadder = std::fabs(std::ceil(yaw + 0.5f)) >= 180.0f;
    if (!up && !ground && !down) return 1;
    if (ground && ((!up && !down) || !facingLadder)) return 2;
    if (ground) return 3;
    // Only the up bit is left here, so the ladder no longer reaches below the feet: walking down
    // (2) has come to its foot.
    if (!down && direction == 2) return 4;
    // The ladder goes on below but not above, and the player faces it: this is the top end, where
    // the player is held.
    if (down && (flags & BLOCK_LADDER) && !up && std::fabs(yaw) > 95.0f) return 5;
    if (up && std::fabs(yaw) < 95.0f) return 6;
    if (down && std::fabs(yaw) < 95.0f) return 7;
    // An exact match: one more bit, such as a wall, sends the same position on to rule 9, which
    // UpdateVertical treats alike.
    if (flags == (BLOCK_LADDER | BLOCK_UP_LADDER | BLOCK_DOWN_LADDER)) return 8;
    // In the air beside a ladder, facing it: the rungs in front hold the player (the ladder's top or foot reaches
    // past one probe only, or a wall or zone bit comes with them).
    if (flags & BLOCK_LADDER) return 9;
    // A ladder bit without the ladder in front: nothing holds the player, who falls.
    return 10;
}

// Faces come nearest first. An odd count means the start lies inside a solid: {5} gives 5. An even
// count with no floor below means the body is under the map: for {10, 12} the underside is at 10
// and the top at 12, so 12 is returned.
bool SurfaceToStandOn(const float* faceHeights, size_t count, bool floorBelow, float& height) {
    // Inside a solid, its face above leads out; below every floor, the lowest floor's top face does.
    if (count % 2 == 1) {
        height = faceHeights[0];
        return true;
    }
    // With a floor below, an even count is just an open place under a higher floor, and the body
    // stays where it is. Without two faces there is no top to go to.
    if (floorBelow || count < 2) return false;
    height = faceHeights[1];
    return true;
}

// Used for log lines only. Names are joined in table order, and bits without an entry are left
// out.
std::string BlockFlagNames(uint32_t flags) {
    static const std::pair<uint32_t, const char*> names[] = {{BLOCK_RIGHT, "BLOCK_RIGHT, "},
                                                             {BLOCK_LEFT, "BLOCK_LEFT, "},
                                                             {BLOCK_LADDER, "BLOCK_LADDER, "},
                                                             {BLOCK_UP_LADDER, "BLOCK_UP_LADDER, "},
                                                             {BLOCK_DOWN_LADDER, "BLOCK_DOWN_LADDER, "},
                                                             {BLOCK_UP, "BLOCK_UP, "},
                                                             {BLOCK_FEEZE, "BLOCK_FEEZE, "},
                                                             {BlOCK_MAP_LINK_POINT, "BlOCK_MAP_LINK_POINT "}};
    std::string out;
    for (const auto& [bit, name] : names)
        if (flags & bit) out += name;
    return out;
}

std::string WeaponEffectQuery(int32_t level) {
    // The level column is one of fixed names; the item id is bound, never joined into the text.
    std::string sql = "select b.bonename,b.particlename from weaponeffect as a join weaponeffectdetail as b";
    // Levels 4 to 10 have a column of their own, and their rows are joined beside the normal ones:
    // level 7 matches qhlevel7 or normaleffectid. Other levels get the normal effect alone, so no
    // column name outside that range is ever built.
    if (level >= 4 && level <= 10)
        sql += " on (b.effectid=a.qhlevel" + std::to_string(level) + " or b.effectid=a.normaleffectid)";
    else
        sql += " on b.effectid=a.normaleffectid";
    sql += " where weaponitemid=?1";
    return sql;
}

} // namespace player_rules

using namespace player_rules;

CPlayer::CPlayer(const std::string& name, int32_t sex) : CBaseObject(name), m_nSex(sex) {}

// Release removes these windows as well; here they go for an object that is destroyed without it.
CPlayer::~CPlayer() {
    for (int32_t part = 0; part < 4; ++part)
        DestroyPartWindow(part);
}

// Compares object addresses, not ids. Until the object manager knows the local player, this is
// false and that player is handled like any other.
bool CPlayer::IsLocal() const {
    if (!pObjectMgr) return false;
    std::shared_ptr<CBaseObject> me = pObjectMgr->GetMe();
    return me && me.get() == this;
}

// An empty view stands for a missing record, so callers must test the view before they read from
// it. The offsets used with Int are byte offsets into the record.
PlayerRecordView CPlayer::GetSqlLoadCharList_t() const {
    if (!pGameCtrl) return {};
    if (IsLocal()) {
        // The local player's record is the 148-byte role record: what lies past it reads as zero.
        const RoleRecord* role = pGameCtrl->GetSelectedRole();
        return role ? PlayerRecordView(role, sizeof(RoleRecord)) : PlayerRecordView();
    }
    const sql_load_char_list_t* record = pGameCtrl->FindPlayerInfo(m_nID, false);
    return record ? PlayerRecordView(record, sizeof(sql_load_char_list_t)) : PlayerRecordView();
}

bool CPlayer::IsFashionShown() const {
    DebugPrint2(IsLocal() ? "1111\n" : "222\n");
    const PlayerRecordView record = GetSqlLoadCharList_t();
    return record && record.Int(132) != 0;
}

// Offsets 76 and 80 are the equipped right and left weapon and 124 and 128 their fashion
// counterparts, as SetAllParts reads them. Fashion weapons count here even when fashion is
// switched off.
bool CPlayer::HasWeaponEquipped() const {
    const PlayerRecordView record = GetSqlLoadCharList_t();
    return record && (record.Int(76) || record.Int(80) || record.Int(124) || record.Int(128));
}

// State 16 can be left only for 17 through this method; other requests are dropped without a
// report, so callers can't rely on the new state being set.
void CPlayer::SetState(int32_t state) {
    if (state == m_nState) return;
    if (m_nState == 16 && state != 17) return;
    m_nState = state;
}

void CPlayer::SetPhyle(int32_t phyle) {
    const int32_t old = m_nPhyle;
    m_nPhyle = phyle;
    // The local player's portrait in its own head frame follows the value.
    if (!IsLocal() || !gpGUI) return;
    const char* sex = m_nSex == 1 ? "W" : "M";
    // The old picture is unloaded only on a real change; the load below runs for an unchanged
    // value too and so refreshes the frame. Sex 1 with value 3 uses W3.dds.
    if (old != phyle) gpGUI->UnloadImageset(sex + std::to_string(old) + ".dds");
    CEGUI::Window* head = ui::FindWindow("ICON/HEAD");
    if (!head) return;
    const std::string file = sex + std::to_string(phyle) + ".dds";
    try {
        if (!gpGUI->LoadImageset(file, 1, 1)) return;
        CEGUI::String image;
        ui::SetProperty(head, "Image", gpGUI->MakeImageString(image, file, 0, 0));
    } catch (const CEGUI::Exception& e) {
        // A value the media have no picture for leaves the frame as it was.
        DebugPrint("own head %s: %s\n", file.c_str(), e.getMessage().c_str());
    }
}

// ---- Slots forwarded to the mount while riding

void CPlayer::SetPosition(float x, float y, float z) {
    // While a mount is held, its position is the one that counts. FollowMountBone writes the
    // rider's own position through CBaseObject, because a call to this override would move the
    // mount instead.
    if (std::shared_ptr<CBaseObject> mount = m_wpPetRide.lock()) return mount->SetPosition(x, y, z);
    CBaseObject::SetPosition(x, y, z);
}

void CPlayer::SetPositionVector(const Ogre::Vector3& position) {
    if (std::shared_ptr<CBaseObject> mount = m_wpPetRide.lock()) return mount->SetPositionVector(position);
    CBaseObject::SetPositionVector(position);
}

void CPlayer::GetPosition(float* x, float* y, float* z) {
    if (std::shared_ptr<CBaseObject> mount = m_wpPetRide.lock()) return mount->GetPosition(x, y, z);
    CBaseObject::GetPosition(x, y, z);
}

const Ogre::Vector3& CPlayer::GetPositionVector() {
    if (IsRiding()) {
        std::shared_ptr<CBaseObject> mount = m_wpPetRide.lock();
        // The result is a reference, so the mount's position is copied into the player's own
        // member, and the reference doesn't depend on the mount staying alive. A mount that is
        // already gone gives zero.
        m_vPosition = mount ? mount->GetPositionVector() : Ogre::Vector3::ZERO;
        return m_vPosition;
    }
    return CBaseObject::GetPositionVector();
}

void CPlayer::Translate(float dx, float dy, float dz) {
    if (std::shared_ptr<CBaseObject> mount = m_wpPetRide.lock()) return mount->Translate(dx, dy, dz);
    CBaseObject::Translate(dx, dy, dz);
}

float CPlayer::GetMoveSpeed() {
    if (std::shared_ptr<CBaseObject> mount = m_wpPetRide.lock()) return mount->GetMoveSpeed();
    return CBaseObject::GetMoveSpeed();
}

float CPlayer::GetSpeedScale() {
    if (std::shared_ptr<CBaseObject> mount = m_wpPetRide.lock()) return mount->GetSpeedScale();
    return CBaseObject::GetSpeedScale();
}

void CPlayer::SetMoveFlag(bool flag) {
    CBaseObject::SetMoveFlag(flag);
    // Taking away the right to move also ends a walk under way: walk state 3 becomes 5, and the
    // local player tells the server if its state allows moves.
    if (!flag) StopMove(m_nWalkState, true);
}

bool CPlayer::PlayMotion(int32_t motion, int32_t variant, bool loop, int32_t option) {
    // In scene mode 1 these five motions have a second set 100 higher, so 1001 plays as 1101. This
    // is why UpdateStateMotion looks for 1104 as well as 1004 during a jump.
    if (pSceneCtrl && pSceneCtrl->GetSceneMode() == 1) {
        switch (motion) {
        case 1001:
        case 1003:
        case 1004:
        case 1005:
        case 1006:
            motion += 100;
            break;
        default:
            break;
        }
    }
    return CBaseObject::PlayMotion(motion, variant, loop, option);
}

// ---- Body parts

void CPlayer::SetEquipPartState(int32_t shown, int32_t force) {
    const bool show = shown != 0;
    // A non-zero force applies the visibility even when the flag already agrees. In the world
    // UpdateWeaponShown decides anew at each Check, so a value set here holds only as long as the
    // state rules agree with it.
    if (force == 0 && show == m_bWeaponShown) return;
    if (m_pWeaponLeft) m_pWeaponLeft->SetVisible(show);
    if (m_pWeaponRight) m_pWeaponRight->SetVisible(show);
    m_bWeaponShown = show;
}

// The question has a side effect: with keepOut false a pet that is out is also asked back. The id
// isn't cleared here, so the result is still true for that call.
bool CPlayer::HasPetOut(bool keepOut) {
    if (gShownPetId == 0) return false;
    if (!keepOut) gSceneServices.SendPetTakeBack();
    return true;
}

// Changes the stored value only; m_nPhyle and the portrait are the business of SetPhyle.
void CPlayer::StorePhyleValue(int32_t value) {
    if (IsLocal()) {
        if (pGameCtrl && pGameCtrl->m_pFightUnitData) pGameCtrl->m_pFightUnitData->stUnit.nPhyle = value;
        return;
    }
    // memcpy writes the four bytes at offset 172 without needing the address to be aligned for an
    // int.
    if (sql_load_char_list_t* record = pGameCtrl ? pGameCtrl->FindPlayerInfo(m_nID, false) : nullptr)
        std::memcpy(reinterpret_cast<uint8_t*>(record) + 172, &value, sizeof value);
}

// True means that the part now shows the wanted mesh. A null or empty name takes the part off and
// returns false.
bool CPlayer::SetPart(int32_t index, const char* meshFile) {
    if (!m_pEntity) return false;
    const std::string name = meshFile ? meshFile : "";
    SDK::IMesh* current = m_pEntity->GetPart(index);
    // The same mesh is not loaded again; only its visibility, animation and colour are brought in
    // line with the entity.
    if (current && current->GetName() && name == current->GetName()) {
        current->SetVisible(m_pEntity->IsVisible());
        m_pEntity->SyncPartAnimations();
        m_pEntity->ApplyColour();
        return true;
    }
    // The old part goes before the new mesh is looked up, so an unknown mesh ends with an empty
    // part and not with the old one.
    if (current) m_pEntity->RemovePart(index);
    if (name.empty()) return false;
    // Part values come from the server's records: a mesh the data lacks leaves the part empty instead of reaching the
    // engine's fatal report for a missing mesh.
    SDK::IResourceManager* resources = SDK::IResourceManager::GetInstance();
    // A mesh that Ogre already holds counts as present even if no resource of that name is found.
    const bool made = Ogre::MeshManager::getSingletonPtr() && Ogre::MeshManager::getSingleton().resourceExists(name);
    if (!made && (!resources || !resources->Exists(name.c_str()))) {
        DebugPrint("WARNING: SetPart(%d): mesh %s is not in the resources; the part stays empty\n", int(index),
                   name.c_str());
        return false;
    }
    const DWORD start = GetTickCount();
    // Only parts 0 to 8 take a mesh. Types 9, 12 and 13 of SetPartById are a head texture and the
    // two weapons and must not come through here.
    SDK::IMesh* part = index >= 0 && index <= 8 ? m_pEntity->SetPart(index, name.c_str(), false, false) : nullptr;
    DebugPrint2("SetPart(%d, %s) use time is %d\n", int(index), name.c_str(), int(GetTickCount() - start));
    if (!part) return false;
    // A part added to a hidden player must stay hidden, and it has to join the animation the other
    // parts are playing.
    part->SetVisible(m_pEntity->IsVisible());
    m_pEntity->SyncPartAnimations();
    m_pEntity->ApplyColour();
    return true;
}

void CPlayer::RemovePart(int32_t index) {
    if (m_pEntity && m_pEntity->GetPart(index)) m_pEntity->RemovePart(index);
}

void CPlayer::SetPartById(int32_t type, int32_t value, bool queued) {
    // The request holds the player by a weak pointer, so a waiting change doesn't keep a player
    // alive who has left.
    if (queued && !IsLocal()) {
        // Other players' equipment loads through the part loader, one change per frame.
        std::weak_ptr<CBaseObject> self;
        if (pObjectMgr) pObjectMgr->GetObjectPtr(this, self);
        return PushChangeEquipRequest({self, type, value, false});
    }
    char buffer[128];
    switch (type) {
    case 1:
        // A record without a head (a short or empty record) keeps the head it has.
        if (value <= 0) {
            DebugPrint2("no head mesh in the record\n");
            return;
        }
        SetPart(1, CUtility::FormatSexMeshName(buffer, m_nSex, value));
        return;
    case 9:
        // The value packs the head id in the upper 16 bits and the face in the lower: head 1001
        // with face 2 is 1001 * 65536 + 2 = 65601538. The texture belongs to the head mesh, so
        // nothing happens without part 1.
        if (m_pEntity && m_pEntity->GetPart(1))
            if (SDK::IMesh* head = m_pEntity->GetPart(1))
                head->SetTextureByIndex(0, 0,
                                        CUtility::FormatSexPartTexture(buffer, m_nSex, value >> 16, value & 0xFFFF, 1));
        return;
    case 12:
    case 13: {
        const bool right = type == 13;
        // Value 0 means an empty hand. The weapon entity is only hidden and stays ready for
        // CreateWeapon.
        if (value == 0) return HideWeapon(right);
        std::string mesh;
        gWorldItemServices.GetEquipMeshName(value & 0xFFFF, -1, mesh);
        if (mesh.empty()) {
            // A server equipment value may name an item without a weapon mesh: the weapon stays hidden.
            DebugPrint("!meshName.empty() : weapon item %d has no mesh\n", int(value & 0xFFFF));
            return HideWeapon(right);
        }
        // The low 16 bits are the item and the next 6 bits the level: 459052 is 7 * 65536 + 300,
        // so item 300 at level 7. The level then picks the effect column in WeaponEffectQuery.
        CreateWeapon(right, value & 0xFFFF, (value >> 16) & 0x3F, mesh);
        return;
    }
    default: {
        std::string mesh;
        gWorldItemServices.GetEquipMeshName(value & 0xFFFF, m_nSex, mesh);
        // An unknown item leaves the part as it was; it is not taken off.
        if (mesh.empty()) {
            DebugPrint2("DC Error:equip part mesh filename is empty! ID is:%d\n", int(value));
            return;
        }
        SetPart(type, mesh.c_str());
    }
    }
}

// Never queues, so other players change at once as well. For type 9 the id is ignored and the
// fixed texture of the sex is used.
void CPlayer::SetPartByIdNow(int32_t type, int32_t id) {
    if (type == 1 || type == 12 || type == 13) return SetPartById(type, id, false);
    if (type == 9) {
        if (SDK::IMesh* head = m_pEntity ? m_pEntity->GetPart(1) : nullptr)
            head->SetTextureByIndex(0, 0, m_nSex ? "W1001_1_1.dds" : "M1001_1_1.dds");
        return;
    }
    SetPartById(type, id, false);
}

// The head is set before type 9, which puts its texture on the head mesh. Parts 3 and 8 have no
// default and are taken off.
void CPlayer::SetDefaultParts(bool placeAtStart) {
    SetPartByIdNow(1, 1001);
    SetPartByIdNow(2, 21000);
    RemovePart(3);
    SetPartByIdNow(4, 24006);
    SetPartByIdNow(5, 27006);
    SetPartByIdNow(6, 32006);
    SetPartByIdNow(7, 33006);
    RemovePart(8);
    SetPartByIdNow(9, 1);
    if (placeAtStart && pSceneCtrl) SetPositionVector(pSceneCtrl->m_vSelectStandPos);
    SetPhyle(0);
    PlayMotion(1001, 1, true, 0);
    // The weapons are hidden but their entities stay, and the flag follows so that
    // UpdateWeaponShown can see a difference later.
    if (m_bWeaponShown) {
        if (m_pWeaponLeft) m_pWeaponLeft->SetVisible(false);
        if (m_pWeaponRight) m_pWeaponRight->SetVisible(false);
        m_bWeaponShown = false;
    }
}

void CPlayer::SetAllParts(const sql_load_char_list_t* record) {
    if (!record) return;
    // A record of this kind may wait in the part loader when it belongs to another player; a role
    // record, below, is applied at once.
    SetAllParts(PlayerRecordView(record, sizeof(*record)), true);
}

void CPlayer::SetAllParts(const RoleRecord* record) {
    if (!record) return;
    SetAllParts(PlayerRecordView(record, sizeof(*record)), false);
}

// For each part the fashion item comes first if fashion is shown, then the equipment and, where
// there is one, the default look. Fashion offsets come from the given record, but whether fashion
// is shown comes from the player's stored record through IsFashionShown.
void CPlayer::SetAllParts(const PlayerRecordView& record, bool queued) {
    if (!record || !m_pEntity) return;
    Step(__LINE__, [&] {
        float x, y, z;
        m_pEntity->GetPosition(x, y, z);
    });
    bool fashion = false;
    Step(__LINE__, [&] {
        if (!pUtl) throw std::runtime_error("pUtl");
        fashion = IsFashionShown();
        DebugPrint2("show fashion is %d\n", int(fashion));
    });
    Step(__LINE__, [&] {
        // Undoes HideAllParts for part 0, which none of the steps below sets.
        if (SDK::IMesh* body = m_pEntity->GetPart(0)) body->SetVisible(true);
    });
    const int32_t head = record.Int(24);
    Step(__LINE__, [&] { SetPartById(1, head, queued); });
    // {part, fashion offset, equipment offset, default offset}
    static const int kParts[5][4] = {
        {2, 96, 52, 32}, {4, 104, 56, 36}, {5, 108, 60, 40}, {6, 116, 68, 44}, {7, 120, 72, 48}};
    for (const auto& row : kParts) {
        // The equipment value loses its upper bits before the zero test: 348685 is 5 * 65536 +
        // 21005 and gives item 21005. If that is zero, the default from the last column is used
        // whole.
        Step(__LINE__, [&] {
            int32_t value = fashion ? record.Int(size_t(row[1])) : 0;
            // Cut before the test below, so that a fashion value with only upper bits set counts
            // as none and the equipment is used.
            if (value && row[0] == 5) value &= 0xFFFF;
            if (!value) value = record.Int(size_t(row[2])) & 0xFFFF;
            if (!value) value = record.Int(size_t(row[3]));
            SetPartById(row[0], value, queued);
        });
    }
    Step(__LINE__, [&] {
        // Part 8 has no default look: without fashion and equipment it is taken off.
        int32_t value = fashion ? record.Int(112) : 0;
        if (!value) value = record.Int(64) & 0xFFFF;
        if (value)
            SetPartById(8, value, queued);
        else
            RemovePart(8);
    });
    Step(__LINE__, [&] {
        // Part 3 comes from fashion alone, so it goes as soon as fashion is switched off.
        const int32_t value = fashion ? record.Int(100) : 0;
        if (value)
            SetPartById(3, value, queued);
        else
            RemovePart(3);
    });
    // Asked for after the head, since the texture is put on the head mesh. The packing is the one
    // that type 9 of SetPartById takes apart.
    Step(__LINE__, [&] { SetPartById(9, head << 16 | (record.Int(28) & 0xFFFF), queued); });
    Step(__LINE__, [&] {
        // Weapon values keep their upper bits, unlike the parts above, because SetPartById reads
        // the level from them. A zero value hides the weapon.
        int32_t value = fashion ? record.Int(124) : 0;
        if (!value) value = record.Int(76);
        SetPartById(13, value, queued);
    });
    Step(__LINE__, [&] {
        int32_t value = fashion ? record.Int(128) : 0;
        if (!value) value = record.Int(80);
        SetPartById(12, value, queued);
    });
}

// SetVisible calls this for a transformed player, whose own body must not appear when the entity
// is shown.
void CPlayer::HideAllParts() {
    if (!m_pEntity) return;
    for (int i = 0; i <= 9; ++i)
        if (SDK::IMesh* part = m_pEntity->GetPart(i)) part->SetVisible(false);
}

// The expression is the last number of the texture name; the blink uses 1 for open and 2 for
// closed eyes. Head and face come from the record, so without a record the face stays as it is.
void CPlayer::SetFaceExpression(int32_t expression) {
    const PlayerRecordView record = GetSqlLoadCharList_t();
    SDK::IMesh* head = m_pEntity ? m_pEntity->GetPart(1) : nullptr;
    if (!record || !head) return;
    char buffer[128];
    head->SetTextureByIndex(0, 0,
                            CUtility::FormatSexPartTexture(buffer, m_nSex, record.Int(24), record.Int(28), expression));
}

void CPlayer::OpenEyes() {
    // Acts only while a blink has the eyes shut. The blink phase isn't touched, so the blink runs
    // on from where it was.
    if (!m_bEyesOpen) SetFaceExpression(1);
}

// Each round blinks twice: with an interval of 4 the eyes close after 4 seconds, then open, close
// and open again at steps of 0.1 second.
void CPlayer::UpdateBlink(float interval) {
    if (!IsObjectValid(this) || !m_pEntity->GetPart(1)) return;
    m_fBlinkClock += FrameTime();
    auto stepIf = [&](int32_t phase, float wait, int32_t expression, int32_t next) {
        if (m_nBlinkPhase != phase || m_fBlinkClock - m_fBlinkStart < wait) return;
        Step(__LINE__, [&] { SetFaceExpression(expression); });
        // Each step restarts the wait, so the next phase, which needs 0.1 second more, can't
        // follow in the same frame. A long frame delays the blink and doesn't skip a phase.
        m_nBlinkPhase = next;
        m_fBlinkStart = m_fBlinkClock;
        m_bEyesOpen = expression == 1;
    };
    stepIf(0, interval, 2, 1);
    stepIf(1, 0.1f, 1, 2);
    stepIf(2, 0.1f, 2, 3);
    stepIf(3, 0.1f, 1, 0);
}

// ---- Weapons

void CPlayer::CreateWeapon(bool right, int32_t itemId, int32_t level, const std::string& mesh) {
    // A reference to the member of the chosen hand, so that the entity found or created below is
    // kept in the player.
    SDK::IEntity*& weapon = right ? m_pWeaponRight : m_pWeaponLeft;
    SceneManager* scene = SceneManager::GetInstancePtr();
    if (!scene || !m_pEntity) return;
    Step(__LINE__, [&] {
        if (!weapon) {
            const std::string key = m_strName + (right ? ".weapon_right" : ".weapon_left");
            // An entity of this name may still be in the scene; it is taken over, and only a
            // missing one is created.
            weapon = scene->GetEntity(key);
            if (!weapon) weapon = scene->CreateEntity(key);
        }
        if (!weapon) return;
        SDK::IMesh* current = weapon->GetPart(0);
        // The mesh is rebuilt only when the name differs. The binding and the effects below are
        // renewed in either case.
        if (!current || !current->GetName() || mesh != current->GetName()) {
            weapon->RemoveAllParts();
            weapon->SetPart(0, mesh.c_str(), false, false);
        }
        if (pUtl) {
            int32_t rightBind = 0, leftBind = 0;
            pUtl->GetPhyleWeaponBind(m_nPhyle, rightBind, leftBind);
            pUtl->BindWeapon(m_pEntity, right ? rightBind : leftBind, weapon);
        }
        // The weapon takes over the current flag, which also shows a weapon again that HideWeapon
        // had hidden. The effects come last because they look for their bones in the mesh set
        // above.
        weapon->SetVisible(m_bWeaponShown);
        AttachWeaponEffects(itemId, level, right);
    });
}

void CPlayer::HideWeapon(bool right) {
    if (SDK::IEntity* weapon = right ? m_pWeaponRight : m_pWeaponLeft) weapon->SetVisible(false);
}

// The argument is the player's own member and is set to null here. The particles go first, since
// the comparison with the right weapon needs the pointer, and the name is copied before the entity
// is removed.
void CPlayer::ReleaseWeapon(SDK::IEntity*& weapon) {
    if (!weapon) return;
    RemoveWeaponParticles(weapon == m_pWeaponRight);
    const std::string key = weapon->GetName();
    weapon = nullptr;
    if (SceneManager* scene = SceneManager::GetInstancePtr()) scene->RemoveEntity(key);
}

// List 1 belongs to the right hand and list 0 to the left. A particle the scene no longer has is
// skipped, and the list is emptied in any case.
void CPlayer::RemoveWeaponParticles(bool right) {
    std::vector<std::string>& names = m_vecWeaponParticles[right ? 1 : 0];
    if (SceneManager* scene = SceneManager::GetInstancePtr())
        for (const std::string& name : names)
            if (scene->HasParticle(name)) scene->RemoveParticle(name);
    names.clear();
}

bool CPlayer::AttachWeaponParticle(const std::string& bone, const std::string& particle, bool right) {
    SDK::IEntity* weapon = right ? m_pWeaponRight : m_pWeaponLeft;
    SceneManager* scene = SceneManager::GetInstancePtr();
    if (bone.empty() || particle.empty() || !weapon || !scene) return false;
    // The effect rows are data: a bone the weapon lacks or a template the particles lack is logged, not fatal.
    SDK::IMesh* mesh = weapon->GetPart(0);
    Ogre::Entity* ogre = mesh ? mesh->GetOgreEntity() : nullptr;
    if (!ogre || !ogre->hasSkeleton() || !ogre->getSkeleton()->hasBone(bone)) {
        DebugPrint("warning: weapon effect %s: the weapon has no bone %s\n", particle.c_str(), bone.c_str());
        return false;
    }
    if (!Ogre::ParticleSystemManager::getSingletonPtr() ||
        !Ogre::ParticleSystemManager::getSingleton().getTemplate(particle)) {
        DebugPrint("warning: weapon effect %s: no such particle template\n", particle.c_str());
        return false;
    }
    // Player, hand, bone and effect make the name unique in the scene. A repeated row replaces its
    // particle and adds the name twice, which RemoveWeaponParticles copes with by asking the scene
    // for each name.
    const std::string name = m_strName + (right ? "/R/" : "/L/") + bone + "/" + particle;
    if (scene->HasParticle(name)) scene->RemoveParticle(name);
    SDK::IParticleSystem* system = scene->CreateParticle(name, particle);
    if (!system) return false;
    weapon->AttachObjectToBone(bone.c_str(), system);
    m_vecWeaponParticles[right ? 1 : 0].push_back(name);
    return true;
}

void CPlayer::AttachWeaponEffects(int32_t itemId, int32_t level, bool right) {
    if (itemId <= 0 || !(right ? m_pWeaponRight : m_pWeaponLeft)) return;
    // One connection serves all players. It is opened at the first use and stays open; after a
    // failed open the next call tries again.
    static CDcDatabase database;
    if (!database.IsOpen() && !database.Open("./media/EquipMakeInfo.dc", 0x8001, true)) return;
    CDcStatement statement;
    if (!database.Prepare(WeaponEffectQuery(level).c_str(), statement)) return;
    statement.BindInt(1, itemId);
    // A weapon changed in place keeps no effect of the one before.
    RemoveWeaponParticles(right);
    while (statement.Step()) {
        // The two texts are read in the column order of WeaponEffectQuery, bone before particle; a
        // change in the select list must be made here too.
        const std::string bone = statement.GetText();
        const std::string particle = statement.GetText();
        if (AttachWeaponParticle(bone, particle, right))
            DebugPrint2("weapon effect %s on %s (%s hand)\n", particle.c_str(), bone.c_str(), right ? "right" : "left");
    }
}

void CPlayer::UpdateWeaponShown() {
    // Outside the world the flag stays under the control of SetDefaultParts and SetEquipPartState.
    if (!pGameCtrl || !pGameCtrl->IsInWorld() || !pObjectMgr || !pObjectMgr->GetMe()) return;
    const bool riding = IsRiding();
    bool shown = (!riding && m_nState == 2) || m_nState == 1 || (m_nState >= 6 && m_nState <= 12) || m_nState == 14 ||
                 m_nState == 18;
    if (riding) shown = false;
    // The collection skill is cast with empty hands (the current skill key holds the type as well: compare the id).
    if (m_nState >= 9 && m_nState <= 12 && m_pSkillShow && m_pSkillShow->nSkillId == 79997) shown = false;
    // Without a weapon the flag is kept false, so a weapon created later starts hidden and is
    // shown by the next call if the state asks for it.
    if (!m_pWeaponLeft && !m_pWeaponRight) shown = false;
    if (shown == m_bWeaponShown) return;
    if (m_pWeaponLeft) m_pWeaponLeft->SetVisible(shown);
    if (m_pWeaponRight) m_pWeaponRight->SetVisible(shown);
    m_bWeaponShown = shown;
}

// ---- Texts over the head

void CPlayer::SetPartWindow(const CEGUI::String& text, int32_t part, bool raised) {
    // The mask keeps the index within 0 to 3, so part 5 means part 1.
    PartWindow& entry = m_vecPartWindow[size_t(part & 3)];
    entry.text = text;
    entry.raised = raised;
    entry.present = !text.empty();
    entry.visible = entry.present && IsEntityVisible();
    BuildPartWindow(part & 3);
}

void CPlayer::RemovePartWindow(int32_t part) {
    // The text stays in the entry although the window goes. SetInSale relies on this when it shows
    // part 1 again with the stored text.
    PartWindow& entry = m_vecPartWindow[size_t(part & 3)];
    entry.present = false;
    entry.visible = false;
    DestroyPartWindow(part & 3);
}

void CPlayer::SetPartWindowVisible(int32_t part, bool visible) {
    PartWindow& entry = m_vecPartWindow[size_t(part & 3)];
    entry.visible = entry.present && visible;
    ShowPartWindow(part & 3);
}

void CPlayer::SetInSale(bool inSale) {
    // Only a change has an effect. While the flag is set, MoveByKey and StartJump refuse to move
    // the player.
    if (inSale == m_bInSale) return;
    if (inSale)
        SetPartWindow(m_vecPartWindow[1].text, 1, true);
    else
        RemovePartWindow(1);
    m_bInSale = inSale;
}

void CPlayer::HideHeadWindows() {
    for (int i = 0; i < 4; ++i)
        SetPartWindowVisible(i, false);
    SetHeadWindowVisible(false);
    if (std::shared_ptr<CBaseObject> pet = m_wpFollowPet.lock()) pet->SetHeadWindowVisible(false);
}

// ---- Name colour

bool CPlayer::ResetNameByPkTitle(int32_t pkTitle) {
    // Title 0 gives the plain name in yellow and 1 the plain name in grey. From 2 on the title
    // text stands before the name: 3 gives text 2100003, an @ and the name. Titles 2 to 4 stay
    // yellow, others turn red. The result is true for grey and red, which the team colour must not
    // replace.
    const PlayerRecordView record = GetSqlLoadCharList_t();
    if (!record) {
        DebugPrint2("pSt\n");
        return false;
    }
    const std::string raw = record.Text(kNameOffset, kNameLength);
    const char* utf8 = CodePageToUtf8(raw.c_str(), int(raw.size()), nullptr);
    const CEGUI::String name = reinterpret_cast<const CEGUI::utf8*>(utf8 ? utf8 : "");
    CEGUI::String text = name;
    const char* colour = kNameYellow;
    bool warning = false;
    if (pkTitle == 1) {
        colour = kNameGrey;
        warning = true;
    } else if (pkTitle != 0) {
        text = GetErrorText(2100000 + pkTitle) + "@" + name;
        if (pkTitle < 2 || pkTitle > 4) {
            colour = kNameRed;
            warning = true;
        }
    }
    DebugPrint2("name colour is %s\n", colour);
    ResetNameTag(text, colour, m_bNameTagAboveBody);
    return warning;
}

void CPlayer::ReSetNameWithPkTitle(int32_t pkTitle) {
    // A warning colour stays whoever the player is; another player of the own team shows the team colour.
    const bool warning = ResetNameByPkTitle(pkTitle);
    if (warning || IsLocal()) return;
    // Slots 1 to 3 take the team colour. The fallback of -1 lies outside them, so without an
    // answer the colour stays as it was set.
    const int32_t slot = gSceneServices.FindTeamMemberIndex.CallOr(-1, m_nID);
    const CEGUI::String text = m_strNameTag;
    if (slot >= 1 && slot <= 3) ResetNameTag(text, kNameTeam, m_bNameTagAboveBody);
}

void CPlayer::SetNamePrefix(int32_t kind) {
    ReSetNameWithPkTitle(kind);
}

void CPlayer::SetJob(int32_t job) {
    SetPhyle(job);
    // Updates the value in the local fight data together with the one shown; for other players
    // only the object changes.
    if (IsLocal() && pGameCtrl && pGameCtrl->m_pFightUnitData) pGameCtrl->m_pFightUnitData->stUnit.nPhyle = job;
}

void CPlayer::RefreshNameColour() {
    // Offset 640 lies past the 148 bytes of the local player's role record and reads as 0 there,
    // so the local player gets the plain yellow name from this call.
    if (const PlayerRecordView record = GetSqlLoadCharList_t()) ReSetNameWithPkTitle(record.Int(640));
}

// ---- Visibility, check, idle and motion

void CPlayer::SetVisible(bool visible) {
    if (pUtl && pUtl->IsCurrentMapType(1)) HideHeadWindows();
    if (!m_pEntity || m_pEntity->IsVisible() == visible) return;
    CBaseObject::SetVisible(visible);
    // Must follow the base call: a transformed player becomes visible without its own body parts.
    if (m_bTransformed) HideAllParts();
    // A pet or mount released elsewhere is skipped, not asserted on.
    if (std::shared_ptr<CBaseObject> pet = m_wpFollowPet.lock()) pet->SetVisible(visible);
    if (std::shared_ptr<CBaseObject> mount = m_wpPetRide.lock()) mount->SetVisible(visible);
    for (int i = 0; i < 4; ++i)
        SetPartWindowVisible(i, visible);
    if (!visible && !IsLocal()) gSceneServices.WarPlayerHidden(m_nID);
}

void CPlayer::Check(float dt) {
    if (!m_pEntity) return;
    Step(__LINE__, [&] {
        // The key holds the variant in its last digit and the motion in the four before it: 10041
        // is motion 1004, variant 1.
        const int32_t motion = int32_t((m_nMotionKey % 100000) / 10);
        float advance = GetSpeedScale() * dt;
        // The climbing motions stand still while the player hangs without moving. The pose is kept
        // because the animation is advanced by 0 and not stopped.
        if ((motion == 1006 && !m_bClimbing) || (motion == 1007 && !m_bWalking)) advance = 0;
        if (m_pEntity->HasSkeleton()) m_pEntity->UpdateAnimation(advance);
    });
    Step(__LINE__, [&] { UpdateWeaponShown(); });
    Step(__LINE__, [&] { UpdateIdle(dt); });
    Step(__LINE__, [&] {
        // This return leaves only the step, so the weapons are still animated below. The test
        // comes after the animation was advanced, so an end is noticed in the same frame.
        if (!m_pEntity->HasAnimationEnded()) return;
        Step(__LINE__, [&] { MotionEndForUseSkill(m_pSkillShow ? m_pSkillShow->nStage : 0); });
        // State 13 lasts as long as its motion; then the normal face returns and the player stands
        // again.
        if (m_nState == 13) {
            SetFaceExpression(1);
            SetState(1);
        }
        CheckDead();
        // When its motion ends, state 18 goes over to walking or to the stance of state 8, which
        // itself falls back to 1 outside a fight.
        if (m_nState == 18) SetState(m_bWalking ? 6 : 8);
    });
    Step(__LINE__, [&] { UpdateWeaponAnimation(dt); });
}

void CPlayer::UpdateWeaponAnimation(float dt) {
    // A weapon with a skeleton of its own (a bow string, a chain) stands in its own loop beside the body.
    for (SDK::IEntity* weapon : {m_pWeaponLeft, m_pWeaponRight}) {
        if (!weapon || !weapon->IsVisible() || !weapon->HasSkeleton()) continue;
        if (weapon->GetAnimationName().empty()) {
            // A weapon mesh without the loop stays still (its animations are data, not ours to require).
            SDK::IMesh* mesh = weapon->GetPart(0);
            Ogre::Entity* ogre = mesh ? mesh->GetOgreEntity() : nullptr;
            const Ogre::AnimationStateSet* states = ogre ? ogre->getAllAnimationStates() : nullptr;
            if (!states || !states->hasAnimationState("stand")) continue;
            weapon->PlayAnimation("stand", true, false);
        }
        weapon->UpdateAnimation(dt);
    }
}

void CPlayer::UpdateIdle(float dt) {
    // The idle clock runs only in states 0 and 1. When the delay is reached, motion 1002 plays
    // once; at its end the standing loop returns and the clock starts again from 0.
    if (m_nState != 0 && m_nState != 1) return;
    if (!m_bIdleMotion) {
        m_fIdleTime += dt;
        if (m_fIdleTime >= m_fIdleDelay) {
            PlayMotion(1002, 1, false, 1);
            m_bIdleMotion = 1;
        }
    } else if (m_pEntity && m_pEntity->HasAnimationEnded()) {
        m_bIdleMotion = 0;
        m_fIdleTime = 0;
        PlayMotion(1001, 1, true, 1);
    }
}

void CPlayer::RideFirst() {
    // The pending id outlives a Dismount, so a player who got off at a ladder mounts again on
    // reaching a state that calls this. It also repeats a mounting that failed because the mount
    // couldn't be loaded.
    if (m_nPendingMountId > 0 && !IsRiding()) RideMount(m_nPendingMountId, false);
}

void CPlayer::UpdateStateMotion() {
    // These states are left by other events, such as the end of a motion, and must not be
    // overwritten by the movement flags below.
    const bool locked = (m_nState >= 7 && m_nState <= 14) || (m_nState >= 16 && m_nState <= 18);
    if (!locked) {
        // The first match wins: jumping before walking or falling, these before the ladder, and
        // the ladder before the zone. Standing is the rest, and state 3 is left alone.
        if (m_bJumping)
            SetState(2);
        else if ((m_bWalking && !(m_nBlockFlags & BLOCK_ZONE)) || m_bFalling)
            SetState(6);
        else if ((m_nBlockFlags & BLOCK_LADDER) && std::fabs(Yaw()) > 95.0f)
            SetState(4);
        else if (m_nBlockFlags & BLOCK_ZONE) {
            SetState(5);
            SendStateChange(203);
        } else if (m_nState != 3 && m_nState != 1)
            SetState(1);
    }
    // Both reports are offered at every call; StateChangePasses decides in SendStateChange whether
    // one goes out.
    if (!(m_nBlockFlags & BLOCK_ZONE)) SendStateChange(204);
    SendStateChange(m_bIsAtLadder ? 205 : 206);

    const int32_t motion = int32_t((m_nMotionKey % 100000) / 10);
    switch (m_nState) {
    case 1:
        RideFirst();
        if (IsRiding()) {
            if (std::shared_ptr<CBaseObject> mount = m_wpPetRide.lock()) mount->PlayMotion(1001, 1, true, 0);
            PlayRiderMotion(1084, 1, true);
        } else {
            PlayMotion(1001, 1, true, 1);
        }
        break;
    case 2: {
        RideFirst();
        // The jump motion has three variants played one after another: 1 starts it, each end leads
        // to the next, and 3 holds its last pose. A next of 0 means that the running variant must
        // not be started again.
        const int32_t variant = int32_t(m_nMotionKey % 10);
        int32_t next = 1;
        if (motion == 1004 || motion == 1009 || motion == 1104)
            next = m_pEntity && m_pEntity->HasAnimationEnded() && variant < 3 ? variant + 1 : 0;
        if (next == 0) break;
        if (IsRiding()) {
            if (std::shared_ptr<CBaseObject> mount = m_wpPetRide.lock()) mount->PlayMotion(1009, next, false, 0);
            PlayRiderMotion(1009, next, false);
        } else {
            PlayMotion(1004, next, false, 0);
        }
        break;
    }
    case 4:
        // Climbing needs the player off the mount. The request flag is false, so this happens at
        // once without a message, and RideFirst puts the player back later.
        if (IsRiding()) Dismount(false);
        PlayMotion(1006, 1, true, 0);
        break;
    case 5:
        if (IsRiding()) Dismount(false);
        PlayMotion(1007, 1, true, 0);
        break;
    case 6:
        RideFirst();
        if (IsRiding()) {
            PlayRiderMotion(1008, 1, true);
            if (std::shared_ptr<CBaseObject> mount = m_wpPetRide.lock()) mount->PlayMotion(1008, 1, true, 0);
        } else {
            PlayMotion(HasWeaponEquipped() ? 1003 : 1005, 1, true, 1);
        }
        break;
    case 8:
        // State 8 holds only during a fight and while standing. The states set here get their
        // motion at the next call, since this one leaves the switch.
        if (!m_bFighting) {
            SetState(1);
            break;
        }
        if (m_bWalking) {
            SetState(6);
            break;
        }
        [[fallthrough]];
    case 7:
        PlayMotion(HasWeaponEquipped() ? 1034 : 1032, 1, true, 1);
        break;
    case 16:
        PlayMotion(1016, 1, false, 1);
        break;
    case 17:
        PlayMotion(1092, 1, true, 0);
        break;
    case 18:
        PlayMotion(1014, 1, false, 1);
        break;
    default:
        break;
    }
}

// ---- Release

void CPlayer::Release() {
    // Runs its work once, however often it is called.
    if (m_bReleased) return;
    m_bReleased = true;
    std::shared_ptr<CBaseObject> keep;
    try {
        // Holds the object until the end of this method, even if the steps below drop the last
        // other reference. An object not owned by a shared pointer throws here and goes on without
        // that hold.
        keep = shared_from_this();
    } catch (const std::bad_weak_ptr&) {
    }
    Step(__LINE__, [&] { TakeOffAllBuffs(); });
    Step(__LINE__, [&] {
        RemoveWeaponRibbon(); // its trail hangs on the right weapon
        HideWeapon(false);
        HideWeapon(true);
        m_bWeaponShown = false;
        ReleaseWeapon(m_pWeaponLeft);
        ReleaseWeapon(m_pWeaponRight);
    });
    Step(__LINE__, [&] {
        // Pets and mounts survive a scene change; they leave with their owner.
        if (std::shared_ptr<CBaseObject> pet = m_wpFollowPet.lock()) pet->Release();
        if (std::shared_ptr<CBaseObject> mount = m_wpPetRide.lock()) mount->Release();
        m_wpFollowPet.reset();
        m_wpPetRide.reset();
    });
    Step(__LINE__, [&] {
        for (int i = 0; i < 4; ++i)
            RemovePartWindow(i);
    });
    Step(__LINE__, [&] {
        // The record of another player goes with the player: it is fetched with true and deleted
        // here, and deleting null does nothing. The local player's record stays.
        if (pGameCtrl && !IsLocal()) delete pGameCtrl->FindPlayerInfo(m_nID, true);
    });
    DebugPrint2("player delete over\n");
    DebugPrint2("***************************baseobject delete start************************\n");
    CBaseObject::Release();
    DebugPrint2("***************************baseobject delete over**************************\n");
}

// ---- Frame step

void CPlayer::Update(float dt) {
    Step(__LINE__, [&] {
        if (!pGameCtrl) return;
        // In the world the full step runs; in the role selection the figure only blinks, about
        // every 4 seconds.
        if (pGameCtrl->IsInWorld())
            UpdateInScene(dt);
        else if (pGameCtrl->IsInRoleSelection())
            UpdateBlink(4.0f);
    });
}

// ---- Movement

float CPlayer::Yaw() const {
    float pitch = 0, yaw = 0, roll = 0;
    if (m_pEntity) m_pEntity->GetRotation(pitch, yaw, roll);
    return yaw;
}

void CPlayer::Move(float dx, float dy) {
    // Goes through the overrides above, so while riding Move and PutAt shift the mount, and the
    // rider follows by FollowMountBone.
    Translate(dx, dy, 0);
}

void CPlayer::PutAt(float x, float y, float z) {
    SetPosition(x, y, z);
}

bool CPlayer::InSceneForMoves() const {
    // Also guarantees that pGameCtrl and pSceneCtrl are set, which MoveByKey and StopMove rely on
    // after this test.
    return pGameCtrl && pGameCtrl->IsInWorld() && pSceneCtrl && !pSceneCtrl->IsSceneSwitching() && !m_bJumping &&
           !m_bFalling;
}

void CPlayer::SendMove(uint32_t msgId, int32_t word, int32_t direction) {
    if (!pSceneCtrl) return;
    float x, y, z;
    // While riding this is the mount's position, so the server gets the cell of the mount.
    GetPosition(&x, &y, &z);
    MoveMessage body;
    pSceneCtrl->WorldToGrid(x, y, body.wGridX, body.wGridY);
    body.nWord = word;
    body.nDirection = direction;
    if (pNet) pNet->SendMsg(msgId, int32_t(GetTickCount()), &body, sizeof(body));
}

void CPlayer::MoveByKey(int32_t d) {
    // The refusals go to the chat's debug channel, which the player sees only with that channel switched on.
    if (!m_bMoveFlag) {
        gSceneServices.AddChatMessage("GetCanMoveFlag()=false\n", 2, 64);
        return;
    }
    if (m_bInSale) {
        gSceneServices.AddChatMessage("GetIsInSale()=true\n", 2, 64);
        return;
    }
    // Up and down are ignored while the player walks sideways; the side key has to be released
    // first.
    if ((d == 1 || d == 2) && (m_nWalkState == 3 || m_nWalkState == 4)) return;
    // At a link point the up key is only noted and nothing is sent. Its release leads through
    // StopMove to TrySceneSwitch, which starts the change of scene.
    if ((m_nBlockFlags & BlOCK_MAP_LINK_POINT) && d == 1) {
        m_nWalkState = 1;
        return;
    }
    // Other players only take over the direction; position messages are the local player's task.
    if (!IsLocal()) {
        m_nWalkState = d;
        return;
    }
    if (!InSceneForMoves()) {
        DebugPrint2("getisjump is %d, getisFalling is %d, byVal is %d\n", int(m_bJumping), int(m_bFalling), int(d));
        gSceneServices.AddChatMessage("disallow move : player state error\n", 64, 2);
        return;
    }
    // A key held down repeats the same direction, and only the first one is sent.
    if (d == m_nWalkState) return;
    static const char* const kLogs[] = {"", ">>=>>Move to Up\n", ">>=>>Move to Down\n", ">>=>>Move to Left\n",
                                        ">>=>>Move to Right\n"};
    if (d >= 1 && d <= 4) DebugPrint2("%s", kLogs[d]);
    if (d == 3) FaceLeft(45.0f);
    if (d == 4) FaceRight(45.0f);
    SendMove(0x120001, 0, d);
    // The time also restarts the wait of the regular position messages, so none follows right
    // behind this one.
    m_dwLastMoveSend = GetTickCount();
    m_nWalkState = d;
    if (pGameCtrl->m_stMyCharInfo) pGameCtrl->m_stMyCharInfo->cFaceState = int8_t(d);
}

void CPlayer::StopMove(int32_t d, bool force) {
    if ((m_nWalkState == 5 || m_nWalkState == 6 || m_nWalkState == 7) && m_nWalkState == d) return;
    // The release of a key that no longer leads is ignored: with right pressed while left is held,
    // letting go of left must not stop the walk to the right.
    if (!force && d != m_nWalkState) return;
    if (d == 3) m_nWalkState = 5;
    if (d == 4) m_nWalkState = 6;
    // The stopped states keep the last direction: 5 after left, 6 after right, and 7 after up or
    // down.
    if (d == 1 || d == 2) m_nWalkState = 7;
    if (!IsLocal() || !InSceneForMoves()) return;
    if (m_nWalkState == 5) DebugPrint2(">>=>>Stop Left Move\n");
    if (m_nWalkState == 6) DebugPrint2(">>=>>Stop Right Move\n");
    // A stop after up or down is sent only at a ladder, since these keys move the player nowhere
    // else.
    if (m_nWalkState == 5 || m_nWalkState == 6 || m_bIsAtLadder) {
        SendMove(0x120002, 0, m_nWalkState);
        m_dwLastMoveSend = GetTickCount();
        if (pGameCtrl->m_stMyCharInfo) pGameCtrl->m_stMyCharInfo->cFaceState = int8_t(m_nWalkState);
    }
    if (d == 1) TrySceneSwitch();
}

void CPlayer::TrySceneSwitch() {
    if (m_nWalkState != 7 || !(m_nBlockFlags & BlOCK_MAP_LINK_POINT) || !pSceneCtrl || pSceneCtrl->IsSceneSwitching() ||
        !IsLocal() || !pGameCtrl || !NoBlockingDialogOpen())
        return;
    DebugPrint2("client send change scene start!!!\n");
    // Set before the request, so that further keys are refused by InSceneForMoves and a second
    // switch can't start while this one runs.
    pSceneCtrl->SetSceneSwitching(true);
    pGameCtrl->RequestSceneSwitch();
}

void CPlayer::StartJump() {
    if (m_bInSale || !m_bMoveFlag || m_bFalling || m_bJumping || (m_nBlockFlags & BLOCK_ZONE)) return;
    // A new jump needs the key released since the last one, or a phase already marked ready.
    if (!(m_nJumpPhase & (JUMP_KEY_RELEASED | JUMP_READY))) return;
    m_bJumping = true;
    if (m_nState != 16 && m_nState != 2) SetState(2);
    m_nJumpPhase = (m_nJumpPhase & JUMP_KEY_RELEASED) ? (JUMP_READY | JUMP_KEY_RELEASED) : JUMP_READY;
    m_Jump = JumpRecord();
    // The direction is fixed at the start; in the air UpdateJump uses this value, so keys pressed
    // later don't steer the jump.
    m_Jump.direction = uint8_t(m_nWalkState);
    m_Jump.gravity = m_fGravity;
    m_bJumpStarted = true;
}

void CPlayer::SendStateChange(int32_t s) {
    if (!IsLocal() || !pSceneCtrl) return;
    if (!StateChangePasses(gLastState.state, s)) return;
    float x, y, z;
    GetPosition(&x, &y, &z);
    pSceneCtrl->WorldToGrid(x, y, gLastState.x, gLastState.y);
    gLastState.state = s;
    gLastState.direction = m_nWalkState;
    // State 207 is only remembered, which changes what StateChangePasses compares with next time,
    // but it isn't sent.
    if (s == 207 || !pNet) return;
    SendMove(0x120004, s, m_nWalkState);
    DebugPrint2("send to server change state :%d, dir:%d, x:%d, y:%d\n", int(s), int(m_nWalkState), int(gLastState.x),
                int(gLastState.y));
}

bool CPlayer::BeginProbe(float& x, float& y, float& z) {
    // Cleared before the tests, so a probe that can't run leaves no flags of the last frame
    // behind. A height of 1000 stands for no ground seen.
    m_fGroundHeight = 1000.0f;
    m_nBlockFlags = 0;
    if (!Collision() || !m_pEntity || !pSceneCtrl || !pObjectMgr) return false;
    GetPosition(&x, &y, &z);
    return true;
}

void CPlayer::ApplyGroundHit(const SDK::CollisionPair& ground, float y, float limit) {
    m_vGround = Ogre::Vector3(ground.contact.x, ground.contact.y, ground.contact.z);
    // Positive while the feet are above the ground and slightly negative when they rest in it:
    // feet at 4.99 on ground at 5 give -0.01.
    m_fGroundHeight = y - ground.contact.y;
    m_nBlockFlags |= GroundHitFlags(SDK::CollisionClassOf(ground), m_fGroundHeight, limit);
    // Keeps the name of the link point being stood on, for the scene switch that the up key can
    // start there.
    if ((m_nBlockFlags & BlOCK_MAP_LINK_POINT) && ground.thisObject)
        pSceneCtrl->SetLinkPointName(ground.thisObject->getName().c_str());
}

void CPlayer::UpdateSideProbe() {
    float x, y, z;
    if (!BeginProbe(x, y, z)) return;
    SDK::ICollisionManager* collision = Collision();
    const float yaw = Yaw();
    // The side is taken from the facing: a yaw above 10 looks right, below 10 left. At exactly 10
    // there is no side probe, and only the ground is looked for.
    if (yaw != 10.0f) {
        const bool right = yaw > 10.0f;
        // The ray starts 0.5 behind the middle and is 1 long, at 0.5 above the feet. With x at 10
        // and facing right it covers 9.5 to 10.5, so a wall that the body already overlaps is
        // still hit.
        const SDK::CollisionPair* hit = right ? collision->RayPickNearest(x - 0.5f, y + 0.5f, z, 1, 1, 0, 0, kContext)
                                              : collision->RayPickNearest(x + 0.5f, y + 0.5f, z, 1, -1, 0, 0, kContext);
        if (hit) {
            const Ogre::Vector3 point(hit->contact.x, hit->contact.y, hit->contact.z);
            (right ? m_vRightWall : m_vLeftWall) = point;
            const int cls = SDK::CollisionClassOf(*hit);
            const std::string name = hit->thisObject ? hit->thisObject->getName() : std::string();
            m_nBlockFlags |= SideHitFlags(cls, right);
            if (cls == COLL_TREASURE_ITEM) {
                TouchTreasure(name, 3, false);
            } else if (cls == COLL_LADDER) {
                // Two more rays tell how far the ladder reaches: one 1.2 above the feet allows
                // climbing up, one 0.1 below them climbing down. With the feet at 5 they run at
                // 6.2 and 4.9. Their contact points are also where the climb snaps the player to.
                if (const SDK::CollisionPair* top =
                        collision->RayPickNearest(x - 0.5f, y + 1.2f, z, 1, 1, 0, 0, kContext);
                    top && SDK::CollisionClassOf(*top) == COLL_LADDER) {
                    m_fLadderTopX = top->contact.x;
                    m_nBlockFlags |= BLOCK_UP_LADDER;
                }
                if (const SDK::CollisionPair* bottom =
                        collision->RayPickNearest(x - 0.5f, y - 0.1f, z, 1, 1, 0, 0, kContext);
                    bottom && SDK::CollisionClassOf(*bottom) == COLL_LADDER) {
                    m_vLadderBottom = Ogre::Vector3(bottom->contact.x, bottom->contact.y, bottom->contact.z);
                    m_nBlockFlags |= BLOCK_DOWN_LADDER;
                }
            }
        }
    }
    // Starting 1 above the feet, the ray also finds ground they have sunk into, and it reaches 4.5
    // below them. The limit grows with the last sideways move, so that a fast step down a slope
    // still counts as standing.
    if (const SDK::CollisionPair* ground = collision->RayPickNearest(x, y + 1, z, 5.5f, 0, -1, 0, kContext))
        ApplyGroundHit(*ground, y, std::max(0.1f, std::fabs(m_vLastPos.x - x)));
}

void CPlayer::UpdateGroundProbeGrid() {
    float x, y, z;
    if (!BeginProbe(x, y, z)) return;
    const float limit = std::max(0.1f, std::fabs(m_vLastPos.x - x));
    // The ray covers 500 above and 500 below the feet. If nothing is hit, the scene's own ground
    // height is used, and then only the ground bit can be set.
    if (const SDK::CollisionPair* ground = Collision()->RayPickNearest(x, y + 500, z, 1000, 0, -1, 0, kContext))
        return ApplyGroundHit(*ground, y, limit);
    m_vGround = Ogre::Vector3(x, pSceneCtrl->GetGroundHeight(x, z), z);
    m_fGroundHeight = y - m_vGround.y;
    if (m_fGroundHeight <= limit) m_nBlockFlags |= BLOCK_GROUND;
}

void CPlayer::UpdateKeyMove(float dt) {
    if (!Collision() || !pGameCtrl || !m_pEntity || !pObjectMgr || !pSceneCtrl) return;
    const float step = GetMoveSpeed() * GetSpeedScale() * dt;
    const float turn = 90.0f * dt;
    m_fStepTime = dt;
    // Must be taken before m_vLastPos is renewed: it is the distance covered since the last call,
    // which TryHoldLadder adds to its reach.
    m_fLastStep = std::fabs(GetPositionVector().x - m_vLastPos.x);
    m_vLastPos = GetPositionVector();
    // A jump takes over the whole frame: keys don't walk or climb until UpdateJump reports its
    // end.
    if (m_bJumping) {
        if (UpdateJump(dt)) m_bJumping = false;
        pSceneCtrl->FollowCamera(0, 0);
        return;
    }
    if (m_nState == 14) return;
    if (m_nTurnMode == 3) m_pEntity->Yaw(turn);
    if (m_nTurnMode == 4) m_pEntity->Yaw(-turn);
    bool walking = false, climbing = false;
    switch (m_nWalkState) {
    case 1:
    case 2: {
        m_bIsAtLadder = false;
        const bool up = m_nWalkState == 1;
        // Climbing needs the ladder to go on in that direction, otherwise the hold is given up.
        // The player is first set on the ladder's x, then moved along it and turned to it.
        if (m_nBlockFlags & (up ? BLOCK_UP_LADDER : BLOCK_DOWN_LADDER)) {
            m_bIsAtLadder = true;
            PutAt((up ? m_fLadderTopX : m_vLadderBottom.x) + 0.001f, m_vLastPos.y, m_vLastPos.z);
            Move(0, up ? step : -step);
            FaceLeft(180.0f);
            climbing = true;
        }
        break;
    }
    case 3:
        if (!(m_nBlockFlags & BLOCK_LEFT) && !m_bIsAtLadder && !m_bFalling) {
            Move(-step, 0);
            FaceLeft(45.0f);
            walking = true;
        }
        break;
    case 4:
        if (!(m_nBlockFlags & BLOCK_RIGHT) && !m_bIsAtLadder && !m_bFalling) {
            Move(step, 0);
            FaceRight(45.0f);
            walking = true;
        }
        break;
    default:
        break;
    }
    // Assigned from locals, so a frame without movement clears both. Check freezes the climbing
    // motions by these flags, and the position messages depend on them.
    m_bWalking = walking;
    m_bClimbing = climbing;
}

bool CPlayer::TryHoldLadder() {
    // Refuses while a ladder is already held, so callers that want a new grip clear the flag
    // first.
    if (!(m_nBlockFlags & BLOCK_UP_LADDER) || m_bIsAtLadder) return false;
    float x, y, z;
    GetPosition(&x, &y, &z);
    // The ladder is seen by the probe before the frame's move, so the grab point may have been passed by the last
    // frame's step as well as this one's: at a low frame rate a reach of one step alone misses it, and the player
    // then sinks through the ground at the ladder's foot.
    const float reach = m_fStepTime * GetMoveSpeed() * GetSpeedScale() + m_fLastStep;
    const float d = std::fabs(m_fLadderTopX - x);
    // With a step of 0.1 second at speed 5 and a last step of 0.4 the reach is 0.9, so a ladder
    // 0.8 away is caught. Within 0.1 it is caught even when the player hardly moves.
    if (d > reach && d > 0.1f) return false;
    m_bJumping = false;
    m_bIsAtLadder = true;
    PutAt(m_fLadderTopX + 0.001f, y, z);
    const float y0 = Yaw();
    const int r = int(std::lround(y0));
    // Turns the player to face the ladder by the shorter way: a yaw of 45 turns by 135 to 180, a
    // yaw of -45 by -135 to -180.
    float turn = 180.0f - float(std::abs(r % 180));
    if (!(y0 > 0)) turn = -turn;
    m_pEntity->Yaw(turn);
    m_bFalling = false;
    m_bWalking = false;
    DebugPrint2("holdladder success\n");
    return true;
}

// Does one phase per call: ready, takeoff, rising, top, falling, landed. True tells UpdateKeyMove
// that the jump is over or can't run.
bool CPlayer::UpdateJump(float dt) {
    if (!pObjectMgr || !pSceneCtrl) {
        DebugPrint2(!pObjectMgr ? "pObjectMgr\n" : "pSceneCtrl\n");
        return true;
    }
    const float speed = GetSpeedScale() * GetMoveSpeed() * dt;
    float x, y, z;
    GetPosition(&x, &y, &z);
    m_bBelowJumpStart = false;
    // The released bit is kept apart from the phase and put back by each setPhase, so a key
    // released in the air is still known after landing.
    const uint32_t keep = m_nJumpPhase & JUMP_KEY_RELEASED;
    const uint32_t phase = m_nJumpPhase & ~JUMP_KEY_RELEASED;
    auto setPhase = [&](uint32_t next) { m_nJumpPhase = next | keep; };
    auto over = [&] {
        setPhase(JUMP_LANDED);
        SendStateChange(32);
        return true;
    };
    auto sideways = [&]() -> float {
        // A wall at the side pushes the player away from it, and this goes before the direction of
        // the jump.
        if (m_nBlockFlags & BLOCK_LEFT) return speed;
        if (m_nBlockFlags & BLOCK_RIGHT) return -speed;
        if (m_Jump.direction == 3) return -speed;
        if (m_Jump.direction == 4) return speed;
        return 0.0f;
    };
    if (phase == JUMP_READY || (phase == JUMP_LANDED && keep)) {
        setPhase(JUMP_TAKEOFF);
        m_Jump.start = Ogre::Vector3(x, y, z);
        // From a ladder one can only jump sideways; without left or right the jump ends before it
        // is reported.
        if (m_bIsAtLadder && m_nWalkState != 3 && m_nWalkState != 4) {
            setPhase(JUMP_LANDED);
            return true;
        }
        SendStateChange(2);
        return false;
    }
    if (phase == JUMP_TAKEOFF) {
        if (m_nWalkState == 3) FaceLeft(45.0f);
        if (m_nWalkState == 4) FaceRight(45.0f);
        setPhase(JUMP_RISING);
        m_Jump.step = dt * m_Jump.height;
        m_Jump.elapsed = 0;
        return false;
    }
    if (phase == JUMP_RISING) {
        if (TryHoldLadder()) return over();
        m_Jump.elapsed += dt;
        // The rise slows towards the top, since each step is a share of the way left: with 1 left
        // and a frame of 0.02 second it is 0.02 * 1 * 15 = 0.3.
        float stepY = dt * (m_Jump.height + m_Jump.start.y - y) * 15.0f;
        // Without a least step the rise would creep towards the top and take very long to end.
        if (stepY >= 0 && stepY < 0.001f) stepY = 0.01f;
        Move(sideways(), stepY);
        float nx, ny, nz;
        GetPosition(&nx, &ny, &nz);
        // Looks up from the new place over the step plus 1.3 for the head. A ceiling or wall there
        // undoes the whole move, sideways part included, and starts the fall.
        const SDK::CollisionPair* hit =
            Collision() ? Collision()->RayPickNearest(nx, ny, nz, stepY + 1.3f, 0, 1, 0, kContext) : nullptr;
        const int cls = hit ? SDK::CollisionClassOf(*hit) : -1;
        if (cls == COLL_CEILING || cls == COLL_WALL) {
            PutAt(x, y, z);
            setPhase(JUMP_FALLING);
            m_bIsAtLadder = false;
            m_Jump.elapsed = 0;
            if (hit->thisObject) TouchTreasure(hit->thisObject->getName(), 2, true);
        } else if (std::fabs(ny - m_Jump.start.y) >= m_Jump.height - 0.01f) {
            // Sets the exact top, because a long frame can carry the player past it.
            PutAt(nx, m_Jump.start.y + m_Jump.height - 0.01f, nz);
            setPhase(JUMP_TOP);
        }
        return false;
    }
    if (phase == JUMP_TOP) {
        m_bIsAtLadder = false;
        if (TryHoldLadder()) return over();
        if (m_nBlockFlags & BLOCK_LEFT)
            PutAt(m_vLeftWall.x, y, z);
        else if (m_nBlockFlags & BLOCK_RIGHT)
            PutAt(m_vRightWall.x, y, z);
        else if (m_Jump.direction == 3)
            Move(-speed, 0);
        else if (m_Jump.direction == 4)
            Move(speed, 0);
        setPhase(JUMP_FALLING);
        m_Jump.elapsed = 0;
        return false;
    }
    if (phase == JUMP_FALLING) {
        m_Jump.elapsed += dt;
        // The fall speeds up with the distance from the top: 1 below it and with a frame of 0.02
        // second this gives 0.3. The cap below then applies, so with a gravity of 10 the step is
        // 0.2, and it never exceeds 0.4.
        float step = dt * std::max(0.0f, m_Jump.height - (y - m_Jump.start.y)) * 15.0f;
        if (step >= 0 && step < 0.001f) step = 0.01f;
        step = std::min(step, std::min(m_Jump.gravity * dt, 0.4f));
        // The ladder is tried before the ground, so a player falling past a ladder takes hold of
        // it even right above the floor.
        if (TryHoldLadder()) return over();
        if (y <= m_Jump.start.y) m_bBelowJumpStart = true;
        if (m_nBlockFlags & BLOCK_GROUND) return over();
        Move(sideways(), -step);
        float nx, ny, nz;
        GetPosition(&nx, &ny, &nz);
        // Looks along the step just made, from the old height down. A floor passed in this frame
        // takes the player at 0.01 below its surface, where the ground probe can find it.
        if (const SDK::CollisionPair* hit =
                Collision() ? Collision()->RayPickNearest(nx, ny + step, nz, step, 0, -1, 0, kContext) : nullptr;
            hit && SDK::CollisionClassOf(*hit) == COLL_WALL)
            PutAt(nx, hit->contact.y - 0.01f, nz);
        return false;
    }
    return false;
}

void CPlayer::UpdateVertical(float dt) {
    m_fStepTime = dt;
    // The fall here has a constant speed: gravity times the frame time, with no speed kept from
    // frame to frame.
    float fall = m_fGravity * dt;
    const float side = GetMoveSpeed() * GetSpeedScale() * dt;
    const float yaw = Yaw();
    float x, y, z;
    GetPosition(&x, &y, &z);
    // A long frame must not carry the player through the ground the probe saw below.
    const float groundedFall = m_fGroundHeight > 0 && m_fGroundHeight < fall ? m_fGroundHeight : fall;
    switch (VerticalRule(m_nBlockFlags, yaw, m_nWalkState)) {
    case 1:
        m_bIsAtLadder = false;
        // Stops at the ground the probe saw: a fall of 0.5 with the ground 0.3 below becomes 0.3.
        if (m_fGroundHeight > 0 && m_fGroundHeight < fall) fall = m_fGroundHeight;
        // A player falling along a wall is pushed off it, so as not to hang in it.
        if (m_nBlockFlags & BLOCK_LEFT)
            Move(side, -fall);
        else if (m_nBlockFlags & BLOCK_RIGHT)
            Move(-side, -fall);
        else
            Move(0, -fall);
        // The flag makes the start of a fall a single report of 201; rule 2 answers it with 202 on
        // landing.
        if (!m_bFalling) {
            m_bFalling = true;
            SendStateChange(201);
        }
        m_bWalking = false;
        break;
    case 2:
        m_bIsAtLadder = false;
        // The feet rest 0.01 in the ground so that the next probe sees them standing. Beside a
        // ladder they stand exactly on it.
        PutAt(x, (m_nBlockFlags & (BLOCK_UP_LADDER | BLOCK_DOWN_LADDER)) ? m_vGround.y : m_vGround.y - 0.01f, z);
        if (m_bFalling) SendStateChange(202);
        m_bFalling = false;
        break;
    case 3:
        // On the ground at least one ladder bit is set here. Without the up bit this is the
        // ladder's top, and the player turns away unless the down key is held. Without the down
        // bit it is the foot, left only with the down key. Otherwise nothing changes, and
        // UpdateKeyMove can start the climb.
        if (!(m_nBlockFlags & BLOCK_UP_LADDER) && m_nWalkState != 2) {
            PutAt(x, m_vGround.y - 0.01f, z);
            FaceRight(45.0f);
        } else if (!(m_nBlockFlags & BLOCK_DOWN_LADDER) && m_nWalkState == 2) {
            m_bIsAtLadder = false;
            PutAt(x, m_vGround.y - 0.01f, z);
            FaceRight(45.0f);
        }
        break;
    case 4:
        m_bIsAtLadder = false;
        PutAt(x, m_vGround.y - 0.01f, z);
        FaceRight(45.0f);
        break;
    case 5:
        m_bIsAtLadder = true;
        break;
    case 6:
        // Cleared first because TryHoldLadder refuses a player who already holds one. If the
        // ladder is out of reach, the player sinks no further than the ground.
        m_bIsAtLadder = false;
        if (!TryHoldLadder()) Move(0, -groundedFall);
        break;
    case 7:
        m_bIsAtLadder = false;
        Move(0, -groundedFall);
        break;
    case 8:
    case 9:
        // No move at all: held by the ladder, the player isn't drawn down, and only the up and
        // down keys change the height.
        m_bFalling = false;
        m_bIsAtLadder = true;
        break;
    case 10:
        m_bIsAtLadder = false;
        Move(0, -groundedFall);
        if (!m_bFalling) {
            m_bFalling = true;
            SendStateChange(201);
        }
        break;
    default:
        // VerticalRule returns 1 to 10, so this logs only a rule that was added there without a
        // case here.
        DebugPrintUtf8("未知下落状态--------->");
        DebugPrint2("%s<--------------\n", BlockFlagNames(m_nBlockFlags).c_str());
        break;
    }
    float height = 0;
    // Read again because the rules above may have moved the player; the guard must judge the place
    // reached.
    GetPosition(&x, &y, &z);
    if (SDK::ICollisionManager* collision = Collision();
        collision && FindGroundToReturnTo(*collision, x, y, z, height)) {
        DebugPrint2("player %s found at %.2f below the ground: put back at %.2f\n", GetName().c_str(), y, height);
        PutAt(x, height, z);
        m_bFalling = false;
        m_bIsAtLadder = false;
    }
    if (pSceneCtrl) pSceneCtrl->FollowCamera(0, 0);
}

void CPlayer::UpdateClickMove() {
    // A target of zero stands for no click target.
    if (m_vTargetPosition == Ogre::Vector3::ZERO || !m_pEntity || !pSceneCtrl) return;
    const Ogre::Vector3 position = GetPositionVector();
    if (position.positionEquals(m_vTargetPosition, 0.001f)) {
        m_bWalking = false;
        m_vTargetPosition = position;
        return;
    }
    NavGrid* grid = pSceneCtrl->GetNavGrid();
    if (!grid) return;
    // The grid counts in thousandths, so 12.345 becomes 12345. The step below uses the same unit.
    const int cx = int(position.x * 1000), cz = int(position.z * 1000);
    int tx = int(m_vTargetPosition.x * 1000), tz = int(m_vTargetPosition.z * 1000);
    grid->SnapToWalkable(tx, tz);
    const int step = int(m_fStepTime * GetSpeedScale() * GetMoveSpeed() * 1000);
    int wx = 0, wz = 0;
    const int result = grid->FindPathStep(cx, cz, tx, tz, wx, wz, step);
    if (result <= 0) {
        m_bWalking = false;
        // Without a path the target becomes the present place, so the next call ends at the
        // arrival test and doesn't search again.
        m_vTargetPosition = position;
        return;
    }
    m_bWalking = true;
    // Keeps the heading from being a zero vector when the way point is the player's own place.
    if (wz == cz) wz += 10;
    Ogre::Vector3 heading(float(wx - cx), 0, float(wz - cz));
    heading.normalise();
    if (Ogre::SceneNode* node = m_pEntity->GetSceneNode()) {
        const Ogre::Vector3 facing = node->getOrientation() * Ogre::Vector3::UNIT_Z;
        node->rotate(facing.getRotationTo(heading, Ogre::Vector3::ZERO));
    }
    // The player is put at tx and tz as they stand after FindPathStep, while wx and wz only give
    // the heading. The height is kept.
    PutAt(float(tx) * 0.001f, position.y, float(tz) * 0.001f);
}

bool CPlayer::IsPosChanged() {
    const Ogre::Vector3 position = GetPositionVector();
    bool changed = true;
    if (!m_dqMoveRecord.empty()) {
        const MoveRecord& last = m_dqMoveRecord.back();
        // A new direction counts as a change even at the same place. Without a record the answer
        // is true, so the first position is sent.
        changed = !(position.positionEquals(Ogre::Vector3(last.x, last.y, last.z), 0.001f) &&
                    last.nDirection == m_nWalkState);
    }
    m_bPosChanged = changed;
    return changed;
}

void CPlayer::KeepLastSent() {
    // The local player's queue holds only the last position sent.
    const Ogre::Vector3 position = GetPositionVector();
    // The old record goes before the new one is added, so the queue doesn't grow.
    if (!m_dqMoveRecord.empty()) m_dqMoveRecord.pop_front();
    PushMoveRecord({position.x, position.y, position.z, m_nWalkState, int32_t(m_nJumpPhase), 0});
}

void CPlayer::SendSidePosition() {
    if (m_nState == 11 || m_nState == 12 || m_nWalkState == 0 || !pSceneCtrl || pSceneCtrl->IsSceneSwitching()) return;
    const uint32_t now = GetTickCount();
    if (!SyncDue(now, m_dwLastMoveSend)) return;
    // IsPosChanged stands first because it also renews m_bPosChanged, which must happen whether or
    // not a message follows.
    if (IsPosChanged() && !m_bJumping && (m_bWalking || m_bClimbing)) {
        SendMove(0x120003, 0, m_nWalkState);
        KeepLastSent();
    }
    // The wait starts again even if nothing was sent, so the test runs once per interval and not
    // in each frame.
    m_dwLastMoveSend = now;
}

void CPlayer::SendGridPosition() {
    const uint32_t now = GetTickCount();
    if (!SyncDue(now, m_dwLastMoveSend)) return;
    if (IsPosChanged() && !m_bJumping && m_bWalking) {
        const Ogre::Vector3 position = GetPositionVector();
        GridPositionMessage body;
        body.nId = m_nID;
        // Positions are sent in twentieths, cut towards zero: 12.34 gives 246. The 16 bits hold up
        // to about 1638 units to either side.
        body.x = int16_t(position.x * 20);
        body.z = int16_t(position.z * 20);
        body.y = int16_t(position.y * 20);
        if (pNet) pNet->SendMsg(0x400002, 0, &body, sizeof(body));
        KeepLastSent();
    }
    m_dwLastMoveSend = now;
}

// ---- Mount

void CPlayer::RideMount(int32_t mountId, bool request) {
    // A request only asks the server, and the mount appears with a later call that has request
    // false. The lock keeps repeated clicks from sending more requests.
    if (request) {
        if (!pNet || pNet->IsMsgLocked(0x170002)) return;
        pNet->SendMsg(0x170002, mountId, nullptr, 0);
        pNet->LockMsg(0x170002, 3, 1);
        return;
    }
    // Kept even when loading fails below, so that RideFirst can try again. An id of 0 ends that.
    m_nPendingMountId = mountId;
    if (!pSceneCtrl || mountId <= 0) return;
    std::weak_ptr<CBaseObject> out;
    pSceneCtrl->LoadRide(m_nID, mountId, out);
    std::shared_ptr<CBaseObject> mount = out.lock();
    if (!mount) return;
    // The rider's own position is wanted, so the base method is called directly and not the
    // override that may ask a mount.
    mount->SetPositionVector(CBaseObject::GetPositionVector());
    mount->FaceRight(45.0f);
    mount->PlayMotion(1001, 1, true, 0);
    SetSpeedScale(mount->GetSpeedScale());
    AttachToMount(mount, "Bone02");
    m_nMountId = mountId;
}

namespace {
// The bind-pose height of a bone of an entity's part skeleton; false without it.
bool BoneHeight(SDK::IEntity* entity, int part, const char* bone, float& height) {
    // On failure the height isn't written, so the 0 set by AttachToMount stays in use.
    SDK::IMesh* mesh = entity ? entity->GetPart(part) : nullptr;
    Ogre::Entity* ogre = mesh ? mesh->GetOgreEntity() : nullptr;
    if (!ogre || !ogre->hasSkeleton() || !ogre->getSkeleton()->hasBone(bone)) return false;
    height = ogre->getSkeleton()->getBone(bone)->_getDerivedPosition().y;
    return true;
}
} // namespace

void CPlayer::AttachToMount(const std::shared_ptr<CBaseObject>& mount, const char* bone) {
    float saddle = 0.0f, pelvis = 0.0f;
    if (!BoneHeight(mount->GetEntity(), 0, bone, saddle)) DebugPrint2("mount has no bone %s\n", bone);
    // Must be set before FollowMountBone, which finds the mount through it.
    m_wpPetRide = mount;
    // The rider's pelvis bone sits on the saddle; the body part (0) carries the rider's skeleton here.
    if (!BoneHeight(m_pEntity, 0, "Bip01", pelvis)) BoneHeight(m_pEntity, 5, "Bip01", pelvis);
    // The lift that brings the pelvis to the saddle: a saddle at 1.4 and a pelvis at 0.9 give 0.5.
    m_fRideOffset = saddle - pelvis;
    FollowMountBone(0);
}

void CPlayer::Dismount(bool request) {
    std::shared_ptr<CBaseObject> mount = m_wpPetRide.lock();
    if (!mount) return;
    // A request only tells the server; the rider stays on until a call with request false.
    if (request) {
        if (pNet && mount->GetID() != 0) pNet->SendMsg(0x170003, mount->GetID(), nullptr, 0);
        return;
    }
    m_nMountId = 0;
    // The position is read first, and the link is dropped before the rider is placed, at the
    // mount's own height without the saddle lift. The local pointer keeps the mount alive until it
    // is released.
    const Ogre::Vector3 position = mount->GetPositionVector();
    m_wpPetRide.reset();
    CBaseObject::SetPositionVector(position);
    if (pObjectMgr) pObjectMgr->ReleaseObject(mount);
    SetSpeedScale(1.0f);
}

void CPlayer::FollowMountBone(float) {
    std::shared_ptr<CBaseObject> mount = m_wpPetRide.lock();
    if (!mount || !m_pEntity) return;
    const Ogre::Vector3 position = mount->GetPositionVector();
    // The base method writes the rider's own position; the override would send it back to the
    // mount and lift the mount at each call.
    CBaseObject::SetPosition(position.x, position.y + m_fRideOffset, position.z);
    if (SDK::IEntity* body = mount->GetEntity()) {
        float qx, qy, qz, qw;
        // The direction goes from rider to mount: turning acts on the player, and the mount copies
        // it.
        m_pEntity->GetOrientation(qx, qy, qz, qw);
        body->SetOrientation(qx, qy, qz, qw);
    }
}

void CPlayer::PlayRiderMotion(int32_t motion, int32_t variant, bool loop) {
    std::shared_ptr<CBaseObject> mount = m_wpPetRide.lock();
    auto* ride = dynamic_cast<CPetRide*>(mount.get());
    // Without a mount of kind 7 no rider motion is played at all.
    if (!ride || ride->GetKind() != 7) return;
    // The mount's value chooses the rider's pose set: motion 1008 becomes 1108 for 2 and 1208 for
    // 3.
    if (ride->m_nMountValue == 2) motion += 100;
    if (ride->m_nMountValue == 3) motion += 200;
    PlayMotion(motion, variant, loop, 0);
}

bool CPlayer::IsGuildLeaderOrOfficial() const {
    const int32_t rank = gSceneServices.GuildRankOf(GetID());
    // Ranks 0 and 1 pass; other values fail.
    return rank == 0 || rank == 1;
}
