// XSD compilation and validation over libxml2's xmlschemas.
#include "platform/xml/schema.h"

#include <libxml/xmlschemas.h>

#include <map>
#include <mutex>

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
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::exists(xsd, ec)) throw EXmlError("Schema file not found: " + xsd.string());
    // Compiled once per file and version of it: compiling the fiscal
    // layouts costs far more than a validation.
    const fs::path nome = fs::weakly_canonical(xsd, ec);
    const auto quando = fs::last_write_time(xsd, ec).time_since_epoch().count();
    const auto tamanho = fs::file_size(xsd, ec);
    const std::string chave = nome.string() + '|' + std::to_string(quando) + '|' + std::to_string(tamanho);
    static std::mutex m;
    static auto* compilados = new std::map<std::string, std::shared_ptr<const Schema>>;  // for the whole process
    {
        std::lock_guard<std::mutex> trava(m);
        auto it = compilados->find(chave);
        if (it != compilados->end()) return it->second;
    }
    auto s = Compile(xsd);
    std::lock_guard<std::mutex> trava(m);
    return compilados->emplace(chave, std::move(s)).first->second;
}

std::shared_ptr<const Schema> Schema::Compile(const std::filesystem::path& xsd) {
    detail::LocalFilesAllowed scope;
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
