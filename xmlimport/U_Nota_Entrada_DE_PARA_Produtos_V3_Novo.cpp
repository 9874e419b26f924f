// The mapping screen's frame: its panels and group boxes, its memory tables
// and their fields (the data model every part of the import reads), its
// queries, the registration with the register and the life cycle.
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_campos.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo_leituras.h"

#include <string>

#include "frame/U_KORVA.h"
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_Item_RegrasImposto.h"
#include "platform/report/dataset_source.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"

namespace korva {

// Set by the factory below once the new screen is fully created, and cleared by the destructor.
// Code that runs while the screen is being constructed therefore still finds the previous value
// here, often null.
TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo* F_Nota_Entrada_DE_PARA_Produtos_V3_Novo = nullptr;
// One value for the whole program rather than one per screen, so it outlives any single screen.
std::string TipoDocumentoXML;

namespace {

using db::FieldType;

using mapeamento_xml::Campo;
using mapeamento_xml::Formato;
using mapeamento_xml::Tabela;

// One-letter aliases keep the field lists below readable as tables. They are local to this file's
// unnamed namespace.
constexpr FieldType S = FieldType::String, F = FieldType::Float, I = FieldType::Integer, D = FieldType::DateTime;

// Each row is name, type and size. Only the text fields carry a size; the others give 0. The names
// are the keys used to find the fields, so a rename must reach each place that looks one up.
const Campo kCamposBO[] = {
    {"ID_BOLETIM_OCORRENCIA_DEV", F, 0}, {"DATA", D, 0}, {"SEQUENCIAL_PEDIDO", F, 0},
    {"DESC_RECEPCAO_FISICA", S, 3},      {"NF", F, 0},   {"TIPO_DEVOLUCAO", S, 8},
};

const Campo kCamposOcAnimais[] = {
    {"ID_NOTA_ENTRADA_ORD_COMP_GADO", F, 0}, {"SEQUENCIAL_NOTA_ENTRADA", F, 0}, {"ID_ORDEM_COMPRA_GADO", F, 0},
    {"PECUARISTA", S, 100}, {"PROPRIEDADE", S, 40}, {"VALOR_TOTAL", F, 0},
};

// The save's copy of the distribution holds the first eight fields.
constexpr int kCamposDistribuicaoAux = 8;

// The comma operator discards what the registration call returns and gives the constant the value
// true, so the call runs during static initialisation, with nobody calling it. The order between
// source files is not fixed then, so the register has to be usable before its own file's globals
// are set up.
[[maybe_unused]] const bool registrado = (RegistraTelaImportacaoXml([](ui::Component* owner) -> TelaImportacaoXml* {
                                              // The lambda both stores the global pointer and
                                              // returns the same object, so the register and code
                                              // using the global work on one screen. A second
                                              // creation moves the global to the newer screen.
                                              F_Nota_Entrada_DE_PARA_Produtos_V3_Novo =
                                                  ui::Create<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo>(owner);
                                              return F_Nota_Entrada_DE_PARA_Produtos_V3_Novo;
                                          }),
                                          true);

}  // namespace

// Builds the whole screen in code, data first and visuals after: tables with their data sources,
// then queries, then panels, groups and the grid, and the link events last.
TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo(ui::Component* owner)
    : TF_DetailGrid5(owner) {
    Name = "F_Nota_Entrada_DE_PARA_Produtos_V3_Novo";
    Caption = "Importação de XML CTe 3.00 e NFe 4.00";
    SetBounds(0, 0, 1280, 760);
    BorderIcons = ui::biSystemMenu | ui::biMinimize | ui::biMaximize;
    B_Novo->Caption = "&Imprimir Divergencias";
    B_Novo->Visible = false;
    // The hidden button's report is still reached by its menu item's Insert key.
    Novo1->OnClick = [this](ui::Component*) { B_NovoClick(B_Novo); };
    B_Grava->Caption = "&Importar";

    // Keep the tables and queries ahead of the visual parts. The data sources that the grid views
    // display are created in these two calls and are null pointers before them.
    CriaTabelasMemoria();
    CriaConsultas();
    CriaPainelDados();
    CriaGruposOpcionais();
    CriaAreaCliente();
    CriaGradeMapeamento();
    LigaEventosVinculos();
}

TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::~TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo() {
    // Called directly so the cleanup happens on this path too. A repeated call does no harm,
    // because resetting an empty pointer does nothing and the viewer is tested first.
    FormDestroy();
    // The views refer to the data sources: detach them before both go.
    for (ui::GridTableView* v : std::initializer_list<ui::GridTableView*>{
             cxGrid1DBBandedTableView1, view_Titulos, view_Distribuicao, cxGridDBTableView1, view_OC,
             view_BoletimOcorrencia, view_OrdCompAnimais})
        if (v) v->DataSource = nullptr;
    // The comparison matters when two screens overlap: destroying the older one must not wipe the
    // pointer that already names the newer one.
    if (F_Nota_Entrada_DE_PARA_Produtos_V3_Novo == this) F_Nota_Entrada_DE_PARA_Produtos_V3_Novo = nullptr;
}

// Creates the in-memory tables, opens those with a known field list, and then wraps the displayed
// ones in data sources.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::CriaTabelasMemoria() {
    RxMemoryData = Tabela("RxMemoryData", mapeamento_xml::CamposMapeamento());
    RxMemoryDataAux = std::make_unique<db::MemTable>();
    RxMemoryDataAux->Name = "RxMemoryDataAux";
    // The auxiliary table is built field by field because it differs from the main one: two fields
    // are left out and DescricaoProdutoPara is 40 characters wide. Code copying rows between the
    // two cannot assume equal columns or widths. A field added to CamposMapeamento appears in both
    // tables by itself.
    for (const Campo& c : mapeamento_xml::CamposMapeamento()) {
        const std::string nome = c.nome;
        if (nome == "AgruparMaterial" || nome == "NotaRemessa") continue;
        RxMemoryDataAux->FieldDefs.Add(nome, c.tipo, nome == "DescricaoProdutoPara" ? 40 : c.tamanho);
    }
    RxMTitulos = Tabela("RxMTitulos", mapeamento_xml::CamposTitulos());
    RxMemoryDocRelacionados = Tabela("RxMemoryDocRelacionados", mapeamento_xml::CamposDocRelacionados());
    RxMDistribuicaoCusto = Tabela("RxMDistribuicaoCusto", mapeamento_xml::CamposDistribuicao());
    // The count takes fields from the front of CamposDistribuicao, so their order there matters: a
    // field inserted among the first eight pushes the present eighth out of this table.
    RxMDistribuicaoCustoAux = Tabela("RxMDistribuicaoCustoAux", mapeamento_xml::CamposDistribuicao(), kCamposDistribuicaoAux);
    RxMemoryOrdemCompra = Tabela("RxMemoryOrdemCompra", mapeamento_xml::CamposOrdemCompra());
    RxMemoryBO = Tabela("RxMemoryBO", kCamposBO);
    RxMemoryOcAnimais = Tabela("RxMemoryOcAnimais", kCamposOcAnimais);
    // The IBS/CBS tables get their fields from the readers.
    MemIBSCBS = std::make_unique<db::MemTable>();
    // These three have no fields yet, so AbreTabelasMemoria leaves them out and they stay closed
    // at this point.
    MemIBSCBS->Name = "MemIBSCBS";
    memIBSTotal = std::make_unique<db::MemTable>();
    memIBSTotal->Name = "memIBSTotal";
    MemIBSCBS_Cte = std::make_unique<db::MemTable>();
    MemIBSCBS_Cte->Name = "MemIBSCBS_Cte";

