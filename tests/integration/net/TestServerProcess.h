// Starts the test server beside the test program on a free loopback port, and stops or kills it.
#pragma once

#include <string>
#include <vector>

class TestServerProcess {
public:
    // Runs <program folder>/testserver --port 0 with the extra arguments; waits until it listens. False on failure.
    bool Start(const std::vector<std::string>& arguments);
    void Kill();
    ~TestServerProcess() { Kill(); }

    int Port() const { return m_port; }

private:
    int m_pid = -1;
    int m_port = 0;
};
