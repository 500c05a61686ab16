// The program's own malloc, calloc and realloc, in front of the C library's: they count, on the thread
// that asked for counting, note who called, and hand every call on unchanged.
#include "alloc_count.h"

#include <dlfcn.h>

#include <cstddef>
#include <cstring>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
}

namespace {

constexpr size_t KEPT = 4096;

thread_local bool Counting = false;
thread_local uint64_t Count = 0;
thread_local void* Callers[KEPT];

inline void Note(void* caller) {
    if (Counting) {
        if (Count < KEPT) {
            Callers[Count] = caller;
        }
        ++Count;
    }
}

}  // namespace

extern "C" void* malloc(size_t size) {
    Note(__builtin_return_address(0));
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size) {
    Note(__builtin_return_address(0));
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* block, size_t size) {
    Note(__builtin_return_address(0));
    return __libc_realloc(block, size);
}

void AllocCountStart() {
    Count = 0;
    Counting = true;
}

uint64_t AllocCountStop() {
    Counting = false;
    return Count;
}

std::map<std::string, uint64_t> AllocCallers() {
    std::map<std::string, uint64_t> byLibrary;
    for (size_t i = 0; i < Count && i < KEPT; ++i) {
        Dl_info info{};
        std::string name = "?";
        if (dladdr(Callers[i], &info) != 0 && info.dli_fname != nullptr) {
            const char* slash = std::strrchr(info.dli_fname, '/');
            name = slash != nullptr ? slash + 1 : info.dli_fname;
        }
        ++byLibrary[name];
    }
    return byLibrary;
}
