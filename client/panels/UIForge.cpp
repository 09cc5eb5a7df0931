/*
 * Fills the life-skill panel from the Recipe.dc database and from the records the server sends. A
 * tab fills the skill list, a chosen skill fills its description and recipe list, and a chosen
 * recipe fills the content list; the selected skill and recipe ids decide which buttons are
 * enabled and what a request carries. Skill records sit in one static vector that LoadSkills must
 * fill first, because UpdateRecipes only overwrites records already there. Recipe list items are
 * built once by LoadRecipes, put back into the list at each skill selection, and freed in
 * OnRelease.
 */
#include "panels/UIForge.h"

#include "core/DcDatabase.h"
#include "core/DebugLog.h"
#include "core/Utility.h"
#include "net/NetMgr.h"
#include "panels/PanelServices.h"
#include "shell/GameControl.h"
#include "ui/CeguiLayer.h"
#include "ui/RTStringUtil.h"
#include "ui/RichTextItem.h"
#include "world/ObjectManager.h"
#include "world/Player.h"

#include <CEGUI/CEGUI.h>

#include <cstring>
#include <sstream>
#include <string>

UIForge gUIForge;

namespace {

// Indexed by the result of TabTypeOf, so a new tab type needs its caption here as well.
constexpr int32_t kTabCaptions[3] = {3001015, 3001016, 3001017};
constexpr int32_t kNotLearnedText = 3001018;
// The same two colours as the |c codes in FillSkillList: EEEE99 for learned, 999999 for not
// learned.
const CEGUI::Colour kLearned(0xFFEEEE99), kUnlearned(0xFF999999);

// Null when the window is missing or is no Listbox; callers test for it, so a layout without one
// of the lists leaves that part of the panel out.
CEGUI::Listbox* ListOf(const char* name) {
    return dynamic_cast<CEGUI::Listbox*>(ui::FindWindow(name));
}

void Empty(const char* name) {
    if (CEGUI::Listbox* list = ListOf(name)) list->resetList();
}

// Up to 50 comma-separated parts.
std::vector<std::string> SplitList(const std::string& text) {
    // Empty text gives no parts and a trailing comma adds none: "7,8," gives "7" and "8". An empty
    // part in the middle is kept, so positions in two parallel lists still match.
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; parts.size() < 50 && std::getline(in, part, ',');)
        parts.push_back(part);
    return parts;
}

std::string Text(int32_t id) {
    return GetErrorTextUtf8(id);
}

} // namespace

CDcDatabase& RecipeDb() {
    static CDcDatabase database;
    return database;
}

// Static, so the records outlast OnReset and OnRelease and a later OnCreate finds the levels
// already received.
std::vector<LifeSkillRecord>& UIForge::Skills() {
    static std::vector<LifeSkillRecord> skills;
    return skills;
}

// The pointer leads into the vector and goes stale once a record is added; use it at once and do
// not keep it.
LifeSkillRecord* UIForge::FindSkill(int32_t id) {
    for (LifeSkillRecord& record : Skills())
        if (record.id == id) return &record;
    return nullptr;
}

int32_t UIForge::TabTypeOf(int32_t skillId) {
    if (skillId >= 1 && skillId <= 4) return 0;
    if (skillId == 5 || skillId == 6) return 1;
    return 2;
}

UIForge::~UIForge() = default;

void UIForge::OnRelease() {
    // The kept items belong to no list: freed here, while the interface lives (at the process's end it is gone).
    Empty("Forge/RecipeList");
    for (auto& [skill, items] : m_mapRecipeItems)
        for (CEGUIListboxRichTextItem*& item : items) {
            delete item;
            item = nullptr;
        }
    m_mapRecipeItems.clear();
    // Goes together with clearing the map: were the flag left true, LoadRecipes would return early
    // and every recipe list would stay empty.
    m_bRecipesLoaded = false;
}

