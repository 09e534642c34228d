# Run with cmake -P: turns the job's shell file into the one line a job list
# carries and writes it, with the fixed paths, as a C++ header.
#   -DJOB=job.sh -DHEADER=out.h -DSIMULATOR=path -DSHARED_FOLDER=path
cmake_minimum_required(VERSION 3.18)
# Whole-text replaces: a CMake list would split the shell's ; apart.
file(READ "${JOB}" script)
string(PREPEND script "\n")
string(REGEX REPLACE "\n[ \t]*#[^\n]*" "" script "${script}")
string(REGEX REPLACE "\n[ \t]+" "\n" script "${script}")
string(REGEX REPLACE " \\\\\n" "\n" script "${script}")
string(REGEX REPLACE "\n\n+" "\n" script "${script}")
string(STRIP "${script}" script)
string(REPLACE "\n" " " script "${script}")
# A line goes between single quotes and is read by sh, csh and fish alike.
if(script MATCHES "['!\\\\]")
  message(FATAL_ERROR "${JOB}: the job holds a ', a ! or a backslash")
endif()
string(REPLACE "@SIMULATOR@" "${SIMULATOR}" script "${script}")
string(REPLACE "@SHARED_FOLDER@" "${SHARED_FOLDER}" script "${script}")
if(script MATCHES "@[A-Z_]+@")
  message(FATAL_ERROR "${JOB}: an unknown fixed path ${CMAKE_MATCH_0}")
endif()
string(REPLACE "\"" "\\\"" quoted "${script}")
set(text "// Written by the build from job.sh and the fixed paths: do not edit.
#ifndef SCRIPTGEN_FIXED_TEXT_H_
#define SCRIPTGEN_FIXED_TEXT_H_

#define SCRIPTGEN_SIMULATOR \"${SIMULATOR}\"
#define SCRIPTGEN_SHARED_FOLDER \"${SHARED_FOLDER}\"

static constexpr char kJobScript[] =
    \"${quoted}\";

#endif  // SCRIPTGEN_FIXED_TEXT_H_
")
file(WRITE "${HEADER}" "${text}")
