// The map exports: the input read and checked against the coordinate file,
// then the document written part by part in output order, the cells taken
// token by token from the data section in data order.
//
// Every table text is escaped for the place it goes: XML escaping in the KML
// documents (names, descriptions, data values, attribute values), HTML
// escaping inside the balloon's markup, and HTML escaping followed by script
// string escaping inside the map page's script literals. The KML documents
// declare UTF-8, so their texts (held in Windows-1252) are written as UTF-8.
#include "export/kml.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/data_tokens.h"
#include "export/export_codes.h"
#include "export/symbols.h"
#include "export/xml_escape.h"
#include "model/reader.h"
#include "platform/codepage.h"
#include "platform/numbers.h"
#include "platform/pending_output.h"
#include "platform/profile.h"

namespace dv {

namespace {

// Characters kept of a coordinate file value, and of the map page's marker
// positions and map centre.
constexpr size_t kValueMax = 1000;
constexpr size_t kPointMax = 100;
// Shift in degrees of each further polygon of a region.
constexpr double kPolygonShift = 0.05;

const std::string kSortName = "$$SORT";
const std::string& name_of(const Variable& v) { return v.name ? *v.name : kSortName; }

// The input of a map export: the table with its metadata read (the stream
// standing after "DATA="), checked, and its coordinate file loaded.
struct MapInput {
  InStream in;
  Table t;
  std::optional<ProfileFile> coordinates;
  int32_t dimension = -1;  // kmlsave: the further variable with several values, or -1

  const Variable& geo() const { return t.variables.front(); }
  std::string get(const std::string& section, const char* key, const std::string& def, size_t max) const {
    return coordinates->get_string(section, key, def, max + 1);
  }
  // The coordinate section of the region of value `g`: its code (its text
  // when it has none).
  const std::string& region(size_t g) const { return code_or_text(geo().values[g]); }
};

// Opens and checks the input in the order of the result codes: no variables,
// (kmlsave) a second variable with several values, no MAP, no coordinate
// file. The coordinate file is "<dir>/<MAP>.txt".
int32_t open_map_input(const char* infile, const char* coordinate_dir, bool one_dimension, MapInput& m) {
  if (!infile || !m.in.open(infile)) return export_code::kCannotOpen;
  if (int32_t rc = metain(m.in, m.t); rc != 0) return rc;
  if (m.t.variables.empty()) return export_code::kMapNoVariables;
  if (one_dimension) {
    for (size_t v = 1; v < m.t.variables.size(); ++v) {
      if (m.t.variables[v].values.size() <= 1) continue;
      if (m.dimension >= 0) return export_code::kMapSeveralDimensions;
      m.dimension = static_cast<int32_t>(v);
    }
  }
  if (!m.geo().map) return export_code::kMapNoMap;
  std::string path = coordinate_dir ? coordinate_dir : "";
  path += '/';
  path += *m.geo().map;
  path += ".txt";
  m.coordinates.emplace(path);
  if (!m.coordinates->loaded()) return export_code::kMapNoCoordinates;
  return kOk;
}

// The title: the TITLE pieces, each escaped by `escape`, joined by a blank.
std::string title_text(const Table& t, std::string (*escape)(std::string_view)) {
  std::string s;
  for (size_t i = 0; i < t.title.size(); ++i) {
    if (i > 0) s += ' ';
    s += escape(t.title[i]);
  }
  return s;
}

// The symbol list the cells' symbols are written with: the table's own
// symbol texts when it has any, else the caller's list.
std::string cell_symbols(const Table& t, const char* symbols) {
  if (table_has_symbol_texts(t)) return table_symbol_list(t);
  return symbols ? symbols : "";
}

// A KML document's lines: Windows-1252 text written as UTF-8, each line
// ended by CR LF.
class KmlLines {
 public:
  explicit KmlLines(OutStream& out) : out_(out) {}
  void operator()(std::string_view s) {
    buf_.assign(s);
    out_.write(ansi_to_utf8(buf_));
    out_.write("\r\n");
  }

