// The mail panel over the game's interface: the list rows (newest first, 20 at most), the row texts, the read page
// and its attachment, taking, deleting and rejecting, the tip's blink, the reset, and the compose page's send
// request, reply and recipient lists.
#include "GameUiFixture.h"

#include "../handlers/PayloadBuilder.h"

#include "items/Item.h"
#include "items/ItemIcon.h"
#include "items/ItemManager.h"
#include "items/ItemSlotManager.h"
#include "panels/UIMail.h"
#include "panels/UIUnion.h"
#include "shell/TickHost.h"

#include <cstring>
#include <set>
#include <tuple>

namespace {

using namespace gameuitest;
using handlertest::Payload;

// The server time the fixture sets. Expiry times are given relative to it, so the days shown do
// not depend on the real date.
constexpr int32_t kNow = 1000000;

// The defaults describe a read mail with nothing attached that has exactly three days left, so a
// test names only what differs. The tests fill it with brace lists, so changing the order of the
// members changes their meaning.
struct MailSpec {
    int32_t id;
    uint8_t flags = MAIL_READ;
    const char* title = "Hello";
    int16_t item = 0;
    int32_t money = 0;
    int32_t expire = kNow + 86400 * 3;
};

// Writes one mail in the order in which the panel's message holds it, so a field moved here shifts
// those behind it. The sender's id is 70 plus the mail's id, which is why mail 8 is answered to
// 78. The byte after the item id is 3 with an item and 0 without.
Payload Mail(const MailSpec& m) {
    Payload p;
    p.I32(m.id).I32(70 + m.id).Fixed(41, CodePage("Rowan")).Fixed(27, CodePage(m.title)).Fixed(88, "text");
    p.I32(m.money).I32(m.expire).Zeros(104).I16(m.item).U8(m.item ? 3 : 0).U8(0).U8(m.flags).Zeros(3);
    return p;
}

// A missing window gives a marker text instead of a null access, so the comparison fails with a
// readable message.
std::string Text(const char* name) {
    CEGUI::Window* window = Win(name);
    return window ? Utf8(window->getText()) : "<missing>";
}

// Builds names such as "mail/num/title/0"; rows count from 0 at the top.
std::string RowText(const char* part, int row) {
    return Text(("mail/num/" + std::string(part) + "/" + std::to_string(row)).c_str());
}

// Null when there is no such row, which ShownRowIds tests before it uses the result.
CEGUI::Window* Row(int row) {
    return Win(("mail/num/btn/" + std::to_string(row)).c_str());
}

// A clock the test moves.
struct ManualClock : TickHost {
    // Moves only when a test adds to it or Sleep is called, so blink times can be checked to the
    // millisecond without waiting.
    DWORD now = 5000;
    DWORD Now() override { return now; }
    void Sleep(DWORD milliseconds) override { now += milliseconds; }
    bool PumpOneMessage() override { return false; }
    void RenderOneFrame() override {}
    bool EngineReady() override { return false; }
};

// Does nothing when the name belongs to no toggle box, so a wrong name shows up only in the checks
// that follow.
void Tick(const char* name, bool ticked) {
    if (auto* box = dynamic_cast<CEGUI::ToggleButton*>(Win(name))) box->setSelected(ticked);
}

// The panel is a global object shared by the tests, so it is reset at both ends. The tests feed it
// server messages through the dispatcher and read the result from the named windows, the item
// slots and the frames the fake client kept.
class MailPanel : public GameUiTest {
protected:
    void SetUp() override {
        GameUiTest::SetUp();
        gUIMail.Reset();
        // Set before a mail is stored, because the days left in the rows are counted from it.
        control.m_nLastServerTime = kNow;
        // Anything sent while the interface was set up must not count as traffic of the test.
        client.sent.clear();
    }
    // The order matters: the panel is hidden and emptied first, then the item left in the compose
    // slot and the remaining items go, and the base class takes the interface down last.
    void TearDown() override {
        gUIMail.Hide();
        gUIMail.Reset();
        ItemManager::DestroySlotItem({32, UIMail::kComposeSlot});
        // As the return to the login screen does: no item outlives the test into the exit.
        ItemManager::Clear();
        GameUiTest::TearDown();
    }
    // Puts the mails one behind the other into a single message. The parameter is 20 for one mail
    // as for three, so the number of records has to come from the length. A further call adds to
    // what is already stored.
    void Store(std::initializer_list<MailSpec> mails) {
        Payload p;
        for (const MailSpec& m : mails)
            p.Append(Mail(m));
        net.DispatchMsg(0x100020, 20, p.Data(), p.Length());
    }
    // A click on the tip closes an open panel, so it is sent only when the panel is hidden. Which
    // page opens depends on the store: the list with mails in it, the compose page without.
    void Open() {
        if (!gUIMail.IsVisible()) gUIMail.OnMailTipClicked();
    }
    // Each row's window id holds the id of its mail. Hidden rows are skipped, so the result is the
    // list from top to bottom as a player sees it.
    std::vector<int32_t> ShownRowIds() const {
        std::vector<int32_t> ids;
        for (int row = 0; row < UIMail::kRowCount; ++row)
            if (Row(row) && Row(row)->isVisible()) ids.push_back(int32_t(Row(row)->getID()));
        return ids;
    }
    // Keeps the order of sending and keeps repeats, so a request sent twice appears twice.
    std::vector<int32_t> SentParams(uint32_t id) const {
        std::vector<int32_t> params;
        for (const SentFrame& frame : client.sent)
            if (frame.id == id) params.push_back(frame.param);
        return params;
    }
    // Confirms the dialog opened last; "D" is the button that agrees and "X" the one that cancels.
    // The assertion leaves this helper only, so the calling test goes on after a failure here.
    static void Answer() {
        ASSERT_FALSE(gpGUI->GetDialogs().empty());
        gpGUI->OnDialogButton(gpGUI->GetDialogs().back(), "D");
    }
};

TEST_F(MailPanel, RowsListTheNewestTwentyFromTheTop) {
    // Stored out of order on purpose: the rows must sort by id, highest first, and not keep the
    // order of arrival.
    Store({{5}, {12}, {9}});
    Open();
    EXPECT_EQ(ShownRowIds(), (std::vector<int32_t>{12, 9, 5}));
    EXPECT_EQ(Row(1)->getYPosition(), CEGUI::UDim(0, 57));
    for (int row = 3; row < UIMail::kRowCount; ++row)
        EXPECT_FALSE(Row(row)->isVisible()) << row;

    // More than the rows: the highest ids take them, the others stay stored and move up as mails go.
    gUIMail.Reset();
    for (int32_t id = 1; id <= 23; ++id)
        Store({{id}});
    // Fills the rows directly, because Open() does nothing while the panel is still visible from
    // the first part.
    gUIMail.OnBeforeShow();
    EXPECT_EQ(gUIMail.Mails().size(), 23u);
    std::vector<int32_t> ids = ShownRowIds();
    // With ids 1 to 23 stored, the twenty highest are 23 down to 4. When 23 goes, 3 moves up into
    // the last row.
    ASSERT_EQ(ids.size(), 20u);
    EXPECT_EQ(ids.front(), 23);
    EXPECT_EQ(ids.back(), 4);
    // The server confirms a deletion with the same message id that the request carries, and the
    // mail leaves the store only then.
    net.DispatchMsg(0x280003, 23, nullptr, 0);
    ids = ShownRowIds();
    EXPECT_EQ(ids.front(), 22);
    EXPECT_EQ(ids.back(), 3);
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(MailPanel, RowTextsTypesDaysAndReadMarks) {
    struct Case {
        const char* what;
        MailSpec mail;
        const char* type;
        int days;
        const char* readImage;
    };
    // Days are whole ones: 86399 seconds are less than a day and show 0. The longest case has 8 *
    // 86400 - 1 = 691199 seconds, 7 whole days, and shows 6. A mail that is due or past shows 1.
    // The system and cash on delivery mails lack the read flag, which is why their icon is the
    // unread one.
    const Case cases[] = {
        {"plain read", {1, MAIL_READ}, "", 3, "MainUI2/HaveReadMailIcon"},
        {"system", {1, MAIL_SYSTEM}, "系统", 3, "MainUI2/NotReadMailIcon"},
        {"cash on delivery", {1, MAIL_KIND_COD, "Pay", 2001, 40}, "付费取信", 3, "MainUI2/NotReadMailIcon"},
        {"seven days and a bit", {1, MAIL_READ, "x", 0, 0, kNow + 86400 * 8 - 1}, "", 6, "MainUI2/HaveReadMailIcon"},
        {"under a day", {1, MAIL_READ, "x", 0, 0, kNow + 86399}, "", 0, "MainUI2/HaveReadMailIcon"},
        {"due now", {1, MAIL_READ, "x", 0, 0, kNow}, "", 1, "MainUI2/HaveReadMailIcon"},
        {"past", {1, MAIL_READ, "x", 0, 0, kNow - 50}, "", 1, "MainUI2/HaveReadMailIcon"},
    };
    for (const Case& c : cases) {
        // The cases share mail id 1, so the mail of the case before has to go first.
        gUIMail.Reset();
        Store({c.mail});
        gUIMail.OnBeforeShow();
        EXPECT_EQ(RowText("title", 0), c.mail.title) << c.what;
        EXPECT_EQ(RowText("sendName", 0), "Rowan") << c.what;
        EXPECT_EQ(RowText("type", 0), c.type) << c.what;
        EXPECT_EQ(RowText("time", 0), "剩余" + std::to_string(c.days) + "天") << c.what;
        EXPECT_EQ(Utf8(Win("mail/num/ReadFlagIcon/0")->getProperty("Image")), c.readImage) << c.what;
        // Slot n of container 32 belongs to row n, and it must hold an icon exactly when the mail
        // has an item.
        EXPECT_EQ(gItemSlotManager.GetItem(32, 0) != nullptr, c.mail.item != 0) << c.what;
    }
}

TEST_F(MailPanel, TheReadPageAndItsAttachment) {
    struct Case {
        const char* what;
        MailSpec mail;
        bool area;
        bool icon;
        const char* money;
    };
    // The attachment area needs an item or money that has not been taken. The taken flag hides it
    // even though the record still names item 2001 and 50 of money. An item id the tables lack
    // gives no icon, but its area and money are still shown.
    const Case cases[] = {
        {"nothing attached", {3, MAIL_READ}, false, false, ""},
        {"taken, money left", {3, MAIL_READ | MAIL_TAKEN, "x", 2001, 50}, false, false, ""},
        {"an item", {3, MAIL_READ, "x", 2001}, true, true, "0"},
        {"money only", {3, MAIL_READ, "x", 0, 25}, true, false, "25"},
        {"an item the tables do not know", {3, MAIL_READ, "x", 31999, 5}, true, false, "5"},
    };
    for (const Case& c : cases) {
        gUIMail.Reset();
        Store({c.mail});
        Open();
        gUIMail.ShowMail(*gUIMail.FindMail(3));
        EXPECT_TRUE(Win("ReadMail")->isVisible()) << c.what;
        EXPECT_EQ(Win("ReadMail/5")->isVisible(), c.area) << c.what;
        EXPECT_EQ(gItemSlotManager.GetItem(32, UIMail::kReadSlot) != nullptr, c.icon) << c.what;
        if (c.area) EXPECT_EQ(Text("ReadMail/money"), c.money) << c.what;
        // The icon in the list goes too: the mail is in row 0, whose slot must be empty although
        // the record still has its item id.
        if (c.mail.flags & MAIL_TAKEN) EXPECT_EQ(gItemSlotManager.GetItem(32, 0), nullptr) << c.what;
    }
    ::Item* shown = gItemSlotManager.GetItem(32, 0);
    // The last case used the unknown item 31999, so its row has no icon either.
    EXPECT_EQ(shown, nullptr);
    EXPECT_TRUE(client.sent.empty()) << "read mails send no read report";
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(MailPanel, OpeningAnUnreadMailReportsItUntilTheAnswer) {
    Store({{4, 0, "New"}});
    Open();
    // The handler learns which mail is meant from the id of the clicked row, so the arguments have
    // to carry that window.
    CEGUI::WindowEventArgs args(Row(0));
    EXPECT_TRUE(gUIMail.OnRowClicked(args));
    // The panel does not mark the mail as read by itself, so a second click before the answer
    // reports it again: 4, 4.
    EXPECT_TRUE(gUIMail.OnRowClicked(args));
    EXPECT_EQ(SentParams(0x280006), (std::vector<int32_t>{4, 4}));
    net.DispatchMsg(0x280006, 4, nullptr, 0);
    EXPECT_EQ(Utf8(Win("mail/num/ReadFlagIcon/0")->getProperty("Image")), "MainUI2/HaveReadMailIcon");
    EXPECT_TRUE(gUIMail.OnRowClicked(args));
    // The answer has set the read flag, so the third click opens the mail without a report and the
    // count stays at 2.
    EXPECT_EQ(CountSent(0x280006), 2u);
    // A row whose mail went away shows the page as it was.
    Row(1)->setID(77);
    CEGUI::WindowEventArgs gone(Row(1));
    EXPECT_FALSE(gUIMail.OnRowClicked(gone));
}

TEST_F(MailPanel, TakingDeletingAndRejecting) {
    // The rows show them as 9, 8, 7, 6 from the top, and the ticks below rely on that order.
    Store({{6, MAIL_READ | MAIL_KIND_COD, "Pay", 2001, 40}, {7, MAIL_READ, "Gift", 2001}, {8}, {9}});
    Open();
    // Cash on delivery asks first; the answer sends the request, and the reply hides the attachment.
    gUIMail.ShowMail(*gUIMail.FindMail(6));
    EXPECT_TRUE(gUIMail.OnReceiveClicked());
    EXPECT_EQ(CountSent(0x280002), 0u);
    // The question has to name the price, here the 40 of mail 6, before the player agrees to pay.
    EXPECT_NE(Text((gpGUI->GetDialogs().back()->getName() + "/Text").c_str()).find("40"), std::string::npos);
    Answer();
    EXPECT_EQ(SentParams(0x280002), (std::vector<int32_t>{6}));
    net.DispatchMsg(0x280002, 6, nullptr, 0);
    EXPECT_FALSE(Win("ReadMail/5")->isVisible());
    // Any other kind takes at once.
    gUIMail.ShowMail(*gUIMail.FindMail(7));
    gUIMail.OnReceiveClicked();
    EXPECT_EQ(SentParams(0x280002), (std::vector<int32_t>{6, 7}));

    // The open mail deleted from its page; the ticked rows deleted or rejected after the question.
    gUIMail.OnDeleteClicked();
    EXPECT_EQ(SentParams(0x280003), (std::vector<int32_t>{7}));
    EXPECT_FALSE(Win("ReadMail")->isVisible());
    Tick("mail/num/chk/0", true); // mail 9
    Tick("mail/num/chk/2", true); // mail 7
    Click("DelSelectedMail");
    Answer();
    // The first 7 came from the open page. The ticked rows then follow from top to bottom, 9
    // before 7, with one request for each mail.
    EXPECT_EQ(SentParams(0x280003), (std::vector<int32_t>{7, 9, 7}));
    Click("RejectSelectedMail");
    gpGUI->OnDialogButton(gpGUI->GetDialogs().back(), "X");
    EXPECT_TRUE(SentParams(0x280004).empty()) << "cancel sends nothing";
    // Neither the delete request nor the cancelled question cleared the ticks, so the same two
    // mails are meant again.
    Click("RejectSelectedMail");
    Answer();
    EXPECT_EQ(SentParams(0x280004), (std::vector<int32_t>{9, 7}));
}

TEST_F(MailPanel, TheTipBlinksWhileAMailIsUnreadAndStopsOnTheNextFrame) {
    ManualClock clock;
    SetTickHost(&clock);
    Store({{1, 0}});
    ASSERT_TRUE(gUIMail.IsNewMailHintLit());
    CEGUI::Window* tip = Win("SM/mailtipBtn");
    // The image alternates once 101 ms have passed since the last change, not sooner.
    std::vector<std::string> images;
    // Each step is added to the clock before a frame. The 50 is too short and keeps the image; the
    // 51 after it completes 101 ms and changes it, so the time counts from the last change and not
    // from the last frame.
    for (DWORD step : {0, 101, 50, 51, 101}) {
        clock.now += step;
        gUIMail.Update(0.1f);
        images.push_back(Utf8(tip->getProperty("NormalImage")));
    }
    // The clock is a local object, so it has to be taken out before the test ends.
    SetTickHost(nullptr);
    EXPECT_NE(images[1], images[0]);
    EXPECT_EQ(images[2], images[1]);
    EXPECT_NE(images[3], images[2]);
    EXPECT_NE(images[4], images[3]);
    // Over all frames just these two images may appear, so the blink switches between them and
    // uses no third.
    EXPECT_EQ(std::set<std::string>(images.begin(), images.end()),
              (std::set<std::string>{"MainUI13/MailTipBtn1", "MainUI13/MailTipBtn4"}));
    // The only unread mail is deleted. The next Update puts the hint out and sets the plain image,
    // whichever of the two was showing.
    net.DispatchMsg(0x280003, 1, nullptr, 0);
    gUIMail.Update(0.1f);
    EXPECT_FALSE(gUIMail.IsNewMailHintLit());
    EXPECT_EQ(Utf8(tip->getProperty("NormalImage")), "MainUI13/MailTipBtn1");

    // The tip opens the list when mails are stored, the compose page otherwise.
    Store({{2}});
    Click("SM/mailtipBtn");
    EXPECT_TRUE(gUIMail.IsVisible());
    EXPECT_TRUE(Win("mail/Tab1")->isVisible());
    // The same button closes the panel when it is open.
    Click("SM/mailtipBtn");
    EXPECT_FALSE(gUIMail.IsVisible());
    gUIMail.Reset();
    Click("SM/mailtipBtn");
    EXPECT_TRUE(Win("mail/Tab0")->isVisible());
}

TEST_F(MailPanel, AResetEmptiesTheStoreAndHidesEveryRow) {
    Store({{1}, {2}, {3}});
    Open();
    gUIMail.ShowMail(*gUIMail.FindMail(2));
    gUIMail.Reset();
    EXPECT_TRUE(gUIMail.Mails().empty());
    // 0 means that no mail is shown, and that is why the reply below has nobody to go to and
    // returns false.
    EXPECT_EQ(gUIMail.GetShownMailId(), 0);
    EXPECT_TRUE(ShownRowIds().empty());
    EXPECT_EQ(gUIMail.OnReplyClicked(), false);
}

// ---- The compose page

class MailCompose : public MailPanel {
protected:
    // Nothing is stored yet, so Open() leads to the compose page. The recipient is set after that
    // and stands for all sends until a test changes it.
    void SetUp() override {
        MailPanel::SetUp();
        Open();
        gUIMail.SetRecipient(55, "Bram");
    }
    // Ticks one of the two kind boxes and leaves it to the panel to untick the other.
    void Type(const char* title, const char* content, const char* money, bool free) {
        Win("sendmailtitle")->setText(ui::Utf8String(title));
        Win("sendmailcontent")->setText(ui::Utf8String(content));
        Win("sendmailmoney")->setText(money);
        Tick(free ? "mailtypefree" : "mailtypesale", true);
    }
    // The last send request, or an empty text.
    std::string LastSend() const {
        // Searches from the newest frame back. The payload is copied with its length, so zero
        // bytes in it survive. An empty result can only mean that nothing was sent, as a request
        // has at least its 64-byte header.
        for (auto it = client.sent.rbegin(); it != client.sent.rend(); ++it)
            if (it->id == 0x280001) return std::string(it->payload.begin(), it->payload.end());
        return "";
    }
};

TEST_F(MailCompose, SendPayloads) {
    // Thirteen characters of two GBK bytes each make 26 bytes, which with a NUL just fill the 27
    // bytes of the title field. One more letter is refused, not cut off.
    const std::string thirteen = "一二三四五六七八九十一二三";
    struct Case {
        const char* what;
        std::string title;
        const char* content; // as the box holds it (a multi-line box ends its text with a line break)
        const char* money;
        bool free;
        bool sent;
        uint8_t kind;
        std::string body;
    };
    // The kind follows from the box and the money: 0 for free without money, 1 for free with
    // money, 2 for cash on delivery, which needs a price. The box's closing line break is dropped
    // and a NUL added, so "abc\n" gives 4 bytes, while an empty box gives no body at all. The long
    // text has 44 characters, 88 bytes, one over the limit.
    const Case cases[] = {
        {"26 GBK bytes of title", thirteen, "abc\n", "0", true, true, 0, std::string("abc\0", 4)},
        {"27 GBK bytes of title", thirteen + "x", "abc\n", "0", true, false, 0, ""},
        {"an empty box", "Hi", "\n", "0", true, true, 0, ""},
        {"free with money", "Hi", "\n", "50", true, true, 1, ""},
        {"cash on delivery", "Hi", "\n", "50", false, true, 2, ""},
        {"cash on delivery without money", "Hi", "\n", "0", false, false, 0, ""},
        {"no title", "", "abc\n", "0", true, false, 0, ""},
        {"content over 87 GBK bytes", "Hi",
         "一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四五六七八九十一二三四\n", "0", true, false,
         0, ""},
    };
    for (const Case& c : cases) {
        client.sent.clear();
        Type(c.title.c_str(), c.content, c.money, c.free);
        EXPECT_EQ(gUIMail.OnSendClicked(), c.sent) << c.what;
        const std::string sent = LastSend();
        ASSERT_EQ(sent.empty(), !c.sent) << c.what;
        if (!c.sent) continue;
        // The body follows the 64-byte header directly, and its length is also stated in the
        // header.
        ASSERT_EQ(sent.size(), 64 + c.body.size()) << c.what;
        MailSendHeader header;
        std::memcpy(&header, sent.data(), sizeof header);
        EXPECT_EQ(header.nRecipientId, 55) << c.what;
        // The length is limited to the size of the field, so a title without a terminator could
        // not lead the read beyond it.
        EXPECT_EQ(std::string(header.szTitle, strnlen(header.szTitle, 27)), CodePage(c.title.c_str())) << c.what;
        EXPECT_EQ(header.byKind, c.kind) << c.what;
        EXPECT_EQ(header.nMoney, std::atoi(c.money)) << c.what;
        EXPECT_EQ(header.nItemSlot, 0) << c.what;
        EXPECT_EQ(header.byItemCount, 0) << c.what;
        EXPECT_EQ(header.wContentLength, c.body.size()) << c.what;
        EXPECT_EQ(sent.substr(64), c.body) << c.what;
    }
    // Without a recipient nothing goes out.
    client.sent.clear();
    // Id 0 stands for no recipient. The rest of the page is filled in correctly, so the missing
    // recipient is the only reason to refuse.
    gUIMail.SetRecipient(0, "");
    Type("Hi", "\n", "0", true);
    EXPECT_FALSE(gUIMail.OnSendClicked());
    EXPECT_TRUE(client.sent.empty());
}

TEST_F(MailCompose, TheKindBoxesKeepOneTicked) {
    auto ticked = [](const char* name) { return dynamic_cast<CEGUI::ToggleButton*>(Win(name))->isSelected(); };
    Tick("mailtypefree", true);
    // Ticking one box has to clear the other, as the two are separate toggle boxes and the panel
    // ties them together.
    Tick("mailtypesale", true);
    EXPECT_FALSE(ticked("mailtypefree"));
    Tick("mailtypesale", false);
    EXPECT_TRUE(ticked("mailtypesale")) << "the ticked box cannot be unticked";
    Tick("mailtypefree", true);
    EXPECT_FALSE(ticked("mailtypesale"));
    // Hiding clears the page.
    Type("Hi", "abc\n", "30", false);
    gUIMail.Hide();
    EXPECT_EQ(Text("sendmailtitle"), "");
    EXPECT_EQ(Text("sendmailmoney"), "0");
    EXPECT_TRUE(ticked("mailtypefree"));
    EXPECT_EQ(gUIMail.GetRecipientId(), 0);
}

TEST_F(MailCompose, AnAttachmentGoesByItsBagSlotNumber) {
    // The bag may have no slots yet in a fresh interface, and the item below needs a place at
    // index 3.
    if (!gItemSlotManager.GetSlot(FST_BAG, 3)) gItemSlotManager.SetBagCapacity(20);
    ASSERT_NE(gItemSlotManager.GetSlot(FST_BAG, 3), nullptr);
    ItemBlock block{};
    block.itemId = 2001;
    block.count = 4;
    // Dragged from bag slot 3: the item shows in both slots and reports its bag position.
    ::Item* item = new ItemWeaponVar(block);
    // The item's own position is bag slot 3. The second icon for it in the compose slot does not
    // change that, so the request can name the place it came from.
    ItemManager::AddItem(item, ItemIconStyle(), {FST_BAG, 3});
    gItemSlotManager.PutIcon(CreateItemIcon(item, ItemIconStyle()), {32, UIMail::kComposeSlot});
    Type("Hi", "\n", "0", true);
    ASSERT_TRUE(gUIMail.OnSendClicked());
    MailSendHeader header;
    std::memcpy(&header, LastSend().data(), sizeof header);
    // The request uses its own numbering, in which bag index 3 is slot 33. The count is taken from
    // the item itself.
    EXPECT_EQ(header.nItemSlot, 33);
    EXPECT_EQ(header.byItemCount, 4);
    // The first item has to go before the second part puts another one into the same compose slot.
    ItemManager::DestroyItem(item);

    // An item whose position has no slot number is not sent.
    client.sent.clear();
    ::Item* loose = new ItemWeaponVar(block);
    // This item's own position is the compose slot, so there is no bag place to send and the whole
    // mail is refused.
    ItemManager::AddItem(loose, ItemIconStyle(), {32, UIMail::kComposeSlot});
    EXPECT_FALSE(gUIMail.OnSendClicked());
    EXPECT_TRUE(LastSend().empty());
    ItemManager::DestroyItem(loose);
}

TEST_F(MailCompose, ARepliesAndTheRecipientLists) {
    Store({{8, MAIL_READ, "Hi"}});
    gUIMail.ShowMail(*gUIMail.FindMail(8));
    EXPECT_TRUE(gUIMail.OnReplyClicked());
    EXPECT_EQ(Text("sendmailtitle"), "Re:Hi");
    // Mail 8 was sent by 70 + 8 = 78, which replaces the 55 chosen in SetUp.
    EXPECT_EQ(gUIMail.GetRecipientId(), 78);
    EXPECT_EQ(Text("mail/recvName"), "Rowan");
    EXPECT_TRUE(Win("mail/Tab0")->isVisible());

    // Friends: online ones first, each group in record order; a click picks one.
    control.m_vecFriends.clear();
    // Online and offline friends alternate in the records, so neither the stored order nor a sort
    // by name gives the expected Bo, Di, Ann, Cy.
    for (auto [id, name, online] : {std::tuple{1, "Ann", 0}, {2, "Bo", 1}, {3, "Cy", 0}, {4, "Di", 1}}) {
        FriendRecord record;
        record.nId = id;
        std::strncpy(record.szName, name, sizeof record.szName);
        record.byOnline = uint8_t(online);
        control.m_vecFriends.push_back(record);
    }
    Click("mail/friend");
    auto* list = dynamic_cast<CEGUI::Listbox*>(Win("mail/playerlist/"));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(Win("mail/playerlist")->isVisible());
    std::vector<std::string> names;
    for (size_t i = 0; i < list->getItemCount(); ++i)
        names.push_back(Utf8(list->getListboxItemFromIndex(i)->getText()));
    EXPECT_EQ(names, (std::vector<std::string>{"Bo", "Di", "Ann", "Cy"}));
    // Index 3 is the last entry, Cy. The event fired by hand names just the list and no entry, so
    // the selection has to be made before it.
    list->setItemSelectState(size_t(3), true);
    CEGUI::WindowEventArgs args(list);
    list->fireEvent(CEGUI::Window::EventMouseClick, args);
    EXPECT_EQ(gUIMail.GetRecipientId(), 3);
    EXPECT_EQ(Text("mail/recvName"), "Cy");
    control.m_vecFriends.clear();
}

} // namespace
