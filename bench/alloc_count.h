// Counts the heap allocations the calling thread makes while counting is on: malloc, calloc and realloc
// of every library in the program (operator new included), so a benchmark can tell whether a piece of
// work allocates on each call, and in which library.
#pragma once
#include <cstdint>
#include <map>
#include <string>

void AllocCountStart();
// Allocations since AllocCountStart on this thread; counting stops.
uint64_t AllocCountStop();
// The allocations of the last count by the library that called the allocator (its file name), as far
// as they were kept (the first few thousand).
std::map<std::string, uint64_t> AllocCallers();
