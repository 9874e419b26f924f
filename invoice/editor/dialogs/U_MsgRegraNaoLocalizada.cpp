// The rule-not-found notice of the item editor's automatic entry taxes.
#include "invoice/editor/dialogs/U_MsgRegraNaoLocalizada.h"

#include "frame/forms/U_Desenho.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "platform/rtl/format.h"

namespace korva {

TF_MsgRegraNaoLocalizada* F_MsgRegraNaoLocalizada = nullptr;

using desenho::Cria;
using desenho::Rotulo;

namespace {

int Inteiro(db::DataSource* ds, const char* campo) {
    db::Dataset* d = ds ? ds->DataSet() : nullptr;
    const db::Field* f = d && d->Active() ? d->FindField(campo) : nullptr;
    return !f || f->IsNull() ? 0 : static_cast<int>(f->AsInteger());
}

}  // namespace

std::string TextoNaturezaEstabelecimento(int codigo) {
    switch (codigo) {
        case 1: return "Distribuidor";
        case 2: return "Fabricante";
        case 3: return "Operador Logístico";
        case 4: return "Importador";
        default: return {};
    }
}

std::string TextoEnquadramentoICMS(int codigo) {
    switch (codigo) {
        case 1: return "Consumidor";
        case 2: return "Simples Nacional";
        default: return {};
    }
}

TF_MsgRegraNaoLocalizada::TF_MsgRegraNaoLocalizada(ui::Component* owner) : ui::Form(owner) {
    Name = "F_MsgRegraNaoLocalizada";
    Caption = "ATENÇÃO";
    Position = ui::FormPosition::poDesktopCenter;
    BorderStyle = ui::FormBorderStyle::bsSingle;
    BorderIcons = ui::biSystemMenu;
    SetBounds(0, 0, 560, 460);
    db::DataSource* item = F_Nota_Entrada_Detalhe_Novo ? F_Nota_Entrada_Detalhe_Novo->DS_Item_Entrada : nullptr;
    db::DataSource* nota = F_Nota_Entrada_Novo ? F_Nota_Entrada_Novo->DS_Nota_Entrada.get() : nullptr;
    auto campo = [this](ui::Control* pai, const char* nome, db::DataSource* ds, const char* f, int l, int t, int w) {
        auto* e = Cria<ui::DBEdit>(this, pai, nome, l, t, w, 21);
        e->DataSource = ds;
        e->DataField = f;
        e->ReadOnly = true;
        e->Color = ui::clBtnFace;
        return e;
    };
    auto texto = [this](ui::Control* pai, const char* nome, int l, int t, int w) {
        auto* e = Cria<ui::Edit>(this, pai, nome, l, t, w, 21);
        e->ReadOnly = true;
        e->Color = ui::clBtnFace;
        return e;
    };
    auto grupo = [this](const char* nome, const char* titulo, int altura) {
        auto* g = Cria<ui::GroupBox>(this, this, nome, 0, 0, 560, altura);
        g->Align = ui::Align::alTop;
        g->Caption = titulo;
        return g;
    };

    pnTop = Cria<ui::Panel>(this, this, "pnTop", 0, 0, 560, 150);
    pnTop->Align = ui::Align::alTop;
    pnTop->Caption = "";
    Image1 = Cria<ui::Image>(this, pnTop, "Image1", 10, 10, 40, 40);
    Image1->StockPicture = ui::StockPicture::spWarning;
    lblMensagem = Cria<ui::Label>(this, pnTop, "lblMensagem", 60, 10, 480, 32);
    lblMensagem->WordWrap = true;
    lblMensagem->Caption =
        "Não foram localizadas todas as Regras de Impostos necessárias para realizar a entrada desse produto.";
    gbItem = Cria<ui::GroupBox>(this, pnTop, "gbItem", 8, 48, 544, 98);
    gbItem->Caption = " Ítem da Nota Entrada ";
    Rotulo(this, gbItem, "lblProduto", "Produto", 8, 20);
    DBEdit1 = campo(gbItem, "DBEdit1", item, "CODIGO_MATERIAL", 90, 16, 70);
    DBEdit2 = campo(gbItem, "DBEdit2", item, "NOME_MATERIAL", 164, 16, 370);
    Rotulo(this, gbItem, "lblCategoria", "Categoria", 8, 44);
    DBEdit3 = campo(gbItem, "DBEdit3", nota, "SEQUENCIAL_CATEGORIA_ENTRADA", 90, 40, 70);
    DBEdit4 = campo(gbItem, "DBEdit4", nota, "NOME_CATEGORIA", 164, 40, 370);
    Rotulo(this, gbItem, "lblDataEntrada", "Data Entrada", 8, 68);
    DBEdit5 = texto(gbItem, "DBEdit5", 90, 64, 90);

    gbICMS = grupo("gbICMS", " Regra de ICMS não localizada ", 100);
    Rotulo(this, gbICMS, "lblUFOrigem", "UF Origem", 8, 20);
    DBEdit8 = campo(gbICMS, "DBEdit8", nota, "UF_CLIENTE_FORNECEDOR", 90, 16, 40);
    Rotulo(this, gbICMS, "lblUFDestino", "UF Destino", 150, 20);
    DBEdit9 = campo(gbICMS, "DBEdit9", nota, "UF_EMPRESA", 230, 16, 40);
    Rotulo(this, gbICMS, "lblNCM", "NCM", 300, 20);
    DBEdit10 = campo(gbICMS, "DBEdit10", item, "CODIGO_NCM", 340, 16, 100);
    Rotulo(this, gbICMS, "lblNatureza", "Natureza", 8, 48);
    DBEdit6 = texto(gbICMS, "DBEdit6", 90, 44, 160);
    Rotulo(this, gbICMS, "lblEnquadramento", "Enquadramento", 270, 48);
    DBEdit7 = texto(gbICMS, "DBEdit7", 380, 44, 160);

    // The supplier and the NCM a rule of IPI or of PIS/COFINS is looked up by.
    auto fornecedorNcm = [&](ui::GroupBox* g, const std::string& sufixo, ui::DBEdit*& codigo, const char* nomeCodigo,
                             ui::DBEdit*& razao, const char* nomeRazao, ui::DBEdit*& ncm, const char* nomeNcm) {
        Rotulo(this, g, "lblFornecedor" + sufixo, "Fornecedor", 8, 20);
        codigo = campo(g, nomeCodigo, nota, "CODIGO_FORNECEDOR", 90, 16, 70);
        razao = campo(g, nomeRazao, nota, "RAZAO_SOCIAL_FORNECEDOR", 164, 16, 370);
        Rotulo(this, g, "lblNCM" + sufixo, "NCM", 8, 48);
        ncm = campo(g, nomeNcm, item, "CODIGO_NCM", 90, 44, 100);
    };

    gbIPI = grupo("gbIPI", " Regra de IPI não localizada ", 76);
    fornecedorNcm(gbIPI, "IPI", DBEdit11, "DBEdit11", DBEdit12, "DBEdit12", DBEdit13, "DBEdit13");

    gbPISCOFINS = grupo("gbPISCOFINS", " Regra de PIS/COFINS não localizada ", 76);
    fornecedorNcm(gbPISCOFINS, "PIS", DBEdit14, "DBEdit14", DBEdit16, "DBEdit16", DBEdit17, "DBEdit17");
    Rotulo(this, gbPISCOFINS, "lblEnquadramentoPIS", "Enquadramento", 210, 48);
    DBEdit15 = texto(gbPISCOFINS, "DBEdit15", 320, 44, 160);

    pnBotom = Cria<ui::Panel>(this, this, "pnBotom", 0, 0, 560, 44);
    pnBotom->Align = ui::Align::alBottom;
    pnBotom->Caption = "";
    cxButton1 = Cria<ui::Button>(this, pnBotom, "cxButton1", 236, 8, 88, 28);
    cxButton1->Caption = "OK";
    cxButton1->OnClick = [this](ui::Component* s) { cxButton1Click(s); };
}

TF_MsgRegraNaoLocalizada::~TF_MsgRegraNaoLocalizada() {
    if (F_MsgRegraNaoLocalizada == this) F_MsgRegraNaoLocalizada = nullptr;
}

void TF_MsgRegraNaoLocalizada::ChamaTela(bool FaltaICMS, bool FaltaIPI, bool FaltaPISCOFINS) {
    // 1: the groups of the missing rules, the dialog sized to what it shows
    // (its top and bottom panels, the groups, the frame).
    const std::pair<ui::GroupBox*, bool> grupos[] = {{gbICMS, FaltaICMS}, {gbIPI, FaltaIPI},
                                                     {gbPISCOFINS, FaltaPISCOFINS}};
    int altura = pnTop->Height() + pnBotom->Height() + 20 + 30;
    for (const auto& [grupo, falta] : grupos) {
        grupo->Visible = falta;
        if (falta) altura += grupo->Height();
    }
    Height = altura;
    // 2-3: the header's establishment codes as their texts.
    db::DataSource* nota = F_Nota_Entrada_Novo ? F_Nota_Entrada_Novo->DS_Nota_Entrada.get() : nullptr;
    DBEdit6->Text = TextoNaturezaEstabelecimento(Inteiro(nota, "NATUREZA_ESTABELECIMENTO"));
    DBEdit7->Text = TextoEnquadramentoICMS(Inteiro(nota, "ENQUADRAMENTO"));
    DBEdit15->Text = DBEdit7->Text();
    db::Dataset* cabecalho = nota ? nota->DataSet() : nullptr;
    const db::Field* entrada = cabecalho && cabecalho->Active() ? cabecalho->FindField("DATA_ENTRADA") : nullptr;
    DBEdit5->Text = !entrada || entrada->IsNull() ? std::string() : rtl::FormatDateTime("dd/mm/yyyy", entrada->AsDateTime());
    // 4.
    ShowModal();
}

void TF_MsgRegraNaoLocalizada::cxButton1Click(ui::Component*) { Close(); }

}  // namespace korva
