// The payable detail's origin group, its page changes, its commands (save,
// New, the row families' commands) and its close: the save question, the
// host's search after instalments, the minimum due days, and the controls
// given back for the next show.
#include <string>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "payables/U_Titulo_Pagar.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "payables/U_Titulo_Pagar_Detalhe_Custo.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/db/dataset.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

// Reads the enabled state at the moment of the call, so it has to run after Enabled is set, as
// RG_OrigemClick does for DBEdit20.
void Cor(ui::Control* c) { c->Color = c->Enabled() ? ui::clWindow : ui::clBtnFace; }

}  // namespace

// The menu items and the grid's double click press the buttons instead of calling the handlers, so
// the handlers that ProjetaCusto hangs on b_adiciona, b_modifica and b_exclui answer for all of
// them, rights check included.
void TF_Titulo_Pagar_Detalhe::LigaEventos() {
    RG_Origem->OnEnter = [this](ui::Component* s) { RG_OrigemEnter(s); };
    RG_Origem->OnChange = [this](ui::Component* s) { RG_OrigemChange(s); };
    RG_Origem->OnClick = [this](ui::Component* s) { RG_OrigemClick(s); };
    RG_Origem->OnExit = [this](ui::Component* s) { RG_OrigemExit(s); };
    PageControl1->OnChange = [this](ui::Component* s) { PageControl1Change(s); };
    // The instruction rows' and the instalments' commands: U_Titulo_Pagar_Detalhe_comandos.cpp.
    Adiciona1->OnClick = [this](ui::Component*) { b_adiciona->Click(); };
    Modifica1->OnClick = [this](ui::Component*) { b_modifica->Click(); };
    Exclui1->OnClick = [this](ui::Component*) { b_exclui->Click(); };
    // A double click also arrives when changing is not allowed; b_modificaClick returns by itself
    // while its button is disabled.
    DBGrid2->OnDblClick = [this](ui::Component*) { b_modifica->Click(); };
}

// ---- origin group

void TF_Titulo_Pagar_Detalhe::RG_OrigemEnter(ui::Component*) { oldOrigem = RG_Origem->ItemIndex(); }

// Decides only what is visible, from the group's stored letter; pages, enabling and the invoices
// question belong to RG_OrigemClick, which works from the item index.
void TF_Titulo_Pagar_Detalhe::RG_OrigemChange(ui::Component*) {
    const std::string origem = RG_Origem->Value();
    MostraAbaNota(origem);
    // The column is looked up with FindField first because the projection may lack it. Null and 0
    // both mean no exchange contract: with origin "T", a 0 keeps the contract fields on screen and
    // a 15 hides them.
    const bool cambio = MainTable && MainTable->Active() && MainTable->FindField("CONTRATO_CAMBIO") &&
                        !MainTable->FieldByName("CONTRATO_CAMBIO").IsNull() &&
                        MainTable->FieldByName("CONTRATO_CAMBIO").AsFloat() != 0;
    // RG_OrigemExit relies on this result: it sends the focus to DBEdit18 only while that edit is
    // visible.
    const bool contrato = origem == "T" && !cambio;
    for (ui::Control* c : {static_cast<ui::Control*>(Label40), static_cast<ui::Control*>(DBEdit18),
                           static_cast<ui::Control*>(B_Contrato)})
        c->Visible = contrato;
    const bool documento = origem == "C";
    for (ui::Control* c : {static_cast<ui::Control*>(lblDocumento), static_cast<ui::Control*>(dbdtDocumento),
                           static_cast<ui::Control*>(b_Matricula)})
        c->Visible = documento;
}

