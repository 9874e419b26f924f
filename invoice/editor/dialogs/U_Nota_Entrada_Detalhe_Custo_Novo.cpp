// The cost-distribution row dialog. Its field exits check and describe what
// was typed; under the unified chart the commitment code is a ledger
// account number, and an account that requires a cost object and has
// exactly one tied to it fills and locks that cost object.
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_Custo_Novo.h"

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Contas_Empenho.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

TF_Nota_Entrada_Detalhe_Custo_Novo* F_Nota_Entrada_Detalhe_Custo_Novo = nullptr;

namespace {

using namespace desenho;

// The accounts an invoice with related documents may take, as a condition on
// `coluna`: 1, those the related documents' cost rows use; 2, the
// stock-expense accounts of its items' material groups.
std::string ContaReferenciada(int referenciada, const std::string& coluna) {
    if (referenciada == 1)
        return coluna + " IN (SELECT NC.CODIGO_CONTA_CONTABIL FROM KORVA_MAT.NOTA_ENTRADA_CUSTO NC"
               " JOIN KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS D ON D.NOTA_ENTRADA_RELACIONADA = NC.SEQUENCIAL_NOTA_ENTRADA"
               " WHERE D.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada)";
    if (referenciada == 2)
        return coluna + " IN (SELECT G.CONTA_DESPESA_ESTOQUE FROM KORVA_MAT.GRUPO_CONTA_CONTABIL G"
               " JOIN KORVA_MAT.MATERIAL M ON M.CODIGO_GRUPO = G.CODIGO_GRUPO"
               " JOIN KORVA_MAT.ITEM_ENTRADA I ON I.CODIGO_MATERIAL = M.CODIGO_MATERIAL"
               " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada AND G.CODIGO_EMPRESA = :codigo_empresa)";
    return std::string();
}

// The extra account condition of the searches for the server check's result.
std::string CondicaoReferenciada(int referenciada) {
    const std::string c = ContaReferenciada(referenciada, "C.CONTA");
    return c.empty() ? c : " AND " + c;
}

// The account a commitment proposes: its own; for a commitment without one,
// the account tied to it for the company and cost object; or the account of
// the same number.
std::string SqlPropostaConta() {
    const std::string empresa = kContaEmpresaOuMatriz;
    return "SELECT /*PRG #1754*/ C.CONTA, C.CONTA CODIGO_CONTA_CONTABIL, C.DESCRICAO\n"
           "  FROM KORVA_GER.EMPENHO E\n"
           "  JOIN KORVA_FIS.CONTA_CONTABIL C ON C.CONTA = E.CODIGO_CONTA_CONTABIL\n"
           " WHERE E.CODIGO_EMPENHO = :codigo_empenho AND " + empresa + "\n"
           "UNION\n"
           "SELECT C.CONTA, C.CONTA, C.DESCRICAO\n"
           "  FROM KORVA_GER.EMPENHO_CONTA EC\n"
           "  JOIN KORVA_FIS.CONTA_CONTABIL C ON C.CONTA = EC.CODIGO_CONTA_CONTABIL\n"
           " WHERE EC.CODIGO_EMPRESA = :codigo_empresa AND EC.CODIGO_EMPENHO = :codigo_empenho\n"
           "   AND EC.CODIGO_OBJETO_CUSTO = :codigo_objeto_custo AND " + empresa + "\n"
           "   AND NOT EXISTS (SELECT 1 FROM KORVA_GER.EMPENHO E WHERE E.CODIGO_EMPENHO = EC.CODIGO_EMPENHO\n"
           "                      AND E.CODIGO_CONTA_CONTABIL IS NOT NULL)\n"
           "UNION\n"
           "SELECT C.CONTA, C.CONTA, C.DESCRICAO FROM KORVA_FIS.CONTA_CONTABIL C\n"
           " WHERE C.CONTA = :codigo_empenho AND " + empresa;
}

// The same proposal for an invoice with related documents: the server's check
// decides which of the two account conditions holds, over all three sources.
std::string SqlPropostaContaReferenciada() {
    const std::string verifica = "KORVA_MAT.PKG_NOTA_ENTRADA.VERIFICANOTAREFERENCIADA(:sequencial_nota_entrada)";
    return "SELECT /*PRG #1754*/ P.CONTA, P.CODIGO_CONTA_CONTABIL, P.DESCRICAO\n  FROM (" + SqlPropostaConta() +
           ") P\n WHERE (" + verifica + " = 1 AND " + ContaReferenciada(1, "P.CONTA") + ")\n    OR (" + verifica +
           " = 2 AND " + ContaReferenciada(2, "P.CONTA") + ")";
}

void Aviso(const std::string& texto) { ui::MessageDlg(texto, ui::MsgDlgType::mtWarning, ui::mbOK); }


void Trava(ui::DBEdit* campo, ui::SpeedButton* botao, bool travado) {
    botao->Enabled = !travado;
    campo->ReadOnly = travado;
    campo->Color = travado ? ui::clBtnFace : ui::clWindow;
}

}  // namespace