    // The fixed list of the withheld ICMS-ST forms.
    Q_FormatoST = std::make_unique<db::MemTable>();
    Q_FormatoST->Name = "Q_FormatoST";
    // The order of these three definitions is the order in which AbreFormatoST passes its values,
    // since AppendRecord goes by position. Change both together.
    Q_FormatoST->FieldDefs.Add("ID", F);
    Q_FormatoST->FieldDefs.Add("DESCRICAO", S, 60);
    Q_FormatoST->FieldDefs.Add("ORDEM", I);

    AbreTabelasMemoria();
    // The data sources hold plain pointers and own nothing, so replacing a table object later
    // would leave its source pointing at freed memory. The two Aux tables get no source here.
    DS_RxMemoryData = std::make_unique<db::DataSource>(RxMemoryData.get());
    DS_RxMTitulos = std::make_unique<db::DataSource>(RxMTitulos.get());
    DS_RxMemoryDocRelacionados = std::make_unique<db::DataSource>(RxMemoryDocRelacionados.get());
    DS_RxMDistribuicaoCusto = std::make_unique<db::DataSource>(RxMDistribuicaoCusto.get());
    DS_RxMemoryOrdemCompra = std::make_unique<db::DataSource>(RxMemoryOrdemCompra.get());
    DS_RxMemoryBO = std::make_unique<db::DataSource>(RxMemoryBO.get());
    DS_RxMemoryOcAnimais = std::make_unique<db::DataSource>(RxMemoryOcAnimais.get());
}

