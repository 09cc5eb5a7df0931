// The forge panel: the recipes the player knows, kept by id as the server sends them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class UIForge {
public:
    static constexpr int kRecipeSize = 80;
    using Recipe = std::array<uint8_t, kRecipeSize>;

    // Each 80-byte record (its first int32 the recipe id) replaces the stored one of that id or is added; records of
    // id 0 are empty places.
    void UpdateRecipes(const void* records, int32_t count);
    void RemoveRecipe(int32_t id);
    const std::vector<Recipe>& GetRecipes() const { return m_vecRecipes; }

private:
    std::vector<Recipe> m_vecRecipes;
};

extern UIForge gUIForge;
