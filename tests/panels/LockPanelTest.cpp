// The item lock panel and its soft keyboard: the guards and pages, the requests with what the keyboard typed, the
// replies (also before the character record), the secret buffers; the keyboard's shuffle, placing, Shift and Back.
#include "PanelFixture.h"

#include "core/Utility.h"
#include "net/DispatchTargets.h"
#include "panels/SoftKeyboard.h"
#include "panels/UILock.h"
#include "panels/UIQueryChat.h"
#include "platform/dbghelp/DbgHelp.h"
#include "shell/GameControl.h"
#include "ui/CeguiLayer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

using paneltest::PanelTest;

// Works the lock panel and the soft keyboard through button events and server replies, and checks
// the pages, tips, sent requests and wiped buffers. The login state lives in three fields of the
// character record, which the tests set directly and the replies change. A password goes from a
// keyboard button to the keyboard's typed buffer, from there into the password box, and on OK from
// the box into the request. A sent request locks its message id for three seconds, so tests that
// send again, or want to see another guard at work, release that lock by hand. The box named here
// is the one on the unlock page.
constexpr const char* kBox = "LOCK/Panle/LSJS/Password1";

class LockPanel : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        ASSERT_TRUE(gSoftKeyboard.Create());
        ASSERT_TRUE(gUILock.Create());
    }
    void TearDown() override {
        gUILock.Hide();
        gSoftKeyboard.Hide();
        // The locks last longer than a test, so a request sent here could otherwise block one in
        // the next test.
        net.UnlockMsg(UILock::kUnlockMsg);
        net.UnlockMsg(UILock::kAuthorityMsg);
        PanelTest::TearDown();
    }
    // Follows the record pointer at every call, so it must not be used while the record is
    // deleted.
    int32_t* Fields() { return m_control->m_stMyCharInfo->nLockFlags; }
    // A password field of 1 means one is set, 2 that there is none; a lock field of 1 means
    // locked, 2 unlocked. The flags hold one bit for each protection, the lowest for box 1.
    void SetState(int32_t password, int32_t lock, int32_t flags) {
        Fields()[0] = password;
        Fields()[1] = lock;
        Fields()[2] = flags;
    }
    static void Press(const char* name) {
        uitest::FireEvent(ui::FindWindow(name), CEGUI::PushButton::EventClicked, CEGUI::PushButton::EventNamespace);
    }
    static void ClickBox(CEGUI::MouseButton button = CEGUI::LeftButton) {
        CEGUI::Window* box = ui::FindWindow(kBox);
        CEGUI::MouseEventArgs args(box);
        args.button = button;
        box->fireEvent(CEGUI::Window::EventMouseClick, args, CEGUI::Window::EventNamespace);
    }
    // Clicks the key that shows the character, pressing Shift first when the keys show the other case.
    static void Type(const std::string& text) {
        for (char c : text) {
            // The layout is shuffled, so the button for a character has to be looked up: its
            // position in the key array is the number in the button's name.
            const char* keys = gSoftKeyboard.GetKeys();
            const char* at = static_cast<const char*>(std::memchr(keys, c, SoftKeyboard::kKeyCount));
            // Shift stays on after the key, so a later letter of the other case presses it again.
            // Digits and '-' are the same in both cases and are found at the first try.
            if (!at) {
                Press("SK/Shift");
                keys = gSoftKeyboard.GetKeys();
                at = static_cast<const char*>(std::memchr(keys, c, SoftKeyboard::kKeyCount));
            }
            // A fatal assertion ends this helper only; the calling test goes on, with the rest of
            // the text untyped.
            ASSERT_NE(at, nullptr) << c;
            Press(("SK/" + std::to_string(at - keys)).c_str());
        }
    }
    static size_t TipCount() { return gUIQueryChat.Lines(32).size(); }
    static bool LastTipIs(int32_t id) {
        // Looks for the text inside the newest line, so anything the chat puts around it does not
        // matter.
        const auto& lines = gUIQueryChat.Lines(32);
        return !lines.empty() && lines.back().find(GetErrorText(id)) != CEGUI::String::npos;
    }
    static bool Shown(const char* name) { return ui::FindWindow(name)->isVisible(); }
    static bool Ticked(int k) {
        return dynamic_cast<CEGUI::ToggleButton*>(
                   ui::FindWindow(("LOCK/Panle/SZBH/Checkbox/" + std::to_string(k)).c_str()))
            ->isSelected();
    }
    // Sets the box's state directly, without a click.
    static void Tick(int k, bool on) {
        dynamic_cast<CEGUI::ToggleButton*>(ui::FindWindow(("LOCK/Panle/SZBH/Checkbox/" + std::to_string(k)).c_str()))
            ->setSelected(on);
    }
    static std::string BoxText() { return ui::FindWindow(kBox)->getText().c_str(); }
};

