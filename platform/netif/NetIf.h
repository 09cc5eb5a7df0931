// Network adapters, in place of the IP helper's adapter list: the hardware address of the first adapter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::netif {

struct Adapter {
    std::string name;
    bool loopback = false;
    std::vector<uint8_t> address; // the hardware address, usually six bytes
};

// The machine's adapters with a link-layer address, in the system's order.
std::vector<Adapter> ListAdapters();

// Bytes 0-7 of an address as one value: bytes 0-3 the low half, 4-7 the high half, each little-endian; a shorter
// address is followed by zero bytes, a longer one is cut at eight.
uint64_t PackAddress(const std::vector<uint8_t>& address);

// The first adapter that is not the loopback and has a non-zero address, packed; 0 without one.
uint64_t FirstAdapterAddress(const std::vector<Adapter>& adapters);
uint64_t FirstAdapterAddress();

} // namespace platform::netif
