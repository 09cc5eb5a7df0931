// The pet list module "PETLIST": two tab pages, the player's pets (tab 0) and mounts (tab 1), five rows each, and
// beside them the pages of the selected pet (attributes, aptitudes, status, bars, growth stars, family text, model).
// One global object; its static entry points serve the pet handlers, the item slots and the world objects.
#pragma once

#include "ui/ModuleBases.h"

#include <cstdint>
#include <string>
#include <vector>

class CBaseObject;
class ItemMount;
class ItemPet;
struct MountRecord;
struct PetRecord;
namespace CEGUI {
class EventArgs;
class Window;
} // namespace CEGUI
namespace SDK {
struct SnapArgument;
}

// Fields of the 348-byte pet record (the server's record 4 bytes in, after the list flag).
namespace petrecord {
constexpr size_t kStatus40 = 40, kExpNeeded = 44, kExp = 48, kStatus56 = 56, kStatus57 = 57, kLevel = 64, kGrade = 66,
                 kStatus68 = 68, kHl = 70, kStatus80 = 80, kHp = 84, kAptitudes = 88, kGrowth = 108, kFreePoints = 112,
                 kSetSkills = 196, kAttributes = 216, kRatings = 236, kMaxHp = 248, kDetails = 256, kDeathFlag = 344,
                 kFlagByte = 0;
template <typename T> T Get(const PetRecord& record, size_t offset);
template <typename T> void Set(PetRecord& record, size_t offset, T value);
// Attributes and aptitudes by attribute number 1 strength, 2 intelligence, 3 dexterity, 4 constitution, 5 spirit.
int32_t Attribute(const PetRecord& record, int32_t number);
int32_t Aptitude(const PetRecord& record, int32_t number);
} // namespace petrecord

// The growth score of a growth value: 0 up to 800, then one point per 17, at most 100.
int32_t GetGrowthScore(int32_t growth);

class UIPet2 : public UITabMod {
public:
    UIPet2();
    ~UIPet2() override;

    bool OnCreate() override;
    void OnReset() override;
    void OnHide() override;
    void OnShow() override;
    void Update(float elapsed) override;
    void OnTabSelected(const TabRecord& tab) override;

    static UIPet2& Instance();

    // A value bar: the bar's relative width value / maximum (empty for a maximum of 0 or less), the text "%d/%d"
    // of value and maximum, the bar shown and the text shown or hidden by showText. A missing window is skipped.
    static void SetBarValue(CEGUI::Window* bar, CEGUI::Window* text, int32_t value, int32_t maximum, bool showText);
    static void SetBarValueByName(const char* bar, const char* text, int32_t value, int32_t maximum, bool showText);

    // ---- Lookups over the pet (kind 8) and mount (kind 9) containers
    // The carried pet of that pet id, or null; and its index there, -1 when absent.
    static ItemPet* FindPetById(int32_t petId);
    static int32_t GetPetIndexById(int32_t petId);
    // Its index among the rows, stopping at the first empty row; -1 when absent.
    static int32_t FindPetRowById(int32_t petId);
    // The number of carried pets of that base id whose flag byte is set.
    static int32_t CountPetsByBaseId(int32_t baseId);
    // The mount of that mount id, or null.
    static ItemMount* FindMountById(int32_t mountId);
    // The pet id of the pet selected in the panel, 0 when none; its record, null when none.
    static int32_t GetShownPetId();
    static PetRecord* GetSelectedPetRecord();
    // Whether the selected pet (else the last pet) may be used; tip 3000598 when not.
    static bool IsShownPetUsable();
    // The type number used in place of the player type 500 while a player is transformed: the local player's
    // transforming mount, else the mount whose transformation buff the player carries first; -1 when none.
    static int32_t GetRiddenMountModel(const CBaseObject* object);
    // The key X: the transformation request of the selected mount.
    static void ToggleRide() { RequestTransform(); }

    // ---- Rows and selection
    // Builds row r (0..4) of the pet list (pet) or the mount list: a copy of the row template, id r + 1, at x 382,
    // y 84 r + 42, alpha 0.5; null when the layouts lack the template.
    static CEGUI::Window* InitSlotWindows(int32_t row, bool pet);
    // The row window n (1..5) of a tab page, null when absent.
    static CEGUI::Window* RowWindow(int32_t n, bool pet);
    // The window under a row found by its path of ids, null when any step is absent.
    static CEGUI::Window* RowChild(CEGUI::Window* row, std::initializer_list<uint32_t> ids);
    // Shows the parent and its child of that id and detaches every other child.
    static void KeepOnlyChild(CEGUI::Window* parent, uint32_t id);
    // Selects row n (1..5) of the current tab; false for an empty row or the row already selected.
    static bool SelectRow(int32_t row);
    static void SelectSummonedPetRow();
    static void FillPetList();
    // Puts a pet skill slot window on the pet skill panel, four to a row at x = (index mod 4) x 40 + 2.
    static void AddSkillSlotWindow(CEGUI::Window* window, int32_t index);