 private:
  OutStream& out_;
  std::string buf_;
};

// The map page's lines, bytes as they stand, each ended by CR LF.
void page_line(OutStream& out, std::string_view s) {
  out.write(s);
  out.write("\r\n");
}

// ---------------------------------------------------------------------------
// kmlsave: extruded polygons

// Heights of the polygons: the cells scaled by the size of the largest cell.
class Altitude {
 public:
  // `largest` is the largest cell (at least 0) and `token` its text.
  Altitude(double largest, const std::string& token) {
    if (largest < 1000) {
      factor_ = 10000;
    } else if (largest < 10000) {
      factor_ = 1000;
    } else if (largest < 100000) {
      factor_ = 100;
    } else if (largest >= 1100000) {
      // Digits up to and including the decimal point, or the whole token.
      const size_t point = token.find('.');
      const size_t width = point == std::string::npos ? token.size() : point + 1;
      if (width == 7) factor_ = 0.1;
      if (width >= 8) factor_ = 0.01;
    }
  }
  // The altitude of a cell token (a symbol counts as "0").
  std::string of(const std::string& token) const {
    const bool symbol = !token.empty() && token.front() == '"';
    if (factor_ == 0) return symbol ? "0" : token;
    return format_fixed((symbol ? 0.0 : parse_number(token)) * factor_, 0);
  }

 private:
  double factor_ = 0;  // 0: the token is written as read
};

class PolygonWriter {
 public:
  PolygonWriter(MapInput& m, OutStream& out) : m_(m), t_(m.t), line_(out) {}

