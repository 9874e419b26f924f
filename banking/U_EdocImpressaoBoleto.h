// TF_eDocImpressaoBoleto: the bank-slip issuing screen. A worker in the
// shape of a form that the e-document screens create, set up, call and
// release without showing it: it keeps each produced slip as a PDF in
// KORVA_FIN.TITULO_RECEBER_BOLETO, opens or prints the stored slips (one, or
// merged), warns when a nosso-número range runs out, composes the slip
// observations from their templates, prints through the slip ActiveX
// component for the accounts that use it and prints the built-in duplicate.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "frame/forms/C_Filter.h"
#include "frame/forms/U_Preview.h"
#include "platform/db/query.h"
#include "platform/rtl/oleauto.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/variant.h"
#include "platform/ui/component.h"

namespace db {
class Database;
}

namespace gbCobranca {
class TgbTitulo;
}

namespace korva {

enum class TOperacaoBoleto { opEnviar, opReenviar, opVisualizar };

// The e-document screens the slip screen works for sit above it: each one
// (the manager's and the in-process one) registers itself while it exists,
// so that the slip screen can tell which page it shows and write to its
// progress log.
enum class TelaEdoc { Gerenciador, Nativo };
enum class PaginaEdoc { Outra, NFe, NFSe };
class ITelaEdocBoleto {
public:
    virtual ~ITelaEdocBoleto() = default;
    // The screen is showing.
    virtual bool Exibindo() const = 0;
    // The kind of the tab sheet it shows.
    virtual PaginaEdoc PaginaVisivel() const = 0;
    // Its progress log (exibirLog).
    virtual void exibirLog(const std::string& texto, ui::TColor cor) = 0;
};
// nullptr takes the screen off again (its destructor).
void RegistraTelaEdocBoleto(TelaEdoc tela, ITelaEdocBoleto* instancia);
ITelaEdocBoleto* TelaEdocRegistrada(TelaEdoc tela);
// The page of the manager's screen when it shows, else of the in-process
// one when that shows, else Outra.
PaginaEdoc PaginaEdocExibida();
// The log of the manager's screen when it exists, else of the in-process
// one; nullptr with neither.
ITelaEdocBoleto* TelaEdocComLog();

// The missing e-mail address warning is written once per screen: its mark
// is cleared when the screen is created.
void LimpaAvisoEmailBoleto();

// What one produced slip stores besides its file (the typed line, the eight
// instruction lines, the printed instructions and the PIX values).
struct TDadosBoletoGerado {
    std::string LinhaDigitavel;
    std::array<std::string, 8> Linhas;
    std::string MensagemCompleta;
    std::string QrCode, IdLocation, Location, IdTX, ChavePIX;
};

// The eight stored instruction lines: cut at each "." of the composed
// observation (CR and LF removed; nothing once no "." is left), or, without
// one, the first eight instructions; each trimmed to 70 characters.
std::array<std::string, 8> LinhasInstrucaoBoleto(const std::string& observacao,
                                                 const std::vector<std::string>& instrucoes);

// The two variants of the slip title query, as the screen designs them
// (optional sections "CRITERIO-00" and "CRITERIO-01" switched on).
std::string SqlBoletoLaser();
std::string SqlBoletoAvulsa();

// Shows TF_MensagemNossoNumero modally with the text, for the account.
void ExibirMensagemNossoNumero(const std::string& texto, const rtl::Variant& seqNumeroConta = rtl::Null());

// The range warning: True when the next nosso-número lies beyond the end of
// the account's range; shows the message when the range has run out or is
// about to. Errors while reading are swallowed.
bool VerificarFaixaNossoNumero(const rtl::Variant& CodigoBanco, const rtl::Variant& SeqNumeroConta);

// The installation's settings of the slip ActiveX e-mail defaults (the
// component never sends e-mail from here); all empty unless configured.
struct PadroesEmailCobreBemX {
    std::string usuario;          // KORVA_COBREBEMX_SMTP_USUARIO
    std::string senha;            // KORVA_COBREBEMX_SMTP_SENHA
    std::string urlImagensCodigoBarras;  // KORVA_COBREBEMX_URL_IMAGENS
    std::string urlLogotipo;      // KORVA_COBREBEMX_URL_LOGOTIPO
};
PadroesEmailCobreBemX LePadroesEmailCobreBemX();

class TF_eDocImpressaoBoleto : public TFilter {
public:
    explicit TF_eDocImpressaoBoleto(ui::Component* owner);
    ~TF_eDocImpressaoBoleto() override;
    const char* ClassName() const override { return "TF_eDocImpressaoBoleto"; }

