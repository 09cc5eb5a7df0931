// The engine interface: the one entry to Ogre's root, render window and frame loop.
#pragma once

namespace SDK {

class IEngineInterface {
public:
    virtual ~IEngineInterface() = default;
    // Created on first use; lives until shutdown.
    static IEngineInterface* GetInstance();
};

} // namespace SDK
