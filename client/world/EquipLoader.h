// The queued loader of other players' equipment parts.
#pragma once

class ChangeEquipPartLoader {
public:
    // Drops every pending part request (before a scene switch).
    static void ClearRequests() {}
};
