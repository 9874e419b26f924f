// The printed slip: layout choice, what each form shows, the PDF file and
// its name, printing through CUPS stand-ins, the preview and the bitmaps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "banking/slip/gbBoleto.h"
#include "banking/slip/gbCobranca.h"
#include "platform/report/render.h"
#include "platform/report/preview.h"
#include "platform/report/test_support.h"
#include "platform/rtl/clock.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/headless.h"
#include "titulos_teste.h"

using namespace gbCobranca;
using report_test::HaveTool;
using report_test::PdfInfo;
using report_test::Quote;
using report_test::ReadFile;
using report_test::Shell;
using report_test::TempDir;
namespace fs = std::filesystem;

namespace {

// The adjacent literals join into one payload with no separator. The QR test encodes it and then
// looks for the whole string in what the scanner reads back.
const std::string kPix =
    "00020101021226830014br.gov.bcb.pix2561qrpix.example.com.br/qr/v2/cobv/9d36b84f-c70b-478f-b95c-12729b90ca25"
    "5204000053039865802BR5925INDUSTRIA SAO JOAO LTDA6009SAO PAULO62070503***63041D3D";

// A slip as the issuing dialog fills it.
void Preencher(TgbTitulo& t, const std::string& banco) {
    // Runs first so that the values set below win over whatever the shared fill puts there. The
    // qualifier keeps this function from calling itself.
    teste::Preencher(t, banco);
    // This number and the document number below go side by side into the PDF name, here
    // "Tit123456" plus the time. Tests that need a file of their own change NumeroDocumento after
    // this call.
    t.NossoNumero = "123";
    t.NumeroDocumento = "456";
    t.Cedente.Nome = "Indústria São João Ltda";
    t.Cedente.RazaoSocial = "Indústria São João Ltda";
    t.Cedente.TipoInscricao = tiPessoaJuridica;
    t.Cedente.NumeroCPFCGC = "12345678000199";
    // The payee address is held twice. This typed line decides whether the address label of the
    // general slip is enabled, while the Endereco fields below feed the payee lines added to the
    // instructions for correspondent 320.
    t.Cedente.EnderecoCedente = "Av. Paulista, 1000 - Bela Vista - São Paulo/SP";
    t.Cedente.Endereco.Rua = "Av. Paulista";
    t.Cedente.Endereco.Numero = "1000";
    t.Cedente.Endereco.Complemento = "Sala 12";
    t.Cedente.Endereco.Bairro = "Bela Vista";
    t.Cedente.Endereco.Cidade = "São Paulo";
    t.Cedente.Endereco.Estado = "SP";
    t.Cedente.Endereco.CEP = "01310100";
    t.Sacado.Nome = "José da Conceição";
    t.Sacado.TipoInscricao = tiPessoaFisica;
    t.Sacado.NumeroCPFCGC = "12345678901";
    t.Sacado.Endereco.Rua = "Rua das Flores";
    t.Sacado.Endereco.Numero = "45";
    t.Sacado.Endereco.Complemento = "ap 3";
    t.Sacado.Endereco.Bairro = "Centro";
    t.Sacado.Endereco.Cidade = "Campinas";
    t.Sacado.Endereco.Estado = "SP";
    t.Sacado.Endereco.CEP = "13010000";
    t.LocalPagamento = "Pagável em qualquer banco até o vencimento";
    t.DataDocumento = rtl::EncodeDate(2025, 3, 1);
    t.AceiteDocumento = adNao;
    // GerarPDF hands these lines back through its TLinhas argument, and the instruction box shows
    // them joined by a line feed, so tests compare both their text and their order.
    t.Instrucoes = {"Não receber após 30 dias do vencimento", "Título sujeito a protesto"};
}

// Every text of the composed pages, page by page.
std::vector<std::string> Textos(const report::Document& doc) {
    // Yields one string per page, with a line feed after each text item and the items in page
    // order. Lines, images and other items are skipped because get_if returns null for them.
    // Keeping the order lets a test compare positions to tell which part comes first.
    std::vector<std::string> out;
    for (const report::Page& p : doc.Pages()) {
        std::string s;
        for (const report::Item& i : p.Items())
            if (auto* t = std::get_if<report::TextItem>(&i)) s += t->text + "\n";
        out.push_back(s);
    }
    return out;
}

// An empty parte counts as contained, since find returns 0 for it, so a check against a computed
// string also relies on that string being filled.
bool Contem(const std::string& s, const std::string& parte) { return s.find(parte) != std::string::npos; }

// Holds the time still for every test built on it. The PDF name contains the time down to the
// second, so with a running clock the expected path could not be written down.
class Boleto : public ::testing::Test {
protected:
    // 5 March 2025, 14:07:09, which appears in the file name as 05032025140709. A change here has
    // to be repeated in Caminho.
    void SetUp() override { clock_.SetNow(rtl::EncodeDateTime(2025, 3, 5, 14, 7, 9, 0)); }
    // Rebuilds the expected path on its own instead of asking the slip for it. With "123" and
    // "456" the name is Tit12345605032025140709.pdf. The temp folder is joined as it is, with no
    // separator added.
    std::string Caminho(const std::string& nn, const std::string& doc = "456") const {
        return rtl::TempFolder() + "Tit" + nn + doc + "05032025140709.pdf";
    }
    // Has to stay above scoped_: members are built in declaration order and destroyed in reverse,
    // so the clock exists before it is installed and outlives the installation.
    rtl::TestClock clock_;
    rtl::ScopedClock scoped_{clock_};
};

}  // namespace

