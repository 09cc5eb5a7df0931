/*
 * Runs the panel of an automatic fighter and moves its settings between the controls, a
 * RobotSettings struct and a file per server and player. A click on start asks for confirmation,
 * after which SendStart collects the settings and sends the start message; Start is the separate
 * step that saves them, covers the panel and sets the running flag. While that flag is set, Update
 * drives gRobotAI. The pending flag says that the file has not yet been read into the controls, so
 * both OnShow and CollectSettings try to load it first.
 */
#include "panels/UIRobot.h"

#include "core/DebugLog.h"
#include "core/UserFolder.h"
#include "core/Utility.h"
#include "items/Item.h"
#include "items/ItemExchange.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "net/NetMgr.h"
#include "panels/RobotAI.h"
#include "panels/UIBag.h"
#include "shell/GameControl.h"
#include "ui/CeguiLayer.h"
#include "ui/OgreCegui.h"
#include "ui/RegexValidator.h"
#include "ui/WidgetFactory.h"
#include "world/BaseObject.h"
#include "world/ObjectManager.h"

#include <CEGUI/CEGUI.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

UIRobot gUIRobot;

namespace {

constexpr int32_t kRobotSlotKind = 31;
constexpr int32_t kStartText = 3001301, kStartTitle = 3000002;
// The check boxes in the order of their bytes.
const char* const kCheckNames[12] = {"robot/chk1", "robot/chk2", "robot/chk3",  "robot/chk4",
                                     "robot/chk5", "robot/chk8", "robot/chk6",  "robot/chk10",
                                     "robot/chk7", "robot/chk9", "robot/chk11", "robot/chk12"};
// The six fractions' boxes, in the order of their fields.
const char* const kFractionNames[6] = {"robot/edt1", "robot/edt2", "robot/edt3",
                                       "robot/edt4", "robot/edt5", "robot/edt8"};
const char* const kEditNames[11] = {"robot/edt1",       "robot/edt2",       "robot/edt3",      "robot/edt4",
                                    "robot/edt5",       "robot/edt6",       "robot/edt7",      "robot/edt8",
                                    "robot/skildelay1", "robot/skildelay2", "robot/skildelay3"};

// Indexes 0 to 5 rely on six floats lying side by side from hp1 on, in the order of
// kFractionNames. A field put between them would shift the boxes' values.
float* Fractions(RobotSettings& settings) {
    return &settings.hp1;
}

// The index is the position of the byte, not the number in the window's name: index 5 is
// robot/chk8.
CEGUI::ToggleButton* CheckBox(int32_t index) {
    return dynamic_cast<CEGUI::ToggleButton*>(ui::FindWindow(kCheckNames[index]));
}

// The box's leading decimal digits; an empty box reads 0.
int32_t EditNumber(const char* name) {
    CEGUI::Window* window = ui::FindWindow(name);
    return window ? int32_t(std::strtol(window->getText().c_str(), nullptr, 10)) : 0;
}

void SetText(const char* name, const std::string& text) {
    if (CEGUI::Window* window = ui::FindWindow(name)) window->setText(text);
}

void ShowWindow(const char* name, bool shown) {
    if (CEGUI::Window* window = ui::FindWindow(name)) window->setVisible(shown);
}

// Slots are numbered from 1 to 9. A missing slot is logged and returned as null, which callers
// have to skip.
ItemSlot* ActionSlot(int32_t n) {
    ItemSlot* slot = gItemSlotManager.GetSlot(kRobotSlotKind, n);
    if (!slot) DebugPrint("warning: robot action slot %d is missing (pSlot)\n", int(n));
    return slot;
}

void OnStartDialog(int32_t result, CEGUI::Window*, void*) {
    gUIRobot.OnStartConfirm(result);
}

// A fraction or an interval: a finite number of 0 or more, else off.
float CleanNumber(float value) {
    return std::isfinite(value) && value >= 0.0f ? value : 0.0f;
}

} // namespace

