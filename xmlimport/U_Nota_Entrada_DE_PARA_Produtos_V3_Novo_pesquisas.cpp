// The column lookups of the mapping screen: one table of statements that the
// grid buttons, F3 and the other grids' buttons open in the shared search
// dialog. Every value a statement needs (company, supplier, material, the
// linked orders) is bound, never written into the text.
#include <string>
#include <vector>

#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "frame/U_KORVA.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

// Trimmed text of a field in the current row. A missing field, a closed or empty table and a null
// all give an empty string, so callers need not check the table first.
std::string TextoCampo(db::Dataset& d, const char* campo) {
    db::Field* f = d.FindField(campo);
    if (!f || !d.Active() || d.IsEmpty() || f->IsNull()) return {};
    return rtl::Trim(f->AsString());
}

// Numeric twin of TextoCampo, with 0 for the same cases. Callers therefore read 0 as "no value",
// as in the test for a report number above 0.
double ValorCampo(db::Dataset& d, const char* campo) {
    db::Field* f = d.FindField(campo);
    if (!f || !d.Active() || d.IsEmpty() || f->IsNull()) return 0;
    return f->AsFloat();
}

// First column of the first row, for counts and single lookups. No row and a null both give 0, so
// a caller cannot tell an unknown key from a stored zero.
double UmValor(const std::string& sql, const TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::Parametros& binds) {
    db::Query q("Data_Base");
    q.SQL.SetText(sql);
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::LigaParametros(q, binds);
    q.Open();
    return q.IsEmpty() || q.Fields(0).IsNull() ? 0 : q.Fields(0).AsFloat();
}

}  // namespace

// Strings are bound as text and everything else as a number. Text matters for keys such as
// "2024/153", which are no number. A null value is bound as 0, not as a database null, so a
// comparison with it looks for 0.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::LigaParametros(db::Query& Consulta, const Parametros& Binds) {
    for (const auto& [nome, valor] : Binds) {
        if (valor.Type() == rtl::VarType::String)
            Consulta.ParamByName(nome).SetAsString(valor.AsString());
        else
            Consulta.ParamByName(nome).SetAsFloat(valor.IsNullOrEmpty() ? 0 : valor.AsFloat());
    }
}

// Reads the memo and not the table, so the list is as current as the last ReconstroiMemoOrdens.
// Blank lines are left out, as each would become a bind that matches no order.
std::vector<std::string> TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::OrdensVinculadas() const {
    std::vector<std::string> ordens;
    for (int i = 0; i < Memo_OrdemCompra->Lines.Count(); ++i) {
        const std::string l = rtl::Trim(Memo_OrdemCompra->Lines[i]);
        if (!l.empty()) ordens.push_back(l);
    }
    return ordens;
}

