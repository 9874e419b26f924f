// "Título Pagar Detalhe": the record dialog of one payable, the current row
// of the payables form's cached Q_TituloPagar. A header with the payable's
// keys, thirteen tabs, the rules that decide at every show what may change
// (origin, approval, invoice state, the user's rights) and the checks of
// the save and the close. The row families of the payable (cost rows,
// payment instructions, history, conversions...) are datasets owned here;
// their rules are dataset handlers, so they hold whichever dialog posts a
// row. Each concern lives in its own source file:
//   U_Titulo_Pagar_Detalhe.cpp          design (components) and lifecycle
//   U_Titulo_Pagar_Detalhe_exibicao.cpp show steps and control rules
//   U_Titulo_Pagar_Detalhe_origem.cpp   origin group, save, New and close
//   U_Titulo_Pagar_Detalhe_campos.cpp   coded fields: searches and exit checks
//   U_Titulo_Pagar_Detalhe_instrucoes.cpp payment-instruction rows and their rules
#pragma once

#include <memory>
#include <string>

#include "frame/forms/C_DetailGrid2.h"
#include "frame/forms/U_Preview.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/comctrls.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"

namespace korva {

class TF_Titulo_Pagar_Detalhe : public TF_DetailGrid2 {
public:
    // `DS_TituloPagar`: the payables form's data source, which the controls edit.
    TF_Titulo_Pagar_Detalhe(ui::Component* owner, db::DataSource* DS_TituloPagar);
    ~TF_Titulo_Pagar_Detalhe() override;
    const char* ClassName() const override { return "TF_Titulo_Pagar_Detalhe"; }

    db::DataSource* DS_TituloPagar;

    // Toolbar beside the base commands.
    ui::ToolButton* ToolButton3;  // separator before "G&erar Parcelas"
    ui::SpeedButton* b_parcela;

    // Header.
    ui::Panel* Panel1;
    ui::DBEdit* DBEdit13;  // CODIGO_EMPRESA_LOCAL, "Local"
    ui::SpeedButton* B_Local;
    ui::DBText* DBText13;  // RAZAO_SOCIAL_LOCAL
    ui::DBEdit* DBEdit20;  // CODIGO_EMPRESA, "Empresa"
    ui::SpeedButton* b_Empresa;
    ui::DBText* DBText20;  // RAZAO_SOCIAL_EMPRESA
    ui::DBEdit* DBEdit15;  // CODIGO_ESPECIE, "Espécie"
    ui::SpeedButton* B_Especie;
    ui::DBText* DBText15;  // DESCRICAO_ESPECIE_TITULO
    ui::DBEdit* DBEdit1;   // NUMERO_TITULO, "Número"
    ui::DBEdit* DBEdit2;   // CODIGO_FORNECEDOR, "Fornecedor"
    ui::SpeedButton* b_Fornecedor;
    ui::DBText* DBText2;   // RAZAO_SOCIAL_FORNECEDOR
    ui::Label* Label3;     // "CNPJ" of the supplier
    ui::DBText* DBText3;   // CGC_FORNECEDOR
    ui::Label* Label40;    // "Contrato"
    ui::DBEdit* DBEdit18;  // ID_CONTRATO
    ui::SpeedButton* B_Contrato;
    ui::Label* lblDocumento;
    ui::DBEdit* dbdtDocumento;  // DOCUMENTO (enrolment)
    ui::SpeedButton* b_Matricula;
    ui::DBRadioGroup* RG_Origem;
    ui::Label* Label32;    // second "Emissão" label, shown with the invoice tab
    ui::Label* lblSituacao;
    ui::DBText* DBText1;   // SITUACAO

    ui::PageControl* PageControl1;

