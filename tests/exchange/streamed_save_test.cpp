// A document saved while its new groups are still being made: the same bytes
// as the document built whole in memory and then saved, in every encoding the
// writer knows; the bytes reach the disk as they are made, yet an error
// before the end leaves the old file whole and no temporary file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/scratch_folder.h"
#include "exchange/exchange_document.h"
#include "exchange/xml_document.h"
#include "exchange/xml_writer.h"

namespace exchange {
namespace {

using ::testing::ElementsAre;

// Values a working table may hold: Windows-1252 letters the encodings lack
// (€, œ), one they all share (é), markup characters, line ends, a control
// character no XML can carry, a byte Windows-1252 leaves undefined, nothing.
const std::vector<std::string> kAwkwardValues = {
    "\x80 \xE9 \x9C", "<a & b>", "l\xEDnea\r\notra", "\x01" "c\xF3" "digo", "\x81", "", "  1001  "};

// One teacher-like group holding a field per value and an activity-like group
// without registros; then a group with no content at all.
struct Content {
  std::function<void(const std::string& seq, std::optional<long> registros, bool empty)> start;
  std::function<void()> end;
  std::function<void(const std::string& name, const std::string& value)> dato;
};

void MakeGroups(const Content& c) {
  c.start("HORARIO_REGULAR_PROFESOR_1", 1, false);
  for (std::size_t i = 0; i < kAwkwardValues.size(); ++i) c.dato("V" + std::to_string(i), kAwkwardValues[i]);
  c.start("ACTIVIDAD_1", std::nullopt, false);
  c.dato("X_ACTIVIDAD", "1");
  c.end();
  c.end();
  c.start("HORARIO_REGULAR_PROFESOR_2", 0, true);
}

// The groups appended to the tree, then the document written whole.
std::string BuiltInMemory(const std::string& templateBytes) {
  XmlDocument doc = XmlDocument::Parse(templateBytes, "base.xml");
  std::vector<XmlNode> open{doc.DocumentElement().SelectSingleNode("BLOQUE_DATOS")};
  MakeGroups({[&](const std::string& seq, std::optional<long> registros, bool empty) {
                XmlNode group = AppendGroup(doc, open.back(), seq);
                if (registros) SetRegistros(group, *registros);
                if (!empty) open.push_back(group);
              },
              [&] { open.pop_back(); },
              [&](const std::string& name, const std::string& value) { AppendDato(doc, open.back(), name, value); }});
  return doc.ToBytes();
}

// The same groups written as they are made, straight to the file.
std::string Streamed(const std::string& templateBytes, const std::filesystem::path& target) {
  const XmlDocument doc = XmlDocument::Parse(templateBytes, "base.xml");
  doc.SaveWithChildren(target, doc.DocumentElement().SelectSingleNode("BLOQUE_DATOS"), [](XmlWriter& out) {
    MakeGroups({[&](const std::string& seq, std::optional<long> registros, bool empty) {
                  WriteGroupStart(out, seq, registros, empty);
                },
                [&] { WriteGroupEnd(out); },
                [&](const std::string& name, const std::string& value) { WriteDato(out, name, value); }});
  });
  return ReadBytes(target);
}

TEST(StreamedSave, WritesTheBytesOfTheDocumentBuiltWhole) {
  const std::string around =
      "<!-- plantilla -->\n"
      "<SERVICIO modulo=\"HORARIOS\" autor=\"Jard\xC3\xADn\">\n"
      "  <?aviso revisar?>\n"
      "  <BLOQUE_DATOS>\n"
      "    <grupo_datos seq=\"ANNO_ACADEMICO\"><dato nombre_dato=\"C_ANNO\">2026</dato></grupo_datos>\n"
      "  </BLOQUE_DATOS>\n"
      "  <PIE><![CDATA[fin]]></PIE>\n"
      "</SERVICIO>\n";
  const struct {
    const char* name;
    std::string templateBytes;  // UTF-8 unless its declaration says otherwise
  } cases[] = {
      {"ISO-8859-1", "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<SERVICIO><BLOQUE_DATOS>"
                     "<grupo_datos seq=\"A\"/></BLOQUE_DATOS><PIE/></SERVICIO>"},
      {"windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<SERVICIO><BLOQUE_DATOS>"
                       "</BLOQUE_DATOS></SERVICIO>"},
      {"ISO-8859-15", "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>\n<SERVICIO><BLOQUE_DATOS/></SERVICIO>"},
      {"US-ASCII", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n<SERVICIO><BLOQUE_DATOS/></SERVICIO>"},
      {"UTF-8 with comment, instruction and a node after", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + around},
      {"no declaration", around},
      {"BLOQUE_DATOS empty in the template", "<SERVICIO><BLOQUE_DATOS/><PIE/></SERVICIO>"},
  };
  for (const auto& c : cases) {
    ScratchFolder folder;
    EXPECT_EQ(Streamed(c.templateBytes, folder.path() / "salida.xml"), BuiltInMemory(c.templateBytes)) << c.name;
  }
}

TEST(StreamedSave, BytesReachTheDiskAsMadeAndAnErrorLeavesTheOldFile) {
  ScratchFolder folder;
  const auto target = folder.Write("salida.xml", "contenido anterior");
  const XmlDocument doc = XmlDocument::Parse("<SERVICIO><BLOQUE_DATOS/></SERVICIO>", "base.xml");
  std::uintmax_t writtenBeforeTheError = 0;

  try {
    doc.SaveWithChildren(target, doc.DocumentElement().SelectSingleNode("BLOQUE_DATOS"), [&](XmlWriter& out) {
      for (int i = 0; i < 20000; ++i) WriteDato(out, "X_EMPLEADO", "valor de un campo " + std::to_string(i));
      for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        if (entry.path() != target) writtenBeforeTheError = entry.file_size();
      }
      throw UserError("la tabla SOLUC no se puede leer");
    });
    ADD_FAILURE() << "the save completed";
  } catch (const UserError& e) {
    EXPECT_STREQ(e.what(), "la tabla SOLUC no se puede leer");
  }

  EXPECT_GT(writtenBeforeTheError, 100000u) << "the groups made so far wait on the disk, not in memory";
  EXPECT_EQ(ReadBytes(target), "contenido anterior");
  EXPECT_THAT(folder.Entries(), ElementsAre("salida.xml"));
}

}  // namespace
}  // namespace exchange
