#include "engine/EngineInterface.h"

namespace SDK {

IEngineInterface* IEngineInterface::GetInstance() {
    static IEngineInterface instance;
    return &instance;
}

} // namespace SDK
