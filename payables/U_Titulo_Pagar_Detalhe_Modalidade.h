// The payment-modality editor: the record dialog on one modality row of a
// payable (which bank's payment file carries it, by which of that bank's
// payment forms, to whom and with which account, slip, tax or PIX data).
// The modality bank chooses the one bank tab shown; each tab carries the
// bank's payment-form choice, the payee and a page of sub-tabs per payment
// form. The dialog edits the payable detail's cached Q_Titulo_Modalidade
// row and can write the row's account or PIX key back into the supplier.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <memory>

#include "frame/forms/C_DetailGrid2.h"
#include "payables/U_CodigoBarras.h"
#include "payables/U_Titulo_Pagar_Editores.h"
#include "platform/db/query.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/grids.h"

namespace serial {
class DadosPacote;
class LuzConexao;
class PortaSerial;
}  // namespace serial

namespace korva {

class TF_Titulo_Pagar_Detalhe_Modalidade : public TF_DetailGrid2 {
public:
    TF_Titulo_Pagar_Detalhe_Modalidade(ui::Component* owner, const TituloPagarEmEdicao& titulo);
    ~TF_Titulo_Pagar_Detalhe_Modalidade() override;
    const char* ClassName() const override { return "TF_Titulo_Pagar_Detalhe_Modalidade"; }

    // ---- tool bar and the modality bank
    ui::SpeedButton* B_AtualizaCadForn;
    ui::SpeedButton* B_Leitor;
    ui::Panel* Panel1;
    ui::DBEdit* DBEdit2;  // CODIGO_BANCO_MODALIDADE
    ui::DBText* DBText2;  // BANCO_MODALIDADE
    ui::SpeedButton* SpeedButton6;  // "Pesquisa Banco"
    ui::SpeedButton* SpeedButton7;  // "Cadastrar Bancos"
    ui::PageControl* PageControl1;

    // ---- the bank tabs, in their order, and their sub-tabs
    ui::TabSheet *TabBradesco, *TabSheet_cc, *TabSheet_doc, *TabSheet_terceiro, *TabSheet_ChequeOp, *TabDDA;
    ui::TabSheet *TabHSBC, *TabSheet1, *TabSheet2;
    ui::TabSheet *TabBrasil, *TabCreditoCCBB, *TabDupBancariaBB, *TabTributoBB;
    ui::TabSheet *TabReal, *TabCreditoCCReal, *TabDupBancariaReal, *TabTributoReal, *TabIpvaReal;
    ui::TabSheet *TabUnibanco, *TabCreditoCCUnb, *TabDupBancariaUnb, *TabTributoUnb;
    ui::TabSheet *TabCitibank, *TabCreditoCCCtb, *TabDupBancariaCtb;
    ui::TabSheet *TabItau, *TabCreditoCCItau, *TabDupBancariaItau, *TabTributoItau, *TabIpvaItau, *tbPIX;
    ui::TabSheet *TabSantander, *TabCreditoCCSantander, *TabDupBancariaSantander, *TabTributoSantander,
        *TabIpvaSantander, *TabContasTributosComCodigoBarrasSantander;
    ui::TabSheet *TabBradescoCNAB240, *TabCreditoCCBradesco, *TabDupBancariaBradesco, *TabTributoBradesco,
        *TabIpvaBradeco, *TabContasTributosComCodigoBarras, *TabPix;
    ui::TabSheet *TbSSicoob, *TbSCreditoCCSicoob, *TbSDupBancariaSicoob, *TbSContasTributosComCodigoBarrasSicoob,
        *TbSTributoSicoob;
    ui::TabSheet *tabSofisa, *tabSofisaContaCorrente, *tabSofisaTT, *tabSofisaContasTributosComCodigoBarras,
        *tabSofisaTributo, *tabSofisaPIX;
    ui::TabSheet *tabBanrisul, *tabBanrisulContaCorrente, *tabBanrisulTT, *tabBanrisulContasTributosComCodigoBarras,
        *tabBanrisulTributo;
    ui::TabSheet *tabSafra, *tabSafraContaCorrente, *tabSafraTitulo;
    ui::TabSheet *TabSicredi, *TbSCreditoCCSicredi, *TbSDupBancariaSicredi, *TbSContasTributosComCodigoBarrasSicredi,
        *TbSTributoSicredi;

