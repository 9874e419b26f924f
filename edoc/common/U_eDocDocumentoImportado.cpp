// The imported document's XML export (see U_eDocDocumentoImportado.h).
#include "edoc/common/U_eDocDocumentoImportado.h"

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

// A name the database gives a file, without any folder it may carry.
std::string NomeArquivoImportado(const std::string& nome) {
    const size_t barra = nome.find_last_of("/\\");
    std::string base = barra == std::string::npos ? nome : nome.substr(barra + 1);
    if (base.empty() || base == "." || base == "..") throw rtl::Exception("Nome de arquivo inválido: " + nome);
    return base;
}

}  // namespace

ExportacaoImportado exportarXmlDocumentoImportado(ui::Component* dono, const std::string& chave) {
    auto xml = ConsultaAberta(
        "SELECT X.ARQUIVO_XML, X.ARQUIVO_ZIP_NOME FROM KORVA_FIS.MDE_XMLNFE X"
        " WHERE X.CHAVE = :CHAVE AND X.ARQUIVO_XML IS NOT NULL",
        {{"CHAVE", rtl::Variant(chave)}});
    if (xml->Eof()) return ExportacaoImportado::Indisponivel;
    std::string nomeBanco = TextoAparado(xml->FieldByName("ARQUIVO_ZIP_NOME"));
    if (nomeBanco.empty()) nomeBanco = chave;
    ui::SaveDialog SalvarXMLDFe(dono);
    SalvarXMLDFe.Name = "SalvarXMLDFe";
    SalvarXMLDFe.Filter = "Xml Files (.xml)|.xml";
    SalvarXMLDFe.FileName = NomeArquivoImportado(nomeBanco) + ".xml";
    if (!SalvarXMLDFe.Execute()) return ExportacaoImportado::Desistiu;
    // Under the proposed name, in the folder the user chose.
    const std::string destino =
        rtl::SafeJoin(rtl::ExtractFileDir(SalvarXMLDFe.FileName()), NomeArquivoImportado(nomeBanco) + ".xml");
    rtl::WriteFileBytes(destino, Texto(xml->FieldByName("ARQUIVO_XML")));
    RegistraArquivoGerado(destino);
    return ExportacaoImportado::Salvo;
}

}  // namespace korva
