#include "handlers/MsgRecipe.h"

// The handlers are filled in by the issue of their feature; until then a message is taken and ignored.
namespace MsgRecipe {

void OnRecipeList(const char*) {}
void OnRecipeResult(int32_t) {}

} // namespace MsgRecipe
