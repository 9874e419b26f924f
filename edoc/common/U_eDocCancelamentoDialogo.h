// The cancellation dialog both e-document screens show ("Cancelamento"):
// the justification that goes to the tax authority and, for invoices of a
// load whose orders were shipped with the bar-code reader, why the sale is
// cancelled: the customer gave up ("Desistência da Venda", the goods come
// back through a closed physical reception) or the goods are invoiced again
// under another order ("Novo Faturamento", the shipped boxes move to it
// through the box-transfer form before the cancellation can be confirmed).
// Transfers made here are undone when the dialog closes without
// confirmation. The dialog cancels nothing itself: each screen's dialog
// says where its selection, its load tab and its sales parameters are and
// how the answers go back (entregaDados).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "frame/forms/C_Single_Form5.h"
#include "platform/db/query.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"

namespace korva {

class TF_eDocCancelamentoBase : public TF_Single_Form5 {
public:
    ~TF_eDocCancelamentoBase() override;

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
    ui::Grid* cxGrid2;
    // The view of the documents with reader items and its columns: the
    // number, the reception and the destination (each with its search
    // button), the transfer's state (a box only a transfer ticks) and the
    // row's transfer button.
    ui::GridTableView* cxGrid2Level1NotasFat;
    ui::GridColumn* cxGrid2Level1NotasFatDocumento;
    ui::GridColumn* cxGrid2Level1NotasFatRecepcaoFisica;
    ui::GridColumn* cxGrid2Level1NotasFatPedidoDestino;
    ui::GridColumn* cxGrid2Level1NotasFatTransferencia;
    ui::GridColumn* cxGrid2Level1NotasFatBotaoTransferencia;
    std::unique_ptr<db::DataSource> dtsDocumentosComLeitor;

    // The kind of reprint the screen's check found: accepted, not used.
    void validaReimpressao(const std::string& tipo);
    // Refuses (error box, silent abort) a justification under 15 characters.
    void validaJustificativa(const std::string& justificativa);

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
    // The reception of the edit (one document) or of the current row:
    // refused (warning, silent abort) unless closed, of this invoice and
    // with items.
    void ValidarRecepcaoFisica();
    // The destination of the edit or of the current row, unless its
    // transfer is done: false after the warning of an order that cannot
    // take the boxes (cleared when it is shipped).
    bool ValidaPedidoDestino();
    // Whether the destination may be used: not the origin, and, when it is
    // new, without boxes of its own.
    bool ValidaPedido(double vOrigem, double vDestino, double vOldDestino);
    void btnTranferenciaExpedicaoClick(ui::Component* Sender);
    void spBtnPesquisaRecepFisicaClick(ui::Component* Sender);
    void spBtnPesquisaPedidoDestinoClick(ui::Component* Sender);
    // The grid's search buttons: the chosen value into the current row.
    void cxGrid2Level1NotasFatRecepcaoFisicaButtonClick();
    void cxGrid2Level1NotasFatPedidoDestinoButtonClick();
    // The grid's button column: the transfer of the current listed invoice.
    void transferirNotaAtual();
    // Enter in the grid's column of the chosen motive: the earlier
    // destination's transfer undone when it changed, the destination
    // checked, the next row.
    void cxGrid2Level1NotasFatKeyDown(ui::Component* Sender, ui::Word& Key, ui::ShiftState Shift);

    // The reason as handed back: "D" or "N".
    const std::string& MotivoCancelamento() const { return vMotivoCancelamento; }

    // The answers: motive letter, reception, destination order, reprint,
    // confirmation; and whether the several-documents grid was shown (each
    // document's reception and destination are then its selection row's).
    std::string vMotivoCancelamento = "D";
    int vRecepcaoFisica = 0;
    int vPedidoDestino = 0;
    int vReimprime = 0;
    bool vCancelar = false;
    bool vVariosDocumentosComLeitor = false;
    // Reprint request of the creator (1 = reprint after cancelling; the
    // printed notes' "Formulário" hands on 1).
    int imprime = 0;
    void DefineImprime(int valor) { imprime = valor; }

protected:
    TF_eDocCancelamentoBase(ui::Component* owner, const char* nome);
    // The calling screen's selection, whether it shows its load tab, whether
    // the company issues NF-e (sales parameter UTILIZA_NFE 1), and the
    // hand-back of the answers (confirmed after "&OK", not after "&Sair").
    virtual db::Query* selecao() = 0;
    virtual bool abaRomaneioVisivel() = 0;
    virtual bool empresaUtilizaNFe() = 0;
    virtual void entregaDados(bool confirmado) = 0;
    void lerValores();
    bool vConfirma = false;

private:
    void controlesMotivo();
    void controlesTransferencia();
    // The searches of the current row's reception and destination (the
    // column the search starts on), null when nothing was chosen.
    rtl::Variant pesquisaRecepcaoFisica(int coluna);
    rtl::Variant pesquisaPedidoDestino(int coluna);
    // The current row's destination as Enter accepts it: the earlier
    // destination's transfer undone when it changed, then checked.
    void aceitaDestinoDaLinha();
    bool desfazerTransferencias();
    bool desfazerTransferencia(double origem, double destino);
    // Runs the box transfer from `origem` to `destino`; true when no box is left on the origin.
    bool transferir(double origem, double destino);
    bool reciboValido(double recepcao);

    int vQtdNfeSelecComLeitor = 0;
    bool vExistePedidoItensLeitor = false;
    bool vExigeRecepcaoFisicaDesistencia = false;
    bool vNotaFaturamento = false;
    bool vRecepcaoAutomatica = false;
    double oldPedido = 0;
    double newPedido = 0;
    // The invoice's order the last transfer moved boxes from: the undo
    // takes them back there whatever row the selection stands on.
    double pedidoOrigemTransferido = 0;
    // The destination each listed document held when Enter last accepted
    // it in the grid (by ID_NOTA_FISCAL): the one a new destination replaces.
    std::map<double, double> destinosAceitos_;
};

}  // namespace korva