TEST_F(Boleto, GerarPdfWritesOnePageNamedByNumbersAndTime) {
    TgbTitulo t;
    Preencher(t, "237");
    t.GeraObsevacaoPadraoVariaveis = 1;
    // Reais takes hundredths: 15 gives the "R$ 0,15" expected in the interest line below.
    t.ValorMoraJuros = teste::Reais(15);
    t.DataMoraJuros = rtl::EncodeDate(2025, 3, 11);
    // Starts with a stale line so the test can tell replacing from appending: after the calls only
    // the interest line and the instructions may be left.
    TLinhas linhas{"linha antiga"};
    const std::string caminho = Caminho("123");
    // Clears what an aborted run may have left. The clock is fixed, so the name is the same in
    // every run, and an old file would make the existence check below pass without a write.
    fs::remove(caminho);

    EXPECT_EQ(t.GerarPDF("X", "A", linhas), caminho);
    ASSERT_TRUE(fs::is_regular_file(caminho));
    // Within the same second the same name: the second file replaces the first.
    t.Instrucoes.push_back("Segunda via");
    EXPECT_EQ(t.GerarPDF("X", "A", linhas), caminho);
    t.Instrucoes.pop_back();
    EXPECT_EQ(linhas.back(), "Segunda via");
    // An empty first argument still writes the file under the same name. The list compared next no
    // longer holds "Segunda via", so it is rebuilt on each call.
    EXPECT_EQ(t.GerarPDF("", "A", linhas), caminho);
    EXPECT_EQ(linhas, (TLinhas{"Cobrar juros de R$ 0,15 por dia de atraso para pagamento a partir de 11/03/2025",
                               "Não receber após 30 dias do vencimento", "Título sujeito a protesto"}));
    // The external tools are optional. Where one is missing its checks are skipped and the test
    // still passes on the checks above.
    if (HaveTool("pdfinfo")) {
        EXPECT_EQ(PdfInfo(caminho, "Pages"), "1");
        // A4 in points of 1/72 inch: 210 mm / 25.4 * 72 = 595.276 and 297 mm / 25.4 * 72 = 841.89.
        EXPECT_TRUE(Contem(PdfInfo(caminho, "Page size"), "595.276 x 841.89")) << PdfInfo(caminho, "Page size");
    }
    if (HaveTool("pdftotext")) {
        std::string texto = Shell("pdftotext -layout " + Quote(caminho) + " -");
        EXPECT_TRUE(Contem(texto, t.CodigoBarra()->LinhaDigitavel())) << texto;
        EXPECT_TRUE(Contem(texto, "Recibo do Pagador"));
        EXPECT_TRUE(Contem(texto, "JOSÉ DA CONCEIÇÃO"));
    }
    fs::remove(caminho);
}

TEST_F(Boleto, InvalidNossoNumeroStopsBeforeAnyFile) {
    // A blank number and one made of zeros get the same message, with the rejected text in the
    // brackets: "()" for the first and "(000)" for the second.
    for (const std::string nn : {"", "000"}) {
        TgbTitulo t;
        Preencher(t, "237");
        t.NossoNumero = nn;
        TLinhas linhas{"antes"};
        // Written as try and catch because the message is checked, not just the type. The
        // ADD_FAILURE line is reached only when GerarPDF returns normally.
        try {
            t.GerarPDF("X", "A", linhas);
            ADD_FAILURE() << "no error for \"" << nn << "\"";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(std::string(e.what()), "Nosso Número em branco ou Inválido (" + nn + ")!");
        }
        EXPECT_FALSE(fs::exists(Caminho(nn)));
        // The caller's list must survive a rejected slip untouched, so the check of the number has
        // to come before the list is cleared or refilled.
        EXPECT_EQ(linhas, TLinhas{"antes"});
    }
    TgbTitulo t;
    Preencher(t, "237");
    // Text that is not a number fails differently from a zero: the conversion itself raises
    // EConvertError instead of the "em branco ou Inválido" message.
    t.NossoNumero = "12A";
    TLinhas linhas;
    EXPECT_THROW(t.GerarPDF("X", "A", linhas), rtl::EConvertError);
    EXPECT_FALSE(fs::exists(Caminho("12A")));
}

TEST_F(Boleto, FailedWriteLeavesNoFileAndFillingErrorsWriteNothing) {
    // The target name is taken by a folder: the write fails and neither the
    // target nor a temporary sibling stays behind.
    TgbTitulo t;
    Preencher(t, "237");
    // A document number used by no other test here, so the count by the prefix "Tit123789" below
    // is not disturbed by files of tests running at the same time.
    t.NumeroDocumento = "789";
    const std::string caminho = Caminho("123", "789");
    fs::create_directories(caminho);
    // Counts the entries of the temp folder whose name starts with the prefix; rfind with position
    // 0 can match only at the start. The time and extension are left out so that a temporary file
    // with another ending would be counted too.
    auto irmaos = [&] {
        int n = 0;
        for (const auto& e : fs::directory_iterator(rtl::TempFolder()))
            if (e.path().filename().string().rfind("Tit123789", 0) == 0) ++n;
        return n;
    };
    TLinhas linhas;
    EXPECT_ANY_THROW(t.GerarPDF("X", "A", linhas));
    EXPECT_TRUE(fs::is_directory(caminho));
    // The one entry is the folder created above. A second one would be a temporary file left by
    // the failed write.
    EXPECT_EQ(irmaos(), 1);
    fs::remove(caminho);

    // A bank without rules fails while filling, before any file.
    TgbTitulo semRegra;
    Preencher(semRegra, "999");
    semRegra.NumeroDocumento = "999";
    try {
        semRegra.GerarPDF("X", "A", linhas);
        ADD_FAILURE();
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(std::string(e.what()), "O banco 999 não está disponível");
    }
    EXPECT_FALSE(fs::exists(Caminho("123", "999")));
}

