/*
 * Runs the pet and mount window: the lists of both, the selected entry's attributes, bars and
 * model preview, and the buttons that summon, rename, release, ride or transform. Pets, pet skills
 * and mounts are items in slots of three kinds, and their data is read from raw records by byte
 * offset. m_byPetMode decides which page is live and has to be set before a row is selected;
 * SelectRow then stores the index and refreshes that page. Requests go to the server as messages,
 * while Update drives timers, held buttons and button states frame by frame. The pane of the
 * summoned pet's skills is filled here too.
 */
#include "panels/UIPet2.h"

#include "panels/PanelServices.h"
#include "panels/PetDb.h"
#include "panels/UIBag.h"
#include "panels/UIPersonalShop.h"
#include "panels/UIPetChart.h"
#include "panels/UIPetName.h"

#include "core/DebugLog.h"
#include "core/GameDefs.h"
#include "core/TextConv.h"
#include "core/Utility.h"
#include "engine/EngineInterface.h"
#include "engine/Entity.h"
#include "engine/Mesh.h"
#include "engine/SceneManager.h"
#include "engine/SceneSnapshot.h"
#include "items/Item.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "items/ItemUse.h"
#include "items/SlotServices.h"
#include "net/NetMgr.h"
#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"
#include "ui/WidgetFactory.h"
#include "shell/GameControl.h"
#include "world/ObjectManager.h"
#include "world/Pet.h"
#include "world/Player.h"

#include <CEGUI/CEGUI.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

UIPet2 gUIPet2;

namespace petrecord {
// Copies bytes instead of casting the address, so the offset needs no alignment. A field that
// would reach past the record reads as zero.
template <typename T> T Get(const PetRecord& record, size_t offset) {
    T value{};
    if (offset + sizeof(T) <= sizeof(PetRecord))
        std::memcpy(&value, reinterpret_cast<const uint8_t*>(&record) + offset, sizeof value);
    return value;
}
// A write that would reach past the end of the record is dropped without a report.
template <typename T> void Set(PetRecord& record, size_t offset, T value) {
    if (offset + sizeof(T) <= sizeof(PetRecord))
        std::memcpy(reinterpret_cast<uint8_t*>(&record) + offset, &value, sizeof value);
}
// The templates are defined in this source file, so other files can link just the types
// instantiated here. A new field type needs its own line.
template int32_t Get<int32_t>(const PetRecord&, size_t);
template int16_t Get<int16_t>(const PetRecord&, size_t);
template int8_t Get<int8_t>(const PetRecord&, size_t);
template uint8_t Get<uint8_t>(const PetRecord&, size_t);
template uint16_t Get<uint16_t>(const PetRecord&, size_t);
template void Set<int32_t>(PetRecord&, size_t, int32_t);
template void Set<int16_t>(PetRecord&, size_t, int16_t);

int32_t Attribute(const PetRecord& record, int32_t number) {
    // The five attributes are int32_t values in a row, numbered from 1: number 3 lies 8 bytes
    // after kAttributes. Any other number gives 0.
    return number < 1 || number > 5 ? 0 : Get<int32_t>(record, kAttributes + 4 * size_t(number - 1));
}
int32_t Aptitude(const PetRecord& record, int32_t number) {
    return number < 1 || number > 5 ? 0 : Get<int32_t>(record, kAptitudes + 4 * size_t(number - 1));
}
} // namespace petrecord

int32_t GetGrowthScore(int32_t growth) {
    // Maps growth to a score of 0 to 100, one point for each 17 above 800: 817 gives 1, 1000 gives
    // 11, and 2500 or more gives 100.
    if (growth <= 800) return 0;
    return std::min((growth - 800) / 17, 100);
}

namespace {

constexpr int32_t kPetKind = 8;
constexpr int32_t kMountKind = 9;
constexpr int32_t kPetSkillKind = 10;
// Pet skills lie in one flat kind, four slots to a pet: the pet at index 2 owns skill slots 8 to
// 11. Moving a pet therefore means moving its four slots too.
constexpr int32_t kSkillsPerPet = 4;
// The rows a page shows. Lookups that must reach every stored pet or mount use KindSize instead.
constexpr int32_t kRows = 5;
constexpr int32_t kWindowType = 7;
constexpr uint32_t kMsgPetSkillSet = 0x160062;
constexpr uint32_t kMsgUsePoints = 0x160008;
// Ids of the windows inside a cloned row, used as steps of the RowChild path; clones are searched
// by id and not by name.
constexpr uint32_t kClickArea = 932465, kIconHolder = 932462, kNameText = 932463, kLevelText = 932464;
constexpr int32_t kTipNotUsable = 3000598, kTipNoPickUp = 3000611, kTipNoFood = 3000612;
// The action pane (kind 7): the mode buttons 0..2 with the items 62901 + i, the set skills at 4..7.
constexpr int32_t kPaneKind = 7, kModeButtons = 3, kFirstModeSkill = 62901, kFirstSetPane = 4;

using namespace petrecord;

// Sets a window's text only when it differs (a missing window is skipped).
void SetText(CEGUI::Window* window, const std::string& utf8) {
    if (!window) return;
    const CEGUI::String text = ui::Utf8String(utf8.c_str());
    if (window->getText() != text) window->setText(text);
}
void SetText(const char* name, const std::string& utf8) {
    SetText(ui::FindWindow(name), utf8);
}
void SetNumberedText(const char* format, int32_t n, const std::string& utf8) {
    char name[48];
    std::snprintf(name, sizeof name, format, int(n));
    SetText(name, utf8);
}
std::string Format(const char* format, double value) {
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    return text;
}
std::string Decimal(int32_t value) {
    return std::to_string(value);
}

ItemPet* PetAt(int32_t index) {
    // Callers pass the selected index as it stands, -1 included, and test the result for null.
    return dynamic_cast<ItemPet*>(gItemSlotManager.GetItem(kPetKind, index));
}

// Items keep their icon settings: a moved item is made again at its new slot with the style of its kind.
ItemIconStyle PetItemStyle(int32_t skillId) {
    ItemIconStyle style;
    // Just skill ids 72001 to 72999 can be dragged. Pets and mounts pass 0 and so stay fixed.
    style.draggable = skillId >= 72001 && skillId <= 72999;
    return style;
}

void MoveItem(int32_t kind, int32_t from, int32_t to) {
    Item* item = gItemSlotManager.GetItem(kind, from);
    // An empty source leaves the target as it is, so callers have to free the target slot
    // beforehand.
    if (!item) return;
    if (kind == kPetSkillKind) {
        // The record is copied by value, since the original lives inside the item destroyed on the
        // next line. The same holds for the other two kinds. Afterwards old pointers to the item
        // or its record are dead.
        const PetSkillRecord record = static_cast<ItemPetSkill*>(item)->GetRecord();
        ItemManager::DestroyItem(item);
        ItemManager::CreatePetSkillItem(record, PetItemStyle(record.skillId), {kind, to});
    } else if (kind == kMountKind) {
        const MountRecord record = static_cast<ItemMount*>(item)->GetRecord();
        ItemManager::DestroyItem(item);
        ItemManager::CreateMountItem(record, PetItemStyle(0), {kind, to});
    } else {
        const PetRecord record = static_cast<ItemPet*>(item)->GetRecord();
        ItemManager::DestroyItem(item);
        ItemManager::CreatePetItem(record, PetItemStyle(0), {kind, to}, true);
    }
    gItemSlotManager.DimSlotIcon({kind, to});
}

SDK::ISceneManager* Scene() {
    // The engine is asked whether it exists before the scene manager is fetched; callers treat
    // null as no preview possible.
    return SDK::IEngineInterface::Exists() ? SDK::ISceneManager::GetInstance() : nullptr;
}

// The attribute page's windows by attribute number, in screen order.
struct AttributeWindow {
    const char* name;
    int32_t number;
};
// The screen order differs from the numbering: the second window shows attribute 4. Number 0
// stands for the free points, matching index 0 of m_nPoints.
constexpr AttributeWindow kAttributeWindows[] = {{"Pet/SXTX1", 1}, {"Pet/SXTX2", 4}, {"Pet/SXTX3", 2},
                                                 {"Pet/SXTX4", 3}, {"Pet/SXTX5", 5}, {"Pet/SXData", 0}};

// The point buttons: mode 1 adds, 2 takes away.
struct PointButton {
    const char* name;
    int32_t mode;
    int32_t attribute;
};
// Five buttons add and five take away, in the same screen order as the attribute windows. OnCreate
// gives each its own copy of its entry.
constexpr PointButton kPointButtons[] = {{"Pet/ALL", 1, 1}, {"Pet/ATZ", 1, 4}, {"Pet/AZL", 1, 2}, {"Pet/AMJ", 1, 3},
                                         {"Pet/AJS", 1, 5}, {"Pet/JLL", 2, 1}, {"Pet/JTZ", 2, 4}, {"Pet/JZL", 2, 2},
                                         {"Pet/JMJ", 2, 3}, {"Pet/JJS", 2, 5}};

// The aptitude windows "Pet/ZZTX1".."5" show strength, constitution, intelligence, dexterity, spirit.
constexpr int32_t kAptitudeOrder[] = {1, 4, 2, 3, 5};

// The counterpart of petrecord::Get for mounts: an unaligned read by offset, zero when the field
// would reach past the record.
template <typename T> T MountField(const MountRecord& record, size_t offset) {
    T value{};
    if (offset + sizeof(T) <= sizeof(MountRecord))
        std::memcpy(&value, reinterpret_cast<const uint8_t*>(&record) + offset, sizeof value);
    return value;
}
// Byte offsets within MountRecord. The rental and the transformation each have a start and a
// length of their own, and the two must not be mixed.
constexpr size_t kMountValue = 12, kMountPercent = 16, kMountRented = 28, kMountTransformable = 29, kRentStart = 32,
                 kRentLength = 44, kTransformLength = 48, kTransformStart = 60;

ItemMount* MountAt(int32_t index) {
    return dynamic_cast<ItemMount*>(gItemSlotManager.GetItem(kMountKind, index));
}
const MountRecord* SelectedMountRecord() {
    // The pointer leads into the item in the slot. It is good until that item is destroyed, which
    // MoveItem also does when the list closes up, so it should not be kept.
    ItemMount* mount = MountAt(gUIPet2.m_nSelectedMountIndex);
    return mount ? &mount->GetRecord() : nullptr;
}
const PetMountInfo* MountRow(int32_t mountId) {
    // Checks for the id before reading, so an unknown mount gives null instead of a row that
    // belongs to no mount.
    return pUtl && pUtl->HasPetMount(mountId) ? &pUtl->GetPetMount(mountId) : nullptr;
}
std::shared_ptr<CPlayer> Me() {
    return std::dynamic_pointer_cast<CPlayer>(pObjectMgr ? pObjectMgr->GetMe() : nullptr);
}
void ShowWindow(const char* name, bool shown) {
    if (CEGUI::Window* window = ui::FindWindow(name)) window->setVisible(shown);
}
void EnableWindow(const char* name, bool enabled) {
    if (CEGUI::Window* window = ui::FindWindow(name)) window->setEnabled(enabled);
}

SDK::SnapArgument gPetSnap;

} // namespace

