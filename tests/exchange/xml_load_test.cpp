// Loading exchange documents: encodings, documents that are not well-formed,
// files that cannot be read, and documents that try to reach outside
// themselves or to expand without measure.
#ifndef _WIN32
#include <unistd.h>
#endif

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "exchange/exchange_document.h"
#include "common/scratch_folder.h"
#include "common/tripwire.h"
#include "exchange/xml_document.h"

namespace exchange {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

// Windows' XML service refuses every document type declaration, and with it
// every entity a document could define; the other systems read internal
// entities (within bounds) and let external ones stand for nothing.
#ifdef _WIN32
constexpr bool kDocumentTypesRead = false;
#else
// Non-Windows builds read the internal subset, so the entity tests below expect either loaded
// documents or entity-specific errors there, and a plain refusal only on Windows.
constexpr bool kDocumentTypesRead = true;
#endif
// Windows' XML service under Wine reports no line and column for any error.
#ifdef _WIN32
constexpr bool kErrorsLocated = false;
#else
// When false, the tests match an empty substring in place of the "(línea N, columna" fragment, and
// every message contains an empty substring, so only the file name and reason are checked.
constexpr bool kErrorsLocated = true;
#endif

// Returns the UserError text, or "(loaded)" when Load throws nothing; an exception of any other
// type escapes to the test and fails it.
std::string LoadErrorOf(const std::filesystem::path& file) {
  try {
    XmlDocument::Load(file);
  } catch (const UserError& e) {
    return e.what();
  }
  return "(loaded)";
}

// The in-memory twin of LoadErrorOf; the name is only what the message quotes, so tests that do
// not check it can leave the default.
std::string ParseErrorOf(std::string_view bytes, std::string_view name = "prueba.xml") {
  try {
    XmlDocument::Parse(bytes, name);
  } catch (const UserError& e) {
    return e.what();
  }
  return "(loaded)";
}

// Latin-1, UTF-8 and Windows-1252 files holding the same subject must all give one identical
// string at position 2 of the single MATERIAS record, which shows the loaded text is Windows-1252
// bytes whatever the source encoding.
TEST(XmlLoad, TheThreeEncodingsGiveTheSameWindows1252Bytes) {
  const char* files[] = {"encoding_latin1.xml", "encoding_utf8.xml", "encoding_cp1252.xml"};
  for (const char* name : files) {
    const XmlDocument doc = XmlDocument::Load(std::string(TEST_DATA_DIR) + "/" + name);
    const std::vector<XmlNode> records = SelectRecords(doc, "MATERIAS");
    ASSERT_EQ(records.size(), 1u) << name;
    EXPECT_EQ(Record(records[0]).Position(2), "Ingl\xE9s \x96 1\xBA" "A \xD1" "and\xFA \x80") << name;
  }
}

// Bytes 0x80 to 0x9F are control characters in ISO-8859-1 but letters in Windows-1252; the loader
// keeps them as they are rather than refusing the document or mapping them elsewhere.
TEST(XmlLoad, Latin1DeclaredWithWindows1252BytesKeepsThem) {
  const XmlDocument doc = XmlDocument::Parse(
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<SERVICIO>\x93" "Aula\x94 \x80</SERVICIO>", "mal.xml");
  EXPECT_EQ(doc.DocumentElement().Text(), "\x93" "Aula\x94 \x80");
}

TEST(XmlLoad, UnknownDeclaredEncodingIsNamed) {
  const std::string message =
      ParseErrorOf("<?xml version=\"1.0\" encoding=\"klingon-8\"?>\n<SERVICIO/>", "horarios.xml");
  // The message must quote the file in «», use the word codificación and repeat the unknown
  // encoding name exactly as declared.
  EXPECT_THAT(message, AllOf(HasSubstr("«horarios.xml»"), HasSubstr("codificación"), HasSubstr("klingon-8")));
}

TEST(XmlLoad, NotWellFormedNamesFileLineAndColumn) {
  const struct {
    const char* name;
    std::string bytes;
    const char* where;
  } cases[] = {
      {"unclosed element", "<SERVICIO>\n  <BLOQUE_DATOS>\n</SERVICIO>\n", "(línea 3, columna"},
      {"latin-1 bytes declared UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SERVICIO>Ingl\xE9s</SERVICIO>",
       "(línea 2, columna"},
      {"text after the root", "<SERVICIO/>\nbasura", "(línea 2, columna"},
      {"not XML at all", "C_ANNO;2026\n", "(línea 1, columna 1)"},
      {"cut short", "<?xml version=\"1.0\"?>\n<SERVICIO><BLOQUE_DATOS><grupo_datos seq=\"MAT", "(línea 2, columna"},
  };
  for (const auto& c : cases) {
    EXPECT_THAT(ParseErrorOf(c.bytes, "/home/jefatura/Exportacion.xml"),
                AllOf(HasSubstr("«/home/jefatura/Exportacion.xml» no es un documento XML válido"),
                      HasSubstr(kErrorsLocated ? c.where : "")))
        << c.name;
  }
  // An empty document has no position to report, so its message must instead say the document is
  // empty.
  EXPECT_THAT(ParseErrorOf(""), HasSubstr("vacío"));
}

#ifndef _WIN32
// What users meet most is said in Spanish; libxml2's English text stays only
// for rarer faults. (The Windows service words its own reasons.)
TEST(XmlLoad, CommonFaultsAreSaidInSpanish) {
  // Each reason is a Spanish sentence the loader puts in place of the parser's own text for that
  // fault.
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"cut short", "<SERVICIO>\n<BLOQUE_DATOS>\n<grupo_datos seq=\"MATERIAS\">",
       "termina antes de cerrar el elemento «grupo_datos» (puede estar cortado)"},
      {"mismatched tag", "<SERVICIO><BLOQUE_DATOS></SERVICIO></BLOQUE_DATOS>",
       "el elemento «BLOQUE_DATOS» se cierra con otra etiqueta («SERVICIO»)"},
      {"invalid character", std::string("<SERVICIO>a\x01b</SERVICIO>"), "un carácter que un documento XML no admite"},
      {"wrong encoding", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SERVICIO>Ingl\xE9s</SERVICIO>",
       "no están en la codificación que declara"},
      {"not a document", "C_ANNO;2026\n", "no empieza como un documento XML"},
      {"text after the end", "<SERVICIO/>\nbasura", "hay texto después del final del documento"},
  };
  for (const auto& c : cases) {
    const std::string message = ParseErrorOf(c.bytes);
    EXPECT_THAT(message, HasSubstr(c.reason)) << c.name;
    // Pieces of libxml2's English messages for these same faults; none may survive once the
    // Spanish reason is given.
    for (const char* english : {"Premature", "mismatch", "not proper", "expected", "Extra content", "PCDATA"})
      EXPECT_THAT(message, Not(HasSubstr(english))) << c.name;
  }
}
#endif

