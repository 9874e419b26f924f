// The NFS-e tab of both e-document screens (see U_eDocNFSe.h). Each manager
// request goes through the screen's connection; each situation write is the
// screen's own setter, which commits on its own, so a note already answered
// keeps its state when a later one fails.
#include "edoc/common/U_eDocNFSe.h"

#include <memory>
#include <string>
#include <vector>

#include "edoc/common/U_eDocConfiguracaoManager.h"
#include "edoc/common/U_eDocRetornoManager.h"
#include "edoc/common/U_eDocEmailDocumento.h"
#include "edoc/common/U_eDocSetaChaveNFSe.h"
#include "edoc/common/U_eDocTX2NFe.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "platform/db/query.h"
#include "platform/net/http.h"
#include "platform/net/url.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/grids.h"

namespace korva {

// The parameter ID_NOTA_FISCAL holds a key of KORVA.CLAUSULA_IN, not a note id: the rows shown are
// the notes stored under that key. SEL starts at 1 for situations "P" and "D" and at 0 for the
// others, so those notes come up already marked. MODELO is the note's own document model, or its
// order category's when the note has none. The left join on the receivables keeps a note that has
// no title.
const char* const kSqlListaNFSe =
    "SELECT /*9038*/ DECODE(NF.SITUACAO, 'P', 1, 'D', 1, 0) SEL,"
    "       NVL(M1.CODIGO_MODELO_DOCUMENTO, M2.CODIGO_MODELO_DOCUMENTO) MODELO,"
    "       NS.ESPECIE, NS.SERIE, NF.NUMERO_DOCUMENTO,"
    "       SUBSTR(KORVA_NFE.DESCRICAO_SITUACAO(NF.SITUACAO), 1, 100) SITUACAO_NOTA,"
    "       SUBSTR(KORVA_NFE.DESCRICAO_FORMA_EMISSAO(NF.FORMA_EMISSAO), 1, 100) MODO,"
    "       CP.DESCRICAO CATEGORIA, NF.ID_ENTIDADE_DEST, E.CODIGO_ENTIDADE CODIGO_ENTIDADE_DEST, NF.NOME_DEST,"
    "       NF.DATA_EMISSAO, NF.DATA_SAIDA_ENTRADA, NF.VALOR_TOTAL,"
    "       NF.USUARIO_CRIACAO || ' ' || TO_CHAR(NF.DATA_CRIACAO, 'dd/mm/yyyy HH24:MI:SS') CRIACAO,"
    "       NF.ID_NOTA_FISCAL, NF.CHAVE_ACESSO, NF.SITUACAO, NF.CODIGO_EMPRESA, NF.TIPO_DOCUMENTO,"
    "       NF.FORMA_EMISSAO, NS.SEQUENCIAL_NOTA_SAIDA, NF.USUARIO_CRIACAO, RT.SEQUENCIAL_TITULO_RECEBER,"
    "       '' LINHA_DIGITAVEL"
    "  FROM KORVA_MAT.NOTA_SAIDA NS"
    "  JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL"
    "  JOIN KORVA_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = NS.SEQUENCIAL_CATEGORIA_PEDIDO"
    "  JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = NF.ID_ENTIDADE_DEST"
    "  LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD M1 ON M1.ID_MODELO_DOCUMENTO_EFD = NF.ID_MODELO_DOCUMENTO_EFD"
    "  LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD M2 ON M2.ID_MODELO_DOCUMENTO_EFD = CP.ID_MODELO_DOCUMENTO_EFD"
    "  LEFT JOIN KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER RT ON RT.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA"
    " WHERE NF.ID_NOTA_FISCAL IN (SELECT CI.NUMERO FROM KORVA.CLAUSULA_IN CI WHERE CI.CHAVE = :ID_NOTA_FISCAL)"
    " ORDER BY NS.ESPECIE, NS.SERIE, NS.NOTA_SAIDA";

// The column set is laid out first and then walked, because the flags are set on the columns that
// now exist.
void ColunasGradeNFSe(ui::DBGrid& g) {
    desenho::Colunas(g, {
        desenho::ColunaMarca,
        {"ID_NOTA_FISCAL", "ID", 60},
        {"ESPECIE", "Esp", 40},
        {"SERIE", "Série", 40},
        {"NUMERO_DOCUMENTO", "Documento", 75},
        {"SITUACAO_NOTA", "Situação", 110},
        {"MODO", "Modo", 90},
        {"CODIGO_ENTIDADE_DEST", "Destinatário", 80},
        {"NOME_DEST", "Razão Social", 220},
        {"DATA_EMISSAO", "Emissão", 80},
        {"VALOR_TOTAL", "Valor Total", 90},
        {"USUARIO_CRIACAO", "Usuário Criação", 100},
        {"CHAVE_ACESSO", "Chave de Acesso", 290},
    });
    // SEL is the one column left editable, so the user can mark a note but not change its data.
    // The id column stays in the grid hidden.
    for (int i = 0; i < g.ColumnCount(); ++i) {
        ui::Column* c = g.Columns(i);
        if (c->FieldName == "ID_NOTA_FISCAL") c->Visible = false;
        if (c->FieldName != "SEL") c->ReadOnly = true;
    }
}

// A negative `valor` inverts the marks and any other value is written to every row as it is. With
// -1 the marks 1, 0, 1 become 0, 1, 0; with 1 they all become 1. A closed list, or one without a
// SEL column, is left alone without an error.
void MarcaListaNFSe(db::Dataset& lista, int valor) {
    if (!lista.Active() || !lista.FindField("SEL")) return;
    for (lista.First(); !lista.Eof(); lista.Next()) {
        const int atual = static_cast<int>(Numero(lista.FieldByName("SEL")));
        // Each row needs its own Edit and Post, since a field takes a value only in edit state and
        // the mark must be posted before Next leaves the row.
        lista.Edit();
        lista.FieldByName("SEL").SetValue(rtl::Variant(valor < 0 ? (atual == 1 ? 0 : 1) : valor));
        lista.Post();
    }
    // The walk ends past the last row, so the cursor is put on the first one. The row the user was
    // on is not kept here, unlike in selecionarNFSe.
    lista.First();
}

// The horizon is exclusive and applies only to days still to come. With a horizon of 30, 12 days
// give "Faltam 12 Dia(s)", 30 days give an empty text, 0 gives the notice for today and -1 the
// expired one. An empty result means there is nothing to show.
std::string avisoVencimentoCertificado(int dias, int horizonte) {
    if (dias > 0 && dias < horizonte) return "Faltam " + std::to_string(dias) + " Dia(s) para vencer o Certificado Digital!";
    if (dias == 0) return "O Certificado Digital Vence Hoje!";
    if (dias < 0) return "O Certificado Digital expirou!";
    return std::string();
}

// ---- the connection of a screen without one of its own

ConexaoGerenciadorNFSe::ConexaoGerenciadorNFSe() : http_(std::make_unique<net::HttpClient>()) {}
// The header values include the cookie built from the user and password, so they are overwritten
// before the client releases their memory.
ConexaoGerenciadorNFSe::~ConexaoGerenciadorNFSe() {
    for (auto& [nome, valor] : http_->CustomHeaders) rtl::WipeSecret(valor);
}

// The base address is emptied first and filled last. If any check in between throws, it stays
// empty, and executa and baixarArquivo then refuse to run instead of using a half-made connection.
// Keep that order when adding a step. It may be called again for another company's parameters.
void ConexaoGerenciadorNFSe::configurar(db::Dataset& p) {
    // No request may go out with the login of an earlier set-up.
    base_.clear();
    // The loop takes each pair by reference, so the stored value itself is wiped and not a copy.
    // It must run before the clear, which would drop the text without overwriting it.
    for (auto& [nome, valor] : http_->CustomHeaders) rtl::WipeSecret(valor);
    http_->CustomHeaders.clear();
    if (!p.Active() || p.IsEmpty()) throw rtl::Exception("Atenção! Host não configurado!");
    ExigeConfiguracaoManager(p);
    std::string senha = TextoAparado(p.FieldByName("EDOC_SENHA"));
    http_->CustomHeaders = {{"Cookie", gerenciador::cookie(TextoAparado(p.FieldByName("CNPJ")),
                                                           TextoAparado(p.FieldByName("EDOC_GRUPO")),
                                                           TextoAparado(p.FieldByName("EDOC_USUARIO")), senha)}};
    // The password now lives in the cookie header, so the local copy is wiped as soon as the
    // header is built.
    rtl::WipeSecret(senha);
    http_->Tls.CaBundleFile = CaBundleManagerEDoc();
    delimitador_ = TextoAparado(p.FieldByName("EDOC_DELIMITADOR"));
    // This also fills semTls_ through the pointer. It stays the last step, because a non-empty
    // base is what the other methods take as the sign that the set-up is complete.
    base_ = gerenciador::enderecoBase(TextoAparado(p.FieldByName("EDOC_HOST")), TextoAparado(p.FieldByName("EDOC_PORTA")),
                                      &semTls_);
}

// The request object decides between POST and GET and brings its own path and body. Only the body
// comes back, so a refusal by the manager is recognised from its text, which the callers do
// through validaException.
std::string ConexaoGerenciadorNFSe::executa(const gerenciador::Requisicao& r) {
    if (base_.empty()) throw rtl::Exception("Atenção! Gerenciador e-Doc não configurado para a empresa.");
    const std::string url = base_ + r.Caminho;
    const net::HttpResponse resposta =
        r.Post ? http_->Post(url, r.CorpoEnviado(), "application/x-www-form-urlencoded") : http_->Get(url);
    return resposta.Body;
}

// Shares the client that carries the login header, and needs configurar to have succeeded, just as
// executa does.
void ConexaoGerenciadorNFSe::baixarArquivo(const std::string& resposta, const std::string& caminho, bool pdf) {
    if (base_.empty()) throw rtl::Exception("Atenção! Gerenciador e-Doc não configurado para a empresa.");
    BaixaArquivoGerenciador(*http_, base_, resposta, caminho, pdf);
}

void BaixaArquivoGerenciador(net::HttpClient& http, const std::string& base, const std::string& resposta,
                             const std::string& caminho, bool pdf) {
    const std::string endereco = net::ResolveUrl(base + "/", rtl::Trim(resposta));
    const net::Url url = net::ParseUrl(endereco);
    // The client may carry the login cookie in its headers, so scheme and host are compared before
    // the GET. Moving the check after it would already have sent those headers to whatever host
    // the answer named. The address goes into the message through RedactUrl.
    if ((url.Scheme != "https" && url.Scheme != "http") || url.Host != net::ParseUrl(base).Host)
        throw rtl::Exception(std::string("O endereço do ") + (pdf ? "PDF" : "XML") +
                             " informado pelo Gerenciador e-Doc não pertence ao servidor do Gerenciador: " +
                             net::RedactUrl(endereco));
    // Nothing is written until the response has passed the check, so a refused download leaves an
    // existing file at `caminho` as it was. A PDF must also begin with the bytes "%PDF", so an
    // error page delivered with a success status is not stored as one.
    const net::HttpResponse arquivo = http.Get(endereco);
    if (!arquivo.Ok() || (pdf && arquivo.Body.compare(0, 4, "%PDF") != 0))
        throw rtl::Exception(std::string("O Gerenciador e-Doc não devolveu ") + (pdf ? "um PDF" : "o XML") +
                             " pedido.");
    // The file as the manager wrote it (its XML is UTF-8 text already).
    rtl::WriteFileBytes(caminho, arquivo.Body);
}

// ---- statements

namespace {

// The note with its items and services, the issuing company and its city,
// the recipient and the NF-e parameters: the same for every layout.
const std::string kSqlOrigemTagsNFSe =
    "  FROM KORVA_NFE.NOTA_FISCAL N"
    "  JOIN KORVA_NFE.VW_NFE2 D ON D.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL"
    "  JOIN KORVA_NFE.ITEM_NOTA IT ON IT.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL"
    "  JOIN KORVA_MAT.ITEM_NOTA_SERVICO I ON I.ID_ITEM_NOTA = IT.ID_ITEM_NOTA"
    "  JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA"
    "  JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = N.CODIGO_EMPRESA"
    "  LEFT JOIN KORVA_FIN.CEP CEPE ON CEPE.CEP = E.CEP"
    "  LEFT JOIN KORVA_FIN.CIDADE CIE ON CIE.CODIGO_CIDADE = CEPE.CODIGO_CIDADE"
    "  LEFT JOIN KORVA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = N.ID_ENTIDADE_DEST"
    "  LEFT JOIN KORVA_NFE.PARAMETROS PR ON PR.CODIGO_EMPRESA = N.CODIGO_EMPRESA";

// The recipient's columns come from the note's view (its entity's address);
// the company's city is the one of its postal code.
const std::string kSqlTagsNFSe =
    "SELECT N.NUMERO_DOCUMENTO NumeroRps, N.SERIE SerieRps, TO_CHAR(N.DATA_EMISSAO, 'DD/MM/YYYY') DataEmissao,"
    // 1 exempt from ISS, 2 immune, 3 not levied in the municipality, 4 not
    // taxable, 5 withheld, 6 taxable inside the municipality, 7 outside it
    "       6 TipoTributacao,"
    "       CIE.CODIGO_MUNICIPIO_IBGE CodigoCidadePrestacao,"
    "       D.NOME_DEST RazaoSocialTomador, D.LOGRADOURO_DESTINATARIO EnderecoTomador,"
    "       D.NUMERO_DESTINATARIO NumeroTomador, D.MUNICIPIO_DESTINATARIO DescricaoCidadeTomador,"
    "       D.CODIGO_MUNICIPIO_DEST CodigoCidadeTomador, D.UF_DEST UfTomador, D.PAIS_DEST PaisTomador,"
    "       KORVA.SO_NUMERO(D.FONE_DESTINATARIO) TelefoneTomador, KORVA.SO_NUMERO(D.CEP_DESTINATARIO) CepTomador,"
    "       D.BAIRRO_DESTINATARIO BairroTomador, D.DOCUMENTO_DEST CpfCnpjTomador,"
    "       D.IE_DESTINATARIO InscricaoEstadualTomador,"
    "       DECODE(PR.IDENTIFICACAO_AMBIENTE_NFE, 2, '555555', E.INSCRICAO_MUNICIPAL) InscricaoMunicipalPrestador,"
    "       E.RAZAO_SOCIAL razaoSocialPrestador, NS.CODIGO_ATIVIDADE_SERVICO CodigoTributacaoMunicipio,"
    "       ENT.INSCRICAO_MUNICIPAL InscricaoMunicipalTomador,"
    "       SUM(ROUND(IT.BASE_PIS * IT.ALIQUOTA_PIS / 100, 2)) ValorPis,"
    "       SUM(ROUND(IT.BASE_COFINS * IT.ALIQUOTA_COFINS / 100, 2)) ValorCofins,"
    "       SUM(ROUND(IT.VALOR_TOTAL * I.CSLL / 100, 2)) ValorCsll,"
    "       SUM(ROUND(IT.VALOR_TOTAL * I.IRRF / 100, 2)) ValorIr,"
    "       SUM(ROUND(IT.VALOR_TOTAL * I.INSS / 100, 2)) ValorInss,"
    "       SUM(IT.QUANTIDADE) QuantidadeServicos, MAX(IT.DESCRICAO) DiscriminacaoServico,"
    "       MAX(IT.VALOR_UNITARIO) ValorUnitarioServico, MAX(I.ALIQUOTA_ISSQN_NFE) AliquotaISS,"
    "       2 IssRetido, N.ID_NOTA_FISCAL idIntegracao,"
    "       :dados_impressao || '|Observacao=' || NS.OBSERVACOES_CORPO dadosimpressao,"
    "       N.ID_NOTA_FISCAL"
    + kSqlOrigemTagsNFSe +
    " WHERE N.ID_NOTA_FISCAL = :id_nota_fiscal"
    "   AND UPPER(TRIM(E.CIDADE)) <> 'BIRIGUI'"
    " GROUP BY N.NUMERO_DOCUMENTO, N.SERIE, N.DATA_EMISSAO, CIE.CODIGO_MUNICIPIO_IBGE, D.NOME_DEST,"
    "       D.LOGRADOURO_DESTINATARIO, D.NUMERO_DESTINATARIO, D.MUNICIPIO_DESTINATARIO, D.CODIGO_MUNICIPIO_DEST,"
    "       D.UF_DEST, D.PAIS_DEST, D.FONE_DESTINATARIO, D.CEP_DESTINATARIO, D.BAIRRO_DESTINATARIO, D.DOCUMENTO_DEST,"
    "       D.IE_DESTINATARIO, PR.IDENTIFICACAO_AMBIENTE_NFE, E.INSCRICAO_MUNICIPAL, E.RAZAO_SOCIAL,"
    "       NS.CODIGO_ATIVIDADE_SERVICO, ENT.INSCRICAO_MUNICIPAL, NS.OBSERVACOES_CORPO, N.ID_NOTA_FISCAL";

// The counterpart of kSqlTagsNFSe: the two city conditions exclude each other, so a note gets a
// row from one of them at most. Taxes are rounded per item and then summed: three items with a PIS
// base of 33.33 at 0.65% give 0.22 each and 0.66 in all, while rounding the sum once would give
// 0.65. A recipient document of 11 characters makes the person type "F", any other length "J".
const std::string kSqlTagsNFSeBirigui =
    "SELECT N.NUMERO_DOCUMENTO Numerort, N.SERIE codigoseriert, TO_CHAR(N.DATA_EMISSAO, 'DD/MM/YYYY') DataEmissaoRT,"
    "       0 NumeroNfd, N.SERIE CodSerieDocumento, MAX(I.CODIGO_NATUREZA_OPERACAO) CodNaturezaOperacao,"
    "       CIE.CODIGO_MUNICIPIO_IBGE CodigoCidade,"
    "       DECODE(PR.IDENTIFICACAO_AMBIENTE_NFE, 2, '555555', E.INSCRICAO_MUNICIPAL) InscricaoMunicipalEmissor,"
    "       TO_CHAR(N.DATA_EMISSAO, 'DD/MM/YYYY') DataEmissao,"
    "       D.NOME_DEST RazaoTomador, D.NOME_DEST NomeFantasiaTomador, D.LOGRADOURO_DESTINATARIO EnderecoTomador,"
    "       D.NUMERO_DESTINATARIO NumeroEnderecoTomador, D.MUNICIPIO_DESTINATARIO CidadeTomador,"
    "       D.UF_DEST EstadoTomador, D.PAIS_DEST PaisTomador, KORVA.SO_NUMERO(D.FONE_DESTINATARIO) FoneTomador,"
    "       KORVA.SO_NUMERO(D.FONE_DESTINATARIO) FaxTomador, KORVA.SO_NUMERO(D.CEP_DESTINATARIO) CepTomador,"
    "       D.BAIRRO_DESTINATARIO BairroTomador, E.EMAIL_FINANCEIRO EmailTomador,"
    "       DECODE(LENGTH(D.DOCUMENTO_DEST), 11, 'F', 'J') tppessoa, D.DOCUMENTO_DEST CpfCnpjTomador,"
    "       D.IE_DESTINATARIO InscricaoEstadualTomador, ENT.INSCRICAO_MUNICIPAL InscricaoMunicipalTomador,"
    "       NS.OBSERVACOES_CORPO Observacao,"
    "       '' RazaoTransportadora, '' CpfCnpjTransportadora, '' EnderecoTransportadora,"
    "       SUM(ROUND(IT.BASE_PIS * IT.ALIQUOTA_PIS / 100, 2)) Pis,"
    "       SUM(ROUND(IT.BASE_COFINS * IT.ALIQUOTA_COFINS / 100, 2)) Cofins,"
    "       SUM(ROUND(IT.VALOR_TOTAL * I.CSLL / 100, 2)) Csll,"
    "       SUM(ROUND(IT.VALOR_TOTAL * I.IRRF / 100, 2)) Irrf,"
    "       SUM(ROUND(IT.VALOR_TOTAL * I.INSS / 100, 2)) Inss,"
    "       '' DescDeducoesConstrucao, 0 TotalDeducoesConstrucao, 'True' TributadoNoMunicipio,"
    "       :DADOS_IMPRESSAO DADOSIMPRESSAO, N.ID_NOTA_FISCAL idIntegracao, N.ID_NOTA_FISCAL"
    + kSqlOrigemTagsNFSe +
    " WHERE N.ID_NOTA_FISCAL = :id_nota_fiscal"
    "   AND UPPER(TRIM(E.CIDADE)) = 'BIRIGUI'"
    " GROUP BY N.NUMERO_DOCUMENTO, N.SERIE, N.DATA_EMISSAO, CIE.CODIGO_MUNICIPIO_IBGE, PR.IDENTIFICACAO_AMBIENTE_NFE,"
    "       E.INSCRICAO_MUNICIPAL, D.NOME_DEST, D.LOGRADOURO_DESTINATARIO, D.NUMERO_DESTINATARIO,"
    "       D.MUNICIPIO_DESTINATARIO, D.UF_DEST, D.PAIS_DEST, D.FONE_DESTINATARIO, D.CEP_DESTINATARIO,"
    "       D.BAIRRO_DESTINATARIO, E.EMAIL_FINANCEIRO, D.DOCUMENTO_DEST, D.IE_DESTINATARIO, ENT.INSCRICAO_MUNICIPAL,"
    "       NS.OBSERVACOES_CORPO, N.ID_NOTA_FISCAL";

// One row per billing address; the first serves.
const char* const kSqlDadosImpressaoNFSe =
    "SELECT 'NumeroFatura=' || MAX(T.NUMERO_TITULO) || '|ValorTotalLiquido=' || TRIM(TO_CHAR(SUM(T.VALOR), '999999999990.00'))"
    "       || '|DataVencimentoFatura=' || DECODE(COUNT(*), 1, TO_CHAR(MAX(T.DATA_VENCIMENTO), 'DD/MM/YYYY'), 'Parcelado')"
    "       || '|PrestacaoServ=xxxxx|ValorExtenso=' || TRIM(KORVA.EXTENSO(SUM(T.VALOR)))"
    "       || '|EndCobranca=' || NVL(C.ENDERECO_COBRANCA, C.ENDERECO) DADOSIMPRESSAO"
    "  FROM KORVA_NFE.NOTA_FISCAL N"
    "  JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL"
    "  JOIN KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA"
    "  JOIN KORVA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER"
    "  LEFT JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE"
    " WHERE N.ID_NOTA_FISCAL = :id_nota_fiscal"
    " GROUP BY NVL(C.ENDERECO_COBRANCA, C.ENDERECO)";

// CONT repeats on every row the number of titles linked to the sales note, so gerarNFSe can decide
// from the first row without counting: with three titles each row carries 3. Due date and then
// title number fix the order in which the instalments are written.
const char* const kSqlFaturaNFSe =
    "SELECT T.VALOR, T.NUMERO_TITULO, T.DATA_VENCIMENTO,"
    "       (SELECT COUNT(*) FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R2"
    "         WHERE R2.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA) CONT"
    "  FROM KORVA_MAT.NOTA_SAIDA NS"
    "  JOIN KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA"
    "  JOIN KORVA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER"
    " WHERE NS.ID_NOTA_FISCAL = :id_nota_fiscal"
    " ORDER BY T.DATA_VENCIMENTO, T.NUMERO_TITULO";

// One row per item that has a service record; the inner join drops an item without one. The order
// follows the sequence of those records, so the services come out in the same order each time the
// RPS is built.
const char* const kSqlItensNFSeBirigui =
    "SELECT IT.QUANTIDADE Quantidade, IT.DESCRICAO Descricao, NS.CODIGO_ATIVIDADE_SERVICO Codatividade,"
    "       IT.VALOR_UNITARIO ValorUnitario, I.ALIQUOTA_ISSQN_NFE Aliquota, 'False' ImpostoRetido"
    "  FROM KORVA_NFE.NOTA_FISCAL N"
    "  JOIN KORVA_NFE.ITEM_NOTA IT ON IT.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL"
    "  JOIN KORVA_MAT.ITEM_NOTA_SERVICO I ON I.ID_ITEM_NOTA = IT.ID_ITEM_NOTA"
    "  JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA"
    " WHERE N.ID_NOTA_FISCAL = :id_nota_fiscal"
    " ORDER BY I.SEQUENCIAL_ITEM_NOTA_SERVICO";

// The invoicing addresses of an entity; with a company, only while that
// company has e-document parameters (the mail settings it sends with).
const char* const kSqlEmailNFSe =
    "SELECT DISTINCT EE.ID_ENTIDADE, EE.EMAIL, EE.TIPO_MAIL, EE.ID_ENTIDADE_EMAIL ID_CLIENTE_MAIL"
    "  FROM KORVA_VEN.ENTIDADE_EMAIL EE"
    " WHERE EE.ID_ENTIDADE = :id_entidade AND EE.TIPO_MAIL = 'FA'"
    "   AND (:codigo_empresa IS NULL"
    "        OR EXISTS (SELECT 1 FROM KORVA_NFE.PARAMETROS P WHERE P.CODIGO_EMPRESA = :codigo_empresa))"
    " ORDER BY EE.ID_ENTIDADE_EMAIL";

// The query comes back closed, with its text set and owned by the caller. It is opened through
// ReabreNFSe once the values are known.
std::unique_ptr<db::Query> ConsultaNFSe(const char* sql) {
    auto q = std::make_unique<db::Query>("Data_Base");
    q->SQL.SetText(sql);
    return q;
}

// Runs a prepared statement again for another note. It is closed before the values are set, so
// that Open executes with the new ones and does not stay on the result of the note before. The
// names must match the parameters in the statement text.
void ReabreNFSe(db::Query& q, const Binds& binds) {
    q.Close();
    for (const auto& [nome, valor] : binds) q.ParamByName(nome).SetValue(valor);
    q.Open();
}

// The search is case-sensitive. The callers here upper-case the text first and pass the marker in
// capitals, and a new caller has to do the same.
bool ContemNFSe(const std::string& texto, const char* parte) { return texto.find(parte) != std::string::npos; }

// The answer's lines in order (a final line end gives no empty line).
std::vector<std::string> LinhasNFSe(const std::string& resposta) {
    // "a\r\nb\n" gives "a" and "b", while "a\n\nb" gives "a", an empty line and "b". Empty lines
    // in the middle are kept on purpose of order: enviarLoteNFSe stops reading at one.
    std::vector<std::string> linhas;
    size_t inicio = 0;
    while (inicio < resposta.size()) {
        size_t fim = resposta.find('\n', inicio);
        if (fim == std::string::npos) fim = resposta.size();
        std::string l = resposta.substr(inicio, fim - inicio);
        // Only one trailing carriage return is removed, so answers with either line ending give
        // the same fields.
        if (!l.empty() && l.back() == '\r') l.pop_back();
        linhas.push_back(l);
        inicio = fim + 1;
    }
    return linhas;
}

// Ids travel as double but go into the request as plain digits: 1234567.0 becomes "1234567", where
// converting the double directly would add ".000000". A fraction would be cut off, not rounded.
std::string InteiroNFSe(double v) { return std::to_string(static_cast<long long>(v)); }

// The text after `abre` up to the next ")", from `de`; empty when absent.
std::string EntreParentesesNFSe(const std::string& linha, const std::string& abre, size_t& de) {
    // `de` moves to the closing parenthesis only when a text was found, so a second call goes on
    // from there. In "rps(123) série(1)" the first search from 0 returns "123" and leaves `de` at
    // 7; the next, for "série(", starts there and returns "1". A missing opening or closing mark
    // gives an empty text and leaves `de` unchanged.
    const size_t p = linha.find(abre, de);
    if (p == std::string::npos) return std::string();
    const size_t inicio = p + abre.size();
    const size_t fim = linha.find(')', inicio);
    if (fim == std::string::npos) return std::string();
    de = fim;
    return linha.substr(inicio, fim - inicio);
}

// The values of one selected row, held apart from the dataset so that they stay valid when its
// cursor moves.
struct NotaNFSe {
    double id = 0;
    std::string numero, serie;
};

// Copies the rows before any work is done on them. The loops that use the copy hand the same
// dataset to the screen while they run, and a cursor moved there must not make them skip or repeat
// a note. The dataset itself is left past its last row.
std::vector<NotaNFSe> NotasDaSelecao(db::Dataset& selecao) {
    std::vector<NotaNFSe> notas;
    for (selecao.First(); !selecao.Eof(); selecao.Next())
        notas.push_back({Numero(selecao.FieldByName("ID_NOTA_FISCAL")), Texto(selecao.FieldByName("NUMERO_DOCUMENTO")),
                         Texto(selecao.FieldByName("SERIE"))});
    return notas;
}

}  // namespace

// ---- the module

TNFSe::TNFSe(ITelaNFSe& tela) : tela_(tela) {
    // The six statements are created once, closed, and reopened per note with new values. tela_ is
    // a reference, so the screen has to outlive this object.
    Q_TagsNFSe = ConsultaNFSe(kSqlTagsNFSe.c_str());
    Q_TagsNFSeBirigui = ConsultaNFSe(kSqlTagsNFSeBirigui.c_str());
    Q_DadosImpressaoNFSe = ConsultaNFSe(kSqlDadosImpressaoNFSe);
    Q_FaturaNFSe = ConsultaNFSe(kSqlFaturaNFSe);
    Q_ItensNFSeBirigui = ConsultaNFSe(kSqlItensNFSeBirigui);
    Q_email = ConsultaNFSe(kSqlEmailNFSe);
}

TNFSe::~TNFSe() = default;

// Closed or empty parameters give an empty text instead of an error, so a caller that cannot work
// without the number has to check it.
std::string TNFSe::cnpj() {
    db::Dataset& p = tela_.parametros();
    return p.Active() && !p.IsEmpty() ? TextoAparado(p.FieldByName("CNPJ")) : std::string();
}

// The city comes back as stored, with its spacing, unlike cnpj(). gerarNFSe, descartarNFSe and
// enviarEmailNFSe trim it themselves before using it.
std::string TNFSe::cidade() {
    db::Dataset& p = tela_.parametros();
    return p.Active() && !p.IsEmpty() ? Texto(p.FieldByName("CIDADE")) : std::string();
}

// Turns the marks on the grid into the list under key 1 and then opens `selecao`. The key is
// cleared first, so notes of an earlier selection do not stay in it. With a closed list or no
// mark, the key simply stays empty. The pointer returned is the caller's own query, not a new one
// to free.
db::Query* TNFSe::selecionarNFSe(db::Dataset& lista, db::Query& selecao) {
    LimpaClausulaIn(1);
    if (lista.Active()) {
        db::Bookmark marca = lista.GetBookmark();
        // The walk moves the grid's cursor. The guard puts it back on the user's row, also when an
        // insert throws, provided the bookmark is still valid.
        rtl::ScopeExit volta([&] {
            if (!marca.IsNull() && lista.BookmarkValid(marca)) lista.GotoBookmark(marca);
        });
        for (lista.First(); !lista.Eof(); lista.Next())
            if (Texto(lista.FieldByName("SEL")) == "1")
                InsereClausulaIn(1, rtl::Variant(Numero(lista.FieldByName("ID_NOTA_FISCAL"))));
    }
    // The reopening has to come after the inserts, since a result opened before them would not
    // reflect the marks just stored.
    selecao.Close();
    selecao.Open();
    return &selecao;
}

// ---- RPS TX2

void TNFSe::gerarNFSe(TNFe& rNFe) {
    // The list is started afresh, so building a note twice does not double its lines. The order of
    // the blocks matters and differs by layout: the general one puts printer and e-mail lines
    // before SALVARRPS, while Birigui's closes the RPS first and then adds instalments, services
    // and, last, the e-mail.
    rNFe.NFe = rtl::TStringList();
    rNFe.NFe.Add("INCLUIRRPS");
    // The builder and its statements compare the same upper-cased city, so
    // a city stored "Birigui" gets the Birigui layout rather than an empty RPS.
    const bool birigui = rtl::UpperCase(rtl::Trim(cidade())) == "BIRIGUI";
    const rtl::Variant id(rNFe.id_nota);
    // Both tag queries are closed on every way out, including a throw halfway, so the next note
    // cannot find this one's row still open.
    rtl::ScopeExit fecha([this] {
        Q_TagsNFSe->Close();
        Q_TagsNFSeBirigui->Close();
    });
    ReabreNFSe(*Q_DadosImpressaoNFSe, {{"id_nota_fiscal", id}});
    // A note without receivable titles has no print data row, so the value is null here and each
    // layout replaces it with its own default below.
    const rtl::Variant dados = Q_DadosImpressaoNFSe->IsEmpty()
                                   ? rtl::Null()
                                   : Q_DadosImpressaoNFSe->FieldByName("DADOSIMPRESSAO").Value();
    if (!birigui) {
        // Without print data the general layout binds a single space. The statement appends the
        // remarks to it, giving " |Observacao=..." for such a note.
        ReabreNFSe(*Q_TagsNFSe, {{"dados_impressao", dados.IsNullOrEmpty() ? rtl::Variant(std::string(" ")) : dados},
                                 {"id_nota_fiscal", id}});
        // A statement without a row adds no fields, yet the surrounding lines are still written.
        // The city test above matches the one inside the statements, which keeps this from
        // happening merely because the wrong layout was asked.
        if (!Q_TagsNFSe->IsEmpty()) adicionarCamposTX2(rNFe.NFe, *Q_TagsNFSe);
        tela_.adicionarImpressoraTX2(rNFe);
        adicionarEmailNFSeTX2(rNFe);
        rNFe.NFe.Add("SALVARRPS");
    } else {
        ReabreNFSe(*Q_TagsNFSeBirigui,
                   {{"DADOS_IMPRESSAO", dados.IsNullOrEmpty() ? rtl::Variant(std::string()) : dados},
                    {"id_nota_fiscal", id}});
        if (!Q_TagsNFSeBirigui->IsEmpty()) adicionarCamposTX2(rNFe.NFe, *Q_TagsNFSeBirigui);
        tela_.adicionarImpressoraTX2(rNFe);
        rNFe.NFe.Add("SALVARRPS");
        ReabreNFSe(*Q_FaturaNFSe, {{"id_nota_fiscal", id}});
        // Instalment blocks are written only for more than one title. With a single title its
        // number and due date are already in the print data; with three titles that text says
        // "Parcelado" and three INCLUIRFATURA blocks give the dates.
        if (!Q_FaturaNFSe->IsEmpty() && Numero(Q_FaturaNFSe->FieldByName("CONT")) > 1) {
            for (Q_FaturaNFSe->First(); !Q_FaturaNFSe->Eof(); Q_FaturaNFSe->Next()) {
                rNFe.NFe.Add("INCLUIRFATURA");
                rNFe.NFe.Add("NumFatura=" + Texto(Q_FaturaNFSe->FieldByName("NUMERO_TITULO")));
                // A title without a due date still gets its VencimentoFatura line, with nothing
                // after the equals sign, so each block has the same three fields.
                const db::Field& v = Q_FaturaNFSe->FieldByName("DATA_VENCIMENTO");
                rNFe.NFe.Add("VencimentoFatura=" +
                             (v.IsNull() ? std::string() : rtl::FormatDateTime("dd/mm/yyyy", v.AsDateTime())));
                rNFe.NFe.Add("ValorFatura=" + rtl::FloatToStr(Numero(Q_FaturaNFSe->FieldByName("VALOR"))));
                rNFe.NFe.Add("SALVARFATURA");
            }
        }
        ReabreNFSe(*Q_ItensNFSeBirigui, {{"id_nota_fiscal", id}});
        // Each item gets its own opening and closing line, so the fields of one service are not
        // mixed with those of the next.
        for (Q_ItensNFSeBirigui->First(); !Q_ItensNFSeBirigui->Eof(); Q_ItensNFSeBirigui->Next()) {
            rNFe.NFe.Add("INCLUIRSERVICO");
            adicionarCamposTX2(rNFe.NFe, *Q_ItensNFSeBirigui);
            rNFe.NFe.Add("SALVARSERVICO");
        }
        adicionarEmailNFSeTX2(rNFe);
    }
    // Runs after the last line was added, so the stored text is the same one that enviarLoteNFSe
    // copies into the batch.
    try {
        ExecutaComando("UPDATE KORVA_NFE.NOTA_FISCAL SET ARQUIVO_TX2 = :ARQUIVO_TX2 WHERE ID_NOTA_FISCAL = :ID",
                       {{"ARQUIVO_TX2", rtl::Variant(rNFe.NFe.Text())}, {"ID", id}});
    } catch (const std::exception&) {
        // The text is kept for reference only: the send goes on without it.
    }
}

// The qualified name is needed: without it the lookup would stop at this member, which takes a
// TNFe, and would not reach the free function that takes the list and the id.
void TNFSe::adicionarEmailNFSeTX2(TNFe& rNFe) { korva::adicionarEmailNFSeTX2(rNFe.NFe, rNFe.id_nota); }

// ---- answers

void TNFSe::validaException(const std::string& resposta) {
    // Returns quietly when the answer is no error and otherwise throws with the manager's message.
    // Callers run it before reading fields, since an error text would be taken for data.
    if (!gerenciador::respostaErro(resposta)) return;
    throw rtl::Exception(gerenciador::mensagemErro(resposta, tela_.delimitador()));
}

// Reads one answer line into a result. `id` is only a starting value: the NFS-e caller passes 0
// and fills it in from the line afterwards.
TRetornoManager TNFSe::interpretarRetornoManager(const std::string& linhaResposta, double id) {
    TRetornoManager r;
    r.id_documento = id;
    LeRetornoManager([&] {
        std::string linha = linhaResposta;
        const std::string d = tela_.delimitador();
        // Each call takes the leading field off `linha`, so the order of these statements is the
        // order of the fields. With ";" as delimiter, "900;77;..." gives protocol "900" and key
        // "77", and the rest is left for LeCamposRetornoManager.
        r.protocolo = gerenciador::cortaCampo(linha, d);
        r.chaveAcesso = gerenciador::cortaCampo(linha, d);
        LeCamposRetornoManager(linha, d, r);
        const std::string S = rtl::UpperCase(r.situacao), M = rtl::UpperCase(r.descricaoRetorno);
        r.situacao = LetraSituacaoManager(S, ContemNFSe(M, "AUTORIZADO"), false, r.situacao);
        // Runs after the letter was chosen, so a message that says the note is still being
        // processed overrides whatever the situation field led to.
        if (MensagemEmProcessamentoManager(M)) r.situacao = "P";
        // On the NFS-e tab the letter is its own description.
        r.descricaoSituacao = r.situacao;
    });
    return r;
}

// Adapts the general reading to NFS-e lines. A key that is not a number gives id 0, and an empty
// key leaves the 0 passed in.
void TNFSe::interpretarRetornoNFSe(const std::string& linha, TRetornoManager& r) {
    r = interpretarRetornoManager(linha, 0);
    // The manager gives the integration id in the key's place.
    if (!r.chaveAcesso.empty()) r.id_documento = rtl::StrToIntDef(rtl::Trim(r.chaveAcesso), 0);
    // A situation still given as one of these words means the manager holds the RPS without an
    // issued note. As "D", it makes aplicarRetornoNFSe discard it there and open the note for
    // typing again.
    const std::string s = rtl::UpperCase(r.situacao);
    if (s == "REGISTRADA" || s == "PENDENTE") r.situacao = "D";
    // descricaoSituacao was set before the change to "D" above. A registered RPS without a message
    // is therefore described as "REGISTRADA", not as "D".
    if (r.descricaoRetorno.empty()) r.descricaoRetorno = r.descricaoSituacao;
}

// Writes the situation through the screen's setters. A letter other than these five changes
// nothing, so an unknown answer leaves the note as it was and only shows in the log.
void TNFSe::aplicarRetornoNFSe(const TRetornoManager& r) {
    const double id = r.id_documento;
    if (r.situacao == "A") {
        tela_.setarSituacaoAutorizada(r);
    } else if (r.situacao == "G") {
        tela_.setarSituacaoDenegada(id);
    } else if (r.situacao == "C") {
        tela_.setarSituacaoCancelada(r);
    } else if (r.situacao == "P") {
        tela_.setarSituacaoProcessamento(id);
    } else if (r.situacao == "D") {
        // The discard comes first because it can throw. The note then keeps its situation and is
        // not offered for a new send while the manager still holds the old RPS.
        descartarNFSe(id);
        tela_.setarSituacaoDigitacao(id);
    }
}

// The word counts anywhere in the answer and in any case. An answer without it is taken as found,
// which is why resolverLoteNFSe runs validaException beforehand to take errors out.
bool TNFSe::nfseEncontrada(const std::string& resposta) {
    return !ContemNFSe(rtl::UpperCase(resposta), "NENHUM");
}

// Translates a note's id into the manager's handle, which the discard and the e-mail requests
// need. Only the first line of the answer is used, trimmed, and an answer that finds nothing
// becomes an exception carrying the CNPJ and the id.
std::string TNFSe::buscarHandleNFSe(double id) {
    const std::string doc = cnpj();
    const std::string resposta = tela_.executa(gerenciador::consultaHandlePorIntegracaoNFSe(doc, rtl::FloatToStr(id)));
    if (!nfseEncontrada(resposta))
        throw rtl::Exception("NFSe não encontrada no Manager e-Doc! CNPJ " + doc +
                             "Código Integração: " + rtl::FloatToStr(id));
    return rtl::Trim(gerenciador::primeiraLinha(resposta));
}

// Two requests: the handle is looked up and then discarded. A note the manager does not find
// counts as a failure too, because the lookup throws. Whatever fails is thrown again with the
// discard named in front, so the log line shows which step it was.
void TNFSe::descartarNFSe(double id) {
    try {
        const std::string handle = buscarHandleNFSe(id);
        // The company's own city: the manager files each NFS-e under its city.
        validaException(tela_.executa(gerenciador::descartaNFSe(rtl::Trim(cidade()), handle)));
    } catch (const rtl::EAbort&) {
        // An abort is passed on unchanged. Wrapped in the general exception below, it would lose
        // its type and callers would log it as an error.
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(std::string("Problemas ao descartar NFse do Manager e-Doc!") + e.what());
    }
}

// Like the two consultations after it, this returns the raw answer without checking it. The caller
// runs validaException and chooses which line to read.
std::string TNFSe::consultarNFSePorHandle(const std::string& handle) {
    return tela_.executa(gerenciador::consultaHandleNFSe(handle));
}

std::string TNFSe::consultarNFSePorIntegracao(const std::string& id) {
    return tela_.executa(gerenciador::consultaIntegracaoNFSe(id));
}

std::string TNFSe::consultarNFSePorRps(const std::string& doc, const std::string& numero, const std::string& serie) {
    return tela_.executa(gerenciador::consultaRpsNFSe(doc, numero, serie));
}

std::string TNFSe::consultarNFSeExistente(const std::string& linha) {
    // The position is shared by both searches, so the series is looked for only after the RPS
    // number. The two texts come from the manager's own "already exists" line and are used to ask
    // for the note it refers to.
    size_t de = 0;
    const std::string rps = EntreParentesesNFSe(linha, "rps(", de);
    const std::string serie = EntreParentesesNFSe(linha, "série(", de);
    return consultarNFSePorRps(cnpj(), rps, serie);
}

// ---- send

void TNFSe::processarEnvioNFSe(db::Query& selecao) {
    // A selection the screen refuses ends here, before the log is cleared, so the earlier messages
    // stay visible.
    if (!tela_.validarSelecaoOperacao("E")) return;
    if (selecao.Active() && !selecao.IsEmpty()) tela_.antesDeOperarNFSe();
    tela_.limparLog();
    try {
        enviarLoteNFSe(selecao);
        // The steps from here on run only when the batch method returns. Failures of single answer
        // lines are logged inside it and do not prevent them, but a failure while building or
        // sending the batch skips them and leaves one red line.
        tela_.exibirLog("", ui::clBlack);
        tela_.processarPosEnvio(selecao);
        tela_.remarcarSelecionados(selecao);
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        tela_.exibirLog(e.what(), ui::clRed);
    }
}

void TNFSe::enviarLoteNFSe(db::Query& selecao) {
    // Works in two phases: every selected note is turned into RPS lines of a single request, and
    // then the answer is read line by line. An exception in the first phase ends the whole batch
    // before anything is sent; in the second it costs only its own line.
    tela_.exibirLog("Montando lote de envio NFSe...", ui::clBlack);
    const std::string cidadeEmpresa = cidade();
    std::vector<std::string> rps;
    std::vector<NotaNFSe> notas;
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        TNFe nfe;
        nfe.id_nota = static_cast<int>(Numero(selecao.FieldByName("ID_NOTA_FISCAL")));
        // The situation is written before the request leaves, so a note whose answer never arrives
        // remains in processing rather than looking unsent. resolverLoteNFSe can settle it later
        // by asking the manager.
        tela_.setarSituacaoProcessamento(nfe.id_nota);
        // Must come before gerarNFSe and before the number is read below, so that the RPS, the log
        // and the answer handling work with the number as it stands after this call.
        tela_.atualizarNumeroDocumento(selecao);
        gerarNFSe(nfe);
        for (int i = 0; i < nfe.NFe.Count(); ++i) rps.push_back(nfe.NFe[i]);
        const std::string numero = Texto(selecao.FieldByName("NUMERO_DOCUMENTO"));
        notas.push_back({static_cast<double>(nfe.id_nota), numero, Texto(selecao.FieldByName("SERIE"))});
        tela_.exibirLog("NFSe " + numero + " adicionada ao lote.", ui::clBlack);
    }
    tela_.exibirLog("Enviando Lote...aguardando retorno...", ui::clBlack);
    const std::string resposta = tela_.executa(gerenciador::enviaNFSe(cidadeEmpresa, rps));
    const std::string d = tela_.delimitador();
    for (const std::string& original : LinhasNFSe(resposta)) {
        try {
            std::string linha = original;
            // The code for an RPS the manager already holds is tested first. Such a line carries
            // the number and series in its text instead of a leading handle, so the steps of the
            // other branch do not apply to it.
            if (ContemNFSe(rtl::UpperCase(linha), "ESPDMANNFSEJAEXISTE")) {
                // An RPS sent again after a refusal is held twice: its first
                // line is the one to read, as the resolve reads it.
                linha = gerenciador::primeiraLinha(consultarNFSeExistente(linha));
            } else {
                // The handle is whatever stands before the first delimiter. With no delimiter
                // configured, or none in the line, it is empty.
                const size_t p = d.empty() ? std::string::npos : linha.find(d);
                const std::string handle = p == std::string::npos ? std::string() : linha.substr(0, p);
                // A line without a handle ends the reading of the whole answer, not just of this
                // line; the lines after it are not looked at.
                if (handle.empty()) break;
                validaException(linha);
                // The RPS this line answers: the note of its integration id.
                std::string resto = linha;
                // Drops the handle from the copy so that the next field is the integration id,
                // while `linha` stays whole. For "900;77;..." the id is 77.
                gerenciador::cortaCampo(resto, d);
                const int idIntegracao = rtl::StrToIntDef(rtl::Trim(gerenciador::cortaCampo(resto, d)), 0);
                // Starts from the number of the last note in the batch, which serves when no id
                // matches. With notes 76 and 77 numbered "1233" and "1234", an answer for 76
                // replaces "1234" with "1233".
                std::string numero = notas.empty() ? std::string() : notas.back().numero;
                for (const NotaNFSe& n : notas)
                    if (static_cast<int>(n.id) == idIntegracao) numero = n.numero;
                {
                    // The form is released through Free instead of delete, hence the custom
                    // deleter. The inner block ends its life before the resolve request goes out.
                    std::unique_ptr<TF_eDocSetaChaveNFSe, void (*)(TF_eDocSetaChaveNFSe*)> dialogo(
                        new TF_eDocSetaChaveNFSe(tela_.donoDialogos()), [](TF_eDocSetaChaveNFSe* f) { f->Free(); });
                    // Points the global at this dialog while it is open. Declared after the owner,
                    // it is undone first, so the global is restored before the form is freed.
                    rtl::Restore global(F_eDocSetaChaveNFSe, dialogo.get());
                    dialogo->edNFSe->Text = numero;
                    dialogo->ShowModal();
                }
                // Its answer is read through the consultation by handle below.
                tela_.executa(gerenciador::resolveNFSe(rtl::Trim(cidadeEmpresa), handle));
                linha = gerenciador::primeiraLinha(consultarNFSePorHandle(handle));
            }
            // Both branches meet here with one consultation line, which is checked before its
            // fields are read and applied.
            validaException(linha);
            TRetornoManager r;
            interpretarRetornoNFSe(linha, r);
            aplicarRetornoNFSe(r);
            tela_.exibirRetorno(r, "NFS-e");
        } catch (const rtl::EAbort&) {
            throw;
        } catch (const std::exception& e) {
            tela_.exibirLog(e.what(), ui::clRed);
            // The marks are restored for the notes of the selection, and the loop then goes on
            // with the next answer line.
            tela_.remarcarSelecionados(selecao);
        }
    }
}

