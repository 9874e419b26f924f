// XSD validation. A schema is compiled once from its file (its includes and
// imports are read from beside it, never from the network) and can then
// validate any number of documents, from any thread.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/xml/xml.h"

namespace xml {

class ESchemaError : public EXmlError {
public:
    ESchemaError(std::string message, std::vector<std::string> errors)
        : EXmlError(std::move(message)), Errors(std::move(errors)) {}
    std::vector<std::string> Errors;
};

class Schema {
public:
    // Raises EXmlError when the schema cannot be read or compiled. The same
    // file, unchanged, gives the schema compiled the first time.
    static std::shared_ptr<const Schema> Load(const std::filesystem::path& xsd);
    ~Schema();
    Schema(const Schema&) = delete;
    Schema& operator=(const Schema&) = delete;

    // The validation errors ("line N: message"); empty when the document is valid.
    std::vector<std::string> Validate(const Document& doc) const;
    // Raises ESchemaError listing the errors when the document is not valid.
    void Check(const Document& doc) const;

private:
    Schema() = default;
    static std::shared_ptr<const Schema> Compile(const std::filesystem::path& xsd);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace xml
