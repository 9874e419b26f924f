// The invoice editor's placeholder: the controls the register switches and
// a clear refusal to open.
#include "invoice/U_Nota_Entrada_Detalhe_Novo.h"

#include "platform/rtl/exception.h"

namespace korva {

// Sets up a form that can be configured but not shown. The constructor creates the controls
// without binding them to any column; HabilitaFornecedorOuCliente then points the three party
// controls at header columns, and FormShow throws. The constructor leaves the global pointer
// untouched, so whoever creates the form assigns it.
TF_Nota_Entrada_Detalhe_Novo* F_Nota_Entrada_Detalhe_Novo = nullptr;
bool vImportacaoSilenciosa = false;

TF_Nota_Entrada_Detalhe_Novo::TF_Nota_Entrada_Detalhe_Novo(ui::Component* owner) : TF_DetailGrid2(owner) {
    Name = "F_Nota_Entrada_Detalhe_Novo";
    Caption = "Detalhes Nota Entrada";
    SetBounds(0, 0, 1024, 700);
    PageControl1 = new ui::PageControl(this);
    PageControl1->Parent = this;
    PageControl1->Name = "PageControl1";
    PageControl1->Align = ui::Align::alClient;
    TabSheetItens = new ui::TabSheet(this);
    TabSheetItens->Name = "TabSheetItens";
    TabSheetItens->Caption = "I&tens";
    TabSheetItens->PageControl = PageControl1;
    // The three helpers pass the form as both owner and Parent, which is why the destructor
    // deletes no control.
    auto edit = [this](const char* nome) {
        auto* e = new ui::DBEdit(this);
        e->Parent = this;
        e->Name = nome;
        return e;
    };
    auto botao = [this](const char* nome) {
        auto* b = new ui::SpeedButton(this);
        b->Parent = this;
        b->Name = nome;
        return b;
    };
    auto data = [this](const char* nome) {
        auto* d = new ui::DateEdit(this);
        d->Parent = this;
        d->Name = nome;
        return d;
    };
    DBEdit5 = edit("DBEdit5");
    b_empresa = botao("b_empresa");
    DBDateEdit1 = data("DBDateEdit1");
    dbDataEmissao = data("dbDataEmissao");
    DBEdit28 = edit("DBEdit28");
    b_categoria = botao("b_categoria");
    Label1 = new ui::Label(this);
    Label1->Parent = this;
    Label1->Name = "Label1";
    Label1->Caption = "Fornecedor";
    DBEdit1 = edit("DBEdit1");
    DBEdtCNPJPessoa = edit("DBEdtCNPJPessoa");
    DBText1 = new ui::DBText(this);
    DBText1->Parent = this;
    DBText1->Name = "DBText1";
    imgChaveValidaSefaz = new ui::Image(this);
    imgChaveValidaSefaz->Parent = this;
    imgChaveValidaSefaz->Name = "imgChaveValidaSefaz";
    imgChaveValidaSefaz->Visible = false;
}

TF_Nota_Entrada_Detalhe_Novo::~TF_Nota_Entrada_Detalhe_Novo() {
    // The comparison matters when a second instance exists: destroying that one must not null a
    // pointer that refers to the other.
    if (F_Nota_Entrada_Detalhe_Novo == this) F_Nota_Entrada_Detalhe_Novo = nullptr;
}

void TF_Nota_Entrada_Detalhe_Novo::HabilitaFornecedorOuCliente(int Devolucao) {
    ModoParte = Devolucao;
    // Exactly 1 means client. An argument of 2 stores 2 in ModoParte but still binds the supplier
    // columns, so code reading ModoParte must compare it with 1 rather than test for nonzero.
    const bool cliente = Devolucao == 1;
    Label1->Caption = cliente ? "Cliente" : "Fornecedor";
    DBEdit1->DataField = cliente ? "CODIGO_CLIENTE" : "CODIGO_FORNECEDOR";
    DBEdtCNPJPessoa->DataField = cliente ? "CGC_CLIENTE" : "CGC_FORNECEDOR";
    DBText1->DataField = cliente ? "RAZAO_SOCIAL_CLIENTE" : "RAZAO_SOCIAL_FORNECEDOR";
}

void TF_Nota_Entrada_Detalhe_Novo::FormShow(ui::Component*) {
    // Throws without calling the inherited FormShow, so none of the base form's show handling
    // runs.
    throw rtl::Exception("A tela de detalhes da nota de entrada ainda não está disponível nesta versão da biblioteca.");
}

}  // namespace korva