TEST_F(Boleto, BankCodeBoxAndPaymentPlaceCaption) {
    // One row per bank and correspondent. An empty correspondente means none, codigo is expected
    // in the receipt and the compensation slip, codigoEntrega in the delivery receipt, and a null
    // legenda leaves the caption unchecked. The delivery code has its own column because of bank
    // 094, which shows 094-1 in two parts and 094-9 in the third. For 237 the correspondent
    // matters twice: 707 turns 237-2 into 237-4, and any correspondent listed here shortens the
    // caption.
    struct Caso {
        const char* banco;
        const char* correspondente;
        const char* codigo;
        const char* codigoEntrega;
        const char* legenda;
    } casos[] = {
        {"237", "229", "237-2", "237-2", "Local de Pagamento"},
        {"094", "", "094-1", "094-9", "Local de Pagamento (Pagável preferencialmente em qualquer Agência Banco FINAXIS)"},
        {"748", "", "748-X", "748-X", nullptr},
        {"237", "707", "237-4", "237-4", "Local de Pagamento"},
        {"329", "", "329-8", "329-8", "Local de Pagamento"},
        {"208", "", "208-1", "208-1", nullptr},
        {"237", "", "237-2", "237-2", "Local de Pagamento (Pagável preferencialmente em qualquer Agência BRADESCO S.A.)"},
        {"001", "", "001-9", "001-9", "Local de Pagamento"},
        {"341", "", "341-7", "341-7", "Local de Pagamento (ATÉ O VENCIMENTO PAGUE PREFERENCIALMENTE NO ITAU)"},
        {"399", "", "399-9", "399-9", "Local de Pagamento (Pagar preferencialmente em agência do HSBC)"},
        {"409", "", "409-0", "409-0", "Local de Pagamento:   Até o vencimento pagável em qualquer Banco."},
        {"594", "", "594-0", "594-0", "Local de Pagamento (Pagável preferencialmente em qualquer Agência ASA)"},
    };
    // Each row gets a fresh slip, so no correspondent or caption carries over. Bank 399 belongs in
    // this list only because the shared fill leaves the slip registered; unregistered it would
    // take another form.
    for (const Caso& k : casos) {
        SCOPED_TRACE(std::string(k.banco) + "/" + k.correspondente);
        TgbTitulo t;
        Preencher(t, k.banco);
        t.Cedente.ContaBancaria.BancoCorrespondente = k.correspondente;
        t.ImprimeComprovanteEntrega = aSim;
        auto f = t.CriarBoleto();
        EXPECT_EQ(f->Modelo(), TModeloBoleto::mbGeral);
        // The suffix of a label name picks the part of the page: none for the payer's receipt, "3"
        // for the compensation slip. The delivery receipt uses "Entrega".
        for (const char* s : {"", "3"}) EXPECT_EQ(f->Rotulo(std::string("txtCodigoBanco") + s).Caption, k.codigo);
        EXPECT_EQ(f->Rotulo("txtCodigoBancoEntrega").Caption, k.codigoEntrega);
        // The payment place is printed in capitals except for bank 409, which keeps it as typed.
        EXPECT_EQ(f->Rotulo("txtLocalPagamento3").Caption,
                  std::string(k.banco) == "409" ? t.LocalPagamento : rtl::UpperCase(t.LocalPagamento));
        if (k.legenda) {
            for (const char* s : {"", "3", "Entrega"})
                EXPECT_EQ(f->Rotulo(std::string("lblLocalPagamento") + s).Caption, k.legenda);
        }
    }
    // Bank 594 has no logo: its label says "ASA" at 19 pt; 341 shows its logo
    // in front of an emptied label.
    TgbTitulo asa;
    Preencher(asa, "594");
    auto f = asa.CriarBoleto();
    EXPECT_EQ(f->Rotulo("txtNomeBanco").Caption, "ASA");
    EXPECT_EQ(f->Rotulo("txtNomeBanco").font.Size, 19);
    TgbTitulo itau;
    Preencher(itau, "341");
    f = itau.CriarBoleto();
    EXPECT_EQ(f->Rotulo("txtNomeBanco3").Caption, "");
    EXPECT_TRUE(f->Figura("imgNomeBancoItau3").Picture);
    EXPECT_FALSE(f->Figura("imgNomeBancoSicredi3").Picture);
    // The logo has to be the last element of the band, which is what places it in front of the
    // label.
    EXPECT_EQ(f->bandDetalhe().Elements().back()->Name, "imgNomeBancoItau3");
}

