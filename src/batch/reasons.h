// The one-line reasons dvbatch prints on standard error: why a run ended
// with a non-zero result code, and warnings for runs that go on or end with
// 0 although something in the query did not do what it seems to ask.
// Standard output stays free for what the functions print; the records and
// exit statuses are not touched.
//
// Every line names the file it is about, so that the log of many runs tells
// which query, table or output failed:
//
//   dvbatch: <function>: <file>: <code>: <text>
//   dvbatch: warning: <file>: <text>
//
// <file> is the query file for the checks of the query, the output for a
// write that did not complete, the file that cannot be opened or created for
// an open failure, and otherwise the input the function read. A line about
// no file at all (no query file given) leaves the field out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dv {

// The files of the run: the query file, and the input and output it names.
struct RunFiles {
  std::string query, infile, outfile;
};

// The line of a code of 1 or more. `scope` is whose code it is: the
// callee's name for a code the function returned, kCheckScope for the
// driver's checks of the query, kQueryScope for an XML query as a whole. A
// failure to open or create a file names that file and the system's reason
// when they can be told.
void report_result(std::string_view function, std::string_view scope, int32_t code, const RunFiles& files);

// More about the next code of 1 or more than the code's text tells (which
// aggregation matched nothing, and why): report_result appends it to the
// reason, "...: <text>: <detail>", and forgets it. A call binding sets it
// right after the call whose code it explains.
void set_reason_detail(std::string detail);

// "dvbatch: <function>: <file>: <code>: <text>" as it stands.
void report_line(std::string_view function, const std::string& file, int32_t code, const std::string& text);

// Why the file cannot be opened for reading ("No such file or directory"),
// or empty when it can.
std::string unreadable_reason(const std::string& path);

// "dvbatch: warning: <text>"; the text begins with the file it is about
// ("<file>: ...").
void warn(const std::string& text);

// The warning that the result record of `function` could not be written to
// `error_file`, with the system's reason when it can be told.
void warn_record_unwritten(std::string_view function, const std::string& error_file);

}  // namespace dv
