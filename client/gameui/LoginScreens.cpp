/*
 * Drives the screens passed through before play: login, role selection, role creation and the
 * choice of a server line, on CEGUI windows found by name. The Show functions bind the buttons,
 * fill the windows and show them; the handlers then change the display, send a message through
 * pNet or move to another game state. The role and line lists and the chosen indexes live in
 * pGameCtrl, while the creation choices live in arrays hung on the picker windows as user data.
 * AttachPickerData must therefore run before a choice is read, and the sex flag must be set before
 * pictures and meshes are refreshed.
 */
#include "gameui/LoginScreens.h"

#include "net/NetMgr.h"
#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "shell/GameControl.h"
#include "core/Settings.h"
#include "world/SettingStore.h"
#include "world/ObjectManager.h"
#include "world/Player.h"
#include "core/UserFolder.h"
#include "core/Utility.h"
#include "ui/OgreCegui.h"
#include "ui/RichTextItem.h"
#include "gameui/MainUI.h"
#include "gameui/MapMarkers.h"
#include "gameui/GameUIWnd.h"
#include "gameui/ServerTip.h"
#include "core/TextConv.h"
#include "items/ItemInfo.h"
#include "ui/WidgetFactory.h"

#include "platform/dbghelp/DbgHelp.h"

#include <CEGUI/InputEvent.h>
#include <CEGUI/Window.h>
#include <CEGUI/WindowManager.h>
#include <CEGUI/widgets/Listbox.h>
#include <CEGUI/widgets/ListboxTextItem.h>
#include <CEGUI/widgets/ToggleButton.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

const char* const kLogin = "Login";
const char* const kAccountEdit = "EDT/Login/DL/ZH";
const char* const kPasswordEdit = "EDT/Login/DL/MM";
const char* const kRemember = "Login/DL/JZ";
const char* const kLineScreen = "ST";
const char* const kLineList = "ST/ZXXZ/XZK";
const char* const kSelectedLine = "curr_select_thread";
const char* const kRoleScreen = "SR";
// Slots are numbered from 1 to this count in window names such as SR/JS1, while m_nRoleIndex
// counts from 0, so the code converts with slot - 1.
constexpr int kRoleSlots = 3;
constexpr size_t kMaxCredential = 128; // bytes of UTF-8, terminator included

// Returning true marks the click as handled although nothing is done with it.
bool OnNothing(const CEGUI::EventArgs&) {
    return true;
}

bool OnQuitGame(const CEGUI::EventArgs&) {
    OnQuitGameButton();
    return true;
}

void BindClicked(const char* name, bool (*handler)(const CEGUI::EventArgs&)) {
    SubscribeButtonClicked(ui::FindWindow(name), CEGUI::Event::Subscriber(handler));
}

void Activate(const char* name) {
    if (CEGUI::Window* window = ui::FindWindow(name)) window->activate();
}

// Just these four spellings count as true; any other text, such as "yes" or "tRUE", reads as
// false.
bool IsTrue(const std::string& value) {
    return value == "true" || value == "1" || value == "True" || value == "TRUE";
}

// The settings store's two login keys; a key that is not in the table is left out.
void StoreLoginSettings(bool remember, const std::string& account) {
    SettingStore store;
    if (!store.Open()) return;
    // With remember off, just the flag is written and a name saved earlier stays in the store.
    // ShowLoginScreen reads the name only when the flag is on, so the old name does not reappear
    // in the edit.
    store.SetBool("IsSaveLoginName", remember);
    if (remember) store.SetValue("LoginName", account.c_str());
    store.Close();
}

// Puts the network manager behind the LoginBlockSource interface, so that BuildLoginPayload does
// not depend on pNet itself. Without a network manager it answers -1, which BuildLoginPayload
// treats as failure because it accepts nothing but 0.
struct NetLoginBlockSource : LoginBlockSource {
    int MakeLoginBlock(const char* account, const char* password, char* out, int size) override {
        return pNet ? pNet->MakeLoginBlock(account, password, out, size) : -1;
    }
};

// Null both when the window is missing and when it is not a Listbox, so callers need one test for
// the two cases.
CEGUI::Listbox* LineList() {
    return dynamic_cast<CEGUI::Listbox*>(ui::FindWindow(kLineList));
}

int LineCount() {
    return pGameCtrl ? int(pGameCtrl->m_mapLines.size()) : 0;
}

// The look of a filled role slot: the chosen one bright with its button disabled, the others dimmed.
void ApplyRoleSlotLook(int slot, bool selected) {
    const std::string base = "SR/JS" + std::to_string(slot);
    CEGUI::Window* frame = ui::FindWindow(base.c_str());
    CEGUI::Window* button = ui::FindWindow((base + "/BUT").c_str());
    CEGUI::Window* create = ui::FindWindow((base + "/CJJS").c_str());
    CEGUI::Window* name = ui::FindWindow((base + "/TX1").c_str());
    if (frame) frame->setAlpha(selected ? 1.0f : 0.5f);
    if (create) create->hide();
    if (button) {
        // A filled slot shows its select button in place of the create button. The button is
        // disabled on the chosen slot, so the role already selected cannot be clicked again.
        button->show();
        button->setEnabled(!selected);
    }
    if (name) name->setEnabled(selected);
}

bool OnRoleSlotButton(const CEGUI::EventArgs& args) {
    const CEGUI::Window* button = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    // One handler serves the three slots and recovers the slot from the sender's name: a click on
    // SR/JS2/BUT matches at slot 2 and calls SelectRoleSlot(2).
    for (int slot = 1; slot <= kRoleSlots; ++slot)
        if (button && button->getName() == ("SR/JS" + std::to_string(slot) + "/BUT").c_str()) SelectRoleSlot(slot);
    return true;
}

