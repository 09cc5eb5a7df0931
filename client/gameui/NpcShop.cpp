/*
 * Turns the articles of one shop, read from the shop database or unpacked from a server message,
 * into items with slots and frames in the shop window's list, and adds the service rows of an
 * NPC's dialogue. An opening releases the former goods, fills gGoods, makes an entry in gEntries
 * for each distinct article and then hangs the frames into the list. That order matters, because
 * each step looks up what the one before it left. gGoods answers price lookups, while gEntries
 * owns the items. Closing goes through the interface object, which ends the whole talk.
 */
#include "gameui/NpcShop.h"

#include "gameui/GameUIWnd.h"
#include "gameui/ServerTip.h"
#include "quests/QuestLog.h"
#include "quests/Quset.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/Utility.h"
#include "items/Item.h"
#include "items/ItemIcon.h"
#include "items/ItemInfo.h"
#include "items/ItemManager.h"
#include "items/ItemMouse.h"
#include "items/ItemSlotManager.h"
#include "items/SlotServices.h"
#include "net/DispatchTargets.h"
#include "platform/win32/Windows.h"
#include "ui/OgreCegui.h"
#include "ui/RichTextItem.h"
#include "ui/UIModule.h"
#include "ui/WidgetFactory.h"

#include <CEGUI/CEGUI.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr float kColumnWidth = 145.0f;
constexpr float kRowHeight = 39.0f;
constexpr int32_t kDefaultCoinValue = 1001;

std::vector<NpcShopGoods> gGoods;
// The slot and item pointers in here are dead after ResetNpcShopGoods, so they must not be kept
// across an opening or closing.
std::map<int64_t, NpcShopGoodsEntry> gEntries;

CDcDatabase& ShopDb() {
    static CDcDatabase database;
    return database;
}

bool OpenShopDb() {
    return OpenGameDb(ShopDb(), "NPCSHOP.dc");
}

// "1001,1002" as its numbers, each read as atoi reads it; an empty text is no number.
std::vector<int32_t> SplitNumbers(const std::string& text) {
    std::vector<int32_t> numbers;
    if (text.empty()) return numbers;
    size_t start = 0;
    while (true) {
        // For "1001,1002" the first round finds the comma at 4, reads "1001" and moves start to 5.
        // The second finds none, substr cuts the oversized length at the end of the text, and
        // "1002" is read before the break. A text ending in a comma gives a last 0.
        const size_t comma = text.find(',', start);
        numbers.push_back(std::atoi(text.substr(start, comma - start).c_str()));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return numbers;
}

CEGUI::Window* ShopList() {
    return ui::FindWindow("DEL/LIST");
}

void CreateGoodsEntry(int32_t shopId, int32_t n, const NpcShopGoods& article) {
    auto found = gEntries.find(NpcShopGoodsKey(shopId, article.itemId));
    if (found == gEntries.end()) return;
    const uint32_t start = GetTickCount();
    NpcShopGoodsEntry& entry = found->second;
    auto* item = new ItemWeapon(article.itemId);
    entry.item = item;
    // The shop's price must be in the item's info before the frame is described, because the price
    // line is read back through GetPrice. Coin type 0 leaves the item's price untouched.
    if (article.coinType != 0)
        if (ItemInfo* info = item->GetItemInfo()) info->price = article.price;
    ItemIconStyle style;
    ItemIconBase* icon = CreateItemIcon(item, style);
    // The frame's two lines: the article's name and the price it sells at (the item's own for coin type 0).
    SlotWindowDesc desc;
    desc.kind = 2;
    // Two columns, filled left to right and then down: n = 3 gives column 1 and row 1, so x = 145
    // and y = 39.
    desc.x = float(n % 2) * kColumnWidth;
    desc.y = float(n / 2) * kRowHeight;
    item->GetName(desc.upperText);
    desc.lowerText = CEGUI::PropertyHelper<int>::toString(item->GetPrice());
    desc.onDrop = &OnItemDroppedOnShopGoods;
    CEGUI::Window* window = CreateItemSlotWindow(desc);
    entry.slot = gItemSlotManager.CreateSlot(FST_SHOP_GOODS, n, window);
    if (entry.slot && icon) entry.slot->SetIcon(icon);
    DebugPrint2("user time %d\n", int(GetTickCount() - start));
}

// The frame window around a goods slot (the slot window sits inside its icon frame).
CEGUI::Window* GoodsFrame(const NpcShopGoodsEntry& entry) {
    CEGUI::Window* window = entry.slot ? entry.slot->GetWindow() : nullptr;
    return window && window->getParent() ? window->getParent() : window;
}

// OnNpcListSelection switches on the user data, so kind decides what a click does: -1 and -5 are
// shops, -2 chatter, -3 and -4 the storages. The spacer gets no user data and is ignored there.
void AddNpcFunctionRow(const CEGUI::String& text, int32_t kind) {
    auto* list = dynamic_cast<CEGUI::Listbox*>(ui::FindWindow("QUEST/LIST"));
    if (!list) return;
    // A spacer row before each function row, as the dialogue's other rows have.
    list->addItem(new CEGUIListboxRichTextItem(""));
    const int32_t rows = int32_t(list->getItemCount());
    auto* row = new IdListItem(text, CEGUI::uint(rows + 1));
    row->setUserData(reinterpret_cast<void*>(intptr_t(kind)));
    row->SetId(kind);
    list->addItem(row);
    // Shops answer F10, chatter F11, the storages F12; each key clicks its row.
    if (kind == -1 || kind == -5)
        Quset::BindF10Row(row, true);
    else if (kind == -2)
        Quset::BindF11Row(row, true);
    else
        Quset::BindF12Row(row, true);
}

CEGUI::String FunctionRowText(int32_t textId, int32_t coinValue) {
    std::string row = FormatText(GetErrorTextUtf8(textId), {coinValue});
    if (row.size() > 63) row.resize(63);
    return ui::Utf8String(row.c_str());
}

bool OnCloseClicked(const CEGUI::EventArgs&) {
    CloseNpcShop();
    return true;
}

} // namespace

