// A tick host whose clock moves only when a test moves it (SetTickHost points the controller's clock at it).
#pragma once

#include "shell/TickHost.h"

class TestClock : public TickHost {
public:
    DWORD Now() override { return now; }
    void Sleep(DWORD milliseconds) override { now += milliseconds; }
    bool PumpOneMessage() override { return false; }
    void RenderOneFrame() override {}
    bool EngineReady() override { return false; }

    DWORD now = 500000;
};
