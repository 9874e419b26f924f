// The TX2 text of an NF-e as the in-process screen writes it for the NF-e
// component's conversion: the shared tag statements of both screens
// (edoc/common/U_eDocTX2NFe.h) with the fields only this screen sends (the
// consumption-tax reform's IBS/CBS groups, the government purchase, the
// delivery place, the item's referenced document, the recipient's address
// complement, the natural-gas shares of a fuel), in this screen's order:
// the header and its blocks, the items, the referenced documents from their
// nine sources (each key once), the payment and e-mail lines. The entry
// category and the issuer's series are checked before a note is written.
#include <string>
#include <vector>

#include "edoc/common/U_eDocConsultas.h"
#include "edoc/common/U_eDocFaturamento.h"
#include "edoc/common/U_eDocTX2NFe.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

// The key list of the access keys already written as references.
const int kChavesReferenciadas = 33;

// Shorthands of the fields below (n: the note view, nfr: its note row,
// le: its delivery place, c: the customer, tr: whether an item has IBS/CBS;
// inr: the item row, cg: the customer).
#define NT_V(x) "TO_CHAR(" x ", 'FM999999999990.00')"
#define NT_P(x) "TO_CHAR(" x ", 'FM9990.0000')"
#define NT_REFORMA ":REFORMA_TRIBUTARIA_ATIVA = 1"
#define NT_LOCAL(x) "CASE WHEN " NT_REFORMA " THEN " x " END"
#define NT_TOTAL(col) {"", "CASE WHEN " NT_REFORMA " AND tr.TEM_REFORMA = 1 THEN " NT_V("nfr." col) " END", \
                           "CASE WHEN " NT_REFORMA " THEN " NT_V("nfr." col) " END"}
#define NT_GOV "(" NT_REFORMA " AND NVL(c.TPENTEGOV, 0) > 0)"
#define NT_IB "(" NT_REFORMA " AND inr.CST_IBS_CBS IS NOT NULL)"
#define NT_IB_BASE "(" NT_IB " AND inr.BASE_CALCULO_IBS_CBS IS NOT NULL)"
#define NT_RED "(" NT_IB " AND inr.IND_GRED = 1)"
#define NT_ITEM_GOV "(" NT_IB " AND NVL(cg.TPENTEGOV, 0) > 0)"

struct ExtraNativo {
    const char* nome;
    CampoTX2 campo;
};

