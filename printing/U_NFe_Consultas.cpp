// The queries of the NF-e TXT generator's seven kinds. Every header query
// returns the issuer's columns, the addressee's, the totals, the transport
// and the additional information under the names the records read, plus
// CODIGO_EMPRESA, SEQUENCIAL_NOTA and ID_NOTA_FISCAL; its invoices are the
// keys under key 1 of KORVA.CLAUSULA_IN that have an addressee, the company's
// sales parameters and both post codes in the CEP table with a city. The
// entry kinds read the incoming invoice and its items (with their taxes);
// the exit kinds read the invoice with its NF-e row, which holds the totals,
// the transport and each item's taxes as the invoice was issued.
#include "printing/U_NFe_Consultas.h"

namespace korva::nfe_consultas {

namespace {

// Numbers as the import layout takes them: decimal point, no thousands.
#define D2 "'FM999999999990.00'"
#define D4 "'FM999999999990.0000'"
#define P2 "'FM99990.00'"
#define W3 "'FM999999999990.000'"

// A phone keeps its last 11 digits: a mobile number with its area code has
// 11, and a longer one carries a country or carrier prefix.
std::string Fone(const std::string& coluna) {
    const std::string d = "KORVA.SO_NUMERO(" + coluna + ")";
    return "NVL(CASE WHEN LENGTH(" + d + ") > 11 THEN SUBSTR(" + d + ", -11) ELSE " + d + " END, ' ')";
}

// The issuer (company EMP in city CIE) and the company's NF-e parameters P.
std::string ColunasEmitente() {
    return "       NVL(TRIM(P.VERSAO_XML_NFE), ' ') VERSAO,\n"
           "       NVL(TO_CHAR(KORVA.CODIGO_UF_IBGE(EMP.UF)), ' ') CUF,\n"
           "       NVL(TO_CHAR(CIE.CODIGO_MUNICIPIO_IBGE), ' ') CMUNFG,\n"
           "       TO_CHAR(NVL(P.FORMATO_IMPRESSAO_DANFE, 1)) TPIMP, '1' TPEMIS,\n"
           "       TO_CHAR(NVL(P.IDENTIFICACAO_AMBIENTE_NFE, 2)) TPAMB, '3' PROCEMI,\n"
           "       NVL(TRIM(P.VERSAO_PROCESSO_EMISSAO_NFE), ' ') VERPROC,\n"
           "       TRIM(EMP.RAZAO_SOCIAL) XNOME, NVL(TRIM(EMP.FANTASIA), ' ') XFANT,\n"
           "       KORVA.COMPLETAR_IE(EMP.INSCRICAO_ESTADUAL, EMP.UF, EMP.TIPO_PESSOA) IE,\n"
           "       ' ' IEST, ' ' XCPL, ' ' XCPLDEST,\n"
           "       NVL(TRIM(EMP.INSCRICAO_MUNICIPAL), ' ') IM,\n"
           "       CASE WHEN TRIM(EMP.INSCRICAO_MUNICIPAL) IS NOT NULL THEN NVL(TRIM(EMP.CODIGO_CNAE), ' ') ELSE ' ' END "
           "CNAE,\n"
           "       LPAD(NVL(KORVA.SO_NUMERO(EMP.CGC), '0'), 14, '0') CNPJ,\n"
           "       NVL(TRIM(EMP.ENDERECO), ' ') XLGR, NVL(TRIM(EMP.NUMERO), 'SN') NRO, NVL(TRIM(EMP.BAIRRO), ' ') XBAIRRO,\n"
           "       NVL(TO_CHAR(CIE.CODIGO_MUNICIPIO_IBGE), ' ') CMUN, NVL(INITCAP(TRIM(CIE.DESCRICAO)), ' ') XMUN,\n"
           "       NVL(EMP.UF, ' ') UF, NVL(REPLACE(TRIM(EMP.CEP), '-', ''), ' ') CEP,\n"
           "       '1058' CPAIS, 'BRASIL' XPAIS, '1058' CPAISDEST, 'BRASIL' XPAISDEST,\n"
           "       " + Fone("EMP.FONE") + " FONE,\n";
}

// The addressee: entity E in city CID, with the invoice's rural property PR
// when it names one (its address and the producer's registration).
std::string ColunasDestinatario() {
    return "       NVL(TRIM(SUBSTR(E.NOME, 1, 60)), ' ') XNOMEDEST,\n"
           "       CASE WHEN PR.ID_PROPRIEDADE_RURAL IS NULL THEN KORVA.COMPLETAR_IE(E.RG_INSCRICAO, E.UF, E.TIPO_ENTIDADE)\n"
           "            ELSE KORVA.COMPLETAR_IE(PR.INSCRICAO_PRODUTOR, NVL(CID.UF, E.UF), 'P') END IEDEST,\n"
           "       CASE WHEN E.TIPO_ENTIDADE = 'J' THEN '02' ELSE '03' END TAG_E02_03,\n"
           "       CASE WHEN E.TIPO_ENTIDADE = 'J' THEN LPAD(NVL(KORVA.SO_NUMERO(E.CPF_CNPJ), '0'), 14, '0')\n"
           "            ELSE LPAD(NVL(KORVA.SO_NUMERO(E.CPF_CNPJ), '0'), 11, '0') END CNPJDEST,\n"
           "       NVL(TRIM(NVL(TRIM(PR.ENDERECO), E.ENDERECO)), ' ') XLGRDEST,\n"
           "       CASE WHEN TRIM(PR.ENDERECO) IS NULL THEN NVL(TRIM(E.NUMERO), 'SN') ELSE 'SN' END NRODEST,\n"
           "       NVL(TRIM(NVL(TRIM(PR.BAIRRO), E.BAIRRO)), ' ') XBAIRRODEST,\n"
           "       NVL(REPLACE(TRIM(NVL(TRIM(PR.CEP), E.CEP)), '-', ''), ' ') CEPDEST,\n"
           "       NVL(TO_CHAR(CID.CODIGO_MUNICIPIO_IBGE), ' ') CMUNDEST,\n"
           "       NVL(INITCAP(TRIM(NVL(CID.DESCRICAO, E.CIDADE))), ' ') XMUNDEST, NVL(NVL(CID.UF, E.UF), ' ') UFDEST,\n"
           "       " + Fone("NVL(E.FONE, PR.TELEFONE)") + " FONEDEST,\n";
}

// The carrier T (its entity ET); `placa` and `ufPlaca` the invoice's own
// vehicle, taken when the carrier names none.
std::string ColunasTransporte(const std::string& placa, const std::string& ufPlaca) {
    return "       CASE WHEN ET.TIPO_ENTIDADE = 'J' THEN 'X04|' || LPAD(NVL(KORVA.SO_NUMERO(T.CGC), '0'), 14, '0')\n"
           "            ELSE 'X05|' || LPAD(KORVA.SO_NUMERO(ET.CPF_CNPJ), 11, '0') END CPF_CNPJ_TRANS,\n"
           "       NVL(TRIM(T.RAZAO_SOCIAL), ' ') XNOME_TRANS, NVL(TRIM(T.ENDERECO || ' ' || T.NUMERO), ' ') XENDER_TRANS,\n"
           "       NVL(TRIM(T.CIDADE), ' ') XMUN_TRANS, NVL(TRIM(T.UF), ' ') UF_TRANS,\n"
           "       CASE WHEN ET.TIPO_ENTIDADE = 'J' THEN KORVA.COMPLETAR_IE(T.INSCRICAO_ESTADUAL, T.UF, 'J') ELSE ' ' END "
           "IE_TRANS,\n"
           "       NVL(REPLACE(REPLACE(REPLACE(NVL(T.PLACA, " + placa + "), ' ', ''), '-', ''), '.', ''), ' ') PLACA,\n"
           "       NVL(NVL(T.UF_PLACA, " + ufPlaca + "), ' ') UF_PLACA,\n";
}

// The joins of the columns above: `tabela`'s company and partner entity
// (both with a post code of the CEP table that has a city), the carrier of
// `transportadora` and the company's sales parameters.
std::string JuncoesComuns(const std::string& tabela, const std::string& entidade, const std::string& transportadora) {
    return "  JOIN KORVA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = " + tabela + ".CODIGO_EMPRESA\n"
           "  JOIN KORVA_FIN.CEP CEPE ON CEPE.CEP = EMP.CEP\n"
           "  JOIN KORVA_FIN.CIDADE CIE ON CIE.CODIGO_CIDADE = CEPE.CODIGO_CIDADE\n"
           "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = " + tabela + ".CODIGO_FORNECEDOR\n"
           "  LEFT JOIN KORVA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = " + tabela + ".CODIGO_CLIENTE\n"
           "  JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = " + entidade + "\n"
           "  JOIN KORVA_FIN.CEP CEPD ON CEPD.CEP = E.CEP\n"
           "  JOIN KORVA_FIN.CIDADE CID ON CID.CODIGO_CIDADE = CEPD.CODIGO_CIDADE\n"
           "  LEFT JOIN KORVA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = " + transportadora + "\n"
           "  LEFT JOIN KORVA_VEN.ENTIDADE ET ON ET.ID_ENTIDADE = T.ID_ENTIDADE\n"
           "  JOIN KORVA_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = " + tabela + ".CODIGO_EMPRESA\n";
}

// A situation code's two digits: characters 2 and 3 of the code padded to 3.
std::string Situacao(const std::string& coluna, const char* padrao) {
    return "NVL(SUBSTR(LPAD(TO_CHAR(" + coluna + "), 3, '0'), 2, 2), '" + padrao + "')";
}

// The item tags the situations choose.
std::string ColunasTagsItem(const std::string& cst, const std::string& ipi, const std::string& pis,
                            const std::string& cofins) {
    auto contribuicao = [](const std::string& s) {
        return "DECODE(" + s +
               ", '01', '02', '02', '02', '03', '03', '04', '04', '06', '04',\n"
               "              '07', '04', '08', '04', '09', '04', '99', '05', '04')";
    };
    return "       " + cst + " CST,\n"
           "       DECODE(" + cst + ", '00', '02', '10', '03', '20', '04', '30', '05',\n"
           "              '40', '06', '51', '07', '60', '08', '70', '09', '90', '10', '06') TAG_N,\n"
           "       " + ipi + " CST_IPI,\n"
           "       CASE WHEN " + ipi + " IN ('00', '49', '50', '99') THEN '07' ELSE '08' END TAG_O07_O08,\n"
           "       " + pis + " CST_PIS,\n"
           "       " + contribuicao(pis) + " TAG_Q,\n"
           "       " + cofins + " CST_CONFINS,\n"
           "       " + contribuicao(cofins) + " TAG_S,\n";
}

// The additional information of a kind without one of its own: the
// additional observations (with ". " when there are) and the first 255
// characters of the observations, without line breaks.
std::string InfCplObservacoes(const std::string& tabela) {
    return "       NVL(TRIM(REPLACE(REPLACE(\n"
           "           CASE WHEN TRIM(" + tabela + ".OBSERVACOES_ADICIONAIS) IS NOT NULL THEN " + tabela +
           ".OBSERVACOES_ADICIONAIS || '. ' END ||\n"
           "           SUBSTR(TRIM(" + tabela + ".OBSERVACOES), 1, 255), CHR(13), ''), CHR(10), '')), ' ') INFCPL\n";
}

// Amounts of the additional information: "." for thousands, "," for cents.
std::string ValorTexto(const std::string& coluna) {
    return "REPLACE(REPLACE(REPLACE(TO_CHAR(" + coluna + ", 'FM999,999,999,990.00'), ',', '#'), '.', ','), '#', '.')";
}

}  // namespace

std::string CabecalhoEntrada(const std::string& tpnf) {
    // A customer's return is addressed to the customer, every other
    // incoming invoice to its supplier (or, without one, its customer).
    const std::string entidade =
        tpnf == "DS" ? "NVL(CL.ID_ENTIDADE, F.ID_ENTIDADE)" : "NVL(F.ID_ENTIDADE, CL.ID_ENTIDADE)";
    // A cattle settlement's invoice has an access key of its own kind.
    const std::string chave = "KORVA_MAT.CHAVE_ACESSO_NFE(NE.SEQUENCIAL_NOTA_ENTRADA, '" +
                              std::string(tpnf == "FE" ? "EG" : "E") + "')";
    // The settlement (and its cattle purchase order) an invoice delivers.
    const std::string acerto =
        "(SELECT MIN(AN.ID_ACERTO) FROM KORVA_PEC.ACERTO_NOTA_FISCAL AN\n"
        "         WHERE AN.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA AND AN.TIPO_NOTA = 'P')";
    std::string s =
        "SELECT /*PRG #8110*/ NE.CODIGO_EMPRESA, NE.SEQUENCIAL_NOTA_ENTRADA SEQUENCIAL_NOTA, NE.ID_NOTA_FISCAL,\n"
        "       'NFe' || " + chave + " ID,\n"
        "       LPAD(TO_CHAR(NE.SEQUENCIAL_NOTA_ENTRADA), 9, '0') CNF,\n"
        "       NVL(SUBSTR(KORVA_MAT.CONCATENA_CFOP_ENTRADA(NE.SEQUENCIAL_NOTA_ENTRADA), 1, 60), ' ') NATOP,\n"
        "       '0' INDPAG, NVL(MD.CODIGO_MODELO_DOCUMENTO, '55') \"MOD\", NVL(KORVA.SO_NUMERO(NE.SERIE), '1') SERIE,\n"
        "       NE.NOTA_ENTRADA NNF,\n"
        "       NVL(TO_CHAR(NE.DATA_EMISSAO, 'YYYY-MM-DD'), ' ') DEMI, NVL(TO_CHAR(NE.DATA_ENTRADA, 'YYYY-MM-DD'), ' ') "
        "DSAIENT,\n"
        // A customer's return is issued as a return (finality 4).
        "       '0' TPNF, SUBSTR(" + chave + ", 44, 1) CDV, '" + (tpnf == "DS" ? "4" : "1") + "' FINNFE, ' ' ISUF,\n" +
        ColunasEmitente() + ColunasDestinatario() +
        "       NVL(TO_CHAR(KORVA_MAT.F_BASE_ICMS(NE.SEQUENCIAL_NOTA_ENTRADA), " D2 "), ' ') VBC_ICMS,\n"
        "       NVL(TO_CHAR(KORVA_MAT.F_VALOR_ICMS(NE.SEQUENCIAL_NOTA_ENTRADA), " D2 "), ' ') VICMS,\n"
        "       NVL(TO_CHAR(KORVA_FIS.BASE_ICMS_SUBSTITUICAO_ENTR(NE.SEQUENCIAL_NOTA_ENTRADA), " D2 "), ' ') VBCST_ICMS,\n"
        "       NVL(TO_CHAR(KORVA_FIS.VALOR_ICMS_SUBSTITUICAO_ENTR(NE.SEQUENCIAL_NOTA_ENTRADA), " D2 "), ' ') VST,\n"
        "       NVL(TO_CHAR(NE.TOTAL_PRODUTOS, " D2 "), ' ') VPROD,\n"
        "       CASE WHEN P.EXIBE_VALOR_FRETE_NFE = 0 THEN ' ' ELSE NVL(TO_CHAR(NE.FRETE, " D2 "), ' ') END VFRETE,\n"
        "       ' ' VSEG, NVL(TO_CHAR(NE.DESCONTOS, " D2 "), ' ') VDESC, ' ' VII,\n";
    for (const auto& [tipo, nome] : {std::pair{"2", "VIPI"}, std::pair{"3", "VPIS"}, std::pair{"4", "VCOFINS"}})
        s += std::string("       NVL((SELECT TO_CHAR(SUM(TE.IMPOSTO_CREDITADO), " D2 ") FROM KORVA_MAT.TRIBUTACAO_ENTRADA TE\n"
                         "             WHERE TE.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA AND "
                         "TE.CODIGO_TIPO_IMPOSTO = ") +
             tipo + "), ' ') " + nome + ",\n";
    s += "       NVL(TO_CHAR(NE.DESPESAS_ACESSORIAS, " D2 "), ' ') VOUTRO, NVL(TO_CHAR(NE.VALOR_TOTAL, " D2 "), ' ') VNF,\n"
         "       CASE WHEN NE.TIPO_FRETE = 'C' THEN '0' ELSE '1' END MODFRETE,\n" +
         ColunasTransporte("NE.PLACA_VEICULO", "NE.UF_PLACA") +
         "       ' ' RNTC, ' ' MARCA, ' ' NVOL, ' ' NLACRE, ' ' INFADFISCO,\n"
         "       NVL((SELECT TO_CHAR(SUM(I.QUANTIDADE_UND), 'FM999999999990') FROM KORVA_MAT.ITEM_ENTRADA I\n"
         "             WHERE I.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA), ' ') QVOL,\n"
         "       NVL(TRIM(NE.ESPECIE_VOLUMES), ' ') ESP,\n"
         "       CASE WHEN P.EXIBE_PESO_NFE_ENTRADA = 0 THEN ' '\n"
         "            ELSE NVL(TO_CHAR(ROUND(NE.PESO_LIQUIDO, NVL(P.CASA_DECIMAL_PESO_NFE, 3)), " W3 "), ' ') END PESOL,\n"
         "       CASE WHEN P.EXIBE_PESO_NFE_ENTRADA = 0 THEN ' '\n"
         "            ELSE NVL(TO_CHAR(ROUND(NE.PESO_BRUTO, NVL(P.CASA_DECIMAL_PESO_NFE, 3)), " W3 "), ' ') END PESOB,\n";
    if (tpnf == "FE")
        s += "       NE.ID_PROPRIEDADE_RURAL, " + acerto + " ID_ACERTO,\n"
             "       (SELECT A.ID_ORDEM_COMPRA_GADO FROM KORVA_PEC.ACERTO A WHERE A.ID_ACERTO = " + acerto +
             ") ID_ORDEM_COMPRA_GADO,\n";
    s += InfCplObservacoes("NE") +
         "  FROM KORVA_MAT.NOTA_ENTRADA NE\n" +
         JuncoesComuns("NE", entidade, "NE.SEQUENCIAL_TRANSPORTADORA") +
         "  LEFT JOIN KORVA_PEC.PROPRIEDADE_RURAL PR ON PR.ID_PROPRIEDADE_RURAL = NE.ID_PROPRIEDADE_RURAL\n"
         "  JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA CAT ON CAT.SEQUENCIAL_CATEGORIA_ENTRADA = NE.SEQUENCIAL_CATEGORIA_ENTRADA\n"
         "  LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD MD ON MD.ID_MODELO_DOCUMENTO_EFD = CAT.ID_MODELO_DOCUMENTO_EFD\n"
         " WHERE NE.SEQUENCIAL_NOTA_ENTRADA IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1)\n";
    if (tpnf == "DS")
        s += "   AND EXISTS (SELECT 1 FROM KORVA_VEN.DEVOLUCAO_CLIENTE DC\n"
             "                WHERE DC.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA)\n";
    else if (tpnf == "FE")
        s += "   AND " + acerto + " IS NOT NULL\n";
    else if (tpnf == "EC")
        // A member of the cooperative: the entity owns one of its properties.
        s += "   AND EXISTS (SELECT 1 FROM KORVA_COOP.PROPRIEDADE_RURAL CP WHERE CP.ID_ENTIDADE = E.ID_ENTIDADE)\n";
    return s + " ORDER BY NE.NOTA_ENTRADA";
}

std::string ItensEntrada() {
    return "SELECT ROWNUM NITEM, X.* FROM (\n"
           "SELECT /*PRG #8110*/ I.SEQUENCIAL_ITEM_ENTRADA,\n"
           "       TRIM(TO_CHAR(I.CODIGO_MATERIAL)) CPROD,\n"
           "       NVL(TRIM(NVL(SUBSTR(I.DETALHES, 1, 120), M.DESCRICAO)), ' ') XPROD,\n"
           "       NVL(LPAD(REPLACE(CF.CODIGO_NCM, '.', ''), 8, '0'), ' ') NCM,\n"
           "       NVL(SUBSTR(TO_CHAR(I.CODIGO_NATUREZA_OPERACAO), 1, 4), ' ') CFOP,\n"
           "       NVL(TRIM(I.UNIDADE_ENTRADA), ' ') UCOM, NVL(TRIM(I.UNIDADE_ENTRADA), ' ') UTRIB,\n"
           "       NVL(TO_CHAR(I.QUANTIDADE_UND, " D4 "), ' ') QCOM, NVL(TO_CHAR(I.QUANTIDADE_UND, " D4 "), ' ') QTRIB,\n"
           "       NVL(TO_CHAR(I.VALOR_UNITARIO, " D4 "), ' ') VUNCOM, NVL(TO_CHAR(I.VALOR_UNITARIO, " D4 "), ' ') VUNTRIB,\n"
           "       NVL(TO_CHAR(I.VALOR_TOTAL, " D2 "), ' ') VPROD,\n"
           "       ' ' INFADPROD, ' ' CEAN, ' ' EX_TIPI, ' ' GENERO, ' ' CEANTRIB, ' ' VFRETE, ' ' VSEG, ' ' VDESC,\n"
           "       ' ' PMVAST, ' ' CLENQ, ' ' CNPJPROD, ' ' CSELO, ' ' QSELO,\n" +
           ColunasTagsItem(Situacao("I.CODIGO_SITUACAO_TRIBUTARIA", "40"), Situacao("I.SITUACAO_TRIBUTARIA_IPI", "52"),
                           Situacao("I.SITUACAO_TRIBUTARIA_PIS", "07"), Situacao("I.SITUACAO_TRIBUTARIA_COFINS", "07")) +
           "       '0' ORIG, NVL(SUBSTR(TO_CHAR(I.MODALIDADE_ICMS), 1, 1), '3') MODBC,\n"
           "       CASE WHEN NVL(KORVA_MAT.F_BASE_ICMS(I.SEQUENCIAL_NOTA_ENTRADA), 0) = 0 THEN '0.00'\n"
           "            ELSE NVL(TO_CHAR(I.BASE_CALCULO_ICMS, " D2 "), ' ') END VBC,\n"
           "       NVL(TO_CHAR(I.ALIQUOTA_ICMS_NFE, " P2 "), ' ') PICMS, TO_CHAR(NVL(I.VALOR_ICMS_NFE, 0), " D2 ") VICMS,\n"
           "       CASE WHEN NVL(I.REDUCAO_ICMS, 0) = 0 THEN ' ' ELSE TO_CHAR(I.REDUCAO_ICMS, " P2 ") END PREDBC,\n"
           "       '3' MODBCST,\n"
           "       CASE WHEN NVL(I.ALIQUOTA_REDUCAO_ICMS_ST, 0) = 0 THEN ' ' ELSE TO_CHAR(I.ALIQUOTA_REDUCAO_ICMS_ST, " P2
           ") END PREDBCST,\n"
           "       NVL(TO_CHAR(I.BASE_CALCULO_ICMS_ST, " D2 "), ' ') VBCST, NVL(TO_CHAR(I.ALIQUOTA_ICMS_ST, " P2
           "), ' ') PICMSST,\n"
           "       NVL(TO_CHAR(I.VALOR_ICMS_ST, " D2 "), ' ') VICMSST,\n"
           "       CASE WHEN C.RECUPERA_IPI = 1 THEN 'SIM' ELSE 'NAO' END CRIA_TAG_O, '999' CENQ,\n"
           "       NVL(TO_CHAR(I.VALOR_IPI_NFE, " D2 "), ' ') VIPI, NVL(TO_CHAR(I.BASE_CALCULO_IPI, " D2 "), ' ') VBCIPI,\n"
           "       NVL(TO_CHAR(I.ALIQUOTA_IPI_NFE, " P2 "), ' ') PIPI,\n"
           "       NVL(TO_CHAR(I.BASE_CALCULO_PIS, " D2 "), ' ') VBC_PIS, NVL(TO_CHAR(I.ALIQUOTA_PERCENTUAL_PIS, " P2
           "), ' ') PPIS,\n"
           "       NVL(TO_CHAR(I.VALOR_PIS_NFE, " D2 "), ' ') VPIS,\n"
           "       NVL(TO_CHAR(I.QUANTIDADE_UND, " D4 "), ' ') QBCPROD, NVL(TO_CHAR(I.VALOR_PIS_NFE, " D4 "), ' ') VALIQPROD,\n"
           "       NVL(TO_CHAR(I.BASE_CALCULO_COFINS, " D2 "), ' ') VBC_COFINS,\n"
           "       NVL(TO_CHAR(I.ALIQUOTA_PERCENTUAL_COFINS, " P2 "), ' ') PCOFINS,\n"
           "       NVL(TO_CHAR(I.VALOR_COFINS_NFE, " D2 "), ' ') VCOFINS,\n"
           "       NVL(TO_CHAR(I.QUANTIDADE_UND, " D4 "), ' ') QBCPROD_COFINS,\n"
           "       NVL(TO_CHAR(I.VALOR_COFINS_NFE, " D4 "), ' ') VALIQPROD_COFINS\n"
           "  FROM KORVA_MAT.ITEM_ENTRADA I\n"
           "  JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
           "  LEFT JOIN KORVA_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = M.ID_CLASSIFICACAO_FISCAL\n"
           "  CROSS JOIN KORVA.CONFIG_KORVA C\n"
           " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA\n"
           " ORDER BY I.SEQUENCIAL_ITEM_ENTRADA) X";
}

std::string CabecalhoSaida(const std::string& tpnf) {
    const bool faturamento = tpnf == "F";
    // A return to a supplier is addressed to the supplier, a sale to the customer.
    const std::string entidade = tpnf == "DE" ? "F.ID_ENTIDADE" : "CL.ID_ENTIDADE";
    const std::string chave = "KORVA_MAT.CHAVE_ACESSO_NFE(NS.SEQUENCIAL_NOTA_SAIDA, 'S')";
    std::string s =
        "SELECT /*PRG #8110*/ NS.CODIGO_EMPRESA, NS.SEQUENCIAL_NOTA_SAIDA SEQUENCIAL_NOTA, NS.ID_NOTA_FISCAL,\n"
        "       R.SEQUENCIAL_ROMANEIO,\n"
        "       'NFe' || " + chave + " ID,\n"
        "       LPAD(TO_CHAR(NS.SEQUENCIAL_NOTA_SAIDA), 9, '0') CNF,\n"
        "       NVL(SUBSTR(TRIM(NF.NATUREZA_OPERACAO), 1, 60), ' ') NATOP,\n"
        // Paid in instalments when the invoice (or its order) has receivables.
        "       CASE WHEN EXISTS (SELECT 1 FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER RT\n"
        "                          WHERE RT.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA\n"
        "                             OR RT.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO) THEN '1' ELSE '0' END "
        "INDPAG,\n"
        "       NVL(MD.CODIGO_MODELO_DOCUMENTO, '55') \"MOD\", NVL(KORVA.SO_NUMERO(NS.SERIE), '1') SERIE,\n"
        "       NS.NOTA_SAIDA NNF,\n"
        "       NVL(TO_CHAR(NS.DATA_EMISSAO, 'YYYY-MM-DD'), ' ') DEMI,\n"
        "       NVL(TO_CHAR(NVL(NS.DATA_SAIDA, NS.DATA_EMISSAO), 'YYYY-MM-DD'), ' ') DSAIENT,\n"
        "       '1' TPNF, SUBSTR(" + chave + ", 44, 1) CDV, TO_CHAR(NVL(NF.FINALIDADE_EMISSAO, 1)) FINNFE,\n"
        "       NVL(TRIM(CL.SUFRAMA), ' ') ISUF,\n" +
        ColunasEmitente() + ColunasDestinatario() +
        "       NVL(TO_CHAR(NF.BASE_ICMS, " D2 "), ' ') VBC_ICMS, NVL(TO_CHAR(NF.VALOR_ICMS, " D2 "), ' ') VICMS,\n"
        "       NVL(TO_CHAR(NF.BASE_ICMS_ST, " D2 "), ' ') VBCST_ICMS, NVL(TO_CHAR(NF.VALOR_ICMS_ST, " D2 "), ' ') VST,\n"
        "       NVL(TO_CHAR(NF.VALOR_PRODUTOS, " D2 "), ' ') VPROD,\n"
        "       CASE WHEN P.EXIBE_VALOR_FRETE_NFE = 0 THEN ' ' ELSE NVL(TO_CHAR(NF.VALOR_FRETE, " D2 "), ' ') END VFRETE,\n"
        "       NVL(TO_CHAR(NF.VALOR_SEGURO, " D2 "), ' ') VSEG, NVL(TO_CHAR(NF.VALOR_DESCONTO, " D2 "), ' ') VDESC,\n"
        "       NVL(TO_CHAR(NF.VALOR_II, " D2 "), ' ') VII, NVL(TO_CHAR(NF.VALOR_IPI, " D2 "), ' ') VIPI,\n"
        "       NVL(TO_CHAR(NF.VALOR_PIS, " D2 "), ' ') VPIS, NVL(TO_CHAR(NF.VALOR_COFINS, " D2 "), ' ') VCOFINS,\n"
        "       NVL(TO_CHAR(NF.VALOR_OUTRAS_DESPESAS, " D2 "), ' ') VOUTRO,\n"
        "       NVL(TO_CHAR(NVL(NF.VALOR_TOTAL, NS.VALOR_TOTAL), " D2 "), ' ') VNF,\n"
        "       NVL(TO_CHAR(NF.MODALIDADE_FRETE), '9') MODFRETE,\n" +
        ColunasTransporte("NVL(R.PLACA_VEICULO, NF.PLACA_VEICULO)", "NVL(R.UF_PLACA, NF.UF_PLACA)") +
        "       NVL(TRIM(NF.RNTC), ' ') RNTC,\n"
        "       NVL(TO_CHAR(NVL(NS.QUANTIDADE_VOLUMES, NF.QUANTIDADE_VOLUMES), 'FM999999999990'), ' ') QVOL,\n"
        "       NVL(TRIM(NF.ESPECIE_VOLUMES), ' ') ESP, NVL(TRIM(NVL(NF.MARCA_VOLUMES, NS.MARCA)), ' ') MARCA, ' ' NVOL,\n"
        "       NVL(TO_CHAR(ROUND(NVL(NS.PESO_LIQUIDO, NF.PESO_LIQUIDO), NVL(P.CASA_DECIMAL_PESO_NFE, 3)), " W3
        "), ' ') PESOL,\n"
        "       NVL(TO_CHAR(ROUND(NVL(NS.PESO_BRUTO, NF.PESO_BRUTO), NVL(P.CASA_DECIMAL_PESO_NFE, 3)), " W3
        "), ' ') PESOB,\n"
        "       NVL(TRIM(R.NUMERO_LACRE), ' ') NLACRE,\n"
        // The delivery place of the order.
        "       LE.ID_LOCAL_ENTREGA SEQUENCIAL_LOCAL_ENTREGA,\n"
        "       LPAD(NVL(KORVA.SO_NUMERO(NVL(LE.CNPJ_COBRANCA, E.CPF_CNPJ)), '0'), 14, '0') CNPJENTR,\n"
        "       NVL(TRIM(LE.ENDERECO), ' ') XLGRENTR, NVL(TRIM(LE.NUMERO), 'SN') NROENTR, ' ' XCPLENTR,\n"
        "       NVL(TRIM(LE.BAIRRO), ' ') XBAIRROENTR, NVL(TO_CHAR(CIL.CODIGO_MUNICIPIO_IBGE), ' ') CMUNENTR,\n"
        "       NVL(INITCAP(TRIM(NVL(CIL.DESCRICAO, LE.CIDADE))), ' ') XMUNENTR, NVL(NVL(CIL.UF, LE.UF), ' ') UFENTR,\n";
    if (faturamento) {
        s += "       NVL(TRIM(REPLACE(REPLACE(SUBSTR(NS.OBSERVACOES, 1, 255), CHR(13), ''), CHR(10), '')), ' ') "
             "INFADFISCO,\n"
             "       NVL(TRIM(REPLACE(REPLACE(\n"
             "           CASE WHEN TP.CNPJ IS NOT NULL AND TRIM(EMP.SIF) IS NOT NULL THEN\n"
             "                'MERCADORIA PRODUZIDA POR ' || NVL(TRIM(TP.RAZAO_SOCIAL), TRIM(EMP.RAZAO_SOCIAL)) ||\n"
             "                ' SIF ' || TRIM(EMP.SIF) || '. ' END ||\n"
             "           CASE WHEN PA.CODIGO_PAIS IS NOT NULL AND PA.CODIGO_PAIS <> 1058 THEN\n"
             "                'País destino: ' || TRIM(PA.NOME) || '. ' END ||\n"
             "           CASE WHEN R.SEQUENCIAL_ROMANEIO IS NOT NULL THEN\n"
             "                'Romaneio: ' || TO_CHAR(R.SEQUENCIAL_ROMANEIO) || '. ' END ||\n"
             "           CASE WHEN PED.NUMERO_PEDIDO IS NOT NULL THEN 'Nro pedido: ' || TO_CHAR(PED.NUMERO_PEDIDO) || '. ' "
             "END ||\n"
             "           CASE WHEN PED.ORDEM_CARREGAMENTO IS NOT NULL THEN\n"
             "                'Seq.: ' || TO_CHAR(PED.ORDEM_CARREGAMENTO) || '. ' END ||\n"
             "           CASE WHEN TRIM(MOT.NOME) IS NOT NULL THEN 'Motorista: ' || TRIM(MOT.NOME) || '. ' END ||\n"
             "           CASE WHEN NVL(NF.VALOR_FRETE, 0) > 0 AND P.EXIBE_VALOR_FRETE_NFE = 1 THEN\n"
             "                'Valor frete: ' || " + ValorTexto("NF.VALOR_FRETE") + " || '. ' END ||\n"
             "           CASE WHEN TRIM(R.NUMERO_LACRE) IS NOT NULL THEN 'Nro lacre: ' || TRIM(R.NUMERO_LACRE) || '. ' "
             "END ||\n"
             "           CASE WHEN TRIM(NS.OBSERVACOES_CORPO) IS NOT NULL THEN TRIM(NS.OBSERVACOES_CORPO) || '. ' END ||\n"
             "           CASE WHEN CP.VALIDA_SUFRAMA = 1 AND TRIM(CL.SUFRAMA) IS NOT NULL\n"
             "                 AND CL.DATA_VALIDADE_SUFRAMA >= TRUNC(NS.DATA_EMISSAO) THEN\n"
             "                'Cadastro SUFRAMA nro: ' || TRIM(CL.SUFRAMA) || ' Validade: ' ||\n"
             "                TO_CHAR(CL.DATA_VALIDADE_SUFRAMA, 'DD/MM/YYYY') || '. ' END ||\n"
             "           CASE WHEN P.UTILIZA_SELO_FISCAL = 1 AND TRIM(NS.SELO_FISCAL) IS NOT NULL THEN\n"
             "                'Esta NF-e acompanha selo fiscal nro. ' || TRIM(NS.SELO_FISCAL) || '. ' END ||\n"
             "           CASE WHEN TRIM(NS.OBSERVACOES_ADICIONAIS) IS NOT NULL THEN\n"
             "                TRIM(NS.OBSERVACOES_ADICIONAIS) || '. ' END,\n"
             "           CHR(13), ''), CHR(10), '')), ' ') INFCPL\n";
    } else {
        s += "       ' ' INFADFISCO,\n" + InfCplObservacoes("NS");
    }
    s += "  FROM KORVA_MAT.NOTA_SAIDA NS\n"
         "  JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL\n"
         "  LEFT JOIN KORVA_VEN.PEDIDO PED ON PED.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO\n"
         "  LEFT JOIN KORVA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = NVL(NS.SEQUENCIAL_ROMANEIO, PED.SEQUENCIAL_ROMANEIO)\n" +
         JuncoesComuns("NS", entidade, "NVL(NF.SEQUENCIAL_TRANSPORTADORA, R.SEQUENCIAL_TRANSPORTADORA)") +
         // An exit invoice names no rural property: the entity's own address.
         "  LEFT JOIN KORVA_PEC.PROPRIEDADE_RURAL PR ON 1 = 0\n"
         "  LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD MD ON MD.ID_MODELO_DOCUMENTO_EFD = NF.ID_MODELO_DOCUMENTO_EFD\n"
         "  LEFT JOIN KORVA_FIN.LOCAL_ENTREGA LE ON LE.ID_LOCAL_ENTREGA = PED.ID_LOCAL_ENTREGA\n"
         "  LEFT JOIN KORVA_FIN.CEP CEPL ON CEPL.CEP = LE.CEP\n"
         "  LEFT JOIN KORVA_FIN.CIDADE CIL ON CIL.CODIGO_CIDADE = CEPL.CODIGO_CIDADE\n";
    if (faturamento)
        s += "  LEFT JOIN KORVA_RH.FUNCIONARIO MOT ON MOT.CODIGO_FUNCIONARIO = R.CODIGO_MOTORISTA\n"
             "  LEFT JOIN KORVA_FIS.PAIS PA ON PA.ID_PAIS = E.ID_PAIS\n"
             "  LEFT JOIN KORVA_VEN.CATEGORIA_PEDIDO CP\n"
             "         ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = NVL(PED.SEQUENCIAL_CATEGORIA_PEDIDO, "
             "NS.SEQUENCIAL_CATEGORIA_PEDIDO)\n"
             "  LEFT JOIN KORVA_VEN.TEXTO_PRODUTOR_NFE TP ON TP.CNPJ = LPAD(KORVA.SO_NUMERO(EMP.CGC), 14, '0')\n";
    s += " WHERE NS.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 1)\n";
    const std::string devolucao =
        "EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_DEVOLUCAO ND WHERE ND.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA)";
    if (faturamento)
        // A sale of an order, neither typed by hand nor a return.
        s += "   AND PED.SEQUENCIAL_PEDIDO IS NOT NULL AND NVL(NS.ORIGEM, ' ') <> 'A' AND NOT " + devolucao + "\n";
    else if (tpnf == "A")
        s += "   AND NS.ORIGEM = 'A'\n";
    else
        s += "   AND " + devolucao + "\n";
    return s + " ORDER BY NS.NOTA_SAIDA";
}

std::string ItensSaida() {
    const std::string icms = "LPAD(NVL(TRIM(I.TAG_ICMS), '040'), 3, '0')";
    auto doisDigitos = [](const std::string& coluna, const char* padrao) {
        return "NVL(LPAD(TRIM(" + coluna + "), 2, '0'), '" + padrao + "')";
    };
    auto seDiferente = [](const std::string& coluna, const char* formato) {
        return "CASE WHEN NVL(" + coluna + ", 0) = 0 THEN ' ' ELSE TO_CHAR(" + coluna + ", " + formato + ") END";
    };
    return "SELECT ROWNUM NITEM, X.* FROM (\n"
           "SELECT /*PRG #8110*/ I.ID_ITEM_NOTA,\n"
           // A service without a product code is named by its operation.
           "       NVL(TRIM(I.CODIGO_PRODUTO), 'CFOP' || TO_CHAR(I.CFOP)) CPROD,\n"
           "       NVL(TRIM(I.EAN), ' ') CEAN, NVL(TRIM(I.EAN), ' ') CEANTRIB,\n"
           "       NVL(TRIM(SUBSTR(I.DESCRICAO, 1, 120)), ' ') XPROD,\n"
           "       NVL(LPAD(REPLACE(I.NCM, '.', ''), 8, '0'), ' ') NCM, ' ' EX_TIPI, ' ' GENERO,\n"
           "       NVL(TO_CHAR(I.CFOP), ' ') CFOP,\n"
           "       NVL(TRIM(NVL(I.UNIDADE_COMERCIAL, I.UNIDADE)), ' ') UCOM, NVL(TRIM(I.UNIDADE), ' ') UTRIB,\n"
           "       NVL(TO_CHAR(NVL(I.QUANTIDADE_COMERCIAL, I.QUANTIDADE), " D4 "), ' ') QCOM,\n"
           "       NVL(TO_CHAR(NVL(I.QUANTIDADE_TRIBUTAVEL, I.QUANTIDADE), " D4 "), ' ') QTRIB,\n"
           "       NVL(TO_CHAR(NVL(I.VALOR_UNITARIO_COMERCIAL, I.VALOR_UNITARIO), " D4 "), ' ') VUNCOM,\n"
           "       NVL(TO_CHAR(I.VALOR_UNITARIO, " D4 "), ' ') VUNTRIB,\n"
           "       NVL(TO_CHAR(I.VALOR_TOTAL, " D2 "), ' ') VPROD,\n"
           "       " + seDiferente("I.VALOR_FRETE", D2) + " VFRETE,\n"
           "       " + seDiferente("I.VALOR_SEGURO", D2) + " VSEG,\n"
           "       " + seDiferente("I.VALOR_DESCONTO", D2) + " VDESC,\n"
           "       NVL(TRIM(I.INFORMACOES_ADICIONAIS), ' ') INFADPROD,\n" +
           ColunasTagsItem("SUBSTR(" + icms + ", 2, 2)", doisDigitos("I.TAG_IPI", "52"), doisDigitos("I.CST_PIS", "07"),
                           doisDigitos("I.CST_COFINS", "07")) +
           "       SUBSTR(" + icms + ", 1, 1) ORIG, NVL(TO_CHAR(I.MODALIDADE_BC), '3') MODBC,\n"
           "       TO_CHAR(NVL(I.BASE_ICMS, 0), " D2 ") VBC, NVL(TO_CHAR(I.ALIQUOTA_ICMS, " P2 "), ' ') PICMS,\n"
           "       TO_CHAR(NVL(I.VALOR_ICMS, 0), " D2 ") VICMS,\n"
           "       " + seDiferente("I.REDUCAO_BC", P2) + " PREDBC,\n"
           "       NVL(TO_CHAR(I.MODALIDADE_BC_ST), '3') MODBCST,\n"
           "       " + seDiferente("I.MARGEM_ST", P2) + " PMVAST,\n"
           "       " + seDiferente("I.REDUCAO_BC_ST", P2) + " PREDBCST,\n"
           "       NVL(TO_CHAR(I.BASE_ICMS_ST, " D2 "), ' ') VBCST, NVL(TO_CHAR(I.ALIQUOTA_ICMS_ST, " P2 "), ' ') PICMSST,\n"
           "       NVL(TO_CHAR(I.VALOR_ICMS_ST, " D2 "), ' ') VICMSST,\n"
           // The IPI group goes out for an item the NF-e taxed by IPI.
           "       CASE WHEN TRIM(I.TAG_IPI) IS NOT NULL THEN 'SIM' ELSE 'NAO' END CRIA_TAG_O,\n"
           "       ' ' CLENQ, ' ' CNPJPROD, ' ' CSELO, ' ' QSELO, NVL(TRIM(I.ENQUADRAMENTO_IPI), '999') CENQ,\n"
           "       NVL(TO_CHAR(I.VALOR_IPI, " D2 "), ' ') VIPI, NVL(TO_CHAR(I.BASE_IPI, " D2 "), ' ') VBCIPI,\n"
           "       NVL(TO_CHAR(I.ALIQUOTA_IPI, " P2 "), ' ') PIPI,\n"
           "       NVL(TO_CHAR(I.BASE_PIS, " D2 "), ' ') VBC_PIS, NVL(TO_CHAR(I.ALIQUOTA_PIS, " P2 "), ' ') PPIS,\n"
           "       NVL(TO_CHAR(I.VALOR_PIS, " D2 "), ' ') VPIS,\n"
           "       NVL(TO_CHAR(NVL(I.QUANTIDADE_BC_PIS, I.QUANTIDADE), " D4 "), ' ') QBCPROD,\n"
           "       NVL(TO_CHAR(I.VALOR_PIS, " D4 "), ' ') VALIQPROD,\n"
           "       NVL(TO_CHAR(I.BASE_COFINS, " D2 "), ' ') VBC_COFINS, NVL(TO_CHAR(I.ALIQUOTA_COFINS, " P2
           "), ' ') PCOFINS,\n"
           "       NVL(TO_CHAR(I.VALOR_COFINS, " D2 "), ' ') VCOFINS,\n"
           "       NVL(TO_CHAR(NVL(I.QUANTIDADE_BC_COFINS, I.QUANTIDADE), " D4 "), ' ') QBCPROD_COFINS,\n"
           "       NVL(TO_CHAR(I.VALOR_COFINS, " D4 "), ' ') VALIQPROD_COFINS\n"
           "  FROM KORVA_NFE.ITEM_NOTA I\n"
           " WHERE I.ID_NOTA_FISCAL = (SELECT NS.ID_NOTA_FISCAL FROM KORVA_MAT.NOTA_SAIDA NS\n"
           "                            WHERE NS.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA)\n"
           " ORDER BY I.NUMERO_ITEM, I.ID_ITEM_NOTA) X";
}

std::string Titulos() {
    // The titles of the invoice and of its order; the invoice's number and
    // the titles' total on every row (the first one heads the bill).
    const std::string titulos =
        "SELECT RT.SEQUENCIAL_TITULO_RECEBER FROM KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER RT\n"
        "          JOIN KORVA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA\n"
        "         WHERE RT.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA OR RT.SEQUENCIAL_PEDIDO = "
        "NS.SEQUENCIAL_PEDIDO";
    return "SELECT /*PRG #8110*/\n"
           "       (SELECT TO_CHAR(NS.NOTA_SAIDA) FROM KORVA_MAT.NOTA_SAIDA NS\n"
           "         WHERE NS.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA) NFAT,\n"
           "       (SELECT TO_CHAR(SUM(T2.VALOR), " D2 ") FROM KORVA_FIN.TITULO_RECEBER T2\n"
           "         WHERE T2.SEQUENCIAL_TITULO_RECEBER IN (" + titulos + ")) VORIG,\n"
           "       '0.00' VDESC,\n"
           "       (SELECT TO_CHAR(SUM(T2.VALOR), " D2 ") FROM KORVA_FIN.TITULO_RECEBER T2\n"
           "         WHERE T2.SEQUENCIAL_TITULO_RECEBER IN (" + titulos + ")) VLIQ,\n"
           "       NVL(TRIM(T.NUMERO_TITULO), ' ') NDUP, NVL(TO_CHAR(T.DATA_VENCIMENTO, 'YYYY-MM-DD'), ' ') DVENC,\n"
           "       NVL(TO_CHAR(T.VALOR, " D2 "), ' ') VDUP\n"
           "  FROM KORVA_FIN.TITULO_RECEBER T\n"
           " WHERE T.SEQUENCIAL_TITULO_RECEBER IN (" + titulos + ")\n"
           " ORDER BY T.DATA_VENCIMENTO, T.NUMERO_TITULO";
}

std::string Referenciadas(bool entrada) {
    const std::string nota = entrada ? "SELECT N.ID_NOTA_FISCAL FROM KORVA_MAT.NOTA_ENTRADA N"
                                       " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA"
                                     : "SELECT N.ID_NOTA_FISCAL FROM KORVA_MAT.NOTA_SAIDA N"
                                       " WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA";
    // "C" when the invoice complements the documents, "D" when it returns them.
    return "SELECT /*PRG #8110*/ NVL(TRIM(RF.CHAVE_ACESSO), ' ') REFNFE,\n"
           "       NVL(TO_CHAR(KORVA.CODIGO_UF_IBGE(EMR.UF)), ' ') CUF, NVL(TO_CHAR(RF.DATA_EMISSAO, 'YYMM'), ' ') AAMM,\n"
           "       LPAD(NVL(KORVA.SO_NUMERO(EMR.CGC), '0'), 14, '0') CNPJ, NVL(MDR.CODIGO_MODELO_DOCUMENTO, '55') \"MOD\",\n"
           "       NVL(KORVA.SO_NUMERO(RF.SERIE), '1') SERIE, NVL(TO_CHAR(RF.NUMERO_DOCUMENTO), ' ') NNF,\n"
           "       CASE WHEN NF.FINALIDADE_EMISSAO = 2 THEN 'C' ELSE 'D' END TIPO,\n"
           "       ' Nota fiscal Nro. ' || TO_CHAR(RF.NUMERO_DOCUMENTO) || ' emitida em: ' ||\n"
           "       TO_CHAR(RF.DATA_EMISSAO, 'DD/MM/YYYY') OBSERVACAO\n"
           "  FROM KORVA_NFE.NOTA_FISCAL_DEVOLUCAO D\n"
           "  JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = D.ID_NOTA_FISCAL\n"
           "  JOIN KORVA_NFE.NOTA_FISCAL RF ON RF.ID_NOTA_FISCAL = D.ID_NOTA_FISCAL_DEVOLVIDA\n"
           "  LEFT JOIN KORVA_FIS.EMPRESA EMR ON EMR.CODIGO_EMPRESA = RF.CODIGO_EMPRESA\n"
           "  LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD MDR ON MDR.ID_MODELO_DOCUMENTO_EFD = RF.ID_MODELO_DOCUMENTO_EFD\n"
           " WHERE D.ID_NOTA_FISCAL = (" + nota + ")\n"
           " ORDER BY RF.NUMERO_DOCUMENTO";
}

std::string InformacoesAdicionais() {
    return "SELECT /*PRG #8110*/ 'VALOR DO ICMS DESCONTADO R$ ' || " + ValorTexto("SUM(NVL(I.VALOR_ICMS, 0))") +
           " OBSERVACAO\n"
           "  FROM KORVA_MAT.NOTA_SAIDA NS\n"
           "  LEFT JOIN KORVA_VEN.PEDIDO PED ON PED.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO\n"
           "  JOIN KORVA_VEN.CATEGORIA_PEDIDO CP\n"
           "    ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = NVL(PED.SEQUENCIAL_CATEGORIA_PEDIDO, NS.SEQUENCIAL_CATEGORIA_PEDIDO)\n"
           "  JOIN KORVA_NFE.ITEM_NOTA I ON I.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL\n"
           " WHERE :TPNF = 'F' AND NS.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA AND NS.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
           "   AND CP.ORGAO_PUBLICO = 1\n"
           "HAVING COUNT(*) > 0";
}

std::string TotalNotasProdutor() {
    // The producers' invoices of the order (of the property's owner when the
    // invoice names a property).
    return "SELECT /*PRG #8110*/ ' Valor total da(s) NFP(s): ' || " + ValorTexto("SUM(N.VALOR_TOTAL)") +
           " || '.' NFP_VALOR_TOTAL\n"
           "  FROM KORVA_PEC.NOTA_FISCAL_PRODUTOR N\n"
           "  JOIN KORVA_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA\n"
           " WHERE N.ID_ORDEM_COMPRA_GADO = :ID_ORDEM_COMPRA_GADO\n"
           "   AND (:ID_PROPRIEDADE_RURAL IS NULL OR N.ID_ENTIDADE = (SELECT PR.ID_ENTIDADE FROM "
           "KORVA_PEC.PROPRIEDADE_RURAL PR\n"
           "                                                        WHERE PR.ID_PROPRIEDADE_RURAL = "
           ":ID_PROPRIEDADE_RURAL))\n"
           "HAVING COUNT(*) > 0";
}

std::string NotasPromissorias() {
    return "SELECT /*PRG #8110*/ ' ' || TRIM(TP.NUMERO_TITULO) || ' venc. ' || TO_CHAR(TP.DATA_VENCIMENTO, "
           "'DD/MM/YYYY') ||\n"
           "       ' ' || " + ValorTexto("TP.VALOR") + " || ';' NPR\n"
           "  FROM KORVA_PEC.ACERTO_FORMA_PAGAMENTO AF\n"
           "  JOIN KORVA_FIN.TITULO_PAGAR TP ON TP.SEQUENCIAL_TITULO_PAGAR = AF.SEQUENCIAL_TITULO_PAGAR\n"
           " WHERE AF.ID_ACERTO = :ID_ACERTO\n"
           " ORDER BY TP.DATA_VENCIMENTO, TP.NUMERO_TITULO";
}

#undef D2
#undef D4
#undef P2
#undef W3

}  // namespace korva::nfe_consultas