// Returns false only for a version other than "1.0"; a short file is still accepted. The caller's
// settings are untouched on a refusal.
bool ReadRobotSettings(const std::string& bytes, RobotSettings& settings) {
    // One byte longer than the version field and zeroed, so the comparison finds an end even when
    // the file's field has no terminator. An empty file reads as an empty version and is refused.
    char version[UIRobot::kVersionSize + 1] = {};
    std::memcpy(version, bytes.data(), std::min(bytes.size(), UIRobot::kVersionSize));
    if (std::strcmp(version, "1.0") != 0) return false;
    if (bytes.size() <= UIRobot::kVersionSize) return true;
    const std::string block = bytes.substr(UIRobot::kVersionSize, sizeof(RobotSettings));
    const size_t have = block.size();
    // Each field is taken only when the file holds all of its bytes; a short file leaves the rest as it was.
    auto take = [&](size_t offset, void* field, size_t width) {
        // With 42 bytes in the block, the four-byte field at 40 is skipped whole, because 44 is
        // more than 42.
        if (offset + width <= have) std::memcpy(field, block.data() + offset, width);
    };
    // The offsets have to match the struct in memory, since SaveSettingsFile writes it whole:
    // check bytes from 0, seven floats from 12, the start parameter at 40, three delays from 44,
    // stamps from 56, action IDs from 72 and kinds from 108 up to 144. Changing the struct means
    // changing these numbers.
    for (size_t i = 0; i < 12; ++i)
        take(i, &settings.checks[i], 1);
    float* floats[] = {&settings.hp1, &settings.hp2,      &settings.mp1,      &settings.mp2,
                       &settings.ap,  &settings.apLogoff, &settings.interval6};
    for (size_t i = 0; i < std::size(floats); ++i)
        take(12 + 4 * i, floats[i], 4);
    take(40, &settings.startParam, 4);
    take(44, &settings.delay7, 4);
    take(48, &settings.delay8, 4);
    take(52, &settings.delay9, 4);
    for (size_t i = 0; i < 4; ++i)
        take(56 + 4 * i, &settings.stamps[i], 4);
    for (size_t i = 0; i < 9; ++i) {
        take(72 + 4 * i, &settings.actionIds[i], 4);
        take(108 + 4 * i, &settings.actionKinds[i], 4);
    }
    for (uint8_t& check : settings.checks)
        if (check > 1) check = 0;
    for (float* value : floats)
        *value = CleanNumber(*value);
    for (float* value : {&settings.delay7, &settings.delay8, &settings.delay9})
        *value = CleanNumber(*value);
    // Kind 1 marks a skill and 0 another item; an unknown kind is treated as an item. The IDs are
    // taken as the file has them.
    for (int32_t& kind : settings.actionKinds)
        if (kind != 0 && kind != 1) kind = 0;
    return true;
}

bool UIRobot::OnCreate() {
    for (const char* name : kEditNames)
        if (CEGUI::Window* edit = ui::FindWindow(name)) ui::SetValidationString(edit, "[0-9]*");
    auto subscribe = [](const char* name, CEGUI::Event::Subscriber subscriber) {
        if (CEGUI::Window* window = ui::FindWindow(name))
            ui::SubscribeEventIfAbsent(window, CEGUI::PushButton::EventClicked, subscriber);
    };
    subscribe("robot/start", CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return OnStartClicked(); }));
    subscribe("robot/end", CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return OnEndClicked(); }));
    subscribe("SM/RobotAssistant",
              CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return OnAssistantClicked(); }));
    // Loading waits for the first show or collect, as the file's path depends on the current
    // player's ID. Stop then puts the buttons and the cover into the idle state.
    m_bSettingsPending = 1;
    Stop();
    return true;
}

void UIRobot::OnShow() {
    if (m_bSettingsPending) {
        // Without a file the boxes stay as they are (empty after a reset).
        if (LoadSettingsFile()) ApplySettingsToUI();
        // Cleared even when no file was found, so the file is not tried again until ResetSettings
        // sets the flag.
        m_bSettingsPending = 0;
    }
    CenterWindow(m_pRoot);
}

void UIRobot::Update(float) {
    if (m_bRunning) gRobotAI.Update();
}

bool UIRobot::OnAssistantClicked() {
    Toggle();
    return true;
}

bool UIRobot::OnStartClicked() {
    if (gpGUI)
        gpGUI->ShowCommonDialog(GetErrorText(kStartText), GetErrorText(kStartTitle), &OnStartDialog, true, true,
                                nullptr, false);
    return true;
}

void UIRobot::OnStartConfirm(int32_t button) {
    // Result 0 is the confirmation; any other result puts the panel into its stopped state and
    // sends nothing.
    if (button != 0) {
        Stop();
        return;
    }
    SendStart();
}

// The click only sends the stop message. The panel's own state changes in Stop.
bool UIRobot::OnEndClicked() {
    if (pNet) pNet->SendMsg(kStopMsg, 0, nullptr, 0);
    return true;
}