// A database that cannot be opened, a failed query and an NPC without a shop all give 0.
int32_t FindNpcShopId(int32_t npcId) {
    if (!OpenShopDb()) return 0;
    CDcStatement statement;
    if (!ShopDb().Prepare("select shopid From NpcShop where npcid = ?1", statement)) return 0;
    statement.BindInt64(1, npcId);
    return statement.Step() ? statement.GetInt() : 0;
}

void OpenNpcShopForNpc(int32_t npcId) {
    if (const int32_t shopId = FindNpcShopId(npcId)) OpenNpcShop(shopId);
}

// The release comes first because CreateGoodsEntries skips keys already in the map: reopening the
// same shop would otherwise keep the old items and prices. A failed read leaves gGoods empty, so
// no entry is made.
void OpenNpcShop(int32_t shopId) {
    ReleaseNpcShopGoods(shopId);
    const bool read = ReadNpcShopGoods(shopId, gGoods);
    CreateGoodsEntries(gGoods, shopId);
    if (read && !gGoods.empty()) AttachGoodsSlots(shopId, gGoods);
    // The reader has logged why; the shop stays empty and the client goes on.
    if (!read) DebugPrintUtf8("读取商店物品时出错了\n");
}

bool ShowConvenientShopGoods(const char* list, int32_t count) {
    ReleaseNpcShopGoods(kConvenientShopId);
    gGoods.clear();
    int32_t unknown = 0;
    for (int32_t i = 0; list && i < count; ++i) {
        // list must hold count records of 8 bytes. They are copied out with memcpy because the
        // message bytes need not be aligned for int32_t.
        int32_t record[2];
        std::memcpy(record, list + size_t(i) * 8, 8);
        // An article the item table lacks has no name, picture or price to show, and its windows would only cost:
        // the list the server sent drops it.
        if (!std::unique_ptr<ItemInfo>(ReadItemInfo(record[0]))) {
            ++unknown;
            continue;
        }
        gGoods.push_back({record[0], 4, 0, record[1]});
    }
    if (unknown) DebugPrint("warning: the convenient shop list names %d items the item table lacks\n", int(unknown));
    CreateGoodsEntries(gGoods, kConvenientShopId);
    if (count > 0) AttachGoodsSlots(kConvenientShopId, gGoods);
    return true;
}