TEST_F(LockPanel, OverviewFollowsTheLoginState) {
    struct Case {
        int32_t password, flags;
        bool setShown, unlockShown;
        std::vector<bool> ticked;
    };
    // Flags 5 are the bits 1 and 4, boxes 1 and 3; flags 2 are box 2 alone.
    const Case cases[] = {{2, 0, true, false, {false, false, false, false, false, false}},
                          {1, 5, false, true, {true, false, true, false, false, false}},
                          // A cleared bit clears a box ticked before.
                          {1, 2, false, true, {false, true, false, false, false, false}}};
    for (const Case& c : cases) {
        SetState(c.password, 1, c.flags);
        // The panel is closed first, so that Show has to take up the state just set.
        gUILock.Hide();
        ASSERT_TRUE(gUILock.Show());
        EXPECT_EQ(Shown("LOCK/Btn/SZMM"), c.setShown) << c.password;
        EXPECT_EQ(Shown("LOCK/Btn/LSJS"), c.unlockShown) << c.password;
        EXPECT_TRUE(Shown("LOCK/Panle/Normal"));
        for (const char* page : {"LOCK/Panle/SZMM", "LOCK/Panle/LSJS", "LOCK/Panle/SZBH", "LOCK/Panle/XGMM"})
            EXPECT_FALSE(Shown(page)) << page;
        if (c.password == 1) {
            for (int k = 1; k <= 6; ++k)
                EXPECT_EQ(Ticked(k), c.ticked[k - 1]) << c.flags << " box " << k;
        }
        // Text 1 and its false-condition text without a password; text 7 and its true-condition text with one.
        const std::string text = ui::FindWindow("LOCK/Panle/Normal")->getText().c_str();
        EXPECT_NE(text.find(c.password == 1 ? "物品锁已启用。已勾选的操作受到保护。"
                                            : "物品锁可以保护你的物品。你还没有设置密码。"),
                  std::string::npos)
            << text;
    }
}

TEST_F(LockPanel, PageButtonsAndTheirGuard) {
    struct Case {
        int32_t password, lock;
        const char* button;
        int32_t tip; // 0: the page opens
        const char* page;
    };
    // The three pages for protections, change and removal need both a password and an open lock.
    // Each missing condition has its own tip, 3001900 for the password and 3001912 for the lock.
    // The page for setting a password is tried without one, the unlock page while locked.
    const Case cases[] = {
        {2, 1, "LOCK/Btn/SZBH", 3001900, nullptr}, // no password comes first, even while locked
        {1, 1, "LOCK/Btn/SZBH", 3001912, nullptr},     {2, 2, "LOCK/Btn/XGMM", 3001900, nullptr},
        {1, 1, "LOCK/Btn/QXMM", 3001912, nullptr},     {1, 2, "LOCK/Btn/SZBH", 0, "LOCK/Panle/SZBH"},
        {1, 2, "LOCK/Btn/XGMM", 0, "LOCK/Panle/XGMM"}, {1, 2, "LOCK/Btn/QXMM", 0, "LOCK/Panle/QXMM"},
        {2, 1, "LOCK/Btn/SZMM", 0, "LOCK/Panle/SZMM"}, {1, 1, "LOCK/Btn/LSJS", 0, "LOCK/Panle/LSJS"},
    };
    for (const Case& c : cases) {
        SetState(c.password, c.lock, 0);
        gUILock.Hide();
        ASSERT_TRUE(gUILock.Show());
        const size_t tips = TipCount();
        Press(c.button);
        if (c.tip) {
            EXPECT_EQ(TipCount(), tips + 1) << c.button;
            EXPECT_TRUE(LastTipIs(c.tip)) << c.button;
            EXPECT_TRUE(Shown("LOCK/Panle/Normal")) << "stays on the page it was on";
            continue;
        }
        EXPECT_EQ(TipCount(), tips) << c.button;
        EXPECT_TRUE(Shown(c.page)) << c.button;
        EXPECT_FALSE(Shown("LOCK/Panle/Normal")) << c.button;
        EXPECT_TRUE(ui::FindWindow(c.button)->isDisabled()) << c.button << " disables itself";
        // Goes back to the overview, which must also undo the disabling of the button just
        // pressed.
        Press("LOCK/Btn/FH");
        EXPECT_TRUE(Shown("LOCK/Panle/Normal"));
        EXPECT_FALSE(ui::FindWindow(c.button)->isDisabled()) << "the overview enables every button";
    }
    // The unlock page's text follows the lock state.
    SetState(1, 1, 0);
    // No Show is needed: the last case left the panel open on the overview.
    Press("LOCK/Btn/LSJS");
    EXPECT_EQ(std::string(ui::FindWindow("LOCK/Panle/LSJS/TEXT")->getText().c_str()),
              "用软键盘输入密码，临时解除物品锁。物品锁处于锁定状态。");
}

