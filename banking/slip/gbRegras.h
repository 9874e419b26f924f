// Helpers of the rule classes (not part of the engine's public surface):
// the field fittings every rule writes, the registration of the 34 rule
// classes, and the fixed-width records of the remittance and return files.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "banking/slip/gbCobranca.h"

namespace gbCobranca::regras {

// [X:n]: right-aligned, zero-filled, keeps the last n characters.
inline std::string N(std::string_view x, int n) { return AjustarCampo(x, n, false, '0'); }
// [X:n blank]: right-aligned, blank-filled.
inline std::string NB(std::string_view x, int n) { return AjustarCampo(x, n, false, ' '); }
// [X:n left]: left-aligned, zero-filled on the right.
inline std::string L(std::string_view x, int n) { return AjustarCampo(x, n, true, '0'); }
// [X:n left blank]: left-aligned, blank-filled (alphanumeric file fields).
inline std::string LB(std::string_view x, int n) { return AjustarCampo(x, n, true, ' '); }

// M11 with weights 2..9 as a check digit; R7 the remainder with weights 2..7.
inline std::string M11(std::string_view x) { return CalcularModulo11(x, 9, false); }
inline std::string M10(std::string_view x) { return CalcularModulo10(x); }
int R7(std::string_view x);

// W: 7, or the length of CodigoCedente when longer.
int W(const TgbTitulo& t);

inline const TgbContaBancaria& Conta(const TgbTitulo& t) { return t.Cedente.ContaBancaria; }
inline bool Vazio(const std::string& s) { return rtl::Trim(s).empty(); }
// The UsoBanco text of the "[UsoBanco:7] if set" rule.
void UsoBancoSeDefinido(const TgbTitulo& t, std::string& AUsoBanco, int n = 7);

// Last two digits of the current year.
std::string AnoCorrente2();

// The registration of every rule class; called once by the registry.
void RegistrarBancos();

// A rule class whose file operations are not there: "messages" raise the
// two texts of the bank table, otherwise they return false.
class TgbRegraSemArquivos : public TgbRegraBanco {
public:
    bool GerarRemessa(TgbCobranca& ACobranca, TLinhas& Remessa) override;
    bool LerRetorno(TgbCobranca& ACobranca, const TLinhas& Retorno) override;

protected:
    // True for the banks whose stubs raise; false for those returning false.
    virtual bool StubsComMensagem() const = 0;
    // Code and name in the stub messages (bank 275 names "356").
    virtual std::string CodigoMensagem() const = 0;
    virtual std::string NomeMensagem() { return GetNomeBanco(); }
    // Banks 347 and 604 word their return message as a remittance one.
    virtual bool RetornoComTextoRemessa() const { return false; }
};

// The bank of a rule class whose name and code are data.
struct TDadosBanco {
    const char* Codigo;  // the code of the stub messages; RegistrarTabelada registers "TgbBanco" + Codigo
    const char* Nome;    // as GetNomeBanco gives it
    bool StubsComMensagem;
};

// A rule class built from its bank's data. Banks whose rules are all the
// same share one class and are a line each in their family's table; the
// others give their data from their own constructor.
class TgbRegraTabelada : public TgbRegraSemArquivos {
public:
    explicit TgbRegraTabelada(const TDadosBanco& Dados) : dados_(Dados) {}
    std::string GetNomeBanco() override { return dados_.Nome; }

protected:
    bool StubsComMensagem() const override { return dados_.StubsComMensagem; }
    std::string CodigoMensagem() const override { return dados_.Codigo; }

private:
    TDadosBanco dados_;
};

// Registers class T for the bank of Dados, built from Dados and args.
template <class T, class... Args>
void RegistrarTabelada(const TDadosBanco& Dados, Args... args) {
    RegistrarClasseBanco(std::string("TgbBanco") + Dados.Codigo, [Dados, args...]() -> std::unique_ptr<TgbRegraBanco> {
        return std::make_unique<T>(Dados, args...);
    });
}

// Banks 212, 224, 246, 594, 604, 637, 643 and 707 (gbCob212.cpp): M10 over
// agency, wallet (3) and nosso número (10), and a free field with the
// agreement. The printed texts are those of 212 and 246; the other banks
// of the family derive and print their own.
class TgbRegraAgenciaCarteiraConvenio : public TgbRegraTabelada {
public:
    using TgbRegraTabelada::TgbRegraTabelada;
    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) override;
    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) override;
    void FormatarBoleto(const TgbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                        std::string& esp, std::string& uso) override;
};

