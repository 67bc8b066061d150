#include "export/horalia_to_seneca.h"

#include <array>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "session/program_state.h"
#include "session/working_folder_lock.h"
#include "exchange/exchange_document.h"
#include "exchange/xml_writer.h"
#include "export/activity_record.h"
#include "export/lesson_lookups.h"
#include "export/run_accounting.h"
#include "export/upload_check.h"
#include "tables/table.h"
#include "tables/tables_in_use.h"
#include "tables/working_folder.h"
#include "tables/working_tables.h"
#include "files/file_io.h"

namespace exporting {
namespace {

constexpr const char* kFaltaCursoAcad =
    "ATENCIÓN Falta un Fich. Temporal. Transforme de nuevo de Séneca a Horalia";

void AddNotices(ExportSummary& summary, const std::vector<std::string>& notices) {
  summary.Notices.insert(summary.Notices.end(), notices.begin(), notices.end());
}

// The six main-window components the run reads, opened in this order before
// the first teacher and closed in the same order after the last. A run that
// ends on an error closes them too: an open component holds its table
// exclusively, which would lock Horalia out of it until the program ends.
class RunComponents {
 public:
  explicit RunComponents(tables::MainWindowTables& components) : components_(components) {}
  ~RunComponents() {
    if (!closed_) components_.CloseAll();
  }
  RunComponents(const RunComponents&) = delete;
  RunComponents& operator=(const RunComponents&) = delete;

  // The tables of the six, as the run will hold them.
  std::vector<tables::TableUse> Uses() const {
    std::vector<tables::TableUse> uses;
    for (const tables::TTable* table : InRunOrder()) {
      uses.push_back({TableNameOf(*table), table->Exclusive() ? files::Hold::kExclusive : files::Hold::kShared});
    }
    return uses;
  }
  // Opens the six; a table in a code page we do not know is noted.
  void OpenAll(ExportSummary& summary) {
    for (tables::TTable* table : InRunOrder()) {
      table->SetActive(true);
      AddNotices(summary, CodePageNotices(*table, TableNameOf(*table)));
    }
  }
  void CloseAll() {
    for (tables::TTable* table : InRunOrder()) table->SetActive(false);
    closed_ = true;
  }

 private:
  std::array<tables::TTable*, 6> InRunOrder() const {
    return {&components_.wwTableSoluc,  &components_.wwTableGrupos, &components_.wwTableProfesor,
            &components_.wwTableAulas,  &components_.wwTableNomAsg, &components_.wwTableTramos};
  }

  // "SOLUC" for the component bound to SOLUC.DBF.
  static std::string TableNameOf(const tables::TTable& table) {
    return files::PathText(files::PathFromText(table.TableName()).stem());
  }

