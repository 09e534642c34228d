#ifndef TESTER_VALUE_REFERENCE_H_
#define TESTER_VALUE_REFERENCE_H_

#include <string_view>

#include "fixed_point.h"

namespace tester {

// How an INT line's value text reads as a number.
enum class ValueForm {
  kNumber,           // a number and nothing else
  kNoNumber,         // no number at all: read as 0
  kTextAfterNumber,  // a number and then other text, which is ignored
};

// Whether a value is read as hexadecimal: it starts with "0X" or "0x".
bool IsHexadecimalValue(std::string_view value);

// Valor the way it is defined, through a double for every decimal value and
// a double per hexadecimal digit; Valor's faster ways must agree with it.
// form, when given, tells how the text reads.
Fixed ValorByDouble(std::string_view text, ValueForm* form = nullptr);

// The leading decimal number of a text, read as a double: spaces, tabs and
// line feeds are ignored anywhere; sign, digits, ".", fraction and an E
// exponent follow; a text with no number gives 0.
double NumericPrefix(std::string_view text, ValueForm* form = nullptr);

}  // namespace tester

#endif  // TESTER_VALUE_REFERENCE_H_
