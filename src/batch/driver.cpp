#include "batch/driver.h"

#include <cstdio>
#include <new>
#include <string>

#include "batch/ini_query.h"
#include "batch/xml_query.h"
#include "platform/codepage.h"

namespace dv {

namespace {

// A query path whose last four characters are ".xml" in any case is an XML query.
bool is_xml_query(const std::string& path) {
  if (path.size() < 4) return false;
  return ansi_upper(path.substr(path.size() - 4)) == ".XML";
}

}  // namespace

int exit_status(int32_t code) {
  if (code < 1) return 0;
  int status = code % 256;
  return status == 0 ? 1 : status;
}

int run_dvbatch(int argc, char** argv) {
  if (argc < 2 || argv[1] == nullptr) return exit_status(kQueryMissing);
  std::string path = argv[1];
  if (path.size() > kQueryPathMax) {
    // Cut to the limit it would name another file.
    std::fprintf(stderr, "dvbatch: the query path is longer than %zu characters\n", kQueryPathMax);
    return exit_status(kQueryPathTooLong);
  }
  int32_t code;
  try {
    code = is_xml_query(path) ? run_xml_query(path) : run_ini_query(path);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "dvbatch: out of memory\n");
    code = kDriverOutOfMemory;
  }
  return exit_status(code);
}

}  // namespace dv
