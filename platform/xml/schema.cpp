// XSD compilation and validation over libxml2's xmlschemas.
#include "platform/xml/schema.h"

#include <libxml/xmlschemas.h>

#include "platform/xml/internal.h"

namespace xml {

struct Schema::Impl {
    xmlSchemaPtr schema = nullptr;
};

namespace {

void Collect(void* userData, const xmlError* err) {
    auto* errors = static_cast<std::vector<std::string>*>(userData);
    if (!err || !err->message) return;
    std::string m = err->message;
    while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
    if (err->line > 0) m = "line " + std::to_string(err->line) + ": " + m;
    errors->push_back(std::move(m));
}

}  // namespace

std::shared_ptr<const Schema> Schema::Load(const std::filesystem::path& xsd) {
    detail::LocalFilesAllowed scope;
    if (!std::filesystem::exists(xsd)) throw EXmlError("Schema file not found: " + xsd.string());
    std::vector<std::string> errors;
    xmlSchemaParserCtxtPtr pctx = xmlSchemaNewParserCtxt(xsd.c_str());
    if (!pctx) throw EXmlError("Cannot read the schema " + xsd.string());
    xmlSchemaSetParserStructuredErrors(pctx, reinterpret_cast<xmlStructuredErrorFunc>(Collect), &errors);
    xmlSchemaPtr compiled = xmlSchemaParse(pctx);
    xmlSchemaFreeParserCtxt(pctx);
    if (!compiled) {
        std::string msg = "Cannot compile the schema " + xsd.filename().string();
        if (!errors.empty()) msg += ": " + errors.front();
        throw EXmlError(msg);
    }
    std::shared_ptr<Schema> s(new Schema());
    s->impl_ = std::make_unique<Impl>();
    s->impl_->schema = compiled;
    return s;
}

Schema::~Schema() {
    if (impl_ && impl_->schema) xmlSchemaFree(impl_->schema);
}

std::vector<std::string> Schema::Validate(const Document& doc) const {
    std::vector<std::string> errors;
    if (!doc) {
        errors.push_back("empty document");
        return errors;
    }
    xmlSchemaValidCtxtPtr vctx = xmlSchemaNewValidCtxt(impl_->schema);
    if (!vctx) throw EXmlError("Cannot create a schema validation context");
    xmlSchemaSetValidStructuredErrors(vctx, reinterpret_cast<xmlStructuredErrorFunc>(Collect), &errors);
    int rc = xmlSchemaValidateDoc(vctx, doc.Raw());
    xmlSchemaFreeValidCtxt(vctx);
    if (rc != 0 && errors.empty()) errors.push_back("the document is not valid against the schema");
    return errors;
}

void Schema::Check(const Document& doc) const {
    auto errors = Validate(doc);
    if (errors.empty()) return;
    std::string msg = "XML not valid against the schema: " + errors.front();
    if (errors.size() > 1) msg += " (and " + std::to_string(errors.size() - 1) + " more)";
    throw ESchemaError(msg, std::move(errors));
}

}  // namespace xml
