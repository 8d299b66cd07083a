// XML query files: a chain of steps, each naming a function, its files and options.
#pragma once

#include <cstdint>
#include <string>

#include "batch/calls.h"

namespace dv {

// Runs every step of the XML query file at `path`; writes each step's result
// record; returns the last result code.
int32_t run_xml_query(const std::string& path);
// The same with the given callees in place of the built-in ones. The period
// splits always run directly (they read on in the query file).
int32_t run_xml_query(const std::string& path, const Callees& callees);

}  // namespace dv
