// Treasure boxes and the treasure items dropped on the map, and the interactive NPCs whose animation follows the
// local player across them.
#pragma once

#include "world/BaseObject.h"

#include <string>

// Box states: 1 idle (spinning), 2 touched, 3 opening, 4 opened.
class CTreasureBox : public CBaseObject {
public:
    explicit CTreasureBox(const std::string& name) : CBaseObject(name) {}
    void Update(float dt) override;

    int32_t m_nState = 1;
    bool m_bHidden = false;
};

// Item states: 0 hidden, 1 appearing, 2 falling, 3 taken.
class CTreasureItem : public CBaseObject {
public:
    explicit CTreasureItem(const std::string& name) : CBaseObject(name) {}
    void Update(float dt) override;

    int32_t m_nState = 0;
    float m_fShowTime = 0.5f;

    // One appear timer for every treasure item of the program.
    static float s_fAppearTimer;
};

// The state of a treasure box or item; any other object is left alone (a collision name may name any object).
void SetTreasureState(CBaseObject* object, int32_t state);
// The player's touch of what a collision object names (the object registered under that name): a bump from below
// opens a box (state 2, only a box when boxOnly), walking into an item takes it (state 3).
void TouchTreasure(const std::string& collisionName, int32_t state, bool boxOnly);

// Interactive NPCs: the scene's hook for every NPC it places, and the list of animation followers it fills.
void ConfigINPC(CBaseObject* npc);
void AddInteractiveNPC(CBaseObject* npc, int32_t frames, const std::string& motion);
void ClearInteractiveNpcList();
