/*
 * Turns the command line into one query run and the run's result code into an exit status. Only
 * the first argument is read: the option words are tried first, then the path length is checked,
 * and then the path's ending picks the XML or the INI runner. The code the runner returns, or the
 * one set here when memory runs out, passes through exit_status.
 */
#include "batch/driver.h"

#include <cstdio>
#include <new>
#include <string>

#include "batch/ini_query.h"
#include "batch/reasons.h"
#include "batch/xml_query.h"
#include "platform/codepage.h"
#include "platform/result_texts.h"

namespace dv {

namespace {

// A query path whose last four characters are ".xml" in any case is an XML query.
bool is_xml_query(const std::string& path) {
  // Must come before the substr: with a shorter path, size() - 4 wraps around as an unsigned
  // number and substr throws std::out_of_range.
  if (path.size() < 4) return false;
  return ansi_upper(path.substr(path.size() - 4)) == ".XML";
}

constexpr const char* kVersion = "1.0";

void print_help() {
  std::fputs(
      "Usage: dvbatch QUERY-FILE\n"
      "       dvbatch --help | --version\n"
      "\n"
      "Runs the DV table function that QUERY-FILE names: a selection, aggregation,\n"
      "calculation, edit or export of a DV table file.\n"
      "\n"
      "Query files come in two forms:\n"
      "  *.xml (any letter case)  an XML query: one or more steps, each naming its\n"
      "                           function, files and options\n"
      "  any other name           an INI query: [Files] Infile, Outfile, Errorfile,\n"
      "                           [Query] Function and the function's keys\n"
      "\n"
      "The result of each run is recorded in the error file the query names\n"
      "(Errorfile): \"<function> ended OK \" or \"Error from <function>: <code>\".\n"
      "A failure also prints one line on standard error saying why.\n"
      "\n"
      "Exit status: the result code modulo 256 (1 when that is 0), 0 on success.\n"
      "A query file named like an option can be run as ./--help.\n"
      "\n"
      "Every function, its keys and elements, and every result code are described\n"
      "in docs/queries.md.\n",
      stdout);
}

}  // namespace

// For example, 719 gives 207, while 512 leaves remainder 0 and gives 1. Codes below 1 return
// first, so the remainder is never negative.
int exit_status(int32_t code) {
  if (code < 1) return 0;
  int status = code % 256;
  return status == 0 ? 1 : status;
}

int run_dvbatch(int argc, char** argv) {
  if (argc < 2 || argv[1] == nullptr) {
    report_result("check", kCheckScope, kQueryMissing, {});
    std::fprintf(stderr, "Try 'dvbatch --help'.\n");
    return exit_status(kQueryMissing);
  }
  // Options must match the whole argument, so "./--help" matches none and goes on as a path.
  std::string path = argv[1];
  if (path == "--help" || path == "-h") {
    print_help();
    return 0;
  }
  if (path == "--version") {
    std::printf("dvbatch %s\n", kVersion);
    return 0;
  }
  if (path.size() > kQueryPathMax) {
    // Cut to the limit it would name another file.
    report_result("check", kCheckScope, kQueryPathTooLong, {path, {}, {}});
    return exit_status(kQueryPathTooLong);
  }
  int32_t code;
  // Either branch sets the code before it is used. Only std::bad_alloc is turned into a result
  // code here; another exception would leave this function.
  try {
    code = is_xml_query(path) ? run_xml_query(path) : run_ini_query(path);
  } catch (const std::bad_alloc&) {
    code = kDriverOutOfMemory;
    report_result("dvbatch", "", code, {path, {}, {}});
  }
  return exit_status(code);
}

}  // namespace dv