    // The pet, mount and pet skill slots, made on first use (the pet list's rows are copies of its templates).
    static void EnsureSlots();
    // The pet and its skill items leave their slots; the pets after it move up a row with their skills.
    static void RemovePet(int32_t petId);
    // The skills of pet row `row` move into the same positions of row - 1 (the rows of four kind-10 slots).
    static void ShiftPetSkillRowUp(int32_t row);
    // The mount leaves its slot; the mounts after it move up.
    static void RemoveMount(int32_t mountId);
    // The pet skill item of slot (10, index) goes; with closeGap the later skills of that pet's row move left.
    static void RemovePetSkillIcon(int32_t index, bool closeGap);
    // Writes the skill id into the set-skill id of action pane position slot (0..3) of the summoned pet's record.
    static void SetPetSkillSlot(int32_t skillId, int32_t slot);
    // Asks the server to set the skill (0 empties) at a pet skill bar pane (4..7: positions 0..3); the body sent
    // stays in s_nSkillSetBody.
    static void SendPetSkillSet(int32_t skillId, int32_t paneIndex);

    // ---- Pet skills and the action pane "PSK/PANE"
    // Shows the four skill slots of pet row r and hides the other sixteen.
    static void ShowPetSkillPage(int32_t row);
    // The kind-10 slot index of row r holding that skill, -1 when none.
    static int32_t FindPetSkillSlot(int32_t skillId, int32_t row);
    // The three mode buttons (7, 0..2) over "PSk/BAR1".."3" with their items 62901 + i.
    static void InitActionPane();
    // A mode button: the mode number (its "SkillId" - 62901) goes to the server (0x16005f).
    static bool OnSkillBarClicked(CEGUI::Window* button);
    static void ResetActionPane();
    static constexpr uint32_t kSetModeMsg = 0x16005f;
    // The automatic options of "Pet/SkillPanel": Check1 feeds, Check2 picks up.
    static bool OnCheckOptionChanged(const char* name);
    // Feeds the summoned pet from the bag (property 142, then 109); 0 when nothing was found.
    static int32_t AutoUseBagItemForPet();
    // The bag search's answer r: 0 nothing, -1 cooling down, else the slot to use (0x14000a, pseudo lock 0x1002).
    static int32_t TryUsePetItem(int32_t slot);
    static constexpr uint32_t kItemUseMsg = 0x14000a, kPetFeedLock = 0x1002;
    // Whether the summoned pet's HP is below the head frame's threshold.
    static bool SummonedPetBelowThreshold(const ItemPet* pet);

    // ---- Mounts (tab 1)
    static void FillMountList();
    static void SelectActiveMountRow();
    static void SetRideName();
    static void FillMountInfo(const MountRecord* record);
    static void ClearMountInfo();
    static void ClearRidePage();
    static void UpdateMountTime();
    static void UpdateTransformTimer();
    static void SetTransformButtons();
    static void EnableTransformButtons(bool enabled);
    static void ShowTransformButton();
    static void ShowCancelTransformButton();
    static void SetRideButtons();
    static void PreviewMount(const MountRecord* record);
    static bool OnRideSummonClicked();
    static bool OnRideRecallClicked();
    static bool RequestTransform();
    static bool OnRideQXHTClicked();
    static bool OnMountReleaseClicked();
    static void OnRemoveMountConfirmed(int32_t result);
    static int32_t GetMountIndexById(int32_t mountId);
    // The rental text 3000336 of the seconds left, empty when none are left or the mount is not rented.
    static std::string RentalText(const MountRecord& record, int32_t serverTime);
    // The transformation's length in seconds: the record's, else its pet_mount row's.
    static int32_t TransformSeconds(const MountRecord& record);
    static constexpr uint32_t kTransformMsg = 0x170006, kBuffCancelMsg = 0x220503, kRemoveMountMsg = 0x170001;
    static int32_t s_nPendingMountReleaseId;
    static bool s_bMountReleaseAsked;

    // ---- Summon and recall
    static bool OnSummonClicked();
    static bool OnRecallClicked();
    static void SetSummonButtons(const PetRecord* record);

    // ---- The rename dialog and the pet chart
    static bool OnRenameClicked();
    static bool OnChartClicked();

