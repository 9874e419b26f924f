// XSD compilation and validation over libxml2's xmlschemas.
#include "platform/xml/schema.h"

#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <map>
#include <mutex>

#include "platform/rtl/strings.h"
#include "platform/xml/internal.h"

namespace xml {

struct Schema::Impl {
    xmlSchemaPtr schema = nullptr;
};

namespace {

std::string AparadoEsquema(const char* texto) {
    std::string m = texto ? texto : "";
    while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
    return m;
}

// libxml2's words of an error, with the line when it has one.
std::string TextoBrutoEsquema(const xmlError* err) {
    std::string m = AparadoEsquema(err->message);
    if (err->line > 0) m = "line " + std::to_string(err->line) + ": " + m;
    return m;
}

void Collect(void* userData, const xmlError* err) {
    auto* errors = static_cast<std::vector<std::string>*>(userData);
    if (!err || !err->message) return;
    errors->push_back(TextoBrutoEsquema(err));
}

std::string NomeLocalEsquema(const std::string& nome) {
    const auto c = nome.rfind('}');
    return c == std::string::npos ? nome : nome.substr(c + 1);
}

std::string TextoEsquema(const char* s) { return s ? s : ""; }

// The element names of libxml2's "Expected is ( a, {ns}b )": the content
// errors carry them only in their text.
std::vector<std::string> EsperadosEsquema(const std::string& mensagem) {
    std::vector<std::string> nomes;
    const auto a = mensagem.find("Expected is ");
    if (a == std::string::npos) return nomes;
    const auto abre = mensagem.find('(', a);
    const auto fecha = mensagem.find(')', abre);
    if (abre == std::string::npos || fecha == std::string::npos) return nomes;
    const std::string lista = mensagem.substr(abre + 1, fecha - abre - 1);
    size_t i = 0;
    while (i <= lista.size()) {
        size_t f = lista.find(',', i);
        if (f == std::string::npos) f = lista.size();
        std::string item = lista.substr(i, f - i);
        while (!item.empty() && item.front() == ' ') item.erase(0, 1);
        while (!item.empty() && item.back() == ' ') item.pop_back();
        if (!item.empty()) nomes.push_back(NomeLocalEsquema(item));
        i = f + 1;
    }
    return nomes;
}

std::string ListaEsquema(const std::vector<std::string>& nomes) {
    std::string r;
    for (const std::string& n : nomes) r += (r.empty() ? "" : ", ") + n;
    return r;
}

// The values of an enumeration as libxml2 lists them ("'1', '2'").
std::vector<std::string> ValoresEnumeracao(const std::string& conjunto) {
    std::vector<std::string> v;
    for (size_t i = conjunto.find('\''); i != std::string::npos;) {
        const size_t f = conjunto.find('\'', i + 1);
        if (f == std::string::npos) break;
        v.push_back(conjunto.substr(i + 1, f - i - 1));
        i = conjunto.find('\'', f + 1);
    }
    return v;
}

// An enumeration of up to this many values is listed to the clerk.
constexpr size_t kValoresListadosEsquema = 12;

bool ErroDeFaceta(int code) {
    switch (code) {
        case XML_SCHEMAV_CVC_LENGTH_VALID:
        case XML_SCHEMAV_CVC_MINLENGTH_VALID:
        case XML_SCHEMAV_CVC_MAXLENGTH_VALID:
        case XML_SCHEMAV_CVC_ENUMERATION_VALID:
        case XML_SCHEMAV_CVC_PATTERN_VALID:
        case XML_SCHEMAV_CVC_MININCLUSIVE_VALID:
        case XML_SCHEMAV_CVC_MAXINCLUSIVE_VALID:
        case XML_SCHEMAV_CVC_MINEXCLUSIVE_VALID:
        case XML_SCHEMAV_CVC_MAXEXCLUSIVE_VALID:
        case XML_SCHEMAV_CVC_TOTALDIGITS_VALID:
        case XML_SCHEMAV_CVC_FRACTIONDIGITS_VALID:
        case XML_SCHEMAV_CVC_FACET_VALID:
            return true;
        default:
            return false;
    }
}

bool ErroDeTipo(int code) {
    return code == XML_SCHEMAV_CVC_DATATYPE_VALID_1_2_1 || code == XML_SCHEMAV_CVC_DATATYPE_VALID_1_2_2 ||
           code == XML_SCHEMAV_CVC_DATATYPE_VALID_1_2_3 || code == XML_SCHEMAV_CVC_TYPE_3_1_1 ||
           code == XML_SCHEMAV_CVC_TYPE_3_1_2 || code == XML_SCHEMAV_CVC_ELT_5_2_1 ||
           code == XML_SCHEMAV_CVC_ATTRIBUTE_3 || code == XML_SCHEMAV_CVC_AU;
}

// A refused value longer than this is shown to the clerk by its start.
constexpr int kValorMostradoEsquema = 60;

// The clerk's sentence for an error, by its code.
std::string DescreveErroEsquema(const SchemaError& e, const xmlError& err) {
    const std::string campo = (e.Attribute ? "Atributo " : "Campo ") + e.Element;
    const std::string valor =
        "com valor '" +
        (rtl::Length(e.Value) > kValorMostradoEsquema ? rtl::Copy(e.Value, 1, kValorMostradoEsquema) + "..." : e.Value) +
        "'";
    const std::string faceta = TextoEsquema(err.str2);
    switch (e.Code) {
        case XML_SCHEMAV_ELEMENT_CONTENT:
            if (e.Missing) {
                if (e.Expected.size() == 1) return "Campo " + e.Expected[0] + " ausente em " + e.Element;
                if (!e.Expected.empty()) return "Falta em " + e.Element + " um destes campos: " + ListaEsquema(e.Expected);
                return "Campo " + e.Element + " incompleto";
            }
            if (e.Expected.size() == 1) return "Campo " + e.Expected[0] + " ausente antes de " + e.Element;
            if (!e.Expected.empty())
                return "Campo " + e.Element + " fora de lugar; esperado um destes: " + ListaEsquema(e.Expected);
            return "Campo " + e.Element + " não esperado" + (e.Parent.empty() ? "" : " em " + e.Parent);
        case XML_SCHEMAV_CVC_LENGTH_VALID:
        case XML_SCHEMAV_CVC_MINLENGTH_VALID:
        case XML_SCHEMAV_CVC_MAXLENGTH_VALID: {
            // An attribute's length comes after its value.
            const std::string tamanho = e.Attribute ? TextoEsquema(err.str2) : TextoEsquema(err.str1);
            const std::string limite = e.Attribute ? TextoEsquema(err.str3) : TextoEsquema(err.str2);
            const char* regra = e.Code == XML_SCHEMAV_CVC_MINLENGTH_VALID   ? "; mínimo "
                                : e.Code == XML_SCHEMAV_CVC_MAXLENGTH_VALID ? "; máximo "
                                                                            : "; deve ter ";
            return campo + " com " + tamanho + (tamanho == "1" ? " caractere" : " caracteres") + regra + limite;
        }
        case XML_SCHEMAV_CVC_ENUMERATION_VALID: {
            const std::vector<std::string> aceitos = ValoresEnumeracao(faceta);
            std::string m = campo + " " + valor + " inválido";
            if (!aceitos.empty() && aceitos.size() <= kValoresListadosEsquema) m += "; aceitos: " + ListaEsquema(aceitos);
            return m;
        }
        case XML_SCHEMAV_CVC_MININCLUSIVE_VALID: return campo + " " + valor + " abaixo do mínimo " + faceta;
        case XML_SCHEMAV_CVC_MAXINCLUSIVE_VALID: return campo + " " + valor + " acima do máximo " + faceta;
        case XML_SCHEMAV_CVC_MINEXCLUSIVE_VALID: return campo + " " + valor + "; deve ser maior que " + faceta;
        case XML_SCHEMAV_CVC_MAXEXCLUSIVE_VALID: return campo + " " + valor + "; deve ser menor que " + faceta;
        case XML_SCHEMAV_CVC_TOTALDIGITS_VALID:
            return campo + " " + valor + " com dígitos demais; máximo " + faceta + " dígitos";
        case XML_SCHEMAV_CVC_FRACTIONDIGITS_VALID:
            return campo + " " + valor + " com casas decimais demais; máximo " + faceta;
        case XML_SCHEMAV_CVC_COMPLEX_TYPE_4:
            return "Atributo " + NomeLocalEsquema(TextoEsquema(err.str1)) + " ausente em " + e.Element;
        case XML_SCHEMAV_CVC_COMPLEX_TYPE_3_2_1:
        case XML_SCHEMAV_CVC_COMPLEX_TYPE_3_2_2:
            return "Atributo " + e.Element + " não permitido" + (e.Parent.empty() ? "" : " em " + e.Parent);
        case XML_SCHEMAV_CVC_COMPLEX_TYPE_2_1: return campo + " deve ficar vazio";
        case XML_SCHEMAV_CVC_COMPLEX_TYPE_2_3: return campo + " com texto onde só cabem outros campos";
        case XML_SCHEMAV_CVC_COMPLEX_TYPE_2_4: return campo + " não aceita outros campos dentro dele";
        case XML_SCHEMAV_CVC_ELT_1: return "Documento " + e.Element + " não é o que o esquema descreve";
        default:
            if (ErroDeFaceta(e.Code) || ErroDeTipo(e.Code))
                return e.Value.empty() ? campo + " vazio" : campo + " " + valor + " inválido";
            return campo + " recusado pelo esquema";
    }
}

struct ColetaEsquema {
    std::vector<SchemaError> erros;
    xmlNodePtr ultimoFacetado = nullptr;  // the node of the last facet error
};

void CollectFaults(void* userData, const xmlError* err) {
    auto* c = static_cast<ColetaEsquema*>(userData);
    if (!err || !err->message) return;
    auto* no = static_cast<xmlNodePtr>(err->node);
    // libxml2 reports a refused facet, then the type it belongs to on the
    // same value: the second says nothing the clerk needs.
    if (ErroDeTipo(err->code) && no && no == c->ultimoFacetado) {
        c->erros.back().Raw += "\n" + TextoBrutoEsquema(err);
        return;
    }
    c->ultimoFacetado = ErroDeFaceta(err->code) ? no : nullptr;
    SchemaError e;
    e.Code = err->code;
    e.Line = err->line;
    e.Raw = TextoBrutoEsquema(err);
    if (no && (no->type == XML_ELEMENT_NODE || no->type == XML_ATTRIBUTE_NODE)) {
        e.Attribute = no->type == XML_ATTRIBUTE_NODE;
        e.Element = reinterpret_cast<const char*>(no->name);
        if (no->parent && no->parent->type == XML_ELEMENT_NODE)
            e.Parent = reinterpret_cast<const char*>(no->parent->name);
        if (ErroDeFaceta(e.Code) || ErroDeTipo(e.Code)) {
            if (xmlChar* conteudo = xmlNodeGetContent(no)) {
                e.Value = reinterpret_cast<const char*>(conteudo);
                xmlFree(conteudo);
            }
        }
    }
    // An attribute the element may not have is told on the element; the
    // attribute's name comes apart.
    if ((e.Code == XML_SCHEMAV_CVC_COMPLEX_TYPE_3_2_1 || e.Code == XML_SCHEMAV_CVC_COMPLEX_TYPE_3_2_2) && !e.Attribute &&
        err->str1) {
        e.Parent = e.Element;
        e.Element = NomeLocalEsquema(err->str1);
        e.Attribute = true;
    }
    if (e.Code == XML_SCHEMAV_ELEMENT_CONTENT) {
        const std::string m = err->message;
        e.Expected = EsperadosEsquema(m);
        // The one code covers a child out of place and content that ended
        // too soon; only its words tell them apart.
        e.Missing = m.find("Missing child element") != std::string::npos;
    }
    e.Message = DescreveErroEsquema(e, *err);
    c->erros.push_back(std::move(e));
}

// Validates with the handler and its data; the libxml2 result.
int ValidaComTratador(xmlSchemaPtr schema, const Document& doc, xmlStructuredErrorFunc handler, void* data) {
    xmlSchemaValidCtxtPtr vctx = xmlSchemaNewValidCtxt(schema);
    if (!vctx) throw EXmlError("Cannot create a schema validation context");
    xmlSchemaSetValidStructuredErrors(vctx, handler, data);
    const int rc = xmlSchemaValidateDoc(vctx, doc.Raw());
    xmlSchemaFreeValidCtxt(vctx);
    return rc;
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
    const int rc = ValidaComTratador(impl_->schema, doc, reinterpret_cast<xmlStructuredErrorFunc>(Collect), &errors);
    if (rc != 0 && errors.empty()) errors.push_back("the document is not valid against the schema");
    return errors;
}

std::vector<SchemaError> Schema::Errors(const Document& doc) const {
    ColetaEsquema c;
    const int rc = doc ? ValidaComTratador(impl_->schema, doc, reinterpret_cast<xmlStructuredErrorFunc>(CollectFaults), &c) : -1;
    if (rc != 0 && c.erros.empty()) {
        SchemaError e;
        e.Raw = doc ? "the document is not valid against the schema" : "empty document";
        e.Message = doc ? "Documento recusado pelo esquema" : "Documento vazio";
        c.erros.push_back(std::move(e));
    }
    return std::move(c.erros);
}

void Schema::Check(const Document& doc) const {
    std::vector<SchemaError> faults = Errors(doc);
    if (faults.empty()) return;
    std::string msg = "XML recusado pelo esquema: " + faults.front().Message;
    if (faults.size() > 1) msg += " (e mais " + std::to_string(faults.size() - 1) + ")";
    std::vector<std::string> errors;
    // A fault's Raw may hold the repeated error it absorbed, on a line of its own.
    for (const SchemaError& f : faults)
        for (size_t i = 0, n; i <= f.Raw.size(); i = n + 1) {
            n = f.Raw.find('\n', i);
            if (n == std::string::npos) n = f.Raw.size();
            errors.push_back(f.Raw.substr(i, n - i));
        }
    throw ESchemaError(msg, std::move(errors), std::move(faults));
}

}  // namespace xml
