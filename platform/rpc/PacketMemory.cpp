#include "platform/rpc/PacketMemory.h"

#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace rpc {

namespace {

#ifdef __GLIBC__
// Free memory at the top of a heap is kept up to this much before it goes back.
constexpr int KeptFreeBytes = 512 * 1024 * 1024;
// Blocks below this size come from the heaps and so are kept when freed; the
// frames and row runs of a packet are below it. The C library's own limit for
// the setting is this value.
constexpr int SeparatelyMappedBytes = 32 * 1024 * 1024;
#endif

} // namespace

void keepFreedMemoryForPackets()
{
    static std::once_flag once;
    std::call_once(once, [] {
#ifdef __GLIBC__
        mallopt(M_TRIM_THRESHOLD, KeptFreeBytes);
        mallopt(M_MMAP_THRESHOLD, SeparatelyMappedBytes);
#endif
    });
}

} // namespace rpc
