// The mapping screen's trip distribution-line dialog.
#include "frame/forms/U_Campos.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3.h"

#include "frame/U_KORVA.h"
#include "frame/forms/U_Desenho.h"
#include "invoice/register/U_Nota_Entrada_Novo_importacao.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Viagem.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

// Edits one trip distribution line in a modal dialog whose controls are bound to a row that
// belongs to the mapping screen. The screen opens it through a registered callback, which creates
// the form, shows it and frees it. Search buttons put their result on the row and then run the
// matching exit handler, so typed and searched codes pass the same checks. Those handlers look the
// code up, fill descriptions and the screen's own columns, and can stop the action with a warning.
// Saving copies the remaining columns and closes without posting; leaving cancels the pending row.
TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3* F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3 = nullptr;

using desenho::Cria;
using desenho::Liga;

namespace {

// Ends by raising the silent abort exception, so control never comes back to the caller. Any
// clean-up of the row has to happen before this call. A null foco leaves the focus where it is.
[[noreturn]] void Aviso(const std::string& texto, ui::Control* foco) {
    ui::MessageDlg(texto, ui::MsgDlgType::mtWarning, ui::mbOK);
    if (foco && foco->CanFocus()) foco->SetFocus();
    rtl::Abort();
}

// The mapping screen opens the dialog through the registry the invoice
// register offers (the screen's folder does not depend on this one).
[[maybe_unused]] const bool registrado =
    RegistraDialogoDistribuicaoViagem([](ui::Component* owner, db::DataSource* linhas, double empresa) {
        auto* f = ui::Create<TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3>(owner, linhas, empresa);
        F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3 = f;
        // Frees the form when the callback ends, also when ShowModal leaves by an exception. The
        // form's destructor then resets the global pointer.
        struct Libera {
            ui::Form* f;
            ~Libera() { f->Free(); }
        } libera{f};
        f->ShowModal();
    });

}  // namespace

TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3::TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3(
    ui::Component* owner, db::DataSource* linhas, double empresa)
    : TF_Nota_Entrada_Detalhe_Item_Distribuicao_Viagem(owner, "F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3", 300),
      linhas_(linhas),
      empresa_(empresa) {
    // The label width is estimated from the text length: "Valor" has 5 characters, so 7 * 5 + 4 =
    // 39.
    auto rotulo = [&](const char* nome, const char* texto, int l, int t) {
        auto* r = Cria<ui::Label>(this, this, nome, l, t, 7 * static_cast<int>(std::string(texto).size()) + 4, 13);
        r->Caption = texto;
        return r;
    };
    auto edita = [&](const char* nome, const char* campo, int l, int t, int w) {
        return desenho::Ligado<ui::DBEdit>(this, this, nome, linhas, campo, l, t, w, 21);
    };
    auto texto = [&](const char* nome, const char* campo, int l, int t, int w) {
        return desenho::Ligado<ui::DBText>(this, this, nome, linhas, campo, l, t, w, 17);
    };
    auto botao = [&](const char* nome, int l, int t) { return desenho::BotaoPesquisa(this, this, nome, l, t); };
    auto marca = [&](const char* nome, const char* campo, const char* legenda, int l, int t) {
        return desenho::Marca(this, this, nome, legenda, linhas, campo, l, t);
    };
    rotulo("lblDistribuido", "Distribuído R$ ", 8, 40);
    DBTextDistribuido = texto("DBTextDistribuido", "VALOR_DISTRIBUIDO", 100, 40, 100);
    rotulo("lblADistribuir", "A Distribuir R$ ", 210, 40);
    DBTextADistribuir = texto("DBTextADistribuir", "A_DISTRIBUIR", 310, 40, 100);
    rotulo("lblValor", "Valor", 8, 60);
    DBEdit3 = edita("DBEdit3", "VALOR_DESPESA", 8, 74, 100);
    rotulo("lblIdViagem", "Viagem", 120, 60);
    dbeIdViagem = edita("dbeIdViagem", "ID_VIAGEM", 120, 74, 80);
    btnViagem = botao("btnViagem", 202, 73);
    lblViagem = Cria<ui::Label>(this, this, "lblViagem", 230, 78, 320, 13);
    lblViagem->Caption = std::string();
    // The account, cost object and asset searches share one layout, so each is one table row. The
    // addresses passed in receive the created controls; the handlers and LigaViagem use those
    // members later.
    desenho::Pesquisas(
        this, this, linhas,
        {{"lblConta", "Conta Contábil", 8, 104, "DBEdit2", &DBEdit2, "CODIGO_EMPENHO", 90, "b_empenho", &b_empenho, "",
          "DBText2", &DBText2, "DESCRICAO_EMPENHO", 128, 400, 14, &lblConta},
         {"lblObjeto", "Objeto Custo", 8, 144, "DBEdit1", &DBEdit1, "CODIGO_OBJETO_CUSTO", 90, "b_objeto_custo",
          &b_objeto_custo, "", "DBText1", &DBText1, "DESCRICAO_OBJETO_CUSTO", 128, 400, 14, &lblObjeto},
         {"lblBem", "Bem", 8, 184, "DBEdit4", &DBEdit4, "CODIGO_BEM", 90, "b_equipamento", &b_equipamento, "",
          "DBText5", &DBText5, "DESCRICAO_BEM", 128, 300, 14, &lblBem}});
    lblQuantidade = rotulo("lblQuantidade", "Quantidade", 440, 184);
    dbeQuantidade = edita("dbeQuantidade", "QUANTIDADE_OS_MANUTENCAO", 440, 198, 100);
    DBCheckBox1 = marca("DBCheckBox1", "VIAGEM_DESCONTAR_ADIANTAMENTO", "Descontar Adiantamento", 8, 232);
    DBCheckBox2 = marca("DBCheckBox2", "VIAGEM_DESCONTAR_COMISSAO", "Deduzir da Comissão do Motorista", 8, 254);
    B_Novo->Visible = false;
    Novo1->Visible = false;
    FirstTabField = DBEdit3;
    LigaViagemContaObjetoBem();
}

TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3::~TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3() {
    // The global is cleared only while it still points to this form, so destroying an older dialog
    // does not wipe the pointer to a newer one.
    if (F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3 == this) F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3 = nullptr;
}

// The dataset is fetched through the data source on each call and is not owned here.
db::Dataset& TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3::Linha() const { return *linhas_->DataSet(); }

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3::EditaLinha() {
    db::Dataset& l = Linha();
    // Only a browsing row is switched to edit. A row in insert stays in insert, which B_GravaClick
    // relies on, and repeated calls do no harm.
    if (l.State() == db::dsBrowse) l.Edit();
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3::FormShow(ui::Component* Sender) {
    // A setting that is empty or not a number counts as 0.
    plano_contas_unificado = static_cast<int>(rtl::StrToFloatDef(BuscaConfiguracao("plano_contas_unificado").AsString(), 0));
    TF_DetailGrid2::FormShow(Sender);
}

// Switches the fields that depend on a valid trip. The value and the trip field itself are left
// out, so a wrong trip can still be corrected.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3::LigaViagem(bool ligado) {
    for (ui::Control* c : std::initializer_list<ui::Control*>{lblBem, lblQuantidade, lblConta, lblObjeto}) c->Enabled = ligado;
    for (ui::Control* c : std::initializer_list<ui::Control*>{DBEdit4, dbeQuantidade, DBEdit2, DBEdit1}) Liga(c, ligado);
    for (ui::Control* c : std::initializer_list<ui::Control*>{b_equipamento, b_empenho, b_objeto_custo, DBCheckBox1,
                                                              DBCheckBox2})
        c->Enabled = ligado;
}

// ------------------------------------------------------------------ trip

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3::btnViagemClick(ui::Component* Sender) {
    const rtl::Variant viagem = PesquisaViagem();
    // A cancelled search leaves before EditaLinha, so the row keeps its state and its trip.
    if (viagem.IsNullOrEmpty()) return;
    EditaLinha();
    Linha().FieldByName("ID_VIAGEM").SetValue(viagem);
    // Setting the field from code does not leave the edit, so the check is called by hand.
    dbeIdViagemExit(Sender);
}

// A trip in progress only; an invalid one also closes the account and cost object.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3::dbeIdViagemExit(ui::Component*) {
    VerificaViagemDigitada(dbeIdViagem, lblViagem, Linha(), [this](bool ligado) { LigaViagem(ligado); });
}