UIPet2::UIPet2() : UITabMod("PETLIST") {
    // Takes the address and nothing more: gPetSnap is defined below gUIPet2 and may not be
    // constructed yet when this runs. InitSnapArgument fills it at the first preview.
    m_pSnap = &gPetSnap;
}

UIPet2::~UIPet2() = default;

UIPet2& UIPet2::Instance() {
    return gUIPet2;
}

// ---- Module

bool UIPet2::OnCreate() {
    if (CEGUI::Window* page = ui::FindWindow("PETLIST/Tab0")) page->setAlwaysOnTop(true);
    ClearBars();
    auto subscribe = [](CEGUI::Window* window, const CEGUI::String& event, CEGUI::Event::Subscriber subscriber) {
        if (window) ui::SubscribeEventIfAbsent(window, event, subscriber);
    };
    auto clicked = [&](const char* name, bool (*handler)()) {
        subscribe(ui::FindWindow(name), CEGUI::PushButton::EventClicked,
                  CEGUI::Event::Subscriber([handler](const CEGUI::EventArgs&) { return handler(); }));
    };
    // The rows are clones made by InitSlotWindows. A row that does not exist yet gives a null
    // window here and gets no click handler, so the rows have to be made before this runs.
    for (bool pet : {true, false})
        for (int32_t n = 1; n <= kRows; ++n)
            subscribe(RowChild(RowWindow(n, pet), {kClickArea}), CEGUI::Window::EventMouseClick,
                      CEGUI::Event::Subscriber([n](const CEGUI::EventArgs&) {
                          // The row number is enough for both pages, since SelectRow tells pets
                          // from mounts by m_byPetMode.
                          SelectRow(n);
                          return true;
                      }));
    clicked("BTN/SYS/CW", [] { return gUIPet2.Toggle(); });
    for (const PointButton& button : kPointButtons) {
        CEGUI::Window* window = ui::FindWindow(button.name);
        // Press and release are handled apart instead of as a click, because RepeatPointButton
        // keeps changing points for as long as the button is down.
        subscribe(window, CEGUI::Window::EventMouseButtonDown,
                  CEGUI::Event::Subscriber(
                      [button](const CEGUI::EventArgs&) { return OnPointButtonDown(button.mode, button.attribute); }));
        subscribe(window, CEGUI::Window::EventMouseButtonUp,
                  CEGUI::Event::Subscriber([](const CEGUI::EventArgs&) { return OnPointButtonUp(); }));
    }
    clicked("Pet/QDBtn", &UIPet2::OnQDBtnClicked);
    clicked("Pet/ZHBtn", &UIPet2::OnSummonClicked);
    clicked("Pet/SHBtn", &UIPet2::OnRecallClicked);
    clicked("Pet/CHBtn", &UIPet2::OnRenameClicked);
    clicked("Pet/TJBtn", &UIPet2::OnChartClicked);
    clicked("Pet/FSBtn", &UIPet2::OnReleaseClicked);
    clicked("Ride/ZHBtn", &UIPet2::OnRideSummonClicked);
    clicked("Ride/SHBtn", &UIPet2::OnRideRecallClicked);
    clicked("Ride/HTBtn", &UIPet2::RequestTransform);
    clicked("BAR/HT", &UIPet2::RequestTransform);
    clicked("Ride/QXHTBtn", &UIPet2::OnRideQXHTClicked);
    clicked("Ride/FSBtn", &UIPet2::OnMountReleaseClicked);
    for (const char* name : {"Pet/SkillPanel/Check1", "Pet/SkillPanel/Check2"})
        if (CEGUI::Window* box = ui::FindWindow(name))
            box->subscribeEvent(
                CEGUI::ToggleButton::EventSelectStateChanged,
                CEGUI::Event::Subscriber([name](const CEGUI::EventArgs&) { return OnCheckOptionChanged(name); }));
    WndMutexRegistry::RegisterModule(this, kWindowType, m_vecExclusions);
    return true;
}

void UIPet2::OnShow() {
    WndMutexRegistry::HideConflicting(m_vecExclusions);
}

void UIPet2::OnHide() {
    // The texture name is empty until the first preview, so a window closed without one has no
    // snapshot to release.
    if (!m_pSnap->textureName.empty())
        if (SDK::ISceneManager* scene = Scene()) scene->ReleaseSnap(m_pSnap);
    gUIPetName.Hide();
    gUIPetChart.Hide();
}

void UIPet2::OnReset() {
    ResetRows(true);
}

void UIPet2::Update(float elapsed) {
    // Runs before the visibility test, because the countdown also switches the BAR/HT button and
    // has to go on while the window is closed.
    UpdateTransformTimer();
    if (!m_pRoot || !m_pRoot->isVisible()) return;
    UpdateMountTime();
    RepeatPointButton(elapsed);
    SetRideButtons();
}

void UIPet2::OnTabSelected(const TabRecord& tab) {
    if (tab.value == 0) {
        // The mode is set first, as the functions called below return early or take the other page
        // when it does not match.
        m_byPetMode = 1;
        // Forgetting the index makes SelectRow refresh the page; with the old index and the same
        // pet it would return early as already selected.
        m_nSelectedPetIndex = -1;
        SelectSummonedPetRow();
        FillPetList();
    } else if (tab.value == 1) {
        m_byPetMode = 0;
        FillMountList();
        SelectActiveMountRow();
    }
}

// ---- Bars

void UIPet2::SetBarValue(CEGUI::Window* bar, CEGUI::Window* text, int32_t value, int32_t maximum, bool showText) {
    if (bar) {
        // The share is the bar's width relative to its parent: 75 of 150 gives 0.5. A maximum of 0
        // gives an empty bar instead of a division by zero.
        const float share = maximum > 0 ? float(value) / float(maximum) : 0.0f;
        const CEGUI::UDim width(share, 0.0f);
        // Width and text are set just when they differ, as the countdown comes through here on
        // every frame.
        if (bar->getWidth() != width) bar->setWidth(width);
        bar->show();
    }
    if (!text) return;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d/%d", int(value), int(maximum));
    if (text->getText() != buffer) text->setText(buffer);
    text->setVisible(showText);
}

void UIPet2::SetBarValueByName(const char* bar, const char* text, int32_t value, int32_t maximum, bool showText) {
    SetBarValue(ui::FindWindow(bar), ui::FindWindow(text), value, maximum, showText);
}

// ---- Lookups

int32_t UIPet2::GetPetIndexById(int32_t petId) {
    // Walks all slots of the kind and passes over gaps, so pets beyond the five visible rows are
    // found too. FindPetRowById is the narrower search.
    const int32_t size = ItemSlotManager::KindSize(kPetKind);
    for (int32_t i = 0; i < size; ++i) {
        ItemPet* pet = PetAt(i);
        if (pet && pet->GetRecord().instanceId == petId) return i;
    }
    return -1;
}

ItemPet* UIPet2::FindPetById(int32_t petId) {
    const int32_t index = GetPetIndexById(petId);
    return index < 0 ? nullptr : PetAt(index);
}

int32_t UIPet2::FindPetRowById(int32_t petId) {
    for (int32_t i = 0; i < kRows; ++i) {
        ItemPet* pet = PetAt(i);
        // Pets stand without gaps, so the first empty slot ends the list.
        if (!pet) return -1;
        if (pet->GetRecord().instanceId == petId) return i;
    }
    return -1;
}

int32_t UIPet2::CountPetsByBaseId(int32_t baseId) {
    int32_t count = 0;
    for (int32_t i = 0; i < kRows; ++i) {
        ItemPet* pet = PetAt(i);
        if (!pet) break;
        // The comparison counts as 0 or 1. A pet adds to the count when its base id matches and
        // its flag byte is set.
        count += pet->GetId() == baseId && Get<uint8_t>(pet->GetRecord(), kFlagByte) != 0;
    }
    return count;
}

ItemMount* UIPet2::FindMountById(int32_t mountId) {
    for (int32_t i = 0; i < ItemSlotManager::KindSize(kMountKind); ++i)
        if (auto* mount = dynamic_cast<ItemMount*>(gItemSlotManager.GetItem(kMountKind, i)))
            if (mount->GetId() == mountId) return mount;
    return nullptr;
}

int32_t UIPet2::GetShownPetId() {
    // This is the pet selected in the window, which need not be the pet that is out; that one's id
    // is gShownPetId.
    ItemPet* pet = PetAt(gUIPet2.m_nSelectedPetIndex);
    return pet ? pet->GetRecord().instanceId : 0;
}

PetRecord* UIPet2::GetSelectedPetRecord() {
    ItemPet* pet = PetAt(gUIPet2.m_nSelectedPetIndex);
    // The pointer leads into the item itself, so writing through it changes the stored pet, and it
    // dies with the item.
    return pet ? &pet->GetRecord() : nullptr;
}

bool UIPet2::IsShownPetUsable() {
    // Without a selection the last pet is tested: with 3 pets that is index 2. With no pets the
    // index is -1 and the answer is the tip and false.
    const int32_t index = gUIPet2.m_nSelectedPetIndex >= 0 ? gUIPet2.m_nSelectedPetIndex : GetItemCounters().pets - 1;
    ItemPet* pet = PetAt(index);
    ItemIconBase* icon = pet ? pet->GetIcon(0) : nullptr;
    // The stall panel disables the icon of a pet it offers, so a pet on sale is refused here until
    // it is taken down.
    if (icon && icon->IsEnabled()) return true;
    slotservices::ShowTip(kTipNotUsable);
    return false;
}

// ---- Rows

CEGUI::Window* UIPet2::RowChild(CEGUI::Window* row, std::initializer_list<uint32_t> ids) {
    CEGUI::Window* window = row;
    // Each id is one step down among the direct children: {1, 100, 101} goes from the row to child
    // 1, then its child 100, then 101. A missing step gives null and an empty list gives the row
    // itself.
    for (uint32_t id : ids) {
        if (!window) return nullptr;
        CEGUI::Window* found = nullptr;
        for (size_t i = 0; i < window->getChildCount() && !found; ++i)
            if (window->getChildAtIdx(i)->getID() == id) found = window->getChildAtIdx(i);
        window = found;
    }
    return window;
}

CEGUI::Window* UIPet2::RowWindow(int32_t n, bool pet) {
    CEGUI::Window* page = ui::FindWindow(pet ? "PETLIST/Tab0" : "PETLIST/Tab1");
    CEGUI::Window* source = ui::FindWindow(pet ? "Pet/Pet1Panel" : "Ride/RidePanel");
    if (!page || n < 1) return nullptr;
    for (size_t i = 0; i < page->getChildCount(); ++i) {
        CEGUI::Window* child = page->getChildAtIdx(i);
        // The template panel is passed over, since its own id could equal n and it would be taken
        // for a row.
        if (child != source && child->getID() == CEGUI::uint(n)) return child;
    }
    return nullptr;
}

