/*
 * Drives the character window: it shows the role's stats and a rendered picture of the model, and
 * lets the player spread free attribute points with a live preview. InitCharacterUI comes first,
 * as it finds the window and subscribes the buttons. The press handlers of the point and turn
 * buttons just note their state in gEdit; RepeatAttributePointButton and RotateCharacterModel act
 * on it when called with a frame time. Edited points stay in gEdit until SendAttributePoints sends
 * the differences. The preview writes computed stats into the fight record, redraws through
 * RefreshCharacterStats and restores the record.
 */
#include "gameui/CharacterWnd.h"

#include "gameui/Adventure.h"
#include "gameui/GameUIWnd.h"
#include "gameui/MainUI.h"
#include "gameui/SystemChat.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/GameDefs.h"
#include "core/TextConv.h"
#include "core/Utility.h"
#include "engine/EngineInterface.h"
#include "engine/Entity.h"
#include "engine/SceneManager.h"
#include "engine/SceneSnapshot.h"
#include "items/ItemMouse.h"
#include "items/ItemSlotManager.h"
#include "items/Workshop.h"
#include "net/NetMgr.h"
#include "panels/UIPet2.h"
#include "panels/UIViewPet.h"
#include "panels/UIViewPlayer.h"
#include "shell/GameControl.h"
#include "ui/CeguiLayer.h"
#include "ui/Tooltips.h"
#include "ui/UIModule.h"
#include "world/ObjectManager.h"
#include "world/Player.h"

#include <CEGUI/CEGUI.h>
#include <OgreSceneManager.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Both ends of the range are pinned, so a field inserted ahead of them in PlayerFightUnitData
// stops the build here instead of silently moving the values.
static_assert(offsetof(PlayerFightUnitData, stAttri.PhyAttackVal) == 384, "fight values at 384..396");
static_assert(offsetof(PlayerFightUnitData, stAttri.MagDefVal) == 396, "fight values at 384..396");

