// Treasure boxes and the treasure items dropped on the map.
#pragma once

#include "world/BaseObject.h"

class CTreasureBox : public CBaseObject {
public:
    explicit CTreasureBox(const std::string& name) : CBaseObject(name) {}
    void Update(float) override {}
};

class CTreasureItem : public CBaseObject {
public:
    explicit CTreasureItem(const std::string& name) : CBaseObject(name) {}
    void Update(float) override {}
};
