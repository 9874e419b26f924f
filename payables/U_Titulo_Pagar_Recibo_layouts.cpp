// The six A4 payment-receipt layouts and their handlers. B, C and E print
// two copies of a receipt per party row on one page; D prints one receipt
// per party with a payment block per row; F prints the first copy and then
// the second, each growing with its payment lines and remarks; A prints
// one receipt per payable. Positions are millimetres inside the margins.
#include <algorithm>

#include "frame/U_KORVA.h"
#include "frame/forms/C_Relatorio_Default.h"
#include "payables/U_Titulo_Pagar_DataPagamento.h"
#include "platform/report/dataset_source.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

constexpr double kLargura = 194;  // A4 less the 8 mm margins
constexpr double kVia = 140;      // a copy's share of the page (B, C, E)

const char* kQuitacao =
    "Por ser verdade, firmo o presente recibo, dando ampla, geral e irrevogável quitação, nada mais tendo a receber. ";

std::string Campo(db::Dataset* q, const char* campo) {
    if (!q || !q->Active() || q->IsEmpty()) return {};
    db::Field* f = q->FindField(campo);
    return f && !f->IsNull() ? f->AsString() : std::string();
}

double Numero(db::Dataset* q, const char* campo) {
    if (!q || !q->Active() || q->IsEmpty()) return 0;
    db::Field* f = q->FindField(campo);
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

// Amounts a handler writes into a label: group separators, two decimals.
std::string Montante(double v) { return rtl::FormatFloat("#,##0.00", v); }

report::Label& Rotulo(report::Band& b, const std::string& nome, report::Rect caixa, const std::string& texto,
                      double tamanho = 8, bool negrito = false) {
    report::Label& l = b.AddLabel(nome, caixa, texto);
    l.font.Size = tamanho;
    l.font.Bold = negrito;
    return l;
}

report::DBText& Dado(report::Band& b, const std::string& nome, report::Rect caixa, const std::string& campo,
                     bool negrito = false) {
    report::DBText& t = b.AddDBText(nome, caixa, campo);
    t.font.Size = 8;
    t.font.Bold = negrito;
    return t;
}

report::Memo& Bloco(report::Band& b, const std::string& nome, report::Rect caixa, bool estica,
                    const std::string& campo = {}) {
    report::Memo& m = b.AddMemo(nome, caixa, {}, estica);
    m.DataField = campo;
    m.font.Size = 8;
    return m;
}

void Legenda(TppReport& r, const std::string& nome, const std::string& texto) {
    if (auto* l = dynamic_cast<report::Label*>(r.FindComponent(nome))) l->Caption = texto;
}

void Linhas(TppReport& r, const std::string& nome, const std::string& texto) {
    if (auto* m = dynamic_cast<report::Memo*>(r.FindComponent(nome))) m->Lines = texto;
}

std::string Sufixo(int via) { return std::to_string(via); }

// The header box of a copy: logo, company, branch address, registration,
// CNPJ and phone; beside it "  Recibo" and "Valor Recebido" with the amount.
void Cabecalho(report::Band& b, double y, int via, bool layoutF) {
    const std::string s = Sufixo(via);
    b.AddShape("ppCaixa" + s, {0, y, 140, 28}, report::ShapeKind::Rectangle);
    auto& logo = b.AddImage("ppImage" + s, {2, y + 2, 28, 16});
    logo.Stretch = false;
    const struct {
        const char* rotulo;
        const char* rotuloF;
        const char* nome;
        double topo;
    } linhas[] = {{"Empresa", "Empresa", "ppEmpresa", 2},     {"Filial", "Endereço", "ppFilial", 7},
                  {nullptr, nullptr, "ppEndereco", 11},       {"Inscr. Est.", "Inscrição Estadual", "ppInscricao", 15.5},
                  {"CNPJ", "CNPJ", "ppCnpj", 19.5},           {"Fone/Fax", "Fone/Fax", "ppFone", 23.5}};
    for (const auto& l : linhas) {
        if (l.rotulo) Rotulo(b, std::string("ppLabel") + (l.nome + 2) + s, {32, y + l.topo, 26, 4}, layoutF ? l.rotuloF : l.rotulo, 7, true);
        Rotulo(b, l.nome + s, {58, y + l.topo, 80, 4}, "", 8, l.topo == 2);
    }
    b.AddShape("ppCaixaRecibo" + s, {142, y, 52, 10}, report::ShapeKind::Rectangle);
    Rotulo(b, "ppLabelRecibo" + s, {144, y + 2, 48, 6}, "  Recibo", 14, true);
    b.AddShape("ppCaixaValor" + s, {142, y + 12, 52, 16}, report::ShapeKind::Rectangle);
    Rotulo(b, "ppLabelValorRecebido" + s, {144, y + 13, 48, 4}, "Valor Recebido", 7, true);
    Rotulo(b, "ppLabelRS" + s, {144, y + 20, 8, 5}, "R$", 10, true);
    Rotulo(b, "ppValorRecebido" + s, {152, y + 20, 40, 5}, "", 11, true).Alignment = report::Align::Right;
}

// The declaration with the payer and the amount, the amount in words, the
// "referente" line and the payables' numbers and emission dates.
double Declaracao(report::Band& b, double y, int via, bool layoutF) {
    const std::string s = Sufixo(via);
    Rotulo(b, "ppLabelDeclaro" + s, {0, y, kLargura, 4.5},
           layoutF ? "DECLARO, para os devidos fins de direito, ter recebido da empresa "
                   : "DECLARO, para os devidos fins de direito, ter recebido da firma");
    Rotulo(b, "ppFirma" + s, {0, y + 4.5, 120, 4.5}, "", 8, true);
    Rotulo(b, "ppLabelImportancia" + s, {122, y + 4.5, 44, 4.5}, "a importância líquida de R$");
    Rotulo(b, "ppValorLiquido" + s, {166, y + 4.5, 28, 4.5}, "", 8, true).Alignment = report::Align::Right;
    Bloco(b, "ppExtenso" + s, {0, y + 9.5, kLargura, 8}, false).font.Bold = true;
    Rotulo(b, "ppReferente" + s, {0, y + 18, kLargura, 4.5}, "referente ao pagamento do(s):");
    Rotulo(b, "ppLabelTitulos" + s, {0, y + 22.5, 28, 4.5}, "Título(s):", 8, true);
    Dado(b, "ppTitulos" + s, {28, y + 22.5, 166, 4.5}, "NUMERO_TITULO");
    Rotulo(b, "ppLabelEmissoes" + s, {0, y + 27, 28, 4.5}, layoutF ? "Data de Emissão:" : "Emissão(ões):", 8, true);
    Dado(b, "ppEmissoes" + s, {28, y + 27, 166, 4.5}, "EMISSAO");
    return y + 31.5;
}

// The closing sentence, place and date, the signature block and the copy.
double Fechamento(report::Band& b, double y, int via, const std::string& cidadeCampo) {
    const std::string s = Sufixo(via);
    Rotulo(b, "ppFechamento" + s, {0, y, kLargura, 4.5}, kQuitacao);
    auto& cidade = Rotulo(b, "ppCidade" + s, {60, y + 6, 62, 4.5}, "");
    cidade.Alignment = report::Align::Right;
    cidade.Tag = cidadeCampo == "CIDADE_UF" ? 1 : 0;
    Rotulo(b, "ppVirgula" + s, {122, y + 6, 2, 4.5}, ",");
    Dado(b, "ppAtualEmissao" + s, {125, y + 6, 69, 4.5}, "ATUAL_EMISSAO");
    b.AddShape("ppLinhaAssinatura" + s, {50, y + 19, 94, 0});
    Rotulo(b, "ppLabelAssinatura" + s, {50, y + 19.5, 94, 4}, "Assinatura", 7).Alignment = report::Align::Center;
    Rotulo(b, "ppLabelNome" + s, {0, y + 24, 14, 4.5}, "Nome", 8, true);
    Dado(b, "ppNome" + s, {17, y + 24, 97, 4.5}, "RAZAO_SOCIAL_FORNECEDOR");
    Rotulo(b, "ppLabelCpfCnpj" + s, {116, y + 24, 18, 4.5}, "CPF/CNPJ:", 8, true);
    Dado(b, "ppCpfCnpj" + s, {134, y + 24, 60, 4.5}, "CGC");
    Rotulo(b, "ppLabelEnderecoParte" + s, {0, y + 28.5, 16, 4.5}, "Endereço", 8, true);
    Dado(b, "ppEnderecoParte" + s, {17, y + 28.5, 97, 4.5}, "ENDERECO_FORNECEDOR");
    Rotulo(b, "ppLabelCidadeParte" + s, {116, y + 28.5, 14, 4.5}, "Cidade", 8, true);
    Dado(b, "ppCidadeParte" + s, {130, y + 28.5, 44, 4.5}, "CIDADE_FORNECEDOR");
    Rotulo(b, "ppVia" + s, {174, y + 28.5, 20, 4.5}, via == 1 ? "1ª Via" : "2ª Via", 8, true).Alignment =
        report::Align::Right;
    return y + 33;
}

void Corte(report::Band& b, double y, const std::string& nome) {
    auto& l = b.AddShape(nome, {0, y, kLargura, 0});
    l.LineColor = report::Color::Silver();
}

// A copy of layouts B, C and E.
void Via(report::Band& b, double y, int via, LayoutRecibo l) {
    const std::string s = Sufixo(via);
    Cabecalho(b, y, via, false);
    double p = Declaracao(b, y + 30, via, false);
    if (l == LayoutRecibo::E) {
        Rotulo(b, "ppLabelVencimentos" + s, {0, p, 28, 4.5}, "Vencimento(s):", 8, true);
        Dado(b, "ppVencimentos" + s, {28, p, 166, 4.5}, "VENCIMENTO");
        p += 4.5;
    }
    if (l == LayoutRecibo::C) {
        Rotulo(b, "ppLabelFormas" + s, {0, p, 60, 4.5}, "Através das formas de pagamento:", 8, true);
        Bloco(b, "ppFormas" + s, {0, p + 4.5, kLargura, 14}, false);
        Rotulo(b, "ppLabelObservacoes" + s, {0, p + 19, 30, 4.5}, "Observações:", 8, true);
        Bloco(b, "ppObsTitulo" + s, {0, p + 23.5, 40, 14}, false);
        Bloco(b, "ppObs" + s, {40, p + 23.5, 154, 14}, false);
        p += 38;
    }
    Fechamento(b, p + 1, via, "CIDADE");
}

}  // namespace

