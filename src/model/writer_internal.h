// Pieces shared by the two halves of the DV writer (writer.cpp: msave and
// note wrapping; writer_data.cpp: dsave). Not part of the writer's interface.
#pragma once

#include <cstdint>
#include <vector>

#include "model/table.h"

namespace dv::writer_detail {

// msave rewrites the variables' `keys` for the output (KEYS statements). When
// dsave later has to read the cells from the input, the input's data section
// is in the form given by the keys as metain left them, so msave remembers
// those keys for the Table it wrote.
void remember_input_keys(const Table& t);
// The keys remembered for `t` by the last msave, one per variable; false when
// the last msave wrote another Table or a chain of another length.
bool input_keys_for(const Table& t, std::vector<int32_t>& keys);

}  // namespace dv::writer_detail
