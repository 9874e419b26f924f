// A text that is no well-formed XML. Message is what a user reads (in
// Portuguese); Causa keeps the parser's own words and line, for the log and
// the error form's technical text.
#pragma once

#include <string>
#include <utility>

#include "platform/xml/xml.h"

namespace xml {

class EXmlParseError : public EXmlError {
public:
    EXmlParseError(std::string message, std::string causa)
        : EXmlError(std::move(message)), Causa(std::move(causa)) {}
    std::string Causa;
};

}  // namespace xml
