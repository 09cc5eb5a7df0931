/*
 * Fills the adventure window from the note database and manages the titles that players wear. A
 * choice in the type list leads to ChooseCategory, which either folds or unfolds a type or fills
 * the title list for a category. Wearing or taking off a title only sends a request and remembers
 * it; ApplyRequestedTitle makes it the current one and redraws what depends on it. Row ids carry
 * the meaning from the lists to the handlers, so both sides have to agree on them. Database text
 * is converted from GBK to UTF-8 on its way into the window.
 */
#include "gameui/Adventure.h"

#include "gameui/CharacterWnd.h"
#include "gameui/ServerTip.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/TextConv.h"
#include "net/NetMgr.h"
#include "panels/AdventnoteDb.h"
#include "shell/GameControl.h"
#include "ui/OgreCegui.h"
#include "ui/RTStringUtil.h"
#include "ui/RichTextItem.h"
#include "world/ObjectManager.h"
#include "world/Player.h"

#include <CEGUI/CEGUI.h>

#include <algorithm>

// The event handlers below are plain functions and reach the module through this object.
UIAdvent gUIAdvent;

namespace {

constexpr int32_t kTitleCategoryGroup = 1;
constexpr int32_t kFirstTitleCategory = 11;

CEGUI::String FromGbk(const std::string& text) {
    const char* converted = CodePageToUtf8(text.c_str(), -1, nullptr);
    return ui::Utf8String(converted ? converted : "");
}

CEGUI::Listbox* List(const char* name) {
    return dynamic_cast<CEGUI::Listbox*>(ui::FindWindow(name));
}

// Integer division groups the categories by tens: 11 / 10 is 1, a title category, while 25 / 10 is
// 2 and is not.
bool IsTitleCategory(int32_t category) {
    return category / 10 == kTitleCategoryGroup;
}

CEGUI::String TitleItemText(const CEGUI::String& title, bool earned) {
    return CEGUI::String(earned ? "#PIC9998|c098487" : "#PIC9997|c595959") + title + "|";
}

bool OnTypeSelected(const CEGUI::EventArgs&) {
    CEGUI::Listbox* list = List("Adventure/TypeList");
    CEGUI::ListboxItem* item = list ? list->getFirstSelectedItem() : nullptr;
    if (!item) return false;
    // The id is copied out before the call, since folding a type rebuilds the list and deletes
    // this item.
    gUIAdvent.ChooseCategory(int32_t(item->getID()));
    return true;
}

// Selecting a title changes nothing yet; WearSelectedTitle reads the selection when the button is
// clicked.
bool OnTitleSelected(const CEGUI::EventArgs&) {
    return true;
}

bool OnTitleBtnClicked(const CEGUI::EventArgs&) {
    return gUIAdvent.WearSelectedTitle();
}

bool OnUnloadBtnClicked(const CEGUI::EventArgs&) {
    gUIAdvent.TakeOffTitle();
    return true;
}

// The shared_ptr ends with this function, so the pointer is good only while another owner holds
// the player: use it at once and do not store it.
CPlayer* LocalPlayer() {
    if (!pObjectMgr) return nullptr;
    std::shared_ptr<CBaseObject> me = pObjectMgr->GetMe();
    return dynamic_cast<CPlayer*>(me.get());
}

} // namespace

UIAdvent::UIAdvent() : UIModule("Adventure") {}

bool UIAdvent::OnCreate() {
    if (!OpenAdventnoteDb()) return false;
    if (!LoadTypes()) return false;
    if (CEGUI::Window* types = ui::FindWindow("Adventure/TypeList"))
        ui::SubscribeEventIfAbsent(types, CEGUI::Listbox::EventSelectionChanged,
                                   CEGUI::Event::Subscriber(&OnTypeSelected));
    if (CEGUI::Window* titles = ui::FindWindow("Adventure/TitleList"))
        ui::SubscribeEventIfAbsent(titles, CEGUI::Listbox::EventSelectionChanged,
                                   CEGUI::Event::Subscriber(&OnTitleSelected));
    if (CEGUI::Window* wear = ui::FindWindow("Adventure/TitleBtn"))
        ui::SubscribeEventIfAbsent(wear, CEGUI::PushButton::EventClicked, CEGUI::Event::Subscriber(&OnTitleBtnClicked));
    if (CEGUI::Window* unload = ui::FindWindow("Adventure/UnloadBtn"))
        ui::SubscribeEventIfAbsent(unload, CEGUI::PushButton::EventClicked,
                                   CEGUI::Event::Subscriber(&OnUnloadBtnClicked));
    return true;
}

