// Heap blocks over the C heap, with the memory device's fault point in front.
#include "platform/memory.h"

#include <cstdlib>

#include "platform/device.h"

void* MemAlloc(size_t bytes) {
    if (DevFault(FAULT_MEM_ALLOC)) return nullptr;
    return std::malloc(bytes == 0 ? 1 : bytes);
}

void MemFree(void* block) { std::free(block); }