// Fails only when the database cannot be opened, since every later query runs on it. The windows
// are looked up by name, and one that is missing simply gets no handler.
bool UIForge::OnCreate() {
    CDcDatabase& database = RecipeDb();
    if (!OpenGameDb(database, "Recipe.dc")) return false;
    LoadRecipes();
    LoadSkills();
    auto subscribe = [](const char* name, const CEGUI::String& event, CEGUI::Event::Subscriber subscriber) {
        if (CEGUI::Window* window = ui::FindWindow(name)) ui::SubscribeEventIfAbsent(window, event, subscriber);
    };
    subscribe("Forge/RecipeList", CEGUI::Listbox::EventSelectionChanged,
              CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return OnRecipeSelected(); }));
    subscribe("Forge/list", CEGUI::Listbox::EventSelectionChanged,
              CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return OnSkillSelected(); }));
    subscribe("Forge/OK", CEGUI::PushButton::EventClicked,
              CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return OnMakeClicked(); }));
    subscribe("Forge/UD", CEGUI::PushButton::EventClicked,
              CEGUI::Event::Subscriber([this](const CEGUI::EventArgs&) { return OnRaiseClicked(); }));
    RefreshUpgradeButton();
    // Index 0 never passes HasRecipe, so the make button starts disabled.
    RefreshMakeButton(0);
    return true;
}

void UIForge::ClearDetails() {
    Empty("Forge/Desc");
    Empty("Forge/RecipeList");
    Empty("Forge/Content");
}

// Forgets the selection only. The skill records and the kept recipe items stay for the next show.
void UIForge::OnReset() {
    ClearDetails();
    m_nSelectedSkill = 0;
    m_nSelectedRecipe = 0;
}

bool UIForge::Show() {
    if (m_vecTabs.empty()) AddTabs();
    return UITabMod::Show();
}

void UIForge::OnTabSelected(const TabRecord& tab) {
    Empty("Forge/list");
    ClearDetails();
    FillSkillList(tab.value);
}

void UIForge::OnTabRemoved(const TabRecord& tab) {
    // The lists showed that tab's skills.
    if (tab.button && tab.button == m_CurrentTab.button) {
        Empty("Forge/list");
        ClearDetails();
    }
}

// A query that cannot be prepared leaves the flag false, so a later call tries again; after a
// success, further calls do nothing.
bool UIForge::LoadRecipes() {
    if (m_bRecipesLoaded) return true;
    CDcStatement query;
    if (!RecipeDb().Prepare("select [名字], [生活技能], [Id], [Index]  from Recipe order by [生活技能] and [Index]",
                            query))
        return false;
    m_bRecipesLoaded = true;
    while (query.Step()) {
        const std::string name = query.GetText();
        const int32_t skill = query.GetInt(), id = query.GetInt(), index = query.GetInt();
        // An Index outside 1..512 has no bit and no place in the list.
        if (index < 1 || index > kMaxRecipeIndex) {
            DebugPrint("warning: recipe %d of life skill %d has Index %d outside 1..512: skipped\n", int(id),
                       int(skill), int(index));
            continue;
        }
        auto [entry, added] = m_mapRecipeItems.try_emplace(skill);
        // SelectSkill reads the slots up to the first null one, so the unused ones must be null.
        if (added) entry->second.fill(nullptr);
        // The Index is the slot number itself and slot 0 stays unused. A second row with the same
        // skill and Index replaces the item of the first.
        CEGUIListboxRichTextItem*& slot = entry->second[size_t(index)];
        delete slot;
        // The item carries the recipe's Id as its ID and the Index as its user data;
        // OnRecipeSelected reads both back. The list must not delete the item when it is emptied,
        // because SelectSkill inserts the same pointer again.
        slot = new CEGUIListboxRichTextItem(ui::Utf8String(name.c_str()), CEGUI::uint(id), true,
                                            reinterpret_cast<void*>(intptr_t(index)), false, false);
    }
    return true;
}

