#pragma once

#include <cstddef>

// Feeds arbitrary bytes to the spreadsheet readers that take bytes: the kind
// of file told from its first bytes, the .xlsx reader (zip, XML parts, shared
// strings, styles, cell references) and the CSV reader (encodings,
// separators, quotes). A refusal (EngineError) is a result, not a fault. The
// fuzzer calls it with generated inputs; a test replays the committed seeds.
namespace sheetsfuzz {

// Returns a value derived from what was read, so nothing is optimised away.
unsigned exercise(const unsigned char *data, size_t size);

} // namespace sheetsfuzz
