// The items tab of the invoice editor: the item rows of the invoice, the
// defaults of a new row, the checks every row passes before it is posted,
// what a posted row sets off (stored at once, the header's sums and total,
// the automatic tax rows generated again) and the deletion of the ticked
// rows with everything that hangs on them, in one transaction.
//
// The item editor that edits a row field by field is not part of the
// library yet: its state that the checks read here stands at what it is
// when that editor is closed (no add in progress, no asset control), and the
// CFOP and tax-situation checks that it also runs are done here with the
// item row's own columns.
#include <set>
#include <string>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/U_ImpostoItem.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo_editor_item.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo_sql.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "platform/db/database.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

// Builds the cached item query with its insert, update and delete statements, then hooks the
// handlers that check, store and delete its rows. A post goes through BeforePost, which calls
// BeforePostItemEntrada and the other checks, and then AfterPost, which writes the cache and
// refreshes totals and tax rows. The handlers share vSelecao and selecionadoAntes, which let a
// mere tick pass through, and quebraPeso, which one check sets for a later one. A refusal leaves
// by a silent abort after its message, or by an exception while vMultiCTe is on.
// CriaConsultasItens has to run before LigaItens, which dereferences the query.
bool vMultiCTe = false;

namespace {
// The callback lives in a function-local static, so it is constructed on first use and can be
// registered while other global objects are still being initialised. It starts empty, and
// Verifica_RateioItem tests for that before calling it.
std::function<bool()>& TelaMapeamentoMaisAntiga() {
    static std::function<bool()> mostrando;
    return mostrando;
}
}  // namespace

// Replaces whatever callback was registered before. Registering an empty function switches the
// question off again, because the reader takes an empty one as "no such screen".
void RegistraTelaMapeamentoMaisAntiga(std::function<bool()> mostrando) {
    TelaMapeamentoMaisAntiga() = std::move(mostrando);
}

namespace {

// Used in two ways: as the exception text of a refusal marked for the batch, and as the log text
// BeforePostItemEntrada writes when the lot quantities disagree.
const char* const kMultiCTe = "Multi CTe importado com inconsistências.";

// A refusal: the message, the item editor's control it names brought to the
// clerk (the tabs holding it shown) while the editor is on screen, and the
// silent abort; in the Multi-CTe batch the checks marked for it raise the
// batch's text instead.
[[noreturn]] void RecusaNoCampo(IEditorItem* editor, const char* controle, const std::string& texto, bool multiCTe,
                                ui::MsgDlgType tipo = ui::MsgDlgType::mtError, const char* titulo = nullptr) {
    // Thrown ahead of any dialog, so a marked check does not halt the batch waiting for a click. A
    // check called with multiCTe false still shows its message during the batch.
    if (multiCTe && vMultiCTe) throw rtl::Exception(kMultiCTe);
    // Without a title the dialog keeps the default caption of its type.
    if (titulo)
        ui::MessageDlgCaption(titulo, texto, tipo, ui::mbOK);
    else
        ui::MessageDlg(texto, tipo, ui::mbOK);
    // The control is looked for after the message is closed, and just when the caller named one
    // and the editor form is visible. With the form hidden the refusal is the message alone.
    if (editor && controle && editor->Formulario().Visible()) editor->MostraCampo(controle);
    // The user has already read the reason, so the exception that stops the post carries no
    // further message. Neither way out returns, and callers rely on that by writing no return or
    // else after a refusal.
    rtl::Abort();
}

// For checks that have no control to point at: the null editor and control skip the focus step,
// while the batch rule and the message work as in RecusaNoCampo.
[[noreturn]] void Recusa(const std::string& texto, bool multiCTe, ui::MsgDlgType tipo = ui::MsgDlgType::mtError,
                         const char* titulo = nullptr) {
    RecusaNoCampo(nullptr, nullptr, texto, multiCTe, tipo, titulo);
}


// The columns the item's update statements write, in the order of the table;
// those of `zeroSeNulo` are written as 0 when null.
const char* const kColunasItem[] = {
    "CODIGO_ALMOXARIFADO", "CODIGO_MATERIAL", "UTILIZACAO", "QUANTIDADE", "QUANTIDADE_CONVERSAO", "QUANTIDADE_UND",
    "QUANTIDADE_CAIXA", "UNIDADE_ENTRADA", "VALOR_UNITARIO", "VALOR_UNITARIO_ITEM", "VALOR_MERCADORIA", "VALOR_TOTAL",
    "DESCONTO_NOTA", "VALOR_DESCONTO_ITEM", "DESPESAS_ACESSORIAS", "VALOR_FRETE", "CODIGO_NATUREZA_OPERACAO",
    "CODIGO_SITUACAO_TRIBUTARIA", "BASE_CALCULO_ICMS", "ICMS", "REDUCAO_ICMS", "ICMS_DIFERIDO",
    "CREDITA_ICMS", "VALOR_ICMS_DESTACADO_NFE", "ALIQUOTA_ICMS_INTERNO", "DIFERENCIAL_ALIQUOTA",
    "BASE_CALCULO_ICMS_ST", "ALIQUOTA_ICMS_ST", "ALIQUOTA_REDUCAO_ICMS_ST", "VALOR_ICMS_ST", "FORMATO_ICMS_ST_RETIDO",
    "BASE_CALCULO_ICMS_ST_RETIDO", "ALIQUOTA_ICMS_ST_RETIDO", "ALIQUOTA_RED_ICMS_ST_RETIDO", "VALOR_ICMS_ST_RETIDO",
    "SITUACAO_TRIBUTARIA_IPI", "IPI", "VALOR_IPI", "CREDITA_IPI", "SITUACAO_TRIBUTARIA_PIS",
    "SITUACAO_TRIBUTARIA_COFINS", "ALIQUOTA_PERCENTUAL_PIS", "ALIQUOTA_PERCENTUAL_COFINS", "ALIQUOTA_PIS",
    "ALIQUOTA_COFINS", "BASE_CALCULO_PIS", "BASE_CALCULO_COFINS", "CREDITA_PIS",
    "CREDITA_COFINS", "APLICACAO_DIRETA", "UF_DESEMBARACO", "IMPORT_ID_ENTIDADE_INTER", "CODIGO_AGREGADO",
    "ID_AGREGADO", "CODIGO_MARCA_BEM", "ID_MARCA_BEM", "CODIGO_MODELO_BEM", "ID_MODELO_BEM", "GERAR_CIAP_BEM",
    "VALOR_BASE_CIAP_BEM", "VALOR_ORIGINAL_CIAP_BEM", "NUMERO_PARCELA_CIAP_BEM", "IMPRIME_OBS_LIVROS",
    "IMPRIME_OBS_CST_ICMS_NOTA", "IMPRIME_OBS_ALIQUOTA_ICMS", "IMPRIME_OBS_ALIQUOTA_REDUCAO",
    "IMPRIME_OBS_BASE_CALCULO_ICMS", "IMPRIME_OBS_VALOR_ICMS", "OPERACAO_ST_DIEF", "SEQUENCIAL_NOTA_SAIDA",
    "CST_IBS_CBS", "BASE_CALCULO_IBS_CBS", "ALIQUOTA_IBS_UF", "ALIQUOTA_IBS_MUN", "ALIQUOTA_CBS", "VALOR_IBS_UF",
    "VALOR_IBS_MUN", "VALOR_IBS", "VALOR_CBS", "DETALHES", "TIPO_DI", "NUMERO_DI", "DATA_REGISTRO_DI",
    "ID_ENTIDADE_EXPORTADOR", "LOCAL_DESEMBARACO", "DATA_DESEMBARACO", "BASE_CALCULO_IMPORTACAO", "DESPESAS_ADUANEIRAS",
    "IOF"};
// The columns the item editor adds to the stored row (its values, credits,
// purchase unit and origin-state rate).
const char* const kColunasEditorItem[] = {"PERCENTUAL_DESCONTO_ITEM", "CREDITA_ICMS_ST", "CREDITA_DIFERENCIAL_ALIQUOTA",
                                          "VALOR_PIS_NFE", "VALOR_COFINS_NFE", "VALOR_DIFERENCIAL_ALIQUOTA",
                                          "ALIQUOTA_ESTADO_ORIGEM", "CODIGO_UNIDADE_MEDIDA"};
// The columns of the import's drawback act and intermediary.
const char* const kColunasImportacaoItem[] = {"IMPORT_TIPO_INTERMEDIADOR", "IMPORT_VALOR_ADICIONAL_RENOV",
                                              "NUMERO_ACDRAW", "TPVIA_TRANSPORTE_INTERMEDIARIO",
                                              "VALOR_IMPOSTO_IMPORTACAO"};
// The columns of the assets the item brings in.
const char* const kColunasBemItem[] = {"CODIGO_BEM_INICIAL", "CODIGO_OBJETO_CUSTO_BEM", "COMPLEMENTO_BEM",
                                       "DESCRICAO_BEM", "ID_BEM", "ID_CATEGORIA_BEM", "ID_LOCAL_BEM",
                                       "NUMERO_SERIE_BEM", "OBSERVACAO_LOCAL_BEM", "RESPONSAVEL_BEM",
                                       "TAXA_DEPRECIACAO_BEM", "VALOR_BASE_DEPRECIACAO_BEM",
                                       "VALOR_DEPRECIACAO_ACUMULADA", "VIDA_UTIL_BEM"};
// The columns of the item's material data, entry-tax rules and rule-driven
// tax fields.
const char* const kColunasRegrasItem[] = {
    "ID_PARAMETRO_IMP_ENT_ICMS", "ID_PARAMETRO_IMP_ENT_IPI", "ID_PARAMETRO_IMP_ENT_PISCOFINS", "CODIGO_NCM", "NCM",
    "POSSUI_COMPOSICAO", "DESC_UNIDADE_ENTRADA", "DESTACA_IPI_BASE_CALCULO_ICMS", "PERCENTUAL_INDICE_MISTURA",
    "PERCENTUAL_DESCONTO", "MOTREDADREM", "ADREMICMSRETEN", "ADREMICMSRET", "PERCENTUAL_DESTINO",
    "CODIGO_BASE_CREDITO", "CODIGO_TIPO_CREDITO", "CREDITO_PRESUMIDO_PIS_COFINS", "BASE_CALCULO_FCP_ST",
    "ALIQUOTA_CALCULO_FCP_ST", "VALOR_FCP_ST", "BASE_CALCULO_FCP_ST_RET", "ALIQUOTA_CALCULO_FCP_ST_RET",
    "VALOR_FCP_ST_RET", "IVA_INCISO", "IVA_CAIXA", "VALOR_ICMS_NFE", "BASE_CALCULO_IPI", "VALOR_IPI_NFE",
    "BASE_CALCULO_ISS", "ALIQUOTA_ISS", "VALOR_ISS", "MODALIDADE_ICMS", "VALOR_UNITARIO_PAUTA", "NAO_CONSIDERA_DESCONTO",
    "ALIQUOTA_DESONERACAO", "VALOR_DESONERACAO", "BASE_DIFERENCIAL_ALIQUOTA", "QBCMONORET", "VICMSMONORET",
    "VICMSMONOOP", "VICMSMONODIF", "LIBERA_QBCMONORETEN", "LIBERA_VICMSMONORETEN", "LIBERA_QBCMONORET",
    "LIBERA_VICMSMONORET", "QBCMONORETEN", "VICMSMONORETEN", "POSSUI_EXCECAO_BASE_PIS_COFINS", "DEDUZ_ICMS_BASE_PIS",
    "DEDUZ_ICMS_BASE_COFINS", "DEDUZ_FECP_BASE_PIS", "DEDUZ_FECP_BASE_COFINS", "DIFAL_VALOR_COMBATE_POBREZA"};
// The value unlock switches, the DIFAL tab, the desoneration motive and
// code, and the IBS/CBS columns the table has beyond the first ones.
const char* const kColunasTributosItem[] = {
    "TRIBUTACAO_ALTERADA_MANUAL", "LIBERADO_VALOR_ICMS_NFE", "LIBERADO_VALOR_IPI_NFE", "LIBERADO_VALOR_PIS_NFE",
    "LIBERADO_VALOR_COFINS_NFE", "LIBERADO_VALOR_ISS", "LIBERA_VALOR_DESONERACAO", "LIBERA_BASE_DIF_ALIQUOTA",
    "FORMA_CALCULO_DIFAL", "DIFAL_BASE_ICMS_DESTINO", "DIFAL_ALIQUOTA_ICMS_DESTINO", "DIFAL_ALIQUOTA_REDUCAO_DESTINO",
    "DIFAL_PERCENTUAL_PARTILHA", "DIFAL_ALIQUOTA_INTERESTADUAL", "DIFAL_VALOR_ICMS_INICIO", "DIFAL_VALOR_ICMS_DESTINO",
    "DIFAL_PERCENTUAL_POBREZA", "MOTIVO_DESONERACAO_ICMS", "COD_AJUSTE_ICMS_DESONERADO", "ID_CCLASSTRIB_IBS_CBS",
    "PERC_DIFERIMENTO_IBS_UF", "VALOR_DIFERIMENTO_IBS_UF", "VALOR_IBS_UF_DEVOLVIDO", "ALIQUOTA_REDUCAO_IBS_UF",
    "ALIQUOTA_EFETIVA_IBS_UF", "PERC_DIFERIMENTO_IBS_MUN", "VALOR_DIFERIMENTO_IBS_MUN", "VALOR_IBS_MUN_DEVOLVIDO",
    "ALIQUOTA_REDUCAO_IBS_MUN", "ALIQUOTA_EFETIVA_IBS_MUN", "PERC_DIFERIMENTO_CBS", "VALOR_DIFERIMENTO_CBS",
    "VALOR_CBS_DEVOLVIDO", "ALIQUOTA_REDUCAO_CBS", "ALIQUOTA_EFETIVA_CBS", "ALIQUOTA_IBS_UF_GOV", "VALOR_IBS_UF_GOV",
    "ALIQUOTA_IBS_MUN_GOV", "VALOR_IBS_MUN_GOV", "ALIQUOTA_CBS_GOV", "VALOR_CBS_GOV", "LIBERADO_BASE_CALCULO_IBS_CBS",
    "LIBERADO_VALOR_IBS_UF", "LIBERADO_DIFERIMENTO_IBS_UF", "LIBERADO_VALOR_IBS_MUN", "LIBERADO_DIFERIMENTO_IBS_MUN",
    "LIBERADO_VALOR_CBS", "LIBERADO_DIFERIMENTO_CBS"};
// The social-security retention of a service item.
const char* const kColunasRetencaoItem[] = {
    "PREV_POSSUI_CONTRIBUICAO", "CODIGO_TIPO_IMPOSTO", "CODIGO_TIPO_SERVICO", "PREV_BASE_CALCULO", "PREV_ALIQUOTA",
    "PREV_RETENCAO_PRINCIPAL", "PREV_RETENCAO_SUBCONTRATADO", "PREV_BASE_15_ANOS", "PREV_BASE_20_ANOS",
    "PREV_BASE_25_ANOS", "PREV_ALIQUOTA_15_ANOS", "PREV_ALIQUOTA_20_ANOS", "PREV_ALIQUOTA_25_ANOS",
    "PREV_RETENCAO_ADICIONAL", "LIBERA_RETENCAO_PRINCIPAL", "LIBERA_RETENCAO_ADICIONAL"};
// Matched by column name over all the column lists below, so one entry acts on both the insert and
// the update. A column left out of this set is stored as null when its field is null.
const std::set<std::string> kZeroSeNulo = {
    // a switch without a state is off
    "TRIBUTACAO_ALTERADA_MANUAL", "LIBERADO_VALOR_ICMS_NFE", "LIBERADO_VALOR_IPI_NFE", "LIBERADO_VALOR_PIS_NFE",
    "LIBERADO_VALOR_COFINS_NFE", "LIBERADO_VALOR_ISS", "LIBERA_VALOR_DESONERACAO", "LIBERADO_BASE_CALCULO_IBS_CBS",
    "LIBERADO_VALOR_IBS_UF", "LIBERADO_DIFERIMENTO_IBS_UF", "LIBERADO_VALOR_IBS_MUN", "LIBERADO_DIFERIMENTO_IBS_MUN",
    "LIBERADO_VALOR_CBS", "LIBERADO_DIFERIMENTO_CBS",
    "VALOR_TOTAL",   "ICMS",           "IPI",          "QUANTIDADE",
                                           "VALOR_UNITARIO", "REDUCAO_ICMS",  "CREDITA_ICMS", "CREDITA_IPI",
                                           "QUANTIDADE_CONVERSAO", "VALOR_MERCADORIA", "VALOR_IPI", "QUANTIDADE_UND"};

// Gives the SQL expression that writes a column: "ICMS" is in the set and becomes "NVL(:ICMS, 0)",
// while "UTILIZACAO" is not and becomes ":UTILIZACAO". Insert and update both take their values
// from here, so the two cannot treat a null differently.
std::string Escrita(const std::string& coluna) {
    return kZeroSeNulo.count(coluna) ? "NVL(:" + coluna + ", 0)" : ":" + coluna;
}

// Display formats of the item columns, set after each open.
struct Formato {
    // The mask affects how a value is shown; the field keeps its full precision for the
    // calculations and for the store.
    const char* mascara;
    std::initializer_list<const char*> colunas;
};
// A column belongs under one mask. If a name stood in two entries, the later entry would win,
// since the masks are applied in this order after the open.
const Formato kFormatosItem[] = {
    {"###,###,##0.00",
     {"VALOR_TOTAL", "VALOR_IPI", "VALOR_MERCADORIA", "IPI", "BASE_CALCULO_ICMS_ST", "VALOR_ICMS_ST",
      "BASE_CALCULO_ICMS", "VALOR_FRETE", "BASE_CALCULO_PIS", "BASE_CALCULO_COFINS", "DESPESAS_ACESSORIAS",
      "BASE_CALCULO_ICMS_ST_RETIDO", "DESCONTO_NOTA", "VALOR_ICMS_ST_RETIDO", "IMPRIME_OBS_VALOR_ICMS",
      "IMPRIME_OBS_BASE_CALCULO_ICMS", "DIFERENCIAL_ALIQUOTA", "VALOR_ICMS_DESTACADO_NFE", "BASE_CALCULO_IBS_CBS",
      "VALOR_CBS", "VALOR_IBS_UF", "VALOR_ICMS_NFE", "VALOR_PIS_NFE", "VALOR_COFINS_NFE", "BASE_PIS_MI",
      "BASE_PIS_NT", "BASE_PIS_EX", "VALOR_PIS_MI", "VALOR_PIS_NT", "VALOR_PIS_EX", "BASE_COFINS_MI",
      "BASE_COFINS_NT", "BASE_COFINS_EX", "VALOR_COFINS_MI", "VALOR_COFINS_NT", "VALOR_COFINS_EX",
      "BASE_CREDITO_PIS", "VALOR_CREDITO_PIS", "BASE_CREDITO_COFINS", "VALOR_CREDITO_COFINS", "VALOR_ICMS_ISENTAS",
      "VALOR_ICMS_OUTRAS", "VALOR_IPI_ISENTAS", "VALOR_IPI_OUTRAS"}},
    {"#0.00",
     {"ALIQUOTA_ICMS_ST", "ALIQUOTA_ICMS_INTERNO", "ALIQUOTA_ICMS_ST_RETIDO", "ALIQUOTA_RED_ICMS_ST_RETIDO",
      "IMPRIME_OBS_ALIQUOTA_ICMS", "IMPRIME_OBS_ALIQUOTA_REDUCAO", "ALIQUOTA_IBS_UF", "ALIQUOTA_IBS_MUN",
      "ALIQUOTA_CBS", "VALOR_IBS_MUN"}},
    {"###,###,##0.0000", {"REDUCAO_ICMS", "ICMS", "ALIQUOTA_REDUCAO_ICMS_ST"}},
    {"#0.0000", {"ALIQUOTA_PERCENTUAL_PIS", "ALIQUOTA_PERCENTUAL_COFINS"}},
    {",0.0000", {"ICMS_DIFERIDO"}},
    {",0.00", {"VALOR_DESCONTO_ITEM"}},
    {",0.000", {"VALOR_BASE_CIAP_BEM"}},
    {",0.00000", {"QUANTIDADE_UND"}},
    {"###,###,##0.00000", {"QUANTIDADE_CONVERSAO"}},
    {"###,##0.0000000", {"VALOR_UNITARIO"}},
    {",0.0000000", {"VALOR_UNITARIO_ITEM"}},
    {"###,##0.000000", {"CUSTO_MEDIO"}},
};

// Columns set to 0 on a new row (those the table keeps).
const char* const kZeraNovoItem[] = {
    "VALOR_UNITARIO_ITEM", "VALOR_DESCONTO_ITEM", "VALOR_MERCADORIA", "APLICACAO_DIRETA", "VALOR_BASE_CIAP_BEM",
    "VALOR_ORIGINAL_CIAP_BEM", "GERAR_CIAP_BEM", "BASE_CALCULO_ICMS_ST", "ALIQUOTA_ICMS_ST", "ALIQUOTA_REDUCAO_ICMS_ST",
    "VALOR_ICMS_ST", "DESPESAS_ACESSORIAS", "ALIQUOTA_PERCENTUAL_PIS", "ALIQUOTA_PERCENTUAL_COFINS", "BASE_CALCULO_PIS",
    "BASE_CALCULO_COFINS", "DESCONTO_NOTA", "VALOR_ICMS_ST_RETIDO", "IMPRIME_OBS_LIVROS", "ICMS_DIFERIDO",
    "VALOR_ICMS_DESTACADO_NFE"};

// Splits the text at line breaks into SQL lines and binds a single numeric key. The tax
// generation's block, for example, becomes the three lines BEGIN, the procedure call and END. It
// neither starts nor confirms a transaction, so a caller that needs several statements to stand or
// fall together has to open one around it.
void Executa(const std::string& sql, double chave, const char* parametro) {
    db::Query q("Data_Base");
    for (const std::string& linha : rtl::SplitString(sql, "\n")) q.SQL.Add(linha);
    q.ParamByName(parametro).SetAsFloat(chave);
    q.ExecSQL();
}

// The entry-tax checks of a row's tax situations; each shows its own
// message and refuses.
// A tax situation of the row in its table: registered, and an entry code.
struct SituacaoFiscal {
    // The table, and below it the item column, are program constants that go into the SQL text
    // directly; the code typed on the row is bound as a parameter.
    const char* tabela;
    const char* coluna;
    const char* imposto;   // as the messages name it
    // When false, the query selects NULL under the same name in place of the table's OPERACAO
    // column and the entry test is skipped. The ICMS entry uses it that way, so for ICMS just the
    // existence of the code is checked.
    bool verificaOperacao;
};

// Looks the code up in its table and refuses in two steps: no row means the code is not
// registered, and a row whose OPERACAO is not "E" means it is no entry code. An empty code is
// refused at the first step, because Oracle treats an empty string as null and an equality with
// null matches no row.
void ValidaSituacao(const SituacaoFiscal& s, const db::Field& cst) {
    db::Query q("Data_Base");
    // The alias keeps the result column named OPERACAO in both forms, and the NULL form avoids
    // naming a column that the table need not have.
    q.SQL.Add(std::string("SELECT /*PRG #1754*/ ") + (s.verificaOperacao ? "OPERACAO" : "NULL OPERACAO") + " FROM " +
              s.tabela + " WHERE CODIGO_SITUACAO_TRIBUTARIA = :cst");
    q.ParamByName("cst").SetAsString(cst.AsString());
    q.Open();
    if (q.IsEmpty())
        Recusa(std::string("Código Situação Tributária de ") + s.imposto + " não cadastrado. Por Favor verifique!",
               false);
    // The flag is tested first, so the selected NULL of a table without this check is never
    // compared with "E".
    if (s.verificaOperacao && q.FieldByName("OPERACAO").AsString() != "E")
        Recusa(std::string("Código Situação Tributária de ") + s.imposto +
                   " informado não é de operações de entrada. Por Favor verifique!",
               false);
}

}  // namespace