// Opens the nine tables that have fixed fields, then puts formats and handlers on their fields.
// Tables already open keep their rows, because only inactive ones are created; after FormClose has
// closed them, a call opens them again.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AbreTabelasMemoria() {
    for (db::MemTable* t : {RxMemoryData.get(), RxMemoryDataAux.get(), RxMTitulos.get(), RxMemoryDocRelacionados.get(),
                            RxMDistribuicaoCusto.get(), RxMDistribuicaoCustoAux.get(), RxMemoryOrdemCompra.get(),
                            RxMemoryBO.get(), RxMemoryOcAnimais.get()})
        if (!t->Active()) t->CreateDataSet();
    for (const char* c : {"ProdutoQtde"}) Formato(*RxMemoryData, c, "#,###,##0.00");
    for (const char* c : {"ProdutoUnitario", "ProdutoValor", "ProdutoValorLiquido"})
        Formato(*RxMemoryData, c, "###,###,###,##0.00");
    for (const char* c : {"QuantidadeCompra", "QuantidadeConvertida"}) Formato(*RxMemoryData, c, "#,0.000");
    Formato(*RxMTitulos, "Valor", "###,###,###,##0.00");
    Formato(*RxMTitulos, "DataVencimento", "dd/mm/yyyy");
    Formato(*RxMDistribuicaoCusto, "Valor", "###,###,###,##0.00");
    for (const char* c : {"VALOR_DISTRIBUIDO", "A_DISTRIBUIR", "VALOR_DESPESA", "QUANTIDADE_OS_MANUTENCAO"})
        Formato(*RxMDistribuicaoCusto, c, ",0.00");
    // Handlers and formats belong to the field objects, so this has to come after the loop that
    // opens the tables.
    LigaEventosCampos();
    // The check hangs on the field and not on a grid editor, so it also covers values set by code,
    // as AcrescentaTitulo does.
    RxMTitulos->FieldByName("Fornecedor").OnValidate = [this](db::Field& f) { RxMTitulosFornecedorValidate(f); };
    // "Observação" says which rows are the supplier's advances.
    RxMTitulos->FieldByName("Adiantamento").OnChange = [this](db::Field& f) {
        // The description follows the flag: 1 writes "Adiantamento", any other value blanks it.
        // Set the flag and leave the text to this handler, or the two can disagree.
        RxMTitulos->FieldByName("AdiantamentoDescricao").SetAsString(f.AsInteger() == 1 ? "Adiantamento" : "");
    };
    // Defaults for each new row. AcrescentaTitulo then overwrites Sequencial with its caller's
    // value but does not touch Adiantamento, so its rows count as ordinary titles unless the
    // screen sets the flag to 1 before the post.
    RxMTitulos->OnNewRecord = [](db::Dataset& t) {
        t.FieldByName("Adiantamento").SetAsInteger(0);
        t.FieldByName("Sequencial").SetAsInteger(0);
    };
    // Only the reduction a clerk types is checked against the row's own ICMS
    // situation; the document's pRedBC and a rule's reduction are written as they are.
    RxMemoryData->FieldByName("ReducaoIcms").OnSetText = [this](db::Field& f, const std::string& texto) {
        // Runs before the field is touched, on the text as typed. Its result is not used, so only
        // an exception can stop the value; the field then keeps what it had.
        cxGrid1DBBandedTableView1ReducaoIcmsPropertiesValidate(texto);
        const std::string t = rtl::Trim(texto);
        // Blank input becomes null, not 0, which keeps "no reduction given" apart from a typed
        // reduction of zero.
        if (t.empty())
            f.Clear();
        else
            f.SetAsFloat(rtl::StrToFloat(t));
    };
}