// ---- resolve

void TNFSe::processarResolucaoNFSe(db::Query& selecao) {
    // The counterpart of the send for notes whose state is uncertain. It asks the manager and
    // applies what it finds, and it does not run the screen's post-send steps.
    if (!tela_.validarSelecaoOperacao("R")) return;
    if (selecao.Active() && !selecao.IsEmpty()) tela_.antesDeOperarNFSe();
    try {
        tela_.limparLog();
        resolverLoteNFSe(selecao);
        tela_.exibirLog("", ui::clBlack);
        tela_.remarcarSelecionados(selecao);
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        tela_.exibirLog(e.what(), ui::clRed);
    }
}

void TNFSe::resolverLoteNFSe(db::Query& selecao) {
    tela_.exibirLog("Resolvendo...", ui::clBlack);
    for (const NotaNFSe& n : NotasDaSelecao(selecao)) {
        try {
            tela_.exibirLog("NFSe " + n.numero, ui::clBlack);
            tela_.exibirLog("Consultando primeira tentativa...", ui::clBlack);
            // The note's own id is the integration id it was sent with, so this search comes
            // first. The second one, by RPS number and series, is tried only when this finds
            // nothing.
            std::string resposta = consultarNFSePorIntegracao(InteiroNFSe(n.id));
            validaException(resposta);
            if (!nfseEncontrada(resposta)) {
                tela_.exibirLog("  NFSe não localizada...", ui::clBlack);
                tela_.exibirLog("Consultando segunda tentativa......", ui::clBlack);
                resposta = consultarNFSePorRps(cnpj(), n.numero, n.serie);
                validaException(resposta);
            }
            if (nfseEncontrada(resposta)) {
                tela_.exibirLog("Resolvendo NFSe...", ui::clBlack);
                TRetornoManager r;
                // The answer may hold several lines; only the first is read and applied.
                interpretarRetornoNFSe(gerenciador::primeiraLinha(resposta), r);
                aplicarRetornoNFSe(r);
                tela_.exibirRetorno(r, "NFS-e");
            } else {
                // Neither search found the note, so there is nothing to discard and it goes
                // straight back to typing, ready to be sent again.
                tela_.setarSituacaoDigitacao(n.id);
                tela_.exibirLog("  NFSe não localizada, envie-a novamente...", ui::clBlack);
            }
        } catch (const rtl::EAbort&) {
            throw;
        } catch (const std::exception& e) {
            // The failure is logged for this note alone. Results already applied to earlier notes
            // stay, and the next one is still tried.
            tela_.exibirLog(e.what(), ui::clRed);
            tela_.remarcarSelecionados(selecao);
        }
    }
}