bool OnCreateRoleSlot(const CEGUI::EventArgs&) {
    CGameControl::ChangeGameState(GameStateId::CreateRole);
    return true;
}

// Holding the mouse on a turn button turns the preview until the pointer leaves the button.
void BindTurnButtons(const char* left, const char* right) {
    CGameUIWnd::SubscribeMouseButtonDown(left, CEGUI::Event::Subscriber(&OnTurnLeftPressed));
    CGameUIWnd::SubscribeMouseButtonDown(right, CEGUI::Event::Subscriber(&OnTurnRightPressed));
    for (const char* name : {left, right})
        SubscribeMouseLeaves(ui::FindWindow(name), CEGUI::Event::Subscriber(&OnTurnReleased));
}

} // namespace

// Returns the login block followed by the eight bytes of the hardware number in the machine's own
// byte order. Every failure gives an empty string, so the caller can tell success by comparing the
// length with kLoginPayloadSize.
std::string BuildLoginPayload(LoginBlockSource& source, const CEGUI::String& account, const CEGUI::String& password,
                              uint64_t hardware) {
    char accountText[kMaxCredential] = {};
    char passwordText[kMaxCredential] = {};
    // The password lives only here: hidden from the crash trace and wiped when this returns.
    platform::dbghelp::SecretScope secret(passwordText, sizeof passwordText);
    if (!ui::EncodeUtf8(account, accountText, sizeof accountText) ||
        !ui::EncodeUtf8(password, passwordText, sizeof passwordText))
        return {};
    char block[kLoginPayloadSize] = {};
    // The source is told kLoginBlockSize and not the whole buffer, which keeps it out of the tail
    // where the hardware number is written next.
    if (source.MakeLoginBlock(accountText, passwordText, block, kLoginBlockSize) != 0) return {};
    std::memcpy(block + kLoginBlockSize, &hardware, sizeof hardware);
    return std::string(block, sizeof block);
}

// Builds "name label state", where the label is text 3003200. The state is an index into the
// table, so state 0 gives text 3003203 and state 2 gives 3003201. A state outside 0 to 3 adds no
// text, and the line then ends after the label and its space.
std::string LineItemTextUtf8(const char* codePageName, int state) {
    static const int kStateTexts[4] = {3003203, 3003202, 3003201, 3003204};
    std::string text = ui::CodePageString(codePageName).c_str();
    text += " ";
    text += GetErrorTextUtf8(3003200);
    text += " ";
    if (state >= 0 && state < 4) text += GetErrorTextUtf8(kStateTexts[state]);
    return text;
}

// ---- Login

bool ShowLoginScreen() {
    CEGUI::Window* login = ui::FindWindow(kLogin);
    if (!login) return false;
    login->show();
    BindClicked("LKYX", &OnQuitGame);
    BindClicked("JRYX", &OnLoginButton);
    BindClicked("XJP", &OnNothing);
    for (const char* edit : {kAccountEdit, kPasswordEdit})
        SubscribeEventIfAbsent(ui::FindWindow(edit), CEGUI::Window::EventCharacterKey,
                               CEGUI::Event::Subscriber(&OnLoginEditKey));
    // The account edit gets the focus first; when a remembered name is filled in below, the focus
    // moves on to the password, which is then the one field left to type.
    Activate(kAccountEdit);

    const bool remember = IsTrue(ReadSetting("IsSaveLoginName"));
    if (remember) {
        const std::string name = ReadSetting("LoginName");
        CEGUI::Window* account = ui::FindWindow(kAccountEdit);
        if (!name.empty() && account) {
            account->setText(ui::Utf8String(name.c_str()));
            Activate(kPasswordEdit);
        }
    }
    if (auto* box = dynamic_cast<CEGUI::ToggleButton*>(ui::FindWindow(kRemember))) box->setSelected(remember);
    if (CEGUI::Window* servers = ui::FindWindow("Login/Svr")) servers->hide();
    return true;
}

bool HideLoginScreen() {
    CEGUI::Window* login = ui::FindWindow(kLogin);
    if (!login) return false;
    login->hide();
    for (const char* name : {"LKYX", "JRYX", "XJP", kAccountEdit})
        ResetAllEventFunctions(name);
    return true;
}

// Shared by the login button and by Enter in the password edit. The arguments are not read, so it
// can be called with those of either event.
bool OnLoginButton(const CEGUI::EventArgs&) {
    SendLoginRequest(false);
    // The account is remembered at the click, whether or not the login succeeds.
    const auto* box = dynamic_cast<CEGUI::ToggleButton*>(ui::FindWindow(kRemember));
    CEGUI::Window* account = ui::FindWindow(kAccountEdit);
    if (box && account) StoreLoginSettings(box->isSelected(), account->getText().c_str());
    return true;
}

// Reads both edits afresh at each call, so a repeated login sends what the edits hold at that
// moment. The flag again changes nothing but the message number: 0x40002 instead of 0x40001.
void SendLoginRequest(bool again) {
    if (!CEGUI::WindowManager::getSingletonPtr()) return;
    CEGUI::Window* account = ui::FindWindow(kAccountEdit);
    CEGUI::Window* password = ui::FindWindow(kPasswordEdit);
    if (!account || !password) return;
    NetLoginBlockSource source;
    const std::string payload =
        BuildLoginPayload(source, account->getText(), password->getText(), CUtility::GetMacAddress());
    // The account is not written to the debug log: the log travels with crash reports.
    if (payload.size() != size_t(kLoginPayloadSize)) {
        DebugPrint("the login block could not be built\n");
        return;
    }
    if (pNet) pNet->SendMsg(again ? 0x40002 : 0x40001, 0, payload.data(), int32_t(payload.size()));
}

