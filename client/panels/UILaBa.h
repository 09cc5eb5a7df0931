// The loudspeaker panel's item check. The panel comes with the social screens; until then no loudspeaker item is
// found (-1), so loudspeaker text is refused with its tip.
#pragma once

#include <cstdint>

class UILaBa {
public:
    // The loudspeaker item's value for the send, or -1 without one.
    int32_t CheckLaBaItem() const { return -1; }
};

inline UILaBa gUILaBa;