    // ---- state
    double Empresa = 0;
    // 1: the notes are sales returns.
    int NotaDevolucao = 0;
    int Imprimir = 1;
    int Faturamento = 0;
    std::string Metodo_Faturamento;
    std::string Calculo_Mora;
    std::string Calculo_Multa;
    std::string NumeroBoletoTitulo;
    double Seq_Titulo = 0;
    double Codigo_Banco = 0;
    rtl::Variant Banco_Correspondente;
    rtl::Variant conta_correspondente;
    double banco_NN = 0;
    double sequencial_conta = 0;
    int ObservacaoValorAbatimento = 0;
    int ObservacaoDiasProtesto = 0;
    bool ImpressaoBoletoPelaTelaTituloReceber = false;
    std::string V_ObservacaoBoleto, V_PostoAgencia, V_DadosAgenciaBoleto;
    bool VDivergenciaHomologacao = false;
    std::shared_ptr<rtl::OleObject> CobreBemX;
    rtl::Variant CaminhoExe;
    std::string sql_boleto_laser;
    std::string sql_boleto_avulso;

    int EnviaBoletoApenasSeNaoExistir() const { return FEnviaBoletoApenasSeNaoExistir; }
    void SetEnviaBoletoApenasSeNaoExistir(int Value) { FEnviaBoletoApenasSeNaoExistir = Value; }

    // ---- datasets (all on "Data_Base")
    db::Query* Q_Impressao_Boleto_Laser;
    db::Query* Q_Impressao_Boleto_Avulsa_Laser;
    db::Query* Q_Parametros;
    db::Query* Q_ParametrosFinanceiro;
    db::Query* Q_DadosCedente;
    db::Query* Q_Observacao_Banco;
    db::Query* Q_AgenciaBoleto;
    db::Query* Q_ParametrosCobranca;
    db::Query* Q_Duplicata;
    std::unique_ptr<db::DataSource> DS_Duplicata;
    // The built-in duplicate, one page per receivable (two copies a page).
    std::unique_ptr<TppReport> ppRpDuplicata;

    // ---- the generation run
    // The e-document screens' entry: origin and operation from the visible
    // page and the operation, today, value option 0, regerar False.
    bool GerenciarGeracaoBoleto(TOperacaoBoleto Operacao, bool Enviar, bool SomenteLinhaDigitavel, bool SomenteGerado);
    bool GerarBoleto(const std::string& Origem, const std::string& Operacao, int OpcaoValor, rtl::TDateTime DataBase,
                     const std::string& Justificativa, bool regerar, bool Enviar, bool SomenteLinhaDigitavel,
                     bool SomenteGerado);
    // Stores one produced slip for the current row of the title query and
    // writes its typed line and PIX values to the title, on `sessao` (the
    // run's unit of work for the title).
    void GravaBoletoGerado(db::Database& sessao, const std::string& Caminho, const std::string& Origem,
                           const std::string& Justificativa, const TDadosBoletoGerado& dados);

    // ---- e-mail notification of a slip: False only when addresses were
    // missing (logged once per screen) or the notification could not be
    // written.
    bool GerarNotificacaoEnvioBoleto(double SequencialTitulo, const std::string& Caminho, bool Enviar);
    bool GerarNotificacaoEnvioBoleto(double SequencialTitulo, bool Enviar);
    db::Query* qryDadosEmail;
    db::Query* qryEntidade;