// Codepoint 9 is Tab and 13 is Enter. Tab swaps the focus between the two edits, and Enter logs in
// from the password edit but does nothing in the account edit. Both are reported as handled; every
// other character returns false and is left to the edit.
bool OnLoginEditKey(const CEGUI::EventArgs& args) {
    const auto& key = static_cast<const CEGUI::KeyEventArgs&>(args);
    const bool inAccount = key.window && key.window->getName() == kAccountEdit;
    const bool inPassword = key.window && key.window->getName() == kPasswordEdit;
    if (key.codepoint == 9) {
        if (inAccount)
            Activate(kPasswordEdit);
        else if (inPassword)
            Activate(kAccountEdit);
        return true;
    }
    if (key.codepoint == 13) {
        if (inPassword) OnLoginButton(args);
        return true;
    }
    return false;
}

void ClearPasswordEdit() {
    if (CEGUI::Window* password = ui::FindWindow(kPasswordEdit)) password->setText("");
}

void OnQuitGameButton() {
    // The close is requested as a pending action, so this handler does not itself tear down the
    // window whose event it is serving.
    if (pGameCtrl) pGameCtrl->SetPendingAction(PENDING_CLOSE_WINDOW);
}

// ---- Lines

bool ShowServerLines() {
    CEGUI::Window* screen = ui::FindWindow(kLineScreen);
    if (!screen) return false;
    CEGUI::Listbox* list = LineList();
    if (list) list->resetList();
    if (pGameCtrl && !pGameCtrl->m_mapLines.empty() && list) {
        for (const auto& [position, line] : pGameCtrl->m_mapLines) {
            // The buffer is one byte longer than the field and zeroed, so a name that fills szName
            // completely still ends with a terminator.
            char name[sizeof line->szName + 1] = {};
            std::memcpy(name, line->szName, sizeof line->szName);
            list->addItem(new CEGUIListboxRichTextItem(ui::Utf8String(LineItemTextUtf8(name, line->cState).c_str()),
                                                       CEGUI::uint(position), true));
        }
        // The first row is selected and "1" is stored by hand, so the enter button works even if
        // the player never touches the list.
        if (list->getItemCount() > 0) list->setItemSelectState(size_t(0), true);
        list->setUserString(kSelectedLine, "1");
        SubscribeEventIfAbsent(list, CEGUI::Listbox::EventSelectionChanged,
                               CEGUI::Event::Subscriber(&OnServerLineSelected));
        BindClicked("ST/JRYX", &OnServerLineEnter);
    }
    BindClicked("ST/FHSC", &OnServerLineBack);
    BindClicked("ST/LKYX", &OnQuitGame);
    screen->show();
    if (!screen->isUserStringDefined(kSelectedLine)) screen->setUserString(kSelectedLine, "1");
    return true;
}

bool HideServerLineScreen() {
    CEGUI::Window* screen = ui::FindWindow(kLineScreen);
    if (!screen) return false;
    screen->hide();
    for (const char* name : {"SR/SCJS", "SR/XYB"})
        ResetAllEventFunctions(name);
    return true;
}

// Records the selected row in the list's user string, counting from 1. With no row selected it
// stores 0, which OnServerLineEnter turns into -1 and refuses.
bool OnServerLineSelected(const CEGUI::EventArgs&) {
    CEGUI::Listbox* list = LineList();
    if (!list) return true;
    int selected = 0;
    // The smaller of the two counts keeps the index inside the list and also keeps rows without a
    // line in m_mapLines from being chosen.
    const size_t count = std::min(list->getItemCount(), size_t(LineCount()));
    for (size_t i = 0; i < count; ++i)
        if (list->getListboxItemFromIndex(i)->isSelected()) selected = int(i) + 1;
    list->setUserString(kSelectedLine, std::to_string(selected).c_str());
    return true;
}

// Asks the server for the chosen line. The stored "3" becomes position 2, and the line with key 2
// supplies the id that is sent. The comma in the first two returns reports the assertion and still
// returns true, so the click counts as handled.
bool OnServerLineEnter(const CEGUI::EventArgs&) {
    if (!pGameCtrl) return pErrorReporter->ReportAssert("pGameCtrl", __FILE__, __LINE__, false), true;
    if (!pNet) return pErrorReporter->ReportAssert("pNet", __FILE__, __LINE__, false), true;
    CEGUI::Listbox* list = LineList();
    int position = -1;
    // The position stays -1 when the list or its user string is missing. Text that is not a number
    // gives 0 from atoi and so ends at -1 as well.
    if (list && list->isUserStringDefined(kSelectedLine))
        position = std::atoi(list->getUserString(kSelectedLine).c_str()) - 1;
    auto line = pGameCtrl->m_mapLines.find(position);
    // This test also covers an empty line map; the iterator must not be followed before it has
    // passed.
    if (position < 0 || position >= LineCount() || line == pGameCtrl->m_mapLines.end()) {
        DebugPrintUtf8("目前线服务器的个数为0.可能是当机或是已关闭,请与服务器组的成员联系!\n");
        return true;
    }
    pGameCtrl->m_nLineIndex = position;
    pNet->SendMsg(0x110003, line->second->nId, nullptr, 0);
    SetPKModeButtons(1);
    return true;
}