TEST_F(Boleto, FlagsChooseThePartsAndTheirOrder) {
    TgbTitulo t;
    Preencher(t, "237");
    t.ImprimeComprovanteEntrega = aSim;
    t.ImprimeFichaRegistro = tSim;
    // The pages are joined before searching, so the order of the parts can be checked without
    // fixing where the page breaks fall.
    std::vector<std::string> paginas = Textos(t.CriarBoleto()->Prepare());
    std::string tudo;
    for (const auto& p : paginas) tudo += p;
    size_t entrega = tudo.find("Comprovante de Entrega"), recibo = tudo.find("Recibo do Pagador"),
           registro = tudo.find("Ficha de Registro"), compensacao = tudo.find("Ficha de Compensação");
    // One check for npos covers all four texts. npos is the largest size_t, so once compensacao is
    // a real position, the chain of less-than checks below fails if any of the other three is
    // missing.
    ASSERT_NE(compensacao, std::string::npos);
    EXPECT_LT(entrega, recibo);
    EXPECT_LT(recibo, registro);
    EXPECT_LT(registro, compensacao);

    t.ImprimeComprovanteEntrega = aNao;
    t.ImprimeFichaRegistro = tNao;
    paginas = Textos(t.CriarBoleto()->Prepare());
    // Stops the test here on a wrong count, because the checks below index page 0.
    ASSERT_EQ(paginas.size(), 1u);
    EXPECT_FALSE(Contem(paginas[0], "Comprovante de Entrega"));
    EXPECT_FALSE(Contem(paginas[0], "Ficha de Registro"));
    EXPECT_TRUE(Contem(paginas[0], "Recibo do Pagador"));
    EXPECT_TRUE(Contem(paginas[0], "Autenticação mecânica - Ficha de Compensação"));
}

TEST_F(Boleto, UnregisteredItauBlanksItsBoxes) {
    TgbTitulo t;
    Preencher(t, "341");
    t.DescontoAbatimento = teste::Reais(500);
    t.ValorCobrado = teste::Reais(14550);
    t.ValorOutrosCreditos = teste::Reais(100);
    // The list mixes value boxes with the captions of two boxes: an unregistered slip must lose
    // the printed headings as well as the amounts.
    const char* nomes[] = {"txtCarteira3", "txtValorDescontoAbatimento3", "txtValorCobrado3", "txtValorMoraMultaB3",
                           "lblOutrasDeducoes3", "lblOutrosAcrescimos3"};
    auto f = t.CriarBoleto();
    // The registered slip is checked first to show that these boxes do get filled. Otherwise the
    // empty captions found after the flag changes would prove nothing. Reais(500) prints as
    // "5,00".
    EXPECT_EQ(f->Rotulo("txtValorDescontoAbatimento3").Caption, "5,00");
    EXPECT_EQ(f->Rotulo("txtValorCobrado3").Caption, "145,50");
    EXPECT_EQ(f->Rotulo("lblOutrosAcrescimos3").Caption, "(+) Outros Acréscimos");
    t.CobrancaRegistrada = 0;
    f = t.CriarBoleto();
    for (const char* n : nomes) EXPECT_EQ(f->Rotulo(n).Caption, "") << n;
    // The document value is not among the blanked boxes and stays the same without registration.
    EXPECT_EQ(f->Rotulo("txtValorDocumento3").Caption, "150,50");
}

