// Guild management: the three ranks' titles and rights (kept in the guild record, edited by the leader) and the
// looks of the guild's buildings from npc.dc.
#include "panels/UIUnion.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/TextConv.h"
#include "core/Utility.h"
#include "engine/Entity.h"
#include "engine/SceneManager.h"
#include "net/NetMgr.h"
#include "shell/GameControl.h"
#include "ui/CeguiLayer.h"
#include "ui/RichTextItem.h"
#include "world/BaseObject.h"
#include "world/ObjectManager.h"

#include <CEGUI/CEGUI.h>
#include <Ogre.h>

#include <cstring>

namespace {

constexpr uint32_t MSG_C_D_UNION_OFFICER = 0x23010c;
constexpr int32_t kIdleMotion = 1001;
// One fixed name for the guild buildings' effect: ApplyUnionNpcLook removes whatever runs under it
// before it creates the next one.
const char* const kParticleName = "buildingParticleName";

// The editable rights boxes, bit by bit; and the leader's own rights, shown checked on his page only.
const char* const kRightBoxes[] = {"Board2/AddMem", "Board2/FireMem", "Board2/XGYY", "Board3/Store", "Board3/Takeback"};
const char* const kLeaderBoxes[] = {"Board2/StatusUp", "Board2/StatusDown", "Board3/FetchMoney"};

void Enable(const char* name, bool enabled) {
    if (CEGUI::Window* window = ui::FindWindow(name)) window->setEnabled(enabled);
}

} // namespace

bool UIUnionMan::OnCreate() {
    if (CEGUI::Window* ok = ui::FindWindow("UniMana/QDBtn"))
        ui::SubscribeEventIfAbsent(ok, CEGUI::PushButton::EventClicked,
                                   CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return OnOkClicked(); }));
    if (CEGUI::Window* cancel = ui::FindWindow("UniMana/QXBtn"))
        ui::SubscribeEventIfAbsent(cancel, CEGUI::PushButton::EventClicked,
                                   CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return Hide(); }));
    // Rank ids are not consecutive, so the list items carry the id itself and each access to
    // stRanks in this panel goes through UnionRankIndex.
    for (int32_t rank : {0, 1, 30})
        AddRankItem(rank);
    if (CEGUI::Window* combo = ui::FindWindow("Board1/SelectZW"))
        ui::SubscribeEventIfAbsent(
            combo, CEGUI::Combobox::EventListSelectionAccepted,
            CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return OnRankSelected(); }));
    m_nSelectedRank = 0;
    return true;
}

void UIUnionMan::AddRankItem(int32_t rank) {
    auto* combo = dynamic_cast<CEGUI::Combobox*>(ui::FindWindow("Board1/SelectZW"));
    if (!combo) return;
    // The rank travels in the item as its player data; OnRankSelected reads it back from there, so
    // the shown title plays no part in the choice.
    auto* item = new FriendListItem(ui::Utf8String(GetEnumText209(rank)), rank);
    item->setTextColours(CEGUI::Colour(255, 255, 255, 0.8f));
    combo->addItem(item);
}

bool UIUnionMan::OnRankSelected() {
    auto* combo = dynamic_cast<CEGUI::Combobox*>(ui::FindWindow("Board1/SelectZW"));
    const auto* item = combo ? dynamic_cast<const FriendListItem*>(combo->getSelectedItem()) : nullptr;
    // Without a selected item the previous rank stays chosen and the page is left alone.
    if (!item) return false;
    m_nSelectedRank = int32_t(item->GetPlayerData());
    // The page is filled again from the guild record, so edits of the former rank that were not
    // confirmed are dropped.
    OnBeforeShow();
    return true;
}

void UIUnionMan::OnBeforeShow() {
    ShowRank(gUIUnion.GetBaseData().stRanks[UnionRankIndex(m_nSelectedRank)]);
}

