// The scanner's side of scriptgen: names in, script or job lines out.
#ifndef SCRIPTGEN_SCAN_H_
#define SCRIPTGEN_SCAN_H_

#include <cstddef>
#include <cstdio>

// Reads IN to its end and writes to OUT the serial script or, with
// job_words, one job line a word (StartJobList first). Returns 0; a read
// error ends the program with status 2, as flex's fatal errors do.
int ScanNames(FILE* in, FILE* out, bool job_words);

// What the rules call. The serial script's four lines for one name
// (script_block.cc).
void WriteBlock(FILE* out, const char* name, size_t length);
// One word of a job list: its job line, or refused (job_list.cc).
void WriteJobWord(FILE* out, const char* word, size_t length);

#endif  // SCRIPTGEN_SCAN_H_