namespace {

constexpr const char* kWindowName = "DLG/ReW";
constexpr int32_t kWindowType = 11;
constexpr uint32_t kAttributePointsMsg = 0x220104;
constexpr uint32_t kHideTitleMsg = 0x190002;
constexpr const char* kWhite = "tl:FFFFFFFF tr:FFFFFFFF bl:FFFFFFFF br:FFFFFFFF";
constexpr const char* kGreen = "tl:FF00FF00 tr:FF00FF00 bl:FF00FF00 br:FF00FF00";

// Null until InitCharacterUI has found the window; opening, closing, turning and repeating all
// test it first.
CEGUI::Window* gpCharacterWnd = nullptr;
// Handed to RegisterWindow at start and to HideConflicting on each opening, so both must work on
// this same list.
std::vector<int32_t> gvecExclusions;
// One press state for the plus, minus and turn buttons together with the edited points. Since it
// is shared, each frame function has to check which button is held before it acts.
AttributeEdit gEdit;
// Runs opposite to the checkbox: 0 goes with a ticked box, nonzero with a cleared one.
int32_t gnHideTitleFlag = 0;
SDK::SnapArgument gRoleSnap;
std::string gstrPointValuePath = "./media/CharPt.dc";

// The constants of the last PointValue row: F(0) = 0, F(1) = 1, F(k) = C(k - 2).
double gPointConstants[12] = {0.0, 1.0};
double C(int k) {
    return gPointConstants[k + 2];
}

// i1 and i2 pick slots of the ten-entry attribute array built in PreviewAttributePoints, k1 and k2
// the slots of gPointConstants that divide them. For the attributes in slots 2 to 6 the divisor is
// five slots further on: attribute 5 (constitution) goes with constant 10.
struct FormulaRow {
    int32_t useLevel, i1, k1, i2, k2;
};
// Indexed by the type number. Rows ending in 0, 1 have no second attribute: slot 0 of the
// attributes is 0 and constant 1 is 1, so the second factor becomes 0 / 1 + 1 = 1 and changes
// nothing. Row 0, also the fallback for a type out of range, divides by constant 0, which
// ReadPointValue refuses.
constexpr FormulaRow kFormulaRows[12] = {
    {0, 0, 0, 0, 0},  {1, 5, 10, 2, 7},  {1, 6, 11, 3, 8}, {1, 2, 7, 5, 10}, {1, 5, 10, 2, 7}, {1, 3, 8, 6, 11},
    {1, 6, 11, 3, 8}, {1, 5, 10, 6, 11}, {1, 4, 9, 0, 1},  {1, 4, 9, 0, 1},  {1, 4, 9, 0, 1},  {0, 4, 9, 0, 1},
};

PlayerFightUnitData* FightData() {
    return pGameCtrl ? pGameCtrl->m_pFightUnitData : nullptr;
}

// Null without a controller or when the role index lies outside the list, so callers must test the
// result before they read the name or job.
RoleRecord* CurrentRole() {
    if (!pGameCtrl) return nullptr;
    const int32_t index = pGameCtrl->m_nRoleIndex;
    if (index < 0 || size_t(index) >= pGameCtrl->m_vecRoles.size()) return nullptr;
    return pGameCtrl->m_vecRoles[size_t(index)];
}

// The pointer is borrowed from the object manager and does not keep the player alive. The
// functions here fetch it afresh for each use instead of storing it.
CPlayer* Me() {
    return pObjectMgr ? dynamic_cast<CPlayer*>(pObjectMgr->GetMe().get()) : nullptr;
}

// The fight record's value of an edit index (strength, intelligence, agility, constitution, spirit).
int32_t& RecordAttribute(PlayerFightUnitData& data, int32_t index) {
    FightAttributes& a = data.stAttri;
    // The order here defines the edit index used by gEdit.edited, the buttons and the sent codes.
    // The result is a reference into the record itself, and an index outside 0..4 falls back to
    // strength.
    int32_t* fields[5] = {&a.StrVal, &a.IntVal, &a.DexVal, &a.ConVal, &a.MenVal};
    return *fields[index < 0 || index > 4 ? 0 : index];
}

void SetText(const char* name, const CEGUI::String& text) {
    // A missing window is skipped, and an unchanged text is not set again, which spares the window
    // a needless text change.
    if (CEGUI::Window* window = ui::FindWindow(name); window && window->getText() != text) window->setText(text);
}

// The flag must agree with the format: "%d" needs an int argument while "%0.2f%%" needs the
// double. Text beyond 15 characters is cut off by snprintf.
std::string Format(const char* format, double value, bool integer) {
    char text[16];
    if (integer)
        snprintf(text, sizeof text, format, int(value));
    else
        snprintf(text, sizeof text, format, value);
    return text;
}

bool IsChecked(CEGUI::Window* window) {
    // The cast gives null for a missing window as well as for one that is no toggle button, and
    // both count as unchecked.
    auto* box = dynamic_cast<CEGUI::ToggleButton*>(window);
    return box && box->isSelected();
}

void SendRequest(uint32_t id, int32_t param, const void* data, int32_t length) {
    if (pNet) pNet->SendMsg(id, param, data, length);
}

bool OnHideTitleChanged(const CEGUI::EventArgs&) {
    const bool checked = IsChecked(ui::FindWindow("Rew/YCCH"));
    // A request goes out just when the box and the remembered flag disagree. Ticking sends 0 and
    // clearing sends 1, and the flag is updated at once so that a repeated event with the same
    // state sends nothing.
    if (checked && gnHideTitleFlag != 0) {
        SendRequest(kHideTitleMsg, 0, nullptr, 0);
        gnHideTitleFlag = 0;
    } else if (!checked && gnHideTitleFlag == 0) {
        SendRequest(kHideTitleMsg, 1, nullptr, 0);
        gnHideTitleFlag = 1;
    }
    return true;
}

bool OnClientSwitchChanged(const CEGUI::EventArgs&) {
    CPlayer* me = Me();
    // While the player is transformed the switch posts nothing.
    if (me && me->IsTransformed()) return false;
    CEGUI::Window* box = ui::FindWindow("DLG/XZK");
    if (!pGameCtrl || !pGameCtrl->m_pServerSettings || !box) return true;
    const uint8_t checked = IsChecked(box) ? 1 : 0;
    // The stored setting is compared first, so an event that merely brings the box in line with
    // byData[0] posts no message.
    if (checked != pGameCtrl->m_pServerSettings->byData[0]) PostClientConfig(1, checked, 0);
    return true;
}

bool OnCloseClicked(const CEGUI::EventArgs&) {
    CloseCharacterWindow();
    HideTooltips();
    return true;
}

bool OnSystemButton(const CEGUI::EventArgs&) {
    if (gpGameUIWnd) {
        gpGameUIWnd->m_bMenuOpen = false;
        gpGameUIWnd->ToggleCharacterWindow(false);
    }
    return true;
}

// A "view" item of a pop-up: the chat's menu names the speaker it was opened on, the team and player menus their
// target. The local player opens his own window (or his pet panel); another player (or his pet) is inspected.
bool OnViewClicked(const CEGUI::EventArgs& args, bool pet) {
    const auto& event = static_cast<const CEGUI::WindowEventArgs&>(args);
    const CEGUI::String name = event.window ? event.window->getName() : CEGUI::String();
    DebugPrint("%s\n", name.c_str());
    // 0 stands for no target; if neither source supplies one, nobody is inspected and just the
    // menus are closed.
    int32_t target = 0;
    if (name == "Chat/menu3" || name == "Chat/menu4")
        target = GetPopupTargetId();
    else
        CGameUIWnd::GetPopupMenuTarget(target);
    CPlayer* me = Me();
    const bool mine = me && target == me->GetID();
    if (mine && !pet) {
        // This is a toggle, so a window that is already open gets closed by the same menu item.
        if (gpGameUIWnd) gpGameUIWnd->ToggleCharacterWindow(false);
        return true;
    }
    if (mine)
        gUIPet2.Show();
    else if (target != 0) {
        if (pet)
            UIViewPet::RequestView(target);
        else
            UIViewPlayer::RequestView(target);
    }
    HideAllPopupMenus();
    return false;
}

bool OnViewPlayerClicked(const CEGUI::EventArgs& args) {
    return OnViewClicked(args, false);
}

bool OnViewPetClicked(const CEGUI::EventArgs& args) {
    return OnViewClicked(args, true);
}

bool OnModuleButton(const char* module) {
    UIModule* other = FindModuleByRoot(module);
    return other && other->Toggle();
}

void SubscribeButton(const char* name, const CEGUI::Event::Subscriber& subscriber) {
    CGameUIWnd::SubscribeButtonClicked(ui::FindWindow(name), subscriber);
}

// Releasing clears the whole press state. The point buttons and the turn buttons share this
// handler, which is what ends both the repeat and the turning.
void SubscribeUp(const char* name) {
    SubscribeMouseButtonUp(name, CEGUI::Event::Subscriber([](const CEGUI::EventArgs&) {
                               gEdit.button = AttributeEdit::NONE;
                               gEdit.held = false;
                               return true;
                           }));
}

SDK::ISceneManager* Scene() {
    // The engine's existence is tested first, so the scene manager is not asked for without it;
    // callers treat null as nothing to render or release.
    return SDK::IEngineInterface::Exists() ? SDK::ISceneManager::GetInstance() : nullptr;
}

} // namespace

