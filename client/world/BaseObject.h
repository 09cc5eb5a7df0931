// The base of everything placed in the world: an engine entity, an object kind and a server id.
#pragma once

#include <cstdint>
#include <memory>

class CBaseObject {
public:
    virtual ~CBaseObject() = default;

    // Players 100 + phyle value (500 while transformed), NPCs 200 or 300, pets 300, mounts 400, plain objects 200,
    // treasure 0.
    virtual int32_t GetObjectType() const { return m_nObjectType; }
    bool IsTransformed() const { return m_bTransformed; }
    int32_t GetObjectKind() const { return m_nKind; }

protected:
    int32_t m_nObjectType = 0;
    int32_t m_nKind = 0;
    bool m_bTransformed = false;
};

// True when the object is alive and its engine entity can report a position. Held objects are tested through their
// weak reference, so a destroyed object is never touched.
bool IsObjectValid(const std::weak_ptr<CBaseObject>& object);