bool UIAdvent::LoadTypes() {
    m_vecTypes.clear();
    m_lstPool.clear();
    CDcStatement types;
    if (!AdventnoteDb().Prepare("SELECT * FROM AdventType", types)) return false;
    while (types.Step()) {
        Type type;
        // SELECT * gives the columns in the order of the table, so the order of these reads has to
        // match it.
        type.id = types.GetInt();
        type.name = FromGbk(types.GetText());
        m_vecTypes.push_back(type);
    }
    CDcStatement subTypes;
    if (!AdventnoteDb().Prepare("SELECT * FROM TitleCon", subTypes)) return false;
    while (subTypes.Step()) {
        SubType sub;
        sub.number = subTypes.GetInt();
        sub.parent = subTypes.GetInt();
        sub.name = FromGbk(subTypes.GetText());
        m_lstPool.push_back(sub);
    }
    return true;
}

void UIAdvent::OnReset() {
    if (CEGUI::Listbox* types = List("Adventure/TypeList")) types->resetList();
    if (CEGUI::Listbox* titles = List("Adventure/TitleList")) titles->resetList();
    m_vecOwned.clear();
    m_nCurrentTitle = 0;
    m_nRequestedTitle = 0;
}

bool UIAdvent::IsOwned(int32_t noteId) const {
    return std::find(m_vecOwned.begin(), m_vecOwned.end(), noteId) != m_vecOwned.end();
}

void UIAdvent::GetAdventTitle(int32_t serId, CEGUI::String& out) {
    if (!OpenAdventnoteDb()) return;
    CDcStatement statement;
    if (!AdventnoteDb().Prepare("SELECT Title FROM Context WHERE SerId = ?1", statement)) return;
    statement.BindInt(1, serId);
    // Without a matching row, out keeps what it held, so callers pass an empty string and take
    // empty as no title.
    if (statement.Step()) out = FromGbk(statement.GetText());
}

void UIAdvent::GetMyAdventTitle(CEGUI::String& out) {
    out.clear();
    if (m_nCurrentTitle != 0) GetAdventTitle(m_nCurrentTitle, out);
}

void UIAdvent::RefreshMyAdventTitle() {
    CPlayer* me = LocalPlayer();
    if (!me) return;
    CEGUI::String title;
    if (m_nShowTitle != 0 && m_nCurrentTitle != 0) GetAdventTitle(m_nCurrentTitle, title);
    // Empty covers a hidden title, no title and an id that the database does not know; in each
    // case the part window goes.
    if (title.empty()) {
        me->RemovePartWindow(0);
        return;
    }
    me->SetPartWindow(title, 0, true);
    if (pGameCtrl && pGameCtrl->m_stMyCharInfo) me->ReSetNameWithPkTitle(pGameCtrl->m_stMyCharInfo->nTitle);
}

void UIAdvent::SetPlayerAdventTitle(int32_t playerId, int32_t serId, bool show) {
    if (!pObjectMgr) return;
    char key[32];
    CObjectManager::MakeRoleKey(playerId, key);
    std::weak_ptr<CBaseObject> found;
    pObjectMgr->GetObject(key, found);
    // A player who is not present is skipped and nothing is stored for later. The locked pointer
    // keeps the object alive until the end of the call.
    std::shared_ptr<CBaseObject> object = found.lock();
    if (!object) return;
    auto* player = dynamic_cast<CPlayer*>(object.get());
    if (!player) {
        // A player key without a player behind it: reported, not fatal; the title waits for the next message.
        pErrorReporter->ReportAssert("pPlayer", __FILE__, __LINE__, false);
        return;
    }
    CEGUI::String title;
    if (show && serId != 0) GetAdventTitle(serId, title);
    if (title.empty())
        player->RemovePartWindow(0);
    else
        player->SetPartWindow(title, 0, true);
}

void UIAdvent::ApplyRequestedTitle() {
    // Has to come first, as the redrawing below reads m_nCurrentTitle. After a request for title
    // 205 it becomes 205, and after TakeOffTitle it becomes 0.
    m_nCurrentTitle = m_nRequestedTitle;
    RefreshMyAdventTitle();
    RefreshCharacterTitle();
    FillTitleList(m_nCurrentCategory);
}

void UIAdvent::OpenTitles() {
    Show();
    m_nCurrentCategory = kFirstTitleCategory;
    FillTitleList(kFirstTitleCategory);
    ShowTitleButtons(true);
}

void UIAdvent::ShowTitleButtons(bool shown) {
    for (const char* name : {"Adventure/TitleBtn", "Adventure/UnloadBtn"})
        if (CEGUI::Window* button = ui::FindWindow(name)) button->setVisible(shown);
}

void UIAdvent::RebuildTypeList() {
    CEGUI::Listbox* list = List("Adventure/TypeList");
    if (!list) return;
    list->resetList();
    for (const Type& type : m_vecTypes) {
        // A header's id is the negated type id, which ChooseCategory turns back: type 3 is stored
        // as 4294967293 and read as -3. Type ids must therefore be above 0 to be told from
        // categories.
        auto* header =
            new CEGUI::ListboxTextItem(CEGUI::String(type.expanded ? "- " : "+ ") + type.name, CEGUI::uint(-type.id));
        header->setTextColours(CEGUI::Colour(0xFFFFFFFF));
        list->addItem(header);
        for (const SubType& sub : type.children)
            list->addItem(new CEGUIListboxRichTextItem(sub.name, CEGUI::uint(sub.Category())));
    }
}

