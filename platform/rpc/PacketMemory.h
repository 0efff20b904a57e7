#pragma once

namespace rpc {

// Large data packets are built and freed call after call, on both sides. The
// C library gives freed memory back to the system at once, and the next packet
// then pays a page fault for every page it touches again; this keeps freed
// memory in the process for the next packet instead. Takes effect once per
// process, whoever asks first.
void keepFreedMemoryForPackets();

} // namespace rpc