// Banks 133, 208, 274, 329 and 457 (gbCob133.cpp): wallet (2) and nosso
// número (11) in the printed texts. The check digit and free field are the
// family's own (R7 with the P rule; agency, wallet, nosso número, account
// and "0") unless the row gives others (bank 208 takes those of 237).
class TgbRegraCarteiraNossoNumero : public TgbRegraTabelada {
public:
    using TRegra = std::string (*)(const TgbTitulo&);
    static std::string Digito(const TgbTitulo& t);
    static std::string CampoLivre(const TgbTitulo& t);

    explicit TgbRegraCarteiraNossoNumero(const TDadosBanco& Dados, TRegra ADigito = Digito,
                                         TRegra ACampoLivre = CampoLivre)
        : TgbRegraTabelada(Dados), digito_(ADigito), campoLivre_(ACampoLivre) {}
    std::string CalcularDigitoNossoNumero(const TgbTitulo& t) override { return digito_(t); }
    std::string GetCampoLivreCodigoBarra(const TgbTitulo& t) override { return campoLivre_(t); }
    void FormatarBoleto(const TgbTitulo& t, std::string& ag, std::string& nn, std::string& cart,
                        std::string& esp, std::string& uso) override;

private:
    TRegra digito_;
    TRegra campoLivre_;
};

// The registration of the banks of those two families' tables.
void RegistrarBancosAgenciaCarteiraConvenio();
void RegistrarBancosCarteiraNossoNumero();

// ---------------------------------------------------------------------------
// Fixed-width records.

// A record built field by field in position order; each field states its
// first position so a layout slip shows at once instead of shifting bytes.
class TRegistro {
public:
    explicit TRegistro(int tamanho) : tamanho_(tamanho) { texto_.reserve(tamanho); }
    TRegistro& Campo(int posicao, const std::string& valor);
    TRegistro& Brancos(int posicao, int n) { return Campo(posicao, std::string(n, ' ')); }
    TRegistro& Zeros(int posicao, int n) { return Campo(posicao, std::string(n, '0')); }
    // The finished line; raises when it is not exactly of its size.
    std::string Texto() const;

private:
    int tamanho_;
    std::string texto_;
};

// Numeric field: right-aligned, zero-filled.
inline std::string Num(std::string_view x, int n) { return N(x, n); }
// Alphanumeric field: left-aligned, blank-filled.
inline std::string Alfa(std::string_view x, int n) { return LB(x, n); }
// Amount in cents, zero-filled; raises when it does not fit or is negative.
std::string Valor(const Currency& v, int n);
// Numeric field of an integer; raises when it does not fit.
std::string Inteiro(long long v, int n);
// "ddmmyy", "ddmmyyyy", "hhmmss".
std::string DDMMAA(TDateTime d);
std::string DDMMAAAA(TDateTime d);
std::string HHMMSS(TDateTime d);
// The instruction lines joined as one text (each line followed by CR LF).
std::string TextoInstrucoes(const TgbTitulo& t);
// Payer address of the files: street, number and complement.
std::string EnderecoSacado(const TgbTitulo& t);

// ---------------------------------------------------------------------------
// CNAB 240 lots.

// One lot of a CNAB 240 remittance: its number (positions 4-7 of each of its
// records) and the titles it carries.
struct TLoteCnab240 {
    int Numero;
    int Primeiro;  // index of its first title
    int Titulos;
};

// The lots a CNAB 240 remittance of `titulos` titles, each written as
// `segmentos` detail records, is split into, as the FEBRABAN layout counts
// them: each lot numbers its detail records from 1 in five digits (9-13) and
// counts its records, header and trailer included, in six (18-23 of its
// trailer); lots are numbered in four digits (9999 is the file trailer's);
// the file trailer counts the file's lots and records in six digits each.
// Lots are filled to the most the detail numbering holds. Raises, before a
// line is written, when the file cannot hold that many titles.
std::vector<TLoteCnab240> LotesCnab240(long long titulos, int segmentos);
// The records of such a file: the file's header and trailer, each lot's
// header and trailer and the titles' detail records.
long long RegistrosCnab240(long long titulos, int segmentos);