  // Writes the document; then kOk, or the fault of the data section.
  int32_t write() {
    if (int32_t rc = read_cells(); rc != kOk) return rc;
    line_("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    // The root element of the format (not a processing instruction, which
    // leaves a document that no KML reader opens).
    line_(std::string("<kml xmlns=\"") + kKmlNamespace + "\">");
    line_("<Document>");
    write_styles();
    line_("  <Folder>");
    line_("    <name>" + title_text(t_, xml_text) + "</name>");
    write_look_at();
    for (size_t g = 0; g < m_.geo().values.size(); ++g) write_region(g);
    line_("  </Folder>");
    line_("</Document>");
    line_("</kml>");
    return kOk;
  }

 private:
  // Reads every cell once: the tokens in data order and the largest cell.
  // Returns kOk or the fault of the data section.
  int32_t read_cells() {
    DataTokenReader reader(m_.in, t_);
    const int64_t count = m_.geo().stride * static_cast<int64_t>(m_.geo().values.size());
    double largest = 0;
    std::string largest_token, token;
    for (int64_t i = 0; i < count && reader.next(token); ++i) {
      if (token.front() != '"') {
        const double v = parse_number(token);
        if (v > largest) {
          largest = v;
          largest_token = token;
        }
      }
      tokens_.push_back(token);
    }
    altitude_.emplace(largest, largest_token);
    return reader.finish();
  }

  // The next cell token; "0" once the data section has ended.
  std::string next_token() { return next_ < tokens_.size() ? tokens_[next_++] : "0"; }

  void style_block(const std::string& section) {
    line_("  <Style id=\"" + xml_attr(m_.get(section, "id", "", kValueMax)) + "\">");
    line_("    <LineStyle>");
    line_("      <color>" + xml_text(m_.get(section, "linecolor", "", kValueMax)) + "</color>");
    line_("      <width>" + xml_text(m_.get(section, "width", "", kValueMax)) + "</width>");
    line_("    </LineStyle>");
    line_("    <PolyStyle>");
    line_("    <color>" + xml_text(m_.get(section, "polycolor", "", kValueMax)) + "</color>");
    line_("    </PolyStyle>");
    line_("  </Style>");
  }

  // Style1, then Style2, Style3, ... for the further values of the dimension,
  // as long as the section gives an id.
  void write_styles() {
    style_block("Style1");
    if (m_.dimension < 0) return;
    const size_t values = t_.variables[static_cast<size_t>(m_.dimension)].values.size();
    for (size_t n = 2; n <= values; ++n) {
      const std::string section = "Style" + std::to_string(n);
      if (m_.get(section, "id", "", kValueMax).empty()) break;
      style_block(section);
    }
  }

  void write_look_at() {
    static constexpr const char* kKeys[6] = {"longitude", "latitude", "altitude", "range", "tilt", "heading"};
    static constexpr const char* kDefaults[6] = {"11.0", "47.0", "0", "3125339.96", "26.8", "-1.7"};
    line_("    <LookAt>");
    for (int i = 0; i < 6; ++i) {
      const std::string key = kKeys[i];
      line_("      <" + key + ">" + xml_text(m_.get("LookAt", kKeys[i], kDefaults[i], kValueMax)) + "</" + key + ">");
    }
    line_("    </LookAt>");
  }

  // The start of every description: name "=" value ", " of each further
  // variable with a single value.
  std::string description_prefix() const {
    std::string s;
    for (size_t v = 1; v < t_.variables.size(); ++v) {
      const Variable& var = t_.variables[v];
      if (var.values.size() != 1) continue;
      if (var.name) s += xml_text(*var.name) + "=";
      s += xml_text(var.values.front().text) + ", ";
    }
    return s;
  }

  // The placemarks of region g: one per value of the dimension (one alone
  // without a dimension), each reading one cell.
  void write_region(size_t g) {
    const std::string& section = m_.region(g);
    const std::string corners[4] = {m_.get(section, "Lon1", "", kValueMax), m_.get(section, "Lat1", "", kValueMax),
                                    m_.get(section, "Lon2", "", kValueMax), m_.get(section, "Lat2", "", kValueMax)};
    const std::string style1 = m_.get("Style1", "id", "", kValueMax);
    const size_t placemarks =
        m_.dimension < 0 ? 1 : t_.variables[static_cast<size_t>(m_.dimension)].values.size();
    for (size_t e = 0; e < placemarks; ++e) {
      std::string style = style1;
      std::string c[4] = {corners[0], corners[1], corners[2], corners[3]};
      if (e > 0) {
        const std::string id = m_.get("Style" + std::to_string(e + 1), "id", "", kValueMax);
        if (!id.empty()) style = id;
        for (std::string& x : c) x = format_fixed(parse_number(x) + static_cast<double>(e) * kPolygonShift, 4);
      }
      write_placemark(g, e, style, c);
    }
  }

  void write_placemark(size_t g, size_t e, const std::string& style, const std::string (&c)[4]) {
    const std::string token = next_token();
    const bool symbol = token.front() == '"';
    line_("    <Placemark>");
    line_("      <styleUrl>#" + xml_text(style) + "</styleUrl>");
    line_("      <name>" + xml_text(m_.geo().values[g].text) + "</name>");
    std::string d = "      <description>";
    if (prefix_.size() > 1) d += prefix_;
    d += units_ + "=" + (symbol ? std::string("0") : xml_text(token));
    if (m_.dimension >= 0) {
      const Variable& dim = t_.variables[static_cast<size_t>(m_.dimension)];
      d += ", ";
      if (dim.name) d += xml_text(*dim.name) + "=";
      d += xml_text(dim.values[e].text);
    }
    line_(d + "</description>");
    line_("      <Polygon>");
    line_("        <extrude>1</extrude>");
    line_("        <altitudeMode>relativeToGround</altitudeMode>");
    line_("        <outerBoundaryIs>");
    line_("          <LinearRing>");
    line_("            <coordinates>");
    const std::string alt = xml_text(altitude_->of(token));
    const std::string lon1 = xml_text(c[0]), lat1 = xml_text(c[1]), lon2 = xml_text(c[2]), lat2 = xml_text(c[3]);
    for (const auto& [lon, lat] : {std::pair{&lon1, &lat1}, {&lon2, &lat1}, {&lon2, &lat2}, {&lon1, &lat2},
                                   {&lon1, &lat1}})
      line_("            " + *lon + "," + *lat + "," + alt);
    line_("            </coordinates>");
    line_("          </LinearRing>");
    line_("        </outerBoundaryIs>");
    line_("      </Polygon>");
    line_("    </Placemark>");
  }

  MapInput& m_;
  const Table& t_;
  KmlLines line_;
  std::vector<std::string> tokens_;
  size_t next_ = 0;
  std::optional<Altitude> altitude_;
  const std::string prefix_ = description_prefix();
  const std::string units_ = t_.units ? xml_text(*t_.units) : "no";
};

// ---------------------------------------------------------------------------
// kmlsave2: points with balloons

class PointWriter {
 public:
  PointWriter(MapInput& m, const char* symbols, OutStream& out)
      : m_(m), t_(m.t), line_(out), reader_(m.in, m.t), symbols_(cell_symbols(m.t, symbols)) {}

