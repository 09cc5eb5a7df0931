// Life-skill recipes (family 0x18): the recipe panel's records and its two requests.
#pragma once

#include <cstdint>

namespace MsgRecipe {

// 0x180001, 0x180004, 0x180005: one 80-byte recipe record into the recipe panel; a shorter payload is dropped.
void OnRecipeList(const char* pchData, int32_t ulLen);
// 0x180002: a positive first byte is the id of a recipe the player no longer knows.
void OnRecipeResult(int32_t result);

// The recipe panel's buttons: the request with the recipe id as its parameter; an id of 0 sends nothing (0).
int SendRecipe180003(int32_t recipeId);
int SendRecipe180005(int32_t recipeId);

} // namespace MsgRecipe
