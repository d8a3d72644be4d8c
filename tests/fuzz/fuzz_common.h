// Shared part of the file fuzzers: the library started headless once, a private working
// folder, and the input turned into a file the way the game would meet it.
#pragma once
#include <cstddef>
#include <cstdint>

// Starts the library and moves into a fresh temporary folder. Call once.
void fuzz_start();

// The input's first byte chooses the form: odd = the rest is the unpacked content, packed by
// the game's own writer (so the loaders see every content); even = the rest is the file's
// raw bytes (so the library's unpacker is fed too).
void fuzz_put_file(const char* name, const uint8_t* data, size_t size);

// A broken promise of the loaders: report and stop, so the fuzzer keeps the input.
[[noreturn]] void fuzz_fail(const char* what);
