// The procs as text around the signed document (see proc.h).
#include "platform/fiscal/proc.h"

#include "platform/fiscal/fiscal.h"

namespace fiscal {

namespace {

// The element's text without the declaration in front of it nor the line
// breaks a serialiser leaves around it; what lies inside stays as it is.
std::string_view SemDeclaracao(std::string_view texto) {
    if (texto.rfind("<?xml", 0) == 0) {
        const size_t fim = texto.find("?>");
        texto.remove_prefix(fim == std::string_view::npos ? texto.size() : fim + 2);
    }
    const size_t inicio = texto.find_first_not_of(" \t\r\n");
    if (inicio == std::string_view::npos) return {};
    const size_t fim = texto.find_last_not_of(" \t\r\n");
    return texto.substr(inicio, fim + 1 - inicio);
}

}  // namespace

std::string MontaProc(const LeiauteProc& leiaute, std::string_view assinado, xml::Node resposta) {
    if (!resposta || resposta.NamespaceUri() != leiaute.Namespace)
        throw EFiscalError(std::string("O ") + leiaute.Raiz + " não pode ser montado sem a resposta da Sefaz no leiaute.");
    const std::string_view documento = SemDeclaracao(assinado);
    std::string proc = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><") + leiaute.Raiz + " versao=\"" +
                       leiaute.Versao + "\" xmlns=\"" + leiaute.Namespace + "\">";
    proc.append(documento);
    // The answer is not signed by us: its element, written where it stood,
    // takes the proc's default namespace as it took its message's.
    proc += resposta.ToString();
    proc += std::string("</") + leiaute.Raiz + ">";

    // What a reader of the kept file will find: the two elements in the
    // layout's namespace, the signed one under the name it was signed with.
    const xml::Document conferido = xml::Document::Parse(proc);
    const xml::Node primeiro = conferido.Root().FirstChild();
    const xml::Node segundo = primeiro ? primeiro.Next() : xml::Node();
    const auto fora = [&](xml::Node n) { return !n || n.NamespaceUri() != leiaute.Namespace; };
    if (fora(primeiro) || fora(segundo) || segundo.Next() || segundo.Name() != resposta.Name() ||
        documento.substr(1, primeiro.QualifiedName().size()) != primeiro.QualifiedName())
        throw EFiscalError(std::string("O ") + leiaute.Raiz + " montado não traz o documento assinado e a resposta da "
                           "Sefaz no leiaute.");
    return proc;
}

}  // namespace fiscal
