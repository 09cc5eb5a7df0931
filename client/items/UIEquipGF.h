// The two equipment craft-level dialogs "EquipFJ" and "EquipGF": each keeps the player's craft type, experience and
// level of its craft, and makes over three positions of the dismantle container.
#pragma once

#include "items/UICompose.h"

#include <cstdint>

class UIEquipFJGFBase : public EquipGFCompose {
public:
    struct MakeRequest {
        uint32_t message;
        int32_t firstPosition;
        int32_t missingText;
    };
    UIEquipFJGFBase(const EquipGFNames& names, const MakeRequest& request)
        : EquipGFCompose(names), m_request(request) {}

    int32_t GetLevel() const override { return m_nLevel; }
    int32_t GetExp() const override { return m_nExp; }
    int32_t GetType() const override { return m_nType; }
    void SetLevel(int32_t value) override { m_nLevel = value; }
    void SetExp(int32_t value) override { m_nExp = value; }
    void SetType(int32_t value) override { m_nType = value; }
    bool Submit() override;

private:
    MakeRequest m_request;
    int32_t m_nType = 0;
    int32_t m_nExp = 0;
    int32_t m_nLevel = 0;
};

// "EquipFJ": makes over positions 3..5 with MSG_C_D_ITEM_RELOVE.
class UIEquipFJ : public UIEquipFJGFBase {
public:
    UIEquipFJ();
};

// "EquipGF": makes over positions 0..2 with MSG_ITEM_MAKE_EQUIP; the server keeps its level and experience current.
class UIEquipGF : public UIEquipFJGFBase {
public:
    UIEquipGF();
};

extern UIEquipFJ gUIEquipFJ;
extern UIEquipGF gUIEquipGF;
