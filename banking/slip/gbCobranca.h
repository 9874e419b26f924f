// The bank-slip engine ("boleto"): the in-memory slip with its payee, payer,
// guarantor, account and bank; the 44-digit bar code and its typed line; the
// registry of the per-bank rule classes; and the collection that writes
// remittance files and reads return files through those rules.
//
// Everything that differs from bank to bank lives in one rule class per bank
// (gbCob<code>.cpp), found at run time by the name "TgbBanco" + the
// three-digit code, so the slip classes never change when a bank is added.
// Texts are UTF-8; amounts are rtl::Currency; dates are rtl::TDateTime.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "banking/slip/gbDigitos.h"
#include "banking/slip/gbPixDados.h"
#include "platform/report/image.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/variant.h"
#include "platform/ui/component.h"

namespace pix {
struct TConsultaImediata;
}
namespace report {
class Document;
}

namespace gbCobranca {

using rtl::Currency;
using rtl::TDateTime;

// A list of text lines: instruction lines, remittance and return records.
using TLinhas = std::vector<std::string>;

// A short string of at most N characters, stored inline: longer values are
// cut on assignment, as the fixed-width fields of the original were.
template <std::size_t N>
class TShortString {
public:
    TShortString() = default;
    TShortString(const std::string& s) { assign(s); }
    TShortString(const char* s) { assign(s ? std::string(s) : std::string()); }
    TShortString& operator=(const std::string& s) { assign(s); return *this; }
    TShortString& operator=(const char* s) { assign(s ? std::string(s) : std::string()); return *this; }
    operator const std::string&() const { return value_; }
    operator std::string_view() const { return value_; }
    const std::string& str() const { return value_; }
    bool operator==(const TShortString&) const = default;
    bool operator==(const std::string& s) const { return value_ == s; }

private:
    void assign(const std::string& s);
    std::string value_;
};

using TEstado = TShortString<2>;
using TCEP = TShortString<8>;

enum TTipoInscricao : uint8_t { tiPessoaFisica, tiPessoaJuridica, tiOutro };

enum TEspecieDocumento : uint8_t {
    edAluguel, edApoliceSeguro, edCheque, edContrato, edContribuicaoConfederativa, edCosseguros,
    edDividaAtivaEstado, edDividaAtivaMunicipio, edDividaAtivaUniao, edDuplicataMercantil,
    edDuplicataMercantialIndicacao, edDuplicataRural, edDuplicataServico,
    edDuplicataServicoIndicacao, edFatura, edLetraCambio, edMensalidadeEscolar,
    edNotaCreditoComercial, edNotaCreditoExportacao, edNotaCreditoIndustrial, edNotaCreditoRural,
    edNotaDebito, edNotaPromissoria, edNotaPromissoriaRural, edNotaSeguro, edOutros,
    edParcelaConsorcio, edRecibo, edTriplicataMercantil, edTriplicataServico, edWarrant
};

enum TAceiteDocumento : uint8_t { adSim, adNao };
enum TImprimeComprovanteEntrega : uint8_t { aSim, aNao };
enum TImprimeFichaRegistro : uint8_t { tSim, tNao };
enum TEmissaoBoleto : uint8_t { ebBancoEmite, ebClienteEmite, ebBancoReemite, ebBancoNaoReemite };

// 0 to 13 are remittance commands, 14 to 70 return occurrences.
enum TTipoOcorrencia : uint8_t {
    toRemessaRegistrar, toRemessaBaixar, toRemessaDebitarEmConta, toRemessaConcederAbatimento,
    toRemessaCancelarAbatimento, toRemessaConcederDesconto, toRemessaCancelarDesconto,
    toRemessaAlterarVencimento, toRemessaProtestar, toRemessaCancelarInstrucaoProtesto,
    toRemessaDispensarJuros, toRemessaAlterarNomeEnderecoSacado, toRemessaAlterarNumeroControle,
    toRemessaOutrasOcorrencias, toRetornoRegistroConfirmado, toRetornoRegistroRecusado,
    toRetornoComandoRecusado, toRetornoLiquidado, toRetornoLiquidadoEmCartorio,
    toRetornoLiquidadoParcialmente, toRetornoLiquidadoSaldoRestante, toRetornoLiquidadoSemRegistro,
    toRetornoLiquidadoPorConta, toRetornoBaixaSolicitada, toRetornoBaixado,
    toRetornoBaixadoPorDevolucao, toRetornoBaixadoFrancoPagamento, toRetornoBaixaPorProtesto,
    toRetornoRecebimentoInstrucaoBaixar, toRetornoBaixaOuLiquidacaoEstornada, toRetornoTituloEmSer,
    toRetornoRecebimentoInstrucaoConcederAbatimento, toRetornoAbatimentoConcedido,
    toRetornoRecebimentoInstrucaoCancelarAbatimento, toRetornoAbatimentoCancelado,
    toRetornoRecebimentoInstrucaoConcederDesconto, toRetornoDescontoConcedido,
    toRetornoRecebimentoInstrucaoCancelarDesconto, toRetornoDescontoCancelado,
    toRetornoRecebimentoInstrucaoAlterarDados, toRetornoDadosAlterados,
    toRetornoRecebimentoInstrucaoAlterarVencimento, toRetornoVencimentoAlterado,
    toRetornoAlteracaoDadosNovaEntrada, toRetornoAlteracaoDadosBaixa,
    toRetornoRecebimentoInstrucaoProtestar, toRetornoProtestado,
    toRetornoRecebimentoInstrucaoSustarProtesto, toRetornoProtestoSustado,
    toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, toRetornoDebitoEmConta,
    toRetornoRecebimentoInstrucaoAlterarNomeSacado, toRetornoNomeSacadoAlterado,
    toRetornoRecebimentoInstrucaoAlterarEnderecoSacado, toRetornoEnderecoSacadoAlterado,
    toRetornoEncaminhadoACartorio, toRetornoRetiradoDeCartorio,
    toRetornoRecebimentoInstrucaoDispensarJuros, toRetornoJurosDispensados,
    toRetornoManutencaoTituloVencido, toRetornoRecebimentoInstrucaoAlterarTipoCobranca,
    toRetornoTipoCobrancaAlterado, toRetornoDespesasProtesto, toRetornoDespesasSustacaoProtesto,
    toRetornoDebitoCustasAntecipadas, toRetornoCustasCartorioDistribuidor, toRetornoCustasEdital,
    toRetornoProtestoOuSustacaoEstornado, toRetornoDebitoTarifas, toRetornoAcertoDepositaria,
    toRetornoOutrasOcorrencias
};

enum TLayoutArquivo : uint8_t { laCNAB240, laCNAB400, laOutro };
enum TTipoMovimento : uint8_t { tmRemessa, tmRetorno, tmRemessaTeste, tmRetornoTeste, tmOutro };

// ---------------------------------------------------------------------------
// Field and text routines shared by the rules, the layouts and the report.

// The text fitted to exactly Tamanho characters: upper case, trimmed, every
// character outside printable ASCII (and "?") replaced by its plain letter
// or a blank; right-aligned keeps the last Tamanho characters.
std::string AjustarCampo(std::string_view Texto, int Tamanho, bool AlinharEsquerda = false,
                         char Preenchimento = '0');

// Days since the FEBRABAN base date, restarting at 1000 on 2025-02-22.
std::string CalcularFatorVencimento(TDateTime DataVencimento);

// The text formatted with an edit mask ("!" fills from the right).
std::string AplicarMascara(std::string_view Mascara, std::string_view Texto);

// The text from its first "-" or digit 1..9 on; empty when there is none.
std::string RetirarZerosEsquerda(std::string_view Texto);

// Texts are measured, cut and trimmed by characters with rtl::Length,
// rtl::Copy and rtl::Trim (platform/rtl/strings.h).

// ---------------------------------------------------------------------------
// Slip classes.

class TgbEndereco {
public:
    std::string Rua, Numero, Complemento, Bairro, Cidade, EMail;
    TEstado Estado;
    TCEP CEP;
    void Assign(const TgbEndereco& Source);
};

class TgbBanco {
public:
    const std::string& Codigo() const { return fCodigo; }
    // Fitted to three digits; "000" (an empty value too) stores an empty code.
    void SetCodigo(std::string_view Valor);
    std::string Digito() const;
    // The name the bank's rule class gives; raises when there is no class.
    std::string Nome() const;
    void Assign(const TgbBanco& Source);

private:
    std::string fCodigo;
};

class TgbContaBancaria {
public:
    TgbBanco Banco;
    std::string CodigoAgencia, DigitoAgencia, PostoAgencia, NumeroConta, DigitoConta;
    std::string BancoCorrespondente, CodigoAgenciaCorrespondente, DigitoAgenciaCorrespondente;
    std::string NumeroContaCorrespondente, DigitoContaCorrespondente;
    std::string CIP, NomeCliente, TipoConta, UsoBanco, TipoContrato, NumeroContrato, DigitoContrato;
    std::string BoletoResponsabilidade;
    int ImprimirDigitoBoleto = 0;
    int NossoNumeroRegraPadrao = 0;
    void Assign(const TgbContaBancaria& Source);
};

class TgbPessoa {
public:
    virtual ~TgbPessoa() = default;
    TTipoInscricao TipoInscricao = tiPessoaFisica;
    std::string NumeroCPFCGC, Nome, RazaoSocial;
    TgbEndereco Endereco;
    TgbContaBancaria ContaBancaria;
    std::string EnderecoCedente;
    void Assign(const TgbPessoa& Source);
};

class TgbCedente : public TgbPessoa {
public:
    std::string CodigoConvenio, IdentificacaoEmpresa, CodigoEmpresaBanco, CodigoCedente;
    std::string DigitoCodigoCedente, LinhaDigitavelRecibPagador;
    bool Cedente7posicoes = false;
    void Assign(const TgbCedente& Source);
};

class TgbTitulo;
class TBoleto;
class TBoleto104;
class TBoleto021;
class TBoletoSemRegistro;

// A bar code read from a slip; the typed line and the bar pattern are
// computed from Codigo on each read.
class TgbCobCodBar {
public:
    std::string Codigo;
    std::string LinhaDigitavel() const;
    // Interleaved 2 of 5 elements ("0" narrow, "1" wide), start and stop
    // included; "Erro" when Codigo holds a non-digit.
    std::string MontarBarras() const;
    // A new picture of the bars: 50 pixels high, narrow 1 and wide 3 pixels
    // wide, black bars on white; an empty picture when Codigo is not digits.
    report::Image Imagem() const;
};

// The 44-digit bar code of a typed line (47 digits; dots, blanks and other
// separators are ignored). Raises when the line has not 47 digits or one of
// its four check digits is wrong.
std::string CodigoBarraDaLinhaDigitavel(std::string_view LinhaDigitavel);

// The default place-of-payment text of a new slip.
inline constexpr const char* LocalPagamentoPadrao = "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO";

// A component: it can sit on a form, whose owner then frees it.
class TgbTitulo : public ui::Component {
public:
    explicit TgbTitulo(ui::Component* AOwner = nullptr);
    const char* ClassName() const override { return "TgbTitulo"; }

