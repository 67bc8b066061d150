// The exchange document rules: groups, records, positions, the skip test,
// the cleaning of a field, and the writing of groups and fields.
#include "exchange/exchange_document.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace exchange {
namespace {

using ::testing::HasSubstr;

// Wraps the given groups in SERVICIO and BLOQUE_DATOS under a UTF-8 declaration, so each test
// writes only the grupo_datos elements it cares about.
XmlDocument Inline(const std::string& groups) {
  return XmlDocument::Parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SERVICIO><BLOQUE_DATOS>" + groups +
                                "</BLOQUE_DATOS></SERVICIO>\n",
                            "inline.xml");
}

// Position 0 of every record of the group, joined by commas.
std::string FirstPositions(const XmlDocument& doc, std::string_view seq) {
  // A group that is missing yields an empty string, and so does a record with no dato; matching
  // groups give values like "1A,1B,2A", in selection order.
  std::string joined;
  for (const XmlNode& record : SelectRecords(doc, seq)) {
    joined += (joined.empty() ? "" : ",") + Record(record).Position(0);
  }
  return joined;
}

// Only the three dato elements that are direct children count: the nested group's dato, the
// comment and the other element are all skipped when positions are numbered.
TEST(ExchangePositions, CountDirectDatoChildrenOnly) {
  const XmlDocument doc = Inline(
      "<grupo_datos seq=\"EMPLEADOS\" registros=\"1\"><grupo_datos seq=\"PROFESOR_1\">"
      "<dato nombre_dato=\"X_EMPLEADO\">1234567</dato>"
      "<grupo_datos seq=\"ANIDADO\"><dato>no cuenta</dato></grupo_datos>"
      "<!-- comentario --><otro>tampoco</otro>"
      "<dato>01/09/2026</dato>"
      "<dato nombre_dato=\"MAL_ESCRITO\">Ingl\xC3\xA9s P.E.S.</dato>"
      "</grupo_datos></grupo_datos>");
  const std::vector<XmlNode> records = SelectRecords(doc, "EMPLEADOS");
  ASSERT_EQ(records.size(), 1u);
  const Record record(records[0]);
  EXPECT_EQ(record.DatoCount(), 3u);
  EXPECT_TRUE(record.IsUsable());
  EXPECT_EQ(record.Position(0), "1234567");
  EXPECT_EQ(record.Position(1), "01/09/2026");
  // The UTF-8 é in the document comes back as the single byte \xE9, so values are handed out one
  // byte per character.
  EXPECT_EQ(record.Position(2), "Ingl\xE9s P.E.S.");
  // A position past the last dato reads as empty rather than failing, even one far out of range.
  EXPECT_EQ(record.Position(3), "");  // a position the record lacks
  EXPECT_EQ(record.Position(1000), "");
}

// Positions follow the order of the dato elements, not their nombre_dato, so swapping the elements
// swaps the values.
TEST(ExchangePositions, SwappingDatoElementsSwapsTheValues) {
  const XmlDocument doc = Inline(
      "<grupo_datos seq=\"DEPENDENCIAS\"><grupo_datos>"
      "<dato nombre_dato=\"D_DEPENDENCIA\">Aula 1.4</dato><dato nombre_dato=\"X_DEPENDENCIA\">12631</dato>"
      "</grupo_datos></grupo_datos>");
  const Record record(SelectRecords(doc, "DEPENDENCIAS").at(0));
  EXPECT_EQ(record.Position(0), "Aula 1.4");
  EXPECT_EQ(record.Position(1), "12631");
}

// Records 1 to 3 have at most one direct dato (the nested one in the third does not count); the
// fourth is usable because an empty <dato/> still counts, and it reads as "".
TEST(ExchangeRecords, FewerThanTwoDatoChildrenIsNotUsable) {
  const XmlDocument doc = Inline(
      "<grupo_datos seq=\"MATERIAS\">"
      "<grupo_datos><dato>100323</dato></grupo_datos>"
      "<grupo_datos></grupo_datos>"
      "<grupo_datos><dato>100323</dato><grupo_datos><dato>x</dato></grupo_datos></grupo_datos>"
      "<grupo_datos><dato>100323</dato><dato/></grupo_datos>"
      "</grupo_datos>");
  const std::vector<XmlNode> records = SelectRecords(doc, "MATERIAS");
  ASSERT_EQ(records.size(), 4u);
  const bool usable[] = {false, false, false, true};
  for (std::size_t i = 0; i < records.size(); ++i) EXPECT_EQ(Record(records[i]).IsUsable(), usable[i]) << i;
  EXPECT_EQ(Record(records[3]).Position(1), "");
}

