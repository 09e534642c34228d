#ifndef TESTER_USUAL_LINES_H_
#define TESTER_USUAL_LINES_H_

namespace tester {

// Where a walk over usual lines stands, in the expectation and in the dump.
struct UsualWalk {
  const char* line;        // the next line's first byte
  const char* field;       // the dump's next field
  const char* fields_end;  // the fields held whole end by here
  int lines = 0;           // taken so far
};

// Takes the lines from walk.line on while each is written the usual way and
// passes: INT8, INT16 or INT32 and 1 to 15 decimal digits or 0X and 1 to 13
// hexadecimal digits, or ASCII[n] with n from 1 to 8 and n bytes without a
// comma; its field held whole, with 8 bytes held from its start; its value
// ended within 16 bytes by a LF (a CR before which is no part of it). Such
// a line passes as the check judges any, without a warning: the walk takes
// no other, and stops at the first other line with nothing of it taken.
// The text lies in a padded text, whose zeros end the walk.
void TakeUsualLines(UsualWalk& walk);

}  // namespace tester

#endif  // TESTER_USUAL_LINES_H_