AttributeEdit& GetAttributeEdit() {
    return gEdit;
}

void SetPointValuePath(const char* path) {
    // Nothing is opened here: ReadPointValue compares the path with the one it opened and switches
    // databases on its next call. Null restores the default path.
    gstrPointValuePath = path ? path : "./media/CharPt.dc";
}

// ---- window control

bool InitCharacterUI() {
    gpCharacterWnd = ui::FindWindow(kWindowName);
    if (!gpCharacterWnd) return false;
    WndMutexRegistry::RegisterWindow(gpCharacterWnd, kWindowType, &CloseCharacterWindow, gvecExclusions);
    // The window starts closed through the same function that closes it later, so its on-top
    // state, visibility and place in the window stack begin consistent.
    CloseCharacterWindow();
    HideTooltips();
    // The equipment the role wears lands in these slots; the slot table may have them from its full registration.
    if (!gItemSlotManager.GetSlot(FST_EQUIP, 0)) gItemSlotManager.RegisterSlotRange("SLT/ReW/000", 8, 0, 20, FST_EQUIP);

    SubscribeButton("BTN/SYS/RW", CEGUI::Event::Subscriber(&OnSystemButton));
    for (const char* name : {"MaI/CK", "DZ/CK", "Chat/menu3"})
        SubscribeButton(name, CEGUI::Event::Subscriber(&OnViewPlayerClicked));
    for (const char* name : {"Chat/menu4", "DZ/CKPET", "MaI/CKPET"})
        SubscribeButton(name, CEGUI::Event::Subscriber(&OnViewPetClicked));
    // The IfAbsent form keeps a second initialisation from attaching the handler twice.
    if (CEGUI::Window* box = ui::FindWindow("DLG/XZK"))
        ui::SubscribeEventIfAbsent(box, CEGUI::ToggleButton::EventSelectStateChanged,
                                   CEGUI::Event::Subscriber(&OnClientSwitchChanged));
    if (CEGUI::Window* box = ui::FindWindow("Rew/YCCH"))
        ui::SubscribeEventIfAbsent(box, CEGUI::ToggleButton::EventSelectStateChanged,
                                   CEGUI::Event::Subscriber(&OnHideTitleChanged));
    ui::SubscribeEventIfAbsent(gpCharacterWnd, CEGUI::FrameWindow::EventCloseClicked,
                               CEGUI::Event::Subscriber(&OnCloseClicked));
    // The position in both arrays is passed on as the edit index, so they must stay in the order
    // strength, intelligence, agility, constitution, spirit. This is not the order of the text
    // windows, which ShowAttributePointTexts maps separately.
    const char* const plus[5] = {"BUT/ALL", "BUT/AZL", "BUT/AMJ", "BUT/ATZ", "BUT/AJS"};
    const char* const minus[5] = {"BUT/JLL", "BUT/JZL", "BUT/JMJ", "BUT/JTZ", "BUT/JJS"};
    for (int32_t i = 0; i < 5; ++i) {
        // The index is captured by value because the handler outlives the loop. The handler adds
        // no point itself; RepeatAttributePointButton does that while the button is held.
        CGameUIWnd::SubscribeMouseButtonDown(plus[i], CEGUI::Event::Subscriber([i](const CEGUI::EventArgs&) {
                                                 PressAttributeButton(true, i, true);
                                                 return true;
                                             }));
        CGameUIWnd::SubscribeMouseButtonDown(minus[i], CEGUI::Event::Subscriber([i](const CEGUI::EventArgs&) {
                                                 PressAttributeButton(false, i, true);
                                                 return true;
                                             }));
        SubscribeUp(plus[i]);
        SubscribeUp(minus[i]);
    }
    SubscribeButton("DLG/QD", CEGUI::Event::Subscriber([](const CEGUI::EventArgs&) { return SendAttributePoints(); }));
    SubscribeButton("ReW/WarStat",
                    CEGUI::Event::Subscriber([](const CEGUI::EventArgs&) { return OnModuleButton("DLG/WARSTAT"); }));
    // The panel shows the own reputations: the controller's values go into it before it opens.
    SubscribeButton("ReW/Repute", CEGUI::Event::Subscriber([](const CEGUI::EventArgs&) {
                        if (pGameCtrl) pGameCtrl->RefreshValuePanel();
                        return OnModuleButton("Repute");
                    }));
    SubscribeButton("ReW/ChangeCH",
                    CEGUI::Event::Subscriber([](const CEGUI::EventArgs&) { return OnModuleButton("Adventure"); }));
    for (int32_t state : {AttributeEdit::TURN_RIGHT, AttributeEdit::TURN_LEFT}) {
        const char* name = state == AttributeEdit::TURN_RIGHT ? "ReW/Role/right" : "ReW/Role/left";
        CGameUIWnd::SubscribeMouseButtonDown(name, CEGUI::Event::Subscriber([state](const CEGUI::EventArgs&) {
                                                 gEdit.button = state;
                                                 gEdit.held = true;
                                                 return true;
                                             }));
        SubscribeUp(name);
    }
    return true;
}

