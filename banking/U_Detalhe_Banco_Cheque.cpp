// The cheque position dialogs: the table of the printed items and the one
// base that edits an item's line and column.
#include "banking/U_Detalhe_Banco_Cheque.h"

#include "frame/U_KORVA.h"
#include "frame/forms/U_Desenho.h"
#include "platform/ui/application.h"

namespace korva {

namespace {

const PosicaoCheque kValores{"F_Detalhe_Banco_Cheque_Valores", "Detalhes do Valor...", "LINHA_VALOR", "COLUNA_VALOR",
                             true};
const PosicaoCheque kExtenso{"F_Detalhe_Banco_Cheque_Extenso", "Detalhes do Extenso 1...", "LINHA_EXTENSO1",
                             "COLUNA_EXTENSO1", true};
const PosicaoCheque kExtenso2{"F_Detalhe_Banco_Cheque_Extenso2", "Detalhes do Extenso 2...", "LINHA_EXTENSO2",
                              "COLUNA_EXTENSO2", true};
const PosicaoCheque kNominal{"F_Detalhe_Banco_Cheque_Nominal", "Detalhes do Nominal...", "LINHA_NOMINAL",
                             "COLUNA_NOMINAL", true};
const PosicaoCheque kData{"F_Detalhe_Banco_Cheque_Data", "Detalhes da Cidade e Data...", "LINHA_DATA", "COLUNA_DATA",
                          true};
const PosicaoCheque kAno{"F_Detalhe_Banco_Cheque_Ano", "Detalhes do Ano...", "LINHA_ANO", "COLUNA_ANO", true};
const PosicaoCheque kVencimento{"F_Detalhe_Banco_Cheque_Vencimento", "Detalhes Vencimento", "LINHA_VENCIMENTO",
                                "COLUNA_VENCIMENTO", false};

ui::DBSpinEdit* CampoPosicao(ui::Component* owner, const std::string& nome, const std::string& rotulo,
                             db::DataSource* fonte, const char* campo, int left) {
    desenho::Rotulo(owner, static_cast<ui::Control*>(owner), "lbl" + nome, rotulo, left, 50);
    auto* e = new ui::DBSpinEdit(owner);
    e->Parent = static_cast<ui::Control*>(owner);
    e->Name = nome;
    e->SetBounds(left, 66, 80, 21);
    e->DataSource = fonte;
    e->DataField = campo;
    return e;
}

}  // namespace

TF_Detalhe_Banco_Cheque::TF_Detalhe_Banco_Cheque(ui::Component* owner, db::DataSource* DS_Banco,
                                                 const PosicaoCheque& posicao)
    : TF_Single_Form(owner), posicao_(posicao) {
    Name = posicao.nomeForm;
    Caption = posicao.caption;
    SetBounds(0, 0, 280, 150);
    Position = ui::FormPosition::poScreenCenter;
    BorderIcons = ui::biSystemMenu;
    edtLinha = CampoPosicao(this, "edtLinha", "Linha", DS_Banco, posicao.colunaLinha, 16);
    edtLinha->TabOrder = 0;
    edtColuna = CampoPosicao(this, "edtColuna", "Coluna", DS_Banco, posicao.colunaColuna, 112);
    edtColuna->TabOrder = 1;
}

void TF_Detalhe_Banco_Cheque::FormShow(ui::Component* Sender) {
    TF_Single_Form::FormShow(Sender);
    if (posicao_.focaLinha) FocaControle(edtLinha);
}

void TF_Detalhe_Banco_Cheque::B_SairClick(ui::Component* Sender) {
    // Leaving the edit writes what was typed into the bank row.
    ActiveControl = nullptr;
    TF_Single_Form::B_SairClick(Sender);
}

#define KORVA_POSICAO_CHEQUE(Classe, posicao)                                                 \
    Classe::Classe(ui::Component* owner, db::DataSource* DS_Banco)                            \
        : TF_Detalhe_Banco_Cheque(owner, DS_Banco, posicao) {}
KORVA_POSICAO_CHEQUE(TF_Detalhe_Banco_Cheque_Valores, kValores)
KORVA_POSICAO_CHEQUE(TF_Detalhe_Banco_Cheque_Extenso, kExtenso)
KORVA_POSICAO_CHEQUE(TF_Detalhe_Banco_Cheque_Extenso2, kExtenso2)
KORVA_POSICAO_CHEQUE(TF_Detalhe_Banco_Cheque_Nominal, kNominal)
KORVA_POSICAO_CHEQUE(TF_Detalhe_Banco_Cheque_Data, kData)
#undef KORVA_POSICAO_CHEQUE

TF_Detalhe_Banco_Cheque_Ano::TF_Detalhe_Banco_Cheque_Ano(ui::Component* owner, db::DataSource* DS_Banco)
    : TF_Detalhe_Banco_Cheque(owner, DS_Banco, kAno) {
    Q_Ano = CriaConsulta(this, "Q_Ano");
    Q_Ano->SQL.SetText(
        "SELECT 4 CODIGO, '4 - AAAA' DESCRICAO FROM DUAL\n"
        "UNION ALL\n"
        "SELECT 2 CODIGO, '2 - AA' DESCRICAO FROM DUAL");
    DS_Ano = std::make_unique<db::DataSource>(Q_Ano);
    DS_Ano->Name = "DS_Ano";
    Height = 200;
    desenho::Rotulo(this, this, "lblQtdCaracteres", "Qtd. Caracteres", 16, 96);
    cbQtdCaracteres = new ui::DBLookupComboBox(this);
    cbQtdCaracteres->Parent = this;
    cbQtdCaracteres->Name = "cbQtdCaracteres";
    cbQtdCaracteres->SetBounds(16, 112, 176, 21);
    cbQtdCaracteres->TabOrder = 2;
    cbQtdCaracteres->DataSource = DS_Banco;
    cbQtdCaracteres->DataField = "ANO_QUANTIDADE_CASAS";
    cbQtdCaracteres->ListSource = DS_Ano.get();
    cbQtdCaracteres->KeyField = "CODIGO";
    cbQtdCaracteres->ListField = "DESCRICAO";
}

TF_Detalhe_Banco_Cheque_Ano::~TF_Detalhe_Banco_Cheque_Ano() { cbQtdCaracteres->ListSource = nullptr; }

void TF_Detalhe_Banco_Cheque_Ano::FormShow(ui::Component* Sender) {
    Q_Ano->Close();
    Q_Ano->Open();
    TF_Detalhe_Banco_Cheque::FormShow(Sender);
}

TF_Detalhe_Banco_Cheque_Vencimento::TF_Detalhe_Banco_Cheque_Vencimento(ui::Component* owner,
                                                                       db::DataSource* DS_Banco)
    : TF_Detalhe_Banco_Cheque(owner, DS_Banco, kVencimento) {
    Height = 200;
    edtDescricao =
        desenho::CampoRotulado(this, this, "edtDescricao", "Descrição", DS_Banco, "DESCRICAO_VENCIMENTO", 16, 96, 240);
    edtDescricao->TabOrder = 2;
}

}  // namespace korva
