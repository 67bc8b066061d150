// Writes a document tree as the bytes of an XML file, the same bytes on every
// system: the declaration line with the version, encoding and standalone flag
// the document was read with; the template's comments, processing
// instructions, CDATA sections and blanks as they were; elements without
// content closed as <name/>; each node at the top level on a line of its own.
//
// Text escapes <, >, & and the carriage return; attribute values also the
// double quote, tab and line feed, so that they read back the same. A
// character the encoding cannot hold is written as a decimal character
// reference (&#8364;), which every XML reader turns back into it.
#pragma once

#include <string>
#include <string_view>

#include "exchange/xml_declaration.h"
#include "exchange/xml_tree.h"

namespace exchange {

// The encodings a document can be written in: UTF-8, ISO-8859-1,
// windows-1252, ISO-8859-15 and US-ASCII, under their usual names and
// spellings. Any other throws UserError naming the document (`nameForErrors`)
// and the encoding.
std::string WriteXml(const XmlTree& tree, const XmlDeclaration& declaration, std::string_view nameForErrors);

}  // namespace exchange