TEST_F(LockPanel, UnlockSendsExactlyTheTypedBytes) {
    SetState(1, 1, 0);
    ASSERT_TRUE(gUILock.Show());
    Press("LOCK/Btn/LSJS");

    // Nothing typed: a tip, no request.
    ClickBox();
    Press("LOCK/Panle/LSJS/OKBtn");
    EXPECT_TRUE(LastTipIs(3001901));
    EXPECT_TRUE(SentOf(UILock::kUnlockMsg).empty());

    ClickBox();
    EXPECT_TRUE(gSoftKeyboard.IsVisible());
    // Mixes cases, digits and a sign: Type presses Shift before the 'Y', and the '-' and '9' are
    // then found without another press.
    Type("k3Y-9");
    EXPECT_EQ(BoxText(), "k3Y-9") << "mirrored into the box";
    EXPECT_EQ(ui::GetProperty(ui::FindWindow(kBox), "MaskText"), "true");
    Press("LOCK/Panle/LSJS/OKBtn");
    std::vector<SentFrame> sent = SentOf(UILock::kUnlockMsg);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].param, 0);
    // The payload is the five typed bytes, with neither a terminator nor padding.
    EXPECT_EQ(sent[0].payload, "k3Y-9");
    // Sent, the password is gone from every buffer, the box and the keyboard.
    EXPECT_EQ(BoxText(), "");
    EXPECT_EQ(gSoftKeyboard.GetTypedLength(), 0);
    EXPECT_FALSE(gSoftKeyboard.IsVisible());
    // Whole buffers are compared, including the byte for the terminator; an empty string at the
    // front could still have the old password behind it.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(std::string(gUILock.GetPasswordBuffer(i), UILock::kPasswordSize + 1),
                  std::string(UILock::kPasswordSize + 1, '\0'));
    EXPECT_TRUE(std::string(gSoftKeyboard.GetTyped()).empty());

    // Locked for three seconds: a second OK sends nothing.
    ClickBox();
    Type("abc");
    Press("LOCK/Panle/LSJS/OKBtn");
    EXPECT_EQ(SentOf(UILock::kUnlockMsg).size(), 1u);

    // The success reply unlocks; another OK is refused with its tip and sends nothing.
    Receive(UILock::kUnlockMsg, 1);
    // The reply writes the lock field, and the next OK is judged by it.
    EXPECT_EQ(Fields()[1], 2);
    EXPECT_TRUE(LastTipIs(3001905));
    // With the request lock released, only the unlocked state can hold the next request back,
    // which is what the tip 3001911 confirms.
    net.UnlockMsg(UILock::kUnlockMsg);
    Press("LOCK/Panle/LSJS/OKBtn");
    EXPECT_TRUE(LastTipIs(3001911));
    EXPECT_EQ(SentOf(UILock::kUnlockMsg).size(), 1u);
}