bool CGameUIWnd::ToggleCharacterWindow(bool force) {
    if (!gpCharacterWnd) return false;
    // With force set the window is closed whatever its state; otherwise the call switches between
    // open and closed.
    if (force || gpCharacterWnd->isVisible()) {
        CloseCharacterWindow();
        HideTooltips();
    } else {
        OpenCharacterWindow();
    }
    return true;
}

void OpenCharacterWindow() {
    if (!gpCharacterWnd) return;
    // The window does not open for a player without hit points or in attack state 16. With no
    // player object the check is passed over.
    if (CPlayer* me = Me(); me && (me->GetHP() < 1 || me->GetAttackState() == 16)) return;
    WndMutexRegistry::HideConflicting(gvecExclusions);
    // Refreshing before the window shows reloads the edit from the record, dropping points that
    // were chosen but not sent, and stores the baseline texts that later previews are compared
    // with.
    if (gpGameUIWnd) gpGameUIWnd->RefreshCharacterWindow();
    RenderRoleSnapshot(gRoleSnap, "ReW/Role", "RenWuImg", "set:RenWuImg image:RenWuImg");
    gpCharacterWnd->setAlwaysOnTop(true);
    gpCharacterWnd->show();
    ShowAttributeButtons();
    // Paired with RemoveWindow in CloseCharacterWindow; the stack gets the close function so that
    // it can shut this window itself.
    UIModuleManager::PushWindow(gpCharacterWnd, &CloseCharacterWindow);
    DebugPrint2("character window opened\n");
}

void CloseCharacterWindow() {
    if (!gpCharacterWnd) return;
    // The snapshot is given back on every close, and OpenCharacterWindow renders it anew.
    if (SDK::ISceneManager* scene = Scene()) scene->ReleaseSnap(&gRoleSnap);
    gpCharacterWnd->setAlwaysOnTop(false);
    gpCharacterWnd->hide();
    UIModuleManager::RemoveWindow(gpCharacterWnd);
}

void CGameUIWnd::RefreshCharacterWindow() {
    RefreshCharacterTitle();
    // The points must be loaded before their texts are shown, otherwise the windows would display
    // the previous edit.
    LoadAttributePointsForEdit();
    ShowAttributePointTexts();
    RefreshCharacterStats(false);
}

void CGameUIWnd::RefreshCharacterModel() {
    if (!gpCharacterWnd || !gpCharacterWnd->isVisible()) return;
    // The old snapshot is released before a new one is taken, unlike in
    // RenderCharacterModelIfVisible, which renders again with the existing one.
    if (SDK::ISceneManager* scene = Scene()) scene->ReleaseSnap(&gRoleSnap);
    RenderRoleSnapshot(gRoleSnap, "ReW/Role", "RenWuImg", "set:RenWuImg image:RenWuImg");
}

bool CGameUIWnd::RenderCharacterModelIfVisible() {
    if (!gpCharacterWnd || !gpCharacterWnd->isVisible()) return false;
    RenderRoleSnapshot(gRoleSnap, "ReW/Role", "RenWuImg", "set:RenWuImg image:RenWuImg");
    return true;
}

bool CGameUIWnd::IsCharacterWindowVisible() const {
    return gpCharacterWnd && gpCharacterWnd->isVisible();
}

// ---- the model picture

