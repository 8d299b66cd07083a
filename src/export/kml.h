// A table on a map. The first variable is the geographic one: its MAP names
// a coordinate file (a profile file "<MAP>.txt" in the coordinate folder) and
// each of its values is a region, the section of the coordinate file named by
// the value's code. kmlsave writes a KML document with one extruded polygon
// per region and value, kmlsave2 one with a point per region whose balloon
// shows the region's values, kmlsave3 a web page that draws a marker per
// region with a map script.
#pragma once

#include <cstdint>

namespace dv {

// The namespace of the KML documents (version 2.1 of the format).
inline constexpr const char* kKmlNamespace = "http://earth.google.com/kml/2.1";

}  // namespace dv

extern "C" {
// Writes the table in `infile` as a KML document of extruded polygons to
// `outfile`, one per region and value of the one further variable with
// several values; the polygons' heights follow the cells. `coordinate_dir`
// is the folder of the coordinate file.
// Returns 0, 400 when the input cannot be opened or the output created, 602
// when the table has no variables, 702 when more than one further variable
// has several values, 701 when the first variable has no MAP, 700 when the
// coordinate file cannot be opened, 410 when the output cannot be written
// completely, 200 when memory runs out, or the DV reader's code. No output
// is left for any code but 0.
int32_t kmlsave(const char* infile, const char* outfile, const char* coordinate_dir);

// Writes the table as a KML document of one point per region, whose balloon
// is a table of the region's cells. `symbols` is the symbol list: the texts
// of ".", "..", ... "......." and "-" joined with ";", used for the cells
// that hold a symbol unless the table gives its own symbol texts.
// Returns 0, 400, 602, 701, 700, 410, 200 or the DV reader's code.
int32_t kmlsave2(const char* infile, const char* outfile, const char* coordinate_dir, const char* symbols);

// Writes a map page: page fragments and map settings from the coordinate
// file, a script that puts one marker per region with coordinates on the map
// and opens a table of the region's cells when the marker is clicked.
// Returns 0, 400, 602, 701, 700, 410, 200 or the DV reader's code.
int32_t kmlsave3(const char* infile, const char* outfile, const char* coordinate_dir, const char* symbols);
}
