// The life-skill panel "Forge": the player's life skills on up to three tabs with level, experience and the next
// level's cost, each skill's recipes (the learned ones first, highlighted), what a recipe needs and yields, and the
// requests to make a recipe and to raise the skill.
#pragma once

#include "ui/ModuleBases.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

class CDcDatabase;
class CEGUIListboxRichTextItem;

// One life skill as the server sends it (80 bytes).
struct LifeSkillRecord {
    int32_t id = 0;
    int32_t level = 0;
    int32_t experience = 0;
    int32_t unused = 0;
    uint64_t recipeBits[8] = {};

    // Recipe Index 1 to 512 is learned.
    bool HasRecipe(int32_t index) const {
        return index >= 1 && index <= 512 && (recipeBits[(index - 1) / 64] >> ((index - 1) % 64) & 1) != 0;
    }
};
static_assert(sizeof(LifeSkillRecord) == 80);

// Recipe.dc, opened read-only by the panel.
CDcDatabase& RecipeDb();

class UIForge : public UITabMod {
public:
    static constexpr int kRecipeSize = 80;
    static constexpr int32_t kMaxRecipeIndex = 512;
    static constexpr uint32_t kMakeMsg = 0x180003;
    static constexpr uint32_t kRaiseMsg = 0x180005;
    using RecipeItems = std::array<CEGUIListboxRichTextItem*, kMaxRecipeIndex + 1>;

    struct LevelNeed {
        int32_t experience = 0;
        int32_t money = 0;
        int32_t playerLevel = 0;
    };

    UIForge() : UITabMod("Forge") {}
    ~UIForge() override;

    bool OnCreate() override;
    void OnReset() override;
    void OnRelease() override;
    // A reset removed the tabs: they come back at the next show.
    bool Show() override;
    void OnTabSelected(const TabRecord& tab) override;
    void OnTabRemoved(const TabRecord& tab) override;

    // The recipe list items of every skill, built once.
    bool LoadRecipes();
    // The zeroed record of every skill of the data (once) and the tabs of their groups.
    void LoadSkills();
    void FillSkillList(int32_t tabType);
    bool OnSkillSelected();
    bool OnRecipeSelected();
    void SelectSkill(int32_t id);
    void ShowRecipe(int32_t recipeId, int32_t index);
    void RefreshMakeButton(int32_t index);
    void RefreshUpgradeButton();
    bool OnMakeClicked();
    bool OnRaiseClicked();

    // Server records (the six of the base data, the one of 0x180004 and 0x180005): each overwrites the stored record
    // of its id; ids the data does not list are ignored.
    void UpdateRecipes(const void* records, int32_t count);
    // The skill is forgotten: level and experience 0, its learned recipes kept.
    void RemoveRecipe(int32_t skillId);

    static std::vector<LifeSkillRecord>& Skills();
    static LifeSkillRecord* FindSkill(int32_t id);
    // The tab type of a skill id: 1 to 4 give 0, 5 and 6 give 1, any other 2.
    static int32_t TabTypeOf(int32_t skillId);

    int32_t GetSelectedSkill() const { return m_nSelectedSkill; }
    int32_t GetSelectedRecipe() const { return m_nSelectedRecipe; }
    const LevelNeed& GetLevelNeed() const { return m_need; }
    const std::map<int32_t, RecipeItems>& GetRecipeItems() const { return m_mapRecipeItems; }

private:
    void AddTabs();
    void ClearDetails();

    LevelNeed m_need;
    std::map<int32_t, RecipeItems> m_mapRecipeItems;
    int32_t m_nSelectedSkill = 1;
    int32_t m_nSelectedRecipe = 0;
    bool m_bRecipesLoaded = false;
};

extern UIForge gUIForge;