bool OnServerLineBack(const CEGUI::EventArgs&) {
    if (pNet) pNet->SendMsg(0x110008, 0, nullptr, 0);
    CGameControl::ChangeGameState(GameStateId::SelectRole);
    return true;
}

// ---- Role selection

bool ShowRoleSlots() {
    CEGUI::Window* screen = ui::FindWindow(kRoleScreen);
    if (!screen) return false;
    for (int slot = 1; slot <= kRoleSlots; ++slot) {
        const std::string base = "SR/JS" + std::to_string(slot);
        BindClicked((base + "/BUT").c_str(), &OnRoleSlotButton);
        // Every empty slot creates a role, the first one too.
        BindClicked((base + "/CJJS").c_str(), &OnCreateRoleSlot);
    }
    BindClicked("SR/XYB", &OnEnterGameButton);
    BindClicked("SR/FHSC", &OnRoleSelectBack);
    BindClicked("SR/LKYX", &OnQuitGame);
    BindClicked("SR/SCJS", &OnDeleteRoleButton);
    BindTurnButtons("SR/LEFT", "SR/RIGHT");
    screen->show();
    if (!pGameCtrl) return pErrorReporter->ReportAssert("pGameCtrl && pObjectMgr && pUtl", __FILE__, __LINE__, false);

    const int count = int(pGameCtrl->m_vecRoles.size());
    // An index of -1 asks for the last role in the list; SendCreateRoleRequest leaves it behind so
    // that a role just appended is the one selected. With two roles -1 becomes 1. With none it
    // stays -1 and the next line makes it 0, as it does with an index left over from a longer
    // list.
    if (pGameCtrl->m_nRoleIndex == -1) pGameCtrl->m_nRoleIndex = count - 1;
    if (pGameCtrl->m_nRoleIndex < 0 || pGameCtrl->m_nRoleIndex >= count) pGameCtrl->m_nRoleIndex = 0;
    for (int slot = 1; slot <= kRoleSlots; ++slot) {
        const std::string base = "SR/JS" + std::to_string(slot);
        auto text = [&](int k) { return ui::FindWindow((base + "/TX" + std::to_string(k)).c_str()); };
        if (slot <= count) {
            const RoleRecord* role = pGameCtrl->m_vecRoles[size_t(slot - 1)];
            // One byte more than the field, for the terminator of a name that uses all of szName.
            char name[sizeof role->szName + 1] = {};
            std::memcpy(name, role->szName, sizeof role->szName);
            std::string map;
            GetMapNameByIndex(role->nMapIndex, map);
            if (CEGUI::Window* w = text(1)) w->setText(ui::CodePageString(name));
            if (CEGUI::Window* w = text(2)) w->setText(LevelText(role->byLevel));
            // The low byte of nJob alone names the job; the higher bits are masked off before the
            // lookup.
            if (CEGUI::Window* w = text(3)) w->setText(ui::Utf8String(GetJobName(role->nJob & 0xFF)));
            if (CEGUI::Window* w = text(4)) w->setText(ui::Utf8String(map.c_str()));
            ApplyRoleSlotLook(slot, slot - 1 == pGameCtrl->m_nRoleIndex);
            if (slot - 1 == pGameCtrl->m_nRoleIndex && gpGameUIWnd) gpGameUIWnd->ShowRolePreviewModel(*role, 1001);
        } else {
            // An empty slot must be cleared explicitly, because the windows keep the texts and
            // look of a role that stood there at an earlier showing.
            for (int k = 1; k <= 5; ++k)
                if (CEGUI::Window* w = text(k)) w->setText("");
            if (CEGUI::Window* frame = ui::FindWindow(base.c_str())) frame->setAlpha(0.2f);
            if (CEGUI::Window* button = ui::FindWindow((base + "/BUT").c_str())) button->hide();
            if (CEGUI::Window* create = ui::FindWindow((base + "/CJJS").c_str())) create->show();
            if (CEGUI::Window* w = text(1)) w->setEnabled(false);
        }
    }
    return true;
}

bool HideRoleSelectScreen() {
    CEGUI::Window* screen = ui::FindWindow(kRoleScreen);
    if (!screen) return false;
    screen->hide();
    return true;
}

// Takes a slot from 1 and stores it as an index from 0. The index is stored even for a slot
// without a role; OnEnterGameButton checks it against the list again before it sends anything.
void SelectRoleSlot(int slot) {
    if (!pGameCtrl || slot < 1 || slot > kRoleSlots) return;
    pGameCtrl->m_nRoleIndex = slot - 1;
    // The look is applied to filled slots alone, since ApplyRoleSlotLook hides the create button
    // that an empty slot needs.
    const int filled = std::min(int(pGameCtrl->m_vecRoles.size()), kRoleSlots);
    for (int i = 1; i <= filled; ++i)
        ApplyRoleSlotLook(i, i == slot);
    if (slot <= filled && gpGameUIWnd)
        gpGameUIWnd->ShowRolePreviewModel(*pGameCtrl->m_vecRoles[size_t(slot - 1)], 1001);
}

bool OnEnterGameButton(const CEGUI::EventArgs&) {
    if (!ui::FindWindow(kRoleScreen) || !pGameCtrl || !pNet) return true;
    const int index = pGameCtrl->m_nRoleIndex;
    // The index may be 0 while the list is empty, so the range has to be tested before the role is
    // read.
    if (index < 0 || index >= int(pGameCtrl->m_vecRoles.size())) return true;
    pNet->SendMsg(0x110005, pGameCtrl->m_vecRoles[size_t(index)]->nId, nullptr, 0);
    return true;
}