TEST_F(Boleto, QrCodeOnlyWithAPayloadAndOnlyOnTheGeneralForm) {
    TgbTitulo t;
    Preencher(t, "341");
    // The flag alone is not enough: further down the payload is cleared while Gerar stays 1, and
    // the picture is then disabled.
    t.EmissaoQrCode.Gerar = 1;
    t.QRCodePix.QrCode = kPix;
    auto f = t.CriarBoleto();
    for (const char* s : {"", "3"}) {
        report::ImageElement& qr = f->Figura(std::string("ImgQRCode") + s);
        report::Memo& memo = f->Memorando(std::string("txtInstrucoes") + s);
        // Has to be an ASSERT, since Picture is dereferenced below.
        ASSERT_TRUE(qr.Enabled && qr.Picture);
        // One pixel per module with a quiet zone of one module.
        report::QrOptions o;
        o.level = report::QrLevel::L;
        o.quietZone = 1;
        // The payload is encoded with the three bytes of the UTF-8 byte order mark in front. They
        // take up room in the code, so the comparison must include them to get the same symbol
        // size.
        EXPECT_EQ(qr.Picture->Width(), report::MakeQr("\xEF\xBB\xBF" + kPix, o).size);
        EXPECT_NEAR(report::MmToPx(qr.Box.w), 123, 0.01);
        EXPECT_NEAR(report::MmToPx(qr.Box.h), 97, 0.01);
        // The instructions make room for the picture: the box is 368 px wide with a code and 502
        // px without, and the font goes from 7 to 6. Sizes are kept in millimetres, hence the
        // small tolerance after conversion.
        EXPECT_NEAR(report::MmToPx(memo.Box.w), 368, 0.01);
        EXPECT_EQ(memo.font.Size, 6);
    }
    if (HaveTool("zbarimg")) {
        TempDir d;
        // Rendered at 300 dpi, far finer than the 96 dpi of the slip bitmaps, so that the scanner
        // has enough pixels per module and bar.
        report::SavePagePng(f->Prepare().GetPage(0), 300, d.File("p.png"));
        // Turns all symbologies off and then one on, so the bar code on the same page does not mix
        // into the output. The result is searched, not compared, because the scanner adds a line
        // feed and the byte order mark may come with the text.
        std::string lido = Shell("zbarimg -q --raw -Sdisable -Sqrcode.enable " + Quote(d.File("p.png")));
        EXPECT_TRUE(Contem(lido, kPix)) << lido;
        // The bars of the compensation slip read back as the bar code.
        lido = Shell("zbarimg -q --raw -Sdisable -Si25.enable " + Quote(d.File("p.png")));
        // Full equality here: exactly one bar code is read from the page, followed by the
        // scanner's line feed.
        EXPECT_EQ(lido, t.CodigoBarra()->Codigo + "\n");
    }

    t.QRCodePix.QrCode.clear();
    f = t.CriarBoleto();
    EXPECT_FALSE(f->Figura("ImgQRCode3").Enabled);
    EXPECT_NEAR(report::MmToPx(f->Memorando("txtInstrucoes3").Box.w), 502, 0.01);
    EXPECT_EQ(f->Memorando("txtInstrucoes3").font.Size, 7);

    for (const char* banco : {"104", "021", "399"}) {
        TgbTitulo v;
        Preencher(v, banco);
        // Needed for 399, which moves to its own form only when unregistered. Banks 104 and 021
        // have their own form in any case.
        v.CobrancaRegistrada = 0;
        v.EmissaoQrCode.Gerar = 1;
        v.QRCodePix.QrCode = kPix;
        auto g = v.CriarBoleto();
        EXPECT_NE(g->Modelo(), TModeloBoleto::mbGeral) << banco;
        // The picture elements do not exist on these forms at all, which is stronger than being
        // disabled, so Possui is asked and not Figura.
        for (const char* s : {"ImgQRCode", "ImgQRCode2", "ImgQRCode3"}) EXPECT_FALSE(g->Possui(s)) << banco;
    }
}

TEST_F(Boleto, InstructionLinesByBankAndCorrespondent) {
    // Builds a slip with one instruction, a discount and a rebate, and returns the receipt's
    // instruction box line by line. The single instruction marks where the generated lines stand
    // relative to the typed ones.
    auto linhas = [](const std::string& banco, const std::string& correspondente, int registrada = 1) {
        TgbTitulo t;
        Preencher(t, banco);
        t.CobrancaRegistrada = registrada;
        t.Cedente.ContaBancaria.BancoCorrespondente = correspondente;
        t.Instrucoes = {"Instrução"};
        t.GeraObsevacaoPadraoVariaveis = 1;
        t.ValorDesconto = teste::Reais(1000);
        t.ValorAbatimento = teste::Reais(250);
        return rtl::SplitString(t.CriarBoleto()->Memorando("txtInstrucoes").Lines, "\n");
    };
    // The rebate comes before the discount although the discount is set first above. Reais(250)
    // prints as 2,50 and Reais(1000) as 10,00.
    const std::vector<std::string> padrao{"Conceder abatimento de R$ 2,50 para pagamento até 10/03/2025",
                                          "Conceder desconto de R$ 10,00"};
    // Takes the first list by value and extends that copy, so padrao stays unchanged and calls can
    // be nested to append several groups.
    auto mais = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<std::string> fiduciaria{
        "Titulo cedido fiduciariamente, não pagar diretamente a Indústria São João Ltda"};
    // Put together from the separate address fields: the CEP appears without its mask and the
    // complement "Sala 12" is left out.
    const std::vector<std::string> cedente{"Indústria São João Ltda CNPJ: 12345678000199",
                                           "Av. Paulista, 1000 - 01310100 Bela Vista São Paulo SP"};
    EXPECT_EQ(linhas("237", ""), mais(padrao, {"Instrução"}));
    // Bank 329 is the exception in the order: the typed instruction comes first and the generated
    // lines follow.
    EXPECT_EQ(linhas("329", ""), mais({"Instrução"}, padrao));
    EXPECT_EQ(linhas("237", "320"), mais(mais(mais(padrao, {"Instrução"}), fiduciaria), cedente));
    EXPECT_EQ(linhas("104", "320"), mais(mais(mais(padrao, {"Instrução"}), fiduciaria), cedente));
    // With the same correspondent 320 the outcome depends on the form: 237 and 104 add the
    // assignment notice and the payee lines, 021 adds neither, and unregistered 399 adds the payee
    // lines without the notice.
    EXPECT_EQ(linhas("021", "320"), mais(padrao, {"Instrução"}));
    EXPECT_EQ(linhas("399", "320", 0), mais(mais(padrao, {"Instrução"}), cedente));

    TgbTitulo t;
    Preencher(t, "237");
    t.GeraObsevacaoPadraoVariaveis = 0;
    t.ValorDesconto = teste::Reais(1000);
    // With the flag at 0 the discount set above leaves no line. The exact comparison also shows
    // that there is no line feed after the last instruction.
    EXPECT_EQ(t.CriarBoleto()->Memorando("txtInstrucoes3").Lines,
              "Não receber após 30 dias do vencimento\nTítulo sujeito a protesto");
}