    TTipoOcorrencia TipoOcorrencia = toRemessaRegistrar;
    std::string OcorrenciaOriginal, MotivoRejeicaoComando;
    TgbCedente Cedente;
    TgbPessoa Sacado;
    std::string LocalPagamento = LocalPagamentoPadrao;
    std::string SeuNumero, NossoNumero, NumeroDocumento, Carteira;
    TAceiteDocumento AceiteDocumento = adNao;
    TImprimeComprovanteEntrega ImprimeComprovanteEntrega = aNao;
    TImprimeFichaRegistro ImprimeFichaRegistro = tNao;
    TEspecieDocumento EspecieDocumento = edRecibo;
    TDateTime DataProcessamento = 0, DataDocumento = 0, DataVencimento = 0, DataOcorrencia = 0,
              DataCredito = 0, DataAbatimento = 0, DataDesconto = 0, DataMoraJuros = 0,
              DataProtesto = 0, DataBaixa = 0;
    Currency ValorDocumento, DescontoAbatimento, ValorCobrado, ValorDespesaCobranca,
        ValorAbatimento, ValorDesconto, ValorMoraJuros, ValorIOF, ValorOutrasDespesas,
        ValorOutrosCreditos;
    TLinhas Instrucoes;
    int TipoIdentificadorBoleto = 4;
    int CobrancaRegistrada = 1;
    std::string Parcela, DataJuliana, ChaveASBACE;
    TEmissaoBoleto EmissaoBoleto = ebClienteEmite;
    TgbPessoa SacadoAvalista;
    int GeraObsevacaoPadraoVariaveis = 0;
    TEmissaoQrCode EmissaoQrCode;
    TQrCodePIX QRCodePix;
    int TipoImpressaoBoleto = 0;

