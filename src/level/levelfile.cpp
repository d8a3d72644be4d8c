#include "level/levelfile.h"
bool parse_level(const unsigned char*, size_t, LEVEL_FILE&, std::string&) { return false; }
std::vector<unsigned char> level_bytes(const LEVEL_FILE&) { return {}; }
bool read_level_file(const char*, LEVEL_FILE&, std::string&) { return false; }
bool write_level_file(const char*, const LEVEL_FILE&) { return false; }
bool unpack_level_memory(const void*, long, std::vector<unsigned char>&) { return false; }
