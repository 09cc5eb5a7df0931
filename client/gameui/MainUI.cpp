/*
 * Runs the fixed HUD of the play screen. InitMainUI binds CEGUI windows by name to the handlers
 * here and hooks the scene services, so a selection in the world reaches
 * CGameUIWnd::ShowSelectedObjectIcon. The selected id, name and kind live in gpGameUIWnd; the
 * target frame is filled from them, and the popup menu copies them into its own windows. A click
 * on the own or the target's head sets m_bDeselectArmed to 0, and the next HideSelectedObjectIcon
 * then only sets it back to 1 and leaves the frame up. PK mode clicks only send a request; the
 * buttons change through SetPKModeButtons.
 */
#include "gameui/MainUI.h"

#include "gameui/BuffIconStrip.h"
#include "gameui/GameUIWnd.h"
#include "gameui/MapMarkers.h"
#include "gameui/MiniMap.h"
#include "gameui/WorldMaps.h"
#include "gameui/ShortcutBar.h"
#include "gameui/SystemChat.h"
#include "gameui/TeamFrames.h"
#include "gameui/Squad.h"
#include "panels/UIPet2.h"
#include "world/Pet.h"
#include "items/ItemSlotManager.h"
#include "quests/QuestBrief.h"
#include "quests/Quset.h"

#include "core/DebugLog.h"
#include "core/ReportedStep.h"
#include "core/Utility.h"
#include "net/NetMgr.h"
#include "shell/GameControl.h"
#include "gameui/Marquee.h"
#include "ui/HudOrder.h"
#include "ui/OgreCegui.h"
#include "ui/WidgetFactory.h"
#include "ui/Tooltips.h"
#include "world/BaseObject.h"
#include "world/ObjectManager.h"
#include "world/Player.h"
#include "world/SceneServices.h"

#include <CEGUI/CEGUI.h>

#include <cstdio>
#include <string>