// Items 0 to 2 show TabSheet6 and lock DBEdit20; any other index, -1 for no choice included, does
// the opposite. The question about linked invoices comes last, after the controls have already
// taken the new origin.
void TF_Titulo_Pagar_Detalhe::RG_OrigemClick(ui::Component*) {
    // Putting the old index back further down can raise this click again; the flag ends that
    // nested call before it writes the row or asks a second time.
    if (restaurandoOrigem_) return;
    const int i = RG_Origem->ItemIndex();
    if (i == 0) {
        TabSheet6->TabVisible = true;
        DBEdit20->Enabled = false;
        // Only item 0 writes the field here, and only with the row already in edit or insert,
        // since a field cannot be assigned in browse state.
        if (EmEdicao()) MainTable->FieldByName("ORIGEM").SetAsString("M");
    } else if (i == 1 || i == 2) {
        TabSheet6->TabVisible = true;
        DBEdit20->Enabled = false;
    } else {
        TabSheet6->TabVisible = false;
        DBEdit20->Enabled = true;
    }
    if (Editando()) RegraReplicacao();
    Cor(DBEdit2);
    Cor(DBEdit20);
    AplicaLocalCobranca();
    // The question needs an index of 3 or more and at least one listed invoice. Index 2 leaves
    // here whatever is linked, and so does index 3 with an empty or closed list.
    if (i <= 2 || !Q_NotaEntrada->Active() || Q_NotaEntrada->IsEmpty()) return;
    if (ui::MessageDlg("As notas relacionadas ao título serão excluidas!\rConfirma a exclusão?",
                       ui::MsgDlgType::mtWarning, ui::mbYesNo) == ui::mrYes) {
        // The invoices leave the payable with its save, in the save's
        // transaction; cancelling the change keeps them linked.
        desvinculaNotas_ = true;
        // Closing the list also keeps a later click from asking again, because the test above
        // requires it to be active.
        Q_NotaEntrada->Close();
        return;
    }
    // The previous origin back, in the row too.
    restaurandoOrigem_ = true;
    // Dropped on scope exit, so that an exception from the assignment or the focus change cannot
    // leave the group deaf to clicks.
    rtl::ScopeExit fim([this] { restaurandoOrigem_ = false; });
    // oldOrigem is the index RG_OrigemEnter took when the group received the focus, not the one
    // before the last click: going 0, 1, 3 without leaving the group and answering No returns to
    // 0.
    RG_Origem->ItemIndex = oldOrigem;
    if (RG_Origem->CanFocus()) RG_Origem->SetFocus();
}

void TF_Titulo_Pagar_Detalhe::RG_OrigemExit(ui::Component*) {
    if (RG_Origem->Value() != "T" || DBEdit18->Visible() == false || saindoOrigem_) return;
    // Moving the focus leaves the group again: that second exit does nothing.
    saindoOrigem_ = true;
    rtl::ScopeExit fim([this] { saindoOrigem_ = false; });
    if (DBEdit18->CanFocus()) DBEdit18->SetFocus();
}

// Does its work only for operacao 0 and after a Yes in RG_OrigemClick; other saves pass through
// without touching the invoice link.
void TF_Titulo_Pagar_Detalhe::GravaCommit(uint8_t operacao) {
    if (operacao != 0 || !desvinculaNotas_) return;
    const rtl::Variant chave = MainTable->FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
    ExecutaComando(
        "UPDATE /*PRG #4043*/ KORVA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = NULL"
        " WHERE SEQUENCIAL_TITULO_PAGAR = :k",
        {{"k", chave}});
    ExecutaComando("DELETE /*PRG #4043*/ FROM KORVA_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_TITULO_PAGAR = :k",
                   {{"k", chave}});
    // Cleared only once both statements have run. If one of them throws, the flag stays set and
    // the next save tries the unlinking again.
    desvinculaNotas_ = false;
}

// ---- page changes

void TF_Titulo_Pagar_Detalhe::PageControl1Change(ui::Component*) {
    ui::TabSheet* aba = PageControl1->ActivePage();
    const rtl::Variant chave = MainTable->FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
    // The page is refreshed only if the query has a statement to run. The key goes in between
    // Close and Open because a parameter takes effect when the query is opened.
    if (aba == TabSheet4 && !rtl::Trim(Q_Titulo_Modalidade->SQL.Text()).empty()) {
        Q_Titulo_Modalidade->Close();
        Q_Titulo_Modalidade->ParamByName("SEQUENCIAL_TITULO_PAGAR").Value = chave;
        Q_Titulo_Modalidade->Open();
    } else if (aba == tbFavorecido) {
        MascaraFavorecido(Texto(MainTable->FieldByName("TIPO_PESSOA_FAVORECIDO_CCE")));
    } else if (aba == TabSheet2) {
        // More than a refresh: for an invoice payable whose value changed, this can save the
        // payable and have the server rebuild its cost rows.
        GeraCustoTituloPagar();
    } else if (aba == tabAnexos) {
        tabAnexosShow(aba);
    } else if (aba == TabSheet3) {
        const rtl::Variant indice = MainTable->FieldByName("CODIGO_INDICE").Value();
        const rtl::Variant nacional = BuscaConfiguracao("MOEDA_NACIONAL");
        // An empty index counts as national. With MOEDA_NACIONAL at 1, index 1 is national and
        // index 2 foreign; with no national currency configured, any filled index is foreign. The
        // order of the tests keeps an empty setting from being read as a number.
        const bool estrangeira = !indice.IsNullOrEmpty() && (nacional.IsNullOrEmpty() || indice.AsFloat() != nacional.AsFloat());
        ExibePaineisMoeda(estrangeira);
        if (estrangeira) lbMoedaEstrangeira->Caption = CifraMoeda(indice);
        // Null is tested apart from zero, so an open value not yet known does not count as
        // settled. The state test is needed because the assignment below requires a row in edit or
        // insert.
        if (db::Field* aberto = MainTable->FindField("VALOR_ABERTO");
            aberto && !aberto->IsNull() && aberto->AsFloat() == 0 && MainTable->State() != db::dsBrowse)
            MainTable->FieldByName("COTACAO_HOJE").SetAsFloat(0);
    }
}