TppReport* TF_Titulo_Pagar_DataPagamento::ppReport1() { return Relatorio(LayoutRecibo::B); }
TppReport* TF_Titulo_Pagar_DataPagamento::ppReport2() { return Relatorio(LayoutRecibo::C); }
TppReport* TF_Titulo_Pagar_DataPagamento::ppReport3() { return Relatorio(LayoutRecibo::D); }
TppReport* TF_Titulo_Pagar_DataPagamento::ppReport4() { return Relatorio(LayoutRecibo::A); }
TppReport* TF_Titulo_Pagar_DataPagamento::ppReport5() { return Relatorio(LayoutRecibo::E); }
TppReport* TF_Titulo_Pagar_DataPagamento::ppRLayout_F() { return Relatorio(LayoutRecibo::F); }

TppReport* TF_Titulo_Pagar_DataPagamento::Relatorio(LayoutRecibo l) {
    auto& r = relatorios_[static_cast<int>(l)];
    if (!r) MontaLayout(l);
    return r.get();
}

void TF_Titulo_Pagar_DataPagamento::MontaLayout(LayoutRecibo l) {
    auto r = std::make_unique<TppReport>();
    r->Margins = {8, 8, 8, 8};
    r->PrintIfEmpty = false;
    if (!fonteRecibo_) fonteRecibo_ = std::make_unique<report::DatasetSource>(*Q_Recibo);
    if (!fonteLayoutA_) fonteLayoutA_ = std::make_unique<report::DatasetSource>(*Q_Recibo_layoutA);
    r->DataSet = fonteRecibo_.get();
    switch (l) {
        case LayoutRecibo::B:
        case LayoutRecibo::C:
        case LayoutRecibo::E: {
            const char* banda = l == LayoutRecibo::B ? "ppDetailBand3" : l == LayoutRecibo::C ? "ppDetailBand1" : "ppDetailBand5";
            r->Title = "Recibo de Pagamento";
            report::Band& b = r->AddBand(report::BandKind::Detail, banda, 2 * kVia);
            Via(b, 0, 1, l);
            Corte(b, kVia - 3, "ppCorte1");
            Via(b, kVia, 2, l);
            b.BeforePrint = [this, l, r = r.get()](report::Band&, bool&) {
                if (l == LayoutRecibo::B) ppDetailBand3BeforePrint(*r);
                else if (l == LayoutRecibo::C) ppDetailBand1BeforePrint(*r);
                else ppDetailBand5BeforePrint(*r);
            };
            break;
        }
        case LayoutRecibo::D: {
            r->Title = "Recibo de Pagamento";
            report::Band& cab = r->AddBand(report::BandKind::GroupHeader, "ppGroupHeaderBand2", 62);
            cab.ForceNewPage = true;
            Cabecalho(cab, 0, 1, false);
            Declaracao(cab, 30, 1, false);
            report::Band& det = r->AddBand(report::BandKind::Detail, "ppDetailBand2", 10);
            Rotulo(det, "ppLabelFormas1", {0, 0, 60, 4.5}, "Através das formas de pagamento:", 8, true);
            Bloco(det, "ppFormas1", {0, 4.5, kLargura, 5}, true);
            report::Band& rod = r->AddBand(report::BandKind::GroupFooter, "ppGroupFooterBand2", 36);
            Fechamento(rod, 2, 1, "CIDADE");
            report::Group& g = r->AddGroup("ppGroup2", "");
            g.Key = [](const report::RowSource& s) {
                return s.Value("TIPO_PARTE").ToString() + "/" + s.Value("CODIGO_FORNECEDOR").ToString();
            };
            g.Header = &cab;
            g.Footer = &rod;
            cab.BeforePrint = [this, r = r.get()](report::Band&, bool&) { ppGroupHeaderBand2BeforePrint(*r); };
            break;
        }
        case LayoutRecibo::F: {
            r->Title = "Recibo de Pagamento";
            for (int via = 1; via <= 2; ++via) {
                const std::string s = Sufixo(via);
                const int n = via == 1 ? 6 : 10;
                const double topo = via == 1 ? 0 : 4;
                report::Band& a = r->AddBand(report::BandKind::Detail, "ppDetailBand" + std::to_string(n), topo + 63);
                a.ForceNewPage = via == 1;
                if (via == 2) Corte(a, 1, "ppCorte1");
                Cabecalho(a, topo, via, true);
                Declaracao(a, topo + 30, via, true);
                report::Band& formas = r->AddBand(report::BandKind::Detail, "ppDetailBand" + std::to_string(n + 1), 10);
                Rotulo(formas, "ppLabelFormas" + s, {0, 0, 70, 4.5}, "Através das formas de Pagamento:", 8, true);
                // The four texts of a line are padded: a fixed-width font keeps them in columns.
                report::Memo& linhas = Bloco(formas, "ppFormas" + s, {0, 4.5, kLargura, 5}, true);
                linhas.font.Name = "DejaVu Sans Mono";
                linhas.font.Size = 6.5;
                report::Band& obs = r->AddBand(report::BandKind::Detail, "ppDetailBand" + std::to_string(n + 2), 10);
                Rotulo(obs, "ppLabelObservacao" + s, {0, 0, 30, 4.5}, "Observação:", 8, true);
                Bloco(obs, "ppObs" + s, {0, 4.5, kLargura, 5}, true, "OBSERVACAO");
                report::Band& fim = r->AddBand(report::BandKind::Detail, "ppDetailBand" + std::to_string(n + 3), 36);
                Fechamento(fim, 2, via, "CIDADE_UF");
            }
            r->FindBand("ppDetailBand6")->BeforePrint = [this, r = r.get()](report::Band&, bool&) {
                ppDetailBand6BeforePrint(*r);
            };
            break;
        }
        case LayoutRecibo::A: {
            r->Title = "Recibo";
            r->DataSet = fonteLayoutA_.get();
            report::Band& b = r->AddBand(report::BandKind::GroupHeader, "ppGroupHeaderBand4", 124);
            Rotulo(b, "ppLabelTituloA", {0, 2, kLargura, 8}, "R E C I B O", 16, true).Alignment = report::Align::Center;
            const struct {
                const char* rotulo;
                const char* campo;
            } linhas[] = {{"VALOR .....................", "VALOR"},
                          {"ACRÉSCIMOS..........", "ACRESCIMOS"},
                          {"DESCONTOS...........", "DESCONTOS"},
                          {"LÍQUIDO...................", "VALOR_LIQUIDO"}};
            double y = 14;
            for (const auto& c : linhas) {
                Rotulo(b, std::string("ppLabel") + c.campo, {110, y, 40, 4.5}, c.rotulo, 9, true);
                Rotulo(b, std::string("ppLabelRS") + c.campo, {150, y, 8, 4.5}, "R$", 9);
                Dado(b, std::string("pp") + c.campo, {158, y, 36, 4.5}, c.campo).Alignment = report::Align::Right;
                y += 5.5;
            }
            Dado(b, "ppRecebemosDe", {0, 40, kLargura, 5}, "RECEBEMOS_DE", true).font.Size = 10;
            Rotulo(b, "ppLabelImportanciaA", {0, 47, 32, 4.5}, "A Importância de :", 9, true);
            Bloco(b, "ppExtensoA", {32, 47, 162, 9}, false).font.Size = 9;
            Rotulo(b, "ppLabelReferenteA", {0, 58, 24, 4.5}, "Referente a:", 9, true);
            Dado(b, "ppNumeroTituloA", {24, 58, 170, 4.5}, "NUMERO_TITULO");
            Dado(b, "ppDataVencimentoDesc", {0, 66, kLargura, 4.5}, "DATA_VENCIMENTO_DESC").Alignment =
                report::Align::Right;
            Rotulo(b, "ppLabelBanco", {0, 75, 16, 4.5}, "BANCO", 8, true);
            Dado(b, "ppBanco", {16, 75, 24, 4.5}, "CODIGO_BANCO");
            Rotulo(b, "ppLabelAgencia", {44, 75, 18, 4.5}, "AGENCIA", 8, true);
            Dado(b, "ppAgencia", {62, 75, 28, 4.5}, "AGENCIA");
            Rotulo(b, "ppLabelConta", {94, 75, 24, 4.5}, "C/ CORRENTE", 8, true);
            Dado(b, "ppConta", {118, 75, 40, 4.5}, "CONTA");
            b.AddShape("ppLinhaAssinaturaA", {50, 92, 94, 0});
            Dado(b, "ppRazaoSocialA", {50, 93, 94, 4.5}, "RAZAO_SOCIAL").Alignment = report::Align::Center;
            Dado(b, "ppEnderecoA", {50, 97.5, 94, 4.5}, "ENDERECO").Alignment = report::Align::Center;
            Dado(b, "ppCidadeA", {50, 102, 80, 4.5}, "CIDADE").Alignment = report::Align::Right;
            Dado(b, "ppUfA", {132, 102, 12, 4.5}, "UF");
            Rotulo(b, "ppLabelCgcA", {50, 106.5, 20, 4.5}, "CNPJ/CPF:", 8, true);
            Dado(b, "ppCgcA", {70, 106.5, 74, 4.5}, "CGC");
            Rotulo(b, "ppLabelFoneA", {50, 111, 20, 4.5}, "FONE:", 8, true);
            Dado(b, "ppFoneA", {70, 111, 74, 4.5}, "FONE");
            Corte(b, 121, "ppCorteA");
            r->AddBand(report::BandKind::Detail, "ppDetailBand4", 0);
            report::Group& g = r->AddGroup("ppGroup4", "");
            // One receipt per payable, in the order of their numbers.
            g.Key = [](const report::RowSource& s) {
                return s.Value("NUMERO_TITULO").ToString() + "/" + s.Value("SEQUENCIAL_TITULO_PAGAR").ToString();
            };
            g.Header = &b;
            b.BeforePrint = [this, r = r.get()](report::Band&, bool&) { ppGroupHeaderBand4BeforePrint(*r); };
            break;
        }
    }
    TppReport* p = r.get();
    p->BeforePrint = [this, l](report::BandedReport& rel) {
        switch (l) {
            case LayoutRecibo::A: ppReport4BeforePrint(rel); break;
            case LayoutRecibo::B: ppReport1BeforePrint(rel); break;
            case LayoutRecibo::C: ppReport2BeforePrint(rel); break;
            case LayoutRecibo::D: ppReport3BeforePrint(rel); break;
            case LayoutRecibo::E: ppReport5BeforePrint(rel); break;
            case LayoutRecibo::F: ppRLayout_FBeforePrint(rel); break;
        }
    };
    relatorios_[static_cast<int>(l)] = std::move(r);
}