void UIPet2::KeepOnlyChild(CEGUI::Window* parent, uint32_t id) {
    if (!parent) return;
    parent->show();
    // Goes backwards, because removing a child shifts the ones after it. Auto windows are kept as
    // they belong to the widget itself.
    for (size_t i = parent->getChildCount(); i-- > 0;) {
        CEGUI::Window* child = parent->getChildAtIdx(i);
        if (child->isAutoWindow()) continue;
        if (child->getID() == id)
            child->show();
        else
            parent->removeChild(child);
    }
}

CEGUI::Window* UIPet2::InitSlotWindows(int32_t row, bool pet) {
    // A row is cloned once and reused, so it is fine to ask again for every slot that sits in it.
    if (CEGUI::Window* existing = RowWindow(row + 1, pet)) return existing;
    CEGUI::Window* source = ui::FindWindow(pet ? "Pet/Pet1Panel" : "Ride/RidePanel");
    if (!source || !source->getParent()) return nullptr;
    // The ids have to be on the template before it is cloned: the copies take them over, and
    // RowChild finds the parts of a row through them.
    const std::pair<const char*, uint32_t> ids[] = {
        {"Pet/PetHP", 1}, {"Pet/HP", 2}, {"HP/BOUND", 100}, {"HP", 101}, {"HP/TEXT", 102}};
    for (const auto& [name, id] : ids)
        if (CEGUI::Window* child = ui::FindWindow(name)) child->setID(id);
    source->hide();
    CEGUI::Window* copy = CloneWindow(source);
    if (!copy) return nullptr;
    // This id is what RowWindow searches for, one more than the zero-based row.
    copy->setID(CEGUI::uint(row + 1));
    // Rows stand 84 pixels apart from a first offset of 42, so row 2 starts at 210.
    copy->setPosition(CEGUI::UVector2(CEGUI::UDim(0, 382), CEGUI::UDim(0, 84.0f * row + 42)));
    // Half transparent is the look of an unselected row; SelectRow sets the chosen one to full.
    copy->setAlpha(0.5f);
    copy->show();
    if (pet) {
        if (CEGUI::Window* hp = RowChild(copy, {1})) hp->show();
        // Each level of the HP bar is cut down to the one child that leads on to the bar and its
        // text.
        KeepOnlyChild(RowChild(copy, {1, 100}), 101);
        KeepOnlyChild(RowChild(copy, {1, 100, 101}), 102);
        KeepOnlyChild(RowChild(copy, {2}), 2);
    }
    return copy;
}

// The row's item slot sits in its icon holder.
CEGUI::Window* slotservices::PetRowWindow(int32_t row, bool pet) {
    CEGUI::Window* window = UIPet2::InitSlotWindows(row, pet);
    CEGUI::Window* holder = UIPet2::RowChild(window, {kClickArea, kIconHolder});
    return holder ? holder : window;
}

void slotservices::AddPetSkillSlotWindow(CEGUI::Window* window, int32_t index) {
    UIPet2::AddSkillSlotWindow(window, index);
}

void UIPet2::AddSkillSlotWindow(CEGUI::Window* window, int32_t index) {
    CEGUI::Window* panel = ui::FindWindow("PETLIST/Skill");
    if (!window || !panel) return;
    panel->addChild(window);
    // A grid of four columns with cells of 40 pixels: index 5 goes to x 42, y 40. A line thus
    // holds the skills of one pet.
    window->setPosition(CEGUI::UVector2(CEGUI::UDim(0, (index % 4) * 40.0f + 2), CEGUI::UDim(0, (index / 4) * 40.0f)));
}

bool UIPet2::SelectRow(int32_t n) {
    if (n < 1 || n > kRows) return false;
    UIPet2& panel = gUIPet2;
    const bool pet = panel.m_byPetMode == 1;
    // An empty row cannot be selected. The check also lets the code below use the item without
    // another null test.
    if (!gItemSlotManager.GetItem(pet ? kPetKind : kMountKind, n - 1)) return false;
    if (pet) {
        ItemPet* item = PetAt(n - 1);
        // Both id and index are compared, because after a removal another pet can stand at the
        // same index, or the same pet at another one.
        if (item->GetRecord().instanceId == panel.m_nSelectedPetId && panel.m_nSelectedPetIndex == n - 1) return false;
        // The index has to be stored before RefreshPetPanels, which ignores a pet other than the
        // one at the selected index.
        panel.m_nSelectedPetIndex = n - 1;
        panel.m_nSelectedPetId = item->GetRecord().instanceId;
        RefreshPetPanels(item, 0);
        ShowPetSkillPage(n - 1);
        gUIPetChart.Hide();
        // Ends a point change in progress, so a button still held does not go on with the points
        // of the new pet.
        panel.m_nPointMode = 0;
    } else {
        panel.m_nSelectedMountIndex = n - 1;
        const MountRecord* record = SelectedMountRecord();
        SetTransformButtons();
        PreviewMount(record);
        FillMountInfo(record);
        panel.m_byPetMode = 0;
        SetRideName();
    }
    for (int32_t row = 1; row <= kRows; ++row)
        if (CEGUI::Window* window = RowWindow(row, pet)) window->setAlpha(row == n ? 1.0f : 0.5f);
    return true;
}

void UIPet2::SelectSummonedPetRow() {
    if (GetItemCounters().pets <= 0 || gUIPet2.m_byPetMode != 1) return;
    // With no pet out the first row is chosen. A pet that is out but stands beyond the five rows
    // leaves the selection unchanged.
    int32_t row = 1;
    if (gShownPetId != 0) {
        const int32_t index = GetPetIndexById(gShownPetId);
        if (index < 0 || index >= kRows) return;
        row = index + 1;
    }
    SelectRow(row);
}

void UIPet2::FillPetList() {
    const int32_t count = std::min(GetItemCounters().pets, kRows);
    for (int32_t a = 1; a <= kRows; ++a) {
        CEGUI::Window* row = RowWindow(a, true);
        if (!row) continue;
        CEGUI::Window* name = RowChild(row, {kClickArea, kNameText});
        CEGUI::Window* level = RowChild(row, {kClickArea, kLevelText});
        CEGUI::Window* bar = RowChild(row, {1, 100, 101});
        CEGUI::Window* hpText = RowChild(row, {1, 100, 101, 102});
        ItemPet* pet = a <= count ? PetAt(a - 1) : nullptr;
        // Rows past the last pet are blanked instead of hidden, so a name and bar left by a
        // released pet do not remain.
        if (!pet) {
            SetText(name, "");
            if (bar) bar->setWidth(CEGUI::UDim(0, 0));
            SetText(hpText, "");
            SetText(level, "level:");
            continue;
        }
        const PetRecord& record = pet->GetRecord();
        // The name may fill its whole field without a terminator, so its length is bounded by the
        // field size.
        const std::string gbk(record.name, strnlen(record.name, sizeof record.name));
        const char* utf8 = CodePageToUtf8(gbk.c_str(), -1, nullptr);
        SetText(name, utf8 ? utf8 : "");
        if (CEGUI::Window* hp = RowChild(row, {1})) hp->show();
        SetBarValue(bar, hpText, Get<int32_t>(record, kHp), Get<int32_t>(record, kMaxHp), true);
        SetText(level, "level:" + Decimal(Get<int16_t>(record, kLevel)));
        if (level) level->show();
    }
}

// ---- Refreshes

void UIPet2::OnInitPetList() {
    UIPet2& panel = gUIPet2;
    // The values 0 and 1 are the ones OnTabSelected tests to tell the pet page from the mount
    // page.
    panel.AddTabPage(GetErrorText(3000504), 0, 0);
    panel.AddTabPage(GetErrorText(3000505), 1, 1);
    InitActionPane();
    ClearActionPane();
}

void UIPet2::RefreshList() {
    if (gUIPet2.m_byPetMode == 1) {
        SelectSummonedPetRow();
        FillPetList();
    } else {
        SelectActiveMountRow();
        FillMountList();
    }
}

int32_t UIPet2::RefreshPetPanels(ItemPet* pet, int32_t part) {
    UIPet2& panel = gUIPet2;
    if (panel.m_byPetMode == 0 || !pet) return 0;
    // A refresh for some other pet must not overwrite the shown one. When no pet is selected, any
    // pet passes.
    if (ItemPet* selected = PetAt(panel.m_nSelectedPetIndex);
        selected && selected->GetRecord().instanceId != pet->GetRecord().instanceId)
        return 0;
    const PetRecord* record = &pet->GetRecord();
    // Part 0 draws everything, 1 the attributes and aptitudes, 2 the status pages, 3 the bars with
    // the status pages. The result is 1 when something was drawn and 0 when the call was ignored.
    switch (part) {
    case 0:
        ClearBars();
        // Replaces the working points and so drops changes not yet confirmed. Part 1 writes the
        // texts from the working points without copying, which keeps them.
        CopyPointsFromRecord(record);
        WriteAttributeTexts();
        WriteStatusPages(record);
        PreviewPet(record, *panel.m_pSnap, "PetImg", "set:PetImg image:PetImg", "Pet/Image", std::string());
        WriteAptitudeTexts(record);
        SetExpBar(record);
        SetHlBar(record);
        SetGrowthStars(record);
        break;
    case 1:
        WriteAptitudeTexts(record);
        WriteAttributeTexts();
        break;
    case 2:
        WriteStatusPages(record);
        break;
    case 3:
        // Clearing comes first: it hides the stars, of which SetGrowthStars shows just as many as
        // the score needs, and blanks a text that WriteStatusPages fills again.
        ClearBars();
        SetExpBar(record);
        SetHlBar(record);
        SetGrowthStars(record);
        WriteStatusPages(record);
        break;
    default:
        return 0;
    }
    panel.m_byPetMode = 1;
    return 1;
}

