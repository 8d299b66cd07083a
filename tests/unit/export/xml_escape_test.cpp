// Escaping of texts for XML, HTML and script strings.
#include <gtest/gtest.h>

#include "export/xml_escape.h"

namespace {

struct EscapeCase {
  const char* in;
  const char* xml;
  const char* attr;
  const char* script;
};

TEST(Escape, EachPlaceEscapesWhatCouldEndIt) {
  const EscapeCase cases[] = {
      {"plain text", "plain text", "plain text", "plain text"},
      {"", "", "", ""},
      // The ampersand of an entity already in the text is escaped once, never twice.
      {"A&B <c> &amp;", "A&amp;B &lt;c&gt; &amp;amp;", "A&amp;B &lt;c&gt; &amp;amp;",
       "A&B \\x3cc> &amp;"},
      {"say \"hi\" 'x'", "say \"hi\" 'x'", "say &quot;hi&quot; 'x'", "say \\\"hi\\\" \\'x\\'"},
      {"a\\b\r\n\tc", "a\\b\r\n\tc", "a\\b\r\n\tc", "a\\\\b\\r\\n\\x09c"},
      {"</script>", "&lt;/script&gt;", "&lt;/script&gt;", "\\x3c/script>"},
      // Bytes of the upper half (ANSI letters) pass unchanged.
      {"\xe5\xe4\xf6", "\xe5\xe4\xf6", "\xe5\xe4\xf6", "\xe5\xe4\xf6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(dv::xml_text(c.in), c.xml);
    EXPECT_EQ(dv::xml_attr(c.in), c.attr);
    EXPECT_EQ(dv::html_text(c.in), c.attr);
    EXPECT_EQ(dv::script_string(c.in), c.script);
  }
}

TEST(Escape, ControlCharactersXmlCannotHoldBecomeQuestionMarks) {
  const std::string in = std::string("a\x01") + "b\x1f" + std::string(1, '\0') + "c\td";
  EXPECT_EQ(dv::xml_text(in), "a?b??c\td");
  EXPECT_EQ(dv::xml_attr(in + "\""), "a?b??c\td&quot;");
  // HTML and script strings keep their own rules.
  EXPECT_EQ(dv::html_text(in), in);
}

TEST(Escape, AppendKeepsWhatIsAlreadyThere) {
  std::string out = "<a>";
  dv::append_xml_text(out, "x<y");
  EXPECT_EQ(out, "<a>x&lt;y");
}

}  // namespace
