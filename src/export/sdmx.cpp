// SDMX-ML messages: reads the table's metadata and writes the message; the
// data section is only checked (it must hold the table's cells), not used.
#include "export/sdmx.h"

#include "export/export_codes.h"
#include "export/xml_escape.h"
#include "model/data_section.h"
#include "model/reader.h"
#include "platform/pending_output.h"

namespace dv {

namespace {

// The line ends are spelled out in the text itself, and run_sdmxsave opens the output in binary
// mode to match.
constexpr const char* kEol = "\r\n";
// The fixed preparation and extraction time of every message.
constexpr const char* kPrepared = "2006-04-12T08:00:00";

// Lines of the structure message: closes the header and opens the code lists with the fixed lists of observation status, frequency and time format.
constexpr const char* kHeaderEnd[] = {
    R"(<Extracted>2006-04-12T08:00:00</Extracted>)",
    R"(</Header>)",
    R"(<Codelists>)",
    R"(<structure:Codelist id="CL_OBS_STATUS">)",
    R"(<structure:Code value="A">)",
    R"(<structure:Description xml:lang="en">Present</structure:Description>)",
    R"(</structure:Code>)",
    R"(<structure:Code value="M">)",
    R"(<structure:Description xml:lang="en">Missing</structure:Description>)",
    R"(</structure:Code>)",
    R"(</structure:Codelist>)",
    R"(<structure:Codelist id="CL_FREQ">)",
    R"(<structure:Description xml:lang="en">Frequency</structure:Description>)",
    R"(<structure:Code value="A">)",
    R"(<structure:Description xml:lang="en">Annual</structure:Description>)",
    R"(</structure:Code>)",
    R"(<structure:Code value="Q">)",
    R"(<structure:Description xml:lang="en">Quarterly</structure:Description>)",
    R"(</structure:Code>)",
    R"(<structure:Code value="M">)",
    R"(<structure:Description xml:lang="en">Monthly</structure:Description>)",
    R"(</structure:Code>)",
    R"(</structure:Codelist>)",
    R"(<structure:Codelist id="CL_TIME_FORMAT">)",
    R"(<structure:Description xml:lang="en">Time formats based on ISO 8601</structure:Description>)",
    R"(<structure:Code value="P1Y">)",
    R"(<structure:Description xml:lang="en">Annual</structure:Description>)",
    R"(</structure:Code>)",
    R"(<structure:Code value="P3M">)",
    R"(<structure:Description xml:lang="en">Quarterly</structure:Description>)",
    R"(</structure:Code>)",
    R"(<structure:Code value="P1M">)",
    R"(<structure:Description xml:lang="en">Monthly</structure:Description>)",
    R"(</structure:Code>)",
    R"(</structure:Codelist>)",
};

// Lines of the structure message: the availability list and the start of the reference period list.
constexpr const char* kAvailabilityToRefperiod[] = {
    R"(<structure:Codelist id="CL_AVAILABILITY">)",
    R"(<structure:Description xml:lang="en">Availability</structure:Description>)",
    R"(<structure:Code value="A">)",
    R"(<structure:Description xml:lang="en">Free</structure:Description>)",
    R"(</structure:Code>)",
    R"(</structure:Codelist>)",
    R"(<structure:Codelist id="refperiod">)",
    R"(<structure:Description xml:lang="en">referance period</structure:Description>)",
};

// Lines of the structure message: the rest of the reference period list, the decimals and units lists, the concepts and the start of the key families.
constexpr const char* kRefperiodToKeyFamilies[] = {
    R"(<structure:Description xml:lang="en">refperiod</structure:Description>)",
    R"(</structure:Code>)",
    R"(</structure:Codelist>)",
    R"(<structure:Codelist id="showdecimals">)",
    R"(<structure:Description xml:lang="en">showdecimals</structure:Description>)",
    R"(<structure:Code value="1">)",
    R"(<structure:Description xml:lang="en">one</structure:Description>)",
    R"(</structure:Code>)",
    R"(</structure:Codelist>)",
    R"(<structure:Codelist id="units">)",
    R"(<structure:Description xml:lang="en">units</structure:Description>)",
    R"(<structure:Code value="number">)",
    R"(<structure:Description xml:lang="en">number</structure:Description>)",
    R"(</structure:Code>)",
    R"(</structure:Codelist>)",
    R"(</Codelists>)",
    R"(<Concepts>)",
    R"(<structure:Concept id="TIME">)",
    R"(<structure:Name xml:lang="en">Time</structure:Name>)",
    R"(</structure:Concept>)",
    R"(<structure:Concept id="FREQ">)",
    R"(<structure:Name xml:lang="en">Frequency</structure:Name>)",
    R"(</structure:Concept>)",
    R"(<structure:Concept id="DECIMALS">)",
    R"(<structure:Name xml:lang="en">Decimals</structure:Name>)",
    R"(</structure:Concept>)",
    R"(<structure:Concept id="UNIT">)",
    R"(<structure:Name xml:lang="en">Unit</structure:Name>)",
    R"(</structure:Concept>)",
    R"(</Concepts>)",
    R"(<KeyFamilies>)",
};

// Lines of the structure message: the fixed dimensions and the start of the sibling group.
constexpr const char* kComponentsToGroup[] = {
    R"(<structure:Components>)",
    R"(<structure:Dimension conceptRef="FREQ" codelist="CL_FREQ" isFrequencyDimension="true"/>)",
    R"(<structure:Dimension conceptRef="JD_TYPE" codelist="CL_JD_TYPE" isMeasureDimension="true"/>)",
    R"(<structure:TimeDimension conceptRef="TIME" crossSectionalAttachGroup="true"/>)",
    R"(<structure:Group id="SiblingGroup">)",
};

// Lines of the structure message: the measures and attributes and the end tags.
constexpr const char* kGroupToEnd[] = {
    R"(</structure:Group>)",
    R"(<structure:PrimaryMeasure conceptRef="OBS_VALUE">)",
    R"(<structure:TextFormat textType="DOUBLE" />)",
    R"(</structure:PrimaryMeasure>)",
    R"(<structure:CrossSectionalMeasure conceptRef="STOCKS" measureDimension="xx" code="P" />)",
    R"(<structure:CrossSectionalMeasure conceptRef="FLOWS" measureDimension="xx" code="Q" />)",
    R"(<structure:Attribute conceptRef="AVAILABILITY" codelist="CL_AVAILABILITY" attachmentLevel="Group" assignmentStatus="Mandatory" crossSectionalAttachDataSet="false" crossSectionalAttachGroup="true" crossSectionalAttachSection="false" crossSectionalAttachObservation="false"> )",
    R"(<structure:AttachmentGroup>SiblingGroup</structure:AttachmentGroup>)",
    R"(</structure:Attribute>)",
    R"(<structure:Attribute conceptRef="TIME_FORMAT" codelist="CL_TIME_FORMAT" attachmentLevel="Series" assignmentStatus="Mandatory" isTimeFormat="true" crossSectionalAttachDataset="false" crossSectionalAttachGroup="false" crossSectionalAttachSection="true" crossSectionalAttachObservation="false" /> )",
    R"(<structure:Attribute conceptRef="COLLECTION" codelist="CL_COLLECTION" attachmentLevel="Series" assignmentStatus="Mandatory" crossSectionalAttachDataset="false" crossSectionalAttachGroup="false" crossSectionalAttachSection="true" crossSectionalAttachObservation="false" /> )",
    R"(<structure:Attribute conceptRef="DECIMALS" codelist="CL_DECIMALS" attachmentLevel="Group" assignmentStatus="Mandatory" crossSectionalAttachDataset="false" crossSectionalAttachGroup="true" crossSectionalAttachSection="false" crossSectionalAttachObservation="false" > )",
    R"(<structure:AttachmentGroup>SiblingGroup</structure:AttachmentGroup>)",
    R"(</structure:Attribute>)",
    R"(<structure:Attribute conceptRef="OBS_CONF" codelist="CL_BIS_OBS_CONF" attachmentLevel="Observation" assignmentStatus="Conditional" crossSectionalAttachDataset="false" crossSectionalAttachGroup="true" crossSectionalAttachSection="false" crossSectionalAttachObservation="false" > )",
    R"(<structure:AttachmentMeasure>P</structure:AttachmentMeasure>)",
    R"(<structure:AttachmentMeasure>Q</structure:AttachmentMeasure>)",
    R"(</structure:Attribute>)",
    R"(<structure:Attribute conceptRef="OBS_STATUS" codelist="CL_OBS_STATUS" attachmentLevel="Observation" assignmentStatus="Mandatory" crossSectionalAttachGroup="false" crossSectionalAttachSection="false" crossSectionalAttachObservation="true" > )",
    R"(<structure:AttachmentMeasure>P</structure:AttachmentMeasure>)",
    R"(<structure:AttachmentMeasure>Q</structure:AttachmentMeasure>)",
    R"(</structure:Attribute>)",
    R"(<structure:Attribute conceptRef="OBS_PRE_BREAK" attachmentLevel="Observation" assignmentStatus="Conditional" crossSectionalAttachDataset="false" crossSectionalAttachGroup="false" crossSectionalAttachSection="false" crossSectionalAttachObservation="true" > )",
    R"(<structure:AttachmentMeasure>P</structure:AttachmentMeasure>)",
    R"(<structure:AttachmentMeasure>Q</structure:AttachmentMeasure>)",
    R"(</structure:Attribute>)",
    R"(<structure:Attribute conceptRef="BIS_UNIT" codelist="CL_BIS_UNIT" attachmentLevel="Group" assignmentStatus="Mandatory" crossSectionalAttachDataset="false" crossSectionalAttachGroup="true" crossSectionalAttachSection="false" crossSectionalAttachObservation="false" > )",
    R"(<structure:AttachmentGroup>SiblingGroup</structure:AttachmentGroup>)",
    R"(</structure:Attribute>)",
    R"(</structure:Components>)",
    R"(</structure:KeyFamily>)",
    R"(</KeyFamilies>)",
    R"(</Structure>)",
};

// The text goes out unescaped, so this is for fixed markup; values from the table go through
// append_xml_text or append_xml_attr instead.
void line(std::string& out, std::string_view text) {
  out += text;
  out += kEol;
}

// Taking the array by reference lets the compiler deduce N, so lines can be added to the blocks
// above without keeping a count.
template <size_t N>
void lines(std::string& out, const char* const (&texts)[N]) {
  for (const char* t : texts) line(out, t);
}

// "<tag xml:lang=\"L\">" escaped text "</tag>".
void in_language(std::string& out, const char* tag, const std::string& language, std::string_view text) {
  // `tag` is written as it stands in both the start and the end tag, so it must be a valid element
  // name, prefix included. `language` and `text` are escaped, each by the function for its place:
  // attribute or element content.
  out += '<';
  out += tag;
  out += " xml:lang=\"";
  append_xml_attr(out, language);
  out += "\">";
  append_xml_text(out, text);
  out += "</";
  out += tag;
  out += '>';
  out += kEol;
}

// The code list id of a variable: its name, "unitvariable" for the sort variable.
std::string codelist_id(const Variable& v) { return v.name ? *v.name : "unitvariable"; }

// Null covers 0, the structure message, as well as unknown numbers, so both callers test the
// result before they write a tag. Start and end tags take their name from here and therefore
// match.
const char* root_of(int32_t type) {
  switch (type) {
    case 1: return "GenericData";
    case 2: return "CompactData";
    case 3: return "CrossSectionalData";
    default: return nullptr;
  }
}

// A party of the header: its start tag, name and contact.
void write_party(std::string& out, const char* tag, const std::string& language) {
  // Sender and receiver differ in the tag alone: the id, the names and the telephone number are
  // the same fixed texts for both, and nothing here comes from the table.
  out += '<';
  out += tag;
  out += " id=\"xx\">";
  out += kEol;
  in_language(out, "Name", language, "nn");
  line(out, "<Contact>");
  in_language(out, "Name", language, "nn");
  line(out, "<Telephone>000</Telephone>");
  line(out, "</Contact>");
  out += "</";
  out += tag;
  out += '>';
  out += kEol;
}

}  // namespace

namespace sdmx {

// Writes the message down to the receiver and leaves the header open, and with it the root
// element. The caller must go on with write_structure for type 0, whose first lines add the
// extraction time and close the header, or with write_data_message_end for a data message.
void write_message_start(std::string& out, const Table& t, int32_t type, const std::string& language) {
  line(out, "<?xml version=\"1.0\" encoding=\"iso-8859-1\" ?>");
  if (type == 0) {
    // The structure message alone declares this namespace, because its code lists, concepts and
    // key family use the "structure:" prefix. Without the declaration the prefix would be unbound
    // and a namespace-aware parser would reject the document.
    out += "<Structure xmlns:structure=\"";
    out += kStructureNamespace;
    out += "\">";
  } else if (const char* root = root_of(type)) {
    out += '<';
    out += root;
    out += '>';
  }
  out += kEol;
  line(out, "<Header>");
  out += "<ID>";
  // A table without a matrix value still gets the ID element, with empty content.
  append_xml_text(out, t.matrix.value_or(""));
  out += "</ID>";
  out += kEol;
  line(out, "<Test>true</Test>");
  line(out, "<Truncated>false</Truncated>");
  in_language(out, "Name", language, "nn");
  out += "<Prepared>";
  out += kPrepared;
  out += "</Prepared>";
  out += kEol;
  write_party(out, "Sender", language);
  write_party(out, "Receiver", language);
}

// Counterpart of write_message_start for types 1 to 3. The header is closed before the root
// because elements must nest, and root_of is asked with the same type so that the end tag fits the
// start tag.
void write_data_message_end(std::string& out, int32_t type) {
  line(out, "</Header>");
  if (const char* root = root_of(type)) {
    out += "</";
    out += root;
    out += '>';
    out += kEol;
  }
}

// Writes one list per variable with one code per value. write_structure takes its dimension
// references from codelist_id too; if only one of the two places changed, the references would no
// longer name the lists written here.
void write_variable_codelist(std::string& out, const Variable& v, const std::string& language) {
  const std::string id = codelist_id(v);
  out += "<structure:Codelist id=\"";
  append_xml_attr(out, id);
  out += "\">";
  out += kEol;
  in_language(out, "structure:Description", language, id);
  for (const Value& val : v.values) {
    out += "<structure:Code value=\"";
    // The code's key stands inside quotes and needs attribute escaping, while the description
    // below is element content and is escaped as text by in_language.
    append_xml_attr(out, code_or_text(val));
    out += "\">";
    out += kEol;
    in_language(out, "structure:Description", language, val.text);
    line(out, "</structure:Code>");
  }
  line(out, "</structure:Codelist>");
}

// The fixed blocks are fragments: an element opened in one may be closed in a later one, so the
// order of the calls is part of the format. kHeaderEnd opens Codelists, kRefperiodToKeyFamilies
// closes it and opens KeyFamilies, and kGroupToEnd closes everything still open, the root
// included. Anything inserted between two calls lands inside the elements open at that point.
void write_structure(std::string& out, const Table& t, const std::string& language) {
  lines(out, kHeaderEnd);
  // The variables' lists must come while Codelists is open, here between the fixed time format and
  // availability lists.
  for (const Variable& v : t.variables) write_variable_codelist(out, v, language);
  lines(out, kAvailabilityToRefperiod);
  // The table must have at least one content record, as front() on an empty vector is undefined.
  // Just the first line of the first record's reference period is used: of a period held in two
  // lines, the second is not written.
  const TextList& refperiod = t.content_info.front().refperiod;
  out += "<structure:Code value=\"";
  // An empty period gives a code with an empty value. The start tag is written all the same,
  // because the block that follows contains its end tag.
  if (!refperiod.empty()) append_xml_attr(out, refperiod.front());
  out += "\">";
  out += kEol;
  // The first two lines of this block are the description and the end tag of the code opened just
  // above, so nothing may be written in between.
  lines(out, kRefperiodToKeyFamilies);
  out += "<structure:KeyFamily id=\"";
  // The same matrix value as in the header's ID, so the message and its key family carry the same
  // identifier.
  append_xml_attr(out, t.matrix.value_or(""));
  out += "\">";
  out += kEol;
  // This name is marked "en" whatever `language` is. It takes the first title line, or an empty
  // text when the table has no title, since front() may not be called on an empty list.
  in_language(out, "structure:Name", "en", t.title.empty() ? std::string_view() : std::string_view(t.title.front()));
  lines(out, kComponentsToGroup);
  // The references belong inside SiblingGroup, which the block before opens and the block after
  // closes. They follow the order of the table's variables, as the code lists do: two variables
  // give two references.
  for (const Variable& v : t.variables) {
    out += "<structure:DimensionRef>";
    append_xml_text(out, codelist_id(v));
    out += "</structure:DimensionRef>";
    out += kEol;
  }
  lines(out, kGroupToEnd);
}

}  // namespace sdmx

namespace {

// Works in a fixed order: read the metadata, check the data section, build the message, and only
// then open the output. A table that fails to read or to pass the check therefore returns its code
// before `outfile` is opened.
int32_t run_sdmxsave(const char* infile, const char* outfile, int32_t type, const char* language) {
  if (!infile || !outfile) return export_code::kCannotOpen;
  InStream in;
  if (!in.open(infile)) return export_code::kCannotOpen;
  Table t;
  // The metadata must be read first, because the check of the data section below works on the same
  // stream and the filled table.
  if (int32_t rc = metain(in, t); rc != 0) return rc;
  // The message carries no cells, but a table whose data section does not
  // hold its cells is no table to describe: it fails as in every export.
  if (int32_t rc = DataTokens(in, t).finish(); rc != kOk) return rc;
  // The data check was the last use of the input, so it is closed before the output is opened.
  in.close();
  // A null language becomes an empty one, and the xml:lang attributes are then written with an
  // empty value. Building a std::string straight from a null pointer would be undefined.
  const std::string lang = language ? language : "";

  // The whole message is collected in memory and written with a single call, so an exception while
  // it is being built occurs before the output exists.
  std::string out;
  sdmx::write_message_start(out, t, type, lang);
  if (type == 0) {
    sdmx::write_structure(out, t, lang);
  } else {
    // The data messages carry no series: their header and root are closed
    // at once, so that the message is a complete document.
    sdmx::write_data_message_end(out, type);
  }
  // Success is decided by commit, which therefore has to follow the write; returning without it
  // would leave the outcome of the write unreported.
  PendingOutput output(outfile);
  if (!output.open(OutStream::Mode::Binary)) return export_code::kCannotOpen;
  output.stream().write(out);
  return output.commit() ? kOk : export_code::kWriteFailed;
}

}  // namespace

}  // namespace dv

extern "C" int32_t sdmxsave(const char* infile, const char* outfile, int32_t type, const char* language) {
  // Compared before anything is opened, because writing the message over its own input would
  // destroy the table.
  if (dv::same_paths(infile, outfile)) return dv::export_code::kSameFile;
  try {
    return dv::run_sdmxsave(infile, outfile, type, language);
  } catch (...) {
    // No exception may leave an extern "C" function for a caller that cannot handle it. The
    // handler catches every type and reports them all with this one code.
    return dv::export_code::kOutOfMemory;
  }
}
