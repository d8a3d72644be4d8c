// Linked into the game only in a sanitizer build. The end-to-end harness starts the game with
// an environment of its own, so ASAN_OPTIONS never reaches it: the reports go to files in the
// build folder instead, where scripts/sanitize.sh looks for them after the run. Leaks are left to
// the unit tests under the sanitizers (the soak and every loader run there with leak detection):
// a game stopped from outside, or one whose ALSA library found no sound device, ends with the
// sound library's own allocations still held, which is no fault of the game.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0:log_path=" KIPO_SANITIZER_LOG_DIR "/kipo";
}
extern "C" const char* __ubsan_default_options() {
    return "print_stacktrace=1:log_path=" KIPO_SANITIZER_LOG_DIR "/kipo";
}
