/*
 * Runs breeding from the chosen item to the told outcome. SetBreedItem keeps the slot, OnOkClicked
 * sends it and raises m_bBreeding, StartBreedTimer stores a length and a start tick, and Update
 * turns those two into the remaining time until OnFosterResult clears them. Update does nothing
 * while m_bBreeding is false, so whatever clears that flag must also put the button and the small
 * timer right. The keeper's picture is a snapshot of a scene entity, made by Preview at each
 * showing and animated later through the same snapshot argument.
 */
#include "panels/UIPetBreed.h"

#include "panels/PanelServices.h"
#include "panels/PetDb.h"
#include "panels/UIPet2.h"

#include "core/Arith.h"
#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/TextConv.h"
#include "core/Utility.h"
#include "engine/EngineInterface.h"
#include "engine/Entity.h"
#include "engine/SceneManager.h"
#include "engine/SceneSnapshot.h"
#include "items/SlotServices.h"
#include "net/NetMgr.h"
#include "ui/CeguiLayer.h"
#include "ui/WidgetFactory.h"
#include "world/ObjectManager.h"

#include <CEGUI/CEGUI.h>
#include <OgreResourceGroupManager.h>

UIPetBreed gUIPetBreed;
bool UIPetBreed::s_bCountdownPending = false;

namespace {
constexpr const char* kWhite = "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF";
constexpr const char* kMesh = "Sqnpc_128.mesh";
constexpr int32_t kTipOtherItem = 3000561, kTimeText = 3000563;
// Success picks this row or the next one, so rows 8 and 9 both have to hold success texts.
constexpr int32_t kEndRow = 11, kFailureRow = 10, kFirstSuccessRow = 8;
SDK::SnapArgument gBreedSnap;

// Update calls this over and over during a countdown; comparing first spares the window a text
// change when the minute and second are still the same.
void SetText(const char* name, const std::string& utf8) {
    CEGUI::Window* window = ui::FindWindow(name);
    const CEGUI::String text = ui::Utf8String(utf8.c_str());
    if (window && window->getText() != text) window->setText(text);
}
void Enable(const char* name, bool enabled) {
    // isDisabled() equal to the wanted state means the window is in the opposite one, so
    // setEnabled runs only on a real change.
    if (CEGUI::Window* window = ui::FindWindow(name))
        if (window->isDisabled() == enabled) window->setEnabled(enabled);
}
void HideWindow(const char* name) {
    if (CEGUI::Window* window = ui::FindWindow(name))
        if (window->isVisible()) window->hide();
}
} // namespace

UIPetBreed::UIPetBreed() : UIModule("PetBreed") {
    m_pSnap = &gBreedSnap;
}

bool UIPetBreed::OnCreate() {
    // The holder is shared with the pet panels: closing it would finalise their statements.
    if (!OpenGameDb(PetDb(), "pet.dc")) return false;
    if (CEGUI::Window* start = ui::FindWindow("PetBreed/Start1"))
        ui::SubscribeEventIfAbsent(start, CEGUI::PushButton::EventClicked,
                                   CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return OnOkClicked(); }));
    return true;
}

void UIPetBreed::OnReset() {
    m_nTimerLength = 0;
    m_dwTimerStart = 0;
    m_nBreedItem = 0;
    m_bBreeding = false;
    Enable("PetBreed/Start1", true);
    SetText("PetBreed/Txt2", "");
    // Hidden here because Update returns early once m_bBreeding is false and would not reach its
    // own HideWindow.
    if (CEGUI::Window* timer = ui::FindWindow("BreedTimer")) timer->hide();
}

void UIPetBreed::OnShow() {
    Preview(*m_pSnap, "stand");
}

void UIPetBreed::Update(float) {
    if (!m_bBreeding) return;
    int32_t minutes = 0, seconds = 0;
    if (FormatRemainingTime(minutes, seconds, m_dwTimerStart, m_nTimerLength, false)) {
        const std::string text = FormatText(GetErrorTextUtf8(kTimeText), {TextArg(minutes), TextArg(seconds)});
        SetText("PetBreed/Txt2", text);
        SetText("BreedTimer/Txt", text);
        Enable("PetBreed/Start1", false);
        return;
    }
    // This point is reached again and again until the result arrives; the flag lets the end text
    // be told once per countdown.
    if (s_bCountdownPending) {
        ShowDescribe(kEndRow);
        s_bCountdownPending = false;
    }
    Enable("PetBreed/Start1", true);
    SetText("PetBreed/Txt2", "");
    SetText("BreedTimer/Txt", "");
    HideWindow("BreedTimer");
}

void UIPetBreed::SetBreedItem(int32_t slot) {
    // Setting the same slot again during a breeding is harmless; another one must not replace the
    // slot whose result is still awaited.
    if (m_bBreeding && slot != m_nBreedItem) {
        UIModule::Hide();
        slotservices::ShowTip(kTipOtherItem);
        return;
    }
    m_nBreedItem = slot;
}

