#include "batch/driver.h"

namespace dv {

int run_dvbatch(int argc, char** /*argv*/) {
  if (argc < 2) return 701;  // no query file named
  return 0;
}

}  // namespace dv