namespace {

// Message id of the request OnPKModeButton sends, with the wanted mode as its argument.
constexpr uint32_t kPKModeRequest = 0x220604;
// Object kinds the target frame tells apart.
constexpr int32_t kKindMonster = 2;
constexpr int32_t kKindNpc = 3;
constexpr int32_t kKindPlayer = 5;
constexpr int32_t kKindPet = 6;
constexpr int32_t kKindMount = 7;

// User string on ICONS/HEAD holding the file whose imageset is loaded for the target. It is what
// ReleaseTargetPicture needs to unload the right one.
const char* const kPictureKey = "current_pic_file_name";

// The shown mode and the two others; together they hold 1, 2 and 3 exactly once. SetPKModeButtons
// writes both, and OnPKModeButton reads the others to learn which mode a button stands for.
int32_t gPKMode = 1;
int32_t gOtherModes[2] = {2, 3};

CEGUI::Window* Find(const char* name) {
    return ui::FindWindow(name);
}

// Does nothing when the window is missing, so it suits windows that are optional or not loaded
// yet.
void Show(const char* name, bool visible) {
    if (CEGUI::Window* window = Find(name)) window->setVisible(visible);
}

// Reports a missing window but still returns null, so callers have to test the result before using
// it.
CEGUI::Window* Required(const char* name, const char* report) {
    CEGUI::Window* window = Find(name);
    if (!window) pErrorReporter->ReportAssert(report, __FILE__, __LINE__, true);
    return window;
}

// Leaves an equal text alone, because setText makes CEGUI raise its text event and redraw the
// window.
void SetTextIfChanged(CEGUI::Window* window, const CEGUI::String& text) {
    if (window && window->getText() != text) window->setText(text);
}

CEGUI::String ModeName(int32_t mode) {
    return ui::Utf8String(GetEnumText211(mode));
}

// Reads user data as a number, the way SetPopupTarget stores an id. 0 means either no window or no
// id.
intptr_t UserDataOf(const char* name) {
    CEGUI::Window* window = Find(name);
    return window ? reinterpret_cast<intptr_t>(window->getUserData()) : 0;
}

// ---- Target picture and element pictures

void ReleaseTargetPicture() {
    CEGUI::Window* head = Find("ICONS/HEAD");
    if (!head) return;
    const bool hasImage = !ui::GetProperty(head, "Image").empty();
    // Both the image and a non-empty file name must be there, since only LoadTargetPicture writes
    // the name. A second call therefore finds nothing left to unload.
    if (hasImage && head->isUserStringDefined(kPictureKey) && !head->getUserString(kPictureKey).empty()) {
        if (gpGUI) gpGUI->UnloadImageset(head->getUserString(kPictureKey));
        ui::SetProperty(head, "Image", "");
        head->setUserString(kPictureKey, "");
    }
}

void LoadTargetPicture(const std::string& file) {
    CEGUI::Window* head = Find("ICONS/HEAD");
    // An empty file name is the normal case for object kinds without a picture; the frame then
    // simply stays blank.
    if (!head || !gpGUI || file.empty()) return;
    try {
        if (!gpGUI->LoadImageset(file, 1, 1)) return;
        CEGUI::String image;
        gpGUI->MakeImageString(image, file, 0, 0);
        ui::SetProperty(head, "Image", image);
        // The file is remembered only once the imageset has loaded and the image is set. When
        // LoadImageset answers false, the key stays empty and ReleaseTargetPicture will not unload
        // something that was never loaded.
        head->setUserString(kPictureKey, file);
    } catch (const CEGUI::Exception& e) {
        // A head picture the media lack leaves the frame without one.
        DebugPrint("target picture %s: %s\n", file.c_str(), e.getMessage().c_str());
    } catch (const std::exception& e) {
        DebugPrint("target picture %s: %s\n", file.c_str(), e.what());
    }
}

void ClearElementPictures() {
    for (const char* name : {"ICONS/XB", "ICONS/YS"}) {
        if (CEGUI::Window* window = Find(name)) {
            ui::SetProperty(window, "Image", "");
            window->hide();
            // The tooltip handler reads an EnemyInfo through this pointer, so it is dropped
            // together with the picture.
            window->setUserData(nullptr);
        }
    }
}

// Finds the enemy through the window's user data, which ShowElementPictures sets, and picks the
// text by window: XB uses nElement1 and YS uses nElement2. Without an enemy or a text no tooltip
// appears.
bool OnElementIconEnter(const CEGUI::EventArgs& args) {
    auto* window = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    auto* enemy = window ? static_cast<const EnemyInfo*>(window->getUserData()) : nullptr;
    if (!enemy) return true;
    const bool effect = window->getName() == "ICONS/XB" || ui::GetProperty(window, "Name") == "ICONS/XB";
    // The effect texts start at index 112 of the item property texts, so an nElement1 of 5 reads
    // entry 117.
    const char* text = effect ? GetItemPropText(enemy->nElement1 + 112) : GetEnumText206(enemy->nElement2);
    if (!text || !*text) return true;
    SetTooltipText(ui::Utf8String(text));
    const CEGUI::Rectf inner = window->getInnerRectClipper();
    ShowTooltipAt(GetRootWindow(), CEGUI::Vector2f(inner.left(), inner.top()), false);
    return true;
}

bool OnElementIconLeave(const CEGUI::EventArgs&) {
    HideTooltips();
    return true;
}

// Does nothing for an enemy kind the table lacks, so ClearElementPictures has to run first or the
// icons of the previous target would remain.
void ShowElementPictures(int32_t enemyKind) {
    EnemyInfo* enemy = nullptr;
    if (!pUtl || !pUtl->FindEnemy(enemyKind, enemy) || !enemy) return;
    const int32_t values[2] = {enemy->nElement1, enemy->nElement2};
    const char* names[2] = {"ICONS/XB", "ICONS/YS"};
    for (int i = 0; i < 2; ++i) {
        CEGUI::Window* window = Find(names[i]);
        if (!window) continue;
        // The window keeps the pointer without owning it. The entry must stay valid until
        // ClearElementPictures sets the user data back to null.
        window->setUserData(enemy);
        ui::SetProperty(window, "Image", ElementPicture(values[i]));
        window->show();
        // This runs for each newly selected monster, hence the IfAbsent form: a plain subscription
        // would stack up one more handler each time.
        SubscribeEventIfAbsent(window, CEGUI::Window::EventMouseEntersArea,
                               CEGUI::Event::Subscriber(&OnElementIconEnter));
        SubscribeEventIfAbsent(window, CEGUI::Window::EventMouseLeavesArea,
                               CEGUI::Event::Subscriber(&OnElementIconLeave));
    }
}

// ---- Handlers

const CEGUI::MouseEventArgs& Mouse(const CEGUI::EventArgs& args) {
    return static_cast<const CEGUI::MouseEventArgs&>(args);
}

// The system bar slides to the screen edge (20 pixels show) or out of it (58); the toggle buttons follow it.
void SlideSystemBar(bool collapse) {
    CEGUI::Window* bar = Find("SYSBAR");
    if (!bar) {
        pErrorReporter->ReportAssert("SYSBAR MUST exist", __FILE__, __LINE__, true);
        return;
    }
    // Both buttons are looked up before anything moves. If one is missing, the bar stays where it
    // is instead of sliding without a way back.
    CEGUI::Window* collapseButton = Required("SYSBAR/SQSYS", "展开收起按钮必须存在");
    CEGUI::Window* expandButton = Required("SYSBAR/ZKSYS", "展开收起按钮必须存在");
    if (!collapseButton || !expandButton) return;
    bar->setXPosition(CEGUI::UDim(bar->getXPosition().d_scale, collapse ? -20.0f : -58.0f));
    const float buttonX = collapse ? -63.0f : -23.0f;
    for (CEGUI::Window* button : {collapseButton, expandButton})
        button->setPosition(CEGUI::UVector2(CEGUI::UDim(1.0f, buttonX), CEGUI::UDim(1.0f, 0.0f)));
    // Just one of the two buttons is visible at a time. InitMainUI hides SYSBAR/ZKSYS, which
    // matches the bar's expanded state.
    expandButton->setVisible(collapse);
    collapseButton->setVisible(!collapse);
}

bool CollapseSystemBar(const CEGUI::EventArgs&) {
    SlideSystemBar(true);
    return true;
}

bool ExpandSystemBar(const CEGUI::EventArgs&) {
    SlideSystemBar(false);
    return true;
}

// The right button opens the team menu for the local role, the left one closes all popups.
bool OnMyHeadClicked(const CEGUI::EventArgs& args) {
    if (gpGameUIWnd) gpGameUIWnd->m_bDeselectArmed = 0;
    const CEGUI::MouseEventArgs& mouse = Mouse(args);
    if (mouse.button == CEGUI::RightButton) {
        const RoleRecord* role = pGameCtrl ? pGameCtrl->GetSelectedRole() : nullptr;
        const int32_t me = role ? role->nId : 0;
        ShowTeamMemberPopup(me, "", mouse.position, false);
        // Done after the popup is opened so that these states hold for the own head: the settings
        // entry is usable, while the two YQRH entries make no sense on oneself and are disabled.
        if (CEGUI::Window* setting = Find("DZ/SQSZ")) setting->setEnabled(true);
        for (const char* name : {"MaI/YQRH", "DZ/YQRH"})
            if (CEGUI::Window* window = Find(name)) window->setEnabled(false);
    } else if (mouse.button == CEGUI::LeftButton) {
        HideAllPopupMenus();
    }
    return true;
}

// Acts only on players. On maps of type 1, where ShowSelectedObjectIcon also masks the name, the
// click is swallowed before it can open a menu.
bool OnTargetHeadClicked(const CEGUI::EventArgs& args) {
    if (pUtl && pUtl->IsCurrentMapType(1)) return true;
    if (!gpGameUIWnd) return true;
    gpGameUIWnd->m_bDeselectArmed = 0;
    // Answering false marks the click as not handled, unlike the other exits, which consume it.
    if (gpGameUIWnd->m_nSelectedKind != kKindPlayer) return false;
    const CEGUI::MouseEventArgs& mouse = Mouse(args);
    if (mouse.button == CEGUI::RightButton)
        gpGameUIWnd->ShowTargetPopupMenu(mouse.position);
    else if (mouse.button == CEGUI::LeftButton)
        HideAllPopupMenus();
    return true;
}

bool OnPetHeadClicked(const CEGUI::EventArgs& args) {
    if (!gpGameUIWnd) return true;
    const CEGUI::MouseEventArgs& mouse = Mouse(args);
    if (mouse.button == CEGUI::RightButton)
        gpGameUIWnd->ShowPetPopup(mouse.position);
    else if (mouse.button == CEGUI::LeftButton)
        gpGameUIWnd->HidePetPopup();
    return true;
}

bool ToggleTeamSettingMenu(const CEGUI::EventArgs&) {
    if (CEGUI::Window* menu = Find("DZ/SQSZ/Menu")) menu->setVisible(!menu->isVisible());
    // The second-level menu is closed on every toggle, so it can neither outlive its parent menu
    // nor be open already when that one appears.
    Show("DZ/SQSZ/Menu1", false);
    return true;
}

bool TogglePKModeList(const CEGUI::EventArgs&) {
    if (CEGUI::Window* list = Find("ICON/SelectPK")) list->setVisible(!list->isVisible());
    return true;
}

// The button's place decides the mode: with mode 2 shown, gOtherModes is {1, 3}, so Btn2 asks for
// 1 and Btn3 for 3. Nothing changes locally; gPKMode and the captions keep the old mode until
// SetPKModeButtons is called.
bool OnPKModeButton(const CEGUI::EventArgs& args) {
    const CEGUI::Window* button = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    if (!button) return true;
    const int32_t mode = button->getName() == "SelectPK/Btn2" ? gOtherModes[0] : gOtherModes[1];
    if (pNet) pNet->SendMsg(kPKModeRequest, mode, nullptr, 0);
    return true;
}

// Null when the window is missing or is not a scrollbar, so each caller tests it.
CEGUI::Scrollbar* PetSlider() {
    return dynamic_cast<CEGUI::Scrollbar*>(Find("PETICON/hp/slider"));
}

bool OnPetHpSliderMoved(const CEGUI::EventArgs&) {
    CEGUI::Scrollbar* slider = PetSlider();
    if (!slider) return true;
    float position = slider->getUnitIntervalScrollPosition();
    // The threshold is kept below 100 percent. Setting the position raises this same event again,
    // but the nested call sees 0.99 and does not set it once more, so the recursion ends there.
    if (position >= 1.0f) {
        position = 0.99f;
        slider->setUnitIntervalScrollPosition(position);
    }
    char text[16];
    // The cast cuts off the fraction: a position of 0.507 is shown as 50%.
    std::snprintf(text, sizeof text, "%d%%", static_cast<int>(position * 100.0f));
    if (CEGUI::Window* shown = Find("PETICON/SetHP")) shown->setText(text);
    return true;
}

bool OnPetHpThumbTrackStarted(const CEGUI::EventArgs&) {
    Show("PETICON/SetHP", true);
    return true;
}

// Applies the new threshold at once. With pet option 1 on and the shown pet already below it, an
// item is used on release rather than at some later check.
bool OnPetHpThumbTrackEnded(const CEGUI::EventArgs&) {
    Show("PETICON/SetHP", false);
    if (pGameCtrl && pGameCtrl->GetPetOption(1) && UIPet2::SummonedPetBelowThreshold(UIPet2::FindPetById(gShownPetId)))
        UIPet2::AutoUseBagItemForPet();
    return true;
}

bool OnPetCheckboxChanged(const CEGUI::EventArgs& args) {
    SH_ASSERT(pGameCtrl);
    auto* box = dynamic_cast<CEGUI::ToggleButton*>(static_cast<const CEGUI::WindowEventArgs&>(args).window);
    if (!box) return true;
    const bool first = box->getName() == "PET/CheckBox/1";
    const bool option = pGameCtrl->GetPetOption(first ? 1 : 2);
    // A box that already agrees with the stored option was set by code, not by the player.
    // Stopping here also keeps the box and its mirror in the skill panel from answering each
    // other.
    if (box->isSelected() == option) return true;
    if (auto* mirror =
            dynamic_cast<CEGUI::ToggleButton*>(Find(first ? "Pet/SkillPanel/Check1" : "Pet/SkillPanel/Check2")))
        mirror->setSelected(box->isSelected());
    // Box 1 stands for option 1 and the other box for option 2, the same pairing as in the read
    // above.
    pGameCtrl->SetPetOption(first ? 1 : 2, box->isSelected());
    return true;
}

} // namespace