// Refills the fixed list from nothing. Closing and recreating the table first means that a second
// call does not double the rows.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AbreFormatoST() {
    Q_FormatoST->Close();
    Q_FormatoST->CreateDataSet();
    // The row with a null ID is the empty choice; its ORDEM of 0 places it ahead of the two real
    // forms.
    Q_FormatoST->AppendRecord({rtl::Null(), rtl::Variant(std::string()), rtl::Variant(0)});
    Q_FormatoST->AppendRecord({rtl::Variant(1.0), rtl::Variant(std::string("ICMS Retido por ST")), rtl::Variant(1)});
    Q_FormatoST->AppendRecord(
        {rtl::Variant(2.0), rtl::Variant(std::string("ICMS/ST Apurado no Momento da Entrada no Estabelecimento")),
         rtl::Variant(2)});
    Q_FormatoST->SortOnFields("ORDEM");
    Q_FormatoST->First();
}

// Creates the queries and gives most of them their SQL, but opens none. Parameters have to be
// filled before each Open, as EsvaziaLeitura does for Q_ParametrosMateriais.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::CriaConsultas() {
    q_CategoriaEntrada = CriaConsulta(this, "q_CategoriaEntrada");
    q_CategoriaEntrada->SQL.SetText(
        "SELECT C.* FROM KORVA_MAT.CATEGORIA_NOTA_ENTRADA C\n"
        " WHERE C.SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA");
    Q_MaterialFornecedor = CriaConsulta(this, "Q_MaterialFornecedor");
    Q_MaterialFornecedor->SQL.SetText(mapeamento_xml::SQLMaterialFornecedor());
    Q_NatOperacao = CriaConsulta(this, "Q_NatOperacao");
    // The CFOP, ICMS and IPI translations share one SQL builder and differ only in the code asked
    // for. PIS/COFINS is written out below because it also brings default rates.
    Q_NatOperacao->SQL.SetText(mapeamento_xml::SQLDePara(mapeamento_xml::DeParaCodigo::Cfop));
    Q_STIcmsPara = CriaConsulta(this, "Q_STIcmsPara");
    Q_STIcmsPara->SQL.SetText(mapeamento_xml::SQLDePara(mapeamento_xml::DeParaCodigo::Icms));
    Q_IPIPara = CriaConsulta(this, "Q_IPIPara");
    Q_IPIPara->SQL.SetText(mapeamento_xml::SQLDePara(mapeamento_xml::DeParaCodigo::Ipi));
    Q_PISCofinsPara = CriaConsulta(this, "Q_PISCofinsPara");
    // A null incidence, or no company row, counts as 1 and gives the non-cumulative rates; any
    // other value gives the cumulative ones. The left joins keep the translated code even when no
    // tax situation matches, with null rates. TO_NUMBER lets "01" match "1", but a code that is
    // not numeric makes Oracle raise an error.
    Q_PISCofinsPara->SQL.SetText(
        "SELECT D.CODIGO_ST_PIS_COFINS_PARA,\n"
        "       CASE WHEN NVL(E.INCIDENCIA_TRIB_PIS_COFINS, 1) = 1 THEN S.ALIQ_PIS_NAO_CUMULATIVO\n"
        "            ELSE S.ALIQ_PIS_CUMULATIVO END ALIQ_PIS_DEFAULT,\n"
        "       CASE WHEN NVL(E.INCIDENCIA_TRIB_PIS_COFINS, 1) = 1 THEN S.ALIQ_COFINS_NAO_CUMULATIVO\n"
        "            ELSE S.ALIQ_COFINS_CUMULATIVO END ALIQ_COFINS_DEFAULT\n"
        "  FROM KORVA_MAT.DEPARA_ST_PIS_COFINS D\n"
        "  LEFT JOIN KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS S\n"
        "         ON TO_NUMBER(S.CODIGO_SITUACAO_TRIBUTARIA) = TO_NUMBER(D.CODIGO_ST_PIS_COFINS_PARA)\n"
        "  LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
        " WHERE D.CODIGO_ST_PIS_COFINS_DE = :DE AND D.SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA");
    Q_UltimoLancamento = CriaConsulta(this, "Q_UltimoLancamento");
    // The sort sits in the inner select because Oracle numbers rows before ordering them; ROWNUM
    // beside the ORDER BY would pick an arbitrary row. For two notes entered on the same date, the
    // higher sequence number wins. With no earlier entry the result is empty.
    Q_UltimoLancamento->SQL.SetText(
        "SELECT * FROM (SELECT I.SITUACAO_TRIBUTARIA_IPI FROM KORVA_MAT.ITEM_ENTRADA I\n"
        "                 JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA\n"
        "                WHERE I.CODIGO_MATERIAL = :MATERIAL AND I.CODIGO_NATUREZA_OPERACAO = :CFOP\n"
        "                  AND N.CODIGO_FORNECEDOR = :FORNECEDOR\n"
        "                ORDER BY N.DATA_ENTRADA DESC, N.SEQUENCIAL_NOTA_ENTRADA DESC)\n"
        " WHERE ROWNUM = 1");
    // These three receive no SQL here, so their text must be set before they are opened.
    Q_Almoxarifado = CriaConsulta(this, "Q_Almoxarifado");
    Q_ContaContabil = CriaConsulta(this, "Q_ContaContabil");
    Q_RateioCusto = CriaConsulta(this, "Q_RateioCusto");

    Q_ParametrosMateriais = CriaConsulta(this, "Q_ParametrosMateriais");
    Q_ParametrosMateriais->SQL.SetText(
        "SELECT CODIGO_TIPO_LIGACAO, CODIGO_GRUPO_TENSAO\n"
        "  FROM KORVA_MAT.PARAMETRO_MATERIAIS\n"
        " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");

    // Lists the supplier's advance and contract titles that still have a balance. The supplier
    // matches by its own tax number, by a shared head office, as the head office or as one of its
    // branches. The company side is just as wide: the company itself, its branches, its parents
    // and the parents' other branches.
    Q_Titulo_Adiantamento = CriaConsulta(this, "Q_Titulo_Adiantamento");
    DS_Titulo_Adiantamento = std::make_unique<db::DataSource>(Q_Titulo_Adiantamento);
    // VALOR_ABERTO is the value less payments, compensations and refunds, nulls counting as 0:
    // 1000 with 300, 200 and 100 leaves 400. The outer select exists because a column alias cannot
    // be filtered at its own level. Titles listed in CLAUSULA_IN under CHAVE 1 are left out, so
    // that list must be filled before opening. Its IS NOT NULL test is essential: one null inside
    // NOT IN would make the query return nothing.
    Q_Titulo_Adiantamento->SQL.SetText(
        "SELECT /*PRG 1766*/ X.*\n"
        "  FROM (SELECT TP.SEQUENCIAL_TITULO_PAGAR, TP.DATA_EMISSAO, TP.NUMERO_TITULO, TP.DATA_VENCIMENTO, TP.VALOR,\n"
        "               TP.VALOR - (NVL((SELECT SUM(VN.VALOR_PAGO) FROM KORVA_MAT.VENCIMENTOS_NOTA VN\n"
        "                                 WHERE VN.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR), 0)\n"
        "                          + NVL(KORVA_FIN.PKG_TITULO_PAGAR.ValorCompensacaoAdiantamento(TP.SEQUENCIAL_TITULO_PAGAR), 0)\n"
        "                          + NVL(KORVA_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO(AF.SEQUENCIAL_ADIANTAMENTO), 0)) VALOR_ABERTO,\n"
        "               NVL((SELECT SUM(KORVA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(AR.SEQUENCIAL_TITULO_RECEBER))\n"
        "                      FROM KORVA_FIN.ADIANTAMENTO_RESARCIMENTO AR\n"
        "                     WHERE AR.SEQUENCIAL_ADIANTAMENTO = AF.SEQUENCIAL_ADIANTAMENTO), 0) RESSARCIMENTO_ABERTO,\n"
        "               TP.DATA_BAIXA,\n"
        "               DECODE(TP.ORIGEM, 'M', 'Materiais', 'T', 'Contratos', 'A', 'Adiantamento', 'D', 'Diversos',\n"
        "                      'P', 'Previsões') DESCRICAO_ORIGEM,\n"
        "               F.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR,\n"
        "               CASE WHEN TP.SITUACAO_APROVACAO = 'A' THEN 1 ELSE 0 END SITUACAO_APROVACAO,\n"
        "               CASE WHEN NVL(AF.ANO_ORDEM_COMPRA, 0) <> 0 AND NVL(AF.NUMERO_ORDEM_COMPRA, 0) <> 0\n"
        "                    THEN AF.ANO_ORDEM_COMPRA || '/' || AF.NUMERO_ORDEM_COMPRA END OC,\n"
        "               AF.ANO_ORDEM_COMPRA, AF.NUMERO_ORDEM_COMPRA\n"
        "          FROM KORVA_FIN.TITULO_PAGAR TP\n"
        "          JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = TP.CODIGO_FORNECEDOR\n"
        "          LEFT JOIN KORVA_FIN.ADIANTAMENTO_FORNECEDOR AF ON AF.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR\n"
        "         WHERE TP.ORIGEM IN ('A', 'T')\n"
        "           AND TP.SEQUENCIAL_TITULO_PAGAR NOT IN (SELECT CI.NUMERO FROM KORVA.CLAUSULA_IN CI\n"
        "                                                   WHERE CI.CHAVE = 1 AND CI.NUMERO IS NOT NULL)\n"
        "           AND (KORVA.SO_NUMERO(F.CGC) = KORVA.SO_NUMERO(:CGC_FORNECEDOR)\n"
        "                OR F.CGC_MATRIZ = (SELECT M.CGC_MATRIZ FROM KORVA_MAT.FORNECEDOR M\n"
        "                                    WHERE KORVA.SO_NUMERO(M.CGC) = KORVA.SO_NUMERO(:CGC_FORNECEDOR) AND ROWNUM = 1)\n"
        "                OR F.CGC = (SELECT M.CGC_MATRIZ FROM KORVA_MAT.FORNECEDOR M\n"
        "                             WHERE KORVA.SO_NUMERO(M.CGC) = KORVA.SO_NUMERO(:CGC_FORNECEDOR) AND ROWNUM = 1)\n"
        "                OR KORVA.SO_NUMERO(F.CGC_MATRIZ) = KORVA.SO_NUMERO(:CGC_FORNECEDOR))\n"
        "           AND ((NOT EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA VN\n"
        "                              WHERE VN.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR)\n"
        "                 AND TP.SEQUENCIAL_NOTA_ENTRADA IS NULL)\n"
        "                OR TP.VALOR > NVL((SELECT SUM(VN.VALOR_PAGO) FROM KORVA_MAT.VENCIMENTOS_NOTA VN\n"
        "                                    WHERE VN.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR), 0)\n"
        "                             + NVL(KORVA_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO(AF.SEQUENCIAL_ADIANTAMENTO), 0))\n"
        "           AND (TP.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
        "                OR TP.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA_FILIAL FROM KORVA_FIS.FILIAL FI\n"
        "                                          WHERE FI.CODIGO_EMPRESA = :CODIGO_EMPRESA)\n"
        "                OR TP.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL FI\n"
        "                                          WHERE FI.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA)\n"
        "                OR TP.CODIGO_EMPRESA IN (SELECT FO.CODIGO_EMPRESA_FILIAL FROM KORVA_FIS.FILIAL FO\n"
        "                                          WHERE FO.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL FI\n"
        "                                                                       WHERE FI.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA)))) X\n"
        " WHERE X.VALOR_ABERTO > 0\n"
        " ORDER BY X.ANO_ORDEM_COMPRA, X.NUMERO_ORDEM_COMPRA, X.SEQUENCIAL_TITULO_PAGAR");

    Q_VerificaTransportadora = CriaConsulta(this, "Q_VerificaTransportadora");
    Q_VerificaTransportadora->SQL.SetText(mapeamento_xml::SQLRegrasTransportadora());

    Q_BuscaNotaEntradaSaida = CriaConsulta(this, "Q_BuscaNotaEntradaSaida");
    // Looks an access key up among entry notes, outgoing notes and cattle producers' notes, in
    // that order of ORIGEM. SEQUENCIAL_NOTA carries the key of a different table in each branch,
    // so read it together with ORIGEM. UNION ALL matches columns by position and takes names from
    // the first select; a new column must go into all three at the same place. A producer's note
    // drops out once an entry note's documents list its key.
    Q_BuscaNotaEntradaSaida->SQL.SetText(
        "SELECT * FROM (\n"
        "SELECT 1 ORIGEM, 'E' TIPO, 'Entrada' TIPO_DOC, N.SEQUENCIAL_NOTA_ENTRADA SEQUENCIAL_NOTA, N.ESPECIE, N.SERIE,\n"
        "       N.NOTA_ENTRADA DOCUMENTO, N.DATA_EMISSAO, N.VALOR_TOTAL,\n"
        "       NVL(MD.CODIGO_MODELO_DOCUMENTO, MDC.CODIGO_MODELO_DOCUMENTO) CODIGO_MODELO_DOCUMENTO,\n"
        "       N.CHAVE_ACESSO_NFE, N.SITUACAO\n"
        "  FROM KORVA_MAT.NOTA_ENTRADA N\n"
        "  LEFT JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA\n"
        "  LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD MD ON MD.ID_MODELO_DOCUMENTO_EFD = N.ID_MODELO_DOCUMENTO_EFD\n"
        "  LEFT JOIN KORVA_FIS.MODELO_DOCUMENTO_EFD MDC ON MDC.ID_MODELO_DOCUMENTO_EFD = C.ID_MODELO_DOCUMENTO_EFD\n"
        " WHERE N.CHAVE_ACESSO_NFE = :chave_acesso AND N.CODIGO_EMPRESA = :codigo_empresa\n"
        "UNION ALL\n"
        "SELECT 2, 'S', 'Saida', S.SEQUENCIAL_NOTA_SAIDA, S.ESPECIE, S.SERIE, S.NOTA_SAIDA, S.DATA_SAIDA, S.VALOR_TOTAL,\n"
        "       '55', NF.CHAVE_ACESSO, S.SITUACAO\n"
        "  FROM KORVA_MAT.NOTA_SAIDA S\n"
        "  JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = S.ID_NOTA_FISCAL\n"
        " WHERE NF.CHAVE_ACESSO = :chave_acesso AND S.CODIGO_EMPRESA = :codigo_empresa\n"
        "UNION ALL\n"
        "SELECT 3, 'E', 'Entrada', NFP.ID_NOTA_FISCAL_PRODUTOR, 'NFe', NFP.SERIE, NFP.NUMERO, NFP.DATA_EMISSAO,\n"
        "       NFP.VALOR_TOTAL, '55', NFP.CHAVE_ACESSO, NULL\n"
        "  FROM KORVA_PEC.NOTA_FISCAL_PRODUTOR NFP\n"
        "  JOIN KORVA_PEC.RECEBIMENTO_GADO RG ON RG.ID_RECEBIMENTO_GADO = NFP.ID_RECEBIMENTO_GADO\n"
        "  JOIN KORVA_PEC.ORDEM_COMPRA_GADO OC ON OC.ID_ORDEM_COMPRA_GADO = RG.ID_ORDEM_COMPRA_GADO\n"
        " WHERE NFP.CHAVE_ACESSO = :chave_acesso AND OC.TIPO_FRETE = 'C' AND OC.CODIGO_EMPRESA = :codigo_empresa\n"
        "   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS D WHERE D.CHAVE_ACESSO = NFP.CHAVE_ACESSO)\n"
        ") X ORDER BY X.ORIGEM");

    Divergencias = std::make_unique<RelatorioDivergenciaXml>(this);
    // A borrowed shortcut to the report's own query; it is valid only while Divergencias exists.
    Q_Divergencia = Divergencias->Q_Divergencia;
}