void RenderRoleSnapshot(SDK::SnapArgument& args, const char* windowName, const char* textureName,
                        const char* imageText) {
    CEGUI::Window* window = ui::FindWindow(windowName);
    SDK::ISceneManager* scene = Scene();
    if (!window || !scene) return;
    CPlayer* me = Me();
    if (!me || !me->GetEntity()) {
        // Nothing to show before the local player is made (or after it is gone).
        DebugPrint("warning: role snapshot without the local player (pObj && \"GetMe\"); skipped\n");
        return;
    }
    // The empty texture name marks arguments not set up yet. Size, camera and aspect are filled in
    // just then, so a snapshot that already has a name keeps its settings even if the window has
    // since changed size.
    if (args.textureName.empty()) {
        args.textureName = textureName;
        args.size = int(window->getPixelSize().d_width);
        args.height = int(window->getPixelSize().d_height);
        args.RenderParts = 8;
        args.cameraPosition = Ogre::Vector3(0, 0.75f, 2.0f);
        args.lookAt = Ogre::Vector3(0, 0.75f, -10.0f);
        args.yaw = 45;
        args.pitch = args.roll = 0;
        args.nearClip = 0.1f;
        // A window without height would divide by zero, so the aspect falls back to 1.
        args.aspect = args.height > 0 ? float(args.size) / float(args.height) : 1.0f;
        args.background = Ogre::ColourValue(0, 0, 0, 0);
        args.keepSource = 0;
        args.renderNow = 0;
    }
    // The body model is ensured before the entity is read, so that the snapshot source is taken
    // after any change this call makes.
    me->EnsureBodyModel();
    args.source = me->GetEntity();
    // The left weapon travels as extra1 and the right one as extra2. The binding below relies on
    // the same pairing, so swapping one side alone would put the weapons in the wrong hands.
    args.extra1 = me->GetWeaponLeft();
    args.extra2 = me->GetWeaponRight();
    args.singlePart = 0;
    scene->TakeSnap(&args);
    // The picture's own scene has no light: without one the model would show as a black shape.
    if (args.sceneManager) args.sceneManager->setAmbientLight(Ogre::ColourValue::White);
    ui::SetProperty(window, "Image", imageText);
    if (!args.OutCE || !args.OutCE->Body) {
        DebugPrint("warning: role snapshot has no body (SnapArgs.OutCE->Body); weapons not bound\n");
        return;
    }
    if (!pUtl) return;
    int32_t right = 0, left = 0;
    // The bind points depend on the player's phyle and come back right first, then left.
    pUtl->GetPhyleWeaponBind(me->GetPhyle(), right, left);
    if (args.OutCE->extra1) pUtl->BindWeapon(args.OutCE->Body, left, args.OutCE->extra1);
    if (args.OutCE->extra2) pUtl->BindWeapon(args.OutCE->Body, right, args.OutCE->extra2);
    // Framing comes last, once the weapons are attached to the body.
    SceneSnapshot::FrameModel(args);
}

void RotateCharacterModel(float frameTime) {
    if (!gpCharacterWnd || !gpCharacterWnd->isVisible() || !gEdit.held) return;
    if (!gRoleSnap.OutCE || !gRoleSnap.OutCE->Body) return;
    // The angle grows with the frame time, so the speed does not depend on the frame rate: a frame
    // time of 0.02 turns the body by 1.8.
    if (gEdit.button == AttributeEdit::TURN_RIGHT) gRoleSnap.OutCE->Body->Yaw(90.0f * frameTime);
    if (gEdit.button == AttributeEdit::TURN_LEFT) gRoleSnap.OutCE->Body->Yaw(-90.0f * frameTime);
}

// ---- texts

void RefreshCharacterTitle() {
    CEGUI::String title;
    gUIAdvent.GetMyAdventTitle(title);
    SetText("ReW/Titletxt", title);
}

void CharacterHideTitleCheckbox(int32_t flag) {
    // Flag 0 ticks the box and any other value clears it, matching what OnHideTitleChanged sends.
    if (auto* box = dynamic_cast<CEGUI::ToggleButton*>(ui::FindWindow("Rew/YCCH"))) box->setSelected(flag == 0);
    gnHideTitleFlag = flag;
}

void ShowSlaveryPrice(int32_t price) {
    SetText("DLG/ReW/SlaveryPrice", std::to_string(price));
}

bool LoadAttributePointsForEdit() {
    PlayerFightUnitData* data = FightData();
    if (!data) return false;
    // After this the edit equals the record, which is the state from which added points are
    // counted. Without fight data the edit is left as it was.
    for (int32_t i = 0; i < 5; ++i)
        gEdit.edited[i] = RecordAttribute(*data, i);
    gEdit.free = data->nFreePoint;
    return true;
}

void ShowAttributePointTexts() {
    // The windows run strength, constitution, intelligence, agility, spirit.
    const int32_t order[5] = {0, 3, 1, 2, 4};
    // The array turns a window position into an edit index: "EDT/ReW2" shows edited[3], the
    // constitution.
    for (int32_t i = 0; i < 5; ++i)
        SetText(("EDT/ReW" + std::to_string(i + 1)).c_str(), std::to_string(gEdit.edited[order[i]]));
    SetFreeAttributePointsText(gEdit.free);
}

void SetFreeAttributePointsText(int32_t n) {
    char text[8];
    snprintf(text, sizeof text, "%d", int(n));
    SetText("EDT/ReW/SXD", text);
    ShowAttributeButtons();
}

void ShowAttributeButtons() {
    CEGUI::Window* buttons = ui::FindWindow("ReW/ALLBTNS");
    PlayerFightUnitData* data = FightData();
    // Visibility follows the record's free points, not the edit's. With 5 free in the record and
    // all 5 spent in the edit the buttons stay, so the player can still take points back or
    // confirm.
    if (buttons) buttons->setVisible(data && data->nFreePoint != 0);
}

// Limits a percentage to 0..100 and cuts it to two decimals without rounding up: 56.789 becomes
// 56.78. The small addend makes up for float error: 0.29 is stored slightly low and would
// otherwise be cut to 0.28.
float ClampRate(float x) {
    if (x < 0) x = 0;
    if (x >= 100) x = 100;
    return float(std::trunc(double(x) * 100.0 + 1e-4) * 0.01);
}