// seq must match exactly: "Materias" and "MATERIAS " (trailing blank) are both missed by
// "MATERIAS".
TEST(ExchangeRecords, SeqMatchesWithLetterCase) {
  const XmlDocument doc = Inline(
      "<grupo_datos seq=\"Materias\"><grupo_datos><dato>1</dato><dato>2</dato></grupo_datos></grupo_datos>"
      "<grupo_datos seq=\"MATERIAS \"><grupo_datos><dato>3</dato><dato>4</dato></grupo_datos></grupo_datos>");
  EXPECT_TRUE(SelectRecords(doc, "MATERIAS").empty());
  EXPECT_EQ(FirstPositions(doc, "Materias"), "1");
}

// Records of every group with the same seq come one after another in document order, so the two
// UNIDADES groups give 1A, 1B, then 2A.
TEST(ExchangeRecords, GroupsWithTheSameSeqAreReadInDocumentOrder) {
  const XmlDocument doc = Inline(
      "<grupo_datos seq=\"UNIDADES\"><grupo_datos><dato>1A</dato></grupo_datos>"
      "<grupo_datos><dato>1B</dato></grupo_datos></grupo_datos>"
      "<grupo_datos seq=\"MATERIAS\"><grupo_datos><dato>LENG</dato></grupo_datos></grupo_datos>"
      "<grupo_datos seq=\"UNIDADES\"><grupo_datos><dato>2A</dato></grupo_datos></grupo_datos>");
  EXPECT_EQ(FirstPositions(doc, "UNIDADES"), "1A,1B,2A");
  EXPECT_EQ(FirstPositions(doc, "NO_ESTA"), "");
}

// Records are looked up by group name once the groups are known; a change to
// the document (a new group, a group renamed, a record added) is seen by the
// next selection.
TEST(ExchangeRecords, SelectionFollowsChangesToTheDocument) {
  XmlDocument doc = Inline(
      "<grupo_datos seq=\"MATERIAS\"><grupo_datos><dato>LENG</dato></grupo_datos></grupo_datos>"
      "<grupo_datos seq=\"UNIDADES\"><grupo_datos><dato>1A</dato></grupo_datos></grupo_datos>");
  ASSERT_EQ(FirstPositions(doc, "MATERIAS"), "LENG");
  ASSERT_EQ(FirstPositions(doc, "UNIDADES"), "1A");

  const XmlNode block = doc.DocumentElement().SelectSingleNode("BLOQUE_DATOS");
  // The new MATERIAS group is appended after UNIDADES, so its record comes last: LENG,MATE.
  AppendDato(doc, AppendGroup(doc, AppendGroup(doc, block, "MATERIAS"), "MATERIA_2"), "X", "MATE");
  EXPECT_EQ(FirstPositions(doc, "MATERIAS"), "LENG,MATE") << "a group added";

  // Group 1 is the UNIDADES group; once renamed it sits between the two MATERIAS groups, giving
  // LENG,1A,MATE, and UNIDADES is left with nothing.
  SelectGroups(doc).at(1).SetAttribute("seq", "MATERIAS");
  EXPECT_EQ(FirstPositions(doc, "MATERIAS"), "LENG,1A,MATE") << "a group renamed";
  EXPECT_EQ(FirstPositions(doc, "UNIDADES"), "") << "a group renamed";

  // The record is appended to the first group after LENG, so it appears before 1A:
  // LENG,FIS,1A,MATE.
  AppendDato(doc, AppendGroup(doc, SelectGroups(doc).at(0), "MATERIA_3"), "X", "FIS");
  EXPECT_EQ(FirstPositions(doc, "MATERIAS"), "LENG,FIS,1A,MATE") << "a record added";
}

// Record works on a group too and counts that group's own dato children; a document whose root is
// not SERVICIO has no groups at all.
TEST(ExchangeGroups, AreEveryGroupWithItsOwnDatos) {
  const XmlDocument doc = Inline(
      "<grupo_datos seq=\"ANNO_ACADEMICO\"><dato>2026</dato><dato>15/09/2026</dato><dato>22/06/2027</dato>"
      "</grupo_datos><grupo_datos seq=\"CURSOS_DEL_CENTRO\"/>");
  const std::vector<XmlNode> groups = SelectGroups(doc);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(Record(groups[0]).Position(2), "22/06/2027");
  EXPECT_EQ(Record(groups[1]).DatoCount(), 0u);
  EXPECT_TRUE(SelectGroups(XmlDocument::Parse("<OTRO><BLOQUE_DATOS><grupo_datos/></BLOQUE_DATOS></OTRO>", "x"))
                  .empty());
}