    // A new bar code computed from the properties as they are now; sets
    // ChaveASBACE for bank 021 and clears it for every other bank.
    std::unique_ptr<TgbCobCodBar> CodigoBarra();
    // The nosso-número check digit from the bank's rule class.
    std::string DigitoNossoNumero() const { return CalcularDigitoNossoNumero(); }
    std::string CalcularDigitoNossoNumero() const;

    // Copies the state of another slip (see the .cpp for what stays).
    void Assign(const TgbTitulo& Source);

    // PIX (banking/pix): the payment location of the slip and its QR payload;
    // a stored location is rebuilt without any request.
    TQrCodePIX GerarLocationPix();
    TQrCodePIX ConsultarLocation();
    // An immediate charge (reused while the PSP reports it active) and a
    // due-date charge (the earlier one is cancelled first).
    TQrCodePIX GerarCobrancaImediataPix();
    TQrCodePIX GerarCobrancaPix();
    // The stored location, then the payment state of the charge behind it;
    // never raises.
    std::unique_ptr<pix::TConsultaImediata> ConsultarCobrancaImediataTXId();

    // The printed slip (gbBoleto.cpp). Each operation creates its own layout
    // form (TBoleto, or TBoleto104, TBoleto021, TBoletoSemRegistro by bank),
    // fills it from the slip and frees it.
    // The preview, modal; returns when it closes.
    void Visualizar();
    // One job on the report's printer, without asking.
    void Imprimir();
    // Writes the PDF into the private temporary folder and returns its path;
    // MensagemInstrucao receives the printed instruction lines. Operacao "I..."
    // then prints, "V..." previews; OrigemGeracao other than "A" prints on the
    // first queue whose name holds "PDF".
    std::string GerarPDF(const std::string& Operacao, const std::string& OrigemGeracao,
                         TLinhas& MensagemInstrucao);
    // Page 1 of the general layout, monochrome, at design pixels.
    report::Image ImagemBoleto();
    // The compensation part cut from ImagemBoleto.
    report::Image ImagemFichaCompensacao();
    // The sum of three numbers in the session's number format.
    std::string ModuloHsbc(const std::string& Valor1, const std::string& Valor2,
                           const std::string& Valor3) const;
    // The layout form of this slip, chosen and filled: what the three
    // operations above print. The caller owns it.
    std::unique_ptr<TBoleto> CriarBoleto();

private:
    void PrepararBoleto(TBoleto& ABoleto);
    void PrepararBoleto104(TBoleto104& ABoleto);
    void PrepararBoleto021(TBoleto021& ABoleto);
    void PrepararBoletoSemRegistro(TBoletoSemRegistro& ABoleto);
    std::string NomeArquivoPDF() const;
    // Composes the pages and writes them; the composed pages are returned.
    report::Document GerarArquivoPDF(TBoleto& ABoleto, const std::string& Arquivo, const std::string& OrigemGeracao);
    void SelecionarImpressoraPDF(TBoleto& ABoleto);
};

// The five texts a rule class prepares for the printed slip. Start values
// are the caller's; a rule changes what it sets. False when the bank has no
// rule class (the start values stay).
bool FormatarBoleto(const TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente,
                    std::string& ANossoNumero, std::string& ACarteira,
                    std::string& AEspecieDocumento, std::string& AUsoBanco);

// ---------------------------------------------------------------------------
// Collection of titles and its files.

// The list of titles of a collection; it owns its items.
class TgbTituloList {
public:
    // Appends a copy of ATitulo (Assign); the caller keeps ATitulo.
    int Add(const TgbTitulo& ATitulo);
    // Inserts the object itself; the list owns it from then on.
    void Insert(int Index, std::unique_ptr<TgbTitulo> ATitulo);
    TgbTitulo& Items(int Index) const;
    TgbTitulo& operator[](int Index) const { return Items(Index); }
    // Replaces the item at Index, freeing the previous one.
    void SetItem(int Index, std::unique_ptr<TgbTitulo> ATitulo);
    int IndexOf(const TgbTitulo* ATitulo) const;
    int Remove(const TgbTitulo* ATitulo);
    // From AStartAt on, the first item of class T (exactly, or T or derived).
    template <class T>
    int FindInstanceOf(bool AExact = true, int AStartAt = 0) const {
        for (int i = AStartAt < 0 ? 0 : AStartAt; i < Count(); ++i) {
            const TgbTitulo* t = items_[i].get();
            if (AExact ? typeid(*t) == typeid(T) : dynamic_cast<const T*>(t) != nullptr) return i;
        }
        return -1;
    }
    int Count() const { return static_cast<int>(items_.size()); }
    void Clear() { items_.clear(); }

private:
    void CheckIndex(int Index) const;
    std::vector<std::unique_ptr<TgbTitulo>> items_;
};

class TgbCobranca : public ui::Component {
public:
    explicit TgbCobranca(ui::Component* AOwner = nullptr) : ui::Component(AOwner) {}
    const char* ClassName() const override { return "TgbCobranca"; }

