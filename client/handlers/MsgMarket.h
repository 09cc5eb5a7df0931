// The item mall: the currencies, the catalogue handshake and the rebuild of market.dc (the user copy) from the
// server's offer list, purchases, the ranking, presents, the quick-buy bar and offer descriptions.
#pragma once

#include <cstdint>

class CDcDatabase;
struct MarketOfferRecord;

namespace MsgMarket {

bool OnMarketMsg(uint32_t msgId, int32_t dwParam, const char* pchData, int32_t ulLen);

// Writes one offer and its pack rows into an open catalogue; false when a row could not be written.
bool InsertMarketItem(CDcDatabase& database, const MarketOfferRecord& record);
// Replaces the catalogue with the list (n x 64-byte offers) in one transaction; a version equal to the remembered one
// changes nothing. False when the catalogue could not be rewritten (it then stays as it was).
bool RebuildCatalogue(int32_t version, const char* pchData, int32_t ulLen);

} // namespace MsgMarket