// The number is appended to the prefix: 5 gives "set:MainUI4 image:XB5" and 21 gives "set:MainUI4
// image:YS21", before TranslateImageText.
CEGUI::String ElementPicture(int32_t value) {
    return ui::TranslateImageText((value >= 20 ? "set:MainUI4 image:YS" : "set:MainUI4 image:XB") +
                                  std::to_string(value));
}

void InitMainUI() {
    Required("Root", "Root Window必须存在");
    // The hooks test gpGameUIWnd at each call instead of capturing it, so they do nothing while it
    // is null.
    gSceneServices.ShowSelectedObjectIcon = [](CBaseObject* object) {
        if (gpGameUIWnd) gpGameUIWnd->ShowSelectedObjectIcon(object);
    };
    gSceneServices.HideSelectedObjectIcon = &HideSelectedObjectIcon;
    gSceneServices.ShowTargetPopupMenu = [](float x, float y) {
        if (gpGameUIWnd) gpGameUIWnd->ShowTargetPopupMenu(CEGUI::Vector2f(x, y));
    };
    if (gpGameUIWnd) gpGameUIWnd->HideMainHud();
    // The groups of the play screen that stay under every open panel.
    ui::SetHudWindows({"HUD/", "HEADFRAMES", "CHT/", "BAR", "SM/TITLE", "SM/Endure", "QBF/", "BTN/SYS/TASK", "YCBar",
                       "Marquee", "NoticeBoard", "PlayerTimer", "BreedTimer"});
    for (const char* name : {"ICONS", "SYSBAR/ZKSYS", "CHT/POPUP", "DZ/SQSZ/Menu1"})
        Show(name, false);
    InitChat();
    ChatSubscribeClicked("SYSBAR/SQSYS", &CollapseSystemBar);
    ChatSubscribeClicked("SYSBAR/ZKSYS", &ExpandSystemBar);
    MsgSquad::InitSquadUI();
    InitTeamFrames();
    SubscribeMouseButtonUp("ICONS", CEGUI::Event::Subscriber(&OnTargetHeadClicked));
    SubscribeMouseButtonUp("ICON", CEGUI::Event::Subscriber(&OnMyHeadClicked));
    SubscribeMouseButtonUp("PETICON", CEGUI::Event::Subscriber(&OnPetHeadClicked));
    MsgSquad::BindMenuHandlers();
    ChatSubscribeClicked("DZ/SQSZ", &ToggleTeamSettingMenu);
    ChatSubscribeClicked("SelectPK/Btn1", &TogglePKModeList);
    ChatSubscribeClicked("SelectPK/Btn2", &OnPKModeButton);
    ChatSubscribeClicked("SelectPK/Btn3", &OnPKModeButton);
    if (CEGUI::Scrollbar* slider = PetSlider()) {
        // Set before the handlers are bound, so on the first run the starting value of 50 percent
        // does not go through OnPetHpSliderMoved.
        slider->setUnitIntervalScrollPosition(0.5f);
        SubscribeEventIfAbsent(slider, CEGUI::Scrollbar::EventScrollPositionChanged,
                               CEGUI::Event::Subscriber(&OnPetHpSliderMoved));
        SubscribeEventIfAbsent(slider, CEGUI::Scrollbar::EventThumbTrackStarted,
                               CEGUI::Event::Subscriber(&OnPetHpThumbTrackStarted));
        SubscribeEventIfAbsent(slider, CEGUI::Scrollbar::EventThumbTrackEnded,
                               CEGUI::Event::Subscriber(&OnPetHpThumbTrackEnded));
        slider->getThumb()->setWidth(CEGUI::UDim(0.0f, 5.0f));
    }
    Show("PETICON/SetHP", false);
    for (const char* name : {"PET/CheckBox/1", "PET/CheckBox/2"})
        if (CEGUI::Window* box = Find(name))
            SubscribeEventIfAbsent(box, CEGUI::ToggleButton::EventSelectStateChanged,
                                   CEGUI::Event::Subscriber(&OnPetCheckboxChanged));
    // Writes the captions and closes the mode list, so the buttons start in step with gPKMode.
    SetPKModeButtons(1);
    gMarquee.Close();
    InitWorldMap();
    Quset::BuildQuestCatalogue();
    // Every fixed slot window of the interface files; a panel whose windows are not there yet is skipped.
    gItemSlotManager.RegisterAllSlots();
}