bool OnRoleSelectBack(const CEGUI::EventArgs&) {
    // The way back passes through ReLoginFromSel before Login, in the same order as in
    // OnCreateRoleBack.
    CGameControl::ChangeGameState(GameStateId::ReLoginFromSel);
    CGameControl::ChangeGameState(GameStateId::Login);
    return true;
}

// Deletes nothing itself: it opens the confirmation dialog, and OnDeleteRoleAnswer acts on the
// player's reply.
bool OnDeleteRoleButton(const CEGUI::EventArgs&) {
    if (gpGUI)
        gpGUI->ShowCommonDialog(GetErrorText(3000207), GetErrorText(3000001), &OnDeleteRoleAnswer, true, false, nullptr,
                                false);
    return true;
}

void OnDeleteRoleAnswer(int32_t answer, CEGUI::Window*, void*) {
    // Answer 0 is the one that goes on with the deletion; any other value leaves the role alone.
    if (answer != 0 || !pGameCtrl || !pNet) return;
    // Only a selected role inside the list is deleted.
    const RoleRecord* role = pGameCtrl->GetSelectedRole();
    if (!role || role->nId <= 0) return;
    pNet->SendMsg(0x110007, role->nId, nullptr, 0);
    // Once the role has left the list, the old index could point past the end or at another role,
    // so the selection returns to the first one.
    pGameCtrl->m_nRoleIndex = 0;
}

// ---- Turning the preview

int32_t gRolePreviewTurn = 0;

namespace {

// The preview shown is the local player; its frame step turns it while the mode is 3 or 4.
CPlayer* PreviewPlayer() {
    return pObjectMgr ? dynamic_cast<CPlayer*>(pObjectMgr->GetMe().get()) : nullptr;
}

// The mode is kept in gRolePreviewTurn even when no preview player exists; a mode of 0 stops the
// turning.
void SetPreviewTurn(int32_t mode) {
    gRolePreviewTurn = mode;
    if (CPlayer* player = PreviewPlayer()) player->SetTurnMode(mode);
}

} // namespace

bool OnTurnLeftPressed(const CEGUI::EventArgs&) {
    SetPreviewTurn(kTurnLeft);
    return true;
}

bool OnTurnRightPressed(const CEGUI::EventArgs&) {
    SetPreviewTurn(kTurnRight);
    return true;
}

bool OnTurnReleased(const CEGUI::EventArgs&) {
    SetPreviewTurn(0);
    return true;
}

// ---- Role creation