// Both a parse failure and an unknown encoding must report only through the UserError; the
// parser's own error output has to be silenced, or the captured stderr would not be empty.
TEST(XmlLoad, ErrorsDoNotReachStderr) {
  testing::internal::CaptureStderr();
  ParseErrorOf("<SERVICIO>");
  ParseErrorOf("<?xml version=\"1.0\" encoding=\"klingon-8\"?><a/>");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Each .xml in the bad folder either loads or throws a UserError naming its full path; any other
// exception fails the test.
TEST(XmlLoad, EveryBadDocumentLoadsOrSaysWhyNamingTheFile) {
  int documents = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(TEST_DATA_DIR) + "/bad")) {
    if (entry.path().extension() != ".xml") continue;
    ++documents;
    try {
      XmlDocument::Load(entry.path());
    } catch (const UserError& e) {
      EXPECT_THAT(e.what(), HasSubstr("«" + entry.path().string() + "»")) << entry.path();
    }
  }
  // Guards against a missing or empty folder, in which the loop above would pass without checking
  // anything.
  EXPECT_GT(documents, 10);
}

TEST(XmlLoad, FileThatCannotBeReadIsNamed) {
  ScratchFolder folder;
  const auto missing = folder.path() / "no_existe.xml";
  // A missing path and a folder given as the file must each get their own reason, "no existe" and
  // "carpeta", not one generic read error.
  EXPECT_THAT(LoadErrorOf(missing), AllOf(HasSubstr("«" + missing.string() + "»"), HasSubstr("no existe")));
  EXPECT_THAT(LoadErrorOf(folder.path()), AllOf(HasSubstr("«" + folder.path().string() + "»"), HasSubstr("carpeta")));
}

#ifndef _WIN32
// Windows has no permission bits to take away.
TEST(XmlLoad, FileWithoutReadPermissionIsNamed) {
  ScratchFolder folder;
  const auto locked = folder.Write("cerrado.xml", "<SERVICIO/>");
  std::filesystem::permissions(locked, std::filesystem::perms::none);
  // A process with rights that read any file can still open a file with no permission bits, so the
  // test is skipped rather than reported as failed.
  if (::access(locked.c_str(), R_OK) == 0) GTEST_SKIP() << "running with rights that read any file";
  EXPECT_THAT(LoadErrorOf(locked), AllOf(HasSubstr("«" + locked.string() + "»"), HasSubstr("permiso")));
}
#endif