// ---- report handlers

void TF_Titulo_Pagar_DataPagamento::PreencheEmpresa(TppReport& r) {
    // The logos once per dialog; a failure leaves the image empty.
    for (const auto& b : r.Bands())
        for (const auto& e : b->Elements()) {
            auto* img = dynamic_cast<report::ImageElement*>(e.get());
            if (!img || !img->Enabled || img->Tag != 0) continue;
            try {
                img->Picture = ImagemLogotipoEmpresa();
            } catch (const std::exception&) {
            }
            img->Tag = 1;
        }
    const bool formatado = &r == relatorios_[static_cast<int>(LayoutRecibo::F)].get();
    for (int via = 1; via <= 2; ++via) {
        const std::string s = Sufixo(via);
        Legenda(r, "ppEmpresa" + s, Campo(Q_Empresa_Report, "RAZAO_SOCIAL"));
        Legenda(r, "ppFilial" + s, Campo(Q_Empresa_Report, "FILIAL"));
        Legenda(r, "ppEndereco" + s, Campo(Q_Empresa_Report, "ENDERECO"));
        Legenda(r, "ppInscricao" + s,
                Campo(Q_Empresa_Report, formatado ? "INSCRICAO_ESTADUAL_FORMATADO" : "INSCRICAO_ESTADUAL"));
        Legenda(r, "ppCnpj" + s, Campo(Q_Empresa_Report, formatado ? "CGC_FORMATADO" : "CGC"));
        Legenda(r, "ppFone" + s, Campo(Q_Empresa_Report, "FAX"));
        Legenda(r, "ppFirma" + s, Campo(Q_Firma, "RAZAO_SOCIAL"));
        if (auto* c = dynamic_cast<report::Label*>(r.FindComponent("ppCidade" + s)))
            c->Caption = Campo(Q_Firma, c->Tag == 1 ? "CIDADE_UF" : "CIDADE");
    }
}

