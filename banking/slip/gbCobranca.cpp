// The slip engine's classes, field routines, bar code and rule registry.
// The collection and its report are in gbColecao.cpp.
#include "banking/slip/gbCobranca.h"

#include <map>
#include <type_traits>
#include <mutex>

#include "banking/slip/gbRegras.h"
#include "platform/report/barcode.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"

namespace gbCobranca {

// The bodies live here and not in the header, so a size links only if it is instantiated below. N
// counts characters, not bytes, because Length and Copy measure UTF-8 text by character: a TEstado
// given "SPX" keeps "SP", and an accented letter is not split.
template <std::size_t N>
void TShortString<N>::assign(const std::string& s) {
    value_ = rtl::Length(s) > static_cast<int>(N) ? rtl::Copy(s, 1, static_cast<int>(N)) : s;
}
// Sizes 2 and 8 serve TEstado and TCEP. A TShortString of another size needs its own line here, or
// the link fails.
template class TShortString<2>;
template class TShortString<8>;

// ---------------------------------------------------------------------------
// Field routines.

static bool LetraOuDigito(char32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Yields exactly one ASCII byte per character, which lets the caller count lengths before
// converting. Only capital accented letters are listed, since the caller upper-cases first: 0xC3
// (Ã) gives "A", 0xC7 (Ç) gives "C". Whatever matches no range, "?" and control characters
// included, becomes a blank, so a column never shifts.
static char LetraSimples(char32_t c) {
    if (c >= 0x20 && c <= 0x7E && c != '?') return static_cast<char>(c);
    if (c >= 0xC0 && c <= 0xC4) return 'A';
    if (c == 0xC7) return 'C';
    if (c >= 0xC8 && c <= 0xCB) return 'E';
    if (c >= 0xCC && c <= 0xCF) return 'I';
    if (c == 0xD1) return 'N';
    if (c >= 0xD2 && c <= 0xD6) return 'O';
    if (c >= 0xD9 && c <= 0xDC) return 'U';
    return ' ';
}

// Works on any sequence of character codes. It finds the trimmed range [a, b), narrows it to [de,
// ate) when it is too long, and converts while copying. With Tamanho 3 and right alignment,
// "12345" gives "345" and "7" filled with "0" gives "007"; with left alignment "12345" gives
// "123". Empty text gives fill characters only.
template <class Seq>
static std::string AjustarSequencia(const Seq& cps, int Tamanho, bool AlinharEsquerda, char fill) {
    // Trim (blanks and control characters) before the replacement, so line
    // breaks at the ends go and inner ones become blanks.
    std::size_t a = 0, b = cps.size();
    // Goes through the unsigned type first: a signed element above 0x7F would otherwise widen to a
    // huge code and miss the accented ranges in LetraSimples.
    auto codigo = [&](std::size_t i) -> char32_t { return static_cast<char32_t>(static_cast<std::make_unsigned_t<typename Seq::value_type>>(cps[i])); };
    while (a < b && codigo(a) <= ' ') ++a;
    while (b > a && codigo(b - 1) <= ' ') --b;
    int len = static_cast<int>(b - a);
    int falta = Tamanho > len ? Tamanho - len : 0;
    std::size_t de = a, ate = b;
    if (AlinharEsquerda) {
        if (len > Tamanho) ate = a + static_cast<std::size_t>(Tamanho);
    } else if (len > Tamanho) {
        de = b - static_cast<std::size_t>(Tamanho);
    }
    std::string out;
    out.reserve(static_cast<std::size_t>(Tamanho));
    if (!AlinharEsquerda) out.append(static_cast<std::size_t>(falta), fill);
    // Each code adds one byte and the fill supplies falta more, so the result has Tamanho bytes
    // whatever the input was. Fixed-column records and the bar code rely on this.
    for (std::size_t i = de; i < ate; ++i) out += LetraSimples(rtl::UpperChar(codigo(i)));
    if (AlinharEsquerda) out.append(static_cast<std::size_t>(falta), fill);
    return out;
}

std::string AjustarCampo(std::string_view Texto, int Tamanho, bool AlinharEsquerda,
                         char Preenchimento) {
    // A negative width counts as zero and returns an empty string; unchecked, it would turn into a
    // huge size in the casts of AjustarSequencia.
    if (Tamanho < 0) Tamanho = 0;
    // Only a letter or digit can serve as fill, anything else means a blank. The fill does not
    // pass through LetraSimples, so it is upper-cased here to match the rest of the field.
    char fill = LetraOuDigito(static_cast<unsigned char>(Preenchimento)) ? Preenchimento : ' ';
    if (fill >= 'a' && fill <= 'z') fill = static_cast<char>(fill - 32);
    return AjustarSequencia(rtl::Utf8DecodeLatin1(Texto), Tamanho, AlinharEsquerda, fill);
}

// The number comes back unpadded and unchecked. 2025-02-21 gives 9999, 2025-02-22 gives 1000 and
// 2025-03-01 gives 1007. Dates before 1997-10-07 give a negative number and dates from 2049-10-14
// on give five digits; CodigoBarra refuses both. The casts drop any time of day.
std::string CalcularFatorVencimento(TDateTime DataVencimento) {
    static const TDateTime reinicio = rtl::EncodeDate(2025, 2, 22);
    static const TDateTime base = rtl::EncodeDate(1997, 10, 7);
    long long fator = DataVencimento >= reinicio
                          ? static_cast<long long>(DataVencimento - reinicio) + 1000
                          : static_cast<long long>(DataVencimento - base);
    return std::to_string(fator);
}

// Parses the mask into a list of places and literals, then pours the text into the places.
// "00000-000" with "01310100" gives "01310-100". All place characters are equal: nothing checks
// that a "0" receives a digit, and ">" and "<" are dropped without changing case.
std::string AplicarMascara(std::string_view Mascara, std::string_view Texto) {
    struct Item {
        bool lugar;
        char32_t literal;
    };
    std::vector<Item> itens;
    bool daDireita = false;
    char32_t branco = ' ';
    auto m = rtl::Utf8DecodeLatin1(Mascara);
    std::size_t i = 0;
    // "!" has this meaning only as the first character; further on it is an ordinary literal.
    if (i < m.size() && m[i] == '!') {
        daDireita = true;
        ++i;
    }
    for (; i < m.size(); ++i) {
        char32_t c = m[i];
        // A backslash makes the next character a literal even if it would be a place, such as
        // "\0". A backslash at the very end has nothing to escape and is kept as a literal itself.
        if (c == '\\' && i + 1 < m.size()) {
            itens.push_back({false, m[++i]});
        } else if (c == ';') {
            // ";save-literals;blank-character" closes the mask.
            std::size_t j = i + 1;
            while (j < m.size() && m[j] != ';') ++j;
            // The save-literals part is skipped unread. "000;0;_" sets the blank to "_", while a
            // mask without the second semicolon keeps the space.
            if (j + 1 < m.size()) branco = m[j + 1];
            break;
        } else if (c == '>' || c == '<') {
            continue;
        } else if (c == '0' || c == '9' || c == '#' || c == 'L' || c == 'l' || c == 'A' ||
                   c == 'a' || c == 'C' || c == 'c') {
            itens.push_back({true, 0});
        } else {
            itens.push_back({false, c});
        }
    }
    auto t = rtl::Utf8DecodeLatin1(Texto);
    std::vector<char32_t> out;
    if (!daDireita) {
        std::size_t k = 0;
        // Places beyond the end of the text receive the blank character and literals are written
        // regardless, so a short text still shows the whole mask. Text left over is appended after
        // it.
        for (const Item& it : itens) out.push_back(it.lugar ? (k < t.size() ? t[k++] : branco) : it.literal);
        for (; k < t.size(); ++k) out.push_back(t[k]);
    } else {
        std::size_t k = t.size();
        std::vector<char32_t> rev;
        // Walks mask and text backwards and collects the result reversed. "!000.000" with "12345"
        // takes 5, 4, 3, the dot, 2, 1 and then a blank, giving " 12.345".
        for (auto it = itens.rbegin(); it != itens.rend(); ++it)
            rev.push_back(it->lugar ? (k > 0 ? t[--k] : branco) : it->literal);
        // After the walk, k is the number of leading characters that found no place. They go in
        // front of the masked part, so nothing of a long text is lost.
        out.assign(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(k));
        out.insert(out.end(), rev.rbegin(), rev.rend());
    }
    std::string s;
    for (char32_t c : out) rtl::AppendUtf8(s, c);
    return s;
}

// Skips everything before the first match, not just zeros: "00120" gives "120", "0-5" gives "-5"
// and "00A12" gives "12".
std::string RetirarZerosEsquerda(std::string_view Texto) {
    for (std::size_t i = 0; i < Texto.size(); ++i)
        if (Texto[i] == '-' || (Texto[i] >= '1' && Texto[i] <= '9')) return std::string(Texto.substr(i));
    return {};
}

// Arguments are taken in order and are already text, so "%d" converts nothing. A placeholder
// without an argument disappears, and surplus arguments are ignored. Inserted text is not scanned
// again, so a "%s" inside an argument stays as it is.
std::string Formatar(std::string_view Formato, const std::vector<std::string>& Args) {
    std::string out;
    std::size_t arg = 0;
    for (std::size_t i = 0; i < Formato.size(); ++i) {
        if (Formato[i] == '%' && i + 1 < Formato.size() &&
            (Formato[i + 1] == 's' || Formato[i + 1] == 'd')) {
            if (arg < Args.size()) out += Args[arg++];
            ++i;
        } else {
            out += Formato[i];
        }
    }
    return out;
}

// ---------------------------------------------------------------------------
// Registry of rule classes.

namespace {
// The mutex guards the map; each function that touches classes takes it first.
struct Registro {
    std::mutex mutex;
    std::map<std::string, TFabricaRegraBanco> classes;
};
// Created on first use, so a registration made while another source file's static objects are
// being built still finds a constructed map.
Registro& RegistroClasses() {
    static Registro r;
    return r;
}
// Marks the thread that is inside RegistrarBancos. A RegistrarClasseBanco call made from there
// must not enter GarantirBancos again, because call_once waiting on its own flag would never
// return. It is per thread so that other threads still wait for the built-in banks to be complete.
thread_local bool registrandoBancos = false;
void GarantirBancos() {
    static std::once_flag once;
    std::call_once(once, [] {
        registrandoBancos = true;
        regras::RegistrarBancos();
        registrandoBancos = false;
    });
}
}  // namespace

void RegistrarClasseBanco(const std::string& NomeClasse, TFabricaRegraBanco Fabrica) {
    // The banks of this engine go in first, so that a later registration of
    // the same name (a test's or a customer's class) is the one that stays.
    if (!registrandoBancos) GarantirBancos();
    Registro& r = RegistroClasses();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.classes[NomeClasse] = Fabrica;
}

std::unique_ptr<TgbRegraBanco> CriarClasseBanco(const std::string& NomeClasse) {
    // Lookups also trigger the registration, so no start-up call is needed before the first slip
    // is used.
    GarantirBancos();
    Registro& r = RegistroClasses();
    TFabricaRegraBanco fabrica = nullptr;
    {
        // The factory is copied under the lock and called after it is released. A factory can
        // therefore use the registry itself without blocking on the mutex, and a replacement made
        // meanwhile does not disturb this call.
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.classes.find(NomeClasse);
        if (it != r.classes.end()) fabrica = it->second;
    }
    return fabrica ? fabrica() : nullptr;
}

// The map orders its keys, which gives the codes in text order. Classes whose name lacks the
// eight-character prefix "TgbBanco" are left out, though CriarClasseBanco can still create them.
std::vector<std::string> CodigosBancosRegistrados() {
    GarantirBancos();
    Registro& r = RegistroClasses();
    std::lock_guard<std::mutex> lock(r.mutex);
    std::vector<std::string> out;
    for (const auto& [nome, f] : r.classes)
        if (nome.rfind("TgbBanco", 0) == 0) out.push_back(nome.substr(8));
    return out;
}

// "1" looks up "TgbBanco001" and a longer value keeps its last three characters. An empty code
// looks up "TgbBanco000".
std::unique_ptr<TgbRegraBanco> CriarRegraBanco(std::string_view CodigoBanco) {
    return CriarClasseBanco("TgbBanco" + AjustarCampo(CodigoBanco, 3, false, '0'));
}

// Names are compared exactly, case included. Callers in this file ask here before they invoke an
// operation, so a rule class can withdraw one by overriding this method, and the caller then
// raises or returns false.
bool TgbRegraBanco::Publica(std::string_view Operacao) const {
    return Operacao == "GetNomeBanco" || Operacao == "CalcularDigitoNossoNumero" ||
           Operacao == "GetCampoLivreCodigoBarra" || Operacao == "FormatarBoleto" ||
           Operacao == "GerarRemessa" || Operacao == "LerRetorno";
}

namespace {
// The rule class of a slip's bank with the bank number its messages and its
// bar code use: accounts of bank 229 are shown as 237 while the class is
// looked up under their own code.
struct RegraTitulo {
    std::unique_ptr<TgbRegraBanco> regra;
    std::string numero;
};
// Either returns a rule that is present and publishes the operation, or raises with the matching
// message, whose "%s" receives the bank number. Callers can use regra without testing it.
RegraTitulo RegraDoTitulo(const TgbTitulo& t, const char* semClasse, const char* semOperacao,
                          std::string_view operacao) {
    std::string codigo = AjustarCampo(t.Cedente.ContaBancaria.Banco.Codigo(), 3, false, '0');
    RegraTitulo r{CriarRegraBanco(codigo), codigo == "229" ? "237" : codigo};
    if (!r.regra) throw rtl::Exception(Formatar(semClasse, {r.numero}));
    if (!r.regra->Publica(operacao)) throw rtl::Exception(Formatar(semOperacao, {r.numero}));
    return r;
}
}  // namespace

// ---------------------------------------------------------------------------
// Parties, account and bank.

void TgbEndereco::Assign(const TgbEndereco& s) {
    Rua = s.Rua;
    Numero = s.Numero;
    Complemento = s.Complemento;
    Bairro = s.Bairro;
    Cidade = s.Cidade;
    EMail = s.EMail;
    Estado = s.Estado;
    CEP = s.CEP;
}

// A value longer than three characters keeps its last three, so "0237" stores "237" and "1" stores
// "001".
void TgbBanco::SetCodigo(std::string_view Valor) {
    std::string codigo = AjustarCampo(Valor, 3, false, '0');
    if (codigo == "000") codigo.clear();
    if (codigo != fCodigo) fCodigo = codigo;
}

std::string TgbBanco::Digito() const {
    // An unset bank has no check digit; the modulus is not run on an empty code.
    if (fCodigo.empty()) return {};
    return CalcularModulo11(fCodigo, 9, false);
}

std::string TgbBanco::Nome() const {
    // An unset code becomes "000" here, so the lookup and the message have a three-digit number to
    // work with. The message shows the bank's own code, without the 229 to 237 change of
    // RegraDoTitulo.
    std::string codigo = AjustarCampo(fCodigo, 3, false, '0');
    auto regra = CriarRegraBanco(codigo);
    if (!regra) throw rtl::Exception(Formatar("O banco %s não está disponível", {codigo}));
    if (!regra->Publica("GetNomeBanco"))
        throw rtl::Exception(Formatar("O nome do banco %s não está disponível", {codigo}));
    return regra->GetNomeBanco();
}

void TgbBanco::Assign(const TgbBanco& s) { SetCodigo(s.Codigo()); }

// Leaves some fields of the target as they were: the correspondent bank, branch and account
// fields, CIP, BoletoResponsabilidade, ImprimirDigitoBoleto and NossoNumeroRegraPadrao. A field
// added to the class is copied only if it is added here too.
void TgbContaBancaria::Assign(const TgbContaBancaria& s) {
    Banco.Assign(s.Banco);
    CodigoAgencia = s.CodigoAgencia;
    DigitoAgencia = s.DigitoAgencia;
    PostoAgencia = s.PostoAgencia;
    NumeroConta = s.NumeroConta;
    DigitoConta = s.DigitoConta;
    NomeCliente = s.NomeCliente;
    TipoConta = s.TipoConta;
    UsoBanco = s.UsoBanco;
    TipoContrato = s.TipoContrato;
    NumeroContrato = s.NumeroContrato;
    DigitoContrato = s.DigitoContrato;
}

// Not virtual: called through a TgbPessoa reference to a TgbCedente, it copies the person's part
// and none of the payee's own fields.
void TgbPessoa::Assign(const TgbPessoa& s) {
    TipoInscricao = s.TipoInscricao;
    NumeroCPFCGC = s.NumeroCPFCGC;
    Nome = s.Nome;
    EnderecoCedente = s.EnderecoCedente;
    RazaoSocial = s.RazaoSocial;
    Endereco.Assign(s.Endereco);
    ContaBancaria.Assign(s.ContaBancaria);
}

// IdentificacaoEmpresa and CodigoEmpresaBanco are not copied and keep the target's values.
void TgbCedente::Assign(const TgbCedente& s) {
    TgbPessoa::Assign(s);
    CodigoConvenio = s.CodigoConvenio;
    CodigoCedente = s.CodigoCedente;
    DigitoCodigoCedente = s.DigitoCodigoCedente;
    LinhaDigitavelRecibPagador = s.LinhaDigitavelRecibPagador;
    Cedente7posicoes = s.Cedente7posicoes;
}

// ---------------------------------------------------------------------------
// The slip.

TgbTitulo::TgbTitulo(ui::Component* AOwner) : ui::Component(AOwner) {}

// DataJuliana, ChaveASBACE, EmissaoQrCode, QRCodePix and TipoImpressaoBoleto stay as they were in
// the target, and so does its component owner. The fields that the nested Assign calls leave out
// stay as well. TgbTituloList::Add copies through here, so its new items hold the default values
// in those fields.
void TgbTitulo::Assign(const TgbTitulo& s) {
    if (&s == this) return;
    OcorrenciaOriginal = s.OcorrenciaOriginal;
    TipoOcorrencia = s.TipoOcorrencia;
    MotivoRejeicaoComando = s.MotivoRejeicaoComando;
    Cedente.Assign(s.Cedente);
    Sacado.Assign(s.Sacado);
    SacadoAvalista.Assign(s.SacadoAvalista);
    LocalPagamento = s.LocalPagamento;
    SeuNumero = s.SeuNumero;
    NossoNumero = s.NossoNumero;
    NumeroDocumento = s.NumeroDocumento;
    Carteira = s.Carteira;
    AceiteDocumento = s.AceiteDocumento;
    ImprimeComprovanteEntrega = s.ImprimeComprovanteEntrega;
    ImprimeFichaRegistro = s.ImprimeFichaRegistro;
    EspecieDocumento = s.EspecieDocumento;
    DataProcessamento = s.DataProcessamento;
    DataDocumento = s.DataDocumento;
    DataVencimento = s.DataVencimento;
    DataOcorrencia = s.DataOcorrencia;
    DataCredito = s.DataCredito;
    DataAbatimento = s.DataAbatimento;
    DataDesconto = s.DataDesconto;
    DataMoraJuros = s.DataMoraJuros;
    DataProtesto = s.DataProtesto;
    DataBaixa = s.DataBaixa;
    ValorDocumento = s.ValorDocumento;
    ValorDespesaCobranca = s.ValorDespesaCobranca;
    ValorAbatimento = s.ValorAbatimento;
    ValorDesconto = s.ValorDesconto;
    ValorMoraJuros = s.ValorMoraJuros;
    ValorIOF = s.ValorIOF;
    ValorOutrasDespesas = s.ValorOutrasDespesas;
    ValorOutrosCreditos = s.ValorOutrosCreditos;
    Instrucoes = s.Instrucoes;
    EmissaoBoleto = s.EmissaoBoleto;
    DescontoAbatimento = s.DescontoAbatimento;
    ValorCobrado = s.ValorCobrado;
    Parcela = s.Parcela;
    TipoIdentificadorBoleto = s.TipoIdentificadorBoleto;
    CobrancaRegistrada = s.CobrancaRegistrada;
    GeraObsevacaoPadraoVariaveis = s.GeraObsevacaoPadraoVariaveis;
}

std::string TgbTitulo::CalcularDigitoNossoNumero() const {
    RegraTitulo r = RegraDoTitulo(
        *this, "Os boletos para o banco %s não estão disponíveis",
        "O cálculo do dígito do nosso número para o banco %s não está disponível",
        "CalcularDigitoNossoNumero");
    return r.regra->CalcularDigitoNossoNumero(*this);
}

// Cents of an amount, ties to even as the platform's Round.
static long long Centavos(const Currency& v) {
    // The stored value counts ten-thousandths, so dividing by 100 leaves cents and a remainder.
    // 1.0050 is 10050: q is 100, even, and the tie stays at 100. 1.0150 is 10150: q is 101, odd,
    // and goes to 102. Division truncates toward zero, so a negative amount steps down instead:
    // -1.0150 gives -102.
    long long q = v.scaled / 100, resto = v.scaled % 100;
    if (resto < 0) {
        resto = -resto;
        if (resto > 50 || (resto == 50 && (q % 2) != 0)) --q;
    } else if (resto > 50 || (resto == 50 && (q % 2) != 0)) {
        ++q;
    }
    return q;
}

std::unique_ptr<TgbCobCodBar> TgbTitulo::CodigoBarra() {
    RegraTitulo r = RegraDoTitulo(
        *this, "Os boletos para o banco %s não estão disponíveis",
        "A geração de código de barras para títulos do banco %s não está disponível",
        "GetCampoLivreCodigoBarra");
    // The bar code carries a four-digit factor and a ten-digit amount; what
    // does not fit would give a code that no bank reads back, so it is refused.
    std::string fator = CalcularFatorVencimento(DataVencimento);
    long long nFator = std::stoll(fator);
    // Must come before the fitting to four characters below, which would keep the last four of a
    // longer factor and encode another date without a sign of it.
    if (nFator < 0 || nFator > 9999)
        throw rtl::Exception("A data de vencimento " + rtl::DateToStr(DataVencimento) +
                             " não pode ser representada no código de barras");
    long long centavos = Centavos(ValorDocumento);
    // The upper limit is 99,999,999.99, the largest amount ten digits of cents can hold.
    if (centavos < 0 || centavos > 9999999999LL)
        throw rtl::Exception("O valor " + rtl::FormatCurr("#,##0.00", ValorDocumento) +
                             " não pode ser representado no código de barras");
    std::string campoLivre = r.regra->GetCampoLivreCodigoBarra(*this);
    // Some rules copy a field without a check digit over it (a payee code,
    // an agreement): a letter there would go into the bars unnoticed.
    if (campoLivre.size() != 25 || campoLivre.find_first_not_of("0123456789") != std::string::npos)
        throw rtl::Exception("O campo livre do código de barras do banco " + r.numero +
                             " deve ter 25 dígitos: \"" + campoLivre + "\"");
    // Builds 43 digits: bank 3, the "9", factor 4, amount 10 and free field 25. For bank 237, due
    // 2025-03-01, amount 150.00, it starts "2379" "1007" "0000015000". The general check digit is
    // still missing because it is computed over these 43.
    std::string codigo = r.numero + "9" + AjustarCampo(fator, 4, false, '0') +
                         AjustarCampo(std::to_string(centavos), 10, false, '0') + campoLivre;
    // Reached only after all the checks above, so a refused slip keeps the ChaveASBACE it had
    // before the call.
    if (AjustarCampo(Cedente.ContaBancaria.Banco.Codigo(), 3, false, '0') == "021")
        ChaveASBACE = campoLivre;
    else
        ChaveASBACE.clear();
    std::string dv = CalcularModulo11(codigo, 9, false);
    // The general digit is never "0" in the code. CodigoBarraDaLinhaDigitavel applies the same
    // substitution, so the two must change together or valid lines would be rejected.
    if (dv == "0") dv = "1";
    auto cb = std::make_unique<TgbCobCodBar>();
    // The check digit becomes the fifth of the 44 digits, between the "9" and the factor.
    cb->Codigo = codigo.substr(0, 4) + dv + codigo.substr(4);
    return cb;
}

bool FormatarBoleto(const TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente,
                    std::string& ANossoNumero, std::string& ACarteira,
                    std::string& AEspecieDocumento, std::string& AUsoBanco) {
    auto regra = CriarRegraBanco(ATitulo.Cedente.ContaBancaria.Banco.Codigo());
    // Unlike the slip's own methods, this one does not raise for a bank without rules: it returns
    // false before touching the caller's texts.
    if (!regra || !regra->Publica("FormatarBoleto")) return false;
    regra->FormatarBoleto(ATitulo, AAgenciaCodigoCedente, ANossoNumero, ACarteira,
                          AEspecieDocumento, AUsoBanco);
    return true;
}

// ---------------------------------------------------------------------------
// Bar code, typed line and bars.

std::string TgbCobCodBar::LinhaDigitavel() const {
    // Positions count from 1, as in rtl::Copy. The method expects a full 44-digit Codigo and does
    // not check it.
    auto p = [this](int pos, int n) { return rtl::Copy(Codigo, pos, n); };
    // Fields 1 to 3 carry the bank and "9" plus the free field (positions 20 to 44), each closed
    // by its own modulo 10 digit. The general digit (position 5) and the factor with the amount (6
    // to 19) follow without one. The lengths are 10, 11, 11, 1 and 14, 47 digits in all.
    std::string c1 = p(1, 4) + p(20, 5);
    c1 += CalcularModulo10(c1);
    std::string c2 = p(25, 10);
    c2 += CalcularModulo10(c2);
    std::string c3 = p(35, 10);
    c3 += CalcularModulo10(c3);
    return c1.substr(0, 5) + "." + c1.substr(5) + " " + c2.substr(0, 5) + "." + c2.substr(5) +
           " " + c3.substr(0, 5) + "." + c3.substr(5) + " " + p(5, 1) + " " + p(6, 14);
}

std::string TgbCobCodBar::MontarBarras() const {
    if (!rtl::IsDigits(Codigo)) return "Erro";
    // Interleaved 2 of 5 encodes digits in pairs, so an odd count gets a leading zero. A 44-digit
    // code passes unchanged.
    std::string digitos = Codigo.size() % 2 ? "0" + Codigo : Codigo;
    return report::ItfElements(digitos);
}

report::Image TgbCobCodBar::Imagem() const {
    std::string padrao = MontarBarras();
    // "Erro" is a marker and not a bar pattern, so it must be caught before the rasterizer gets
    // it.
    if (padrao == "Erro") return report::Image();
    return report::RasterizeElements(padrao, 1, 3, 50);
}

// The inverse of LinhaDigitavel: verifies the three field digits, puts the pieces back in bar code
// order and then verifies the general digit over the result.
std::string CodigoBarraDaLinhaDigitavel(std::string_view LinhaDigitavel) {
    const std::string d = rtl::OnlyDigits(std::string(LinhaDigitavel));
    if (d.size() != 47)
        throw rtl::Exception("A linha digitável deve ter 47 dígitos; a informada tem " +
                             std::to_string(d.size()));
    const struct {
        int inicio, tamanho;
        const char* nome;
    } campos[] = {{0, 9, "1"}, {10, 10, "2"}, {21, 10, "3"}};
    // Each entry gives the zero-based start and length without the check digit, which sits right
    // after: field 1 is digits 0 to 8 with its check at 9, field 2 is 10 to 19 with 20, field 3 is
    // 21 to 30 with 31.
    for (const auto& c : campos) {
        std::string campo = d.substr(static_cast<std::size_t>(c.inicio), static_cast<std::size_t>(c.tamanho));
        if (CalcularModulo10(campo) != d.substr(static_cast<std::size_t>(c.inicio + c.tamanho), 1))
            throw rtl::Exception(std::string("Dígito verificador do campo ") + c.nome +
                                 " da linha digitável inválido");
    }
    // Order of the bar code: bank and "9" (0 to 3), general digit (32), factor and amount (33 to
    // 46), then the free field from its three pieces of 5, 10 and 10 digits. The field check
    // digits are left out, which gives 44.
    std::string codigo = d.substr(0, 4) + d.substr(32, 1) + d.substr(33, 14) + d.substr(4, 5) +
                         d.substr(10, 10) + d.substr(21, 10);
    // The general digit was computed over the other 43 digits, so it is taken out again before the
    // recalculation.
    std::string semDv = codigo.substr(0, 4) + codigo.substr(5);
    std::string dv = CalcularModulo11(semDv, 9, false);
    if (dv == "0") dv = "1";
    if (dv != codigo.substr(4, 1))
        throw rtl::Exception("Dígito verificador geral da linha digitável inválido");
    return codigo;
}

// ---------------------------------------------------------------------------
// Title list.

void TgbTituloList::CheckIndex(int Index) const {
    if (Index < 0 || Index >= Count())
        throw rtl::Exception("List index out of bounds (" + std::to_string(Index) + ")");
}

// Returns the index of the new item. The copy is created without an owner component; the list
// alone frees it.
int TgbTituloList::Add(const TgbTitulo& ATitulo) {
    auto copia = std::make_unique<TgbTitulo>();
    copia->Assign(ATitulo);
    items_.push_back(std::move(copia));
    return Count() - 1;
}

void TgbTituloList::Insert(int Index, std::unique_ptr<TgbTitulo> ATitulo) {
    // Index may equal Count(), which appends, so CheckIndex would be too strict here. Pass a real
    // object: Items and FindInstanceOf dereference the entries without a null test.
    if (Index < 0 || Index > Count())
        throw rtl::Exception("List index out of bounds (" + std::to_string(Index) + ")");
    items_.insert(items_.begin() + Index, std::move(ATitulo));
}

// The reference stays valid while the list grows, since the vector holds pointers and not slips.
// It ends when the item is removed, replaced or cleared.
TgbTitulo& TgbTituloList::Items(int Index) const {
    CheckIndex(Index);
    return *items_[static_cast<std::size_t>(Index)];
}

void TgbTituloList::SetItem(int Index, std::unique_ptr<TgbTitulo> ATitulo) {
    CheckIndex(Index);
    items_[static_cast<std::size_t>(Index)] = std::move(ATitulo);
}

// Compares addresses, not contents. A slip given to Add is not found, because the list holds a
// copy of it; a slip given to Insert is.
int TgbTituloList::IndexOf(const TgbTitulo* ATitulo) const {
    for (int i = 0; i < Count(); ++i)
        if (items_[static_cast<std::size_t>(i)].get() == ATitulo) return i;
    return -1;
}

// Frees the slip, so the caller's pointer must not be used after a result of 0 or more. Later
// items move down by one index. A slip that is not in the list gives -1 and changes nothing.
int TgbTituloList::Remove(const TgbTitulo* ATitulo) {
    int i = IndexOf(ATitulo);
    if (i >= 0) items_.erase(items_.begin() + i);
    return i;
}

}  // namespace gbCobranca
