// The TX2 text of an NF-e as the manager reads it: the document's text
// built from the shared tag statements (edoc/common/U_eDocTX2NFe.h) in the
// layout's order: the header row, its references, the
// billing, export place, taxpayer observation and authorised readers, the
// item blocks (U_eDoc_tx2_itens.cpp), the payment groups and the e-mail
// lines. The header's field names are the national layout's, as the
// statement's aliases carry them.
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "edoc/common/U_eDocFaturamento.h"
#include "edoc/common/U_eDocTX2NFe.h"
#include "edoc/manager/U_eDoc.h"
#include "frame/U_Consultas.h"
#include "frame/U_Funcoes.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/zip/zip.h"

namespace korva {

namespace {

// A query over one statement, opened with its binds; closed and freed
// when dropped.
std::unique_ptr<db::Query> Consulta(const std::string& sql, const Binds& binds) {
    auto q = std::make_unique<db::Query>("Data_Base");
    q->SQL.SetText(sql);
    LigaBinds(q->Params, binds);
    q->Open();
    return q;
}

}  // namespace

// ---- one row as field lines

void TF_eDoc::adicionarCamposTX2(rtl::TStringList& tx2, db::Dataset& dados) { korva::adicionarCamposTX2(tx2, dados); }

// ---- the datasets

void TF_eDoc::ConstroiConsultasTX2() {
    Q_TagsNFe = CriaConsulta(this, "Q_TagsNFe");
    Q_TagsNFe->SQL.SetText(SqlTagsNFe());
    Q_TagsNFeItem = CriaConsulta(this, "Q_TagsNFeItem");
}

std::string TF_eDoc::ambienteTela() { return letraAmbiente(lblAmbiente->Caption()); }

bool TF_eDoc::notaTecnicaVigente(const std::string& nota, const std::string& versao, int empresa,
                                 const std::string& modelo) {
    const rtl::Variant v = ValorConsulta(
        "SELECT CASE WHEN TRUNC(SYSDATE) >= KORVA_PDV.DATAVIGENCIANOTATECNICA(:NOTA, :EMPRESA, :MODELO, :VERSAO,"
        " :AMBIENTE) THEN 1 ELSE 0 END FROM DUAL",
        {{"NOTA", rtl::Variant(nota)},
         {"EMPRESA", rtl::Variant(empresa)},
         {"MODELO", rtl::Variant(modelo)},
         {"VERSAO", rtl::Variant(versao)},
         {"AMBIENTE", rtl::Variant(ambienteTela())}});
    return !v.IsNullOrEmpty() && v.AsInteger() == 1;
}

// ---- the document

void TF_eDoc::montarTX2NFe(TNFe& nfe) {
    nfe.NFe.Clear();
    nfe.NFe.Add("INCLUIR");
    const rtl::Variant id(nfe.id_nota);

    // Parameters of the header.
    const std::string impressora = impressoraManager();
    abreParametrosEmpresa();
    const int empresa = static_cast<int>(Numero(Q_Parametros->FieldByName("CODIGO_EMPRESA")));
    const rtl::Variant naoEnvia =
        ValorConsulta("SELECT NVL(NAO_ENVIAR_TRANSP_OP_INTERMUN, 0) FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :E",
                      {{"E", rtl::Variant(empresa)}});
    const std::string ambiente = ambienteTela();

    // The technical responsible's hash needs the key, known before the header runs.
    const bool enviaHash = Numero(Q_Parametros->FieldByName("ENVIA_HASH_RESP_TECNICO")) == 1;
    std::string hash =
        hashCSRTNota(enviaHash, nfe.id_nota, [this](const std::string& l) { exibirLog(l, ui::clRed); });

    rtl::ScopeExit fechaCabecalho([this] { Q_TagsNFe->Close(); });
    abreTagsNFe(nfe, impressora, naoEnvia.IsNullOrEmpty() ? rtl::Variant(0) : naoEnvia, ambiente, {}, hash);

    auto partes = [&](const char* nome, const char* sql, const char* abre, const char* fecha, bool todas = true) {
        if (!sql) return 0;
        (void)nome;
        const auto q = Consulta(sql, {{"id_nota", id}, {"ambiente", Q_Parametros->FieldByName("IDENTIFICACAO_AMBIENTE_NFE").Value()}});
        int linhas = 0;
        for (; !q->Eof(); q->Next()) {
            if (abre) nfe.NFe.Add(abre);
            adicionarCamposTX2(nfe.NFe, *q);
            if (fecha) nfe.NFe.Add(fecha);
            ++linhas;
            if (!todas) break;
        }
        return linhas;
    };

    for (; !Q_TagsNFe->Eof(); Q_TagsNFe->Next()) {
        validarCategoriaEntrada(rtl::StrToIntDef(Texto(Q_TagsNFe->FieldByName("tpNF_B11")), -1),
                                Numero(Q_TagsNFe->FieldByName("id_nota")),
                                [this](const std::string& l) { exibirLog(l, ui::clBlack); });
        const rtl::Variant pessoa =
            ValorConsulta("SELECT TIPO_PESSOA FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :E", {{"E", rtl::Variant(empresa)}});
        validarSerieEmitentePessoaFisica(rtl::StrToIntDef(Texto(Q_TagsNFe->FieldByName("serie_B07")), -1),
                                         !pessoa.IsNullOrEmpty() && pessoa.AsString() == "F");
        adicionarCamposTX2(nfe.NFe, *Q_TagsNFe);
        size_t fontes = 0;
        const PartesTX2* referencias = ReferenciasNFe(fontes);
        for (size_t f = 0; f < fontes; ++f)
            partes(referencias[f].nome, referencias[f].sql, "INCLUIRPARTE=Nref", "SALVARPARTE=Nref");
        if (partes("Q_TagsNFeFatura", kSqlFatura, "INCLUIRCOBRANCA", "SALVARCOBRANCA") > 0)
            partes("Q_TagsNFeDuplicatas", kSqlDuplicatas, "INCLUIRCOBRANCA", "SALVARCOBRANCA");
        // The export place of an "FE" export order or a manual export note.
        adicionarExportacaoNFe(nfe.NFe, Numero(Q_TagsNFe->FieldByName("id_nota")), false);
        // The first taxpayer observation's fields, without block lines.
        static const std::string obsCont = SqlObsCont(false);
        partes("Q_ObsCont", obsCont.c_str(), nullptr, nullptr, false);
        partes("Q_TagsNFeAutorizaXML", kSqlAutorizaXml, "INCLUIRPARTE=AUTXML", "SALVARPARTE=AUTXML");
    }
    adicionarItensTX2NFe(nfe.NFe, nfe.id_nota);
    adicionarPagamentosTX2NFe(nfe, *Q_TagsNFe);
    adicionarEmailNFe(nfe);
    nfe.NFe.Add("SALVAR");
    gravarTX2NFe(nfe);
}

// ---- payments

void TF_eDoc::adicionarPagamentosTX2NFe(TNFe& nfe, db::Dataset&) {
    ContextoPagamentoTX2 ctx;
    ctx.empresa = static_cast<int>(Numero(Q_Parametros->FieldByName("CODIGO_EMPRESA")));
    ctx.modelo = modeloDocumentoNFe(nfe.id_nota);
    // A screen that has not shown the status yet asks the manager which
    // environment it works in, so that a homologation note is not judged by
    // production's dates.
    std::string ambiente = rtl::Trim(lblAmbiente->Caption());
    if (ambiente.empty())
        ambiente = rtl::Trim(
            Cupom->ValidarStatusNFeParametros(executa(gerenciador::status(gerenciador::Documento::NFCe))).Ambiente);
    ctx.ambiente = letraAmbiente(ambiente);
    ctx.nomeAmbiente = ambiente.empty() ? std::string("Produção") : ambiente;
    ctx.saida = tipoDocumentoNFe(nfe.id_nota) == 1;
    ctx.log = [this](const std::string& linha) { exibirLog(linha, ui::clRed); };
    adicionarPagamentoNFe(nfe.NFe, nfe.id_nota, ctx);
}

}  // namespace korva