  // Writes the document; then kOk, or the fault of the data section.
  int32_t write() {
    line_("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    line_(std::string("<kml xmlns=\"") + kKmlNamespace + "\">");
    line_("<Document>");
    line_("    <name>" + title_text(t_, xml_text) + "</name>");
    write_look_at();
    line_("<open>1</open>");
    write_balloon_style();
    for (size_t g = 0; g < m_.geo().values.size(); ++g) write_placemark(g);
    line_("</Document>");
    line_("</kml>");
    return reader_.finish();
  }

 private:
  void write_look_at() {
    static constexpr const char* kKeys[6] = {"longitude", "latitude", "altitude", "range", "tilt", "heading"};
    line_("    <LookAt>");
    for (const char* k : kKeys) {
      const std::string key = k;
      line_("      <" + key + ">" + xml_text(m_.get("LookAt", k, "", kValueMax)) + "</" + key + ">");
    }
    line_("    </LookAt>");
  }

  // The balloon: the contents, the region's name and a table of the further
  // variables' values with one placeholder per cell ($[number1], ...). The
  // markup sits in a character data section and its texts are HTML-escaped,
  // so a text can neither end the section nor add markup.
  void write_balloon_style() {
    line_("<Style id=\"StyleB\">");
    line_(" <BalloonStyle>");
    line_(" <text>");
    line_(" <![CDATA[");
    line_("<b>" + html_text(t_.contents.value_or("")) + "</b><p>");
    line_("$[" + html_text(name_of(m_.geo())) + "]<br>");
    line_("<table border=1>");
    line_("<tr>");
    std::string row;
    placeholders_ = 0;
    if (t_.variables.size() > 1) balloon_rows(1, row);
    line_("</table>");
    line_("]]>");
    line_("</text>");
    line_("</BalloonStyle>");
    line_("</Style>");
  }

  // The rows of variable v and the variables after it: a cell spanning the
  // rows of each value of a variable that is not the last, and for each
  // value of the last one its text and its placeholder, ending the row.
  void balloon_rows(size_t v, std::string& row) {
    const Variable& var = t_.variables[v];
    const bool last = v + 1 == t_.variables.size();
    for (size_t i = 0; i < var.values.size(); ++i) {
      if (i > 0) line_("<tr>");
      if (!last) {
        row += "<td align=left valign=top rowspan=" + std::to_string(var.stride) + ">" +
               html_text(var.values[i].text) + "</td>";
        balloon_rows(v + 1, row);
      } else {
        row += "<td align=left>" + html_text(var.values[i].text) + "</td><td align=right>$[number" +
               std::to_string(++placeholders_) + "]</td></tr>";
        line_(row);
        row.clear();
      }
    }
  }

  // The next cell: a symbol through the symbol list, "0" once the data
  // section has ended.
  std::string next_cell() {
    if (!reader_.next(token_)) return "0";
    return token_.front() == '"' ? quoted_token_text(token_, symbols_) : token_;
  }

  void write_placemark(size_t g) {
    const std::string& text = m_.geo().values[g].text;
    line_("    <Placemark>");
    line_("  <name>" + xml_text(text) + "</name>");
    line_("  <styleUrl>#StyleB</styleUrl>");
    line_("<ExtendedData>");
    line_("  <Data name=\"" + xml_attr(name_of(m_.geo())) + "\">");
    line_("  <value>" + xml_text(text) + "</value>");
    line_("</Data>");
    for (int64_t j = 1; j <= placeholders_; ++j) {
      line_("<Data name=\"number" + std::to_string(j) + "\">");
      line_("<value>" + xml_text(next_cell()) + "</value>");
      line_("</Data>");
    }
    line_("</ExtendedData>");
    line_("  <Point>");
    const std::string& section = m_.region(g);
    line_("<coordinates>" + xml_text(m_.get(section, "Lon1", "0", kValueMax)) + "," +
          xml_text(m_.get(section, "Lat1", "0", kValueMax)) + "</coordinates>");
    line_("  </Point>");
    line_("   </Placemark>");
  }

