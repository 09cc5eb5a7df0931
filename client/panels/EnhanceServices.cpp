// What the enhancement and transfer panels (items) ask of the bag and the item mall.
#include "items/EnhanceServices.h"

#include "panels/ItemMarket.h"
#include "panels/UIBag.h"
#include "panels/UIMarket.h"

int32_t enhanceservices::CountBagItemsWithPropertyValue(int32_t property, int32_t value) {
    return UIBag::CountItemsByPropertyValue(property, value);
}

int32_t enhanceservices::FindBagSlotWithPropertyValue(int32_t property, int32_t value) {
    return UIBag::FindSlotByPropertyValue(property, value);
}

Item* enhanceservices::NewMarketItem(int32_t offerId) {
    return new ItemMarket(offerId);
}

void enhanceservices::BuyMarketOffer(int32_t offerId, int32_t count, void (*onClose)()) {
    gUISingleConfirm.SetItem(offerId, count);
    gUISingleConfirm.SetCloseCallback(onClose);
    gUISingleConfirm.RequestItem();
}