// Header fields of this screen only.
const ExtraNativo kExtrasNFe[] = {
    {"xCpl_E08", {"", "n.COMPLEMENTO_DEST"}},
    {"tpEnteGov_B32", {"", "CASE WHEN " NT_GOV " THEN TO_CHAR(c.TPENTEGOV) END"}},
    {"pRedutor_B33", {"", "CASE WHEN " NT_GOV " THEN " NT_P("c.REDUTOR_TPENTE") " END"}},
    {"tpOperGov_B34", {"", "CASE WHEN " NT_GOV " THEN TO_CHAR(c.TIPO_OPER_TPENTE) END"}},
    {"CNPJ_G02", {"", NT_LOCAL("KORVA.SO_NUMERO(le.CNPJ_COBRANCA)")}},
    {"CPF_G02a", {"", "NULL"}},
    {"xNome_G02b", {"", NT_LOCAL("le.RAZAO_SOCIAL")}},
    {"xLgr_G03", {"", NT_LOCAL("le.ENDERECO")}},
    {"nro_G04", {"", NT_LOCAL("le.NUMERO_MUNICIPIO")}},
    {"xCpl_G05", {"", "NULL"}},
    {"xBairro_G06", {"", NT_LOCAL("le.BAIRRO_MUNICIPIO")}},
    {"cMun_G07", {"", NT_LOCAL("TO_CHAR(le.CODIGO_MUNICIPIO_IBGE)")}},
    {"xMun_G08", {"", NT_LOCAL("le.NOME_MUNICIPIO")}},
    {"UF_G09", {"", NT_LOCAL("le.UF_MUNICIPIO")}},
    {"CEP_G10", {"", NT_LOCAL("KORVA.SO_NUMERO(le.CEP)")}},
    {"cPais_G11", {"", NT_LOCAL("TO_CHAR(le.CODIGO_BACEN)")}},
    {"xPais_G12", {"", NT_LOCAL("le.NOME_PAIS")}},
    {"fone_G13", {"", NT_LOCAL("KORVA.SO_NUMERO(le.TELEFONE)")}},
    {"email_G14", {"", NT_LOCAL("le.EMAIL")}},
    {"IE_G15", {"", "NULL"}},
    {"vBCIBSCBS_W35", NT_TOTAL("BASE_CALCULO_IBS_CBS")},
    {"vDif_W38", NT_TOTAL("VALOR_DIFERIMENTO_IBS_UF")},
    {"vDevTrib_W39", NT_TOTAL("VALOR_IBS_UF_DEVOLVIDO")},
    {"vIBSUF_W41", NT_TOTAL("VALOR_TOTAL_IBS_UF")},
    {"vDif_W43", NT_TOTAL("VALOR_DIFERIMENTO_IBS_MUN")},
    {"vDevTrib_W44", NT_TOTAL("VALOR_IBS_MUN_DEVOLVIDO")},
    {"vIBSMun_W46", NT_TOTAL("VALOR_TOTAL_IBS_MUN")},
    {"vIBS_W47", NT_TOTAL("VALOR_TOTAL_IBS")},
    {"vCredPres_W48", NT_TOTAL("VALOR_TOTAL_PRESUMIDO_IBS")},
    {"vCredPresCondSus_W49", NT_TOTAL("VALOR_TOTAL_PRESUMIDO_IBS_SUS")},
    {"vDif_W53", NT_TOTAL("VALOR_DIFERIMENTO_CBS")},
    {"vDevTrib_W54", NT_TOTAL("VALOR_CBS_DEVOLVIDO")},
    {"vCBS_W56", NT_TOTAL("VALOR_TOTAL_CBS")},
    {"vCredPres_W56a", NT_TOTAL("VALOR_TOTAL_PRESUMIDO_CBS")},
    {"vCredPresCondSus_W56b", NT_TOTAL("VALOR_TOTAL_PRESUMIDO_CBS_SUS")},
    {"vNFTot_W60", NT_TOTAL("VNFTOT")},
};
const char* const kJuncoesNFe =
    "\n  LEFT JOIN KORVA_NFE.NOTA_FISCAL nfr ON nfr.ID_NOTA_FISCAL = n.ID_NOTA"
    "\n  LEFT JOIN KORVA_FIN.V_LOCAL_ENTREGA le ON le.SEQUENCIAL_LOCAL_ENTREGA = nfr.SEQUENCIAL_LOCAL_ENTREGA"
    "\n  LEFT JOIN (SELECT x.ID_NOTA_FISCAL, MAX(1) TEM_REFORMA FROM KORVA_NFE.ITEM_NOTA x"
    " WHERE x.CST_IBS_CBS IS NOT NULL GROUP BY x.ID_NOTA_FISCAL) tr ON tr.ID_NOTA_FISCAL = n.ID_NOTA";

