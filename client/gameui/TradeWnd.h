// The trade window "DLG/JoY": two players' offers of items, pets and money, their confirmations, and what the end of
// a trade does with the offered items. The server drives every step; its answers call these operations.
#pragma once

#include <cstdint>

inline constexpr uint32_t MSG_TRADE_REQUEST = 0x210001;
inline constexpr uint32_t MSG_TRADE_CONFIRM = 0x210002;
inline constexpr uint32_t MSG_TRADE_CANCEL = 0x210003;
inline constexpr uint32_t MSG_TRADE_MONEY = 0x210004;

// Finds, hides and binds the window (once when the game interface is built); false without "DLG/JoY".
bool InitTradeUI();
// Shows the window for the partner (a visible one is hidden instead) with both names.
bool OpenTradeWindow(int32_t partnerId);
bool CloseTradeWindow();
// The partner's (1) and the own (2) confirm button disabled while locked; false without the window.
bool SetTradeConfirm1Locked(bool locked);
bool SetTradeConfirm2Locked(bool locked);
// Every change of an offer enables both confirm buttons again.
void UnlockTradeConfirms();

// The partner's offered items are destroyed; the own ones (after a trade that went through).
void ClearTradePartnerSlots();
void DestroyOwnTradeItems();
// The own offer goes back to the bag at the listed bag indexes (one byte each, in slot order; pets simply leave the
// offer); the partner's items come into the bag at the listed indexes. Items without an index stay where they are.
void ReturnTradeItemsToBag(const uint8_t* list, int32_t count);
void FillPartnerTradeSlots(const uint8_t* list, int32_t count);

// True once the window and its slots were set up; the trade messages are dropped before.
bool IsTradeWindowReady();
// The partner id of the open trade window (0 when none was opened).
int32_t GetTradePartnerId();