void SetPKModeButtons(int32_t mode) {
    // The range check also protects gOtherModes: an unknown mode would match none of 1..3, and the
    // loop below would write three entries into an array of two.
    if (mode < 1 || mode > 3) mode = 1;
    gPKMode = mode;
    int n = 0;
    for (int32_t other = 1; other <= 3; ++other)
        if (other != mode) gOtherModes[n++] = other;
    SetTextIfChanged(Find("SelectPK/Btn1"), ModeName(mode));
    SetTextIfChanged(Find("SelectPK/Btn2"), ModeName(gOtherModes[0]));
    SetTextIfChanged(Find("SelectPK/Btn3"), ModeName(gOtherModes[1]));
    // Choosing a mode ends the choice, so the list closes whenever the mode is set.
    Show("ICON/SelectPK", false);
}

int32_t GetPKModeButtons() {
    return gPKMode;
}

// The robot's and the battlefields' buttons beside the minimap belong to the play screen only.
constexpr const char* kHudButtons[] = {"SM/RobotAssistant", "SM/pvpBtn"};

void CGameUIWnd::ShowMainHud() {
    try {
        // The shortcut bar has its own try block, apart from the other windows, so that its
        // failure is reported without taking the rest of the HUD along.
        ShowShortcutBar();
    }
    CATCH_REPORT()
    for (const char* name : kHudButtons)
        Show(name, true);
    // Order matters: each window is activated and moved to the front in turn, so "CHT/" is the
    // last to get both.
    for (const char* name : {"ICONS123", "SYSBAR", "CHT/"}) {
        if (CEGUI::Window* window = Find(name)) {
            window->show();
            window->activate();
            window->moveToFront();
        }
    }
    ShowMiniMapTitle();
    UIQuestBrief::ShowIfEnabled();
}