#define NT_IT(cond, expr) {"", "CASE WHEN " cond " THEN " expr " END"}
#define NT_ANP "NVL(inr.CODIGO_ANP, 0) <> 0"
#define NT_GN "inr.CODIGO_ANP = 210203001"
// Item fields of this screen only.
const ExtraNativo kExtrasItem[] = {
    // The natural gas in the fuel: its LPG share, and the shares and the
    // value of the ANP product 210203001 (natural gas for vehicles).
    {"pGLP_LA03a", NT_IT(NT_ANP " AND inr.ANP_PERCENTUAL_MIXGN > 0", NT_P("inr.ANP_PERCENTUAL_MIXGN"))},
    {"pGNn_LA03b", NT_IT(NT_GN " AND inr.ANP_PERCENTUAL_PGNN > 0", NT_P("inr.ANP_PERCENTUAL_PGNN"))},
    {"pGNi_LA03c", NT_IT(NT_GN " AND inr.ANP_PERCENTUAL_PGNI > 0", NT_P("inr.ANP_PERCENTUAL_PGNI"))},
    {"vPart_LA03d", NT_IT(NT_GN " AND inr.VALOR_UNITARIO > 0", "TO_CHAR(inr.VALOR_UNITARIO, 'FM999999999999990.00')")},
    {"CST_UB13", NT_IT(NT_IB, "inr.CST_IBS_CBS")},
    {"cClassTrib_UB14",
     {"", "CASE WHEN " NT_IB " THEN inr.CCLASS_TRIB END", "CASE WHEN " NT_REFORMA " THEN inr.CCLASS_TRIB END"}},
    {"vBC_UB16", NT_IT(NT_IB, NT_V("inr.BASE_CALCULO_IBS_CBS"))},
    {"pIBSUF_UB18", NT_IT(NT_IB, NT_P("inr.ALIQUOTA_IBS_UF"))},
    {"pDif_UB22", NT_IT(NT_IB, NT_P("inr.PERC_DIFERIMENTO_IBS_UF"))},
    {"vDif_UB23", NT_IT(NT_IB_BASE, NT_V("inr.VALOR_DIFERIMENTO_IBS_UF"))},
    {"vDevTrib_UB25", NT_IT(NT_IB, NT_V("inr.VALOR_IBS_UF_DEVOLVIDO"))},
    {"pRedAliq_UB27", NT_IT("(" NT_RED " AND inr.BASE_CALCULO_IBS_CBS IS NOT NULL)", NT_P("inr.ALIQUOTA_REDUCAO_IBS_UF"))},
    {"pAliqEfet_UB28", NT_IT(NT_RED, NT_P("inr.ALIQUOTA_EFETIVA_IBS_UF"))},
    {"vIBSUF_UB35", NT_IT(NT_IB, NT_V("inr.VALOR_IBS_UF"))},
    {"pIBSMun_UB37", NT_IT(NT_IB, NT_P("inr.ALIQUOTA_IBS_MUN"))},
    {"pDif_UB41", NT_IT(NT_IB, NT_P("inr.PERC_DIFERIMENTO_IBS_MUN"))},
    {"vDif_UB42", NT_IT(NT_IB, NT_V("inr.VALOR_DIFERIMENTO_IBS_MUN"))},
    {"vDevTrib_UB44", NT_IT(NT_IB, NT_V("inr.VALOR_IBS_MUN_DEVOLVIDO"))},
    {"pRedAliq_UB46", NT_IT(NT_RED, NT_P("inr.ALIQUOTA_REDUCAO_IBS_MUN"))},
    {"pAliqEfet_UB47", NT_IT(NT_RED, NT_P("inr.ALIQUOTA_EFETIVA_IBS_MUN"))},
    {"vIBSMun_UB54", NT_IT(NT_IB, NT_V("inr.VALOR_IBS_MUN"))},
    {"vIBS_UB54a", NT_IT(NT_IB, NT_V("inr.VALOR_IBS"))},
    {"pCBS_UB56", NT_IT(NT_IB, NT_P("inr.ALIQUOTA_CBS"))},
    {"pDif_UB60", NT_IT(NT_IB, NT_P("inr.PERC_DIFERIMENTO_CBS"))},
    {"vDif_UB61", NT_IT(NT_IB_BASE, NT_V("inr.VALOR_DIFERIMENTO_CBS"))},
    {"vDevTrib_UB63", NT_IT(NT_IB, NT_V("inr.VALOR_CBS_DEVOLVIDO"))},
    {"pRedAliq_UB65", NT_IT(NT_RED, NT_P("inr.ALIQUOTA_REDUCAO_CBS"))},
    {"pAliqEfet_UB66", NT_IT(NT_RED, NT_P("inr.ALIQUOTA_EFETIVA_CBS"))},
    {"vCBS_UB67", NT_IT(NT_IB, NT_V("inr.VALOR_CBS"))},
    {"pAliqIBSUF_UB82b", NT_IT(NT_ITEM_GOV, NT_P("inr.ALIQUOTA_IBS_UF_GOV"))},
    {"vTribIBSUF_UB82c", NT_IT(NT_ITEM_GOV, NT_V("inr.VALOR_IBS_UF_GOV"))},
    {"pAliqIBSMun_UB82d", NT_IT(NT_ITEM_GOV, NT_P("inr.ALIQUOTA_IBS_MUN_GOV"))},
    {"vTribIBSMun_UB82e", NT_IT(NT_ITEM_GOV, NT_V("inr.VALOR_IBS_MUN_GOV"))},
    {"pAliqCBS_UB82f", NT_IT(NT_ITEM_GOV, NT_P("inr.ALIQUOTA_CBS_GOV"))},
    {"vTribCBS_UB82g", NT_IT(NT_ITEM_GOV, NT_V("inr.VALOR_CBS_GOV"))},
    {"vItem_VB01", NT_IT(NT_IB, NT_V("inr.VITEM"))},
};
const char* const kJuncoesItem =
    "\n  LEFT JOIN KORVA_NFE.ITEM_NOTA inr ON inr.ID_ITEM_NOTA = i.ID_ITEM_NOTA"
    "\n  LEFT JOIN KORVA_FIN.CLIENTE cg ON cg.CODIGO_CLIENTE = (SELECT MIN(c2.CODIGO_CLIENTE) FROM KORVA_FIN.CLIENTE c2"
    " WHERE c2.ID_ENTIDADE = n.ID_ENTIDADE_DEST)";

template <size_t N>
std::vector<CampoTX2> Extras(const ExtraNativo (&tabela)[N]) {
    std::vector<CampoTX2> r;
    for (const ExtraNativo& e : tabela) r.push_back({e.nome, e.campo.layout4, e.campo.layout3});
    return r;
}