// ---- XML export

void TNFSe::exportarXmlNFSe(double idNota, const std::string& pasta) {
    auto q = ConsultaNFSe(
        "SELECT NF.NUMERO_DOCUMENTO, TO_CHAR(NF.DATA_EMISSAO, 'DD/MM/YYYY') DATA_EMISSAO, E.CIDADE"
        "  FROM KORVA_NFE.NOTA_FISCAL NF"
        "  LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NF.CODIGO_EMPRESA"
        " WHERE NF.ID_NOTA_FISCAL = :ID");
    ReabreNFSe(*q, {{"ID", rtl::Variant(idNota)}});
    const std::string numero = Texto(q->FieldByName("NUMERO_DOCUMENTO"));
    // The date was turned into text by the statement, so it does not depend on the session's date
    // format. Date and number are each passed twice below, as both ends of a range that holds this
    // one note.
    const std::string data = Texto(q->FieldByName("DATA_EMISSAO"));
    // The note's own number and the company's city, not fixed values of one
    // installation.
    const gerenciador::ExportaXmlNFSe e{data, data, numero, numero, "EMISSAO", TextoAparado(q->FieldByName("CIDADE")),
                                       "1", cnpj()};
    const std::string resposta = tela_.executa(gerenciador::exportaXmlNFSe(e));
    // Has to precede the download, since the answer is otherwise taken as the address of the file.
    validaException(resposta);
    // The number is a name inside the chosen folder, never a path of its own.
    tela_.baixarArquivo(resposta, rtl::SafeJoin(pasta, numero + ".xml"), false);
}

