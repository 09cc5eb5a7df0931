/*
 * Turns the raw bytes of a look_at_player_t record into a shown character. The record is written
 * through GetRecord and must be complete before the panel is shown, since OnShow reads equipment,
 * model, price and name straight from it. Equipment becomes live items in the slots of kEquipKind,
 * while the picture comes from a short-lived clone player that is dressed, snapped into m_snap and
 * released again. Update then turns the snapped body, and Clear frees items and snapshot both on
 * hiding and before a new drawing.
 */
#include "panels/UIViewPlayer.h"

#include "panels/PanelServices.h"
#include "panels/UIRepute.h"

#include "core/DebugLog.h"
#include "core/TextConv.h"
#include "core/Utility.h"
#include "engine/Entity.h"
#include "engine/SceneManager.h"
#include "engine/SceneSnapshot.h"
#include "items/Item.h"
#include "items/ItemIcon.h"
#include "items/ItemInfo.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "net/Records.h"
#include "shell/GameControl.h"
#include "ui/CeguiLayer.h"
#include "world/ObjectManager.h"
#include "world/Player.h"

#include <CEGUI/CEGUI.h>
#include <OgreSceneManager.h>

UIViewPlayer gUIViewPlayer;

namespace {

constexpr const char* kPicture = "VP/Role";
// The snapshot is set up under this texture name and kImage shows it by the same name, so the two
// must change together.
constexpr const char* kTexture = "VPImg";
constexpr const char* kImage = "set:VPImg image:VPImg";
// Records are copied bytewise into these structs, so their sizes must match the offsets: 20
// entries of 112 bytes from 152 end at 2392, where the reputations begin, and the character part
// spans 152 - 4 = 148 bytes.
static_assert(sizeof(ItemEntry) == UIViewPlayer::kEquipEntrySize);
static_assert(sizeof(RoleRecord) == UIViewPlayer::kEquipment - UIViewPlayer::kCharacter);

SDK::ISceneManager* Scene() {
    return SDK::ISceneManager::GetInstance();
}

} // namespace

UIViewPlayer::~UIViewPlayer() = default;

bool UIViewPlayer::OnCreate() {
    // OnShow passes this same exclusion list to HideConflicting.
    WndMutexRegistry::RegisterModule(this, kWindowType, m_vecExclusions);
    for (bool left : {true, false}) {
        CEGUI::Window* button = ui::FindWindow(left ? "VP/Role/left" : "VP/Role/right");
        if (!button) continue;
        // The lambda captures left by value, so both buttons share this code and still set their
        // own flag. Update does the turning while the flag is set.
        ui::SubscribeEventIfAbsent(button, CEGUI::Window::EventMouseButtonDown,
                                   CEGUI::Event::Subscriber([this, left](const CEGUI::EventArgs&) {
                                       SetTurn(left, true);
                                       return true;
                                   }));
        ui::SubscribeEventIfAbsent(button, CEGUI::Window::EventMouseButtonUp,
                                   CEGUI::Event::Subscriber([this, left](const CEGUI::EventArgs&) {
                                       SetTurn(left, false);
                                       return true;
                                   }));
    }
    if (CEGUI::Window* repute = ui::FindWindow("VP/Repute"))
        ui::SubscribeEventIfAbsent(repute, CEGUI::PushButton::EventClicked,
                                   CEGUI::Event::Subscriber(&UIViewPlayer::OnReputeClicked, this));
    return true;
}

std::string UIViewPlayer::GetName() const {
    const char* field = reinterpret_cast<const char*>(m_record.data() + kName);
    // strnlen stops at the field's end, so a name that fills all 17 bytes without a terminator
    // does not run on into the next field.
    return std::string(field, strnlen(field, kNameField));
}

