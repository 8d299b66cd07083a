// PendingOutput: the output appears under its name only when committed; an
// abandoned write leaves neither its temporary file nor an earlier output.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/pending_output.h"
#include "../test_files.h"

namespace dv {
namespace {

class PendingOutputTest : public ::testing::Test, protected test::ScratchDir {
 protected:
  PendingOutputTest() : ScratchDir("pending") {}
  size_t files() const {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir())) n += e.is_regular_file();
    return n;
  }
};

TEST_F(PendingOutputTest, CommitReplacesTheTargetAtOnce) {
  write("out.txt", "earlier");
  PendingOutput out(path("out.txt"));
  ASSERT_TRUE(out.open());
  out.stream().write("new\n");
  EXPECT_EQ(read("out.txt"), "earlier");  // nothing visible before the commit
  ASSERT_TRUE(out.commit());
  EXPECT_EQ(read("out.txt"), "new\r\n");
  EXPECT_EQ(files(), 1u);
}

TEST_F(PendingOutputTest, AbandonedWriteLeavesNothing) {
  write("out.txt", "earlier");
  {
    PendingOutput out(path("out.txt"));
    ASSERT_TRUE(out.open());
    out.stream().write("partial");
  }
  EXPECT_EQ(files(), 0u);
  // A target that cannot be created: the stale file of that name goes too.
  EXPECT_FALSE(PendingOutput(path("no/such/dir/out.txt")).open());
}

}  // namespace
}  // namespace dv
