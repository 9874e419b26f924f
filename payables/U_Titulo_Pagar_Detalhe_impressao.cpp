// The payable's payment-history print: "Histórico Pagamento" with a line per
// history row and the settled sums, whose national and first foreign lines
// follow what the screen's panel shows.
#include "frame/U_KORVA.h"
#include "frame/forms/C_Relatorio_Default.h"
#include "payables/U_Titulo_Pagar_Relatorios.h"
#include "payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/report/dataset_source.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

constexpr double kPolegada = 25.4;  // mm

// The summary lines, top to bottom, with their places (inches).
struct LinhaResumo {
    const char* nome;
    const char* titulo;
    double topo;
};
const LinhaResumo kResumo[] = {
    {"Original", "Original", 0.3646},     {"Atualizado", "Atualizado", 0.5312}, {"LiquidadoN", "Liquidado", 0.6979},
    {"LiquidadoE", "Liquidado", 0.8646},  {"Aberto", "Em Aberto", 1.0312},
};

std::string Valor(db::Dataset* q, const char* campo) {
    if (!q || !q->Active() || q->IsEmpty()) return {};
    db::Field* f = q->FindField(campo);
    if (!f || f->IsNull()) return {};
    return rtl::FormatFloat("#,0.00;-#,0.00", f->AsFloat());
}

std::string Texto(db::Dataset* q, const char* campo) {
    if (!q || !q->Active() || q->IsEmpty()) return {};
    db::Field* f = q->FindField(campo);
    return f && !f->IsNull() ? f->DisplayText() : std::string();
}

}  // namespace

void TF_Titulo_Pagar_Detalhe::MontaRB_Relatorio() {
    RB_Relatorio = std::make_unique<TppReport>();
    TppReport& r = *RB_Relatorio;
    r.Title = "Histórico Pagamento";
    r.Margins = {6.35, 6.35, 6.35, 6.35};
    r.PrintIfEmpty = false;

    report::Band& cab = r.AddBand(report::BandKind::PageHeader, "ppHeaderBand1", 48);
    auto& logo = cab.AddImage("ppImage1", {0, 0, 40, 16});
    logo.Stretch = false;
    auto& titulo = cab.AddLabel("ppLabelTitulo", {50, 2, 147, 8}, "Histórico Pagamento");
    titulo.font.Size = 14;
    titulo.font.Bold = true;
    const char* campos[][2] = {{"Empresa:", "RAZAO_SOCIAL_EMPRESA"},   {"N° Título:", "NUMERO_TITULO"},
                               {"Fornecedor:", "RAZAO_SOCIAL_FORNECEDOR"}, {"Vencimento:", "DATA_VENCIMENTO"},
                               {"Valor:", "VALOR"}};
    double y = 18;
    for (const auto& c : campos) {
        cab.AddLabel(std::string("ppLabel") + c[1], {0, y, 28, 4.5}, c[0]).font.Bold = true;
        cab.AddLabel(std::string("pp") + c[1], {29, y, 150, 4.5}, "");
        y += 4.6;
    }
    static const ColunaRelatorio colunas[] = {
        {"Conc.", "CONCILIADO", 0, 8, false},         {"Data", "DATA", 8, 18, false},
        {"Tipo", "CODIGO_TIPO_BAIXA", 26, 8, false},  {"Moeda", "CIFRA", 34, 10, false},
        {"Bruto", "VALOR_BRUTO", 44, 20, true},       {"Acréscimos", "ACRESCIMOS", 64, 20, true},
        {"Descontos", "DESCONTOS", 84, 20, true},     {"Líquido", "VALOR_LIQUIDO", 104, 20, true},
        {"Banco", "CODIGO_BANCO", 126, 10, false},    {"Agência", "CODIGO_AGENCIA", 136, 12, false},
        {"Conta", "NUMERO_CONTA", 148, 16, false},    {"Documento", "DOCUMENTO", 164, 18, false},
        {"Usuário", "USUARIO", 182, 15, false},
    };
    report::Band& det = r.AddBand(report::BandKind::Detail, "ppDetailBand1", 4.5);
    ColunasRelatorio(cab, det, colunas, std::size(colunas), 43);
    cab.AddShape("ppLine1", {0, 47.5, r.PageWidth(), 0});

    report::Band& resumo = r.AddBand(report::BandKind::Summary, "ppSummaryBand1", 30);
    for (const LinhaResumo& l : kResumo) {
        resumo.AddLabel(std::string("ppLabel") + l.nome, {100, l.topo * kPolegada, 40, 4.5}, l.titulo).font.Bold = true;
        resumo.AddLabel(std::string("pp") + l.nome, {140, l.topo * kPolegada, 30, 4.5}, "").Alignment =
            report::Align::Right;
    }
    report::Band& rodape = r.AddBand(report::BandKind::PageFooter, "ppFooterBand1", 8);
    rodape.AddSysData("ppSystemVariable1", {0, 2, 60, 4.5}, report::SysDataKind::DateTime, "Emissão : ");
    rodape.AddSysData("ppSystemVariable2", {80, 2, 40, 4.5}, report::SysDataKind::PageOfPages, "Página ");
    rodape.AddLabel("ppLabelProduto", {140, 2, 57, 4.5}, "Talvoren Korva").Alignment = report::Align::Right;

    r.BeforePrint = [this](TppReport& rel) {
        LogotipoUmaVez(rel, "ppImage1");
        for (const char* c : {"RAZAO_SOCIAL_EMPRESA", "NUMERO_TITULO", "RAZAO_SOCIAL_FORNECEDOR", "DATA_VENCIMENTO"})
            static_cast<report::Label*>(rel.FindComponent(std::string("pp") + c))->Caption = Texto(MainTable, c);
        static_cast<report::Label*>(rel.FindComponent("ppVALOR"))->Caption = Valor(MainTable, "VALOR");
        static_cast<report::Label*>(rel.FindComponent("ppOriginal"))->Caption = Valor(MainTable, "VALOR");
        static_cast<report::Label*>(rel.FindComponent("ppAtualizado"))->Caption = Valor(MainTable, "VALOR_LIQUIDO");
        static_cast<report::Label*>(rel.FindComponent("ppLiquidadoN"))->Caption = Valor(Q_Resumo, "VALOR_LIQUIDADO_N");
        static_cast<report::Label*>(rel.FindComponent("ppLiquidadoE"))->Caption = Valor(Q_Resumo, "VALOR_LIQUIDADO1_E");
        static_cast<report::Label*>(rel.FindComponent("ppAberto"))->Caption = Valor(Q_Baixa, "VALOR_ABERTO");
    };
}

