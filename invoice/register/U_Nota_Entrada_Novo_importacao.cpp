// The receipt queue's "&Gerar Nota Entrada": one marked, authorised NF-e or
// CT-e is checked (its standing at the tax authority, its full XML, its
// manifestation, its layout, duplicates and the supplier) and handed to the
// product-mapping screen, which the XML import's folder registers through
// U_Nota_Entrada_Novo_importacao.h. Every finding is a line of the results
// log. The version probe and the CT-e preparation serve the Multi-CTe
// batch as well.
#include "invoice/register/U_Nota_Entrada_Novo_importacao.h"

#include <map>
#include <string>
#include <vector>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/edoc/U_ControleTipoDocumento.h"
#include "frame/forms/U_Desenho.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "invoice/register/U_Nota_Entrada_Novo_fila_apoio.h"
#include "platform/db/query.h"
#include "platform/fiscal/fiscal.h"
#include "platform/fiscal/servicos.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/xml/xml.h"

namespace korva {

bool vImportacaoMultiCte = false;

namespace {

CriaTelaImportacaoXml& FabricaTela() {
    static CriaTelaImportacaoXml fabrica;
    return fabrica;
}

CriaDialogoDadosXml& FabricaDialogoDadosXml() {
    static CriaDialogoDadosXml fabrica;
    return fabrica;
}

}  // namespace

CriaTelaImportacaoXml RegistraTelaImportacaoXml(CriaTelaImportacaoXml cria) {
    CriaTelaImportacaoXml anterior = std::move(FabricaTela());
    FabricaTela() = std::move(cria);
    return anterior;
}

void RegistraDialogoDadosXml(CriaDialogoDadosXml cria) { FabricaDialogoDadosXml() = std::move(cria); }

namespace {
MostraDistribuicaoViagem& FabricaDistribuicaoViagem() {
    static MostraDistribuicaoViagem fabrica;
    return fabrica;
}
}  // namespace

bool RegistraDialogoDistribuicaoViagem(MostraDistribuicaoViagem mostra) {
    FabricaDistribuicaoViagem() = std::move(mostra);
    return true;
}

bool MostraDialogoDistribuicaoViagem(ui::Component* owner, db::DataSource* linhas, double empresa) {
    if (!FabricaDistribuicaoViagem()) return false;
    FabricaDistribuicaoViagem()(owner, linhas, empresa);
    return true;
}

ui::Form* NovoDialogoDadosXml(ui::Component* owner) {
    return FabricaDialogoDadosXml() ? FabricaDialogoDadosXml()(owner) : nullptr;
}

namespace {
std::map<LayoutXmlAnterior, CriaTelaImportacaoXml>& FabricasAnteriores() {
    static std::map<LayoutXmlAnterior, CriaTelaImportacaoXml> fabricas;
    return fabricas;
}
}  // namespace

CriaTelaImportacaoXml RegistraTelaImportacaoXml(LayoutXmlAnterior layout, CriaTelaImportacaoXml cria) {
    CriaTelaImportacaoXml anterior = std::move(FabricasAnteriores()[layout]);
    FabricasAnteriores()[layout] = std::move(cria);
    return anterior;
}

TelaImportacaoXml* NovaTelaImportacaoXml(LayoutXmlAnterior layout, const std::string& versao, ui::Component* owner) {
    auto it = FabricasAnteriores().find(layout);
    if (it == FabricasAnteriores().end() || !it->second)
        throw rtl::Exception("A tela de importação do layout " + versao + " não está disponível nesta instalação.");
    return it->second(owner);
}

TelaImportacaoXml* NovaTelaImportacaoXml(ui::Component* owner) {
    if (!FabricaTela())
        throw rtl::Exception(
            "A tela \"Importação de XML CTe 3.00 e NFe 4.00\" não está disponível nesta versão da biblioteca.");
    return FabricaTela()(owner);
}

namespace {

// The mapping screen of the running command; its form goes with the command.
TelaImportacaoXml* gTela = nullptr;

struct TelaDoComando {
    TelaDoComando() { LiberaTelaImportacaoXml(); }
    ~TelaDoComando() { LiberaTelaImportacaoXml(); }
};

// The codes that say the document was cancelled or denied: protocol and
// summary statuses ("2" and "3" of cSitNFe), and the cancellation events.
bool Cancelada(const std::string& s) {
    for (const char* c : {"653", "101", "135", "151", "2", "3"})
        if (s == c) return true;
    return false;
}

// Only an answer that vouches for the document lets it through: an
// authorised protocol (NF-e/CT-e 100, 150 out of time) or an authorised
// summary (cSitNFe 1). Anything else, an empty status too, is unconfirmed.
bool Autorizada(const std::string& s) { return s == "100" || s == "150" || s == "1"; }

const char* const kEventosRecusados[] = {"3", "4", "DO", "OR", "X"};

std::string TextoCampo(db::Dataset& d, const char* campo) {
    const rtl::Variant v = d.FieldByName(campo).Value();
    return v.IsNullOrEmpty() ? std::string() : rtl::Trim(v.AsString());
}

std::string Juntas(const std::vector<std::string>& linhas) {
    std::string t;
    for (size_t i = 0; i < linhas.size(); ++i) t += (i ? "\n" : "") + linhas[i];
    return t;
}

}  // namespace

void SituacaoDistribuicao(const std::string& resposta, TRetornoManager& r) {
    xml::Document doc;
    try {
        doc = xml::Document::Parse(resposta);
    } catch (const xml::EXmlError&) {
        return;
    }
    std::string docZip;
    for (const xml::Node& n : doc.Select("//nfe:docZip", {{"nfe", xml::kNFeNamespace}})) docZip = n.Text();
    try {
        lerRetornoResumoNFe(docZip.empty() ? resposta : fiscal::DescompactarXMLZip(docZip), r);
    } catch (const std::exception&) {
        // Unreadable: the status stays empty, which confirms nothing.
    }
}

void LiberaTelaImportacaoXml() {
    if (!gTela) return;
    TelaImportacaoXml* t = gTela;
    gTela = nullptr;
    t->Formulario().Free();
}

// ---------------------------------------------------------------- the tab's control

void TF_Nota_Entrada_Novo::CriaComandosImportacao() {
    b_importa_nota = desenho::Comando(this, pnlFiltroImportacao, "b_importa_nota", "&Gerar Nota Entrada",
                                      "Importar XML e Gerar Documento de Entrada", 630, 4, 130, 25);
    b_importa_nota->OnClick = [this](ui::Component* s) { b_importa_notaClick(s); };
}

// ---------------------------------------------------------------- hand-over

void TF_Nota_Entrada_Novo::b_importa_notaClick(ui::Component* Sender) {
    if (!Q_ImportaXML->Active()) return;
    const int autorizadas = ContaSelecionadasAutorizadas();
    if (autorizadas == 0) {
        AdicionaLinhaResultado("Nenhuma nota foi selecionada para gerar a entrada!", ui::clRed);
        return;
    }
    if (autorizadas > 1) {
        const char* const texto = "Não é permitido selecionar mais que 1 nota simultaneamente!";
        AdicionaLinhaResultado(texto, ui::clRed);
        ui::MessageDlg(texto, ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    // A transaction open here is the host's pending work in the shared
    // session: it is not this command's to commit.
    redtResultado->Clear();

    // The one marked, authorised row, by its key.
    ui::GridBandedTableView* v = view_ImportacaoXml;
    ui::GridColumn* marca = v->ColumnByFieldName("CHECK");
    ui::GridColumn* situacaoFila = v->ColumnByFieldName("SITUACAO");
    ui::GridColumn* colChave = v->ColumnByFieldName("CHAVE");
    std::string chave;
    for (const ui::ViewRow& linha : v->ViewRows()) {
        if (linha.IsGroup || v->DisplayText(linha.Record, marca) != "1" ||
            v->DisplayText(linha.Record, situacaoFila) != "AUTORIZADA")
            continue;
        chave = v->DisplayText(linha.Record, colChave);
        break;
    }
    if (chave.empty() || !Q_ImportaXML->Locate("CHAVE", rtl::Variant(chave))) return;

    vAborta = false;
    const std::string xmlFila = TextoCampo(*Q_ImportaXML, "XML");
    const std::string evento = TextoCampo(*Q_ImportaXML, "EVENTO");
    const std::string numero = TextoCampo(*Q_ImportaXML, "NNF");
    const std::string especie = TextoCampo(*Q_ImportaXML, "ESPECIE");
    idRetornoImportacao = Q_ImportaXML->FieldByName("ID_MDECONSULTARETORNO").Value();
    const int empresa = static_cast<int>(EmpresaDoRegistro());

    // Standing at the tax authority.
    TRetornoManager retorno;
    std::string situacao;
    if (especie == "NFE") {
        fila::Componente<fiscal::TspdNFe> componente(criarComponenteNFe(empresa));
        const std::string codigoUF = CodigoOrgaoSefazPorUF(componente->UF());
        AdicionaLinhaResultado("Consultando situação da NFe na Sefaz.", ui::clBlack);
        SituacaoDistribuicao(
            fiscal::ConsultarDistribuicaoDFeChave(*componente, codigoUF, componente->CNPJ(), chave), retorno);
    } else if (especie == "CTE") {
        fila::Componente<fiscal::TspdCTe> componente(criarComponenteCTe(empresa, 0));
        componente->UF = UFPorCodigoOrgaoSefaz(rtl::StrToIntDef(rtl::LeftStr(chave, 2), 0));
        AdicionaLinhaResultado("Consultando situação do CTe na Sefaz.", ui::clBlack);
        const std::string resposta = fiscal::ConsultarCT(*componente, chave);
        try {
            lerRetornoResumoNFe(resposta, retorno);
        } catch (const std::exception&) {
            // Unreadable: unconfirmed.
        }
    }
    if (especie == "NFE" || especie == "CTE")
        situacao = Cancelada(retorno.situacao) ? "CANCELADA" : Autorizada(retorno.situacao) ? "AUTORIZADA" : "";

    if (situacao == "CANCELADA") {
        fila::Executa(
            "update korva_fis.mde_consultaretorno set situacao_nfe = 'CANCELADA' where ID_MDECONSULTARETORNO = "
            ":ID_MDECONSULTARETORNO",
            {{"ID_MDECONSULTARETORNO", idRetornoImportacao}});
        AdicionaLinhaResultado(especie == "CTE" ? "Esse CTe foi cancelado na SEFAZ! Chave de acesso: " + chave
                                                : "Essa NFe foi cancelada na SEFAZ! Chave de acesso: " + chave,
                               ui::clRed);
        vAborta = true;
    }

    qryImportaXMLValidaArquivo->Close();
    qryImportaXMLValidaArquivo->SQL.SetText(
        "SELECT id_xmlnfe, CASE WHEN TRIM(arquivo_xml) IS NULL THEN 'N' ELSE 'S' END tem_arquivo\n"
        "  FROM korva_fis.mde_xmlnfe WHERE chave = :chave");
    qryImportaXMLValidaArquivo->ParamByName("chave").SetAsString(chave);
    qryImportaXMLValidaArquivo->Open();
    const bool semArquivo = qryImportaXMLValidaArquivo->IsEmpty() ||
                            TextoCampo(*qryImportaXMLValidaArquivo, "TEM_ARQUIVO") == "N";
    if (!vAborta && situacao == "AUTORIZADA" && (xmlFila == "Não" || semArquivo)) {
        AdicionaLinhaResultado("Buscando xml pendente de importação.", ui::clBlack);
        btnForcarDownloadXMLClick(btnForcarDownloadXML);
        // The download's search may have moved the queue: back on the key.
        if (Q_ImportaXML->Active()) Q_ImportaXML->Locate("CHAVE", rtl::Variant(chave));
    }
    qryImportaXMLValidaArquivo->Close();

    if (!vAborta && situacao != "AUTORIZADA") {
        AdicionaLinhaResultado(
            retorno.descricaoSituacao.empty()
                ? "Não foi possível confirmar a autorização do documento na SEFAZ! Chave de acesso: " + chave
                : retorno.descricaoSituacao,
            ui::clRed);
        vAborta = true;
    }

    if (!vAborta) {
        for (const char* e : kEventosRecusados)
            if (evento == e) {
                AdicionaLinhaResultado(
                    "Não é permitido gerar entrada quando o evento do Manifesto é \"Desconhecimento da Operação\", "
                    "\"Operação não realizada\" ou \"Desacordo(CTe)\"! Chave de acesso: " +
                        chave,
                    ui::clRed);
                vAborta = true;
                break;
            }
    }

    if (!vAborta) {
        ValidaImportacaoNFe(rtl::Variant(empresa), chave, especie, numero);
        vAborta = false;
    }

    vLimpaMemo = !vAborta;
    btnLocalizaClick(Sender);
    vLimpaMemo = true;
}

void TF_Nota_Entrada_Novo::ValidaImportacaoNFe(const rtl::Variant& CodigoEmpresa, const std::string& Chave,
                                               const std::string& Especie, const std::string&) {
    Q_ParametrosEDoc->Close();
    Q_ParametrosEDoc->ParamByName("CODIGO_EMPRESA").SetAsFloat(CodigoEmpresa.AsFloat());
    Q_ParametrosEDoc->Open();
    codEmpresa = CodigoEmpresa.AsFloat();
    const std::string uf = Q_ParametrosEDoc->IsEmpty() ? std::string() : TextoCampo(*Q_ParametrosEDoc, "UF");
    const std::string aChave = " - Chave de Acesso: " + Chave;
    auto recusa = [&](const std::string& linha) {
        AdicionaLinhaResultado(linha, ui::clRed);
        rtl::Abort();
    };

    TelaDoComando doComando;
    std::vector<std::string> xml;
    {
        auto q = ConsultaAberta(
            "SELECT arquivo_xml FROM korva_fis.mde_xmlnfe WHERE chave = :chave",
            {{"chave", rtl::Trim(Chave)}});
        if (q->IsEmpty()) rtl::Abort();
        xml.push_back(q->FieldByName("ARQUIVO_XML").AsString());
    }
    try {
        if (Especie == "CTE") PreparaImportacaoCTe(xml, "CTE");
    } catch (const std::exception& e) {
        recusa("Erro ao importar XML: " + std::string(e.what()) + aChave);
    }

    std::string versao;
    if (Especie == "NFE") {
        try {
            ValidaTipoXml(xml, "NFE", versao);
            if (versao != "4.00") {
                AdicionaLinhaResultado(
                    "Versão de XML não suportada! Apenas permitida versão 4.00 do layout da NFe! Chave de Acesso: " +
                        Chave,
                    ui::clRed);
                rtl::Abort();
            }
            gTela = NovaTelaImportacaoXml(this);
            gTela->CodigoEmpresa = CodigoEmpresa.AsFloat();
            gTela->UfEmpresa = uf;
            gTela->nChaveAcesso = Chave;
            gTela->CarregaXML(Juntas(xml));
            gTela->ExecutaWS("NFE");
        } catch (const std::exception& e) {
            recusa("Erro ao importar XML: " + std::string(e.what()) + aChave);
        }

        Q_ConsultaNota->Close();
        Q_ConsultaNota->SQL.SetText(
            "SELECT * FROM KORVA_MAT.NOTA_ENTRADA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND CHAVE_ACESSO_NFE = "
            ":CHAVE_ACESSO_NFE");
        Q_ConsultaNota->ParamByName("CODIGO_EMPRESA").SetAsFloat(CodigoEmpresa.AsFloat());
        Q_ConsultaNota->ParamByName("CHAVE_ACESSO_NFE").SetAsString(Chave);
        Q_ConsultaNota->Open();
        if (!Q_ConsultaNota->IsEmpty())
            recusa("Uma nota de entrada com esta chave de acesso já existe cadastrada no sistema\r\rDocumento: " +
                   Q_ConsultaNota->FieldByName("NOTA_ENTRADA").AsString() + "\r" + "Data de Entrada: " +
                   Q_ConsultaNota->FieldByName("DATA_ENTRADA").AsString() + "\r" + "Chave de Acesso: " + Chave);

        auto fornecedor = ConsultaAberta(
            "SELECT F.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL, E.UF\n"
            "  FROM KORVA_MAT.FORNECEDOR F, KORVA_VEN.ENTIDADE E\n"
            " WHERE F.ID_ENTIDADE = E.ID_ENTIDADE\n"
            "   AND E.CPF_CNPJ = :CNPJ",
            {{"CNPJ", gTela->CNPJEmitente}});
        if (fornecedor->IsEmpty()) recusa("Fornecedor não cadastrado! Chave de Acesso: " + Chave);
        gTela->codigo_fornecedor = fornecedor->FieldByName("CODIGO_FORNECEDOR").AsFloat();
    }

    ValidaTipoXml(xml, Especie, versao);
    const bool aceita = (Especie == "NFE" && versao == "4.00") || (Especie == "CTE" && (versao == "3.00" || versao == "4.00"));
    if (!aceita)
        recusa(Especie == "CTE" ? "Versão de XML não suportada! Apenas permitidas as versões 3.00 e 4.00 do layout do "
                                  "CTe! Chave de Acesso: " +
                                      Chave
                                : "Versão de XML não suportada! Apenas permitida versão 4.00 do layout da NFe! Chave de "
                                  "Acesso: " +
                                      Chave);

    gTela->CodigoEmpresa = CodigoEmpresa.AsFloat();
    // A CT-e's screen needs the company's state as much as an NF-e's.
    gTela->UfEmpresa = uf;
    gTela->nChaveAcesso = Chave;
    gTela->nEspecie = Especie;
    gTela->Formulario().ShowModal();
}

// ---------------------------------------------------------------- shared with the batch

void TF_Nota_Entrada_Novo::PreparaImportacaoCTe(const std::vector<std::string>& Xml, const std::string& Especie) {
    std::string versao;
    ValidaTipoXml(Xml, Especie, versao);
    if (versao != "4.00" && versao != "3.00") {
        AdicionaLinhaResultado("Versão de XML não suportada! Apenas permitidas as versões 3.00 e 4.00 do layout do CTe!",
                               ui::clRed);
        rtl::Abort();
    }
    LiberaTelaImportacaoXml();
    gTela = NovaTelaImportacaoXml(this);
    gTela->CarregaXML(Juntas(Xml));
    gTela->ExecutaWS(Especie);
}

void TF_Nota_Entrada_Novo::ValidaTipoXml(const std::vector<std::string>& Xml, const std::string& Especie,
                                         std::string& Versao) {
    const std::string texto = Juntas(Xml);
    Versao.clear();
    if (Especie != "NFE") {
        xml::Document doc = xml::Document::Parse(texto);
        xml::Node raiz = doc.Root();
        if (raiz.Name() == "GTVeProc") {
            AdicionaLinhaResultado("Erro ao importar XML - Tipo GTVe!", ui::clRed);
            fila::Executa(
                "UPDATE KORVA_FIS.MDE_CONSULTARETORNO SET SITUACAO_NFE = 'GTVe', ARQUIVO_XML_INVALIDO = 'S',\n"
                "       IGNORAR_IMPORTACAO = 1\n"
                " WHERE ID_MDECONSULTARETORNO = :ID_MDECONSULTARETORNO",
                {{"ID_MDECONSULTARETORNO", idRetornoImportacao}});
            AdicionaLinhaResultado(
                "Chave de Acesso Removida da Listagem, Clique no botão Localizar para atualizar!", ui::clBlack);
            rtl::Abort();
        }
        DocXMLCTe = texto;
        Versao = raiz.Name() == "cteProc" ? raiz.Attribute("versao") : std::string();
        return;
    }
    if (rtl::Pos("versao=\"2.00\"", texto) > 0) {
        Versao = "2.00";
        return;
    }
    if (rtl::Pos("versao=\"3.10\"", texto) > 0) Versao = "3.10";
    if (rtl::Pos("versao=\"4.00\"", texto) > 0) Versao = "4.00";
}

}  // namespace korva