void UIRobot::SendStart() {
    CollectSettings();
    // The parameter is sent as 0 unless its check box is ticked, even if its edit box holds a
    // number.
    if (pNet) pNet->SendMsg(kStartMsg, Check(kChkStartParam) ? m_settings.startParam : 0, nullptr, 0);
}

void UIRobot::Start() {
    // Collecting comes before saving, so the file gets what the controls show now and not the
    // settings of the last run.
    CollectSettings();
    SaveSettingsFile();
    m_bRunning = 1;
    if (CEGUI::Window* cover = ui::FindWindow("robot/ReadOnly")) {
        cover->setAlwaysOnTop(true);
        // Full width, from pixel 36 to 416 of the parent, so 380 pixels high; the cover stays up
        // until Stop hides it.
        cover->setArea(CEGUI::URect(CEGUI::UDim(0, 0), CEGUI::UDim(0, 36), CEGUI::UDim(1, 0), CEGUI::UDim(0, 416)));
        cover->show();
    }
    ShowWindow("robot/start", false);
    ShowWindow("robot/end", true);
    gRobotAI.SetState(RobotAI::kFight);
    if (pGameCtrl) pGameCtrl->ClearExecSkills();
    // Start and Stop both clear stamps 1 to 3 and leave stamp 0 alone.
    for (int i = 1; i < 4; ++i)
        m_settings.stamps[i] = 0;
    ShowWindow("Fighting", true);
}

// Also called from OnCreate, so it has to work with no game controller and with windows that are
// not found. It sends no message.
void UIRobot::Stop() {
    ShowWindow("robot/start", true);
    ShowWindow("robot/end", false);
    m_bRunning = 0;
    ShowWindow("robot/ReadOnly", false);
    if (pGameCtrl) pGameCtrl->ClearExecSkills();
    for (int i = 1; i < 4; ++i)
        m_settings.stamps[i] = 0;
    m_lastDeadedEnemyPos = Ogre::Vector3::ZERO;
    ShowWindow("Fighting", false);
}

void UIRobot::CheckAutoLogoff() {
    if (m_bRunning && Check(kChkPlayerHit)) AutoLogoff();
}

void UIRobot::AutoLogoff() {
    // Once the state is ReLogin a further call does nothing, so the stop message is not sent
    // again. The message goes out before the state changes.
    if (CGameControl::IsGameState(GameStateId::ReLogin)) return;
    DebugPrint("自动下线了、\n");
    if (pNet) pNet->SendMsg(kStopMsg, 0, nullptr, 0);
    CGameControl::ChangeGameState(GameStateId::ReLogin);
}

std::string UIRobot::SettingsFilePath() {
    const std::string folder = UserDataFolder();
    if (folder.empty()) return "";
    const int32_t server = pGameCtrl ? int32_t(pGameCtrl->GetServerIp()) : 0;
    std::shared_ptr<CBaseObject> me = pObjectMgr ? pObjectMgr->GetMe() : nullptr;
    const int32_t player = me ? int32_t(me->GetID()) : 0;
    // Server 12 and player 345 give "12345.cfg". A missing game controller or player counts as 0,
    // and without a user folder the path is empty, which makes loading and saving do nothing.
    return folder + "/userdata/" + std::to_string(server) + std::to_string(player) + ".cfg";
}

bool UIRobot::LoadSettingsFile() {
    const std::string path = SettingsFilePath();
    if (path.empty()) return false;
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::string bytes(kFileSize, '\0');
    file.read(bytes.data(), std::streamsize(bytes.size()));
    // Cut to the bytes really read, because ReadRobotSettings decides by the length which fields
    // the file holds.
    bytes.resize(size_t(file.gcount()));
    if (ReadRobotSettings(bytes, m_settings)) return true;
    DebugPrint("robot settings %s: another version, ignored\n", path.c_str());
    return false;
}

void UIRobot::SaveSettingsFile() {
    const std::string path = SettingsFilePath();
    if (path.empty()) return;
    // With an error code, create_directories reports a failure without throwing; the file then
    // fails to open and nothing is saved.
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return;
    // The rest of the array is filled with zeros, and the field is written at its full width, so
    // the settings begin at the offset the reader expects.
    char version[kVersionSize] = "1.0";
    file.write(version, kVersionSize);
    file.write(reinterpret_cast<const char*>(&m_settings), sizeof m_settings);
}

