/*
 * Drives the update wizard without a user: the tests put the dialog into a step, feed it worker
 * events, timer ticks and commands by hand, and read back its state, its timers and the recorded
 * message boxes. Worker calls made from another thread are queued and take effect when PumpEvents
 * runs on the test's thread. The second fixture covers the opening step, where a server list is
 * fetched or an old one is read before the server page opens. The selected server, the local
 * configuration, the module folder and the box history are shared by the whole process, so the
 * fixtures reset what they depend on.
 */
#include "updater/ui/UpdateDlg.h"

#include "../updater/TestSupport.h"
#include "updater/ModulePath.h"
#include "updater/StatusText.h"
#include "platform/mfc/Dialog.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// The history may hold boxes from earlier tests, so the last one is the one a test has just
// caused; without any box this gives an empty string.
std::string LastBoxText() {
    auto boxes = platform::mfc::MessageBoxHistory();
    return boxes.empty() ? std::string() : boxes.back().text;
}

class WizardTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_selectedServer = ServerSlot();
        g_selectedServer.id = 101002;
        g_selectedServer.state = 1;
        g_localConfig.SetDefaults();
    }
    // Built before SetUp runs, as any fixture member is, so the globals set there reach this
    // dialog only when it reads them later.
    CUpdateDlg dialog{WizardSettings{}};
};

TEST_F(WizardTest, FailureEventsShowTheirTextAndEndWithTheErrorCode) {
    struct Case {
        int code;
        const char* key;
    };
    const Case cases[] = {{kEventStepFailed, "WRITE_DOOR_ERROR"},
                          {kEventCheckFailed, "CONNECT_FTP_ERROR"},
                          {kEventPatchFailed, "DOWN_FTP_ERROR"}};
    for (const Case& c : cases) {
        // A new wizard for each code, because the one before has already ended.
        CUpdateDlg wizard{WizardSettings{}};
        // The first argument is the step, the third the finished flag and the last the busy flag;
        // step 3 is the update page.
        wizard.EnterStepForTests(3, 0, 0, false);
        wizard.OnWorkerEvent(c.code);
        EXPECT_TRUE(wizard.Ended()) << c.key;
        EXPECT_EQ(kWizardError, wizard.ResultCode()) << c.key;
        EXPECT_EQ(GetStatusText(c.key), LastBoxText()) << c.key;
        EXPECT_FALSE(wizard.HasTimer(kTimerConnect)) << c.key;
    }
}

TEST_F(WizardTest, APatchFailureShowsTheEnginesReason) {
    // The patch that the run before the restart applied is due again: the engine stops, and the box says why.
    updatertest::TempDir dir;
    SetModuleFolder(dir.Path());
    updatertest::WriteFile(dir / "Update.ini", "[FTPConfig]\r\nCurrentVersion=1.0.0.5\r\n");
    updatertest::WriteFile(dir / "version.txt", "[version+]\r\n1.0.0.6=10/http://127.0.0.1:1/p6.zip\r\n");
    CUpdateDlg wizard{WizardSettings{}};
    EXPECT_EQ(wizard.Engine().GetUpdateInfo(dir / "Update.ini", nullptr), 1);
    wizard.Engine().SetAppliedBeforeRestart("1.0.0.6");
    EXPECT_EQ(wizard.Engine().DownloadAllPatches(), 0);
    wizard.EnterStepForTests(3, 0, 0, false);
    // The same event without a reason from the engine shows DOWN_FTP_ERROR, as in the test above;
    // here the engine's own WRITE_VERSION_ERROR takes its place.
    wizard.OnWorkerEvent(kEventPatchFailed);
    // The folder setting outlives this test while the temporary folder does not, so it is put back
    // before dir is removed.
    SetModuleFolder("");
    EXPECT_EQ(kWizardError, wizard.ResultCode());
    EXPECT_EQ(GetStatusText("WRITE_VERSION_ERROR"), LastBoxText());
}

