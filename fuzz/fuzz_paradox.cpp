// libFuzzer target over our own readers of Paradox table and memo bytes.
// Built by `make fuzz` where clang is installed; the seeds in corpus/paradox
// are replayed by an ordinary test on every build.

#include "support/paradoxfuzz.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    volatile unsigned sink = paradoxfuzz::exercise(data, size);
    (void)sink;
    return 0;
}