// A general and a parameter external entity both point at a readable local file; its text must
// appear nowhere: not in the record, the root's text, or the bytes written back.
TEST(XmlLoad, ExternalEntitiesPointingAtLocalFilesAreNotRead) {
  ScratchFolder folder;
  const auto secret = folder.Write("secreto.txt", "CLAVE-SECRETA");
  const std::string uri = "file://" + secret.string();
  const std::string document = "<?xml version=\"1.0\"?>\n<!DOCTYPE SERVICIO [\n"
                               "  <!ENTITY fuera SYSTEM \"" + uri + "\">\n"
                               "  <!ENTITY % param SYSTEM \"" + uri + "\">\n  %param;\n]>\n"
                               "<SERVICIO><BLOQUE_DATOS><grupo_datos seq=\"G\">"
                               "<dato>&fuera;</dato><dato a=\"x\">b</dato>"
                               "</grupo_datos></BLOQUE_DATOS></SERVICIO>\n";
  const auto file = folder.Write("entidad.xml", document);
  if (!kDocumentTypesRead) {
    // Without document-type support the whole document is refused, and the refusal must not echo
    // the file's contents either.
    EXPECT_THAT(LoadErrorOf(file), AllOf(HasSubstr("no es un documento XML válido"), Not(HasSubstr("CLAVE"))));
    return;
  }
  const XmlDocument doc = XmlDocument::Load(file);
  const XmlNode group = SelectGroups(doc).at(0);
  // The external entity stands for nothing, so the group's first dato reads as empty.
  EXPECT_EQ(Record(group).Position(0), "");
  EXPECT_THAT(doc.DocumentElement().Text(), Not(HasSubstr("CLAVE")));
  EXPECT_THAT(doc.ToBytes(), Not(HasSubstr("CLAVE")));
}

TEST(XmlLoad, NetworkDtdAndEntitiesAreNotFetched) {
  // The tripwire records any request to its URLs; both the DTD and the entity point at it, and on
  // every system nothing may have been fetched once parsing ends.
  const Tripwire tripwire;
  const std::string document = "<?xml version=\"1.0\"?>\n<!DOCTYPE SERVICIO SYSTEM \"" + tripwire.Url("/dtd") +
                               "\" [\n  <!ENTITY red SYSTEM \"" + tripwire.Url("/entidad") + "\">\n]>\n"
                               "<SERVICIO><dato>&red;</dato></SERVICIO>\n";
  if (kDocumentTypesRead) {
    const XmlDocument doc = XmlDocument::Parse(document, "red.xml");
    EXPECT_EQ(doc.DocumentElement().Text(), "");
  } else {
    EXPECT_THAT(ParseErrorOf(document, "red.xml"), HasSubstr("no es un documento XML válido"));
  }
  EXPECT_FALSE(tripwire.Touched());
}

// Builds lol and then lol1 to lol9, each made of ten references to the one before, so lol9 stands
// for 10^9 copies of "lol", about 3 GB.
std::string NestedEntities(const std::string& use) {
  std::string dtd = "<!ENTITY lol \"lol\">\n";
  std::string previous = "lol";
  for (int level = 1; level <= 9; ++level) {
    const std::string name = "lol" + std::to_string(level);
    dtd += "<!ENTITY " + name + " \"";
    for (int i = 0; i < 10; ++i) dtd += "&" + previous + ";";
    dtd += "\">\n";
    previous = name;
  }
  return "<?xml version=\"1.0\"?>\n<!DOCTYPE SERVICIO [\n" + dtd + "]>\n" + use + "\n";
}

TEST(XmlLoad, BillionLaughsIsRefused) {
  const struct {
    const char* name;
    std::string document;
  } cases[] = {
      {"in text", NestedEntities("<SERVICIO><dato>&lol9;</dato></SERVICIO>")},
      {"in an attribute", NestedEntities("<SERVICIO seq=\"&lol9;\"/>")},
  };
  for (const auto& c : cases) {
    if (!kDocumentTypesRead) {
      EXPECT_THAT(ParseErrorOf(c.document, "risas.xml"), HasSubstr("«risas.xml» no es un documento XML válido"))
          << c.name;
      continue;
    }
    EXPECT_THAT(ParseErrorOf(c.document, "risas.xml"),
                AllOf(HasSubstr("«risas.xml» no es un documento XML válido (línea 14, columna"),
                      HasSubstr("entity")))
        << c.name;
  }
}

// One 100,000-byte entity: twenty references to it make 2,000,000 bytes of text from a document
// barely larger than the entity itself.
std::string RepeatedEntity(const std::string& use) {
  return "<?xml version=\"1.0\"?>\n<!DOCTYPE SERVICIO [<!ENTITY big \"" + std::string(100000, 'x') + "\">]>\n" +
         use + "\n";
}

// times of zero or less gives an empty string.
std::string Repeat(const std::string& piece, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += piece;
  return repeated;
}