TEST_F(WizardTest, LinesReceivedFinishAndOkEntersTheGame) {
    dialog.EnterStepForTests(3, 0, 0, false);
    // Started by hand so that the check further down can show the event stopped it.
    dialog.SetTimer(kTimerConnect, 300);
    dialog.OnWorkerEvent(kEventLineList);
    EXPECT_EQ(1, dialog.Finished());
    EXPECT_EQ(3, dialog.DisplayState());
    EXPECT_FALSE(dialog.HasTimer(kTimerConnect));
    EXPECT_TRUE(dialog.HasTimer(kTimerFinal));
    // Calls the handler directly, so the test need not wait for the timer to fire.
    dialog.OnTimer(kTimerFinal);
    EXPECT_EQ(GetStatusText("CONNECTED"), dialog.StatusLine());
    dialog.OnOK();
    EXPECT_TRUE(dialog.Ended());
    EXPECT_EQ(kWizardOk, dialog.ResultCode());
    // Entering the game also puts the chosen server at the front of the recent ids.
    EXPECT_EQ(101002, g_localConfig.RecentId(0));
    EXPECT_FALSE(dialog.HasTimer(kTimerFinal));
}

// The last step's text stays in the status area: nothing of it in the size box (x 300 on) of the progress panel.
TEST_F(WizardTest, FinalStatusTextStaysInsideItsArea) {
    dialog.EnterStepForTests(3, 0, 0, false);
    dialog.OnWorkerEvent(kEventLineList);
    dialog.OnTimer(kTimerFinal);
    ASSERT_EQ(GetStatusText("CONNECTED"), dialog.StatusLine());
    // Near-white pixels, as the smoothed white text leaves them.
    auto white = [&](int left, int right) {
        int count = 0;
        for (int y = 628; y < 667; ++y)
            for (int x = left; x < right; ++x) {
                const long pixel = dialog.BackBuffer().Pixel(x, y);
                // Masking with 0xE0 keeps the top three bits of a component, so a pixel counts
                // when red, green and blue are each at least 224: 0xF0F0F0 counts, 0xD0FFFF does
                // not.
                count += (pixel & 0xE0E0E0) == 0xE0E0E0;
            }
        return count;
    };
    // The count on the left has to come with the zero on the right, which would also hold if no
    // text had been drawn.
    EXPECT_GT(white(108, 297), 20) << "the text is drawn";
    EXPECT_EQ(white(297, 500), 0) << "and only there";
}

TEST_F(WizardTest, UpToDateOnAClosedServerShowsTheBusyTextAndStaysOpen) {
    // State 0 stands for the closed server; the fixture's default is 1. The patch-list event then
    // gives a message and leaves the wizard unfinished, so there is no result code to check.
    g_selectedServer.state = 0;
    dialog.EnterStepForTests(3, 0, 0, false);
    dialog.OnWorkerEvent(kEventPatchList);
    EXPECT_EQ(GetStatusText("WRITE_FTP_ERROR"), LastBoxText());
    EXPECT_FALSE(dialog.Ended());
    EXPECT_EQ(0, dialog.Finished());
    // Nothing to enter: ok does nothing, and back is refused until finished.
    dialog.OnOK();
    dialog.OnCommand(kIdUpStep);
    EXPECT_FALSE(dialog.Ended());
    EXPECT_EQ(3, dialog.Step());
}

TEST_F(WizardTest, BackAfterFinishingReturnsToTheServerPage) {
    // Starts in the finished state, since back is refused before that.
    dialog.EnterStepForTests(3, 3, 1, false);
    dialog.SetTimer(kTimerFinal, 300);
    dialog.OnCommand(kIdUpStep);
    EXPECT_EQ(2, dialog.Step());
    EXPECT_FALSE(dialog.HasTimer(kTimerFinal));
    EXPECT_TRUE(dialog.FindButton(kIdNextStep)->IsVisible());
    EXPECT_FALSE(dialog.FindButton(kIdUpStep)->IsVisible());
}

TEST_F(WizardTest, ClosingAsksAndEndsWithCancel) {
    struct Case {
        const char* what;
        int step, finished;
        bool busy;
        bool ends;
    };
    const Case cases[] = {
        {"server page", 2, 0, false, true},
        {"update check running", 3, 0, true, true},
        {"patch running", 3, 0, false, true},
        {"finished, may enter", 3, 1, false, true},
    };
    for (const Case& c : cases) {
        CUpdateDlg wizard{WizardSettings{}};
        wizard.EnterStepForTests(c.step, 0, c.finished, c.busy);
        // Counted before the call, because the history keeps growing over the cases; one more box
        // means the question was asked exactly once.
        size_t boxes = platform::mfc::MessageBoxHistory().size();
        wizard.OnCancel();
        EXPECT_EQ(boxes + 1, platform::mfc::MessageBoxHistory().size()) << c.what;
        EXPECT_EQ(GetStatusText("EXIT"), LastBoxText()) << c.what;
        EXPECT_EQ(c.ends, wizard.Ended()) << c.what;
        EXPECT_EQ(kWizardCancel, wizard.ResultCode()) << c.what;
    }
}

