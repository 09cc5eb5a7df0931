/*
 * Handles the slavery entries of the friend window and the texts of the communion table.
 * InitSlaveryPanel binds the clicks; most handlers take the selected friend's id, and the buy and
 * release entries ask through the common dialog before anything is sent. The id travels through
 * the dialog as its user data, and the callback turns it back into a number. Communion texts come
 * from one shared read-only database that is opened on first need and stays open for later reads.
 */
#include "gameui/SlaveryPanel.h"

#include "gameui/FriendList.h"
#include "gameui/LoginScreens.h"
#include "net/NetMgr.h"
#include "gameui/ServerTip.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/TextConv.h"
#include "core/Utility.h"
#include "net/NetMgr.h"
#include "shell/GameControl.h"
#include "ui/OgreCegui.h"

#include <CEGUI/CEGUI.h>

#include <cstring>
#include <string>

namespace {

constexpr uint32_t kBuy = 0x240012;
constexpr uint32_t kNickname = 0x240013;
constexpr uint32_t kBuyFree = 0x240014;
constexpr uint32_t kCommunionToSlave = 0x240016;
constexpr uint32_t kCommunionToMaster = 0x240017;
constexpr size_t kNicknameBytes = 16;
const char* const kNicknameDialog = "DLG/InputSlaveryName";

// A function-local static is built on first use, so no reader depends on the start-up order of
// other files.
CDcDatabase& SlaveryDb() {
    static CDcDatabase database;
    return database;
}

// Empty: the data file of the client's folders.
std::string& SlaveryPath() {
    static std::string path;
    return path;
}

bool OpenSlaveryDb() {
    CDcDatabase& database = SlaveryDb();
    // An open database wins over a changed path, which is why UseSlaveryFileForTest closes it
    // first. Otherwise a set path is the sole candidate; without one, the working folder is tried
    // before ./media.
    if (database.IsOpen()) return true;
    if (!SlaveryPath().empty()) return database.Open(SlaveryPath().c_str(), DC_OPEN_READONLY, true);
    if (database.Open("Slavery.dc", DC_OPEN_READONLY, false)) return true;
    return database.Open("./media/Slavery.dc", DC_OPEN_READONLY, true);
}

// The next column, GBK in the data file, as UTF-8.
std::string GbkColumn(CDcStatement& statement) {
    const std::string text = statement.GetText();
    const char* converted = CodePageToUtf8(text.c_str(), -1, nullptr);
    return converted ? converted : "";
}

void Send(uint32_t id, int32_t param, const void* data = nullptr, int32_t length = 0) {
    if (pNet) pNet->SendMsg(id, param, data, length);
}

// The number itself is stored in the pointer: nothing is allocated, nothing needs freeing, and the
// result must not be dereferenced.
void* AsUserData(int32_t id) {
    return reinterpret_cast<void*>(intptr_t(id));
}

int32_t FromUserData(void* data) {
    return int32_t(reinterpret_cast<intptr_t>(data));
}

void Ask(int32_t textId, DialogCallback callback, void* userData) {
    if (gpGUI)
        gpGUI->ShowCommonDialog(GetErrorText(textId), GetErrorText(3000001), callback, true, true, userData, false);
}

void OnBuyAnswered(int32_t result, CEGUI::Window*, void* userData) {
    // Result 0 is the consent; the callbacks here send nothing on other results.
    if (result != 0 || !pGameCtrl) return;
    // The friend may have left the list while the question was open.
    FriendRecord* record = nullptr;
    pGameCtrl->GetFriendInfo(FromUserData(userData), &record);
    if (!record) return;
    // The price is read when the question is answered, so a change made while it was open is the
    // one sent.
    const int32_t price = record->nPrice;
    Send(kBuy, record->nId, &price, int32_t(sizeof price));
}

bool OnBuyClicked(const CEGUI::EventArgs&) {
    const int32_t id = GetSelectedFriendId();
    if (id == 0) return true;
    HideFriendPopups();
    // The id goes along with the question, so selecting another friend meanwhile does not change
    // who is bought.
    Ask(3001503, &OnBuyAnswered, AsUserData(id));
    return true;
}

void OnBuyFreeAnswered(int32_t result, CEGUI::Window*, void*) {
    if (result == 0) Send(kBuyFree, 0);
}

bool OnBuyFreeClicked(const CEGUI::EventArgs&) {
    HideFriendPopups();
    Ask(3001507, &OnBuyFreeAnswered, nullptr);
    return true;
}

bool OnReleaseClicked(const CEGUI::EventArgs&) {
    const int32_t id = GetSelectedFriendId();
    if (id == 0) return true;
    // The answer goes straight to OnSlaveryAnswer, which sends the id without looking the friend
    // up again.
    Ask(3001507, &MsgSlavery::OnSlaveryAnswer, AsUserData(id));
    HideFriendPopups();
    return true;
}

bool OnRenameClicked(const CEGUI::EventArgs&) {
    // The dialog is not given an id: OnNicknameOk reads the selection when OK is pressed.
    if (CEGUI::Window* dialog = ui::FindWindow(kNicknameDialog)) dialog->show();
    HideFriendPopups();
    return true;
}

// A random communion text of the side the local player writes from.
bool OnCommunionClicked(const CEGUI::EventArgs&) {
    const int32_t selected = GetSelectedFriendId();
    if (selected == 0) return true;
    HideFriendPopups();
    if (!OpenSlaveryDb()) {
        DebugPrint("warning: Slavery.dc cannot be opened: %s\n", SlaveryDb().ErrorMessage());
        return true;
    }
    CDcStatement statement;
    const bool bVal =
        SlaveryDb().Prepare("select id from communion where type=?1 order by random() limit 1", statement);
    if (!bVal) {
        // A data file without its communion table sends nothing; the client goes on.
        DebugPrint("warning: bVal: no communion text can be chosen: %s\n", SlaveryDb().ErrorMessage());
        return true;
    }
    const bool toMaster = GetFriendTab() == kTabMaster;
    // Type 0 rows are those picked on the master tab, type 1 rows those picked otherwise. The
    // value must be bound before Step runs the query.
    statement.BindInt(1, toMaster ? 0 : 1);
    // A table without a row of that type gives -1, and nothing is sent.
    const int32_t id = statement.Step() ? statement.GetInt() : -1;
    if (id < 0) return true;
    // The two messages differ in shape: to the master the text id is the parameter, to a slave the
    // parameter is the player and the text id is the payload.
    if (toMaster)
        Send(kCommunionToMaster, id);
    else
        Send(kCommunionToSlave, selected, &id, int32_t(sizeof id));
    return true;
}

bool OnNicknameOk(const CEGUI::EventArgs&) {
    CEGUI::Window* edit = ui::FindWindow("DLG/Input/edt");
    if (!edit) return true;
    const std::string text = edit->getText().c_str();
    // An empty nickname counts as a banned one.
    if (!pUtl || pUtl->ContainsBannedWord(text)) {
        ShowServerTip(3000348, nullptr, 0);
        return true;
    }
    const int32_t id = GetSelectedFriendId();
    if (id == 0) return true;
    // The check above ran on the full UTF-8 text; the name is cut in the game code page, where the
    // limit counts bytes. The length sent includes the closing zero.
    const std::string nickname = CutCodePageName(ui::ToCodePage(edit->getText()), kNicknameBytes);
    Send(kNickname, id, nickname.c_str(), int32_t(nickname.size() + 1));
    if (CEGUI::Window* dialog = ui::FindWindow(kNicknameDialog)) dialog->hide();
    return true;
}

bool OnNicknameCancel(const CEGUI::EventArgs&) {
    if (CEGUI::Window* dialog = ui::FindWindow(kNicknameDialog)) dialog->hide();
    return true;
}

void Bind(const char* name, bool (*handler)(const CEGUI::EventArgs&)) {
    SubscribeWindowClicked(name, CEGUI::Event::Subscriber(handler));
}

} // namespace

