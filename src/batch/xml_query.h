// XML query files: a chain of steps, each naming a function, its files and options.
#pragma once

#include <cstdint>
#include <string>

namespace dv {

// Runs every step of the XML query file at `path`; writes each step's result
// record; returns the last result code.
int32_t run_xml_query(const std::string& path);

}  // namespace dv
