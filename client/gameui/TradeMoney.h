// The trade panel's money amount: typed in the panel, sent by the next client tick.
#pragma once

// After the amount was typed: hands the send to the next tick.
void OnTradeMoneyEntered();
// Sends the amount of "EDT/JoY/JB2" (pending action 1); true.
bool SendTradeMoney();
