// The auto-play robot panel: what the key map asks of it.
#pragma once

#include <cstdint>

class UIRobot {
public:
    // Set while the robot runs (the server's answer to the start request starts it).
    bool IsRunning() const { return m_bRunning != 0; }
    void Start() { m_bRunning = 1; }
    void Stop() { m_bRunning = 0; }
    // Saves the robot settings and sends the start request; nothing until the robot's settings exist.
    void SendStart() {}
    // Another player's hit checks the robot's log-off rule; waits for the robot's settings.
    void CheckAutoLogoff() {}

private:
    uint8_t m_bRunning = 0;
};

extern UIRobot gUIRobot;
