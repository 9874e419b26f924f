// The fillers that put one slip on its layout form, and the slip's print
// operations: preview, print, PDF file and bitmaps.
//
// One fill runs on working texts (branch/payee code, printed nosso número,
// wallet, document kind, bank use) that the bank's rule class may reshape
// through FormatarBoleto, then writes every part of the form. What the four
// forms share is written once (PreencherParte, PreencherEntrega); each
// filler then applies its own differences on top.
#include "banking/slip/gbBoleto.h"

#include "banking/slip/gbCobranca.h"
#include "platform/report/page.h"
#include "platform/report/preview.h"
#include "platform/report/printer.h"
#include "platform/report/qrcode.h"
#include "platform/report/render.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"

namespace gbCobranca {

namespace {

std::string Data(TDateTime d) { return rtl::FormatDateTime("dd/mm/yyyy", d); }
std::string Dinheiro(const Currency& v) { return rtl::FormatCurr("#,##0.00", v); }
std::string DinheiroRS(const Currency& v) { return rtl::FormatCurr("R$ #,##0.00", v); }
bool Positivo(const Currency& v) { return v.scaled > 0; }
bool Zero(const Currency& v) { return v.scaled == 0; }

// The state of one fill.
struct TFicha {
    TFicha(TgbTitulo& titulo, TBoleto& form) : t(titulo), f(form) {}
    TgbTitulo& t;
    TBoleto& f;
    std::string banco, correspondente, nomeBanco;
    // Working texts.
    std::string ag, nn, cart, esp, uso, cip;
    TLinhas instrucoes;
    std::string linhaDigitavel;
    std::shared_ptr<const report::Image> barras;

