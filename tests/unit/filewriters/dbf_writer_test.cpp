// The DBF writer: header, field descriptors, record rendering and the
// numbered errors, checked byte for byte.
#include "filewriters/dbf_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../test_files.h"

namespace dv {
namespace {

// Checks DBF output against bytes put together by hand. The helpers here build the expected
// integers and field descriptors independently of the writer. A test allocates a file with a
// number of fields, defines them with dbf_fldset, and then either inspects the structure and its
// record buffer directly or goes on through dbf_create, the put calls, dbf_wrec for each record
// and dbf_close. Fields are numbered from 1, and byte 0 of a record is its deletion mark, so field
// 1 starts at offset 1.
std::string bytes_of(const std::array<uint8_t, 32>& a) { return std::string(a.begin(), a.end()); }

// A 16-bit and a 32-bit little-endian integer as bytes.
std::string le16(uint32_t v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; }
// The low half goes first, and le16 masks away whatever lies above its 16 bits: 0x01020304 becomes
// 04 03 02 01.
std::string le32(uint32_t v) { return le16(v) + le16(v >> 16); }

// Fixes the header date to 29 February 2024 for the scope of a test.
class FixedDate {
 public:
  // The value is noon UTC on that day, and the final 1 overwrites a value already in the
  // environment.
  FixedDate() { ::setenv("SOURCE_DATE_EPOCH", "1709208000", 1); }
  // Removes the variable and does not bring back an earlier value. The environment belongs to the
  // whole process, so a date left set would reach later tests.
  ~FixedDate() { ::unsetenv("SOURCE_DATE_EPOCH"); }
};

// A field descriptor as the file holds it, written out by hand.
std::string descriptor(std::string name, char type, int width, int decimals) {
  // Pads a short name with zero bytes and cuts a long one, so the type always lands at byte 11.
  name.resize(11, '\0');
  // Name 11, type 1 and four zero bytes put the width at byte 16 and the decimals at 17; the 14
  // zeros that follow complete the 32 bytes.
  std::string d = name + type + std::string(4, '\0') + char(width) + char(decimals);
  d += std::string(14, '\0');
  d[20] = 1;
  return d;
}

// The header length is 32 + 2 * 32 + 1 = 97, and the record length is 1 + 12 + 10 = 23, the 1
// being the deletion mark.
TEST(DbfWriter, HeaderAndFieldDescriptorBytes) {
  auto d = dbf_alloc(2, 30);
  ASSERT_TRUE(d);
  EXPECT_EQ(dbf_fldset(*d, 1, "REGION", 'C', 12, 0), 0);
  EXPECT_EQ(dbf_fldset(*d, 2, "TABCELL", 'N', 10, 2), 0);
  // Four different bytes, so a wrong byte order in the count cannot go unnoticed.
  d->record_count = 0x01020304;
  const std::string header = bytes_of(dbf_header_bytes(*d, 2024, 2, 29));
  // version, date 124/2/29, count, header length 97, record length 23, 20 zero bytes
  EXPECT_EQ(header,
            std::string("\x03\x7C\x02\x1D", 4) + le32(0x01020304) + le16(97) + le16(23) + std::string(20, '\0'));
  EXPECT_EQ(bytes_of(dbf_field_bytes(d->fields[1])), descriptor("REGION", 'C', 12, 0));
  EXPECT_EQ(bytes_of(dbf_field_bytes(d->fields[2])), descriptor("TABCELL", 'N', 10, 2));
  EXPECT_EQ(d->fields[1].format, "%12c");
  EXPECT_EQ(d->fields[2].format, "%10.2lf");
  // The deletion mark and the 12 characters of REGION come before it: 1 + 12.
  EXPECT_EQ(d->fields[2].offset, 13);
  // A name is cut to 11 characters.
  dbf_fldset(*d, 1, "ABCDEFGHIJKLMNOP", 0, -1, -1);
  EXPECT_EQ(d->fields[1].name, "ABCDEFGHIJK");
  // The -1 passed as width left the earlier 12 in place, so a field can be renamed without being
  // resized.
  EXPECT_EQ(d->fields[1].width, 12);
}

// dbf_create runs before a record exists, yet the finished header must hold the count 2, so the
// count has to be brought up to date afterwards. The fields come first because they fix both
// lengths: 32 + 3 * 32 + 1 = 129 and 1 + 10 + 10 + 8 = 29.
TEST(DbfWriter, WholeFileOfThreeFieldsAndTwoRecords) {
  const FixedDate date;
  test::ScratchDir dir;
  auto d = dbf_alloc(3, 0);
  ASSERT_TRUE(d);
  dbf_fldset(*d, 1, "A", 'C', 10, 0);
  dbf_fldset(*d, 2, "B", 'N', 10, 1);
  dbf_fldset(*d, 3, "C", 'C', 8, 0);
  EXPECT_EQ(d->header_length, 129);
  EXPECT_EQ(d->record_length, 29);
  ASSERT_EQ(dbf_create(*d, dir.path("t.dbf")), 0);
  dbf_put_text(*d, 1, "north");
  dbf_put_value(*d, 2, -12.25);
  // Ten characters for a field of 8; the last two are dropped.
  dbf_put_text(*d, 3, "abcdefghij");
  ASSERT_EQ(dbf_wrec(*d), 0);
  // An empty text must blank the field, or north from the first record would still be in the
  // buffer.
  dbf_put_text(*d, 1, "");
  dbf_put_value(*d, 2, 3);
  dbf_put_text(*d, 3, "x");
  ASSERT_EQ(dbf_wrec(*d), 0);
  ASSERT_EQ(dbf_close(*d), 0);

  std::string want = std::string("\x03\x7C\x02\x1D", 4) + le32(2) + le16(129) + le16(29) + std::string(20, '\0');
  want += descriptor("A", 'C', 10, 0) + descriptor("B", 'N', 10, 1) + descriptor("C", 'C', 8, 0);
  want += '\x0D';
  // -12.25 printed with one decimal rounds to even: -12.2.
  want += " north          -12.2abcdefgh";
  // The 18 blanks are the deletion mark, the empty field A of 10 and the 7 that right-align 3.0 in
  // its 10 columns.
  want += "                  3.0x       ";
  want += '\x1A';
  EXPECT_EQ(dir.read("t.dbf"), want);
  EXPECT_EQ(want.size(), 129u + 2 * 29 + 1);
}

// Puts values into one field of each type and compares the record buffer without creating a file.
// Numbers are right-aligned and texts left-aligned. A zero in the M field gives blanks instead of
// a digit, and the flag shows as T or F in the L field but as * or a blank in the * field.
TEST(DbfWriter, RenderingOfTypedAndTextValues) {
  auto d = dbf_alloc(6, 0);
  ASSERT_TRUE(d);
  dbf_fldset(*d, 1, "N", 'N', 6, 2);
  dbf_fldset(*d, 2, "M", 'M', 4, 0);
  dbf_fldset(*d, 3, "L", 'L', 1, 0);
  dbf_fldset(*d, 4, "S", '*', 1, 0);
  dbf_fldset(*d, 5, "C", 'C', 3, 0);
  dbf_fldset(*d, 6, "D", 'D', 8, 0);
  // Reads the buffer anew at each call and takes just record_length bytes: 1 + 6 + 4 + 1 + 1 + 3 +
  // 8 = 24.
  auto record = [&] { return std::string(d->record.data(), static_cast<size_t>(d->record_length)); };
  struct Case {
    double n;
    double m;
    double flag;
    const char* want;
  };
  const Case cases[] = {
      {1.5, 42, 1, "  1.50  42T*"},
      {-0.125, 0, 0, " -0.12    F "},
      // Wider than the field: the first characters are kept.
      {12345.678, 12345, 1, "12345.1234T*"},
  };
  for (const Case& c : cases) {
    dbf_put_value(*d, 1, c.n);
    dbf_put_value(*d, 2, c.m);
    dbf_put_value(*d, 3, c.flag);
    dbf_put_value(*d, 4, c.flag);
    dbf_put_text(*d, 5, "abcd");
    dbf_put_text(*d, 6, "2024");
    EXPECT_EQ(record(), std::string(" ") + c.want + "abc2024    ") << c.n;
  }
  // A text into a numeric field is copied from the left; a record once marked
  // deleted is live again when field 1 is put.
  d->record[0] = '*';
  // The 7 stands at the left of the N field with blanks behind it, and the blank before it is the
  // cleared deletion mark.
  dbf_put_text(*d, 1, "7");
  EXPECT_EQ(record().substr(0, 7), " 7     ");
}

// Error 9 rejects only the decimals given to a C field, while error 8 rejects the call because
// fields 0 and 3 lie outside 1 to 2. The messages go to standard output, which is why it is
// captured.
TEST(DbfWriter, FieldDefinitionErrorsPrintTheirLine) {
  auto d = dbf_alloc(2, 10);
  ASSERT_TRUE(d);
  dbf_fldset(*d, 1, "X", 'C', 5, 0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(dbf_fldset(*d, 1, "Y", 'C', 7, 2), dbf_error::kDecimalsNotValid);
  EXPECT_EQ(dbf_fldset(*d, 0, "Z", 'N', 3, 0), dbf_error::kFieldNumber);
  EXPECT_EQ(dbf_fldset(*d, 3, "Z", 'N', 3, 0), dbf_error::kFieldNumber);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "\n*** DBF error 9 - DBFLDSET: dec_pos not valid for field, ignored\n"
            "\n*** DBF error 8 - DBFLDSET: fld_num out of range\n"
            "\n*** DBF error 8 - DBFLDSET: fld_num out of range\n");
  // The rest of the rejected definition was applied; the decimals were not.
  EXPECT_EQ(d->fields[1].name, "Y");
  EXPECT_EQ(d->fields[1].width, 7);
  EXPECT_EQ(d->fields[1].decimals, 0);
  // Widening field 1 from 5 to 7 also moved the next field: 1 + 7 = 8. Field 2 was never defined
  // and adds nothing to the record length.
  EXPECT_EQ(d->fields[2].offset, 8);
  EXPECT_EQ(d->record_length, 8);
  // Holds the most recent error; the earlier 9 has been overwritten.
  EXPECT_EQ(d->error, dbf_error::kFieldNumber);
}

// The numbers 0 and 28 lie just outside the range that has messages, and both give the same
// fallback text.
TEST(DbfWriter, MessagesOfTheNumbers) {
  const std::pair<int32_t, const char*> cases[] = {
      {1, "DBFALLOC: allocation error dbf_file"},  {10, "DBFNEXTR: read error"},
      {13, "DBFOPEN: Error opening file"},         {21, "DBFRHDR seek error, end of header"},
      {27, "DBPRINTF: error writing record"},      {0, "dbfer: invalid error value"},
      {28, "dbfer: invalid error value"},
  };
  for (const auto& [n, text] : cases) EXPECT_STREQ(dbf_error_message(n), text) << n;
}

// The same structure is used for three attempts, so a failed create must leave it fit for another
// try.
TEST(DbfWriter, CreateAndWriteFailures) {
  test::ScratchDir dir;
  auto d = dbf_alloc(1, 0);
  ASSERT_TRUE(d);
  dbf_fldset(*d, 1, "A", 'C', 3, 0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(dbf_create(*d, ""), dbf_error::kBothNamesEmpty);
  EXPECT_EQ(dbf_create(*d, dir.path("missing/t.dbf")), dbf_error::kCreate);
  // A device that takes no bytes: the header cannot be written.
  EXPECT_EQ(dbf_create(*d, "/dev/full"), dbf_error::kHeaderWrite);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("*** DBF error 11 - DBFOPEN: both datafile names are empty"), std::string::npos);
  EXPECT_NE(out.find("*** DBF error 13 - DBFOPEN: Error opening file"), std::string::npos);
  EXPECT_NE(out.find("*** DBF error 24 - DBFWHDR: write error"), std::string::npos);
}

// The new file is only 32 + 32 + 1 + 1 = 66 bytes long, so an x left over from the old 1000 would
// make the comparison fail. It also shows a file without records: the end byte directly follows
// the header.
TEST(DbfWriter, CreateReplacesAnExistingFile) {
  const FixedDate date;
  test::ScratchDir dir;
  dir.write("t.dbf", std::string(1000, 'x'));
  auto d = dbf_alloc(1, 0);
  ASSERT_TRUE(d);
  dbf_fldset(*d, 1, "A", 'C', 2, 0);
  ASSERT_EQ(dbf_create(*d, dir.path("t.dbf")), 0);
  ASSERT_EQ(dbf_close(*d), 0);
  EXPECT_EQ(dir.read("t.dbf"), std::string("\x03\x7C\x02\x1D", 4) + le32(0) + le16(65) + le16(3) +
                                   std::string(20, '\0') + descriptor("A", 'C', 2, 0) + "\x0D\x1A");
}

TEST(DbfWriter, DateOfTheHeader) {
  {
    // The inner block ends the fixed date before dbf_today is called again below; that call then
    // uses the real clock, so only limits can be checked.
    const FixedDate date;
    const DbfDate d = dbf_today();
    EXPECT_EQ(d.year, 2024);
    EXPECT_EQ(d.month, 2);
    EXPECT_EQ(d.day, 29);
  }
  const DbfDate now = dbf_today();
  EXPECT_GE(now.year, 2024);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
}

}  // namespace
}  // namespace dv