    // The payment-form control of each tab: the lists of the older tabs are
    // bound to DESCRICAO_MODALIDADE, the newer tabs' lookups to MODALIDADE_PAGAMENTO.
    ui::DBComboBox *DBComboBox1, *DBComboBox2, *dbFormaLancamento, *dbFormaLancamentoReal, *dbFormaLancamentoUnb,
        *dbFormaLancamentoCtb, *dbFormaLancamentoItau, *dbFormaLancamentoSantander, *DBCBFormaLancamentoBradesco;
    ui::DBLookupComboBox *DBLkC_ModalidadeSicoob, *cmbSofisaModalidade, *cmbBanrisulModalidade, *cmbSafraModalidade,
        *LkCSicrediModalidade;

    // The payee of each tab, on its credit sub-tab.
    struct Favorecido {
        ui::TabSheet* aba = nullptr;  // the bank tab
        ui::DBEdit* nome = nullptr;   // RAZAO_SOCIAL_FAVORECIDO
        ui::DBRadioGroup* tipoPessoa = nullptr;
        ui::DBEdit* documento = nullptr;
        ui::DBEdit* banco = nullptr;  // CODIGO_BANCO_FORNECEDOR
        ui::SpeedButton* pesquisaBanco = nullptr;
        ui::DBText* nomeBanco = nullptr;  // BANCO_CREDITO
        ui::DBEdit *agencia = nullptr, *digitoAgencia = nullptr, *conta = nullptr, *digitoConta = nullptr;
        ui::DBEdit* valor = nullptr;
        // The panels of the payee's name and of its document and person
        // type (one panel on the newer tabs), which the payment form shows.
        ui::Panel* painelNome = nullptr;
        ui::Panel* painelDados = nullptr;
    };
    std::vector<Favorecido> Favorecidos;  // one per bank tab, in tab order

    // Names the later handlers use of the payee blocks.
    ui::DBEdit* DBEdit19;  // Bradesco PAG-FOR credit: payee bank
    ui::DBEdit* DBEdit32;  // Bradesco PAG-FOR payee
    ui::DBEdit* DBEdit4;   // HSBC payee
    ui::DBEdit *edtSofisaFavorecido, *edtBanrisulFavorecido, *edtSafraFavorecido, *EdtSicrediFavorecido;
    ui::SpeedButton *SpeedButton29, *SpeedButton2, *SpeedButton8, *psqBancoBB1, *psqBancoReal1, *psqBancoUnb1,
        *psqBancoCtb1, *psqBancoItau1, *psqBancoSantander1, *psqBancoBradesco;
    ui::DBEdit *edtBanrisulBancoFornecedor, *edtBanrisulAgenciaFornecedor, *edtBanrisulDigitoAgenciaFornecedor,
        *edtBanrisulContaCorrenteFornecedor, *edtBanrisulDigitoContaCorrenteFornecedor;
    ui::SpeedButton* btnBanrisulBancoFornecedor;
    ui::Panel* pnlPagadorItau;  // Itaú payer of a slip
    ui::DBEdit* edtObservacaoPagFor;  // Santander: OBSERVACAO_PAGFOR of the payable

    // ---- PIX (the four banks that pay by key or QR code)
    ui::DBRadioGroup *cxTipoChave, *cxDBRG_tipo_chave_pix, *ckb_Sofisa_tipo_chave_pix, *ckb_Banrisul_tipo_chave_pix;
    ui::DBMemo *memoChave, *DBM_chave_pix, *edt_Sofisa_chave_pix, *edt_Banrisul_chave_pix;
    ui::DBMemo *DBM_pix_qrcode, *edt_sofisa_pix_qrcode;
    ui::DBRadioGroup *rgTipoConta, *cxDBRG_tipo_conta, *cxDBRadioGroup34, *ckb_Banrisul_tipo_conta_pix;
    ui::Panel* pnlBanrisulPix;
    ui::DBRadioGroup* rgpBanrisulCamaraCompensacao;  // DOC "700", TED "018", PIX "009"