TF_Nota_Entrada_Detalhe_Custo_Novo::TF_Nota_Entrada_Detalhe_Custo_Novo(TF_Nota_Entrada_Detalhe_Novo* editor)
    : TF_DetailGrid2(editor), editor_(editor) {
    Name = "F_Nota_Entrada_Detalhe_Custo_Novo";
    Caption = "Detalhes Distribuição Financeira";
    SetBounds(0, 0, 560, 250);
    db::DataSource* ds = editor->fontes.front().get();
    for (auto& f : editor->fontes)
        if (f->DataSet() == editor->Q_DistribuicaoCusto) ds = f.get();
    DS_Total_Custo = std::make_unique<db::DataSource>(editor->Q_Total_Custo);
    DS_Total_Custo->Name = "DS_Total_Custo";

    Panel2 = Painel(this, this, "Panel2", ui::Align::alTop, 52);
    Rotulo(this, Panel2, "Label4", "Valor", 8, 6);
    DBEdit4 = Campo(this, Panel2, "DBEdit4", ds, "VALOR", 8, 22, 110);
    Rotulo(this, Panel2, "Label5", "Distribuído R$ ", 140, 6);
    DBText5 = Texto(this, Panel2, "DBText5", DS_Total_Custo.get(), "VALOR_DISTRIBUIDO", 140, 24, 120);
    Rotulo(this, Panel2, "Label6", "A Distribuir R$ ", 290, 6);
    DBText4 = Texto(this, Panel2, "DBText4", DS_Total_Custo.get(), "A_DISTRIBUIR", 290, 24, 120);

    GroupBox1 = Grupo(this, this, "GroupBox1", "Destino", ui::Align::alClient, 0);
    Pesquisas(this, GroupBox1, ds,
              {{"Label2", "Empenho", 8, 18, "DBEdit2", &DBEdit2, "CODIGO_EMPENHO", 90, "b_empenho", &b_empenho,
                "Pesquisa Empenho", "DBText2", &DBText2, "DESCRICAO_EMPENHO", 128, 380, 16, &Label2},
               {"Label1", "Objeto Custo", 8, 60, "DBEdit1", &DBEdit1, "CODIGO_OBJETO_CUSTO", 90, "b_ObjetoCusto",
                &b_ObjetoCusto, "Pesquisa Objeto de Custo", "DBText1", &DBText1, "DESCRICAO_OBJETO_CUSTO", 128, 380}});
    Panel1 = Painel(this, GroupBox1, "Panel1", ui::Align::alBottom, 48);
    Pesquisas(this, Panel1, ds,
              {{"Label3", "Conta Contábil", 8, 2, "DBEdit3", &DBEdit3, "CONTA", 90, "b_ContaContabil",
                &b_ContaContabil, "Pesquisa Conta Contábil", "DBText3", &DBText3, "DESCRICAO_CONTA_CONTABIL", 128,
                380}});
    FirstTabField = DBEdit4;

    Q_ConsultaConta = CriaConsulta(this, "Q_ConsultaConta");
    Q_ConsultaConta->SQL.SetText(SqlPropostaConta());
    v_ConsultaConta = Q_ConsultaConta->SQL.Text();
    Q_ConsultaContaReferenciada = CriaConsulta(this, "Q_ConsultaContaReferenciada");
    Q_ConsultaContaReferenciada->SQL.SetText(SqlPropostaContaReferenciada());
    Q_ContaContabil = CriaConsulta(this, "Q_ContaContabil");
    Q_ContaContabil->SQL.SetText(kSqlContaContabilEmpenho);

    b_empenho->OnClick = [this](ui::Component* s) { b_empenhoClick(s); };
    b_ObjetoCusto->OnClick = [this](ui::Component* s) { b_ObjetoCustoClick(s); };
    b_ContaContabil->OnClick = [this](ui::Component* s) { b_ContaContabilClick(s); };
    DBEdit2->OnEnter = [this](ui::Component* s) { DBEdit2Enter(s); };
    DBEdit2->OnExit = [this](ui::Component* s) { DBEdit2Exit(s); };
    DBEdit1->OnExit = [this](ui::Component* s) { DBEdit1Exit(s); };
    DBEdit3->OnExit = [this](ui::Component* s) { DBEdit3Exit(s); };
    // F3 on a field clicks its search button.
    auto f3 = [](ui::SpeedButton* b) {
        return [b](ui::Component*, ui::Word& key, ui::ShiftState) {
            if (key == 114 && b->Enabled()) b->Click();
        };
    };
    DBEdit2->OnKeyDown = f3(b_empenho);
    DBEdit1->OnKeyDown = f3(b_ObjetoCusto);
    DBEdit3->OnKeyDown = f3(b_ContaContabil);
}

