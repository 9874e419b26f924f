// XSD validation. A schema is compiled once from its file (its includes and
// imports are read from beside it, never from the network) and can then
// validate any number of documents, from any thread.
//
// A refusal comes in two forms: libxml2's own words (Validate, SchemaError's
// Raw), for the detail log and for peers that answer with them, and a
// Portuguese sentence for the clerk that names the field and what is wrong
// with it (SchemaError's Message), made from the error's code, the element
// and its facet's values.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/xml/xml.h"

namespace xml {

// One validation error.
struct SchemaError {
    int Code = 0;                       // libxml2's error code (xmlParserErrors, XML_SCHEMAV_*)
    int Line = 0;                       // of the document's text; 0 for a tree built in memory
    std::string Element;                // local name of the element, or of the attribute, it is about
    std::string Parent;                 // local name of that element's parent (an attribute's element)
    bool Attribute = false;             // Element names an attribute
    std::string Value;                  // the text of the element or attribute refused
    std::vector<std::string> Expected;  // local names of the elements the content expected there
    bool Missing = false;               // the content ended without an element it requires (Expected)
    std::string Message;                // for the clerk, in Portuguese: "Campo natOp ausente antes de mod"
    std::string Raw;                    // libxml2's words, "line N: ..." when the line is known
};

class ESchemaError : public EXmlError {
public:
    ESchemaError(std::string message, std::vector<std::string> errors, std::vector<SchemaError> faults)
        : EXmlError(std::move(message)), Errors(std::move(errors)), Faults(std::move(faults)) {}
    std::vector<std::string> Errors;  // libxml2's words, as Validate gives them
    std::vector<SchemaError> Faults;  // each with its Portuguese message
};

class Schema {
public:
    // Raises EXmlError when the schema cannot be read or compiled. The same
    // file, unchanged, gives the schema compiled the first time.
    static std::shared_ptr<const Schema> Load(const std::filesystem::path& xsd);
    ~Schema();
    Schema(const Schema&) = delete;
    Schema& operator=(const Schema&) = delete;

    // The validation errors in libxml2's words ("line N: message"); empty
    // when the document is valid.
    std::vector<std::string> Validate(const Document& doc) const;
    // The validation errors, each with its Portuguese message. An error that
    // only repeats the one before it on the same value (a type refused after
    // its facet was) is left out.
    std::vector<SchemaError> Errors(const Document& doc) const;
    // Raises ESchemaError, whose message is the first error's Portuguese
    // one, when the document is not valid.
    void Check(const Document& doc) const;

private:
    Schema() = default;
    static std::shared_ptr<const Schema> Compile(const std::filesystem::path& xsd);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace xml