void UIPet2::ResetRows(bool full) {
    UIPet2& panel = gUIPet2;
    const ItemCounters& counters = GetItemCounters();
    // The pet half and the mount half are cleared separately, each when its own list is empty. A
    // full reset clears both, whatever the counters say.
    if (counters.pets <= 0 || full) {
        for (bool pet : {true, false})
            for (int32_t n = 1; n <= kRows; ++n)
                if (CEGUI::Window* row = RowWindow(n, pet)) row->setAlpha(0.5f);
        ClearAttributePage();
        ClearStatusPages();
        ClearAptitudePage();
        ClearBars();
        panel.m_nSelectedPetIndex = -1;
        panel.m_nSelectedPetId = -1;
        if (CEGUI::Window* image = ui::FindWindow("Pet/Image")) image->setProperty("Image", "");
        for (int32_t i = 0; i < kSkillsPerPet; ++i)
            if (ItemSlot* slot = gItemSlotManager.GetSlot(kPetSkillKind, i))
                if (slot->GetWindow()) slot->GetWindow()->hide();
    }
    if (counters.mounts <= 0 || full) {
        ClearRidePage();
        ClearMountInfo();
        // The mount selection falls back to 0, unlike the pet selection, which uses -1 for none.
        panel.m_nSelectedMountIndex = 0;
    }
    SetText("Pet/Panel/Text", "");
    // The summoned pet, the ridden mount and the countdown are forgotten on a full reset alone; an
    // emptied list does not end them here.
    if (!full) return;
    panel.m_nTransformLength = 0;
    gShownPetId = 0;
    gRiddenMountId = 0;
    if (CEGUI::Window* mounts = ui::FindWindow("PETLIST/Tab1")) mounts->hide();
}

// ---- Summon and recall

bool UIPet2::OnSummonClicked() {
    ItemSlot* slot = gItemSlotManager.GetSlot(kPetKind, gUIPet2.m_nSelectedPetIndex);
    if (!slot) return false;
    if (ItemIconBase* icon = slot->GetIcon())
        if (Item* item = icon->GetItem()) item->Use(icon);
    return true;
}

bool UIPet2::OnRecallClicked() {
    if (gShownPetId == 0) return false;
    GetItemUseServices().sendPetTakeBack();
    return true;
}

void UIPet2::SetSummonButtons(const PetRecord* record) {
    if (!record || GetItemCounters().pets <= 0) return;
    // A pet counts as out when its id matches and its death flag is 0. A dead pet therefore gets
    // the summon button even while gShownPetId still names it.
    const bool out = Get<int32_t>(*record, kDeathFlag) == 0 && record->instanceId == gShownPetId;
    if (CEGUI::Window* summon = ui::FindWindow("Pet/ZHBtn")) summon->setVisible(!out);
    if (CEGUI::Window* recall = ui::FindWindow("Pet/SHBtn")) recall->setVisible(out);
}

bool UIPet2::OnRenameClicked() {
    if (GetItemCounters().pets <= 0 || !IsShownPetUsable()) return false;
    gUIPetName.Toggle();
    return true;
}

bool UIPet2::OnChartClicked() {
    if (GetItemCounters().pets <= 0) return false;
    gUIPetChart.Toggle();
    return true;
}

int32_t UIPet2::s_nPendingReleaseId = 0;
bool UIPet2::s_bReleaseAsked = false;

int32_t UIPet2::GradeWordTextId(uint16_t grade) {
    // Tested from the top, so each grade gets the first limit it reaches: 95 gives 3000521, 50
    // gives 3000522, 29 gives 3000524.
    if (grade >= 96) return 3000520;
    if (grade >= 80) return 3000521;
    if (grade >= 50) return 3000522;
    if (grade >= 30) return 3000523;
    return 3000524;
}

bool UIPet2::OnReleaseClicked() {
    // While a question is open s_bReleaseAsked blocks a second one. It is set after the last test
    // that can refuse, as otherwise no dialog would be there to clear it.
    if (GetItemCounters().pets <= 0 || s_bReleaseAsked || !IsShownPetUsable()) return false;
    const PetRecord* record = GetSelectedPetRecord();
    if (!record || !gpGUI) return false;
    s_bReleaseAsked = true;
    // The id is kept from the moment of the question, so selecting another row while the dialog is
    // open does not change which pet is released.
    s_nPendingReleaseId = record->instanceId;
    const std::string gbk(record->name, strnlen(record->name, sizeof record->name));
    const char* name = CodePageToUtf8(gbk.c_str(), -1, nullptr);
    std::string text = FormatText(
        GetErrorTextUtf8(3000525),
        {TextArg(name ? name : ""), TextArg(GetErrorTextUtf8(GradeWordTextId(Get<uint16_t>(*record, kGrade))))});
    if (text.size() > 255) text.resize(255);
    gpGUI->ShowCommonDialog(
        ui::Utf8String(text.c_str()), GetErrorText(3000503),
        [](int32_t result, CEGUI::Window*, void*) { OnRemovePetConfirmed(result); }, true, true, nullptr, false);
    return true;
}

void UIPet2::OnRemovePetConfirmed(int32_t result) {
    // A result of 0 is the consent. The flag is cleared for any other answer too, or the button
    // would stay blocked after a refusal. The pet leaves the list later, through RemovePet.
    if (result == 0 && pNet) pNet->SendMsg(kRemovePetMsg, s_nPendingReleaseId, nullptr, 0);
    s_bReleaseAsked = false;
}

// ---- Attribute page

void UIPet2::CopyPointsFromRecord(const PetRecord* record) {
    if (!record) return;
    // Fills the working copy that the point buttons edit: indexes 1 to 5 are the attributes and 0
    // the free points. The record itself is not changed by those edits.
    for (int32_t number = 1; number <= 5; ++number)
        gUIPet2.m_nPoints[number] = Attribute(*record, number);
    gUIPet2.m_nPoints[0] = Get<int16_t>(*record, kFreePoints);
}

void UIPet2::WriteAttributeTexts() {
    if (GetItemCounters().pets <= 0) return;
    for (const AttributeWindow& window : kAttributeWindows)
        SetText(window.name, Decimal(gUIPet2.m_nPoints[window.number]));
}

void UIPet2::AddPoint() {
    int32_t* points = gUIPet2.m_nPoints;
    const int32_t attribute = gUIPet2.m_nPointAttribute;
    if (attribute < 1 || attribute > 5 || points[0] <= 0) return;
    // One point moves from the free ones to the attribute, so the total stays the same. With none
    // free nothing happens.
    ++points[attribute];
    --points[0];
}

void UIPet2::RemovePoint(int32_t freePoints, int32_t recordValue) {
    int32_t* points = gUIPet2.m_nPoints;
    const int32_t attribute = gUIPet2.m_nPointAttribute;
    if (attribute < 1 || attribute > 5) return;
    // Just points added since the copy can be taken back. With 5 free and an attribute of 20 in
    // the record, two adds give 3 and 22; two removals lead back to 5 and 20, and a third is
    // refused.
    if (points[0] < freePoints && recordValue < points[attribute]) {
        --points[attribute];
        ++points[0];
    }
}

bool UIPet2::OnPointButtonDown(int32_t mode, int32_t attribute) {
    gUIPet2.m_bPointHeld = true;
    gUIPet2.m_nPointMode = mode;
    gUIPet2.m_nPointAttribute = attribute;
    return true;
}

bool UIPet2::OnPointButtonUp() {
    gUIPet2.m_bPointHeld = false;
    gUIPet2.m_nPointMode = 0;
    return true;
}

void UIPet2::RepeatPointButton(float elapsed) {
    UIPet2& panel = gUIPet2;
    if (!panel.m_bPointHeld) {
        // The value 0.5 marks a button not yet acted on. It is set again on each frame without a
        // press, so every new press starts fresh.
        panel.m_fRepeatTimer = 0.5f;
        return;
    }
    if (++panel.m_nFrameCounter > 10000) panel.m_nFrameCounter = 0;
    auto step = [&](auto apply) {
        // The exact comparison works because 0.5 is assigned as it is and lowered right after. The
        // first held frame therefore changes one point at once.
        if (panel.m_fRepeatTimer == 0.5f) apply();
        panel.m_fRepeatTimer -= elapsed;
        // After half a second of holding, every fourth frame changes another point. A short press
        // thus gives exactly one.
        if (panel.m_fRepeatTimer < 0 && panel.m_nFrameCounter % 4 == 0) apply();
        WriteAttributeTexts();
    };
    if (panel.m_nPointMode == 1) {
        step([] { AddPoint(); });
    } else if (panel.m_nPointMode == 2) {
        const PetRecord* record = GetSelectedPetRecord();
        if (!record) return;
        step([record, &panel] {
            // The record supplies the limits for taking away: its free points and its value of the
            // attribute whose button is held.
            RemovePoint(Get<int16_t>(*record, kFreePoints), Attribute(*record, panel.m_nPointAttribute));
        });
    }
}

bool UIPet2::OnQDBtnClicked() {
    if (GetItemCounters().pets <= 0) return false;
    if (!pNet) {
        pErrorReporter->ReportAssert("pNet", __FILE__, __LINE__, true);
        return false;
    }
    const PetRecord* record = GetSelectedPetRecord();
    if (!record) return false;
    auto added = [record](int32_t number) {
        // The difference between the working points and the record, narrowed to the 16 bits it has
        // in the message.
        return int16_t(int16_t(gUIPet2.m_nPoints[number]) - int16_t(Attribute(*record, number)));
    };
    // Constitution, spirit, dexterity, intelligence, strength.
    const int16_t differences[5] = {added(4), added(5), added(3), added(2), added(1)};
    // Unchanged points are not worth a message, so confirming without an edit does nothing.
    if (std::all_of(std::begin(differences), std::end(differences), [](int16_t d) { return d == 0; })) return false;
    // The pet id takes 4 bytes and the five differences 10; the last 2 of the 16 stay zero. The
    // working points are kept as they are after sending.
    uint8_t body[16] = {};
    std::memcpy(body, &record->instanceId, 4);
    std::memcpy(body + 4, differences, sizeof differences);
    pNet->SendMsg(kMsgUsePoints, 0, body, sizeof body);
    return true;
}

void UIPet2::WriteAptitudeTexts(const PetRecord* record) {
    if (!record) return;
    for (int32_t n = 1; n <= 5; ++n)
        SetNumberedText("Pet/ZZTX%d", n, Decimal(Aptitude(*record, kAptitudeOrder[n - 1])));
}

