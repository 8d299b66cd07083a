/*
 * Passes the command line to run_dvbatch and returns its result as the exit status.
 */
#include "batch/driver.h"

int main(int argc, char** argv) { return dv::run_dvbatch(argc, argv); }
