// The quest data's loads against a baseline of the same reads through one prepared statement: the catalogue of
// quests on offer (one element per quest id from 14,000, each with its level read), the login list of 21 quests
// (titles, variables, texts) and the book's text load of those 21. The database is generated: 5,000 quests of
// Type <= 3 with ids spread up to 99,999.
#include "BenchRatio.h"

#include "quests/QuestBook.h"
#include "quests/QuestText.h"
#include "quests/Quset.h"

#include "core/DcDatabase.h"
#include "core/GameDefs.h"
#include "ui/CeguiLayer.h"
#include "ui/CeguiSetup.h"

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Null/Renderer.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kQuests = 5000;

std::string MakeDatabase() {
    const std::string path = (std::filesystem::temp_directory_path() / "bench_quests_object.dc").string();
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE Task (ID INTEGER PRIMARY KEY, Type INTEGER, Title TEXT, Describe TEXT, "
                 "Short_Describe TEXT, Degree INTEGER, Quest TEXT, Award TEXT, Answers TEXT, nLevel INTEGER, "
                 "Kill_VAR TEXT, Finished TEXT);"
                 "CREATE TABLE Npc_Task (TASK_ID INTEGER, NPC_FROM_ID INTEGER, NPC_TO_ID INTEGER);"
                 "BEGIN;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Task VALUES (?1, ?2, ?3, 'describe', 'short', 1, 'kill %1/3#VAR', 'award', "
                       "NULL, ?4, '5002:1:3#2602:2:5', NULL)",
                       -1, &insert, nullptr);
    for (int i = 0; i < kQuests; ++i) {
        const int id = 14001 + int(int64_t(i) * (99999 - 14001) / (kQuests - 1));
        const std::string title = "quest " + std::to_string(id);
        sqlite3_bind_int(insert, 1, id);
        sqlite3_bind_int(insert, 2, 1 + i % 3);
        sqlite3_bind_text(insert, 3, title.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 4, 1 + i % 60);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "INSERT INTO Npc_Task SELECT ID, 46001, 46001 FROM Task; COMMIT;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

void Setup() {
    static bool done = [] {
        CEGUI::System::setDefaultXMLParserName("TinyXMLParser");
        CEGUI::NullRenderer::bootstrapSystem();
        ui::WindowRegistry::Install();
        // The catalogue rows' selection brush, without the interface's imagesets.
        CEGUI::ImageManager::getSingleton().create("BasicImage", "GameUI2/InputBack");
        InitIdRanges();
        // The book files quests only while the NPC dialog exists.
        CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", "QUEST/DLG");
        Quset::ObjectDb().Open(MakeDatabase().c_str(), DC_OPEN_READONLY, true);
        return true;
    }();
    (void)done;
}

std::vector<int32_t> LoginIds() {
    std::vector<int32_t> ids;
    CDcStatement statement;
    Quset::ObjectDb().Prepare("select ID from Task order by ID limit 21", statement);
    while (statement.Step())
        ids.push_back(statement.GetInt());
    return ids;
}

void BM_Catalogue(benchmark::State& state) {
    Setup();
    for (auto _ : state) {
        Quset::RebuildQuestCatalogueForTest();
        benchmark::DoNotOptimize(Quset::QuestCatalogue().size());
    }
    state.counters["elements"] = double(Quset::QuestCatalogue().size());
}
BENCHMARK(BM_Catalogue)->Unit(benchmark::kMillisecond);

// The same catalogue's reads through one statement each: titles, then every level by one prepared query.
void BM_CatalogueBaseline(benchmark::State& state) {
    Setup();
    for (auto _ : state) {
        std::vector<CEGUI::String> titles;
        CDcStatement rows;
        Quset::ObjectDb().Prepare("select ID, Title from [Task] where Type <= 3", rows);
        while (rows.Step()) {
            const int32_t id = rows.GetInt();
            const size_t at = size_t(id - 14000);
            if (titles.size() <= at) titles.resize(at + 1);
            titles[at] = ui::Utf8String(rows.GetText().c_str());
        }
        CDcStatement level;
        Quset::ObjectDb().Prepare("select nLevel from [Task] where ID = ?1", level);
        std::vector<QuestCatalogueEntry> catalogue;
        for (size_t i = 0; i < titles.size(); ++i) {
            level.BindInt(1, int32_t(14000 + i));
            catalogue.push_back({level.Step() ? level.GetInt() : 0, nullptr});
        }
        std::stable_sort(
            catalogue.begin(), catalogue.end(),
            [](const QuestCatalogueEntry& a, const QuestCatalogueEntry& b) { return a.nLevel < b.nLevel; });
        benchmark::DoNotOptimize(catalogue.size());
    }
}
BENCHMARK(BM_CatalogueBaseline)->Unit(benchmark::kMillisecond);

// The levels as the catalogue read them first: one statement prepared per quest id (GetQuestLevel), for the record
// of why the build now prepares one for all.
void BM_CatalogueLevelsPerCall(benchmark::State& state) {
    Setup();
    for (auto _ : state) {
        int64_t sum = 0;
        for (int32_t id = 14000; id <= 99999; ++id)
            sum += Quset::GetQuestLevel(id);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_CatalogueLevelsPerCall)->Unit(benchmark::kMillisecond);

std::string LoginPayload() {
    std::string payload;
    for (int32_t id : LoginIds()) {
        char record[32] = {};
        std::memcpy(record, &id, 4);
        payload.append(record, sizeof record);
    }
    return payload;
}

void BM_LoginList(benchmark::State& state) {
    Setup();
    const std::string payload = LoginPayload();
    for (auto _ : state) {
        Quset::OnInitTaskList(21, payload.data(), int32_t(payload.size()));
        benchmark::DoNotOptimize(Quset::CountQuests());
    }
}
BENCHMARK(BM_LoginList)->Unit(benchmark::kMicrosecond);

// The login list's reads through one statement each: the giver, the title and the variables of 21 quests.
void BM_LoginListBaseline(benchmark::State& state) {
    Setup();
    const std::vector<int32_t> ids = LoginIds();
    for (auto _ : state) {
        CDcStatement giver, title, vars;
        Quset::ObjectDb().Prepare("SELECT NPC_FROM_ID, NPC_TO_ID FROM Npc_Task Where TASK_ID = ?1", giver);
        Quset::ObjectDb().Prepare("select Title, Type from [Task] where ID = ?1", title);
        Quset::ObjectDb().Prepare("select Kill_VAR from Task where ID = ?1", vars);
        int64_t sum = 0;
        for (int32_t id : ids) {
            giver.BindInt(1, id);
            if (giver.Step()) sum += giver.GetInt();
            title.BindInt(1, id);
            if (title.Step()) sum += int64_t(title.GetText().size());
            vars.BindInt(1, id);
            if (vars.Step()) sum += int64_t(vars.GetText().size());
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_LoginListBaseline)->Unit(benchmark::kMicrosecond);

// The book's text load: every held quest's six texts, each record through its own prepared statement.
void BM_BookTexts(benchmark::State& state) {
    Setup();
    const std::vector<int32_t> ids = LoginIds();
    for (auto _ : state) {
        int64_t sum = 0;
        for (int32_t id : ids) {
            QuestInfo quest;
            quest.nTaskId = id;
            Quset::GetQuestTexts(quest);
            sum += int64_t(quest.Quest.size());
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_BookTexts)->Unit(benchmark::kMicrosecond);

void BM_BookTextsBaseline(benchmark::State& state) {
    Setup();
    const std::vector<int32_t> ids = LoginIds();
    for (auto _ : state) {
        std::vector<QuestInfo> quests(ids.size());
        for (size_t i = 0; i < ids.size(); ++i)
            quests[i].nTaskId = ids[i];
        Quset::LoadAllQuestTexts(quests);
        benchmark::DoNotOptimize(quests.back().Quest.size());
    }
}
BENCHMARK(BM_BookTextsBaseline)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv,
                                {{"quest_catalogue", "BM_Catalogue", "BM_CatalogueBaseline"},
                                 {"quest_levels_per_call", "BM_CatalogueLevelsPerCall", "BM_CatalogueBaseline"},
                                 {"quest_login_list", "BM_LoginList", "BM_LoginListBaseline"},
                                 {"quest_book_texts", "BM_BookTexts", "BM_BookTextsBaseline"}});
}