void CGameUIWnd::HideMainHud() {
    for (const char* name : {"ICONS123", "SYSBAR", "CHT/"})
        if (CEGUI::Window* window = Find(name); window && window->isVisible()) window->hide();
    for (const char* name : kHudButtons)
        Show(name, false);
    // The strip's notices are the world's: the next entry brings its own.
    gMarquee.Clear();
    HideMapWindows();
    HideTooltips();
    HideSelectedObjectIcon();
}

// Fills the target frame for a newly selected object. The old target's popups, picture and icons
// go first, then name, picture and level are chosen by kind, and the frame is shown last, when its
// content is ready.
void CGameUIWnd::ShowSelectedObjectIcon(CBaseObject* object) {
    if (!object) return;
    const int32_t id = object->GetID();
    const int32_t kind = object->GetKind();
    // Selecting the same object again keeps the frame and its loaded picture.
    // HideSelectedObjectIcon resets the id to 0 and the kind to -1, so a later selection of the
    // same object gets through.
    if (id == m_nSelectedId && kind == m_nSelectedKind) return;
    gTargetBuffIconStrip.OnReset();
    // Open menus hold a copy of the old target's id, so they are closed before the selection
    // changes.
    HideSquadPopups();
    HideTargetPopup();
    m_nSelectedId = id;
    m_strSelectedName = object->GetNameTagText();
    m_nSelectedKind = kind;

    CEGUI::Window* name = Required("ICONS/NAME", "头像名称Window必须存在");
    // On maps of type 1 only the shown text is masked; m_strSelectedName keeps the real name.
    if (name) name->setText(pUtl && pUtl->IsCurrentMapType(1) ? CEGUI::String("?????") : m_strSelectedName);
    // Has to come before LoadTargetPicture: the head window remembers a single file name, and
    // overwriting it would leave the old imageset loaded with nothing left to unload it by.
    ReleaseTargetPicture();
    ClearElementPictures();

    CEGUI::Window* level = Find("ICONS/Level");
    // For monsters, NPCs, pets and mounts this number names the picture, so 1203 gives "1203.dds".
    // For monsters it is also the key into the enemy table that supplies the level and the
    // elements.
    const int32_t second = object->GetOwnerID();
    std::string picture;
    if (kind == kKindMonster || kind == kKindNpc) {
        picture = std::to_string(second) + ".dds";
        if (kind == kKindMonster) {
            ShowElementPictures(second);
            EnemyInfo* enemy = nullptr;
            if (level && pUtl && pUtl->FindEnemy(second, enemy) && enemy) level->setText(LevelText(enemy->nLevel));
        } else if (level) {
            level->setText("99");
        }
    } else if (kind == kKindPlayer) {
        if (auto* player = dynamic_cast<CPlayer*>(object)) {
            // Players share pictures by sex and GetPhyle(): sex 1 with a value of 3 gives
            // "W3.dds", another sex "M3.dds".
            picture = (player->GetSex() == 1 ? "W" : "M") + std::to_string(player->GetPhyle()) + ".dds";
            if (level) level->setText(LevelText(player->GetLevel()));
        }
    } else if (kind == kKindPet || kind == kKindMount) {
        picture = std::to_string(second) + ".dds";
    }
    LoadTargetPicture(picture);
    // The object fills the frame's HP and MP bars from its own values.
    object->UpdateHPMPBars();
    SetTargetFrameVisible(true);
    // NPCs with quest marks and mounts carry no buffs to show.
    if (kind != 3 && kind != 7) REPORTED_STEP(gTargetBuffIconStrip.SetBuffs(id, kind));
}