TEST_F(LockPanel, PasswordsOf31And32Characters) {
    SetState(1, 1, 0);
    ASSERT_TRUE(gUILock.Show());
    Press("LOCK/Btn/LSJS");
    const std::string password = "abcdefghijklmnopqrstuvwxyz012345"; // 32
    ClickBox();
    // 31 characters are the longest text that typing puts into the box.
    Type(password.substr(0, 31));
    EXPECT_EQ(BoxText(), password.substr(0, 31));
    Type(password.substr(31));
    EXPECT_EQ(gSoftKeyboard.GetTypedLength(), 32);
    // From here on the two differ: the keyboard holds 32 characters, the box still 31.
    EXPECT_EQ(BoxText(), password.substr(0, 31)) << "a typed length of 32 is not mirrored";
    Type("9");
    EXPECT_EQ(gSoftKeyboard.GetTypedLength(), 32) << "the 33rd key is ignored";
    EXPECT_EQ(std::string(gSoftKeyboard.GetTyped()), password);

    // What the box holds is sent: 31 bytes here, 32 from a full box.
    Press("LOCK/Panle/LSJS/OKBtn");
    ASSERT_EQ(SentOf(UILock::kUnlockMsg).size(), 1u);
    EXPECT_EQ(SentOf(UILock::kUnlockMsg)[0].payload, password.substr(0, 31));
    // Released by hand, or the second request would be dropped within the three seconds.
    net.UnlockMsg(UILock::kUnlockMsg);
    ClickBox();
    // The text is set directly, as typing cannot fill the box with 32 characters.
    ui::FindWindow(kBox)->setText(password);
    Press("LOCK/Panle/LSJS/OKBtn");
    ASSERT_EQ(SentOf(UILock::kUnlockMsg).size(), 2u);
    EXPECT_EQ(SentOf(UILock::kUnlockMsg)[1].payload, password);
}

TEST_F(LockPanel, ProtectionsAndTheirReply) {
    SetState(1, 2, 0);
    ASSERT_TRUE(gUILock.Show());
    Press("LOCK/Btn/SZBH");
    Tick(1, true);
    Tick(3, true);
    Press("LOCK/Panle/SZBH/OKBtn");
    std::vector<SentFrame> sent = SentOf(UILock::kAuthorityMsg);
    ASSERT_EQ(sent.size(), 1u);
    // Boxes 1 and 3 give the bits 1 and 4, so 5. The flags travel in the message parameter and the
    // payload stays empty.
    EXPECT_EQ(sent[0].param, 5);
    EXPECT_TRUE(sent[0].payload.empty());
    Press("LOCK/Panle/SZBH/OKBtn");
    EXPECT_EQ(SentOf(UILock::kAuthorityMsg).size(), 1u) << "locked for three seconds";

    const int32_t five = 5, nine = 9;
    struct Case {
        int32_t success;
        std::string payload;
        int32_t flags;
        int32_t tip;
    };
    const Case cases[] = {
        {1, std::string(reinterpret_cast<const char*>(&five), 4), 5, 3001909},
        {0, std::string(reinterpret_cast<const char*>(&nine), 4), 5, 3001910},
        // A success too short for its flags keeps them.
        {1, std::string(reinterpret_cast<const char*>(&nine), 2), 5, 3001909},
        {1, "", 5, 3001909},
    };
    // The rows build on each other: the first stores 5, and the later ones must leave that 5 in
    // place although two of them carry bytes of a 9.
    for (const Case& c : cases) {
        Receive(UILock::kAuthorityMsg, c.success, c.payload);
        EXPECT_EQ(Fields()[2], c.flags) << c.payload.size();
        EXPECT_TRUE(LastTipIs(c.tip)) << c.payload.size();
    }
    // This tick is never sent, so going back to the overview must drop it and show boxes 1 and 3
    // from the stored flags 5.
    Tick(2, true);
    Press("LOCK/Btn/FH");
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(Ticked(k), k == 1 || k == 3) << k;
}

