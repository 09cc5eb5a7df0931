// The web links: the address filled with the account and the server's number, the schemes that may open, the routes
// of weblink.dc's rows (outside, in the panel, the activity calendar, an empty link), the popup's allowed pages and
// its place over the panel.
#include "GameUiFixture.h"

#include "handlers/MsgLogin.h"
#include "panels/UIQueryChat.h"
#include "panels/UIWeb.h"
#include "panels/WebPopup.h"
#include "platform/web/WebView.h"

#include <string>

namespace {

using namespace gameuitest;

TEST(WebLinkAddress, AccountFillsTheFirstPlaceAndTheNumberEvery) {
    const struct {
        const char* link;
        std::string account;
        int32_t value;
        const char* expected;
    } cases[] = {
        {"http://h/?a={1}&b={1}&s={2}&t={2}", "ann", 7, "http://h/?a=ann&b={1}&s=7&t=7"},
        {"http://h/?a={1}", "a&b=c", 0, "http://h/?a=a%26b%3Dc"},
        {"http://h/?a={1}", "x/y z", 1, "http://h/?a=x%2Fy%20z"},
        {"http://h/?a={1}", "100%", 1, "http://h/?a=100%25"},
        {"http://h/?a={1}", "{2}", 5, "http://h/?a=%7B2%7D"},
        {"http://h/?a={1}", "\xD5\xC5\xC8\xFD", 1, "http://h/?a=%D5%C5%C8%FD"},
        {"http://h/?s={2}", "", -3, "http://h/?s=-3"},
        {"http://h/", "ann", 9, "http://h/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UIWeb::Substitute(c.link, c.account, c.value), c.expected) << c.link << " " << c.account;
}

TEST(WebLinkAddress, OnlyWebPagesOpen) {
    const struct {
        const char* link;
        bool opens;
    } cases[] = {{"http://a/", true},     {"HTTPS://a/", true},      {"file:///etc/hostname", false},
                 {"-x http://a/", false}, {"/usr/bin/xterm", false}, {"javascript:alert(1)", false},
                 {"ftp://a/", false},     {"http:/a", false},        {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(UIWeb::IsWebAddress(c.link), c.opens) << c.link;
}

TEST(WebPopupPlace, ThePopupSitsAtTheClientOriginPlusTheRectangle) {
    const struct {
        POINT origin;
        RECT rect;
        POINT expected;
    } cases[] = {
        {{0, 0}, {10, 40, 300, 200}, {10, 40}},       // full screen: the client area is the screen
        {{103, 223}, {10, 40, 300, 200}, {113, 263}}, // a window below its 20 px caption and 3 px frame
        {{-50, 5}, {0, 0, 10, 10}, {-50, 5}},
    };
    for (const auto& c : cases) {
        const POINT at = WebPopup::ScreenPosition(c.origin, c.rect);
        EXPECT_EQ(at.x, c.expected.x);
        EXPECT_EQ(at.y, c.expected.y);
    }
}

TEST(WebPopupPages, OnlyTheRowsAddressAndItsSiteAreAllowed) {
    platform::web::WebView view;
    const std::string link = "http://127.0.0.1:18650/home?account=a&server=1";
    view.SetAllowedAddresses({link});
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {{"http://127.0.0.1:18650/home?account=a&server=1", true},
                 {"http://127.0.0.1:18650/other", true},
                 {"http://127.0.0.1:18651/home", false},
                 {"https://127.0.0.1:18650/home", false},
                 {"http://example.invalid/", false},
                 {"file:///etc/hostname", false},
                 {"http://user@127.0.0.1:18650/", false}};
    for (const auto& c : cases)
        EXPECT_EQ(view.IsAllowed(c.url), c.allowed) << c.url;
}

class WebLinks : public GameUiTest {
protected:
    void SetUp() override {
        GameUiTest::SetUp();
        control.SetTask(TASK_NONE);
        MsgLogin::OnInitServerValue(42);
        if (CEGUI::Window* account = Win("EDT/Login/DL/ZH")) account->setText("ann&co");
    }
    void TearDown() override {
        gUIWeb.Hide();
        control.SetTask(TASK_NONE);
        GameUiTest::TearDown();
    }
};

TEST_F(WebLinks, EachRowTakesItsRoute) {
    // Outside: handed to the worker, the panel stays hidden.
    Click("SM/WebForum");
    EXPECT_EQ(control.GetTask(), TASK_OPEN_LINK);
    EXPECT_FALSE(gUIWeb.IsVisible());
    control.SetTask(TASK_NONE);

    // A "file:" address opens nothing, inside or out.
    Click("SM/WebFile");
    EXPECT_EQ(control.GetTask(), TASK_NONE);
    EXPECT_FALSE(gUIWeb.IsVisible());

    // An empty link tells the player so.
    const size_t tips = gUIQueryChat.Lines(32).size();
    Click("SM/WebNone");
    ASSERT_EQ(gUIQueryChat.Lines(32).size(), tips + 1);
    EXPECT_NE(Utf8(gUIQueryChat.Lines(32).back()).find(GetErrorTextUtf8(3000344)), std::string::npos);
    EXPECT_FALSE(gUIWeb.IsVisible());

    // The activity button opens no page: the calendar when it exists, else nothing.
    Click("SM/ActiviryBtn");
    EXPECT_FALSE(gUIWeb.IsVisible());
    EXPECT_EQ(control.GetTask(), TASK_NONE);

    // Inside: the panel shows with the row's title and size and the filled address, modal and centred.
    Click("SM/WebHome");
    ASSERT_TRUE(gUIWeb.IsVisible());
    EXPECT_EQ(gUIWeb.Link(), "http://127.0.0.1:18650/home?account=ann%26co&again={1}&server=42&check=42");
    CEGUI::Window* panel = Win("UIWeb");
    EXPECT_EQ(Utf8(panel->getText()), "官方网站");
    EXPECT_FLOAT_EQ(panel->getWidth().d_offset, 640.0f);
    EXPECT_FLOAT_EQ(panel->getHeight().d_offset, 420.0f);
    EXPECT_TRUE(panel->getModalState());
    EXPECT_TRUE(panel->isAlwaysOnTop());
    RECT rect{};
    ASSERT_TRUE(gUIWeb.PopupRect(rect));
    const CEGUI::Rectf inner = static_cast<CEGUI::FrameWindow*>(panel)->getUnclippedInnerRect().get();
    EXPECT_EQ(rect.left, LONG(inner.left()));
    EXPECT_EQ(rect.top, LONG(inner.top() + 10));
    EXPECT_EQ(rect.bottom, LONG(inner.bottom()));
    EXPECT_EQ(gWebPopup.Rect().top, rect.top);
    EXPECT_EQ(control.GetTask(), TASK_NONE);

    // Hiding closes the popup and ends the modal state.
    gUIWeb.Hide();
    EXPECT_FALSE(gUIWeb.IsVisible());
    EXPECT_FALSE(gWebPopup.IsOpen());
    EXPECT_FALSE(panel->getModalState());
}

} // namespace
