// The job list: one self-contained command a name, for an engine that runs
// many at once (GNU parallel, xargs -P, ssh hosts, a Slurm array).
#ifndef SCRIPTGEN_JOB_LIST_H_
#define SCRIPTGEN_JOB_LIST_H_

// Names the current folder, the lab, in every line to come. Returns false,
// the reason on standard error, when its path cannot stand in a job list.
bool StartJobList();

// Whether a word was refused so far.
bool RefusedWords();

#endif  // SCRIPTGEN_JOB_LIST_H_
