// TF_ExportacaoProdutosExpedidos ("Exportação de Produtos Expedidos"):
// moves shipped labelled boxes (rows of KORVA_VEN.ITEM_PEDIDO_LOTE) from the
// items of one sales order to the items of another, either way, keeping the
// items' quantities, their shipped flag, the reception-consistency rows and
// one transfer record per box that is away from its order
// (KORVA_VEN.CONTROLE_ETIQUETA) in step. An order lives in the local
// database or, found only there, in the master database behind "@MASTER";
// a move between the two copies the box across the link. Each move is one
// transaction, on both sides of the link.
//
// The NF-e cancellation dialogs drive it: SetarPedidoOrigemDestino moves
// the boxes of the cancelled invoice's order to the new order (shown, read
// only when every box could move at once), and
// DesfazerTransferenciaPedidoOrigemDestino moves them back without showing
// the form.
#pragma once

#include <memory>
#include <string>

#include "frame/forms/C_Single_Form.h"
#include "platform/db/query.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/grids.h"
#include "platform/ui/stdctrls.h"

namespace korva {

class TF_ExportacaoProdutosExpedidos : public TF_Single_Form {
public:
    explicit TF_ExportacaoProdutosExpedidos(ui::Component* owner);
    ~TF_ExportacaoProdutosExpedidos() override;
    const char* ClassName() const override { return "TF_ExportacaoProdutosExpedidos"; }

    ui::Panel* pnlOrigem;
    ui::Panel* pnlDestino;
    ui::Panel* pnlBotoes;
    ui::NumericEdit* nedtPedOrigem;
    ui::NumericEdit* nedtPedDestino;
    ui::SpeedButton* btnPesquisaPedOrigem;
    ui::SpeedButton* btnPesquisaPedDestino;
    ui::Label* lblClienteOrigem;
    ui::Label* lblClienteDestino;
    ui::NumericEdit* Edt_ItemOrigem;
    ui::NumericEdit* Edt_ItemDestino;
    ui::SpeedButton* btnPesquisaItemOrigem;
    ui::SpeedButton* btnPesquisaItemDestino;
    ui::Label* lblProdutoOrigem;
    ui::Label* lblProdutoDestino;
    ui::DBGrid* cxGridOrigemDBTableView1;
    ui::DBGrid* cxGridDestinoDBTableView1;
    ui::SpeedButton* btnOrigemDestino;
    ui::SpeedButton* btnOrigemDestinoTodos;
    ui::SpeedButton* btnDestinoOrigem;
    ui::SpeedButton* btnDestinoOrigemTodos;
    db::Query* Q_Origem;
    db::Query* Q_Destino;
    std::unique_ptr<db::DataSource> DS_Origem, DS_Destino;

    // The operations the cancellation dialogs call (see the file's head).
    void SetarPedidoOrigemDestino(double AOrigem, double ADestino);
    bool DesfazerTransferenciaPedidoOrigemDestino(double AOrigem, double ADestino);
    // After the form closed: no box is left on the origin order.
    bool vFinalizadaTransferencia = false;

    void FormShow(ui::Component* Sender) override;
    void FormClose(ui::Component* Sender, ui::CloseAction& Action);
    void nedtPedOrigemExit(ui::Component* Sender);
    void nedtPedDestinoExit(ui::Component* Sender);
    void Edt_ItemOrigemExit(ui::Component* Sender);
    void Edt_ItemDestinoExit(ui::Component* Sender);
    void btnOrigemDestinoClick(ui::Component* Sender);
    void btnOrigemDestinoTodosClick(ui::Component* Sender);
    void btnDestinoOrigemClick(ui::Component* Sender);
    void btnDestinoOrigemTodosClick(ui::Component* Sender);
    void btnPesquisaPedOrigemClick(ui::Component* Sender);
    void btnPesquisaPedDestinoClick(ui::Component* Sender);
    void btnPesquisaItemOrigemClick(ui::Component* Sender);
    void btnPesquisaItemDestinoClick(ui::Component* Sender);

    // "LOCAL" or "REMOTO" once an order is loaded on the side.
    const std::string& LinkOrigem() const { return link_PedidoOrigem; }
    const std::string& LinkDestino() const { return link_PedidoDestino; }

private:
    void HabilitarBotoesTransferencia();
    void TransferirCaixas(ui::DBGrid* origem, ui::DBGrid* destino, bool todos, double pedidoOrigem,
                          double pedidoDestino, double itemDestino, const std::string& ladoOrigem,
                          const std::string& ladoDestino);
    bool RemoverControleEtiqueta(const std::string& numeroCaixa, double pedidoOrigem, double pedidoDestino);
    void GravarControleEtiqueta(const std::string& numeroCaixa, double pedidoOrigem, double pedidoDestino);
    bool carregarPedido(bool origem);
    bool carregarItens(bool origem);
    bool origemComposta(const std::string& link, double pedido, bool& similar);
    void pesquisarPedido(bool origem);
    void pesquisarItem(bool origem);

    double pedidoOrigemAntigo = 0, pedidoDestinoAntigo = 0;
    double nSeqItemPedidoOrigem = 0, nSeqItemPedidoDestino = 0;
    double nTodos = 0;
    std::string link_PedidoOrigem, link_PedidoDestino;
    bool vSimilarComposicao = true;
    bool vDesfazerTransferenciaPedido = false;
    bool executandoCancelamentoNFe = false;
};

extern TF_ExportacaoProdutosExpedidos* F_ExportacaoProdutosExpedidos;

}  // namespace korva