TEST_F(WizardTest, ConnectAnimationCyclesItsDots) {
    dialog.EnterStepForTests(3, 0, 0, true);
    const std::string connect = GetStatusText("CONNECT");
    // The first tick shows the text without dots, and the fifth starts the cycle over after three
    // dots.
    const std::string expected[] = {connect, connect + ".", connect + "..", connect + "...", connect};
    for (const std::string& text : expected) {
        dialog.OnTimer(kTimerConnect);
        EXPECT_EQ(text, dialog.StatusLine());
    }
    // Outside the update page the timers draw nothing.
    CUpdateDlg other{WizardSettings{}};
    other.OnTimer(kTimerConnect);
    EXPECT_EQ("", other.StatusLine());
}

TEST(WizardSizeText, SwitchesToKilobytesPast1024Bytes) {
    struct Case {
        int64_t finished, current, size;
        const char* text;
    };
    // The switch looks at finished plus current: 1024 stays in bytes, 1025 does not. Kilobytes are
    // rounded down, so 3000 shows as 2KB. In the third row the sum of 1100 is past the limit, yet
    // 0KB is shown, because 1000 and 100 are each less than one kilobyte.
    const Case cases[] = {
        {0, 1024, 4096, "1024/4096"}, {0, 1025, 4096, "1KB/4KB"}, {1000, 100, 3000, "0KB/2KB"}, {0, 0, 0, "0/0"}};
    for (const Case& c : cases)
        EXPECT_EQ(c.text, CUpdateDlg::SizeText(c.finished, c.current, c.size));
}

// The engine reports from its worker; the dialog carries it out on its own loop, in order.
TEST_F(WizardTest, ListenerCallsFromAWorkerArriveInOrder) {
    dialog.EnterStepForTests(3, 0, 0, true);
    dialog.SetTimer(kTimerConnect, 300);
    std::thread worker([&] {
        dialog.SetVersionTexts("1.0.0.2");
        dialog.OnPatchStart("1.0.0.2", "http://127.0.0.1/p.zip");
        dialog.OnProgress(2000, 500);
        dialog.PostMessage(kWorkerEventMessage, 0x1234, 0); // an unknown event: recorded, nothing else
    });
    // Joined before the checks, so the calls are all queued by then and the zero below cannot
    // depend on timing.
    worker.join();
    EXPECT_EQ(0, dialog.DisplayState()); // nothing happens on the worker itself
    platform::mfc::PumpEvents(50);
    EXPECT_EQ(2, dialog.DisplayState());
    EXPECT_TRUE(dialog.HasTimer(kTimerPatch));
    EXPECT_FALSE(dialog.HasTimer(kTimerConnect));
    // 500 of 2000 bytes is 25 percent.
    EXPECT_EQ(25, dialog.Percent());
    EXPECT_EQ("1.0.0.2", dialog.CurrentPatchVersion());
    // The progress and patch calls leave no entry in Events; the one entry is the message posted
    // with an unknown code.
    ASSERT_EQ(1u, dialog.Events().size());
    EXPECT_EQ(0x1234, dialog.Events()[0]);

    dialog.OnPatchDone(2000);
    dialog.SetVersionTexts("1.0.0.3");
    platform::mfc::PumpEvents(20);
    EXPECT_EQ(100, dialog.Percent());
    EXPECT_EQ("1.0.0.3", dialog.CurrentPatchVersion());
    // The shown version stays at the finished patch while the current one has moved on; starting
    // the next patch comes after this.
    EXPECT_EQ("1.0.0.2", dialog.ShownVersion());
    // The patch animation shows the version being worked on.
    dialog.OnPatchStart("1.0.0.3", "u");
    platform::mfc::PumpEvents(20);
    dialog.OnTimer(kTimerPatch);
    EXPECT_EQ("1.0.0.3" + GetStatusText("UPDATES"), dialog.StatusLine());
}

