// The trade window's money amounts: the own one typed into "EDT/JoY/JB2" and sent by the next client tick, the
// partner's shown in "EDT/JoY/JB1".
#pragma once

#include <cstdint>

// After a key was typed into the own amount: hands the send to the next tick (pending action 1).
void OnTradeMoneyEntered();
// Sends the own amount when the box holds one (and enables both confirm buttons); always true. An amount beyond the
// 32-bit range is not sent.
bool SendTradeMoney();
void SetTradeMoney1Text(int32_t amount);
// The decimal value of the partner's (1) and the own (2) box; 0 when missing or not a number.
int32_t GetTradeMoney1();
int32_t GetTradeMoney2();
void ClearTradeMoney2Text();
