#include "platform/textio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "../test_files.h"

namespace dv {
namespace {

std::string read_all(InStream& in) {
  std::string s;
  for (int c = in.get(); c != InStream::kEof; c = in.get()) s += static_cast<char>(c);
  return s;
}

TEST(InStream, CrLfIsOneLineEndAndLoneCrStays) {
  InStream in;
  in.open_memory("a\r\nb\rc\n\r\r\n");
  EXPECT_EQ(read_all(in), std::string("a\nb\rc\n\r\n"));
}

TEST(InStream, UngetAfterEveryCharacterKind) {
  InStream in;
  in.open_memory("x\r\ny");
  EXPECT_EQ(in.get(), 'x');
  EXPECT_EQ(in.get(), '\n');
  in.unget();
  EXPECT_EQ(in.get(), '\n');
  EXPECT_EQ(in.peek(), 'y');
  EXPECT_EQ(in.get(), 'y');
  EXPECT_EQ(in.get(), InStream::kEof);
  EXPECT_EQ(in.peek(), InStream::kEof);
}

// A file larger than the read buffer, with CR LF pairs split across block
// boundaries, reads back exactly as the memory stream does.
TEST(InStream, FileAcrossBufferBoundaries) {
  std::string text;
  for (int i = 0; i < 300000; ++i) text += (i % 7 == 0) ? "\r\n" : "ab\r";
  const test::ScratchDir scratch("textio_test");
  const std::string path = scratch.path("big.txt");
  ASSERT_TRUE(test::write_file(path, text));
  InStream file;
  ASSERT_TRUE(file.open(path));
  InStream mem;
  mem.open_memory(text);
  std::string a = read_all(file), b = read_all(mem);
  EXPECT_EQ(a.size(), b.size());
  EXPECT_TRUE(a == b);
}

// Moving within a file (across read blocks) and a memory block, and an end
// set inside the buffered block or beyond it: the input reads as if it were
// cut there, and the next move lifts the end. Offsets count CR LF as two.
TEST(InStream, SeekAndEndAt) {
  std::string text;
  for (int i = 0; i < 1000000; ++i) text += std::to_string(i % 10) + (i % 5 == 4 ? "\r\n" : " ");
  const test::ScratchDir scratch("textio_test");
  const std::string path = scratch.path("seek.txt");
  ASSERT_TRUE(test::write_file(path, text));
  const size_t far = InStream::kBufferSize + 12345;  // in the second read block
  struct Cut {
    size_t from, end;
  } cuts[] = {{0, 10}, {3, 7}, {far, far + 5}, {far - 3, far + 3 * InStream::kBufferSize}, {17, text.size()}};
  InStream file, mem;
  ASSERT_TRUE(file.open(path));
  mem.open_memory(text);
  for (InStream* in : {&file, &mem}) {
    for (const Cut& c : cuts) {
      SCOPED_TRACE(std::to_string(c.from) + ".." + std::to_string(c.end));
      ASSERT_TRUE(in->seek(c.from));
      EXPECT_EQ(in->offset(), c.from);
      if (c.from == 3) {
        (void)in->get();  // the end is set after reading into the block
        in->end_at(c.end);
        EXPECT_EQ(read_all(*in), text.substr(c.from + 1, c.end - c.from - 1));
      } else {
        in->end_at(c.end);
        std::string want = text.substr(c.from, c.end - c.from);
        for (size_t p; (p = want.find("\r\n")) != std::string::npos;) want.erase(p, 1);
        EXPECT_TRUE(read_all(*in) == want);
      }
      EXPECT_EQ(in->offset(), std::min(c.end, text.size()));
    }
    ASSERT_TRUE(in->seek(text.size() - 3));  // the end no longer holds
    EXPECT_EQ(read_all(*in), "9\n");
  }
  EXPECT_FALSE(mem.seek(text.size() + 1));
}

// A CR as the last byte of a read block: get() has to look into the next
// block to tell a lone CR from CR LF, and unget() must still give back what
// get() returned (the byte before a block is kept for it).
TEST(InStream, UngetAfterCrAtBufferBoundary) {
  const size_t block = InStream::kBufferSize;
  struct Case {
    const char* after;  // bytes after the CR that ends the first block
    int got;            // what get() returns for the CR
    int next;           // the character after it
  } cases[] = {
      {"x", '\r', 'x'},           // lone CR, the next block starts with text
      {"\nx", '\n', 'x'},         // CR LF split by the boundary
      {"", '\r', InStream::kEof},  // lone CR as the last byte of the file
      {"\r\n", '\r', '\n'},       // lone CR followed by CR LF
  };
  const test::ScratchDir scratch("textio_test");
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "after: " << testing::PrintToString(std::string(c.after)));
    const std::string text = std::string(block - 1, 'a') + "\r" + c.after;
    const std::string path = scratch.write("cr.txt", text);
    InStream in;
    ASSERT_TRUE(in.open(path));
    for (size_t i = 0; i + 1 < block; ++i) ASSERT_EQ(in.get(), 'a');
    ASSERT_EQ(in.get(), c.got);
    in.unget();
    EXPECT_EQ(in.peek(), c.got);
    EXPECT_EQ(in.get(), c.got);
    EXPECT_EQ(in.get(), c.next);
  }
}