  MapInput& m_;
  const Table& t_;
  KmlLines line_;
  DataTokenReader reader_;
  std::string symbols_;
  std::string token_;
  int64_t placeholders_ = 0;
};

// ---------------------------------------------------------------------------
// kmlsave3: the map page

// A table text inside a script string that holds HTML markup: HTML-escaped,
// then escaped for the string literal.
void append_script_html(std::string& out, std::string_view text) { append_script_string(out, html_text(text)); }

class PageWriter {
 public:
  PageWriter(MapInput& m, const char* symbols, OutStream& out)
      : m_(m), t_(m.t), out_(out), reader_(m.in, m.t), symbols_(cell_symbols(m.t, symbols)) {}

  // Writes the page; then kOk, or the fault of the data section.
  int32_t write() {
    for (const char* part : {"part1", "part2", "part3", "part4", "part5"}) line(m_.get("maps", part, "", kValueMax));
    line("<title>" + title_text(t_, html_text) + "</title>");
    line(m_.get("maps", "part6", "", kValueMax));
    line(m_.get("maps", "part7", "", kValueMax));
    line("<script type=\"text/javascript\">");
    line("function initialize()");
    line("{");
    write_messages();
    write_map_setup();
    write_markers();
    write_page_end();
    return reader_.finish();
  }

 private:
  void line(std::string_view s) { page_line(out_, s); }

  // The header row of the region tables: the further variables' names and
  // the unit.
  std::string header_row() const {
    std::string h;
    for (size_t v = 1; v < t_.variables.size(); ++v) {
      h += "<td class=tdt>";
      const Variable& var = t_.variables[v];
      append_script_html(h, var.name ? *var.name : "-");
      h += "</td>";
    }
    h += "<td class=tdt>";
    append_script_html(h, t_.units ? *t_.units : "-");
    h += "</td>";
    return h;
  }

  // One script string per region: its name and the table of its cells.
  void write_messages() {
    const std::string header = header_row();
    const size_t regions = m_.geo().values.size();
    line("var message=new Array(" + std::to_string(regions) + ");");
    for (size_t k = 0; k < regions; ++k) {
      std::string s = "message[" + std::to_string(k) + "]=\"<b>";
      append_script_html(s, m_.geo().values[k].text);
      s += "</b><table border=1><tr>" + header + "</tr>";
      if (t_.variables.size() > 1) message_rows(1, s);
      s += "</table>\";";
      line(s);
    }
  }

  // The rows of variable v and the variables after it, as the balloon of
  // kmlsave2 lays them out, each value of the last variable with its cell.
  void message_rows(size_t v, std::string& s) {
    const Variable& var = t_.variables[v];
    const bool last = v + 1 == t_.variables.size();
    for (size_t i = 0; i < var.values.size(); ++i) {
      if (i > 0) s += "<tr>";
      if (last) {
        s += "<td>";
      } else {
        s += "<td";
        if (var.stride > 1) s += " rowspan=" + std::to_string(var.stride);
        s += ">";
      }
      append_script_html(s, var.values[i].text);
      s += "</td>";
      if (!last) {
        message_rows(v + 1, s);
        continue;
      }
      s += "<td class=tdc>";
      if (reader_.next(token_)) append_script_html(s, token_.front() == '"' ? quoted_token_text(token_, symbols_) : token_);
      s += "<td></tr>";
    }
  }

