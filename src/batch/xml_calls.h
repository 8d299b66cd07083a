// How the XML query reader hands a step to the function it names.
//
// Each step of an XML query is turned into a call: the name of the callee and
// its arguments, in the callee's order, as texts, absent texts, integers or
// an absent pre-read table. A callee table maps callee names to the code that
// converts the arguments and makes the call. A step whose callee is not in the
// table is treated like a function name that matches no entry: it is skipped
// without a record.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace dv {

struct XmlArg {
  enum class Kind { Text, Absent, Int, NoTable };
  Kind kind = Kind::Text;
  std::string text;
  int32_t num = 0;

  static XmlArg of(std::string s) { return {Kind::Text, std::move(s), 0}; }
  static XmlArg absent() { return {Kind::Absent, {}, 0}; }
  static XmlArg integer(int32_t n) { return {Kind::Int, {}, n}; }
  static XmlArg no_table() { return {Kind::NoTable, {}, 0}; }
  // The text, or null when absent.
  const char* c_str() const { return kind == Kind::Text ? text.c_str() : nullptr; }
};

using XmlArgs = std::vector<XmlArg>;
using XmlCallee = std::function<int32_t(const XmlArgs&)>;
// Callee name (such as "selvalues") -> the call.
using XmlCallees = std::map<std::string, XmlCallee>;

// The callees built into this program.
const XmlCallees& builtin_xml_callees();

// Runs the XML query file at `path` with the given callees. The period splits
// are always run directly (they read on in the query file).
int32_t run_xml_query(const std::string& path, const XmlCallees& callees);

}  // namespace dv
