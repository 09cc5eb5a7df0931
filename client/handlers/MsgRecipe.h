// Recipes (family 0x18).
#pragma once

#include <cstdint>

namespace MsgRecipe {

void OnRecipeList(const char* pchData);
void OnRecipeResult(int32_t result);

} // namespace MsgRecipe
