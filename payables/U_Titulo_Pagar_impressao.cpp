// The payables list's print: "Títulos a Pagar" with the company logo, the
// four status boxes of the search as they were ticked, a line per listed
// payable and the user who printed it, previewed before it goes to paper.
#include <memory>
#include <string>

#include "frame/U_KORVA.h"
#include "payables/U_Titulo_Pagar_Relatorios.h"
#include "payables/U_Titulo_Pagar.h"
#include "platform/rtl/scope.h"

namespace korva {

namespace {

// The status boxes, in the list's order: the report's name and caption.
struct Caixa {
    const char* nome;
    const char* titulo;
};
const Caixa kCaixas[] = {
    {"ppCheckBox1", "Abertos"}, {"ppCheckBox2", "Liquidados"}, {"ppCheckBox3", "Vencidos"}, {"ppCheckBox4", "PagFor"}};

const ColunaRelatorio kColunas[] = {
    {"Número", "NUMERO_TITULO", 0, 21, false},        {"Esp.", "CODIGO_ESPECIE", 22, 9, false},
    {"Favorecido", "FAVORECIDO", 31, 47, false},      {"Emissão", "DATA_EMISSAO", 80, 18, false},
    {"Vencimento", "DATA_VENCIMENTO", 99, 20, false}, {"Valor", "VALOR", 119, 20, true},
    {"Atualizado", "VALOR_ATUALIZADO", 140, 20, true}, {"Baixa", "DATA_BAIXA", 163, 18, false},
    {"Situação", "SITUACAO", 182, 15, false},
};

}  // namespace

void TF_Titulo_Pagar::MontaRelatorio() {
    ppRelatorio = std::make_unique<TppReport>();
    TppReport& r = *ppRelatorio;
    r.Title = "Títulos a Pagar";
    r.Margins = {6.35, 6.35, 6.35, 6.35};

    report::Band& cab = r.AddBand(report::BandKind::PageHeader, "ppHeaderBand1", 34);
    cab.AddImage("ppImage1", {0, 0, 40, 16}).Stretch = false;
    auto& titulo = cab.AddLabel("ppLabelTitulo", {50, 2, 147, 8}, "Títulos a Pagar");
    titulo.font.Size = 14;
    titulo.font.Bold = true;
    // A ticked box carries an "X" in its square.
    double x = 50;
    for (const Caixa& c : kCaixas) {
        cab.AddShape(std::string(c.nome) + "Quadro", {x, 13, 3.5, 3.5}, report::ShapeKind::Rectangle);
        auto& marca = cab.AddLabel(std::string(c.nome), {x + 0.6, 12.9, 3, 3.6}, "X");
        marca.font.Size = 8;
        marca.font.Bold = true;
        cab.AddLabel(std::string(c.nome) + "Titulo", {x + 5, 13, 22, 4}, c.titulo).font.Size = 8;
        x += 30;
    }
    report::Band& det = r.AddBand(report::BandKind::Detail, "ppDetailBand1", 4.5);
    ColunasRelatorio(cab, det, kColunas, std::size(kColunas), 28);
    cab.AddShape("ppLine1", {0, 33, r.PageWidth(), 0});

    report::Band& rodape = r.AddBand(report::BandKind::PageFooter, "ppFooterBand1", 8);
    rodape.AddLabel("ppNomeUsuario", {0, 2, 60, 4.5}, "");
    rodape.AddSysData("ppSystemVariable1", {62, 2, 60, 4.5}, report::SysDataKind::DateTime, "Emissão : ");
    rodape.AddSysData("ppSystemVariable2", {124, 2, 30, 4.5}, report::SysDataKind::PageOfPages, "Página ");
    rodape.AddLabel("ppLabelProduto", {146, 2, 51, 4.5}, "Talvoren Korva").Alignment = report::Align::Right;

    r.BeforePrint = [](TppReport& rel) {
        LogotipoUmaVez(rel, "ppImage1");
        static_cast<report::Label*>(rel.FindComponent("ppNomeUsuario"))->Caption = "Usuário: " + UsuarioBanco();
    };
}

void TF_Titulo_Pagar::B_PrintClick(ui::Component* Sender) {
    if (Sender != B_Print) return;
    if (!ppRelatorio) MontaRelatorio();
    TppReport& r = *ppRelatorio;
    const ui::CheckBox* caixas[] = {CheckBox1, CheckBox2, CheckBox3, CheckBox4};
    for (size_t i = 0; i < std::size(kCaixas); ++i)
        r.FindComponent(kCaixas[i].nome)->Enabled = caixas[i]->Checked();
    // The list does not follow the report's run through its rows.
    Q_TituloPagar->DisableControls();
    rtl::ScopeExit liga([this] { Q_TituloPagar->EnableControls(); });
    LinhasComValores linhas(*Q_TituloPagar, {"VALOR", "VALOR_ATUALIZADO"});
    PrevisualizaRelatorio(this, r, linhas);
}

}  // namespace korva
