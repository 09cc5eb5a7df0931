// The animated-cursor reader against well-formed, short and lying files, and the cursor calls of the window layer.
#include "platform/files/FileApi.h"
#include "platform/win32/EventTranslate.h"
#include "platform/win32/AniCursor.h"
#include "platform/win32/Windows.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using platform::win32::ParseAniCursor;

namespace {

using Bytes = std::vector<uint8_t>;

// Lowest byte first, as RIFF and cursor files store numbers: 0x12345678 becomes 78 56 34 12.
void Put32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(Bytes& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
// Appends one RIFF chunk: a four-character tag, the body's length and the body. A body of odd
// length gets a zero byte so the next chunk starts at an even offset, but the length leaves that
// byte out.
void Append(Bytes& out, const char* tag, const Bytes& body) {
    out.insert(out.end(), tag, tag + 4);
    Put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (body.size() % 2) out.push_back(0);
}

// A 2 x 2 cursor image, 32-bit, hot spot (1, 0); pixel colour c, the bottom-left pixel transparent.
Bytes CursorImage(uint8_t c) {
    Bytes dib;
    Put32(dib, 40);
    Put32(dib, 2);
    // The height in a cursor's bitmap header counts the colour rows and the mask rows together, so
    // 2 rows are written as 4.
    Put32(dib, 4);
    Put16(dib, 1);
    Put16(dib, 32);
    // Six zero fields, from compression to important colours, bring the header to its 40 bytes.
    for (int i = 0; i < 6; ++i)
        Put32(dib, 0);
    for (int p = 0; p < 4; ++p) {
        // Blue, green, red and then alpha; the three colours are equal, so their order makes no
        // difference to the expected values.
        dib.push_back(c);
        dib.push_back(c);
        dib.push_back(c);
        dib.push_back(p == 0 ? 0 : 255); // the first row stored is the bottom one
    }
    // A mask row has one bit per pixel and is padded to 32 bits, so two pixels still take four
    // bytes.
    for (int row = 0; row < 2; ++row)
        Put32(dib, 0); // AND mask
    Bytes file;
    // The directory is 0, type 2 for a cursor and a count of one image.
    Put16(file, 0);
    Put16(file, 2);
    Put16(file, 1);
    file.push_back(2);
    file.push_back(2);
    file.push_back(0);
    file.push_back(0);
    // In a cursor's directory entry these two fields hold the hot spot, here x = 1 and y = 0.
    Put16(file, 1);
    Put16(file, 0);
    // The image is 40 + 16 + 8 = 64 bytes long and starts at 22, behind the 6-byte directory and
    // its one 16-byte entry.
    Put32(file, static_cast<uint32_t>(dib.size()));
    Put32(file, 22);
    file.insert(file.end(), dib.begin(), dib.end());
    return file;
}

// What to write into a test file. The header's counts are kept apart from what the file really
// holds, so a test can make them disagree; the defaults give a consistent file of three frames.
struct AniSpec {
    uint32_t frames = 3;     // frames in anih
    uint32_t listFrames = 3; // icon chunks really present
    uint32_t steps = 3;
    uint32_t flags = 1; // AF_ICON (| 2 AF_SEQUENCE)
    // Left empty, these two lists produce no chunk at all. Nothing ties their length to steps,
    // which lets a test write a list that is too short.
    std::vector<uint32_t> rates;
    std::vector<uint32_t> sequence;
};

// Writes the form type, the header chunk, the optional rate and sequence chunks and the frame
// list, and puts the RIFF header in front last, when the body's length is known.
Bytes Ani(const AniSpec& spec) {
    Bytes body{'A', 'C', 'O', 'N'};
    Bytes anih;
    // The header is nine 32-bit fields, 36 bytes with this size field: frames, steps, width,
    // height, bits, planes, default rate and flags follow in that order.
    Put32(anih, 36);
    Put32(anih, spec.frames);
    Put32(anih, spec.steps);
    Put32(anih, 2);
    Put32(anih, 2);
    Put32(anih, 32);
    Put32(anih, 1);
    // The default of 6 jiffies applies to the steps when the file has no rate chunk.
    Put32(anih, 6);
    Put32(anih, spec.flags);
    Append(body, "anih", anih);
    if (!spec.rates.empty()) {
        Bytes rate;
        for (uint32_t r : spec.rates)
            Put32(rate, r);
        Append(body, "rate", rate);
    }
    if (!spec.sequence.empty()) {
        Bytes seq;
        for (uint32_t s : spec.sequence)
            Put32(seq, s);
        Append(body, "seq ", seq);
    }
    Bytes list{'f', 'r', 'a', 'm'};
    for (uint32_t f = 0; f < spec.listFrames; ++f)
        Append(list, "icon", CursorImage(static_cast<uint8_t>(10 * (f + 1))));
    Append(body, "LIST", list);
    Bytes file{'R', 'I', 'F', 'F'};
    // The RIFF length leaves out the tag and itself, so it is the file's size less 8.
    Put32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

} // namespace

TEST(AniCursor, FramesStepsAndRates) {
    AniSpec spec;
    // Four steps over three frames work because the sequence shows frame 1 twice; flags 3 says
    // that a sequence is present.
    spec.steps = 4;
    spec.flags = 3;
    spec.rates = {6, 12, 6, 30};
    spec.sequence = {0, 1, 2, 1};
    const Bytes file = Ani(spec);
    auto cursor = ParseAniCursor(file.data(), file.size());
    ASSERT_TRUE(cursor);
    ASSERT_EQ(cursor->frames.size(), 3u);
    // The height is 2 although the bitmap header says 4, as the mask rows do not count. Pixel (x,
    // y) is at y × 2 + x, which makes index 2 the bottom-left one.
    const auto& first = cursor->frames[0];
    EXPECT_EQ(first.width, 2);
    EXPECT_EQ(first.height, 2);
    EXPECT_EQ(first.hotX, 1);
    EXPECT_EQ(first.hotY, 0);
    // Rows come top down; the stored first row is the bottom one, its first pixel transparent.
    EXPECT_EQ(first.argb[2], 0x000a0a0au);
    EXPECT_EQ(first.argb[0], 0xff0a0a0au);
    ASSERT_EQ(cursor->steps.size(), 4u);
    EXPECT_EQ(cursor->steps[3].frame, 1);
    // 6 + 12 + 6 + 30 = 54 jiffies of 1/60 second make the 900 ms after which the steps repeat.
    EXPECT_EQ(cursor->TotalJiffies(), 54u);
    // 6 jiffies are 100 ms: the second step shows from 100 ms to 300 ms, then it loops after 900 ms.
    const struct {
        uint64_t ms;
        size_t step;
    } times[] = {{0, 0}, {99, 0}, {100, 1}, {299, 1}, {300, 2}, {400, 3}, {899, 3}, {900, 0}};
    for (const auto& t : times)
        EXPECT_EQ(cursor->StepAt(t.ms), t.step) << t.ms;
}

TEST(AniCursor, WithoutRatesOrSequenceTheFramesRunInOrder) {
    // The default flags announce no sequence, so step i shows frame i, and each step takes the
    // header's 6 jiffies.
    const Bytes file = Ani(AniSpec{});
    auto cursor = ParseAniCursor(file.data(), file.size());
    ASSERT_TRUE(cursor);
    ASSERT_EQ(cursor->steps.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cursor->steps[i].frame, i);
        EXPECT_EQ(cursor->steps[i].jiffies, 6u);
    }
}

TEST(AniCursor, ShortAndLyingFilesAreRefused) {
    const Bytes good = Ani(AniSpec{});
    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    // Eight bytes are just the RIFF tag and its length, so the form type is absent.
    cases.push_back({"no ACON", Bytes(good.begin(), good.begin() + 8)});
    // The good file has 350 bytes. Cut at 12 it ends after the form type, at 30 inside the header
    // chunk's data, at 60 inside the list's own chunk header, and at 349 it lacks one byte of the
    // last icon.
    for (size_t cut : {size_t(12), size_t(30), size_t(60), good.size() / 2, good.size() - 1})
        cases.push_back({"cut short", Bytes(good.begin(), good.begin() + cut)});
    AniSpec more;
    more.frames = 5;
    cases.push_back({"anih counts more frames than the list holds", Ani(more)});
    AniSpec fewer;
    fewer.frames = 2;
    cases.push_back({"anih counts fewer frames", Ani(fewer)});
    AniSpec huge;
    huge.frames = 0xffffffffu;
    cases.push_back({"frame count beyond every limit", Ani(huge)});
    AniSpec badSequence;
    badSequence.flags = 3;
    // The highest frame is 2, so step 1 points at a frame that does not exist.
    badSequence.sequence = {0, 7, 1};
    cases.push_back({"a step names a missing frame", Ani(badSequence)});
    AniSpec shortRates;
    shortRates.steps = 3;
    shortRates.rates = {1};
    cases.push_back({"rate list shorter than the steps", Ani(shortRates)});
    Bytes lyingChunk = good;
    // The first chunk's tag is at bytes 12 to 15 and its length at 16 to 19; the two low bytes
    // turn 36 into 65535.
    lyingChunk[16] = 0xff; // anih length
    lyingChunk[17] = 0xff;
    cases.push_back({"chunk longer than the file", lyingChunk});
    Bytes lyingIcon = good;
    // The first icon's directory entry: image length beyond its chunk.
    const size_t icon = std::string(lyingIcon.begin(), lyingIcon.end()).find("icon");
    ASSERT_NE(icon, std::string::npos);
    // Past the chunk header (8), the directory (6) and the entry's first 8 bytes lies the image
    // length. Changing its third byte turns 64 into 0x7f0040.
    lyingIcon[icon + 8 + 6 + 8 + 2] = 0x7f;
    cases.push_back({"icon image beyond its chunk", lyingIcon});
    Bytes hugeIcon = good;
    // The width follows the chunk header (8), the directory with its entry (22) and the bitmap
    // header's size field (4); again the third byte is changed.
    hugeIcon[icon + 8 + 22 + 4 + 2] = 0x10; // bitmap width 0x100002
    cases.push_back({"icon wider than any cursor", hugeIcon});

    for (const Case& c : cases) {
        std::string why;
        // A refusal must come with a reason, so the message is checked along with the result; it
        // starts empty for each case.
        EXPECT_FALSE(ParseAniCursor(c.bytes.data(), c.bytes.size(), &why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
    }
    // A RIFF length that lies past the end is read as far as the bytes go.
    Bytes longRiff = good;
    longRiff[4] = longRiff[5] = longRiff[6] = 0xff;
    EXPECT_TRUE(ParseAniCursor(longRiff.data(), longRiff.size()));
}

TEST(Files, PathFileExistsAndCreateDirectory) {
    // The process id keeps test runs at the same time apart, and remove_all clears what an earlier
    // run with that id may have left.
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("sh_files_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    const std::string folder = (root / "Shots").string();
    EXPECT_FALSE(PathFileExistsA(folder.c_str()));
    EXPECT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    EXPECT_TRUE(PathFileExistsA(folder.c_str()));
    // Found in another spelling, and made only once.
    EXPECT_TRUE(PathFileExistsA((root / "shots").c_str()));
    EXPECT_FALSE(CreateDirectoryA(folder.c_str(), nullptr));
    // Only the last folder of a path is made, so a missing parent makes the call fail.
    EXPECT_FALSE(CreateDirectoryA((root / "no/such/parent").c_str(), nullptr));
    EXPECT_FALSE(PathFileExistsA(""));
    EXPECT_FALSE(PathFileExistsA(nullptr));
    std::filesystem::remove_all(root);
}

namespace {
LRESULT PlainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}
// Width and height are those of the client area. AdjustWindowRect grows the rectangle by the frame
// and may move its left and top below zero, so the outer size is taken as differences.
HWND PlainWindow(const char* name, DWORD style, int width, int height) {
    WNDCLASSEXA windowClass;
    windowClass.lpfnWndProc = PlainProc;
    windowClass.lpszClassName = name;
    RegisterClassExA(&windowClass);
    RECT rect{0, 0, width, height};
    AdjustWindowRect(&rect, style, FALSE);
    return CreateWindowExA(0, name, name, style, 10, 10, rect.right - rect.left, rect.bottom - rect.top, nullptr,
                           nullptr, nullptr, nullptr);
}
// Window changes come back from the display as events some time later. Twenty rounds of emptying
// the queue and sleeping 5 ms give them about 100 ms, so callers pump before they measure.
void Pump() {
    MSG msg;
    for (int i = 0; i < 20; ++i) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        Sleep(5);
    }
}
} // namespace

TEST(Window, StylePositionAndFullScreen) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const DWORD captioned = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    HWND window = PlainWindow("StyleTest", captioned, 640, 480);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
    ASSERT_GT(screenWidth, 640);

    // Full screen as the controller makes it: the screen's size at (0, 0), then the style without caption.
    ASSERT_TRUE(SetWindowPos(window, nullptr, 0, 0, screenWidth, screenHeight, 0));
    // SetWindowLongA returns the style it replaces.
    EXPECT_EQ(SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(WS_POPUP)), static_cast<LONG>(captioned));
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE), static_cast<LONG>(WS_POPUP));
    Pump();
    RECT client, outer;
    GetClientRect(window, &client);
    GetWindowRect(window, &outer);
    EXPECT_EQ(client.right, screenWidth);
    EXPECT_EQ(client.bottom, screenHeight);
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.top, 0);

    // Back: the framed outer size at (0, 0) with a frame change, then the captioned style.
    RECT framed{0, 0, 800, 600};
    AdjustWindowRect(&framed, captioned, FALSE);
    const int outerWidth = framed.right - framed.left, outerHeight = framed.bottom - framed.top;
    EXPECT_EQ(SetWindowRgn(window, nullptr, TRUE), 1);
    ASSERT_TRUE(SetWindowPos(window, nullptr, 0, 0, outerWidth, outerHeight, SWP_FRAMECHANGED));
    SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(captioned));
    Pump();
    GetClientRect(window, &client);
    GetWindowRect(window, &outer);
    EXPECT_EQ(client.right, 800);
    EXPECT_EQ(client.bottom, 600);
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.right - outer.left, outerWidth);

    // Only the position, then only the size.
    SetWindowPos(window, nullptr, 50, 40, 0, 0, SWP_NOSIZE);
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, 50);
    EXPECT_EQ(outer.top, 40);
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 800);
    SetWindowPos(window, nullptr, 0, 0, outerWidth - 100, outerHeight - 100, SWP_NOMOVE);
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, 50);
    GetClientRect(window, &client);
    // The frame keeps its thickness, so an outer width smaller by 100 takes the client area from
    // 800 to 700.
    EXPECT_EQ(client.right, 700);
    DestroyWindow(window);
}