void UseSlaveryFileForTest(const std::string& path) {
    // Closing makes the next OpenSlaveryDb call go through its path choice again instead of
    // returning early.
    SlaveryDb().Close();
    SlaveryPath() = path;
}

bool ReadCommunionText(int32_t id, std::string& title, std::string& content) {
    if (!OpenSlaveryDb()) return false;
    CDcStatement statement;
    if (!SlaveryDb().Prepare("select title, content from communion where id=?1", statement)) {
        DebugPrint("warning: communion text %d: %s\n", id, SlaveryDb().ErrorMessage());
        return false;
    }
    statement.BindInt(1, id);
    // On failure title and content keep what the caller had in them.
    if (!statement.Step()) return false;
    // Each GetText call moves on one column, so these two reads must keep the order of the select
    // list.
    title = GbkColumn(statement);
    content = GbkColumn(statement);
    return true;
}

void InitSlaveryPanel() {
    Bind("Fri/BUY", &OnBuyClicked);
    Bind("Sla/ss", &OnBuyFreeClicked);
    Bind("Sla/sf", &OnReleaseClicked);
    Bind("Sla/xgnc", &OnRenameClicked);
    Bind("Sla/hd", &OnCommunionClicked);
    Bind("DLG/Input/OK", &OnNicknameOk);
    Bind("DLG/Input/Cancel", &OnNicknameCancel);
    if (CEGUI::Window* dialog = ui::FindWindow(kNicknameDialog)) dialog->hide();
}

void MsgSlavery::OnSlaveryAnswer(int32_t result, CEGUI::Window*, void* userData) {
    constexpr uint32_t kAnswer = 0x240019;
    if (result == 0 && pNet) pNet->SendMsg(kAnswer, int32_t(reinterpret_cast<intptr_t>(userData)), nullptr, 0);
}