// The level is ignored; the divisors come from pUtl. The whole values are integer quotients, so
// 1250 gives 12. Rates are worked out in hundredths of a percent: hit 300 with divisor 20 and
// monster dodge 2000 gives 1500 - 2000 + 10000 = 9500, which is 95 percent. Critical 500 with
// divisor 20 gives 25 percent.
void ComputeStatRates(int32_t, int32_t hit, int32_t critical, int32_t dodge, float& hitRate, float& critRate,
                      float& dodgeRate, int32_t& hitWhole, int32_t& critWhole, int32_t& dodgeWhole) {
    hitWhole = hit / 100;
    critWhole = critical / 100;
    dodgeWhole = dodge / 100;
    const int32_t kacc = pUtl ? pUtl->m_nKacc : 0, kcri = pUtl ? pUtl->m_nKcri : 0, kdod = pUtl ? pUtl->m_nKdod : 0;
    const int32_t monsterDodge = pUtl ? pUtl->m_nDodge : 0;
    // A parameter of 0 (no monster row for the level) gives no rate rather than a division by zero.
    hitRate = kacc ? ClampRate(float((double(hit) / kacc * 100.0 - monsterDodge + 10000.0) * 0.01)) : 0.0f;
    critRate = kcri ? ClampRate(float(double(critical) / kcri * 100.0 * 0.01)) : 0.0f;
    dodgeRate = kdod ? ClampRate(float(double(dodge) / kdod * 100.0 * 0.01)) : 0.0f;
}

// Works in two modes. Without highlight each text is stored in the window's "IV" string as the
// baseline and drawn white; with highlight the baseline is left alone and texts that differ from
// it turn green. A plain refresh therefore has to come before a preview.
void CGameUIWnd::RefreshCharacterStats(bool highlight) {
    PlayerFightUnitData* data = FightData();
    RoleRecord* role = CurrentRole();
    if (!data || !role) return;
    const FightAttributes& a = data->stAttri;
    CPlayer* me = Me();
    // The live player's level is preferred; the record's serves when there is no player object.
    const int32_t level = me ? me->GetLevel() : data->stUnit.nLevel;
    float hitRate = 0, critRate = 0, dodgeRate = 0;
    int32_t hitWhole = 0, critWhole = 0, dodgeWhole = 0;
    ComputeStatRates(level, a.AccVal, a.CriVal, a.DogVal, hitRate, critRate, dodgeRate, hitWhole, critWhole,
                     dodgeWhole);
    auto attribute = [&](size_t index) {
        // An index beyond the received list reads as 0, so a short list shows zeros instead of
        // reading past its end.
        return index < pGameCtrl->m_vecAttriList.size() ? pGameCtrl->m_vecAttriList[index] : 0;
    };
    // The money of the character info, a whole number.
    const double wealth = pGameCtrl->m_stMyCharInfo ? double(pGameCtrl->m_stMyCharInfo->llMoney) : 0.0;
    struct Value {
        double value;
        const char* format;
        bool integer;
    };
    // The position is the number in the window name: entry 7, the maximum hit points, goes to
    // "DLG/Tex7". Inserting an entry shifts all later ones to other windows. The last two are
    // hundredths, so 1234 shows as 12.34%.
    const Value values[26] = {
        {0, "%d", true},
        {0, "%d", true},
        {0, "%d", true},
        {double(level), "%d", true},
        {0, "%d", true},
        {0, "%d", true},
        {0, "%d", true},
        {double(data->stUnit.nMaxHp), "%d", true},
        {double(data->stUnit.nMaxMp), "%d", true},
        {double(a.PhyAttackVal), "%d", true},
        {double(a.PhyDefVal), "%d", true},
        {double(a.MagAttackVal), "%d", true},
        {double(a.MagDefVal), "%d", true},
        {hitRate, "%0.2f%%", false},
        {critRate, "%0.2f%%", false},
        {dodgeRate, "%0.2f%%", false},
        {double(attribute(20)), "%d", true},
        {double(attribute(23)), "%d", true},
        {double(attribute(22)), "%d", true},
        {double(attribute(21)), "%d", true},
        {double(hitWhole), "%d", true},
        {double(critWhole), "%d", true},
        {double(dodgeWhole), "%d", true},
        {std::trunc(wealth), "%d", true},
        {attribute(31) * 0.01, "%0.2f%%", false},
        {attribute(32) * 0.01, "%0.2f%%", false},
    };
    for (int32_t i = 1; i <= 25; ++i) {
        char name[20];
        snprintf(name, sizeof name, "DLG/Tex%d", int(i));
        CEGUI::Window* window = ui::FindWindow(name);
        if (!window) continue;
        if (i == 1) {
            // The name field may be filled to its end without a terminator, hence the bounded
            // length. A failed conversion shows an empty name.
            const char* text = CodePageToUtf8(
                std::string(role->szName, strnlen(role->szName, sizeof role->szName)).c_str(), -1, nullptr);
            window->setText(ui::Utf8String(text ? text : ""));
        }
        if (i == 2) {
            window->setText(ui::Utf8String(GetJobName(role->nJob)));
            // The job name has no baseline and no colouring, so the rest of the loop is skipped.
            continue;
        }
        // The name was already set above. Its compared text is the constant "0", so after a
        // baseline pass a preview leaves it white, and the text update below leaves it out.
        const std::string text = i == 1 ? "0" : Format(values[i].format, values[i].value, values[i].integer);
        // The string must exist before it is read, because CEGUI's getUserString throws for an
        // undefined name.
        if (!window->isUserStringDefined("IV")) window->setUserString("IV", "");
        const char* colour = kWhite;
        if (!highlight)
            window->setUserString("IV", text);
        else if (window->getUserString("IV") != CEGUI::String(text))
            colour = kGreen;
        window->setProperty("TextColours", colour);
        if (i != 1 && window->getText() != CEGUI::String(text)) window->setText(text);
    }
}