// ---------------------------------------------------------------- dataset

void TF_Nota_Entrada_Detalhe_Novo::CriaConsultasItens() {
    // Prepares the query without opening it. The select list and the three update statements must
    // fit together: the parameters of the statements carry the names of the query's fields, so a
    // column added to a write list has to come out of the select as well.
    Q_Item_Entrada = CriaConsulta(this, "Q_Item_Entrada");
    // A post changes the local cache and nothing in the database until ApplyUpdates is called,
    // which AfterPost and the deletion do. This is what lets the checks refuse a row before
    // anything is written.
    Q_Item_Entrada->CachedUpdates = true;
    // SELECIONADO is a constant 'False', not a table column, so ticks live in the cache and a
    // reopen clears them; its width of 5 also holds the 'True' that the deletion looks for. The
    // descriptions fetched by subquery use MAX or MIN so that several matches still yield one
    // value and cannot multiply the item rows. The three PREV totals come out as 0 with a fixed
    // number type, to be filled on the client.
    for (const char* l : {
             // The taxation type of the row's tax situation, or the row's own
             // when it has none: the first column of a name is the field.
             "SELECT /*PRG #1754*/ NVL(ST.CODIGO_TIPO_TRIBUTACAO, I.CODIGO_TIPO_TRIBUTACAO) CODIGO_TIPO_TRIBUTACAO,"
             " I.*,",
             "       CAST('False' AS VARCHAR2(5)) SELECIONADO,",
             "       NVL(M.NOME, M.DESCRICAO) NOME_MATERIAL, M.DESCRICAO DESCRICAO_MATERIAL,",
             "       M.CODIGO_UNIDADE_MEDIDA UNIDADE_ESTOQUE, M.UTILIZA_LOTE_VALIDADE, M.ID_CLASSIFICACAO_FISCAL,",
             "       M.CODIGO_PRODUTO_ANP, A.NOME NOME_ALMOXARIFADO,",
             "       KORVA_MAT.CUSTO_MEDIO(I.CODIGO_MATERIAL, SYSDATE, N.CODIGO_EMPRESA) CUSTO_MEDIO,",
             "       N.CODIGO_EMPRESA, N.TOTAL_PRODUTOS TOTAL_PRODUTOS_NOTA, N.DESCONTOS DESCONTOS_NOTA,",
             "       N.DESPESAS_ACESSORIAS DESPESAS_ACESSORIAS_NOTA, N.FRETE FRETE_NOTA, N.CODIGO_FORNECEDOR,",
             "       SUBSTR(LPAD(I.CODIGO_MATERIAL, 6, '0') || ' - ' || NVL(M.NOME, M.DESCRICAO), 1, 200) MATERIAL,",
             "       SUBSTR(LPAD(I.CODIGO_ALMOXARIFADO, 4, '0') || ' - ' || A.NOME, 1, 50) ALMOXARIFADO,",
             "       ST.DESCRICAO DESCRICAO_SITUACAO_TRIBUTARIA,",
             "       SI.DESCRICAO DESCRICAO_SITUACAO_IPI, SP.DESCRICAO DESCRICAO_SITUACAO_PIS_COFINS,",
             // the retention's types, the amounts its processes leave unretained and its totals
             "       (SELECT MAX(TI.DESCRICAO) FROM KORVA_FIS.TIPO_IMPOSTO TI",
             "         WHERE TI.CODIGO_TIPO_IMPOSTO = I.CODIGO_TIPO_IMPOSTO) DESCRICAO_TIPO_IMPOSTO,",
             "       (SELECT NVL(MAX(TI.PERMITIR_ALIQUOTAS_DIVERSAS), 0) FROM KORVA_FIS.TIPO_IMPOSTO TI",
             "         WHERE TI.CODIGO_TIPO_IMPOSTO = I.CODIGO_TIPO_IMPOSTO) PERMITIR_ALIQUOTAS_DIVERSAS,",
             "       (SELECT MAX(RS.DESCRICAO) FROM KORVA_FIS.V_REINF_CLASSIFICACAO_SERVICOS RS",
             "         WHERE RS.CODIGO = I.CODIGO_TIPO_SERVICO) DESCRICAO_TIPO_SERVICO,",
             "       (SELECT NVL(SUM(IP.VALOR), 0) FROM KORVA_MAT.ITEM_ENTRADA_PROCESSO IP",
             "         WHERE IP.SEQUENCIAL_ITEM_ENTRADA = I.SEQUENCIAL_ITEM_ENTRADA AND IP.TIPO = 'P')",
             "         PREV_VALOR_PROCESSO_PRINCIPAL,",
             "       (SELECT NVL(SUM(IP.VALOR), 0) FROM KORVA_MAT.ITEM_ENTRADA_PROCESSO IP",
             "         WHERE IP.SEQUENCIAL_ITEM_ENTRADA = I.SEQUENCIAL_ITEM_ENTRADA AND IP.TIPO = 'A')",
             "         PREV_VALOR_PROCESSO_ADICIONAL,",
             "       CAST(0 AS NUMBER(15,2)) PREV_TOTAL_PRINCIPAL, CAST(0 AS NUMBER(15,2)) PREV_TOTAL_ADICIONAL,",
             "       CAST(0 AS NUMBER(15,2)) PREV_TOTAL_GERAL,",
             // the descriptions of the IBS/CBS situation and classification
             "       (SELECT MAX(SB.DESCRICAO) FROM KORVA_FIS.SITUACAO_TRIBUTARIA_IBSCBS SB",
             "         WHERE SB.CODIGO_SIT_TRIBUTARIA_IBSCBS = I.CST_IBS_CBS) DESCRICAO_ST_IBSCBS,",
             "       (SELECT MAX(CT.CCLASS_TRIB) FROM KORVA_FIS.CCLASSTRIB CT",
             "         WHERE CT.ID_CCLASSTRIB = I.ID_CCLASSTRIB_IBS_CBS) CCLASS_TRIB,",
             "       (SELECT MAX(CT.NOME_CCLASS_TRIB) FROM KORVA_FIS.CCLASSTRIB CT",
             "         WHERE CT.ID_CCLASSTRIB = I.ID_CCLASSTRIB_IBS_CBS) NOME_CCLASS_TRIB,",
             "       (SELECT MAX(BC.DESCRICAO) FROM KORVA_FIS.BASE_CREDITO_PIS_COFINS BC",
             "         WHERE BC.CODIGO_BASE_CREDITO = I.CODIGO_BASE_CREDITO) DESCRICAO_BASE_CREDITO,",
             "       (SELECT MAX(TC.DESCRICAO) FROM KORVA_FIS.TIPO_CREDITO_PIS_COFINS TC",
             "         WHERE TC.CODIGO_TIPO_CREDITO = I.CODIGO_TIPO_CREDITO) DESCRICAO_TIPO_CREDITO,",
             "       (SELECT MAX(NO.DESCRICAO) FROM KORVA_MAT.NATUREZA_OPERACAO NO",
             "         WHERE NO.CODIGO_NATUREZA_OPERACAO = I.CODIGO_NATUREZA_OPERACAO) DESCRICAO_NATUREZA_OPERACAO,",
             "       CASE WHEN NVL(I.DIFERENCIAL_ALIQUOTA, 0) > 0 AND I.ALIQUOTA_ESTADO_ORIGEM IS NULL",
             "             AND NVL(I.ALIQUOTA_ICMS_INTERNO, 0) > 0",
             "            THEN I.ALIQUOTA_ICMS_INTERNO - I.DIFERENCIAL_ALIQUOTA END ALIQUOTAESTADOORIGEM,",
             "       AG.DESCRICAO DESC_AGREGADO,",
             "       BI.CODIGO_BEM, CB.DESCRICAO DESC_CATEGORIA, CB.CALCULAR_DEPRECIACAO, MB.DESCRICAO DESC_MARCA_BEM,",
             "       MOB.DESCRICAO DESC_MODELO_BEM, OCB.DESCRICAO DESC_OBJETO_CUSTO, LB.DESCRICAO DESC_LOCAL,",
             "       (SELECT MAX(E.NOME) FROM KORVA_MAT.ESTADO E WHERE E.UF = I.UF_DESEMBARACO AND E.UF <> 'EX')",
             "         UF_DESEMBARACO_DESCRICAO,",
             "       (SELECT MIN(F.CODIGO_FORNECEDOR) FROM KORVA_MAT.FORNECEDOR F",
             "         WHERE F.ID_ENTIDADE = I.ID_ENTIDADE_EXPORTADOR) CODIGO_FORNECEDOR_EXPORTADOR,",
             "       (SELECT F.RAZAO_SOCIAL FROM KORVA_MAT.FORNECEDOR F WHERE F.CODIGO_FORNECEDOR =",
             "         (SELECT MIN(X.CODIGO_FORNECEDOR) FROM KORVA_MAT.FORNECEDOR X",
             "           WHERE X.ID_ENTIDADE = I.ID_ENTIDADE_EXPORTADOR)) RAZAO_FORNECEDOR_EXPORTADOR,",
             "       (SELECT MAX(EI.NOME) FROM KORVA_VEN.ENTIDADE EI",
             "         WHERE EI.ID_ENTIDADE = I.IMPORT_ID_ENTIDADE_INTER) NOME_INTERMEDIADOR,",
             "       (SELECT MAX(NS.NOTA_SAIDA) FROM KORVA_MAT.NOTA_SAIDA NS",
             "         WHERE NS.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA) NOTA_REMESSA,",
             "       (SELECT MAX(SO.DESCRICAO) FROM KORVA_FIS.SITUACAO_TRIBUTARIA SO",
             "         WHERE SO.CODIGO_SITUACAO_TRIBUTARIA = I.IMPRIME_OBS_CST_ICMS_NOTA) DESC_CST_OBS_ICMS,",
             "       (SELECT MAX(MF.CODIGO_MATERIAL_FORNECEDOR) FROM KORVA_MAT.MATERIAL_FORNECEDOR MF",
             "         WHERE MF.CODIGO_MATERIAL = I.CODIGO_MATERIAL AND MF.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR)",
             "         CODIGO_MATERIAL_FORNECEDOR,",
             // the books' operations without ICMS or IPI credit
             "       NVL(IC.VALOR_ICMS_ISENTAS, 0) VALOR_ICMS_ISENTAS, NVL(IC.VALOR_ICMS_OUTRAS, 0) VALOR_ICMS_OUTRAS,",
             "       NVL(IC.VALOR_IPI_ISENTAS, 0) VALOR_IPI_ISENTAS, NVL(IC.VALOR_IPI_OUTRAS, 0) VALOR_IPI_OUTRAS,",
             // the PIS/COFINS credit by market the fiscal books take, and its sums
             "       NVL(PC.VALOR_PIS_MI, 0) VALOR_PIS_MI, NVL(PC.VALOR_PIS_NT, 0) VALOR_PIS_NT,",
             "       NVL(PC.VALOR_PIS_EX, 0) VALOR_PIS_EX, NVL(PC.VALOR_COFINS_MI, 0) VALOR_COFINS_MI,",
             "       NVL(PC.VALOR_COFINS_NT, 0) VALOR_COFINS_NT, NVL(PC.VALOR_COFINS_EX, 0) VALOR_COFINS_EX,",
             "       NVL(PC.BASE_PIS_MI, 0) BASE_PIS_MI, NVL(PC.BASE_PIS_NT, 0) BASE_PIS_NT,",
             "       NVL(PC.BASE_PIS_EX, 0) BASE_PIS_EX, NVL(PC.BASE_COFINS_MI, 0) BASE_COFINS_MI,",
             "       NVL(PC.BASE_COFINS_NT, 0) BASE_COFINS_NT, NVL(PC.BASE_COFINS_EX, 0) BASE_COFINS_EX,",
             "       NVL(PC.BASE_PIS_MI + PC.BASE_PIS_NT + PC.BASE_PIS_EX, 0) BASE_CREDITO_PIS,",
             "       NVL(PC.VALOR_PIS_MI + PC.VALOR_PIS_NT + PC.VALOR_PIS_EX, 0) VALOR_CREDITO_PIS,",
             "       NVL(PC.BASE_COFINS_MI + PC.BASE_COFINS_NT + PC.BASE_COFINS_EX, 0) BASE_CREDITO_COFINS,",
             "       NVL(PC.VALOR_COFINS_MI + PC.VALOR_COFINS_NT + PC.VALOR_COFINS_EX, 0) VALOR_CREDITO_COFINS"})
        Q_Item_Entrada->SQL.Add(l);
    Q_Item_Entrada->SQL.Add(sql_editor::kOrigemItens);
    // The form owns the update object, while the query is given a bare pointer to it at the end of
    // this method. It therefore has to live as long as the query may still apply updates.
    Upd_Item_Entrada = std::make_unique<db::UpdateSql>();
    Upd_Item_Entrada->Name = "Upd_Item_Entrada";
    // These three key columns go into the insert alone. The update's assignments start empty, so
    // changing a row leaves its keys as they were first stored.
    std::string lista = "SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_MATERIAL";
    std::string valores = ":SEQUENCIAL_NOTA_ENTRADA, :SEQUENCIAL_ITEM_ENTRADA, :SEQUENCIAL_MATERIAL";
    std::string atribuicoes;
    // Grows the three texts in step, so the position of a column in the insert list is the
    // position of its value. CODIGO_ALMOXARIFADO adds itself to the column list,
    // ":CODIGO_ALMOXARIFADO" to the values and "CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO" to the
    // assignments. The lists come in by reference as arrays, so the loop knows the length of each.
    auto adiciona = [&](const auto& colunas) {
        for (const char* c : colunas) {
            lista += std::string(", ") + c;
            valores += ", " + Escrita(c);
            // The first assignment gets no comma because it follows SET directly. The other two
            // texts already start with the key columns, so they can put a comma in front each
            // time.
            atribuicoes += std::string(atribuicoes.empty() ? "" : ", ") + c + " = " + Escrita(c);
        }
    };
    // A column may stand in just one of the lists added here. Naming it twice would repeat it in
    // the INSERT and in the SET clause, and Oracle rejects both statements.
    adiciona(kColunasItem);
    adiciona(kColunasEditorItem);
    adiciona(kColunasRegrasItem);
    adiciona(kColunasBemItem);
    adiciona(kColunasImportacaoItem);
    adiciona(kColunasTributosItem);
    adiciona(kColunasRetencaoItem);
    // The document's rates are the item's own: the fiscal books read them.
    for (const auto& [coluna, origem] : {std::pair{"ALIQUOTA_ICMS_NFE", "ICMS"}, std::pair{"ALIQUOTA_IPI_NFE", "IPI"}}) {
        // The column and its source have different names here, which the lists cannot express. The
        // first pair gives "ALIQUOTA_ICMS_NFE = NVL(:ICMS, 0)", so the document's rate is written
        // again whenever the item is and cannot drift from it.
        lista += std::string(", ") + coluna;
        valores += ", " + Escrita(origem);
        atribuicoes += std::string(", ") + coluna + " = " + Escrita(origem);
    }
    Upd_Item_Entrada->InsertSQL.Add("INSERT /*PRG #1754*/ INTO KORVA_MAT.ITEM_ENTRADA (" + lista + ") VALUES (" +
                                    valores + ")");
    // The row is found by the key as it was when loaded. No other column is compared, so a value
    // changed in the database in the meantime does not make the update miss.
    Upd_Item_Entrada->ModifySQL.Add("UPDATE /*PRG #1754*/ KORVA_MAT.ITEM_ENTRADA SET " + atribuicoes +
                                    " WHERE SEQUENCIAL_ITEM_ENTRADA = :OLD_SEQUENCIAL_ITEM_ENTRADA");
    Upd_Item_Entrada->DeleteSQL.Add(
        "DELETE /*PRG #1754*/ FROM KORVA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA ="
        " :OLD_SEQUENCIAL_ITEM_ENTRADA");
    Q_Item_Entrada->UpdateObject = Upd_Item_Entrada.get();
}

