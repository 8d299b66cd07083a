/*
 * Runs a table operation chosen by its code and supplies helpers for building an output Table from
 * an input one. berakna hands the request to selection, reordering or calculation and, if a Table
 * comes back, fits its content records to the values left. The note helpers share one route: input
 * variables are paired with output variables by name, each reference is translated through its
 * value text, and the entry is kept or dropped whole. Data note marks are derived from the
 * DATANOTECELL keys, so they are rebuilt after the keys change; carry_cell_notes does this itself,
 * while append_cell_notes leaves it to the caller.
 */
#include "ops/operation.h"

#include <new>

#include "ops/calc_ops.h"
#include "ops/order_ops.h"
#include "ops/selbas.h"

namespace dv {

// Only selection receives `fault`. The try block spans the after-work too, so running out of
// memory there also gives null, and the unfinished Table is freed by its unique_ptr.
std::unique_ptr<Table> berakna(Table& t, const OperationRequest& r, InStream* in, int32_t* fault) {
  try {
    std::unique_ptr<Table> out;
    switch (r.code) {
      case kOpSelect:
        out = selbas(t, r, in, fault);
        break;
      case kOpVariableOrder:
        out = order_variables(t, r, in);
        break;
      case kOpValueOrder:
        out = order_values(t, r, in);
        break;
      case kOpAdd:
      case kOpSubtract:
      case kOpMultiply:
      case kOpDivide:
      case kOpSum:
      case kOpPercent:
      case kOpPermille:
      case kOpRemove:
        out = calculate(t, r, in);
        break;
      default:
        // The file calculation codes (41 to 44, 61 and 71) are not dispatched here and end up as
        // null like any unknown code.
        return nullptr;
    }
    if (!out) return nullptr;
    reduce_content_info(*out);
    return out;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// One forward pass, so items must stand in variable order. With variables A, B, C and items A, X,
// C the result is 0, -1, 2. With items C, A, variable A takes item 1 and C is left with -1,
// because the search never goes back.
std::vector<int32_t> match_items(const Table& t, const OperationRequest& r) {
  std::vector<int32_t> item_of(t.variables.size(), -1);
  size_t next = 0;
  for (size_t i = 0; i < t.variables.size() && next < r.items.size(); ++i) {
    // The next item either belongs to this variable or to a later one.
    for (size_t k = next; k < r.items.size(); ++k) {
      if (r.items[k].name == t.variables[i].name) {
        item_of[i] = static_cast<int32_t>(k);
        // Moves on only after a match, so a variable without an item leaves the waiting items to
        // the variables after it.
        next = k + 1;
        break;
      }
    }
  }
  return item_of;
}

void copy_table_metadata(const Table& in, Table& out) {
  out.subject_area = in.subject_area;
  out.subject_code = in.subject_code;
  out.language = in.language;
  out.matrix = in.matrix;
  out.synonyms = in.synonyms;
  out.codepage = in.codepage;
  out.confidential = in.confidential;
  out.title = in.title;
  out.contents = in.contents;
  out.dorven_version = in.dorven_version;
  out.creation_date = in.creation_date;
  out.copyrighted = in.copyrighted;
  out.units = in.units;
  out.datasymbol1 = in.datasymbol1;
  out.datasymbol2 = in.datasymbol2;
  out.datasymbol3 = in.datasymbol3;
  out.datasymbol4 = in.datasymbol4;
  out.datasymbol5 = in.datasymbol5;
  out.datasymbol6 = in.datasymbol6;
  out.datasymbol_sum = in.datasymbol_sum;
  out.datasymbol_nil = in.datasymbol_nil;
  out.datanote_sum = in.datanote_sum;
  out.next_update = in.next_update;
  out.dv_server = in.dv_server;
  out.directory_path = in.directory_path;
  out.update_frequency = in.update_frequency;
  out.link = in.link;
  out.survey = in.survey;
  out.tableid = in.tableid;
  out.decimals = in.decimals;
  out.show_decimals = in.show_decimals;
  out.aggreg_allowed = in.aggreg_allowed;
  out.autopen = in.autopen;
  out.description_default = in.description_default;
  out.default_graph = in.default_graph;
  out.rounding = in.rounding;
  out.note = in.note;
  out.notex = in.notex;
  out.description = in.description;
  out.source = in.source;
  out.database = in.database;
  out.infofile = in.infofile;
  out.info = in.info;
  // Both are copied unreduced; reduce_content_info needs the variable's name and the old records
  // to pick those that still apply.
  out.contvariable = in.contvariable;
  out.content_info = in.content_info;
}

void carry_time_list(const Table& t, const std::vector<int32_t>& source_of, Table& out) {
  if (t.time_list.empty()) return;
  for (size_t o = 0; o < out.variables.size(); ++o) {
    if (source_of[o] < 0) continue;  // a variable the operation made
    const Variable& in = t.variables[static_cast<size_t>(source_of[o])];
    // The first source variable flagged as time settles the result: every path below returns.
    if (in.is_time != 1) continue;
    Variable& v = out.variables[o];
    if (v.values.size() > in.values.size()) return;
    std::vector<size_t> positions;
    // The cursor only moves forward, so values in a changed order run it to the end and no list is
    // carried.
    size_t j = 0;
    for (const auto& val : v.values) {
      while (j < in.values.size() && in.values[j].text != val.text) ++j;
      if (j == in.values.size()) return;
      positions.push_back(j++);
    }
    if (positions.empty()) return;
    // With input values 2000 to 2003, keeping 2001 and 2002 gives positions 1, 2 and the list
    // entries 1 and 2. Keeping 2000 and 2002 gives 0, 2, a gap, and no list.
    for (size_t k = 1; k < positions.size(); ++k)
      if (positions[k] != positions[k - 1] + 1) return;
    size_t first = positions.front();
    // The time list may be shorter than the value list; the run must lie wholly inside it before
    // the iterators are formed.
    if (first + positions.size() > t.time_list.size()) return;
    out.time_list.assign(t.time_list.begin() + static_cast<std::ptrdiff_t>(first),
                         t.time_list.begin() + static_cast<std::ptrdiff_t>(first + positions.size()));
    v.is_time = 1;
    return;
  }
}

namespace {

// One family of cell notes: the per-variable ValueRef lists and the texts.
struct NoteFamily {
  // Parallel lists: index e in the texts and in each variable's reference list makes up one entry,
  // so additions must push to all of them together.
  std::vector<ValueRef> Variable::*refs;
  TextList Table::*texts;
};

constexpr NoteFamily kCellNote{&Variable::cellnote_refs, &Table::cellnote_texts};
constexpr NoteFamily kCellNoteX{&Variable::cellnotex_refs, &Table::cellnotex_texts};
constexpr NoteFamily kDataNoteCell{&Variable::datanotecell_refs, &Table::datanotecell_texts};

// Output variable of the same name as each input variable, or -1.
std::vector<int32_t> variables_by_name(const Table& in, const Table& out) {
  std::vector<int32_t> out_of(in.variables.size(), -1);
  for (size_t i = 0; i < in.variables.size(); ++i)
    for (size_t o = 0; o < out.variables.size(); ++o)
      if (out.variables[o].name == in.variables[i].name) {
        out_of[i] = static_cast<int32_t>(o);
        break;
      }
  return out_of;
}

// The output ValueRefs (one per output variable) of entry `e`, or false when
// the entry does not survive.
bool map_entry(const Table& in, const Table& out, const std::vector<int32_t>& out_of, const NoteFamily& f,
               size_t e, std::vector<ValueRef>& refs) {
  // Output variables with no input namesake keep this "any" reference.
  refs.assign(out.variables.size(), kAnyValue);
  for (size_t i = 0; i < in.variables.size(); ++i) {
    const Variable& v = in.variables[i];
    const auto& list = v.*f.refs;
    if (e >= list.size()) return false;
    ValueRef ref = list[e];
    // Tested before the variable lookup, so an "any" reference on a variable missing from the
    // output does not cost the entry its place.
    if (ref == kAnyValue) continue;
    if (out_of[i] < 0 || ref < 0 || ref >= static_cast<ValueRef>(v.values.size())) return false;
    const Variable& o = out.variables[static_cast<size_t>(out_of[i])];
    // Positions shift when values are removed or reordered, so the text is looked up anew:
    // reference 2 to C in A, B, C becomes 1 when the output holds A, C.
    int32_t pos = find_value(o, v.values[static_cast<size_t>(ref)].text);
    if (pos < 0) return false;
    refs[static_cast<size_t>(out_of[i])] = pos;
  }
  return true;
}

// Clears the output lists before reading the input, so `in` and `out` must be different Tables.
void carry_family(const Table& in, Table& out, const std::vector<int32_t>& out_of, const NoteFamily& f) {
  (out.*f.texts).clear();
  for (auto& v : out.variables) (v.*f.refs).clear();
  const TextList& texts = in.*f.texts;
  std::vector<ValueRef> refs;
  for (size_t e = 0; e < texts.size(); ++e) {
    if (!map_entry(in, out, out_of, f, e, refs)) continue;
    for (size_t o = 0; o < out.variables.size(); ++o) (out.variables[o].*f.refs).push_back(refs[o]);
    (out.*f.texts).push_back(texts[e]);
  }
}

// True when `out` holds entry `text` of family f with exactly the references `refs`.
bool has_entry(const Table& out, const NoteFamily& f, const std::vector<ValueRef>& refs, const std::string& text) {
  const TextList& texts = out.*f.texts;
  for (size_t e = 0; e < texts.size(); ++e) {
    if (texts[e] != text) continue;
    bool same = true;
    for (size_t o = 0; o < out.variables.size() && same; ++o) {
      const auto& list = out.variables[o].*f.refs;
      same = e < list.size() && list[e] == refs[o];
    }
    if (same) return true;
  }
  return false;
}

void append_family(const Table& in, Table& out, const std::vector<int32_t>& out_of, const NoteFamily& f,
                   int32_t extra, ValueRef extra_ref) {
  const TextList& texts = in.*f.texts;
  std::vector<ValueRef> refs;
  for (size_t e = 0; e < texts.size(); ++e) {
    if (!map_entry(in, out, out_of, f, e, refs)) continue;
    // Set before the duplicate test, so equal notes appended under different values of the extra
    // variable both stay.
    if (extra >= 0) refs[static_cast<size_t>(extra)] = extra_ref;
    // Looks at the growing output, so repeats within `in` are dropped as well.
    if (has_entry(out, f, refs, texts[e])) continue;
    for (size_t o = 0; o < out.variables.size(); ++o) (out.variables[o].*f.refs).push_back(refs[o]);
    (out.*f.texts).push_back(texts[e]);
  }
}

}  // namespace

void append_cell_notes(const Table& in, Table& out, int32_t extra, ValueRef extra_ref) {
  const std::vector<int32_t> out_of = variables_by_name(in, out);
  for (const NoteFamily* f : {&kCellNote, &kCellNoteX, &kDataNoteCell}) append_family(in, out, out_of, *f, extra, extra_ref);
}

void clear_cell_notes(Table& t) {
  for (const NoteFamily* f : {&kCellNote, &kCellNoteX, &kDataNoteCell}) {
    (t.*f->texts).clear();
    for (auto& v : t.variables) (v.*f->refs).clear();
  }
  t.datanote_marks.clear();
}

void carry_cell_notes(const Table& in, Table& out) {
  const std::vector<int32_t> out_of = variables_by_name(in, out);
  carry_family(in, out, out_of, kCellNote);
  carry_family(in, out, out_of, kCellNoteX);
  carry_family(in, out, out_of, kDataNoteCell);
  rebuild_datanote_marks(out);
}

// Makes one mark per entry and variable, entry by entry in variable order: 2 entries and 3
// variables give 6 marks. Every variable must hold a reference for each DATANOTECELL text, as the
// lists are indexed without a length check.
void rebuild_datanote_marks(Table& out) {
  out.datanote_marks.clear();
  for (auto& v : out.variables)
    for (auto& val : v.values) val.has_datanote = 0;
  for (size_t e = 0; e < out.datanotecell_texts.size(); ++e) {
    for (size_t o = 0; o < out.variables.size(); ++o) {
      Variable& v = out.variables[o];
      DataNoteMark mark;
      mark.variable_position = static_cast<int32_t>(o);
      mark.value_count = static_cast<int32_t>(v.values.size());
      mark.flags.assign(v.values.size(), 0);
      ValueRef ref = v.datanotecell_refs[e];
      for (size_t k = 0; k < v.values.size(); ++k) {
        // An "any" reference flags all values of the variable. A value's own flag accumulates over
        // the entries, which is why the flags are zeroed first.
        if (ref == kAnyValue || ref == static_cast<ValueRef>(k)) {
          mark.flags[k] = 1;
          v.values[k].has_datanote = 1;
        }
      }
      // Only the mark of the last variable carries the text, cut to its first 20 characters.
      if (o + 1 == out.variables.size()) mark.marker = out.datanotecell_texts[e].substr(0, 20);
      out.datanote_marks.push_back(std::move(mark));
    }
  }
}

void reduce_content_info(Table& t) {
  if (!t.contvariable) return;
  int32_t idx = find_variable(t, *t.contvariable);
  // The content variable is gone, so no record can be tied to a value; a single blank one replaces
  // them.
  if (idx < 0) {
    t.contvariable.reset();
    t.content_info.assign(1, ContentInfo{});
    return;
  }
  const Variable& v = t.variables[static_cast<size_t>(idx)];
  // Built apart from t.content_info, which is still searched for each value. The records follow
  // the value order, and a value without an old record gets one holding just its text.
  std::vector<ContentInfo> records;
  for (const auto& val : v.values) {
    ContentInfo record;
    record.content = val.text;
    for (const auto& c : t.content_info) {
      if (c.content && *c.content == val.text) {
        record = c;
        break;
      }
    }
    records.push_back(std::move(record));
  }
  // Keeps the list from being empty when the variable has no values.
  if (records.empty()) records.emplace_back();
  if (v.values.size() == 1) {
    t.contvariable.reset();
    records[0].content.reset();  // the one record left holds the table-level keywords
  }
  t.content_info = std::move(records);
}

}  // namespace dv