// ---- attribute points

void PressAttributeButton(bool plus, int32_t index, bool down) {
    if (!down) {
        gEdit.button = AttributeEdit::NONE;
        gEdit.held = false;
        return;
    }
    gEdit.button = plus ? AttributeEdit::PLUS : AttributeEdit::MINUS;
    // An index out of range selects strength, like in RecordAttribute, so the edit functions can
    // use the selection without a check.
    gEdit.selected = index < 0 || index > 4 ? 0 : index;
    gEdit.held = true;
}

// Moves one point from the free ones to the selected attribute, so their sum stays the same; with
// none free nothing happens.
void AddEditedPoint() {
    if (gEdit.free <= 0) return;
    ++gEdit.edited[gEdit.selected];
    --gEdit.free;
}

void RemoveEditedPoint(int32_t dataFree, int32_t dataValue) {
    // Only points added in this edit can be taken back.
    if (gEdit.free >= dataFree) return;
    // The first test covers the edit as a whole, this one the selected attribute. With strength at
    // its recorded 10 and one point added to agility, points have been spent, yet strength must
    // not fall to 9.
    if (gEdit.edited[gEdit.selected] <= dataValue) return;
    --gEdit.edited[gEdit.selected];
    ++gEdit.free;
}

// A press steps once at once, waits half a second of frame time, then steps on every fourth frame
// while held. The timer returns to 0.5 on a frame without a held button, which arms the immediate
// step for the next press.
void RepeatAttributePointButton(float frameTime) {
    if (!gpCharacterWnd || !gpCharacterWnd->isVisible()) return;
    if (!gEdit.held) {
        gEdit.repeatTimer = 0.5f;
        return;
    }
    if (++gEdit.frameCounter > 10000) gEdit.frameCounter = 0;
    const bool due = gEdit.frameCounter % 4 == 0;
    PlayerFightUnitData* data = FightData();
    // A held turn button sets the same flag, so it has to be filtered out before any point is
    // moved.
    if (gEdit.button != AttributeEdit::PLUS && gEdit.button != AttributeEdit::MINUS) return;
    auto step = [&] {
        if (gEdit.button == AttributeEdit::PLUS)
            AddEditedPoint();
        else if (data)
            RemoveEditedPoint(data->nFreePoint, RecordAttribute(*data, gEdit.selected));
    };
    // Comparing floats for equality works here because the timer was assigned this very literal
    // and is first reduced on the next line.
    if (gEdit.repeatTimer == 0.5f) step();
    gEdit.repeatTimer -= frameTime;
    if (gEdit.repeatTimer < 0 && due) step();
    ShowAttributePointTexts();
    // The preview runs on each frame the button is held, even when no step was made.
    PreviewAttributePoints();
}

bool SendAttributePoints() {
    PlayerFightUnitData* data = FightData();
    if (!data) return false;
    // Sent strength, constitution, intelligence, agility, spirit; the codes are the edit indices.
    const int32_t order[5] = {0, 3, 1, 2, 4};
    int32_t entries[5];
    int32_t n = 0;
    for (int32_t index : order) {
        // The attributes in the record are still the old ones, so the difference is exactly what
        // this edit added; unchanged attributes are left out of the message.
        const int32_t added = gEdit.edited[index] - RecordAttribute(*data, index);
        // The index sits in the upper 16 bits and the count in the lower: 4 points of constitution
        // (index 3) become 0x00030004.
        if (added > 0) entries[n++] = (index << 16) | (added & 0xFFFF);
    }
    if (n == 0) return false;
    // The record's free count is lowered at once, without waiting for an answer, and
    // ShowAttributeButtons reads it from there. The message carries the number of entries as its
    // parameter and four bytes for each as its length.
    data->nFreePoint = gEdit.free;
    SendRequest(kAttributePointsMsg, n, entries, n * 4);
    return true;
}

int32_t GetPointAttributeIndex(int32_t type) {
    // Types 2 to 6 are the slots of the attributes in the formula array and become edit indices 0
    // to 4; everything else gives 5, one past the last edit index.
    return type >= 2 && type <= 6 ? type - 2 : 5;
}