TEST_F(Boleto, PayerPayeeAndGuarantorLines) {
    TgbTitulo t;
    Preencher(t, "237");
    t.Cedente.ContaBancaria.BancoCorrespondente = "707";
    t.SacadoAvalista.Nome = "Avalista da Silva";
    t.SacadoAvalista.TipoInscricao = tiPessoaFisica;
    t.SacadoAvalista.NumeroCPFCGC = "12345678901";
    auto f = t.CriarBoleto();
    // Correspondent 707 adds its bank's name after the payee. With 637 further down the name
    // stands alone, followed by the CNPJ.
    EXPECT_EQ(f->Rotulo("txtNomeCedente").Caption, "INDÚSTRIA SÃO JOÃO LTDA / BANCO DAYCOVAL S.A");
    EXPECT_EQ(f->Rotulo("txtSacadoCPFCGC3").Caption, "CPF: 123.456.789-01");
    EXPECT_EQ(f->Rotulo("txtSacadoRuaNumeroComplemento3").Caption, "RUA DAS FLORES, 45   AP 3");
    EXPECT_EQ(f->Rotulo("txtSacadoCEPBairroCidadeEstado3").Caption, "13010-000    CENTRO    CAMPINAS    SP");
    EXPECT_EQ(f->Rotulo("txtSacadoAvalistaNome3").Caption, "AVALISTA DA SILVA");
    // An 11-digit CPF still goes through the CNPJ mask, filled from the right.
    EXPECT_EQ(f->Rotulo("txtSacadoAvalistaCPFCGC3").Caption, "CNPJ:   . 12.345/6789-01");
    EXPECT_TRUE(f->Rotulo("txtEnderecoCedente3").Enabled);
    // The name sits at 63 px when the address line is shown and at 72 px when it is not, so it
    // moves down 9 px into the free space.
    EXPECT_NEAR(report::MmToPx(f->Rotulo("txtNomeCedente3").Box.y), 63, 0.01);

    // Only the typed line is cleared. The separate address fields are still filled, and the label
    // is disabled all the same, so they do not stand in for it.
    t.Cedente.EnderecoCedente.clear();
    t.Cedente.ContaBancaria.BancoCorrespondente = "637";
    t.SacadoAvalista.Nome.clear();
    f = t.CriarBoleto();
    EXPECT_EQ(f->Rotulo("txtNomeCedente3").Caption, "INDÚSTRIA SÃO JOÃO LTDA      CNPJ: 12345678000199");
    EXPECT_FALSE(f->Rotulo("txtEnderecoCedente3").Enabled);
    EXPECT_NEAR(report::MmToPx(f->Rotulo("txtNomeCedente3").Box.y), 72, 0.01);
    EXPECT_NEAR(report::MmToPx(f->Rotulo("txtNomeCedente3").Box.x), 8, 0.01);
    EXPECT_EQ(f->Rotulo("lblSacadoAvalista3").Caption, "");

    // The payer's receipt heads with the typed line only when asked.
    EXPECT_TRUE(f->Rotulo("lblReciboSacado").Enabled);
    EXPECT_FALSE(f->Rotulo("txtLinhaDigitavel").Enabled);
    t.Cedente.LinhaDigitavelRecibPagador = "1";
    f = t.CriarBoleto();
    EXPECT_EQ(f->Rotulo("txtLinhaDigitavel").Caption, t.CodigoBarra()->LinhaDigitavel());
    EXPECT_EQ(f->Rotulo("lblReciboPagador").Caption, "Recibo Pagador");
    EXPECT_FALSE(f->Rotulo("lblReciboSacado").Enabled);
}

