// The SDMX writers where the golden cases do not reach: the sort variable's
// code list, the roots of the data messages and a message type without one.
#include <gtest/gtest.h>

#include "../test_files.h"
#include "export/sdmx.h"

namespace {

using dv::test::crlf;

TEST(SdmxWriters, CodeListOfTheSortVariableAndOfCodedValues) {
  // With std::nullopt as first argument the list is expected under the id "unitvariable", and the
  // value text serves both as code and as description.
  dv::Variable sort = dv::test::make_variable(std::nullopt, {"u & 1"});
  dv::Variable coded = dv::test::make_variable("v", {"a", "b"});
  // Only the second value's code changes, so its code and its description must differ in the
  // output. The quote inside the code has to come out as an entity, because the code stands in an
  // attribute that quotes delimit.
  coded.values[1].code = "B\"1";
  // Both writers append to the same string, so the expected text is the two lists one after the
  // other.
  std::string out;
  dv::sdmx::write_variable_codelist(out, sort, "");
  dv::sdmx::write_variable_codelist(out, coded, "de");
  EXPECT_EQ(out, crlf("<structure:Codelist id=\"unitvariable\">\n"
                      "<structure:Description xml:lang=\"\">unitvariable</structure:Description>\n"
                      "<structure:Code value=\"u &amp; 1\">\n"
                      "<structure:Description xml:lang=\"\">u &amp; 1</structure:Description>\n"
                      "</structure:Code>\n</structure:Codelist>\n"
                      "<structure:Codelist id=\"v\">\n<structure:Description xml:lang=\"de\">v</structure:Description>\n"
                      "<structure:Code value=\"a\">\n<structure:Description xml:lang=\"de\">a</structure:Description>\n"
                      "</structure:Code>\n<structure:Code value=\"B&quot;1\">\n"
                      "<structure:Description xml:lang=\"de\">b</structure:Description>\n</structure:Code>\n"
                      "</structure:Codelist>\n"));
}

TEST(SdmxWriters, RootOfEachDataMessageAndNoneForAnUnknownType) {
  dv::Table t;
  // The matrix is the one thing set in the table, and it is expected as the header's ID. The rest
  // of the header is fixed text, the preparation time included, so the comparison does not depend
  // on the clock.
  t.matrix = "M";
  const std::string header =
      "<Header>\n<ID>M</ID>\n<Test>true</Test>\n<Truncated>false</Truncated>\n<Name xml:lang=\"\">nn</Name>\n"
      "<Prepared>2006-04-12T08:00:00</Prepared>\n<Sender id=\"xx\">\n<Name xml:lang=\"\">nn</Name>\n<Contact>\n"
      "<Name xml:lang=\"\">nn</Name>\n<Telephone>000</Telephone>\n</Contact>\n</Sender>\n<Receiver id=\"xx\">\n"
      "<Name xml:lang=\"\">nn</Name>\n<Contact>\n<Name xml:lang=\"\">nn</Name>\n<Telephone>000</Telephone>\n"
      "</Contact>\n</Receiver>\n";
  // An empty root stands for a type that gets no root element.
  const std::pair<int32_t, std::string> cases[] = {
      {1, "GenericData"}, {2, "CompactData"}, {3, "CrossSectionalData"}, {5, ""}, {-1, ""}};
  for (const auto& [type, root] : cases) {
    SCOPED_TRACE(type);
    std::string out;
    dv::sdmx::write_message_start(out, t, type, "");
    dv::sdmx::write_data_message_end(out, type);
    // The line break after the opening root is not part of this string, because it is expected
    // even without a root: type 5 gives the declaration, an empty line and the header. The closing
    // tag brings its own break, so without a root nothing follows the header.
    const std::string open = root.empty() ? "" : "<" + root + ">";
    const std::string close = root.empty() ? "" : "</" + root + ">\n";
    EXPECT_EQ(out, crlf("<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>\n" + open + "\n" + header + "</Header>\n" + close));
  }
}

}  // namespace
