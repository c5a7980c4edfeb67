#pragma once
// Puts a matched number into the form in which it is shown, classified and
// logged: AAA-EEE-NNNN, or EEE-NNNN for a seven-digit number.
#include <cstdint>

#include "common/ShortString.h"

// Rewrites CurrentNumber, the characters of the match of pattern PatternNo.
void NormaliseNumber();

// The same on any matched text: of a gap of two or three characters the
// first ones go, and the separator left becomes "-".
void NormaliseMatch(ShortString<16>& number, std::uint8_t patternNo);