void HideSelectedObjectIcon() {
    if (!gpGameUIWnd) return;
    // The selection is forgotten even if the frame stays up below. Selecting the same object again
    // then passes the repeat check in ShowSelectedObjectIcon and fills the frame anew.
    gpGameUIWnd->m_nSelectedId = 0;
    gpGameUIWnd->m_strSelectedName.clear();
    gpGameUIWnd->m_nSelectedKind = -1;
    if (gpGameUIWnd->m_bDeselectArmed == 0) {
        gpGameUIWnd->m_bDeselectArmed = 1;
        return;
    }
    HideAllPopupMenus();
    Show("ICONS", false);
    ReleaseTargetPicture();
    ClearElementPictures();
}

void SetTargetFrameVisible(bool visible) {
    if (CEGUI::Window* frame = Required("ICONS", "头像窗口layout必须存在")) frame->setVisible(visible);
}

void CGameUIWnd::SetHeadBar(CEGUI::Window* bar, CEGUI::Window* text, int32_t value, int32_t maximum) {
    // The world's objects fill the target bars through the same helper of the interface framework.
    SetHeadBarWindows(bar, text, value, maximum);
}

// Writes ICON/NAME, which belongs to the own head frame. The target's name is written to
// ICONS/NAME by ShowSelectedObjectIcon.
void CGameUIWnd::SetSelectedObjectName(const CEGUI::String& name) {
    CEGUI::Window* window = Find("ICON/NAME");
    if (!window) {
        pErrorReporter->ReportAssert("TEXT_MYNAME must exist.", __FILE__, __LINE__, true);
        return;
    }
    window->setText(name);
}