TEST(XmlLoad, RepeatedLargeEntityIsRefusedByTheLoad) {
  const struct {
    const char* name;
    std::string document;
  } cases[] = {
      {"in one text", RepeatedEntity("<SERVICIO><dato>" + Repeat("&big;", 20) + "</dato></SERVICIO>")},
      {"in one attribute", RepeatedEntity("<SERVICIO seq=\"" + Repeat("&big;", 20) + "\"/>")},
      {"spread over many elements",
       RepeatedEntity("<SERVICIO>" + Repeat("<dato a=\"&big;\">&big;</dato>", 10) + "</SERVICIO>")},
  };
  for (const auto& c : cases) {
    // Twenty expansions are refused alike whether they sit in one text, one attribute, or are
    // spread as two per element over ten elements, so the limit counts expansion across the whole
    // document, not per node.
    EXPECT_THAT(ParseErrorOf(c.document, "cuadratico.xml"),
                AllOf(HasSubstr("«cuadratico.xml»"),
                      HasSubstr(kDocumentTypesRead ? "entidades" : "no es un documento XML válido")))
        << c.name;
  }
  if (kDocumentTypesRead) {
    // Two uses, 200,000 bytes, still load, which places the limit between two and twenty
    // expansions of this entity.
    EXPECT_EQ(ParseErrorOf(RepeatedEntity("<SERVICIO><dato>&big;&big;</dato></SERVICIO>")), "(loaded)");
  }
}

#ifndef _WIN32
TEST(XmlLoad, SmallInternalEntitiesAreExpanded) {
  const XmlDocument doc = XmlDocument::Parse(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE SERVICIO [<!ENTITY ing \"Ingl\xC3\xA9s\">"
      "<!ENTITY g \"&ing; &amp; m\xC3\xA1s\">]>\n"
      "<SERVICIO seq=\"&ing;\"><dato>&g; <![CDATA[<b>]]></dato></SERVICIO>",
      "entidades.xml");
  // g uses ing, so entities nest; the &amp; inside g becomes a literal &; the UTF-8 letters become
  // single Windows-1252 bytes; and the CDATA text joins the element text with no escaping.
  EXPECT_EQ(doc.DocumentElement().Text(), "Ingl\xE9s & m\xE1s <b>");
  EXPECT_EQ(doc.DocumentElement().Attribute("seq"), "Ingl\xE9s");
}
#endif

#ifndef _WIN32
// What a document type declares shapes nothing but its own line: attribute
// defaults are not added, an entity holding elements brings them wherever it
// is used, and comments inside the declaration stay in it.
TEST(XmlLoad, DocumentTypeShapesOnlyItsOwnLine) {
  const XmlDocument doc = XmlDocument::Parse(
      "<!DOCTYPE SERVICIO [\n<!-- d -->\n<!ATTLIST SERVICIO def CDATA \"x\">\n"
      "<!ENTITY el \"<b>x</b>&amp;y\">\n]>\n"
      "<SERVICIO a=\"1&#38;\">&el;|&el;<![CDATA[c1]]><![CDATA[c2]]></SERVICIO>\n",
      "tipo.xml");
  // The written bytes show that a declaration is added where there was none, the ATTLIST default
  // is not added to SERVICIO, the line break after the comment inside the DTD is dropped, &#38;
  // comes back as &amp;, each &el; becomes its element and text, and the two CDATA sections become
  // one.
  EXPECT_EQ(doc.ToBytes(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE SERVICIO [\n<!-- d --><!ATTLIST SERVICIO def CDATA \"x\">\n"
            "<!ENTITY el \"<b>x</b>&amp;y\">\n]>\n"
            "<SERVICIO a=\"1&amp;\"><b>x</b>&amp;y|<b>x</b>&amp;y<![CDATA[c1c2]]></SERVICIO>\n");
}

// libxml2 allows no longer text between two tags; a document holding one is
// refused, not cut short.
TEST(XmlLoad, TextPastTenMegabytesIsRefused) {
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"in one piece", std::string(10'000'001, 'y')},
      {"in pieces joined by references", Repeat(std::string(999, 'y') + "&#233;", 10'000)},
  };
  for (const auto& c : cases) {
    EXPECT_THAT(ParseErrorOf("<SERVICIO>" + c.text + "</SERVICIO>", "enorme.xml"),
                AllOf(HasSubstr("«enorme.xml» no es un documento XML válido (línea 1, columna"),
                      HasSubstr("un texto pasa de 10000000 bytes")))
        << c.name;
  }
  // 9,999,999 bytes of text still load, which pins the limit just above the refused cases.
  EXPECT_EQ(ParseErrorOf("<SERVICIO>" + std::string(9'999'999, 'y') + "</SERVICIO>"), "(loaded)");
}
#endif

}  // namespace
}  // namespace exchange
