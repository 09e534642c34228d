/* Turns a list of assembly source names into the shell script that
   assembles, links and simulates each one and copies its memory dump to the
   shared directory; with --job-list, into one self-contained command a
   name, for an engine that runs many at once. The reading is the scanner's
   (scriptgen.l); here the command line, the usage and the exit status. */
#include <errno.h>
#include <getopt.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "fixed_text.h"
#include "harness_version.h"
#include "job_list.h"
#include "scan.h"

enum ExitStatus { kExitDone = 0, kExitRefused = 1, kExitTrouble = 2 };

/* A script cut short must not pass for a whole one: a failed write of
   standard output ends the program like the scanner's own fatal errors. */
static int FinishOutput(int status) {
  errno = 0;
  if (fflush(stdout) == 0 && !ferror(stdout)) return status;
  fprintf(stderr, "scriptgen: error writing standard output: %s\n",
          errno != 0 ? strerror(errno) : "write failed");
  return kExitTrouble;
}

static const char kUsageLine[] = "usage: scriptgen [--job-list] < NAMES > OUTPUT\n";

static const char kUsage[] =
    "usage: scriptgen < NAMES > SCRIPT\n"
    "       scriptgen --job-list < NAMES > JOBS\n"
    "\n"
    "Reads assembly source names (NAME.s) on standard input and writes the\n"
    "shell script that assembles, links and simulates each one with torv9-as,\n"
    "torv9-ld and torv9-simu and copies its memory dump to the shared folder\n"
    "as " SCRIPTGEN_SHARED_FOLDER
    "/NAME.map. Every other byte of the\n"
    "input is copied through.\n"
    "\n"
    "  --job-list  write instead one line a name: a command that runs that one\n"
    "              test from any folder, in a private folder of its own, so\n"
    "              that many run at once (GNU parallel, xargs -P, ssh hosts,\n"
    "              a Slurm array). The old dump goes first, so a line that\n"
    "              does not finish leaves none. The simulator is $TORV9_SIMU,\n"
    "              the shared folder $TORV9_SHARED (defaults as above), read\n"
    "              when a line runs. The input is read word by word: a word\n"
    "              holding anything but letters, digits, _ and . is refused.\n"
    "  --help      show this help\n"
    "  --version   show the version\n"
    "\n"
    "examples: ls *.s | scriptgen > run.sh && sh run.sh\n"
    "          ls *.s | scriptgen --job-list | parallel -j8 --bar --joblog jobs.log\n"
    "\n"
    "Exit status: 0; 1 when --job-list refused a word (the other names are\n"
    "written); 2 when standard input cannot be read, standard output cannot\n"
    "be written, an option is unknown or, with --job-list, the current folder\n"
    "cannot be named in a line.\n";

/* What the command line asks for. */
enum Request { kWriteScript, kWriteJobs, kShowHelp, kShowVersion, kRefuse };

/* Long options only; their codes lie above every character so that
   getopt_long's optopt tells a short option from a long one. */
enum { kHelpOption = 256, kVersionOption, kJobListOption };

/* What getopt_long refused, named as the user wrote it. */
static void RefuseOption(const char* word) {
  if (optopt > 0 && optopt < kHelpOption) {
    fprintf(stderr, "scriptgen: unknown option '-%c'\n", optopt);
  } else if (optopt != 0) {
    fprintf(stderr, "scriptgen: option '%.*s' takes no value\n", (int)strcspn(word, "="), word);
  } else {
    fprintf(stderr, "scriptgen: unknown option '%s'\n", word);
  }
  fprintf(stderr, "%sTry 'scriptgen --help' for more information.\n", kUsageLine);
}

/* Options are read in order, as GNU tools do: --help and --version answer
   at once, an unknown option is refused where it stands (a mistyped
   --job-list must not give a script whose blocks would all run in one
   folder). Other words, and "-" alone, are ignored. */
static Request ReadOptions(int argc, char** argv) {
  static const struct option kOptions[] = {
      {"help", no_argument, NULL, kHelpOption},
      {"version", no_argument, NULL, kVersionOption},
      {"job-list", no_argument, NULL, kJobListOption},
      {NULL, 0, NULL, 0},
  };
  Request request = kWriteScript;
  opterr = 0;
  for (int option; (option = getopt_long(argc, argv, "", kOptions, NULL)) != -1;) {
    switch (option) {
      case kHelpOption:
        return kShowHelp;
      case kVersionOption:
        return kShowVersion;
      case kJobListOption:
        request = kWriteJobs;
        break;
      default:
        RefuseOption(argv[optind - 1]);
        return kRefuse;
    }
  }
  return request;
}

/* Returns the exit status when the command line is answered without
   reading input, or -1 to run the filter. */
static int Answer(Request request) {
  switch (request) {
    case kShowHelp:
      fputs(kUsage, stdout);
      return FinishOutput(kExitDone);
    case kShowVersion:
      fputs("scriptgen " HARNESS_VERSION "\n", stdout);
      return FinishOutput(kExitDone);
    case kRefuse:
      return kExitTrouble;
    case kWriteJobs:
      return StartJobList() ? -1 : kExitTrouble;
    case kWriteScript:
      break;
  }
  return -1;
}

int main(int argc, char** argv) {
  const Request request = ReadOptions(argc, argv);
  const int answered = Answer(request);
  if (answered >= 0) return answered;
  /* Into a file or a pipe the output goes in large writes; on a terminal
     stdio keeps answering line by line. */
  static char output_buffer[1 << 16];
  if (!isatty(STDOUT_FILENO)) setvbuf(stdout, output_buffer, _IOFBF, sizeof output_buffer);
  const int status = ScanNames(stdin, stdout, request == kWriteJobs);
  return FinishOutput(status == 0 && RefusedWords() ? kExitRefused : status);
}
