// Server tips by text id through the dispatcher's 0x10010: a missing row, a row with and without its argument, an
// argument without its terminating zero, and one too long for the line.
#include "GameUiFixture.h"

#include "gameui/UINoticeBoard.h"
#include "gameui/ServerTip.h"
#include "panels/UIQueryChat.h"

namespace {

using namespace gameuitest;

class ServerTips : public GameUiTest {
protected:
    static size_t Count(const char* name) { return dynamic_cast<CEGUI::Listbox*>(Win(name))->getItemCount(); }
    static std::string Last(const char* name) {
        auto* list = dynamic_cast<CEGUI::Listbox*>(Win(name));
        auto* item = static_cast<CEGUIListboxRichTextItem*>(list->getListboxItemFromIndex(list->getItemCount() - 1));
        return Utf8(item->GetRichText());
    }
};

TEST_F(ServerTips, MissingRowShowsTheCodeOnTheNoticeBoardOnly) {
    const size_t info = Count("CHT/INFO"), list = Count("CHT/LIST");
    net.DispatchMsg(0x10010, 123, nullptr, 0);
    EXPECT_EQ(Utf8(gUINoticeBoard.LastNotice()), "Error code is 123");
    EXPECT_EQ(Count("CHT/INFO"), info);
    EXPECT_EQ(Count("CHT/LIST"), list);
    CEGUI::String text;
    int type = 0, flags = 0;
    EXPECT_FALSE(MsgLogin::GetServerTipText(123, text, type, flags));
    EXPECT_TRUE(MsgLogin::GetServerTipText(3000900, text, type, flags));
    EXPECT_EQ(type, 32);
    EXPECT_EQ(flags, 7);
}

TEST_F(ServerTips, TheArgumentFillsTheRowWithinItsPayload) {
    const std::string system = GetErrorTextUtf8(3000102);
    const std::string name = CodePage("小明");
    // Sent without its zero: the payload's length ends it.
    net.DispatchMsg(0x10010, 3000900, name.data(), int32_t(name.size()));
    EXPECT_EQ(Last("CHT/INFO"), system + "欢迎来到日隐谷，小明！");
    EXPECT_EQ(Last("CHT/LIST"), system + "欢迎来到日隐谷，小明！");
    EXPECT_EQ(Utf8(gUINoticeBoard.LastNotice()), "欢迎来到日隐谷，小明！");
    // No argument: the row's text as it stands, its conversion included.
    net.DispatchMsg(0x10010, 3000900, nullptr, 0);
    EXPECT_EQ(Last("CHT/INFO"), system + "欢迎来到日隐谷，%s！");
    // A row without a conversion ignores an argument; a long one is cut to 255 bytes, on a character boundary.
    net.DispatchMsg(0x10010, 3000960, "x", 1);
    EXPECT_EQ(Last("CHT/INFO"), system + GetErrorTextUtf8(3000960));
    // 24 bytes of text, 230 of name, then a character that would straddle byte 255: it goes whole.
    const std::string longName = CodePage((std::string(230, 'a') + "长长").c_str());
    ShowServerTip(3000900, longName.data(), int32_t(longName.size()));
    const std::string shown = Utf8(gUINoticeBoard.LastNotice());
    EXPECT_EQ(shown.size(), 254u);
    EXPECT_EQ(shown.back(), 'a');
}

// The making's tips, the ones the client shows itself and the profession answer's, are texts the player sees: each
// reaches the system list.
TEST_F(ServerTips, TheMakingTipsReachTheScreen) {
    const std::string system = GetErrorTextUtf8(3000102);
    for (int id : {2080013, 2080018, 2080019, 24019, 3001020}) {
        ShowServerTip(id, nullptr, 0);
        EXPECT_EQ(Last("CHT/INFO"), system + GetErrorTextUtf8(id)) << id;
    }
}

} // namespace