void TF_Titulo_Pagar_DataPagamento::ppReport1BeforePrint(TppReport& r) { PreencheEmpresa(r); }
void TF_Titulo_Pagar_DataPagamento::ppReport2BeforePrint(TppReport& r) { PreencheEmpresa(r); }
void TF_Titulo_Pagar_DataPagamento::ppReport3BeforePrint(TppReport& r) { PreencheEmpresa(r); }
void TF_Titulo_Pagar_DataPagamento::ppReport4BeforePrint(TppReport& r) { PreencheEmpresa(r); }
void TF_Titulo_Pagar_DataPagamento::ppReport5BeforePrint(TppReport& r) { PreencheEmpresa(r); }
void TF_Titulo_Pagar_DataPagamento::ppRLayout_FBeforePrint(TppReport& r) { PreencheEmpresa(r); }

// Layouts B, E and F state the party's paid amount in figures and in words,
// so that the words never say another amount than the figures beside them.
namespace {
void ValorPagoNasVias(TppReport& r, const rtl::TExtenso& extenso, double pago) {
    for (int via = 1; via <= 2; ++via) {
        const std::string s = Sufixo(via);
        Linhas(r, "ppExtenso" + s, "(" + extenso.GetExtenso(pago) + ")");
        Legenda(r, "ppValorRecebido" + s, rtl::FormatFloat("#,0.00;-#,0.00", pago));
        Legenda(r, "ppValorLiquido" + s, rtl::FormatFloat("#,0.00;-#,0.00", pago));
    }
}
}  // namespace

