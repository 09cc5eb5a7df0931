/*
 * Connects the client tick to the real clock, message queue, engine and network manager.
 * GetTickHost and GetControlNet return the object installed through the setters, or the system one
 * while none is installed. The system network object forwards to pNet and gives fixed fallback
 * results while pNet is null, so callers need no null check of their own.
 */
#include "shell/TickHost.h"

#include "engine/CollisionManager.h"
#include "engine/EngineInterface.h"
#include "engine/SceneManager.h"
#include "net/NetMgr.h"

namespace {

class SystemHost final : public TickHost {
public:
    DWORD Now() override { return GetTickCount(); }
    void Sleep(DWORD milliseconds) override { ::Sleep(milliseconds); }
    // The leading :: picks the free function; without it the method would call itself forever.
    bool PumpOneMessage() override { return ::PumpOneMessage(); }
    void RenderOneFrame() override {
        if (SDK::IEngineInterface::Exists()) SDK::IEngineInterface::GetInstance()->RenderOneFrame();
    }
    // Exists is tested first, so GetInstance is reached only when there is an engine interface.
    bool EngineReady() override {
        return SDK::IEngineInterface::Exists() && SDK::IEngineInterface::GetInstance()->GetSceneManager() &&
               SDK::ISceneManager::GetInstance() && SDK::ICollisionManager::GetInstance();
    }
};

class SystemNet final : public ControlNet {
public:
    bool Exists() override { return pNet != nullptr; }
    bool HasClient() override { return pNet && pNet->GetClient(); }
    bool IsOpen() override { return pNet && pNet->IsConnected() && !pNet->IsConnectionLost(); }
    int Init() override { return pNet ? pNet->Init() : -1; }
    void Release() override {
        if (pNet) pNet->Release();
    }
    int Connect(uint32_t address, int port, uint32_t version) override {
        return pNet ? pNet->Connect(address, port, version) : 1;
    }
    void QueryAddressText(uint32_t address) override {
        if (pNet) pNet->GetErrorText(address);
    }
    int Poll() override { return pNet ? pNet->Poll() : 0; }
    int SendMsg(uint32_t id, uint32_t param) override {
        return pNet ? pNet->SendMsg(id, static_cast<int32_t>(param), nullptr, 0) : -1;
    }
    // Clearing pNet turns Exists false and makes a second call do nothing.
    void Destroy() override {
        if (!pNet) return;
        pNet->Release();
        delete pNet;
        pNet = nullptr;
    }
};

// Null selects the system host. The setter stores only the pointer, so an installed host must
// outlive its use and stays owned by whoever installed it.
TickHost* gTickHost = nullptr;
ControlNet* gControlNet = nullptr;

} // namespace

TickHost& SystemTickHost() {
    static SystemHost host;
    return host;
}

ControlNet& SystemControlNet() {
    static SystemNet net;
    return net;
}

TickHost& GetTickHost() {
    return gTickHost ? *gTickHost : SystemTickHost();
}
void SetTickHost(TickHost* host) {
    gTickHost = host;
}
ControlNet& GetControlNet() {
    return gControlNet ? *gControlNet : SystemControlNet();
}
void SetControlNet(ControlNet* net) {
    gControlNet = net;
}

bool PumpOneMessage() {
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return true;
}
