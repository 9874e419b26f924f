// The cost-allocation row editor: its form, the checks of commitment and
// cost object against what the user may charge (and, under the unified
// chart, against the account's tied cost objects), the accounting account
// the destination resolves to, the history and the save of either mode.
#include "payables/U_Titulo_Pagar_Detalhe_Custo.h"

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Contas_Empenho.h"
#include "frame/forms/U_Desenho.h"
#include "payables/U_Titulo_Pagar_Gravacao.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

TF_Titulo_Pagar_Detalhe_Custo* F_Titulo_Pagar_Detalhe_Custo = nullptr;

namespace {

void Aviso(const std::string& texto, ui::Control* foco) {
    ui::MessageDlg(texto, ui::MsgDlgType::mtWarning, ui::mbOK);
    FocaControle(foco);
    throw rtl::EAbort();
}

void Trava(ui::DBEdit* campo, ui::SpeedButton* botao, bool travado) {
    botao->Enabled = !travado;
    campo->ReadOnly = travado;
    campo->Color = travado ? ui::clBtnFace : ui::clWindow;
}

// The statement's binds by name: the company and the commitment.
void Liga(db::Query& q, double empresa, const rtl::Variant& empenho) {
    for (int i = 0; i < q.Params.Count(); ++i) {
        db::Param& p = q.Params.Items(i);
        if (rtl::SameText(p.Name, "codigo_empresa")) p.SetAsFloat(empresa);
        if (rtl::SameText(p.Name, "codigo_empenho")) p.SetValue(empenho);
    }
}

}  // namespace