// Makes the inside of an IN list and appends the matching values to binds, keeping what is already
// there. Two orders give ":ORDEM_1, :ORDEM_2", with "2024/153" bound to ORDEM_1. With no order the
// text is empty, and callers must test for it, since "IN ()" is not valid SQL. Numbering restarts
// at 1 on each call, so one binds list should go through here once.
std::string TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ListaOrdens(Parametros& binds) const {
    std::string lista;
    int n = 0;
    for (const std::string& o : OrdensVinculadas()) {
        const std::string nome = "ORDEM_" + std::to_string(++n);
        lista += (lista.empty() ? ":" : ", :") + nome;
        binds.emplace_back(nome, rtl::Variant(o));
    }
    return lista;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::abrePesquisaGlobal(const std::string& SQL, std::string& Resultado,
                                                                   int CampoPadrao, const Parametros& Binds) {
    Resultado = mapeamento_xml::PesquisaGlobal(SQL, CampoPadrao, Binds);
}

// Picks the statement for a column number, collects its binds and opens the search at the end.
// Codigo is emptied first, so an empty string after the call means nothing was chosen, whichever
// way the method ended. Each case must fill binds with just the names its own text uses.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::abrePesquisaColuna(int Pesquisa, std::string& Codigo) {
    Codigo.clear();
    Parametros binds;
    std::string sql;
    int campo = 2;
    const double material = ValorCampo(*RxMemoryData, "ProdutoPara");
    switch (Pesquisa) {
        case 0:
            // With orders linked, their items are listed together with their order number. The
            // second half of the union adds the materials in situation 'D' again without an order,
            // so one that is on no linked order can still be picked.
            if (!OrdensVinculadas().empty()) {
                const std::string ordens = ListaOrdens(binds);
                sql = "SELECT I.CODIGO_MATERIAL \"Código\",\n"
                      "       SUBSTR(I.ANO_ORDEM_COMPRA || '/' || I.NUMERO_ORDEM_COMPRA, 1, 15) \"Ordem Compra\",\n"
                      "       M.DESCRICAO \"Descrição\"\n"
                      "  FROM KORVA_MAT.ITEM_COMPRA I\n"
                      "  JOIN KORVA_MAT.V_MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL AND M.SITUACAO = 'D'\n"
                      " WHERE I.ANO_ORDEM_COMPRA || '/' || I.NUMERO_ORDEM_COMPRA IN (" +
                      ordens +
                      ")\n"
                      "UNION ALL\n"
                      "SELECT M.CODIGO_MATERIAL, '', M.DESCRICAO FROM KORVA_MAT.V_MATERIAL M WHERE M.SITUACAO = 'D'\n"
                      " ORDER BY 2, 1";
                campo = 2;
            } else {
                sql = "SELECT M.CODIGO_MATERIAL \"Código Material\", M.CODIGO_PRODUTO_IMPORTACAO \"Código Produto\",\n"
                      "       M.DESCRICAO \"Descrição\"\n"
                      "  FROM KORVA_MAT.V_MATERIAL M\n"
                      " WHERE M.SITUACAO = 'D'\n";
                // Reached when no order is linked. If the category asks for an occurrence report
                // and the current row of that grid has one, the list shrinks to the materials of
                // the report's items. The condition and its bind are added together.
                const double boletim = ValorCampo(*RxMemoryBO, "ID_BOLETIM_OCORRENCIA_DEV");
                if (vSolicitaBoletimOcorrencia == 1 && boletim > 0) {
                    sql += "   AND M.CODIGO_MATERIAL IN (SELECT P.CODIGO_MATERIAL\n"
                           "                               FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM B\n"
                           "                               JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = B.SEQUENCIAL_PRODUTO\n"
                           "                              WHERE B.ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV)\n";
                    binds.emplace_back("ID_BOLETIM_OCORRENCIA_DEV", rtl::Variant(boletim));
                }
                sql += " ORDER BY 1";
                // The description is the third column in this list, where the two-column lists
                // have it second.
                campo = 3;
            }
            break;
        case 1: {
            // The supplier is found through the document's CNPJ, not through codigo_fornecedor. An
            // issuer that is not registered gives 0, which matches no supplier in the state
            // comparison below.
            const double fornecedor = UmValor(
                "SELECT F.CODIGO_FORNECEDOR FROM KORVA_MAT.FORNECEDOR F\n"
                "  JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE\n"
                " WHERE E.CPF_CNPJ = :CPF_CNPJ",
                {{"CPF_CNPJ", rtl::Variant(CNPJEmitente)}});
            // MontaRegraCfopPara has to run before ExisteRegraNFE is looked at, and the order of
            // the && guarantees it. When a rule applies, its statement and binds replace the
            // general list completely.
            if (MontaRegraCfopPara(fornecedor) && ExisteRegraNFE) {
                sql = SQLRegraCFOPNFE;
                binds = BindsRegraCFOPNFE;
                break;
            }
            sql = "SELECT CODIGO_NATUREZA_OPERACAO \"Código\", DESCRICAO \"Descrição\"\n"
                  "  FROM KORVA_MAT.NATUREZA_OPERACAO\n"
                  " WHERE OPERACAO = 'E'\n";
            // Operations are limited by state unless an exception lifts it. With
            // vPermiteTrasporteInterestadual at 1, one exception row for the recipient's state and
            // the entry category gives a count of 1 and no restriction; a count of 0 keeps it.
            bool restringe = true;
            if (vPermiteTrasporteInterestadual == 1)
                restringe = UmValor("SELECT COUNT(*) FROM KORVA_MAT.CATEGORIA_EXCECAO_UF_CFOP\n"
                                    " WHERE UF = :UF AND SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA",
                                    {{"UF", rtl::Variant(UfDestinatario)},
                                     {"CATEGORIA", rtl::Variant(edt_CategoriaEntrada->Value())}}) == 0;
            if (restringe) {
                // Supplier and company in the same state leave the 'DE' operations, different
                // states the 'FE' ones. A supplier code of 0 makes the inner SELECT null, the
                // comparison is then not true, and ELSE picks 'FE'.
                sql += "   AND TIPO_NATUREZA = CASE WHEN (SELECT F.UF FROM KORVA_MAT.FORNECEDOR F\n"
                       "                                   WHERE F.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR) =\n"
                       "                                 (SELECT E.UF FROM KORVA_FIS.EMPRESA E\n"
                       "                                   WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA)\n"
                       "                            THEN 'DE' ELSE 'FE' END\n";
                binds.emplace_back("CODIGO_FORNECEDOR", rtl::Variant(fornecedor));
                binds.emplace_back("CODIGO_EMPRESA", rtl::Variant(CodigoEmpresa));
            }
            sql += " ORDER BY 1";
            break;
        }
        case 5:
            // Lists the company's warehouses that have a stock record for the row's material.
            // While the row has no material, 0 is bound and the list looks for stock of material
            // 0.
            sql = "SELECT DISTINCT A.CODIGO_ALMOXARIFADO \"Código\", A.NOME \"Descrição\"\n"
                  "  FROM KORVA_MAT.V_ALMOXARIFADO A\n"
                  " WHERE A.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                  "   AND EXISTS (SELECT 1 FROM KORVA_MAT.ESTOQUE E\n"
                  "                WHERE E.CODIGO_EMPRESA = A.CODIGO_EMPRESA\n"
                  "                  AND E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO\n"
                  "                  AND E.CODIGO_MATERIAL = :CODIGO_MATERIAL)\n"
                  " ORDER BY 1";
            binds = {{"CODIGO_EMPRESA", rtl::Variant(CodigoEmpresa)}, {"CODIGO_MATERIAL", rtl::Variant(material)}};
            break;
        case 7:
            // Offers units for which the material has a conversion registered, so a unit that
            // could not be converted for it does not show up.
            sql = "SELECT U.CODIGO_UNIDADE_MEDIDA \"Código\", U.DESCRICAO \"Descrição\"\n"
                  "  FROM KORVA_MAT.UNIDADE_MEDIDA U\n"
                  " WHERE EXISTS (SELECT 1 FROM KORVA_MAT.CONVERSAO_UNIDADE C\n"
                  "                WHERE C.UNIDADE_MEDIDA_CONVERSAO = U.CODIGO_UNIDADE_MEDIDA\n"
                  "                  AND C.CODIGO_MATERIAL = :CODIGO_MATERIAL)\n"
                  " ORDER BY 1";
            binds = {{"CODIGO_MATERIAL", rtl::Variant(material)}};
            break;
        case 8:
            sql = mapeamento_xml::SQLContasMaterial() + " ORDER BY 1";
            // The material comes from the current row of the cost distribution, not from the
            // mapping grid, because this lookup belongs to that other grid.
            binds = {{"CODIGO_MATERIAL", rtl::Variant(ValorCampo(*RxMDistribuicaoCusto, "ProdutoPara"))}};
            break;
        case 9: {
            const double conta = ValorCampo(*RxMDistribuicaoCusto, "CodigoContaContabil");
            // Counts the cost objects tied to the row's account. With two or more, the statement
            // is asked for in its restricted form and CONTA is bound; with none or one, the other
            // form is used and no bind is added, so text and binds stay in step.
            const double objetos =
                UmValor("SELECT COUNT(*) FROM KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO WHERE CODIGO_CONTA_CONTABIL = :CONTA",
                        {{"CONTA", rtl::Variant(conta)}});
            sql = mapeamento_xml::SQLObjetosCusto(objetos > 1);
            if (objetos > 1) binds.emplace_back("CONTA", rtl::Variant(conta));
            sql += " ORDER BY 1";
            break;
        }
        case 10:
            // kNotasRemessa supplies the rest of the statement after the column list and needs
            // both binds. DISTINCT shows an outgoing invoice once even when several of its rows
            // match.
            sql = std::string("SELECT DISTINCT S.NOTA_SAIDA \"Nota Saída\", S.DATA_SAIDA \"Data Saída\"\n") +
                  kNotasRemessa + "\n ORDER BY 2";
            binds = {{"FORNECEDOR", rtl::Variant(codigo_fornecedor)}, {"MATERIAL", rtl::Variant(material)}};
            break;
        default:
            // The remaining columns use fixed statements that take no binds. A number without a
            // statement gives empty text, and the method returns with Codigo still empty and no
            // dialog opened.
            sql = mapeamento_xml::SQLPesquisaColuna(Pesquisa);
            if (sql.empty()) return;
    }
    abrePesquisaGlobal(sql, Codigo, campo, binds);
}

// ---------------------------------------------------------------- grid buttons

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1DBBandedTableView1EditKeyDown(ui::Word& Key) {
    // F3 acts as a click on the cell's button, under the conditions tested here: an NFe document,
    // automatic entry taxes off, and a focused column whose Tag is 1. Tag is what marks a column
    // for this key, so a new lookup column needs it set.
    if (Key != ui::VK_F3) return;
    if (TipoDocumentoXML != "NFe" || vImpostoEntradaAutomatico) return;
    ui::GridColumn* coluna = cxGrid1DBBandedTableView1->FocusedColumn();
    if (!coluna || coluna->Tag() != 1) return;
    ClicaBotaoCelulaFocada(*cxGrid1DBBandedTableView1);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ClicaBotaoCelulaFocada(ui::GridTableView& View) {
    mapeamento_xml::ClicaBotaoCelulaFocada(View);
}

// Maps the row to a chosen material and works out whether it is for direct application, which
// comes from the material itself or from a linked order. The cost distribution is then built and
// shown, or hidden, to match.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1DBBandedTableView1Column2PropertiesButtonClick(ui::Component*,
                                                                                                     int) {
    if (RxMemoryData->IsEmpty()) return;
    std::string codigo;
    abrePesquisaColuna(0, codigo);
    if (codigo.empty()) return;
    db::MemTable& d = *RxMemoryData;
    // Edit is called just from browse state; a row already being edited or inserted keeps its
    // pending changes.
    if (d.State() == db::dsBrowse) d.Edit();
    d.FieldByName("ProdutoPara").SetAsString(codigo);
    const double direta = UmValor("SELECT NVL(APLICACAO_DIRETA, 0) FROM KORVA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :M",
                                  {{"M", rtl::Variant(rtl::StrToFloatDef(codigo, 0))}});
    d.FieldByName("AplicacaoDireta").SetAsInteger(static_cast<int64_t>(direta));
    // The flag can be changed by hand when the material is not direct by its own register. This
    // follows the register's value and not the override below, so a flag raised by an order stays
    // editable.
    ColunaMapeamento("AplicacaoDireta")->Editing = direta == 0;
    // A material that is not direct by register still becomes so when a linked order of this
    // supplier came from a purchase request of type 2 for it. One such request is enough, as the
    // count need only pass 0.
    if (direta == 0 && !RxMemoryOrdemCompra->IsEmpty()) {
        Parametros binds{{"FORNECEDOR", rtl::Variant(codigo_fornecedor)},
                         {"MATERIAL", rtl::Variant(rtl::StrToFloatDef(codigo, 0))}};
        // The order binds are appended after FORNECEDOR and MATERIAL, so one list serves the whole
        // statement.
        const std::string ordens = ListaOrdens(binds);
        if (!ordens.empty() &&
            UmValor("SELECT COUNT(*) FROM KORVA_MAT.ORDEM_COMPRA O\n"
                    "  JOIN KORVA_MAT.SOLICITACAO_COMPRA S ON S.PROCESSO = O.PROCESSO AND S.ANO_PROCESSO = O.ANO_COTACAO\n"
                    " WHERE O.ANO_ORDEM_COMPRA || '/' || O.NUMERO_ORDEM_COMPRA IN (" +
                        ordens +
                        ")\n"
                        "   AND O.CODIGO_FORNECEDOR = :FORNECEDOR AND S.TIPO = 2 AND S.CODIGO_MATERIAL = :MATERIAL",
                    binds) > 0)
            d.FieldByName("AplicacaoDireta").SetAsInteger(1);
    }
    // Read back from the field so that it covers both sources: the register's flag and the one
    // raised by an order.
    const bool aplicacaoDireta = d.FieldByName("AplicacaoDireta").AsInteger() == 1;
    d.Post();
    // The row is posted and the shares are spread over the orders before the group is shown, so
    // the distribution grid opens on data already in place.
    if (aplicacaoDireta && !RxMemoryOrdemCompra->IsEmpty()) DistribuiPelasOrdens(codigo);
    MostraDistribuicaoMaterial(codigo, aplicacaoDireta);
}

// Shows the cost distribution of one material or hides the group. All materials share one
// distribution table, so the filter, for example ProdutoPara = '1234', is set before the group
// becomes visible.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::MostraDistribuicaoMaterial(const std::string& Material,
                                                                         bool AplicacaoDireta) {
    if (!AplicacaoDireta) {
        // Hidden, the group holds no focus: nothing to hide.
        if (GBDistribuicao->Visible()) GBDistribuicao->Visible = false;
        return;
    }
    RxMDistribuicaoCusto->SetFilter("ProdutoPara = " + rtl::QuotedStr(Material));
    RxMDistribuicaoCusto->SetFiltered(true);
    GBDistribuicao->Visible = true;
}