TF_Nota_Entrada_Detalhe_Custo_Novo::~TF_Nota_Entrada_Detalhe_Custo_Novo() {
    if (F_Nota_Entrada_Detalhe_Custo_Novo == this) F_Nota_Entrada_Detalhe_Custo_Novo = nullptr;
}

double TF_Nota_Entrada_Detalhe_Custo_Novo::Empresa() const {
    return F_Nota_Entrada_Novo->Q_Nota_Entrada->FieldByName("CODIGO_EMPRESA").AsFloat();
}

double TF_Nota_Entrada_Detalhe_Custo_Novo::Nota() const {
    return F_Nota_Entrada_Novo->Q_Nota_Entrada->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsFloat();
}

std::string TF_Nota_Entrada_Detalhe_Custo_Novo::Situacao() const {
    return editor_->MainTable->FieldByName("SITUACAO").AsString();
}

int TF_Nota_Entrada_Detalhe_Custo_Novo::Referenciada() const {
    auto q = ConsultaAberta(
        "SELECT KORVA_MAT.PKG_NOTA_ENTRADA.VERIFICANOTAREFERENCIADA(:k) REFERENCIADA FROM DUAL",
        {{"k", Nota()}});
    return q->FieldByName("REFERENCIADA").IsNull() ? 0 : static_cast<int>(q->FieldByName("REFERENCIADA").AsInteger());
}

