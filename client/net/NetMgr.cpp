#include "net/NetMgr.h"

#include "platform/winsock/WinSock.h"

NetMgr* pNet = nullptr;

NetMgr::NetMgr() { pNet = this; }

NetMgr::~NetMgr() {
    if (pNet == this) pNet = nullptr;
}

NetMgr* NetMgr::GetInstancePtr() { return pNet; }

int NetMgr::Init() { return 0; }

uint32_t NetMgr::AddressFromText(const char* text) { return platform::winsock::InetAddr(text ? text : ""); }
