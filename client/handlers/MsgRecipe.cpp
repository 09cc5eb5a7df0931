/*
 * Passes recipe records and removals from the server to the forge panel, and sends the panel's
 * requests through one shared helper.
 */
#include "handlers/MsgRecipe.h"

#include "handlers/PayloadCheck.h"

#include "panels/UIForge.h"

#include "net/NetMgr.h"

namespace MsgRecipe {

void OnRecipeList(const char* pchData, int32_t ulLen) {
    if (!CheckPayloadMinimum("MsgRecipe::OnRecipeList", 0x180001, pchData, ulLen, UIForge::kRecipeSize)) return;
    gUIForge.UpdateRecipes(pchData, 1);
}

void OnRecipeResult(int32_t result) {
    if (result > 0) gUIForge.RemoveRecipe(result);
}

namespace {
int SendRecipeRequest(uint32_t msgId, int32_t recipeId) {
    // Without a network object the result is 0, just as for id 0, so callers can't tell the two
    // apart.
    if (recipeId == 0 || !pNet) return 0;
    return pNet->SendMsg(msgId, recipeId, nullptr, 0);
}
} // namespace

int SendRecipe180003(int32_t recipeId) { return SendRecipeRequest(0x180003, recipeId); }
int SendRecipe180005(int32_t recipeId) { return SendRecipeRequest(0x180005, recipeId); }

} // namespace MsgRecipe