// Makes one AddTabPage call per skill, not per type: skills 1 to 4 all pass caption 3001015 and
// type 0.
void UIForge::AddTabs() {
    CDcStatement query;
    if (!RecipeDb().Prepare("select Id from SkillKind where Id > 0", query)) return;
    while (query.Step()) {
        const int32_t type = TabTypeOf(query.GetInt());
        AddTabPage(GetErrorText(kTabCaptions[type]), type, 0);
    }
}

void UIForge::LoadSkills() {
    // Filled only while empty; filling again would add second records for the same ids, and
    // FindSkill would see just the first.
    if (Skills().empty()) {
        CDcStatement query;
        if (!RecipeDb().Prepare("select Id from SkillKind where Id > 0", query)) return;
        while (query.Step()) {
            LifeSkillRecord record;
            record.id = query.GetInt();
            Skills().push_back(record);
        }
    }
    AddTabs();
}

// Selects by the type column of the data, while AddTabs derives the type from the skill id through
// TabTypeOf; the two must agree or a skill turns up under another tab.
void UIForge::FillSkillList(int32_t tabType) {
    CEGUI::Listbox* list = ListOf("Forge/list");
    CDcStatement query;
    if (!list || !RecipeDb().Prepare("select Id, [名字] from [SkillKind] where [类型] = ?1", query) ||
        !query.BindInt(1, tabType))
        return;
    while (query.Step()) {
        const int32_t id = query.GetInt();
        const std::string name = query.GetText();
        const LifeSkillRecord* record = FindSkill(id);
        const bool learned = record && record->level != 0;
        auto* item = new CEGUIListboxRichTextItem(CEGUI::String(), CEGUI::uint(id), true);
        item->SetRichText(ui::Utf8String(((learned ? "|cEEEE99" : "|c999999") + name + "|").c_str()));
        // Inserting at no position puts the item at the front, so learned skills come first and in
        // reverse row order: learned A, unlearned B, learned C show as C, A, B.
        if (learned)
            list->insertItem(item, nullptr);
        else
            list->addItem(item);
    }
}

bool UIForge::OnSkillSelected() {
    CEGUI::Listbox* list = ListOf("Forge/list");
    CEGUI::ListboxItem* item = list ? list->getFirstSelectedItem() : nullptr;
    // The event also comes when a selection is cleared, so no selected item is a normal case. ID 0
    // marks an item that stands for no skill.
    if (!item || item->getID() == 0) return true;
    SelectSkill(int32_t(item->getID()));
    return true;
}

bool UIForge::OnRecipeSelected() {
    CEGUI::Listbox* list = ListOf("Forge/RecipeList");
    CEGUI::ListboxItem* item = list ? list->getFirstSelectedItem() : nullptr;
    if (!item || item->getID() == 0) return true;
    ShowRecipe(int32_t(item->getID()), int32_t(reinterpret_cast<intptr_t>(item->getUserData())));
    return true;
}