    // "Documento".
    ui::TabSheet* TabSheet1;
    ui::Label* Label6;         // "Emissão" or "Movimento"
    ui::DBEdit* DBDateEdit1;   // DATA_EMISSAO
    ui::DBEdit* DBDateEdit2;   // DATA_VENCIMENTO_ORIGINAL
    ui::DBEdit* DBDateEdit3;   // DATA_VENCIMENTO
    ui::DBEdit* DBEdit4;       // CODIGO_INDICE, "Moeda"
    ui::SpeedButton* b_indice;
    ui::DBText* DBText4;       // DESCRICAO_INDICE
    ui::DBEdit* DBEdit7;       // VALOR
    ui::DBEdit* dbMultaPerc;   // JUROS_MULTA
    ui::DBEdit* DBEdit8;       // MULTA
    ui::DBEdit* dbMoraPerc;    // JUROS_MORA
    ui::DBEdit* DBEdit9;       // MORA_DIARIA
    ui::DBEdit* DBEdit12;      // VALOR_JUROS
    ui::DBEdit* dbEdtTaxaBoleto;  // TAXA_BOLETO
    ui::DBEdit* AdrockDBCalcEdit4;  // DESCONTO
    ui::DBComboBox* DBComboBox1;    // DESC_TIPO_DESCONTO "%" / "$"
    ui::DBEdit* DBDateEdit4;   // DATA_DESCONTO
    ui::DBEdit* DBEdit16;      // DESCONTO_DIARIO
    ui::DBEdit* DBEdit10;      // CODIGO_BANCO, "Banco Portador"
    ui::SpeedButton* b_Banco;
    ui::DBText* DBText10;      // NOME_BANCO
    ui::DBEdit* DBEdit11;      // NUMERO_TITULO_BANCO
    ui::DBEdit* DBEdit14;      // DESPESAS
    ui::DBText* DBText14;      // ABATIMENTO
    ui::DBText* DBText16;      // VALOR_ATUALIZADO
    ui::Label* Label45;        // "Cotação Dia"
    ui::DBText* DBText28;      // COTACAO_DIA
    ui::GroupBox* gbUsuarios;  // "Usuários"
    ui::Label* lblOrdemVenda;
    ui::DBEdit* edtOrdemExp;   // ID_ORDEM_VENDA
    ui::SpeedButton* btnOrdemVenda;
    ui::PageControl* PageControl2;  // the two observation pages
    ui::TabSheet* tbsObservacao;
    ui::DBMemo* edmObservacao;
    ui::TabSheet* tbsObservacaoPagEletronico;
    ui::DBMemo* edmObservacaoPagEletronico;

    // "Distribuição Financeira".
    ui::TabSheet* TabSheet2;
    db::Query* Q_Custo_Titulo_Pagar;
    db::UpdateSql Upd_Custo_Titulo_Pagar;
    std::unique_ptr<db::DataSource> DS_Custo_Titulo_Pagar;
    db::Query* Q_Total_Custo;
    std::unique_ptr<db::DataSource> DS_Total_Custo;
    ui::DBGrid* DBGrid2;
    ui::DBText* DBText12;      // "A Distribuir"
    ui::SpeedButton* b_adiciona;
    ui::SpeedButton* b_modifica;
    ui::SpeedButton* b_exclui;
    ui::Panel* Panel12;        // allocation table ("Tabela")
    ui::Edit* Edit2;
    ui::SpeedButton* SpeedButton4;
    ui::SpeedButton* SpeedButton5;
    ui::Label* Label44;

    // "Favorecido".
    ui::TabSheet* tbFavorecido;
    ui::DBEdit* edtFavorecido;  // CODIGO_FAVORECIDO
    ui::SpeedButton* btnFavorecido;
    ui::Label* lblCNPJ;    // "CNPJ" or "CPF" of the payee
    ui::DBEdit* DBEdit_CGCFavorecido;  // CGC_FAVORECIDO, shown with the payee's mask

    // "Modalidade Pagamento".
    ui::TabSheet* TabSheet4;
    db::Query* Q_Titulo_Modalidade;
    db::UpdateSql Upd_Titulo_Modalidade;
    std::unique_ptr<db::DataSource> DS_Titulo_Modalidade;
    db::Query* Q_Total_Modalidade;
    std::unique_ptr<db::DataSource> DS_Total_Modalidade;
    ui::DBGrid* DBGrid3;
    ui::SpeedButton* b_adiciona_modalidade;
    ui::SpeedButton* b_modifica_modalidade;
    ui::SpeedButton* b_exclui_modalidade;