TEST(InStream, PathSizeAndNotices) {
  const test::ScratchDir scratch("textio_test");
  const std::string path = scratch.write("n.txt", "abc\r\nd");
  InStream in;
  ASSERT_TRUE(in.open(path));
  EXPECT_EQ(in.path(), path);
  EXPECT_EQ(in.bytes_left(), std::optional<uint64_t>(6));
  in.get();
  in.get();
  EXPECT_EQ(in.bytes_left(), std::optional<uint64_t>(4));
  EXPECT_TRUE(in.first_notice(1));
  EXPECT_FALSE(in.first_notice(1));
  EXPECT_TRUE(in.first_notice(2));
  // Opening again starts a new file: its notices are new.
  ASSERT_TRUE(in.open(path));
  EXPECT_TRUE(in.first_notice(1));

  InStream device;
  ASSERT_TRUE(device.open("/dev/zero"));
  EXPECT_FALSE(device.bytes_left().has_value());  // no size for a device
}

TEST(ReadFileLimited, RefusesWhatIsLargerThanTheLimit) {
  const test::ScratchDir scratch("textio_test");
  std::string out = "stale";
  EXPECT_EQ(read_file_limited(scratch.write("ok.txt", "12345"), 5, out), ReadLimited::Ok);
  EXPECT_EQ(out, "12345");
  EXPECT_EQ(read_file_limited(scratch.write("big.txt", "123456"), 5, out), ReadLimited::TooLarge);
  EXPECT_EQ(out, "");
  EXPECT_EQ(read_file_limited(scratch.path("absent.txt"), 5, out), ReadLimited::Unreadable);
  // An endless input ends the read too.
  EXPECT_EQ(read_file_limited("/dev/zero", 1000, out), ReadLimited::TooLarge);
}

TEST(InStream, MissingFileDoesNotOpen) {
  InStream in;
  EXPECT_FALSE(in.open("/nonexistent/dir/file.dv"));
  EXPECT_EQ(in.get(), InStream::kEof);
}

TEST(OutStream, TextModeWritesCrLfBinaryModeDoesNot) {
  std::string text, binary;
  {
    OutStream out;
    out.open_memory(&text);
    out.line("A=1;");
    out.write("B\n");
    EXPECT_TRUE(out.close());
  }
  {
    OutStream out;
    out.open_memory(&binary, OutStream::Mode::Binary);
    out.write("B\n");
    out.write_int(-42);
    EXPECT_TRUE(out.close());
  }
  EXPECT_EQ(text, "A=1;\r\nB\r\n");
  EXPECT_EQ(binary, "B\n-42");
}

TEST(OutStream, FullDiskIsReportedByClose) {
  OutStream out;
  ASSERT_TRUE(out.open("/dev/full"));
  for (int i = 0; i < 100000; ++i) out.write("0123456789");
  EXPECT_FALSE(out.close());
  EXPECT_FALSE(out.ok());
}

TEST(SameFile, TextAndIdentity) {
  const test::ScratchDir scratch("textio_test");
  const auto& dir = scratch.dir();
  const auto a = dir / "a.dv";
  ASSERT_TRUE(test::write_file(a.string(), ""));
  std::filesystem::create_symlink(a, dir / "link.dv");
  EXPECT_TRUE(same_file(a.string(), (dir / "." / "a.dv").string()));
  EXPECT_TRUE(same_file(a.string(), (dir / "link.dv").string()));
  EXPECT_TRUE(same_file("X.DV", "x.dv"));  // same text without regard to case, even when missing
  EXPECT_FALSE(same_file(a.string(), (dir / "b.dv").string()));
}

}  // namespace
}  // namespace dv

namespace dv {
namespace {

TEST(OutStream, WritingAfterCloseIsAFailureNotACrash) {
  std::string target;
  OutStream out;
  out.open_memory(&target);
  out.write("A\n");
  EXPECT_TRUE(out.close());
  out.write("lost\n");
  EXPECT_FALSE(out.ok());
  EXPECT_FALSE(out.close());
  EXPECT_EQ(target, "A\r\n");

  OutStream never_opened;
  never_opened.put('x');
  EXPECT_FALSE(never_opened.ok());
}

TEST(OutStream, BulkWritesKeepLineEndsAcrossBufferBoundaries) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "0123456789\n";
  std::string target;
  OutStream out;
  out.open_memory(&target);
  out.write(text);
  EXPECT_TRUE(out.close());
  std::string want;
  for (int i = 0; i < 100000; ++i) want += "0123456789\r\n";
  EXPECT_TRUE(target == want);
  EXPECT_EQ(out.bytes_written(), want.size());
}

}  // namespace
}  // namespace dv
