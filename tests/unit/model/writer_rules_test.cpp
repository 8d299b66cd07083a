// Writer rules checked against hand-derived texts: cases at the edges of the
// statement and data rules that the main writer tests do not reach.
#include <gtest/gtest.h>

#include <string>

#include "model/table.h"
#include "model/writer.h"
#include "platform/textio.h"
#include "../test_files.h"

namespace dv {
namespace {

using test::crlf;
using test::make_variable;

class WriterRules : public ::testing::Test {
 protected:
  WriterSettingsGuard guard_;
};

// The KEYS data section always ends with ";" after its last row, also when a
// stub variable has no values and so there is no row at all: the file must
// still close its data section.
TEST_F(WriterRules, KeysFormWithoutRowsStillEndsWithSemicolon) {
  Table t;
  t.variables.push_back(make_variable("region", {}));
  t.variables.push_back(make_variable("year", {"2000", "2001"}));
  t.first_heading = 1;
  t.variables[0].keys = 1;
  std::string text;
  OutStream out;
  out.open_memory(&text);
  int64_t count = 0;
  EXPECT_EQ(dsave(nullptr, out, t, count, 0, 1, 0, 2, 0, 1, {}), kOk);
  ASSERT_TRUE(out.close());
  EXPECT_EQ(text, crlf("DATA=;"));
}

}  // namespace
}  // namespace dv