  tables::MainWindowTables& components_;
  bool closed_ = false;
};

// F_INICIO and F_FIN of the first CURSOACAD record, read through a table of
// the run's own. An empty CURSOACAD gives empty dates, which the summary
// reports: an interrupted Séneca-to-Horalia run leaves CURSOACAD so.
CourseDates ReadCourseDates(const std::filesystem::path& workingFolder, ExportSummary& summary) {
  tables::TTable cursoAcad;
  tables::BindWorkingTable(cursoAcad, workingFolder, "CURSOACAD");
  cursoAcad.SetActive(true);
  cursoAcad.First();
  CourseDates dates;
  const bool hasRecord = !cursoAcad.Eof();
  if (hasRecord) {
    dates.Inicio = cursoAcad.FieldByName("F_INICIO").AsString();
    dates.Fin = cursoAcad.FieldByName("F_FIN").AsString();
  }
  AddNotices(summary, CodePageNotices(cursoAcad, "CURSOACAD"));
  AddNotices(summary, CourseDatesNotices(hasRecord, dates));
  cursoAcad.SetActive(false);
  return dates;
}

// The template loaded into a new DocXML, and its BLOQUE_DATOS. A template that
// is missing, cannot be read, is not well formed, or has no BLOQUE_DATOS right
// under its root cannot carry the output: the run ends with an error naming it.
exchange::XmlNode LoadTemplate(ProgramState& state, const std::filesystem::path& templateFile) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(templateFile, ec);
  const std::string shown = files::Quoted(files::PathText(ec ? templateFile : absolute));
  if (!std::filesystem::exists(templateFile, ec)) {
    throw UserError("No se encuentra la plantilla del documento para Séneca " + shown +
                    ". Copie base.xml en esa carpeta y repita la transformación.");
  }
  state.DocXML = std::make_unique<exchange::XmlDocument>();
  try {
    *state.DocXML = exchange::XmlDocument::Load(templateFile);
  } catch (const UserError& e) {
    throw UserError("La plantilla del documento para Séneca " + shown + " no sirve. " + e.what());
  }
  const exchange::XmlNode root = state.DocXML->DocumentElement();
  const exchange::XmlNode bloque = root ? root.SelectSingleNode("BLOQUE_DATOS") : exchange::XmlNode();
  if (!bloque) {
    throw UserError("La plantilla del documento para Séneca " + shown +
                    " no tiene el elemento BLOQUE_DATOS directamente bajo su elemento raíz" +
                    (root ? " <" + root.Name() + ">" : std::string()) +
                    ", y sin él no puede llevar los horarios. Use un base.xml con ese elemento y "
                    "repita la transformación.");
  }
  return bloque;
}

// One HORARIO_REGULAR_PROFESOR_n group per PROFT record, in record order,
// each holding the activities of the SOLUC lessons filtered to its code. A
// teacher's group is gathered whole before it is written out, since its
// count of activities goes in its start tag: a teacher's lessons are few.
void WriteTeachers(tables::MainWindowTables& components, exchange::XmlWriter& out, ActivityWriter& activities,
                   ExportSummary& summary) {
  tables::TTable& profesor = components.wwTableProfesor;
  tables::TTable& soluc = components.wwTableSoluc;
  exchange::XmlWriter teacher = out.Buffer();

  long teacherNumber = 1;
  for (profesor.First(); !profesor.Eof(); profesor.Next()) {
    const std::string seq = "HORARIO_REGULAR_PROFESOR_" + std::to_string(teacherNumber);
    ++teacherNumber;
    exchange::WriteDato(teacher, "X_EMPLEADO", profesor.FieldByName("X_EMPLEADO").AsString());
    exchange::WriteDato(teacher, "F_TOMAPOS", profesor.FieldByName("F_TOMAPOS").AsString());

    const std::string code = profesor.FieldByName("ABREV").AsString();
    soluc.SetFiltered(false);
    soluc.SetFilter("PROF= " + tables::QuotedStr(code));
    soluc.SetFiltered(true);
    long activityNumber = 1;
    for (; !soluc.Eof(); soluc.Next()) activities.WriteLesson(soluc, teacher, activityNumber);

    exchange::WriteGroupStart(out, seq, activityNumber - 1);
    out.Encoded(teacher.Take());
    exchange::WriteGroupEnd(out);
  }
  summary.Teachers = teacherNumber - 1;
}

// The regular timetables group, whose count of teacher groups goes in its
// start tag: PROFT is counted before its teachers are written. The six
// components hold their tables exclusively, so the count cannot change.
void WriteRegularTimetables(tables::MainWindowTables& components, exchange::XmlWriter& out,
                            ActivityWriter& activities, ExportSummary& summary) {
  const long teachers = static_cast<long>(components.wwTableProfesor.RecordCount());
  exchange::WriteGroupStart(out, "HORARIOS_REGULARES", teachers, teachers == 0);
  WriteTeachers(components, out, activities, summary);
  if (summary.Teachers != teachers) {
    throw UserError("La tabla PROFT ha cambiado mientras se escribían sus profesores. Cierre los programas que "
                    "la usen y repita la transformación.");
  }
  if (teachers > 0) exchange::WriteGroupEnd(out);
}

}  // namespace

std::filesystem::path OutputPathFor(const std::filesystem::path& archivoXML) {
  // Joined as paths, not as narrow text: on Windows that would pass the name
  // through the ANSI code page.
  std::filesystem::path name = "ResultadoOrvano";
  name += archivoXML.filename();
  return archivoXML.parent_path() / name;
}

ExportSummary RunHoraliaToSeneca(ProgramState& state, const std::filesystem::path& templateFile) {
  // Held to the end of the run: a Séneca-to-Horalia run on the same folder
  // must not rebuild the tables while this one reads them.
  const session::WorkingFolderLock lock(state.WorkingFolder(), session::WorkingFolderLock::Use::kReadTables);

  // CURSOACAD is the mark that a Séneca-to-Horalia run filled the working
  // folder; without it there is nothing to translate Horalia's codes with.
  std::error_code ec;
  if (!std::filesystem::exists(tables::TableFile(state.WorkingFolder(), "CURSOACAD.DBF"), ec)) {
    throw UserError(kFaltaCursoAcad);
  }
  // Every table the run reads must be free before it reads the first: the
  // six components open theirs exclusively, CURSOACAD is only read.
  RunComponents components(state.Tables);
  std::vector<tables::TableUse> uses = components.Uses();
  uses.insert(uses.begin(), {"CURSOACAD", files::Hold::kShared});
  tables::RequireTablesNotInUse(state.WorkingFolder(), uses);
  ExportSummary summary;
  CourseDates dates = ReadCourseDates(state.WorkingFolder(), summary);

  const Hourglass hourglass(state.Ui());
  const exchange::XmlNode bloque = LoadTemplate(state, templateFile);

  components.OpenAll(summary);
  LessonLookups lookups(state.Tables);
  ActivityWriter activities(lookups, std::move(dates), summary);
  // The output goes to disk as it is made, the regular timetables group as
  // the last child of BLOQUE_DATOS; it takes the place of an earlier output
  // only once complete.
  summary.Output = OutputPathFor(files::PathFromText(state.ArchivoXML));
  state.DocXML->SaveWithChildren(summary.Output, bloque, [&](exchange::XmlWriter& out) {
    WriteRegularTimetables(state.Tables, out, activities, summary);
    summary.Problems =
        CheckLessonsBeforeUpload(state.Tables.wwTableSoluc, state.Tables.wwTableProfesor, lookups);
    components.CloseAll();
  });
  state.CodigoResultado = 1;
  return summary;
}

}  // namespace exporting
