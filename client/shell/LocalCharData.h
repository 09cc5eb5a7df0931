// The player's own account, character, fight record, lists and the server clock, kept by the controller.
#pragma once

class CLocalCharData {
public:
    virtual ~CLocalCharData() = default;
};
