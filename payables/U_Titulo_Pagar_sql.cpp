// The payables selection and the statements that write a payable. The
// stored columns are one table the select list and the insert and update
// statements are built from; the optional sections of the selection appear
// in its outer condition and in both branches of the sales-order summary,
// so switching a section switches every occurrence of it.
#include <string>
#include <vector>

#include "payables/U_Titulo_Pagar.h"
#include "platform/db/query.h"

namespace korva {

namespace {

// How the payable dataset writes a stored column.
enum class Escrita {
    Sempre,       // insert and update
    // Stays out of the SET list, so a later update leaves the value given at insertion as it was.
    // The key SEQUENCIAL_TITULO_PAGAR is one of these.
    SoInclusao,   // insert only
    // Still fetched by TextoTituloPagar, but it gets no bind in the insert or the update, so
    // saving a payable leaves the stored value alone.
    SoLeitura,    // read only here
};
// What the server stores for it.
enum class Valor { Direto, Trunc, Zero, Ponto, ZeroInclusao, ZeroAlteracao };

// One row of the table below. The enums decide only how the column is written; the selection reads
// it plainly as T.<nome> whatever they hold.
struct ColunaTitulo {
    // Serves both as the column name and, after a colon, as the bind name in the insert and
    // update, so the two have to be spelled alike in the dataset.
    const char* nome;
    Escrita escrita;
    // Rows with two entries in the table keep this default and send the bind as it is.
    Valor valor = Valor::Direto;
};

// The order here is the order of the select list and of the insert's column and value lists. A
// column added here enters the selection at once and, unless it is SoLeitura, the insert too, so
// its bind must then be supplied.
const ColunaTitulo kColunas[] = {
    {"SEQUENCIAL_TITULO_PAGAR", Escrita::SoInclusao},
    {"CODIGO_OBJETO_CUSTO", Escrita::Sempre},
    {"CODIGO_EMPENHO", Escrita::Sempre},
    {"CODIGO_FORNECEDOR", Escrita::Sempre},
    {"DATA_EMISSAO", Escrita::Sempre, Valor::Trunc},
    {"DATA_VENCIMENTO_ORIGINAL", Escrita::Sempre, Valor::Trunc},
    {"DATA_VENCIMENTO", Escrita::Sempre, Valor::Trunc},
    {"VALOR", Escrita::Sempre},
    {"NUMERO_TITULO", Escrita::Sempre},
    {"MULTA", Escrita::Sempre, Valor::Zero},
    {"MORA_DIARIA", Escrita::Sempre, Valor::Zero},
    {"DESCONTO", Escrita::Sempre},
    {"DATA_DESCONTO", Escrita::Sempre, Valor::Trunc},
    {"DATA_BAIXA", Escrita::SoLeitura},
    {"VALOR_PAGO", Escrita::SoLeitura},
    {"SEQUENCIAL_ESPECIE_TITULO", Escrita::Sempre},
    {"ORIGEM", Escrita::Sempre},
    {"JUSTIFICATIVA", Escrita::SoLeitura},
    {"USUARIO_BAIXA", Escrita::SoLeitura},
    {"ABATIMENTO", Escrita::Sempre, Valor::Zero},
    {"DESPESAS", Escrita::Sempre, Valor::Zero},
    {"CODIGO_EMPRESA", Escrita::Sempre},
    {"CODIGO_INDICE", Escrita::Sempre},
    {"NUMERO_TITULO_BANCO", Escrita::Sempre, Valor::Ponto},
    {"CODIGO_TIPO_BAIXA", Escrita::SoLeitura},
    {"NUMERO_RECNO_DATAFLEX", Escrita::SoLeitura},
    {"CODIGO_USUARIO", Escrita::SoInclusao},
    {"CODIGO_BANCO", Escrita::Sempre},
    {"DESCONTO_DIARIO", Escrita::Sempre, Valor::Zero},
    {"SEQUENCIAL_NOTA_ENTRADA", Escrita::SoInclusao},
    {"JUROS_MULTA", Escrita::Sempre, Valor::Zero},
    {"JUROS_MORA", Escrita::Sempre, Valor::Zero},
    {"FINALIDADE_CHEQUE", Escrita::SoLeitura},
    // The whole remark is carried, so a change never cuts a longer one.
    {"OBSERVACAO", Escrita::Sempre},
    {"FINALIDADE_TITULO", Escrita::SoLeitura},
    {"CODIGO_REPRESENTANTE", Escrita::SoLeitura},
    {"CODIGO_CLIENTE", Escrita::SoLeitura},
    {"PEDIDO_CHEQUE", Escrita::SoLeitura},
    {"CODIGO_BANCO_FORNECEDOR", Escrita::Sempre},
    {"CODIGO_AGENCIA_FORNECEDOR", Escrita::Sempre},
    {"DIGITO_AGENCIA_FORNECEDOR", Escrita::Sempre},
    {"CONTA_CORRENTE_FORNECEDOR", Escrita::Sempre},
    {"DIGITO_CONTA_FORNECEDOR", Escrita::Sempre},
    {"NOSSO_NUMERO", Escrita::Sempre},
    {"ANO_NOSSO_NUMERO", Escrita::SoLeitura},
    {"CARTEIRA", Escrita::Sempre},
    {"VALOR_DOCUMENTO", Escrita::Sempre, Valor::ZeroInclusao},
    {"FATOR_VENCIMENTO", Escrita::Sempre},
    {"CAMPO_LIVRE", Escrita::Sempre},
    {"DIGITO_CODIGO_BARRA", Escrita::Sempre},
    {"STATUS_PAGFOR", Escrita::SoLeitura},
    {"DATA_BAIXA_PAGFOR", Escrita::SoLeitura},
    {"MODALIDADE_PAGAMENTO", Escrita::Sempre},
    {"FINALIDADE_DOC", Escrita::Sempre},
    {"TIPO_DOCUMENTO", Escrita::Sempre},
    {"TIPO_CONTA", Escrita::Sempre},
    {"INSTRUCAO", Escrita::Sempre},
    {"USUARIO_APROVACAO_PAGTO", Escrita::SoLeitura},
    {"DATA_APROVACAO_PAGTO", Escrita::SoLeitura},
    {"ID_CONTRATO", Escrita::Sempre},
    {"VALOR_JUROS", Escrita::Sempre, Valor::Zero},
    {"SITUACAO_APROVACAO", Escrita::SoLeitura},
    {"DOCUMENTO", Escrita::Sempre},
    {"USUARIO_CRIACAO", Escrita::Sempre},
    {"CODIGO_EMPRESA_LOCAL", Escrita::Sempre},
    {"USUARIO_REDIRECIONAMENTO", Escrita::SoLeitura},
    {"DATA_INTEGRACAO", Escrita::SoLeitura},
    {"DATA_ENVIO", Escrita::SoLeitura},
    {"DATA_CRIACAO", Escrita::SoLeitura},
    {"RAZAO_SOCIAL_FAVORECIDO", Escrita::Sempre},
    {"TIPO_PESSOA_FAVORECIDO", Escrita::Sempre},
    {"CNPJ_CPF_FAVORECIDO", Escrita::Sempre},
    {"VALOR_CARTEIRA", Escrita::Sempre},
    {"EXCLUIR_FLUXO_CAIXA", Escrita::SoLeitura},
    {"DATA_REDIRECIONAMENTO", Escrita::SoLeitura},
    {"TAXA_BOLETO", Escrita::Sempre},
    {"TIPO_DESCONTO", Escrita::Sempre},
    {"DATA_FECHAMENTO_CAMBIO", Escrita::Sempre},
    {"VALOR_FECHAMENTO_CAMBIO", Escrita::Sempre, Valor::ZeroAlteracao},
    {"COMPRA_GADO_APROVADA", Escrita::Sempre},
    {"ID_INTEGRACAO_CONTABIL", Escrita::SoLeitura},
    {"ID_BOLETIM_OCORRENCIA_DEV", Escrita::Sempre},
    {"ID_BOLETIM_OCORRENCIA_GNRE", Escrita::Sempre},
    {"SEQUENCIAL_TRIBUTACAO_ENTRADA", Escrita::Sempre},
    {"CODIGO_FAVORECIDO", Escrita::Sempre},
    {"ID_CTE_VIAGEM", Escrita::Sempre},
    {"TITULO_ICMS_FRETE", Escrita::SoLeitura},
    {"PAGAMENTO_ANTECIPADO_LIBERADO", Escrita::SoLeitura},
    {"ID_ADIANTAMENTO_FORNECEDOR", Escrita::SoInclusao},
    {"SEQUENCIAL_ROMANEIO", Escrita::SoInclusao},
    {"OBSERVACAO_PAGFOR", Escrita::Sempre},
    {"ID_CONTA_CORRENTE_ENTIDADE", Escrita::Sempre},
    {"ID_CONTRATO_CAMBIO", Escrita::Sempre},
    {"ID_ORDEM_VENDA", Escrita::Sempre},
};

// The optional sections whose condition is the same wherever they appear.
struct Secao {
    // Becomes the marker text around the condition, so it must differ from the other section
    // names, including the numbered ones made by NomeBusca.
    const char* nome;
    // Placed right after an AND, so a condition with an OR at its top level needs its own
    // parentheses, as CRITERIO-F has.
    const char* condicao;
};
// These conditions are repeated in the summary's branches, so they may use only aliases known
// there as well: T, ES and F. The sections are joined by AND and some exclude each other: A needs
// an empty DATA_BAIXA and D a filled one, B and C split the due dates at :HOJE. With all of them
// left in, no row can match. A payable due today falls in B only while :HOJE has no time of day,
// because DATA_VENCIMENTO is written through TRUNC. CRITERIO-R tests the same thing as the RETORNO
// column of the selection, so the two change together.
const Secao kSecoesFixas[] = {
    {"CRITERIO-A", "T.DATA_BAIXA IS NULL"},
    {"CRITERIO-B", "T.DATA_VENCIMENTO >= :HOJE"},
    {"CRITERIO-C", "T.DATA_VENCIMENTO < :HOJE"},
    {"CRITERIO-D", "T.DATA_BAIXA > TO_DATE('01/01/1500', 'DD/MM/YYYY')"},
    {"CRITERIO-U", "T.USUARIO_CRIACAO = :USUARIO"},
    {"CRITERIO-U2", "EXISTS (SELECT 1 FROM KORVA_FIN.ESPECIE_TITULO_USUARIO EU"
                    " WHERE EU.ID_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO AND EU.USUARIO = UPPER(:USUARIO))"},
    {"CRITERIO-E", "T.CODIGO_EMPRESA = :EMPRESA"},
    {"CRITERIO-F", "(T.DATA_VENCIMENTO >= :HOJE OR T.DATA_BAIXA IS NOT NULL)"},
    {"CRITERIO-R", "T.DATA_BAIXA IS NULL AND EXISTS (SELECT 1 FROM KORVA_FIN.ITEM_PAGAMENTO_ELETRONICO IP"
                   " JOIN KORVA_FIN.TITULO_PAGAR_MODALIDADE PM"
                   " ON PM.ID_TITULO_PAGAR_MODALIDADE = IP.ID_TITULO_PAGAR_MODALIDADE"
                   " WHERE PM.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND IP.SITUACAO_RETORNO IS NULL)"},
};

// Positions 0 to 10 of CamposBusca use columns of T, ES and F, which exist inside the branches.
// Positions 11 to 13 use OV, the alias of the finished summary, which a branch cannot see. A new
// field on T, ES or F that should also narrow the branches has to go before the OV fields, and
// this number has to grow with it.
constexpr int kBuscasDoTitulo = 11;  // "CRITERIO-00" .. "CRITERIO-10" also in the summary's branches

// Pads to two digits: 7 gives CRITERIO-07 and 10 gives CRITERIO-10.
std::string NomeBusca(int i) { return std::string("CRITERIO-") + (i < 10 ? "0" : "") + std::to_string(i); }

std::string Trecho(const std::string& nome, const std::string& condicao) {
    return "   /*" + nome + "(I)*/ AND " + condicao + " /*" + nome + "(F)*/\n";
}

// The sections of a payable of alias T (species ES, supplier F).
std::string SecoesDoTitulo(const std::vector<std::string>& operadores, int buscas) {
    // The fixed sections come first, then the numbered searches from 00 up to buscas - 1. The text
    // comes out the same for the same arguments, which keeps the occurrences in the outer
    // condition and in the branches alike.
    std::string s;
    for (const Secao& secao : kSecoesFixas) s += Trecho(secao.nome, secao.condicao);
    const auto& campos = CamposBusca();
    // The index goes straight into CamposBusca, so buscas must not exceed its size.
    for (int i = 0; i < buscas; ++i) {
        // Operators are matched to fields by position. A vector that is too short or an empty
        // entry means "=": with {"", "LIKE"}, field 0 gets "=", field 1 gets "LIKE" and the rest
        // get "=".
        const std::string op = i < static_cast<int>(operadores.size()) && !operadores[i].empty() ? operadores[i] : "=";
        // Field 9 with the operator ">=" becomes "T.VALOR >= :VALOR" inside the CRITERIO-09
        // markers.
        s += Trecho(NomeBusca(i), std::string(campos[i].coluna) + " " + op + " :" + campos[i].parametro);
    }
    return s;
}

// Both the company and the local company must be permitted; a null in either column drops the
// payable, since IN is not true for null. This text has no section markers, so it stays whichever
// sections are switched, and it opens with AND, so a condition must come before it.
constexpr const char* kPermitidas =
    "   AND T.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS EP)\n"
    "   AND T.CODIGO_EMPRESA_LOCAL IN (SELECT EP.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS EP)\n";

// One branch of the sales-order summary: the payables reaching sales orders
// through `ligacao` (the invoice key the invoice link is joined on).
std::string RamoOrdemVenda(const std::string& juncao, const std::string& condicao,
                           const std::vector<std::string>& operadores) {
    // The aliases T, ES and F match those of the outer query so that the same section text works
    // in both places, while the order is called OVD to stay apart from the outer OV. `juncao` must
    // bring in the alias NI and end with a line break, and `condicao` must not be empty, because
    // an AND follows it. TextoTituloPagar makes two branches: payables with no row in
    // VENCIMENTOS_NOTA reach the invoice through their own SEQUENCIAL_NOTA_ENTRADA, the others
    // through the entry notes of those rows.
    return "SELECT T.SEQUENCIAL_TITULO_PAGAR, OVD.ID_ORDEM_VENDA, OVD.NUMERO_REFERENCIA_FRIGORIFICO,\n"
           "       OVD.NUMERO_REFERENCIA_CLIENTE\n"
           "  FROM KORVA_FIN.TITULO_PAGAR T\n"
           "  JOIN KORVA_FIN.ESPECIE_TITULO ES ON ES.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n"
           "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n" +
           juncao +
           "  JOIN KORVA_VEN.INVOICE INV ON INV.ID_INVOICE = NI.ID_INVOICE\n"
           "  JOIN KORVA_VEN.ORDEM_VENDA OVD ON OVD.ID_ORDEM_VENDA = INV.ID_ORDEM_VENDA\n"
           " WHERE " + condicao + "\n" + kPermitidas + SecoesDoTitulo(operadores, kBuscasDoTitulo);
}

}  // namespace

// The position of a field is its identity: it gives the CRITERIO number, picks the operator from
// `operadores` and decides whether the field also goes into the summary's branches. Moving an
// entry shifts all three for those after it. CODIGO_ESPECIE, third in the list, is CRITERIO-02.
const std::vector<CampoBusca>& CamposBusca() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The last three fields are compared with text joined by the summary, not with a single
    // order: a payable with orders 15 and 22 holds both numbers in one comma-separated value, so
    // "=" has to match the whole list. Filtering on them also drops payables without a sales
    // order, whose OV columns are null.
    static const std::vector<CampoBusca> campos = {
        {"Numero_Titulo", "T.NUMERO_TITULO", "NUMERO_TITULO", TipoBusca::Texto},
        {"Sequencial_Titulo_Pagar", "T.SEQUENCIAL_TITULO_PAGAR", "CHAVE", TipoBusca::Numero},
        {"Codigo_Especie", "ES.CODIGO_ESPECIE", "CODIGO_ESPECIE", TipoBusca::Texto},
        {"Numero_Titulo_Banco", "T.NUMERO_TITULO_BANCO", "NUMERO_TITULO_BANCO", TipoBusca::Texto},
        {"Favorecido", "F.RAZAO_SOCIAL", "FAVORECIDO", TipoBusca::Texto},
        {"Nome_Fantasia_Fornecedor", "F.NOME_FANTASIA", "NOME_FANTASIA", TipoBusca::Texto},
        {"Data_Emissao", "T.DATA_EMISSAO", "DATA_EMISSAO", TipoBusca::Data},
        {"Data_Vencimento", "T.DATA_VENCIMENTO", "DATA_VENCIMENTO", TipoBusca::Data},
        {"Data_Baixa", "T.DATA_BAIXA", "DATA_BAIXA", TipoBusca::Data},
        {"Valor", "T.VALOR", "VALOR", TipoBusca::Numero},
        {"Código Fornecedor", "T.CODIGO_FORNECEDOR", "CODIGO_FORNECEDOR", TipoBusca::Texto},
        {"No. Ordem Venda", "OV.NUMERO_ORDEM_VENDA", "NUMERO_ORDEM_VENDA", TipoBusca::Texto},
        {"No. Referência Frigorifico", "OV.NUMERO_REFERENCIA_FRIGORIFICO", "NUMERO_REFERENCIA_FRIGORIFICO",
         TipoBusca::Texto},
        {"No. Referência Cliente", "OV.NUMERO_REFERENCIA_CLIENTE", "NUMERO_REFERENCIA_CLIENTE", TipoBusca::Texto},
    };
    return campos;
}