void TF_Titulo_Pagar_DataPagamento::ppDetailBand3BeforePrint(TppReport& r) {
    const double pago =
        ReabrePagamento(Q_Recibo->FieldByName("CODIGO_FORNECEDOR").Value(), Q_Recibo->FieldByName("TIPO_PARTE").Value());
    ValorPagoNasVias(r, Extenso1, pago);
}

void TF_Titulo_Pagar_DataPagamento::ppDetailBand5BeforePrint(TppReport& r) { ppDetailBand3BeforePrint(r); }

void TF_Titulo_Pagar_DataPagamento::ppDetailBand6BeforePrint(TppReport& r) {
    Legenda(r, "ppFechamento1",
            Campo(Q_Recibo, "BAIXA_LIQUIDADA") != "0" ? kQuitacao : "Por ser verdade, firmo o presente recibo. ");
    if (auto* f = dynamic_cast<report::Label*>(r.FindComponent("ppFechamento1"))) Legenda(r, "ppFechamento2", f->Caption);
    Q_FormaPagamento->Close();
    Q_FormaPagamento->Open();
    std::string linhas;
    for (Q_FormaPagamento->First(); !Q_FormaPagamento->Eof(); Q_FormaPagamento->Next())
        linhas += (linhas.empty() ? "" : "\n") + Campo(Q_FormaPagamento, "TIPO") + "   " +
                  Campo(Q_FormaPagamento, "DOCUMENTO") + "   " + Campo(Q_FormaPagamento, "DATA") + "   " +
                  Campo(Q_FormaPagamento, "VALOR");
    Linhas(r, "ppFormas1", linhas);
    Linhas(r, "ppFormas2", linhas);
    ppDetailBand3BeforePrint(r);
}

