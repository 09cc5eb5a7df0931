// The live items of the client.
#pragma once

class ItemManager {
public:
    // Deletes every live item and empties the list (game reset, shutdown).
    static void Clear();
};