TF_Titulo_Pagar_Detalhe_Custo::TF_Titulo_Pagar_Detalhe_Custo(ui::Component* owner, const TituloPagarEmEdicao& titulo)
    : TF_DetailGrid2(owner), titulo_(titulo) {
    Name = "F_Titulo_Pagar_Detalhe_Custo";
    Caption = "Distribuição Financeira";
    SetBounds(0, 0, 600, 430);
    db::DataSource* ds = titulo_.DS_Custo_Titulo_Pagar;

    Panel1 = new ui::Panel(this);
    Panel1->Parent = this;
    Panel1->Name = "Panel1";
    Panel1->Caption = "";
    Panel1->Align = ui::Align::alTop;
    Panel1->SetBounds(0, 37, 600, 56);
    Panel1->BevelOuter = ui::BevelCut::bvNone;
    DBEdit1 = desenho::CampoRotulado(this, Panel1, "DBEdit1", "Valor", ds, "VALOR", 8, 4, 110);
    desenho::Rotulo(this, Panel1, "Label5", "Distribuído", 150, 4);
    DBTextDistribuido = new ui::DBText(this);
    DBTextDistribuido->Parent = Panel1;
    DBTextDistribuido->Name = "DBTextDistribuido";
    DBTextDistribuido->SetBounds(150, 24, 120, 13);
    DBTextDistribuido->DataSource = titulo_.DS_Total_Custo;
    DBTextDistribuido->DataField = "VALOR_DISTRIBUIDO";
    desenho::Rotulo(this, Panel1, "Label6", "A Distribuir", 300, 4);
    DBTextADistribuir = new ui::DBText(this);
    DBTextADistribuir->Parent = Panel1;
    DBTextADistribuir->Name = "DBTextADistribuir";
    DBTextADistribuir->SetBounds(300, 24, 120, 13);
    DBTextADistribuir->DataSource = titulo_.DS_Total_Custo;
    DBTextADistribuir->DataField = "A_DISTRIBUIR";

    GroupBox1 = new ui::GroupBox(this);
    GroupBox1->Parent = this;
    GroupBox1->Name = "GroupBox1";
    GroupBox1->Caption = "Destino";
    GroupBox1->SetBounds(4, 96, 590, 140);
    DBEdit2 = desenho::CampoRotulado(this, GroupBox1, "DBEdit2", "Objeto Custo", ds, "CODIGO_OBJETO_CUSTO", 8, 16, 90);
    b_objeto = desenho::BotaoPesquisa(this, DBEdit2, "b_objeto", "Pesquisa Objeto de Custo");
    DBText1 = new ui::DBText(this);
    DBText1->Parent = GroupBox1;
    DBText1->Name = "DBText1";
    DBText1->SetBounds(130, 36, 440, 13);
    DBText1->DataSource = ds;
    DBText1->DataField = "DESCRICAO_OBJETO_CUSTO";
    Label3 = desenho::Rotulo(this, GroupBox1, "Label3", "Empenho", 8, 60);
    DBEdit3 = desenho::CampoRotulado(this, GroupBox1, "DBEdit3", "", ds, "CODIGO_EMPENHO", 8, 60, 90);
    b_empenho = desenho::BotaoPesquisa(this, DBEdit3, "b_empenho", "Pesquisa Empenho");
    DBText2 = new ui::DBText(this);
    DBText2->Parent = GroupBox1;
    DBText2->Name = "DBText2";
    DBText2->SetBounds(130, 80, 440, 13);
    DBText2->DataSource = ds;
    DBText2->DataField = "DESCRICAO_EMPENHO";
    L_Conta_Contabil = desenho::Rotulo(this, GroupBox1, "L_Conta_Contabil", "", 8, 110);
    L_Conta_Contabil->Width = 560;

    desenho::Rotulo(this, this, "Label4", "Observaçâo", 8, 240);
    DBMemo1 = new ui::DBMemo(this);
    DBMemo1->Parent = this;
    DBMemo1->Name = "DBMemo1";
    DBMemo1->SetBounds(8, 256, 584, 70);
    DBMemo1->DataSource = ds;
    DBMemo1->DataField = "OBSERVACAO";
    DBMemo1->MaxLength = 500;

    Panelhistorico = new ui::Panel(this);
    Panelhistorico->Parent = this;
    Panelhistorico->Name = "Panelhistorico";
    Panelhistorico->Caption = "";
    Panelhistorico->SetBounds(0, 330, 600, 60);
    Panelhistorico->BevelOuter = ui::BevelCut::bvNone;
    DBEdit4 =
        desenho::CampoRotulado(this, Panelhistorico, "DBEdit4", "Histórico Contábil", ds, "CODIGO_HISTORICO", 8, 4, 90);
    btn_historico = desenho::BotaoPesquisa(this, DBEdit4, "btn_historico", "Pesquisa Histórico");
    DBText4 = new ui::DBText(this);
    DBText4->Parent = Panelhistorico;
    DBText4->Name = "DBText4";
    DBText4->SetBounds(130, 24, 440, 13);
    DBText4->DataSource = ds;
    DBText4->DataField = "DESCRICAO_HISTORICO";

    Q_ContaContabil = CriaConsulta(this, "Q_ContaContabil");
    Q_ContaContabil->SQL.SetText(kSqlContaContabilEmpenho);

    DBEdit2->OnExit = [this](ui::Component* s) { DBEdit2Exit(s); };
    DBEdit3->OnExit = [this](ui::Component* s) { DBEdit3Exit(s); };
    DBEdit4->OnExit = [this](ui::Component* s) { DBEdit4Exit(s); };
    b_objeto->OnClick = [this](ui::Component* s) { b_objetoClick(s); };
    b_empenho->OnClick = [this](ui::Component* s) { b_empenhoClick(s); };
    btn_historico->OnClick = [this](ui::Component* s) { btn_historicoClick(s); };
    // F3 clicks the field's search; the object and history fields only while it may be pressed.
    auto f3 = [](ui::SpeedButton* b, bool soHabilitado) {
        return [b, soHabilitado](ui::Component*, ui::Word& key, ui::ShiftState) {
            if (key == 114 && (!soHabilitado || b->Enabled())) b->Click();
        };
    };
    DBEdit2->SearchButton = nullptr;
    DBEdit3->SearchButton = nullptr;
    DBEdit4->SearchButton = nullptr;
    DBEdit2->OnKeyDown = f3(b_objeto, true);
    DBEdit3->OnKeyDown = f3(b_empenho, false);
    DBEdit4->OnKeyDown = f3(btn_historico, true);
}

