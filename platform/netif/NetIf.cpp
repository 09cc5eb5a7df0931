/*
 * Reads the link-layer addresses of the network interfaces and packs the first usable one into a
 * 64-bit number.
 */
#include "platform/netif/NetIf.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>

namespace platform::netif {

std::vector<Adapter> ListAdapters() {
    std::vector<Adapter> adapters;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return adapters;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // getifaddrs returns an entry per interface and address, so the AF_PACKET filter drops the
        // IP entries and keeps those with a hardware address. ifa_addr may be null.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET) continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        Adapter adapter;
        adapter.name = entry->ifa_name ? entry->ifa_name : "";
        adapter.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        // sll_halen is capped at the size of the array so the copy stays inside sll_addr.
        const size_t length = std::min<size_t>(link->sll_halen, sizeof link->sll_addr);
        adapter.address.assign(link->sll_addr, link->sll_addr + length);
        adapters.push_back(std::move(adapter));
    }
    freeifaddrs(list);
    return adapters;
}

uint64_t PackAddress(const std::vector<uint8_t>& address) {
    uint64_t value = 0;
    // The bytes 01 02 03 04 05 06 give 0x060504030201.
    for (size_t i = 0; i < 8 && i < address.size(); ++i)
        value |= static_cast<uint64_t>(address[i]) << (8 * i);
    return value;
}

uint64_t FirstAdapterAddress(const std::vector<Adapter>& adapters) {
    for (const Adapter& adapter : adapters) {
        if (adapter.loopback) continue;
        // all_of is true for an empty range, so an adapter without address bytes is passed over
        // like a zero one.
        const bool zero = std::all_of(adapter.address.begin(), adapter.address.end(), [](uint8_t b) { return b == 0; });
        if (!zero) return PackAddress(adapter.address);
    }
    return 0;
}

uint64_t FirstAdapterAddress() {
    return FirstAdapterAddress(ListAdapters());
}

} // namespace platform::netif
