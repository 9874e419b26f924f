// The earlier screens' mapping grid as its fields are written — by the clerk
// in a cell, a lookup button or the mapping search alike: the own CFOP and
// tax codes checked against the company's tables, the rate columns locked by
// the taxation type of a CT-e's codes, the row completed from its own
// material (steered by the listed purchase orders), the conversion factor
// with the quantities it gives, and the checks the save calls per item.
#include <functional>
#include <string>
#include <vector>

#include "xmlimport/legacy/U_Mapeamento_XML_Anterior.h"

#include "frame/U_Funcoes.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Contas_Empenho.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "invoice/U_Nota_Entrada_Ordem_Consultas.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "xmlimport/U_Dados_XML_Novo.h"

namespace korva {

namespace {

using mapeamento_xml::Parametros;
using mapeamento_xml::Recusa;
using mapeamento_xml::RecusaAviso;

// A null field and one of blanks both come back as the empty string, so callers test a single case
// for "not filled".
std::string Valor(const db::Field& f) { return f.IsNull() ? std::string() : rtl::Trim(f.AsString()); }

// Reads a field of the current row without demanding anything of the caller: a closed or empty
// dataset, or a field it does not have, gives the empty string just as a null does.
std::string Texto(db::Dataset& d, const char* campo) {
    db::Field* f = d.Active() && !d.IsEmpty() ? d.FindField(campo) : nullptr;
    return f ? Valor(*f) : std::string();
}

// The first row of a statement with its binds.
struct Consulta {
    // The statement is opened in the constructor, so a Consulta is ready to read as soon as it
    // exists. The indexer reads whatever row the cursor is on, which is why loops that move q can
    // go on using c["FIELD"].
    db::Query q{"Data_Base"};
    Consulta(const std::string& sql, const Parametros& binds) {
        q.SQL.SetText(sql);
        // Binds go in by name, so a statement may repeat a parameter and still needs one entry for
        // it here. A bind whose name is not in the statement does not belong in the list.
        for (const auto& [nome, valor] : binds) q.ParamByName(nome).SetValue(valor);
        q.Open();
    }
    // Has to be asked before the indexer is used for a value, since a statement that found nothing
    // has no row to read.
    bool Vazia() const { return q.IsEmpty(); }
    rtl::Variant operator[](const char* campo) { return q.FieldByName(campo).Value(); }
};

// A CFOP read as a number, by its first digit; '\0' for none.
char PrimeiroDigito(const std::string& cfop) {
    // The text goes through a number first, so "5102" gives '5' and leading zeros do not count.
    // Zero, a negative value or empty text gives '\0', which callers treat as "no rule" or "no
    // match".
    const double n = ConverteTextoValor(cfop, 0);
    return n > 0 ? rtl::FormatFloat("0", n)[0] : '\0';
}

// Opens the row for writing from browse state alone. A row already in edit or insert is left as it
// is, so values pending in it are not disturbed.
void Edita(db::Dataset& d) {
    if (d.State() == db::dsBrowse) d.Edit();
}

// Type "1" is the one that leaves the rate open for typing. A code with no row in the table counts
// as not taxed.
bool TipoTributado(Consulta& c) { return !c.Vazia() && rtl::Trim(c["CODIGO_TIPO_TRIBUTACAO"].AsString()) == "1"; }

}  // namespace

// Ties each field, button and grid column to its handler. What stands above the Intermediaria()
// return serves both generations; the rate locks, the refill of all rows and the cost distribution
// below it belong to the intermediate one. It has to run once the datasets have their fields and
// the grid its columns, because both are looked up by name here.
void TF_Mapeamento_XML_Anterior::LigaEventosCampos() {
    db::MemTable& d = *RxMemoryData;
    // OnValidate handlers refuse a value by raising, while OnChange handlers carry its
    // consequences to other fields. Code that assigns one of these fields sets off both, just as
    // typing does.
    d.FieldByName("CfopPara").OnValidate = [this](db::Field& f) { RxMemoryDataCfopParaValidate(f); };
    d.FieldByName("IcmsPara").OnValidate = [this](db::Field& f) { RxMemoryDataIcmsParaValidate(f); };
    d.FieldByName("IpiPara").OnValidate = [this](db::Field& f) { RxMemoryDataIpiParaValidate(f); };
    d.FieldByName("CofinsPara").OnValidate = [this](db::Field& f) { RxMemoryDataCofinsParaValidate(f); };
    d.FieldByName("IpiPara").OnChange = [this](db::Field& f) { RxMemoryDataIpiParaChange(f); };
    d.FieldByName("FatorConversao").OnChange = [this](db::Field&) { RxMemoryDataFatorConversaoChange(); };
    d.FieldByName("ProdutoPara").OnValidate = [this](db::Field& f) { RxMemoryDataProdutoParaValidate(f); };
    d.FieldByName("ProdutoPara").OnChange = [this](db::Field&) { rxmDataProdutoChange(); };
    B_LimpaOC->OnClick = [this](ui::Component* s) { B_LimpaOCClick(s); };
    B_OrdemCompra->OnClick = [this](ui::Component* s) { B_OrdemCompraClick(s); };
    // The action is captured by copy, because the handler is called long after this method and its
    // local lambda are gone.
    auto botao = [this](const char* campo, std::function<void()> acao) {
        cxGrid1DBBandedTableView1->ColumnByFieldName(campo)->Properties.OnButtonClick =
            [acao](ui::Component*, int) { acao(); };
    };
    botao("ProdutoPara", [this] { cxGrid1DBBandedTableView1Column2PropertiesButtonClick(cxGrid1, 0); });
    // The number is the case that abrePesquisaColuna looks up, and the name is the field that
    // receives the chosen code. The two have to agree, or a code from one table lands in another
    // column.
    botao("CfopPara", [this] { ParaPropertiesButtonClick(1, "CfopPara"); });
    botao("IcmsPara", [this] { ParaPropertiesButtonClick(2, "IcmsPara"); });
    botao("IpiPara", [this] { ParaPropertiesButtonClick(3, "IpiPara"); });
    botao("CofinsPara", [this] { ParaPropertiesButtonClick(4, "CofinsPara"); });
    botao("CodigoAlmoxarifado", [this] { cxGrid1DBBandedTableView1CodigoAlmoxarifadoPropertiesButtonClick(cxGrid1, 0); });
    botao("UnidadeMaterial", [this] { cxGrid1DBBandedTableView1UnidadeMaterialPropertiesButtonClick(cxGrid1, 0); });
    cxGrid1->OnKeyDown = [this](ui::Component*, ui::Word& key, ui::ShiftState) { cxGrid1DBBandedTableView1EditKeyDown(key); };
    // The first generation stops here, so its tax codes are still checked but do not lock or clear
    // rate columns.
    if (!Intermediaria()) return;
    // Typed by the clerk, a material refills every row.
    cxGrid1DBBandedTableView1->ColumnByFieldName("ProdutoPara")->Properties.OnEditValueChanged =
        [this](ui::Component*) {
            cxGrid1DBBandedTableView1ProdutoParaPropertiesValidate(Texto(*RxMemoryData, "ProdutoPara"));
        };
    d.FieldByName("IcmsPara").OnChange = [this](db::Field& f) { RxMemoryDataIcmsParaChange(f); };
    d.FieldByName("CofinsPara").OnChange = [this](db::Field& f) { RxMemoryDataCofinsParaChange(f); };
    // A new row starts with rates of zero instead of null, so the rate columns show a figure
    // before any tax code is chosen.
    d.OnNewRecord = [](db::Dataset& t) {
        for (const char* c : {"AliquotaIPI", "AliquotaPis", "AliquotaCofins", "AliquotaIcms", "AliquotaIcmsST"})
            t.FieldByName(c).SetAsFloat(0);
    };
    for (const char* c : {"AliquotaIcms", "AliquotaIPI", "AliquotaPis", "AliquotaCofins"})
        d.FieldByName(c).DisplayFormat = ",00.00";
    // Moving to another item changes which distribution rows are shown, so the panel follows the
    // cursor.
    d.AfterScroll = [this](db::Dataset&) { RxMemoryDataAfterScroll(); };
    db::MemTable& t = *RxMDistribuicaoCusto;
    // The code fields look up their own descriptions and refuse unknown codes, for rows typed by
    // the clerk and for those written by InserePartesOrdens alike.
    t.FieldByName("CodigoContaContabil").OnChange = [this](db::Field& f) {
        RxMDistribuicaoCustoCodigoContaContabilChange(f);
    };
    t.FieldByName("CodigoObjetoCusto").OnChange = [this](db::Field& f) { RxMDistribuicaoCustoCodigoObjetoCustoChange(f); };
    t.BeforePost = [this](db::Dataset& x) { RxMDistribuicaoCustoBeforePost(x); };
    t.FieldByName("Valor").DisplayFormat = ",0.00";
    // The clerk types the codes and the value; the descriptions follow the codes.
    for (const char* c : {"CodigoContaContabil", "CodigoObjetoCusto", "Valor"})
        view_Distribuicao->ColumnByFieldName(c)->Editing = true;
    // These two buttons may be absent from the form, hence the tests before they are tied.
    if (BIncluirDistribuicao) BIncluirDistribuicao->OnClick = [this](ui::Component* s) { BIncluirDistribuicaoClick(s); };
    if (BExcluirDistribuicao) BExcluirDistribuicao->OnClick = [this](ui::Component* s) { BExcluirDistribuicaoClick(s); };
    view_Distribuicao->ColumnByFieldName("CodigoContaContabil")->Properties.OnButtonClick =
        [this](ui::Component* s, int b) { cxGrid5DBCodigoContaContabilPropertiesButtonClick(s, b); };
    view_Distribuicao->ColumnByFieldName("CodigoObjetoCusto")->Properties.OnButtonClick =
        [this](ui::Component* s, int b) { cxGrid5DBCodObjetoCustoPropertiesButtonClick(s, b); };
    mapeamento_xml::LigaF3Distribuicao(*grdDistribuicao, *view_Distribuicao);
}

// Gives the company whose state and warehouses steer the lookups. The intermediate generation
// takes the screen's own company whether or not the source dialog is open.
double TF_Mapeamento_XML_Anterior::EmpresaCfop() const {
    // Without an open source dialog the screen's own company stands in.
    if (!Intermediaria() && F_Dados_XML_Novo && !F_Dados_XML_Novo->codEmpresa.IsNullOrEmpty())
        return F_Dados_XML_Novo->codEmpresa.AsFloat();
    return CodigoEmpresa;
}

// ---------------------------------------------------------------- CFOP

void TF_Mapeamento_XML_Anterior::verificaRegraCFOPNFE() {
    // The rule comes from the current row's document CFOP: its first digit, '5' for 5102, is
    // turned into the first digit the entry CFOP must have. No digit back means the row has no
    // such rule.
    const char saida = PrimeiroDigito(Texto(*RxMemoryData, "CfopDe"));
    const char entrada = mapeamento_xml::CfopEntradaExigido(saida);
    ExisteRegraNFE = entrada != '\0';
    // Cleared before the early return, so the statement and binds of a previously visited row
    // cannot be used for one without a rule.
    SQLRegraCFOPNFE.clear();
    BindsRegraCFOPNFE.clear();
    if (!ExisteRegraNFE) return;
    SQLRegraCFOPNFE =
        "SELECT CODIGO_NATUREZA_OPERACAO, NOME FROM KORVA_MAT.NATUREZA_OPERACAO\n"
        " WHERE OPERACAO = 'E' AND SUBSTR(TO_CHAR(CODIGO_NATUREZA_OPERACAO), 1, 1) = :DIGITO";
    // Bound as one character of text, because the statement compares it with SUBSTR of the code,
    // which is text as well.
    BindsRegraCFOPNFE = {{"DIGITO", rtl::Variant(std::string(1, entrada))}};
}

// Checks the current row's own CFOP against the digit its document CFOP calls for. An empty
// CfopPara yields '\0' and is refused too once a digit is required; a row without a requirement
// passes whatever it holds.
void TF_Mapeamento_XML_Anterior::validaCFOPOperacao() {
    const std::string para = Texto(*RxMemoryData, "CfopPara");
    const char exigido = mapeamento_xml::CfopEntradaExigido(PrimeiroDigito(Texto(*RxMemoryData, "CfopDe")));
    if (!exigido || PrimeiroDigito(para) == exigido) return;
    RecusaAviso(mapeamento_xml::TextoEscopoCFOP(para, exigido));
}

void TF_Mapeamento_XML_Anterior::LeFornecedorCfop() {
    // Both sides are reduced to digits, so a registration number written with dots and a slash
    // matches one stored bare.
    Consulta fornecedor("SELECT CODIGO_FORNECEDOR FROM KORVA_MAT.FORNECEDOR\n"
                        " WHERE KORVA.SO_NUMERO(CGC) = KORVA.SO_NUMERO(:CGC)",
                        {{"CGC", rtl::Variant(CNPJEmitente)}});
    // Zero stands for a supplier not found. It matches no supplier in NaturezasCFOP, whose state
    // then reads as '-'.
    CodigoFornecedorCfop = fornecedor.Vazia() ? 0 : fornecedor["CODIGO_FORNECEDOR"].AsFloat();
}

// Builds the statement shared by the CFOP check and the CFOP lookup, so both accept the same
// natures. Either form ends inside its WHERE clause, which lets the caller append a further AND or
// an ORDER BY.
std::string TF_Mapeamento_XML_Anterior::NaturezasCFOP(const std::string& colunas, Parametros& binds) {
    // The rule is worked out afresh on each call because it depends on the row the cursor is on.
    if (Intermediaria()) verificaRegraCFOPNFE();
    if (Intermediaria() && ExisteRegraNFE) {
        // The bind list is replaced, not extended, here and below. A caller adds its own binds
        // after this call, or they are lost.
        binds = BindsRegraCFOPNFE;
        return SQLRegraCFOPNFE;
    }
    // In the supplier's state the company takes in-state natures, else
    // out-of-state ones; two unknown states count as the same.
    binds = {{"CODIGO_FORNECEDOR", rtl::Variant(CodigoFornecedorCfop)}, {"CODIGO_EMPRESA", rtl::Variant(EmpresaCfop())}};
    return "SELECT " + colunas + " FROM KORVA_MAT.NATUREZA_OPERACAO\n"
           " WHERE OPERACAO = 'E'\n"
           "   AND TIPO_NATUREZA = CASE WHEN NVL((SELECT F.UF FROM KORVA_MAT.FORNECEDOR F\n"
           "                                       WHERE F.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR), '-') =\n"
           "                                 NVL((SELECT E.UF FROM KORVA_FIS.EMPRESA E\n"
           "                                       WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA), '-')\n"
           "                            THEN 'DE' ELSE 'FE' END";
}

void TF_Mapeamento_XML_Anterior::RxMemoryDataCfopParaValidate(db::Field& f) {
    // Done before the Confere test, so the supplier code is refreshed even when the checks are
    // switched off.
    LeFornecedorCfop();
    const std::string v = Valor(f);
    // An empty value passes, which lets the clerk clear the cell. With Confere off nothing is
    // checked, and the nature's default IPI code is not filled in either.
    if (!Confere || v.empty()) return;
    Parametros binds;
    std::string sql = NaturezasCFOP("CODIGO_NATUREZA_OPERACAO, NOME", binds);
    sql += "\n   AND CODIGO_NATUREZA_OPERACAO = :CFOP_PARA";
    // The bind is added after NaturezasCFOP has filled the list. The fallback of -1 makes text
    // that is not a number match no nature, so it is refused like an unknown code.
    binds.emplace_back("CFOP_PARA", rtl::Variant(ConverteTextoValor(v, -1)));
    Consulta lista(sql, binds);
    // The refusals below are written as a chain that counts on each one not returning; if one did
    // return, the clerk would meet a second message for the same value.
    if (lista.Vazia()) {
        if (!Intermediaria()) Recusa("CFOP inválido.", "CFOP");
        const char exigido = mapeamento_xml::CfopEntradaExigido(PrimeiroDigito(Texto(*RxMemoryData, "CfopDe")));
        // This message names the digit that was required. A CFOP with the right first digit that
        // is still not in the table falls through to the general one.
        if (exigido && PrimeiroDigito(v) != exigido) RecusaAviso(mapeamento_xml::TextoEscopoCFOP(v, exigido));
        RecusaAviso("CFOP Inválido, ou não cadastrado!");
    }
    if (Intermediaria()) return;
    // The first generation takes the nature's default IPI code, which runs its own checks.
    Consulta padrao("SELECT CST_PADRAO_IPI FROM KORVA_MAT.NATUREZA_OPERACAO\n"
                    " WHERE CODIGO_NATUREZA_OPERACAO = :CFOP AND CST_PADRAO_IPI IS NOT NULL",
                    {{"CFOP", rtl::Variant(ConverteTextoValor(v, -1))}});
    if (!padrao.Vazia()) RxMemoryData->FieldByName("IpiPara").SetAsString(padrao["CST_PADRAO_IPI"].AsString());
}

// ---------------------------------------------------------------- tax codes

void TF_Mapeamento_XML_Anterior::RxMemoryDataIcmsParaValidate(db::Field& f) {
    const std::string v = Valor(f);
    if (!Confere || v.empty()) return;
    // Both sides are compared as numbers, so leading zeros do not matter: "60" typed by the clerk
    // finds a stored '060', since both become 60.
    Consulta c("SELECT 1 FROM KORVA_FIS.SITUACAO_TRIBUTARIA WHERE TO_NUMBER(CODIGO_SITUACAO_TRIBUTARIA) = :C",
               {{"C", rtl::Variant(ConverteTextoValor(v, -1))}});
    // The intermediate generation puts the invoice number before the text, so the message tells
    // which document it concerns.
    if (c.Vazia()) Recusa(Intermediaria() ? nNF + " - ICMS inválido." : "ICMS inválido.", "ICMS");
}

namespace {
// Shared by the check and the change handler of the IPI code. It selects the taxation type, so one
// statement tells both whether the code exists for entries and whether it is taxed.
const char* const kIpiEntrada =
    "SELECT CODIGO_TIPO_TRIBUTACAO FROM KORVA_FIS.SITUACAO_TRIBUTARIA_IPI WHERE OPERACAO = 'E'\n"
    "   AND TO_NUMBER(CODIGO_SITUACAO_TRIBUTARIA) = :C";
}

void TF_Mapeamento_XML_Anterior::RxMemoryDataIpiParaValidate(db::Field& f) {
    const std::string v = Valor(f);
    if (!Confere || v.empty()) return;
    Consulta c(kIpiEntrada, {{"C", rtl::Variant(ConverteTextoValor(v, -1))}});
    if (c.Vazia()) Recusa(Intermediaria() ? nNF + " - IPI inválido." : "IPI inválido.", "IPI");
}

// One field holds the code for PIS and Cofins together. Unlike the ICMS and IPI checks, the column
// is compared with the numeric bind directly, without TO_NUMBER.
void TF_Mapeamento_XML_Anterior::RxMemoryDataCofinsParaValidate(db::Field& f) {
    const std::string v = Valor(f);
    if (!Confere || v.empty()) return;
    Consulta c("SELECT 1 FROM KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS WHERE OPERACAO = 'E'\n"
               "   AND CODIGO_SITUACAO_TRIBUTARIA = :C",
               {{"C", rtl::Variant(ConverteTextoValor(v, -1))}});
    if (c.Vazia()) Recusa(Intermediaria() ? nNF + " - PIS/Cofins inválido." : "PIS/Cofins inválido.", "PIS/Cofins");
}

// Opens or locks the given rate columns. For a document other than an NF-e, a taxed code opens
// them with their values kept, and an untaxed one locks them and sets them to zero. For an NF-e
// they are locked and their values stay.
void TF_Mapeamento_XML_Anterior::TravaAliquotas(std::initializer_list<const char*> campos, bool tributado) {
    // An NF-e's rates are the document's: never typed over.
    const bool editavel = tipoDocumento != "NFe" && tributado;
    for (const char* campo : campos) {
        // Writes to the current row, so the row has to be open for editing. That holds when the
        // call comes from the change event of one of its tax codes.
        if (!editavel && tipoDocumento != "NFe") RxMemoryData->FieldByName(campo).SetAsFloat(0);
        cxGrid1DBBandedTableView1->ColumnByFieldName(campo)->Editing = editavel;
    }
}

void TF_Mapeamento_XML_Anterior::RxMemoryDataIcmsParaChange(db::Field& f) {
    // The type plays no part for an NF-e, so the query is spared.
    if (tipoDocumento == "NFe") return TravaAliquotas({"AliquotaIcms"}, false);
    Consulta c("SELECT CODIGO_TIPO_TRIBUTACAO FROM KORVA_FIS.SITUACAO_TRIBUTARIA\n"
               " WHERE TO_NUMBER(CODIGO_SITUACAO_TRIBUTARIA) = :C",
               {{"C", rtl::Variant(ConverteTextoValor(Valor(f), -1))}});
    TravaAliquotas({"AliquotaIcms"}, TipoTributado(c));
}

// Tied in both generations, unlike the other two tax code changes. The existence check is repeated
// here so that an unknown code is refused before any rate column is touched.
void TF_Mapeamento_XML_Anterior::RxMemoryDataIpiParaChange(db::Field& f) {
    // With the checks off, the IPI rate keeps both its value and its current lock, whereas the
    // ICMS and PIS/Cofins changes do not look at Confere.
    if (!Confere) return;
    const std::string v = Valor(f);
    Consulta c(kIpiEntrada, {{"C", rtl::Variant(ConverteTextoValor(v, -1))}});
    if (!v.empty() && c.Vazia()) Recusa(Intermediaria() ? nNF + " - IPI inválido." : "IPI inválido.", "IPI");
    if (!Intermediaria()) return;
    TravaAliquotas({"AliquotaIPI"}, tipoDocumento != "NFe" && TipoTributado(c));
}

// The single code governs two rates, so both columns are opened, or locked and zeroed, together.
void TF_Mapeamento_XML_Anterior::RxMemoryDataCofinsParaChange(db::Field& f) {
    if (tipoDocumento == "NFe") return TravaAliquotas({"AliquotaPis", "AliquotaCofins"}, false);
    Consulta c("SELECT CODIGO_TIPO_TRIBUTACAO FROM KORVA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS\n"
               " WHERE CODIGO_SITUACAO_TRIBUTARIA = :C",
               {{"C", rtl::Variant(ConverteTextoValor(Valor(f), -1))}});
    TravaAliquotas({"AliquotaCofins", "AliquotaPis"}, TipoTributado(c));
}

// ---------------------------------------------------------------- factor and quantities

void TF_Mapeamento_XML_Anterior::AtualizaFatorConversao(const std::string& CodigoMaterial,
                                                        const std::string& UnidadeDANFE) {
    // Looks up the factor from the given unit for this material. The material is passed as a
    // number, with 0 when the text holds none.
    const rtl::Variant fator =
        mapeamento_xml::FatorConversaoMaterial(ConverteTextoValor(CodigoMaterial, 0), rtl::Trim(UnidadeDANFE));
    // With no factor found, the row keeps the one it has, and its quantities are not worked out
    // again.
    if (fator.IsNullOrEmpty()) return;
    db::MemTable& d = *RxMemoryData;
    if (d.State() == db::dsBrowse) d.Edit();
    // This assignment runs RxMemoryDataFatorConversaoChange, which writes the quantities and may
    // post the row itself. That is why the state is asked again before the Post below.
    d.FieldByName("FatorConversao").SetValue(fator);
    if (d.State() == db::dsEdit) d.Post();
}

// Recalculates the converted quantity whenever the factor is written, by the clerk or by
// AtualizaFatorConversao. In the intermediate generation an empty factor changes nothing; in the
// first one the row is still posted, with its converted quantity as it was.
void TF_Mapeamento_XML_Anterior::RxMemoryDataFatorConversaoChange() {
    db::MemTable& d = *RxMemoryData;
    db::Field& fator = d.FieldByName("FatorConversao");
    if (Intermediaria() && fator.IsNull()) return;
    if (d.State() == db::dsBrowse) d.Edit();
    const double qtde = d.FieldByName("ProdutoQtde").AsFloat();
    if (Intermediaria()) d.FieldByName("QuantidadeCompra").SetAsFloat(qtde);
    // The result is kept to three decimals: a factor of 0.08333 on a quantity of 10 gives 0.8333,
    // stored as 0.833.
    if (!fator.IsNull())
        d.FieldByName("QuantidadeConvertida").SetAsFloat(rtl::BankersRoundTo(fator.AsFloat() * qtde, -3));
    // The row leaves edit state here, inside a change event. Code that sets the factor and then
    // wants to write more fields has to open the row again first.
    if (d.Editing()) d.Post();
}

double TF_Mapeamento_XML_Anterior::retornaQtd(double codigoMaterial, double produtoQtde, double qtdeConvertida,
                                              const std::string& unidade) {
    // With calcula_qtd set, the quantity already converted in the grid is taken as it is and the
    // database is not asked. Otherwise it is worked out anew: 10 units bought at a factor of 12
    // give 120 in stock units.
    if (calcula_qtd != 0) return qtdeConvertida;
    Consulta c("SELECT KORVA_MAT.F_FATOR_CONVERSAO_COMPRA(:MATERIAL, :UNIDADE) FATOR FROM DUAL",
               {{"MATERIAL", rtl::Variant(codigoMaterial)}, {"UNIDADE", rtl::Variant(unidade)}});
    // A material without a purchase conversion for the unit has no factor: nothing in stock units.
    return produtoQtde * (c.Vazia() || c["FATOR"].IsNullOrEmpty() ? 0 : c["FATOR"].AsFloat());
}

// The unit must match a registered code exactly; an empty one matches no row and is refused as
// well.
void TF_Mapeamento_XML_Anterior::validaUnidadeMedida(const std::string& unidade_medida) {
    Consulta c("SELECT 1 FROM KORVA_MAT.UNIDADE_MEDIDA WHERE CODIGO_UNIDADE_MEDIDA = :U",
               {{"U", rtl::Variant(unidade_medida)}});
    if (!c.Vazia()) return;
    const std::string texto = "Unidade de Medida informada não existe! Por Favor verifique!";
    Recusa(Intermediaria() ? nNF + " - " + texto : texto, "Nota Entrada");
}

// Tells the caller whether the warehouse may take the material. A false has to stop the caller,
// since by then the clerk has merely been shown a message and nothing has been undone.
bool TF_Mapeamento_XML_Anterior::almoxarifadoPermitido(double almoxarifado, double material) {
    if (mapeamento_xml::AlmoxarifadoEstoca(almoxarifado, material)) return true;
    const std::string texto = mapeamento_xml::TextoAlmoxarifadoNaoPermitido(almoxarifado, material);
    // During an import of several CT-es the text is raised as an exception instead of waiting in a
    // dialog for an answer.
    if (vImportacaoMultiCte) throw rtl::Exception(texto);
    ui::MessageDlg(texto, ui::MsgDlgType::mtInformation, ui::mbOK);
    return false;
}

// ---------------------------------------------------------------- own material and listed orders

std::string TF_Mapeamento_XML_Anterior::ListaOrdensMemo(Parametros& binds) const {
    // Each line as it stands, one bound value each: a line matches an order
    // only when it is that order's year "/" number.
    std::string lista;
    const auto& linhas = Memo_OrdemCompra->Lines.Items();
    for (size_t i = 0; i < linhas.size(); ++i) {
        // Two lines give " IN (:ORDEM0, :ORDEM1)" and two binds. The names restart at zero on each
        // call, so one bind list takes one call; the returned text may still be used more than
        // once in the same statement.
        const std::string nome = "ORDEM" + std::to_string(i);
        lista += (i ? ", :" : ":") + nome;
        // Appended to the caller's list, so binds already in it stay. A blank line is bound like
        // any other.
        binds.emplace_back(nome, rtl::Variant(linhas[i]));
    }
    // An empty memo gives the empty string and not "IN ()", which would be invalid SQL. Callers
    // test for it and leave out the condition or the whole query.
    return lista.empty() ? std::string() : " IN (" + lista + ")";
}

void TF_Mapeamento_XML_Anterior::verificaOrdemCompraDireta() {
    // Reset first, so an emptied list or an order not found leaves no mark from an earlier call.
    // PreencheMaterial and rateiaCustoOrdensCompra read this member afterwards.
    ordemCompraDireta = 0;
    Parametros binds;
    const std::string lista = ListaOrdensMemo(binds);
    if (lista.empty()) return;
    Consulta c("SELECT O.DIRETA FROM KORVA_MAT.ORDEM_COMPRA O\n"
               " WHERE O.ANO_ORDEM_COMPRA || '/' || O.NUMERO_ORDEM_COMPRA" + lista,
               binds);
    if (!c.Vazia() && !c["DIRETA"].IsNullOrEmpty() && c["DIRETA"].AsFloat() == 1) ordemCompraDireta = 1;
}

void TF_Mapeamento_XML_Anterior::B_LimpaOCClick(ui::Component*) {
    Memo_OrdemCompra->Lines.Clear();
    if (!Intermediaria()) atualizaItensCompra();
}

// Completes the current row from its ProdutoPara: description, units, factor, warehouse and direct
// application. It posts the row along the way and opens it again when needed, so a caller must not
// count on the edit state it had before.
void TF_Mapeamento_XML_Anterior::PreencheMaterial() {
    db::MemTable& d = *RxMemoryData;
    const std::string material = Texto(d, "ProdutoPara");
    const bool v2 = Intermediaria();
    const double codigo = ConverteTextoValor(material, 0);
    // The intermediate statement returns two units: the material's stock unit, and the document's
    // unit when the material has a conversion for it. A material kept in KG and invoiced in CX
    // gets CX if that conversion is registered, else KG. In both statements just materials in
    // situation 'D' are found.
    Consulta m(v2 ? "SELECT M.NOME, M.CODIGO_UNIDADE_MEDIDA UNIDADE_MEDIDA_PRINCIPAL,\n"
                    "       NVL((SELECT U.CODIGO_UNIDADE_MEDIDA FROM KORVA_MAT.CONVERSAO_UNIDADE C\n"
                    "              JOIN KORVA_MAT.UNIDADE_MEDIDA U ON U.CODIGO_UNIDADE_MEDIDA = C.UNIDADE_MEDIDA_CONVERSAO\n"
                    "             WHERE C.CODIGO_MATERIAL = M.CODIGO_MATERIAL\n"
                    "               AND C.UNIDADE_MEDIDA_CONVERSAO = :UNIDADE_MEDIDA_XML),\n"
                    "           M.CODIGO_UNIDADE_MEDIDA) CODIGO_UNIDADE_MEDIDA\n"
                    "  FROM KORVA_MAT.V_MATERIAL M WHERE M.CODIGO_MATERIAL = :MATERIAL AND M.SITUACAO = 'D'"
                  : "SELECT M.NOME, M.CODIGO_UNIDADE_MEDIDA FROM KORVA_MAT.V_MATERIAL M\n"
                    " WHERE M.CODIGO_MATERIAL = :MATERIAL AND M.SITUACAO = 'D'",
               v2 ? Parametros{{"UNIDADE_MEDIDA_XML", rtl::Variant(Texto(d, "UnidadeMedida"))},
                               {"MATERIAL", rtl::Variant(codigo)}}
                  : Parametros{{"MATERIAL", rtl::Variant(codigo)}});
    if (material.empty() || m.Vazia()) {
        ui::Application->MessageBox(v2 ? nNF + " - Material não existe ou está bloqueado!"
                                       : std::string("Material não existe ou está bloqueado!"),
                                    "Material", ui::MB_OK | ui::MB_ICONINFORMATION);
        Edita(d);
        // Clearing the material sets off rxmDataProdutoChange, which returns at once on an empty
        // code; without that guard this method would call itself.
        d.FieldByName("ProdutoPara").Clear();
        d.FieldByName("DescricaoProdutoPara").Clear();
        d.Post();
        return;
    }
    Edita(d);
    // The name is cut to the field's declared size, or to 60 characters when the field declares
    // none.
    const int tamanho = d.FieldByName("DescricaoProdutoPara").Size;
    d.FieldByName("DescricaoProdutoPara").SetAsString(rtl::LeftStr(m["NOME"].AsString(), tamanho > 0 ? tamanho : 60));
    if (v2) d.FieldByName("UnidadeEstoque").SetAsString(m["UNIDADE_MEDIDA_PRINCIPAL"].AsString());
    d.FieldByName("UnidadeMaterial").SetAsString(m["CODIGO_UNIDADE_MEDIDA"].AsString());
    // Gives the row a factor for the unit just written. When one is found the row is posted here,
    // which is why the state is tested again before the warehouse is written.
    if (v2 && !Texto(d, "UnidadeMaterial").empty()) AtualizaFatorConversao(material, Texto(d, "UnidadeMaterial"));
    // Has to run before the statements below are chosen, because it sets ordemCompraDireta, which
    // decides among them.
    verificaOrdemCompraDireta();

    // The first generation reads the company of the XML source dialog. A
    // warehouse is the company's when it stocks materials for it (the
    // warehouse register names no company).
    const double empresa = v2 ? CodigoEmpresa : EmpresaCfop();
    const std::string daEmpresa =
        "M.CODIGO_ALMOXARIFADO IN (SELECT A.CODIGO_ALMOXARIFADO FROM KORVA_MAT.V_ALMOXARIFADO A\n"
        "                           WHERE A.CODIGO_EMPRESA = :EMPRESA)";
    Parametros binds{{"MATERIAL", rtl::Variant(codigo)}};
    // A memo of nothing but blank lines counts as no orders at all.
    const std::string ordens = rtl::Trim(Memo_OrdemCompra->Lines.Text()).empty() ? std::string() : ListaOrdensMemo(binds);
    // The company is bound just for the two statements that name :EMPRESA. The one for listed
    // orders that are not direct has no such parameter.
    if (ordens.empty() || ordemCompraDireta == 1) binds.emplace_back("EMPRESA", rtl::Variant(empresa));
    std::string sql;
    if (!ordens.empty() && ordemCompraDireta == 1) {
        // Direct orders: the order item's own application type decides, 'A' giving 1 and 'E'
        // giving 0, and any other type falls back on the material's setting. The warehouse has to
        // be one of the company's. There is no substitute row, so a material on none of these
        // orders gives no result.
        sql = "SELECT CASE I.TIPO_APLICACAO WHEN 'A' THEN 1 WHEN 'E' THEN 0 ELSE M.APLICACAO_DIRETA END APLICACAO_DIRETA,\n"
              "       M.CODIGO_ALMOXARIFADO\n"
              "  FROM KORVA_MAT.ITEM_COMPRA I JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
              " WHERE I.CODIGO_MATERIAL = :MATERIAL AND I.ANO_ORDEM_COMPRA || '/' || I.NUMERO_ORDEM_COMPRA" + ordens +
              "\n   AND " + daEmpresa;
    } else if (!ordens.empty()) {
        // Other orders: the purchase request behind the item decides, type 2 meaning direct
        // application, and its warehouse comes before the material's. The second half supplies the
        // material's own settings when it is on none of the listed orders. Both halves use the
        // same order parameters, which are bound once by name.
        sql = "SELECT CASE WHEN S.TIPO = 2 THEN 1 ELSE 0 END APLICACAO_DIRETA,\n"
              "       NVL(S.CODIGO_ALMOXARIFADO, M.CODIGO_ALMOXARIFADO) CODIGO_ALMOXARIFADO\n"
              "  FROM KORVA_MAT.ITEM_COMPRA I JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
              "  LEFT JOIN KORVA_MAT.SOLICITACAO_COMPRA S ON S.ID_ITEM_COMPRA = I.ID_ITEM_COMPRA\n"
              " WHERE I.CODIGO_MATERIAL = :MATERIAL AND I.ANO_ORDEM_COMPRA || '/' || I.NUMERO_ORDEM_COMPRA" + ordens +
              "\nUNION ALL\n"
              "SELECT NVL(M.APLICACAO_DIRETA, 0), M.CODIGO_ALMOXARIFADO FROM KORVA_MAT.MATERIAL M\n"
              " WHERE M.CODIGO_MATERIAL = :MATERIAL AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.ITEM_COMPRA I\n"
              "   WHERE I.CODIGO_MATERIAL = :MATERIAL AND I.ANO_ORDEM_COMPRA || '/' || I.NUMERO_ORDEM_COMPRA" + ordens +
              ")";
    } else {
        // No orders: the material's own warehouse is kept if it belongs to the company. Otherwise
        // the lowest numbered one that stocks the material for this company, or for no company in
        // particular, is taken, and failing that the material's own after all.
        sql = "SELECT NVL(M.APLICACAO_DIRETA, 0) APLICACAO_DIRETA,\n"
              "       CASE WHEN " + daEmpresa + " THEN M.CODIGO_ALMOXARIFADO\n"
              "            ELSE NVL((SELECT MIN(V.CODIGO_ALMOXARIFADO) FROM KORVA_MAT.V_ALMOXARIFADO V\n"
              "                       WHERE V.CODIGO_MATERIAL = M.CODIGO_MATERIAL\n"
              "                         AND (V.CODIGO_EMPRESA = :EMPRESA OR V.CODIGO_EMPRESA IS NULL)),\n"
              "                     M.CODIGO_ALMOXARIFADO) END CODIGO_ALMOXARIFADO\n"
              "  FROM KORVA_MAT.MATERIAL M WHERE M.CODIGO_MATERIAL = :MATERIAL";
    }
    Consulta destino(sql, binds);
    if (d.State() != db::dsEdit && d.State() != db::dsInsert) d.Edit();
    // The first row alone is used. When there is none, the row gets warehouse 0 and no direct
    // application, so values from a previous material do not linger.
    d.FieldByName("CodigoAlmoxarifado").SetAsFloat(destino.Vazia() ? 0 : destino["CODIGO_ALMOXARIFADO"].AsFloat());
    d.FieldByName("AplicacaoDireta")
        .SetAsInteger(destino.Vazia() ? 0 : static_cast<int>(destino["APLICACAO_DIRETA"].AsFloat()));
    d.Post();
    // Run last, so a factor for the document's unit replaces the one set for the material's unit
    // above. If the document's unit has none, the earlier factor stands.
    AtualizaFatorConversao(material, Texto(d, "UnidadeMedida"));
}

// The empty test also ends the chain that starts when PreencheMaterial clears a refused material.
void TF_Mapeamento_XML_Anterior::rxmDataProdutoChange() {
    if (Texto(*RxMemoryData, "ProdutoPara").empty()) return;
    PreencheMaterial();
}

// Refills the rows of the whole grid, after a material is typed or the listed orders change. It
// does nothing unless the current row has a material.
void TF_Mapeamento_XML_Anterior::atualizaDadosProdutos() {
    db::MemTable& d = *RxMemoryData;
    if (!Intermediaria() || d.IsEmpty() || Texto(d, "ProdutoPara").empty()) return;
    // Pending edits are posted before the cursor moves, so the bookmark taken next points at a
    // stored row.
    if (d.Editing()) d.Post();
    const db::Bookmark atual = d.GetBookmark();
    std::vector<db::Bookmark> linhas;
    // The bookmarks are gathered before any row is touched, because PreencheMaterial posts rows
    // and the walk should not depend on where a post leaves the cursor.
    for (int i = 0; i < d.RecordCount(); ++i) linhas.push_back(d.BookmarkAt(i));
    for (const db::Bookmark& b : linhas) {
        if (!d.BookmarkValid(b)) continue;
        d.GotoBookmark(b);
        // Read before the refill, which clears the field when the material is refused.
        const std::string material = Texto(d, "ProdutoPara");
        PreencheMaterial();
        // Returns to the row before its fields are read, in case the refill has moved the cursor.
        if (d.BookmarkValid(b)) d.GotoBookmark(b);
        // Tested after PreencheMaterial, which has just settled AplicacaoDireta for the listed
        // orders. The split needs orders from the document as well as direct application.
        if (!material.empty() && d.FieldByName("AplicacaoDireta").AsInteger() == 1 && !RxMemoryOrdemCompra->IsEmpty())
            rateiaCustoItemOrdem(ConverteTextoValor(material, 0));
    }
    if (d.BookmarkValid(atual)) d.GotoBookmark(atual);
}

void TF_Mapeamento_XML_Anterior::cxGrid1DBBandedTableView1ProdutoParaPropertiesValidate(const std::string& valor) {
    if (!rtl::Trim(valor).empty()) atualizaDadosProdutos();
}

// Lets the clerk choose one of the supplier's orders, adds it to the memo and refills the rows by
// it.
void TF_Mapeamento_XML_Anterior::B_OrdemCompraClick(ui::Component*) {
    using namespace ordem_consultas;
    db::Query& q = *F_PesquisaGlobal->Query;
    q.Close();
    q.SQL.Clear();
    // The chosen row gives its first column: the year "/" number that every
    // statement over the listed orders compares, not the document number.
    q.SQL.Add(
        "SELECT O.ANO_ORDEM_COMPRA || '/' || O.NUMERO_ORDEM_COMPRA \"Ordem Compra\",\n"
        "       O.NUMERO_ORDEM \"Documento\", O.DATA_EMISSAO \"Data\",");
    q.SQL.Add(kProcessoPrazoValores);
    q.SQL.Add(
        "       MAX(I.DESCRICAO) \"Índice\", TO_CHAR(MAX(O.VALOR_TOTAL), '999G999G999G999D99') \"Valor Índice\"\n"
        "  FROM KORVA_FIN.INDICE I, KORVA_MAT.ITEM_COMPRA IC, KORVA_MAT.ORDEM_COMPRA O\n"
        " WHERE I.CODIGO_INDICE = O.CODIGO_INDICE");
    q.SQL.Add(kOrdemAberta);
    q.SQL.Add("   AND O.CODIGO_EMPRESA = :codigo_empresa");
    q.SQL.Add(kGrupoFornecedor);
    q.SQL.Add(" GROUP BY O.ANO_ORDEM_COMPRA, O.NUMERO_ORDEM_COMPRA, O.NUMERO_ORDEM, O.DATA_EMISSAO, O.ANO_COTACAO,"
              " O.PROCESSO, O.PREVISAO_ENTREGA");
    // The parameters for the issue date and the supplier are named inside the shared fragments
    // added above, not in the text written here; changing a fragment can mean changing these
    // binds.
    q.ParamByName("data_emissao").SetAsDateTime(edt_Data->Date());
    q.ParamByName("codigo_empresa").SetAsFloat(Intermediaria() ? CodigoEmpresa : EmpresaCfop());
    q.ParamByName("fornecedor").SetAsString(CNPJEmitente);
    F_PesquisaGlobal->Width = 750;
    F_PesquisaGlobal->ResultField = 1;
    F_PesquisaGlobal->WordSearch = false;
    const rtl::Variant escolhida = F_PesquisaGlobal->Open();
    if (escolhida.IsNullOrEmpty()) return;
    // Trimmed because ListaOrdensMemo compares the line as it stands: a stray blank would match no
    // order. It has to be added before the refill, which reads the memo.
    Memo_OrdemCompra->Lines.Add(rtl::Trim(escolhida.AsString()));
    if (Intermediaria())
        atualizaDadosProdutos();
    else {
        // The first generation refills just the current row and leaves the rest to
        // atualizaItensCompra, while the intermediate one goes through the whole grid.
        if (!RxMemoryData->IsEmpty()) rxmDataProdutoChange();
        atualizaItensCompra();
    }
}

// Brings an order reference into the form the lists compare. The first four characters are the
// year and what follows the fifth is the number, so "2024/00123" is looked up as 2024 and 123 and
// comes back as "2024/123". Text too short to hold a number is looked up as number 0, and an order
// not found gives the empty string.
std::string TF_Mapeamento_XML_Anterior::buscaNumeroOrdem(const std::string& ordem) {
    const double ano = ConverteTextoValor(ordem.substr(0, 4), 0);
    const double numero = ordem.size() > 5 ? ConverteTextoValor(ordem.substr(5), 0) : 0;
    // The lists compare each line with the order's year "/" number, so that
    // is what names the order, whatever its document number says.
    Consulta c("SELECT O.ANO_ORDEM_COMPRA || '/' || O.NUMERO_ORDEM_COMPRA ORDEM FROM KORVA_MAT.ORDEM_COMPRA O\n"
               " WHERE O.ANO_ORDEM_COMPRA = :ANO AND O.NUMERO_ORDEM_COMPRA = :NUMERO",
               {{"ANO", rtl::Variant(ano)}, {"NUMERO", rtl::Variant(numero)}});
    return c.Vazia() ? std::string() : c["ORDEM"].AsString();
}

// Merges the orders named by the document into the clerk's list. CLAUSULA_IN serves as working
// space: key 98 holds the lines of the memo and key 99 the document's orders.
void TF_Mapeamento_XML_Anterior::atualizaListaOrdensCompra() {
    if (!Intermediaria() || RxMemoryOrdemCompra->IsEmpty()) return;
    // Both keys are emptied first, or rows from an earlier run would return to the memo.
    LimpaClausulaIn(99);
    LimpaClausulaIn(98);
    for (const std::string& linha : Memo_OrdemCompra->Lines.Items())
        if (!rtl::Trim(linha).empty()) InsereClausulaIn(98, rtl::Variant(linha));
    // Cleared once its lines are stored under key 98; doing it earlier would lose what the clerk
    // had listed.
    Memo_OrdemCompra->Lines.Clear();
    db::MemTable& o = *RxMemoryOrdemCompra;
    for (o.First(); !o.Eof(); o.Next()) {
        const std::string numero = buscaNumeroOrdem(o.FieldByName("NUMERO_ORDEM_COMPRA").AsString());
        if (!numero.empty()) InsereClausulaIn(99, rtl::Variant(numero));
    }
    // Grouping by the text drops duplicates: an order listed by the clerk and also named by the
    // document comes back once.
    Consulta c("SELECT CARACTER FROM KORVA.CLAUSULA_IN WHERE CHAVE IN (98, 99) GROUP BY CARACTER", {});
    for (c.q.First(); !c.q.Eof(); c.q.Next()) Memo_OrdemCompra->Lines.Add(c.q.FieldByName("CARACTER").AsString());
    // The rows are refilled after the memo is complete, since the list decides their warehouse and
    // application.
    atualizaDadosProdutos();
}

// ---------------------------------------------------------------- lookups

std::string TF_Mapeamento_XML_Anterior::abrePesquisaColuna(int indice) {
    db::MemTable& d = *RxMemoryData;
    const double material = ConverteTextoValor(Texto(d, "ProdutoPara"), 0);
    Parametros binds;
    std::string sql;
    int campo = 2;
    switch (indice) {
        case 0: {
            // The orders' binds go into the same list the search receives, so this case must not
            // assign binds again as the others do.
            const std::string ordens =
                rtl::Trim(Memo_OrdemCompra->Lines.Text()).empty() ? std::string() : ListaOrdensMemo(binds);
            if (ordens.empty()) {
                sql = "SELECT CODIGO_MATERIAL \"Código\", NOME \"Descrição\" FROM KORVA_MAT.V_MATERIAL\n"
                      " WHERE SITUACAO = 'D' ORDER BY 1";
                break;
            }
            // The orders' materials first: an empty order sorts last.
            sql = "SELECT M.CODIGO_MATERIAL \"Código\",\n"
                  "       SUBSTR(I.ANO_ORDEM_COMPRA || '/' || I.NUMERO_ORDEM_COMPRA, 1, 15) \"Ordem Compra\",\n"
                  "       M.NOME \"Descrição\"\n"
                  "  FROM KORVA_MAT.ITEM_COMPRA I JOIN KORVA_MAT.V_MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
                  " WHERE M.SITUACAO = 'D' AND I.ANO_ORDEM_COMPRA || '/' || I.NUMERO_ORDEM_COMPRA" + ordens + "\n"
                  "UNION ALL\n"
                  "SELECT M.CODIGO_MATERIAL, NULL, M.NOME FROM KORVA_MAT.V_MATERIAL M WHERE M.SITUACAO = 'D'\n"
                  " ORDER BY 2, 1";
            break;
        }
        case 1:
            // The CFOP statement depends on the supplier's state, so the supplier is read again
            // before the list is built.
            LeFornecedorCfop();
            sql = NaturezasCFOP("CODIGO_NATUREZA_OPERACAO \"Código\", NOME \"Descrição\"", binds);
            if (!Intermediaria()) sql += " ORDER BY 1";
            break;
        case 5:
            // Offers the warehouses that stock this row's material for the company, so a row
            // without a material gets an empty list.
            sql = "SELECT DISTINCT A.CODIGO_ALMOXARIFADO \"Código\", A.NOME \"Descrição\" FROM KORVA_MAT.V_ALMOXARIFADO A\n"
                  " WHERE A.CODIGO_EMPRESA = :EMPRESA AND A.CODIGO_MATERIAL = :MATERIAL ORDER BY 1";
            binds = {{"EMPRESA", rtl::Variant(Intermediaria() ? CodigoEmpresa : EmpresaCfop())},
                     {"MATERIAL", rtl::Variant(material)}};
            break;
        case 7:
            // Offers just the units the material has a conversion for. A unit without one would
            // have no factor to work with.
            sql = "SELECT U.CODIGO_UNIDADE_MEDIDA \"Código\", U.DESCRICAO \"Descrição\" FROM KORVA_MAT.UNIDADE_MEDIDA U\n"
                  " WHERE U.CODIGO_UNIDADE_MEDIDA IN (SELECT C.UNIDADE_MEDIDA_CONVERSAO FROM KORVA_MAT.CONVERSAO_UNIDADE C\n"
                  "                                    WHERE C.CODIGO_MATERIAL = :MATERIAL)\n"
                  " ORDER BY 1";
            binds = {{"MATERIAL", rtl::Variant(material)}};
            break;
        case 8:
            // Cases 8 and 9 serve the cost distribution grid, which the first generation does not
            // use.
            if (!Intermediaria()) return std::string();
            sql = mapeamento_xml::SQLContasMaterial();
            binds = {{"CODIGO_MATERIAL", rtl::Variant(material)}};
            break;
        case 9: {
            if (!Intermediaria()) return std::string();
            db::Query& q = *Q_ContaContabil;
            q.Close();
            q.SQL.SetText(kSqlContaContabilEmpenho);
            // The account comes from the current distribution row, so the objects offered depend
            // on the account having been chosen first.
            q.ParamByName("codigo_empenho").SetAsFloat(RxMDistribuicaoCusto->FieldByName("CodigoContaContabil").AsFloat());
            q.ParamByName("codigo_empresa").SetAsFloat(CodigoEmpresa);
            q.Open();
            // A single linked cost object is the account's default, not a restriction of the list.
            const bool daConta = !q.IsEmpty() && q.FieldByName("POSSUI_OBJETO_CUSTO").AsInteger() > 1;
            // With two or more linked objects the list is narrowed to the account's own; with one
            // or none it stays complete, and no account is bound.
            sql = mapeamento_xml::SQLObjetosCusto(daConta);
            if (daConta) binds = {{"CONTA", q.FieldByName("CODIGO_CONTA_CONTABIL").Value()}};
            break;
        }
        default:
            // The remaining columns, such as the tax codes, take a fixed statement that needs no
            // binds. An index without one ends here.
            sql = mapeamento_xml::SQLPesquisaColuna(indice);
            if (sql.empty()) return std::string();
    }
    return mapeamento_xml::PesquisaGlobal(sql, campo, binds);
}

void TF_Mapeamento_XML_Anterior::ParaPropertiesButtonClick(int indice, const char* campo) {
    // Under automatic entry taxes the rules own these columns.
    if (Intermediaria() && vImpostoEntradaAutomatico) return;
    if (RxMemoryData->IsEmpty()) return;
    const std::string codigo = abrePesquisaColuna(indice);
    if (codigo.empty()) return;
    db::MemTable& d = *RxMemoryData;
    Edita(d);
    // Assigning the field runs the same checks as typing. A refusal raises from here, so the Post
    // below is not reached with a bad code.
    d.FieldByName(campo).SetAsString(codigo);
    d.Post();
}

void TF_Mapeamento_XML_Anterior::cxGrid1DBBandedTableView1CodigoAlmoxarifadoPropertiesButtonClick(ui::Component*, int) {
    if (RxMemoryData->IsEmpty()) return;
    const std::string codigo = abrePesquisaColuna(5);
    if (codigo.empty()) return;
    Edita(*RxMemoryData);
    // The row is left in edit, not posted, so the clerk can still cancel the choice.
    RxMemoryData->FieldByName("CodigoAlmoxarifado").SetAsFloat(ConverteTextoValor(codigo, 0));
}

void TF_Mapeamento_XML_Anterior::cxGrid1DBBandedTableView1UnidadeMaterialPropertiesButtonClick(ui::Component*, int) {
    if (RxMemoryData->IsEmpty()) return;
    const std::string unidade = abrePesquisaColuna(7);
    if (unidade.empty()) return;
    db::MemTable& d = *RxMemoryData;
    Edita(d);
    d.FieldByName("UnidadeMaterial").SetAsString(unidade);
    const std::string material = Texto(d, "ProdutoPara");
    // The factor depends on the unit, so a new unit means a new factor. This may already post the
    // row, hence the test for Editing before the Post below.
    if (Intermediaria() && !material.empty()) AtualizaFatorConversao(material, unidade);
    if (d.Editing()) d.Post();
}

// Picks a material and, in the intermediate generation, settles whether it is applied directly and
// whether the distribution panel is shown.
void TF_Mapeamento_XML_Anterior::cxGrid1DBBandedTableView1Column2PropertiesButtonClick(ui::Component*, int) {
    db::MemTable& d = *RxMemoryData;
    if (d.IsEmpty()) return;
    const std::string codigo = abrePesquisaColuna(0);
    if (codigo.empty()) return;
    Edita(d);
    // The assignment runs PreencheMaterial through the field's change event, so by the next line
    // the row has been completed and may have been posted.
    d.FieldByName("ProdutoPara").SetAsString(codigo);
    if (!Intermediaria()) return;
    const double material = ConverteTextoValor(codigo, 0);
    Consulta m("SELECT NVL(APLICACAO_DIRETA, 0) APLICACAO_DIRETA FROM KORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :M",
               {{"M", rtl::Variant(material)}});
    int direta = m.Vazia() ? 0 : static_cast<int>(m["APLICACAO_DIRETA"].AsFloat());
    // A material not marked for direct application can still become so through a purchase request
    // of type 2 that belongs to one of the supplier's listed orders. This is asked just when the
    // document itself named orders.
    if (direta == 0 && !RxMemoryOrdemCompra->IsEmpty()) {
        Parametros binds{{"FORNECEDOR", rtl::Variant(codFornec)}, {"MATERIAL", rtl::Variant(material)}};
        // Adds the order binds to those of supplier and material, so one list serves the whole
        // statement.
        const std::string ordens = ListaOrdensMemo(binds);
        if (!ordens.empty()) {
            Consulta p("SELECT 1 FROM KORVA_MAT.ORDEM_COMPRA O\n"
                       "  JOIN KORVA_MAT.SOLICITACAO_COMPRA S ON S.PROCESSO = O.PROCESSO AND S.ANO_PROCESSO = O.ANO_COTACAO\n"
                       " WHERE O.CODIGO_FORNECEDOR = :FORNECEDOR AND S.TIPO = 2 AND S.CODIGO_MATERIAL = :MATERIAL\n"
                       "   AND O.ANO_ORDEM_COMPRA || '/' || O.NUMERO_ORDEM_COMPRA" + ordens,
                       binds);
            if (!p.Vazia()) direta = 1;
        }
    }
    // The row is opened again because the material's change event has posted it. The value written
    // here replaces the one PreencheMaterial chose.
    Edita(d);
    d.FieldByName("AplicacaoDireta").SetAsInteger(direta);
    if (direta == 1) {
        // When the document named no orders, the clerk's lines take their place, cut to 15
        // characters. atualizaDadosProdutos tests this dataset for being empty before it splits
        // costs.
        if (RxMemoryOrdemCompra->IsEmpty() && !rtl::Trim(Memo_OrdemCompra->Lines.Text()).empty())
            for (const std::string& linha : Memo_OrdemCompra->Lines.Items()) {
                RxMemoryOrdemCompra->Append();
                RxMemoryOrdemCompra->FieldByName("NUMERO_ORDEM_COMPRA").SetAsString(rtl::LeftStr(linha, 15));
                RxMemoryOrdemCompra->Post();
            }
        rateiaCustoItemOrdem(material);
        GBDistribuicao->Visible = true;
    } else if (GBDistribuicao) {
        GBDistribuicao->Visible = false;
    }
}

// F3 presses the lookup button of the focused cell, for an NF-e and for columns tagged 1. As with
// the button itself, nothing happens while the automatic entry taxes own those columns.
void TF_Mapeamento_XML_Anterior::cxGrid1DBBandedTableView1EditKeyDown(ui::Word& Key) {
    if (Key != ui::VK_F3 || tipoDocumento != "NFe") return;
    if (Intermediaria() && vImpostoEntradaAutomatico) return;
    ui::GridColumn* coluna = cxGrid1DBBandedTableView1->FocusedColumn();
    if (!coluna || coluna->Tag() != 1) return;
    mapeamento_xml::ClicaBotaoCelulaFocada(*cxGrid1DBBandedTableView1);
}

// ---------------------------------------------------------------- cost distribution

void TF_Mapeamento_XML_Anterior::RxMemoryDataAfterScroll() {
    if (!Intermediaria() || !GBDistribuicao) return;
    db::MemTable& d = *RxMemoryData;
    if (d.IsEmpty() || d.FieldByName("AplicacaoDireta").AsInteger() != 1) {
        GBDistribuicao->Visible = false;
        return;
    }
    db::MemTable& t = *RxMDistribuicaoCusto;
    // The filter is switched off while its text changes and then on again, so the new condition is
    // applied to the full set of rows.
    t.SetFiltered(false);
    t.SetFilter("ProdutoPara = " + rtl::QuotedStr(Texto(d, "ProdutoPara")));
    t.SetFiltered(true);
    GBDistribuicao->Visible = true;
}

// Adds a row tied to the current item. Its material has to be filled in, or the filter set by
// RxMemoryDataAfterScroll would hide it.
void TF_Mapeamento_XML_Anterior::BIncluirDistribuicaoClick(ui::Component*) {
    db::MemTable& d = *RxMemoryData;
    db::MemTable& t = *RxMDistribuicaoCusto;
    t.Append();
    t.FieldByName("Valor").SetAsFloat(0);
    t.FieldByName("id_item").SetValue(d.FieldByName("id_item").Value());
    t.FieldByName("ProdutoPara").SetAsString(Texto(d, "ProdutoPara"));
    t.FieldByName("CodigoAlmoxarifado").SetValue(d.FieldByName("CodigoAlmoxarifado").Value());
    // Posting with a value of zero passes RxMDistribuicaoCustoBeforePost here because the row has
    // no account yet.
    t.Post();
    if (ui::GridColumn* c = view_Distribuicao->ColumnByFieldName("CodigoContaContabil")) view_Distribuicao->SetFocusedColumn(c);
}

void TF_Mapeamento_XML_Anterior::DistribuicaoPesquisaClick(int indice, const char* campo) {
    db::MemTable& t = *RxMDistribuicaoCusto;
    if (t.IsEmpty()) return;
    const std::string codigo = abrePesquisaColuna(indice);
    if (codigo.empty()) return;
    Edita(t);
    // Left in edit on purpose of the row's own rule: with an account chosen and the value still
    // zero, a Post here would be refused before the clerk could type the value.
    t.FieldByName(campo).SetAsString(codigo);
}

void TF_Mapeamento_XML_Anterior::cxGrid5DBCodigoContaContabilPropertiesButtonClick(ui::Component*, int) {
    DistribuicaoPesquisaClick(8, "CodigoContaContabil");
}

void TF_Mapeamento_XML_Anterior::cxGrid5DBCodObjetoCustoPropertiesButtonClick(ui::Component*, int) {
    DistribuicaoPesquisaClick(9, "CodigoObjetoCusto");
}

void TF_Mapeamento_XML_Anterior::BExcluirDistribuicaoClick(ui::Component*) {
    if (!RxMDistribuicaoCusto->IsEmpty()) RxMDistribuicaoCusto->Delete();
}

void TF_Mapeamento_XML_Anterior::RxMDistribuicaoCustoCodigoContaContabilChange(db::Field& f) {
    // An empty code is let through without a lookup and leaves the description as it is.
    if (f.IsNull() || rtl::Trim(f.AsString()).empty()) return;
    // The account may belong to the company itself or to one that has this company registered as a
    // branch, so a branch can use its parent's accounts.
    Consulta c("SELECT C.DESCRICAO FROM KORVA_FIS.CONTA_CONTABIL C\n"
               " WHERE C.CONTA = :CONTA\n"
               "   AND (C.CODIGO_EMPRESA = :EMPRESA OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F\n"
               "                                                     WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))",
               {{"CONTA", rtl::Variant(f.AsFloat())}, {"EMPRESA", rtl::Variant(CodigoEmpresa)}});
    // Refused before the description is written, so an unknown code does not pick up a name.
    if (c.Vazia()) Recusa(nNF + " - Conta Contábil não existe!", "Distribuição de Custo");
    Edita(*RxMDistribuicaoCusto);
    RxMDistribuicaoCusto->FieldByName("ContaContabil").SetAsString(c["DESCRICAO"].AsString());
}

void TF_Mapeamento_XML_Anterior::RxMDistribuicaoCustoCodigoObjetoCustoChange(db::Field& f) {
    if (f.IsNull() || rtl::Trim(f.AsString()).empty()) return;
    // Cost objects are looked up by code alone, without regard to the company, unlike the
    // accounts.
    Consulta c("SELECT DESCRICAO FROM KORVA_GER.OBJETO_CUSTO WHERE CODIGO_OBJETO_CUSTO = :OBJETO",
               {{"OBJETO", rtl::Variant(ConverteTextoValor(f.AsString(), -1))}});
    if (c.Vazia()) Recusa(nNF + " - Objeto de Custo não existe!", "Distribuição de Custo");
    Edita(*RxMDistribuicaoCusto);
    RxMDistribuicaoCusto->FieldByName("ObjetoCusto").SetAsString(c["DESCRICAO"].AsString());
}

void TF_Mapeamento_XML_Anterior::RxMDistribuicaoCustoBeforePost(db::Dataset& d) {
    // A row needs a value once it has an account. A zero value without an account passes, which
    // lets new rows be stored empty; with account 1500 and value 0 the post is refused.
    if (d.FieldByName("Valor").AsFloat() != 0 || d.FieldByName("CodigoContaContabil").AsFloat() <= 0) return;
    if (vImportacaoMultiCte) throw rtl::Exception("É necessário informar o Valor! ");
    ui::MessageDlg("É necessário informar o Valor! ", ui::MsgDlgType::mtError, ui::mbOK);
    // The message has been shown by now, so the post is stopped with the silent abort exception
    // instead of a second error text.
    rtl::Abort();
}

// Adds one distribution row for each share that the listed orders give this material. The main
// grid must be on the item being split, because its id, warehouse and values are read from the
// current row.
void TF_Mapeamento_XML_Anterior::InserePartesOrdens(double material, bool direta) {
    Parametros binds{{"MATERIAL", rtl::Variant(material)}};
    const std::string ordens = ListaOrdensMemo(binds);
    if (ordens.empty()) return;
    Consulta c(mapeamento_xml::SQLPartesOrdens(direta, ordens), binds);
    db::MemTable& t = *RxMDistribuicaoCusto;
    db::MemTable& d = *RxMemoryData;
    auto num = [&d](const char* campo) { return d.FieldByName(campo).AsFloat(); };
    for (c.q.First(); !c.q.Eof(); c.q.Next()) {
        // An empty share counts as zero.
        const double r = c["RATEIO"].IsNullOrEmpty() ? 0 : c["RATEIO"].AsFloat();
        t.Append();
        t.FieldByName("Valor").SetAsFloat(0);
        t.FieldByName("id_item").SetValue(d.FieldByName("id_item").Value());
        t.FieldByName("CodigoAlmoxarifado").SetValue(d.FieldByName("CodigoAlmoxarifado").Value());
        // Written as a plain whole number, the same form rateiaCustoItemOrdem puts in its filter,
        // so the new rows are found by it.
        t.FieldByName("ProdutoPara").SetAsString(rtl::FormatFloat("0", c["CODIGO_MATERIAL"].AsFloat()));
        // The code's check refuses a commitment that is no account of the company, stopping the split.
        t.FieldByName("CodigoContaContabil")
            .SetAsFloat(c["CODIGO_EMPENHO"].IsNullOrEmpty() ? 0 : c["CODIGO_EMPENHO"].AsFloat());
        // Written after the code, whose change event has just filled this field with the account's
        // name; the order's own text takes its place.
        t.FieldByName("ContaContabil").SetAsString(c["DESC_EMPENHO"].IsNullOrEmpty() ? "" : c["DESC_EMPENHO"].AsString());
        // The field is left empty when there is no object, since a code of 0 would go through the
        // object check and be refused.
        if (!c["CODIGO_OBJETO_CUSTO"].IsNullOrEmpty() && c["CODIGO_OBJETO_CUSTO"].AsFloat() > 0)
            t.FieldByName("CodigoObjetoCusto").SetAsString(rtl::FormatFloat("0", c["CODIGO_OBJETO_CUSTO"].AsFloat()));
        t.FieldByName("ObjetoCusto")
            .SetAsString(c["DESC_OBJETO_CUSTO"].IsNullOrEmpty() ? "" : c["DESC_OBJETO_CUSTO"].AsString());
        // The real value replaces the zero before the Post. A row with an account whose share
        // still comes to zero is refused by RxMDistribuicaoCustoBeforePost, which ends the split.
        t.FieldByName("Valor").SetAsFloat(mapeamento_xml::ParteRateada(r, num("ProdutoValor"), num("DescontoItem"),
                                                                       num("DespesasAcessorias"), num("ValorFrete")));
        t.Post();
    }
}

// Splits one material's cost unless it already has rows, so calling it again does not add the
// shares twice. The filter stays on afterwards and the grid shows just this material.
void TF_Mapeamento_XML_Anterior::rateiaCustoItemOrdem(double material) {
    db::MemTable& t = *RxMDistribuicaoCusto;
    t.SetFiltered(false);
    t.SetFilter("ProdutoPara = " + rtl::QuotedStr(rtl::FormatFloat("0", material)));
    t.SetFiltered(true);
    if (!t.IsEmpty()) return;
    InserePartesOrdens(material, false);
}

// Splits the cost of all direct application items in one pass. It relies on ordemCompraDireta, so
// verificaOrdemCompraDireta has to have run for the present list.
void TF_Mapeamento_XML_Anterior::rateiaCustoOrdensCompra() {
    db::MemTable& t = *RxMDistribuicaoCusto;
    // The filter is lifted first, so the test for emptiness sees the rows of other items and not
    // just those of the current one.
    t.SetFiltered(false);
    // The clerk's own distribution, of any item, stands.
    if (!t.IsEmpty() || rtl::Trim(Memo_OrdemCompra->Lines.Text()).empty()) return;
    db::MemTable& d = *RxMemoryData;
    for (d.First(); !d.Eof(); d.Next()) {
        if (d.FieldByName("AplicacaoDireta").AsInteger() != 1) continue;
        // Called on the item the loop stands on, as InserePartesOrdens requires. The flag selects
        // the statement for direct orders or the one for the others.
        InserePartesOrdens(ConverteTextoValor(Texto(d, "ProdutoPara"), 0), ordemCompraDireta == 1);
        if (ui::GridColumn* c = view_Distribuicao->ColumnByFieldName("CodigoContaContabil")) view_Distribuicao->SetFocusedColumn(c);
    }
}

}  // namespace korva