// Loads the constants of one job and type into gPointConstants for ComputePointFormula, which must
// not be used after a false result: the array may then hold an earlier or a refused row.
bool ReadPointValue(int32_t job, int32_t type) {
    static std::unique_ptr<CDcDatabase> database;
    static std::string openedPath;
    // The database stays open between calls and is opened again when the path has changed. A
    // failed open resets it, so the next call tries again.
    if (!database || openedPath != gstrPointValuePath) {
        database = std::make_unique<CDcDatabase>();
        openedPath = gstrPointValuePath;
        if (!database->Open(openedPath.c_str(), DC_OPEN_READONLY, true)) {
            database.reset();
            return false;
        }
    }
    CDcStatement statement;
    // The column order is part of the formula: the first column becomes C(0) and the tenth C(9),
    // as they are read in sequence below.
    if (!database->Prepare("select 成长, 初值, 初值K, 点数K, 等级K, 力量K, 智力K, 敏捷K, 体质K, 精神K from PointValue "
                           "where 职业 = ?1 and 类型 = ?2",
                           statement))
        return false;
    if (!statement.BindInt(1, job) || !statement.BindInt(2, type)) return false;
    if (!statement.Step()) {
        DebugPrint("warning: PointValue has no row for job %d, type %d (rec.FetchData()); the type is skipped\n",
                   int(job), int(type));
        return false;
    }
    for (int k = 0; k < 10; ++k)
        gPointConstants[k + 2] = statement.GetDouble();
    // A divisor of 0 would make the preview meaningless: that type is left out.
    const FormulaRow& row = kFormulaRows[type < 0 || type > 11 ? 0 : type];
    const double f1 = gPointConstants[row.k1], f2 = gPointConstants[row.k2];
    if (f1 == 0 || f2 == 0 || C(2) == 0 || C(4) == 0) {
        DebugPrint("warning: PointValue row of job %d, type %d has a zero divisor; the type is skipped\n", int(job),
                   int(type));
        return false;
    }
    return true;
}

// Needs the constants of the same type loaded. For type 1 with constitution 20, strength 10, level
// 10, both attribute divisors equal to their attributes, C(0)=2, C(1)=100, C(2)=50, C(3)=0.5 and
// C(4)=11: 20 * 2 * 2 * 0.5 = 40, plus 10 / 50 * 100 = 20, plus 110 / 11 = 10, makes 70; times 2
// plus 80 gives 220.
double ComputePointFormula(int32_t type, const int32_t attributes[10]) {
    const FormulaRow& row = kFormulaRows[type < 0 || type > 11 ? 0 : type];
    const double lv = row.useLevel == 1 ? attributes[9] : 0;
    const double a1 = attributes[row.i1], a2 = attributes[row.i2];
    return (a1 * (a1 / gPointConstants[row.k1] + 1) * (a2 / gPointConstants[row.k2] + 1) * C(3) + lv / C(2) * C(1) +
            lv * (lv + 1) / C(4)) *
               C(0) +
           C(1) * 0.8;
}

// Adds just the change between both formula results, so whatever the stat holds beyond the formula
// is kept: 1500 with results 220 and 230 becomes 1510. A type without usable constants leaves its
// value untouched.
void ApplyPointFormulas(const int32_t current[10], const int32_t edited[10], double values[12], int32_t job) {
    for (int32_t type = 1; type <= 11; ++type) {
        if (!ReadPointValue(job, type)) continue;
        const double now = ComputePointFormula(type, current), then = ComputePointFormula(type, edited);
        // Types 8 to 10 count in hundredths, so a rise from 1.25 to 1.5 adds 25. The others are
        // cut to whole numbers before subtracting: 220.7 to 221.1 adds 1, although the difference
        // is just 0.4.
        const double d =
            type >= 8 && type <= 10 ? std::trunc((then - now) * 100.0) : std::trunc(then) - std::trunc(now);
        values[type] += d;
    }
}

void PreviewAttributePoints() {
    PlayerFightUnitData* data = FightData();
    RoleRecord* role = CurrentRole();
    if (!data || !gpGameUIWnd) return;
    CPlayer* me = Me();
    const int32_t job = role ? role->nJob : 0;
    const int32_t level = me ? me->GetLevel() : data->stUnit.nLevel;
    FightAttributes& a = data->stAttri;
    auto set = [&](int32_t out[10], int32_t str, int32_t intel, int32_t dex, int32_t con, int32_t men) {
        // The slots must match kFormulaRows: attributes at 2 to 6, level at 9. Slot 0 has to stay
        // 0, as the rows with a single attribute rely on it.
        const int32_t values[10] = {0, 0, str, intel, dex, con, men, 0, job, level};
        std::copy(values, values + 10, out);
    };
    int32_t current[10], edited[10];
    set(current, a.StrVal, a.IntVal, a.DexVal, a.ConVal, a.MenVal);
    set(edited, gEdit.edited[0], gEdit.edited[1], gEdit.edited[2], gEdit.edited[3], gEdit.edited[4]);
    // The position is the formula type. A null entry has no field to preview, so each loop below
    // must test for it.
    int32_t* fields[11] = {nullptr,
                           &data->stUnit.nMaxHp,
                           &data->stUnit.nMaxMp,
                           &a.PhyAttackVal,
                           &a.PhyDefVal,
                           &a.MagAttackVal,
                           &a.MagDefVal,
                           nullptr,
                           &a.CriVal,
                           &a.AccVal,
                           &a.DogVal};
    double values[12] = {};
    int32_t saved[11] = {};
    for (int32_t i = 1; i <= 10; ++i)
        if (fields[i]) values[i] = saved[i] = *fields[i];
    ApplyPointFormulas(current, edited, values, job);
    for (int32_t i = 1; i <= 10; ++i)
        if (fields[i]) *fields[i] = int32_t(values[i]);
    // The stats function reads the record, which is why the computed values are placed there
    // first. No return may come between the writing and the restoring loop, or the preview would
    // remain in the record as if real.
    gpGameUIWnd->RefreshCharacterStats(true);
    // The record keeps what the server said: the preview only coloured the texts.
    for (int32_t i = 1; i <= 10; ++i)
        if (fields[i]) *fields[i] = saved[i];
}
