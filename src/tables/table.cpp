/*
 * Implements TTable and TField over an in-memory copy of a dBase file. Open takes hold of the
 * file, decodes the whole table, recodes its text into Windows-1252 and lists the visible fields.
 * Navigation, edits and filtering then work only on `image.records` and a one-record `buffer`.
 * Close stores any record in progress and, if anything changed, writes the whole image back
 * through the held file. A TField is just the table and a visible-field index: every read goes
 * through ShownField and every write through WritableField, which hand the value codec the field's
 * bytes and its place for messages.
 */
#include "tables/table.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "tables/dbf_format.h"
#include "tables/field_codec.h"
#include "tables/table_filter.h"
#include "tables/working_folder.h"
#include "text/cp1252.h"
#include "files/file_io.h"
#include "files/held_table.h"

namespace tables {

namespace fs = std::filesystem;

namespace {

// Marks "no record": no current record, or no record being edited (an insert).
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

const char kNotEditing[] = "La fuente de datos no está en modo de edición o inserción";

// Names and filters are kept in Windows-1252, but messages are UTF-8, so they are converted before
// being quoted.
std::string Utf8(std::string_view cp1252) { return text::Cp1252ToUtf8(cp1252); }

struct Date {
  std::uint8_t year, month, day;
};

// The date stamped into the header when the table is written.
Date Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  // tm_year counts years from 1900 and is clamped to 0..255 so it fits the header's single byte;
  // tm_mon is 0-based, hence the +1.
  return {static_cast<std::uint8_t>(std::clamp(local.tm_year, 0, 255)),
          static_cast<std::uint8_t>(local.tm_mon + 1), static_cast<std::uint8_t>(local.tm_mday)};
}

}  // namespace

// ---------------------------------------------------------------------------

void TFieldDefs::Add(std::string_view name, TFieldType type, int size, bool required) {
  defs_.push_back(TFieldDef{std::string(name), type, size, required});
}

// Each quote inside the text is doubled, so it's becomes 'it''s', the form the filter parser
// expects for a value.
std::string QuotedStr(std::string_view s) {
  std::string quoted = "'";
  for (const char c : s) {
    quoted += c;
    if (c == '\'') quoted += '\'';
  }
  return quoted + "'";
}

struct TTable::Impl {
  std::string folder;
  std::string tableName;
  TTableType tableType = TTableType::ttDefault;
  bool exclusive = false;
  std::string filter;
  bool filtered = false;

  // While open:
  bool active = false;
  fs::path path;
  std::string label;  // Label(path), named in every message while open
  files::HeldTable file;
  dbf::TableImage image;  // its text in Windows-1252, whatever the file's code page
  bool level7 = false;
  std::optional<std::uint8_t> unknownLanguageDriver;
  std::vector<TFieldDef> visibleFields;
  // Needed because the dBase lock field is hidden: visible index 2 may be descriptor 3.
  std::vector<std::size_t> descriptorOf;  // visible field -> descriptor
  bool changed = false;                   // records differ from the file
  std::size_t current = kNone;            // record number, kNone for none
  bool eof = true;
  TDataSetState state = TDataSetState::dsInactive;
  std::string buffer;  // the record being inserted or edited
  bool modified = false;
  // Index of the record being edited; kNone while inserting, which PlaceOf reports as record 0.
  std::size_t editing = kNone;
  bool filtering = false;
  // Index into visibleFields, not into image.fields; AsString maps it through descriptorOf.
  std::size_t filterField = 0;
  std::string filterValue;
  FilterIndex filterIndex;  // forgotten whenever a record is stored

  // The folder is UTF-8 text: on Windows a narrow path would be read in the
  // ANSI code page.
  fs::path ResolvedPath() const { return TableFile(files::PathFromText(folder), tableName); }

  // "CURSOST (/home/u/.wine/drive_c/HTEMP/CURSOST.DBF)" for messages.
  std::string Label(const fs::path& file) const {
    std::string name = files::PathText(files::PathFromText(tableName).stem());
    return name + " (" + files::PathText(file) + ")";
  }
  std::string Label() const { return active ? label : Label(ResolvedPath()); }

