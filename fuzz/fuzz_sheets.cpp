// libFuzzer target over the spreadsheet readers that take bytes: .xlsx (the
// zip through minizip, its XML) and CSV. Built by `make fuzz` where clang is
// installed; the seeds in corpus/sheets are replayed by an ordinary test on
// every build.

#include "support/sheetsfuzz.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    volatile unsigned sink = sheetsfuzz::exercise(data, size);
    (void)sink;
    return 0;
}