TF_Titulo_Pagar_Detalhe_Custo::~TF_Titulo_Pagar_Detalhe_Custo() {
    if (F_Titulo_Pagar_Detalhe_Custo == this) F_Titulo_Pagar_Detalhe_Custo = nullptr;
}

double TF_Titulo_Pagar_Detalhe_Custo::Empresa() const {
    return titulo_.Q_TituloPagar->FieldByName("CODIGO_EMPRESA").AsFloat();
}

double TF_Titulo_Pagar_Detalhe_Custo::Empenho() const {
    return Numero(titulo_.Q_Custo_Titulo_Pagar->FieldByName("CODIGO_EMPENHO"));
}

bool TF_Titulo_Pagar_Detalhe_Custo::Restringe() const {
    return Q_ContaContabil->Active() && !Q_ContaContabil->IsEmpty() &&
           Q_ContaContabil->FieldByName("POSSUI_OBJETO_CUSTO").AsInteger() > 1;
}

void TF_Titulo_Pagar_Detalhe_Custo::verifica_conta_contabil(double codigo_empenho) {
    Q_ContaContabil->Close();
    Q_ContaContabil->ParamByName("codigo_empenho").SetAsFloat(codigo_empenho);
    Q_ContaContabil->ParamByName("codigo_empresa").SetAsFloat(Empresa());
    Q_ContaContabil->Open();
    db::Query* linha = titulo_.Q_Custo_Titulo_Pagar;
    if (!linha->Editing()) linha->Edit();
    const bool achou = !Q_ContaContabil->IsEmpty();
    const int centro = achou ? Q_ContaContabil->FieldByName("POSSUI_CENTRO_CUSTO").AsInteger() : 0;
    const int objetos = achou ? Q_ContaContabil->FieldByName("POSSUI_OBJETO_CUSTO").AsInteger() : 0;
    if (centro == 1 && objetos == 1) {
        linha->FieldByName("CODIGO_OBJETO_CUSTO").SetValue(Q_ContaContabil->FieldByName("CODIGO_OBJETO_CUSTO").Value());
        linha->FieldByName("DESCRICAO_OBJETO_CUSTO").SetValue(Q_ContaContabil->FieldByName("DESCRICAO").Value());
        Trava(DBEdit2, b_objeto, true);
    } else if (centro != 0) {
        if (linha->FieldByName("ORIGEM").AsString() != "A") Trava(DBEdit2, b_objeto, false);
    } else {
        linha->FieldByName("CODIGO_OBJETO_CUSTO").Clear();
        linha->FieldByName("DESCRICAO_OBJETO_CUSTO").Clear();
        Trava(DBEdit2, b_objeto, true);
    }
}

