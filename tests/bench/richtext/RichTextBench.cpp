// FindSubstring (right-to-left with bad-character shifts) against glibc's memmem and
// std::boyer_moore_horspool_searcher: short patterns in chat lines (the markup codes, a player's name) and a word in 1
// MB of text. Then the layout of the chat list's 51 lines in the game font at the chat box's two widths, each line laid
// out afresh as a width change does.
#include "ui/CeguiSetup.h"
#include "ui/RTStringUtil.h"
#include "ui/RichTextItem.h"
#include "tests/bench/BenchRatio.h"

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Null/Renderer.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Each line is glued together from randomly picked parts, so codes, Chinese text and plain words
// land at varying places. The seed is fixed and the generator's raw output is reduced with %, not
// passed through a standard distribution, whose results may differ between libraries; the 51 lines
// therefore stay the same from run to run. Changing the seed, the parts or their order changes the
// workload and makes old timings incomparable.
std::vector<std::string> ChatLines() {
    static const char* const parts[] = {
        "[世界]",          "#PLR1042[青衣]", ": ",           "有人一起去",    "#SCE101", "吗？",           "出售",
        "#EQP21000.7.3.4", " 便宜 ",         "#ITMstr21001", "|cFF0000红色|", " ok #5 ", "收购材料，私聊", "走起",
        "#NPC46001",       " lol "};
    std::mt19937 random(42);
    std::vector<std::string> lines;
    for (int i = 0; i < 51; ++i) {
        std::string line;
        // Gives 4 to 11 parts: a remainder of 0 makes 4, one of 7 makes 11.
        const int count = 4 + int(random() % 8);
        for (int k = 0; k < count; ++k)
            line += parts[random() % (sizeof parts / sizeof *parts)];
        lines.push_back(line);
    }
    return lines;
}

const std::vector<std::string>& Lines() {
    static const std::vector<std::string> lines = ChatLines();
    return lines;
}

const std::string& BigText() {
    static const std::string text = [] {
        std::string out;
        std::mt19937 random(9);
        static const char* const words[] = {"the ",   "road ",  "to ",  "village ", "暗影",   "森林",  "elder ",
                                            "sword ", "river ", "and ", "a ",       "quiet ", "night "};
        // Stops at the first size of 1,048,576 bytes or more; the longest word has 8 bytes, so the
        // overshoot is at most 7.
        while (out.size() < (1u << 20))
            out += words[random() % (sizeof words / sizeof *words)];
        // The words above cannot form this phrase, so it occurs once, at the very end, and a
        // search from the front must pass the whole megabyte before its hit.
        out += "lighthouse keeper";
        return out;
    }();
    return text;
}

// Each pattern occurs in at least one of the chat parts, but a given line need not hold it, so
// hits and misses are both timed. ChatSearch's item total repeats the count of five as a literal
// and must change with this list.
const char* const kPatterns[] = {"#EQP", "#PLR", "[青衣]", "私聊", "#ITMstr"};

// Offsets count bytes, not characters, and a miss gives -1: "[青衣]" in "#PLR1042[青衣]" is found at
// 8.
int MemMem(const std::string& text, const char* pattern) {
    const void* at = memmem(text.data(), text.size(), pattern, std::strlen(pattern));
    return at ? int(static_cast<const char*>(at) - text.data()) : -1;
}

int Horspool(const std::string& text, const char* pattern) {
    // The shift table is built anew on each call and so is part of the measured time: a large
    // share on a short chat line, next to nothing on the megabyte.
    const std::boyer_moore_horspool_searcher searcher(pattern, pattern + std::strlen(pattern));
    const auto at = std::search(text.begin(), text.end(), searcher);
    return at == text.end() ? -1 : int(at - text.begin());
}

// The sum of offsets, with -1 for each miss, has no meaning of its own; it only keeps the searches
// from being optimised away.
template <typename Find> void ChatSearch(benchmark::State& state, Find find) {
    int64_t found = 0;
    for (auto _ : state)
        for (const std::string& line : Lines())
            for (const char* pattern : kPatterns)
                found += find(line, pattern);
    benchmark::DoNotOptimize(found);
    // One item is one pattern sought in one line: 51 lines times 5 patterns make 255 per
    // iteration.
    state.SetItemsProcessed(state.iterations() * int64_t(Lines().size()) * 5);
}

