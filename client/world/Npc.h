// NPCs and monsters: kind 2 monsters, kinds 3 and 4 the NPCs placed with a scene.
#pragma once

#include "world/BaseObject.h"

class CNpc : public CBaseObject {
public:
    explicit CNpc(const std::string& name) : CBaseObject(name) {}

    int32_t GetObjectType() const override {
        if (m_nKind == 3 || m_nKind == 4) return 200;
        return m_nKind == 2 ? 300 : 0;
    }
    void Update(float) override {}
};