  void RequireActive() const {
    if (!active) {
      throw UserError("La tabla " + Label() +
                      " está cerrada: no se puede hacer esta operación con una tabla cerrada.");
    }
  }

  std::string_view Record(std::size_t n) const {
    // n must be below recordCount(); the result views `image.records`, so it is invalidated by any
    // change to that string, such as an append.
    return std::string_view(image.records).substr(n * image.recordLength(), image.recordLength());
  }

  // The record whose fields FieldByName shows: the one in progress, else the
  // current one; none (fields read empty) on an empty table.
  std::string_view ShownRecord() const {
    if (state == TDataSetState::dsEdit || state == TDataSetState::dsInsert) return buffer;
    if (current == kNone) return {};
    return Record(current);
  }

  const dbf::FieldDescriptor& Descriptor(std::size_t visible) const {
    return image.fields[descriptorOf[visible]];
  }

  // Where record n stands, for messages; kNone is the record in progress.
  codec::Place PlaceOf(std::size_t n) const {
    // Records are counted from 1 in messages: editing index 4 reports record 5.
    return {label, n == kNone ? (editing == kNone ? 0 : editing + 1) : n + 1};
  }
  std::string AsString(std::size_t visible, std::string_view record, std::size_t n) const {
    // An empty record means there is no current record, so every field reads as the empty text.
    if (record.empty()) return {};
    const dbf::FieldDescriptor& field = Descriptor(visible);
    return codec::ReadText(field, dbf::FieldBytes(record, field), level7, PlaceOf(n));
  }
  // The record FieldByName shows and its number (kNone: the one in progress).
  std::size_t ShownNumber() const {
    if (state == TDataSetState::dsEdit || state == TDataSetState::dsInsert) return kNone;
    return current;
  }
  [[noreturn]] void NoSuchField(std::string_view name) const {
    throw UserError("No se encuentra el campo '" + Utf8(name) + "' en la tabla " + Label() + ".");
  }
  [[noreturn]] void NotEditing() const {
    throw UserError(std::string(kNotEditing) + ": tabla " + Label() + ".");
  }

  bool Passes(std::size_t n) const {
    const std::string_view record = Record(n);
    // The first byte of each record is its deletion flag; deleted records are invisible whether or
    // not a filter is on.
    if (record[0] == dbf::kRecordDeleted) return false;
    return !filtering || AsString(filterField, record, n) == filterValue;
  }

  std::size_t NextPassing(std::size_t from) {
    if (filtering) {
      // The lambda returns nullopt for deleted records, so they never match the filter value.
      const std::vector<std::size_t>& matches =
          filterIndex.Matches(filterField, filterValue, image.recordCount(), [this](std::size_t n) {
            const std::string_view record = Record(n);
            return record[0] == dbf::kRecordDeleted
                       ? std::nullopt
                       : std::optional<std::string>(AsString(filterField, record, n));
          });
      // lower_bound finds the first match at or after `from`, which relies on the match list being
      // in ascending record order. From 6 over matches {2, 7, 9} it gives 7.
      const auto it = std::lower_bound(matches.begin(), matches.end(), from);
      return it == matches.end() ? kNone : *it;
    }
    // Without a filter, a plain scan from `from`.
    for (std::size_t n = from; n < image.recordCount(); ++n) {
      if (Passes(n)) return n;
    }
    return kNone;
  }

  void Open();
  void Close();
  void First() {
    current = NextPassing(0);
    // On an empty table, or when nothing passes, eof is true and current is kNone.
    eof = current == kNone;
  }
  void StoreRecord();
  // Leaves edit or insert state the way navigation does: a record with
  // changes is stored, one without is dropped.
  void EndEditing() {
    if (state != TDataSetState::dsEdit && state != TDataSetState::dsInsert) return;
    if (modified) {
      StoreRecord();
    } else {
      DropRecord();
    }
  }
  void DropRecord() {
    buffer.clear();
    editing = kNone;
    modified = false;
    state = TDataSetState::dsBrowse;
  }
  void StartInsert() {
    buffer = dbf::BlankRecord(image);
    modified = false;
    editing = kNone;
    state = TDataSetState::dsInsert;
  }
  void ApplyFilter();