// Rebuilds the description and the recipe list for one skill. Level 0 means not learned: the
// description is then a single line, but the recipes are still listed, all in the grey colour.
void UIForge::SelectSkill(int32_t id) {
    const LifeSkillRecord* record = FindSkill(id);
    ClearDetails();
    if (CEGUI::Listbox* desc = ListOf("Forge/Desc")) {
        auto add = [desc](const std::string& text) {
            desc->addItem(new CEGUIListboxRichTextItem(ui::Utf8String(text.c_str())));
        };
        if (record && record->level != 0) {
            CDcStatement query;
            // The cost of the next level stands in the row of the current level, so a skill at
            // level 3 reads row 3.
            if (RecipeDb().Prepare("select  名字, 升级需要经验, 升级需要金钱, 需要玩家等级 from SkillLvl where "
                                   "生活能力编号 = ?1 AND 生活能力等级 = ?2",
                                   query) &&
                query.BindInt(1, id) && query.BindInt(2, record->level) && query.Step()) {
                const std::string name = query.GetText();
                m_need.experience = query.GetInt();
                m_need.money = query.GetInt();
                m_need.playerLevel = query.GetInt();
                add(name + " " + Text(3000567) + std::to_string(record->experience));
                add(Text(3001001));
                add(Text(3000567) + std::to_string(m_need.experience));
                add(Text(3000006) + std::to_string(m_need.money));
                add(Text(3001002) + std::to_string(m_need.playerLevel));
                // Set before the refresh, because RefreshUpgradeButton looks the skill up through
                // this member and compares it with the m_need just read.
                m_nSelectedSkill = id;
                RefreshUpgradeButton();
            }
        } else {
            add(Text(kNotLearnedText));
        }
    }
    if (CEGUI::Listbox* recipes = ListOf("Forge/RecipeList")) {
        const auto found = m_mapRecipeItems.find(id);
        if (found != m_mapRecipeItems.end()) {
            // The kept items go back in; none is built again.
            for (int32_t index = 1; index <= kMaxRecipeIndex && found->second[size_t(index)]; ++index) {
                CEGUIListboxRichTextItem* item = found->second[size_t(index)];
                // A kept item still has the selected state from its last time in the list and
                // would come back highlighted.
                item->setSelected(false);
                if (record && record->HasRecipe(index)) {
                    item->setTextColours(kLearned);
                    recipes->insertItem(item, nullptr);
                } else {
                    item->setTextColours(kUnlearned);
                    recipes->addItem(item);
                }
            }
        }
    }
    m_nSelectedSkill = id;
    // The content list was emptied above; with the old id kept, ShowRecipe would take the same
    // recipe for already shown and leave it empty.
    m_nSelectedRecipe = 0;
}

// Builds the whole description as one string with #E as the line break, then splits it into one
// list item per line. The index is the recipe's bit number in the skill record, needed only for
// the make button.
void UIForge::ShowRecipe(int32_t recipeId, int32_t index) {
    if (recipeId == m_nSelectedRecipe) return;
    Empty("Forge/Content");
    CDcStatement query;
    if (!RecipeDb().Prepare("select [名字], [需要等级], [产出物品], [种类列表], [每种数量],[技能经验], [需要钱], "
                            "[成功率], [加经等级] from [Recipe] where [Id] = ?1",
                            query) ||
        !query.BindInt(1, recipeId) || !query.Step())
        return;
    const std::string name = query.GetText();
    const int32_t level = query.GetInt(), product = query.GetInt();
    // The columns are read in the order of the select, and declarators run from left to right, so
    // the kinds come before the counts. As two arguments of one call that order would not be
    // guaranteed.
    const std::vector<std::string> kinds = SplitList(query.GetText()), counts = SplitList(query.GetText());
    const int32_t experience = query.GetInt(), money = query.GetInt(), rate = query.GetInt(),
                  experienceLevel = query.GetInt();
    std::string text = name + "#E" + Text(3001003) + std::to_string(level) + "#E" + Text(3001005) + "#E#ITM" +
                       std::to_string(product) + "#E" + Text(3001004) + "#E";
    // Kinds and counts are paired by position. Kind "0" ends the list, count "0" skips one entry:
    // kinds "101,102,0,103" with counts "2,0,1,5" show only 101 (x2).
    for (size_t i = 0; i < kinds.size() && i < counts.size(); ++i) {
        if (kinds[i] == "0") break;
        if (counts[i] == "0") continue;
        text += "#ITMpic" + kinds[i] + " #ITMstr" + kinds[i] + " (x" + counts[i] + ")#E";
    }
    text += Text(3001007) + std::to_string(money) + "#E" + Text(3001008) + std::to_string(rate) + "%#E";
    const LifeSkillRecord* skill = FindSkill(m_nSelectedSkill);
    // The experience is shown up to and including that level: with 3 in the data, a skill at level
    // 3 still sees the number and one at level 4 gets text 3001010 instead.
    if (skill && experienceLevel < skill->level)
        text += Text(3001010) + "#E";
    else
        text += Text(3001006) + std::to_string(experience) + "#E";
    if (CEGUI::Listbox* content = ListOf("Forge/Content")) {
        std::vector<std::pair<int32_t, int32_t>> lines;
        RTStringUtil::SplitLines(text.c_str(), lines);
        for (const auto& [offset, length] : lines) {
            auto* item = new CEGUIListboxRichTextItem(CEGUI::String());
            item->SetRichText(ui::Utf8String(text.substr(size_t(offset), size_t(length)).c_str()));
            content->addItem(item);
        }
    }
    // Must precede RefreshMakeButton, which keeps the button disabled while no recipe is selected.
    m_nSelectedRecipe = recipeId;
    RefreshMakeButton(index);
}

