/*
 * Moves money amounts between the trade window's two edit boxes and the server. Typing only marks
 * a pending action; SendTradeMoney reads the box when it runs, so it sends the text as it stands
 * then. Each function looks up its box by name, and a missing one is tolerated.
 */
#include "gameui/TradeMoney.h"

#include "gameui/TradeWnd.h"
#include "shell/GameControl.h"

#include "core/DebugLog.h"
#include "net/NetMgr.h"
#include "ui/CeguiLayer.h"

#include <CEGUI/Window.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* kPartnerMoney = "EDT/JoY/JB1";
constexpr const char* kOwnMoney = "EDT/JoY/JB2";

int32_t DecimalOf(const char* window) {
    CEGUI::Window* box = ui::FindWindow(window);
    if (!box) return 0;
    // Parsing stops at the first non-digit, so "12a" gives 12 and an empty box 0. A value outside
    // 32 bits becomes 0, not a cut-off number.
    const long long value = std::strtoll(box->getText().c_str(), nullptr, 10);
    return value < INT32_MIN || value > INT32_MAX ? 0 : static_cast<int32_t>(value);
}

} // namespace

void OnTradeMoneyEntered() {
    if (pGameCtrl) pGameCtrl->SetPendingAction(PENDING_SEND_TRADE_MONEY);
}

bool SendTradeMoney() {
    CEGUI::Window* box = ui::FindWindow(kOwnMoney);
    if (!box || box->getText().empty()) return true;
    const std::string text = box->getText().c_str();
    // strtoll sets errno on overflow but never clears it, so an old ERANGE would block a valid
    // amount.
    errno = 0;
    char* end = nullptr;
    const long long amount = std::strtoll(text.c_str(), &end, 10);
    // The request carries the amount in its 32-bit parameter: a larger one would reach the server as another sum.
    if (errno == ERANGE || amount < 0 || amount > INT32_MAX) {
        DebugPrint("trade: the amount %s is beyond what a request carries, not sent\n", text.c_str());
        return true;
    }
    if (pNet) pNet->SendMsg(MSG_TRADE_MONEY, static_cast<int32_t>(amount), nullptr, 0);
    DebugPrintUtf8(("发送交易金钱数量为:" + text + "\n").c_str());
    // Reached only after the range check, so a refused amount leaves the confirm buttons as they
    // were.
    UnlockTradeConfirms();
    return true;
}

void SetTradeMoney1Text(int32_t amount) {
    CEGUI::Window* box = ui::FindWindow(kPartnerMoney);
    if (!box) return;
    char text[33];
    std::snprintf(text, sizeof text, "%d", amount);
    box->setText(text);
}

int32_t GetTradeMoney1() {
    return DecimalOf(kPartnerMoney);
}

int32_t GetTradeMoney2() {
    return DecimalOf(kOwnMoney);
}

void ClearTradeMoney2Text() {
    if (CEGUI::Window* box = ui::FindWindow(kOwnMoney)) box->setText("");
}
