// The level tool's text sources: any bytes are read without a crash, and a source that reads
// as a level writes back as a text that reads as exactly the same level, byte for byte.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "leveltool.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "fuzz_source: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    LEVEL_FILE lev;
    SOURCE_MAP where;
    std::vector<DIAG> diags;
    const bool ok = parse_source(text, lev, where, diags);
    bool any_error = false;
    for (const auto& d : diags) {
        any_error = any_error || d.error;
        if (d.text.size() > 2000) fail("a message longer than 2000 characters");
    }
    if (ok == any_error) fail("the result and the errors disagree");
    if (!ok) return 0;
    check_level(lev, where, diags);

    const std::string again_text = write_source(lev);
    LEVEL_FILE again;
    SOURCE_MAP again_where;
    std::vector<DIAG> again_diags;
    if (!parse_source(again_text, again, again_where, again_diags)) fail("the written text does not read back");
    if (level_bytes(again) != level_bytes(lev)) fail("the written text reads back as another level");
    return 0;
}