  void write_map_setup() {
    line("");
    line("if (GBrowserIsCompatible())");
    line("{");
    line("var map=new GMap2(document.getElementById(\"map\"));");
    line("map.setCenter(new GLatLng(" + m_.get("center", "lat", "", kPointMax) + ", " +
         m_.get("center", "lon", "", kPointMax) + "), " + m_.get("center", "zoom", "", kPointMax) + ");");
    line("map.addControl(new GLargeMapControl());");
    line("var blueIcon=new GIcon(G_DEFAULT_ICON);");
    line("blueIcon.image=\"" + script_string(m_.get("Icon", "http", "", kValueMax)) + "\";");
    line("markerOptions={ icon:blueIcon };");
    line("function createMarker(latlng,number)");
    line("{");
    line("var marker=new GMarker(latlng, markerOptions);");
    line("marker.value=number;");
    line("GEvent.addListener(marker,\"click\", function()");
    line("{");
    line("map.openInfoWindowHtml(latlng, message[number-1]);");
    line("});");
    line("return marker;");
    line("}");
  }

  // A marker for every region whose section gives lat1, numbered by the
  // region's place among all regions.
  void write_markers() {
    for (size_t g = 0; g < m_.geo().values.size(); ++g) {
      const std::string& section = m_.region(g);
      if (!m_.coordinates->has(section, "lat1")) continue;
      line("var point=new GLatLng(" + m_.get(section, "lat1", "", kPointMax) + "," +
           m_.get(section, "lon1", "", kPointMax) + ");");
      line("map.addOverlay(createMarker(point," + std::to_string(g + 1) + "));");
    }
  }

  void write_page_end() {
    line("}");
    line("}");
    line("</script>");
    line("</head>");
    line("<body onload=\"initialize()\" onunload=\"GUnload()\">");
    line("<h2>" + title_text(t_, html_text) + "</h2>");
    line("<p>");
    line("<p>");
    line("<div id=\"map\" style=\"width:" + html_text(m_.get("maps", "width", "", kValueMax)) + ";" +
         " height:" + html_text(m_.get("maps", "height", "", kValueMax)) + "\"></div>");
    line("</body>");
    line("</html>");
  }

  MapInput& m_;
  const Table& t_;
  OutStream& out_;
  DataTokenReader reader_;
  std::string symbols_;
  std::string token_;
};

// ---------------------------------------------------------------------------

enum class MapKind { Polygons, Points, Page };

int32_t run(MapKind kind, const char* infile, const char* outfile, const char* coordinate_dir, const char* symbols) {
  MapInput m;
  if (int32_t rc = open_map_input(infile, coordinate_dir, kind == MapKind::Polygons, m); rc != 0) return rc;
  if (!outfile) return export_code::kCannotOpen;
  PendingOutput output(outfile);
  if (!output.open(OutStream::Mode::Binary)) return export_code::kCannotOpen;
  int32_t rc = kOk;
  switch (kind) {
    case MapKind::Polygons: rc = PolygonWriter(m, output.stream()).write(); break;
    case MapKind::Points: rc = PointWriter(m, symbols, output.stream()).write(); break;
    case MapKind::Page: rc = PageWriter(m, symbols, output.stream()).write(); break;
  }
  if (rc != kOk) return rc;
  return output.commit() ? kOk : export_code::kWriteFailed;
}

template <typename F>
int32_t guarded(F f) {
  try {
    return f();
  } catch (...) {
    return export_code::kOutOfMemory;
  }
}

}  // namespace

}  // namespace dv

extern "C" int32_t kmlsave(const char* infile, const char* outfile, const char* coordinate_dir) {
  if (dv::same_paths(infile, outfile)) return dv::export_code::kSameFile;
  return dv::guarded([&] { return dv::run(dv::MapKind::Polygons, infile, outfile, coordinate_dir, nullptr); });
}

extern "C" int32_t kmlsave2(const char* infile, const char* outfile, const char* coordinate_dir,
                            const char* symbols) {
  if (dv::same_paths(infile, outfile)) return dv::export_code::kSameFile;
  return dv::guarded([&] { return dv::run(dv::MapKind::Points, infile, outfile, coordinate_dir, symbols); });
}

extern "C" int32_t kmlsave3(const char* infile, const char* outfile, const char* coordinate_dir,
                            const char* symbols) {
  if (dv::same_paths(infile, outfile)) return dv::export_code::kSameFile;
  return dv::guarded([&] { return dv::run(dv::MapKind::Page, infile, outfile, coordinate_dir, symbols); });
}
