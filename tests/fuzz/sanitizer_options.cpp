// Linked into the game only in a sanitizer build. The end-to-end harness starts the game with
// an environment of its own, so ASAN_OPTIONS never reaches it: the reports go to files in the
// build folder instead, where scripts/sanitize.sh looks for them after the run.
extern "C" const char* __asan_default_options() { return "log_path=" KIPO_SANITIZER_LOG_DIR "/kipo"; }
extern "C" const char* __ubsan_default_options() {
    return "print_stacktrace=1:log_path=" KIPO_SANITIZER_LOG_DIR "/kipo";
}