TEST_F(Boleto, VariantForms) {
    // 104: the typed line heads the payer's receipt whatever the payee asks.
    TgbTitulo caixa;
    Preencher(caixa, "104");
    // Set to "0" on purpose: on the general form the typed line is shown when this is "1", and
    // here it must appear regardless.
    caixa.Cedente.LinhaDigitavelRecibPagador = "0";
    caixa.Cedente.ContaBancaria.BoletoResponsabilidade = "S";
    caixa.ImprimeFichaRegistro = tSim;
    auto f = caixa.CriarBoleto();
    EXPECT_EQ(f->Modelo(), TModeloBoleto::mb104);
    EXPECT_EQ(f->Rotulo("txtLinhaDigitavel4").Caption, caixa.CodigoBarra()->LinhaDigitavel());
    EXPECT_EQ(f->Rotulo("lblInstrucoes").Caption, "Instruções (Texto de Responsabilidade do Sacador/Avalista)");
    // Differs from the caption above by the full stop before the bracket. The two labels carry
    // separate texts, so a shared constant would break one of the checks.
    EXPECT_EQ(f->Rotulo("lblInstrucoes2").Caption, "Instruções (Texto de Responsabilidade do Sacador/Avalista.)");
    EXPECT_EQ(f->Rotulo("lblLocalPagamento3").Caption, "Local de Pagamento");
    EXPECT_EQ(f->Rotulo("txtNomeBanco3").Caption, "");
    EXPECT_TRUE(f->Figura("imgNomeBanco3").Picture);
    EXPECT_FALSE(f->Possui("txtCIP"));
    EXPECT_TRUE(Contem(f->Memorando("QRMemo1").Lines, "Ouvidoria: 0800 725 7474"));

    // 021: the ASBACE key in every part, never the payee address in the
    // compensation slip.
    TgbTitulo banestes;
    Preencher(banestes, "021");
    f = banestes.CriarBoleto();
    EXPECT_EQ(f->Modelo(), TModeloBoleto::mb021);
    // An empty key would let the two comparisons below pass on the bare prefix, so the test stops
    // here in that case.
    ASSERT_FALSE(banestes.ChaveASBACE.empty());
    EXPECT_EQ(f->Rotulo("txtChaveASBACE1").Caption, "CHAVE ASBACE: " + banestes.ChaveASBACE);
    EXPECT_EQ(f->Rotulo("txtChaveASBACE3").Caption, "CHAVE ASBACE: " + banestes.ChaveASBACE);
    EXPECT_TRUE(f->Rotulo("txtEnderecoCedente").Enabled);
    EXPECT_FALSE(f->Rotulo("txtEnderecoCedente3").Enabled);
    EXPECT_FALSE(f->Possui("txtNomeBanco"));
    EXPECT_EQ(f->Rotulo("lblLocalPagamento3").Caption,
              "Local de Pagamento (Pagável preferencialmente em qualquer agência até o vencimento)");

    // Unregistered 399: never the check digit; the registered one uses the
    // general form.
    TgbTitulo hsbc;
    Preencher(hsbc, "399");
    hsbc.CobrancaRegistrada = 0;
    // Asks for the check digit so that its absence in "123" below comes from the form and not from
    // the setting.
    hsbc.Cedente.ContaBancaria.ImprimirDigitoBoleto = 1;
    f = hsbc.CriarBoleto();
    EXPECT_EQ(f->Modelo(), TModeloBoleto::mbSemRegistro);
    EXPECT_EQ(f->Rotulo("txtNossoNumero3").Caption, "123");
    EXPECT_EQ(f->Rotulo("txtAgenciaCodigoCedente3").Caption, "7654321");
    EXPECT_EQ(f->Rotulo("txtParcela3").Caption, "1");
    EXPECT_EQ(f->Rotulo("txtEspecieMoeda3").Caption, "REAL");
    EXPECT_EQ(f->Rotulo("txtCodigoBaixa3").Caption, "");
    EXPECT_EQ(f->Rotulo("txtNomeCedente3").Caption, "INDÚSTRIA SÃO JOÃO LTDA      CNPJ: 12345678000199");
    EXPECT_EQ(f->Rotulo("txtNomeBanco3").Caption, "HSBC");
    EXPECT_EQ(f->Title, "Cobrança - 456 - HSBC - Sacado: José da Conceição");
    hsbc.CobrancaRegistrada = 1;
    f = hsbc.CriarBoleto();
    EXPECT_EQ(f->Modelo(), TModeloBoleto::mbGeral);
    EXPECT_EQ(f->Rotulo("txtEspecieDocumento3").Caption, "PD");
    // The general form builds its title differently from the unregistered one above: a leading
    // blank, and two blanks instead of a dash before the bank name. The title also reaches the
    // print job and the preview caption, where other tests compare it literally.
    EXPECT_EQ(f->Title, " Cobrança - 456  HSBC - Sacado: José da Conceição");
}

TEST_F(Boleto, ImagesUseTheGeneralForm) {
    TgbTitulo t;
    Preencher(t, "104");
    report::Image inteira = t.ImagemBoleto();
    // A4 at 96 dpi, rounded: 210 / 25.4 * 96 = 793.7 gives 794 and 297 / 25.4 * 96 = 1122.5 gives
    // 1123.
    EXPECT_EQ(inteira.Width(), 794);
    EXPECT_EQ(inteira.Height(), 1123);
    // Two colours only, opaque black and opaque white. ASSERT stops at the first other pixel
    // instead of reporting up to 891,662 of them.
    for (uint32_t px : inteira.Pixels()) ASSERT_TRUE(px == 0xFF000000u || px == 0xFFFFFFFFu) << std::hex << px;
    // The general form, not bank 104's own.
    EXPECT_FALSE(inteira.Pixels() == report::RenderPage(t.CriarBoleto()->Prepare().GetPage(0), 96).Monochrome().Pixels());
    TgbTitulo bradesco;
    Preencher(bradesco, "237");
    // For a bank whose slip already uses the general form, the bitmap must match the page rendered
    // at 96 dpi and reduced to two colours, pixel for pixel.
    EXPECT_TRUE(bradesco.ImagemBoleto().Pixels() ==
                report::RenderPage(bradesco.CriarBoleto()->Prepare().GetPage(0), 96).Monochrome().Pixels());

    report::Image ficha = t.ImagemFichaCompensacao();
    EXPECT_EQ(ficha.Width(), inteira.Width());
    // The compensation slip alone keeps the full page width and is 1123 - 719 = 404 rows high.
    EXPECT_EQ(ficha.Height(), inteira.Height() - 719);
}