void UIPet2::WriteStatusPages(const PetRecord* record) {
    if (!record) return;
    const int32_t baseId = record->baseId;
    // The conditional yields a temporary PetInfo, which the reference keeps alive to the end of
    // the function. Without the tables it is an empty row, and its texts come out blank.
    const PetInfo& row = pUtl ? pUtl->GetPet(baseId) : PetInfo();
    const int32_t growth = Get<int32_t>(*record, kGrowth);
    // Entry 0 is a filler that lets the index equal the window number. Entry 7 is blank and the
    // loop below leaves its window out.
    const std::string status[10] = {
        "",
        Decimal(GetGrowthScore(growth)),
        Decimal(Get<int8_t>(*record, kStatus68)),
        GetEnumText205(Get<int8_t>(*record, kStatus56)),
        GetEnumText206(Get<int16_t>(*record, kStatus80)),
        row.szText[3],
        Decimal(Get<int32_t>(*record, kStatus40)),
        "",
        Decimal(Get<int8_t>(*record, kStatus57)),
        Decimal(growth),
    };
    for (int32_t n = 1; n <= 9; ++n)
        if (n != 7) SetNumberedText("Pet/ZTTX%d", n, status[n]);
    // The stored order is not the screen order: the second window takes the third value, at offset
    // 8, and the third window the second, at offset 4.
    const std::string details[] = {
        Decimal(Get<int32_t>(*record, kDetails)),
        Decimal(Get<int32_t>(*record, kDetails + 8)),
        Decimal(Get<int32_t>(*record, kDetails + 4)),
        Decimal(Get<int32_t>(*record, kDetails + 12)),
    };
    for (int32_t n = 1; n <= 4; ++n)
        SetNumberedText("Pet/XXTX%d", n, details[n - 1]);
    float rates[2] = {};
    gPanelServices.ComputeStatRates(Get<int16_t>(*record, kLevel), Get<int32_t>(*record, kRatings + 8),
                                    Get<int32_t>(*record, kRatings), Get<int32_t>(*record, kRatings + 4), rates[0],
                                    rates[1]);
    SetNumberedText("Pet/XXTX%d", 5, Format("%0.2f%%", rates[0]));
    SetNumberedText("Pet/XXTX%d", 6, Format("%0.2f%%", rates[1]));
    // The table holds hundredths of a percent as text: "250" becomes 2.50%. An empty text reads as
    // 0 and shows 0.00%.
    SetNumberedText("Pet/XXTX%d", 8, Format("%0.2f%%", std::atof(row.szText[4].c_str()) * 0.01));
    SetNumberedText("Pet/XXTX%d", 9, Format("%0.2f%%", std::atof(row.szText[5].c_str()) * 0.01));
    SetText("Pet/XDLV/TEXT", GetPetXiedaiLevel(baseId));
    // Class 0 has two texts, chosen by the flag byte. Classes 1 to 8 use 3000553 to 3000560, and
    // other values leave the text as it was.
    const int32_t family = GetItemClass28000(baseId);
    if (family == 0)
        SetText("Pet/Panel/Text", GetErrorTextUtf8(Get<uint8_t>(*record, kFlagByte) != 0 ? 3000552 : 3000607));
    else if (family >= 1 && family <= 8)
        SetText("Pet/Panel/Text", GetErrorTextUtf8(3000552 + family));
}

void UIPet2::SetExpBar(const PetRecord* record) {
    if (!record) return;
    SetBarValueByName("EXP1", "EXP1/TEXT", Get<int32_t>(*record, kExp), Get<int32_t>(*record, kExpNeeded), true);
}

void UIPet2::SetHlBar(const PetRecord* record) {
    if (!record) return;
    // The full value is 150, the same base on which PetFaceImage works out its percentage.
    SetBarValueByName("HL", "HL/TEXT", Get<int16_t>(*record, kHl), 150, true);
}

void UIPet2::SetGrowthStars(const PetRecord* record) {
    if (!record) return;
    ShowGrowthStars("Pet/PZSX", GetGrowthScore(Get<int32_t>(*record, kGrowth)));
}

void UIPet2::ShowGrowthStars(const std::string& starPrefix, int32_t score) {
    // Each of the five stars stands for 20 points. A score of 50 gives two full stars of 16 pixels
    // and a third of 10 * 0.05 * 16 = 8 pixels; 100 gives five full ones and no part.
    const int32_t full = std::min(score / 20, 5);
    const int32_t rest = score % 20;
    auto star = [&starPrefix](int32_t n, float width) {
        CEGUI::Window* window = ui::FindWindow(starPrefix + std::to_string(n));
        if (!window) return;
        window->show();
        window->setWidth(CEGUI::UDim(0, width));
        window->setAlwaysOnTop(true);
    };
    // Stars above the score are not touched here, so they must already be hidden, as ClearBars
    // does.
    for (int32_t n = 1; n <= full; ++n)
        star(n, 16.0f);
    if (full < 5) star(full + 1, float(rest) * 0.05f * 16.0f);
}

void UIPet2::ClearBars() {
    for (const auto& [bar, text] :
         {std::pair{"EXP1", "EXP1/TEXT"}, {"HL", "HL/TEXT"}, {"ChangeRest", "ChangeRest/TEXT"}}) {
        if (CEGUI::Window* window = ui::FindWindow(bar)) window->setWidth(CEGUI::UDim(0, 0));
        SetText(text, "");
    }
    SetText("Pet/XDLV/TEXT", "");
    for (int32_t n = 1; n <= 5; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "Pet/PZSX%d", int(n));
        if (CEGUI::Window* window = ui::FindWindow(name)) window->hide();
    }
}

void UIPet2::ClearAttributePage() {
    for (int32_t n = 1; n <= 5; ++n)
        SetNumberedText("Pet/SXTX%d", n, "");
    SetText("Pet/SXData", "");
}

void UIPet2::ClearStatusPages() {
    for (int32_t n = 1; n <= 9; ++n) {
        if (n != 7) SetNumberedText("Pet/ZTTX%d", n, "");
        SetNumberedText("Pet/XXTX%d", n, "");
    }
}

void UIPet2::ClearAptitudePage() {
    for (int32_t n = 1; n <= 5; ++n)
        SetNumberedText("Pet/ZZTX%d", n, "");
}

// ---- Model preview

void UIPet2::InitSnapArgument(SDK::SnapArgument& argument, const char* texture) {
    // A set texture name means the argument is already filled. Later calls, also with another
    // texture name, keep the first settings.
    if (!argument.textureName.empty()) return;
    argument.textureName = texture;
    argument.RenderParts = 1;
    argument.size = 165;
    argument.height = 167;
    argument.cameraPosition = Ogre::Vector3(0, 0.75f, 2.9f);
    argument.lookAt = Ogre::Vector3(0, 0.75f, -10.0f);
    argument.pitch = 0;
    argument.yaw = 25.0f;
    argument.roll = 0;
    argument.nearClip = 0.1f;
    argument.aspect = 1.0f;
    argument.background = Ogre::ColourValue(0, 0, 0, 0);
    argument.renderNow = 0;
    argument.save = 0;
}

void UIPet2::PreviewPet(const PetRecord* record, SDK::SnapArgument& argument, const char* texture,
                        const char* imageValue, const char* windowName, const std::string& overrideTexture) {
    if (!record || gUIPet2.m_byPetMode != 1) return;
    SDK::ISceneManager* scene = Scene();
    CEGUI::Window* window = ui::FindWindow(windowName);
    if (!scene || !window) return;
    InitSnapArgument(argument, texture);
    SDK::IEntity* entity = nullptr;
    std::shared_ptr<CPlayer> me = std::dynamic_pointer_cast<CPlayer>(pObjectMgr ? pObjectMgr->GetMe() : nullptr);
    // The pet that is out is drawn from its live entity. An override texture rules that out, as it
    // would have to be put on the pet standing in the world.
    if (me && record->instanceId == gShownPetId && overrideTexture.empty())
        if (std::shared_ptr<CBaseObject> follow = me->GetFollowPetRef().lock()) entity = follow->GetEntity();
    if (!entity) {
        // An unknown base id reads an empty row: without a mesh that exists there is nothing to draw.
        if (!pUtl || !pUtl->HasPet(record->baseId)) return;
        const PetInfo& row = pUtl->GetPet(record->baseId);
        const std::string& mesh = row.szText[1];
        if (mesh.empty() || !Ogre::ResourceGroupManager::getSingleton().resourceExistsInAnyGroup(mesh)) {
            DebugPrint("warning: pet %d has no mesh '%s'; no preview\n", int(record->baseId), mesh.c_str());
            return;
        }
        char key[32];
        // The key comes from the pet's own id, so previews of two pets of the same sort do not
        // share an entity.
        CObjectManager::MakePetKey(record->instanceId, key);
        entity = scene->CreateEntity(key);
        if (!entity) return;
        // A reused entity keeps its loaded part, which SetPart refuses to load over.
        if (entity->GetPart(0)) entity->RemovePart(0);
        SDK::IMesh* part = entity->SetPart(0, mesh.c_str(), false, true);
        // The skin is the override if given, else the one from the table, else the one
        // QueryPetVari supplies.
        std::string skin = overrideTexture.empty() ? row.szText[2] : overrideTexture;
        if (skin.empty()) {
            // The id splits into its last two digits and the hundreds: 28305 gives 305, so the
            // query gets 5 and 3.
            const int32_t family = record->baseId - 28000;
            int32_t forms = 0;
            std::string describe;
            UIPetChart::QueryPetVari(family % 100, family / 100, forms, describe, skin);
        }
        if (part && !skin.empty()) part->SetTextureByIndex(0, 0, skin.c_str());
        // Hidden because the entity exists for the snapshot alone and must not appear in the world
        // scene.
        entity->SetVisible(false);
        entity->PlayAnimation("stand", true, false);
    }
    argument.source = entity;
    scene->TakeSnap(&argument);
    if (argument.sceneManager) argument.sceneManager->setAmbientLight(Ogre::ColourValue::White);
    ui::SetProperty(window, "Image", imageValue);
    // The summon and recall buttons follow the pet that was just drawn.
    SetSummonButtons(record);
}

// ---- Face icon

const char* UIPet2::PetFaceImage(int32_t hl) {
    // The factor is a little above 1/150, so exact limits do not fall short: 75 gives 50 and
    // PetFace2, 105 gives 70 and PetFace1, while 37 gives 24 and PetFace4.
    const int32_t percent = int32_t(double(int16_t(hl)) * 0.006666667 * 100.0);
    if (percent < 0) return "MainUI2/PetFace1";
    if (percent < 25) return "MainUI2/PetFace4";
    if (percent < 50) return "MainUI2/PetFace3";
    if (percent < 70) return "MainUI2/PetFace2";
    return "MainUI2/PetFace1";
}

void UIPet2::SetPetFaceIcon(int32_t hl) {
    CEGUI::Window* face = ui::FindWindow("PETICON/PetFace");
    if (face && CEGUI::ImageManager::getSingleton().isDefined(PetFaceImage(hl)))
        face->setProperty("Image", PetFaceImage(hl));
}

// ---- The pet handlers' services

int32_t UIPet2::s_nExpThreshold = 0;
// Starts at 1. OnRideSummonClicked sets it to 0 once the mount was used, and RequestTransform
// refuses while it is 0.
uint8_t UIPet2::s_byMountFlag = 1;
int32_t UIPet2::s_nSkillSetBody[2] = {};
int32_t UIPet2::s_nPendingMountReleaseId = 0;
bool UIPet2::s_bMountReleaseAsked = false;

void UIPet2::EnsureSlots() {
    // Skill slot 0 stands for the whole set: when it exists the slots are not registered a second
    // time.
    if (!gItemSlotManager.GetSlot(kPetSkillKind, 0)) gItemSlotManager.RegisterPetSlots();
}