std::string TF_Titulo_Pagar_DataPagamento::ReabreHistorico() {
    v_valor_titulo = 0;
    Q_HistoricoPagamento->Close();
    Q_HistoricoPagamento->ParamByName("CODIGO_FORNECEDOR").Value = Q_Recibo->FieldByName("CODIGO_FORNECEDOR").Value();
    Q_HistoricoPagamento->ParamByName("TIPO_PARTE").Value = Q_Recibo->FieldByName("TIPO_PARTE").Value();
    Q_HistoricoPagamento->ParamByName("DATA_PAGAMENTO").Value = Q_Recibo->ParamByName("DATA_PAGAMENTO").Value;
    Q_HistoricoPagamento->Open();
    db::Query& h = *Q_HistoricoPagamento;
    if (h.IsEmpty()) return {};
    h.First();
    v_valor_titulo = 0 + Numero(&h, "TOTAL_VALOR_LIQUIDO");
    return TextoReferente(h.FieldByName("QTD_BAIXAS").AsInteger(), h.FieldByName("DATA_BAIXA").Value(),
                          h.FieldByName("DATA_PAGAMENTO").Value());
}

namespace {

// The day's payment lines, at most `limite` of them (0: all).
std::string LinhasDoDia(db::Query& h, int limite) {
    std::string formas;
    int n = 0;
    for (h.First(); !h.Eof() && (limite == 0 || n < limite); h.Next(), ++n)
        formas += (n ? "\n" : "") + Campo(&h, "DESCRICAO");
    return formas;
}

// A copy's "referente" text, the day's total in both amount boxes and in words.
void ValorDoDia(TppReport& r, const rtl::TExtenso& extenso, int via, const std::string& referente, double valor) {
    const std::string s = Sufixo(via);
    Legenda(r, "ppReferente" + s, referente);
    Legenda(r, "ppValorRecebido" + s, Montante(valor));
    Legenda(r, "ppValorLiquido" + s, Montante(valor));
    Linhas(r, "ppExtenso" + s, "(" + extenso.GetExtenso(valor) + ")");
}

}  // namespace

