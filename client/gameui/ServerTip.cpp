/*
 * Turns a text id into a line of chat. ShowServerTip looks the row up through GetServerTipText,
 * fills in the optional argument and passes the result to AddChatMessage with the row's flags and
 * type. The other two functions are short ways to call it without an argument.
 */
#include "gameui/ServerTip.h"

#include "gameui/SystemChat.h"
#include "items/SlotServices.h"

#include "core/DebugLog.h"
#include "core/TextConv.h"
#include "core/Utility.h"
#include "ui/OgreCegui.h"

#include <cstring>
#include <string>

namespace MsgLogin {

bool GetServerTipText(int textId, CEGUI::String& text, int& type, int& flags) {
    DebugPrint("error code is %d\n", textId);
    std::string row;
    if (CUtility::LookupText(textId, type, flags, row)) {
        text = ui::Utf8String(row.c_str());
        return true;
    }
    text = ui::Utf8String(row.c_str());
    AddChatMessage("Error code is " + std::to_string(textId), 4, 512);
    return false;
}

} // namespace MsgLogin

int ShowServerTip(int32_t textId, const char* argument, int32_t length) {
    CEGUI::String text;
    int type = 1, flags = 1;
    // GetServerTipText has already reported an id without a row, so nothing is added here.
    if (!MsgLogin::GetServerTipText(textId, text, type, flags)) return 0;
    const std::string format = text.c_str();
    if (argument && length > 0) {
        // The argument is the server's: it ends at its zero or at the payload's end.
        const std::string codePage(argument, strnlen(argument, size_t(length)));
        int produced = 0;
        const char* converted = CodePageToUtf8(codePage.c_str(), int(codePage.size()) + 1, &produced);
        std::string shown = FormatText(format, {converted ? converted : ""});
        // At most 255 bytes, cut at a character boundary.
        if (shown.size() > 255) {
            // Steps back over UTF-8 continuation bytes (10xxxxxx). With a three-byte character at
            // bytes 254 to 256, the cut moves from 255 to 254 and the whole character is dropped.
            size_t cut = 255;
            while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80)
                --cut;
            shown.resize(cut);
        }
        AddChatMessage(shown, flags, type);
    } else {
        AddChatMessage(format, flags, type);
    }
    return 0;
}

void ShowResultTypeText(int32_t type) {
    static const int32_t texts[] = {3000341, 3000342, 3000343};
    // The range test keeps the index inside the table: type 14 reads entry 1.
    if (type >= 13 && type <= 15) ShowServerTip(texts[type - 13], nullptr, 0);
}

// The crafting panels' tips.
void slotservices::ShowTip(int32_t textId) {
    ShowServerTip(textId, nullptr, 0);
}