void UIUnionMan::ShowRank(const UnionBaseInfo::RankRecord& record) {
    // The box's text is set by hand because a rank can be shown without a selection, such as rank
    // 0 after creation.
    if (CEGUI::Window* combo = ui::FindWindow("Board1/SelectZW"))
        combo->setText(ui::Utf8String(GetEnumText209(m_nSelectedRank)));
    const CEGUI::String title = ui::Utf8String(UIUnion::FieldText(record.szTitle, sizeof record.szTitle).c_str());
    if (CEGUI::Window* edit = ui::FindWindow("UniMana/NCEdit"); edit && edit->getText() != title) edit->setText(title);
    // Bit n of byRights belongs to box n of kRightBoxes, here and in OnOkClicked; reordering the
    // array would change the meaning of stored rights. A value of 9 (bits 0 and 3) checks
    // Board2/AddMem and Board3/Store.
    for (size_t bit = 0; bit < std::size(kRightBoxes); ++bit)
        SetChecked(kRightBoxes[bit], (record.byRights >> bit) & 1);
    // These boxes have no bit in the record. They are disabled for everybody, the leader included,
    // and only follow whether rank 0 is shown.
    for (const char* name : kLeaderBoxes) {
        SetChecked(name, m_nSelectedRank == 0);
        Enable(name, false);
    }
    // Editing depends on who the local player is, not on the rank shown: members can look through
    // all pages but change none.
    const bool leader = gUIUnion.IsLeader(UIUnion::LocalPlayerId());
    Enable("UniMana/NCEdit", leader);
    Enable("UniMana/QDBtn", leader);
    for (const char* name : kRightBoxes)
        Enable(name, leader);
}

// Builds a whole record from the widgets, compares it with the stored one and sends it only if
// they differ. The stored record is not touched here; SetOfficerRights is what writes it.
bool UIUnionMan::OnOkClicked() {
    // Zeroed first, because the comparison below covers the complete record: the bytes behind a
    // short title must have a fixed value.
    UnionBaseInfo::RankRecord record{};
    const CEGUI::Window* edit = ui::FindWindow("UniMana/NCEdit");
    // The cut keeps the copy inside szTitle and may use the field to its last byte. Such a title
    // has no terminator, which is why ShowRank reads it together with the field size.
    const std::string title = CutCodePageText(ui::ToCodePage(edit ? edit->getText() : ""), sizeof record.szTitle);
    std::memcpy(record.szTitle, title.data(), title.size());
    // AddMem and Takeback checked give 1 + 16 = 17.
    for (size_t bit = 0; bit < std::size(kRightBoxes); ++bit)
        if (IsChecked(kRightBoxes[bit])) record.byRights |= uint8_t(1u << bit);
    const UnionBaseInfo::RankRecord& stored = gUIUnion.GetBaseData().stRanks[UnionRankIndex(m_nSelectedRank)];
    const bool changed = std::memcmp(&record, &stored, sizeof record) != 0;
    if (changed && pNet) pNet->SendMsg(MSG_C_D_UNION_OFFICER, m_nSelectedRank, &record, int32_t(sizeof record));
    Hide();
    // The panel closes either way; the result tells whether the record differed, not whether a
    // message went out.
    return changed;
}

bool UIUnionMan::IsChecked(const char* name) {
    auto* box = dynamic_cast<CEGUI::ToggleButton*>(ui::FindWindow(name));
    if (!box) {
        DebugPrint("warning: UIUnionMan: no check box %s (pCheck)\n", name);
        return false;
    }
    return box->isSelected();
}

void UIUnionMan::SetChecked(const char* name, bool checked) {
    auto* box = dynamic_cast<CEGUI::ToggleButton*>(ui::FindWindow(name));
    if (!box) {
        DebugPrint("warning: UIUnionMan: no check box %s (pCheck)\n", name);
        return;
    }
    // Set only on a difference, so that a refresh raises no selection event for a box that is
    // already right.
    if (box->isSelected() != checked) box->setSelected(checked);
}

