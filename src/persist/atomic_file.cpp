#include "persist/atomic_file.h"
bool write_packed_atomic(const char*, const void*, size_t) { return false; }
long read_packed(const char*, void*, size_t) { return -1; }
