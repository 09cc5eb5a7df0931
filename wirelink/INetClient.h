// The client object of the network library, as the game client reaches it through CreateInterface("INetClient_003").
// The client calls it through its table of operations, so the order of the virtual functions below is fixed: the
// position of each is given in its comment. Nothing here may be reordered, removed or inserted before an operation.
#pragma once

#include <cstdint>

#define INETCLIENT_INTERFACE_VERSION "INetClient_003"

// Delivers one received frame: (message id, parameter, payload, payload length, frame sequence number). Called only
// from inside INetClient::Poll, on the polling thread; the payload is valid during the call only. Returns 0.
using NetRecvCallback = int32_t (*)(uint32_t msgId, int32_t param, const char* data, int32_t length, uint32_t extra);

// Size of the credential block that MakeLoginBlock fills.
constexpr int kLoginBlockSize = 64;

class INetClient {
public:
    // 0: the library's protocol version (1).
    virtual int32_t GetVersion() = 0;
    // 1: true while a connection is open.
    virtual int32_t IsConnected() = 0;
    // 2: the last socket or protocol error (errno-style), 0 when none.
    virtual int32_t GetLastError() = 0;
    // 3: the numeric address (network byte order) of a dotted address text, as inet_addr reads it; a host name is
    // resolved; INADDR_NONE (0xffffffff) when nothing fits.
    virtual uint32_t AddressFromText(const char* text) = 0;
    // 4: a readable text of an address, or of the last error when the address is 0.
    virtual const char* GetErrorText(uint32_t address) = 0;
    // 5, 6: bytes sent and received since the connection opened.
    virtual int64_t GetBytesSent() = 0;
    virtual int64_t GetBytesReceived() = 0;
    // 7: the connect timeout in milliseconds (default 3000) for later Connect calls.
    virtual void SetConnectTimeout(int32_t milliseconds) = 0;
    // 8: closes the connection at once; the next Poll returns -1.
    virtual void Disconnect() = 0;
    // 9: opens a TCP connection and waits for the server's greeting. maxFrame is the largest payload accepted (a larger
    // frame closes the connection as a protocol error). reserved must be 0. Returns -1 on failure, 0 on success.
    virtual int32_t Connect(uint32_t address, int32_t port, int32_t reserved0, uint32_t clientVersion,
                            NetRecvCallback callback, int32_t maxFrame, int32_t reserved1, int32_t reserved2) = 0;
    // 10: bytes queued for sending that the socket has not taken yet.
    virtual int32_t GetPendingSend() = 0;
    // 11: closes any connection and destroys the object.
    virtual void Release() = 0;
    // 12: queues one frame and sends what the socket takes. Returns the frame's size in bytes (header and payload,
    // so never 0) on success, -1 when not connected or the payload is too large or negative.
    virtual int32_t Send(uint32_t msgId, int32_t param, const void* data, int32_t length) = 0;
    // 13: sends queued bytes without reading; 0, or -1 when the connection is gone.
    virtual int32_t Flush() = 0;
    // 14: reads what has arrived without blocking and delivers every whole frame through the callback, in order.
    // Returns the number of frames delivered, or -1 once the connection is lost (peer gone, socket or protocol error).
    virtual int32_t Poll(int32_t reserved) = 0;
    // 15: fills out (zeroed by the caller, size bytes, at least kLoginBlockSize) with the credential block: the account
    // name and a salted digest of the password, never the password itself. 0 on success, -1 when there is no greeting
    // salt yet (not connected), the account is too long or the buffer too small.
    virtual int32_t MakeLoginBlock(const char* account, const char* password, char* out, int32_t size) = 0;

protected:
    ~INetClient() = default; // destroyed through Release only
};

// The library's one export.
extern "C" void* CreateInterface(const char* name, int* returnCode);
