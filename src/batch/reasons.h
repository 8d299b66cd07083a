// The one-line reasons dvbatch prints on standard error: why a run ended
// with a non-zero result code, and warnings for runs that end with 0 without
// doing what the query seems to ask. Standard output stays free for what the
// functions print; the records and exit statuses are not touched.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dv {

// The files of the run, named in the reasons of open failures.
struct RunFiles {
  std::string infile, outfile;
};

// "dvbatch: <function>: <code>: <text>" for a code of 1 or more. `scope` is
// whose code it is: the callee's name for a code the function returned,
// kCheckScope for the driver's checks of the query. A failure to open or
// create a file names the file and the system's reason when they can be told.
void report_result(std::string_view function, std::string_view scope, int32_t code, const RunFiles& files);

// Why the file cannot be opened for reading ("No such file or directory"),
// or empty when it can.
std::string unreadable_reason(const std::string& path);

// "dvbatch: warning: <text>".
void warn(const std::string& text);

}  // namespace dv