// Reaches just slots 0 to kEquipCount - 1 of kEquipKind, which is why PlaceEquipment refuses items
// outside them. Empty slots are passed over, so it may run when nothing is shown.
void UIViewPlayer::Clear() {
    for (int32_t i = 0; i < kEquipCount; ++i)
        if (Item* item = gItemSlotManager.GetItem({kEquipKind, i})) ItemManager::DestroyItem(item);
    if (SDK::ISceneManager* scene = Scene()) scene->ReleaseSnap(&m_snap);
}

void UIViewPlayer::OnHide() {
    Clear();
    // Otherwise a turn in progress at closing would go on when the panel opens again.
    m_byTurnLeft = m_byTurnRight = 0;
}

void UIViewPlayer::OnShow() {
    ++m_nRedraws;
    // Items of the previous record must leave their slots before PlaceEquipment fills them from
    // the new one.
    Clear();
    WndMutexRegistry::HideConflicting(m_vecExclusions);
    PlaceEquipment();
    BuildModel();
    if (CEGUI::Window* price = ui::FindWindow("DLG/VP/SlaveryPrice"))
        price->setText(CEGUI::PropertyHelper<int>::toString(Field<int32_t>(kSlavePrice)));
    if (CEGUI::Window* name = ui::FindWindow("DLG/VP/nickname")) {
        // The field is GBK and the window wants UTF-8; a failed conversion shows an empty name.
        const char* converted = CodePageToUtf8(GetName().c_str(), -1, nullptr);
        name->setText(ui::Utf8String(converted ? converted : ""));
    }
}

void UIViewPlayer::PlaceEquipment() {
    ItemIconStyle style;
    style.draggable = false;
    for (int32_t i = 0; i < kEquipCount; ++i) {
        ItemEntry entry;
        // Entry 3, for example, starts at 152 + 3 * 112 = 488. Its place in the array does not
        // decide the slot: nSlot does.
        std::memcpy(&entry, m_record.data() + kEquipment + size_t(i) * kEquipEntrySize, sizeof entry);
        if (entry.dwCode == 0) continue;
        // An item whose slot the panel lacks would stay in the live list unseen, and no hiding would free it.
        if (entry.nSlot < 0 || entry.nSlot >= kEquipCount || !gItemSlotManager.GetSlot(kEquipKind, entry.nSlot)) {
            DebugPrint("warning: viewplayer: item %d in slot %d skipped\n", int(entry.ItemId()), int(entry.nSlot));
            continue;
        }
        ItemBlock block{};
        block.itemId = uint16_t(entry.ItemId());
        block.count = uint8_t(entry.ByteValue());
        // An entry with its own variable data keeps it; otherwise the base data of the item id
        // fills the block. If that fails too, the failure is logged and the item is still created.
        if (entry.HasVariable())
            std::memcpy(&block.var, entry.byItemVariable, sizeof block.var);
        else if (!gPanelServices.ApplyItemBaseData(block.itemId, &block.var))
            DebugPrint("Except function : %s, %d\n", "UIViewPlayer", __LINE__);
        ItemManager::CreateWeaponVarItem(block, style, {kEquipKind, entry.nSlot});
    }
}