// Named fragments are built first and then joined into one statement, so an expression used in
// several columns is written once. One row per payable depends on the joined tables giving at most
// one match each: the configuration row joined on 1 = 1, the exchange contract, and the supplier
// found by entity. The sales orders, of which there can be many, are grouped to one row before the
// join.
std::string TextoTituloPagar(const std::vector<std::string>& operadores) {
    std::string colunas;
    // The separator is added only once something is in the list, so the first column has no comma
    // before it and the literal after the list supplies the one behind it.
    for (const ColunaTitulo& c : kColunas) colunas += std::string(colunas.empty() ? "" : ",\n       ") + "T." + c.nome;
    // The rate of the payable's own index on :HOJE. It is both the quotation shown and the factor
    // that turns foreign amounts into national ones.
    const std::string indice = "KORVA_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE)";
    // True when the payable's index is not the national currency. If the configuration has no row
    // or no currency, NVL compares the index with itself, the test is false and the payable counts
    // as national.
    const std::string estrangeiro = "T.CODIGO_INDICE <> NVL(CK.MOEDA_NACIONAL, T.CODIGO_INDICE)";
    // Payables of origin T use the rate of their exchange contract and fall back to the day's rate
    // when there is none; other origins use the day's rate. With a contract at 5.10 and a day's
    // rate of 5.00, a foreign payable of 1000 and origin T shows a VALOR_TITULO of 5100, any other
    // 5000.
    const std::string cambio = "(CASE WHEN T.ORIGEM = 'T' THEN NVL(CC.VALOR_CAMBIO, " + indice + ") ELSE " + indice +
                               " END)";
    // Subtracted from T.VALOR, this gives the open amount of a foreign payable. With 1000 due, 400
    // settled and a rate of 5, VALOR_ATUALIZADO_DOLAR is 600 and VALOR_ATUALIZADO is 3000. This
    // conversion uses the day's rate, even where VALOR_TITULO used the contract's.
    const std::string liquidado =
        "ROUND(KORVA_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE, T.CODIGO_INDICE), 2)";
    // For a national payable this is VALOR_ATUALIZADO itself, and divided by the rate it is the
    // dollar column. NULLIF makes that division yield null, not an error, when the rate is zero.
    const std::string atualizado = "KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE)";
    // The latest approval row of a kind.
    auto ultimaAprovacao = [](const char* tipo, const char* coluna) {
        // Latest means the highest ID_TITULO_PAGAR_APROVACAO, not the highest date. Without a row
        // of that kind MAX is null, nothing matches and the column is null.
        return std::string("(SELECT A.") + coluna +
               " FROM KORVA_FIN.TITULO_PAGAR_APROVACAO A WHERE A.ID_TITULO_PAGAR_APROVACAO ="
               " (SELECT MAX(A2.ID_TITULO_PAGAR_APROVACAO) FROM KORVA_FIN.TITULO_PAGAR_APROVACAO A2"
               " WHERE A2.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND A2.TIPO = '" + tipo + "'))";
    };
    auto dataAprovacao = [&](const char* tipo) {
        // The result is text with the day first, so sorting by it does not give the order of time.
        return "TO_CHAR(" + ultimaAprovacao(tipo, "DATA") + ", 'DD/MM/YYYY HH24:MI:SS')";
    };
    auto contaAprovacao = [](const char* tipo) {
        // A count, not a flag: a payable approved twice has 2 in EXISTE_APROVACAO and one never
        // approved has 0, so test for greater than zero.
        return std::string("(SELECT COUNT(*) FROM KORVA_FIN.TITULO_PAGAR_APROVACAO A"
                           " WHERE A.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND A.TIPO = '") + tipo + "')";
    };
    // One value of the payments (bank, branch, account, document): "" without
    // payments, the common value, or `diversos` when they differ.
    auto pagamento = [](const std::string& expr, const char* diversos) {
        // The left joins keep payments that have no bank movement or account, so they still count
        // below.
        const std::string de =
            " FROM KORVA_FIN.PAGAMENTO_TITULO PG"
            " LEFT JOIN KORVA_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_MOVIMENTO = PG.SEQUENCIAL_MOVIMENTO"
            " LEFT JOIN KORVA_FIN.CONTA_CORRENTE CCO ON CCO.SEQUENCIAL_CONTA_CORRENTE = MB.SEQUENCIAL_CONTA_CORRENTE"
            " LEFT JOIN KORVA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CCO.SEQUENCIAL_AGENCIA"
            " WHERE PG.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR";
        // COUNT(DISTINCT) ignores nulls, so `expr` must never be null. That is why the callers
        // wrap it in NVL: with one payment at bank 100 and one without a movement, the values are
        // '100' and '0' and the result is DIVERSOS, whereas with a null it would be 100.
        return "(SELECT CASE WHEN COUNT(*) = 0 THEN NULL WHEN COUNT(DISTINCT " + expr + ") > 1 THEN '" + diversos +
               "' ELSE MAX(" + expr + ") END" + de + ")";
    };
    // Each value of the payee account, else of the supplier of its payee entity.
    auto favorecido = [](const char* conta, const char* fornecedor) {
        // TO_CHAR on both sides gives NVL two texts whatever the column types are. Each field
        // falls back by itself, so an account without a digit shows the supplier's digit. The
        // supplier FCE is found through the account CCE, so a payable without an account has
        // neither, and the joined columns such as CONTA_CORRENTE_FAV then hold just the hyphen.
        return std::string("NVL(TO_CHAR(CCE.") + conta + "), TO_CHAR(FCE." + fornecedor + "))";
    };

    // Most search values are also selected back as P_ columns, so their binds remain in the
    // statement even when their section is taken out. :CODIGO_FORNECEDOR is not among them and
    // leaves the text together with CRITERIO-10. The inner joins mean that a payable must have an
    // index, a species and both companies to appear; supplier, client, bank and payee may be
    // missing. The order numbers and the client references are cut to 100 characters in the
    // summary and the slaughterhouse references to 4000, so a long list may end in the middle of a
    // number.
    std::string sql =
        "SELECT /*PRG #4043*/ " + colunas + ",\n"
        "       CASE WHEN " + estrangeiro + " THEN T.VALOR * " + cambio + " ELSE T.VALOR END VALOR_TITULO,\n"
        "       ES.CODIGO_ESPECIE, ES.DESCRICAO DESCRICAO_ESPECIE_TITULO,\n"
        "       F.RAZAO_SOCIAL FAVORECIDO,\n"
        "       I.MASCARA, I.CIFRA, I.DESCRICAO DESCRICAO_INDICE,\n"
        "       TO_CHAR(:HOJE, 'DD/MM/YYYY') || ' - ' || TO_CHAR(" + indice + ", 'FM9990D000') COTACAO_DIA,\n"
        "       " + atualizado + " VALOR_LIQUIDO,\n"
        "       CASE WHEN " + estrangeiro + " THEN ROUND(T.VALOR - " + liquidado + ", 2) * " + indice +
        " ELSE " + atualizado + " END VALOR_ATUALIZADO,\n"
        "       CASE WHEN " + estrangeiro + " THEN ROUND(T.VALOR - " + liquidado + ", 2) ELSE " + atualizado +
        " / NULLIF(" + indice + ", 0) END VALOR_ATUALIZADO_DOLAR,\n"
        "       " + liquidado + " VALOR_LIQUIDO_DOLAR,\n"
        "       KORVA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE) VALOR_ABERTO,\n"
        "       CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN C.CGC ELSE F.CGC END CGC_FORNECEDOR,\n"
        "       CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN NVL(C.RAZAO_SOCIAL, C.NOME) ELSE F.RAZAO_SOCIAL END"
        " RAZAO_SOCIAL_FORNECEDOR,\n"
        "       CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN C.TIPO_PESSOA ELSE F.TIPO_PESSOA END TIPO_PESSOA_FORNECEDOR,\n"
        "       CASE WHEN T.CODIGO_CLIENTE IS NOT NULL THEN C.CODIGO_CLIENTE ELSE F.CODIGO_FORNECEDOR END"
        " CODIGO_CLIENTE_FORNECEDOR,\n"
        "       " + ultimaAprovacao("V", "USUARIO") + " USUARIO_VISTO,\n"
        "       " + dataAprovacao("V") + " DATA_VISTO,\n"
        "       " + ultimaAprovacao("A", "USUARIO") + " USUARIO_APROVACAO,\n"
        "       " + dataAprovacao("A") + " DATA_APROVACAO,\n"
        "       " + contaAprovacao("A") + " EXISTE_APROVACAO,\n"
        "       " + contaAprovacao("V") + " EXISTE_VISTO,\n"
        "       F.CODIGO_BANCO CODIGO_BANCO_F, F.CODIGO_AGENCIA CODIGO_AGENCIA_F, F.DIGITO_AGENCIA DIGITO_AGENCIA_F,\n"
        "       F.CONTA_CORRENTE_FORNECEDOR CONTA_CORRENTE_F, F.DIGITO_CONTA_CORRENTE DIGITO_CONTA_CORRENTE_F,\n"
        "       F.NOME_FANTASIA NOME_FANTASIA_FORNECEDOR,\n"
        "       FF.RAZAO_SOCIAL RAZAO_FAVORECIDO,\n"
        "       E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, EL.RAZAO_SOCIAL RAZAO_SOCIAL_LOCAL,\n"
        "       B.NOME NOME_BANCO,\n"
        "       DECODE(T.SITUACAO_APROVACAO, 'V', 'Vistado', 'A', 'Aprovado', 'R', 'Não Aprovado', 'Pendente') SITUACAO,\n"
        "       CASE WHEN T.DATA_BAIXA IS NULL AND EXISTS (SELECT 1 FROM KORVA_FIN.ITEM_PAGAMENTO_ELETRONICO IP"
        " JOIN KORVA_FIN.TITULO_PAGAR_MODALIDADE PM ON PM.ID_TITULO_PAGAR_MODALIDADE = IP.ID_TITULO_PAGAR_MODALIDADE"
        " WHERE PM.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND IP.SITUACAO_RETORNO IS NULL)"
        " THEN 1 ELSE 0 END RETORNO,\n"
        "       TO_CHAR(T.DATA_REDIRECIONAMENTO, 'DD/MM/YYYY HH24:MI:SS') DATA_HORA_REDIRECIONAMENTO,\n"
        "       DECODE(T.TIPO_DESCONTO, 'V', '$', '%') DESC_TIPO_DESCONTO,\n"
        "       (SELECT CASE WHEN COUNT(DISTINCT M.DESCRICAO_MODALIDADE) > 1 THEN 'DIVERSAS'"
        " ELSE MAX(M.DESCRICAO_MODALIDADE) END FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE M"
        " WHERE M.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) DESCRICAO_MODALIDADE_PAGAMENTO,\n"
        "       " + pagamento("NVL(TO_CHAR(AG.CODIGO_BANCO), '0')", "DIVERSOS") + " Codigo_Banco_Pagamento,\n"
        "       " + pagamento("NVL(AG.CODIGO_AGENCIA, '0')", "DIVERSAS") + " Codigo_Agencia_Pagamento,\n"
        "       " + pagamento("NVL(CCO.NUMERO_CONTA, '0')", "DIVERSAS") + " Numero_Conta_Pagamento,\n"
        "       " + pagamento("'(' || NVL(MB.CODIGO_ESPECIE_MOVIMENTO, '0') || ') ' || NVL(MB.DOCUMENTO, '0')",
                              "DIVERSOS") + " Documento_Pagamento,\n"
        "       (SELECT COUNT(*) FROM KORVA_FIN.CONTRATO_CAMBIO CC2"
        " WHERE CC2.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) CONTRATO_CAMBIO,\n"
        "       " + cambio + " VALOR_CAMBIO,\n"
        "       " + indice + " COTACAO_HOJE,\n"
        "       T.VALOR VALOR_TOTAL,\n"
        "       OV.NUMERO_ORDEM_VENDA, OV.NUMERO_REFERENCIA_FRIGORIFICO, OV.NUMERO_REFERENCIA_CLIENTE,\n"
        "       FCE.CGC CGC_FAVORECIDO,\n"
        "       NVL(CCE.CODIGO_BANCO, FCE.CODIGO_BANCO) || '-' || NVL(BCE.NOME, BFE.NOME) BANCO_FAV,\n"
        "       " + favorecido("AGENCIA", "CODIGO_AGENCIA") + " || '-' || " +
        favorecido("DIGITO_AGENCIA", "DIGITO_AGENCIA") + " CODIGO_AGENCIA_FAV,\n"
        "       " + favorecido("CONTA", "CONTA_CORRENTE_FORNECEDOR") + " || '-' || " +
        favorecido("DIGITO_CONTA", "DIGITO_CONTA_CORRENTE") + " CONTA_CORRENTE_FAV,\n"
        "       " + favorecido("TIPO_PESSOA", "TIPO_PESSOA") + " TIPO_PESSOA_FAVORECIDO_CCE,\n"
        "       " + favorecido("CODIGO_BANCO", "CODIGO_BANCO") + " CODIGO_BANCO_FAVORECIDO_CCE,\n"
        "       " + favorecido("CONTA", "CONTA_CORRENTE_FORNECEDOR") + " CONTA_FAVORECIDO_CCE,\n"
        "       " + favorecido("DIGITO_CONTA", "DIGITO_CONTA_CORRENTE") + " DIGITO_CONTA_FAVORECIDO_CCE,\n"
        "       " + favorecido("AGENCIA", "CODIGO_AGENCIA") + " AGENCIA_FAVORECIDO_CCE,\n"
        "       " + favorecido("DIGITO_AGENCIA", "DIGITO_AGENCIA") + " DIGITO_AGENCIA_CCE,\n"
        "       :ABERTO P_ABERTO, :VENCIDO P_VENCIDO, :LIQUIDADO P_LIQUIDADO, :CHAVE P_CHAVE, :HOJE P_HOJE,\n"
        "       :USUARIO USUARIO, :EMPRESA P_EMPRESA, :NUMERO_TITULO P_NUMERO_TITULO,"
        " :CODIGO_ESPECIE P_CODIGO_ESPECIE,\n"
        "       :NUMERO_TITULO_BANCO P_NUMERO_TITULO_BANCO, :FAVORECIDO P_FAVORECIDO, :NOME_FANTASIA P_NOME_FANTASIA,\n"
        "       :DATA_EMISSAO P_DATA_EMISSAO, :DATA_VENCIMENTO P_DATA_VENCIMENTO, :DATA_BAIXA P_DATA_BAIXA,"
        " :VALOR P_VALOR,\n"
        "       :RETORNO_PAGFOR P_RETORNO_PAGFOR, :NUMERO_ORDEM_VENDA P_NUMERO_ORDEM_VENDA,\n"
        "       :NUMERO_REFERENCIA_FRIGORIFICO P_NUMERO_REF_FRIGORIFICO,"
        " :NUMERO_REFERENCIA_CLIENTE P_NUMERO_REFERENCIA_CLIENTE\n"
        "  FROM KORVA_FIN.TITULO_PAGAR T\n"
        "  JOIN KORVA_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE\n"
        "  JOIN KORVA_FIN.ESPECIE_TITULO ES ON ES.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n"
        "  JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA\n"
        "  JOIN KORVA_FIS.EMPRESA EL ON EL.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL\n"
        "  LEFT JOIN KORVA.CONFIG_KORVA CK ON 1 = 1\n"
        "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
        "  LEFT JOIN KORVA_MAT.FORNECEDOR FF ON FF.CODIGO_FORNECEDOR = T.CODIGO_FAVORECIDO\n"
        "  LEFT JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE\n"
        "  LEFT JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO\n"
        "  LEFT JOIN KORVA_FIN.CONTRATO_CAMBIO CC ON CC.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
        "  LEFT JOIN KORVA_FIN.CONTA_CORRENTE_ENTIDADE CCE"
        " ON CCE.ID_CONTA_CORRENTE_ENTIDADE = T.ID_CONTA_CORRENTE_ENTIDADE\n"
        "  LEFT JOIN KORVA_MAT.FORNECEDOR FCE ON FCE.ID_ENTIDADE = CCE.ID_ENTIDADE_FAVORECIDO\n"
        "  LEFT JOIN KORVA_FIN.BANCO BCE ON BCE.CODIGO_BANCO = CCE.CODIGO_BANCO\n"
        "  LEFT JOIN KORVA_FIN.BANCO BFE ON BFE.CODIGO_BANCO = FCE.CODIGO_BANCO\n"
        "  LEFT JOIN (SELECT X.SEQUENCIAL_TITULO_PAGAR,\n"
        "                    SUBSTR(WM_CONCAT(DISTINCT X.ID_ORDEM_VENDA), 1, 100) NUMERO_ORDEM_VENDA,\n"
        "                    SUBSTR(WM_CONCAT(DISTINCT X.NUMERO_REFERENCIA_FRIGORIFICO), 1, 4000)"
        " NUMERO_REFERENCIA_FRIGORIFICO,\n"
        "                    SUBSTR(WM_CONCAT(DISTINCT X.NUMERO_REFERENCIA_CLIENTE), 1, 100)"
        " NUMERO_REFERENCIA_CLIENTE\n"
        "               FROM (\n" +
        RamoOrdemVenda("  JOIN KORVA_MAT.NOTA_ENTRADA_INVOICE NI ON NI.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA\n",
                       "NOT EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA VN"
                       " WHERE VN.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)",
                       operadores) +
        "UNION\n" +
        RamoOrdemVenda("  JOIN KORVA_MAT.VENCIMENTOS_NOTA VN ON VN.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
                       "  JOIN KORVA_MAT.NOTA_ENTRADA_INVOICE NI ON NI.SEQUENCIAL_NOTA_ENTRADA = VN.SEQUENCIAL_NOTA_ENTRADA\n",
                       "1 = 1", operadores) +
        "                    ) X\n"
        "              GROUP BY X.SEQUENCIAL_TITULO_PAGAR) OV ON OV.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
        " WHERE 1 = 1\n" + kPermitidas + SecoesDoTitulo(operadores, static_cast<int>(CamposBusca().size())) +
        " ORDER BY T.DATA_VENCIMENTO, T.SEQUENCIAL_TITULO_PAGAR";
    // The outer query takes all 14 searches where each branch takes 11. Its "1 = 1" gives the
    // permitted-company text and the sections something to attach their AND to. The payable's key
    // closes the ORDER BY, so payables due on the same day keep a steady order.
    return sql;
}

