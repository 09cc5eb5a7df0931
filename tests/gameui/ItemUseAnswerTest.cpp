// The server's answers to using an item (0x14000a): codes 1..16 are tips 1000202..1000217 in the chat's system list,
// any other code shows nothing.
#include "GameUiFixture.h"

#include "core/Utility.h"
#include "gameui/UINoticeBoard.h"
#include "gameui/ServerTip.h"
#include "panels/UIQueryChat.h"

namespace {

using namespace gameuitest;

class ItemUseAnswers : public GameUiTest {
protected:
    static CEGUI::Listbox* System() { return dynamic_cast<CEGUI::Listbox*>(Win("CHT/INFO")); }
};

TEST_F(ItemUseAnswers, CodesOneToSixteenAreTips) {
    const size_t before = System()->getItemCount();
    for (int32_t code : {0, 17, -3})
        net.DispatchMsg(0x14000a, code, nullptr, 0);
    EXPECT_EQ(System()->getItemCount(), before) << "codes outside 1..16 show nothing";
    net.DispatchMsg(0x14000a, 12, nullptr, 0);
    ASSERT_EQ(System()->getItemCount(), before + 1);
    auto* line = static_cast<CEGUIListboxRichTextItem*>(System()->getListboxItemFromIndex(before));
    const std::string shown = Utf8(line->GetRichText());
    EXPECT_NE(shown.find(GetErrorTextUtf8(1000213)), std::string::npos) << shown;
}

} // namespace