    // "Histórico Pagamento".
    ui::TabSheet* TabSheet3;
    db::Query* Q_Baixa;
    std::unique_ptr<db::DataSource> DS_Baixa;
    db::Query* Q_ConfigKorva;
    db::Query* Q_Resumo;
    std::unique_ptr<db::DataSource> DS_Resumo;
    db::Query* Q_Cotacao;
    ui::DBGrid* DBGrid4;
    ui::SpeedButton* b_imprimir;
    ui::Panel* pMoedaNacional;
    ui::Panel* pMoedaEstrangeira;
    ui::Panel* pCotacao;
    ui::Panel* pLegenda;
    ui::Panel* pnlFechamentoCambio;
    ui::Panel* pnlOrdemVenda;
    ui::Label* LbNacional;
    ui::Label* LbEstrangeira1;
    ui::Label* lbMoedaNacional;
    ui::Label* lbMoedaEstrangeira;
    ui::Label* lblEmAberto;  // "Em Aberto"
    ui::Label* txtEmAberto;
    // The settled sums per currency: the national panel's lines and their
    // amounts, and the foreign panel's amounts of the same lines.
    ui::Panel* pValores;
    ui::Label* LbLiquidado1;
    ui::Label* LbLiquidado2;
    ui::Label* txtLiquidadoN;
    ui::Label* txtLiquidado1;
    ui::Label* txtLiquidado2;
    ui::Label* txtEstrangeira1;
    ui::Label* txtEstrangeira2;
    ui::Label* lbCotacao;
    ui::Label* txtCotacaoHoje;

    // "Ocorrências", "Anexos".
    ui::TabSheet* TabSheet5;
    db::Query* Q_HistoricoOcorrencia;
    ui::SpeedButton* b_adiciona_ocorrencia;
    ui::SpeedButton* b_exclui_ocorrencia;
    ui::TabSheet* tabAnexos;
    db::Query* Q_TituloPagarAnexos;
    ui::DBGrid* DBGridAnexos;

    // "Nota Entrada" / "Compensação".
    ui::TabSheet* TabSheet6;
    db::Query* Q_NotaEntrada;
    std::unique_ptr<db::DataSource> DS_NotaEntrada;
    ui::GroupBox* gbNotaEntrada;
    ui::DBGrid* DBGrid6;
    ui::SpeedButton* B_AnexosNotaEntrada;
    ui::Panel* p_Total;
    db::Query* Q_Total;
    std::unique_ptr<db::DataSource> DS_Total;
    ui::GroupBox* gbTipoBaixa;
    db::Query* Q_TipoBaixa;
    std::unique_ptr<db::DataSource> DS_TipoBaixa;
    ui::DBGrid* DBGridTipoBaixa;

    // "Histórico Cancelamento PagFor", "Conversão", "Títulos de Adiantamento",
    // "Hist. Cancelamento Baixa", "Histórico Aprovação".
    ui::TabSheet* TabSheet7;
    db::Query* Q_HistoricoCancelamentoPagFor;
    std::unique_ptr<db::DataSource> DS_HistoricoCancelamentoPagFor;
    ui::DBGrid* DBGridCancelamentoPagFor;
    ui::TabSheet* tbs_Conversao;
    db::Query* Q_ConversaoOrigem;
    db::Query* Q_ConversaoDestino;
    db::Query* Q_Conversao;
    std::unique_ptr<db::DataSource> DS_ConversaoOrigem;
    std::unique_ptr<db::DataSource> DS_ConversaoDestino;
    ui::Label* lblConversao;  // the conversion's number, date and the destination row's value
    ui::DBGrid* dbg_Origem;
    ui::DBGrid* dbg_Destino;
    // The conversion grids: the row of the payable shown in navy and bold.
    void dbg_DestinoDrawColumnCell(ui::Component* Sender, ui::Canvas& Canvas, const ui::TRect& Rect, int DataCol,
                                   ui::Column* Column, ui::GridDrawState State);
    ui::TabSheet* tabTitulosAdiantamento;
    db::Query* Q_TitulosAdiantamento;
    std::unique_ptr<db::DataSource> DS_TitulosAdiantamento;
    ui::DBGrid* DBGridTitulosAdiantamento;
    ui::TabSheet* tbHistoricoCancelamentoBaixa;
    db::Query* Q_HistoricoCancelamento;
    std::unique_ptr<db::DataSource> DS_HistoricoCancelamento;
    ui::DBGrid* DBGridHistoricoCancelamento;
    ui::TabSheet* tbsHistoricoAprovacao;
    db::Query* Q_HistoricoAprovacao;
    std::unique_ptr<db::DataSource> DS_HistoricoAprovacao;
    ui::DBGrid* DBGridHistoricoAprovacao;
    db::Query* Q_Parametros;