    std::string NomeArquivo;
    int32_t NumeroArquivo = 0;
    TDateTime DataArquivo = 0;
    TLayoutArquivo LayoutArquivo = laCNAB400;
    TTipoMovimento TipoMovimento = tmRetorno;
    TgbTituloList& Titulos() { return fTitulos; }
    const TgbTituloList& Titulos() const { return fTitulos; }

    // Writes the remittance of Titulos to NomeArquivo through the rule class
    // of the first title's bank; the file is written only when complete.
    bool GerarRemessa();
    // Replaces Titulos by the titles of the return file NomeArquivo; false
    // when the file has fewer than three lines. A read that fails leaves
    // Titulos empty, never half-filled.
    bool LerRetorno();
    // A printable summary of the collection.
    TLinhas GerarRelatorio() const;

private:
    TgbTituloList fTitulos;
};

// ---------------------------------------------------------------------------
// Rule classes.

// One bank's rules. Instances are created for one call and hold nothing.
class TgbRegraBanco {
public:
    virtual ~TgbRegraBanco() = default;
    // Whether the class publishes the operation of that name ("GetNomeBanco",
    // "CalcularDigitoNossoNumero", "GetCampoLivreCodigoBarra",
    // "FormatarBoleto", "GerarRemessa", "LerRetorno"). Every bank publishes all.
    virtual bool Publica(std::string_view Operacao) const;