// ---- commands

void TF_Titulo_Pagar_Detalhe::B_GravaClick(ui::Component* Sender) {
    // No return follows either refusal: the method counts on Recusa leaving by exception, so the
    // row reaches the base save only with both fields filled.
    if (Texto(MainTable->FieldByName("NUMERO_TITULO")).empty())
        Recusa("Numero do Titulo Precisa Ser Preenchido !", ui::MsgDlgType::mtError);
    if (Texto(MainTable->FieldByName("CODIGO_ESPECIE")).empty())
        Recusa("Espécie de Título não permitida para o usuário! Por favor, verifique!", ui::MsgDlgType::mtError);
    if (!EmEdicao()) MainTable->Edit();
    TF_DetailGrid2::B_GravaClick(Sender);
}

// The order matters: an invoice payable's rows are first brought in line with its value, then
// Verifica_Rateio compares the totals. A mismatch raises there, before the base starts the new
// record.
void TF_Titulo_Pagar_Detalhe::B_NovoClick(ui::Component* Sender) {
    GeraCustoTituloPagar();
    Verifica_Rateio();
    if (!EmEdicao()) MainTable->Edit();
    TF_DetailGrid2::B_NovoClick(Sender);
    b_parcela->Enabled = true;
    if (B_Novo->Enabled() && RG_Origem->CanFocus()) RG_Origem->SetFocus();
    // RG_OrigemClick may have locked this edit for the previous payable's origin, so it is opened
    // again by hand, colour included.
    DBEdit20->Enabled = true;
    DBEdit20->ReadOnly = false;
    DBEdit20->Color = ui::clWindow;
    b_Empresa->Enabled = true;
    for (ui::Control* c : {static_cast<ui::Control*>(AdrockDBCalcEdit4), static_cast<ui::Control*>(DBDateEdit4),
                           static_cast<ui::Control*>(edmObservacao),
                           static_cast<ui::Control*>(edmObservacaoPagEletronico)})
        c->Enabled = true;
}

// ---- close