#undef NT_IT
#undef NT_ANP
#undef NT_GN
#undef NT_TOTAL
#undef NT_LOCAL

// The item's referenced document: the note a return note gives back, with
// the item's number there, once the reform is in force at the return's issue.
const char* const kSqlDFeReferenciadoItem =
    "SELECT R.CHAVE_ACESSO \"chaveAcesso_VC02\","
    "       TO_CHAR(KORVA_NFE.PKG_ITEM_NOTA.NITEMNFE(R.ID_NOTA_FISCAL, I.CODIGO_PRODUTO)) \"nitem_VC03\", I.ID_ITEM_NOTA"
    "  FROM KORVA_NFE.ITEM_NOTA I"
    "  JOIN KORVA_NFE.NOTA_FISCAL N ON N.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL"
    "  JOIN KORVA_NFE.NOTA_FISCAL_DEVOLUCAO D ON D.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL"
    "  JOIN KORVA_NFE.NOTA_FISCAL R ON R.ID_NOTA_FISCAL = D.ID_NOTA_FISCAL_DEVOLVIDA"
    " WHERE I.ID_ITEM_NOTA = :id_item_nota AND R.CHAVE_ACESSO IS NOT NULL"
    "   AND KORVA_FIS.PKG_REFORMA_TRIBUTARIA_CONSUMO.REFORMA_TRIBUTARIA_ATIVA(N.DATA_EMISSAO) = 1"
    " ORDER BY R.NUMERO_DOCUMENTO";

// A species of live animals (sp: the species).
#define NT_ANIMAL_VIVO                                                                                      \
    " JOIN KORVA_FIS.CLASSIFICACAO_FISCAL CF ON CF.ID_CLASSIFICACAO_FISCAL = sp.ID_CLASSIFICACAO_FISCAL" \
    " AND CF.ANIMAL_VIVO = 1"