void TF_Titulo_Pagar_Detalhe_Custo::FormShow(ui::Component* Sender) {
    db::Query* linha = titulo_.Q_Custo_Titulo_Pagar;
    MainTable = linha;
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow(Sender);
    B_Grava->Enabled = true;
    Grava1->Enabled = true;
    B_Novo->Enabled = !titulo_.Devolucao();
    DBEdit1->Enabled = true;

    const rtl::Variant unificado = BuscaConfiguracao("plano_contas_unificado");
    plano_contas_unificado = unificado.IsNullOrEmpty() ? 0 : static_cast<int>(unificado.AsInteger());

    const bool livre = linha->FieldByName("ORIGEM").AsString() != "A";
    HabilitaControles(GroupBox1, true);
    for (ui::Control* c : std::initializer_list<ui::Control*>{DBEdit3, DBEdit2, b_objeto, b_empenho})
        c->Enabled = livre;
    DBEdit2->ReadOnly = false;
    DBEdit2->Color = ui::clWindow;

    if (linha->State() == db::dsInsert) {
        L_Conta_Contabil->Caption = "";
    } else {
        try {
            DBEdit2Exit(DBEdit2);
        } catch (const rtl::EAbort&) {
            // The warning has been shown; the row is still shown to be corrected.
        }
    }
    if (linha->State() == db::dsEdit && plano_contas_unificado == 1) verifica_conta_contabil(Empenho());

    Label3->Caption = plano_contas_unificado == 1 ? "Conta Contábil" : "Empenho";
    L_Conta_Contabil->Visible = plano_contas_unificado != 1;

    const rtl::Variant visualiza = ValorConsulta(
        "SELECT /*PRG #6101*/ h.valor_n visualiza"
        "  FROM korva_fis.parametro_contabil h"
        " WHERE h.nome ='p$_visualiza_historico_titulo_pagar'",
        {});
    Panelhistorico->Visible = !visualiza.IsNullOrEmpty() && visualiza.AsFloat() == 1;

    if (titulo_.NotaFechada()) {
        HabilitaControles(GroupBox1, false);
        DBEdit1->Enabled = false;
        B_Novo->Enabled = false;
        B_Grava->Enabled = false;
        Grava1->Enabled = false;
    }
}

void TF_Titulo_Pagar_Detalhe_Custo::MostraContaContabil() {
    db::Query* linha = titulo_.Q_Custo_Titulo_Pagar;
    const rtl::Variant conta = ValorConsulta(
        "SELECT /*PRG #6101*/ c.conta || ' - ' || c.descricao"
        "  FROM korva_fis.conta_contabil c"
        " WHERE c.conta = korva_fin.procura_conta_empenho(:codigo_empenho, :codigo_empresa, :objeto_custo)"
        "   AND ROWNUM = 1",
        {{"codigo_empenho", linha->FieldByName("CODIGO_EMPENHO").Value()},
         {"codigo_empresa", Empresa()},
         {"objeto_custo", linha->FieldByName("CODIGO_OBJETO_CUSTO").Value()}});
    L_Conta_Contabil->Caption = TextoAparado(conta);
}

void TF_Titulo_Pagar_Detalhe_Custo::DBEdit2Exit(ui::Component*) {
    db::Query* linha = titulo_.Q_Custo_Titulo_Pagar;
    const bool aberto = DBEdit2->Enabled() && !DBEdit2->ReadOnly();
    if (!aberto) {
        MostraContaContabil();
        return;
    }
    const db::Field& objeto = linha->FieldByName("CODIGO_OBJETO_CUSTO");
    if (objeto.IsNull()) return;
    const bool unificado = plano_contas_unificado == 1;
    if (unificado) verifica_conta_contabil(Empenho());
    db::Query v("Data_Base");
    v.SQL.SetText(SqlObjetosPermitidos(unificado, unificado && Restringe()) +
                  "   AND O.ATIVO = 1 AND O.CODIGO_OBJETO_CUSTO = :objeto");
    Liga(v, Empresa(), linha->FieldByName("CODIGO_EMPENHO").Value());
    v.ParamByName("objeto").SetValue(objeto.Value());
    v.Open();
    if (v.IsEmpty())
        Aviso(unificado ? "Este objeto de custo pode não estar cadastrado ou então não permitido para o usuário, pode "
                          "não estar ativo ou não pertencer a esta conta contábil! Verifique no cadastro de Conta "
                          "Contábil!"
                        : "Este objeto de custo pode não estar cadastrado ou então não permitido para o usuário, pode "
                          "não estar ativo ou não pertencer a este empenho! Verifique no cadastro de empenho!",
              DBEdit2);
    if ((linha && linha->Editing())) linha->FieldByName("DESCRICAO_OBJETO_CUSTO").SetValue(v.Fields(0).Value());
    MostraContaContabil();
}