bool TF_Nota_Entrada_Detalhe_Custo_Novo::PodeGravarConta() const {
    db::Dataset* d = editor_->Q_DistribuicaoCusto;
    return d->State() == db::dsInsert || (d->State() == db::dsEdit && new_conta != old_conta);
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::FormShow(ui::Component* Sender) {
    db::Query* linha = editor_->Q_DistribuicaoCusto;
    new_conta = old_conta = Numero(linha->FieldByName("CODIGO_EMPENHO"));
    const std::string sit = Situacao();
    const char letra = sit.empty() ? ' ' : sit[0];
    const bool bloqueada = letra == 'C' || letra == 'F' || letra == 'R';
    if (!bloqueada) {
        HabilitaControles(Panel2, true);
        HabilitaControles(GroupBox1, true);
    }
    if (!vchecaFormShow) {
        FocaControle(DBEdit4);
        vchecaFormShow = true;
    }
    TF_DetailGrid2::FormShow(Sender);
    const rtl::Variant unificado = BuscaConfiguracao("PLANO_CONTAS_UNIFICADO");
    plano_contas_unificado = unificado.IsNullOrEmpty() ? 0 : static_cast<int>(unificado.AsInteger());
    if (linha->State() == db::dsEdit && plano_contas_unificado != 0)
        verifica_conta_contabil(Numero(linha->FieldByName("CODIGO_EMPENHO")));
    Label2->Caption = plano_contas_unificado != 0 ? "Conta Contábil" : "Empenho";
    Panel1->Visible = plano_contas_unificado == 0;
    if (letra != 'F') {
        B_Novo->Enabled = true;
        B_Grava->Enabled = true;
    } else {
        HabilitaControles(Panel2, false);
        HabilitaControles(GroupBox1, false);
        B_Novo->Enabled = false;
        B_Grava->Enabled = false;
    }
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::verifica_conta_contabil(double codigo_empenho) {
    Q_ContaContabil->Close();
    Q_ContaContabil->ParamByName("codigo_empenho").SetAsFloat(codigo_empenho);
    Q_ContaContabil->ParamByName("codigo_empresa").SetAsFloat(Empresa());
    Q_ContaContabil->Open();
    const std::string sit = Situacao();
    if (!sit.empty() && (sit[0] == 'C' || sit[0] == 'F' || sit[0] == 'R')) return;
    db::Query* linha = editor_->Q_DistribuicaoCusto;
    const bool grava = PodeGravarConta();
    if (grava) linha->FieldByName("CONTA").SetAsFloat(codigo_empenho);
    const int centro = Q_ContaContabil->IsEmpty() ? 0 : Q_ContaContabil->FieldByName("POSSUI_CENTRO_CUSTO").AsInteger();
    const int objetos = Q_ContaContabil->IsEmpty() ? 0 : Q_ContaContabil->FieldByName("POSSUI_OBJETO_CUSTO").AsInteger();
    if (centro == 1 && objetos == 1) {
        if (grava) {
            linha->FieldByName("CODIGO_OBJETO_CUSTO").SetValue(Q_ContaContabil->FieldByName("CODIGO_OBJETO_CUSTO").Value());
            linha->FieldByName("DESCRICAO_OBJETO_CUSTO").SetValue(Q_ContaContabil->FieldByName("DESCRICAO").Value());
        }
        Trava(DBEdit1, b_ObjetoCusto, true);
    } else if (centro != 0) {
        Trava(DBEdit1, b_ObjetoCusto, false);
    } else {
        if (grava) {
            linha->FieldByName("CODIGO_OBJETO_CUSTO").Clear();
            linha->FieldByName("DESCRICAO_OBJETO_CUSTO").Clear();
        }
        Trava(DBEdit1, b_ObjetoCusto, true);
    }
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::DBEdit2Enter(ui::Component*) {
    old_conta = Numero(editor_->Q_DistribuicaoCusto->FieldByName("CODIGO_EMPENHO"));
}

namespace {

// The active leaf accounts of the company or its head companies.
std::string SqlContas(int referenciada) {
    return "SELECT /*PRG #1754*/ C.CONTA \"Conta\", C.CLASSIFICACAO \"Classificação\", C.DESCRICAO \"Descrição\"\n"
           "  FROM KORVA_FIS.CONTA_CONTABIL C\n"
           " WHERE NVL(C.ATIVA, 1) = 1 AND " +
           std::string(kContaEmpresaOuMatriz) +
           "\n   AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CONTA, C.CODIGO_EMPRESA) = 0" +
           CondicaoReferenciada(referenciada);
}

// Binds what a statement of this dialog names.
void Liga(db::Query& q, double empresa, double nota, const rtl::Variant& empenho) {
    for (int i = 0; i < q.Params.Count(); ++i) {
        db::Param& p = q.Params.Items(i);
        if (rtl::SameText(p.Name, "codigo_empresa")) p.SetAsFloat(empresa);
        if (rtl::SameText(p.Name, "sequencial_nota_entrada")) p.SetAsFloat(nota);
        if (rtl::SameText(p.Name, "codigo_empenho")) p.SetValue(empenho);
    }
}

}  // namespace

void TF_Nota_Entrada_Detalhe_Custo_Novo::PropoeConta() {
    db::Query* linha = editor_->Q_DistribuicaoCusto;
    Liga(*Q_ConsultaConta, Empresa(), Nota(), linha->FieldByName("CODIGO_EMPENHO").Value());
    if (db::Param* p = Q_ConsultaConta->Params.FindParam("codigo_objeto_custo"))
        p->SetValue(linha->FieldByName("CODIGO_OBJETO_CUSTO").Value());
    Q_ConsultaConta->Open();
    if (Q_ConsultaConta->IsEmpty()) return;
    linha->FieldByName("CONTA").SetValue(Q_ConsultaConta->FieldByName("CONTA").Value());
    DBEdit3Exit(DBEdit3);
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::b_empenhoClick(ui::Component*) {
    FocaControle(DBEdit2);
    const rtl::Variant v =
        PesquisaComCodigos(SqlEmpenhosPermitidos(plano_contas_unificado != 0, CondicaoReferenciada(Referenciada())), 2,
                           1, Empresa(), rtl::Null(), Nota());
    if (v.IsNullOrEmpty()) return;
    editor_->Q_DistribuicaoCusto->FieldByName("CODIGO_EMPENHO").SetValue(v);
    DBEdit2Exit(DBEdit2);
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::DBEdit2Exit(ui::Component*) {
    if (!vchecaFormShow) return;
    db::Query* linha = editor_->Q_DistribuicaoCusto;
    if (!linha->Editing()) return;
    db::Field& empenho = linha->FieldByName("CODIGO_EMPENHO");
    new_conta = Numero(empenho);
    if (empenho.IsNull() || !DBEdit1->Enabled()) return;
    const int referenciada = Referenciada();
    if (plano_contas_unificado != 0) {
        verifica_conta_contabil(empenho.AsFloat());
    } else {
        const bool relacionados = editor_->tsDocumentosRelacionados->TabVisible() &&
                                  editor_->q_DocumentosRelacionados->Active() &&
                                  !editor_->q_DocumentosRelacionados->IsEmpty();
        Q_ConsultaConta->Close();
        Q_ConsultaConta->SQL.SetText(relacionados ? Q_ConsultaContaReferenciada->SQL.Text() : v_ConsultaConta);
        PropoeConta();
    }
    db::Query v("Data_Base");
    v.SQL.SetText(SqlEmpenhosPermitidos(plano_contas_unificado != 0, CondicaoReferenciada(referenciada)) +
                  "   AND E.CODIGO_EMPENHO = :codigo_empenho");
    Liga(v, Empresa(), Nota(), empenho.Value());
    v.Open();
    if (v.IsEmpty()) {
        Aviso(plano_contas_unificado != 0
                  ? "Esta conta contábil pode não estar cadastrada, pode não estar ativa ou não estar marcada como "
                    "visível para o módulo financeiro! Verifique o cadastro de Conta Contábil!"
                  : "Este empenho pode não estar cadastrado ou então não permitido para o usuário, pode não estar "
                    "ativo ou não ser um empenho financeiro! Verifique no cadastro de empenho!");
        FocaControle(DBEdit2);
        throw rtl::EAbort();
    }
    linha->FieldByName("DESCRICAO_EMPENHO").SetValue(v.Fields(0).Value());
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::b_ObjetoCustoClick(ui::Component*) {
    FocaControle(DBEdit1);
    db::Query* linha = editor_->Q_DistribuicaoCusto;
    const rtl::Variant empenho = linha->FieldByName("CODIGO_EMPENHO").Value();
    bool restringe = false;
    if (plano_contas_unificado != 0) {
        verifica_conta_contabil(Numero(linha->FieldByName("CODIGO_EMPENHO")));
        restringe = !Q_ContaContabil->IsEmpty() && Q_ContaContabil->FieldByName("POSSUI_OBJETO_CUSTO").AsInteger() > 1;
    }
    const rtl::Variant v =
        PesquisaComCodigos(SqlObjetosPermitidos(plano_contas_unificado != 0, restringe) + "   AND O.ATIVO = 1", 2, 1,
                           Empresa(), empenho, Nota());
    if (v.IsNullOrEmpty()) return;
    linha->FieldByName("CODIGO_OBJETO_CUSTO").SetValue(v);
    DBEdit1Exit(DBEdit1);
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::DBEdit1Exit(ui::Component*) {
    if (!vchecaFormShow || !DBEdit1->Enabled()) return;
    db::Query* linha = editor_->Q_DistribuicaoCusto;
    if (!linha->Editing()) return;
    db::Field& objeto = linha->FieldByName("CODIGO_OBJETO_CUSTO");
    if (objeto.IsNull()) return;
    bool restringe = false;
    if (plano_contas_unificado != 0) {
        verifica_conta_contabil(Numero(linha->FieldByName("CODIGO_EMPENHO")));
        restringe = !Q_ContaContabil->IsEmpty() && Q_ContaContabil->FieldByName("POSSUI_OBJETO_CUSTO").AsInteger() > 1;
    }
    db::Query v("Data_Base");
    v.SQL.SetText(SqlObjetosPermitidos(plano_contas_unificado != 0, restringe) + "   AND O.CODIGO_OBJETO_CUSTO = :objeto");
    Liga(v, Empresa(), Nota(), linha->FieldByName("CODIGO_EMPENHO").Value());
    v.ParamByName("objeto").SetValue(objeto.Value());
    v.Open();
    if (v.IsEmpty()) {
        Aviso("Objeto Custo não cadastrado ou não permitido para o usuário!");
        FocaControle(DBEdit1);
        throw rtl::EAbort();
    }
    if (v.FieldByName("ATIVO").AsInteger() == 0) {
        Aviso("Objeto de Custo não esta Ativo!!");
        FocaControle(DBEdit1);
        throw rtl::EAbort();
    }
    linha->FieldByName("DESCRICAO_OBJETO_CUSTO").SetValue(v.Fields(0).Value());
    if (plano_contas_unificado == 0) {
        Q_ConsultaConta->Close();
        PropoeConta();
    }
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::b_ContaContabilClick(ui::Component*) {
    FocaControle(DBEdit3);
    const rtl::Variant v = PesquisaComCodigos(SqlContas(Referenciada()) + "\n ORDER BY C.CLASSIFICACAO", 1, 3,
                                              Empresa(), rtl::Null(), Nota());
    if (v.IsNullOrEmpty()) return;
    editor_->Q_DistribuicaoCusto->FieldByName("CONTA").SetValue(v);
    DBEdit3Exit(DBEdit3);
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::DBEdit3Exit(ui::Component*) {
    if (!vchecaFormShow) return;
    db::Query* linha = editor_->Q_DistribuicaoCusto;
    if (!linha->Editing()) return;
    db::Field& conta = linha->FieldByName("CONTA");
    if (conta.IsNull()) return;
    db::Query v("Data_Base");
    v.SQL.SetText(SqlContas(0) + "\n   AND C.CONTA = :conta");
    Liga(v, Empresa(), Nota(), rtl::Null());
    v.ParamByName("conta").SetValue(conta.Value());
    v.Open();
    if (v.IsEmpty()) {
        Aviso("Conta contábil não cadastrada ou inativa!");
        FocaControle(DBEdit3);
        throw rtl::EAbort();
    }
    linha->FieldByName("CODIGO_CONTA_CONTABIL").SetValue(v.FieldByName("Conta").Value());
    linha->FieldByName("DESCRICAO_CONTA_CONTABIL").SetValue(v.FieldByName("Descrição").Value());
}

}  // namespace korva