// Connects the query, the delete button, the grid and its menu, and finally the item editor. It
// expects the query and the controls to exist already, since it dereferences them without a test.
void TF_Nota_Entrada_Detalhe_Novo::LigaItens() {
    db::Query& q = *Q_Item_Entrada;
    // Starting an insert or an edit takes the tick mark off, so a real change that follows a tick
    // is checked and stored again. Without it, one tick would let later posts through unchecked.
    auto limpaSelecao = [this](db::Dataset&) { vSelecao = false; };
    q.BeforeInsert = limpaSelecao;
    q.BeforeEdit = limpaSelecao;
    q.AfterInsert = [this](db::Dataset& d) { Q_Item_EntradaAfterInsert(d); };
    q.AfterEdit = [this](db::Dataset& d) { Q_Item_EntradaAfterEdit(d); };
    q.BeforePost = [this](db::Dataset& d) { Q_Item_EntradaBeforePost(d); };
    q.AfterPost = [this](db::Dataset& d) { Q_Item_EntradaAfterPost(d); };
    q.BeforeDelete = [this](db::Dataset& d) { Q_Item_EntradaBeforeDelete(d); };
    q.AfterDelete = [this](db::Dataset& d) { Q_Item_EntradaAfterDelete(d); };
    q.AfterOpen = [this](db::Dataset& d) { Q_Item_EntradaAfterOpen(d); };
    b_exclui_item->OnClick = [this](ui::Component* s) { b_exclui_itemClick(s); };
    PopupMenu4 = new ui::PopupMenu(this);
    PopupMenu4->Name = "PopupMenu4";
    // The menu entries press the buttons instead of calling the handlers, so shortcut, menu and
    // button run the same code.
    PopupMenu4->AddItem("Adiciona4", "Adiciona", ui::TextToShortCut("Ins"), [this](ui::Component*) { b_add_item->Click(); });
    PopupMenu4->AddItem("Modifica4", "Modifica", ui::TextToShortCut("Enter"),
                        [this](ui::Component*) { b_modifica_item->Click(); });
    PopupMenu4->AddItem("Exclui4", "Exclui", ui::TextToShortCut("Ctrl+Del"),
                        [this](ui::Component*) { b_exclui_item->Click(); });
    PopupMenu4->AddItem("Seleciona4", "Seleciona");
    grdItens->PopupMenu = PopupMenu4;
    view_ItensEntrada->OnDblClick = [this](ui::Component*) { b_modifica_item->Click(); };
    // A person's tick posts the row at once and runs no check.
    view_ItensEntradaSELECIONADO->Properties.ImmediatePost = true;
    // Marks the post that a tick sets off. BeforePost and AfterPost both return early while this
    // is true, and the next insert or edit clears it.
    view_ItensEntradaSELECIONADO->Properties.OnEditValueChanged = [this](ui::Component*) { vSelecao = true; };
    // The grid has to be editable for the tick column to react at all. The loop below then makes
    // the other columns read-only, so a row's values are not typed straight into the grid.
    view_ItensEntrada->Editing = true;
    for (int i = 0; i < view_ItensEntrada->ColumnCount(); ++i)
        if (ui::GridColumn* c = view_ItensEntrada->Columns(i); c != view_ItensEntradaSELECIONADO)
            c->Properties.ReadOnly = true;
    // NOME_MATERIAL is the material's name, or its description when it has no name. The column of
    // the grid that was laid out for the plain description is pointed at it here.
    for (int i = 0; i < view_ItensEntrada->ColumnCount(); ++i)
        if (ui::GridColumn* c = view_ItensEntrada->Columns(i); c->FieldName == "DESCRICAO_MATERIAL")
            c->FieldName = "NOME_MATERIAL";
    LigaEditorItem();
}