  // The bytes of a field of the record shown, for reading (empty when there
  // is no record), and where it stands.
  struct Shown {
    const dbf::FieldDescriptor& field;
    std::string_view bytes;
    codec::Place place;
  };
  Shown ShownField(std::size_t visible) const;
  // The bytes of a field of the record in progress, for writing.
  struct Writable {
    const dbf::FieldDescriptor& field;
    char* out;
    codec::Place place;
  };
  Writable WritableField(std::size_t visible);
};

void TTable::Impl::Open() {
  // path and label are set first so that every message from here on names the resolved file.
  path = ResolvedPath();
  label = Label(path);
  // A false result means the file is not there; a file held by another program throws inside
  // Acquire instead.
  if (!file.Acquire(path, exclusive ? files::Hold::kExclusive : files::Hold::kShared, label)) {
    throw UserError("No se encuentra la tabla " + label +
                    ". Compruebe que existe en la carpeta de trabajo.");
  }
  try {
    image = dbf::DecodeTable(file.ReadAll(), label);
    level7 = dbf::IsLevel7(image.fileHeader.version);
    const codec::TextEncoding encoding = codec::EncodingOf(image);
    // Recoding happens before any field is read, so all later reads and writes see Windows-1252
    // only.
    codec::RecodeText(image, encoding.page);
    unknownLanguageDriver = encoding.unknownLanguageDriver;
    visibleFields.clear();
    descriptorOf.clear();
    for (std::size_t i = 0; i < image.fields.size(); ++i) {
      // The dBase lock field is hidden from Fields() and FieldByName, and descriptorOf skips it.
      if (text::SameTextIgnoringCase(image.fields[i].name, dbf::kDbaseLockField)) continue;
      visibleFields.push_back(codec::DefinitionOf(image.fields[i]));
      descriptorOf.push_back(i);
    }
    active = true;
    changed = false;
    state = TDataSetState::dsBrowse;
    buffer.clear();
    modified = false;
    editing = kNone;
    filtering = false;
    // The filter is applied before First so the first record shown already passes it. A filter
    // that cannot be parsed makes the open itself fail.
    if (filtered) ApplyFilter();
    First();
  } catch (...) {
    // A failed open leaves the table closed, with its image dropped and the file let go.
    active = false;
    state = TDataSetState::dsInactive;
    image = {};
    file.Release();
    throw;
  }
}

void TTable::Impl::Close() {
  // Reset's destructor runs whether EndEditing or Replace returns or throws, so the table always
  // ends closed with the file released. On a throw, the in-memory records are cleared as well.
  struct Reset {
    Impl& t;
    ~Reset() {
      t.file.Release();
      t.active = false;
      t.state = TDataSetState::dsInactive;
      t.image = {};
      t.visibleFields.clear();
      t.descriptorOf.clear();
      t.buffer.clear();
      t.current = kNone;
      t.eof = true;
      t.changed = false;
      t.filtering = false;
      t.filterIndex.Forget();
    }
  } reset{*this};
  EndEditing();
  // An untouched table is not rewritten; only appended or modified records set `changed`.
  if (changed) {
    const Date today = Today();
    file.Replace(dbf::EncodeTable(image, today.year, today.month, today.day));
  }
}

void TTable::Impl::StoreRecord() {
  // Storing a new or modified record can change which records match, so the cached filter matches
  // are discarded.
  if (modified || state == TDataSetState::dsInsert) filterIndex.Forget();
  if (state == TDataSetState::dsInsert) {
    // The buffer is a whole record of recordLength bytes, built by BlankRecord or copied by Edit,
    // so appending it keeps the records string aligned.
    image.records += buffer;
    current = image.recordCount() - 1;
    eof = false;
    changed = true;
  } else if (state == TDataSetState::dsEdit && modified) {
    image.records.replace(editing * image.recordLength(), image.recordLength(), buffer);
    changed = true;
  }
  DropRecord();
}