namespace {

const char* const kCreateScreen = "CR";
const char* const kAppearance = "CR/GXHSZ/DLG";
const char* const kNameEdit = "EDT/CR/JSNC";
const char* const kMaleButton = "CR/NAN";
const char* const kFemaleButton = "CR/NV";

// The pickers' values followed by the female and the male choice (1-based); kept for the whole run.
int32_t gFacePicker[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 1};
// The first length - 2 cells are values and the last two are choices. For a male with hair choice
// 3, cell 11 holds 3 and the value is cell 2, which is 21002. The female choice sits in cell 10,
// so each sex keeps its own while the screen is open.
int32_t gHairPicker[12] = {21000, 21001, 21002, 21003, 21004, 21005, 21006, 21007, 21008, 21009, 1, 1};
int32_t gUpperPicker[5] = {24006, 24002, 24003, 1, 1};
int32_t gLowerPicker[5] = {27006, 27002, 27003, 1, 1};
// Matches are found by choice and not by value, so these two tables must keep the order of the
// garment pickers: upper choice 1 is 24006 and brings 32006.
const int32_t kUpperMatches[3] = {32006, 32002, 32003};
const int32_t kLowerMatches[3] = {33006, 33002, 33003};

// Ties a picker window to its array; length counts the whole array, the two choice cells included.
struct Picker {
    const char* window;
    int32_t* values;
    int length;
};
// The order matters beyond this table. Index 0 is treated as the face, the loops from 1 to 3 load
// item meshes, and the arrow tables and kParts use the same index.
const Picker kPickers[] = {
    {kFacePicker, gFacePicker, 12},
    {kHairPicker, gHairPicker, 12},
    {kUpperPicker, gUpperPicker, 5},
    {kLowerPicker, gLowerPicker, 5},
};
// The arrows of face, hair, upper and lower garment, in the order of kPickers.
const char* const kPrevArrows[] = {"CR/XZ/BQ", "CR/XZ/FX", "CR/XZ/SZ", "CR/XZ/XZ"};
const char* const kNextArrows[] = {"CR/XY/BQ", "CR/XY/FX", "CR/XY/SZ", "CR/XY/XZ"};

// Gives null until AttachPickerData has hung the array on the window. The arrays have static
// storage, so the pointers stay valid for the whole run and the windows do not own them.
int32_t* PickerData(const char* picker) {
    CEGUI::Window* window = ui::FindWindow(picker);
    return window ? static_cast<int32_t*>(window->getUserData()) : nullptr;
}

// The pickers' arrays become their windows' user data on the first entry of the screen; every entry starts both
// sexes' choices again from the first value.
void AttachPickerData() {
    for (const Picker& picker : kPickers) {
        CEGUI::Window* window = ui::FindWindow(picker.window);
        if (!window) continue;
        // The values are hung once and left in place later, but the two choices are reset on every
        // call, so nothing chosen in an earlier visit carries over.
        if (!window->getUserData()) window->setUserData(picker.values);
        auto* data = static_cast<int32_t*>(window->getUserData());
        data[picker.length - 2] = data[picker.length - 1] = 1;
    }
}

int PickerIndex(const char* picker) {
    // Compares the text and not the pointer, so a name held in another string finds its picker
    // too; -1 means that there is no such picker.
    for (int i = 0; i < 4; ++i)
        if (std::strcmp(kPickers[i].window, picker) == 0) return i;
    return -1;
}

// The picker after an arrow: its picture, and the preview's part for hair and garments.
void RefreshPickerAfterStep(int index) {
    const Picker& picker = kPickers[index];
    if (index == 0) {
        RefreshCreateRoleLook(picker.window);
        ApplyCreateRoleFace();
        return;
    }
    // This has to run first, because it stores the mesh_filename that is read below. When the item
    // is not found the string keeps its earlier value, and that mesh is the one set.
    LoadRolePreview(picker.window, picker.length);
    CPlayer* player = PreviewPlayer();
    CEGUI::Window* window = ui::FindWindow(picker.window);
    if (!player || !window || !window->isUserStringDefined("mesh_filename")) return;
    // Hair is part 2; each garment brings its matching second piece (upper 4 with 6, lower 5 with 7).
    static const int32_t kParts[4][2] = {{0, 0}, {2, 0}, {4, 6}, {5, 7}};
    player->SetPart(kParts[index][0], window->getUserString("mesh_filename").c_str());
    const int choice = CreateRoleChoice(picker.window);
    // Hair has index 1 and brings no second piece. The range test protects the three-entry match
    // tables, as the choice is 0 when the picker has no data.
    if (index >= 2 && choice >= 1 && choice <= 3)
        player->SetPartById(kParts[index][1], (index == 2 ? kUpperMatches : kLowerMatches)[choice - 1], false);
    player->PlayMotion(1001, 1, true, 0);
}

bool OnPickerArrow(const CEGUI::EventArgs& args) {
    const CEGUI::Window* arrow = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    if (!arrow) return true;
    // One handler serves the eight arrows: the position of the sender's name in the two tables
    // tells both the picker and the direction.
    for (int i = 0; i < 4; ++i) {
        const bool previous = arrow->getName() == kPrevArrows[i];
        const bool next = arrow->getName() == kNextArrows[i];
        if (!previous && !next) continue;
        if (next)
            NextCreateRoleChoice(kPickers[i].window, kPickers[i].length);
        else
            PrevCreateRoleChoice(kPickers[i].window, kPickers[i].length);
        RefreshPickerAfterStep(i);
    }
    return true;
}

bool OnMaleClicked(const CEGUI::EventArgs&) {
    OnMaleButton();
    return true;
}

bool OnFemaleClicked(const CEGUI::EventArgs&) {
    OnFemaleButton();
    return true;
}

bool OnCreateClicked(const CEGUI::EventArgs&) {
    SendCreateRoleRequest();
    return true;
}

bool OnCreateBackClicked(const CEGUI::EventArgs&) {
    OnCreateRoleBack();
    return true;
}

// The pressed button is disabled and the other enabled, so the current sex cannot be clicked
// again. The order below matters: the flag decides which choice, picture and mesh the refreshes
// read, and the face is applied after the model has been switched, so that it lands on the new
// one.
void SetSex(bool male) {
    CEGUI::Window* pressed = ui::FindWindow(male ? kMaleButton : kFemaleButton);
    CEGUI::Window* other = ui::FindWindow(male ? kFemaleButton : kMaleButton);
    if (pressed) pressed->disable();
    if (other) other->enable();
    CEGUI::Window* parent = pressed ? pressed->getParent() : nullptr;
    // IsCreateRoleMale reads this flag from the kAppearance window, so the sex buttons must be
    // direct children of that window.
    if (parent) parent->setUserString("sex_flag", male ? "male" : "female");
    RefreshCreateRoleLook(kFacePicker);
    for (int i = 1; i < 4; ++i)
        LoadRolePreview(kPickers[i].window, kPickers[i].length);
    // The model shows default garments until an arrow is used; the pickers keep their choices.
    if (CPlayer* player = CGameUIWnd::ShowPreviewPlayer(male)) {
        player->SetDefaultParts(false);
        ApplyCreateRoleFace();
    }
}

} // namespace

// Anything but a stored "male" counts as female, including a missing window or a flag not yet set.
bool IsCreateRoleMale() {
    CEGUI::Window* dialog = ui::FindWindow(kAppearance);
    return dialog && dialog->isUserStringDefined("sex_flag") && dialog->getUserString("sex_flag") == "male";
}

int CreateRoleChoice(const char* picker) {
    const int index = PickerIndex(picker);
    const int32_t* data = PickerData(picker);
    if (index < 0 || !data) return 0;
    // The last cell is the male choice and the one before it the female. In an array of 5 these
    // are cells 4 and 3.
    return data[kPickers[index].length - (IsCreateRoleMale() ? 1 : 2)];
}

int32_t CreateRoleValue(const char* picker) {
    const int index = PickerIndex(picker);
    const int32_t* data = PickerData(picker);
    const int choice = CreateRoleChoice(picker);
    // The upper bound is length - 2, so a choice can never make one of the two choice cells be
    // returned as a value. For a garment picker of length 5 the valid choices are 1 to 3. The
    // result 0 stands for no value.
    if (index < 0 || !data || choice < 1 || choice > kPickers[index].length - 2) return 0;
    return data[choice - 1];
}

