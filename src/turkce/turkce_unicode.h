#pragma once

// The character data of the Turkish order and folding, for the Basic
// Multilingual Plane: written by maketables.cpp into turkce_unicode.cpp.
namespace turkce::unicode {

// From `first` to `last`, every `step`th character's small letter is itself
// plus `delta`.
struct CaseRun {
    char16_t first;
    char16_t last;
    int delta;
    int step;
};

struct Range {
    char16_t first;
    char16_t last;
};

// A letter and the first character of its decomposition (canonical or
// compatibility), by letter.
struct Decomposition {
    char16_t letter;
    char16_t base;
};

extern const char *const version;
extern const CaseRun lowerRuns[];
extern const int lowerRunCount;
extern const Range letters[];
extern const int letterRangeCount;
extern const Decomposition bases[];
extern const int baseCount;

} // namespace turkce::unicode
