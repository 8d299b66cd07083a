// Entry of the batch program: reads the query file named on the command line,
// runs its function(s) and returns the exit status.
#pragma once

#include <cstdint>

namespace dv {

int run_dvbatch(int argc, char** argv);

// Exit status of a run's result code. Success (a code below 1) is 0. The
// system keeps only the low 8 bits of an exit status, so a code is reported as
// code % 256, except that a failure whose code is a multiple of 256 is
// reported as 1: a failed run never ends with status 0.
int exit_status(int32_t code);

}  // namespace dv
