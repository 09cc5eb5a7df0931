// What the client tick takes from outside the controller: the clock, the window-message pump, the engine frame and
// the network. The running client uses the system host; tests put in their own to drive the tick without a window.
#pragma once

#include "platform/win32/Windows.h"

#include <cstdint>

class TickHost {
public:
    virtual ~TickHost() = default;

    // Milliseconds as GetTickCount counts them (wrapping).
    virtual DWORD Now() = 0;
    virtual void Sleep(DWORD milliseconds) = 0;
    // Takes one waiting window message and dispatches it; false when none was waiting.
    virtual bool PumpOneMessage() = 0;
    // Renders one engine frame; the engine calls GameFrameUpdate from inside it.
    virtual void RenderOneFrame() = 0;
    // The engine, its scene manager and its collision manager exist; without them a frame does no work.
    virtual bool EngineReady() = 0;
};

// The controller's view of the network manager, so that the connection, the poll and the keep-alive can be watched.
class ControlNet {
public:
    virtual ~ControlNet() = default;

    // The network manager exists.
    virtual bool Exists() = 0;
    // Its network-library client interface exists.
    virtual bool HasClient() = 0;
    // The connection to the game server is open (connected and not lost).
    virtual bool IsOpen() = 0;
    virtual int Init() = 0;
    virtual void Release() = 0;
    // 0 connected, 1 failed.
    virtual int Connect(uint32_t address, int port, uint32_t version) = 0;
    // The library's text for the address, asked once after each successful connect (the text is not used).
    virtual void QueryAddressText(uint32_t address) {}
    // Delivers what has arrived; -1 when the connection is lost.
    virtual int Poll() = 0;
    virtual int SendMsg(uint32_t id, uint32_t param) = 0;
    // Releases the library and frees the network manager (shutdown).
    virtual void Destroy() = 0;
};

TickHost& SystemTickHost();
ControlNet& SystemControlNet();

// The host and network in use; null puts the system ones back.
TickHost& GetTickHost();
void SetTickHost(TickHost* host);
ControlNet& GetControlNet();
void SetControlNet(ControlNet* net);

// PeekMessageA with PM_REMOVE of one message and, when one was taken, TranslateMessage and DispatchMessageA.
bool PumpOneMessage();