void UIPet2::RemovePet(int32_t petId) {
    const int32_t index = GetPetIndexById(petId);
    if (index < 0) return;
    // The skills go before the shift below, since the next pet's skills move into these four
    // slots.
    for (int32_t k = 0; k < kSkillsPerPet; ++k)
        ItemManager::DestroyItem(gItemSlotManager.GetItem(kPetSkillKind, index * kSkillsPerPet + k));
    ItemManager::DestroyItem(gItemSlotManager.GetItem(kPetKind, index));
    // Going upwards, each move finds its target freed by the one before. When index 1 is removed,
    // pet 2 goes to 1 and its skills from slots 8 to 11 into 4 to 7.
    for (int32_t i = index + 1; i < ItemSlotManager::KindSize(kPetKind); ++i) {
        MoveItem(kPetKind, i, i - 1);
        ShiftPetSkillRowUp(i);
    }
}

void UIPet2::ShiftPetSkillRowUp(int32_t row) {
    // Row 0 has no row above it, and a row that would end past the last skill slot is left alone.
    if (row < 1 || (row + 1) * kSkillsPerPet > ItemSlotManager::KindSize(kPetSkillKind)) return;
    // A row's skills stand packed from its first slot (the list and a forget close the gaps).
    for (int32_t k = 0; k < kSkillsPerPet && gItemSlotManager.GetItem(kPetSkillKind, row * kSkillsPerPet + k); ++k)
        MoveItem(kPetSkillKind, row * kSkillsPerPet + k, (row - 1) * kSkillsPerPet + k);
}

void UIPet2::RemoveMount(int32_t mountId) {
    for (int32_t i = 0; i < ItemSlotManager::KindSize(kMountKind); ++i) {
        auto* mount = dynamic_cast<ItemMount*>(gItemSlotManager.GetItem(kMountKind, i));
        if (!mount || mount->GetId() != mountId) continue;
        ItemManager::DestroyItem(mount);
        // The later mounts each move up one slot, in ascending order so the target is free.
        // GetMountIndexById relies on a list without gaps.
        for (int32_t j = i + 1; j < ItemSlotManager::KindSize(kMountKind); ++j)
            MoveItem(kMountKind, j, j - 1);
        return;
    }
}

void UIPet2::RemovePetSkillIcon(int32_t index, bool closeGap) {
    if (index < 0 || index >= ItemSlotManager::KindSize(kPetSkillKind)) return;
    ItemManager::DestroyItem(gItemSlotManager.GetItem(kPetSkillKind, index));
    if (!closeGap) return;
    // The gap closes within one pet's four slots: removing index 5 moves 6 to 5 and 7 to 6 and
    // stops before 8, which belongs to the next pet.
    const int32_t rowEnd = (index / kSkillsPerPet + 1) * kSkillsPerPet;
    for (int32_t i = index + 1; i < rowEnd; ++i)
        MoveItem(kPetSkillKind, i, i - 1);
}

void UIPet2::SetPetSkillSlot(int32_t skillId, int32_t slot) {
    ItemPet* pet = FindPetById(gShownPetId);
    if (!pet || slot < 0 || slot >= kSkillsPerPet) return;
    // The pane's skill ids, not the skills the pet learned.
    Set<int32_t>(pet->GetRecord(), kSetSkills + 4 * size_t(slot), skillId);
}

void UIPet2::SendPetSkillSet(int32_t skillId, int32_t paneIndex) {
    s_nSkillSetBody[0] = skillId;
    // The message counts the set positions from 0, while the pane holds them at 4 to 7, so pane
    // index 6 is sent as 2.
    s_nSkillSetBody[1] = paneIndex - 4;
    if (pNet) pNet->SendMsg(kMsgPetSkillSet, 0, s_nSkillSetBody, sizeof s_nSkillSetBody);
}

// ---- Pet skills and the action pane

void SetCheckboxByName(const char* name, bool selected) {
    // Setting a different state raises the box's change event, and for the two boxes of
    // Pet/SkillPanel that runs OnCheckOptionChanged, which flips the stored option. Setting the
    // state it already has must therefore do nothing.
    if (auto* box = dynamic_cast<CEGUI::ToggleButton*>(ui::FindWindow(name)))
        if (box->isSelected() != selected) box->setSelected(selected);
}

void UIPet2::ShowPetSkillPage(int32_t row) {
    // Slot i belongs to the pet at i / 4, so row 1 shows slots 4 to 7 and hides the rest. A row of
    // -1 hides them all.
    for (int32_t i = 0; i < ItemSlotManager::KindSize(kPetSkillKind); ++i)
        if (ItemSlot* slot = gItemSlotManager.GetSlot(kPetSkillKind, i))
            if (CEGUI::Window* window = slot->GetWindow()) window->setVisible(i / kSkillsPerPet == row);
}

int32_t UIPet2::FindPetSkillSlot(int32_t skillId, int32_t row) {
    // The result is an index into the whole skill kind, not a position within the pet. A negative
    // row would turn into negative slot numbers and is refused.
    if (row < 0) return -1;
    for (int32_t i = row * kSkillsPerPet; i < (row + 1) * kSkillsPerPet; ++i)
        if (Item* item = gItemSlotManager.GetItem(kPetSkillKind, i))
            if (item->GetId() == skillId) return i;
    return -1;
}

void UIPet2::InitActionPane() {
    for (int32_t i = 0; i < kModeButtons; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "PSk/BAR%d", int(i + 1));
        CEGUI::Window* window = ui::FindWindow(name);
        if (!window) continue;
        // Slot and item are each made when missing, so calling this again does not make them
        // twice.
        if (!gItemSlotManager.GetSlot(kPaneKind, i))
            gItemSlotManager.RegisterSlot(gItemSlotManager.CreateSlot(kPaneKind, i, window));
        if (!gItemSlotManager.GetItem(kPaneKind, i)) {
            PetSkillRecord record{};
            record.skillId = kFirstModeSkill + i;
            record.level = 1;
            // The mode buttons stay where they are: a drag out would take the button away.
            ItemIconStyle style;
            style.draggable = false;
            if (ItemIconBase* icon = ItemManager::CreatePetSkillItem(record, style, {kPaneKind, i}))
                if (CEGUI::Window* iconWindow = icon->GetWindow()) iconWindow->setMousePassThroughEnabled(false);
        }
        if (window->getChildCount() > 0) {
            CEGUI::Window* first = window->getChildAtIdx(0);
            // The click has to reach the button window itself, so the child on top lets the mouse
            // through and loses its own handlers.
            first->setMousePassThroughEnabled(true);
            first->removeAllEvents();
        }
        ui::SubscribeEventIfAbsent(
            window, CEGUI::Window::EventMouseClick,
            CEGUI::Event::Subscriber([window](const CEGUI::EventArgs&) { return OnSkillBarClicked(window); }));
        // OnSkillBarClicked reads this string back to learn which mode the button stands for.
        window->setUserString("SkillId", std::to_string(kFirstModeSkill + i));
    }
    if (CEGUI::Window* third = ui::FindWindow("PSk/BAR3")) third->hide();
}

bool UIPet2::OnSkillBarClicked(CEGUI::Window* button) {
    if (!pNet || !button) return false;
    // The ids 62901 to 62903 become the modes 0 to 2.
    const int32_t mode = std::atoi(button->getUserString("SkillId").c_str()) - kFirstModeSkill;
    gUIPet2.m_nPetModeNumber = mode;
    pNet->SendMsg(kSetModeMsg, mode, nullptr, 0);
    for (int32_t i = 1; i <= kModeButtons; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "PSk/BAR%d", int(i));
        if (CEGUI::Window* window = ui::FindWindow(name)) window->setAlpha(window == button ? 1.0f : 0.5f);
    }
    const CEGUI::String& clicked = button->getName();
    // The second check box and its picture belong to the mode of PSk/BAR2: they show for it and
    // hide for PSk/BAR1. A click on another button leaves them as they are.
    if (clicked == "PSk/BAR1" || clicked == "PSk/BAR2")
        for (const char* name : {"PET/CheckBox/2", "PET/CheckBox/IMG2"})
            if (CEGUI::Window* window = ui::FindWindow(name)) window->setVisible(clicked == "PSk/BAR2");
    if (CEGUI::Window* third = ui::FindWindow("PSk/BAR3")) third->hide();
    return true;
}

void UIPet2::ResetActionPane() {
    if (gShownPetId == 0) return;
    if (CEGUI::Window* panel = ui::FindWindow("Pet/SkillPanel")) panel->show();
    // Mode 1 belongs to PSk/BAR2, as the buttons count from 1 and the modes from 0; that is why i
    // == 2 is the bright one below. Nothing is sent here.
    gUIPet2.m_nPetModeNumber = 1;
    for (int32_t i = 1; i <= kModeButtons; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "PSk/BAR%d", int(i));
        if (CEGUI::Window* window = ui::FindWindow(name)) window->setAlpha(i == 2 ? 1.0f : 0.5f);
    }
    if (CEGUI::Window* third = ui::FindWindow("PSk/BAR3")) third->hide();
}

void UIPet2::ShowActionPane() {
    if (CEGUI::Window* pane = ui::FindWindow("PSK/PANE")) pane->show();
    ItemPet* pet = FindPetById(gShownPetId);
    if (!pet) return;
    const int32_t row = gUIPet2.m_nSelectedPetIndex;
    for (int32_t k = 0; k < kSkillsPerPet; ++k) {
        const int32_t skillId = Get<int32_t>(pet->GetRecord(), kSetSkills + 4 * size_t(k));
        ItemSlot* target = gItemSlotManager.GetSlot(kPaneKind, kFirstSetPane + k);
        if (skillId == 0 || !target) continue;
        // A set skill the pet does not have leaves its position empty.
        const int32_t index = FindPetSkillSlot(skillId, row);
        if (index < 0) continue;
        Item* skill = gItemSlotManager.GetItem(kPetSkillKind, index);
        // The slot is emptied first, so an icon from an earlier fill does not stay beneath the new
        // one.
        target->ClearIcon();
        // A further icon for the same skill item. The item itself stays in its skill slot.
        if (ItemIconBase* icon = CreateItemIcon(skill, ItemIconStyle()))
            gItemSlotManager.PutIcon(icon, {kPaneKind, kFirstSetPane + k});
    }
    ResetActionPane();
}

void UIPet2::ClearActionPane() {
    if (CEGUI::Window* pane = ui::FindWindow("PSK/PANE")) pane->hide();
    // The pane's icons are made at each take-on: they go with it, not only out of their slots.
    for (int32_t i = kModeButtons; i <= kFirstSetPane + kSkillsPerPet - 1; ++i)
        if (ItemSlot* slot = gItemSlotManager.GetSlot(kPaneKind, i)) slot->ClearIcon();
}

bool UIPet2::SummonedPetBelowThreshold(const ItemPet* pet) {
    if (!pet) return false;
    const PetRecord& record = pet->GetRecord();
    // One half is the default when no slider answers. With it 49 of 100 HP counts as low and 50
    // does not; multiplying instead of dividing also copes with a maximum of 0.
    const float threshold = gPanelServices.GetPetHpSliderPos.CallOr(0.5f);
    return float(Get<int32_t>(record, kHp)) < threshold * float(Get<int32_t>(record, kMaxHp));
}