// Overwrites one rank's record; the buffer must hold at least kRightsSize bytes, and null is
// ignored. The page is then redrawn for the rank selected in it, which need not be the one that
// changed, and the guild panel's buttons are updated from the new rights.
void UIUnionMan::SetOfficerRights(const char* record, int32_t rank) {
    if (!record) return;
    std::memcpy(&gUIUnion.GetBaseData().stRanks[UnionRankIndex(rank)], record, kRightsSize);
    OnBeforeShow();
    gUIUnion.UpdateButtons();
}

// Points into the live guild record, not to a copy: a later SetOfficerRights for the same rank
// changes the bytes behind it.
const uint8_t* UIUnionMan::GetOfficerRights(int32_t rank) const {
    return reinterpret_cast<const uint8_t*>(&gUIUnion.GetBaseData().stRanks[UnionRankIndex(rank)]);
}

// Looks up the row of one building at one level. Without a database, a valid statement or a
// matching row it returns false and leaves out as it was.
bool UIUnionMan::QueryUnionNpcLook(int32_t building, int32_t level, UnionNpcLook& out) const {
    CDcDatabase* database = CUtility::NpcDatabase();
    if (!database) return false;
    CDcStatement statement;
    if (!database->Prepare("select a.npc_id, b.mesh_name, b.transform_mesh_name, b.transform_particle_name from "
                           "union_npc_level_up as a, union_npc_level_up_detail as b where "
                           "a.building_level_up_id=b.idx and a.idx=?1 and b.level=?2",
                           statement)) {
        DebugPrint("bVal / UIUnionMan: %s\n", database->ErrorMessage());
        return false;
    }
    statement.BindInt(1, building);
    statement.BindInt(2, level);
    if (!statement.Step()) return false;
    // The getters take no column number and follow the order of the select list, so the two must
    // be changed together.
    out.building = building;
    out.npcId = statement.GetInt();
    out.mesh = statement.GetText();
    out.transformMesh = statement.GetText();
    out.transformParticle = statement.GetText();
    return true;
}

// Puts a look on the guild NPC in the world: a non-zero useMesh takes the normal mesh, 0 the
// transformed one. Mesh, motion and particle follow in that order, and each later step still runs
// when the NPC has no entity.
void UIUnionMan::ApplyUnionNpcLook(const UnionNpcLook& row, int32_t useMesh) {
    if (!pObjectMgr) return;
    char key[32];
    std::weak_ptr<CBaseObject> found;
    pObjectMgr->GetObject(CObjectManager::MakeNpcKey(row.npcId, key), found);
    std::shared_ptr<CBaseObject> npc = found.lock();
    // An NPC that is not in the world ends the call before the applied look is recorded, so
    // m_stAppliedLook and m_nAppliedForm keep their former values.
    if (!npc) return;
    m_stAppliedLook = row;
    m_nAppliedForm = useMesh;
    DebugPrint2("guild npc %d look %s\n", int(row.npcId), (useMesh ? row.mesh : row.transformMesh).c_str());
    if (SDK::IEntity* entity = npc->GetEntity()) {
        entity->RemovePart(0);
        entity->SetPart(0, (useMesh ? row.mesh : row.transformMesh).c_str(), false, true);
        entity->StopAnimation();
    }
    // Part 0 was replaced and its animation stopped, so the motion state is reset before idling
    // starts again.
    npc->ResetMotion();
    npc->PlayMotion(kIdleMotion, 1, true, 0);
    SDK::ISceneManager* scene = SDK::ISceneManager::GetInstance();
    if (!scene) return;
    // Removed before the checks below, so that a look without a particle also clears the effect of
    // the one before.
    if (scene->HasParticle(kParticleName)) scene->RemoveParticle(kParticleName);
    // Ogre's getTemplate gives null for an unknown name; a template missing from the resources
    // therefore means no effect instead of a failed creation.
    if (row.transformParticle.empty() || !Ogre::ParticleSystemManager::getSingletonPtr() ||
        !Ogre::ParticleSystemManager::getSingleton().getTemplate(row.transformParticle))
        return;
    if (SDK::IParticleSystem* particle = scene->CreateParticle(kParticleName, row.transformParticle))
        if (Ogre::SceneNode* node = particle->GetSceneNode()) node->setPosition(npc->GetPositionVector());
}