    // ---- slips (one block per bank, on its slip sub-tab)
    struct Boleto {
        int banco = 0;
        int cnab240 = -1;  // 237 only: 1 "CNAB 240", 0 any other layout
        bool avisaBanco = false;  // the newer tabs ask for the slip bank first
        bool santander = false;   // stores the bar code when left
        bool guardaCodigo = false;  // Itaú and Safra store code and line on Enter
        bool aparaTexto = false;    // Citibank tests the trimmed text
        std::vector<std::string> formasVerificadas;
        ui::TabSheet* aba = nullptr;
        ui::Edit* codigo = nullptr;          // bar code or typed line, not bound
        ui::RadioGroup* layout = nullptr;    // " Tipo Lay-Out "
        ui::DBEdit* tipo = nullptr;          // ID_TIPO_CODBAR
        ui::SpeedButton* pesquisaTipo = nullptr;
        ui::Label* rotuloTipo = nullptr;
        ui::DBEdit* bancoBoleto = nullptr;   // CODIGO_BANCO_FORNECEDOR
        ui::DBGrid* grade = nullptr;         // the field grid
        ui::DBEdit* valorCampo = nullptr;    // VALOR_CAMPO of the grid
        ui::SpeedButton* limpa = nullptr;
        ui::Label* rotuloCodigo = nullptr;   // names what the bar-code edit takes
        ui::Label* nomeBanco = nullptr;      // the slip bank's name
        ui::SpeedButton* pesquisaBanco = nullptr;
    };
    std::vector<Boleto> Boletos;
    db::Query* Q_Grid;
    std::unique_ptr<db::DataSource> DS_Grid;
    db::UpdateSql Upd_Grid;

    // ---- bills and taxes with a bar code (six banks)
    struct Conta {
        int banco = 0;
        bool valorDocumento = false;  // Santander also writes VALOR_DOCUMENTO
        ui::TabSheet* aba = nullptr;
        ui::RadioGroup* layout = nullptr;
        ui::DBEdit* codigo = nullptr;  // CODIGO_BARRA_BOLETO
        ui::DBEdit* blocos[4] = {};    // LINHA_DIGITAVEL_BLOCO1..4
        ui::DBEdit* vencimento = nullptr;
        ui::DBEdit* valor = nullptr;
        ui::SpeedButton* limpaCodigo = nullptr;
        ui::SpeedButton* limpaLinha = nullptr;
    };
    std::vector<Conta> Contas;

    // ---- the serial bar-code reader
    serial::PortaSerial* ComPortLeitor;
    serial::DadosPacote* ComDataPacketLeitor;
    db::Query* Q_ParametroPerifericos;
    struct Luz {
        serial::LuzConexao* luz;
        ui::Label* rotulo;
    };
    std::vector<Luz> Luzes;

    // ---- Bradesco PAG-FOR and HSBC
    ui::PageControl *PageControl2, *PageControl3;
    ui::Label *Label45, *Label3, *Label2, *Label17;
    ui::DBRadioGroup *AdrockRadioGroup5, *AdrockDBRadioGroup12;
    ui::DBRadioGroup *AdrockRadioGroup2, *AdrockRadioGroup3, *AdrockRadioGroup4, *AdrockDBRadioGroup1;
    ui::DBRadioGroup *AdrockDBRadioGroup6, *AdrockDBRadioGroup16, *cxDBRadioGroup10, *cxDBRadioGroup18;
    ui::DBEdit *AdrockDBDateTimeEdit1, *AdrockDBDateTimeEdit4, *Edit1, *DBEdit115, *DBEdit11;
    ui::SpeedButton *SpeedButton4, *SpeedButton9;
    ui::DBText* DBText4;
    ui::Panel* Panel14;

    // ---- per-bank fields: coded lists, payment codes, Citibank branch, FGTS
    ui::DBEdit* dbeFilialCitiBank;
    ui::SpeedButton* psqFilialCitiBank;
    ui::Label* lblFilialCitiBank;
    struct CodigoPagamento {
        ui::DBEdit* codigo;  // CODIGO_PARAMETRO_PAG_INSS
        ui::SpeedButton* pesquisa;
        bool erroAoUsuario;  // Sicredi lets a database error through
    };
    std::vector<CodigoPagamento> CodigosPagamento;

    // ---- the payment forms and codes of the newer tabs, by modality bank
    db::Query *Q_ModalidadePagFor, *Q_FinalidadeDocPagto, *Q_CompTipoServicoPagto, *Q_FinalidadeTedPagto;
    std::unique_ptr<db::DataSource> DS_ModalidadePagFor, DS_FinalidadeDocPagto, DS_CompTipoServicoPagto,
        DS_FinalidadeTedPagto;

    // ---- state
    std::string SQL_FilialCitiBank;
    std::string SQL_TipoDocUnb;
    std::string SQL_Boleto;
    std::string leiaute_pagfor;
    double NovoCodBanco = 0;

    void FormCreate(ui::Component* Sender) override;
    void FormShow(ui::Component* Sender) override;
    void Grava() override;
    void B_GravaClick(ui::Component* Sender) override;
    void MostraTabBanco();
    void DBEdit2Exit(ui::Component* Sender);
    void SpeedButton6Click(ui::Component* Sender);
    void B_AtualizaCadFornClick(ui::Component* Sender);
    // The "Cadastrar Bancos" buttons: the bank register, modally.
    void SpeedButton7Click(ui::Component* Sender);
    // Payee-name exits: a named payee is a natural person until said otherwise.
    void DBEdit32Exit(ui::Component* Sender);
    void PageControl1Change(ui::Component* Sender);

