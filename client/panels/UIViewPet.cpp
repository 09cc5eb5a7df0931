/*
 * Shows another player's pet from a raw byte record: its skills, figures, growth stars and a
 * rendered picture. The record must be in m_record before the panel opens, since OnShow reads the
 * fields by offset and passes them to the helpers. Names, meshes and skins come from the local pet
 * table by base id, and a pet without a row there still gets its numbers. OnHide empties bars,
 * stars and skill slots and releases the picture, so that nothing is carried over to the next pet.
 */
#include "panels/UIViewPet.h"

#include "panels/PanelServices.h"
#include "panels/PetDb.h"
#include "panels/UIPet2.h"
#include "panels/UIPetChart.h"

#include "core/DebugLog.h"
#include "core/GameDefs.h"
#include "core/Utility.h"
#include "engine/Entity.h"
#include "engine/SceneManager.h"
#include "items/Item.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "ui/CeguiLayer.h"
#include "ui/WidgetFactory.h"

#include <CEGUI/CEGUI.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

UIViewPet gUIViewPet;

namespace {

constexpr const char* kTexture = "ViewPetImg";
constexpr const char* kImage = "set:ViewPetImg image:ViewPetImg";
// Attribute texts 1 to 5, aptitudes 1 to 5 and detail texts 1 to 4 by their record offsets, in text order.
constexpr size_t kAttributeOffsets[5] = {212, 224, 216, 220, 228};
constexpr size_t kAptitudeOffsets[5] = {84, 96, 88, 92, 100};
constexpr size_t kDetailOffsets[4] = {252, 260, 256, 264};
// Rate inputs: the int32 values at 240, 232 and 236 after the int8 at 60.
constexpr size_t kRateOffsets[3] = {240, 232, 236};

std::string Format(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string Decimal(int32_t value) {
    return std::to_string(value);
}

// Puts n into the window name pattern and writes the text there; a layout without that window is
// passed over.
void SetNumbered(const char* format, int32_t n, const std::string& text) {
    char name[40];
    std::snprintf(name, sizeof name, format, int(n));
    if (CEGUI::Window* window = ui::FindWindow(name)) SetTextIfChanged(ui::Utf8String(text.c_str()), window);
}

// The pet table's row of a base id, or null for a base id without one.
const PetInfo* PetRow(int32_t baseId) {
    return pUtl && pUtl->HasPet(baseId) ? &pUtl->GetPet(baseId) : nullptr;
}

// Its mesh, when the resources have it; an unknown mesh would be a fatal report of the engine.
bool HasMesh(const PetInfo& row) {
    const std::string& mesh = row.szText[1];
    if (!mesh.empty() && Ogre::ResourceGroupManager::getSingletonPtr() &&
        Ogre::ResourceGroupManager::getSingleton().resourceExistsInAnyGroup(mesh))
        return true;
    DebugPrint("warning: ViewPet: pet %d has no mesh '%s'; no picture\n", int(row.nId), mesh.c_str());
    return false;
}

} // namespace

UIViewPet::~UIViewPet() = default;

int32_t UIViewPet::GrowthPoints(int32_t growth) {
    return GetGrowthScore(growth);
}

bool UIViewPet::OnCreate() {
    m_pRoot->setAlwaysOnTop(true);
    CreateSkillSlots();
    // Registers the panel with its exclusion list; OnShow uses the same list to close the windows
    // that may not be open beside it.
    WndMutexRegistry::RegisterModule(this, kWindowType, m_vecExclusions);
    return true;
}

void UIViewPet::CreateSkillSlots() {
    CEGUI::Window* panel = ui::FindWindow("ViewPet/SkillPanel");
    if (!panel) return;
    for (int32_t i = 0; i < kSkillCount; ++i) {
        // A slot that exists already is kept, so a repeated call adds only the missing ones.
        if (gItemSlotManager.GetSlot(kSkillKind, i)) continue;
        CEGUI::Window* window = CreateSlotWindow(panel);
        if (!window) continue;
        // Four slots to a row, 40 pixels apart: slot 5 lies at x = 1 * 40 + 2 = 42 and y = 1 * 40
        // + 8 = 48.
        window->setPosition(
            CEGUI::UVector2(CEGUI::UDim(0, float((i % 4) * 40 + 2)), CEGUI::UDim(0, float(((i / 4) % 2) * 40 + 8))));
        if (ItemSlot* slot = gItemSlotManager.CreateSlot(kSkillKind, i, window)) gItemSlotManager.RegisterSlot(slot);
    }
}

void UIViewPet::OnShow() {
    WndMutexRegistry::HideConflicting(m_vecExclusions);
    PlaceSkills();
    WriteTexts();
    BuildModel();
    for (int32_t n = 1; n <= 5; ++n)
        SetNumbered("ViewPet/ZZTX%d", n, Decimal(Field<int32_t>(kAptitudeOffsets[n - 1])));
    SetBar();
    ShowGrowthStars();
}

void UIViewPet::PlaceSkills() {
    ItemIconStyle style;
    style.draggable = false;
    for (int32_t i = 0; i < kSkillCount; ++i) {
        PetSkillRecord skill;
        // Copied out rather than read through a cast pointer, as an entry in the byte record need
        // not be aligned for the structure.
        std::memcpy(&skill, m_record.data() + kSkills + size_t(i) * kSkillEntrySize, sizeof skill);
        // Entries whose id is no pet skill are skipped and their slot is not touched; it is empty
        // because OnHide cleared it.
        if (!IsId70001To74999(skill.skillId)) continue;
        // The slot's old item goes first, so that showing the panel again does not put a second
        // one into it.
        ItemManager::DestroySlotItem({kSkillKind, i});
        ItemManager::CreatePetSkillItem(skill, style, {kSkillKind, i});
    }
}

void UIViewPet::WriteTexts() {
    for (int32_t n = 1; n <= 5; ++n) {
        m_nAttributes[n - 1] = Field<int32_t>(kAttributeOffsets[n - 1]);
        SetNumbered("ViewPet/SXTX%d", n, Decimal(m_nAttributes[n - 1]));
    }
    const int32_t baseId = Field<int32_t>(kBaseId);
    const int32_t growth = Field<int32_t>(kGrowth);
    const PetInfo* row = PetRow(baseId);
    // The index is the number in the window name. Entries 0 and 7 only hold the places; the loop
    // starts at 1 and leaves window 7 alone.
    const std::string status[10] = {"",
                                    Decimal(GrowthPoints(growth)),
                                    Decimal(Field<int8_t>(kStatus2)),
                                    GetEnumText205(Field<int8_t>(kStatus3)),
                                    GetEnumText206(Field<int16_t>(kStatus4)),
                                    row ? row->szText[3] : "",
                                    Decimal(Field<int32_t>(kStatus6)),
                                    "",
                                    Decimal(Field<int8_t>(kStatus8)),
                                    Decimal(growth)};
    for (int32_t n = 1; n <= 9; ++n)
        if (n != 7) SetNumbered("ViewPet/ZTTX%d", n, status[n]);
    for (int32_t n = 1; n <= 4; ++n)
        SetNumbered("ViewPet/XXTX%d", n, Decimal(Field<int32_t>(kDetailOffsets[n - 1])));
    float rates[2] = {};
    // Fills both rates from the level and the three inputs; they start at 0.
    gPanelServices.ComputeStatRates(Field<int8_t>(kRateLevel), Field<int32_t>(kRateOffsets[0]),
                                    Field<int32_t>(kRateOffsets[1]), Field<int32_t>(kRateOffsets[2]), rates[0],
                                    rates[1]);
    SetNumbered("ViewPet/XXTX%d", 5, Format("%0.2f%%", rates[0]));
    SetNumbered("ViewPet/XXTX%d", 6, Format("%0.2f%%", rates[1]));
    // Windows 8 and 9 take the row's texts 4 and 5, held in hundredths of a percent: "1250"
    // becomes 12.50%. Without a row they are emptied, so no figure of an earlier pet remains.
    for (int32_t n = 8; n <= 9; ++n)
        SetNumbered("ViewPet/XXTX%d", n,
                    row ? Format("%0.2f%%", std::atof(row->szText[n - 4].c_str()) * 0.01) : std::string());
    if (CEGUI::Window* carry = ui::FindWindow("ViewPet/XDLV/TEXT"))
        SetTextIfChanged(ui::Utf8String(GetPetXiedaiLevel(baseId).c_str()), carry);
    // Family 0 is split by the class flag; families 1 to 8 count up from 3000552, so family 3
    // shows text 3000555. For other families classText stays 0 and the window keeps its text.
    const int32_t family = GetItemClass28000(baseId);
    int32_t classText = 0;
    if (family == 0) classText = Field<uint8_t>(kClassFlag) != 0 ? 3000552 : 3000607;
    if (family >= 1 && family <= 8) classText = 3000552 + family;
    if (CEGUI::Window* text = ui::FindWindow("ViewPet/Panel/Text"); text && classText != 0)
        SetTextIfChanged(GetErrorText(classText), text);
}

// Builds a temporary entity with the pet's mesh and skin, takes the picture from it and removes it
// again. The entity has to live until TakeSnap has returned.
void UIViewPet::BuildModel() {
    SDK::ISceneManager* scene = SDK::ISceneManager::GetInstance();
    CEGUI::Window* image = ui::FindWindow("ViewPet/Image");
    const int32_t baseId = Field<int32_t>(kBaseId);
    const PetInfo* row = PetRow(baseId);
    // The mesh is checked before any entity exists, so a pet without a picture leaves nothing to
    // release.
    if (!scene || !image || !m_pRoot || !row || !HasMesh(*row)) return;
    // The root window's size counts only at the first call; after that the request keeps its
    // framing while its texture name is set.
    SetupInspectSnapshot(m_snap, kTexture, m_pRoot->getPixelSize().d_width, m_pRoot->getPixelSize().d_height, 1, 2.9f,
                         25.0f);
    // Made from the record's entity part and the base id; RemoveEntity below needs the very same
    // name.
    const std::string name = "pet.view." + std::to_string(Field<int32_t>(kEntityPart)) + "." + std::to_string(baseId);
    SDK::IEntity* entity = scene->CreateEntity(name);
    if (!entity) return;
    if (entity->GetPart(0)) entity->RemovePart(0);
    SDK::IMesh* part = entity->SetPart(0, row->szText[1].c_str(), false, true);
    std::string skin = row->szText[2];
    if (skin.empty()) {
        // A row without a skin asks the pet chart, with the id split into its last two digits and
        // the hundreds: 28312 gives 312, thus 12 and 3. The skin is the only result used.
        const int32_t family = baseId - 28000;
        int32_t forms = 0;
        std::string describe;
        UIPetChart::QueryPetVari(family % 100, family / 100, forms, describe, skin);
    }
    if (part && !skin.empty()) part->SetTextureByIndex(0, 0, skin.c_str());
    // The entity serves only as the picture's source and must not appear in the game scene.
    entity->SetVisible(false);
    m_snap.source = entity;
    scene->TakeSnap(&m_snap);
    // Light and animation belong to the picture's own scene and body, which are looked at only
    // after TakeSnap and may be absent.
    if (m_snap.sceneManager) m_snap.sceneManager->setAmbientLight(Ogre::ColourValue::White);
    if (m_snap.OutCE && m_snap.OutCE->Body) m_snap.OutCE->Body->PlayAnimation("stand", true, false);
    ui::SetProperty(image, "Image", kImage);
    // Cleared before the entity is removed, because m_snap outlives this call and would otherwise
    // keep a dangling pointer.
    m_snap.source = nullptr;
    scene->RemoveEntity(name);
}

void UIViewPet::SetBar() {
    UIPet2::SetBarValueByName("ViewPetEXP/EXPImg", "ViewPetEXP/EXPTEXT", Field<int32_t>(kExp),
                              Field<int32_t>(kExpNeeded), true);
    UIPet2::SetBarValueByName("ViewPetHL/HLImg", "ViewPetHL/HLTEXT", Field<int16_t>(kHl), kHlMaximum, true);
}

void UIViewPet::ShowGrowthStars() {
    // The stars follow the growth score, the same figure as status text 1, not the raw growth of
    // status text 9.
    UIPet2::ShowGrowthStars("ViewPet/PZSX", GrowthPoints(Field<int32_t>(kGrowth)));
}

// Undoes what OnShow filled in. The skill slots themselves stay and only their items are
// destroyed, so the next pet finds them ready.
void UIViewPet::OnHide() {
    for (const char* bar : {"ViewPetEXP/EXPImg", "ViewPetHL/HLImg"})
        if (CEGUI::Window* window = ui::FindWindow(bar)) window->setWidth(CEGUI::UDim(0, 0));
    for (const char* text : {"ViewPetEXP/EXPTEXT", "ViewPetHL/HLTEXT"})
        if (CEGUI::Window* window = ui::FindWindow(text); window && !window->getText().empty()) window->setText("");
    for (int32_t n = 1; n <= 5; ++n) {
        char name[24];
        std::snprintf(name, sizeof name, "ViewPet/PZSX%d", int(n));
        if (CEGUI::Window* window = ui::FindWindow(name)) window->hide();
    }
    for (int32_t i = 0; i < kSkillCount; ++i)
        ItemManager::DestroyItem(gItemSlotManager.GetItem({kSkillKind, i}));
    // Releases the picture taken by BuildModel; the next OnShow takes a new one.
    if (SDK::ISceneManager* scene = SDK::ISceneManager::GetInstance()) scene->ReleaseSnap(&m_snap);
}
