// TF_eDocCancelamento ("Cancelamento"): the dialog in which the user
// confirms the cancellation of the documents selected on the manager screen
// and gives its justification. For invoices of a load whose orders were
// shipped with the bar-code reader it also asks why the sale is cancelled:
// the customer gave up ("Desistência da Venda", the goods come back through
// a closed physical reception) or the goods are invoiced again under
// another order ("Novo Faturamento", the shipped boxes move to it through
// the box-transfer form). The answers go back to the screen through
// TF_eDoc::dadosCancelamento; transfers made here are undone when the
// dialog closes without confirmation.
#pragma once

#include <memory>
#include <string>

#include "frame/forms/C_Single_Form5.h"
#include "platform/db/query.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"

namespace korva {

class TF_eDocCancelamento : public TF_Single_Form5 {
public:
    explicit TF_eDocCancelamento(ui::Component* owner);
    ~TF_eDocCancelamento() override;
    const char* ClassName() const override { return "TF_eDocCancelamento"; }

    // B_Sair, the base's first button, is "&OK" here; SpeedButton3 is "&Sair".
    ui::SpeedButton* SpeedButton3;
    ui::Panel* pnlJustificativa;
    ui::Memo* MemoJustificativaCancelamento;
    ui::Panel* pnlMotivoCancelamento;
    ui::RadioButton* rdbDesistenciaVenda;
    ui::RadioButton* rdbNovoFaturamento;
    ui::Panel* pnlRecepcaoFisica;
    ui::Edit* edtRecepcaoFisica;
    ui::SpeedButton* spBtnPesquisaRecepFisica;
    ui::Panel* pnlPedidoDestino;
    ui::Edit* edtPedidoDestino;
    ui::SpeedButton* spBtnPesquisaPedidoDestino;
    ui::SpeedButton* btnTranferenciaExpedicao;
    ui::Panel* pnlRealizouTransferencia;
    ui::CheckBox* ckbRealizaTransferencia;
    ui::Panel* pnlDocumentosItensLeitor;
    ui::GroupBox* grpDocumentosItensLeitor;
    ui::DBGrid* cxGrid2Level1NotasFat;
    std::unique_ptr<db::DataSource> dtsDocumentosComLeitor;

    // The kind of reprint the screen's check found: accepted, not used.
    void validaReimpressao(const std::string& tipo);

    void FormShow(ui::Component* Sender) override;
    // "&OK": checks and confirms.
    void SpeedButton3Click(ui::Component* Sender);
    // "&Sair": hands back unconfirmed and closes.
    void B_SairClick(ui::Component* Sender) override;
    void FormCloseQuery(ui::Component* Sender, bool& CanClose);
    void rdbDesistenciaVendaClick(ui::Component* Sender);
    void rdbNovoFaturamentoClick(ui::Component* Sender);
    void edtRecepcaoFisicaExit(ui::Component* Sender);
    void edtPedidoDestinoExit(ui::Component* Sender);
    void btnTranferenciaExpedicaoClick(ui::Component* Sender);
    void spBtnPesquisaRecepFisicaClick(ui::Component* Sender);
    void spBtnPesquisaPedidoDestinoClick(ui::Component* Sender);
    // The grid's button column: the transfer of the current listed invoice.
    void transferirNotaAtual();

    // The reason as handed back: "D" or "N".
    const std::string& MotivoCancelamento() const { return vMotivoCancelamento; }
    // The reprint answer handed on (the printed notes' "Formulário": 1).
    void DefineImprime(int valor) { imprime = valor; }

private:
    db::Query* selecao();
    void controlesMotivo();
    void controlesTransferencia();
    void lerValores();
    bool validarPedidoDestino();
    bool verificarPedido(double destino, double origem, double anterior);
    bool desfazerTransferencias();
    bool desfazerTransferencia(double origem, double destino);
    // Runs the box transfer from `origem` to `destino`; true when no box is left on the origin.
    bool transferir(double origem, double destino);
    bool reciboValido(double recepcao);

    std::string vMotivoCancelamento = "D";
    int vRecepcaoFisica = 0;
    int vPedidoDestino = 0;
    int vQtdNfeSelecComLeitor = 0;
    bool vExistePedidoItensLeitor = false;
    bool vConfirma = false;
    bool vExigeRecepcaoFisicaDesistencia = false;
    bool vNotaFaturamento = false;
    bool vRecepcaoAutomatica = false;
    bool vVariosDocumentosComLeitor = false;
    double oldPedido = 0;
    double newPedido = 0;
    // The invoice's order the last transfer moved boxes from: the undo
    // takes them back there whatever row the selection stands on.
    double pedidoOrigemTransferido = 0;
    int imprime = 0;
};

extern TF_eDocCancelamento* F_eDocCancelamento;

}  // namespace korva