void TF_Titulo_Pagar_Detalhe_Custo::DBEdit3Exit(ui::Component*) {
    db::Query* linha = titulo_.Q_Custo_Titulo_Pagar;
    if (!DBEdit3->Enabled() || linha->FieldByName("CODIGO_EMPENHO").IsNull()) return;
    const bool unificado = plano_contas_unificado == 1;
    if (unificado) verifica_conta_contabil(Empenho());
    db::Query v("Data_Base");
    v.SQL.SetText(SqlEmpenhosPermitidos(unificado) + "   AND E.CODIGO_EMPENHO = :codigo_empenho");
    Liga(v, Empresa(), linha->FieldByName("CODIGO_EMPENHO").Value());
    v.Open();
    if (v.IsEmpty())
        Aviso(unificado ? "Esta conta contábil pode não estar cadastrada, pode não estar ativa ou não estar marcada "
                          "como visível para o módulo financeiro! Verifique o cadastro de Conta Contábil!"
                        : "Este empenho pode não estar cadastrado ou então não permitido para o usuário, pode não "
                          "estar ativo ou não ser um empenho financeiro! Verifique no cadastro de empenho!",
              DBEdit3);
    if ((linha && linha->Editing()))
        linha->FieldByName("DESCRICAO_EMPENHO")
            .SetAsString("(" + TextoAparado(linha->FieldByName("CODIGO_EMPENHO").Value()) + ") " +
                         TextoAparado(v.Fields(0).Value()));
}

void TF_Titulo_Pagar_Detalhe_Custo::DBEdit4Exit(ui::Component*) {
    db::Query* linha = titulo_.Q_Custo_Titulo_Pagar;
    if (!(linha && linha->Editing())) return;
    const rtl::Variant codigo = linha->FieldByName("CODIGO_HISTORICO").Value();
    rtl::Variant descricao, id;
    if (!codigo.IsNullOrEmpty()) {
        descricao = BuscaValorCampo("KORVA_FIS.HISTORICO", "DESCRICAO", "CODIGO_HISTORICO", "", codigo);
        id = BuscaValorCampo("KORVA_FIS.HISTORICO", "ID_HISTORICO", "CODIGO_HISTORICO", "", codigo);
    }
    linha->FieldByName("DESCRICAO_HISTORICO").SetValue(descricao);
    linha->FieldByName("ID_HISTORICO").SetValue(id);
}

void TF_Titulo_Pagar_Detalhe_Custo::b_empenhoClick(ui::Component*) {
    FocaControle(DBEdit3);
    const rtl::Variant v =
        PesquisaComCodigos(SqlEmpenhosPermitidos(plano_contas_unificado == 1), 2, 1, Empresa(), rtl::Null());
    if (v.IsNullOrEmpty()) return;
    db::Query* linha = titulo_.Q_Custo_Titulo_Pagar;
    if (!linha->Editing()) linha->Edit();
    linha->FieldByName("CODIGO_EMPENHO").SetValue(v);
    DBEdit3Exit(DBEdit3);
}

void TF_Titulo_Pagar_Detalhe_Custo::b_objetoClick(ui::Component*) {
    FocaControle(DBEdit2);
    db::Query* linha = titulo_.Q_Custo_Titulo_Pagar;
    const bool unificado = plano_contas_unificado == 1;
    if (unificado) verifica_conta_contabil(Empenho());
    const rtl::Variant v = PesquisaComCodigos(SqlObjetosPermitidos(unificado, unificado && Restringe()) +
                                                  "   AND O.ATIVO = 1",
                                              2, 1, Empresa(), linha->FieldByName("CODIGO_EMPENHO").Value());
    if (v.IsNullOrEmpty()) return;
    if (!linha->Editing()) linha->Edit();
    linha->FieldByName("CODIGO_OBJETO_CUSTO").SetValue(v);
    DBEdit2Exit(DBEdit2);
}