// A name missing from the query is passed over, so the mask list may be wider than the select. The
// mask "###,##0.0000000", for instance, shows a VALOR_UNITARIO of 2.5 with seven decimals.
void TF_Nota_Entrada_Detalhe_Novo::Q_Item_EntradaAfterOpen(db::Dataset& d) {
    for (const Formato& f : kFormatosItem)
        for (const char* c : f.colunas)
            if (db::Field* campo = d.FindField(c)) campo->DisplayFormat = f.mascara;
}

// Gives the new row its defaults: the category's credit switches, its keys, the zeros, and then
// the codes taken from the last stored item. The row is still in insert state afterwards, and
// BeforePost checks these values like typed ones.
void TF_Nota_Entrada_Detalhe_Novo::Q_Item_EntradaAfterInsert(db::Dataset& d) {
    auto campo = [&d](const char* nome) -> db::Field& { return d.FieldByName(nome); };
    // Null stands for "no earlier tick". AfterPost tests for it, so a new row's SELECIONADO value
    // is not mistaken for a changed tick, which would keep the row from being stored.
    selecionadoAntes = rtl::Null();
    const double chave = Chave();
    const rtl::Variant categoria = MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").Value();
    {
        auto c = ConsultaAberta(
            "SELECT /*PRG #1754*/ CREDITA_ICMS, CREDITA_IPI, CREDITA_DIFERENCIAL_ALIQUOTA\n"
            "  FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :categoria",
            {{"categoria", categoria}});
        // Without a category the row credits ICMS and not IPI. With one, the category's own
        // switches decide both.
        campo("CREDITA_ICMS").SetAsFloat(c->IsEmpty() ? 1 : Numero(c->FieldByName("CREDITA_ICMS")));
        campo("CREDITA_IPI").SetAsFloat(c->IsEmpty() ? 0 : Numero(c->FieldByName("CREDITA_IPI")));
    }
    campo("CREDITA_PIS").SetAsFloat(0);
    campo("CREDITA_COFINS").SetAsFloat(0);
    campo("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(chave);
    // The key is drawn as soon as the row opens, because lots, costs and assets refer to the item
    // by it. Cancelling the row leaves a gap in the numbers, as an Oracle sequence does not take a
    // value back.
    campo("SEQUENCIAL_ITEM_ENTRADA").SetAsFloat(ProximoSequencial("KORVA_MAT.SQ_ITEM_ENTRADA"));
    // FieldByName returns a reference, so every name in the list has to be a column of the query.
    // The AfterOpen loop is more lenient and skips absent names.
    for (const char* c : kZeraNovoItem) campo(c).SetAsFloat(0);
    const int paisEmpresa = Inteiro(BuscaConfiguracao("CODIGO_PAIS_EMPRESA"));
    const db::Field* paisParte = MainTable->FindField("CODIGO_PAIS");
    // A party whose country is missing or null does not count as foreign. With code 55 or no code
    // the result is false, and with 100 it is true.
    const bool estrangeira = paisParte && !paisParte->IsNull() && paisParte->AsInteger() != 55;
    // Company country 5860 is left out here because the end of this method sets the same code for
    // it, whatever the party's country. For other companies the code depends on the party alone.
    if (estrangeira && paisEmpresa != 5860) campo("SITUACAO_TRIBUTARIA_IPI").SetAsString("003");
    // The last item of the invoice (the largest key stored) gives its CFOP and ICMS situation.
    {
        // Reads from the table, so a row that is still in the cache is not seen. On an invoice
        // without stored items the inner MAX is null, no row comes back, and both fields keep what
        // they had.
        auto u = ConsultaAberta("SELECT /*PRG #1754*/ CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA\n"
                                "  FROM KORVA_MAT.ITEM_ENTRADA\n"
                                " WHERE SEQUENCIAL_ITEM_ENTRADA = (SELECT MAX(SEQUENCIAL_ITEM_ENTRADA)"
                                " FROM KORVA_MAT.ITEM_ENTRADA\n"
                                "                                   WHERE SEQUENCIAL_NOTA_ENTRADA ="
                                " :sequencial_nota_entrada)",
                                {{"sequencial_nota_entrada", chave}});
        if (!u->IsEmpty()) {
            // A null on the last item is not copied, so it cannot wipe out a value the new row
            // already has.
            for (const char* c : {"CODIGO_NATUREZA_OPERACAO", "CODIGO_SITUACAO_TRIBUTARIA"})
                if (!u->FieldByName(c).IsNull()) campo(c).SetValue(u->FieldByName(c).Value());
        }
    }
    // A starting value that the clerk can change on the PIS side. The COFINS code is overwritten
    // with the PIS one before each checked post, so setting them apart here would have no lasting
    // effect.
    campo("SITUACAO_TRIBUTARIA_PIS").SetAsFloat(70);
    campo("SITUACAO_TRIBUTARIA_COFINS").SetAsFloat(70);
    if (paisEmpresa == 5860) campo("SITUACAO_TRIBUTARIA_IPI").SetAsString("003");
}

// Runs when an edit begins, before a value has changed, so it can keep the tick that BeforePost
// and AfterPost compare against. It also fills an empty IPI situation of a foreign party's item,
// under the same country rule as the insert, and leaves a filled one alone.
void TF_Nota_Entrada_Detalhe_Novo::Q_Item_EntradaAfterEdit(db::Dataset& d) {
    selecionadoAntes = d.FieldByName("SELECIONADO").Value();
    const db::Field* paisParte = MainTable->FindField("CODIGO_PAIS");
    if (paisParte && !paisParte->IsNull() && paisParte->AsInteger() != 55 &&
        Inteiro(BuscaConfiguracao("CODIGO_PAIS_EMPRESA")) != 5860 && d.FieldByName("SITUACAO_TRIBUTARIA_IPI").IsNull())
        d.FieldByName("SITUACAO_TRIBUTARIA_IPI").SetAsString("003");
}

// ---------------------------------------------------------------- before post

void TF_Nota_Entrada_Detalhe_Novo::Q_Item_EntradaBeforePost(db::Dataset& d) {
    // The steps run in a fixed order and the first one that refuses stops the post, leaving the
    // row in edit. Several steps also change the row, and later ones read the changed values:
    // BeforePostItemEntrada settles the ICMS-ST values that the ST-DIEF lookup then adds up.
    // Moving a step can therefore change the result of another.
    auto campo = [&d](const char* nome) -> db::Field& { return d.FieldByName(nome); };
    // 1-2: a tick alone is no change to check.
    if (rtl::Trim(campo("UTILIZACAO").AsString()).empty()) campo("UTILIZACAO").SetAsString("C");
    const db::Field& tick = campo("SELECIONADO");
    // The state test matters because a new row has a null selecionadoAntes. A 'False' compared
    // with null would look like a changed tick and would skip the checks of an inserted item.
    if (!tick.IsNull() && d.State() == db::dsEdit && tick.Value() != selecionadoAntes) return;
    // A row without a material is let through into the cache. AfterPost requires a material before
    // it stores a row, so this one is not written there.
    if (vSelecao || campo("CODIGO_MATERIAL").IsNull()) return;

    // Read afresh at each checked post, so the switches below follow the category the invoice has
    // now, even if the clerk changed it since the row was opened.
    auto categoria = ConsultaAberta(
        "SELECT /*PRG #1754*/ C.* FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA C\n"
        " WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = :categoria",
        {{"categoria", MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").Value()}});
    // Without a category each switch reads as 0. Such an invoice counts as neither a complement
    // nor an ICMS transfer, so the quantity check just below applies to it when stock, purchase
    // orders or an expense contract are in play.
    auto flag = [&categoria](const char* nome) { return categoria->IsEmpty() ? 0.0 : Numero(categoria->FieldByName(nome)); };

    // 3 (M): a stock quantity, unless the invoice only complements or transfers ICMS.
    if (Numero(campo("QUANTIDADE_UND")) <= 0 && (Estoque != 0 || obriga_ordem_compra != 0 || contrato_despesa != 0) &&
        flag("NOTA_COMPLEMENTO") == 0 && flag("NOTA_TRANSFERENCIA_ICMS") == 0)
        RecusaNoCampo(EditorItem, "DBEdit13",
                      "Quantidade de estoque deve ser maior que ZERO!\rVerifique a quantidade de compra ou o fator de "
                      "conversão(Cadastro do Material) da unidade de medida informada!",
                      true);

    // 4: the Brazilian party's CFOP, deferral and tax situations.
    const db::Field* paisParte = MainTable->FindField("CODIGO_PAIS");
    // Skipped as a whole when the party's country is absent, null or another code. Foreign parties
    // therefore pass without the CFOP rule, the deferral range and the registered-code checks in
    // this block; the ICMS code is checked again further down for all parties.
    if (paisParte && !paisParte->IsNull() && paisParte->AsInteger() == 55) {
        // The item's CFOP rule, which tells the user itself.
        if (!vMultiCTe && !ValidaCFOPEntrada(Numero(campo("CODIGO_NATUREZA_OPERACAO")))) rtl::Abort();
        // Both ends are allowed: 0 means no deferral and 100 a full one. 100.01 is refused here
        // and -0.01 by the next test.
        if (Numero(campo("ICMS_DIFERIDO")) > 100)
            Recusa("Atenção! O Porcentagem de ICMS Diferido não pode ser maior 100%. Por favor verifique!", true,
                   ui::MsgDlgType::mtError, "Atenção");
        if (Numero(campo("ICMS_DIFERIDO")) < 0)
            Recusa("Atenção! O Porcentagem de ICMS Diferido não pode ser Menor que 0(zero)%. Por favor verifique!",
                   true, ui::MsgDlgType::mtError, "Atenção");
        // Checked in this order, so an unknown ICMS code is reported before a wrong IPI one.
        // COFINS has no entry because BeforePostItemEntrada replaces its code with the PIS code.
        const SituacaoFiscal situacoes[] = {
            {"KORVA_FIS.SITUACAO_TRIBUTARIA", "CODIGO_SITUACAO_TRIBUTARIA", "ICMS", false},
            {"KORVA_FIS.SITUACAO_TRIBUTARIA_IPI", "SITUACAO_TRIBUTARIA_IPI", "IPI", true},
            {"KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS", "SITUACAO_TRIBUTARIA_PIS", "PIS/Cofins", true},
        };
        // These refusals are not marked for the batch, so they show their own message even when
        // vMultiCTe is on.
        for (const SituacaoFiscal& s : situacoes) ValidaSituacao(s, campo(s.coluna));
        // A taxed ICMS situation needs its rate and, without deferral, its value.
        if (flag("RESSARCIMENTO_ST") == 0 &&
            Inteiro(ValorConsulta("SELECT CODIGO_TIPO_TRIBUTACAO FROM KORVA_FIS.SITUACAO_TRIBUTARIA"
                             " WHERE CODIGO_SITUACAO_TRIBUTARIA = :cst",
                             {{"cst", rtl::Variant(campo("CODIGO_SITUACAO_TRIBUTARIA").AsString())}})) == 1) {
            // Asked first, and independent of the deferral: a fully deferred item still needs its
            // rate.
            if (Numero(campo("ICMS")) <= 0)
                Recusa("A alíquota de ICMS deve ser maior que zero. Por favor verifique!", false);
            // A non-zero deferral excuses a missing value. With ICMS 18, value 0 and deferral 100
            // the row passes; with deferral 0 it is refused.
            if (Numero(campo("VALOR_ICMS_NFE")) <= 0 && Numero(campo("ICMS_DIFERIDO")) == 0)
                Recusa("O valor de ICMS deve ser maior que zero. Por favor verifique!", false);
        }
        // A person may not take a situation that is not allowed for people.
        const rtl::Variant pessoa =
            ValorConsulta("SELECT E.TIPO_ENTIDADE FROM KORVA_MAT.FORNECEDOR F"
                     " INNER JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE WHERE F.CODIGO_FORNECEDOR = :f",
                     {{"f", MainTable->FieldByName("CODIGO_FORNECEDOR").Value()}});
        // A situation whose switch is null counts as allowed for people. The code is already known
        // to exist at this point, because the table check above refuses an unregistered one.
        if (!pessoa.IsNullOrEmpty() && pessoa.AsString() == "F" &&
            Inteiro(ValorConsulta("SELECT NVL(PERMITE_PESSOA_FISICA, 1) FROM KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS"
                             " WHERE CODIGO_SITUACAO_TRIBUTARIA = :cst",
                             {{"cst", campo("SITUACAO_TRIBUTARIA_PIS").Value()}})) == 0) {
            ui::MessageDlg("Situação Tributária " + campo("SITUACAO_TRIBUTARIA_PIS").AsString() +
                               " de Pis/Cofins não permitida para pessoa física!\rVerifique o parâmetro \"Permite "
                               "Lançamento para Pessoa Fisica\" no cadastro de Situação Tributária de Pis/Cofins.",
                           ui::MsgDlgType::mtWarning, ui::mbOK);
            rtl::Abort();
        }
    }

    // 5: while the item editor is on screen, its CIAP instalments, asset
    // data, unit cost and taxes of the row.
    if (EditorItem && EditorItem->Formulario().Visible()) {
        // The instalment check comes before the editor writes its figures into the row, so a
        // refusal leaves the row without them. The abort adds no message of its own.
        if (!EditorItem->validaSomaParcelaCIAPBem()) rtl::Abort();
        // The steps from here on read the row as this call leaves it, which is why it stands ahead
        // of the unit cost, CIAP and tax checks.
        EditorItem->AntesDeGravarItem();
    }

    // 6 (M): the clearance state of an import.
    if (rtl::Trim(campo("UF_DESEMBARACO").AsString()) == "EX")
        RecusaNoCampo(EditorItem, "DBEdit66", "UF do desembaraço deve ser diferente de EX!", true,
                      ui::MsgDlgType::mtWarning);

    // 8: the cost distribution of the item.
    if (flag("OBJETO_CUSTO_ITEM_NOTA_ENTRADA") == 1 || Numero(campo("APLICACAO_DIRETA")) == 1)
        if (!Verifica_RateioItem()) rtl::Abort();

    // 9: the aggregate asset.
    if (campo("CODIGO_AGREGADO").IsNull()) {
        // Clearing both with the code keeps a removed asset's id from being stored with the item.
        campo("DESC_AGREGADO").SetAsString("");
        campo("ID_AGREGADO").Clear();
    } else {
        // CODIGO_BEM is selected under the name ID_BEM, so ID_AGREGADO receives the asset's code
        // itself.
        auto bem = ConsultaAberta(
            "SELECT /*PRG #1754*/ DESCRICAO, CODIGO_BEM ID_BEM FROM KORVA_FIS.BEM WHERE CODIGO_BEM = :codigo_bem",
            {{"codigo_bem", campo("CODIGO_AGREGADO").Value()}});
        if (!bem->IsEmpty()) {
            campo("DESC_AGREGADO").SetValue(bem->FieldByName("DESCRICAO").Value());
            campo("ID_AGREGADO").SetValue(bem->FieldByName("ID_BEM").Value());
        }
    }

    // 10: the import data of an import category's item.
    if (flag("IMPORTACAO") == 1) validaDadosImportacao();

    // 11 (M): the unit cost.
    if (Numero(campo("VALOR_UNITARIO")) < 0)
        Recusa("O Custo Médio Unitário não pode ficar negativo!  Por favor, verifique se o o valor de desconto do "
               "item não está maior que o Total de Produtos/Serviços!",
               true, ui::MsgDlgType::mtWarning);

    // 12: unit conversion, lots, asset ids, ICMS-ST.
    BeforePostItemEntrada();

    // 13 (M): a return's material stands in one of its bulletins, whose
    // motive tells whether the goods came back as a weight loss.
    quebraPeso = 0;
    // When the material stands in several bulletin lines, the line with the lowest key decides.
    // The motive is joined from the left, so a bulletin without one still proves that the material
    // belongs to it and gives a weight loss of 0.
    if (solicita_boletim_ocorrencia == 1) {
        auto motivo = ConsultaAberta(
            "SELECT /*PRG #1754*/ NVL(M.QUEBRA_PESO, 0) QUEBRA_PESO\n"
            "  FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV B\n"
            " INNER JOIN KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM I ON I.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV\n"
            " INNER JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
            "  LEFT JOIN KORVA_VEN.MOTIVO_DEVOLUCAO_VENDA M ON M.ID_MOTIVO_DEVOLUCAO_VENDA = B.ID_MOTIVO_DEVOLUCAO_VENDA\n"
            " WHERE B.SEQUENCIAL_NOTA_ENTRADA = :nota AND P.CODIGO_MATERIAL = :material\n"
            " ORDER BY I.ID_BOLETIM_OCORRENCIA_DEV_ITEM",
            {{"nota", MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value()},
             {"material", campo("CODIGO_MATERIAL").Value()}});
        if (motivo->IsEmpty()) Recusa("O Material deverá pertencer ao Boletim de Ocorrência selecionado! ", true);
        // Kept in the form because the box check further down reads it: a weight loss may come
        // back with no boxes at all. It was set to 0 just before, so the value of an earlier item
        // cannot linger.
        quebraPeso = Inteiro(motivo->FieldByName("QUEBRA_PESO").Value());
    }

    // 14: CIAP.
    if (Numero(campo("GERAR_CIAP_BEM")) != 1) {
        // An item that generates no CIAP keeps no original value, whatever was typed before the
        // option was taken off.
        campo("VALOR_ORIGINAL_CIAP_BEM").SetAsFloat(0);
    } else if (editorItem.controle_patrimonial == 1) {
        const std::string& operacao = editorItem.vOperacaoControlePatrimonial;
        // For these two operations the original value is by definition the base value, so the copy
        // overrides a typed one.
        if (operacao == "A" || operacao == "R") {
            campo("VALOR_ORIGINAL_CIAP_BEM").SetValue(campo("VALOR_BASE_CIAP_BEM").Value());
        } else if (operacao == "T") {
            // For "T" the original value cannot be derived from the base and has to be given.
            if (Numero(campo("VALOR_ORIGINAL_CIAP_BEM")) == 0) Recusa("Por Favor Informe o Valor Original do CIAP!", true);
            // With fewer than 48 instalments the base must be smaller than the original. 36
            // instalments with a base of 1000 and an original of 1000 are refused; the same values
            // with 48 instalments pass.
            if (Numero(campo("NUMERO_PARCELA_CIAP_BEM")) < 48 &&
                Numero(campo("VALOR_BASE_CIAP_BEM")) >= Numero(campo("VALOR_ORIGINAL_CIAP_BEM"))) {
                // Set to 0 before the refusal, so the rejected figure does not stay in the row and
                // the next attempt is asked for the original value again.
                campo("VALOR_ORIGINAL_CIAP_BEM").SetAsFloat(0);
                Recusa("O Valor Original do CIAP tem que ser maior que o Valor Base do Ciap, pois a Quantidade de "
                       "Parcelas é menor que 48. Por Favor Verifique!",
                       true);
            }
        }
    }

    // 15: the supplier's ICMS printed in the books.
    if (Numero(campo("IMPRIME_OBS_LIVROS")) == 1)
        for (const char* c : {"IMPRIME_OBS_CST_ICMS_NOTA", "IMPRIME_OBS_ALIQUOTA_ICMS", "IMPRIME_OBS_ALIQUOTA_REDUCAO",
                              "IMPRIME_OBS_BASE_CALCULO_ICMS", "IMPRIME_OBS_VALOR_ICMS"})
            if (campo(c).IsNull())
                Recusa("Após marcar a opção \"Imprime na OBS. dos Livros\" é obrigatório preencher os campos "
                       "referente ao ICMS da nota do fornecedor!",
                       false);

    // 16: boxes and pieces. Where the auxiliary stock quantity is typed by
    // hand, only a return of goods shipped loose (read by the reader) counts them.
    bool exigeCaixas = quebraPeso == 0 && utilizaQuantidadeCaixa == 1;
    // The query runs only when boxes are required so far and the quantity is typed by hand.
    // Finding a line shipped with mode 'L' keeps the requirement, and finding none lifts it.
    if (exigeCaixas && vInformarQtdeAuxMovEstoque == 1)
        exigeCaixas = !ConsultaAberta(
                           "SELECT /*PRG #1754*/ I.ID_BOLETIM_OCORRENCIA_DEV_ITEM\n"
                           "  FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV B\n"
                           " INNER JOIN KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM I"
                           " ON I.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV\n"
                           " INNER JOIN KORVA_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO"
                           " AND IP.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
                           " WHERE B.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada AND IP.MODO_EMBARQUE = 'L'",
                           {{"sequencial_nota_entrada", MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value()}})
                           ->IsEmpty();
    // The same rule has two texts: on a return it points to the motive of the bulletin, because a
    // weight loss is the way to pass with zero boxes.
    if (exigeCaixas && Numero(campo("QUANTIDADE_CAIXA")) <= 0)
        Recusa(solicita_boletim_ocorrencia == 1
                   ? "Não é permitido informar \"Quantidade Caixas / Peças\" igual a zero se o Motivo da Devolução "
                     "informado neste Item do B.O. não estiver configurado como Quebra de Peso! "
                   : "A quantidade de \"Quantidade Caixas / Peças\" deve ser maior que zero!",
               false);

    // 17: the warehouse of the material in the company.
    const rtl::Variant nome = ValidaAlmoxarifado(Numero(campo("CODIGO_MATERIAL")),
                                                 Numero(MainTable->FieldByName("CODIGO_EMPRESA")),
                                                 Numero(campo("CODIGO_ALMOXARIFADO")));
    // ValidaAlmoxarifado has already told the user why, and its empty result is the signal to
    // stop.
    if (nome.IsNullOrEmpty()) rtl::Abort();
    // Refreshes the name shown beside the code, which may have been typed without choosing from a
    // list.
    campo("NOME_ALMOXARIFADO").SetValue(nome);

    // 18: the intermediary of an import on account and order, or by order.
    {
        // Not tied to the import switch of the category: a row carrying type 2 or 3 needs its
        // intermediary wherever it stands.
        const double tipo = Numero(campo("IMPORT_TIPO_INTERMEDIADOR"));
        if ((tipo == 2 || tipo == 3) && campo("IMPORT_ID_ENTIDADE_INTER").IsNull()) {
            RecusaNoCampo(EditorItem, "DBIntermediador",
                          "Campo Intermediador não informado.(Aba Importação / Intermediador) \rPor favor, verifique!",
                          false, ui::MsgDlgType::mtWarning);
        }
    }

    // 19: the remittance invoice a return points at. The switch is read from
    // the invoice's own category: the editor's copy is loaded only when the
    // editor shows a header, and an item posted before that (the close the
    // import runs) would otherwise lose the remittance invoice it was saved with.
    if (flag("REALIZAR_APONTAMENTO_RET_REM") == 1) {
        if (Numero(campo("SEQUENCIAL_NOTA_SAIDA")) == 0)
            RecusaNoCampo(EditorItem, "edtNotaRemessa",
                          "Operação não permitida! A Categoria Nota Entrada está configurada para Realizar apontamento "
                          "de Retorno por Nota de Remessa, portanto, torna-se obrigatório o preenchimento da Nota "
                          "Remessa!",
                          false);
    } else {
        // A category that does not point at remittance invoices keeps no such link, so one left
        // from an earlier category is dropped at the next checked post.
        campo("SEQUENCIAL_NOTA_SAIDA").Clear();
    }

    // 20: the ST-DIEF operation follows a changed CFOP.
    const bool novo = d.State() == db::dsInsert;
    // On a new row any given CFOP counts as changed, as there is no earlier value to compare. On
    // an edit the number now in the row is compared with the one it was loaded with.
    const bool cfopMudou = novo ? !campo("CODIGO_NATUREZA_OPERACAO").IsNull()
                                : Numero(campo("CODIGO_NATUREZA_OPERACAO")) != Numero(campo("CODIGO_NATUREZA_OPERACAO").OldValue());
    // Tells whether the clerk set the operation in this edit. Both sides are trimmed and a null
    // old value is taken as an empty text, so padding or an untouched blank does not count as a
    // change.
    const bool operacaoMudou =
        !novo && rtl::Trim(campo("OPERACAO_ST_DIEF").AsString()) !=
                     rtl::Trim(campo("OPERACAO_ST_DIEF").OldValue().IsNullOrEmpty()
                                   ? std::string()
                                   : campo("OPERACAO_ST_DIEF").OldValue().AsString());
    // On an edit, an operation typed along with the new CFOP is respected. Otherwise it is looked
    // up for the CFOP and the sum of both ICMS-ST values: 30 of ST and 20 retained are passed as
    // 50. This has to follow BeforePostItemEntrada, which may have set the ST value to 0.
    if (cfopMudou && !operacaoMudou)
        campo("OPERACAO_ST_DIEF").SetValue(
            BuscaOperacaoSTDief("'DE','FE'", Numero(campo("CODIGO_NATUREZA_OPERACAO")),
                                Numero(campo("VALOR_ICMS_ST")) + Numero(campo("VALOR_ICMS_ST_RETIDO"))));

    // 21 (M): the ICMS situation exists and carries its reduction.
    if (!campo("CODIGO_SITUACAO_TRIBUTARIA").IsNull()) {
        // Unlike the block for country 55, this applies to every party, as long as a code is
        // given. An empty code is not refused here.
        auto st = ConsultaAberta(
            "SELECT /*PRG #1754*/ NVL(CODIGO_TIPO_REDUCAO, 0) CODIGO_TIPO_REDUCAO FROM KORVA_FIS.Situacao_Tributaria\n"
            " WHERE CODIGO_SITUACAO_TRIBUTARIA = :cst",
            {{"cst", campo("CODIGO_SITUACAO_TRIBUTARIA").AsString()}});
        if (st->IsEmpty()) Recusa("Código Situação Tributária ICMS inválido!", true);
        // A situation with a reduction type above 0 needs a rate. For type 0 or null, an empty
        // reduction passes.
        if (st->FieldByName("CODIGO_TIPO_REDUCAO").AsFloat() > 0 && Numero(campo("REDUCAO_ICMS")) == 0)
            RecusaNoCampo(EditorItem, "DBEdit16",
                          "Atenção! Para CST de ICMS que utilize Redução da Base de Cálculo, é necessário informar a "
                          "Aliquota de Redução.",
                          true);
    }

    // 22 (M): double-base DIFAL needs the internal rate.
    const db::Field* forma = MainTable->FindField("FORMA_CALCULO_DIFAL");
    // The calculation form is read from the header and the check is skipped if the header query
    // lacks that column. With form "D", a differential of 6 and no internal rate the row is
    // refused.
    if (forma && forma->AsString() == "D" && Numero(campo("DIFERENCIAL_ALIQUOTA")) > 0 &&
        Numero(campo("ALIQUOTA_ICMS_INTERNO")) <= 0)
        RecusaNoCampo(EditorItem, "DBEdit37",
                      "Atenção! Para Forma de Base Calculo Dupla é necessário Informar a Aliquota Interna referente "
                      "ao Diferencial de Alíquota.",
                      true);
}

// Step 12 of the post, working on the current row of the item query. It derives values as well as
// checking them: stock quantity, asset ids, the cleared half of the ICMS-ST fields and the COFINS
// side. A refusal halfway leaves the values derived so far in the row, which is still in edit, and
// they are worked out again at the next post.
void TF_Nota_Entrada_Detalhe_Novo::BeforePostItemEntrada() {
    db::Dataset& d = *Q_Item_Entrada;
    auto campo = [&d](const char* nome) -> db::Field& { return d.FieldByName(nome); };
    // B1: the stock quantity of the entry unit.
    {
        // The conversion is left to the database package, which receives the material, the
        // purchase quantity and the entry unit. Its result is the stock quantity and not the
        // quantity the lots are compared with.
        auto q = ConsultaAberta(
            "SELECT /*PRG #1754*/"
            " KORVA_MAT.PKG_CONTA_CORRENTE_ESTOQUE.QUANTIDADE_CONVERTIDA(:MATERIAL,:QUANTIDADE,:UNIDADE) QTDE FROM"
            " DUAL ",
            {{"MATERIAL", campo("CODIGO_MATERIAL").Value()}, {"QUANTIDADE", Numero(campo("QUANTIDADE_UND"))},
             {"UNIDADE", campo("UNIDADE_ENTRADA").AsString()}});
        const double qtde = Numero(q->FieldByName("QTDE"));
        // A result of 0 or less is taken as no conversion found. If the package gives 120 the row
        // stores 120; if it gives 0 while QUANTIDADE_CONVERSAO holds 100 it stores 100.
        campo("QUANTIDADE").SetAsFloat(qtde <= 0 ? Numero(campo("QUANTIDADE_CONVERSAO")) : qtde);
    }
    // B2: the lots of a changed item carry its whole quantity.
    if (campo("UTILIZA_LOTE_VALIDADE").AsString() == "S" && d.State() == db::dsEdit && !editorItem.ClickAdiciona) {
        // Only an edit is compared, because a newly added item has no lots stored under its key
        // yet. Without lots the sum is 0, so an edited lot-controlled item with a quantity is
        // refused until its lots are entered.
        const double lotes = Numero(ValorConsulta("SELECT NVL(SUM(QUANTIDADE), 0) QUANTIDADE FROM KORVA_MAT.LOTE_VALIDADE"
                                          " WHERE SEQUENCIAL_ITEM_ENTRADA = :item",
                                          {{"item", campo("SEQUENCIAL_ITEM_ENTRADA").Value()}}));
        if (lotes != Numero(campo("QUANTIDADE_UND"))) {
            // Recusa does not return, so the lines below run in the batch alone.
            if (!vMultiCTe) Recusa("Quantidade da Nota divergente da Quantidade do Lote!", false);
            // The batch records the finding on its row and goes on.
            db::Query* lote = F_Nota_Entrada_Novo ? F_Nota_Entrada_Novo->Q_MultiCTE : nullptr;
            // The finding goes to the batch row that is current in the register. Without an open
            // register or a current batch row there is nowhere to write it, and the item goes on.
            if (lote && lote->Active() && !lote->IsEmpty())
                F_Nota_Entrada_Novo->GravaLogErroMultiCTE(lote->FieldByName("PROTOCOLO_INTEGRACAO").AsInteger(), kMultiCTe);
        }
    }
    // B3: the asset's brand and model ids of their typed codes; a model
    // belongs to its brand.
    if (!campo("CODIGO_MARCA_BEM").IsNull())
        campo("ID_MARCA_BEM").SetValue(
            BuscaValorCampo("KORVA_FIS.MARCA_BEM", "ID_MARCA_BEM", "CODIGO_MARCA_BEM", "", campo("CODIGO_MARCA_BEM").Value()));
    // Has to follow the brand lookup, whose id narrows the search. Without a brand the condition
    // reads "ID_MARCA_BEM = NULL", which no row satisfies in SQL, so a model typed alone gets no
    // match.
    if (!campo("CODIGO_MODELO_BEM").IsNull())
        campo("ID_MODELO_BEM").SetValue(BuscaValorCampo(
            "KORVA_FIS.MODELO_BEM", "ID_MODELO_BEM", "CODIGO_MODELO_BEM",
            "ID_MARCA_BEM = " + (campo("ID_MARCA_BEM").IsNull() ? std::string("NULL") : campo("ID_MARCA_BEM").AsString()),
            campo("CODIGO_MODELO_BEM").Value()));
    // B4: an asset-controlled category's depreciation follows the asset's
    // category, and an asset without CIAP has no CIAP base.
    if (editorItem.controle_patrimonial == 1) {
        // CALCULAR_DEPRECIACAO is not among the written columns, so this brings the cached row up
        // to date and changes nothing in the item table.
        if (!campo("ID_CATEGORIA_BEM").IsNull())
            campo("CALCULAR_DEPRECIACAO")
                .SetValue(BuscaValorCampo("KORVA_FIS.CATEGORIA", "CALCULAR_DEPRECIACAO", "ID_CATEGORIA", "",
                                          campo("ID_CATEGORIA_BEM").Value()));
        // Comes before the CIAP step of BeforePost, which then finds base and original value both
        // at 0 for such an item.
        if (Numero(campo("GERAR_CIAP_BEM")) == 0) campo("VALOR_BASE_CIAP_BEM").SetAsFloat(0);
    }
    // B5: ICMS-ST consistency.
    auto categoria = ConsultaAberta(
        "SELECT /*PRG #1754*/ NVL(RESSARCIMENTO_ST, 0) RESSARCIMENTO_ST FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA\n"
        " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :categoria",
        {{"categoria", MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").Value()}});
    // A category with RESSARCIMENTO_ST skips the whole block, the clearing of fields included, so
    // its rows keep ST and retained values as typed. A missing category counts as one without it.
    if (categoria->IsEmpty() || categoria->FieldByName("RESSARCIMENTO_ST").AsFloat() == 0) {
        const bool substituicao =
            Inteiro(ValorConsulta("SELECT NVL(SUBSTITUICAO_TRIBUTARIA, 0) FROM KORVA_FIS.SITUACAO_TRIBUTARIA"
                             " WHERE CODIGO_SITUACAO_TRIBUTARIA = :cst",
                             {{"cst", rtl::Variant(campo("CODIGO_SITUACAO_TRIBUTARIA").AsString())}})) == 1;
        // The situation code decides which of the two groups of ICMS-ST fields the item may carry.
        // The other group is emptied so that a later change of code leaves no figures behind.
        if (substituicao) {
            // Base, rate and value are asked for in this order, each on its own control. All three
            // stand ahead of the clearing, so a refusal does not yet touch the retained fields.
            if (Numero(campo("BASE_CALCULO_ICMS_ST")) == 0)
                RecusaNoCampo(EditorItem, "DbEdtBaseCalculoAproveitamentoICMSST", "Informe Base Calculo ICMS ST ", false);
            if (Numero(campo("ALIQUOTA_ICMS_ST")) == 0)
                RecusaNoCampo(EditorItem, "DbEdtAliquotaAproveitamentoICMSST", "Informe Aliquota ICMS ST ", false);
            if (Numero(campo("VALOR_ICMS_ST")) == 0)
                RecusaNoCampo(EditorItem, "DbEdtValorAproveitamentoICMSST", "Informe Valor ICMS ST ", false);
            campo("FORMATO_ICMS_ST_RETIDO").Clear();
            for (const char* c : {"BASE_CALCULO_ICMS_ST_RETIDO", "ALIQUOTA_ICMS_ST_RETIDO", "ALIQUOTA_RED_ICMS_ST_RETIDO"})
                campo(c).SetAsFloat(0);
        } else {
            // The ST value is not in this list because format 1 may keep it. The lines below
            // decide about it.
            for (const char* c : {"BASE_CALCULO_ICMS_ST", "ALIQUOTA_ICMS_ST", "ALIQUOTA_REDUCAO_ICMS_ST"})
                campo(c).SetAsFloat(0);
            const double formato = Numero(campo("FORMATO_ICMS_ST_RETIDO"));
            // With format 2 the tax is the retained one, so the plain ST value goes to 0. A null
            // value is also made 0, which keeps it from being stored as null.
            if (formato == 2 || campo("VALOR_ICMS_ST").IsNull()) campo("VALOR_ICMS_ST").SetAsFloat(0);
            // An ST value needs a format to say what it is: 50 with no format is refused, while 50
            // with format 1 goes on to the check of the retained value.
            if (Numero(campo("VALOR_ICMS_ST")) > 0 && formato != 1 && formato != 2)
                RecusaNoCampo(EditorItem, "DBLCBFormatoICMSST",
                              "Quando ICMS ST Sem Aproveitamento de Crédito e for informado o valor de ICMS ST, é "
                              "Obrigatório Informar o Formato!",
                              false);
            // Format 2 needs its base and rate here and its value in the next test. With base
            // 1000, rate 18 and no retained value the row passes this test and stops at the next.
            if (formato == 2 && (Numero(campo("BASE_CALCULO_ICMS_ST_RETIDO")) == 0 || Numero(campo("ALIQUOTA_ICMS_ST_RETIDO")) == 0))
                RecusaNoCampo(EditorItem, "DBLCBFormatoICMSST",
                              "Quando ICMS ST Sem Aproveitamento de Crédito e Formato ICMS/ST Apurado no Momento da "
                              "Entrada no Estabecimento, é Obrigatório Informar Base de Calculo, Aliquota e Valor!",
                              false);
            if ((formato == 1 || formato == 2) && Numero(campo("VALOR_ICMS_ST_RETIDO")) == 0)
                RecusaNoCampo(EditorItem, "DBLCBFormatoICMSST",
                              "Quando ICMS ST Sem Aproveitamento de Crédito e for informado o Formato, é Obrigatório "
                              "Informar o valor de ICMS ST!",
                              false);
        }
    }
    // B6-B7: COFINS follows PIS.
    campo("SITUACAO_TRIBUTARIA_COFINS").SetValue(campo("SITUACAO_TRIBUTARIA_PIS").Value());
    // The rates live in two pairs of columns and both are written to the table. The percentage
    // pair leads and this copy keeps the other equal to it.
    campo("ALIQUOTA_PIS").SetValue(campo("ALIQUOTA_PERCENTUAL_PIS").Value());
    campo("ALIQUOTA_COFINS").SetValue(campo("ALIQUOTA_PERCENTUAL_COFINS").Value());
    // With ICMS highlighted on the document the COFINS base may differ from the PIS one and is
    // left alone. Without it the PIS base is copied over whatever the COFINS base held.
    if (Numero(campo("VALOR_ICMS_DESTACADO_NFE")) == 0) campo("BASE_CALCULO_COFINS").SetValue(campo("BASE_CALCULO_PIS").Value());
}

// Compares what was distributed over cost objects with the item's value. True lets the post go on,
// possibly after a warning, and false stops it, the caller aborting without a further message. A
// difference in value normally just warns; a difference in the service-order quantity blocks.
bool TF_Nota_Entrada_Detalhe_Novo::Verifica_RateioItem() {
    db::Dataset& d = *Q_Item_Entrada;
    auto campo = [&d](const char* nome) -> db::Field& { return d.FieldByName(nome); };
    // Used for the comparison as well as for the messages: amounts that look the same with two
    // decimals are equal, so 100.001 and 100.004 do not count as a difference.
    auto texto = [](double v) { return rtl::FormatFloat("##,###,###,##0.00", v); };
    // The distribution is stored by invoice, material and warehouse and not by item key. Two items
    // that share all three therefore read the same total.
    auto q = ConsultaAberta(
        "SELECT /*PRG #1754*/ NVL(SUM(VALOR),0) TOTAL, NVL(SUM(NVL(QUANTIDADE_OS_MANUTENCAO, 0)),0) QUANTIDADE\n"
        "  FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA\n"
        " WHERE SEQUENCIAL_NOTA_ENTRADA = :nota AND CODIGO_MATERIAL = :material AND CODIGO_ALMOXARIFADO ="
        " :almoxarifado",
        {{"nota", campo("SEQUENCIAL_NOTA_ENTRADA").Value()}, {"material", campo("CODIGO_MATERIAL").Value()},
         {"almoxarifado", campo("CODIGO_ALMOXARIFADO").Value()}});
    const double total = q->FieldByName("TOTAL").AsFloat();
    const double quantidade = q->FieldByName("QUANTIDADE").AsFloat();
    // An item worth nothing has nothing to distribute and is accepted. The warning appears just
    // when the editor still holds a distribution for it.
    if (Numero(campo("VALOR_MERCADORIA")) == 0) {
        if (EditorItem && EditorItem->PossuiDistribuicao())
            ui::MessageDlg("O total do rateio custo ( " + texto(total) + " ) não confere com o \r\nvalor da nota ( 0,00 ) !",
                           ui::MsgDlgType::mtWarning, ui::mbOK);
        return true;
    }
    const db::Dataset& nota = *MainTable;
    // Builds the amount to distribute. With a total of 1000, a share of 50 in the header's
    // discount, freight 30, expenses 20, no ST and 40 of retained ST, it comes to 1000 - 50 + 30 +
    // 20 + 40 = 1040.
    double valor = Numero(campo("VALOR_TOTAL"));
    // The item's share of the discount counts only when the header has both a discount and
    // products or services to spread it over.
    if (Numero(nota.FieldByName("DESCONTOS")) > 0 &&
        Numero(nota.FieldByName("TOTAL_PRODUTOS")) + Numero(nota.FieldByName("VALOR_SERVICO")) > 0)
        valor -= Numero(campo("DESCONTO_NOTA"));
    valor += Numero(campo("VALOR_FRETE")) + Numero(campo("DESPESAS_ACESSORIAS"));
    // Retained ST enters only if there is no plain ST value, and the plain value itself is not
    // added. With 10 of ST in the example above, the amount would be 1000.
    if (Numero(campo("VALOR_ICMS_ST")) <= 0) valor += Numero(campo("VALOR_ICMS_ST_RETIDO"));
    // A zero VALOR_TOTAL gives an empty text, which equals no formatted total. Such an item always
    // takes the mismatch branch, and its message shows a blank amount.
    const std::string item = Numero(campo("VALOR_TOTAL")) == 0 ? std::string() : texto(valor);
    if (texto(total) != item) {
        const auto& maisAntiga = TelaMapeamentoMaisAntiga();
        // The callback is tested before it is called, since calling an empty std::function throws.
        // When it answers true outside a silent import, the item is refused here with no message.
        if (maisAntiga && maisAntiga() && !vImportacaoSilenciosa) return false;
        ui::MessageDlg("O total do rateio custo ( " + texto(total) + " ) não confere com o \r\nvalor da nota ( " + item +
                           " ) !",
                       ui::MsgDlgType::mtWarning, ui::mbOK);
        // The value mismatch ends as a warning, and by returning here it also skips the
        // service-order quantity check below.
        return true;
    }
    const db::Field* exige = nota.FindField("EXIGE_OS_MNT_APLICACAO_DIRETA");
    // Applies when the header has the switch column and it is 1, and the invoice's situation is
    // not "F". The comparison is exact: 10 converted units against 8 in the distribution stop the
    // post.
    if (Numero(campo("QUANTIDADE_CONVERSAO")) != quantidade && exige && Numero(*exige) == 1 && Situacao() != "F") {
        ui::MessageDlg("A quantidade ( " + rtl::FloatToStr(quantidade) +
                           " ) da ordem de serviço na distribuição não confere com a \r\nquantidade do item ( " +
                           rtl::FloatToStr(Numero(campo("QUANTIDADE_CONVERSAO"))) + " ) ! Por Favor verifique!",
                       ui::MsgDlgType::mtError, ui::mbOK);
        return false;
    }
    return true;
}

// Sums the stored discounts of the invoice's items, leaving out the given one, and adds the
// discount passed in. With items of 10 and 5 stored, passing the second item's key and 8 gives 10
// + 8 = 18. A non-zero sum locks the header's discount control, and AfterPost and BeforeDelete
// read that lock to know that the header has to follow the items.
void TF_Nota_Entrada_Detalhe_Novo::ConfiguraCampoDesconto(double sequencial_item_entrada, double desconto_item,
                                                          bool grava) {
    db::Dataset& nota = *MainTable;
    // Reads the table and not the cache, so it sees an item's new discount only after the item was
    // applied. A key of 0 leaves no item out.
    const double soma =
        Numero(ValorConsulta("SELECT  SUM(coalesce(i.valor_desconto_item,0)) desconto FROM korva_mat.item_entrada i \n"
                             "WHERE i.sequencial_nota_entrada = :sequencial_nota_entrada\n"
                             "and ((i.sequencial_item_entrada <> :sequencial_item_entrada) OR (:sequencial_item_entrada = 0))",
                             {{"sequencial_nota_entrada", nota.FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value()},
                              {"sequencial_item_entrada", rtl::Variant(sequencial_item_entrada)}})) +
        desconto_item;
    // An asset-credit category keeps its totals locked whatever the items carry.
    desenho::Liga(DBEdtDescontos, soma == 0 && v_credito_icms_ativo_permanente != 1);
    // Without this the call just sets the lock. The header field is changed but not posted here,
    // so the value waits for whoever saves the header.
    if (grava) {
        // A header already in insert or edit state stays in it, so the clerk's pending changes are
        // kept.
        if (nota.State() == db::dsBrowse) nota.Edit();
        nota.FieldByName("DESCONTOS").SetAsFloat(soma);
    }
}

// Returns the warehouse's name, or an empty text after showing why it was refused; callers have to
// test the result and stop by themselves. Two things are required: the warehouse is linked to this
// material in this company, and the stock record behind that link is active.
rtl::Variant TF_Nota_Entrada_Detalhe_Novo::ValidaAlmoxarifado(double material, double empresa, double almoxarifado) {
    auto q = ConsultaAberta("SELECT /*PRG# 1707*/ A.Nome, A.Codigo_Almoxarifado, E.ativo\n"
                                   "  FROM KORVA_MAT.v_Almoxarifado A\n"
                                   " INNER JOIN KORVA_MAT.estoque E ON E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO\n"
                                   "       AND E.CODIGO_EMPRESA = A.CODIGO_EMPRESA AND E.CODIGO_MATERIAL ="
                                   " A.CODIGO_MATERIAL\n"
                                   " WHERE A.CODIGO_EMPRESA = :empresa AND A.CODIGO_MATERIAL = :material\n"
                                   "   AND A.CODIGO_ALMOXARIFADO = :almoxarifado",
                                   {{"empresa", empresa}, {"material", material}, {"almoxarifado", almoxarifado}});
    const std::string m = rtl::FloatToStr(material), e = rtl::FloatToStr(empresa), a = rtl::FloatToStr(almoxarifado);
    // One message covers both causes, since an empty result cannot tell a warehouse of another
    // company from one without the material.
    if (q->IsEmpty()) {
        ui::MessageDlg("ATENÇÃO: O almoxarifado " + a + " não pertence a empresa " + e + ", ou não pertence ao material " +
                           m + "! Por favor, verifique! ",
                       ui::MsgDlgType::mtError, ui::mbOK);
        return rtl::Variant(std::string());
    }
    // Reached when the link exists but is switched off, hence the different text that sends the
    // user to the material's register.
    if (Numero(q->FieldByName("ativo")) == 0) {
        ui::MessageDlg("Operação não permitida! Almoxarifado " + a + " desativado para o Material " + m +
                           "! Verifique o cadastro de Materiais!",
                       ui::MsgDlgType::mtError, ui::mbOK);
        return rtl::Variant(std::string());
    }
    return q->FieldByName("Nome").Value();
}

// Walks a table of required fields and refuses at the first gap, so the user is told of one field
// at a time. A new required field is a new entry, placed where its message should come up.
void TF_Nota_Entrada_Detalhe_Novo::validaDadosImportacao() {
    db::Dataset& d = *Q_Item_Entrada;
    // In their order: the first gap refuses with its text, on the item
    // editor's control of the import tab.
    struct Dado {
        const char* coluna;
        // Set for the customs base alone. Customs expenses and IOF accept a typed 0 as an answer,
        // but not an empty field.
        bool zeroConta;  // 0 counts as not given
        const char* texto;
        const char* controle;
    };
    static const Dado dados[] = {
        {"TIPO_DI", false, "Para nota de importação é necessário informar o Tipo DI!", "cxDBRadioGroup2"},
        {"NUMERO_DI", false, "Para nota de importação é necessário informar o Número DI!", "DBEdit62"},
        {"DATA_REGISTRO_DI", false, "Para nota de importação é necessário informar a Data Registro DI!",
         "cxDBDateEdit1"},
        {"ID_ENTIDADE_EXPORTADOR", false, "Código do exportador incorreto ou não informado!", "DBEdtExportador"},
        {"UF_DESEMBARACO", false, "Para nota de importação é necessário informar a UF Desembaraço!", "DBEdit66"},
        {"LOCAL_DESEMBARACO", false, "Para nota de importação é necessário informar o Local Desembaraço!",
         "DBEdit67"},
        {"DATA_DESEMBARACO", false, "Para nota de importação é necessário informar a Data Desembaraco!",
         "cxDBDateEdit2"},
        {"BASE_CALCULO_IMPORTACAO", true,
         "Para nota de importação é necessário informar a base de Cálculo do Imposto de Importação!", "DBEdit26"},
        {"DESPESAS_ADUANEIRAS", false,
         "Para nota de importação é necessário informar o valor de despesas aduaneiras!", "DBEdit36"},
        {"IOF", false, "Para nota de importação é necessário informar o imposto sobre operações financeiras (IOF)!",
         "DBEdit64"},
    };
    for (const Dado& c : dados) {
        const db::Field& f = d.FieldByName(c.coluna);
        // A field passes when it is not null, not blank after trimming and, where 0 does not
        // count, not 0. The number is read just for entries with that mark, so a text or date
        // column is not converted.
        if (!f.IsNull() && !rtl::Trim(f.AsString()).empty() && !(c.zeroConta && f.AsFloat() == 0)) continue;
        // Does not return, so no later entry is looked at. It is not marked for the batch, so the
        // message appears there too.
        RecusaNoCampo(EditorItem, c.controle, c.texto, false, ui::MsgDlgType::mtWarning);
    }
}

// ---------------------------------------------------------------- after post

void TF_Nota_Entrada_Detalhe_Novo::RegeneraTributacaoAutomatica(double sequencialNotaEntrada) {
    // The lines are replaced whole or not at all; inside a command (the close)
    // or the host's transaction they are that transaction's to commit.
    TransacaoPontoSalvo transacao(db::Database::Get("Data_Base"), "TRIBUTACAO_ENTRADA");
    // Lines without an origin are treated as automatic and go as well. Lines with another origin
    // stay, so tax lines entered by other means survive the regeneration.
    Executa("delete /*PRG# 4488*/ korva_mat.tributacao_entrada where SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
            "  and nvl(origem,'A') = 'A' ",
            sequencialNotaEntrada, "SEQUENCIAL_NOTA_ENTRADA");
    // Runs inside the savepoint opened above and before it is confirmed, so a failure here does
    // not leave the invoice with its automatic lines deleted and none in their place.
    GeraTributacaoItens(sequencialNotaEntrada);
    transacao.Confirma();
}

// Calls the package procedure for a whole invoice, not for one item. It issues no delete of its
// own, so replacing existing lines goes through RegeneraTributacaoAutomatica.
void TF_Nota_Entrada_Detalhe_Novo::GeraTributacaoItens(double sequencialNotaEntrada) {
    TransacaoComando transacao(db::Database::Get("Data_Base"));
    Executa("BEGIN\n korva_mat.pkg_tributacao_entrada.gera_tributacao_item(:sequencial_nota);\nEND;",
            sequencialNotaEntrada, "sequencial_nota");
    transacao.Confirma();
}

// Locks the entry date when it lies before the configured cut-off. Comparing the dates as numbers,
// a cut-off of 45000 locks an entry of 44990 and leaves one of 45000 open. With either date
// missing the control stays enabled.
void TF_Nota_Entrada_Detalhe_Novo::BloqueiaDataEntrada() {
    const rtl::Variant corte = BuscaConfiguracao("DATA_SISTEMA_CUSTO_NE");
    const db::Field& entrada = MainTable->FieldByName("DATA_ENTRADA");
    DBDateEdit1->Enabled = corte.IsNullOrEmpty() || entrada.IsNull() || !(corte.AsFloat() > entrada.AsFloat());
}

// Stores the row and then refreshes what depends on it. The order counts: discounts and tax lines
// are worked out in the database, so the item has to be applied there first.
void TF_Nota_Entrada_Detalhe_Novo::Q_Item_EntradaAfterPost(db::Dataset& d) {
    // A tick changes nothing to store or to tax.
    const db::Field& tick = d.FieldByName("SELECIONADO");
    // The null test lets inserted rows through, since they have no earlier tick. For an edited row
    // this mirrors the early return in BeforePost, so a row that skipped the checks is not written
    // here either.
    if (!selecionadoAntes.IsNull() && tick.Value() != selecionadoAntes) return;
    if (vSelecao) return;
    const double chave = Chave();
    // A row lacking material, unit value or goods value stays in the cache without being applied
    // by this handler.
    if (!d.FieldByName("CODIGO_MATERIAL").IsNull() && Numero(d.FieldByName("VALOR_UNITARIO_ITEM")) > 0 &&
        Numero(d.FieldByName("VALOR_MERCADORIA")) > 0) {
        // The row is stored now, before the editor's own save.
        {
            // Opened on the query's own database, so the cached changes and this transaction share
            // one connection.
            TransacaoComando transacao(*Q_Item_Entrada->GetDatabase());
            Q_Item_Entrada->ApplyUpdates();
            transacao.Confirma();
        }
        // Clears the list of pending changes, and only once the transaction is confirmed. If
        // applying fails, the exception skips this line and the change stays pending.
        Q_Item_Entrada->CommitUpdates();
        // Discounts typed per item make the header's their sum.
        if (!DBEdtDescontos->Enabled()) ConfiguraCampoDesconto(0, 0, true);
        // Comes after the discount sum, so the totals are worked out with the header's new
        // discount.
        AtualizaValorNota();
        Valor_Total(nullptr);
        // Purchases by product grid keep a stored item's material.
        if (EditorItem) EditorItem->TravaMaterial(Inteiro(BuscaConfiguracao("compra_grade")) == 1);
        BloqueiaDataEntrada();
        // The package reads the item tables, so it has to run after the row was applied; before
        // that it would work with the item's old values.
        RegeneraTributacaoAutomatica(chave);
        // The serial and plate rows the save made for the stored item.
        if (EditorItem) EditorItem->ReabreSeriePlaca(Numero(d.FieldByName("SEQUENCIAL_ITEM_ENTRADA")));
        // Repeated because the tax lines were replaced after the first call.
        AtualizaValorNota();
    }
    // Cannot run together with the block above, which requires a unit value greater than 0, so one
    // post regenerates the lines once at most. It covers an item whose value is zero or missing.
    if (Numero(d.FieldByName("VALOR_UNITARIO_ITEM")) == 0) RegeneraTributacaoAutomatica(chave);
}

// ---------------------------------------------------------------- average cost

void TF_Nota_Entrada_Detalhe_Novo::atualizaDadosCustoMedioUnitario() {
    // Reopens the items and, if the taxes call for it, recalculates the unit cost of all of them.
    // The decision rests on the first item's tax situations and then holds for the whole invoice.
    ReabreComChave(Q_Item_Entrada);
    if (Q_Item_Entrada->IsEmpty()) return;
    db::Query& q = *Q_Item_Entrada;
    // Returns two numbers for a known situation code and an empty vector for an unknown one. Both
    // selected columns are read by position, so the caller has to name exactly two.
    auto tipo = [](const char* tabela, const char* colunas, const rtl::Variant& cst) {
        db::Query t("Data_Base");
        t.SQL.Add(std::string("SELECT /*PRG #1754*/ ") + colunas + " FROM " + tabela +
                  " WHERE CODIGO_SITUACAO_TRIBUTARIA = :cst");
        t.ParamByName("cst").SetValue(cst);
        t.Open();
        // No row: the situation is unknown, and the refresh is due.
        return t.IsEmpty() ? std::vector<double>{} : std::vector<double>{Numero(t.Fields(0)), Numero(t.Fields(1))};
    };
    q.First();
    // The IPI table is asked for one column; the constant 0 fills the second place that the lambda
    // expects.
    const auto ipi = tipo("KORVA_FIS.SITUACAO_TRIBUTARIA_IPI", "CODIGO_TIPO_TRIBUTACAO, 0",
                          q.FieldByName("SITUACAO_TRIBUTARIA_IPI").Value());
    const auto icms = tipo("KORVA_FIS.SITUACAO_TRIBUTARIA", "CODIGO_TIPO_TRIBUTACAO, SUBSTITUICAO_TRIBUTARIA",
                           rtl::Variant(q.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsString()));
    const auto pis = tipo("KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS", "CODIGO_TIPO_TRIBUTACAO, TRIBUTADO_ALIQUOTA_ZERO",
                          q.FieldByName("SITUACAO_TRIBUTARIA_PIS").Value());
    // The empty tests stand in front of the indexing, so an unknown code never reaches an element
    // that is not there. Types IPI 2, ICMS 2 without substitution, and PIS 1 with the zero-rate
    // mark are not due; the same PIS without the mark is.
    const bool devido = ipi.empty() || ipi[0] == 1 || icms.empty() || icms[0] == 1 || icms[1] == 1 || pis.empty() ||
                        (pis[0] == 1 && pis[1] != 1);
    if (!devido) return;
    ReabreComChave(Q_Item_Entrada);
    // Keeps BeforePost from demanding that each material stand in a return bulletin while the rows
    // are posted again below.
    solicita_boletim_ocorrencia = 0;
    // Each row's unit cost worked out again on the register's header, as the
    // item editor does when the clerk saves the item.
    if (!MainTable && F_Nota_Entrada_Novo) MainTable = F_Nota_Entrada_Novo->Q_Nota_Entrada;
    // Each pass is a full post: BeforePost checks the row and AfterPost stores it, updates the
    // totals and regenerates the tax lines. A refusal raises out of the loop, with the rows before
    // it already stored.
    for (q.First(); !q.Eof(); q.Next()) {
        q.Edit();
        if (EditorItem) EditorItem->CalculaValorUnitario(Q_Item_Entrada);
        q.Post();
    }
}

// ---------------------------------------------------------------- deletion

void TF_Nota_Entrada_Detalhe_Novo::b_exclui_itemClick(ui::Component*) {
    // Deletes the ticked rows after one confirmation, each in a transaction of its own. If one
    // fails or is declined, the ones already deleted stay deleted and the loop ends there.
    if (!b_exclui_item->Enabled() || !Q_Item_Entrada->Active() || Q_Item_Entrada->IsEmpty()) return;
    const int selecionados = ContaItensSelecionados();
    // An invoice imported by XML loses all its items or none: with 3 items and 2 ticked, the
    // handler stops before asking anything.
    if (Numero(MainTable->FieldByName("IMPORTADA")) == 1 && selecionados != Q_Item_Entrada->RecordCount()) {
        ui::MessageDlg("Atenção! \r\nSelecione Todos os itens para realizar a exclusão.\r\nNão é permitido excluir itens "
                       "individuais quando a Nota Fiscal for importada por XML",
                       ui::MsgDlgType::mtWarning, ui::mbOK);
        rtl::Abort();
    }
    // After this message, or after a "no", the method still goes on to the refresh at its end.
    if (selecionados <= 0) {
        ui::MessageDlg("Não há ítens selecionados!", ui::MsgDlgType::mtInformation, ui::mbOK);
    } else if (ui::MessageDlg("Deseja excluir todos os registros selecionados?", ui::MsgDlgType::mtConfirmation,
                              ui::mbYesNo) == ui::mrYes) {
        db::Query& q = *Q_Item_Entrada;
        q.DisableControls();
        // Re-enables the controls on the way out, also when a deletion throws; otherwise the grid
        // would stay frozen.
        rtl::ScopeExit liga([&q] { q.EnableControls(); });
        q.First();
        while (!q.Eof()) {
            // Moving on is done for skipped rows alone. A deletion already leaves the cursor on
            // the following row, and a further Next would jump over it.
            if (q.FieldByName("SELECIONADO").AsString() != "True") {
                q.Next();
                continue;
            }
            // The item and every row that hangs on it go together or stay together.
            {
                // Declared before the transaction and therefore run after it when an exception
                // unwinds: the transaction ends first, and then the cached deletion is undone and
                // the row shows again.
                rtl::ScopeFail desfaz([&q] { q.CancelUpdates(); });
                TransacaoComando transacao(*q.GetDatabase());
                // Fires BeforeDelete, which asks its questions and deletes the dependent rows in
                // the database at once. The item itself leaves only the cache here, and
                // ApplyUpdates removes it from the table. That is why the transaction is opened
                // before this line.
                q.Delete();
                q.ApplyUpdates();
                transacao.Confirma();
            }
            // Done per row, so a later failure cancels the row in hand and not those already
            // confirmed.
            q.CommitUpdates();
        }
    }
    // Whether the tab is needed depends on the items that are left, so the query is opened again
    // with the invoice's key after the loop.
    ReabreComChave(Q_ExigeGTA);
    tbsGTA->TabVisible = !Q_ExigeGTA->IsEmpty();
}

// Asks about printed lot labels and reception adjustments, then removes the rows that refer to the
// item. Both questions come before the first delete, so declining either leaves the database as it
// was. It relies on the caller's transaction to hold its deletes together with that of the item.
void TF_Nota_Entrada_Detalhe_Novo::Q_Item_EntradaBeforeDelete(db::Dataset& d) {
    vSelecao = false;
    const rtl::Variant item = d.FieldByName("SEQUENCIAL_ITEM_ENTRADA").Value();
    // Asked when at least one lot of the item has its label printed. The abort on any answer but
    // yes also ends the deletion of the remaining ticked rows.
    if (!ValorConsulta("SELECT 1 FROM KORVA_MAT.LOTE_VALIDADE WHERE SEQUENCIAL_ITEM_ENTRADA = :item AND ETIQUETA_IMPRESSA = 1",
                  {{"item", item}})
             .IsNullOrEmpty() &&
        ui::MessageDlg("Atenção!Existem etiquetas impressas para o lote de validade!Se confirmar a exclusão as etiquetas "
                       "deverão ser substituídas!Deseja continuar?",
                       ui::MsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        rtl::Abort();
    // Adjustments are looked up by material and invoice, so another item of the same material on
    // this invoice raises the question too.
    if (!ValorConsulta("SELECT 1 FROM KORVA_MAT.CONTA_CORRENTE_ESTOQUE_AJUSTE WHERE CODIGO_MATERIAL = :material"
                  " AND SEQUENCIAL_NOTA_ENTRADA = :nota",
                  {{"material", d.FieldByName("CODIGO_MATERIAL").Value()}, {"nota", rtl::Variant(Chave())}})
             .IsNullOrEmpty() &&
        ui::MessageDlg("Atenção! Este item possui ajuste de recepção física, e caso seja excluído o ajuste será excluído "
                       "também. Deseja Continuar?",
                       ui::MsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        rtl::Abort();
    // In the deletion's transaction, not each committed apart: a failed item
    // delete keeps its additions, assets, locations and CIAP instalments.
    for (const char* tabela : {"KORVA_MAT.ITEM_ENTRADA_ADICAO", "KORVA_MAT.ITEM_ENTRADA_BEM", "KORVA_FIS.LOCALIZACAO_BEM",
                               "KORVA_MAT.ITEM_ENTRADA_BEM_CIAP"})
        Executa(std::string("DELETE /*PRG #1754*/ FROM ") + tabela +
                    " WHERE SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA",
                item.AsFloat(), "SEQUENCIAL_ITEM_ENTRADA");
    // The item's discount leaves the header's with it.
    if (!DBEdtDescontos->Enabled()) {
        const db::Field& desconto = d.FieldByName("VALOR_DESCONTO_ITEM");
        // The item is still in the table now, so the sum includes it and its stored discount is
        // subtracted: items of 10 and 5, deleting the second, give 15 - 5 = 10. The old value is
        // used because an edited but unsaved discount is not what the sum contains. When the
        // result is 0, the header's discount can be open for typing again.
        ConfiguraCampoDesconto(0, -(desconto.OldValue().IsNullOrEmpty() ? 0.0 : desconto.OldValue().AsFloat()), true);
    }
}

// Counts the rows left in the cache and acts once the last item is gone. It runs within
// q.Delete(), so in the button's deletion it comes before the item's own delete is applied, inside
// the same transaction block.
void TF_Nota_Entrada_Detalhe_Novo::Q_Item_EntradaAfterDelete(db::Dataset& d) {
    if (d.RecordCount() == 0) ExcluiTitulosDifal(Numero(MainTable->FieldByName("CODIGO_EMPRESA")), Chave());
}

}  // namespace korva