// Common click handler for lookup columns: Pesquisa chooses the statement and Campo names the
// field that receives the code. An abandoned search leaves the row untouched. Abort ends the click
// with a silent exception, so the user sees no message.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ParaPropertiesButtonClick(int Pesquisa, const char* Campo) {
    // The rules decide the codes while automatic entry taxes are on.
    if (vImpostoEntradaAutomatico) rtl::Abort();
    if (RxMemoryData->IsEmpty()) return;
    std::string codigo;
    abrePesquisaColuna(Pesquisa, codigo);
    if (codigo.empty()) return;
    if (RxMemoryData->State() == db::dsBrowse) RxMemoryData->Edit();
    RxMemoryData->FieldByName(Campo).SetAsString(codigo);
    RxMemoryData->Post();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1DBBandedTableView1NotaRemessaPropertiesButtonClick(
    ui::Component*, int) {
    if (RxMemoryData->IsEmpty()) return;
    std::string nota;
    abrePesquisaColuna(10, nota);
    if (nota.empty()) return;
    if (RxMemoryData->State() == db::dsBrowse) RxMemoryData->Edit();
    // The invoice number is stored as a number, so the text from the search is converted; text
    // that is no number would be stored as 0.
    RxMemoryData->FieldByName("NotaRemessa").SetAsFloat(rtl::StrToFloatDef(nota, 0));
    RxMemoryData->Post();
}