    // ---- Release
    static constexpr uint32_t kRemovePetMsg = 0x160004;
    // The word of a pet's grade value in the release question (text 3000520 best to 3000524).
    static int32_t GradeWordTextId(uint16_t grade);
    // Asks whether to release the selected pet, naming it and its grade; false when no question opened.
    static bool OnReleaseClicked();
    // The question's answer: 0 releases the pending pet.
    static void OnRemovePetConfirmed(int32_t result);
    static int32_t s_nPendingReleaseId;
    static bool s_bReleaseAsked;

    // ---- Attribute and aptitude pages
    static void CopyPointsFromRecord(const PetRecord* record);
    static void WriteAttributeTexts();
    static void AddPoint();
    static void RemovePoint(int32_t freePoints, int32_t recordValue);
    static void RepeatPointButton(float elapsed);
    static bool OnPointButtonDown(int32_t mode, int32_t attribute);
    static bool OnPointButtonUp();
    static bool OnQDBtnClicked();
    static void WriteAptitudeTexts(const PetRecord* record);
    static void WriteStatusPages(const PetRecord* record);
    static void SetExpBar(const PetRecord* record);
    static void SetHlBar(const PetRecord* record);
    static void SetGrowthStars(const PetRecord* record);
    // The growth stars of a score (0..100) in the star windows prefix + n (n = 1..5): a full star per 20 points,
    // 16 pixels wide, then one as wide as the rest.
    static void ShowGrowthStars(const std::string& starPrefix, int32_t score);
    static void ClearBars();
    static void ClearAttributePage();
    static void ClearStatusPages();
    static void ClearAptitudePage();
    // The pet's model drawn into the texture shown by the window (override: a texture in place of the pet's own).
    static void PreviewPet(const PetRecord* record, SDK::SnapArgument& argument, const char* texture,
                           const char* imageValue, const char* window, const std::string& overrideTexture);
    static void InitSnapArgument(SDK::SnapArgument& argument, const char* texture);
    static int32_t GetFaceValueMax(const PetRecord* record) { return record ? 150 : 0; }

    // The face icon "PETICON/PetFace" by the HL value read as a percentage of 150.
    static void SetPetFaceIcon(int32_t hl);
    // The image name of that face ("MainUI2/PetFace1" .. "MainUI2/PetFace4").
    static const char* PetFaceImage(int32_t hl);

    // ---- The handlers' entry points
    static void OnInitPetList();
    // A transformation still running at login counts down (without a cancel button); false without mounts.
    static bool OnInitMountList(int32_t serverTime);
    static void RefreshList();
    static int32_t RefreshPetPanels(ItemPet* pet, int32_t part);
    static void ResetRows(bool full);
    static void ShowActionPane();
    static void ClearActionPane();
    static void SetAutoOptions(ItemPet* pet);
    // The mount transformation runs from tick for length milliseconds; the selected mount is the transforming one.
    static void SetMountState(uint32_t tick, int32_t lengthMs);
    // The local player's transformation buff ended (its time ran out or the cancel was granted): no mount is
    // transforming and the countdown stops, so the transform button is offered again.
    static void ResetRiddenMount();

    // The panel's state, public for the pages' tests.
    int32_t m_nPoints[6] = {};
    uint8_t m_byPetMode = 1;
    int32_t m_nSelectedPetIndex = -1;
    int32_t m_nSelectedMountIndex = 0;
    int32_t m_nSelectedPetId = 0;
    bool m_bPointHeld = false;
    int32_t m_nPointMode = 0;
    int32_t m_nPointAttribute = 0;
    float m_fRepeatTimer = 0.5f;
    int32_t m_nFrameCounter = 0;
    std::vector<int32_t> m_vecExclusions;
    SDK::SnapArgument* m_pSnap = nullptr;
    // The mode chosen on the action pane (0, 1 or 2); the pet picks up loot only while it is not 0.
    int32_t m_nPetModeNumber = 0;
    // The transforming mount by id (a record pointer would die with a removal), 0 for none.
    int32_t m_nTransformMountId = 0;
    uint32_t m_dwTransformStart = 0;
    int32_t m_nTransformLength = -1;
    int32_t m_nTransformSeconds = 0;

    // The shown pet's next-level experience remembered when it was called out (its experience notices count from it).
    static int32_t s_nExpThreshold;
    // Ride ready: cleared by the ride button, set again by every mount reply.
    static uint8_t s_byMountFlag;
    static int32_t s_nSkillSetBody[2];
};

extern UIPet2 gUIPet2;

// Selects or clears the check box of that name (a missing box is skipped).
void SetCheckboxByName(const char* name, bool selected);