    virtual std::string GetNomeBanco() = 0;
    virtual std::string CalcularDigitoNossoNumero(const TgbTitulo& ATitulo) = 0;
    virtual std::string GetCampoLivreCodigoBarra(const TgbTitulo& ATitulo) = 0;
    virtual void FormatarBoleto(const TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente,
                                std::string& ANossoNumero, std::string& ACarteira,
                                std::string& AEspecieDocumento, std::string& AUsoBanco) = 0;
    // Appends the records of the remittance; true when the file is complete.
    virtual bool GerarRemessa(TgbCobranca& ACobranca, TLinhas& Remessa) = 0;
    // Retorno holds the file's lines as read (one byte per character, in the
    // bank's 8-bit encoding); text fields are stored on the titles as UTF-8.
    virtual bool LerRetorno(TgbCobranca& ACobranca, const TLinhas& Retorno) = 0;
};

using TFabricaRegraBanco = std::function<std::unique_ptr<TgbRegraBanco>()>;

// The registry of rule classes by class name ("TgbBanco237"). Registration
// is never undone; a second registration of a name replaces the first.
void RegistrarClasseBanco(const std::string& NomeClasse, TFabricaRegraBanco Fabrica);
// A new instance of the class registered under that name, or nullptr.
std::unique_ptr<TgbRegraBanco> CriarClasseBanco(const std::string& NomeClasse);
// The bank codes (three digits) of the registered classes, sorted.
std::vector<std::string> CodigosBancosRegistrados();

// The rule class of a bank code fitted to three digits, or nullptr.
std::unique_ptr<TgbRegraBanco> CriarRegraBanco(std::string_view CodigoBanco);

// Replaces each "%s" of Formato by the next argument, "%d" likewise.
std::string Formatar(std::string_view Formato, const std::vector<std::string>& Args);

}  // namespace gbCobranca