template <typename Find> void BigSearch(benchmark::State& state, Find find) {
    for (auto _ : state)
        benchmark::DoNotOptimize(find(BigText(), "lighthouse keeper"));
    state.SetBytesProcessed(state.iterations() * int64_t(BigText().size()));
}

int Ours(const std::string& text, const char* pattern) {
    return FindSubstring(text.data(), int32_t(text.size()), pattern, -1);
}

void BM_FindSubstring_Chat(benchmark::State& state) {
    ChatSearch(state, Ours);
}
void BM_MemMem_Chat(benchmark::State& state) {
    ChatSearch(state, MemMem);
}
void BM_Horspool_Chat(benchmark::State& state) {
    ChatSearch(state, Horspool);
}
void BM_FindSubstring_1MB(benchmark::State& state) {
    BigSearch(state, Ours);
}
void BM_MemMem_1MB(benchmark::State& state) {
    BigSearch(state, MemMem);
}
void BM_Horspool_1MB(benchmark::State& state) {
    BigSearch(state, Horspool);
}
BENCHMARK(BM_FindSubstring_Chat);
BENCHMARK(BM_MemMem_Chat);
BENCHMARK(BM_Horspool_Chat);
BENCHMARK(BM_FindSubstring_1MB);
BENCHMARK(BM_MemMem_1MB);
BENCHMARK(BM_Horspool_1MB);

// The static's initialiser starts CEGUI once, however often the layout benchmark is entered. Its
// order matters: the parser name is read while the system is created, the resource provider exists
// only after that, and the font file is found through the groups set just before it loads. The
// font belongs to the FontManager.
const CEGUI::Font& GameFont() {
    static CEGUI::Font* font = [] {
        CEGUI::System::setDefaultXMLParserName("TinyXMLParser");
        CEGUI::NullRenderer::bootstrapSystem();
        ui::ConfigureFileProvider(
            *static_cast<CEGUI::DefaultResourceProvider*>(CEGUI::System::getSingleton().getResourceProvider()),
            SH_MEDIA_ROOT);
        ui::SetDefaultResourceGroups();
        return &CEGUI::FontManager::getSingleton().createFromFile("GameFont.font");
    }();
    return *font;
}

// The 51 lines of a full chat list laid out at the given width (the chat box's narrow and wide forms).
void BM_ChatLayout(benchmark::State& state) {
    const CEGUI::Font& font = GameFont();
    std::vector<std::unique_ptr<CEGUIListboxRichTextItem>> items;
    // The cast picks the String constructor that decodes UTF-8; the one for plain char would turn
    // each byte of a Chinese character into a character of its own.
    for (const std::string& line : Lines())
        items.push_back(std::make_unique<CEGUIListboxRichTextItem>(
            CEGUI::String(reinterpret_cast<const CEGUI::utf8*>(line.c_str()))));
    // The glyphs are made on first use: once before the clock starts.
    for (const auto& item : items)
        item->FormatGlyphs(&font, float(state.range(0)));
    size_t lines = 0;
    for (auto _ : state)
        for (const auto& item : items) {
            item->FormatGlyphs(&font, float(state.range(0)));
            lines += item->Lines().size();
        }
    benchmark::DoNotOptimize(lines);
    // The sum over all iterations divided by their number gives the wrapped lines of one pass,
    // which shows whether two runs laid out the same amount.
    state.counters["lines"] = double(lines) / double(state.iterations());
}
BENCHMARK(BM_ChatLayout)->Arg(260)->Arg(520);

} // namespace

int main(int argc, char** argv) {
    // The names must match the registered benchmarks exactly. BM_ChatLayout has no baseline, so it
    // is in none of the ratios.
    return bench::RunWithRatios(argc, argv,
                                {{"find_chat_vs_memmem", "BM_FindSubstring_Chat", "BM_MemMem_Chat"},
                                 {"find_chat_vs_horspool", "BM_FindSubstring_Chat", "BM_Horspool_Chat"},
                                 {"find_1mb_vs_memmem", "BM_FindSubstring_1MB", "BM_MemMem_1MB"},
                                 {"find_1mb_vs_horspool", "BM_FindSubstring_1MB", "BM_Horspool_1MB"}});
}