void TF_Titulo_Pagar_Detalhe_Custo::btn_historicoClick(ui::Component*) {
    FocaControle(DBEdit4);
    const rtl::Variant v = PesquisaComCodigos(
        " SELECT /*PRG #6101*/ codigo_historico \"Código\", descricao \"Descrição\" FROM korva_fis.historico order "
        "by descricao",
        1, 2, Empresa(), rtl::Null());
    if (v.IsNullOrEmpty()) return;
    db::Query* linha = titulo_.Q_Custo_Titulo_Pagar;
    if (!linha->Editing()) linha->Edit();
    linha->FieldByName("CODIGO_HISTORICO").SetValue(v);
    linha->FieldByName("ID_HISTORICO")
        .SetValue(BuscaValorCampo("KORVA_FIS.HISTORICO", "ID_HISTORICO", "CODIGO_HISTORICO", "", v));
    DBEdit4Exit(DBEdit4);
}

void TF_Titulo_Pagar_Detalhe_Custo::Grava() {
    ExecutaOnExit();
    GravaLinhaTitulo(*MainTable, OnCommit, [this] { Altera(); });
}

void TF_Titulo_Pagar_Detalhe_Custo::B_GravaClick(ui::Component* Sender) {
    db::Query* linha = titulo_.Q_Custo_Titulo_Pagar;
    if (DBEdit3->Text().empty() && linha->FieldByName("CODIGO_EMPENHO").IsNull()) {
        ui::MessageDlg("Cadastre um empenho válido!", ui::MsgDlgType::mtInformation, ui::mbOK);
        FocaControle(DBEdit3);
        throw rtl::EAbort();
    }
    if (!titulo_.Devolucao()) {
        TF_DetailGrid2::B_GravaClick(Sender);
        return;
    }
    ExecutaOnExit();
    GravaLinhaTitulo(*linha, nullptr, [linha] {
        if (linha->State() == db::dsBrowse && !linha->IsEmpty()) linha->Edit();
    });
    Close();
}

void TF_Titulo_Pagar_Detalhe_Custo::FormClose(ui::Component* Sender, ui::CloseAction& Action) {
    db::Query* linha = titulo_.Q_Custo_Titulo_Pagar;
    if (!titulo_.Devolucao()) {
        TF_DetailGrid2::FormClose(Sender, Action);
    } else if (linha->CachedUpdates && (linha->UpdatesPending() || RegistroAlterado(linha)) &&
               ui::MessageDlg("Dados alterados. Deseja gravar o registro?", ui::MsgDlgType::mtConfirmation,
                              ui::mbYesNo) == ui::mrYes) {
        GravaLinhaTitulo(*linha, nullptr, [linha] {
            if (linha->State() == db::dsBrowse && !linha->IsEmpty()) linha->Edit();
        });
    }
    if (db::Query* total = titulo_.Q_Total_Custo) {
        total->Close();
        total->ParamByName("SEQUENCIAL_TITULO_PAGAR")
            .SetValue(titulo_.Q_TituloPagar->FieldByName("SEQUENCIAL_TITULO_PAGAR").Value());
        total->Open();
    }
}

TF_Titulo_Pagar_Detalhe_Custo* CriaEditorCusto(ui::Component* owner, const TituloPagarEmEdicao& titulo) {
    if (F_Titulo_Pagar_Detalhe_Custo) F_Titulo_Pagar_Detalhe_Custo->Free();
    F_Titulo_Pagar_Detalhe_Custo = ui::Create<TF_Titulo_Pagar_Detalhe_Custo>(owner, titulo);
    return F_Titulo_Pagar_Detalhe_Custo;
}

}  // namespace korva