void TTable::Impl::ApplyFilter() {
  // Cleared first, so an empty filter or a thrown error leaves no filter in force.
  filtering = false;
  if (!filtered || filter.empty()) return;
  std::optional<FilterExpression> parsed = ParseFilter(filter);
  if (!parsed) {
    throw UserError("Filtro no admitido en la tabla " + Label() + ": " + Utf8(filter) +
                    ". Solo se admite la forma CAMPO= 'valor'.");
  }
  for (std::size_t i = 0; i < visibleFields.size(); ++i) {
    // The field name is matched without regard to case; the value is later compared exactly.
    if (text::SameTextIgnoringCase(visibleFields[i].Name, parsed->field)) {
      filterField = i;
      filterValue = std::move(parsed->value);
      filtering = true;
      return;
    }
  }
  // A filter on a field the table lacks throws the same message as FieldByName.
  NoSuchField(parsed->field);
}

// ---------------------------------------------------------------------------
// Reading and writing one field: the value codec does the work, the table
// says which bytes and where they stand.

TTable::Impl::Shown TTable::Impl::ShownField(std::size_t visible) const {
  RequireActive();
  const std::string_view record = ShownRecord();
  const dbf::FieldDescriptor& field = Descriptor(visible);
  // With no record shown the bytes are empty, and each TField reader turns that into its empty
  // value (empty text, 0 or false).
  return {field, record.empty() ? std::string_view() : dbf::FieldBytes(record, field),
          PlaceOf(ShownNumber())};
}

std::string TField::AsString() const {
  const TTable::Impl& t = *table_->impl_;
  const TTable::Impl::Shown s = t.ShownField(index_);
  return s.bytes.empty() ? std::string() : codec::ReadText(s.field, s.bytes, t.level7, s.place);
}

std::int32_t TField::AsInteger() const {
  const TTable::Impl& t = *table_->impl_;
  const TTable::Impl::Shown s = t.ShownField(index_);
  return s.bytes.empty() ? 0 : codec::ReadInteger(s.field, s.bytes, t.level7, s.place);
}

bool TField::AsBoolean() const {
  const TTable::Impl& t = *table_->impl_;
  const TTable::Impl::Shown s = t.ShownField(index_);
  return !s.bytes.empty() && codec::ReadBoolean(s.field, s.bytes, t.level7, s.place);
}

double TField::AsFloat() const {
  const TTable::Impl& t = *table_->impl_;
  const TTable::Impl::Shown s = t.ShownField(index_);
  return s.bytes.empty() ? 0 : codec::ReadFloat(s.field, s.bytes, t.level7, s.place);
}

TTable::Impl::Writable TTable::Impl::WritableField(std::size_t visible) {
  RequireActive();
  // Writing needs a record in progress, started by Edit or Append.
  if (state != TDataSetState::dsEdit && state != TDataSetState::dsInsert) NotEditing();
  const dbf::FieldDescriptor& field = Descriptor(visible);
  // Set before the codec writes, so any setter call marks the record as changed even if the codec
  // then throws.
  modified = true;
  // Points straight into the buffer at the field's offset; the codec fills exactly field.length
  // bytes there.
  return {field, buffer.data() + field.offset, PlaceOf(kNone)};
}

void TField::SetAsString(std::string_view cp1252) {
  TTable::Impl& t = *table_->impl_;
  const TTable::Impl::Writable w = t.WritableField(index_);
  codec::WriteText(w.field, cp1252, t.level7, w.out, w.place);
}

void TField::SetAsInteger(std::int32_t value) {
  TTable::Impl& t = *table_->impl_;
  const TTable::Impl::Writable w = t.WritableField(index_);
  codec::WriteInteger(w.field, value, t.level7, w.out, w.place);
}

