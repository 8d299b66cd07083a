// aggvalues_run: calls aggvalues once with the arguments of the command line,
// for timing it directly (the benchmark scripts use dvbatch where it
// dispatches the function).
//
//   aggvalues_run IN.dv OUT.dv TITLE_WORDS CLASSCAT [SEL1 ... SEL16]
//
// A selection string "-" stands for none; secrecy is 0, no reading language,
// DESCRIPTION not kept. Prints the result code; the exit status is the code.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "ops/aggregation.h"

int main(int argc, char** argv) {
  if (argc < 5 || argc > 21) {
    std::fprintf(stderr, "usage: aggvalues_run IN.dv OUT.dv TITLE_WORDS CLASSCAT [SEL1 ... SEL16]\n");
    return 2;
  }
  const char* sel[16] = {};
  for (int i = 5; i < argc; ++i) sel[i - 5] = std::strcmp(argv[i], "-") == 0 ? nullptr : argv[i];
  int32_t rc = aggvalues(argv[1], argv[2], argv[3], argv[4], sel[0], sel[1], sel[2], sel[3], sel[4], sel[5], sel[6],
                         sel[7], sel[8], sel[9], sel[10], sel[11], sel[12], sel[13], sel[14], sel[15], 0, "", 0);
  std::printf("aggvalues: %d\n", rc);
  return rc;
}