    // State (public: the payables form, the invoice editor and the row
    // dialogs read and set it).
    bool AtivaOuDesativa = false;
    bool aprovacao = false;
    bool v_nota_entrada_fechado = false;
    bool altera_distribuicao = false;
    int plano_contas_unificado = 0;
    int gerou_parcela = 0;
    bool nao_gravou = false;
    // Set by the screens that open the dialog for a supplier advance.
    bool AdiantamentoFornecedorDetalhe = false;

    // Base handlers (U_Titulo_Pagar_Detalhe_exibicao.cpp, _origem.cpp).
    void FormCreate(ui::Component* Sender) override;
    void FormShow(ui::Component* Sender) override;
    void FormClose(ui::Component* Sender, ui::CloseAction& Action) override;
    void B_GravaClick(ui::Component* Sender) override;
    void B_NovoClick(ui::Component* Sender) override;
    void RG_OrigemEnter(ui::Component* Sender);
    void RG_OrigemChange(ui::Component* Sender);
    void RG_OrigemClick(ui::Component* Sender);
    void RG_OrigemExit(ui::Component* Sender);
    void PageControl1Change(ui::Component* Sender);

    // Operations other screens use.
    void Calcula_Valor_Liquido();
    void AtivaDesativaControle();
    void habilita_origem_previsao();
    void desabilita_origem_avulso();
    // The cost rows of an invoice payable (the server generates them).
    void GeraCustoTituloPagar();
    void Verifica_Rateio();

    // Cost rows (U_Titulo_Pagar_Detalhe_rateio.cpp): the rights of the three
    // commands (0 add, 1 change, 2 delete) and the row rules.
    bool VerificaPermissaoDistribuicao(int acao);
    void b_adicionaClick(ui::Component* Sender);
    void b_modificaClick(ui::Component* Sender);
    void b_excluiClick(ui::Component* Sender);
    void Q_Custo_Titulo_PagarAfterInsert(db::Dataset& DataSet);
    void Q_Custo_Titulo_PagarBeforePost(db::Dataset& DataSet);
    void Q_Custo_Titulo_PagarAfterPost(db::Dataset& DataSet);
    void Q_Custo_Titulo_PagarBeforeDelete(db::Dataset& DataSet);
    void Edit2Exit(ui::Component* Sender);
    void SpeedButton4Click(ui::Component* Sender);
    void SpeedButton5Click(ui::Component* Sender);
    // The payable stored (its rules, its transaction) and back in edit.
    void Gravar();

    // Net amount and charges (U_Titulo_Pagar_Detalhe_valor.cpp): today's net
    // amount of the current row (today: the installed clock's), the value to
    // the cent with ties to even, and the value field's exit.
    db::Query* Q_ValorAtualizado = nullptr;
    double ValorLiquidoHoje();
    static double ArredondaCentavos(double valor);
    void SaidaValor();

    // Payment history and currency (U_Titulo_Pagar_Detalhe_historico.cpp).
    // The settled sum of the settlements outside the payment instructions
    // (a reversal subtracts); the history keeps that text until reopened.
    double TotalBaixasSemModalidade();
    std::string CifraMoeda(const rtl::Variant& indice);
    double ValorIndiceHoje(const rtl::Variant& indice);
    void ExibePaineisMoeda(bool estrangeira);
    void AtualizaPainelFechamentoCambio();
    // Shown for a payable settled by compensation ("CD") at least once.
    void ExibePainelOrdemVenda();

    // Field lookups and checks (U_Titulo_Pagar_Detalhe_campos.cpp): the
    // search buttons, the edits' exit checks, the due dates and the number.
    void b_EmpresaClick(ui::Component* Sender);
    void B_LocalClick(ui::Component* Sender);
    void B_EspecieClick(ui::Component* Sender);
    void b_FornecedorClick(ui::Component* Sender);
    void b_BancoClick(ui::Component* Sender);
    void b_indiceClick(ui::Component* Sender);
    void B_ContratoClick(ui::Component* Sender);
    void b_MatriculaClick(ui::Component* Sender);
    void btnFavorecidoClick(ui::Component* Sender);
    void btnOrdemVendaClick(ui::Component* Sender);
    void DBEdit20Exit(ui::Component* Sender);
    void DBEdit13Exit(ui::Component* Sender);
    void DBEdit15Exit(ui::Component* Sender);
    void DBEdit2Exit(ui::Component* Sender);
    void DBEdit10Exit(ui::Component* Sender);
    void DBEdit4Exit(ui::Component* Sender);
    void DBEdit18Exit(ui::Component* Sender);
    void edtFavorecidoExit(ui::Component* Sender);
    void edtOrdemExpExit(ui::Component* Sender);
    void DBDateEdit2Exit(ui::Component* Sender);
    void DBDateEdit3Exit(ui::Component* Sender);
    void DBEdit1Exit(ui::Component* Sender);
    // The payee's document label and edit mask for its person type ("J" a company).
    void MascaraFavorecido(const std::string& tipoPessoa);
    // A payable's number without the signs and accented vowels it may not carry.
    static std::string LimpaNumeroTitulo(const std::string& numero);