void TField::SetAsBoolean(bool value) {
  TTable::Impl& t = *table_->impl_;
  const TTable::Impl::Writable w = t.WritableField(index_);
  codec::WriteBoolean(w.field, value, t.level7, w.out, w.place);
}

void TField::SetAsFloat(double value) {
  TTable::Impl& t = *table_->impl_;
  const TTable::Impl::Writable w = t.WritableField(index_);
  codec::WriteFloat(w.field, value, t.level7, w.out, w.place);
}

const std::string& TField::FieldName() const {
  table_->impl_->RequireActive();
  return table_->impl_->visibleFields[index_].Name;
}

// ---------------------------------------------------------------------------
// The table.

TTable::TTable() : impl_(std::make_unique<Impl>()) {}

// Closing may write the file and so may throw; the destructor reports the message on stderr
// instead of letting it escape.
TTable::~TTable() {
  try {
    SetActive(false);
  } catch (const std::exception& e) {
    // A destructor cannot report to its caller; the message must not vanish.
    std::fprintf(stderr, "%s\n", e.what());
  }
}

void TTable::SetDatabaseName(std::string_view folder) { impl_->folder = std::string(folder); }
const std::string& TTable::DatabaseName() const { return impl_->folder; }
void TTable::SetTableName(std::string_view name) { impl_->tableName = std::string(name); }
const std::string& TTable::TableName() const { return impl_->tableName; }
void TTable::SetTableType(TTableType type) { impl_->tableType = type; }
TTableType TTable::TableType() const { return impl_->tableType; }
void TTable::SetExclusive(bool exclusive) { impl_->exclusive = exclusive; }
bool TTable::Exclusive() const { return impl_->exclusive; }

// Before opening, the path is resolved afresh from the folder and name, so it follows later
// SetDatabaseName or SetTableName calls.
std::string TTable::FilePath() const {
  return files::PathText(impl_->active ? impl_->path : impl_->ResolvedPath());
}

void TTable::CreateTable() {
  Impl& t = *impl_;
  const fs::path path = t.ResolvedPath();
  const std::string label = t.Label(path);
  if (t.active) throw UserError("No se puede crear la tabla " + label + " mientras está abierta.");
  const fs::path folder = files::FolderOf(path);
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    throw UserError("No se puede crear la tabla " + label + ": no existe la carpeta " +
                    files::PathText(folder) + ".");
  }
  std::vector<dbf::FieldDescriptor> fields;
  for (const TFieldDef& def : FieldDefs.Items()) {
    // Only text fields carry a width that is checked; other field types take their width from
    // DescriptorFor.
    if (def.DataType == TFieldType::ftString && (def.Size < 1 || def.Size > dbf::kMaxCharacterWidth)) {
      throw UserError("No se puede crear la tabla " + label + ": el campo '" + Utf8(def.Name) +
                      "' tiene un ancho de " + std::to_string(def.Size) +
                      ", y un campo de texto admite de 1 a 254.");
    }
    fields.push_back(codec::DescriptorFor(def));
  }
  const dbf::TableImage image = dbf::NewTableImage(std::move(fields), label);
  // A table that another program holds open is not replaced under its feet.
  const Date today = Today();
  const std::string bytes = dbf::EncodeTable(image, today.year, today.month, today.day);
  files::HeldTable existing;
  // When Acquire reports the file is not there, the new table is written as a fresh file;
  // otherwise it is replaced through the handle held exclusively.
  if (existing.Acquire(path, files::Hold::kExclusive, label)) {
    existing.Replace(bytes);
  } else {
    files::ReplaceTableFile(path, bytes, label);
  }
}

void TTable::SetActive(bool active) {
  // Setting the current state is a no-op, so opening twice does not re-read the file and closing
  // twice does not write it.
  if (active == impl_->active) return;
  if (active) {
    impl_->Open();
  } else {
    impl_->Close();
  }
}