void TF_Titulo_Pagar_Detalhe::b_imprimirClick(ui::Component*) {
    if (!Q_Baixa->Active() || Q_Baixa->IsEmpty()) {
        ui::MessageDlg("Não há Dados para Imprimir! ", ui::MsgDlgType::mtInformation, ui::mbOK);
        return;
    }
    if (!RB_Relatorio) MontaRB_Relatorio();
    TppReport& r = *RB_Relatorio;
    auto linha = [&r](const char* nome, bool visivel, double topo, const std::string& titulo) {
        for (const std::string& n : {std::string("ppLabel") + nome, std::string("pp") + nome}) {
            report::Element* e = r.FindComponent(n);
            e->Enabled = visivel;
            if (topo > 0) e->Box.y = topo * kPolegada;
        }
        if (!titulo.empty()) static_cast<report::Label*>(r.FindComponent(std::string("ppLabel") + nome))->Caption = titulo;
    };
    // Each print starts from the design's places.
    for (const LinhaResumo& l : kResumo) linha(l.nome, true, l.topo, l.titulo);
    if (!LbEstrangeira1->Visible()) {
        linha("LiquidadoE", false, 0, "");
        linha("Aberto", true, 0.8646, "");
        linha("LiquidadoN", true, 0, LbNacional->Caption());
    } else if (!LbNacional->Visible()) {
        linha("LiquidadoN", false, 0, "");
        linha("LiquidadoE", true, 0.6979, LbEstrangeira1->Caption());
        linha("Aberto", true, 0.8646, "");
    }
    LinhasComValores linhas(*Q_Baixa, {"VALOR_BRUTO", "ACRESCIMOS", "DESCONTOS", "VALOR_LIQUIDO"});
    PrevisualizaRelatorio(this, r, linhas);
}

}  // namespace korva
