// The server's input dialog through the dispatcher: the question within its payload, the kinds and their answers,
// and a masked answer that leaves nothing in the box, the conversion buffer or the debug log.
#include "GameUiFixture.h"

#include "net/NetLog.h"
#include "panels/UIInputWnd.h"

#include <cstring>
#include <limits>

namespace {

using namespace gameuitest;

// The observer set in SetUp captures nothing, so it reaches the recorded lines through this
// function. The list outlives a single test, and SetUp has to empty it before the observer starts
// adding.
std::vector<std::string>& LogLines() {
    static std::vector<std::string> lines;
    return lines;
}

class InputDialog : public GameUiTest {
protected:
    void SetUp() override {
        GameUiTest::SetUp();
        LogLines().clear();
        SetNetLogObserverForTest([](const char* line) { LogLines().push_back(line); });
    }
    // The observer goes first, so what the rest of the teardown logs is not recorded. The dialog
    // is a global object that outlives the test, so it is hidden before the base class takes the
    // interface down.
    void TearDown() override {
        SetNetLogObserverForTest(nullptr);
        gUIInputWnd.Hide();
        GameUiTest::TearDown();
    }
    // The length handed over is the size of the text without a terminator, so a NUL inside the
    // question and the bytes behind it travel too. An empty question goes as a null pointer with
    // length 0.
    void Ask(int32_t kind, const std::string& question) {
        net.DispatchMsg(0x150013, kind, question.empty() ? nullptr : question.data(), int32_t(question.size()));
    }
    static CEGUI::Window* Edit() { return Win("INPUT/Text"); }
};

TEST_F(InputDialog, TheQuestionIsReadWithinItsPayload) {
    struct Case {
        const char* what;
        std::string payload;
        const char* shown;
    };
    // The first payload carries bytes behind its NUL and must be shown only up to it. The second
    // has no NUL, so only the length passed to the dispatcher ends it.
    const Case cases[] = {
        {"with its NUL", CodePage("你的名字？") + std::string(1, '\0') + "junk", "你的名字？"},
        {"without a NUL", "age?", "age?"},
        {"no payload", "", ""},
    };
    for (const Case& c : cases) {
        Ask(1, c.payload);
        EXPECT_TRUE(gUIInputWnd.IsVisible()) << c.what;
        EXPECT_EQ(Utf8(Win("INPUT/Note")->getText()), c.shown) << c.what;
        gUIInputWnd.Hide();
    }
}

TEST_F(InputDialog, EachKindAnswersWithItsMessageAndOthersOnlyHide) {
    struct Case {
        int32_t kind;
        const char* typed;
        uint32_t id; // 0: nothing sent
        int32_t param;
        std::string payload;
        const char* mask;
    };
    // The order of the cases matters: kinds 0 and 5 expect the mask "true" because kind 4 ran just
    // before them. Text kinds 1 and 3 send the answer with its NUL, so "abc" makes 4 bytes and an
    // empty answer 1. Number kinds 2 and 4 send no payload and put the value in the parameter,
    // where 12345678901234 is held at the largest int32_t.
    const Case cases[] = {
        {1, "abc", 0x150014, 0, std::string("abc\0", 4), "false"},
        {2, "0042", 0x150015, 42, "", "false"},
        {2, "", 0x150015, 0, "", "false"},
        {3, "", 0x150014, 0, std::string(1, '\0'), "true"},
        {4, "12345678901234", 0x150015, std::numeric_limits<int32_t>::max(), "", "true"},
        {0, "7", 0, 0, "", "true"}, // the last kind's settings stay
        {5, "7", 0, 0, "", "true"},
    };
    for (const Case& c : cases) {
        client.sent.clear();
        Ask(c.kind, "?");
        EXPECT_EQ(Utf8(ui::GetProperty(Edit(), "MaskText")), c.mask) << c.kind;
        // The text is set for each case, an empty one too, so that no case depends on what the
        // previous one left in the box.
        Edit()->setText(ui::Utf8String(c.typed));
        Click("INPUT/QD");
        EXPECT_FALSE(gUIInputWnd.IsVisible()) << c.kind;
        if (c.id == 0) {
            EXPECT_TRUE(client.sent.empty()) << c.kind;
            continue;
        }
        ASSERT_EQ(client.sent.size(), 1u) << c.kind;
        EXPECT_EQ(client.sent[0].id, c.id) << c.kind;
        EXPECT_EQ(client.sent[0].param, c.param) << c.kind;
        EXPECT_EQ(client.sent[0].payload, c.payload) << c.kind;
    }
}

TEST_F(InputDialog, AMaskedNumberLeavesNoTrace) {
    // The conversion's own buffer, as every caller of the conversion reads it.
    int length = 0;
    // The empty conversion is made for its return value only: the pointer is kept so that the same
    // buffer can be searched after the dialog has handled the answer.
    const char* buffer = Utf8ToCodePage("", -1, &length);
    Ask(4, CodePage("密码？"));
    Edit()->setText("864209");
    Click("INPUT/QD");
    ASSERT_EQ(client.sent.size(), 1u);
    EXPECT_EQ(client.sent[0].param, 864209);
    EXPECT_TRUE(Edit()->getText().empty());
    EXPECT_EQ(std::strstr(buffer, "864209"), nullptr);
    for (const std::string& line : LogLines())
        EXPECT_EQ(line.find("864209"), std::string::npos) << line;
    // Without a recorded line the loop above would pass having compared nothing.
    ASSERT_FALSE(LogLines().empty());

    // Cancelled, a masked answer goes as well; a plain one stays for the next question.
    Ask(3, "?");
    Edit()->setText("secret");
    Click("INPUT/QX");
    EXPECT_TRUE(Edit()->getText().empty());
    Ask(1, "?");
    Edit()->setText("plain");
    Click("INPUT/QX");
    Ask(1, "?");
    EXPECT_EQ(Utf8(Edit()->getText()), "plain");
}

// Reading stops at the first character that is not a digit, so "12ab" gives 12 and "x1" gives 0.
// Values past the limit stay at it: 2147483648, one too many, gives 2147483647.
TEST(InputNumber, DigitsAreReadToTheThirtyTwoBitLimit) {
    struct Case {
        const char* text;
        int32_t value;
    };
    const Case cases[] = {
        {"0042", 42}, {"", 0},  {"2147483647", 2147483647}, {"2147483648", 2147483647}, {"99999999999", 2147483647},
        {"12ab", 12}, {"x1", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(UIInputWnd::ParseNumber(c.text), c.value) << c.text;
}

} // namespace