bool UIPet2::OnCheckOptionChanged(const char* name) {
    if (!pGameCtrl) {
        pErrorReporter->ReportAssert("pGameCtrl", __FILE__, __LINE__, true);
        return false;
    }
    ItemPet* pet = FindPetById(gShownPetId);
    const std::string changed = name ? name : "";
    if (changed == "Pet/SkillPanel/Check1") {
        // The stored option is flipped without reading the box, so the two stay in step just as
        // long as each change of the box raises exactly one event.
        const bool on = !pGameCtrl->GetPetOption(1);
        pGameCtrl->SetPetOption(1, on);
        SetCheckboxByName("PET/CheckBox/1", on);
        if (on && SummonedPetBelowThreshold(pet)) AutoUseBagItemForPet();
    } else if (changed == "Pet/SkillPanel/Check2") {
        const bool on = !pGameCtrl->GetPetOption(2);
        pGameCtrl->SetPetOption(2, on);
        SetCheckboxByName("PET/CheckBox/2", on);
        if (on && pet && Get<int16_t>(pet->GetRecord(), kHl) <= 1) {
            slotservices::ShowTip(kTipNoPickUp);
            // Unchecking the box raises its event again, and that nested call flips the option
            // just switched on back to off. With the option off this branch is not entered a
            // second time.
            SetCheckboxByName("Pet/SkillPanel/Check2", false);
        }
    }
    return true;
}

void UIPet2::SetAutoOptions(ItemPet* pet) {
    SetCheckboxByName("Pet/SkillPanel/Check1", true);
    SetCheckboxByName("Pet/SkillPanel/Check2", true);
    for (const char* name : {"PET/CheckBox/2", "PET/CheckBox/IMG2"})
        if (CEGUI::Window* window = ui::FindWindow(name)) window->show();
    if (!pet) return;
    // Looks at the HP at once, since a box that was already checked raises no event and would
    // start no feeding.
    if (SummonedPetBelowThreshold(pet)) AutoUseBagItemForPet();
    if (Get<int16_t>(pet->GetRecord(), kHl) <= 1) SetCheckboxByName("Pet/SkillPanel/Check2", false);
}

int32_t UIPet2::TryUsePetItem(int32_t slot) {
    // 0 says nothing was found and lets the caller try the next property. -1 counts as done
    // without a message, and any other value is the slot to use.
    if (slot == 0) return 0;
    if (slot == -1) return 1;
    // While an earlier feeding is locked nothing is sent, yet the result is still 1, so the caller
    // does not report missing food.
    if (pNet && !pNet->IsMsgLocked(kPetFeedLock)) {
        pNet->SendMsg(kItemUseMsg, slot, nullptr, 0);
        pNet->LockMsg(kPetFeedLock, 2, 1);
    }
    return 1;
}

int32_t UIPet2::AutoUseBagItemForPet() {
    // Property 142 is tried before 109, and the first that gives a result ends the search.
    for (int32_t property : {142, 109})
        if (const int32_t used = TryUsePetItem(UIBag::SearchBagForPetItem(property))) return used;
    slotservices::ShowTip(kTipNoFood);
    // Unchecking raises the box's event, which switches option 1 off as well, so feeding is not
    // tried again until the player turns it on.
    SetCheckboxByName("Pet/SkillPanel/Check1", false);
    return 0;
}

// ---- Mounts

int32_t UIPet2::GetMountIndexById(int32_t mountId) {
    // Walks as many slots as there are mounts, which is enough because the list has no gaps.
    for (int32_t i = 0; i < GetItemCounters().mounts; ++i)
        if (ItemMount* mount = MountAt(i); mount && mount->GetId() == mountId) return i;
    return -1;
}

int32_t UIPet2::TransformSeconds(const MountRecord& record) {
    const int32_t own = MountField<int32_t>(record, kTransformLength);
    // The mount's own length goes first when it is at least 1, then the table's. An unknown mount
    // gives 0, which means no transformation time.
    if (own >= 1) return own;
    const PetMountInfo* row = MountRow(record.mountId);
    return row ? row->nTransformSeconds : 0;
}

std::string UIPet2::RentalText(const MountRecord& record, int32_t serverTime) {
    if (MountField<uint8_t>(record, kMountRented) == 0) return "";
    // Summed in 64 bits, as start plus length could exceed 32. The text is empty for a mount that
    // is not rented and once the time is over.
    const int64_t left =
        int64_t(MountField<int32_t>(record, kRentStart)) + MountField<int32_t>(record, kRentLength) - serverTime;
    if (left <= 0) return "";
    const int32_t s = int32_t(left);
    // Split into days, hours, minutes and seconds: 93784 seconds left give 1, 2, 3 and 4.
    return FormatText(GetErrorTextUtf8(3000336),
                      {TextArg(s / 86400), TextArg((s % 86400) / 3600), TextArg((s % 3600) / 60), TextArg(s % 60)});
}

void UIPet2::FillMountList() {
    const int32_t count = std::min(GetItemCounters().mounts, kRows);
    for (int32_t a = 1; a <= kRows; ++a) {
        CEGUI::Window* name = RowChild(RowWindow(a, false), {kClickArea, kNameText});
        ItemMount* mount = a <= count ? MountAt(a - 1) : nullptr;
        const PetMountInfo* row = mount ? MountRow(mount->GetId()) : nullptr;
        const char* utf8 = row ? CodePageToUtf8(row->szName.c_str(), -1, nullptr) : nullptr;
        SetText(name, utf8 ? utf8 : "");
    }
}

void UIPet2::SelectActiveMountRow() {
    // With no mounts, or while the pet page is live, the page returns to its empty state with the
    // summon button showing.
    if (GetItemCounters().mounts <= 0 || gUIPet2.m_byPetMode == 1) {
        if (CEGUI::Window* row = RowWindow(1, false)) row->setAlpha(0.5f);
        ui::SetProperty(ui::FindWindow("Ride/Image"), "Image", "");
        ShowWindow("Ride/ZHBtn", true);
        ShowWindow("Ride/SHBtn", false);
        SetText("Ride/Panel/RideName", "");
        return;
    }
    int32_t row = 1;
    // A ridden mount is selected in place of the first row. One beyond the five rows leaves the
    // selection unchanged.
    if (gRiddenMountId != 0) {
        const int32_t index = GetMountIndexById(gRiddenMountId);
        if (index < 0 || index >= kRows) return;
        row = index + 1;
    }
    SelectRow(row);
}

void UIPet2::SetRideName() {
    const MountRecord* record = SelectedMountRecord();
    const PetMountInfo* row = record ? MountRow(record->mountId) : nullptr;
    const char* utf8 = row ? CodePageToUtf8(row->szName.c_str(), -1, nullptr) : nullptr;
    SetText("Ride/Panel/RideName", utf8 ? utf8 : "");
}

void UIPet2::FillMountInfo(const MountRecord* record) {
    if (!record) return;
    SetText("PETLIST/Tab1/Txt0", Decimal(MountField<int32_t>(*record, kMountValue)));
    SetText("PETLIST/Tab1/Txt1", Decimal(MountField<int32_t>(*record, kMountPercent)) + "%");
    SetText("PETLIST/Tab1/Txt2", RentalText(*record, pGameCtrl ? pGameCtrl->GetServerTime() : 0));
    const PetMountInfo* row = MountRow(record->mountId);
    // Entries 3 and 4 are percentages and get the sign; the others are plain numbers. An unknown
    // mount blanks all ten.
    for (int32_t n = 0; n < 10; ++n)
        SetNumberedText("PETLIST/Tab1/T%d", n,
                        row ? Decimal(row->nList[n]) + (n == 3 || n == 4 ? "%" : "") : std::string());
    const char* text = row ? CodePageToUtf8(row->szText.c_str(), -1, nullptr) : nullptr;
    SetText("PETLIST/Tab1/T10", text ? text : "");
    SetText("PETLIST/Tab1/T11", row ? Decimal(row->nNeedLevel) : std::string());
}

void UIPet2::ClearMountInfo() {
    SetText("PETLIST/Tab1/Txt0", "");
    SetText("PETLIST/Tab1/Txt1", "");
}

void UIPet2::ClearRidePage() {
    ui::SetProperty(ui::FindWindow("Ride/Image"), "Image", "");
    for (const char* name : {"Ride/HTTime", "Ride/HTBtn", "Ride/QXHTBtn"})
        ShowWindow(name, false);
    EnableWindow("Ride/HTBtn", true);
}

void UIPet2::UpdateMountTime() {
    const MountRecord* record = GetItemCounters().mounts > 0 ? SelectedMountRecord() : nullptr;
    if (!record) return;
    // Written again on each frame while the window is visible, so the rental time counts down and
    // turns blank at its end.
    if (CEGUI::Window* window = ui::FindWindow("PETLIST/Tab1/Txt2"))
        window->setText(ui::Utf8String(RentalText(*record, pGameCtrl ? pGameCtrl->GetServerTime() : 0).c_str()));
}

void UIPet2::UpdateTransformTimer() {
    UIPet2& panel = gUIPet2;
    if (GetItemCounters().mounts <= 0) {
        EnableTransformButtons(false);
        return;
    }
    const MountRecord* record = SelectedMountRecord();
    if (!record) return;
    if (MountField<uint8_t>(*record, kMountTransformable) == 0) {
        EnableTransformButtons(false);
        return;
    }
    // Signed: a tick past the end reads as time up, also across the 32-bit wrap.
    const int32_t msLeft = int32_t(panel.m_dwTransformStart + uint32_t(panel.m_nTransformLength) - GetTickCount());
    const int32_t s = msLeft / 1000;
    // Less than a full second already counts as over: 999 ms gives 0. A length of 0, as
    // ResetRiddenMount sets it, means nothing is running.
    if (panel.m_nTransformLength <= 0 || s <= 0) {
        if (CEGUI::Window* bar = ui::FindWindow("ChangeRest")) bar->setWidth(CEGUI::UDim(0, 0));
        EnableTransformButtons(true);
    } else {
        // Minutes come from the milliseconds and seconds from the rest: 125500 ms shows 2 and 5.
        SetText("Ride/HTTime", FormatText(GetErrorTextUtf8(3000563), {TextArg(msLeft / 60000), TextArg(s % 60)}));
        EnableTransformButtons(false);
        SetBarValueByName("ChangeRest", "ChangeRest/TEXT", s, panel.m_nTransformSeconds, false);
        // Cancelling is offered on the mount that was transformed and not on another selected one,
        // which shows the transform button, disabled during the countdown.
        if (panel.m_nTransformMountId != 0 && panel.m_nTransformMountId == record->mountId) {
            ShowCancelTransformButton();
            return;
        }
    }
    ShowTransformButton();
}

