// Entry of the batch program: reads the query file named on the command line,
// runs its function(s) and returns the exit status.
#pragma once

namespace dv {

int run_dvbatch(int argc, char** argv);

}  // namespace dv