    // PIX keys: the key check of every tab, run on leaving its key memo.
    // Refuses (error box, silent abort) a malformed e-mail or CPF/CNPJ key,
    // else keeps the key (upper case only for phone, CPF/CNPJ and bank data).
    void DBM_chave_pixExit(ui::Component* Sender);
    void ckb_Banrisul_tipo_chave_pixClick(ui::Component* Sender);

    // Slips: the text of the shown bank's bar-code edit sliced into the row
    // by the layout of its bar-code type, then the field grid rebuilt.
    void SetarCodBarraBoleto();
    // The grid's values (the current row, or all) into the row's columns.
    void SetaValorCampoBoleto(bool todosCampos);
    double BuscaTipoCodBarPadrao(double banco);
    // The handlers of each slip sub-tab (its block's controls are the sender's).
    void CodigoBarraExit(ui::Component* Sender);
    void CodigoBarraKeyDown(ui::Component* Sender, ui::Word& Key, ui::ShiftState Shift);
    void TipoCodBarExit(ui::Component* Sender);
    void TipoCodBarClick(ui::Component* Sender);
    // Bills and taxes: bar code, typed-line blocks, entry mode.
    void CodBarraContasExit(ui::Component* Sender);
    void LinhaDigitavelContasExit(ui::Component* Sender);
    void AlternaLayoutContasTributos(const std::string& modo);
    // The older tabs' opening layout by the stored payment form, and the DDA payee bank.
    void LayoutInicialPagForHSBC();
    void LayoutInicialPagFor();
    void LayoutInicialHSBC(bool daLista);
    void DBEdit115Exit(ui::Component* Sender);
    void AdrockRadioGroup2Click(ui::Component* Sender);
    void AdrockRadioGroup2Exit(ui::Component* Sender);
    void AdrockRadioGroup3Exit(ui::Component* Sender);
    void AdrockDBDateTimeEdit4Exit(ui::Component* Sender);
    void DBEdit5Exit(ui::Component* Sender);
    void cxDBRadioGroup10Exit(ui::Component* Sender);
    // Per-bank fields.
    void CreditoBancoExit(ui::Component* Sender);
    void CreditoBancoClick(ui::Component* Sender);
    void BancoBoletoExit(ui::Component* Sender);
    void BancoBoletoClick(ui::Component* Sender);
    void CodigoPagamentoExit(ui::Component* Sender);
    void CodigoPagamentoClick(ui::Component* Sender);
    void dbeFilialCitiBankExit(ui::Component* Sender);
    void psqFilialCitiBankClick(ui::Component* Sender);
    void PagamentoFGTSChange(ui::Component* Sender);
    void rgpBanrisulCamaraCompensacaoClick(ui::Component* Sender);
    void cadBancoClick(ui::Component* Sender);
    // The reader: opened at every showing, its setup button, one packet read.
    void AbreLeitor();
    void B_LeitorClick(ui::Component* Sender);
    void ComDataPacketLeitorPacket(ui::Component* Sender, const std::string& Str);

    // The payment-form lists: a fixed list's position writes the bank's
    // code and the form's columns, then the layout follows.
    void FormaLancamentoChange(ui::Component* Sender);
    void ModalidadeBancoChange(ui::Component* Sender);
    // At showing: a Banco do Brasil row's code and columns from its description.
    void TraducaoBancoBrasil();
    // The captions and codes of a fixed list, in its order.
    const std::vector<std::pair<std::string, std::string>> FormasDaLista(const ui::DBComboBox* lista) const;
    // The Unibanco GPS code and document-type searches.
    void psqCodPagGPSUnbClick(ui::Component* Sender);
    void psqTipoDocUnbClick(ui::Component* Sender);
    void PesquisaGps(const char* edit, int resultado, const char* coluna);

    // The payment-form layout: the page, panels and options the row's bank
    // and payment form need, the Sicredi set-up and the payee and payer
    // defaults (at show, on a bank or tab change, after a list or FGTS box).
    void AjustaLayoutModalidade();
    // The tax panels of an older bank's tax page: those named shown, in their order.
    void PaginaTributo(int banco, const std::string& sufixo, const std::vector<std::string>& paineis);
    db::Query* Q_EmpresaLocal;