// The animal transit guide of the note, its first one: those of the cattle
// purchase behind it (the receipts of the order of its settlement, whose
// invoices bill live animals), when the company sends them, reached from
// the settlement's incoming invoice, its return entry or exit, or a
// complement of its invoice; the receipts' guides whose items are live
// animals, or every guide of the receipts for a company that keeps them
// per receipt. Then the guide typed on the incoming or the exit invoice.
const char* const kSqlGTA =
    "SELECT '1' \"tpGuia_ZF05\", g.UF \"UFGuia_ZF06\", g.SERIE \"serieGuia_ZF07\", g.NUMERO \"nGuia_ZF08\", g.ORDEM"
    "  FROM (SELECT TRIM(G.UF_GTA) UF, TRIM(G.SERIE_GTA) SERIE, TRIM(G.NUMERO_GTA) NUMERO, 1 FONTE, G.ID_GTA ORDEM"
    "          FROM (SELECT ANF.ID_ACERTO FROM KORVA_PEC.ACERTO_NOTA_FISCAL ANF"
    "                  JOIN KORVA_MAT.NOTA_ENTRADA E ON E.SEQUENCIAL_NOTA_ENTRADA = ANF.SEQUENCIAL_NOTA_ENTRADA"
    "                 WHERE E.ID_NOTA_FISCAL = :ID_NOTA_FISCAL"
    "                UNION"
    "                SELECT A.ID_ACERTO FROM KORVA_PEC.ACERTO A"
    "                  JOIN KORVA_MAT.NOTA_ENTRADA E ON E.SEQUENCIAL_NOTA_ENTRADA = A.SEQ_NOTA_ENTRADA_DEVOLUCAO"
    "                 WHERE E.ID_NOTA_FISCAL = :ID_NOTA_FISCAL"
    "                UNION"
    "                SELECT A.ID_ACERTO FROM KORVA_PEC.ACERTO A"
    "                  JOIN KORVA_MAT.NOTA_SAIDA S ON S.SEQUENCIAL_NOTA_SAIDA = A.SEQ_NOTA_SAIDA_DEVOLUCAO"
    "                 WHERE S.ID_NOTA_FISCAL = :ID_NOTA_FISCAL"
    "                UNION"
    "                SELECT ANF.ID_ACERTO FROM KORVA_PEC.ACERTO_NOTA_FISCAL ANF"
    "                  JOIN KORVA_MAT.NOTA_ENTRADA E ON E.SEQUENCIAL_NOTA_ENTRADA = ANF.SEQUENCIAL_NOTA_ENTRADA"
    "                  JOIN KORVA_MAT.NOTA_ENTRADA X ON X.CODIGO_FORNECEDOR = E.CODIGO_FORNECEDOR"
    "                   AND X.NOTA_COMPLEMENTO = E.NOTA_ENTRADA AND X.SEQUENCIAL_NOTA_ENTRADA <> E.SEQUENCIAL_NOTA_ENTRADA"
    "                 WHERE X.ID_NOTA_FISCAL = :ID_NOTA_FISCAL) AC"
    "          JOIN KORVA_PEC.ACERTO A ON A.ID_ACERTO = AC.ID_ACERTO"
    "          JOIN KORVA_PEC.RECEBIMENTO_GADO R ON R.ID_ORDEM_COMPRA_GADO = A.ID_ORDEM_COMPRA_GADO"
    "          JOIN KORVA_PEC.GTA G ON G.ID_RECEBIMENTO_GADO = R.ID_RECEBIMENTO_GADO"
    "          JOIN KORVA_NFE.NOTA_FISCAL N ON N.ID_NOTA_FISCAL = :ID_NOTA_FISCAL"
    "          JOIN KORVA_PEC.PARAMETROS PP ON PP.CODIGO_EMPRESA = N.CODIGO_EMPRESA AND PP.ENVIA_GTA_XML = 1"
    "         WHERE EXISTS (SELECT 1 FROM KORVA_PEC.ACERTO_NOTA_FISCAL AE"
    "                         JOIN KORVA_PEC.ITEM_ESPECIE_NOTA IE ON IE.SEQUENCIAL_NOTA_ENTRADA = AE.SEQUENCIAL_NOTA_ENTRADA"
    "                         JOIN KORVA_PEC.ESPECIE_GADO sp ON sp.ID_ESPECIE_GADO = IE.ID_ESPECIE_GADO" NT_ANIMAL_VIVO
    "                        WHERE AE.ID_ACERTO = A.ID_ACERTO)"
    "           AND (NVL(PP.CADASTRAR_GTA_LOTE_ABATE, 0) = 1"
    "                OR EXISTS (SELECT 1 FROM KORVA_PEC.ITEM_RECEBIMENTO_GADO IR"
    "                             JOIN KORVA_PEC.ESPECIE_GADO sp ON sp.ID_ESPECIE_GADO = IR.ID_ESPECIE_GADO" NT_ANIMAL_VIVO
    "                            WHERE IR.ID_RECEBIMENTO_GADO = R.ID_RECEBIMENTO_GADO))"
    "        UNION ALL"
    "        SELECT TRIM(NE.GTA_UF), TRIM(NE.GTA_SERIE), TRIM(NE.GTA_NUMERO), 2, NE.SEQUENCIAL_NOTA_ENTRADA"
    "          FROM KORVA_MAT.NOTA_ENTRADA NE WHERE NE.ID_NOTA_FISCAL = :ID_NOTA_FISCAL"
    "        UNION ALL"
    "        SELECT TRIM(NS.GTA_UF), TRIM(NS.GTA_SERIE), TRIM(NS.GTA_NUMERO), 3, NS.SEQUENCIAL_NOTA_SAIDA"
    "          FROM KORVA_MAT.NOTA_SAIDA NS WHERE NS.ID_NOTA_FISCAL = :ID_NOTA_FISCAL) g"
    // The layout takes no guide without its state.
    " WHERE g.NUMERO IS NOT NULL AND g.UF IS NOT NULL ORDER BY g.FONTE, g.ORDEM";
#undef NT_ANIMAL_VIVO

// A reference source without the keys already written (key list 33).
std::string SemChavesEscritas(const std::string& sql, const std::string& chave) {
    return "SELECT * FROM (" + sql +
           ") r WHERE NOT EXISTS (SELECT 1 FROM KORVA.CLAUSULA_IN ci WHERE ci.CHAVE = 33"
           " AND ci.CARACTER = r.\"" + chave + "\")";
}

}  // namespace

// ---- the document