TEST_F(LockPanel, ReplyTable) {
    struct Case {
        uint32_t id;
        int32_t success;
        std::vector<int32_t> before, after;
        int32_t tip;
    };
    // The first two ids start from a state that differs from the expected one, so a reply that did
    // nothing would be noticed. A failed 0x140401 takes the password state back to 2 and the lock
    // to 1; 0x140403 changes no field and brings only its tip.
    const Case cases[] = {
        {0x140401, 1, {2, 1, 0}, {1, 2, 0}, 3001903}, {0x140401, 0, {1, 1, 0}, {2, 1, 0}, 3001904},
        {0x140402, 1, {1, 1, 0}, {1, 2, 0}, 3001905}, {0x140402, 0, {1, 2, 0}, {1, 1, 0}, 3001906},
        {0x140403, 1, {1, 1, 3}, {1, 1, 3}, 3001907}, {0x140403, 0, {1, 1, 3}, {1, 1, 3}, 3001908},
    };
    for (const Case& c : cases) {
        SetState(c.before[0], c.before[1], c.before[2]);
        Receive(c.id, c.success);
        EXPECT_EQ(std::vector<int32_t>(Fields(), Fields() + 3), c.after) << std::hex << c.id << " " << c.success;
        EXPECT_TRUE(LastTipIs(c.tip)) << std::hex << c.id << " " << c.success;
    }
}

TEST_F(LockPanel, NothingBeforeTheCharacterRecord) {
    // The pointer is cleared as well as the record deleted, since null is how the code under test
    // can tell that there is none.
    delete m_control->m_stMyCharInfo;
    m_control->m_stMyCharInfo = nullptr;
    const size_t tips = TipCount();
    const int32_t flags = 7;
    for (uint32_t id : {0x140401u, 0x140402u, 0x140403u})
        Receive(id, 1);
    // Sent apart from the other three because this reply carries flags that would have to be
    // stored in the record.
    Receive(0x140404, 1, std::string(reinterpret_cast<const char*>(&flags), 4));
    ASSERT_TRUE(gUILock.Show());
    // The two OK buttons belong to pages that are not open; the events are fired at the windows
    // directly, so their handlers run all the same.
    for (const char* button : {"LOCK/Btn/SZBH", "LOCK/Btn/LSJS", "LOCK/Panle/LSJS/OKBtn", "LOCK/Panle/SZBH/OKBtn"})
        Press(button);
    EXPECT_EQ(TipCount(), tips);
    EXPECT_TRUE(client.sent.empty());
    // Puts a record back, so that teardown finds the control with a valid pointer again.
    m_control->m_stMyCharInfo = new MyCharInfo();
}

TEST_F(LockPanel, PasswordMemoryIsSecret) {
    using platform::dbghelp::IsSecret;
    // The whole range counts, including the byte for the terminator.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(IsSecret(reinterpret_cast<uintptr_t>(gUILock.GetPasswordBuffer(i)), UILock::kPasswordSize + 1));
    EXPECT_TRUE(IsSecret(reinterpret_cast<uintptr_t>(gSoftKeyboard.GetTyped()), SoftKeyboard::kMaxTyped + 1));
    // Hiding the panel wipes what was typed.
    SetState(1, 1, 0);
    ASSERT_TRUE(gUILock.Show());
    Press("LOCK/Btn/LSJS");
    ClickBox();
    Type("secret");
    // No OK was pressed, so here it is the hiding alone that clears the box and the keyboard.
    gUILock.Hide();
    EXPECT_EQ(BoxText(), "");
    EXPECT_EQ(gSoftKeyboard.GetTypedLength(), 0);
    EXPECT_FALSE(gSoftKeyboard.IsVisible());
}

// ---- the soft keyboard