// Blanks and control characters are trimmed only at the ends, while the no-break space stays; º
// becomes the byte \xBA, a character with no single-byte form becomes "?", and text inside markup
// is joined.
TEST(ExchangeCleaning, TrimsBlanksAndControlsButNotTheNoBreakSpace) {
  const struct {
    const char* name;
    const char* xml;
    const char* value;
  } cases[] = {
      {"surrounding blanks", " 100323 ", "100323"},
      {"tabs and line breaks", "\n\t\t100323\r\n\t", "100323"},
      {"character references for controls", "&#9;&#13;&#10;1\xC2\xBA" "A&#13;", "1\xBA" "A"},
      {"blanks inside stay", "  Aula   1.4 ", "Aula   1.4"},
      {"blanks only", " \t\n ", ""},
      {"no text", "", ""},
      {"no-break space kept", "&#160;1\xC2\xBA" "A&#xA0; ", "\xA0" "1\xBA" "A\xA0"},
      {"unmappable character", "\xE2\x98\x83 nieve", "? nieve"},
      {"markup inside", " <b>a</b> b ", "a b"},
  };
  for (const auto& c : cases) {
    const XmlDocument doc = Inline(std::string("<grupo_datos seq=\"G\"><grupo_datos><dato>") + c.xml +
                                   "</dato></grupo_datos></grupo_datos>");
    EXPECT_EQ(Record(SelectRecords(doc, "G").at(0)).Position(0), c.value) << c.name;
  }
}

// Builds a document through the writer, checks the saved bytes, then reads it back through the
// same rules as a received document.
TEST(ExchangeWriting, GroupsAndDatosReadBackByTheRules) {
  XmlDocument doc = XmlDocument::Parse(
      "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<SERVICIO><BLOQUE_DATOS/></SERVICIO>\n", "base.xml");
  const XmlNode block = doc.DocumentElement().SelectSingleNode("BLOQUE_DATOS");
  XmlNode schedules = AppendGroup(doc, block, "HORARIOS_REGULARES");
  // Set to 0 at first and set again to 1 below, once the record is in; the saved text shows only
  // the later value.
  SetRegistros(schedules, 0);
  XmlNode teacher = AppendGroup(doc, schedules, "HORARIO_REGULAR_PROFESOR_1");
  AppendDato(doc, teacher, "X_EMPLEADO", "1234567");
  AppendDato(doc, teacher, "F_TOMAPOS", " 01/09/2026 ");
  XmlNode lesson = AppendGroup(doc, teacher, "ACTIVIDAD_1");
  AppendDato(doc, lesson, "X_UNIDAD", "");
  AppendDato(doc, lesson, "D_NOTA", "Ingl\xE9s & \x80");
  SetRegistros(lesson, 2);
  SetRegistros(teacher, 1);
  SetRegistros(schedules, 1);

  // Values are written as given: blanks are kept, an empty value is written as a self-closing
  // dato, & is escaped, and the byte \x80 is written as the character reference in the expected
  // text.
  const std::string saved = doc.ToBytes();
  EXPECT_THAT(saved, HasSubstr("<grupo_datos seq=\"HORARIOS_REGULARES\" registros=\"1\">"
                               "<grupo_datos seq=\"HORARIO_REGULAR_PROFESOR_1\" registros=\"1\">"
                               "<dato nombre_dato=\"X_EMPLEADO\">1234567</dato>"
                               "<dato nombre_dato=\"F_TOMAPOS\"> 01/09/2026 </dato>"
                               "<grupo_datos seq=\"ACTIVIDAD_1\" registros=\"2\">"
                               "<dato nombre_dato=\"X_UNIDAD\"/>"
                               "<dato nombre_dato=\"D_NOTA\">Ingl\xE9s &amp; &#8364;</dato>"));

  const XmlDocument reread = XmlDocument::Parse(saved, "resultado.xml");
  const std::vector<XmlNode> teachers = SelectRecords(reread, "HORARIOS_REGULARES");
  ASSERT_EQ(teachers.size(), 1u);
  EXPECT_EQ(teachers[0].Attribute("seq"), "HORARIO_REGULAR_PROFESOR_1");
  const Record teacherRecord(teachers[0]);
  EXPECT_EQ(teacherRecord.DatoCount(), 2u);
  // The blanks written around the date are trimmed on reading.
  EXPECT_EQ(teacherRecord.Position(1), "01/09/2026");
  const Record lessonRecord(teachers[0].SelectSingleNode("grupo_datos"));
  EXPECT_EQ(lessonRecord.Position(0), "");
  // Reading the reference back restores the byte \x80, so the value survives the round trip
  // unchanged.
  EXPECT_EQ(lessonRecord.Position(1), "Ingl\xE9s & \x80");
}

}  // namespace
}  // namespace exchange