// The shop id is ignored: whatever goods are loaded go. Unlike ResetNpcShopGoods this also empties
// gGoods, so price lookups give 0 afterwards.
void ReleaseNpcShopGoods(int32_t /*shopId*/) {
    gGoods.clear();
    ResetNpcShopGoods();
}

void ResetNpcShopGoods() {
    OpenShopDb();
    for (auto& [key, entry] : gEntries) {
        // The window is fetched while the slot still exists, since the slot is deleted before its
        // window is destroyed.
        CEGUI::Window* window = entry.slot ? entry.slot->GetWindow() : nullptr;
        if (entry.slot) gItemSlotManager.DeleteSlot(entry.slot);
        if (entry.item) {
            entry.item->Release();
            delete entry.item;
        }
        // The goods' windows go with them: every opening makes its own, and kept ones would pile up with each list
        // the server sends (and every window's destruction costs in proportion to the windows alive).
        DestroyWindowAndRelayout(window);
    }
    gEntries.clear();
}

// The first article with the id wins. 0 means that the list lacks the item or that it sells at its
// own price (coin type 0), so it does not mean free.
int32_t GetNpcShopGoodsPrice(int32_t itemId) {
    for (const NpcShopGoods& article : gGoods)
        if (article.itemId == itemId) return article.price;
    return 0;
}

bool ReadNpcShopGoods(int32_t shopId, std::vector<NpcShopGoods>& goods) {
    goods.clear();
    if (!OpenShopDb()) {
        DebugPrint("NPCSHOP.dc cannot be opened\n");
        return false;
    }
    CDcStatement statement;
    if (!ShopDb().Prepare("select items,cointype,cointypeval,coinprice from shopitem where shop_id=?1", statement) ||
        !statement.BindInt(1, shopId)) {
        DebugPrint("shop %d: %s\n", int(shopId), ShopDb().ErrorMessage());
        return false;
    }
    // The getters take no column number, so their order must follow the select list: items, coin
    // type, coin value, prices.
    while (statement.Step()) {
        const std::vector<int32_t> items = SplitNumbers(statement.GetText());
        const int32_t coinType = statement.GetInt();
        const int32_t coinValue = statement.GetInt();
        const std::vector<int32_t> prices = SplitNumbers(statement.GetText());
        if (coinType == 0) {
            for (int32_t item : items)
                goods.push_back({item, 0, coinValue, 0});
            continue;
        }
        if (items.size() != prices.size()) {
            DebugPrint("warning: shop %d row with %d items and %d prices skipped\n", int(shopId), int(items.size()),
                       int(prices.size()));
            continue;
        }
        // Items and prices pair by position: items "1001,1002" with prices "5,7" give 1001 at 5
        // and 1002 at 7.
        for (size_t i = 0; i < items.size(); ++i)
            goods.push_back({items[i], coinType, coinValue, prices[i]});
    }
    return true;
}

void CreateGoodsEntries(const std::vector<NpcShopGoods>& goods, int32_t shopId) {
    int32_t n = 0;
    for (const NpcShopGoods& article : goods) {
        const int64_t key = NpcShopGoodsKey(shopId, article.itemId);
        // An article listed twice keeps its first entry. n moves on only for new ones, so the ids
        // 10, 11, 10, 12 take places 0, 1 and 2 and the grid has no hole.
        if (gEntries.count(key)) continue;
        gEntries[key] = NpcShopGoodsEntry();
        CreateGoodsEntry(shopId, n, article);
        ++n;
    }
}

void AttachGoodsSlots(int32_t shopId, const std::vector<NpcShopGoods>& goods) {
    CEGUI::Window* list = ShopList();
    for (const NpcShopGoods& article : goods) {
        NpcShopGoodsEntry& entry = gEntries[NpcShopGoodsKey(shopId, article.itemId)];
        CEGUI::Window* frame = GoodsFrame(entry);
        // A duplicate article leads to the same frame, which by then has a parent; the check keeps
        // it from being added again.
        if (frame && list && frame->getParent() == nullptr) list->addChild(frame);
    }
    if (auto* pane = dynamic_cast<CEGUI::ScrollablePane*>(list)) FitScrollbarPageSize(pane->getVertScrollbar());
}