void TF_eDoc_Nativo::montarTX2NFe(TNFe& nfe) {
    nfe.NFe.Clear();
    nfe.NFe.Add("INCLUIR");
    const rtl::Variant id(nfe.id_nota);
    if (!Q_TagsNFe) {
        Q_TagsNFe = CriaConsulta(this, "Q_TagsNFe");
        Q_TagsNFe->SQL.SetText(SqlTagsNFe(Extras(kExtrasNFe), kJuncoesNFe));
        Q_TagsNFeItem = CriaConsulta(this, "Q_TagsNFeItem");
        Q_TagsNFeItem->SQL.SetText(SqlTagsNFeItem(Extras(kExtrasItem), kJuncoesItem));
    }

    // Parameters of the header.
    const int empresa = static_cast<int>(Numero(Q_Parametros->FieldByName("CODIGO_EMPRESA")));
    Q_ParametrosVendas->Close();
    Q_ParametrosVendas->ParamByName("CODIGO_EMPRESA").SetValue(rtl::Variant(empresa));
    Q_ParametrosVendas->Open();
    const int naoEnviaTransp = Q_ParametrosVendas->IsEmpty()
                                   ? 0
                                   : static_cast<int>(Numero(Q_ParametrosVendas->FieldByName("NAO_ENVIAR_TRANSP_OP_INTERMUN")));
    const bool pessoaFisica = !Q_ParametrosVendas->IsEmpty() && Texto(Q_ParametrosVendas->FieldByName("TIPO_PESSOA")) == "F";
    const std::string ambiente = letraAmbiente(lblAmbiente->Caption());
    // The printer goes with the note when the user prints through a chosen
    // printer (as on the manager screen); otherwise none.
    std::string impressora;
    if (Q_UsuarioPreferencias->Active() && !Q_UsuarioPreferencias->IsEmpty() &&
        Numero(Q_UsuarioPreferencias->FieldByName("UTILIZA_IMPRESSAO_EDOC")) == 1)
        impressora = TextoAparado(Q_UsuarioPreferencias->FieldByName("IMPRESSORA"));
    // The technical responsible's hash is of this note's own key.
    const bool enviaHash = Numero(Q_Parametros->FieldByName("ENVIA_HASH_RESP_TECNICO")) == 1;
    std::string hash =
        hashCSRTNota(enviaHash, nfe.id_nota, [this](const std::string& l) { exibirLog(l, ui::clRed); });
    int reforma = 0;
    try {
        const rtl::Variant r = ValorConsulta(
            "SELECT KORVA_FIS.PKG_REFORMA_TRIBUTARIA_CONSUMO.REFORMA_TRIBUTARIA_ATIVA(N.DATA_EMISSAO) TRIBUTARIA_ATIVA"
            "  FROM KORVA_NFE.NOTA_FISCAL N WHERE N.ID_NOTA_FISCAL = :id_nota",
            {{"id_nota", id}});
        reforma = r.IsNullOrEmpty() ? 0 : r.AsInteger();
    } catch (const std::exception&) {
        reforma = 0;  // a failed lookup counts as the reform not in force
    }

    rtl::ScopeExit fechaCabecalho([this] { Q_TagsNFe->Close(); });
    abreTagsNFe(nfe, impressora, rtl::Variant(naoEnviaTransp), ambiente,
                {{"REFORMA_TRIBUTARIA_ATIVA", rtl::Variant(reforma)}}, hash);

    for (; !Q_TagsNFe->Eof(); Q_TagsNFe->Next()) {
        const double nota = Numero(Q_TagsNFe->FieldByName("id_nota"));
        validarCategoriaEntrada(static_cast<int>(Numero(Q_TagsNFe->FieldByName("tpNF_B11"))), nota);
        validarSerieEmitentePessoaFisica(rtl::StrToIntDef(Texto(Q_TagsNFe->FieldByName("serie_B07")), 0), pessoaFisica);
        adicionarCamposTX2(nfe.NFe, *Q_TagsNFe);
        adicionarGTATX2(nfe.NFe, nota);
        adicionarCobrancaTX2(nfe.NFe, nota);
        adicionarExportacaoTX2(nfe.NFe, nota);
        adicionarObsContTX2(nfe.NFe, nota);
        adicionarPartesAutXML(nfe.NFe, nota);
    }
    Q_TagsNFe->Close();
    adicionarItensTX2(nfe.NFe, nfe.id_nota, reforma);
    adicionarNotasReferenciadasTX2(nfe.NFe, nfe.id_nota);
    adicionarPagamentoNFe(nfe.NFe, nfe.id_nota);
    adicionarEmailNFeTX2(nfe);
    nfe.NFe.Add("SALVAR");
    gravarTX2NFe(nfe);
}

void TF_eDoc_Nativo::validarCategoriaEntrada(int tpNF, double id_nota) {
    korva::validarCategoriaEntrada(tpNF, id_nota, [this](const std::string& l) { exibirLog(l, ui::clBlack); });
}

void TF_eDoc_Nativo::validarSerieEmitentePessoaFisica(int serie, bool pessoaFisica) {
    korva::validarSerieEmitentePessoaFisica(serie, pessoaFisica);
}

// ---- part writers