// Fills the three statements of `upd` from one pass over the table; nothing is run here. The
// update writes every Sempre column, changed or not, so the binds must carry the current value of
// each one: a bind left null overwrites what is stored.
void MontaGravacaoTituloPagar(db::UpdateSql& upd) {
    std::string colunas, valores, atribuicoes;
    // Gives the SQL expression for one column's bind. `inclusao` matters only for the two kinds
    // that treat insert and update differently.
    auto valor = [](const ColunaTitulo& c, bool inclusao) {
        const std::string v = std::string(":") + c.nome;
        switch (c.valor) {
            // Drops the time of day, so date comparisons such as DATA_VENCIMENTO >= :HOJE work on
            // whole days.
            case Valor::Trunc: return "TRUNC(" + v + ")";
            case Valor::Zero: return "NVL(" + v + ", 0)";
            // Oracle stores an empty text as null, so an empty bank number is also written as '.'.
            case Valor::Ponto: return "NVL(" + v + ", '.')";
            // An insert without VALOR_DOCUMENTO stores 0, while an update can set it back to null.
            case Valor::ZeroInclusao: return inclusao ? "NVL(" + v + ", 0)" : v;
            // The reverse of the case above: VALOR_FECHAMENTO_CAMBIO may be null on insert, but an
            // update turns a null into 0.
            case Valor::ZeroAlteracao: return inclusao ? v : "NVL(" + v + ", 0)";
            // Leaves the switch for the plain bind below, which is also where a new Valor without
            // a case of its own would end up.
            case Valor::Direto: break;
        }
        return v;
    };
    for (const ColunaTitulo& c : kColunas) {
        if (c.escrita == Escrita::SoLeitura) continue;
        // Taken before `colunas` grows and then used for both lists. Read after the next line, it
        // would put a comma before the first value.
        const char* sep = colunas.empty() ? "" : ", ";
        colunas += sep + std::string(c.nome);
        // Added in the same step as the column name, so the nth value always belongs to the nth
        // column.
        valores += sep + valor(c, true);
        // This list tests its own emptiness: the first column of the table is insert only, so when
        // CODIGO_OBJETO_CUSTO starts the SET list, `colunas` is already filled and its separator
        // would put a comma right after SET.
        if (c.escrita == Escrita::Sempre)
            atribuicoes += std::string(atribuicoes.empty() ? "" : ",\n       ") + c.nome + " = " + valor(c, false);
    }
    upd.InsertSQL.SetText("INSERT /*PRG #4043*/ INTO KORVA_FIN.TITULO_PAGAR (" + colunas + ")\nVALUES (" + valores + ")");
    // The row is found by :OLD_SEQUENCIAL_TITULO_PAGAR, a different bind from the
    // :SEQUENCIAL_TITULO_PAGAR of the insert, and the key itself is not in the SET list. No other
    // column is compared, so of two users saving the same payable, the later one's values remain.
    upd.ModifySQL.SetText("UPDATE /*PRG #4043*/ KORVA_FIN.TITULO_PAGAR\n   SET " + atribuicoes +
                          "\n WHERE SEQUENCIAL_TITULO_PAGAR = :OLD_SEQUENCIAL_TITULO_PAGAR");
    // Needs only the old key and removes just the payable's own row; the statement does not touch
    // rows of other tables that refer to it.
    upd.DeleteSQL.SetText(
        "DELETE /*PRG #4043*/ FROM KORVA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :OLD_SEQUENCIAL_TITULO_PAGAR");
}

}  // namespace korva
