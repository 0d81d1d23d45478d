#pragma once

#include <cstddef>

// Feeds arbitrary bytes to every byte reader of Paradox files we wrote
// ourselves: the table header check, the field decoders (each type over the
// same bytes and over a record laid out by the header), the memo file blocks
// and the code pages. The fuzzer calls it with generated inputs; a test
// replays the committed seed inputs through it.
namespace paradoxfuzz {

// Returns a value derived from what was read, so nothing is optimised away.
unsigned exercise(const unsigned char *data, size_t size);

} // namespace paradoxfuzz
