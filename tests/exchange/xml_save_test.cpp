// Saving: the template's declaration, encoding and layout survive, and the
// target is replaced whole or not at all.
#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#endif

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "common/read_only_folder.h"
#include "common/scratch_folder.h"
#include "exchange/xml_document.h"

namespace exchange {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A Latin-1 declaration, indentation, attributes on the root and a non-ASCII byte; the saving
// tests expect all of this back unchanged around anything appended.
const std::string kLatin1Template =
    "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n"
    "<SERVICIO modulo=\"HORARIOS\" tipo=\"I\" autor=\"IES Ejemplo\">\n"
    "  <BLOQUE_DATOS>\n"
    "    <grupo_datos seq=\"ANNO_ACADEMICO\">\n"
    "      <dato nombre_dato=\"C_ANNO\">2026</dato>\n"
    "      <dato nombre_dato=\"D_CENTRO\">Jard\xEDn</dato>\n"
    "    </grupo_datos>\n"
    "  </BLOQUE_DATOS>\n"
    "</SERVICIO>\n";

// Appends <grupo_datos seq="..."><dato>value</dato></grupo_datos> to BLOQUE_DATOS.
void AppendValue(XmlDocument& doc, const std::string& seq, const std::string& value) {
  XmlNode group = doc.CreateElement("grupo_datos");
  group.SetAttribute("seq", seq);
  XmlNode dato = doc.CreateElement("dato");
  dato.SetText(value);
  group.AppendChild(dato);
  // The group goes last in BLOQUE_DATOS, after the template's own groups, which is where the
  // expected bytes insert it.
  doc.DocumentElement().SelectSingleNode("BLOQUE_DATOS").AppendChild(group);
}

TEST(XmlSave, KeepsTheTemplateAndWritesWhatLatin1LacksAsReferences) {
  XmlDocument doc = XmlDocument::Parse(kLatin1Template, "base.xml");
  AppendValue(doc, "G", "\x80 \xE9 \x9C");
  std::string expected = kLatin1Template;
  // The group is inserted just before the closing tag with no line break or indentation, so the
  // writer adds no layout of its own; é stays a Latin-1 byte while the two bytes Latin-1 cannot
  // hold become numeric references.
  expected.insert(expected.find("</BLOQUE_DATOS>"),
                  "<grupo_datos seq=\"G\"><dato>&#8364; \xE9 &#339;</dato></grupo_datos>");
  EXPECT_EQ(doc.ToBytes(), expected);
}

TEST(XmlSave, EachEncodingWritesItsOwnBytes) {
  const struct {
    const char* name;
    std::string declaration;
    std::string euroAndE;
  } cases[] = {
      {"windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n", "\x80\xE9"},
      {"UTF-8 declared", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", "\xE2\x82\xAC\xC3\xA9"},
      {"no declaration", "", "\xE2\x82\xAC\xC3\xA9"},
  };
  for (const auto& c : cases) {
    XmlDocument doc = XmlDocument::Parse(c.declaration + "<SERVICIO><BLOQUE_DATOS/></SERVICIO>", c.name);
    AppendValue(doc, "G", "\x80\xE9");
    const std::string saved = doc.ToBytes();
    // A document with no declaration is saved with a UTF-8 one; any other must keep its
    // declaration byte for byte.
    const std::string declaration =
        c.declaration.empty() ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" : c.declaration;
    EXPECT_EQ(saved.substr(0, declaration.size()), declaration) << c.name;
    EXPECT_THAT(saved, HasSubstr("<dato>" + c.euroAndE + "</dato>")) << c.name;
    // Parsing the saved bytes again must give back the original Windows-1252 value, so each
    // encoding loses nothing.
    EXPECT_EQ(XmlDocument::Parse(saved, c.name).SelectNodes("/SERVICIO/BLOQUE_DATOS/grupo_datos")[0].Text(),
              "\x80\xE9")
        << c.name;
  }
}

TEST(XmlSave, ReplacesTheTargetAndLeavesNoTemporaryFile) {
  ScratchFolder folder;
  const auto target = folder.Write("ResultadoOrvanoHorarios.xml", "contenido anterior");
  XmlDocument doc = XmlDocument::Parse(kLatin1Template, "base.xml");
  AppendValue(doc, "G", "nuevo");
  doc.Save(target);
  EXPECT_EQ(ReadBytes(target), doc.ToBytes());
  // Only the target remains in the folder, so the temporary file used for the replacement has been
  // renamed or removed.
  EXPECT_THAT(folder.Entries(), ElementsAre("ResultadoOrvanoHorarios.xml"));

  const auto fresh = folder.path() / "nuevo.xml";
  doc.Save(fresh);
  // Saving to a name that does not yet exist creates it, and reloading it gives the same bytes.
  EXPECT_EQ(XmlDocument::Load(fresh).ToBytes(), doc.ToBytes());
  EXPECT_THAT(folder.Entries(), ElementsAre("ResultadoOrvanoHorarios.xml", "nuevo.xml"));
}

// Returns "(saved)" when Save throws nothing; only UserError is turned into text.
std::string SaveErrorOf(const XmlDocument& doc, const std::filesystem::path& target) {
  try {
    doc.Save(target);
  } catch (const UserError& e) {
    return e.what();
  }
  return "(saved)";
}

TEST(XmlSave, TargetThatIsAFolderIsAnErrorAndNothingChanges) {
  ScratchFolder folder;
  const auto target = folder.path() / "carpeta.xml";
  std::filesystem::create_directory(target);
  const auto inside = folder.Write("carpeta.xml/dentro.txt", "intacto");
  const XmlDocument doc = XmlDocument::Parse(kLatin1Template, "base.xml");
  EXPECT_THAT(SaveErrorOf(doc, target), HasSubstr("«" + target.string() + "»"));
  EXPECT_EQ(ReadBytes(inside), "intacto");
  // A directory at the target path is neither removed nor replaced: the file inside keeps its
  // bytes and no temporary file is left next to it.
  EXPECT_THAT(folder.Entries(), ElementsAre("carpeta.xml"));
}

TEST(XmlSave, MissingFolderIsAnError) {
  ScratchFolder folder;
  const auto target = folder.path() / "no_existe" / "salida.xml";
  const XmlDocument doc = XmlDocument::Parse(kLatin1Template, "base.xml");
  EXPECT_THAT(SaveErrorOf(doc, target), HasSubstr("«" + target.string() + "»"));
  // With no parent folder nothing is created at all, not even a temporary file.
  EXPECT_THAT(folder.Entries(), ElementsAre());
}

TEST(XmlSave, ReadOnlyFolderIsAnErrorAndTheOldFileStays) {
  ScratchFolder folder;
  const auto target = folder.Write("salida.xml", "contenido anterior");
  const XmlDocument doc = XmlDocument::Parse(kLatin1Template, "base.xml");
  {
    const ReadOnlyFolder readOnly(folder.path());
    // ok() is false where the folder cannot be made read-only, so the test is skipped instead of
    // checking nothing.
    if (!readOnly.ok()) GTEST_SKIP() << "no way to make a folder read-only here";
    EXPECT_THAT(SaveErrorOf(doc, target), HasSubstr("«" + target.string() + "»"));
  }
  // The folder's rights are given back when readOnly leaves its scope, before the old file is
  // read.
  EXPECT_EQ(ReadBytes(target), "contenido anterior");
  EXPECT_THAT(folder.Entries(), ElementsAre("salida.xml"));
}

#ifndef _WIN32
// Limits the size of files this process may write, so that writing the
// temporary file fails half-way whatever the user's rights.
class FileSizeLimit {
 public:
  // Writing past RLIMIT_FSIZE sends SIGXFSZ, whose default action ends the process; ignoring it
  // makes the write fail with an error instead. The old handler is kept so the destructor can put
  // it back.
  explicit FileSizeLimit(rlim_t bytes) : oldHandler_(std::signal(SIGXFSZ, SIG_IGN)) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limited = old_;
    // Only the soft limit is lowered, so it can be raised back without extra rights.
    limited.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  // The limit is restored before the handler, so no write can go over it while the default handler
  // is back in place.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }
  // A copy would restore the limit and handler a second time, over whatever was set in between.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*oldHandler_)(int);
};

TEST(XmlSave, WriteFailingHalfWayKeepsTheOldFile) {
  ScratchFolder folder;
  const auto target = folder.Write("salida.xml", "contenido anterior");
  XmlDocument doc = XmlDocument::Parse(kLatin1Template, "base.xml");
  // A 100,000-byte value makes the document far larger than the 4,096-byte limit, so the temporary
  // file is cut off part-way.
  AppendValue(doc, "G", std::string(100000, 'x'));
  std::string error;
  {
    // The limit lasts only for the save; the checks below run with the process's usual limit.
    const FileSizeLimit limit(4096);
    error = SaveErrorOf(doc, target);
  }
  EXPECT_THAT(error, HasSubstr("«" + target.string() + "»"));
  EXPECT_EQ(ReadBytes(target), "contenido anterior");
  // The partial temporary file must be gone, and the old target kept as it was.
  EXPECT_THAT(folder.Entries(), ElementsAre("salida.xml"));
}

#endif  // a file size limit needs POSIX resource limits

}  // namespace
}  // namespace exchange