    // Payment instructions (U_Titulo_Pagar_Detalhe_instrucoes.cpp): the rows'
    // handlers, the payee document check and the settled history read again.
    ui::Label* Label_ValorCarteira;
    ui::DBText* DBText_ValorCarteira;  // VALOR_CARTEIRA
    void Q_Titulo_ModalidadeAfterOpen(db::Dataset& DataSet);
    void Q_Titulo_ModalidadeAfterInsert(db::Dataset& DataSet);
    void Q_Titulo_ModalidadeBeforePost(db::Dataset& DataSet);
    void ValidaDocumentoFavorecido(db::Dataset& linha);
    // A close without the user's own changes gives back the stored amounts
    // the rows' opening recomputed (the next opening recomputes them), so
    // that it asks nothing; the user's save stores the recomputed ones.
    void DescartaRecalculo();
    // The payment history with its full statement, on the payable.
    void ReabreBaixa();

    // The origin items of this installation, each with its code.
    int IndiceOrigem(const std::string& codigo) const;

    // ---- commands acting on other screens (U_Titulo_Pagar_Detalhe_comandos.cpp)
    // "G&erar Parcelas": the generator prepared on this payable and shown;
    // then the last instalment generated in edit on "Documento".
    void b_parcelaClick(ui::Component* Sender);
    // The stored payable read again into the dataset after the server
    // changed it, leaving the record unmodified and sending nothing.
    void RecarregaTitulo();
    // History grid: a reversal (ESTORNO 1) in red.
    void DBGrid4DrawColumnCell(ui::Component* Sender, ui::Canvas& Canvas, const ui::TRect& Rect, int DataCol,
                               ui::Column* Column, ui::GridDrawState State);
    // "Modalidade Pagamento" tab: "Ad&iciona", "&Modifica" (or a double-click)
    // and "Excl&ui" through the payment-modality editor on Q_Titulo_Modalidade.
    void SpeedButton1Click(ui::Component* Sender);
    void SpeedButton2Click(ui::Component* Sender);
    void SpeedButton3Click(ui::Component* Sender);
    // "Imprime" (Ctrl+P, U_Titulo_Pagar_Detalhe_impressao.cpp): the payment
    // history as the report RB_Relatorio in the preview.
    void b_imprimirClick(ui::Component* Sender);
    // Built at the first print; its settled lines follow what the screen shows.
    std::unique_ptr<TppReport> RB_Relatorio;
    void MontaRB_Relatorio();
    // Occurrence history (U_Titulo_Pagar_Detalhe_ocorrencias.cpp): the
    // cached rows of the payable's occurrences, their rules and the two
    // commands; types that update the payable change it on the server, so
    // the payable is read again after each add and delete.
    db::UpdateSql Upd_HistoricoOcorrencia;
    std::unique_ptr<db::DataSource> DS_HistoricoOcorrencia;
    ui::DBGrid* DBGridOcorrencia = nullptr;
    ui::PopupMenu* PopupMenuOcorrencia = nullptr;
    ui::MenuItem* Adiciona2 = nullptr;  // Insert
    ui::MenuItem* Exclui2 = nullptr;    // Ctrl+Del
    void b_add_ocorrenciaClick(ui::Component* Sender);
    void b_del_ocorrenciaClick(ui::Component* Sender);
    void Q_HistoricoOcorrenciaAfterInsert(db::Dataset& DataSet);
    void Q_HistoricoOcorrenciaBeforePost(db::Dataset& DataSet);
    void Q_HistoricoOcorrenciaAfterPost(db::Dataset& DataSet);
    void Q_HistoricoOcorrenciaBeforeDelete(db::Dataset& DataSet);
    // The stored payable read back into the current row (what the server
    // changed), the row left in edit.
    void RecarregaTituloEmEdicao();

