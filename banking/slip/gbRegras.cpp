// Helpers of the rule classes: field fittings, the stub file operations and
// the fixed-width records of the collection files.
#include "banking/slip/gbRegras.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/clock.h"
#include "platform/rtl/encoding.h"
#include "platform/rtl/format.h"

namespace gbCobranca::regras {

int R7(std::string_view x) { return std::stoi(CalcularModulo11(x, 7, true)); }

int W(const TgbTitulo& t) {
    int n = rtl::Length(t.Cedente.CodigoCedente);
    return n > 7 ? n : 7;
}

void UsoBancoSeDefinido(const TgbTitulo& t, std::string& AUsoBanco, int n) {
    const std::string& uso = Conta(t).UsoBanco;
    if (!Vazio(uso)) AUsoBanco = N(uso, n);
}

void FormatarBoletoNossoNumero11(const TgbTitulo& t, const std::string& dv, std::string& ag, std::string& nn,
                                 std::string& cart, std::string& esp, std::string& uso) {
    const TgbCedente& ced = t.Cedente;
    ag = N(Conta(t).CodigoAgencia, 4) + "/" + N(ced.CodigoCedente, W(t)) + "-" + ced.DigitoCodigoCedente;
    nn = N(rtl::Copy(t.NossoNumero, 1, 11), 11) + "-" + dv;
    cart = N(t.Carteira, 3);
    esp = "DM";
    UsoBancoSeDefinido(t, uso);
}

std::string AnoCorrente2() {
    return std::to_string(rtl::YearOf(rtl::GetClock().Now()) % 100 + 100).substr(1);
}

bool TgbRegraSemArquivos::GerarRemessa(TgbCobranca&, TLinhas&) {
    if (!StubsComMensagem()) return false;
    throw rtl::Exception(Formatar("Geração de arquivo remessa não está disponível para o banco %s - %s",
                                  {CodigoMensagem(), NomeMensagem()}));
}

bool TgbRegraSemArquivos::LerRetorno(TgbCobranca&, const TLinhas&) {
    if (!StubsComMensagem()) return false;
    const char* texto = RetornoComTextoRemessa()
                            ? "Processamento de arquivo remessa não está disponível para o banco %s - %s"
                            : "Processamento de arquivo retorno não está disponível para o banco %s - %s";
    throw rtl::Exception(Formatar(texto, {CodigoMensagem(), NomeMensagem()}));
}

// ---------------------------------------------------------------------------

TRegistro& TRegistro::Campo(int posicao, const std::string& valor) {
    if (static_cast<int>(texto_.size()) + 1 != posicao)
        throw std::logic_error("campo na posição " + std::to_string(posicao) +
                               " escrito na posição " + std::to_string(texto_.size() + 1));
    texto_ += valor;
    return *this;
}

std::string TRegistro::Texto() const {
    if (static_cast<int>(texto_.size()) != tamanho_)
        throw std::logic_error("registro de " + std::to_string(texto_.size()) +
                               " posições; esperado " + std::to_string(tamanho_));
    return texto_;
}

std::string Valor(const Currency& v, int n) {
    // Cents, ties to even as the platform's Round does for the bar code.
    long long q = v.scaled / 100, resto = v.scaled % 100;
    if (resto > 50 || (resto == 50 && (q % 2) != 0)) ++q;
    std::string digitos = std::to_string(q);
    if (v.scaled < 0 || static_cast<int>(digitos.size()) > n)
        throw rtl::Exception("O valor " + rtl::FormatCurr("#,##0.00", v) + " não cabe no campo de " +
                             std::to_string(n) + " posições do arquivo");
    return std::string(static_cast<std::size_t>(n) - digitos.size(), '0') + digitos;
}

std::string Inteiro(long long v, int n) {
    std::string digitos = std::to_string(v < 0 ? -v : v);
    if (v < 0 || static_cast<int>(digitos.size()) > n)
        throw rtl::Exception("O número " + std::to_string(v) + " não cabe no campo de " +
                             std::to_string(n) + " posições do arquivo");
    return std::string(static_cast<std::size_t>(n) - digitos.size(), '0') + digitos;
}

namespace {

// The FEBRABAN CNAB 240 limits: a lot's detail sequence (5 digits), a lot's
// and the file's record counts (6 digits), the lot numbers (4 digits, 9999
// being the file trailer's).
constexpr long long kSequenciaLote = 99999;
constexpr long long kRegistrosArquivo = 999999;
constexpr long long kLotes = 9998;

long long TitulosPorLote(int segmentos) { return kSequenciaLote / segmentos; }

long long QuantidadeLotes(long long titulos, int segmentos) {
    const long long porLote = TitulosPorLote(segmentos);
    return (titulos + porLote - 1) / porLote;
}

std::string Milhar(long long n) { return rtl::FormatFloat("#,##0", static_cast<double>(n)); }

}  // namespace

long long RegistrosCnab240(long long titulos, int segmentos) {
    return 2 + 2 * QuantidadeLotes(titulos, segmentos) + titulos * segmentos;
}

std::vector<TLoteCnab240> LotesCnab240(long long titulos, int segmentos) {
    if (RegistrosCnab240(titulos, segmentos) > kRegistrosArquivo ||
        QuantidadeLotes(titulos, segmentos) > kLotes) {
        long long maximo = (kRegistrosArquivo - 2) / segmentos;
        while (RegistrosCnab240(maximo, segmentos) > kRegistrosArquivo) --maximo;
        throw rtl::Exception("A remessa tem " + Milhar(titulos) + " títulos e um arquivo CNAB 240 comporta no máximo " +
                             Milhar(maximo) + " (" + Milhar(kRegistrosArquivo) +
                             " registros). Gere os títulos em mais de uma remessa.");
    }
    std::vector<TLoteCnab240> lotes;
    const long long porLote = TitulosPorLote(segmentos);
    for (long long primeiro = 0; primeiro < titulos; primeiro += porLote) {
        const long long n = std::min(porLote, titulos - primeiro);
        lotes.push_back({static_cast<int>(lotes.size() + 1), static_cast<int>(primeiro), static_cast<int>(n)});
    }
    return lotes;
}

std::string DDMMAA(TDateTime d) { return rtl::FormatDateTime("ddmmyy", d); }
std::string DDMMAAAA(TDateTime d) { return rtl::FormatDateTime("ddmmyyyy", d); }
std::string HHMMSS(TDateTime d) { return rtl::FormatDateTime("hhnnss", d); }

std::string TextoInstrucoes(const TgbTitulo& t) {
    std::string texto;
    for (const std::string& linha : t.Instrucoes) texto += linha + "\r\n";
    return texto;
}

std::string EnderecoSacado(const TgbTitulo& t) {
    const TgbEndereco& e = t.Sacado.Endereco;
    return e.Rua + " " + e.Numero + " " + e.Complemento;
}

std::string Trecho(const std::string& linha, int posicao, int n) {
    std::size_t de = static_cast<std::size_t>(posicao - 1);
    if (de >= linha.size()) return {};
    return linha.substr(de, static_cast<std::size_t>(n));
}

TTipoInscricao InscricaoLida(const std::string& codigo, const char* fisica, const char* juridica) {
    if (codigo == fisica) return tiPessoaFisica;
    if (codigo == juridica) return tiPessoaJuridica;
    return tiOutro;
}

void RetornoVazio() { throw rtl::Exception("O retorno está vazio. Não há dados para processar"); }

TRegistroRetorno::TRegistroRetorno(const std::string& linha, std::size_t tamanho) : linha_(linha) {
    if (linha.size() != tamanho)
        throw rtl::Exception(Formatar("Tamanho de registro diferente de %d bytes. Tamanho = %d bytes",
                                      {std::to_string(tamanho), std::to_string(linha.size())}));
}

std::string TRegistroRetorno::Trecho(int posicao, int n) const {
    // The layouts' positions all lie inside their records; one that does
    // not is a fault of the reader, not of the file.
    if (posicao < 1 || n < 0 || static_cast<std::size_t>(posicao - 1 + n) > linha_.size())
        throw rtl::Exception(Formatar("Campo fora do registro: posição %d, %d bytes",
                                      {std::to_string(posicao), std::to_string(n)}));
    return linha_.substr(static_cast<std::size_t>(posicao - 1), static_cast<std::size_t>(n));
}

std::string TRegistroRetorno::Texto(int posicao, int n) const { return rtl::Cp1252ToUtf8(Trecho(posicao, n)); }

int TRegistroRetorno::Inteiro(int posicao, int n) const { return rtl::StrToInt(rtl::Trim(Trecho(posicao, n))); }

Currency TRegistroRetorno::Valor(int posicao, int n) const {
    std::string t = rtl::Trim(Trecho(posicao, n));
    Currency c;
    c.scaled = rtl::StrToInt64(t) * 100;
    return c;
}

void TRegistroRetorno::Valores400(TgbTitulo& t) const {
    t.ValorDespesaCobranca = Valor(176, 13);
    t.ValorIOF = Valor(215, 13);
    t.ValorAbatimento = Valor(228, 13);
    t.ValorDesconto = Valor(241, 13);
    t.ValorMoraJuros = Valor(267, 13);
    t.ValorOutrosCreditos = Valor(280, 13);
}

void LerDetalhesRetorno400(TgbCobranca& ACobranca, const TLinhas& Retorno, int posicaoNumero,
                           const std::function<void(const TRegistroRetorno&, TgbTitulo&)>& detalhe) {
    const TRegistroRetorno cab(Retorno[0], 400);
    const std::string nomeCedente = rtl::Trim(cab.Texto(47, 30));
    ACobranca.DataArquivo = cab.Data(95, false);
    ACobranca.NumeroArquivo = cab.Inteiro(posicaoNumero, 5);

    TgbTitulo titulo;
    for (std::size_t i = 1; i + 1 < Retorno.size(); ++i) {
        if (Retorno[i].empty() || Retorno[i][0] != '1') continue;
        const TRegistroRetorno d(Retorno[i], 400);
        TgbCedente& ced = titulo.Cedente;
        ced.TipoInscricao = InscricaoLida(d.Trecho(2, 2), "01", "02");
        ced.NumeroCPFCGC = d.Texto(4, 14);
        ced.Nome = nomeCedente;
        ced.ContaBancaria.Banco.SetCodigo(cab.Trecho(77, 3));
        ced.ContaBancaria.CodigoAgencia = d.Texto(18, 4);
        detalhe(d, titulo);
        ACobranca.Titulos().Add(titulo);
    }
}

TDateTime TRegistroRetorno::Data(int posicao, bool anoQuatroDigitos) const {
    std::string t = Trecho(posicao, anoQuatroDigitos ? 8 : 6);
    // Banks write zeros (or blanks) where a title has no such date, such as
    // the credit date of a title not yet paid: that is no date, not an error.
    if (t.find_first_not_of('0') == std::string::npos || rtl::Trim(t).empty()) return 0;
    int dia = rtl::StrToInt(t.substr(0, 2));
    int mes = rtl::StrToInt(t.substr(2, 2));
    int ano = rtl::StrToInt(t.substr(4));
    if (!anoQuatroDigitos) ano += ano > 69 ? 1900 : 2000;
    return rtl::EncodeDate(ano, mes, dia);
}

std::string CodigoBancoTitulo(const TgbTitulo& t) {
    return AjustarCampo(t.Cedente.ContaBancaria.Banco.Codigo(), 3, false, '0');
}

}  // namespace gbCobranca::regras