TEST_F(WizardTest, MessagesPostedToAGoneDialogAreDropped) {
    // On the heap so that it can be destroyed while its message is still waiting in the queue.
    auto* wizard = new CUpdateDlg(WizardSettings{});
    wizard->PostMessage(kWorkerEventMessage, kEventStepFailed, 0);
    size_t boxes = platform::mfc::MessageBoxHistory().size();
    delete wizard;
    platform::mfc::PumpEvents(20);
    // A delivered kEventStepFailed would have opened a box, so an unchanged count shows that the
    // message was dropped.
    EXPECT_EQ(boxes, platform::mfc::MessageBoxHistory().size());
}

} // namespace

namespace {

using updatertest::TempDir;

// The first step: the server list is fetched (or an old one used) and the page opens, or the wizard cancels.
class WizardStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetModuleFolder(install.Path());
        g_localConfig.SetDefaults();
    }
    void TearDown() override { SetModuleFolder(""); }
    // Runs the opening step on a wizard of its own. The wizard is gone on return, so its step and
    // the next button's visibility are copied to the fixture first. The result is 0 while the
    // wizard is still open, otherwise its result code.
    int Start(const std::string& url) {
        CUpdateDlg wizard{WizardSettings{url, "", ""}};
        wizard.EnterStepForTests(0, 0, 0, false);
        wizard.OnOK();
        step = wizard.Step();
        nextShown = wizard.FindButton(kIdNextStep)->IsVisible();
        return wizard.Ended() ? wizard.ResultCode() : 0;
    }
    TempDir install, published;
    int step = 0;
    bool nextShown = false;
};

const char* const kGoodList = "id1=101001\nline1=1\nloginIP1=127.0.0.1\nver1=1.0\nname1=One\nloginPort1=7001\n"
                              "commend1=0\nflag1=0\nupdateAddr1=http://127.0.0.1/v.txt\n";

TEST_F(WizardStartTest, NoFreshListButAnOldOneOpensThePage) {
    // Placed in the module folder, where the wizard looks for the list left by an earlier run.
    updatertest::WriteFile(install / "server.cfg", kGoodList);
    EXPECT_EQ(0, Start(""));
    EXPECT_EQ(2, step);
    EXPECT_TRUE(nextShown);
    // Opening the page already takes a selection, without any click: the single server becomes the
    // selected one.
    EXPECT_EQ(101001, g_selectedServer.id);
    EXPECT_EQ("http://127.0.0.1/v.txt", g_selectedUpdateAddress);
}

TEST_F(WizardStartTest, NoListAtAllCancelsWithTheBusyText) {
    EXPECT_EQ(kWizardCancel, Start(""));
    auto boxes = platform::mfc::MessageBoxHistory();
    EXPECT_EQ("The server is busy. Please try again later.", boxes.back().text);
    EXPECT_EQ("Error", boxes.back().caption);
}

TEST_F(WizardStartTest, FetchedListThatCannotBeReadCancels) {
    struct Case {
        const char* what;
        std::string list;
        const char* text;
        const char* caption;
    };
    std::string partial = kGoodList;
    // Drops the 8 characters of the flag1 line, leaving an entry that lacks one key.
    partial.erase(partial.find("flag1=0\n"), 8);
    std::string badId = kGoodList;
    // Swaps the 10 characters of the first id line for area 7, which the table does not have. The
    // second entry is good, so the list itself would load; the reported id is what makes the
    // wizard cancel, with that id as the box text.
    badId.replace(0, 10, "id1=107001");
    badId += "id2=101002\nline2=1\nloginIP2=127.0.0.1\nver2=1.0\nname2=Two\nloginPort2=7002\ncommend2=0\nflag2=0\n"
             "updateAddr2=http://127.0.0.1/v.txt\n";
    const Case cases[] = {{"an entry without all its keys", partial, "配置出错!", "Error"},
                          {"an id outside the table", badId, "107001", "server id error!"}};
    updatertest::Nginx nginx(published.Path());
    ASSERT_TRUE(nginx.Running());
    for (const Case& c : cases) {
        // The server hands out the files of this folder below /files/, so each case replaces the
        // list there before a new wizard fetches it.
        updatertest::WriteFile(published / "server.cfg", c.list);
        EXPECT_EQ(kWizardCancel, Start(nginx.Url("/files/server.cfg"))) << c.what;
        auto boxes = platform::mfc::MessageBoxHistory();
        EXPECT_EQ(c.text, boxes.back().text) << c.what;
        EXPECT_EQ(c.caption, boxes.back().caption) << c.what;
        // The fresh list is the one beside the updater now.
        EXPECT_EQ(c.list, updatertest::ReadFile(install / "server.cfg")) << c.what;
    }
}

} // namespace
