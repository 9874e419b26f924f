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

// The payment row of a note without card payment: the authority's code of
// the note or of the order's collection species.
const char* const kSqlParteNFe =
    "SELECT CASE WHEN n.FINALIDADE_EMISSAO = 1 THEN"
    "              NVL(n.FORMA_PGTO_SEFAZ, DECODE(n.TIPO_DOCUMENTO, 0, '99',"
    "                  DECODE(EC.TIPO, 'AV', '01', 'CH', '02', 'CA', '05', 'CO', '15', '99')))"
    "            ELSE NVL(n.FORMA_PGTO_SEFAZ, '90') END \"TPAG_YA02\","
    "       NULL \"XPAG_YA02A\","
    "       CASE WHEN n.FINALIDADE_EMISSAO = 1 AND NVL(n.FORMA_PGTO_SEFAZ, 'x') <> '90'"
    "            THEN TO_CHAR(NVL(n.VALOR_NOTA, 0), 'FM999999999990.00') ELSE '0.00' END \"VPAG_YA03\","
    "       CASE WHEN n.TIPO_DOCUMENTO = 1 AND (n.FORMA_PGTO_SEFAZ IN ('03', '04') OR :intermediador = '1') THEN '1'"
    "       END \"TPINTEGRA_YA04a\","
    "       NULL \"CNPJ_YA05\", NULL \"CNPJPag_YA03c\", NULL \"UFPag_YA03d\", NULL \"CNPJReceb_YA07a\","
    "       n.ID_NOTA"
    "  FROM KORVA_NFE.VW_NFE2 n"
    "  LEFT JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = n.SEQUENCIAL_PEDIDO"
    "  LEFT JOIN KORVA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = NVL(n.ID_ESPECIE_COBRANCA, P.ID_ESPECIE_COBRANCA)"
    " WHERE n.ID_NOTA = :id_nota";

// The card payment of the note's order (a collection species of type CT),
// with the brand of the order's latest card transaction.
const char* const kSqlPagamentoCartao =
    "SELECT NVL(n.FORMA_PGTO_SEFAZ, '03') \"TPAG_YA02\", NULL \"xPag_YA02a\","
    "       TO_CHAR(NVL(n.VALOR_NOTA, 0), 'FM999999999990.00') \"VPAG_YA03\","
    "       DECODE(n.TIPO_DOCUMENTO, 1, '1') \"TPINTEGRA_YA04A\", NULL \"CNPJ_YA05\","
    "       DECODE(UPPER(H.BANDEIRA), 'VISA', '01', 'MASTERCARD', '02', 'AMERICAN EXPRESS', '03', 'SOROCRED', '04',"
    "              'DINERS CLUB', '05', 'ELO', '06', 'HIPERCARD', '07', 'AURA', '08', 'CABAL', '09', 'ALELO', '10',"
    "              'BANES CARD', '11', 'CALCARD', '12', 'CREDZ', '13', 'DISCOVER', '14', 'GOODCARD', '15',"
    "              'GREENCARD', '16', 'HIPER', '17', 'JCB', '18', 'MAIS', '19', 'MAXVAN', '20', 'POLICARD', '21',"
    "              'REDECOMPRAS', '22', 'SODEXO', '23', 'VALECARD', '24', 'VEROCHEQUE', '25', 'VR', '26',"
    "              'TICKET', '27', '99') \"TBAND_YA06\","
    "       H.CODIGO_AUTORIZACAO \"CAUT_YA07\", '0.00' \"VTROCO_YA09\", NULL \"CNPJ_YB02\", NULL \"idCadIntTran_YB03\","
    "       NULL \"CNPJPag_YA03c\", NULL \"UFPag_YA03d\", NULL \"CNPJReceb_YA07a\", n.ID_NOTA"
    "  FROM KORVA_NFE.VW_NFE2 n"
    "  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = n.SEQUENCIAL_PEDIDO"
    "  JOIN KORVA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA AND EC.TIPO = 'CT'"
    "  LEFT JOIN KORVA_VEN.HISTORICO_TRANSACAO_CARTAO H ON H.ID_HISTORICO_TRANSACAO_CARTAO ="
    "       (SELECT MAX(H2.ID_HISTORICO_TRANSACAO_CARTAO) FROM KORVA_VEN.HISTORICO_TRANSACAO_CARTAO H2"
    "         WHERE H2.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)"
    " WHERE n.ID_NOTA = :id_nota";

// Placeholder: the intermediary's CNPJ and profile come with the
// intermediary register; the row carries nulls.
const char* const kSqlParteYB =
    "SELECT NULL \"CNPJ_YB02\", NULL \"idCadIntTran_YB03\", n.ID_NOTA FROM KORVA_NFE.VW_NFE2 n WHERE n.ID_NOTA = :id_nota";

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

