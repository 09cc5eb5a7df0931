// The input dialog "INPUT/Wnd": the server asks for a text or a number, plain or masked like a password, and gets
// the answer back. Nothing of a masked answer stays behind in the box, the conversion buffer or the debug log.
#pragma once

#include "ui/UIModule.h"

#include <cstdint>

class UIInputWnd : public UIModule {
public:
    static constexpr uint32_t kAnswerText = 0x150014;
    static constexpr uint32_t kAnswerNumber = 0x150015;

    UIInputWnd() : UIModule("INPUT/Wnd") {}

    bool OnCreate() override;
    void OnHide() override;

    // The handler of 0x150013: the question (GBK, at most length bytes, to its first NUL) and the input kind
    // (1 text, 2 number, 3 masked text, 4 masked number; any other keeps the box as it was set).
    static void Open(int32_t kind, const char* text, int32_t length);
    static void ApplyKind();
    static int32_t GetKind();
    // Hides the dialog and sends the answer of the current kind.
    bool OnOkClicked();

    // The decimal value of a text's leading digits, held to the 32-bit range; 0 without digits.
    static int32_t ParseNumber(const char* text);
};

extern UIInputWnd gUIInputWnd;
