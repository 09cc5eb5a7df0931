/*
 * Sends window messages straight to the interface manager and checks what comes out in CEGUI: text
 * in an active edit box, key events, cursor position, mouse buttons and wheel. The manager is
 * shared by the whole run and holds state between messages, such as a waiting lead byte and the
 * double-byte switch. The fixture therefore sets that state before each test and puts it back
 * afterwards, together with the service hooks.
 */
#include "GuiTest.h"

#include "ui/UIServices.h"

#include <CEGUI/CEGUI.h>

using namespace uitest;

namespace {

class InputTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        gpGUI->ClearInputState();
        // One test switches this off on the shared manager, so each test sets the value it relies
        // on.
        gpGUI->SetDoubleByteInput(true);
        m_edit = MakeWindow("GameUI2/Editbox", "EDT/InputTest");
        m_edit->setArea(CEGUI::URect(CEGUI::UDim(0, 10), CEGUI::UDim(0, 10), CEGUI::UDim(0, 300), CEGUI::UDim(0, 40)));
        // CEGUI hands characters to the active window; without this, the typed text would not
        // reach m_edit.
        m_edit->activate();
    }
    void TearDown() override {
        gpGUI->SetDoubleByteInput(true);
        gpGUI->ClearInputState();
        // The mouse test's hook reads a pointer to one of that test's locals, so it must not
        // outlive the test.
        ui::GetServices() = ui::Services{};
        GuiTest::TearDown();
    }
    bool Char(unsigned byte) { return gpGUI->HandleWindowMessage(WM_CHAR, byte, 1); }
    std::u32string Typed() const {
        std::u32string out;
        const CEGUI::String& text = m_edit->getText();
        for (size_t i = 0; i < text.length(); ++i)
            out.push_back(text[i]);
        return out;
    }
    CEGUI::Window* m_edit = nullptr;
};

TEST_F(InputTest, DoubleByteCharacterJoinsItsTwoMessages) {
    EXPECT_TRUE(Char(0xC4)) << "the lead byte is taken";
    EXPECT_EQ(Typed(), U"") << "and nothing is injected yet";
    EXPECT_EQ(gpGUI->GetPendingLeadByte(), 0xC4);
    // 0xC4 and 0xE3 make the single character U+4F60, and the waiting byte returns to 0.
    Char(0xE3);
    EXPECT_EQ(Typed(), U"\u4F60");
    EXPECT_EQ(gpGUI->GetPendingLeadByte(), 0);
    // A trail byte may lie in the ASCII range: 0x81 0x40 is one character.
    Char(0x81);
    Char(0x40);
    Char(0x41);
    EXPECT_EQ(Typed(), U"\u4F60\u4E02A");
}

TEST_F(InputTest, LostTrailByteDoesNotSpoilTheNextCharacter) {
    // Something other than the trail byte in between: the lead byte is dropped.
    Char(0xC4);
    gpGUI->HandleWindowMessage(WM_KEYDOWN, VK_LEFT, 0);
    Char('B');
    // A byte that cannot follow a lead byte stands on its own.
    Char(0xC4);
    // The space is kept and the 0xC4 before it leaves nothing, so the text is "B ".
    Char(' ');
    EXPECT_EQ(Typed(), U"B ");
    // ClearInputState drops a waiting lead byte too.
    Char(0xC4);
    gpGUI->ClearInputState();
    Char('C');
    EXPECT_EQ(Typed(), U"B C");
}

TEST_F(InputTest, SingleByteSystemsTakeEachByteAlone) {
    gpGUI->SetDoubleByteInput(false);
    // With the switch off, 0xC4 is not held back as a lead byte; each byte gives the code point of
    // the same value.
    Char(0xE9);
    Char(0xC4);
    EXPECT_EQ(Typed(), U"\u00E9\u00C4");
}