// Every entry starts with the female model. The picker arrays are attached first and the flag is
// set before the refreshes at the end, because those read both to find their pictures and meshes.
void ShowCreateRoleScreen() {
    CEGUI::Window* screen = ui::FindWindow(kCreateScreen);
    if (!screen) return;
    AttachPickerData();
    if (CEGUI::Window* female = ui::FindWindow(kFemaleButton)) female->disable();
    if (CEGUI::Window* male = ui::FindWindow(kMaleButton)) male->enable();
    BindClicked(kMaleButton, &OnMaleClicked);
    BindClicked(kFemaleButton, &OnFemaleClicked);
    BindClicked("CR/WCCJ", &OnCreateClicked);
    BindClicked("CR/LKYX", &OnQuitGame);
    for (int i = 0; i < 4; ++i) {
        BindClicked(kPrevArrows[i], &OnPickerArrow);
        BindClicked(kNextArrows[i], &OnPickerArrow);
    }
    BindClicked("CR/FHSC", &OnCreateBackClicked);
    BindTurnButtons("CR/LEFT", "CR/RIGHT");
    CEGUI::Window* male = ui::FindWindow(kMaleButton);
    CEGUI::Window* name = ui::FindWindow(kNameEdit);
    if (male && name && ui::FindWindow(kFemaleButton)) {
        if (CEGUI::Window* parent = male->getParent()) parent->setUserString("sex_flag", "female");
        name->setText("");
        ui::SetProperty(male, "PushedImage", "set:LoginUI image:NAN3");
        // The female model is the preview with its default parts; the male one is hidden.
        if (CPlayer* player = CGameUIWnd::ShowPreviewPlayer(false)) player->SetDefaultParts(false);
    }
    screen->show();
    RefreshCreateRoleLook(kFacePicker);
    for (int i = 1; i < 4; ++i)
        LoadRolePreview(kPickers[i].window, kPickers[i].length);
}

bool HideRoleCreateScreen() {
    CEGUI::Window* screen = ui::FindWindow(kCreateScreen);
    if (!screen) return false;
    screen->hide();
    for (const char* button : {kFemaleButton, kMaleButton, "CR/WCCJ", "CR/LKYX"})
        ResetAllEventFunctions(button);
    // The handlers are dropped while the screen is hidden; ShowCreateRoleScreen binds the arrows
    // again on the next entry.
    for (int i = 0; i < 4; ++i) {
        ResetAllEventFunctions(kPrevArrows[i]);
        ResetAllEventFunctions(kNextArrows[i]);
    }
    return true;
}

void OnMaleButton() {
    SetSex(true);
}

void OnFemaleButton() {
    SetSex(false);
}

// Steps the current sex's choice and wraps around. With length 12 the choices run from 1 to 10, so
// 9 becomes 10 and 10 becomes 1. A value outside the range also restarts at 1. The length must be
// that of the whole array, or the wrong cell is changed.
void NextCreateRoleChoice(const char* picker, int length) {
    int32_t* data = PickerData(picker);
    if (!data) return (void)pErrorReporter->ReportAssert("pData", __FILE__, __LINE__, false);
    int32_t& choice = data[length - (IsCreateRoleMale() ? 1 : 2)];
    choice = choice >= length - 2 || choice < 1 ? 1 : choice + 1;
}

void PrevCreateRoleChoice(const char* picker, int length) {
    int32_t* data = PickerData(picker);
    if (!data) return (void)pErrorReporter->ReportAssert("pData", __FILE__, __LINE__, false);
    int32_t& choice = data[length - (IsCreateRoleMale() ? 1 : 2)];
    // The mirror of NextCreateRoleChoice: with length 5, choice 3 becomes 2 and 1 wraps to 3, and
    // a value outside the range goes to the last choice.
    choice = choice <= 1 || choice > length - 2 ? length - 2 : choice - 1;
}

// Shows the picture of the current face choice. A single static holds the count for the whole
// function, which suits one picker; the calls in this code pass the face picker.
void RefreshCreateRoleLook(const char* picker) {
    CEGUI::Window* window = ui::FindWindow(picker);
    if (!window || !gpGUI) return;
    char file[32];
    // Here and in the mesh name male is 0 and female 1, the reverse of nSex in the record sent to
    // the server.
    CUtility::FormatSexIconTexture(file, IsCreateRoleMale() ? 0 : 1, 1001, CreateRoleValue(picker));
    // The picture shown holds one count of its imageset; the one it replaces gives its count back.
    static ui::Imageset* shown = nullptr;
    try {
        // The new imageset is taken before the old one is released, so choosing the same picture
        // again does not let its count fall to zero in between.
        ui::Imageset* set = gpGUI->LoadImageset(file, 1, 1);
        if (!set) return;
        CEGUI::String image;
        ui::SetProperty(window, "Image", gpGUI->MakeImageString(image, file, 0, 0));
        if (shown) gpGUI->ReleaseImageset(shown);
        shown = set;
    } catch (const std::exception& error) {
        // A missing or broken picture leaves the picker as it was.
        DebugPrint("face picture %s: %s\n", file, error.what());
    }
}

