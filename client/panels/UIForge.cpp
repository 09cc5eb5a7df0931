#include "panels/UIForge.h"

#include <algorithm>
#include <cstring>

UIForge gUIForge;

namespace {
int32_t RecipeId(const UIForge::Recipe& recipe) {
    int32_t id;
    std::memcpy(&id, recipe.data(), 4);
    return id;
}
} // namespace

void UIForge::UpdateRecipes(const void* records, int32_t count) {
    if (!records) return;
    for (int32_t i = 0; i < count; ++i) {
        Recipe recipe;
        std::memcpy(recipe.data(), static_cast<const uint8_t*>(records) + size_t(i) * kRecipeSize, kRecipeSize);
        const int32_t id = RecipeId(recipe);
        if (id == 0) continue;
        auto known = std::find_if(m_vecRecipes.begin(), m_vecRecipes.end(),
                                  [&](const Recipe& other) { return RecipeId(other) == id; });
        if (known != m_vecRecipes.end())
            *known = recipe;
        else
            m_vecRecipes.push_back(recipe);
    }
}

void UIForge::RemoveRecipe(int32_t id) {
    m_vecRecipes.erase(std::remove_if(m_vecRecipes.begin(), m_vecRecipes.end(),
                                      [&](const Recipe& recipe) { return RecipeId(recipe) == id; }),
                       m_vecRecipes.end());
}
