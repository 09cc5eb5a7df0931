#include "gameui/TradeMoney.h"

#include "shell/GameControl.h"

void OnTradeMoneyEntered() {
    if (pGameCtrl) pGameCtrl->SetPendingAction(PENDING_SEND_TRADE_MONEY);
}

// The trade panel's edit box does not exist yet, so there is no amount to send.
bool SendTradeMoney() {
    return true;
}