// Writes to both menus, since either may be the one that opens. The id is stored in the pointer
// itself, so nothing is allocated or freed, and an id of 0 reads back as no target.
void SetPopupTarget(int32_t id, const CEGUI::String& name) {
    for (const char* menu : {"DZ/POPUP", "MaI/POPUP"}) {
        if (CEGUI::Window* window = Find(menu)) {
            window->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(id)));
            window->setUserString("UserStrName", name);
        }
    }
}

// Takes the first menu holding a non-zero id, the team menu before the player menu. If neither has
// one, the caller gets 0 and an empty name.
void GetPopupTargetAndName(int32_t& id, CEGUI::String& name) {
    id = 0;
    name.clear();
    for (const char* menu : {"DZ/POPUP", "MaI/POPUP"}) {
        CEGUI::Window* window = Find(menu);
        if (!window || !window->getUserData()) continue;
        id = static_cast<int32_t>(reinterpret_cast<intptr_t>(window->getUserData()));
        name = window->isUserStringDefined("UserStrName") ? window->getUserString("UserStrName") : CEGUI::String();
        return;
    }
}

void CGameUIWnd::GetPopupMenuTarget(int32_t& id) {
    const intptr_t team = UserDataOf("DZ/POPUP");
    // The same preference as in GetPopupTargetAndName: the team menu's id wins and the player menu
    // is asked only when that is 0.
    id = static_cast<int32_t>(team ? team : UserDataOf("MaI/POPUP"));
}