bool UIPetBreed::OnOkClicked() {
    // Without a breeding item nothing is sent and nothing starts: a breeding flag set here would refuse every
    // later item until a reset.
    if (m_nBreedItem == 0) return false;
    // Raised at the click and not at the reply, so SetBreedItem already refuses another item while
    // the request is under way.
    m_bBreeding = true;
    // The slot number is the whole request: it travels as the message's parameter, with no body.
    if (pNet) pNet->SendMsg(kFosterMsg, m_nBreedItem, nullptr, 0);
    return true;
}

void UIPetBreed::StartBreedTimer(int32_t seconds) {
    // The length comes from the server: a count of seconds past 24 days saturates instead of overflowing.
    m_nTimerLength = SaturatingMul(seconds, 1000);
    // The tick count is in milliseconds, as is the length: 90 seconds were stored as 90000.
    m_dwTimerStart = GetTickCount();
    // The remainder 0 to 6 plus 1 picks a row from 1 to 7: tick 1000 leaves 6 and shows row 7. The
    // remainder is taken while the tick is still unsigned, so it can't be negative.
    ShowDescribe(int32_t(m_dwTimerStart % 7 + 1));
    s_bCountdownPending = true;
    if (CEGUI::Window* timer = ui::FindWindow("BreedTimer")) timer->show();
    PlayAnimation("dialogue");
}

void UIPetBreed::OnFosterResult(bool success) {
    m_bBreeding = false;
    // With the slot back at 0 the start button does nothing until another item is set.
    m_nBreedItem = 0;
    m_nTimerLength = 0;
    const uint32_t tick = GetTickCount();
    Enable("PetBreed/Start1", true);
    UIModule::Hide();
    HideWindow("BreedTimer");
    // An even tick shows row 8, an odd one row 9.
    ShowDescribe(success ? kFirstSuccessRow + int32_t(tick % 2) : kFailureRow);
    m_dwTimerStart = 0;
}

void UIPetBreed::Preview(SDK::SnapArgument& argument, const char* animation) {
    if (!SDK::IEngineInterface::Exists()) return;
    SDK::ISceneManager* scene = SDK::ISceneManager::GetInstance();
    CEGUI::Window* window = ui::FindWindow("PetBreed/YYJImage");
    if (!scene || !window) return;
    // Checked before the argument is touched, so a missing mesh leaves an earlier snapshot as it
    // was.
    if (!Ogre::ResourceGroupManager::getSingleton().resourceExistsInAnyGroup(kMesh)) {
        DebugPrint("warning: the breeding keeper's mesh %s is missing; no preview\n", kMesh);
        return;
    }
    UIPet2::InitSnapArgument(argument, "PetBreedImg");
    char key[32];
    CObjectManager::MakeBreedKey(m_nModel, key);
    SDK::IEntity* entity = scene->CreateEntity(key);
    if (!entity) return;
    // An entity that already has part 0 keeps it, so a repeated showing does not set the mesh
    // again.
    if (!entity->GetPart(0)) entity->SetPart(0, kMesh, false, true);
    entity->SetVisible(false);
    entity->PlayAnimation(animation, true, false);
    // Set before TakeSnap, and kept afterwards: PlayAnimation reaches the keeper through this
    // pointer.
    argument.source = entity;
    scene->TakeSnap(&argument);
    m_bPreviewed = true;
    // The set and image names must match the name given to InitSnapArgument above.
    ui::SetProperty(window, "Image", "set:PetBreedImg image:PetBreedImg");
}

void UIPetBreed::PlayAnimation(const char* name) {
    // Without a completed preview there is no entity to animate, and the countdown simply runs
    // without the talking keeper.
    if (!m_bPreviewed || !m_pSnap->source) return;
    m_pSnap->source->PlayAnimation(name, true, false);
}

bool UIPetBreed::QueryDescribe(int32_t rowId, std::string& text) {
    CDcDatabase& database = PetDb();
    CDcStatement statement;
    // The tests stop at the first failure, and text is written only after a row was found, so a
    // caller's string survives a false return.
    if (!database.IsOpen() || !database.Prepare("select Describe from petbreed where rowid = ?1", statement) ||
        !statement.BindInt(1, rowId) || !statement.Step())
        return false;
    text = statement.GetText();
    return true;
}

void UIPetBreed::ShowDescribe(int32_t rowId) {
    std::string gbk;
    if (!QueryDescribe(rowId, gbk)) {
        DebugPrint("warning: no petbreed row %d\n", int(rowId));
        return;
    }
    const char* utf8 = CodePageToUtf8(gbk.c_str(), -1, nullptr);
    // A failed conversion shows an empty notice instead of passing a null pointer on.
    gPanelServices.ShowNotice(utf8 ? utf8 : "", kWhite);
}