    // Attachments (U_Titulo_Pagar_Detalhe_anexos.cpp): the payable's files,
    // stored through the main connection and read back through the further
    // session "Data_Anexos", whose large-object buffer is sized for the file.
    db::UpdateSql UPD_TituloPagarAnexos;
    std::unique_ptr<db::DataSource> DS_TituloPagarAnexos;
    ui::SpeedButton* B_AdicionaAnexos = nullptr;
    ui::SpeedButton* B_ModificaAnexos = nullptr;
    ui::SpeedButton* B_ExcluiAnexos = nullptr;
    ui::PopupMenu* PopupMenuAnexos = nullptr;
    ui::MenuItem* MenuItem4 = nullptr;  // "&Adiciona", Insert
    ui::MenuItem* MenuItem5 = nullptr;  // "&Modifica", Alt+Enter
    ui::MenuItem* MenuItem7 = nullptr;  // "E&xclui   ", Ctrl+Del
    ui::PopupMenu* PopupMenuHistorico = nullptr;
    ui::MenuItem* MenuItem6 = nullptr;  // "Imprime", Ctrl+P: the payment history print
    ui::PopupMenu* PopupMenuNotaEntrada = nullptr;
    ui::MenuItem* Vencimentos1 = nullptr;  // "&Vencimentos": the invoice's payables
    // The tab's show: Add on, Modify and Delete only when there are attachments.
    void tabAnexosShow(ui::Component* Sender);
    ui::SpeedButton* SpeedButton6 = nullptr;  // "&Vencimentos" of the invoice group
    void SpeedButton6Click(ui::Component* Sender);
    std::unique_ptr<db::Database> DB_Anexos;
    void B_AdicionaAnexosClick(ui::Component* Sender);
    void B_ModificaAnexosClick(ui::Component* Sender);
    void B_ExcluiAnexosClick(ui::Component* Sender);
    void B_AnexosNotaEntradaClick(ui::Component* Sender);
    // Writes the attachment to the private temporary folder and opens it.
    void cxGridAnexosDBTVNOME_ARQUIVOPropertiesStartClick(ui::Component* Sender);
    void Q_TituloPagarAnexosAfterOpen(db::Dataset& DataSet);
    void Q_TituloPagarAnexosAfterInsert(db::Dataset& DataSet);
    void Q_TituloPagarAnexosBeforePost(db::Dataset& DataSet);
    void Q_TituloPagarAnexosAfterPost(db::Dataset& DataSet);

private:
    int oldOrigem = 0;
    std::string sql_baixa;
    // The invoices of the payable are unlinked with its next save (set when
    // the user confirmed an origin that has no invoices).
    bool desvinculaNotas_ = false;
    bool restaurandoOrigem_ = false;
    bool saindoOrigem_ = false;
    void ProjetaDatasets();
    void LigaCampos();
    void ProjetaInstrucoes();
    void ReabreTotalModalidade();
    // The search's value written into the column, then the edit's check.
    void Escolhido(ui::Control* campo, const char* coluna, const rtl::Variant& valor,
                   void (TF_Titulo_Pagar_Detalhe::*saida)(ui::Component*));
    void Pesquisa5(ui::DBEdit* campo, const char* coluna, const std::string& sql, int resultado, int padrao,
                   int operador, void (TF_Titulo_Pagar_Detalhe::*saida)(ui::Component*));
    void VerificaEmpresaPermitida(int empresa, ui::Control* campo);
    void LigaEventos();
    void RegraReplicacao();
    void CoresCampos();
    void AplicaLocalCobranca();
    void AjustaEdicaoDataEmissao();
    void MostraAbaNota(const std::string& origem);
    bool Inserindo() const;
    bool Editando() const;
    bool EmEdicao() const;
    void GravaCommit(uint8_t operacao);
    void ProjetaCusto();
    void ProjetaHistorico();
    void ProjetaConversao();
    void ProjetaPaineisMoeda();
    void LegendasMoeda();
    void ProjetaOcorrencias();
    void ProjetaAnexos();
    void ReabreAnexos();
    void LigaEncargos();
    void ReabreTotalCusto();
    // Whether the payable's cost rows come from its invoice (the invoice-cost date).
    bool CustoDaNota();
};

extern TF_Titulo_Pagar_Detalhe* F_Titulo_Pagar_Detalhe;

}  // namespace korva