    // ---- stored slips
    // The full path of the title's newest stored slip written to the
    // temporary folder, or empty.
    std::string carregarBoleto(double SequencialTitulo);
    bool ImprimeBoletoGerado(double SequencialTitulo, bool Visualizar);
    bool ImprimeBoletosGerados(const std::vector<std::string>& Boletos);

    // ---- observation templates: the text with the placeholders of the
    // current row of `linha` (a slip title row) replaced. `gerarPadrao` is
    // the observation's GERAR_OBS_PADRAO_VARIAVEIS (1: the abatement and the
    // protest write whole sentences); `bloqueio`, not 0, leaves the
    // abatement sentence out.
    std::string ComporObservacao(const std::string& texto, db::Dataset& linha, int gerarPadrao, int bloqueio);

    // ---- the ActiveX print path, on the current row of `linha`
    void ImprimeBoletoActiveX(db::Dataset& linha);
    void ConfiguraContaActiveX(db::Dataset& linha);
    void PreencheDocumentoActiveX(db::Dataset& linha);
    // The bank's custom receipt layout (HTML_BOLETO_COBREBEMX), Null without one.
    rtl::Variant BuscaHtmlBoletoBanco(const rtl::Variant& codigoBanco);

    // ---- the slip component and its fill
    // The slip of the title being produced, as designed (registration, the
    // client prints, no registration form, species receipt).
    gbCobranca::TgbTitulo* gbBoleto = nullptr;
    // A new component in the designed state: a title never inherits the
    // previous slip's values.
    void ReiniciaBoleto();
    // Fills gbBoleto from the current row of `linha` (a slip title row) with
    // the nosso-número and the run's value option, composing its
    // instructions; the three homologation texts are read on the way. Gives
    // the composed observation (empty without one).
    std::string PreencheBoleto(db::Dataset& linha, const std::string& nossoNumero, int OpcaoValor);

    // ---- the homologation check's texts: V_ObservacaoBoleto (the account's
    // or its bank's slip observation as registered), V_PostoAgencia and
    // V_DadosAgenciaBoleto (the six agency and correspondent-account values
    // joined by "|") for the title the slip query stands on, read through
    // Q_Observacao_Banco and Q_AgenciaBoleto; all three empty without a row.
    void PreencheDadosHomologacao();

    // ---- the duplicate: opens Q_Duplicata (invoices under key 8) and, with
    // rows, shows ppRpDuplicata in the report viewer. False when there was
    // nothing to print.
    bool ImprimeDuplicata();

private:
    void CriaDuplicata();
    // The instructions of gbBoleto; gives the composed observation.
    std::string ComporInstrucoes(db::Dataset& linha, int OpcaoValor);
    // Q_AgenciaBoleto opened for the row (V_PostoAgencia, V_DadosAgenciaBoleto
    // set from it) and Q_Observacao_Banco for the row and bank
    // (V_ObservacaoBoleto set from it); both left open.
    void LeAgenciaBoleto(db::Dataset& linha);
    void LeObservacaoBanco(db::Dataset& linha, const rtl::Variant& banco);
    // One title of the run produced (numbered, filled, PIX, PDF, stored) as
    // one unit of work; false when it got no slip (logged). `caminho` gets
    // the file.
    bool ProduzBoleto(const std::string& Origem, int OpcaoValor, const std::string& Justificativa,
                      std::string& caminho);
    // The PIX request of the slip from the collection parameters; false
    // when the account makes no PIX charge.
    bool PreenchePix(db::Dataset& linha);
    // A title that got no slip, on the e-document screen's log (or in a box).
    void LogTitulo(const std::string& texto);
    void CriaConsultasEmail();
    int FEnviaBoletoApenasSeNaoExistir = 0;
};

extern TF_eDocImpressaoBoleto* F_eDocImpressaoBoleto;

}  // namespace korva