TEST_F(Boleto, PrintingGoesToCups) {
    report_test::CupsStandIn cups("Epson\nPDF_Writer\n", "Epson");
    TgbTitulo t;
    Preencher(t, "237");
    t.NumeroDocumento = "457";  // a file name of its own: test programs run side by side
    t.Imprimir();
    EXPECT_EQ(cups.Jobs(), 1);
    std::string args = cups.Args();
    EXPECT_FALSE(Contem(args, "-d\n")) << args;  // the report's own printer
    EXPECT_TRUE(Contem(args, "-t\n Cobrança - 457  BRADESCO S.A. - Sacado: José da Conceição\n")) << args;
    EXPECT_TRUE(Contem(args, "media=A4\n"));
    EXPECT_TRUE(Contem(args, "sides=one-sided\n"));
    // The queue receives the PDF itself: the data starts with the PDF signature.
    EXPECT_EQ(cups.Data().rfind("%PDF-", 0), 0u);

    // "I" from a manual origin prints on the PDF queue; from "A" on the
    // report's printer; "X" prints nothing.
    TLinhas linhas;
    // GerarPDF returns the path of the file it wrote, so each call can be cleaned up on the spot.
    // With the clock fixed, all three calls use the same name.
    fs::remove(t.GerarPDF("I", "M", linhas));
    EXPECT_EQ(cups.Jobs(), 2);
    EXPECT_TRUE(Contem(cups.Args(), "-d\nPDF_Writer\n")) << cups.Args();
    fs::remove(t.GerarPDF("I", "A", linhas));
    EXPECT_EQ(cups.Jobs(), 3);
    EXPECT_FALSE(Contem(cups.Args(), "-d\n"));
    fs::remove(t.GerarPDF("X", "M", linhas));
    EXPECT_EQ(cups.Jobs(), 3);
}

TEST_F(Boleto, PreviewShowsTheWholePage) {
    ui::HeadlessRunner runner;
    int vistas = 0;
    // The handler runs while a preview is open, and its click on the exit button is what lets the
    // call that opened it go on. The cast is unchecked and relies on the form name given here.
    // Both previews below pass through the same checks.
    runner.OnForm("TPreviewForm", [&](ui::Form& form) {
        auto& p = static_cast<report::PreviewForm&>(form);
        EXPECT_EQ(p.Caption(), " Cobrança - 458  Banco Itaú S.A. - Sacado: José da Conceição");
        EXPECT_EQ(p.PageCount(), 1);
        EXPECT_EQ(p.CB_Zoom->ItemIndex(), 1);
        ++vistas;
        ui::Application->UserClick(p.B_Sair);
    }, 2);
    TgbTitulo t;
    Preencher(t, "341");
    t.NumeroDocumento = "458";
    t.Visualizar();
    TLinhas linhas;
    std::string caminho = t.GerarPDF("V", "A", linhas);
    // One preview comes from Visualizar and one from GerarPDF with "V", which shows the page and
    // still writes the file.
    EXPECT_EQ(vistas, 2);
    EXPECT_TRUE(fs::is_regular_file(caminho));
    fs::remove(caminho);
}

TEST(BoletoModuloHsbc, SumsInTheSessionFormat) {
    TgbTitulo t;
    // The comma is the decimal separator on the way in and out: 1,5 + 2 + 3,25 = 6,75. This test
    // does without the fixture because no time is involved.
    EXPECT_EQ(t.ModuloHsbc("1,5", "2", "3,25"), "6,75");
    EXPECT_THROW(t.ModuloHsbc("1.5x", "2", "3"), rtl::EConvertError);
}

// Each layout composes its page with the typed line and the bank's code.
// With KORVA_BOLETO_PNG set to a folder, page 1 of each is saved there as
// PNG for looking at.
TEST_F(Boleto, EachLayoutComposesItsPages) {
    // Null when the variable is not set; in that case nothing is saved and only the checks run.
    const char* pasta = std::getenv("KORVA_BOLETO_PNG");
    struct Caso {
        const char* banco;
        int registrada;
        TModeloBoleto modelo;
        const char* codigo;
    } casos[] = {{"237", 1, TModeloBoleto::mbGeral, "237-2"},
                 {"341", 1, TModeloBoleto::mbGeral, "341-7"},
                 {"104", 1, TModeloBoleto::mb104, "104-0"},
                 {"021", 1, TModeloBoleto::mb021, "021-3"},
                 {"399", 0, TModeloBoleto::mbSemRegistro, "399-9"}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.banco);
        TgbTitulo t;
        Preencher(t, k.banco);
        t.CobrancaRegistrada = k.registrada;
        // The QR data is given to every layout, including those without a place for it, to show
        // that each still composes exactly one page.
        t.EmissaoQrCode.Gerar = 1;
        t.QRCodePix.QrCode = kPix;
        auto f = t.CriarBoleto();
        EXPECT_EQ(f->Modelo(), k.modelo);
        report::Document doc = f->Prepare();
        // Stops before the first page's text is taken, which needs the page to exist.
        ASSERT_EQ(doc.PageCount(), 1u);
        const std::string texto = Textos(doc)[0];
        EXPECT_TRUE(Contem(texto, t.CodigoBarra()->LinhaDigitavel()));
        EXPECT_TRUE(Contem(texto, k.codigo));
        if (pasta) report::SavePagePng(doc.GetPage(0), 110, std::string(pasta) + "/boleto" + k.banco + ".png");
    }
    if (pasta) {
        // The delivery receipt heads the page when asked for.
        TgbTitulo t;
        Preencher(t, "748");
        t.ImprimeComprovanteEntrega = aSim;
        report::SavePagePng(t.CriarBoleto()->Prepare().GetPage(0), 110, std::string(pasta) + "/entrega748.png");
    }
}