void UIForge::RefreshMakeButton(int32_t index) {
    CEGUI::Window* button = ui::FindWindow("Forge/OK");
    if (!button) return;
    const LifeSkillRecord* skill = FindSkill(m_nSelectedSkill);
    button->setEnabled(m_nSelectedRecipe != 0 && skill && skill->HasRecipe(index));
}

// The needs are inclusive: 100 experience meets a need of 100. Without a character record or a
// player object, money and level count as 0.
void UIForge::RefreshUpgradeButton() {
    CEGUI::Window* button = ui::FindWindow("Forge/UD");
    if (!button) return;
    const LifeSkillRecord* skill = FindSkill(m_nSelectedSkill);
    const int32_t money = pGameCtrl && pGameCtrl->m_stMyCharInfo ? int32_t(pGameCtrl->m_stMyCharInfo->llMoney) : 0;
    auto me = pObjectMgr ? std::dynamic_pointer_cast<CPlayer>(pObjectMgr->GetMe()) : nullptr;
    const int32_t level = me ? me->GetLevel() : 0;
    button->setEnabled(skill && skill->experience >= m_need.experience && money >= m_need.money &&
                       level >= m_need.playerLevel);
}

// The recipe id travels as the message's parameter, with no body. Nothing is sent without a
// selected recipe or a connection object.
bool UIForge::OnMakeClicked() {
    if (m_nSelectedRecipe == 0 || !pNet) return false;
    pNet->SendMsg(kMakeMsg, m_nSelectedRecipe, nullptr, 0);
    return true;
}

bool UIForge::OnRaiseClicked() {
    // The request carries the selected recipe: nothing goes out until a recipe of the skill is chosen.
    if (m_nSelectedRecipe == 0 || !pNet) return false;
    pNet->SendMsg(kRaiseMsg, m_nSelectedRecipe, nullptr, 0);
    return true;
}

void UIForge::UpdateRecipes(const void* records, int32_t count) {
    gPanelServices.AddChatMessage("change/add Recipe", 2, 64);
    if (records) {
        for (int32_t i = 0; i < count; ++i) {
            LifeSkillRecord record;
            // Copied out rather than cast, since the buffer need not be aligned for the 64-bit
            // fields. The caller must supply count times 80 bytes.
            std::memcpy(&record, static_cast<const uint8_t*>(records) + size_t(i) * kRecipeSize, kRecipeSize);
            if (record.id == 0) continue;
            if (LifeSkillRecord* stored = FindSkill(record.id)) *stored = record;
        }
    }
    // Fills the visible tab again so that colours and order follow the new levels; this also
    // empties the description, recipe and content lists.
    if (IsVisible() && m_CurrentTab.button) OnTabSelected(m_CurrentTab);
}

void UIForge::RemoveRecipe(int32_t skillId) {
    if (skillId == 0) return;
    if (LifeSkillRecord* record = FindSkill(skillId)) {
        // Level 0 is what FillSkillList and SelectSkill take for not learned.
        record->level = 0;
        record->experience = 0;
    }
}
