// The network manager: loads the network library and owns its client object.
#pragma once

#include <cstdint>

class NetMgr {
public:
    NetMgr();
    virtual ~NetMgr();
    static NetMgr* GetInstancePtr();

    // Loads the network library and obtains its client interface; 0 (S_OK) on success.
    int Init();
    // The numeric server address of an address text, through the network library.
    uint32_t AddressFromText(const char* text);
};

extern NetMgr* pNet;
