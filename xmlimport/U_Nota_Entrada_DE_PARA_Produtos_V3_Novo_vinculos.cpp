// What the import links to before it is saved: the panel the category asks
// for (purchase orders, expense contract, occurrence reports, animal orders),
// the CT-e's instalments regenerated for the category, the supplier's
// advances, and the cost distribution of direct-application rows.
#include <string>

#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "frame/U_KORVA.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "xmlimport/U_Mapeamento_XML_Tela.h"
#include "xmlimport/U_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3.h"

namespace korva {

namespace {

// Reads a category flag and answers 0 when the dataset is closed or empty, the field is absent or
// its value is null. Callers compare with 1, so any other stored number counts as "no".
int Flag(db::Dataset& d, const char* campo) {
    db::Field* f = d.Active() && !d.IsEmpty() ? d.FindField(campo) : nullptr;
    return f && !f->IsNull() ? static_cast<int>(f->AsInteger()) : 0;
}

}  // namespace

// Wipes every link already entered before choosing again, so calling it discards the clerk's
// orders, contract and reports. Animal orders win over occurrence reports, which win over the
// expense contract; a category with no flag gets purchase orders.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::EscolhePaineis() {
    LimpaContrato();
    RxMemoryOrdemCompra->EmptyTable();
    Memo_OrdemCompra->Lines.Clear();
    RxMemoryBO->EmptyTable();
    RxMemoryOcAnimais->EmptyTable();
    solicita_boletim_ocorrencia = contrato_despesa = ordem_compra_animais = 0;
    for (ui::Control* g : std::initializer_list<ui::Control*>{gbOrdemCompra, gbContratoDespesas, gbBoletimOcorrencia,
                                                             gbOrdemCompraAnimais, cxDB_RegraFinanceira})
        g->Visible = false;
    db::Query& c = *q_CategoriaEntrada;
    if (Flag(c, "SOLICITAR_BOLETIM_OCORRENCIA") == 1) {
        solicita_boletim_ocorrencia = 1;
        gbBoletimOcorrencia->Visible = true;
        const rtl::Variant inicio = BuscaConfiguracao("INICIO_NOVA_DEV_FINANCEIRA");
        // Casting to long drops the time of day, so only days are compared: an entry date of
        // 45000.0 against a start of 45000.6 gives 45000 on both sides and shows the rule. A
        // missing setting or an empty entry date hides it.
        cxDB_RegraFinanceira->Visible = !inicio.IsNullOrEmpty() && !edt_Data->IsEmpty() &&
                                        static_cast<long>(edt_Data->Date()) >= static_cast<long>(inicio.AsDateTime());
    } else if (Flag(c, "CONTRATO_DESPESA") == 1) {
        contrato_despesa = 1;
        gbContratoDespesas->Visible = true;
    } else {
        gbOrdemCompra->Visible = true;
    }
    // Checked last because it overrides the choice made above, hiding those groups again and
    // resetting the occurrence flag.
    if (Flag(c, "EXIGE_ORDEM_COMPRA_ANIMAIS") == 1) {
        for (ui::Control* g : std::initializer_list<ui::Control*>{gbBoletimOcorrencia, gbContratoDespesas, gbOrdemCompra,
                                                                 cxDB_RegraFinanceira})
            g->Visible = false;
        gbOrdemCompraAnimais->Visible = true;
        solicita_boletim_ocorrencia = 0;
        ordem_compra_animais = 1;
    } else {
        gbOrdemCompraAnimais->Visible = false;
        ordem_compra_animais = 0;
    }
    // Copied only here, after the animal order check may have put the flag back to 0.
    vSolicitaBoletimOcorrencia = solicita_boletim_ocorrencia;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::geraTitulosAutomaticos() {
    if (TipoDocumentoXML != "CTe") return;
    // The advances the clerk took stay; the rest is built again for the
    // category by the same routine as the load.
    db::MemTable& t = *RxMTitulos;
    // Delete moves on to the following record by itself, so Next is called only for rows that
    // stay. Calling it after a delete as well would skip a row.
    t.First();
    while (!t.Eof()) {
        if (t.FieldByName("Adiantamento").AsInteger() == 1)
            t.Next();
        else
            t.Delete();
    }
    // Numbering restarts at 1 before the instalments are rebuilt. The sum passed on covers just
    // the advances, as the other rows are gone by now.
    ContadorParcela = 1;
    GeraParcelasCTe(SomaAdiantamentos());
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::SelecionaAdiantamentos(double TotalNota) {
    auto* picker = new TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3(ui::Application);
    F_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3 = picker;
    // Frees the dialog on every way out, including an exception raised while it is open.
    rtl::ScopeExit libera([picker] { picker->Free(); });
    picker->rVALOR_TOTAL = TotalNota;
    picker->ShowModal();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AdicionaAdiantamento(double Valor, const std::string& Numero,
                                                                    const rtl::Variant& Vencimento, double Fornecedor,
                                                                    const std::string& RazaoSocial,
                                                                    const rtl::Variant& SequencialTitulo, int Aprovado) {
    db::MemTable& t = *RxMTitulos;
    mapeamento_xml::AcrescentaTitulo(t, Valor, Numero, Vencimento, Fornecedor, RazaoSocial, SequencialTitulo, Aprovado);
    t.FieldByName("SequencialTitulo").SetValue(SequencialTitulo);
    // This mark is what sets an advance apart: the grid locks and colours the row by it, and
    // geraTitulosAutomaticos keeps the row because of it. It must be written before the Post.
    t.FieldByName("Adiantamento").SetAsInteger(1);
    t.Post();
    // The advance is taken: the list offers it no more.
    InsereClausulaIn(1, SequencialTitulo);
}

// ---------------------------------------------------------------- the instalment grid

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::sbInserirTituloClick(ui::Component*) {
    if (TipoDocumentoXML != "CTe") return;
    db::MemTable& t = *RxMTitulos;
    t.Append();
    t.FieldByName("Valor").SetAsFloat(0);
    t.FieldByName("NumeroDuplicata").SetAsString("0");
    const rtl::TDateTime emissao = edt_DataEmi->Date();
    // An empty issue date comes back as zero; the due date is then left unset instead of being
    // filled with day zero.
    if (emissao) t.FieldByName("DataVencimento").SetAsDateTime(emissao);
    t.FieldByName("Fornecedor").SetAsFloat(codFornec);
    t.FieldByName("RazaoSocial").SetAsString(L_Remetente->Caption());
    t.Post();
    if (grdTitulos->CanFocus()) grdTitulos->SetFocus();
    view_Titulos->SetFocusedColumn(view_Titulos->ColumnByFieldName("Fornecedor"));
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::sbExcluirTituloClick(ui::Component*) {
    if (TipoDocumentoXML != "CTe" || RxMTitulos->IsEmpty()) return;
    RxMTitulos->Delete();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::FornecedorTituloButtonClick() {
    if (RxMTitulos->IsEmpty()) return;
    std::string codigo;
    abrePesquisaColuna(6, codigo);
    if (codigo.empty()) return;
    // A row already being inserted or edited keeps its state and its unsaved values; only a row at
    // rest is put into edit mode. Nothing is posted here, and an empty code has already returned
    // without touching the row.
    if (RxMTitulos->State() == db::dsBrowse) RxMTitulos->Edit();
    RxMTitulos->FieldByName("Fornecedor").SetAsFloat(rtl::StrToFloatDef(codigo, 0));
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMTitulosFornecedorValidate(db::Field& f) {
    if (f.IsNull()) return;
    const rtl::Variant nome =
        BuscaValorCampo("KORVA_MAT.FORNECEDOR", "RAZAO_SOCIAL", "CODIGO_FORNECEDOR", "", rtl::Variant(f.AsString()));
    // An unknown supplier code is rejected with an exception, so the name below is written only
    // for a code that was found. A null code passes without any lookup.
    if (nome.IsNullOrEmpty()) throw rtl::Exception("Fornecedor não existe!");
    RxMTitulos->FieldByName("RazaoSocial").SetAsString(nome.AsString());
}

}  // namespace korva
