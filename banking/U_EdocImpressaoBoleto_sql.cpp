// The slip title query of the bank-slip issuing screen in its two variants:
// "laser" (Q_Impressao_Boleto_Laser as designed) and "avulsa"
// (Q_Impressao_Boleto_Avulsa_Laser). One receivable per row: a DISTINCT
// inner query over the title, its charge kind, client, company, bank and
// accounts, wrapped by an outer query (alias t, which the generation run
// orders) that adds the protest date, the discount, the Julian due date and
// the formatted beneficiary code. The variants differ only at the points of
// the table `Variante` below; everything else is written once.
#include <string>

#include "banking/U_EdocImpressaoBoleto.h"

namespace korva {

namespace {

// SqlBoletoLaser passes true and SqlBoletoAvulsa false; Consulta reads the flag at each point
// where the two texts part. Both variants give the same column names, except that laser ends with
// the extra TIPO_IMPRESSAO_PLUGBOLETO. A column added to one branch must be added to the other
// under the same alias if code that reads rows by name is to work with either.
struct Variante {
    bool laser;
};

// A column of the account: the title's own account CT when it has one, else
// the bank's default account CC.
std::string Conta(const std::string& coluna) {
    // The choice tests the title's account key, not the column. A title with its own account whose
    // CT.CIP is null therefore gives null and does not borrow CC.CIP; the NVL around that column
    // then turns it into '000'.
    return "CASE WHEN T.SEQUENCIAL_CONTA_CORRENTE IS NOT NULL THEN CT." + coluna + " ELSE CC." + coluna + " END";
}

// A guarantor column: the correspondent account CTC when the title has one, else the account's.
std::string Avalista(const std::string& coluna) {
    // Three levels deep: CTC when SEQ_CONTA_CORRESPONDENTE is filled, else CT when the title has
    // its own account, else CC. As in Conta, a null in the chosen account stays null.
    return "CASE WHEN T.SEQ_CONTA_CORRESPONDENTE IS NOT NULL THEN CTC." + coluna + " ELSE " + Conta(coluna) + " END";
}

std::string Secao(const std::string& nome, const std::string& condicao) {
    return "   /*" + nome + "(I)*/ AND " + condicao + " /*" + nome + "(F)*/\n";
}

// The titles are not bound one by one but read from the list table under key 10, which must be
// filled before the query opens. An empty list matches no title, so no row comes back while the
// section is in place.
const char* kTitulosChave10 = "T.SEQUENCIAL_TITULO_RECEBER IN (SELECT CI.NUMERO FROM KORVA.CLAUSULA_IN CI WHERE CI.CHAVE = 10)";
// Only the tail of the condition, because it follows two different columns:
// N.SEQUENCIAL_NOTA_SAIDA inside the laser join and NF.SEQUENCIAL_NOTA_SAIDA in the final WHERE.
const char* kNotasChave9 = "IN (SELECT CI.NUMERO FROM KORVA.CLAUSULA_IN CI WHERE CI.CHAVE = 9)";

// The number of the first relationship row's order or invoice, by the bank's choice.
std::string DocumentoPrimeiraRelacao() {
    // A subquery used as a column may return at most one row, so this keeps the relationship with
    // the lowest id: of ids 7 and 9, 7 is used. If 7 has no order or invoice to show, 9 is not
    // tried and the title's own number is used.
    const std::string primeira =
        " WHERE R2.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER"
        "   AND R2.ID_RELACIONAMENTO = (SELECT MIN(R3.ID_RELACIONAMENTO) FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R3"
        "                                WHERE R3.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER)";
    // 'P' takes the order named by the relationship or, when that is null, the order of its
    // invoice; 'N' takes the invoice number. For another value, or when nothing is found, the CASE
    // is null and NVL gives T.NUMERO_TITULO.
    return "NVL(CASE B.NUMERO_DOCUMENTO_BOLETO"
           " WHEN 'P' THEN (SELECT TO_CHAR(P2.NUMERO_PEDIDO) FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R2"
           "   LEFT JOIN KORVA_MAT.NOTA_SAIDA N2 ON N2.SEQUENCIAL_NOTA_SAIDA = R2.SEQUENCIAL_NOTA_SAIDA"
           "   JOIN KORVA_VEN.PEDIDO P2 ON P2.SEQUENCIAL_PEDIDO = NVL(R2.SEQUENCIAL_PEDIDO, N2.SEQUENCIAL_PEDIDO)" +
           primeira +
           ")"
           " WHEN 'N' THEN (SELECT TO_CHAR(N2.NOTA_SAIDA) FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R2"
           "   JOIN KORVA_MAT.NOTA_SAIDA N2 ON N2.SEQUENCIAL_NOTA_SAIDA = R2.SEQUENCIAL_NOTA_SAIDA" +
           primeira + ") END, T.NUMERO_TITULO)";
}

// Joins the text piece by piece, so a fragment may use only aliases that are visible where it
// lands. The binds are :OPCAO_VALOR and :DATA_BASE, the same in both variants. The outer query
// works on the inner aliases, so its due date and value are the ones already chosen by
// :OPCAO_VALOR.
std::string Consulta(const Variante& v) {
    // 'O' takes the original due date; another value or null takes the current one.
    const std::string vencimento =
        "CASE WHEN E.IMPRESSAO_VENCIMENTO_FAT = 'O' THEN T.DATA_VENCIMENTO_ORIGINAL ELSE T.DATA_VENCIMENTO END";
    // Oracle treats an empty string as null, so in laser a billing address of blanks counts as
    // missing, while in avulsa the blanks count as an address. With no billing street but a
    // billing number '12', laser uses the billing address and avulsa the main one.
    const std::string semCobranca = v.laser ? "TRIM(C.ENDERECO_COBRANCA || C.NUMERO_COBRANCA) IS NULL"
                                            : "C.ENDERECO_COBRANCA IS NULL";
    // One test picks the address for street, district and postcode alike, so parts of two
    // addresses are never mixed. A billing address without a district gives a null district, not
    // the main one.
    auto endereco = [&](const char* principal, const char* cobranca) {
        return std::string("CASE WHEN ") + semCobranca + " THEN " + principal + " ELSE " + cobranca + " END";
    };
    // In laser the code comes from the order, so it is null for a title without one. The combined
    // column then ends at the slash: client 123 gives '123/', since Oracle joins a null as empty
    // text.
    const std::string agente = v.laser ? "PD.CODIGO_REPRESENTANTE" : "T.CODIGO_REPRESENTANTE";
    // EMPCT is the company of the title's own account, so laser falls back to the title's company
    // when the title has no such account or that company has no address. The text ends up in the
    // ELSE of ENDERECO_CEDENTE.
    const std::string enderecoEmpresa =
        v.laser ? "CASE WHEN EMPCT.ENDERECO IS NOT NULL THEN EMPCT.ENDERECO || ', ' || EMPCT.NUMERO || ' ' || EMPCT.BAIRRO"
                  " ELSE EMP.ENDERECO || ', ' || EMP.NUMERO || ' ' || EMP.BAIRRO END"
                : "EMP.ENDERECO || ', ' || EMP.NUMERO || ' ' || EMP.BAIRRO";
    // A condition for the DESCONTO_ABATIMENTO subquery below; it uses that subquery's alias IT and
    // is valid only there. In laser, instructions the title's bank marks with NAO_ENVIAR = 1 do
    // not count; in avulsa they do.
    const std::string instrucaoBanco =
        v.laser ? "     AND NOT EXISTS (SELECT 1 FROM KORVA_FIN.INSTRUCAO_BANCO IB"
                  " WHERE IB.CODIGO_BANCO = T.CODIGO_BANCO AND IB.CODIGO_INSTRUCAO = IT.CODIGO_INSTRUCAO AND IB.NAO_ENVIAR = 1)\n"
                : "";

    std::string s;
    // No protest date results when the days are null or zero. A value of 150 with a discount of
    // 2.5 gives 3.75. The Julian text is the three-digit day of the year plus the last digit of
    // the year: day 41 of a year ending in 4 gives '0414'.
    s += "SELECT /*PRG# 9070*/ t.*,\n"
         "       CASE WHEN NVL(t.DIAS_PROTESTO, 0) > 0 THEN TO_CHAR(t.DATA_VENCIMENTO + t.DIAS_PROTESTO, 'DD/MM/RRRR') END DATA_PROTESTO,\n"
         "       ROUND(t.VALOR * t.DESCONTO / 100, 2) VALOR_DESCONTO,\n"
         "       TO_CHAR(t.DATA_VENCIMENTO, 'DDD') || SUBSTR(TO_CHAR(t.DATA_VENCIMENTO, 'YYYY'), 4, 1) VENCIMENTO_JULIANO,\n"
         "       KORVA_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE(t.CODIGO_BANCO, t.CODIGO_CEDENTE || t.DIGITO_CEDENTE) CODIGO_CEDENTE_FORMATADO\n"
         "  FROM (SELECT DISTINCT\n";
    // DISTINCT merges only rows that agree in every selected column. A new column that differs
    // between a title's relationships, or between its client's instructions, makes the title come
    // out more than once.
    s += "       T.SEQUENCIAL_TITULO_RECEBER, T.DATA_EMISSAO, T.NUMERO_TITULO_BANCO, T.DESCONTO, T.DATA_DESCONTO,\n"
         "       T.MORA_DIARIA, T.SEQ_CONTA_CORRESPONDENTE, T.BANCO_CORRESPONDENTE, T.SUPPLIER_CODIGO_AUTORIZACAO,\n";
    // Read from the joined PD and NF row, while NUMERO_DOCUMENTO below comes from the first
    // relationship; the two can differ when a title has several.
    s += "       NVL(DECODE(B.NUMERO_DOCUMENTO_BOLETO, 'P', TO_CHAR(PD.NUMERO_PEDIDO), 'N', TO_CHAR(NF.NOTA_SAIDA)),"
         " T.NUMERO_TITULO) NUMERO_TITULO,\n";
    s += "       " + DocumentoPrimeiraRelacao() + " NUMERO_DOCUMENTO,\n";
    s += "       CASE WHEN :OPCAO_VALOR = 2 THEN :DATA_BASE ELSE " + vencimento + " END DATA_VENCIMENTO,\n";
    // Built from the title's own date, so unlike DATA_VENCIMENTO it does not follow :DATA_BASE
    // when :OPCAO_VALOR is 2.
    s += "       TO_CHAR(" + vencimento + ", 'DDMMYY') DATA_VENCIMENTO_HSBC,\n";
    // Option 0 is the face value. Option 1 is the open value, as of now when the index is null or
    // 1, otherwise as of :DATA_BASE. Any other option, 2 included, is the updated value at
    // :DATA_BASE. A null result becomes 0.
    s += "       NVL(CASE WHEN :OPCAO_VALOR = 0 THEN T.VALOR\n"
         "                WHEN :OPCAO_VALOR = 1 THEN CASE WHEN NVL(T.CODIGO_INDICE, 1) = 1"
         " THEN KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, SYSDATE)"
         " ELSE KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) END\n"
         "                ELSE KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) END, 0) VALOR,\n";
    s += "       T.CODIGO_EMPRESA_LOCAL EMPRESA_LOCAL, EMP.CODIGO_EMPRESA, EMP.CGC CNPJ, EMP.RAZAO_SOCIAL NOME_EMPRESA,"
         " EMP.EMAIL_FINANCEIRO,\n";
    s += "       C.RAZAO_SOCIAL, C.NOME NOME_CLIENTE, " +
         std::string(v.laser ? "REPLACE(REPLACE(REPLACE(C.CGC, '.', ''), '/', ''), '-', '')" : "C.CGC") +
         " CNPJ_CLIENTE, C.TIPO_PESSOA TIPO_INSCRICAO, C.CODIGO_CLIENTE,\n";
    s += "       " + endereco("TRIM(C.ENDERECO || ' ' || C.NUMERO)", "TRIM(C.ENDERECO_COBRANCA || ' ' || C.NUMERO_COBRANCA)") +
         " ENDERECO,\n";
    s += "       " + endereco("C.BAIRRO", "C.BAIRRO_COBRANCA") + " BAIRRO,\n";
    s += "       KORVA.SO_NUMERO(" + endereco("C.CEP", "C.CEP_COBRANCA") + ") CEP,\n";
    s += "       NVL(CID.DESCRICAO, " + endereco("C.CIDADE", "C.CIDADE") + ") CIDADE, NVL(CID.UF, C.UF) UF,\n";
    s += "       " + endereco("C.ENDERECO || ' ' || C.NUMERO || ' - ' || C.BAIRRO",
                              "C.ENDERECO_COBRANCA || ' ' || C.NUMERO_COBRANCA || ' - ' || C.BAIRRO_COBRANCA") +
         " ENDERECO_BAIRRO_CLIENTE,\n";
    s += "       'CEP: ' || " + endereco("C.CEP", "C.CEP_COBRANCA") + " || ' - ' || NVL(CID.DESCRICAO, C.CIDADE) CEP_CIDADE_CLIENTE,\n";
    s += "       CASE WHEN EMPCT.CEP IS NOT NULL THEN EMPCT.CEP || ' ' || EMPCT.CIDADE || ' ' || EMPCT.UF"
         " ELSE EMP.CEP || ' ' || EMP.CIDADE || ' ' || EMP.UF END COMPLEMENTO_CEDENTE,\n";
    s += "       T.CODIGO_CLIENTE || '/' || " + agente + " CODIGO_CLIENTE_REPRESENTANTE, " + agente +
         " CODIGO_REPRESENTANTE,\n";
    s += "       E.VALOR_MINIMO_BOLETO, NVL(E.NAO_EMITE_BOLETO_FATURAMENTO, 0) NAO_EMITE_BOLETO_FATURAMENTO,"
         " E.TAXA_ADICIONAL, E.MULTA, E.ID_ESPECIE_COBRANCA, E.IMPRESSAO_VENCIMENTO_FAT, E.PERCENTUAL_MORA_DIARIA,\n";
    // The division applies to the whole CASE and turns a percentage into a fraction: 0.33 becomes
    // 0.0033. A client with the flag at 1 uses its own rate even when that is null.
    // PERCENTUAL_MORA_DIARIA above stays the charge kind's rate, and that is the one in the
    // homologation key, so a client's own rate causes no divergence.
    s += "       CASE WHEN C.UTILIZA_MORA_DIARIA = 1 THEN C.PERCENTUAL_MORA_DIARIA ELSE E.PERCENTUAL_MORA_DIARIA END / 100 MORA,\n";
    s += "       T.CODIGO_BANCO, B.NUMERO_DOCUMENTO_BOLETO,\n";
    s += "       CASE WHEN T.SEQ_CONTA_CORRESPONDENTE IS NOT NULL THEN BCR.LOCAL_PAGAMENTO ELSE B.LOCAL_PAGAMENTO END LOCAL_PAGAMENTO,\n";
    s += "       E.CODIGO_CARTEIRA CARTEIRA, W.CODIGO_IMPRESSAO CARTEIRA_IMPRESSAO, W.ESPECIE_BOLETO,"
         " NVL(W.TIPO_COBRANCA, 0) TIPO_COBRANCA_CARTEIRA, W.DIAS_PROTESTO,\n";
    // Pairs of account column and result alias. The aliases ending in _DEFAULT also go through
    // Conta, so they hold the title's own account when it has one and the bank's default
    // otherwise. The homologation check depends on this when it looks up the account.
    const struct {
        const char* coluna;
        const char* nome;
    } contas[] = {{"NOME_CEDENTE", "NOME_CEDENTE"},
                  {"IMPRIME_ENDERECO_CEDENTE", "IMPRIME_ENDERECO_CEDENTE"},
                  {"USO_BANCO_COBRANCA", "USO_BANCO_COBRANCA"},
                  {"IMPRIME_DIGITO_VERIFICADOR", "IMPRIME_DIGITO_VERIFICADOR"},
                  {"NOSSO_NUMERO_REGRA_PADRAO", "NOSSO_NUMERO_REGRA_PADRAO"},
                  {"ACEITE_COBRANCA", "ACEITE_COBRANCA"},
                  {"CODIGO_EMPRESA_BANCO", "CODIGO_EMPRESA_BANCO"},
                  {"IDENTIFICACAO_EMPRESA_COBRANCA", "IDENTIFICACAO_EMPRESA_COBRANCA"},
                  {"SEQUENCIAL_CONTA_CORRENTE", "SEQ_CONTA_CORRENTE_DEFAULT"},
                  {"NUMERO_CONTA", "CONTA_CORRENTE_DEFAULT"},
                  {"DIGITO_CONTA", "DIGITO_CONTA_CORRENTE_DEFAULT"},
                  {"TIPO_CONTA", "TIPO_CONTA"},
                  {"UTILIZA_COBREBEMX", "UTILIZA_COBREBEMX"},
                  {"LINHA_DIGITAVEL_RECIB_PAGADOR", "LINHA_DIGITAVEL_RECIB_PAGADOR"},
                  {"NOME_BENEFICIARIO", "NOME_BENEFICIARIO"},
                  {"NOSSO_NUMERO_INI", "NOSSO_NUMERO_INI"},
                  {"NOSSO_NUMERO_FIM", "NOSSO_NUMERO_FIM"},
                  {"PREFIXO_BOLETO", "PREFIXO_BOLETO"},
                  {"QUANTIDADE_RESTA_MSG", "QUANTIDADE_RESTA_MSG"},
                  {"FLAG_MENSAGEM", "FLAG_MENSAGEM"}};
    for (const auto& c : contas) s += "       " + Conta(c.coluna) + " " + c.nome + ",\n";
    s += "       NVL(" + Conta("CIP") + ", '000') CIP,\n";
    // The account's address is used only when its flag is 1; a null or other flag gives the
    // company's address prepared above.
    s += "       CASE WHEN " + Conta("IMPRIME_ENDERECO_CEDENTE") + " = 1 THEN " + Conta("ENDERECO") + " || ',' || " +
         Conta("NUMERO") + " || ' - ' || " + Conta("BAIRRO") + " || ' - ' || " + Conta("CIDADE") + " || ' - ' || " +
         Conta("UF") + " || ' - CEP: ' || " + Conta("CEP") + " ELSE " + enderecoEmpresa + " END ENDERECO_CEDENTE,\n";
    s += "       " + Avalista("IMPRIME_SACADOR_AVALISTA") + " IMPRIME_SACADOR_AVALISTA, " + Avalista("SACADOR_AVALISTA") +
         " SACADOR_AVALISTA,\n";
    s += "       NVL(" + Avalista("SACADOR_AVALISTA_CNPJ") + ", EMP.CGC) SACADOR_AVALISTA_CNPJ,\n";
    s += "       NVL(" + Avalista("BOLETO_RESPONSABILIDADE") + ", 'B') BOLETO_RESPONSABILIDADE,\n";
    // The code and the digit below must keep the same test: the outer query joins the two before
    // formatting them, and a digit from another source would not belong to the code.
    s += "       CASE WHEN B.TIPO_NUMERACAO_BOLETO = 'B' THEN B.CODIGO_EMPRESA_BANCO ELSE " + Conta("CODIGO_CEDENTE") +
         " END CODIGO_CEDENTE,\n";
    s += "       CASE WHEN B.TIPO_NUMERACAO_BOLETO = 'B' THEN B.DIGITO_EMPRESA_BANCO ELSE " + Conta("DIGITO_CEDENTE") +
         " END DIGITO_CEDENTE,\n";
    s += "       CT.CODIGO_CONVENIO_PAGAMENTO, NF.NOTA_SAIDA, NF.SEQUENCIAL_NOTA_SAIDA, IC.COMPLEMENTO,\n";
    // Complements are texts: blanks are dropped and a point becomes a comma, which TO_NUMBER reads
    // as the decimal mark under a session set that way. Type 'S' is subtracted, the rest added:
    // '10.50' with 'S' and '4' with another type give -6.5. Without matching instructions the
    // result is 0.
    s += "       NVL((SELECT SUM(CASE WHEN ICB.TIPO_MODIFICACAO = 'S' THEN -1 ELSE 1 END *"
         " NVL(TO_NUMBER(REPLACE(REPLACE(IT.COMPLEMENTO, ' ', ''), '.', ',')), 0))\n"
         "              FROM KORVA_FIN.INSTRUCAO_TITULO IT\n"
         "              JOIN KORVA_FIN.INSTRUCAO_COBRANCA ICB ON ICB.CODIGO_INSTRUCAO = IT.CODIGO_INSTRUCAO\n"
         "             WHERE IT.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER\n"
         "               AND ICB.CAMPO_MODIFICACAO = 'A' AND ICB.TIPO_COMPLEMENTO = 'N'\n" +
         instrucaoBanco + "           ), 0) DESCONTO_ABATIMENTO,\n";
    s += "       NVL(E.TIPO_IDENTIFICADOR_BOLETO, 4) TIPO_IDENTIFICADOR_BOLETO, NVL(E.COBRANCA_REGISTRADA, 1) COBRANCA_REGISTRADA,\n";
    s += v.laser ? "       DECODE(T.CODIGO_BANCO, 756, '001', KORVA_FIN.PARCELA(T.SEQUENCIAL_TITULO_RECEBER)) PARCELA,\n"
                 : "       KORVA_FIN.PARCELA(T.SEQUENCIAL_TITULO_RECEBER) PARCELA,\n";
    // Laser takes the code and digit from the title's account and falls back column by column to
    // the bank's default; avulsa reads the collection parameters PC, which it alone joins. The
    // operation code has no fallback in either.
    s += v.laser ? "       CT.CODIGO_OPERACAO OPERACAO_DAYCOVAL, NVL(CT.CODIGO_CEDENTE, CC.CODIGO_CEDENTE) CODIGO_CEDENTE_DAYCOVAL,"
                   " NVL(CT.DIGITO_CEDENTE, CC.DIGITO_CEDENTE) DIGITO_CEDENTE_DAYCOVAL,\n"
                 : "       PC.CODIGO_OPERACAO OPERACAO_DAYCOVAL, PC.CODIGO_CEDENTE CODIGO_CEDENTE_DAYCOVAL,"
                   " PC.DIGITO_CEDENTE DIGITO_CEDENTE_DAYCOVAL,\n";
    // The fine uses the title's own percentage and face value, not the VALOR chosen by
    // :OPCAO_VALOR: 200 at 2 percent gives 4. The MULTA column, by contrast, is the charge kind's.
    s += "       ROUND(T.VALOR * T.MULTA / 100, 2) VALOR_MULTA, NVL(T.SITUACAO_APROVACAO, 'A') SITUACAO_APROVACAO,\n";
    s += "       T.QR_CODE_ID_TX, T.QR_CODE_ID_LOCATION, T.QR_CODE_LOCATION,\n";
    // The last columns of the list: the comma depends on whether laser adds one more, so new
    // shared columns belong above this point. City, postcode and state are null for a title
    // without its own account.
    s += std::string("       CT.CIDADE CIDADE_CEDENTE, CT.CEP CEP_CEDENTE, CT.UF UF_CEDENTE") +
         (v.laser ? ",\n       NVL(CC.TIPO_IMPRESSAO_PLUGBOLETO, 0) TIPO_IMPRESSAO_PLUGBOLETO\n" : "\n");

    s += "  FROM KORVA_FIN.TITULO_RECEBER T\n"
         "  JOIN KORVA_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA\n"
         "  JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE\n"
         "  JOIN KORVA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = T.CODIGO_EMPRESA\n";
    // The inner join of avulsa drops a title without a bank; laser keeps it, with the bank's
    // columns and default account null.
    s += std::string("  ") + (v.laser ? "LEFT JOIN" : "JOIN") + " KORVA_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO\n";
    if (v.laser) {
        // The WHERE 1 = 1 gives the section's AND something to follow. PD finds the order through
        // the relationship first and through its invoice second, so a title related directly to an
        // order still gets one.
        s += "  LEFT JOIN (SELECT R.SEQUENCIAL_TITULO_RECEBER, N.SEQUENCIAL_NOTA_SAIDA, N.NOTA_SAIDA\n"
             "               FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R\n"
             "               JOIN KORVA_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = NVL(R.SEQUENCIAL_NOTA_SAIDA, N.NOTA_SAIDA)\n"
             "              WHERE 1 = 1\n" +
             Secao("CRITERIO-01", std::string("N.SEQUENCIAL_NOTA_SAIDA ") + kNotasChave9) +
             "            ) NF ON NF.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER\n"
             "  LEFT JOIN (SELECT R.SEQUENCIAL_TITULO_RECEBER, P.NUMERO_PEDIDO, P.CODIGO_REPRESENTANTE\n"
             "               FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R\n"
             "               LEFT JOIN KORVA_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA\n"
             "               JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NVL(R.SEQUENCIAL_PEDIDO, N.SEQUENCIAL_PEDIDO)\n"
             "            ) PD ON PD.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER\n";
    } else {
        // Inner joins here: a title without a related invoice does not appear in avulsa, and the
        // order is found only through that invoice.
        s += "  JOIN KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER RT ON RT.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER\n"
             "  JOIN KORVA_MAT.NOTA_SAIDA NF ON NF.SEQUENCIAL_NOTA_SAIDA = RT.SEQUENCIAL_NOTA_SAIDA\n"
             "  LEFT JOIN KORVA_VEN.PEDIDO PD ON PD.SEQUENCIAL_PEDIDO = NF.SEQUENCIAL_PEDIDO\n";
    }
    // One account table in three roles: the title's own, the bank's default and the
    // correspondent's. CC needs B joined before it, and BCR is reached from CTC through its
    // branch.
    s += "  LEFT JOIN KORVA_FIN.CONTA_CORRENTE CT ON CT.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE\n"
         "  LEFT JOIN KORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE\n"
         "  LEFT JOIN KORVA_FIN.CONTA_CORRENTE CTC ON CTC.SEQUENCIAL_CONTA_CORRENTE = T.SEQ_CONTA_CORRESPONDENTE\n"
         "  LEFT JOIN KORVA_FIN.AGENCIA AGC ON AGC.SEQUENCIAL_AGENCIA = CTC.SEQUENCIAL_AGENCIA\n"
         "  LEFT JOIN KORVA_FIN.BANCO BCR ON BCR.CODIGO_BANCO = AGC.CODIGO_BANCO\n"
         "  LEFT JOIN KORVA_FIN.CARTEIRA W ON W.CODIGO_CARTEIRA = E.CODIGO_CARTEIRA\n"
         "  LEFT JOIN KORVA_FIS.EMPRESA EMPCT ON EMPCT.CODIGO_EMPRESA = CT.CODIGO_EMPRESA\n"
         "  LEFT JOIN KORVA_FIN.INSTRUCAO_CLIENTE IC ON IC.CODIGO_CLIENTE = T.CODIGO_CLIENTE\n";
    // The postcode must be chosen by the same test as the CEP column, or the city printed could
    // belong to the client's other address. Without a match the client's own city and state are
    // used.
    s += "  LEFT JOIN KORVA_FIN.CEP CP ON KORVA.SO_NUMERO(CP.CEP) = KORVA.SO_NUMERO(" + endereco("C.CEP", "C.CEP_COBRANCA") + ")\n";
    s += "  LEFT JOIN KORVA_FIN.CIDADE CID ON CID.CODIGO_CIDADE = CP.CODIGO_CIDADE\n";
    // Matches the account by the same preference as Conta, the title's own first. It is a left
    // join, so a missing parameters row leaves the three columns null and keeps the title.
    if (!v.laser)
        s += "  LEFT JOIN KORVA_FIN.PARAMETROS_COBRANCA PC ON PC.CODIGO_EMPRESA = T.CODIGO_EMPRESA\n"
             "        AND PC.SEQUENCIAL_CONTA = NVL(T.SEQUENCIAL_CONTA_CORRENTE, B.SEQUENCIAL_CONTA_CORRENTE)\n"
             "        AND PC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA\n";
    // Two fixed conditions open the WHERE, so the text stays valid with both sections cut. A title
    // with DATA_BAIXA filled is left out.
    s += " WHERE E.TIPO = 'CO'\n"
         "   AND T.DATA_BAIXA IS NULL\n";
    s += Secao("CRITERIO-00", kTitulosChave10);
    // A null is never IN a list, so while this section is present a title without an invoice is
    // dropped even in laser, where NF is a left join.
    s += Secao("CRITERIO-01", std::string("NF.SEQUENCIAL_NOTA_SAIDA ") + kNotasChave9);
    s += ") t";
    return s;
}

}  // namespace

std::string SqlBoletoLaser() { return Consulta({true}); }
std::string SqlBoletoAvulsa() { return Consulta({false}); }

}  // namespace korva