bool TTable::Active() const { return impl_->active; }

void TTable::First() {
  impl_->RequireActive();
  // A record in progress is stored or dropped before moving, as for Next and Append.
  impl_->EndEditing();
  impl_->First();
}

void TTable::Next() {
  Impl& t = *impl_;
  t.RequireActive();
  t.EndEditing();
  // On an empty or fully filtered table current is kNone, so Next simply reports eof.
  const std::size_t next = t.current == kNone ? kNone : t.NextPassing(t.current + 1);
  if (next == kNone) {
    t.eof = true;  // stays on the last record, as a walk expects
  } else {
    t.current = next;
    t.eof = false;
  }
}

bool TTable::Eof() const { return !impl_->active || impl_->eof; }

std::size_t TTable::RecordCount() const {
  impl_->RequireActive();
  std::size_t count = 0;
  // Counts by scanning every record with Passes, without the filter's cached matches.
  for (std::size_t n = 0; n < impl_->image.recordCount(); ++n) count += impl_->Passes(n) ? 1 : 0;
  return count;
}

void TTable::Append() {
  impl_->RequireActive();
  impl_->EndEditing();
  impl_->StartInsert();
}

void TTable::Edit() {
  Impl& t = *impl_;
  t.RequireActive();
  // Only from browse state; during an edit or insert it does nothing, leaving the buffer as it is.
  if (t.state != TDataSetState::dsBrowse) return;
  if (t.current == kNone) {
    t.StartInsert();
    return;
  }
  // The buffer is a copy, so changes reach the table only when the record is stored.
  t.buffer = std::string(t.Record(t.current));
  t.editing = t.current;
  t.modified = false;
  t.state = TDataSetState::dsEdit;
}

void TTable::Post() {
  Impl& t = *impl_;
  // A closed table is in dsInactive, so Post there throws the not-editing message rather than the
  // closed-table one.
  if (t.state != TDataSetState::dsEdit && t.state != TDataSetState::dsInsert) {
    t.NotEditing();
  }
  t.StoreRecord();
}

void TTable::Cancel() {
  // Outside edit or insert, Cancel does nothing.
  if (impl_->state == TDataSetState::dsEdit || impl_->state == TDataSetState::dsInsert) {
    impl_->DropRecord();
  }
}

TDataSetState TTable::State() const { return impl_->state; }

TField TTable::FieldByName(std::string_view name) {
  Impl& t = *impl_;
  t.RequireActive();
  for (std::size_t i = 0; i < t.visibleFields.size(); ++i) {
    // The first visible field whose name matches wins.
    if (text::SameTextIgnoringCase(t.visibleFields[i].Name, name)) return TField(this, i);
  }
  t.NoSuchField(name);
}

const std::vector<TFieldDef>& TTable::Fields() const { return impl_->visibleFields; }

void TTable::SetFilter(std::string_view expression) {
  impl_->filter = std::string(expression);
  // A closed or unfiltered table only keeps the expression; it is parsed when the table opens or
  // the filter is turned on.
  if (impl_->active && impl_->filtered) {
    impl_->EndEditing();
    impl_->ApplyFilter();
    impl_->First();
  }
}

const std::string& TTable::Filter() const { return impl_->filter; }

void TTable::SetFiltered(bool filtered) {
  Impl& t = *impl_;
  if (filtered == t.filtered) return;
  if (t.active) {
    t.EndEditing();
    t.filtered = filtered;
    try {
      t.ApplyFilter();
    } catch (...) {
      // A filter that fails to apply is turned back off, so the table stays usable and unfiltered.
      t.filtered = false;
      throw;
    }
    t.First();
  } else {
    t.filtered = filtered;
  }
}

bool TTable::Filtered() const { return impl_->filtered; }

std::optional<std::uint8_t> TTable::UnknownLanguageDriver() const {
  // The byte is known only after an open, so asking a closed table throws.
  impl_->RequireActive();
  return impl_->unknownLanguageDriver;
}

}  // namespace tables