// Accepts a reduction when the row's ICMS code is 020 or 070, compared as three-character text, so
// "20" would not pass. An empty value is accepted with any code, which lets the user take a
// reduction out.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1DBBandedTableView1ReducaoIcmsPropertiesValidate(
    const std::string& Valor) {
    if (rtl::Trim(Valor).empty()) return;
    const std::string icms = TextoCampo(*RxMemoryData, "IcmsPara");
    if (icms == "020" || icms == "070") return;
    const char* const texto = "Não é possível informar o % Redução para o ICMS Informado. Por Favor, Verifique!";
    // During the multiple CT-e import the message travels in the exception and no dialog is
    // opened; the steps below, which clear the field and move the focus, are not run on this path.
    if (vImportacaoMultiCte) throw rtl::Exception(texto);
    ui::MessageDlg(texto, ui::MsgDlgType::mtError, ui::mbOK);
    // The typed value is refused and the reduction cleared.
    db::MemTable& d = *RxMemoryData;
    // A field can be changed just while its row is being edited or inserted. The row is put into
    // edit if there is one, and the second test skips the clearing when the table is still in
    // browse state, as an empty one is.
    if (d.State() == db::dsBrowse && !d.IsEmpty()) d.Edit();
    if (d.State() != db::dsBrowse) d.FieldByName("ReducaoIcms").Clear();
    // The focus goes to the ICMS code, whose value caused the refusal, and Abort then stops the
    // validation without a second message.
    cxGrid1DBBandedTableView1->SetFocusedColumn(ColunaMapeamento("IcmsPara"));
    rtl::Abort();
}

}  // namespace korva