void TF_Titulo_Pagar_Detalhe::FormClose(ui::Component*, ui::CloseAction& Action) {
    db::Query& t = *MainTable;
    // 1. The save question.
    if (!NO_Update) {
        // Skipped altogether under NO_Update: no question is asked and the close goes straight to
        // the steps below.
        detalhe::EscreveDigitado(*this);
        DescartaRecalculo();
        detalhe::PerguntaSeGrava(*this, t, Retrato, "Dados alterados. Deseja gravar o registro?", Action,
                                 [this] { Grava(); },
                                 [this] {
                                     Cancela();
                                     nao_gravou = true;
                                 });
    }
    // 2.
    if (AtivaOuDesativa) {
        if (gerou_parcela == 1 && F_Titulo_Pagar) {
            TF_Titulo_Pagar& host = *F_Titulo_Pagar;
            // The host's filters are all put to their reset values before its search handler is
            // called directly, because the search is to run with them and not with what the user
            // had left there.
            host.Q_TituloPagar->Close();
            host.Q_TituloPagar->ParamByName("CHAVE").Value = rtl::Variant(0);
            host.Combo_Empresa->SetKeyValue(rtl::Variant(0));
            host.CheckBox1->Checked = true;
            host.CheckBox2->Checked = false;
            host.CheckBox3->Checked = false;
            host.ComboBox1->ItemIndex = 0;
            host.ComboBox2->ItemIndex = 0;
            host.Word_Search->Text = std::string();
            host.B_PesquisaClick(host.B_Pesquisa);
        }
        if (!aprovacao && t.Active()) {
            // TRUNC drops the time of day, so DIAS counts calendar days: issued on the 1st at
            // 18:00 and due on the 11th at 08:00 gives 10.
            auto q = ConsultaAberta(
                "SELECT /*PRG #4043*/ NVL(DIAS_MINIMO_VENCIMENTO, 0) MINIMO, TRUNC(:vencimento) - TRUNC(:emissao)"
                " DIAS\n"
                "  FROM KORVA_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :local",
                {{"vencimento", t.FieldByName("DATA_VENCIMENTO").Value()},
                 {"emissao", t.FieldByName("DATA_EMISSAO").Value()},
                 {"local", t.FieldByName("CODIGO_EMPRESA_LOCAL").Value()}});
            double minimo = q->IsEmpty() ? 0 : q->FieldByName("MINIMO").AsFloat();
            // A missing date makes DIAS null, which is taken as 0 days and so falls short of any
            // positive minimum.
            const double dias = q->IsEmpty() || q->FieldByName("DIAS").IsNull() ? 0 : q->FieldByName("DIAS").AsFloat();
            // A payable with nothing changed is not held to the minimum term, so an old record can
            // be opened and closed freely.
            if (t.UpdatesPending() || RegistroAlterado(&t)) {
                const rtl::Variant empenho = ValorConsulta(
                    "SELECT /*PRG #4043*/ NVL(MIN(PE.DIAS_MINIMO_VENCIMENTO), -1) FROM KORVA_FIN.PARAMETROS_EMPENHO "
                    "PE\n"
                    " WHERE PE.CODIGO_EMPENHO IN (SELECT C.CODIGO_EMPENHO FROM KORVA_FIN.CUSTO_TITULO_PAGAR C\n"
                    "                              WHERE C.SEQUENCIAL_TITULO_PAGAR = :k)\n"
                    "   AND PE.ID_PARAMETRO = (SELECT P.ID_PARAMETRO FROM KORVA_FIN.PARAMETROS P\n"
                    "                           JOIN KORVA_FIN.TITULO_PAGAR T ON T.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
                    "                          WHERE T.SEQUENCIAL_TITULO_PAGAR = :k)",
                    {{"k", t.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value()}});
                // -1 means that no empenho of the payable has its own minimum. Anything from 0 up
                // replaces the company's, even when lower: company 10 with empenhos at 5 and 8
                // gives 5, so a term of 7 days passes.
                if (!empenho.IsNullOrEmpty() && empenho.AsFloat() >= 0) minimo = empenho.AsFloat();
                if (minimo > 0 && dias < minimo) {
                    Q_Conversao->Close();
                    Q_Conversao->ParamByName("sequencial_titulo_pagar").Value =
                        t.FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
                    Q_Conversao->Open();
                    if (Q_Conversao->IsEmpty() && !t.Modified()) {
                        ui::MessageDlg("O prazo de vencimento deve ser maior que " + rtl::FloatToStr(minimo) + " dias!",
                                       ui::MsgDlgType::mtInformation, ui::mbOK);
                        // The page is brought to the front before the date is tested for focus,
                        // since a control on a hidden page cannot take it.
                        PageControl1->ActivePage = TabSheet1;
                        if (DBDateEdit2->CanFocus()) DBDateEdit2->SetFocus();
                        Action = ui::CloseAction::caNone;
                        ModalResult.Set(ui::mrNone);
                        return;
                    }
                }
            }
        }
    }
    // A stopped close leaves before the reset, so the form that stays on screen keeps its locked
    // controls and its row in edit.
    if (Action == ui::CloseAction::caNone) return;
    // 3. The next show starts from enabled controls.
    LbNacional->Caption = "Liquidado";
    LbEstrangeira1->Caption = "Liquidado";
    LbLiquidado1->Caption = "Liquidado";
    LbLiquidado2->Caption = "Liquidado";
    lbMoedaNacional->Caption = "Moeda Nacional";
    for (ui::Control* c :
         std::initializer_list<ui::Control*>{DBEdit1, DBEdit2, DBEdit13, DBEdit15, DBEdit18, DBEdit20, DBEdit4, DBEdit7,
                                             dbMultaPerc, dbMoraPerc, DBEdit12, DBEdit8, DBEdit9, DBEdit14, DBEdit11,
                                             DBEdit16, DBEdit10, dbEdtTaxaBoleto, dbdtDocumento, B_Local, b_Empresa,
                                             B_Especie, b_Fornecedor, B_Contrato, b_Matricula, b_indice, b_Banco,
                                             DBDateEdit2, DBDateEdit3, DBDateEdit4, edmObservacao,
                                             edmObservacaoPagEletronico, DBComboBox1, AdrockDBCalcEdit4, RG_Origem})
        c->Enabled = true;
    // A Yes to dropping the invoices that was not saved must end with this show; otherwise
    // GravaCommit would unlink the invoices of the next payable saved.
    desvinculaNotas_ = false;
    // Gravar puts the row back in edit after each save, so an open row here does not mean that
    // typed data is being lost.
    if (t.Editing()) t.Cancel();
}

}  // namespace korva
