/*
 * Puts text on the clipboard and takes it back through the Win32 calls, then checks that the
 * clipboard has one opener at a time. Both helpers open and close it themselves, so they need it
 * closed when called.
 */
#include "platform/win32/Clipboard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool PutText(const std::string& text) {
    if (!OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    // The extra zeroed byte ends the text, as CF_TEXT requires; only the text's own bytes are
    // copied in.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
    std::memcpy(GlobalLock(memory), text.data(), text.size());
    GlobalUnlock(memory);
    const bool set = SetClipboardData(CF_TEXT, memory) != nullptr;
    CloseClipboard();
    return set;
}

std::string TakeText() {
    std::string text;
    if (!OpenClipboard(nullptr)) return "<closed>";
    // Data is asked for only if text is there; otherwise the result is empty.
    if (HANDLE memory = IsClipboardFormatAvailable(CF_TEXT) ? GetClipboardData(CF_TEXT) : nullptr)
        text = static_cast<const char*>(GlobalLock(memory));
    CloseClipboard();
    return text;
}

} // namespace

TEST(Clipboard, TextGoesOnAndComesBackAsItsBytes) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (DISPLAY)";
    for (const char* text : {"plain words", "\xe4\xb8\x96\xe7\x95\x8c and more"}) {
        ASSERT_TRUE(PutText(text));
        EXPECT_EQ(TakeText(), text);
    }
    // One opener at a time; data is read only while open.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr));
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
    EXPECT_FALSE(CloseClipboard());
}
