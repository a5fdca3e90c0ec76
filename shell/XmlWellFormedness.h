#pragma once

#include <string_view>

namespace kyvsuite
{

// Whether a UTF-8 text is one well-formed XML document: an optional declaration (version 1.x,
// UTF-8 if an encoding is named), one root element, comments and processing instructions around
// it, elements whose end tags match, quoted attributes, text without stray '<' or '&', the five
// predefined entities and character references (to any character but zero and the surrogates:
// the framework's writer stores every character outside printable ASCII as one, control
// characters included), and no raw character XML forbids. A document type declaration is refused (no state carries one, and its entities could
// change what the text means). Element and attribute names are limited to ASCII name characters:
// the framework's reader splits names with other characters differently, and none of ours has them.
//
// The framework's own reader accepts far more (a missing quote, an unknown entity, text after the
// root, a header it does not look into) and hands back whatever part it could read; a state that
// is damaged must be refused whole instead, so the text is checked before it is read.
bool isWellFormedXml (std::string_view utf8Text);

} // namespace kyvsuite
