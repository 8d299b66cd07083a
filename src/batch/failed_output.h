// What a failed run leaves behind: nothing under the names of its outputs.
//
// A job chains runs by naming the output of one run (or XML step) as the
// input of the next, so an output that an earlier run left under a failed
// run's name would be read as this run's. Both query forms therefore remove,
// after a failed run, the output file the query names and the side files its
// function writes beside it: the data-note notes file "<output stem>notes.txt"
// and its scratch file of marker texts. Only regular files are removed (never
// a device, a pipe or a folder), never the input, the error file or the
// query file, and nothing when the run was refused because two of its files
// are one (713).
#pragma once

#include <cstdint>
#include <string>

namespace dv {

struct FunctionEntry;

// The files one run names. `fn` is the function's entry, or null when the
// query names none the program has (then only the output goes).
struct RunOutputs {
  const FunctionEntry* fn = nullptr;
  const std::string& infile;
  const std::string& outfile;
  const std::string& errorfile;
  const std::string& query;  // the query file being run
};

// Removes what a run that ended with `code` must not leave: nothing when
// the code is below 1 (success), 713, 720 (the run succeeded, only its record
// is missing), or the function keeps its own failed output.
void drop_failed_outputs(int32_t code, const RunOutputs& run);

}  // namespace dv