void UIRobot::CollectSettings() {
    // Before the first load the boxes do not yet show the saved settings. Reading them now would
    // give empty values, which Start would then write over the file.
    if (m_bSettingsPending) {
        // Without a file the boxes stay as they are (empty after a reset).
        if (LoadSettingsFile()) ApplySettingsToUI();
        m_bSettingsPending = 0;
        return;
    }
    // Starting from a fresh struct keeps an action slot that has been emptied from holding on to
    // its old ID.
    m_settings = RobotSettings{};
    for (int32_t i = 0; i < 12; ++i)
        if (CEGUI::ToggleButton* box = CheckBox(i)) m_settings.checks[i] = box->isSelected() ? 1 : 0;
    // The boxes hold whole percentages: 75 becomes 0.75.
    for (int32_t i = 0; i < 6; ++i)
        Fractions(m_settings)[i] = float(EditNumber(kFractionNames[i])) * 0.01f;
    m_settings.interval6 = float(EditNumber("robot/edt6"));
    m_settings.startParam = EditNumber("robot/edt7");
    m_settings.delay7 = float(EditNumber("robot/skildelay1"));
    m_settings.delay8 = float(EditNumber("robot/skildelay2"));
    m_settings.delay9 = float(EditNumber("robot/skildelay3"));
    for (int32_t n = 1; n <= 9; ++n) {
        ItemSlot* slot = ActionSlot(n);
        Item* item = slot ? slot->GetItem() : nullptr;
        if (!item) continue;
        m_settings.actionIds[n - 1] = item->GetId();
        m_settings.actionKinds[n - 1] = item->GetType() == ITEM_SKILL ? 1 : 0;
    }
}

void UIRobot::ApplySettingsToUI() {
    for (int32_t i = 0; i < 12; ++i)
        if (CEGUI::ToggleButton* box = CheckBox(i)) box->setSelected(m_settings.checks[i] == 1);
    // Rounded and not cut off, because a fraction such as 0.29 has no exact binary form and could
    // come out as 28.
    for (int32_t i = 0; i < 6; ++i)
        SetText(kFractionNames[i], std::to_string(std::lround(CleanNumber(Fractions(m_settings)[i]) * 100.0f)));
    auto seconds = [](float value) {
        char text[32];
        // "%g" writes a whole 3 as "3", without the decimals that the digits-only boxes do not
        // accept.
        std::snprintf(text, sizeof text, "%g", double(CleanNumber(value)));
        return std::string(text);
    };
    SetText("robot/edt6", seconds(m_settings.interval6));
    SetText("robot/edt7", std::to_string(m_settings.startParam));
    SetText("robot/skildelay1", seconds(m_settings.delay7));
    SetText("robot/skildelay2", seconds(m_settings.delay8));
    SetText("robot/skildelay3", seconds(m_settings.delay9));
    for (int32_t n = 1; n <= 9; ++n) {
        if (!ActionSlot(n)) continue;
        const int32_t id = m_settings.actionIds[n - 1];
        // An empty entry leaves the slot as it is; it does not clear an icon already there.
        if (id == 0) continue;
        // A kind of -1 means no source found, and the slot is then left unchanged.
        ItemSlotPos source{-1, -1};
        if (m_settings.actionKinds[n - 1] == 1) {
            // A skill is taken from the slot its icon sits in now, so one without an icon or slot
            // is passed over.
            Item* skill = ItemManager::FindItem(id, ITEM_SKILL);
            ItemIconBase* icon = skill ? skill->GetIcon(0) : nullptr;
            ItemSlot* slot = icon ? icon->GetSlot() : nullptr;
            if (slot) source = ItemSlotPos{slot->GetKindField(), slot->GetIndex()};
        } else {
            const int32_t bagSlot = UIBag::FindUsableSlotByBaseId(id);
            // Results from 30 up are bag slots, shifted by 30: 34 means bag index 4. A lower
            // result is ignored.
            if (bagSlot >= 30) source = ItemSlotPos{FST_BAG, bagSlot - 30};
        }
        if (source.kind >= 0) ChangeItemIcon(source, ItemSlotPos{kRobotSlotKind, n}, 1);
    }
}

// Clears only the controls; m_settings and the action slots keep their contents. The pending flag
// makes the next show or collect read the file again, by the path that holds then.
void UIRobot::ResetSettings() {
    for (int32_t i = 0; i < 12; ++i)
        if (CEGUI::ToggleButton* box = CheckBox(i)) box->setSelected(false);
    for (const char* name : kEditNames)
        SetText(name, "");
    m_bSettingsPending = 1;
}