    const TituloPagarEmEdicao& Titulo() const { return titulo_; }

private:
    struct PixAba {
        ui::DBRadioGroup* tipo;
        ui::DBMemo* chave;
        bool limpaAoMudar;  // Itaú empties the key when its type changes
    };
    void MontaAbas();
    void MontaPix();
    void MontaBoletos();
    void MontaContas();
    // The "Tipo Lay-Out" choice of a bar-code page: the bar code (the first,
    // chosen at the start) or the digitable line.
    ui::RadioGroup* EscolhaLayout(ui::TabSheet* aba, const char* nome, int l);
    void MontaLeitor();
    void MontaCampos();
    void MontaPagForHSBC();
    void MontaListasBanco();
    void MontaFormas();
    void MontaLayout();
    void MontaTeclasF3();
    void EscrevePosicao(ui::DBComboBox* lista, int posicao);
    void EscrevePosicaoHSBC(int posicao);
    void LayoutBancoBrasil(const std::string& forma);
    void LayoutReal(const std::string& forma);
    void LayoutUnibanco(const std::string& forma);
    void LayoutCitibank(const std::string& forma);
    void LayoutItau(const std::string& forma);
    void LayoutSantander(const std::string& forma);
    void LayoutBradesco240(const std::string& forma);
    void LayoutPagFor();
    void MostraSicredi();
    void NovaLinhaSicredi();
    void FavorecidoPadrao();
    void PeriodoTributo(const std::string& banco, const std::string& forma);
    // Set while a list's change runs the layout: defaults of a changed form.
    bool formaMudou_ = false;
    // The tax panels of each older bank's tax page, by kind, in their order.
    std::map<std::string, std::vector<std::pair<std::string, ui::Panel*>>> paineisTributo_;
    void ReabreListasBanco();
    // Set-up of the four tabs whose forms come from the database.
    void MostraBanrisul();
    void NovaLinhaBanrisul();
    void MostraSafra();
    void NovaLinhaSafra();
    void MostraSofisaSicoob(bool sicoob);
    void NovaLinhaSofisaSicoob(bool sicoob);
    void NovaLinhaComum();
    void EsvaziaBoleto(int banco, bool rotulos);
    void LimpaParaCredito(int banco);
    void LimpaParaBoleto(const std::string& forma);
    void LimpaParaTributo(int banco, const std::string& forma);
    Boleto* BoletoDoBanco(int banco);
    Conta* ContaDoBanco(int banco);
    void MostraBoletoDoBanco(int banco, ui::TabSheet* aba);
    void MostraContasDoBanco(int banco, ui::TabSheet* aba, ui::RadioGroup* modo);
    std::string V_ModalidadePagamento;
    void MontaGradeCamposBoleto();
    Boleto* BoletoMostrado();
    Boleto* BoletoDe(const ui::Component* c);
    Conta* ContaMostrada();
    Conta* ContaDe(const ui::Component* c);
    void VerificaCodigoBoleto(Boleto& b);
    // A refused exit that sends the focus to another control: that control
    // takes it without the refused exit running again, then the silent abort.
    [[noreturn]] void RecusaComFoco(ui::Control* destino);
    bool emSaida_ = false;
    void EnterBoleto(Boleto& b);
    void LigaEventos();
    const PixAba* PixDe(const ui::Component* c) const;
    void TipoChaveMudou(const PixAba& p);
    void ChaveTeclada(const PixAba& p, char32_t& Key);
    void TravaFavorecido();
    void LeBancoFornecedor();
    double CodigoFornecedor() const;
    std::vector<PixAba> pix_;
    TituloPagarEmEdicao titulo_;
};

extern TF_Titulo_Pagar_Detalhe_Modalidade* F_Titulo_Pagar_Detalhe_Modalidade;

// The payable detail's opener: the editor on its datasets, owned by `owner`
// (the detail frees it with itself); it becomes F_Titulo_Pagar_Detalhe_Modalidade,
// an earlier instance being freed first. Then NovoRegistro / AlteraRegistro /
// ExcluiRegistro on Q_Titulo_Modalidade, or ShowModal in return mode.
TF_Titulo_Pagar_Detalhe_Modalidade* CriaEditorModalidade(ui::Component* owner, const TituloPagarEmEdicao& titulo);

// The key types of a PIX key, in the radio items' order.
inline constexpr const char* kTiposChavePix[] = {"01", "02", "03", "04", "05"};
// The longest key of each type ("Telefone", "E-mail", "CPF/CNPJ"; 40 for any other or none).
int TamanhoMaximoChavePix(const std::string& tipoChave);

}  // namespace korva
