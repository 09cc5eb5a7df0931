// The mail replies as the dispatcher delivers them: the first list (whole records only), a new mail, attachments
// taken, mails deleted, returned and read (unknown and zero ids change nothing), the capacity and the new-mail hint.
#include "../gameui/GameUiFixture.h"
#include "PayloadBuilder.h"

#include "gameui/UINoticeBoard.h"
#include "handlers/MsgMail.h"
#include "panels/UIMail.h"

namespace {

using namespace gameuitest;
using handlertest::Payload;

Payload Mail(int32_t id, uint8_t flags, const std::string& title = "Hello", int16_t item = 0) {
    Payload p;
    p.I32(id).I32(0).Fixed(41, CodePage("Rowan")).Fixed(27, CodePage(title.c_str())).Fixed(88, "text");
    p.I32(50).I32(86400 * 3).Zeros(104).I16(item).U8(item ? 2 : 0).U8(0).U8(flags).Zeros(3);
    return p;
}

class MailHandlers : public GameUiTest {
protected:
    void SetUp() override {
        GameUiTest::SetUp();
        gUIMail.Reset();
    }
    void Send(uint32_t id, int32_t param, const Payload& payload = Payload()) {
        net.DispatchMsg(id, param, payload.Data(), payload.Length());
    }
    static uint8_t Flags(int32_t id) {
        const sql_mail_t* mail = gUIMail.FindMail(id);
        return mail ? mail->byFlags : 0xff;
    }
};

TEST_F(MailHandlers, TheFirstListStoresWholeRecordsOnly) {
    struct Case {
        const char* what;
        Payload payload;
        size_t stored;
        bool hint;
    };
    const Case cases[] = {
        {"two read mails and a cut third", Payload().Append(Mail(7, MAIL_READ)).Append(Mail(8, MAIL_READ)).Zeros(100),
         2, false},
        {"one unread mail lights the hint", Mail(9, 0), 1, true},
        {"no payload", Payload(), 0, false},
        {"less than one record", Payload().Zeros(283), 0, false},
    };
    for (const Case& c : cases) {
        gUIMail.Reset();
        Send(0x100020, 30, c.payload);
        EXPECT_EQ(gUIMail.Mails().size(), c.stored) << c.what;
        EXPECT_EQ(gUIMail.IsNewMailHintLit(), c.hint) << c.what;
        EXPECT_EQ(gUIMail.GetMaxNum(), 30) << c.what;
    }
    EXPECT_FALSE(MsgMail::OnMailMsg(0x100020, 30, nullptr, 0));
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(MailHandlers, RepliesChangeOnlyStoredMailsWithValidIds) {
    Send(0x100020, 20, Payload().Append(Mail(7, 0, "Gift", 2001)).Append(Mail(8, MAIL_READ)));
    ASSERT_EQ(gUIMail.Mails().size(), 2u);
    client.sent.clear();
    // The attachment of an unknown mail, a read report for it and a zero id change nothing and are not fatal.
    Send(0x280002, 99);
    Send(0x280006, 99);
    Send(0x280006, 0);
    Send(0x280003, 0);
    Send(0x280004, -1);
    EXPECT_EQ(gUIMail.Mails().size(), 2u);
    EXPECT_TRUE(client.sent.empty());
    // The attachment taken: the flag, and the mail shown again (unread, so its opening is reported).
    Send(0x280002, 7);
    EXPECT_EQ(Flags(7), MAIL_TAKEN);
    EXPECT_EQ(gUIMail.GetShownMailId(), 7);
    EXPECT_EQ(CountSent(0x280006), 1u);
    // Read: the flag, and the hint goes out with the last unread mail.
    EXPECT_TRUE(gUIMail.IsNewMailHintLit());
    Send(0x280006, 7);
    EXPECT_EQ(Flags(7), MAIL_TAKEN | MAIL_READ);
    gUIMail.Update(0);
    EXPECT_FALSE(gUIMail.IsNewMailHintLit());
    // Deleted and returned.
    Send(0x280003, 7);
    Send(0x280004, 8);
    EXPECT_TRUE(gUIMail.Mails().empty());
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(MailHandlers, ANewMailIsOneWholeRecord) {
    const int redraws = gUIMail.GetRedrawCount();
    Send(0x280005, 0, Payload().Append(Mail(11, 0)).Zeros(1));
    Send(0x280005, 0, Payload().Zeros(283));
    EXPECT_TRUE(gUIMail.Mails().empty());
    EXPECT_FALSE(MsgMail::OnMailMsg(0x280005, 0, nullptr, 0));
    Send(0x280005, 0, Mail(11, 0, "News"));
    ASSERT_NE(gUIMail.FindMail(11), nullptr);
    EXPECT_EQ(UIMail::TitleOf(*gUIMail.FindMail(11)), "News");
    EXPECT_TRUE(gUIMail.IsNewMailHintLit());
    EXPECT_EQ(gUIMail.GetRedrawCount(), redraws + 1);
    // A mail already read does not light the hint.
    gUIMail.Reset();
    Send(0x280005, 0, Mail(12, MAIL_READ));
    EXPECT_FALSE(gUIMail.IsNewMailHintLit());
    EXPECT_FALSE(pErrorReporter->IsFatal());
}

TEST_F(MailHandlers, TextsAreReadWithinTheirFields) {
    // Title and name fill their fields without a zero: each ends at its field.
    Payload p;
    p.I32(5).I32(0).Fixed(41, std::string(41, 'n')).Fixed(27, std::string(27, 't')).Fixed(88, std::string(88, 'x'));
    p.I32(0).I32(0).Zeros(104).I16(0).U8(0).U8(0).U8(MAIL_READ).Zeros(3);
    Send(0x280005, 0, p);
    const sql_mail_t* mail = gUIMail.FindMail(5);
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(UIMail::NameOf(*mail), std::string(41, 'n'));
    EXPECT_EQ(UIMail::TitleOf(*mail), std::string(27, 't'));
    EXPECT_EQ(UIMail::TextOf(*mail), std::string(88, 'x'));
}

TEST_F(MailHandlers, SentCapacityAndDaysLeft) {
    const int shown = gUINoticeBoard.ShownCount();
    gUIMail.OnMailTipClicked();
    Send(0x280001, 3);
    EXPECT_EQ(gUINoticeBoard.ShownCount(), shown);
    EXPECT_TRUE(gUIMail.IsShown());
    Send(0x280001, 0);
    EXPECT_EQ(Utf8(gUINoticeBoard.LastNotice()), GetErrorTextUtf8(3001408));
    EXPECT_FALSE(gUIMail.IsShown());
    Send(0x280007, 40);
    EXPECT_EQ(gUIMail.GetMaxNum(), 40);
    struct Case {
        int32_t expire, now, days;
    };
    const Case cases[] = {
        {100, 100, 1}, {100, 200, 1}, {86400 * 7 + 5, 0, 6}, {86400 * 3 + 5, 0, 3}, {86400 * 8, 0, 8}};
    for (const Case& c : cases)
        EXPECT_EQ(UIMail::DaysLeft(c.expire, c.now), c.days) << c.expire << " " << c.now;
}

} // namespace
