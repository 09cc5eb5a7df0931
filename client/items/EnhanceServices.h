// What the enhancement and transfer panels ask of the bag and the item mall above them. Declared here and implemented
// by the panels (panels/EnhanceServices.cpp), so that nothing in items includes a panel.
#pragma once

#include <cstdint>

class Item;

namespace enhanceservices {
// The stack counts of the bag items whose property has that value (UIBag::CountItemsByPropertyValue).
int32_t CountBagItemsWithPropertyValue(int32_t property, int32_t value);
// The global slot number of the first bag item whose property has that value, 0 when none
// (UIBag::FindSlotByPropertyValue).
int32_t FindBagSlotWithPropertyValue(int32_t property, int32_t value);
// A new item-mall item of an offer (the caller adds it to a slot or frees it).
Item* NewMarketItem(int32_t offerId);
// The item mall's confirm dialog for an offer and a count; onClose runs once when the dialog closes.
void BuyMarketOffer(int32_t offerId, int32_t count, void (*onClose)());
} // namespace enhanceservices