// ---- e-mail

void TNFSe::gerenciaReenvioemailsNFSe(db::Query& selecao) {
    // Set up before the checks, so the buttons come back when the selection is refused by an
    // abort, when the user answers no, or when sending ends.
    rtl::ScopeExit reabilita([this] { tela_.habilitarBotoes(true, false); });
    // The check below walks from the current row without rewinding, so rows above the cursor would
    // escape it without this.
    selecao.First();
    verificaSelecaoReenviarEmailNFSe(selecao);
    if (ui::MessageDlg("Deseja reenviar o email da NFS-e?", ui::MsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    tela_.limparLog();
    tela_.habilitarBotoes(false, false);
    tela_.limparLog();
    for (const NotaNFSe& n : NotasDaSelecao(selecao)) {
        // Copying the notes left the cursor past the end. The name and entity of the recipient are
        // not in the copy, so the row is found again by its id, and a note no longer in the
        // selection is skipped.
        if (!selecao.Locate("ID_NOTA_FISCAL", rtl::Variant(n.id))) continue;
        enviarEmailNFSe(static_cast<int>(n.id), Texto(selecao.FieldByName("NOME_DEST")), n.numero,
                        Numero(selecao.FieldByName("ID_ENTIDADE_DEST")));
    }
}

// Sends for all rows given, without a question or a check of their situation; choosing the notes
// is up to the caller. A failed e-mail is logged inside enviarEmailNFSe, so the walk continues.
void TNFSe::gerenciaEnvioemailsNFSe(db::Dataset& notas) {
    tela_.habilitarBotoes(false, false);
    rtl::ScopeExit reabilita([this] { tela_.habilitarBotoes(true, false); });
    for (notas.First(); !notas.Eof(); notas.Next())
        enviarEmailNFSe(static_cast<int>(Numero(notas.FieldByName("ID_NOTA_FISCAL"))),
                        Texto(notas.FieldByName("NOME_DEST")), Texto(notas.FieldByName("NUMERO_DOCUMENTO")),
                        Numero(notas.FieldByName("ID_ENTIDADE_DEST")));
}

// Gathers all refused notes so the user sees them in one message. Rows 10 "A", 11 "P" and 12 "D"
// give "11,12", and one refused note stops the whole resend. The abort raised after the message
// ends the caller without a second error text.
void TNFSe::verificaSelecaoReenviarEmailNFSe(db::Dataset& selecao) {
    std::string recusadas;
    int linhas = 0;
    for (; !selecao.Eof(); selecao.Next(), ++linhas) {
        const std::string s = Texto(selecao.FieldByName("SITUACAO"));
        if (!rtl::StartsStr("A", s) && !rtl::StartsStr("C", s)) {
            if (!recusadas.empty()) recusadas += ",";
            recusadas += Texto(selecao.FieldByName("NUMERO_DOCUMENTO"));
        }
    }
    if (!recusadas.empty()) {
        ui::MessageDlg("Para a(s) NFSe(s) " + recusadas +
                           " selecionada(s) não é permitido envio de email! Somente é permitido enviar e-mail de NFSes "
                           "Autorizadas ou Canceladas! ",
                       ui::MsgDlgType::mtWarning, ui::mbOK);
        rtl::Abort();
    }
    // `linhas` counts the rows walked, so it is 0 only when the walk found no row at all.
    if (linhas == 0) {
        ui::MessageDlg("Atenção! Selecione uma NFS-e para prosseguir! ", ui::MsgDlgType::mtWarning, ui::mbOK);
        rtl::Abort();
    }
}

void TNFSe::enviarEmailNFSe(int id_nota_fiscal, const std::string& nome, const std::string& numero,
                            double id_entidade_dest) {
    // One message object serves all addresses of the note: subject and text stay, while the
    // recipient is replaced in each round of the loop.
    gerenciador::EmailNFSe email;
    email.assunto = "Envio de Nota de Serviço Eletronica - " + numero;
    email.texto = "Segue em anexo o XML e o PDF da Nota de Servico Eletronica, numero documento: " + numero;
    try {
        tela_.exibirLog("Configurando envio de email...", ui::clBlack);
        tela_.exibirLog("Carregando parâmetros...", ui::clBlack);
        // The addresses are those of the recipient entity. A null company switches off the
        // parameter condition in the statement; a given one yields rows only if it has e-document
        // parameters.
        ReabreNFSe(*Q_email, {{"id_entidade", rtl::Variant(id_entidade_dest)},
                              {"codigo_empresa", tela_.empresaEmail(id_nota_fiscal)}});
        // Having no address is reported but is not an exception: the loop below then has no round
        // and the method ends normally.
        if (Q_email->IsEmpty())
            tela_.exibirLog("Não existe email cadastrado para destinatário: " + nome + ", nota :" + numero, ui::clRed);
        for (Q_email->First(); !Q_email->Eof(); Q_email->Next()) {
            email.tomador = TextoAparado(Q_email->FieldByName("EMAIL"));
            email.handle = buscarHandleNFSe(id_nota_fiscal);
            email.cnpj = cnpj();
            email.cidade = rtl::Trim(cidade());
            tela_.exibirLog("Enviando email...", ui::clBlack);
            const std::string resposta = tela_.executa(gerenciador::emailNFSe(email));
            tela_.exibirLog("Recuperando retorno...", ui::clBlack);
            // Checked before the green line, so a refusal by the manager is logged as an error and
            // not as a sent e-mail.
            validaException(resposta);
            tela_.exibirLog(rtl::Trim(resposta) + "! Nota: " + numero + " ! Destinatário :" + nome, ui::clGreen);
        }
    } catch (const rtl::EAbort& e) {
        // An abort is logged here and not passed on, unlike in the send and resolve methods.
        // Either kind of failure skips the remaining addresses of this note, but the caller still
        // goes on to the next note.
        tela_.habilitarBotoes(true, true);
        tela_.exibirLog(e.what(), ui::clRed);
    } catch (const std::exception& e) {
        tela_.habilitarBotoes(true, true);
        tela_.exibirLog(e.what(), ui::clRed);
    }
}

}  // namespace korva