// ------------------------------------------------------------------ account, cost object, vehicle

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3::DBEdit2Exit(ui::Component*) {
    db::Dataset& l = Linha();
    EditaLinha();
    // A blank account is accepted here without a warning; B_GravaClick is what refuses it.
    if (rtl::Trim(DBEdit2->Text()).empty()) {
        l.FieldByName("CODIGO_EMPENHO").Clear();
        l.FieldByName("DESCRICAO_EMPENHO").Clear();
        return;
    }
    const ContaViagem conta = LeContaViagem(l.FieldByName("CODIGO_EMPENHO").Value(), rtl::Variant(empresa_));
    if (!conta.achou) {
        // The clearing has to come before Aviso, which does not return; otherwise the unknown code
        // would stay on the row.
        l.FieldByName("CODIGO_EMPENHO").Clear();
        l.FieldByName("DESCRICAO_EMPENHO").Clear();
        Aviso("ATENÇÃO: Conta Contábil informada inválida!", DBEdit2);
    }
    // An account whose possuiCentroCusto is 0 takes no cost object: the one on the row is removed
    // and its field and button are closed. With 1 the cost object stays and both are open.
    if (conta.possuiCentroCusto == 0) {
        l.FieldByName("CODIGO_OBJETO_CUSTO").Clear();
        l.FieldByName("DESCRICAO_OBJETO_CUSTO").Clear();
    }
    lblObjeto->Enabled = conta.possuiCentroCusto != 0;
    Liga(DBEdit1, conta.possuiCentroCusto != 0);
    b_objeto_custo->Enabled = conta.possuiCentroCusto != 0;
    // The screen's own columns; its check of the account may stop here.
    l.FieldByName("CodigoCC").SetValue(conta.codigoContaContabil);
    // The names cross here: this column takes conta, the same value as CODIGO_EMPENHO, while
    // codigoContaContabil goes to CodigoCC. It must be filled before the cost object suggestion
    // below, which is given this column's name.
    l.FieldByName("CodigoContaContabil").SetValue(conta.conta);
    l.FieldByName("ContaContabil").SetAsString(conta.descricao);
    l.FieldByName("DESCRICAO_EMPENHO").SetAsString(conta.descricao);
    l.FieldByName("CODIGO_EMPENHO").SetValue(conta.conta);
    // The focus goes on where the user moved it: moving it from inside the exit would run the exit again.
    if (SugereObjetoCustoVeiculo(l, "CodigoContaContabil", DBEdit1)) DBEdit1Exit(DBEdit1);
    // Runs last, with the account already on the row. If the suggested cost object turns out
    // invalid, DBEdit1Exit aborts and this step is not reached.
    DeducaoAutomatica(l, rtl::Variant(empresa_), v_codigo_conta_contabil_old, DBCheckBox2->Caption());
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3::DBEdit1Exit(ui::Component*) {
    db::Dataset& l = Linha();
    // A cost object is optional at this point, so an empty one passes without a lookup.
    if (l.FieldByName("CODIGO_OBJETO_CUSTO").IsNull() || rtl::Trim(DBEdit1->Text()).empty()) return;
    const rtl::Variant descricao = BuscaValorCampo("KORVA_GER.OBJETO_CUSTO", "DESCRICAO", "CODIGO_OBJETO_CUSTO", "",
                                                   l.FieldByName("CODIGO_OBJETO_CUSTO").Value());
    // A code that is not found and one with a blank description are both treated as invalid.
    if (descricao.IsNullOrEmpty() || rtl::Trim(descricao.AsString()).empty())
        // From another field's exit the focus stays there (moving it would run that exit again).
        Aviso("Objeto de Custo inválido ou não cadastrado.", ActiveControl() == DBEdit1 ? DBEdit1 : nullptr);
    EditaLinha();
    l.FieldByName("DESCRICAO_OBJETO_CUSTO").SetValue(descricao);
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3::DBEdit4Exit(ui::Component*) {
    db::Dataset& l = Linha();
    if (l.FieldByName("CODIGO_BEM").IsNull()) return;
    const BemViagem bem = LeBemViagem(l.FieldByName("CODIGO_BEM").Value());
    // The lookup comes before EditaLinha, so an unknown asset stops here without this handler
    // having changed the row.
    if (!bem.achou) Aviso("ATENÇÃO: O Bem não foi localizado !", DBEdit4);
    EditaLinha();
    l.FieldByName("ID_BEM").SetValue(bem.id);
    l.FieldByName("CODIGO_BEM").SetValue(bem.codigo);
    l.FieldByName("DESCRICAO_BEM").SetAsString(bem.descricao);
    // A new asset can change the suggested cost object. The suggestion uses the account column
    // that DBEdit2Exit filled.
    if (SugereObjetoCustoVeiculo(l, "CodigoContaContabil", DBEdit1)) DBEdit1Exit(DBEdit1);
}

// A cancelled search clears the account; the check runs either way.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3::b_empenhoClick(ui::Component* Sender) {
    const rtl::Variant conta = PesquisaContaViagem(rtl::Variant(empresa_));
    EditaLinha();
    Linha().FieldByName("CODIGO_EMPENHO").SetValue(conta.IsNullOrEmpty() ? rtl::Null() : conta);
    // The edit's text is set as well as the field because DBEdit2Exit tests the text first. After
    // a cancelled search it is empty, so that handler clears code and description and returns
    // without a warning.
    DBEdit2->Text = conta.IsNullOrEmpty() ? std::string() : conta.AsString();
    DBEdit2Exit(Sender);
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3::b_objeto_custoClick(ui::Component* Sender) {
    const rtl::Variant objeto = PesquisaObjetoCustoViagem();
    EditaLinha();
    // A cancelled search stores null, and DBEdit1Exit then returns at once.
    Linha().FieldByName("CODIGO_OBJETO_CUSTO").SetValue(objeto.IsNullOrEmpty() ? rtl::Null() : objeto);
    DBEdit1Exit(Sender);
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3::b_equipamentoClick(ui::Component* Sender) {
    // The vehicle search is made for the trip on the row, so it cannot start without one.
    if (rtl::Trim(dbeIdViagem->Text()).empty()) {
        ui::MessageDlg("Informe o código da viagem para realizar esta pesquisa.", ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    const rtl::Variant veiculo = PesquisaVeiculoViagem(Linha().FieldByName("ID_VIAGEM").Value());
    // Unlike the account and cost object searches, cancelling here keeps the current asset, and
    // the exit check below runs on it again.
    if (!veiculo.IsNullOrEmpty()) {
        EditaLinha();
        Linha().FieldByName("CODIGO_BEM").SetValue(veiculo);
    }
    DBEdit4Exit(Sender);
}

// ------------------------------------------------------------------ save and leave

// The row stays in insert for the screen to post: only the screen's own
// columns are filled from what the dialog edited.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3::B_GravaClick(ui::Component*) {
    db::Dataset& l = Linha();
    // Saving may start while an edit still has the focus and its text has not reached the row.
    // Writing it now lets the checks below see what was typed last.
    if (auto* edit = dynamic_cast<ui::DBEdit*>(ActiveControl()); edit && l.State() != db::dsBrowse)
        edit->DataLink().UpdateRecord();
    // Both the number and the text are tested: a typed 0 is refused just like a blank field.
    if (Numero(l.FindField("VALOR_DESPESA")) == 0 || rtl::Trim(DBEdit3->Text()).empty())
        Aviso("É necessário informar o Valor!", DBEdit3);
    if (Numero(l.FindField("CODIGO_EMPENHO")) == 0 || rtl::Trim(DBEdit2->Text()).empty())
        Aviso("É necessário informar a Conta Contábil!", DBEdit2);
    EditaLinha();
    // These copies come after both checks, so a refused save leaves the screen's columns as they
    // were. The account columns were already filled by DBEdit2Exit.
    l.FieldByName("CodigoObjetoCusto").SetValue(l.FieldByName("CODIGO_OBJETO_CUSTO").Value());
    l.FieldByName("ObjetoCusto").SetValue(l.FieldByName("DESCRICAO_OBJETO_CUSTO").Value());
    l.FieldByName("Valor").SetValue(l.FieldByName("VALOR_DESPESA").Value());
    Close();
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3::B_SairClick(ui::Component*) {
    db::Dataset& l = Linha();
    // Cancel drops a row still in insert and restores one in edit; a browsing row is left alone.
    if (l.Editing()) l.Cancel();
    Close();
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_V3::B_NovoClick(ui::Component*) {
    db::Dataset& l = Linha();
    // While a row is being inserted or edited this does nothing, so the pending line is kept.
    if (!l.Editing()) l.Insert();
}

}  // namespace korva
