// How a query hands a call to the function it names.
//
// Both query forms gather a function's arguments into a CallArgs: a list of
// named arguments in the callee's order, each a text, an absent text, an
// integer or an absent pre-read table. The callee's binding takes them by
// name, so a query form and a callee never depend on each other's positions.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace dv {

struct CallArg {
  enum class Kind { Text, Absent, Int, NoTable };
  std::string name;
  Kind kind = Kind::Text;
  std::string text;
  int32_t num = 0;

  // The text, or null when absent.
  const char* c_str() const { return kind == Kind::Text ? text.c_str() : nullptr; }
};

class CallArgs {
 public:
  CallArgs& text(std::string name, std::string value) {
    args_.push_back({std::move(name), CallArg::Kind::Text, std::move(value), 0});
    return *this;
  }
  // A text that may be absent (null when the pointer is null).
  CallArgs& text_or_absent(std::string name, const std::string* value) {
    return value ? text(std::move(name), *value) : absent(std::move(name));
  }
  CallArgs& absent(std::string name) {
    args_.push_back({std::move(name), CallArg::Kind::Absent, {}, 0});
    return *this;
  }
  CallArgs& integer(std::string name, int32_t value) {
    args_.push_back({std::move(name), CallArg::Kind::Int, {}, value});
    return *this;
  }
  CallArgs& no_table(std::string name) {
    args_.push_back({std::move(name), CallArg::Kind::NoTable, {}, 0});
    return *this;
  }

  // The argument called `name`; a name the list lacks reads as absent (text) or 0.
  const CallArg& operator[](std::string_view name) const;
  const char* c_str(std::string_view name) const { return (*this)[name].c_str(); }
  int32_t num(std::string_view name) const { return (*this)[name].num; }

  size_t size() const { return args_.size(); }
  std::vector<CallArg>::const_iterator begin() const { return args_.begin(); }
  std::vector<CallArg>::const_iterator end() const { return args_.end(); }

 private:
  std::vector<CallArg> args_;
};

using Callee = std::function<int32_t(const CallArgs&)>;
// Callee name (such as "selvalues") -> the call.
using Callees = std::map<std::string, Callee, std::less<>>;

// The names of the selection string arguments, "sel1" to "sel16".
const std::string& selection_arg(size_t slot);

}  // namespace dv
