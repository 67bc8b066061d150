// The bytes a saved document is made of: declaration, escaping, references
// for what the encoding cannot hold, and everything else the template carries
// passing through unchanged. The expected bytes are those the converter has
// always written, so documents Séneca already accepts keep their exact form.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "exchange/xml_document.h"

namespace exchange {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

// Builds the declaration the writer is expected to emit, always double-quoted with version 1.0 and
// followed by a newline, so the same call can prefix both the input and the expected output.
std::string Declaration(const std::string& encoding) {
  return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\n";
}

// Parses the bytes as a template and returns what ToBytes writes for them, so every case below
// checks one read-and-write round trip.
std::string Resaved(const std::string& bytes) { return XmlDocument::Parse(bytes, "plantilla.xml").ToBytes(); }

TEST(XmlWriter, EscapesTextAndAttributesAsAlways) {
  const struct {
    const char* name;
    std::string body;
    std::string written;
  } cases[] = {
      {"markup characters in text", "<a>&lt;&gt;&amp;\"'</a>", "<a>&lt;&gt;&amp;\"'</a>"},
      {"carriage return and tab in text", "<a>x&#13;&#9;y&#10;z</a>", "<a>x&#13;\ty\nz</a>"},
      {"markup characters in an attribute", "<a b=\"&lt;&gt;&amp;&quot;'\"/>", "<a b=\"&lt;&gt;&amp;&quot;'\"/>"},
      {"line breaks and tabs in an attribute", "<a b=\"&#10;&#13;&#9;x\"/>", "<a b=\"&#10;&#13;&#9;x\"/>"},
      {"single-quoted attribute", "<a b='\"'/>", "<a b=\"&quot;\"/>"},
      {"empty element and element with no content", "<a><b/><c></c><d> </d></a>", "<a><b/><c/><d> </d></a>"},
  };
  // Every expected output gains a newline after the root element. In text, quotes stay bare and a
  // referenced tab or line feed becomes literal, while a carriage return stays a reference because
  // a literal one would be read back as a line feed. In attributes, all three stay references
  // because a literal one would be normalised to a blank when read back. Single quotes become
  // double quotes, which forces &quot;. An element with no content collapses to <c/>, but one
  // holding a blank keeps its blank.
  for (const auto& c : cases) {
    EXPECT_EQ(Resaved(Declaration("UTF-8") + c.body), Declaration("UTF-8") + c.written + "\n") << c.name;
  }
}

TEST(XmlWriter, WhatTheEncodingCannotHoldBecomesADecimalReference) {
  // é, €, œ, U+0081, a snowman and a character beyond the 16-bit plane, read
  // from references so that the same template text serves every encoding.
  const std::string refs = "&#233;&#8364;&#339;&#129;&#9731;&#119070;";
  const struct {
    const char* encoding;
    std::string written;
  } cases[] = {
      {"UTF-8", "\xC3\xA9\xE2\x82\xAC\xC5\x93\xC2\x81\xE2\x98\x83\xF0\x9D\x84\x9E"},
      {"ISO-8859-1", "\xE9&#8364;&#339;\x81&#9731;&#119070;"},
      {"iso-8859-1", "\xE9&#8364;&#339;\x81&#9731;&#119070;"},
      {"windows-1252", "\xE9\x80\x9C&#129;&#9731;&#119070;"},
      {"ISO-8859-15", "\xE9\xA4\xBD\x81&#9731;&#119070;"},
      {"US-ASCII", "&#233;&#8364;&#339;&#129;&#9731;&#119070;"},
  };
  // The same references go into both an attribute and the text, so each row checks both places.
  // The two ISO-8859-1 spellings show that the encoding name is matched regardless of letter case.
  // In the US-ASCII row every reference is written back unchanged, because each of these code
  // points is above 127. The last code point stays one decimal reference in every single-byte
  // encoding.
  for (const auto& c : cases) {
    EXPECT_EQ(Resaved(Declaration(c.encoding) + "<a b=\"" + refs + "\">" + refs + "</a>"),
              Declaration(c.encoding) + "<a b=\"" + c.written + "\">" + c.written + "</a>\n")
        << c.encoding;
  }
}

// The expected bytes are the first four characters of the matching rows in the previous test. A
// value set in code is therefore re-encoded for each document's declared encoding exactly as one
// read from a reference would be.
TEST(XmlWriter, Windows1252ValuesSetByTheRunAreEncodedPerDocument) {
  const struct {
    const char* encoding;
    std::string written;
  } cases[] = {
      {"UTF-8", "\xC3\xA9\xE2\x82\xAC\xC5\x93\xC2\x81"},
      {"ISO-8859-1", "\xE9&#8364;&#339;\x81"},
      {"windows-1252", "\xE9\x80\x9C&#129;"},
  };
  for (const auto& c : cases) {
    XmlDocument doc = XmlDocument::Parse(Declaration(c.encoding) + "<a/>", "x.xml");
    XmlNode a = doc.DocumentElement();
    a.SetAttribute("b", "\xE9\x80\x9C\x81");
    a.SetText("\xE9\x80\x9C\x81");
    EXPECT_EQ(doc.ToBytes(), Declaration(c.encoding) + "<a b=\"" + c.written + "\">" + c.written + "</a>\n")
        << c.encoding;
  }
}

// Whitespace inside the root is kept byte for byte, including the tab, the doubled blank in the
// processing instruction and the CDATA holding < and &. Non-ASCII bytes in a comment are also
// kept. The CRLF becomes LF. Outside the root, the blank line and the trailing blanks are dropped,
// leaving one newline after each top-level node.
TEST(XmlWriter, TheTemplatesOtherNodesPassThrough) {
  const std::string latin1 =
      Declaration("ISO-8859-1") +
      "<!-- cabecera \xE9 -->\n"
      "<?xml-stylesheet href=\"x.xsl\"?>\n"
      "<SERVICIO>\n"
      "  <!-- dentro -->\n"
      "\t<a><![CDATA[<b> & \xE9]]></a>\r\n"
      "  <?proceso datos  con blancos ?>\n"
      "  <?vacio?>\n"
      "</SERVICIO>\n"
      "\n<!-- fin -->  \n";
  EXPECT_EQ(Resaved(latin1),
            Declaration("ISO-8859-1") +
                "<!-- cabecera \xE9 -->\n"
                "<?xml-stylesheet href=\"x.xsl\"?>\n"
                "<SERVICIO>\n"
                "  <!-- dentro -->\n"
                "\t<a><![CDATA[<b> & \xE9]]></a>\n"
                "  <?proceso datos  con blancos ?>\n"
                "  <?vacio?>\n"
                "</SERVICIO>\n"
                "<!-- fin -->\n");
}

TEST(XmlWriter, DeclarationKeepsVersionStandaloneAndEncodingSpelling) {
  const struct {
    const char* name;
    std::string read;
    std::string written;
  } cases[] = {
      {"standalone yes", "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?><a/>",
       "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n<a/>\n"},
      {"standalone no, single quotes", "<?xml version='1.0' encoding='Windows-1252' standalone='no'?><a/>",
       "<?xml version=\"1.0\" encoding=\"Windows-1252\" standalone=\"no\"?>\n<a/>\n"},
      {"no encoding declared", "<?xml version=\"1.0\"?>\n<a/>", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a/>\n"},
      {"byte order mark, no declaration", "\xEF\xBB\xBF<a>\xC3\xA9</a>",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\xC3\xA9</a>\n"},
      {"byte order mark and declaration", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a/>\n"},
  };
  // The declaration is always written with double quotes. Standalone is kept when present and the
  // encoding keeps its spelling. When no encoding is declared, or only a byte order mark is
  // present, UTF-8 is written, the mark is dropped and the content bytes pass unchanged.
  for (const auto& c : cases) EXPECT_EQ(Resaved(c.read), c.written) << c.name;
}

TEST(XmlWriter, NamespaceDeclarationsComeBeforeOtherAttributes) {
  // Namespace declarations move ahead of the plain attributes and keep their own relative order. A
  // prefixed attribute on a child is not moved.
  EXPECT_EQ(Resaved("<SERVICIO a=\"1\" xmlns=\"urn:s\" b=\"2\" xmlns:o=\"urn:o\"><o:x o:y=\"3\"/></SERVICIO>"),
            Declaration("UTF-8") +
                "<SERVICIO xmlns=\"urn:s\" xmlns:o=\"urn:o\" a=\"1\" b=\"2\"><o:x o:y=\"3\"/></SERVICIO>\n");
  const std::string onlyDeclarations =
      "<SERVICIO xmlns=\"urn:s\" xmlns:o=\"urn:o\"><BLOQUE_DATOS xmlns:q=\"urn:q\"/></SERVICIO>\n";
  // When an element holds only declarations, nothing moves, and this holds on nested elements too.
  EXPECT_EQ(Resaved(onlyDeclarations), Declaration("UTF-8") + onlyDeclarations);
}

#ifndef _WIN32
// The Windows document service refuses any document type declaration.
TEST(XmlWriter, DocumentTypeLinePassesThrough) {
  EXPECT_EQ(Resaved("<?xml version=\"1.0\"?>\n<!DOCTYPE SERVICIO SYSTEM \"servicio.dtd\">\n<SERVICIO/>"),
            Declaration("UTF-8") + "<!DOCTYPE SERVICIO SYSTEM \"servicio.dtd\">\n<SERVICIO/>\n");
  // An internal subset keeps its line breaks. A declaration is added even though the input had
  // none.
  EXPECT_EQ(Resaved("<!DOCTYPE SERVICIO PUBLIC \"-//S//DTD//ES\" \"s.dtd\" [\n<!ENTITY e \"x\">\n]>\n<SERVICIO/>"),
            Declaration("UTF-8") + "<!DOCTYPE SERVICIO PUBLIC \"-//S//DTD//ES\" \"s.dtd\" [\n<!ENTITY e \"x\">\n]>\n"
                                   "<SERVICIO/>\n");
}
#endif

// ISO-8859-2 parses, but ToBytes throws a UserError whose message must name the encoding between
// guillemets.
TEST(XmlWriter, AnEncodingThatCannotBeWrittenIsNamed) {
  const XmlDocument doc = XmlDocument::Parse(
      "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?><a/>", "centroeuropeo.xml");
  // Starts with a text the matcher rejects, so a call that does not throw fails with that text
  // shown.
  std::string message = "(written)";
  try {
    doc.ToBytes();
  } catch (const UserError& e) {
    message = e.what();
  }
  EXPECT_THAT(message, AllOf(HasSubstr("codificación"), HasSubstr("«ISO-8859-2»")));
}

}  // namespace
}  // namespace exchange