void UIAdvent::ToggleType(int32_t typeId) {
    auto type = std::find_if(m_vecTypes.begin(), m_vecTypes.end(), [&](const Type& t) { return t.id == typeId; });
    if (type == m_vecTypes.end()) return;
    if (type->expanded) {
        // Children go back to the pool in their order, so the next expansion, which scans the pool
        // from the front, lists them in the same order.
        for (const SubType& sub : type->children)
            m_lstPool.push_back(sub);
        type->children.clear();
    } else {
        for (auto it = m_lstPool.begin(); it != m_lstPool.end();) {
            if (it->parent != typeId) {
                ++it;
                continue;
            }
            type->children.push_back(*it);
            it = m_lstPool.erase(it);
        }
    }
    type->expanded = !type->expanded;
}

void UIAdvent::ChooseCategory(int32_t id) {
    // A header only folds or unfolds its type; the current category and the title list stay as
    // they are.
    if (id < 0) {
        ToggleType(-id);
        RebuildTypeList();
        if (CEGUI::Listbox* list = List("Adventure/TypeList")) FitScrollbarPageSize(list->getVertScrollbar());
        return;
    }
    m_nCurrentCategory = id;
    FillTitleList(id);
    ShowTitleButtons(IsTitleCategory(id));
}

void UIAdvent::FillTitleList(int32_t category) {
    CEGUI::Listbox* list = List("Adventure/TitleList");
    if (!list || !OpenAdventnoteDb()) return;
    list->resetList();
    CDcStatement statement;
    if (!AdventnoteDb().Prepare("SELECT Title, Describe, SerId FROM Context WHERE type = ?1", statement)) return;
    statement.BindInt(1, category);
    while (statement.Step()) {
        const CEGUI::String title = FromGbk(statement.GetText());
        const std::string describe = statement.GetText();
        const int32_t serId = statement.GetInt();
        if (IsTitleCategory(category)) {
            // Tested before IsOwned so that the worn title stands out even if it is not among the
            // owned ones. The check against 0 keeps a row with SerId 0 from matching when no title
            // is worn.
            if (serId == m_nCurrentTitle && serId != 0) {
                auto* worn = new Hei9ListItem(TitleItemText(title, true), CEGUI::uint(serId));
                worn->SetFont("hei9");
                list->addItem(worn);
            } else if (IsOwned(serId)) {
                list->addItem(new AdventListItem(TitleItemText(title, true), CEGUI::uint(serId)));
            } else {
                // Id 0 marks a row that cannot be worn, as WearSelectedTitle sends nothing for it;
                // the description rows use it too.
                list->addItem(new PopupWizardItem(TitleItemText(title, false), 0));
            }
            list->addItem(new CEGUIListboxRichTextItem(FromGbk(describe), 0));
            continue;
        }
        // WearSelectedTitle does not check the category and would send any id other than 0, so the
        // title buttons have to be hidden while rows of this kind are listed.
        list->addItem(new CEGUIListboxRichTextItem(title, CEGUI::uint(serId)));
        std::vector<std::pair<int32_t, int32_t>> lines;
        // The offsets count bytes of the GBK text, so each line is cut out first and converted
        // afterwards. Four common Chinese characters take 8 bytes in GBK but 12 in UTF-8, so
        // offsets applied after the conversion would cut in the wrong places.
        RTStringUtil::SplitLines(describe.c_str(), lines);
        for (const auto& [offset, length] : lines)
            list->addItem(new CEGUIListboxRichTextItem(FromGbk(describe.substr(size_t(offset), size_t(length))),
                                                       CEGUI::uint(list->getItemCount())));
    }
}

bool UIAdvent::WearSelectedTitle() {
    CEGUI::Listbox* list = List("Adventure/TitleList");
    CEGUI::ListboxItem* item = list ? list->getFirstSelectedItem() : nullptr;
    if (!item) return false;
    // Titles are not swapped directly: the worn one has to be taken off, and ApplyRequestedTitle
    // run, before another can be requested.
    if (m_nCurrentTitle != 0) {
        ShowServerTip(3000327, nullptr, 0);
        return false;
    }
    const int32_t id = int32_t(item->getID());
    if (id != 0 && pNet) {
        pNet->SendMsg(MSG_C_D_ADVENT_TITLE, id, nullptr, 0);
        // Kept apart from m_nCurrentTitle, so the old state goes on showing until
        // ApplyRequestedTitle runs.
        m_nRequestedTitle = id;
    }
    return true;
}

void UIAdvent::TakeOffTitle() {
    if (pNet) pNet->SendMsg(MSG_C_D_ADVENT_TITLE, 0, nullptr, 0);
    m_nRequestedTitle = 0;
}