TEST(Window, AnimatedClassCursorStepsAndShowCursorCounts) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("sh_cursor_" + std::to_string(::getpid()) + ".ani");
    AniSpec spec;
    spec.rates = {3, 3, 3}; // 50 ms a step
    const Bytes bytes = Ani(spec);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    HWND window = PlainWindow("CursorTest", WS_CAPTION, 200, 100);
    ASSERT_NE(window, nullptr);

    HCURSOR cursor = LoadCursorFromFileA(file.c_str());
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(platform::win32::CursorFrameCount(cursor), 3u);
    EXPECT_EQ(LoadCursorFromFileA("./no/such/cursor.ani"), nullptr);
    // The call returns the former class cursor: 0 here, as the class was registered without one,
    // and this cursor when it is taken off again below.
    EXPECT_EQ(SetClassLongA(window, GCL_HCURSOR, reinterpret_cast<uintptr_t>(cursor)), 0u);
    EXPECT_EQ(platform::win32::CurrentCursor(), cursor);
    std::vector<size_t> seen;
    // A step is noted only when it differs from the last one noted, so three entries mean two
    // changes. A Pump lasts about 100 ms, or two steps of 50 ms, and 40 rounds bound the wait.
    for (int i = 0; i < 40 && seen.size() < 3; ++i) {
        Pump();
        const size_t step = platform::win32::CurrentCursorStep();
        if (seen.empty() || seen.back() != step) seen.push_back(step);
    }
    EXPECT_GE(seen.size(), 3u) << "the cursor did not step";
    EXPECT_EQ(SetClassLongA(window, GCL_HCURSOR, 0), reinterpret_cast<uintptr_t>(cursor));

    // The show count is shared by the whole process, so the test compares with its value at the
    // start rather than with a fixed number.
    const int start = platform::win32::CursorShowCount();
    EXPECT_EQ(ShowCursor(FALSE), start - 1);
    EXPECT_EQ(ShowCursor(TRUE), start);
    DestroyWindow(window);
    std::filesystem::remove(file);
}

