// The base of the craft-profession panels: the profession record the server keeps current ({type, experience, level})
// and the craft type the panel answers for, so the processing handlers reach a panel without knowing which it is.
#pragma once

#include "ui/UIModule.h"

#include <cstdint>

struct CraftProfession {
    int32_t type = 0;
    int32_t exp = 0;
    int32_t level = 0;
};

class UICraftPanel : public UIModule {
public:
    using UIModule::UIModule;

    // record: three values {type, experience, level} as the server sends them.
    virtual void SetProfession(const int32_t* record) = 0;
    virtual CraftProfession& GetProfession() = 0;
    virtual int32_t GetCraftType() const = 0;
    virtual void ReloadAndRefresh() {}
};