void ReadNpcShopCoin(int32_t npcId, int32_t& coinType, int32_t& coinTypeValue) {
    coinType = coinTypeValue = 0;
    if (!OpenShopDb()) return;
    CDcStatement statement;
    if (!ShopDb().Prepare("select a.CoinType, a.CoinTypeVal, a.CoinPrice from shopitem as a left join npcshop as b on "
                          "a.shop_id=b.shopid where b.npcid=?1",
                          statement))
        return;
    statement.BindInt(1, npcId);
    if (!statement.Step()) return;
    coinType = statement.GetInt();
    coinTypeValue = statement.GetInt();
}

// Appends to the list as it stands, so the talk's text and quests must be in it first. True says
// only that an NPC id was found; an NPC without services adds no row.
bool FillNpcFunctionList(int32_t npcId, CEGUI::Window* window) {
    if (npcId == 0 && window) npcId = int32_t(reinterpret_cast<intptr_t>(window->getUserData()));
    if (npcId == 0) return false;
    if (FindNpcShopId(npcId) != 0) {
        int32_t coinType = 0, coinValue = 0;
        ReadNpcShopCoin(npcId, coinType, coinValue);
        if (coinValue == 0) coinValue = kDefaultCoinValue;
        switch (coinType) {
        case 0:
        case 1:
            AddNpcFunctionRow(FunctionRowText(3000701, coinValue), -1);
            break;
        case 2:
            AddNpcFunctionRow(FunctionRowText(3000702, coinValue), -1);
            break;
        case 3:
            AddNpcFunctionRow(FunctionRowText(3000708, coinValue), -1);
            break;
        case 4:
            // Both rows carry -5, which makes OnNpcListSelection send a message to the server,
            // where -1 makes it open the shop from the database.
            AddNpcFunctionRow(FunctionRowText(3000710, coinValue), -5);
            AddNpcFunctionRow(FunctionRowText(3000709, coinValue), -5);
            break;
        default:
            break;
        }
    }
    if (Quset::HasStorageOption(npcId)) AddNpcFunctionRow(GetErrorText(3000703), -3);
    if (Quset::HasGuildStorageOption(npcId)) AddNpcFunctionRow(GetErrorText(3000932), -4);
    if (Quset::GetGossipCount(npcId)) AddNpcFunctionRow(GetErrorText(3000704), -2);
    return true;
}

const std::vector<NpcShopGoods>& GetNpcShopGoods() {
    return gGoods;
}

const std::map<int64_t, NpcShopGoodsEntry>& GetNpcShopGoodsEntries() {
    return gEntries;
}

// ---- The shop window

void InitNpcShop() {
    // The dispatch target is a plain function pointer, so a free function takes the message and
    // forwards it to the interface object.
    gDispatchTargets.OnConvenientShopOpen = &OnConvenientShopOpen;
    if (CEGUI::Window* window = ui::FindWindow("DEL/WND")) {
        window->hide();
        ui::SubscribeEventIfAbsent(window, CEGUI::FrameWindow::EventCloseClicked,
                                   CEGUI::Event::Subscriber(&OnCloseClicked));
    }
    if (CEGUI::Window* close = ui::FindWindow("DEL/WND/Close"))
        ui::SubscribeEventIfAbsent(close, CEGUI::PushButton::EventClicked, CEGUI::Event::Subscriber(&OnCloseClicked));
}

void CGameUIWnd::InitTaskUI() {
    QuestLog::InitQuestWindow();
    InitNpcDialogWindows();
    for (const char* name : {"QUEST/DLG", "DEL/LIST/E"})
        if (CEGUI::Window* window = ui::FindWindow(name))
            ui::SubscribeEventIfAbsent(window, CEGUI::Window::EventDragDropItemDropped,
                                       CEGUI::Event::Subscriber(&OnItemDroppedOnShop));
}

void OnConvenientShopOpen(int32_t shopId) {
    if (gpGameUIWnd) gpGameUIWnd->OnConvenientShopOpen(shopId);
}

// Not the member of the same name: this one ends the talk, and CloseNpcTalk then calls the member,
// which hides the window. Inside CGameUIWnd the bare name means the member, so the two do not call
// each other in a circle.
void CloseNpcShop() {
    if (gpGameUIWnd) gpGameUIWnd->CloseNpcTalk(0);
}
