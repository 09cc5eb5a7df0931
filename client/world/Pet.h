// Pets beside their owners, the mounts players ride and the plain objects (gathering points, companion effects).
#pragma once

#include "world/BaseObject.h"

class CPet : public CBaseObject {
public:
    explicit CPet(const std::string& name) : CBaseObject(name) {}
    int32_t GetObjectType() const override { return 300; }
    void Update(float) override {}
    void SetOwner(const std::weak_ptr<CBaseObject>& owner) { m_wpOwner = owner; }
    const std::weak_ptr<CBaseObject>& GetOwner() const { return m_wpOwner; }

    bool m_bFollow = false;

private:
    std::weak_ptr<CBaseObject> m_wpOwner;
};

class CPetRide : public CBaseObject {
public:
    explicit CPetRide(const std::string& name) : CBaseObject(name) {}
    int32_t GetObjectType() const override { return 400; }
    void Update(float) override {}
    void SetFadeRate(float rate) { m_fFadeRate = rate; }

    int32_t m_nMountValue = 0;

private:
    float m_fFadeRate = 1.0f;
};

class CJustObject : public CBaseObject {
public:
    explicit CJustObject(const std::string& name) : CBaseObject(name) {}
    int32_t GetObjectType() const override { return 200; }
    void Update(float) override {}
};