TEST(InputMethod, TheHotKeyTogglesItAndPlainKeysTypeWithoutIt) {
    HKL layout = GetKeyboardLayout(0);
    ASSERT_NE(layout, nullptr);
    // The test works from whichever state it finds: one toggle must change it, and an id other
    // than the toggle's must be refused.
    const BOOL before = ImmIsIME(layout);
    EXPECT_TRUE(ImmSimulateHotKey(nullptr, IME_CHOTKEY_IME_NONIME_TOGGLE));
    EXPECT_NE(ImmIsIME(layout), before);
    EXPECT_FALSE(ImmSimulateHotKey(nullptr, 0x11));
    // The key cases below need the input method off, so it is toggled once more only if it is on
    // now.
    if (ImmIsIME(layout)) ImmSimulateHotKey(nullptr, IME_CHOTKEY_IME_NONIME_TOGGLE);
    ASSERT_FALSE(ImmIsIME(layout));

    struct Case {
        WPARAM key;
        WPARAM ch; // 0: no character
    };
    const Case cases[] = {{'A', 'a'},        {'7', '7'}, {VK_SPACE, ' '}, {VK_OEM_MINUS, '-'},
                          {VK_NUMPAD3, '3'}, {VK_F1, 0}, {VK_LEFT, 0}};
    for (const Case& c : cases) {
        MSG key;
        key.message = WM_KEYDOWN;
        key.wParam = c.key;
        // TranslateMessage reports whether the key made a character, and the character waits in
        // the queue as WM_CHAR. Taking it out here keeps it from being read as the next key's.
        EXPECT_EQ(TranslateMessage(&key) != 0, c.ch != 0) << c.key;
        MSG out;
        const bool got = PeekMessageA(&out, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE);
        EXPECT_EQ(got, c.ch != 0) << c.key;
        if (got) {
            EXPECT_EQ(out.wParam, c.ch) << c.key;
        }
    }
    // A key types with the modifiers of its own moment: Shift held then (and up by now) makes the capital, Caps
    // Lock with Shift the small letter, Control no character.
    using platform::win32::kKeyStateCapital;
    using platform::win32::kKeyStateControl;
    using platform::win32::kKeyStateKnown;
    using platform::win32::kKeyStateShift;
    const struct {
        LPARAM state;
        WPARAM ch;
    } moments[] = {{kKeyStateShift, 'A'},
                   {kKeyStateCapital, 'A'},
                   {kKeyStateShift | kKeyStateCapital, 'a'},
                   {kKeyStateControl, 0},
                   {0, 'a'}};
    for (const auto& moment : moments) {
        MSG key;
        key.message = WM_KEYDOWN;
        key.wParam = 'A';
        // The low bits hold a repeat count of 1. The known flag is set in every case, including
        // the last one, where no modifier is held and 'a' is expected.
        key.lParam = 1 | kKeyStateKnown | moment.state;
        EXPECT_EQ(TranslateMessage(&key) != 0, moment.ch != 0) << moment.state;
        MSG out;
        if (PeekMessageA(&out, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE)) EXPECT_EQ(out.wParam, moment.ch) << moment.state;
    }
    // Switches the input method back on; the same key that typed 'a' before must now yield no
    // character.
    ImmSimulateHotKey(nullptr, IME_CHOTKEY_IME_NONIME_TOGGLE);
    MSG key;
    key.message = WM_KEYDOWN;
    key.wParam = 'A';
    EXPECT_FALSE(TranslateMessage(&key)) << "with the input method the text comes from its own events";
    EXPECT_TRUE(ImmIsIME(layout));
}