void CGameUIWnd::ShowTargetPopupMenu(const CEGUI::Vector2f& position) {
    HideSquadPopups();
    // The target is copied at opening time, so the menu keeps acting on this player even if the
    // selection changes while it is open.
    const int32_t target = m_nSelectedId;
    const CEGUI::String name = m_strSelectedName;
    // A member of the own squad gets the team menu instead; the player menu below is only for
    // others.
    if (const int32_t member = MsgSquad::FindMemberIndex(target); member >= 1) {
        OpenMemberPopup(member, position);
        return;
    }
    Show("MaI/LKDW", false);
    Show("MaI/ZD", true);
    for (const char* item : {"MaI/LKDW", "MaI/MY", "MaI/JYi", "MaI/JWHY"})
        if (CEGUI::Window* window = Find(item)) window->setEnabled(true);
    // Guild invitation depends on the local player's rank, so it is left out of the list enabled
    // above.
    EnableIfGuildOfficer("MaI/YQRH");
    Show("MaI/JWHY", true);
    for (const char* item : {"MaI/ZD", "DZ/LKDW", "DZ/JSDW", "DZ/SQSZ"})
        if (CEGUI::Window* window = Find(item)) window->setEnabled(true);
    Show("MaI/HMD", false);
    Show("MaI/PICK", false);
    CEGUI::Window* popup = Find("MaI/POPUP");
    if (!popup) {
        pErrorReporter->ReportAssert("pWin", __FILE__, __LINE__, true);
        return;
    }
    popup->activate();
    popup->setAlwaysOnTop(true);
    // The position is in pixels, so the scale parts are 0 and the coordinates go into the offsets.
    popup->setPosition(CEGUI::UVector2(CEGUI::UDim(0.0f, position.d_x), CEGUI::UDim(0.0f, position.d_y)));
    popup->show();
    m_bMenuOpen = true;
    SetPopupTarget(target, name);
}

void CGameUIWnd::HideTargetPopup() {
    Show("MaI/POPUP", false);
    Show("DZ/POPUP", false);
}

bool UpdateMyLevelText() {
    CBaseObject* me = pObjectMgr ? pObjectMgr->GetMe().get() : nullptr;
    auto* player = dynamic_cast<CPlayer*>(me);
    if (CEGUI::Window* level = Find("ICON/Level"); level && player) level->setText(LevelText(player->GetLevel()));
    return true;
}

// OnPetHpSliderMoved pulls a full slider back to 0.99, so a dragged threshold stays below 1.
// Without the slider the answer is 0.
float GetPetHpSliderPos() {
    CEGUI::Scrollbar* slider = PetSlider();
    return slider ? slider->getUnitIntervalScrollPosition() : 0.0f;
}

void EnableIfGuildOfficer(const char* windowName) {
    // Guild ranks arrive with the guild data; until then the local player holds none.
    const std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr;
    // The cast gives null when there is no local player, and the window is then disabled rather
    // than left in its former state.
    const auto* player = dynamic_cast<const CPlayer*>(me.get());
    if (CEGUI::Window* window = Find(windowName)) window->setEnabled(player && player->IsGuildLeaderOrOfficial());
}
