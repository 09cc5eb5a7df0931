// UIForge::SelectSkill of the sample cooking skill (512 recipes, half of them learned) reinserts the recipe list
// items it built once; the baseline fills the same list with the same items built anew each time.
#include "BenchRatio.h"

#include "core/DebugLog.h"
#include "panels/UIForge.h"
#include "ui/CeguiSetup.h"
#include "ui/OgreCegui.h"
#include "ui/RichTextItem.h"

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Null/Renderer.h>

#include <cstdlib>

namespace {

constexpr int32_t kCooking = 9;

// Sets the interface up once for both benchmarks: the static lambda runs on the first call and its
// result is kept, so a failed setup is not retried and each later call fails the same way. The
// order inside matters, since the file provider is taken from the CEGUI system that
// bootstrapSystem creates.
bool Panel() {
    static const bool ready = [] {
        CEGUI::System::setDefaultXMLParserName("TinyXMLParser");
        CEGUI::NullRenderer::bootstrapSystem();
        ui::ConfigureFileProvider(
            *static_cast<CEGUI::DefaultResourceProvider*>(CEGUI::System::getSingleton().getResourceProvider()),
            SH_MEDIA_ROOT);
        ui::SetDefaultResourceGroups();
        if (!SetupGUI() || !gUIForge.Create()) return false;
        LifeSkillRecord* cooking = UIForge::FindSkill(kCooking);
        if (!cooking) return false;
        cooking->level = 1;
        // The pattern sets every other bit, 32 of the 64 in each word, so learned and unlearned
        // recipes both occur and both branches of the baseline's fill run.
        for (uint64_t& word : cooking->recipeBits)
            word = 0x5555555555555555ull;
        return true;
    }();
    return ready;
}

void BM_SelectSkillKeptItems(benchmark::State& state) {
    if (!Panel()) return state.SkipWithError("no interface or no Recipe.dc");
    auto* list = dynamic_cast<CEGUI::Listbox*>(ui::FindWindow("Forge/RecipeList"));
    for (auto _ : state) {
        gUIForge.SelectSkill(kCooking);
        benchmark::DoNotOptimize(list->getItemCount());
    }
}

void BM_SelectSkillNewItems(benchmark::State& state) {
    if (!Panel()) return state.SkipWithError("no interface or no Recipe.dc");
    auto* list = dynamic_cast<CEGUI::Listbox*>(ui::FindWindow("Forge/RecipeList"));
    const UIForge::RecipeItems& kept = gUIForge.GetRecipeItems().at(kCooking);
    const LifeSkillRecord* cooking = UIForge::FindSkill(kCooking);
    for (auto _ : state) {
        // Clearing is timed as part of each refill. The kept items are read again right after
        // this, so they must outlive their removal from the list.
        list->resetList();
        // Slot 0 is passed over, and the first empty slot ends the fill.
        for (int32_t index = 1; index <= UIForge::kMaxRecipeIndex && kept[size_t(index)]; ++index) {
            auto* item = new CEGUIListboxRichTextItem(kept[size_t(index)]->getText(), kept[size_t(index)]->getID(),
                                                      true, kept[size_t(index)]->getUserData(), false, true);
            if (cooking->HasRecipe(index)) {
                item->setTextColours(CEGUI::Colour(0xFFEEEE99));
                // A null position inserts at the front, while addItem appends. With 1 and 3
                // learned and 2 not, the list grows as 1, then 1 2, then 3 1 2: learned recipes
                // come first, latest index on top.
                list->insertItem(item, nullptr);
            } else {
                item->setTextColours(CEGUI::Colour(0xFF999999));
                list->addItem(item);
            }
        }
        benchmark::DoNotOptimize(list->getItemCount());
    }
    // Leaves none of this benchmark's items in the shared list.
    list->resetList();
}

BENCHMARK(BM_SelectSkillKeptItems)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SelectSkillNewItems)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv, {{"forge_select", "BM_SelectSkillKeptItems", "BM_SelectSkillNewItems"}});
}