// Looks up the item of the current choice, stores its mesh name on the picker window and shows its
// icon. It does not touch the model; RefreshPickerAfterStep reads the stored name and sets the
// part.
void LoadRolePreview(const char* picker, int length) {
    CEGUI::Window* window = ui::FindWindow(picker);
    if (!window || !ui::FindWindow(kAppearance)) return;
    if (!PickerData(picker)) return (void)pErrorReporter->ReportAssert("pData", __FILE__, __LINE__, false);
    (void)length;
    const int32_t itemId = CreateRoleValue(picker);
    const std::unique_ptr<ItemInfo> info(ReadItemInfo(itemId));
    if (!info) {
        // A catalogue without the item is the data's fault: logged, and the picker keeps its picture.
        DebugPrintUtf8(("物品数据错误,RES中未找到此样物品 " + std::to_string(itemId) + "\n").c_str());
        return;
    }
    char mesh[32];
    CUtility::FormatSexPartMeshName(mesh, IsCreateRoleMale() ? 0 : 1, info->phyle, info->part, info->meshId);
    // Stored before the icon is looked up, so an item without a picture still supplies its mesh.
    window->setUserString("mesh_filename", mesh);
    DebugPrint("%s\n", mesh);
    // Each picker holds one count of the picture it shows.
    static std::map<std::string, ui::Imageset*> shown;
    // With phyle 1, part 2 and meshId 3 the file is S1_2_3.dds, and its imageset is fetched below
    // as S1_2_3.dds.FI.
    const std::string file = "S" + std::to_string(info->phyle) + "_" + std::to_string(info->part) + "_" +
                             std::to_string(info->meshId) + ".dds";
    const CEGUI::String image = GetItemIconImage(file.c_str());
    if (image.empty()) return;
    ui::SetProperty(window, "Image", image);
    // The key is the picker's name as text. A picker seen for the first time gets a null entry, so
    // there is nothing to release for it.
    ui::Imageset*& held = shown[picker];
    if (held && gpGUI) gpGUI->ReleaseImageset(held);
    held = ui::ImagesetManager::Get((file + ".FI").c_str());
}

void ApplyCreateRoleFace() {
    // The face texture of the current choice on the model's head (model number 1001).
    const int32_t face = CreateRoleValue(kFacePicker);
    // The shift binds tighter than the OR, so the model number fills the upper half and the face
    // the lower 16 bits: face 3 gives 65601536 + 3 = 65601539. A face of 0 means that no choice
    // could be read, and the head is left as it is.
    if (CPlayer* player = PreviewPlayer(); player && face > 0) player->SetPartById(9, 1001 << 16 | face, false);
}

// Shortens a name to at most limit bytes without splitting a two-byte character. A byte from 0x81
// to 0xFE takes the next byte with it, unless it is the last one. For "A" followed by two
// double-byte characters, limit 4 gives 3 bytes, because the second pair would end at 5.
std::string CutCodePageName(const std::string& name, size_t limit) {
    size_t at = 0;
    while (at < name.size()) {
        const unsigned char lead = static_cast<unsigned char>(name[at]);
        const size_t length = lead >= 0x81 && lead <= 0xFE && at + 1 < name.size() ? 2 : 1;
        if (at + length > limit) break;
        at += length;
    }
    return name.substr(0, at);
}

// Collects the name and the current sex's choices into the message record, which starts zeroed so
// that unused name bytes are 0. A name as long as szName leaves no terminator, so readers must go
// by the field's size.
CreateRoleRecord BuildCreateRoleRecord(const std::string& codePageName) {
    CreateRoleRecord record{};
    const std::string cut = CutCodePageName(codePageName, sizeof record.szName);
    std::memcpy(record.szName, cut.data(), cut.size());
    // In the record male is 1 and female 0, unlike the 0 and 1 passed when picture and mesh names
    // are formatted.
    record.nSex = IsCreateRoleMale() ? 1 : 0;
    record.nModel = 1001;
    record.nFace = CreateRoleValue(kFacePicker);
    record.nHair = CreateRoleValue(kHairPicker);
    record.nUpper = CreateRoleValue(kUpperPicker);
    record.nLower = CreateRoleValue(kLowerPicker);
    const int upper = CreateRoleChoice(kUpperPicker), lower = CreateRoleChoice(kLowerPicker);
    // The matching piece is derived from the choice, not read from the model, so it is right even
    // while the model still wears its default garments. A choice outside 1 to 3 gives 0.
    record.nUpperMatch = upper >= 1 && upper <= 3 ? kUpperMatches[upper - 1] : 0;
    record.nLowerMatch = lower >= 1 && lower <= 3 ? kLowerMatches[lower - 1] : 0;
    return record;
}

void SendCreateRoleRequest() {
    CEGUI::Window* edit = ui::FindWindow(kNameEdit);
    if (!edit) return;
    const std::string utf8 = edit->getText().c_str();
    // The banned words are kept in the game code page, and so is the name on the wire.
    const std::string codePage = ui::ToCodePage(edit->getText());
    // An empty name and a name with a banned word get the same tip, and nothing is sent. The test
    // runs on the converted text, so a name that converts to nothing is refused too.
    if (codePage.empty() || (pUtl && pUtl->ContainsBannedWord(codePage))) {
        ShowServerTip(3000348, nullptr, 0);
        return;
    }
    DebugPrintUtf8(("昵称:" + utf8 + "\n").c_str());
    const CreateRoleRecord record = BuildCreateRoleRecord(codePage);
    if (pNet) pNet->SendMsg(0x110006, 0, &record, int32_t(sizeof record));
    // Makes the next ShowRoleSlots select the last role of the list. It is set on sending, without
    // waiting for the server's answer.
    if (pGameCtrl) pGameCtrl->m_nRoleIndex = -1;
}

// With at least one role there is a selection screen to return to; without one the way back leads
// to the login.
void OnCreateRoleBack() {
    if (pGameCtrl && !pGameCtrl->m_vecRoles.empty()) {
        CGameControl::ChangeGameState(GameStateId::SelectRole);
        return;
    }
    CGameControl::ChangeGameState(GameStateId::ReLoginFromSel);
    CGameControl::ChangeGameState(GameStateId::Login);
}