void UIPet2::SetTransformButtons() {
    const MountRecord* record = SelectedMountRecord();
    if (!record) return;
    // For a transformable mount just the labels and the time field are set; which of the two
    // buttons shows is left to UpdateTransformTimer. For any other mount they all go.
    if (MountField<uint8_t>(*record, kMountTransformable) != 0) {
        SetText("Ride/HTBtn", GetErrorTextUtf8(3000506));
        SetText("Ride/QXHTBtn", GetErrorTextUtf8(3000507));
        ShowWindow("Ride/HTTime", true);
    } else {
        ShowWindow("Ride/HTTime", false);
        ShowWindow("Ride/HTBtn", false);
        EnableWindow("BAR/HT", false);
        ShowWindow("Ride/QXHTBtn", false);
    }
}

void UIPet2::EnableTransformButtons(bool enabled) {
    EnableWindow("Ride/HTBtn", enabled);
    EnableWindow("BAR/HT", enabled);
    // The bar's button is hidden whenever it is disabled, while the button in the window stays
    // visible in its disabled state.
    ShowWindow("BAR/HT", enabled);
    if (enabled) SetText("Ride/HTTime", "");
}

void UIPet2::ShowTransformButton() {
    ShowWindow("Ride/HTBtn", true);
    ShowWindow("Ride/QXHTBtn", false);
}

void UIPet2::ShowCancelTransformButton() {
    ShowWindow("Ride/QXHTBtn", true);
    ShowWindow("Ride/HTBtn", false);
}

void UIPet2::SetRideButtons() {
    const MountRecord* record = SelectedMountRecord();
    std::shared_ptr<CPlayer> me = Me();
    if (!record || !IsObjectValid(me.get())) return;
    // Ridden means that the player object carries this very mount, so selecting another one while
    // riding offers the summon button.
    const bool ridden = me->m_nMountId == record->mountId;
    ShowWindow("Ride/ZHBtn", !ridden);
    ShowWindow("Ride/SHBtn", ridden);
}

void UIPet2::PreviewMount(const MountRecord* record) {
    if (!record || gUIPet2.m_byPetMode != 0) return;
    SDK::ISceneManager* scene = Scene();
    CEGUI::Window* window = ui::FindWindow("Ride/Image");
    if (!scene || !window) return;
    // The pet's and the mount's previews share one argument and its texture.
    SDK::SnapArgument& snap = *gUIPet2.m_pSnap;
    InitSnapArgument(snap, "PetImg");
    SDK::IEntity* entity = nullptr;
    std::shared_ptr<CPlayer> me = Me();
    // The mount being ridden is drawn from its live object, found by a key made of the player's id
    // and the mount id.
    if (me && pObjectMgr && me->m_nMountId == record->mountId) {
        char key[48];
        std::weak_ptr<CBaseObject> ride;
        pObjectMgr->GetObject(CObjectManager::MakeRideKey(me->GetID(), record->mountId, key), ride);
        if (std::shared_ptr<CBaseObject> object = ride.lock()) entity = object->GetEntity();
    }
    if (!entity) {
        char mesh[32];
        CUtility::FormatMeshName(mesh, record->mountId);
        if (!Ogre::ResourceGroupManager::getSingleton().resourceExistsInAnyGroup(mesh)) {
            DebugPrint("warning: mount %d has no mesh '%s'; no preview\n", int(record->mountId), mesh);
            return;
        }
        // The mesh name serves as the key of the entity, so it can be used again for the same
        // model. That is why a part already loaded is removed first.
        entity = scene->CreateEntity(mesh);
        if (!entity) return;
        if (entity->GetPart(0)) entity->RemovePart(0);
        entity->SetPart(0, mesh, false, true);
        // As with the pet preview, the entity is there for the snapshot and stays out of the world
        // scene.
        entity->SetVisible(false);
        entity->PlayAnimation("10011", true, false);
    }
    snap.source = entity;
    scene->TakeSnap(&snap);
    ui::SetProperty(window, "Image", "set:PetImg image:PetImg");
}

namespace {
// Uses the icon of mount slot index as a click on it does (ride, or dismount the ridden mount).
bool UseMountSlot(int32_t index) {
    ItemSlot* slot = gItemSlotManager.GetSlot(kMountKind, index);
    if (!slot) {
        pErrorReporter->ReportAssert("pSlot", __FILE__, __LINE__, true);
        return false;
    }
    if (ItemIconBase* icon = slot->GetIcon())
        if (Item* item = icon->GetItem()) item->Use(icon);
    return true;
}
} // namespace

bool UIPet2::OnRideSummonClicked() {
    // Riding is refused while the player's own stall is selling.
    if (GetItemCounters().mounts <= 0 || gUIPersonalShop.GetSelling()) return false;
    if (!UseMountSlot(gUIPet2.m_nSelectedMountIndex)) return false;
    // Cleared just after the mount was really used; from then on RequestTransform refuses.
    s_byMountFlag = 0;
    return true;
}

bool UIPet2::OnRideRecallClicked() {
    if (GetItemCounters().mounts <= 0) return false;
    return UseMountSlot(gUIPet2.m_nSelectedMountIndex);
}

bool UIPet2::RequestTransform() {
    if (GetItemCounters().mounts <= 0 || s_byMountFlag == 0) return false;
    std::shared_ptr<CPlayer> me = Me();
    // Either sign of riding is enough to refuse with the tip: the stored mount id or the one on
    // the player object.
    if (gRiddenMountId != 0 || (me && me->m_nMountId != 0)) {
        slotservices::ShowTip(3000531);
        return false;
    }
    const MountRecord* record = SelectedMountRecord();
    if (!record) return true;
    const PetMountInfo* row = MountRow(record->mountId);
    // The level is compared when both the player and the table row are known; otherwise the
    // request goes on without this check.
    if (me && row && me->GetLevel() < row->nNeedLevel) {
        slotservices::ShowTip(3000530);
        return false;
    }
    if (MountField<uint8_t>(*record, kMountTransformable) == 0) return true;
    // Stored before the request as the full length for the countdown bar. The countdown itself
    // starts when SetMountState is called.
    gUIPet2.m_nTransformSeconds = TransformSeconds(*record);
    if (pNet) pNet->SendMsg(kTransformMsg, record->mountId, nullptr, 0);
    return true;
}

bool UIPet2::OnRideQXHTClicked() {
    UIPet2& panel = gUIPet2;
    if (panel.m_nTransformMountId == 0) return false;
    const PetMountInfo* row = MountRow(panel.m_nTransformMountId);
    int32_t key = 0;
    if (std::shared_ptr<CPlayer> me = Me(); me && row)
        for (const auto& [slot, buff] : me->GetBuffs())
            if (buff && int32_t(buff->nEffectId) == row->nBuffId) {
                key = slot;
                break;
            }
    if (pNet) pNet->SendMsg(kBuffCancelMsg, key, nullptr, 0);
    return true;
}

bool UIPet2::OnMountReleaseClicked() {
    if (GetItemCounters().mounts <= 0 || s_bMountReleaseAsked || !gpGUI) return false;
    const MountRecord* record = SelectedMountRecord();
    if (!record) return false;
    // As with pets, the mount is fixed at the time of the question, so a later selection does not
    // change which one is released.
    s_nPendingMountReleaseId = record->mountId;
    std::string text = FormatText(GetErrorTextUtf8(3000532), {});
    if (text.size() > 255) text.resize(255);
    s_bMountReleaseAsked = true;
    gpGUI->ShowCommonDialog(
        ui::Utf8String(text.c_str()), GetErrorText(3000503),
        [](int32_t result, CEGUI::Window*, void*) { OnRemoveMountConfirmed(result); }, true, true, nullptr, false);
    return true;
}

void UIPet2::OnRemoveMountConfirmed(int32_t result) {
    if (result == 0) {
        if (pNet) pNet->SendMsg(kRemoveMountMsg, s_nPendingMountReleaseId, nullptr, 0);
        // The later mounts move up when this one leaves, so the old index could name another
        // mount; the selection goes back to the first.
        gUIPet2.m_nSelectedMountIndex = 0;
    }
    s_bMountReleaseAsked = false;
}

void UIPet2::SetMountState(uint32_t tick, int32_t lengthMs) {
    UIPet2& panel = gUIPet2;
    panel.m_dwTransformStart = tick;
    panel.m_nTransformLength = lengthMs;
    // The selected mount is taken as the transformed one, so the right row has to be selected when
    // this is called. Length and tick are in milliseconds.
    const MountRecord* record = SelectedMountRecord();
    panel.m_nTransformMountId = record ? record->mountId : 0;
}

void UIPet2::ResetRiddenMount() {
    // A length of 0 makes the next UpdateTransformTimer treat the time as over and offer the
    // transform button again.
    gUIPet2.m_nTransformMountId = 0;
    gUIPet2.m_nTransformLength = 0;
}

bool UIPet2::OnInitMountList(int32_t serverTime) {
    const int32_t count = GetItemCounters().mounts;
    if (count <= 0) return false;
    for (int32_t i = 0; i < count; ++i) {
        ItemMount* mount = MountAt(i);
        if (!mount) continue;
        const MountRecord& record = mount->GetRecord();
        const int32_t seconds = TransformSeconds(record);
        // Start and server time are in seconds: a start of 1000 with 600 seconds has 400 left at
        // 1200. The countdown then gets 400000 ms from the local tick, so later frames need no
        // server time.
        const int64_t left = int64_t(MountField<int32_t>(record, kTransformStart)) + seconds - serverTime;
        if (left > 0) {
            EnableTransformButtons(false);
            gUIPet2.m_nTransformSeconds = seconds;
            // This also stores the selected mount as the transformed one, so the id has to be
            // cleared after the call and not before.
            SetMountState(GetTickCount(), int32_t(left * 1000));
            // Resumed at login: it counts down, but offers no cancel.
            gUIPet2.m_nTransformMountId = 0;
            // There is one countdown for all mounts, so the first mount with time left decides it.
            break;
        }
    }
    return true;
}

int32_t UIPet2::GetRiddenMountModel(const CBaseObject* object) {
    const UIPet2& panel = gUIPet2;
    // For the local player the panel's own state goes first. Other objects, and the local player
    // without such a state, are judged by their buffs.
    if (object && pObjectMgr && object == pObjectMgr->GetMe().get() && panel.m_nTransformMountId != 0)
        return panel.m_nTransformMountId;
    if (!object || !pUtl) return -1;
    int32_t buffId = 0;
    // The first buff with an effect id in the range decides, and the table leads from it to the
    // mount. -1 means that no mount was found.
    for (const auto& [slot, buff] : object->GetBuffs())
        if (buff && IsId60001To65599(int32_t(buff->nEffectId))) {
            buffId = int32_t(buff->nEffectId);
            break;
        }
    const PetMountInfo* row = buffId ? pUtl->FindPetMountBySecondId(buffId) : nullptr;
    return row ? row->nId : -1;
}