int TF_eDoc_Nativo::adicionarParteTX2(rtl::TStringList& tx2, const std::string& sql, const Binds& binds,
                                      const char* abre, const char* fecha, bool todas,
                                      const std::function<void(db::Dataset&)>& antes) {
    db::Query q("Data_Base");
    q.SQL.SetText(sql);
    LigaBinds(q.Params, binds);
    q.Open();
    int linhas = 0;
    for (; !q.Eof(); q.Next()) {
        if (antes) antes(q);
        if (abre) tx2.Add(abre);
        adicionarCamposTX2(tx2, q);
        if (fecha) tx2.Add(fecha);
        ++linhas;
        if (!todas) break;
    }
    return linhas;
}

void TF_eDoc_Nativo::adicionarGTATX2(rtl::TStringList& tx2, double id_nota) {
    adicionarParteTX2(tx2, kSqlGTA, {{"ID_NOTA_FISCAL", rtl::Variant(id_nota)}}, nullptr, nullptr, false);
}

void TF_eDoc_Nativo::adicionarCobrancaTX2(rtl::TStringList& tx2, double id_nota) {
    const Binds fatura{{"id_nota", rtl::Variant(id_nota)},
                       {"ambiente", Q_Parametros->FieldByName("IDENTIFICACAO_AMBIENTE_NFE").Value()}};
    if (adicionarParteTX2(tx2, kSqlFatura, fatura, "INCLUIRCOBRANCA", "SALVARCOBRANCA", false) == 0) return;
    // A single instalment due on the issue date is no duplicate.
    const rtl::Variant n = ValorConsulta(
        "SELECT COUNT(*) FROM KORVA_NFE.VW_FATURA2 F WHERE F.ID_NOTA_FISCAL = :id_nota AND F.VDUP > 0",
        {{"id_nota", rtl::Variant(id_nota)}});
    const rtl::Variant emissao = ValorConsulta(
        "SELECT TO_CHAR(DATA_EMISSAO, 'YYYY-MM-DD') FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :id_nota",
        {{"id_nota", rtl::Variant(id_nota)}});
    const bool varias = !n.IsNullOrEmpty() && n.AsInteger() > 1;
    const std::string dia = emissao.IsNullOrEmpty() ? std::string() : emissao.AsString();
    db::Query q("Data_Base");
    q.SQL.SetText(kSqlDuplicatas);
    q.ParamByName("id_nota").SetValue(rtl::Variant(id_nota));
    q.Open();
    for (; !q.Eof(); q.Next()) {
        if (!varias && Texto(q.FieldByName("dVenc_Y09")) <= dia) continue;
        tx2.Add("INCLUIRCOBRANCA");
        adicionarCamposTX2(tx2, q);
        tx2.Add("SALVARCOBRANCA");
    }
}

void TF_eDoc_Nativo::adicionarExportacaoTX2(rtl::TStringList& tx2, double id_nota) {
    // This screen takes the export orders of both operations.
    adicionarExportacaoNFe(tx2, id_nota, true);
}

void TF_eDoc_Nativo::adicionarObsContTX2(rtl::TStringList& tx2, double id_nota) {
    // The observations with the RCDC mark of a container export.
    static const std::string sql = SqlObsCont(true);
    adicionarParteTX2(tx2, sql, {{"id_nota", rtl::Variant(id_nota)}}, "INCLUIRPARTE=OBSCONT",
                      "SALVARPARTE=OBSCONT", true);
}

void TF_eDoc_Nativo::adicionarPartesAutXML(rtl::TStringList& tx2, double id_nota) {
    adicionarParteTX2(tx2, kSqlAutorizaXml, {{"id_nota", rtl::Variant(id_nota)}}, "INCLUIRPARTE=AUTXML",
                      "SALVARPARTE=AUTXML", true);
}

void TF_eDoc_Nativo::adicionarPagamentoNFe(rtl::TStringList& tx2, double id_nota) {
    ContextoPagamentoTX2 ctx;
    ctx.empresa = static_cast<int>(empresaNota(id_nota));
    ctx.modelo = modeloDocumentoNota(id_nota);
    ctx.ambiente = letraAmbiente(lblAmbiente->Caption());
    ctx.nomeAmbiente =
        rtl::Trim(lblAmbiente->Caption()).empty() ? std::string("Produção") : rtl::Trim(lblAmbiente->Caption());
    ctx.saida = tipoDocumentoNota(id_nota) == 1;
    ctx.log = [this](const std::string& linha) { exibirLog(linha, ui::clRed); };
    korva::adicionarPagamentoNFe(tx2, id_nota, ctx);
}

// ---- items