// ---------------------------------------------------------------- life cycle

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::FormCreate(ui::Component* Sender) {
    TF_DetailGrid5::FormCreate(Sender);
    // Starting state of the flags. With vImportacaoMultiCte false, Pergunta really asks the user;
    // a batch has to switch it on after this point.
    Confere = false;
    ExisteRegraCTE = false;
    ExisteRegraNFE = false;
    vImportacaoMultiCte = false;
    // Created here and released in FormDestroy, so the list is usable only between the two.
    CamposIBSCBS = std::make_unique<std::vector<std::string>>();
    CriaVisualizadorRegras();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::FormShow(ui::Component* Sender) {
    TF_DetailGrid5::FormShow(Sender);
    // Hides bands 8 to 11, stopping early if the grid has fewer: with 10 bands only 8 and 9 are
    // touched.
    for (int banda = 8; banda <= 11 && banda < cxGrid1DBBandedTableView1->BandCount(); ++banda)
        cxGrid1DBBandedTableView1->Bands(banda).Visible = false;
    cxGrid1DBBandedTableView1->Refresh();
    HabilitaDesabilitaImpostoEntradaAutomatico();
    CarregaDadosNotaFiscal();
    // Reset after the load, so each showing starts with both panels hidden and the category at 0,
    // whatever the load left in them.
    pnlDocRefNaoEncontrado->Visible = false;
    pnlDocRefNaoEncontradoSaida->Visible = false;
    vCategoriaServico = 0;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::FormClose(ui::Component* Sender, ui::CloseAction& Action) {
    // The register releases the screen when its modal run ends.
    TF_DetailGrid5::FormClose(Sender, Action);
    // The base class may refuse the close by setting caNone. The screen then stays in use, so its
    // queries and tables must remain open with their rows.
    if (Action == ui::CloseAction::caNone) return;
    FechaConsultas(this);
    // The closed tables remain as objects, and the data sources still point at them; only the
    // destructor path gets rid of them.
    for (db::Dataset* t : std::initializer_list<db::Dataset*>{
             RxMDistribuicaoCusto.get(), RxMDistribuicaoCustoAux.get(), RxMemoryBO.get(), RxMemoryData.get(),
             RxMemoryDataAux.get(), RxMemoryDocRelacionados.get(), RxMemoryOrdemCompra.get(), RxMemoryOcAnimais.get(),
             RxMTitulos.get(), Q_FormatoST.get()})
        t->Close();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::FormDestroy() {
    CamposIBSCBS.reset();
    // Clear the shared pointer before the viewer is destroyed, and only if it names this screen's
    // viewer; one belonging to another form stays as it is.
    if (visualizadorRegras_ && F_Nota_Entrada_Detalhe_Item_RegrasImposto == visualizadorRegras_.get())
        F_Nota_Entrada_Detalhe_Item_RegrasImposto = nullptr;
    visualizadorRegras_.reset();
}

// Stores the text without parsing it. Both parsed documents are emptied first, so results of the
// previous XML cannot be mixed with the new text.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::CarregaXML(const std::string& Texto) {
    DocXML_ = xml::Document();
    DocXMLCTe_ = xml::Document();
    TextoXML = Texto;
}

// Issue date first, entry date second. Both have the same type, so the compiler will not notice
// swapped arguments. Nothing is checked here; ConfereDatasCategoria tests the fields for missing
// and future dates.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::DefineDatas(rtl::TDateTime Emissao, rtl::TDateTime Entrada) {
    edt_DataEmi->Date = Emissao;
    edt_Data->Date = Entrada;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::DefineCategoria(const std::string& Categoria) {
    // Taken as text and not checked here. ConfereDatasCategoria later refuses it if it does not
    // convert to a number other than 0.
    edt_CategoriaEntrada->Text = Categoria;
}

ui::ModalResult TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::Pergunta(const std::string& Texto) {
    // The batch has nobody to answer: it takes nothing it was not given.
    if (vImportacaoMultiCte) return ui::mrNo;
    return ui::MessageDlg(Texto, ui::MsgDlgType::mtConfirmation, ui::mbYesNo);
}

}  // namespace korva