// Builds the picture in three steps: a temporary player object is registered and dressed from the
// record, TakeSnap makes the snapshot from it, and the object is released. What remains on screen
// lives in m_snap.OutCE.
void UIViewPlayer::BuildModel() {
    CEGUI::Window* window = ui::FindWindow(kPicture);
    SDK::ISceneManager* scene = Scene();
    if (!window || !scene || !pObjectMgr) return;
    SetupInspectSnapshot(m_snap, kTexture, window->getPixelSize().d_width, window->getPixelSize().d_height, 8, 2.0f,
                         45.0f);
    const int32_t id = Field<int32_t>(kPlayerId);
    const std::string key = "viewcloneplayer" + std::to_string(id);
    // The key carries the player id, such as "viewcloneplayer42". A key still in use gives no
    // entity, and the panel then opens without a picture.
    SDK::IEntity* entity = pObjectMgr->IsKeyTaken(key.c_str()) ? nullptr : scene->CreateEntity(key);
    if (!entity) {
        DebugPrint("warning: viewplayer: no entity %s (pObj); no picture\n", key.c_str());
        return;
    }
    std::weak_ptr<CBaseObject> out;
    pObjectMgr->AddObject(key.c_str(), entity, true, 5, out, false);
    std::shared_ptr<CBaseObject> object = out.lock();
    auto* player = dynamic_cast<CPlayer*>(object.get());
    if (!player) {
        DebugPrint("warning: viewplayer: no clone player (pObj); no picture\n");
        // Without an object nothing has taken over the entity, so it is removed here by its key.
        if (!object) scene->RemoveEntity(key);
        pObjectMgr->ReleaseObject(out);
        return;
    }
    // The record and SetSex count in opposite ways: a nonzero byte in the record becomes 0 for
    // SetSex, and 0 becomes 1.
    const bool male = m_record[kSex] != 0;
    player->SetID(id);
    player->SetSex(male ? 0 : 1);
    player->SetPart(0, male ? "GGBody.mesh" : "MMBody.mesh");
    // The weapons sit on the bones of the inspected character's own class.
    player->SetJob(Field<int32_t>(kJob));
    RoleRecord character;
    std::memcpy(&character, m_record.data() + kCharacter, sizeof character);
    player->SetAllParts(&character);
    player->EnsureBodyModel();
    m_snap.source = entity;
    m_snap.extra1 = player->GetWeaponLeft();
    m_snap.extra2 = player->GetWeaponRight();
    m_snap.singlePart = 0;
    scene->TakeSnap(&m_snap);
    // The picture's own scene has no light: without one the model would show as a black shape.
    if (m_snap.sceneManager) m_snap.sceneManager->setAmbientLight(Ogre::ColourValue::White);
    ui::SetProperty(window, "Image", kImage);
    if (!m_snap.OutCE || !m_snap.OutCE->Body) {
        DebugPrint("warning: viewplayer: the picture has no body (SnapArgs.OutCE->Body)\n");
    } else {
        m_snap.OutCE->Body->PlayAnimation("10011", true, false);
        if (pUtl) {
            int32_t right = 0, left = 0;
            // The bind values come back right first, whereas extra1 holds the left weapon and
            // extra2 the right one.
            pUtl->GetPhyleWeaponBind(player->GetPhyle(), right, left);
            if (m_snap.OutCE->extra1) pUtl->BindWeapon(m_snap.OutCE->Body, left, m_snap.OutCE->extra1);
            if (m_snap.OutCE->extra2) pUtl->BindWeapon(m_snap.OutCE->Body, right, m_snap.OutCE->extra2);
        }
        SceneSnapshot::FrameModel(m_snap);
    }
    // These pointers belong to the clone released next, while m_snap lives on until the next
    // Clear.
    m_snap.source = m_snap.extra1 = m_snap.extra2 = nullptr;
    pObjectMgr->ReleaseObject(out);
}

// Scaling by elapsed keeps the speed independent of the frame rate: an elapsed of 0.5 with the
// left button held yaws by -45. Without a snapped body there is nothing to turn.
void UIViewPlayer::Update(float elapsed) {
    if (!m_snap.OutCE || !m_snap.OutCE->Body) return;
    if (m_byTurnLeft)
        m_snap.OutCE->Body->Yaw(-90.0f * elapsed);
    else if (m_byTurnRight)
        m_snap.OutCE->Body->Yaw(90.0f * elapsed);
}

bool UIViewPlayer::OnReputeClicked(const CEGUI::EventArgs&) {
    for (int32_t type = UIRepute::kFirstType; type <= UIRepute::kLastType; ++type)
        gUIRepute.SetRepute(type, Field<int32_t>(kRepute + size_t(type - UIRepute::kFirstType) * 4));
    gUIRepute.Show();
    return true;
}