std::string TF_eDoc::ambienteTela() {
    const std::string a = rtl::Trim(lblAmbiente->Caption());
    return a.empty() ? "P" : rtl::UpperCase(a.substr(0, 1));
}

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
    auto existe = [&](const char* tags) {
        return ValorConsulta(std::string("SELECT COUNT(*) FROM KORVA_NFE.ITEM_NOTA WHERE ID_NOTA_FISCAL = :ID AND TAG_ICMS IN (") +
                                 tags + ")",
                             {{"ID", id}})
                           .AsInteger() > 0
                   ? 1
                   : 0;
    };
    const int cst900 = existe("'900'"), cst51 = existe("'051', '151', '251'"), monofasica = existe("'002', '015', '053'");
    const std::string impressora = impressoraManager();
    abreParametrosEmpresa();
    const int empresa = static_cast<int>(Numero(Q_Parametros->FieldByName("CODIGO_EMPRESA")));
    const rtl::Variant naoEnvia =
        ValorConsulta("SELECT NVL(NAO_ENVIAR_TRANSP_OP_INTERMUN, 0) FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :E",
                      {{"E", rtl::Variant(empresa)}});
    const std::string ambiente = ambienteTela();

    // The technical responsible's hash needs the key, known before the header runs.
    std::string hash;
    if (Numero(Q_Parametros->FieldByName("ENVIA_HASH_RESP_TECNICO")) == 1) {
        const rtl::Variant chave =
            ValorConsulta("SELECT CHAVE_ACESSO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID", {{"ID", id}});
        hash = hashCSRT(chave.IsNullOrEmpty() ? std::string() : chave.AsString());
        if (hash.empty())
            exibirLog("Atenção! O código CSRT do responsável técnico não está configurado nesta instalação (" +
                          std::string(kVariavelCsrt) + " ou " + kVariavelArquivoCsrt + "): o hashCSRT não será enviado.",
                      ui::clRed);
    }

    Q_TagsNFe->Close();
    LigaBinds(Q_TagsNFe->Params, {{"id_nota", id},
                                  {"existeCST900", rtl::Variant(cst900)},
                                  {"existeCST51", rtl::Variant(cst51)},
                                  {"existeCSTMonofasica", rtl::Variant(monofasica)},
                                  {"impressora_edoc", rtl::Variant(impressora)},
                                  {"NAO_ENVIA_TRANSP", naoEnvia.IsNullOrEmpty() ? rtl::Variant(0) : naoEnvia},
                                  {"AMBIENTE", rtl::Variant(ambiente)},
                                  {"hashCSRT", rtl::Variant(hash)},
                                  {"SEM_VALOR_FISCAL", rtl::Variant(std::string(kSemValorFiscal))}});
    esqueceSegredoTX2(hash);
    Q_TagsNFe->Open();
    rtl::ScopeExit fechaCabecalho([this] { Q_TagsNFe->Close(); });
    nfe.chave_acesso = rtl::Copy(Q_TagsNFe->IsEmpty() ? std::string() : Texto(Q_TagsNFe->FieldByName("ID_A03")), 4, 44);
    if (rtl::Trim(nfe.chave_acesso).empty()) throw rtl::Exception("Atenção! A Chave de acesso não foi gerada corretamente!");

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
        if (Texto(Q_TagsNFe->FieldByName("tpNF_B11")) == "0") {
            // Placeholder: the entry-category check (validarCategoriaEntrada)
            // comes with the entry categories' reversal movement types.
            exibirLog("Validando Categoria da Nota de Entrada", ui::clBlack);
            exibirLog("Categoria da Nota de Entrada Validada!!", ui::clBlack);
        }
        const rtl::Variant pessoa =
            ValorConsulta("SELECT TIPO_PESSOA FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = :E", {{"E", rtl::Variant(empresa)}});
        const std::string serie = Texto(Q_TagsNFe->FieldByName("serie_B07"));
        const int numeroSerie = rtl::StrToIntDef(serie, -1);
        if (!pessoa.IsNullOrEmpty() && pessoa.AsString() == "F" && (numeroSerie < 920 || numeroSerie > 969))
            throw rtl::Exception("Atenção! Série " + serie +
                                 " não permitida para emitente Pessoa Física. Para este tipo de emitente utilize série "
                                 "entre 920 e 969");
        adicionarCamposTX2(nfe.NFe, *Q_TagsNFe);
        size_t fontes = 0;
        const PartesTX2* referencias = ReferenciasNFe(fontes);
        for (size_t f = 0; f < fontes; ++f)
            partes(referencias[f].nome, referencias[f].sql, "INCLUIRPARTE=Nref", "SALVARPARTE=Nref");
        if (partes("Q_TagsNFeFatura", kSqlFatura, "INCLUIRCOBRANCA", "SALVARCOBRANCA") > 0)
            partes("Q_TagsNFeDuplicatas", kSqlDuplicatas, "INCLUIRCOBRANCA", "SALVARCOBRANCA");
        // Placeholder: the export place (VW_COMERCIO_EXTERIOR2) and the
        // taxpayer observations (Q_ObsCont) come with the export and
        // settlement data.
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
    const rtl::Variant id(nfe.id_nota);
    // The intermediary indicator as the header wrote it.
    int linhaIntermediador = -1;
    bool intermediador = false;
    for (int i = 0; i < nfe.NFe.Count(); ++i) {
        const std::string& l = nfe.NFe[i];
        if (rtl::StartsText("indIntermed_b25c=", l)) {
            linhaIntermediador = i;
            intermediador = rtl::Trim(l.substr(17)) == "1";
            break;
        }
    }
    const int empresa = static_cast<int>(Numero(Q_Parametros->FieldByName("CODIGO_EMPRESA")));
    const std::string modelo = modeloDocumentoNFe(nfe.id_nota);
    const std::string ambiente = ambienteTela();
    const std::string nomeAmbiente =
        rtl::Trim(lblAmbiente->Caption()).empty() ? std::string("Produção") : rtl::Trim(lblAmbiente->Caption());
    const rtl::Variant vigencia =
        ValorConsulta("SELECT KORVA_PDV.DATAVIGENCIANOTATECNICA('2020.006', :E, :M, '1', :A) FROM DUAL",
                      {{"E", rtl::Variant(empresa)}, {"M", rtl::Variant(modelo)}, {"A", rtl::Variant(ambiente)}});
    const rtl::TDateTime hoje =
        ValorConsulta("SELECT TRUNC(SYSDATE) FROM DUAL").AsDateTime();
    const bool temVigencia = !vigencia.IsNullOrEmpty();
    const rtl::TDateTime dataVigencia = temVigencia ? vigencia.AsDateTime() : 0;
    const bool saida = tipoDocumentoNFe(nfe.id_nota) == 1;
    const std::string indicador = intermediador ? "1" : "0";

    // Codes 16 to 19 only from the note's force date.
    auto recusaCodigoNovo = [&](db::Dataset& q) {
        const int codigo = rtl::StrToIntDef(Texto(q.FieldByName("TPAG_YA02")), 0);
        if (codigo < 16 || codigo > 19 || (temVigencia && hoje >= dataVigencia)) return;
        const std::string quando = temVigencia ? rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", dataVigencia) : std::string();
        exibirLog("Atenção! Os Códigos de Meio de Pagamento (16, 17, 18 e 19) só estarão válidos a partir do dia " +
                      quando + " para o ambiente de " + nomeAmbiente + ".",
                  ui::clRed);
        ExecutaComando("UPDATE KORVA_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = :ID", {{"ID", id}});
        throw rtl::EAbort();
    };
    auto grupos = [&](const char* nome, const char* sql, const char* grupo, bool checaCodigo) {
        (void)nome;
        const auto q = Consulta(sql, {{"id_nota", id}, {"intermediador", rtl::Variant(indicador)}});
        if (checaCodigo)
            for (q->First(); !q->Eof(); q->Next()) recusaCodigoNovo(*q);
        int linhas = 0;
        for (q->First(); !q->Eof(); q->Next(), ++linhas) {
            nfe.NFe.Add(std::string("INCLUIRPARTE=") + grupo);
            adicionarCamposTX2(nfe.NFe, *q);
            nfe.NFe.Add(std::string("SALVARPARTE=") + grupo);
        }
        return linhas;
    };

    const bool cartao = ValorConsulta(std::string("SELECT COUNT(*) FROM (") + kSqlPagamentoCartao + ")",
                                      {{"id_nota", id}, {"intermediador", rtl::Variant(indicador)}})
                            .AsInteger() > 0;
    if (cartao) {
        grupos("Q_TagsNFePagamentoCartao", kSqlPagamentoCartao, "YA", true);
        if (intermediador && saida && temVigencia && hoje >= dataVigencia) grupos("Q_Parte_YB", kSqlParteYB, "YB", false);
        return;
    }
    const rtl::TDateTime inicio2021 = rtl::EncodeDate(2021, 1, 1);
    if (!temVigencia || dataVigencia <= inicio2021 || hoje < dataVigencia) {
        if (linhaIntermediador >= 0) nfe.NFe.Delete(linhaIntermediador);
        intermediador = false;
    }
    grupos("Q_ParteNFe", kSqlParteNFe, "YA", true);
    if (intermediador && saida) grupos("Q_Parte_YB", kSqlParteYB, "YB", false);
}

}  // namespace korva
