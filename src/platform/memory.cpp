// Heap blocks over the C heap, with the memory device's fault point in front.
#include "platform/memory.h"

#include <cstdlib>

#include "platform/device.h"
#include "platform/report.h"

void* MemAlloc(size_t bytes) {
    void* block = DevFault(FAULT_MEM_ALLOC) ? nullptr : std::malloc(bytes == 0 ? 1 : bytes);
    if (block == nullptr) ReportNote(REPORT_MEMORY);
    return block;
}

void MemFree(void* block) { std::free(block); }
