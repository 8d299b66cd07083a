// The code page 850 and Windows-1252 tables checked for all 256 bytes against
// the C library's converters (iconv), which are built from their own tables.
//
// Where iconv has no counterpart our tables follow two rules:
// - the five bytes that Windows-1252 leaves unassigned (0x81, 0x8D, 0x8F, 0x90,
//   0x9D) stand for the control characters U+0081 ... of the same number, so
//   they pass to UTF-8 as those and have no code page 850 form ('?');
// - a character that the other code page lacks becomes a printable ASCII
//   look-alike ('+', '-' or '|' for box drawing) or '?'.

#include <gtest/gtest.h>
#include <iconv.h>

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "platform/codepage.h"

namespace dv {
namespace {

// One iconv conversion, closed when the object goes away.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) ::iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // `in` converted whole, or nothing when iconv finds no counterpart.
  std::optional<std::string> operator()(std::string in) const {
    ::iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    char out[16];
    char* in_ptr = in.data();
    size_t in_left = in.size();
    char* out_ptr = out;
    size_t out_left = sizeof out;
    if (::iconv(cd_, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<size_t>(-1) || in_left != 0) {
      return std::nullopt;
    }
    return std::string(out, static_cast<size_t>(out_ptr - out));
  }

 private:
  iconv_t cd_;
};

std::string byte(int b) { return std::string(1, static_cast<char>(b)); }

int code(char c) { return static_cast<unsigned char>(c); }

bool is_lookalike(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 0x80 && std::isprint(u);
}

// UTF-8 of a code point below U+0800.
std::string utf8(unsigned u) {
  if (u < 0x80) return byte(static_cast<int>(u));
  return byte(static_cast<int>(0xC0 | (u >> 6))) + byte(static_cast<int>(0x80 | (u & 0x3F)));
}

class CodePageOracle : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(from_oem_.ok() && to_oem_.ok() && from_ansi_.ok() && to_ansi_.ok())
        << "iconv lacks CP850 or WINDOWS-1252";
  }

  Converter from_oem_{"UTF-8", "CP850"};
  Converter to_oem_{"CP850", "UTF-8"};
  Converter from_ansi_{"UTF-8", "WINDOWS-1252"};
  Converter to_ansi_{"WINDOWS-1252", "UTF-8"};
};

TEST_F(CodePageOracle, AnsiToUtf8) {
  std::vector<int> unassigned;
  for (int b = 0; b < 256; ++b) {
    const std::optional<std::string> want = from_ansi_(byte(b));
    if (want) {
      EXPECT_EQ(ansi_to_utf8(byte(b)), *want) << "byte " << b;
    } else {
      unassigned.push_back(b);
      EXPECT_EQ(ansi_to_utf8(byte(b)), utf8(static_cast<unsigned>(b))) << "unassigned byte " << b;
    }
  }
  EXPECT_EQ(unassigned, (std::vector<int>{0x81, 0x8D, 0x8F, 0x90, 0x9D}));
}

TEST_F(CodePageOracle, OemToAnsi) {
  for (int b = 0; b < 256; ++b) {
    const std::optional<std::string> unicode = from_oem_(byte(b));
    ASSERT_TRUE(unicode) << "code page 850 assigns every byte, " << b;
    const std::optional<std::string> want = to_ansi_(*unicode);
    const char got = oem_to_ansi(static_cast<char>(b));
    if (want) {
      EXPECT_EQ(byte(got), *want) << "byte " << b;
      continue;
    }
    EXPECT_TRUE(is_lookalike(got)) << "byte " << b << " gives " << code(got);
    // Box drawing (U+2500 ... U+257F, in UTF-8 E2 94 xx and E2 95 xx) is drawn with + - |.
    const bool box_drawing = unicode->starts_with("\xE2\x94") || unicode->starts_with("\xE2\x95");
    if (box_drawing) {
      EXPECT_NE(std::string("+-|").find(got), std::string::npos) << "box drawing byte " << b;
    }
  }
}

TEST_F(CodePageOracle, AnsiToOem) {
  for (int b = 0; b < 256; ++b) {
    const char got = ansi_to_oem(static_cast<char>(b));
    const std::optional<std::string> unicode = from_ansi_(byte(b));
    if (!unicode) {
      EXPECT_EQ(got, '?') << "unassigned byte " << b;
      continue;
    }
    const std::optional<std::string> want = to_oem_(*unicode);
    if (want) {
      EXPECT_EQ(byte(got), *want) << "byte " << b;
    } else {
        EXPECT_TRUE(is_lookalike(got)) << "byte " << b << " gives " << code(got);
    }
  }
}

}  // namespace
}  // namespace dv
