// UIUnion::Refresh of a 200-member guild (run at every member change) against filling the same list with the same
// cells directly, and the mail list's redraw of 20 mails against writing the same row texts directly.
#include "BenchRatio.h"

#include "tests/NullInterface.h"

#include "core/TextConv.h"
#include "core/Utility.h"
#include "panels/UIMail.h"
#include "panels/UIUnion.h"
#include "ui/RichTextItem.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Times two interface redraws, each paired with a baseline that puts prepared texts into the same
// widgets without the panel's own logic. Boot loads the interface once per process, and each
// benchmark checks its result before touching a panel. The Fill functions then reset a panel and
// load made-up records, so a benchmark does not depend on which one ran before it. The baselines
// gather their strings before the timed loop, which leaves mostly widget calls to measure. main
// pairs the benchmarks by their registered names, so a rename has to be made there too.
constexpr int kMembers = 200;

bool Boot() {
    // The initialiser runs once and its result is kept: after a failure nothing is retried, and
    // each later benchmark is skipped as well.
    static const bool booted = [] {
        if (!BootNullInterface(SH_MEDIA_ROOT)) return false;
        new CUtility();
        for (UIModule* module : std::initializer_list<UIModule*>{&gUIUnion, &gUIMail})
            if (!module->Create()) return false;
        return true;
    }();
    return booted;
}

void FillGuild() {
    gUIUnion.OnReset();
    for (int i = 0; i < kMembers; ++i) {
        UnionMemberInfo member;
        std::snprintf(member.szName, sizeof member.szName, "Member%d", i);
        member.nId = 1000 + i;
        // Member 0 alone gets office 0. Every third member is online, which makes 67 of the 200
        // (0, 3, up to 198).
        member.nOffice = i == 0 ? 0 : 30;
        member.byOnline = i % 3 == 0;
        member.nOffer = i * 7;
        gUIUnion.AddMember(member);
    }
    UnionBaseInfo base;
    base.nId = 9;
    std::strcpy(base.szName, "Bench");
    gUIUnion.SetBaseData(false, &base);
    gUIUnion.Show();
}

void BM_GuildRefresh(benchmark::State& state) {
    if (!Boot()) return state.SkipWithError("the interface files did not load");
    FillGuild();
    for (auto _ : state)
        gUIUnion.Refresh();
    state.counters["rows"] = double(gUIUnion.GetList()->getRowCount());
}

void BM_GuildFillDirectly(benchmark::State& state) {
    if (!Boot()) return state.SkipWithError("the interface files did not load");
    FillGuild();
    CEGUI::MultiColumnList* list = gUIUnion.GetList();
    // Converted once, before timing, with six cells per member in column order. The job name and
    // "Fellow" are the same for each row, while the name, byValue17 and the offer come from the
    // member.
    std::vector<std::vector<CEGUI::String>> cells;
    for (const UnionMemberInfo& member : gUIUnion.Members())
        cells.push_back({member.szName, std::to_string(member.byValue17).c_str(), "", GetJobName(0), "Fellow",
                         std::to_string(member.nOffer).c_str()});
    const CEGUI::Colour colour(1, 1, 1, 0.8f);
    for (auto _ : state) {
        // Empties the list first, so that each pass fills it anew instead of adding rows to those
        // of the pass before.
        list->resetList();
        for (size_t row = 0; row < cells.size(); ++row) {
            const CEGUI::uint at = list->addRow();
            for (CEGUI::uint column = 0; column < 6; ++column) {
                auto* item = new FriendListItem(cells[row][column], intptr_t(row), CEGUI::uint(row));
                item->setTextColours(colour);
                list->setItem(item, column, at);
            }
        }
    }
}

void FillMail() {
    gUIMail.Reset();
    for (int i = 1; i <= 20; ++i) {
        sql_mail_t mail{};
        mail.nId = i;
        std::snprintf(mail.szName, sizeof mail.szName, "Sender%d", i);
        std::snprintf(mail.szTitle, sizeof mail.szTitle, "Title %d", i);
        // Gives one to seven times 86400, in turn: mail 6 gets seven times, mail 7 starts again at
        // one.
        mail.nExpire = 86400 * (i % 7 + 1);
        mail.byFlags = uint8_t(i % 2 ? MAIL_READ : 0);
        gUIMail.StoreMail(mail);
    }
}

void BM_MailRedraw(benchmark::State& state) {
    if (!Boot()) return state.SkipWithError("the interface files did not load");
    FillMail();
    for (auto _ : state)
        gUIMail.OnBeforeShow();
}

void BM_MailTextsDirectly(benchmark::State& state) {
    if (!Boot()) return state.SkipWithError("the interface files did not load");
    FillMail();
    // Draws the mails once, so that the row windows already hold the texts that are read back
    // below.
    gUIMail.OnBeforeShow();
    struct Row {
        CEGUI::Window* windows[4];
        CEGUI::String texts[4];
    };
    std::vector<Row> rows;
    for (int row = 0; row < 20; ++row) {
        Row r{};
        int part = 0;
        for (const char* name : {"title", "sendName", "type", "time"}) {
            // Looks up names such as "mail/num/title/0" ahead of the timed loop, so the search is
            // not part of the baseline. A window that is not found stays null and is passed over
            // when the texts are written.
            r.windows[part] = ui::FindWindow("mail/num/" + CEGUI::String(name) + "/" + std::to_string(row).c_str());
            r.texts[part] = r.windows[part] ? r.windows[part]->getText() : "";
            ++part;
        }
        rows.push_back(r);
    }
    for (auto _ : state)
        for (Row& row : rows)
            for (int part = 0; part < 4; ++part)
                if (row.windows[part]) row.windows[part]->setText(row.texts[part]);
}

BENCHMARK(BM_GuildRefresh)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GuildFillDirectly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MailRedraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MailTextsDirectly)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv,
                                {{"guild_refresh", "BM_GuildRefresh", "BM_GuildFillDirectly"},
                                 {"mail_redraw", "BM_MailRedraw", "BM_MailTextsDirectly"}});
}