// The first n bytes from a 1-based position, shorter (or empty) where the
// line ends first: for telling what kind of line a return holds.
std::string Trecho(const std::string& linha, int posicao, int n);

// The kind of registration a return's code tells: `fisica` and `juridica`
// are the bank's codes for a person and a company, any other is "other".
TTipoInscricao InscricaoLida(const std::string& codigo, const char* fisica, const char* juridica);

// A return without a line: refused before any is read.
[[noreturn]] void RetornoVazio();

// One record of a return file, read at the size of its layout (240 or 400
// bytes): a line of any other size is refused with "Tamanho de registro
// diferente de %d bytes. Tamanho = %d bytes" before a field is taken, so
// no field can run past the end of a line cut short.
class TRegistroRetorno {
public:
    TRegistroRetorno(const std::string& linha, std::size_t tamanho);

    // 1-based slice of the record's bytes.
    std::string Trecho(int posicao, int n) const;
    // A text field, converted from the bank's 8-bit encoding.
    std::string Texto(int posicao, int n) const;
    // An integer field; rtl::EConvertError when it is not a number.
    int Inteiro(int posicao, int n) const;
    // An amount in cents; rtl::EConvertError when it is not a number.
    Currency Valor(int posicao, int n) const;
    // "ddmmyy" (two-digit years above 69 are 19xx) or "ddmmyyyy"; a field
    // of zeros or blanks is no date (0); anything else that is not a date raises.
    TDateTime Data(int posicao, bool anoQuatroDigitos) const;
    // The amounts a CNAB 400 return detail holds at the same places for
    // every bank: expenses, IOF, rebate, discount, interest and other credits.
    void Valores400(TgbTitulo& t) const;

private:
    const std::string& linha_;
};

// The body of a CNAB 400 return whose header was checked: the file's date
// and number (five digits at `posicaoNumero`, where the bank keeps it), then
// a title per detail record (first byte "1"; the last line, the trailer, is
// not one). Each title gets the payee as every bank writes it (registration,
// the header's name, the header's bank, the agency), the rest from `detalhe`,
// and is added to the collection. One title is filled throughout, so a field
// a record leaves alone keeps the previous record's value.
void LerDetalhesRetorno400(TgbCobranca& ACobranca, const TLinhas& Retorno, int posicaoNumero,
                           const std::function<void(const TRegistroRetorno&, TgbTitulo&)>& detalhe);

// The bank code of a title's account fitted to three digits.
std::string CodigoBancoTitulo(const TgbTitulo& t);

}  // namespace gbCobranca::regras

// ---------------------------------------------------------------------------
// Rules shared by several banks (defined in the unit of the first of them).

namespace gbCobranca::regras {

// Banks 237 and 208 (gbCob237.cpp).
std::string Digito237(const TgbTitulo& t);
std::string CampoLivre237(const TgbTitulo& t);
// The printed texts of banks 329 and 594 (gbRegras.cpp): payee code of
// width W, nosso número of 11 and wallet of 3 digits.
void FormatarBoletoNossoNumero11(const TgbTitulo& t, const std::string& dv, std::string& ag, std::string& nn,
                                 std::string& cart, std::string& esp, std::string& uso);
// Banks 275 and 356 (gbCob275.cpp).
std::string Digito275(const TgbTitulo& t);

}  // namespace gbCobranca::regras

// Defines the registration function of one rule class.
#define GB_REGISTRAR_BANCO(codigo)                                                         \
    namespace gbCobranca::regras {                                                       \
    void RegistrarBanco##codigo() {                                                      \
        RegistrarClasseBanco("TgbBanco" #codigo, []() -> std::unique_ptr<TgbRegraBanco> { \
            return std::make_unique<TgbBanco##codigo>();                                 \
        });                                                                              \
    }                                                                                    \
    }

namespace gbCobranca::regras {

// The CNAB 400 remittance and return of banks 341 and 653 (gbCob341.cpp):
// one layout, told apart by the bank number and name they check and report.
class TgbRegraCnab400Itau : public TgbRegraBanco {
public:
    bool GerarRemessa(TgbCobranca& ACobranca, TLinhas& Remessa) override;
    bool LerRetorno(TgbCobranca& ACobranca, const TLinhas& Retorno) override;

protected:
    virtual std::string NumeroBanco() const = 0;
};

}  // namespace gbCobranca::regras