TEST_F(InputTest, KeysAndTheirTranslation) {
    struct Case {
        UINT virtualKey;
        uint32_t scan;
    };
    // A key without a translation gives 0, as VK_F1 and 'A' do here.
    const Case cases[] = {{VK_BACK, 14},      {VK_RETURN, 28}, {VK_LSHIFT, 42}, {VK_RSHIFT, 54},
                          {VK_RCONTROL, 157}, {VK_ESCAPE, 1},  {VK_PRIOR, 201}, {VK_LEFT, 203},
                          {VK_DELETE, 211},   {VK_F1, 0},      {'A', 0}};
    for (const auto& c : cases)
        EXPECT_EQ(COgreCegui::VirtualKeyToCeguiKey(c.virtualKey), c.scan) << c.virtualKey;
    EXPECT_FALSE(gpGUI->HandleWindowMessage(WM_KEYDOWN, VK_F1, 0)) << "not injected, not taken";
    EXPECT_FALSE(gpGUI->HandleWindowMessage(WM_TIMER, 0, 0));

    m_edit->setText("ab");
    // Backspace removes the character before the caret, so the caret has to stand after "b".
    static_cast<CEGUI::Editbox*>(m_edit)->setCaretIndex(2);
    EXPECT_TRUE(gpGUI->HandleWindowMessage(WM_KEYDOWN, VK_BACK, 0));
    gpGUI->HandleWindowMessage(WM_KEYUP, VK_BACK, 0);
    EXPECT_EQ(Typed(), U"a");
}

TEST_F(InputTest, MouseMovesButtonsAndWheel) {
    float wheel = 0;
    int upsSeen = 0;
    Root()->subscribeEvent(CEGUI::Window::EventMouseWheel, CEGUI::Event::Subscriber([&](const CEGUI::EventArgs& a) {
                               wheel = static_cast<const CEGUI::MouseEventArgs&>(a).wheelChange;
                               return true;
                           }));
    Root()->subscribeEvent(CEGUI::Window::EventMouseButtonUp, CEGUI::Event::Subscriber([&](const CEGUI::EventArgs&) {
                               ++upsSeen;
                               return true;
                           }));
    // The hook's lambda captures nothing, so what it uses must be static, and is set anew on each
    // run of the test.
    static int dropsAfterUp;
    static int* ups;
    dropsAfterUp = 0;
    ups = &upsSeen;
    // Adds the releases seen so far: called before CEGUI got the release it would add 0, called
    // after it adds 1.
    ui::GetServices().dropIconStuckToMouse = [] { dropsAfterUp += *ups; };

    // The point lies outside the edit box, so the root sheet is what the later wheel and button
    // events reach.
    EXPECT_TRUE(gpGUI->HandleWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(500, 600)));
    EXPECT_TRUE(gpGUI->IsMouseInClient());
    const CEGUI::Vector2f cursor = CEGUI::System::getSingleton().getDefaultGUIContext().getMouseCursor().getPosition();
    EXPECT_EQ(cursor, CEGUI::Vector2f(500, 600));

    EXPECT_TRUE(gpGUI->HandleWindowMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, -120), MAKELPARAM(500, 600)));
    // The wheel delta is divided by 100, so one notch of -120 arrives as -1.2.
    EXPECT_FLOAT_EQ(wheel, -1.2f);
    gpGUI->HandleWindowMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_FLOAT_EQ(wheel, 1.2f);

    EXPECT_TRUE(gpGUI->HandleWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(500, 600)));
    EXPECT_TRUE(gpGUI->HandleWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(500, 600)));
    EXPECT_EQ(dropsAfterUp, 1) << "the stuck icon is released after CEGUI saw the button go up";
    EXPECT_TRUE(gpGUI->HandleWindowMessage(WM_RBUTTONDOWN, MK_RBUTTON, 0));
    EXPECT_TRUE(gpGUI->HandleWindowMessage(WM_RBUTTONUP, 0, 0));
    EXPECT_EQ(dropsAfterUp, 1) << "only the left button releases it";

    EXPECT_TRUE(gpGUI->HandleWindowMessage(0x02A3 /* mouse left the window */, 0, 0));
    EXPECT_FALSE(gpGUI->IsMouseInClient());
    EXPECT_TRUE(gpGUI->HandleWindowMessage(WM_SIZE, 0, MAKELPARAM(1024, 768)));
}

} // namespace