void TF_Titulo_Pagar_DataPagamento::ppDetailBand1BeforePrint(TppReport& r) {
    for (const char* m : {"ppFormas1", "ppFormas2", "ppObs1", "ppObs2", "ppObsTitulo1", "ppObsTitulo2"}) Linhas(r, m, "");
    const std::string referente = ReabreHistorico();
    db::Query& h = *Q_HistoricoPagamento;
    if (!h.IsEmpty()) {
        const std::string formas = LinhasDoDia(h, 4);
        // The remarks, at most four: the payable's label where it changes.
        std::string obs, rotulos, anterior;
        int n = 0;
        for (h.First(); !h.Eof() && n < 4; h.Next()) {
            const std::string o = Campo(&h, "OBSERVACAO");
            if (rtl::Trim(o).empty()) continue;
            const std::string titulo = Campo(&h, "SEQUENCIAL_TITULO_PAGAR");
            obs += (n ? "\n" : "") + o;
            rotulos += (n ? "\n" : "") + (titulo != anterior ? Campo(&h, "NUMERO_TITULO") : std::string(" "));
            anterior = titulo;
            ++n;
        }
        for (const char* s : {"1", "2"}) {
            Linhas(r, std::string("ppFormas") + s, formas);
            Linhas(r, std::string("ppObs") + s, obs);
            Linhas(r, std::string("ppObsTitulo") + s, rotulos);
        }
    }
    for (int via = 1; via <= 2; ++via) {
        const std::string s = Sufixo(via);
        for (const std::string& n : {"ppLabelFormas" + s, "ppFormas" + s})
            if (report::Element* e = r.FindComponent(n)) e->Enabled = true;
        ValorDoDia(r, Extenso1, via, referente, v_valor_titulo);
    }
}

void TF_Titulo_Pagar_DataPagamento::ppGroupHeaderBand2BeforePrint(TppReport& r) {
    const std::string referente = ReabreHistorico();
    Linhas(r, "ppFormas1", Q_HistoricoPagamento->IsEmpty() ? std::string() : LinhasDoDia(*Q_HistoricoPagamento, 0));
    ValorDoDia(r, Extenso1, 1, referente, v_valor_titulo);
}

void TF_Titulo_Pagar_DataPagamento::ppGroupHeaderBand4BeforePrint(TppReport& r) {
    Linhas(r, "ppExtensoA", "(" + Extenso1.GetExtenso(Numero(Q_Recibo_layoutA, "VALOR")) + ")");
}

}  // namespace korva