    std::string N(const char* base, TParteBoleto p) const { return base + SufixoParte(p); }
    report::Label& L(const char* base, TParteBoleto p) const { return f.Rotulo(N(base, p)); }
    void Set(const char* base, TParteBoleto p, const std::string& texto) const { L(base, p).Caption = texto; }
};

void ConferirNossoNumero(const std::string& nn) {
    // A text that is no number fails here with the conversion error.
    if (nn.empty() || rtl::StrToFloat(nn) == 0)
        throw rtl::Exception("Nosso Número em branco ou Inválido (" + nn + ")!");
}

// Steps 1 to 4 of every fill: working values, nosso-número check, the rule
// class's formatting; then the bar code the compensation part prints.
void Iniciar(TFicha& c, bool somenteCodigoCedente, bool comDigito) {
    TgbTitulo& t = c.t;
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    c.banco = conta.Banco.Codigo();
    c.correspondente = conta.BancoCorrespondente;
    c.ag = somenteCodigoCedente ? t.Cedente.CodigoCedente
                                : conta.CodigoAgencia + "/" + t.Cedente.CodigoCedente;
    ConferirNossoNumero(t.NossoNumero);
    c.nn = comDigito && conta.ImprimirDigitoBoleto == 1 ? t.NossoNumero + "-" + t.DigitoNossoNumero()
                                                         : t.NossoNumero;
    c.cart = t.Carteira;
    c.esp.clear();
    c.uso.clear();
    c.cip = conta.CIP;
    FormatarBoleto(t, c.ag, c.nn, c.cart, c.esp, c.uso);
    c.nomeBanco = conta.Banco.Nome();
    std::unique_ptr<TgbCobCodBar> cb = t.CodigoBarra();
    c.linhaDigitavel = cb->LinhaDigitavel();
    c.barras = std::make_shared<const report::Image>(cb->Imagem());
}

enum class TLinhas320 { Nenhuma, Duas, Tres };

void MontarInstrucoes(TFicha& c, bool instrucoesPrimeiro, TLinhas320 correspondente) {
    const TgbTitulo& t = c.t;
    TLinhas& l = c.instrucoes;
    l.clear();
    if (instrucoesPrimeiro) l.insert(l.end(), t.Instrucoes.begin(), t.Instrucoes.end());
    if (t.GeraObsevacaoPadraoVariaveis == 1) {
        if (t.DataProtesto != 0) l.push_back("Protestar em " + Data(t.DataProtesto));
        if (!Zero(t.ValorAbatimento))
            l.push_back("Conceder abatimento de " + DinheiroRS(t.ValorAbatimento) + " para pagamento até " +
                        Data(t.DataAbatimento != 0 ? t.DataAbatimento : t.DataVencimento));
        if (!Zero(t.ValorDesconto))
            l.push_back("Conceder desconto de " + DinheiroRS(t.ValorDesconto) +
                        (t.DataDesconto != 0 ? " para pagamento até " + Data(t.DataDesconto) : std::string()));
        if (!Zero(t.ValorMoraJuros))
            l.push_back("Cobrar juros de " + DinheiroRS(t.ValorMoraJuros) + " por dia de atraso" +
                        (t.DataMoraJuros != 0 ? " para pagamento a partir de " + Data(t.DataMoraJuros)
                                              : std::string()));
    }
    if (!instrucoesPrimeiro) l.insert(l.end(), t.Instrucoes.begin(), t.Instrucoes.end());
    if (c.correspondente == "320" && correspondente != TLinhas320::Nenhuma) {
        const TgbCedente& ced = t.Cedente;
        const TgbEndereco& e = ced.Endereco;
        if (correspondente == TLinhas320::Tres)
            l.push_back("Titulo cedido fiduciariamente, não pagar diretamente a " + ced.RazaoSocial);
        l.push_back(ced.RazaoSocial + " CNPJ: " + ced.NumeroCPFCGC);
        l.push_back(e.Rua + ", " + e.Numero + " - " + e.CEP.str() + " " + e.Bairro + " " + e.Cidade + " " +
                    e.Estado.str());
    }
}

std::string TituloRelatorio(const TFicha& c) {
    return " Cobrança - " + c.t.NumeroDocumento + "  " + c.nomeBanco + " - Sacado: " + c.t.Sacado.Nome;
}

std::string LocalPagamento(const TFicha& c) {
    return c.banco == "409" ? c.t.LocalPagamento : rtl::UpperCase(c.t.LocalPagamento);
}

// The payee name with the correspondent-bank additions of the general rules.
std::string NomeCedente(const TFicha& c, bool regra707, bool regra637) {
    std::string nome = rtl::UpperCase(c.t.Cedente.Nome);
    if (regra707 && c.correspondente == "707") return nome + " / BANCO DAYCOVAL S.A";
    if (regra637 && c.correspondente == "637" && !c.t.Cedente.NumeroCPFCGC.empty())
        return nome + "      CNPJ: " + c.t.Cedente.NumeroCPFCGC;
    return nome;
}

std::string InstrucoesTexto(const TLinhas& l) {
    std::string s;
    for (size_t i = 0; i < l.size(); ++i) s += (i ? "\n" : "") + l[i];
    return s;
}

// The boxes every form fills the same way on a slip part.
void PreencherParte(const TFicha& c, TParteBoleto p, const std::string& moeda) {
    const TgbTitulo& t = c.t;
    report::Label& local = c.L("txtLocalPagamento", p);
    local.Caption = LocalPagamento(c);
    c.Set("txtDataVencimento", p, Data(t.DataVencimento));
    c.Set("txtAgenciaCodigoCedente", p, c.ag);
    c.Set("txtDataDocumento", p, Data(t.DataDocumento));
    c.Set("txtNumeroDocumento", p, t.NumeroDocumento);
    c.Set("txtEspecieDocumento", p, c.esp);
    c.Set("txtAceite", p, t.AceiteDocumento == adSim ? "S" : "N");
    c.Set("txtDataProcessamento", p, Data(rtl::GetClock().Today()));
    c.Set("txtNossoNumero", p, c.nn);
    c.Set("txtUsoBanco", p, c.uso);
    c.Set("txtEspecieMoeda", p, moeda);
    c.Set("txtQuantidadeMoeda", p, "");
    c.Set("txtValorMoeda", p, "");
    c.Set("txtValorDocumento", p, Dinheiro(t.ValorDocumento));
    c.f.Memorando(c.N("txtInstrucoes", p)).Lines = InstrucoesTexto(c.instrucoes);
    c.Set("txtCarteira", p, c.cart);
    c.Set("txtValorDescontoAbatimento", p, Positivo(t.DescontoAbatimento) ? Dinheiro(t.DescontoAbatimento) : "");
    c.Set("txtValorCobrado", p, Positivo(t.ValorCobrado) ? Dinheiro(t.ValorCobrado) : "");
    c.Set("txtValorMoraMultaB", p, Positivo(t.ValorOutrosCreditos) ? Dinheiro(t.ValorOutrosCreditos) : "");
    c.Set("txtValorDescontoAbatimentoB", p, "");
    c.Set("txtValorMoraMulta", p, "");

    const TgbPessoa& s = t.Sacado;
    const TgbEndereco& e = s.Endereco;
    c.Set("txtSacadoNome", p, rtl::UpperCase(s.Nome));
    std::string documento;
    switch (s.TipoInscricao) {
        case tiPessoaFisica: documento = "CPF: " + AplicarMascara("!000\\.000\\.000\\-00;0; ", s.NumeroCPFCGC); break;
        case tiPessoaJuridica:
            documento = "CNPJ: " + AplicarMascara("!00\\.000\\.000\\/0000\\-00;0; ", s.NumeroCPFCGC);
            break;
        case tiOutro: documento = s.NumeroCPFCGC; break;
    }
    c.Set("txtSacadoCPFCGC", p, documento);
    c.Set("txtSacadoRuaNumeroComplemento", p, rtl::UpperCase(e.Rua + ", " + e.Numero + "   " + e.Complemento));
    c.Set("txtSacadoCEPBairroCidadeEstado", p,
          rtl::UpperCase(AplicarMascara("00000-000;0; ", e.CEP.str()) + "    " + e.Bairro + "    " + e.Cidade +
                         "    " + e.Estado.str()));
    c.Set("txtCodigoBaixa", p, c.nn);

    const TgbPessoa& a = t.SacadoAvalista;
    if (!a.Nome.empty()) {
        c.Set("txtSacadoAvalistaNome", p, rtl::UpperCase(a.Nome));
        // Printed with the CNPJ mask whatever the guarantor's kind, as the
        // slips have always shown it.
        c.Set("txtSacadoAvalistaCPFCGC", p, "CNPJ: " + AplicarMascara("!00\\.000\\.000\\/0000\\-00;0; ", a.NumeroCPFCGC));
    } else {
        c.Set("lblSacadoAvalista", p, "");
        c.Set("txtSacadoAvalistaNome", p, "");
        c.Set("txtSacadoAvalistaCPFCGC", p, "");
    }
}

// The payee name and address line; without an address the line is hidden
// and the name moves down and to the left.
void PreencherCedente(const TFicha& c, TParteBoleto p, const std::string& nome, bool semEnderecoSempre = false) {
    struct TPosicoes {
        double nome, endereco, esquerda, legenda;
    };
    static const TPosicoes com[] = {{61, 74, 48, 63}, {59, 72, 48, 61}, {63, 76, 48, 65}};
    static const TPosicoes sem[] = {{71, 74, 8, 61}, {68, 72, 8, 59}, {72, 76, 8, 61}};
    report::Label& n = c.L("txtNomeCedente", p);
    report::Label& e = c.L("txtEnderecoCedente", p);
    report::Label& l = c.L("lblNomeCedente", p);
    n.Caption = nome;
    e.Caption = c.t.Cedente.EnderecoCedente;
    const bool comEndereco = !semEnderecoSempre && !c.t.Cedente.EnderecoCedente.empty();
    const TPosicoes& q = (comEndereco ? com : sem)[p];
    e.Enabled = comEndereco;
    n.Box.y = report::PxToMm(q.nome);
    n.Box.x = report::PxToMm(q.esquerda);
    e.Box.y = report::PxToMm(q.endereco);
    l.Box.y = report::PxToMm(q.legenda);
}

// The payer's receipt header: the typed line when the payee asks for it.
void PreencherLinhaReciboPagador(const TFicha& c) {
    const bool linha = c.t.Cedente.LinhaDigitavelRecibPagador == "1";
    report::Label& txt = c.f.Rotulo("txtLinhaDigitavel");
    report::Label& pagador = c.f.Rotulo("lblReciboPagador");
    txt.Caption = linha ? c.linhaDigitavel : "";
    txt.Enabled = linha;
    pagador.Caption = linha ? "Recibo Pagador" : "";
    pagador.Enabled = linha;
    c.f.Rotulo("lblReciboSacado").Enabled = !linha;
}

std::string LegendaInstrucoes(const TFicha& c) {
    return c.t.Cedente.ContaBancaria.BoletoResponsabilidade == "S"
               ? "Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do "
                 "Sacador/Avalista.)"
               : "Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do "
                 "beneficiário.)";
}

// The delivery receipt (when enabled) with the given payee name and currency.
void PreencherEntrega(const TFicha& c, const std::string& nomeCedente, const std::string& moeda) {
    const TgbTitulo& t = c.t;
    c.f.QRBandComprovanteEntrega().Enabled = t.ImprimeComprovanteEntrega == aSim;
    if (t.ImprimeComprovanteEntrega != aSim) return;
    const TParteBoleto p = pbEntrega;
    c.Set("txtLocalPagamento", p, LocalPagamento(c));
    c.Set("txtDataVencimento", p, Data(t.DataVencimento));
    c.Set("txtNomeCedente", p, nomeCedente);
    c.Set("txtAgenciaCodigoCedente", p, c.ag);
    c.Set("txtNumeroDocumento", p, t.NumeroDocumento);
    c.Set("txtDataProcessamento", p, Data(rtl::GetClock().Today()));
    c.Set("txtNossoNumero", p, c.nn);
    c.Set("txtEspecieMoeda", p, moeda);
    c.Set("txtValorDocumento", p, Dinheiro(t.ValorDocumento));
    c.Set("txtSacadoNome", p, rtl::UpperCase(t.Sacado.Nome));
}

// Empties every logo of a part; gives the bank's logo its picture back and
// returns it (nullptr when the bank has none in that part).
report::ImageElement* MostrarLogo(const TFicha& c, TParteBoleto p, bool mostrar = true) {
    report::ImageElement* logo = nullptr;
    for (const TLogoBanco& l : LogosDoModelo(c.f.Modelo())) {
        const char* nome = l.Nomes[p];
        if (!*nome) continue;
        report::ImageElement& img = c.f.Figura(nome);
        img.Picture = nullptr;
        if (mostrar && c.banco == l.Banco) {
            img.Picture = c.f.FiguraOriginal(nome);
            logo = &img;
        }
    }
    return logo;
}

std::string CodigoDigito(const TFicha& c) { return c.banco + "-" + c.t.Cedente.ContaBancaria.Banco.Digito(); }

std::string CodigoBancoGeral(const TFicha& c, TParteBoleto p) {
    const std::string& b = c.banco;
    const std::string& cor = c.correspondente;
    if (b == "237" && cor == "229") return "237-2";
    if (b == "094") return p == pbEntrega ? "094-9" : "094-1";
    if (b == "748") return "748-X";
    if (b == "237" && cor == "707") return "237-4";
    if (b == "329") return "329-8";
    if (b == "208") return "208-1";
    return CodigoDigito(c);
}

std::string LegendaLocalGeral(const TFicha& c) {
    const std::string& b = c.banco;
    if (b == "341") return "Local de Pagamento (ATÉ O VENCIMENTO PAGUE PREFERENCIALMENTE NO ITAU)";
    if (b == "399") return "Local de Pagamento (Pagar preferencialmente em agência do HSBC)";
    if (b == "409") return "Local de Pagamento:   Até o vencimento pagável em qualquer Banco.";
    if (b == "001" || b == "329") return "Local de Pagamento";
    if (b == "237" && (c.correspondente == "229" || c.correspondente == "707")) return "Local de Pagamento";
    return "Local de Pagamento (Pagável preferencialmente em qualquer Agência " +
           (b == "594" ? std::string("ASA") : c.nomeBanco) + ")";
}

// The general form's bank header of a part.
void CabecalhoGeral(const TFicha& c, TParteBoleto p) {
    report::Label& nome = c.L("txtNomeBanco", p);
    report::Band& banda = c.f.BandaDe(nome.Name);
    nome.Caption = c.nomeBanco;
    if (report::ImageElement* logo = MostrarLogo(c, p)) {
        if (c.banco == "399" || c.banco == "356") {
            banda.BringToFront(&nome);
        } else {
            banda.BringToFront(logo);
            nome.Caption = "";
        }
    } else if (c.banco == "594") {
        nome.Caption = "ASA";
        nome.font.Size = 19;
        nome.Box.y = report::PxToMm(p == pbRecibo ? 4 : p == pbRegistro ? 1 : 5);
        banda.BringToFront(&nome);
    } else {
        nome.font.Size = c.banco == "004" ? 8 : 10;
    }
    c.Set("txtCodigoBanco", p, CodigoBancoGeral(c, p));
    c.Set("lblLocalPagamento", p, LegendaLocalGeral(c));
}

// The PIX QR code of a part of the general form: drawn one pixel per module
// and stretched; the memo narrows so that it ends left of the code.
void PreencherQrCode(const TFicha& c, TParteBoleto p, const std::shared_ptr<const report::Image>& qr) {
    report::ImageElement& img = c.f.Figura(c.N("ImgQRCode", p));
    report::Memo& memo = c.f.Memorando(c.N("txtInstrucoes", p));
    img.Picture = qr;
    img.Enabled = qr != nullptr;
    memo.Box.w = report::PxToMm(qr ? 368 : 502);
    memo.font.Size = qr ? 6 : 7;
}

std::shared_ptr<const report::Image> ImagemQrCode(const TgbTitulo& t) {
    if (t.EmissaoQrCode.Gerar != 1 || t.QRCodePix.QrCode.empty()) return nullptr;
    report::QrOptions o;
    o.level = report::QrLevel::L;
    o.quietZone = 1;
    report::QrCode code = report::MakeQr("\xEF\xBB\xBF" + t.QRCodePix.QrCode, o);
    return std::make_shared<const report::Image>(report::QrImage(code, 1));
}

void PreencherCompensacao(const TFicha& c) {
    c.Set("txtLinhaDigitavel", pbCompensacao, c.linhaDigitavel);
    c.f.CodigoBarras = c.barras;
    c.f.Figura("imgCodigoBarras3").Picture = c.barras;
}

void HabilitarBandas(const TFicha& c) {
    c.f.QRFichaRegistro().Enabled = c.t.ImprimeFichaRegistro == tSim;
}

// The parts that print, in order.
std::vector<TParteBoleto> PartesImpressas(const TgbTitulo& t) {
    std::vector<TParteBoleto> p{pbRecibo};
    if (t.ImprimeFichaRegistro == tSim) p.push_back(pbRegistro);
    p.push_back(pbCompensacao);
    return p;
}

// Runs the form's preview, modal, and frees it on the way out.
void MostrarPrevia(const report::Document& doc) {
    struct Liberar {
        report::PreviewForm* f;
        ~Liberar() { f->Free(); }
    } previa{ui::Create<report::PreviewForm>(ui::Application)};
    previa.f->SetDocument(doc);
    previa.f->SelectZoom(1);  // the whole page in the window
    previa.f->ShowModal();
}

void ImprimirDocumento(const TBoleto& f, const report::Document& doc) {
    report::PrintOptions o;
    o.queue = f.Impressora;
    o.copies = 1;
    o.jobName = f.Title;
    o.media = "A4";
    o.options = {{"sides", "one-sided"}};
    report::PrintDocument(doc, o);
}

bool ComecaCom(const std::string& s, char c) { return !s.empty() && s[0] == c; }

}  // namespace

// ---------------------------------------------------------------------------
// The fillers.

void TgbTitulo::PrepararBoleto(TBoleto& ABoleto) {
    TFicha c(*this, ABoleto);
    const std::string banco = Cedente.ContaBancaria.Banco.Codigo();
    Iniciar(c, banco == "399", true);
    MontarInstrucoes(c, c.banco == "329", TLinhas320::Tres);
    ABoleto.Title = TituloRelatorio(c);
    const bool b399 = c.banco == "399";
    const std::string moeda = b399 ? "REAL" : "R$";

    // Banks 707 and 224 have no logo in the delivery receipt: there the
    // name label shows the bank, as for a bank without a logo.
    if (ImprimeComprovanteEntrega == aSim) CabecalhoGeral(c, pbEntrega);
    PreencherEntrega(c, NomeCedente(c, true, false), moeda);

    const auto qr = ImagemQrCode(*this);
    HabilitarBandas(c);
    for (TParteBoleto p : PartesImpressas(*this)) {
        CabecalhoGeral(c, p);
        PreencherQrCode(c, p, qr);
        PreencherParte(c, p, moeda);
        if (c.banco == "001") c.L("txtLocalPagamento", p).font.Size = 7;
        PreencherCedente(c, p, NomeCedente(c, true, true));
        c.Set("lblInstrucoes", p, LegendaInstrucoes(c));
        c.Set(p == pbRegistro ? "txtCip" : "txtCIP", p, c.cip);
        if (b399) c.Set("txtEspecieDocumento", p, "PD");
        if (c.banco == "033" && c.cart == "101") c.Set("txtCarteira", p, "RCR");
        if (c.banco == "341" && CobrancaRegistrada == 0) {
            for (const char* n : {"txtCarteira", "txtValorDescontoAbatimento", "txtValorCobrado", "txtValorMoraMultaB",
                                  "lblOutrasDeducoes", "lblOutrosAcrescimos"})
                c.Set(n, p, "");
        }
        if (b399 && CobrancaRegistrada == 0) c.Set("txtCodigoBaixa", p, "");
        if (p == pbRecibo) PreencherLinhaReciboPagador(c);
    }
    PreencherCompensacao(c);
}

void TgbTitulo::PrepararBoleto104(TBoleto104& ABoleto) {
    TFicha c(*this, ABoleto);
    Iniciar(c, false, true);
    MontarInstrucoes(c, false, TLinhas320::Tres);
    ABoleto.Title = TituloRelatorio(c);
    const bool avalista = Cedente.ContaBancaria.BoletoResponsabilidade == "S";

    auto cabecalho = [&](TParteBoleto p) {
        // The name label is filled and then emptied: the logo prints over it.
        c.Set("txtNomeBanco", p, c.nomeBanco);
        c.Set("txtNomeBanco", p, "");
        MostrarLogo(c, p);
        c.Set("lblLocalPagamento", p, "Local de Pagamento");
        c.Set("txtCodigoBanco", p, CodigoDigito(c));
    };
    if (ImprimeComprovanteEntrega == aSim) cabecalho(pbEntrega);
    PreencherEntrega(c, NomeCedente(c, true, false), "R$");

    HabilitarBandas(c);
    for (TParteBoleto p : PartesImpressas(*this)) {
        cabecalho(p);
        PreencherParte(c, p, "R$");
        PreencherCedente(c, p, NomeCedente(c, true, true));
        c.Set("lblInstrucoes", p,
              avalista ? (p == pbRegistro ? "Instruções (Texto de Responsabilidade do Sacador/Avalista.)"
                                          : "Instruções (Texto de Responsabilidade do Sacador/Avalista)")
                       : "Instruções (Texto de Responsabilidade do Beneficiário)");
    }
    // The typed line always heads this bank's payer's receipt.
    c.f.Rotulo("txtLinhaDigitavel4").Caption = c.linhaDigitavel;
    PreencherCompensacao(c);
}

void TgbTitulo::PrepararBoleto021(TBoleto021& ABoleto) {
    TFicha c(*this, ABoleto);
    Iniciar(c, false, true);
    MontarInstrucoes(c, false, TLinhas320::Nenhuma);
    ABoleto.Title = TituloRelatorio(c);

    auto cabecalho = [&](TParteBoleto p) {
        MostrarLogo(c, p);
        c.Set("txtCodigoBanco", p, CodigoDigito(c));
    };
    if (ImprimeComprovanteEntrega == aSim) cabecalho(pbEntrega);
    PreencherEntrega(c, rtl::UpperCase(Cedente.Nome), "R$");

    HabilitarBandas(c);
    const std::string chave = "CHAVE ASBACE: " + ChaveASBACE;
    for (TParteBoleto p : PartesImpressas(*this)) {
        cabecalho(p);
        PreencherParte(c, p, "R$");
        c.L("txtLocalPagamento", p).font.Size = 8;
        PreencherCedente(c, p, p == pbRegistro ? NomeCedente(c, true, true) : rtl::UpperCase(Cedente.Nome),
                         p == pbCompensacao);
        c.Set("lblInstrucoes", p, LegendaInstrucoes(c));
        c.Set(p == pbRegistro ? "txtCip" : "txtCIP", p, c.cip);
        c.f.Rotulo(p == pbRecibo ? "txtChaveASBACE1" : c.N("txtChaveASBACE", p)).Caption = chave;
        if (p == pbRecibo) PreencherLinhaReciboPagador(c);
    }
    PreencherCompensacao(c);
}

void TgbTitulo::PrepararBoletoSemRegistro(TBoletoSemRegistro& ABoleto) {
    TFicha c(*this, ABoleto);
    Iniciar(c, true, false);
    MontarInstrucoes(c, false, TLinhas320::Duas);
    ABoleto.Title = "Cobrança - " + NumeroDocumento + " - " + c.nomeBanco + " - Sacado: " + Sacado.Nome;

    auto cabecalho = [&](TParteBoleto p) {
        c.Set("txtNomeBanco", p, c.nomeBanco);
        MostrarLogo(c, p, c.banco == "399");
        c.Set("lblLocalPagamento", p, "Local de Pagamento (Pagar preferencialmente em agência do HSBC)");
        c.Set("txtCodigoBanco", p, CodigoDigito(c));
    };
    if (ImprimeComprovanteEntrega == aSim) cabecalho(pbEntrega);
    PreencherEntrega(c, NomeCedente(c, true, false), "REAL");

    std::string nome = rtl::UpperCase(Cedente.Nome);
    if (c.correspondente == "707")
        nome += " / BANCO DAYCOVAL S.A";
    else if (!Cedente.NumeroCPFCGC.empty())
        nome += "      CNPJ: " + Cedente.NumeroCPFCGC;

    HabilitarBandas(c);
    for (TParteBoleto p : PartesImpressas(*this)) {
        cabecalho(p);
        PreencherParte(c, p, "REAL");
        c.Set("txtParcela", p, Parcela);
        c.Set("txtNomeCedente", p, nome);
        for (const char* n : {"txtAceite", "txtEspecieDocumento", "txtDataProcessamento", "txtCodigoBaixa"})
            c.Set(n, p, "");
        c.Set("lblInstrucoes", p, LegendaInstrucoes(c));
    }
    c.f.Rotulo("txtCedenteRuaNumeroComplementoBairro").Caption = Cedente.Endereco.Rua;
    c.f.Rotulo("txtCedenteCEPEstado").Caption = Cedente.Endereco.Complemento;
    PreencherCompensacao(c);
}

// ---------------------------------------------------------------------------
// The operations.

std::unique_ptr<TBoleto> TgbTitulo::CriarBoleto() {
    const std::string banco = Cedente.ContaBancaria.Banco.Codigo();
    if (banco == "399" && CobrancaRegistrada == 0) {
        auto f = std::make_unique<TBoletoSemRegistro>();
        PrepararBoletoSemRegistro(*f);
        return f;
    }
    if (banco == "104") {
        auto f = std::make_unique<TBoleto104>();
        PrepararBoleto104(*f);
        return f;
    }
    if (banco == "021") {
        auto f = std::make_unique<TBoleto021>();
        PrepararBoleto021(*f);
        return f;
    }
    auto f = std::make_unique<TBoleto>();
    PrepararBoleto(*f);
    return f;
}

void TgbTitulo::Visualizar() {
    std::unique_ptr<TBoleto> f = CriarBoleto();
    MostrarPrevia(f->Prepare());
}

void TgbTitulo::Imprimir() {
    std::unique_ptr<TBoleto> f = CriarBoleto();
    ImprimirDocumento(*f, f->Prepare());
}

std::string TgbTitulo::NomeArquivoPDF() const {
    const rtl::FormatSettings& fs = rtl::DefaultFormatSettings();
    std::string quando =
        rtl::FormatDateTime(fs.ShortDateFormat + " " + fs.LongTimeFormat, rtl::GetClock().Now(), fs);
    const std::string digitos = rtl::OnlyDigits(quando);
    return "Tit" + NossoNumero + NumeroDocumento + digitos + ".pdf";
}

void TgbTitulo::SelecionarImpressoraPDF(TBoleto& ABoleto) {
    for (const std::string& p : report::Printers()) {
        if (rtl::UpperCase(p).find("PDF") == std::string::npos) continue;
        if (ABoleto.Impressora != p) ABoleto.Impressora = p;
        return;
    }
}

report::Document TgbTitulo::GerarArquivoPDF(TBoleto& ABoleto, const std::string& Arquivo,
                                            const std::string& OrigemGeracao) {
    if (OrigemGeracao != "A") SelecionarImpressoraPDF(ABoleto);
    report::Document doc = ABoleto.Prepare();
    // Written under a temporary name and renamed into place: a failure
    // leaves no partial file at Arquivo.
    report::SavePdf(doc, Arquivo);
    return doc;
}

std::string TgbTitulo::GerarPDF(const std::string& Operacao, const std::string& OrigemGeracao,
                                TLinhas& MensagemInstrucao) {
    const std::string arquivo = rtl::SafeJoin(rtl::TempFolder(), NomeArquivoPDF());
    std::unique_ptr<TBoleto> f = CriarBoleto();
    MensagemInstrucao.clear();
    const std::string& memo = f->Memorando("txtInstrucoes").Lines;
    if (!memo.empty()) MensagemInstrucao = rtl::SplitString(memo, "\n");
    report::Document doc = GerarArquivoPDF(*f, arquivo, OrigemGeracao);
    if (ComecaCom(Operacao, 'I'))
        ImprimirDocumento(*f, doc);
    else if (ComecaCom(Operacao, 'V'))
        MostrarPrevia(doc);
    return arquivo;
}

report::Image TgbTitulo::ImagemBoleto() {
    TBoleto f;
    PrepararBoleto(f);
    report::Document doc = f.Prepare();
    return report::RenderPage(doc.GetPage(0), 96).Monochrome();
}

report::Image TgbTitulo::ImagemFichaCompensacao() {
    report::Image inteira = ImagemBoleto();
    const int w = inteira.Width(), h = inteira.Height();
    return inteira.Crop(35, 720, 762 - 35, h - 720).Scaled(w, h - 719);
}

std::string TgbTitulo::ModuloHsbc(const std::string& Valor1, const std::string& Valor2,
                                  const std::string& Valor3) const {
    return rtl::FloatToStr(rtl::StrToFloat(Valor1) + rtl::StrToFloat(Valor2) + rtl::StrToFloat(Valor3));
}

}  // namespace gbCobranca