void TF_eDoc_Nativo::adicionarItensTX2(rtl::TStringList& tx2, double id_nota, int reforma) {
    const std::string ambiente = letraAmbiente(lblAmbiente->Caption());
    const std::string modelo = modeloDocumentoNota(id_nota);
    const double empresa = empresaNota(id_nota);
    const int credito = enviaGrupoCreditoPresumidoXml(empresa);
    Q_TagsNFeItem->Close();
    LigaBinds(Q_TagsNFeItem->Params, {{"id_nota_fiscal", rtl::Variant(id_nota)},
                                      {"MODELO_DOC", rtl::Variant(modelo)},
                                      {"AMBIENTE", rtl::Variant(ambiente)},
                                      {"EMPRESA", rtl::Variant(empresa)},
                                      {"REFORMA_TRIBUTARIA_ATIVA", rtl::Variant(reforma)}});
    Q_TagsNFeItem->Open();
    rtl::ScopeExit fecha([this] { Q_TagsNFeItem->Close(); });
    // The referenced keys of every item stay under key 33, so that no
    // reference source repeats any of them (not the last item's only).
    LimpaClausulaIn(kChavesReferenciadas);
    for (; !Q_TagsNFeItem->Eof(); Q_TagsNFeItem->Next()) {
        const double item = Numero(Q_TagsNFeItem->FieldByName("id_item_nota"));
        tx2.Add("INCLUIRITEM");
        adicionarCamposTX2(tx2, *Q_TagsNFeItem);
        adicionarDFeReferenciadoItemTX2(tx2, item);
        adicionarDeclaracaoImportacaoTX2(tx2, item, modelo, ambiente);
        if (credito == 1) adicionarCreditoPresumidoTX2(tx2, item, modelo, ambiente);
        adicionarTagsExportacaoItem(tx2, item);
        adicionarPartesExportacao(tx2, item);
        // A fuel's import declaration is the one written above, before its
        // origins; a second one after them would carry no number, which
        // the layout refuses.
        adicionarPartesOrigemCombustivel(tx2, item, false);
        adicionarRastroTX2(tx2, item);
        tx2.Add("SALVARITEM");
    }
}

void TF_eDoc_Nativo::adicionarDFeReferenciadoItemTX2(rtl::TStringList& tx2, double id_item) {
    adicionarParteTX2(tx2, kSqlDFeReferenciadoItem, {{"id_item_nota", rtl::Variant(id_item)}}, nullptr, nullptr, false,
                      [](db::Dataset& d) {
                          const std::string chave = TextoAparado(d.FieldByName("chaveAcesso_VC02"));
                          if (!chave.empty()) InsereClausulaIn(kChavesReferenciadas, rtl::Variant(chave));
                      });
}

void TF_eDoc_Nativo::adicionarDeclaracaoImportacaoTX2(rtl::TStringList& tx2, double id_item, const std::string& modelo,
                                                      const std::string& ambiente) {
    adicionarDeclaracaoImportacao(tx2, id_item, modelo, ambiente);
}

void TF_eDoc_Nativo::adicionarCreditoPresumidoTX2(rtl::TStringList& tx2, double id_item, const std::string& modelo,
                                                  const std::string& ambiente) {
    adicionarCreditoPresumido(tx2, id_item, modelo, ambiente);
}

void TF_eDoc_Nativo::adicionarRastroTX2(rtl::TStringList& tx2, double id_item) { adicionarRastro(tx2, id_item, false); }

// ---- referenced documents

void TF_eDoc_Nativo::adicionarNotasReferenciadasTX2(rtl::TStringList& tx2, double id_nota) {
    rtl::ScopeExit limpa([] { LimpaClausulaIn(kChavesReferenciadas); });
    size_t fontes = 0;
    const PartesTX2* referencias = ReferenciasNFe(fontes);
    for (size_t f = 0; f < fontes; ++f) {
        if (!referencias[f].sql) continue;
        // The first source writes every key; the others but the fiscal
        // printer's (which names no key) skip the keys already written.
        const char* chave = referencias[f].chave;
        const std::string sql =
            f == 0 || !chave ? std::string(referencias[f].sql) : SemChavesEscritas(referencias[f].sql, chave);
        adicionarParteTX2(tx2, sql, {{"id_nota", rtl::Variant(id_nota)}}, "INCLUIRPARTE=Nref", "SALVARPARTE=Nref", true,
                          [chave](db::Dataset& d) {
                              if (!chave) return;
                              const std::string k = TextoAparado(d.FieldByName(chave));
                              if (!k.empty()) InsereClausulaIn(kChavesReferenciadas, rtl::Variant(k));
                          });
    }
}

}  // namespace korva