TEST_F(LockPanel, KeyboardShufflesAndMovesAtEveryShow) {
    // 36 letters and digits and two signs make the 38 keys.
    std::string sorted = "0123456789abcdefghijklmnopqrstuvwxyz`-";
    std::sort(sorted.begin(), sorted.end());
    std::set<std::string> layouts;
    for (int show = 0; show < 20; ++show) {
        // The shared generator reseeded alike before each show (as every window clone in one second does) must not
        // repeat the layout.
        std::srand(1234);
        // The keys are shuffled when the keyboard is shown, so each round hides it first.
        gSoftKeyboard.Hide();
        ASSERT_TRUE(gSoftKeyboard.Show());
        std::string keys(gSoftKeyboard.GetKeys(), SoftKeyboard::kKeyCount);
        layouts.insert(keys);
        // Each button must show the character at its own index, or a click would type something
        // other than its label.
        for (int j = 0; j < SoftKeyboard::kKeyCount; ++j)
            EXPECT_EQ(std::string(ui::FindWindow(("SK/" + std::to_string(j)).c_str())->getText().c_str()),
                      std::string(1, keys[j]));
        // Sorting comes last because it destroys the layout that the labels were compared with.
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(keys, sorted) << "a permutation of the same keys";
        // The position is a fixed share of the parent window plus a shift between -100 and 99
        // pixels on each axis.
        const CEGUI::UVector2 at = gSoftKeyboard.GetRoot()->getPosition();
        EXPECT_FLOAT_EQ(at.d_x.d_scale, 0.5f);
        EXPECT_FLOAT_EQ(at.d_y.d_scale, 0.3f);
        EXPECT_GE(at.d_x.d_offset, -100.0f);
        EXPECT_LE(at.d_x.d_offset, 99.0f);
        EXPECT_GE(at.d_y.d_offset, -100.0f);
        EXPECT_LE(at.d_y.d_offset, 99.0f);
    }
    // A shuffle drawn from the reseeded shared generator alone would give one layout twenty times.
    EXPECT_GT(layouts.size(), 15u);
    // Keys the layout lacks were made: 25 x 20 buttons in rows of eleven.
    CEGUI::Window* last = ui::FindWindow("SK/37");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->getPixelSize(), CEGUI::Sizef(25, 20));
    // Key 37 is 3 * 11 + 4, so row 3 and column 4: x is 20 + 30 * 4 = 140 and y is 50 + 25 * 3 =
    // 125.
    EXPECT_EQ(last->getPosition(), CEGUI::UVector2(CEGUI::UDim(0, 20 + 30 * 4), CEGUI::UDim(0, 50 + 25 * 3)));
}

TEST_F(LockPanel, KeyboardShiftAndBack) {
    SetState(1, 1, 0);
    ASSERT_TRUE(gUILock.Show());
    Press("LOCK/Btn/LSJS");
    ClickBox();
    // Back on nothing changes nothing.
    Press("SK/Back");
    EXPECT_EQ(gSoftKeyboard.GetTypedLength(), 0);
    EXPECT_EQ(BoxText(), "");

    Type("ab");
    // Only lower-case letters were typed so far, so this is the layout without Shift.
    const std::string before(gSoftKeyboard.GetKeys(), SoftKeyboard::kKeyCount);
    Press("SK/Shift");
    // Shift must change the case in place, without a new shuffle; toupper leaves the digits and
    // the two signs as they are.
    std::string upper = before;
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(std::string(gSoftKeyboard.GetKeys(), SoftKeyboard::kKeyCount), upper);
    // Shift is already on, so Type finds the 'C' without pressing it, and the press below is the
    // second one.
    Type("C");
    Press("SK/Shift");
    EXPECT_EQ(std::string(gSoftKeyboard.GetKeys(), SoftKeyboard::kKeyCount), before) << "Shift twice restores";
    EXPECT_EQ(BoxText(), "abC") << "typed characters keep their case";
    // The space key adds nothing to the password.
    Press("SK/Space");
    EXPECT_EQ(BoxText(), "abC");
    Press("SK/Back");
    EXPECT_EQ(BoxText(), "ab");
    // Back must shorten the typed buffer along with the box, or the two would drift apart at the
    // next key.
    EXPECT_EQ(std::string(gSoftKeyboard.GetTyped()), "ab");
    // Quick presses on one key come as a click, then a double and a triple click: each types the key once.
    const std::string key = "SK/" + std::to_string(std::string(gSoftKeyboard.GetKeys(), 38).find('x'));
    Press(key.c_str());
    for (const CEGUI::String& event : {CEGUI::Window::EventMouseDoubleClick, CEGUI::Window::EventMouseTripleClick}) {
        CEGUI::MouseEventArgs args(ui::FindWindow(key.c_str()));
        args.button = CEGUI::LeftButton;
        ui::FindWindow(key.c_str())->fireEvent(event, args, CEGUI::Window::EventNamespace);
    }
    // "ab" and one 'x' from each of the three events.
    EXPECT_EQ(BoxText(), "abxxx");
}

} // namespace
