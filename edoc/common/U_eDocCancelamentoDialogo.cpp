// The cancellation dialog both e-document screens show (see U_eDocCancelamentoDialogo.h).
#include "edoc/common/U_eDocCancelamentoDialogo.h"

#include <functional>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "logistics/U_ExportacaoProdutosExpedidos.h"
#include "platform/fiscal/servicos.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

int NumeroEditCancelamento(ui::Edit* e) { return static_cast<int>(rtl::StrToIntDef(rtl::Trim(e->Text()), 0)); }

void AvisoDialogoCancelamento(const std::string& texto) {
    ui::MessageDlg(texto, ui::MsgDlgType::mtWarning, ui::mbOK);
}

}  // namespace

TF_eDocCancelamentoBase::TF_eDocCancelamentoBase(ui::Component* owner, const char* nome) : TF_Single_Form5(owner) {
    Name = nome;
    Caption = "Cancelamento";
    SetBounds(0, 0, 640, 460);
    Position = ui::FormPosition::poScreenCenter;
    B_Sair->Caption = "&OK";
    B_Sair->Hint = "Confirma os dados";
    B_Sair->OnClick = [this](ui::Component* s) { SpeedButton3Click(s); };
    SpeedButton3 = CriaBotaoBarra(this, ToolBar1, "SpeedButton3", "&Sair", "Fecha a tela");
    SpeedButton3->Layout = ui::ButtonLayout::blGlyphTop;
    SpeedButton3->OnClick = [this](ui::Component* s) { B_SairClick(s); };
    // Esc leaves the dialog without confirming anything.
    Sair1->OnClick = [this](ui::Component*) { SpeedButton3->Click(); };

    pnlJustificativa = desenho::Painel(this, this, "pnlJustificativa", ui::Align::alTop, 110);
    desenho::Rotulo(this, pnlJustificativa, "lblJustificativa", "Justificativa", 8, 4);
    MemoJustificativaCancelamento =
        desenho::Cria<ui::Memo>(this, pnlJustificativa, "MemoJustificativaCancelamento", 8, 20, 610, 84);
    MemoJustificativaCancelamento->WantReturns = true;
    MemoJustificativaCancelamento->MaxLength = 255;

    pnlMotivoCancelamento = desenho::Painel(this, this, "pnlMotivoCancelamento", ui::Align::alTop, 48);
    desenho::Rotulo(this, pnlMotivoCancelamento, "lblMotivo", "Motivo", 8, 4);
    rdbDesistenciaVenda = desenho::Cria<ui::RadioButton>(this, pnlMotivoCancelamento, "rdbDesistenciaVenda", 8, 22, 170, 17);
    rdbDesistenciaVenda->Caption = "Desistência da Venda";
    rdbDesistenciaVenda->Checked = true;
    rdbNovoFaturamento = desenho::Cria<ui::RadioButton>(this, pnlMotivoCancelamento, "rdbNovoFaturamento", 200, 22, 170, 17);
    rdbNovoFaturamento->Caption = "Novo Faturamento";

    pnlRecepcaoFisica = desenho::Painel(this, this, "pnlRecepcaoFisica", ui::Align::alTop, 48);
    desenho::Rotulo(this, pnlRecepcaoFisica, "lblRecepcaoFisica", "Recepção Física", 8, 4);
    edtRecepcaoFisica = desenho::Cria<ui::Edit>(this, pnlRecepcaoFisica, "edtRecepcaoFisica", 8, 20, 120, 21);
    spBtnPesquisaRecepFisica = desenho::BotaoPesquisa(this, edtRecepcaoFisica, "spBtnPesquisaRecepFisica");

    pnlPedidoDestino = desenho::Painel(this, this, "pnlPedidoDestino", ui::Align::alTop, 48);
    desenho::Rotulo(this, pnlPedidoDestino, "lblPedidoDestino", "Pedido Destino", 8, 4);
    edtPedidoDestino = desenho::Cria<ui::Edit>(this, pnlPedidoDestino, "edtPedidoDestino", 8, 20, 120, 21);
    spBtnPesquisaPedidoDestino = desenho::BotaoPesquisa(this, edtPedidoDestino, "spBtnPesquisaPedidoDestino");
    btnTranferenciaExpedicao =
        desenho::Botao(this, pnlPedidoDestino, "btnTranferenciaExpedicao", "Transferir Expedição",
                       "Transferir Expedição do Pedido Origem para o Pedido Destino", 180, 18, 160, 25);

    pnlRealizouTransferencia = desenho::Painel(this, this, "pnlRealizouTransferencia", ui::Align::alTop, 28);
    ckbRealizaTransferencia =
        desenho::Cria<ui::CheckBox>(this, pnlRealizouTransferencia, "ckbRealizaTransferencia", 8, 4, 320, 17);
    ckbRealizaTransferencia->Caption = "Realizou Transferência dos Produtos Expedidos";
    // Only a transfer ticks it.
    ckbRealizaTransferencia->Enabled = false;

    pnlDocumentosItensLeitor = desenho::Painel(this, this, "pnlDocumentosItensLeitor", ui::Align::alClient, 0);
    grpDocumentosItensLeitor = desenho::Grupo(this, pnlDocumentosItensLeitor, "grpDocumentosItensLeitor",
                                              " Documentos com Leitor ", ui::Align::alClient, 0);
    dtsDocumentosComLeitor = std::make_unique<db::DataSource>();
    dtsDocumentosComLeitor->Name = "dtsDocumentosComLeitor";
    cxGrid2 = desenho::Cria<ui::Grid>(this, grpDocumentosItensLeitor, "cxGrid2");
    cxGrid2->Align = ui::Align::alClient;
    cxGrid2Level1NotasFat = new ui::GridTableView(this);
    cxGrid2Level1NotasFat->Name = "cxGrid2Level1NotasFat";
    cxGrid2Level1NotasFat->DataSource = dtsDocumentosComLeitor.get();
    cxGrid2Level1NotasFat->MultiSelect = true;
    cxGrid2Level1NotasFat->Inserting = false;
    cxGrid2Level1NotasFat->Deleting = false;
    cxGrid2Level1NotasFat->ShowGroupByBox = false;
    auto coluna = [this](const char* nome, const char* campo, const char* titulo, int largura) {
        ui::GridColumn* c = cxGrid2Level1NotasFat->CreateColumn(nome, campo, titulo);
        c->Width = largura;
        return c;
    };
    auto botao = [](ui::GridColumn* c, std::function<void()> clique) {
        c->Properties.Kind = ui::EditKind::ButtonEdit;
        c->Properties.Buttons.push_back({});
        c->Properties.OnButtonClick = [clique](ui::Component*, int) { clique(); };
    };
    cxGrid2Level1NotasFatDocumento =
        coluna("cxGrid2Level1NotasFatDocumento", "NUMERO_DOCUMENTO", "Documento", 90);
    cxGrid2Level1NotasFatDocumento->Editing = false;
    cxGrid2Level1NotasFatRecepcaoFisica =
        coluna("cxGrid2Level1NotasFatRecepcaoFisica", "ID_RECEPCAO_PRODUTO", "Recepção Física", 120);
    botao(cxGrid2Level1NotasFatRecepcaoFisica, [this] { cxGrid2Level1NotasFatRecepcaoFisicaButtonClick(); });
    cxGrid2Level1NotasFatPedidoDestino =
        coluna("cxGrid2Level1NotasFatPedidoDestino", "SEQUENCIAL_PEDIDO_DESTINO", "Pedido Destino", 120);
    botao(cxGrid2Level1NotasFatPedidoDestino, [this] { cxGrid2Level1NotasFatPedidoDestinoButtonClick(); });
    cxGrid2Level1NotasFatTransferencia = coluna("cxGrid2Level1NotasFatTransferencia",
                                                "FINALIZADA_TRANFERENCIA_PEDIDO", "Transferência Expedição", 140);
    // Only the row's transfer ticks it.
    cxGrid2Level1NotasFatTransferencia->Editing = false;
    cxGrid2Level1NotasFatTransferencia->Properties.Kind = ui::EditKind::CheckBox;
    cxGrid2Level1NotasFatTransferencia->Properties.ReadOnly = true;
    cxGrid2Level1NotasFatTransferencia->Properties.ValueChecked = "1";
    cxGrid2Level1NotasFatTransferencia->Properties.ValueUnchecked = "0";
    cxGrid2Level1NotasFatBotaoTransferencia =
        coluna("cxGrid2Level1NotasFatBotaoTransferencia", "BOTAO_TRANFERENCIA_PEDIDO", "", 30);
    botao(cxGrid2Level1NotasFatBotaoTransferencia, [this] { transferirNotaAtual(); });
    cxGrid2Level1NotasFatBotaoTransferencia->Properties.ReadOnly = true;
    // The column carries the button only: no title, no value shown.
    cxGrid2Level1NotasFatBotaoTransferencia->Caption = "";
    cxGrid2Level1NotasFatBotaoTransferencia->OnGetDisplayText = [](ui::GridColumn*, int, std::string& texto) {
        texto.clear();
    };
    cxGrid2->ActiveView = cxGrid2Level1NotasFat;

    rdbDesistenciaVenda->OnClick = [this](ui::Component* s) { rdbDesistenciaVendaClick(s); };
    rdbNovoFaturamento->OnClick = [this](ui::Component* s) { rdbNovoFaturamentoClick(s); };
    edtRecepcaoFisica->OnExit = [this](ui::Component* s) { edtRecepcaoFisicaExit(s); };
    edtPedidoDestino->OnExit = [this](ui::Component* s) { edtPedidoDestinoExit(s); };
    btnTranferenciaExpedicao->OnClick = [this](ui::Component* s) { btnTranferenciaExpedicaoClick(s); };
    spBtnPesquisaRecepFisica->OnClick = [this](ui::Component* s) { spBtnPesquisaRecepFisicaClick(s); };
    spBtnPesquisaPedidoDestino->OnClick = [this](ui::Component* s) { spBtnPesquisaPedidoDestinoClick(s); };
    cxGrid2->OnKeyDown = [this](ui::Component* s, ui::Word& k, ui::ShiftState st) {
        cxGrid2Level1NotasFatKeyDown(s, k, st);
    };
    OnShow = [this](ui::Component* s) { FormShow(s); };
    OnCloseQuery = [this](ui::Component* s, bool& pode) { FormCloseQuery(s, pode); };
    vConfirma = false;
}

TF_eDocCancelamentoBase::~TF_eDocCancelamentoBase() { cxGrid2Level1NotasFat->DataSource = nullptr; }

void TF_eDocCancelamentoBase::validaReimpressao(const std::string&) {}

void TF_eDocCancelamentoBase::validaJustificativa(const std::string& justificativa) {
    // Counted as the authority counts it (line breaks inside included, the
    // blanks around left out), so the event is never refused for it after
    // the dialog let it through; fifteen characters are enough.
    if (fiscal::TamanhoJustificativa(justificativa) < 15) {
        ui::MessageDlg("A justificativa deve conter mais de 15 caracteres!", ui::MsgDlgType::mtError, ui::mbOK);
        rtl::Abort();
    }
    if (!fiscal::JustificativaNoLeiaute(justificativa)) {
        ui::MessageDlg("A justificativa deve conter no máximo 255 caracteres!", ui::MsgDlgType::mtError, ui::mbOK);
        rtl::Abort();
    }
}

void TF_eDocCancelamentoBase::FormShow(ui::Component* Sender) {
    TF_Single_Form5::FormShow(Sender);
    oldPedido = newPedido = 0;
    edtRecepcaoFisica->Clear();
    edtPedidoDestino->Clear();
    ckbRealizaTransferencia->Checked = false;
    db::Query* q = selecao();
    const bool aberta = q && q->Active();
    vExistePedidoItensLeitor = false;
    vQtdNfeSelecComLeitor = 0;
    if (aberta) {
        q->SetFiltered(false);
        for (q->First(); !q->Eof(); q->Next()) {
            q->Edit();
            q->FieldByName("ID_RECEPCAO_PRODUTO").Clear();
            q->FieldByName("SEQUENCIAL_PEDIDO_DESTINO").Clear();
            q->Post();
            if (Numero(q->FieldByName("QTD_ITENS_LEITOR")) > 0) ++vQtdNfeSelecComLeitor;
        }
        vExistePedidoItensLeitor = vQtdNfeSelecComLeitor > 0;
        q->First();
    }
    vNotaFaturamento = vExigeRecepcaoFisicaDesistencia = vRecepcaoAutomatica = vVariosDocumentosComLeitor = false;
    const bool umaNota = vExistePedidoItensLeitor && vQtdNfeSelecComLeitor == 1;
    if (aberta && !q->IsEmpty()) {
        const rtl::Variant empresa(Numero(q->FieldByName("CODIGO_EMPRESA")));
        vExigeRecepcaoFisicaDesistencia =
            Numero(ValorConsulta("SELECT NVL(EXIGE_RECEPCAO_CANCELAMENTO, 0) FROM KORVA_VEN.PARAMETROS"
                                 " WHERE CODIGO_EMPRESA = :E",
                                 {{"E", empresa}})) == 1;
        vRecepcaoAutomatica = Numero(ValorConsulta("SELECT NVL(REALIZA_RECEPCAO_AUTO, 0) FROM KORVA_VEN.PARAMETROS"
                                                   " WHERE CODIGO_EMPRESA = :E",
                                                   {{"E", empresa}})) == 1;
        vNotaFaturamento = abaRomaneioVisivel();
    }
    pnlRecepcaoFisica->Visible = vExigeRecepcaoFisicaDesistencia && umaNota;
    pnlRecepcaoFisica->Enabled = pnlRecepcaoFisica->Visible();
    pnlPedidoDestino->Visible = umaNota;
    pnlMotivoCancelamento->Visible = vExistePedidoItensLeitor;
    pnlDocumentosItensLeitor->Visible = vExigeRecepcaoFisicaDesistencia && vQtdNfeSelecComLeitor > 1;
    vVariosDocumentosComLeitor = pnlDocumentosItensLeitor->Visible();
    if (!vNotaFaturamento || !aberta) {
        for (ui::Panel* p : {pnlMotivoCancelamento, pnlRecepcaoFisica, pnlPedidoDestino, pnlDocumentosItensLeitor})
            p->Visible = false;
    }
    controlesMotivo();
    if (aberta) {
        dtsDocumentosComLeitor->SetDataSet(q);
        q->SetFilter("QTD_ITENS_LEITOR >= 1");
        q->SetFiltered(true);
    }
    controlesTransferencia();
}

void TF_eDocCancelamentoBase::controlesMotivo() {
    edtRecepcaoFisica->Enabled = false;
    spBtnPesquisaRecepFisica->Enabled = false;
    edtPedidoDestino->Enabled = false;
    spBtnPesquisaPedidoDestino->Enabled = false;
    if (!vNotaFaturamento || !vExistePedidoItensLeitor) return;
    const bool desistencia = rdbDesistenciaVenda->Checked();
    if (vQtdNfeSelecComLeitor == 1) {
        if (desistencia) {
            if (!edtPedidoDestino->Text().empty()) edtPedidoDestino->Clear();
            ckbRealizaTransferencia->Checked = false;
            pnlRecepcaoFisica->Visible = true;
            edtRecepcaoFisica->Enabled = vExigeRecepcaoFisicaDesistencia;
            spBtnPesquisaRecepFisica->Enabled = vExigeRecepcaoFisicaDesistencia;
        } else {
            edtRecepcaoFisica->Clear();
            edtPedidoDestino->Enabled = true;
            spBtnPesquisaPedidoDestino->Enabled = true;
        }
        return;
    }
    const bool varias = vQtdNfeSelecComLeitor > 1;
    pnlDocumentosItensLeitor->Visible =
        desistencia ? varias && (vExigeRecepcaoFisicaDesistencia || vRecepcaoAutomatica) : varias;
    cxGrid2Level1NotasFatRecepcaoFisica->Visible = desistencia;
    cxGrid2Level1NotasFatRecepcaoFisica->Editing = !vRecepcaoAutomatica;
    cxGrid2Level1NotasFatRecepcaoFisica->Properties.Buttons[0].Visible = !vRecepcaoAutomatica;
    cxGrid2Level1NotasFatPedidoDestino->Visible = !desistencia;
    if (vRecepcaoAutomatica)
        pnlDocumentosItensLeitor->Visible = true;
    else if (!vExigeRecepcaoFisicaDesistencia)
        pnlDocumentosItensLeitor->Visible = !desistencia && varias;
    vVariosDocumentosComLeitor = pnlDocumentosItensLeitor->Visible();
}

void TF_eDocCancelamentoBase::controlesTransferencia() {
    const bool novo = rdbNovoFaturamento->Checked();
    const bool grade = pnlDocumentosItensLeitor->Visible();
    btnTranferenciaExpedicao->Visible = !grade && novo;
    pnlRealizouTransferencia->Visible = !grade && novo && vNotaFaturamento && vExistePedidoItensLeitor;
    cxGrid2Level1NotasFatTransferencia->Visible = grade && novo;
    cxGrid2Level1NotasFatBotaoTransferencia->Visible = grade && novo;
}

void TF_eDocCancelamentoBase::rdbDesistenciaVendaClick(ui::Component*) {
    if (!rdbDesistenciaVenda->Checked()) return;
    if (!desfazerTransferencias()) {
        rdbNovoFaturamento->Checked = true;
        return;
    }
    controlesMotivo();
    controlesTransferencia();
}

void TF_eDocCancelamentoBase::rdbNovoFaturamentoClick(ui::Component*) {
    if (!rdbNovoFaturamento->Checked()) return;
    controlesMotivo();
    controlesTransferencia();
}

void TF_eDocCancelamentoBase::lerValores() {
    const bool desistencia = rdbDesistenciaVenda->Checked();
    vMotivoCancelamento = desistencia ? "D" : "N";
    vRecepcaoFisica = desistencia ? NumeroEditCancelamento(edtRecepcaoFisica) : 0;
    vPedidoDestino = desistencia ? 0 : NumeroEditCancelamento(edtPedidoDestino);
}

// ---- reception and destination checks

bool TF_eDocCancelamentoBase::reciboValido(double recepcao) {
    db::Query* q = selecao();
    const rtl::Variant n = ValorConsulta(
        "SELECT COUNT(*) FROM KORVA_VEN.RECEPCAO_PRODUTO R"
        " WHERE R.ID_RECEPCAO_PRODUTO = :RECEPCAO AND R.TIPO_RECEPCAO = 'N' AND R.DATA_ENCERRAMENTO IS NOT NULL"
        "   AND R.CODIGO_EMPRESA = :EMPRESA"
        "   AND EXISTS (SELECT 1 FROM KORVA_VEN.ITEM_RECEPCAO_PRODUTO I WHERE I.ID_RECEPCAO_PRODUTO = R.ID_RECEPCAO_PRODUTO)"
        "   AND EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_SAIDA NS JOIN KORVA_VEN.ITEM_PEDIDO IP"
        "                 ON IP.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO AND IP.MODO_EMBARQUE = 'L'"
        "                WHERE NS.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA AND NS.SEQUENCIAL_NOTA_SAIDA = :NOTA)",
        {{"RECEPCAO", rtl::Variant(recepcao)},
         {"EMPRESA", rtl::Variant(Numero(q->FieldByName("CODIGO_EMPRESA")))},
         {"NOTA", rtl::Variant(Numero(q->FieldByName("SEQUENCIAL_NOTA")))}});
    return Numero(n) > 0;
}

void TF_eDocCancelamentoBase::edtRecepcaoFisicaExit(ui::Component*) { ValidarRecepcaoFisica(); }

void TF_eDocCancelamentoBase::ValidarRecepcaoFisica() {
    db::Query* q = selecao();
    if (!q || !q->Active() || q->IsEmpty()) return;
    const bool grade = pnlDocumentosItensLeitor->Visible();
    const double recepcao = !grade && !rtl::Trim(edtRecepcaoFisica->Text()).empty()
                                ? NumeroEditCancelamento(edtRecepcaoFisica)
                                : Numero(q->FieldByName("ID_RECEPCAO_PRODUTO"));
    if (recepcao == 0 || reciboValido(recepcao)) return;
    if (grade)
        Recusa("Documento Nº " + Texto(q->FieldByName("NUMERO_DOCUMENTO")) +
                   ", não será possível cancelar a Nota porque a Recepção Física informada não foi Encerrado! Por favor, "
                   "verifique!",
               ui::MsgDlgType::mtWarning);
    Recusa("Não é possível cancelar a Nota porque a Recepção Física informada não foi Encerrado! Por favor, verifique!",
           ui::MsgDlgType::mtWarning, edtRecepcaoFisica);
}

// The order query of a destination: approved orders with a load, the load's
// shipped flag and the boxes of the load's other orders and of the order.
bool TF_eDocCancelamentoBase::ValidaPedido(double origem, double destino, double anterior) {
    if (destino == origem) {
        AvisoDialogoCancelamento("O Pedido de Destino informado não pode ser o mesmo que o Pedido Origem! ");
        return false;
    }
    if (destino != anterior) {
        const rtl::Variant atual = ValorConsulta(
            "SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOTE L JOIN KORVA_VEN.ITEM_PEDIDO I"
            "    ON I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO WHERE I.SEQUENCIAL_PEDIDO = :P",
            {{"P", rtl::Variant(destino)}});
        if (Numero(atual) > 0) {
            AvisoDialogoCancelamento(
                "Não é possível cancelar a Nota porque o Pedido informado já esta expedido! Por favor, verifique!");
            return false;
        }
    }
    return true;
}

bool TF_eDocCancelamentoBase::ValidaPedidoDestino() {
    db::Query* q = selecao();
    if (!q || !q->Active() || q->IsEmpty()) return true;
    const bool grade = pnlDocumentosItensLeitor->Visible();
    const double destino = !grade && !rtl::Trim(edtPedidoDestino->Text()).empty()
                               ? NumeroEditCancelamento(edtPedidoDestino)
                               : Numero(q->FieldByName("SEQUENCIAL_PEDIDO_DESTINO"));
    if (destino == 0) return true;
    if (grade ? Numero(q->FieldByName("FINALIZADA_TRANFERENCIA_PEDIDO")) > 0 : ckbRealizaTransferencia->Checked())
        return true;
    auto consulta = std::make_unique<db::Query>("Data_Base");
    consulta->SQL.SetText(
        "SELECT COUNT(*) TOTAL, MAX(NVL(R.EXPEDIDO, 0)) EXPEDIDO,"
        "       (SELECT COUNT(*) FROM KORVA_VEN.PEDIDO P2 JOIN KORVA_VEN.ITEM_PEDIDO I2"
        "            ON I2.SEQUENCIAL_PEDIDO = P2.SEQUENCIAL_PEDIDO JOIN KORVA_VEN.ITEM_PEDIDO_LOTE L2"
        "            ON L2.SEQUENCIAL_ITEM_PEDIDO = I2.SEQUENCIAL_ITEM_PEDIDO"
        "         WHERE P2.SEQUENCIAL_ROMANEIO = MAX(P.SEQUENCIAL_ROMANEIO) AND P2.SEQUENCIAL_PEDIDO <> :PEDIDO)"
        "         EXPEDIDO_PEDIDO,"
        "       (SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO I3 JOIN KORVA_VEN.ITEM_PEDIDO_LOTE L3"
        "            ON L3.SEQUENCIAL_ITEM_PEDIDO = I3.SEQUENCIAL_ITEM_PEDIDO WHERE I3.SEQUENCIAL_PEDIDO = :PEDIDO)"
        "         EXPEDIDO_PEDIDO_ATUAL"
        "  FROM KORVA_VEN.PEDIDO P JOIN KORVA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO"
        " WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO AND P.SITUACAO = 'A' AND P.CODIGO_EMPRESA = :EMPRESA");
    consulta->ParamByName("PEDIDO").SetValue(rtl::Variant(destino));
    consulta->ParamByName("EMPRESA").SetValue(rtl::Variant(Numero(q->FieldByName("CODIGO_EMPRESA"))));
    consulta->Open();
    auto limpa = [&] {
        if (edtPedidoDestino->Enabled() && !edtPedidoDestino->Text().empty()) {
            edtPedidoDestino->Clear();
            ckbRealizaTransferencia->Checked = false;
        } else {
            q->Edit();
            q->FieldByName("SEQUENCIAL_PEDIDO_DESTINO").Clear();
            q->Post();
        }
    };
    if (Numero(consulta->FieldByName("TOTAL")) == 0) {
        AvisoDialogoCancelamento(
            "Não é possível cancelar a Nota porque o Pedido informado não é valido, não possui Romaneio ou não está na "
            "situação de Aprovado! Por favor, verifique!");
        return false;
    }
    if (Numero(consulta->FieldByName("EXPEDIDO")) == 1 && Numero(consulta->FieldByName("EXPEDIDO_PEDIDO")) > 0) {
        AvisoDialogoCancelamento(
            "Não é possível cancelar a Nota porque o Pedido informado possui Romaneio Expedido! Por favor, verifique!");
        limpa();
        return false;
    }
    if (Numero(consulta->FieldByName("EXPEDIDO")) == 1 && Numero(consulta->FieldByName("EXPEDIDO_PEDIDO_ATUAL")) > 0) {
        AvisoDialogoCancelamento(
            "Não é possível cancelar a Nota porque o Pedido informado possui expedição! Por favor, verifique!");
        limpa();
        return false;
    }
    const rtl::Variant similar = ValorConsulta(
        "SELECT /*PRG #6174*/ COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = :P"
        "   AND EXISTS (SELECT 1 FROM KORVA_VEN.GRUPO_PRODUTO G WHERE G.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
        "                  OR G.PRODUTO_SUBSTITUIDO = I.SEQUENCIAL_PRODUTO)",
        {{"P", rtl::Variant(destino)}});
    if (Numero(similar) > 0) {
        AvisoDialogoCancelamento(
            "O Pedido de Destino informado possui itens de Composição ou Similares e será obrigado a fazer a "
            "transferência de produtos Expedidos manualmente! ");
        return false;
    }
    const rtl::Variant composto = ValorConsulta(
        "SELECT /*PRG #6174*/ CASE WHEN NVL(PR.ROMANEIO_COMPOSICAO, 0) = 1 OR KORVA_MAT.COMPOSICAO_VIRTUAL(PR.CODIGO_MATERIAL) = 1"
        "            THEN 1 ELSE 0 END"
        "  FROM KORVA_VEN.ITEM_PEDIDO I JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
        " WHERE I.SEQUENCIAL_PEDIDO = :P ORDER BY I.SEQUENCIAL_ITEM_PEDIDO",
        {{"P", rtl::Variant(destino)}});
    if (Numero(composto) == 1) {
        AvisoDialogoCancelamento(
            "O Pedido de Destino informado possui itens de Composição ou Similares e será obrigado a fazer a "
            "transferência de produtos Expedidos manualmente!");
        return false;
    }
    return true;
}

void TF_eDocCancelamentoBase::edtPedidoDestinoExit(ui::Component*) {
    db::Query* q = selecao();
    if (!q || !q->Active() || q->IsEmpty()) return;
    newPedido = NumeroEditCancelamento(edtPedidoDestino);
    // The invoice's own order is named as such before any lookup of it.
    if (newPedido > 0 && newPedido == Numero(q->FieldByName("SEQUENCIAL_PEDIDO"))) {
        ValidaPedido(newPedido, newPedido, oldPedido);
        edtPedidoDestino->Text = oldPedido > 0 ? std::to_string(static_cast<long long>(oldPedido)) : std::string();
        rtl::Abort();
    }
    if (!ValidaPedidoDestino()) rtl::Abort();
    if (newPedido > 0 && !ValidaPedido(Numero(q->FieldByName("SEQUENCIAL_PEDIDO")), newPedido, oldPedido))
        newPedido = oldPedido;
    if (oldPedido > 0 && oldPedido != newPedido &&
        !desfazerTransferencia(Numero(q->FieldByName("SEQUENCIAL_PEDIDO")), oldPedido)) {
        edtPedidoDestino->Text = std::to_string(static_cast<long long>(oldPedido));
        newPedido = oldPedido;
    }
    if (newPedido != oldPedido) ckbRealizaTransferencia->Checked = false;
    oldPedido = newPedido;
    if (newPedido == 0) edtPedidoDestino->Clear();
}

void TF_eDocCancelamentoBase::cxGrid2Level1NotasFatKeyDown(ui::Component*, ui::Word& Key, ui::ShiftState) {
    if (Key != ui::VK_RETURN) return;
    const bool desistencia = rdbDesistenciaVenda->Checked();
    ui::GridColumn* coluna = cxGrid2Level1NotasFat->FocusedColumn();
    if (coluna != (desistencia ? cxGrid2Level1NotasFatRecepcaoFisica : cxGrid2Level1NotasFatPedidoDestino)) return;
    db::Query* q = selecao();
    if (q && q->Active() && !q->IsEmpty()) {
        if (q->Editing()) q->Post();
        if (desistencia)
            ValidaPedidoDestino();
        else
            aceitaDestinoDaLinha();
        if (!q->Eof()) q->Next();
    }
    Key = 0;
}

void TF_eDocCancelamentoBase::aceitaDestinoDaLinha() {
    db::Query* q = selecao();
    if (q->Editing()) q->Post();
    const double nota = Numero(q->FieldByName("ID_NOTA_FISCAL"));
    const double novo = Numero(q->FieldByName("SEQUENCIAL_PEDIDO_DESTINO"));
    const double anterior = destinosAceitos_.count(nota) ? destinosAceitos_[nota] : 0;
    if (anterior > 0 && anterior != novo &&
        !desfazerTransferencia(Numero(q->FieldByName("SEQUENCIAL_PEDIDO")), anterior)) {
        // The boxes are still on the earlier destination: it stays.
        q->Edit();
        q->FieldByName("SEQUENCIAL_PEDIDO_DESTINO").SetValue(rtl::Variant(anterior));
        q->Post();
    } else if (anterior > 0 && anterior != novo) {
        // The boxes went back: the new destination waits for its own transfer.
        q->Edit();
        q->FieldByName("FINALIZADA_TRANFERENCIA_PEDIDO").SetValue(rtl::Variant(0));
        q->Post();
    }
    if (ValidaPedidoDestino()) destinosAceitos_[nota] = Numero(q->FieldByName("SEQUENCIAL_PEDIDO_DESTINO"));
}

// ---- transfers

bool TF_eDocCancelamentoBase::transferir(double origem, double destino) {
    F_ExportacaoProdutosExpedidos = new TF_ExportacaoProdutosExpedidos(this);
    rtl::ScopeExit libera([] {
        if (F_ExportacaoProdutosExpedidos) {
            F_ExportacaoProdutosExpedidos->Free();
            F_ExportacaoProdutosExpedidos = nullptr;
        }
    });
    F_ExportacaoProdutosExpedidos->SetarPedidoOrigemDestino(origem, destino);
    return F_ExportacaoProdutosExpedidos->vFinalizadaTransferencia;
}

bool TF_eDocCancelamentoBase::desfazerTransferencia(double origem, double destino) {
    if (!vNotaFaturamento || vConfirma || origem <= 0 || destino <= 0) return true;
    db::Query* q = selecao();
    if (!q || !q->Active()) return true;
    F_ExportacaoProdutosExpedidos = new TF_ExportacaoProdutosExpedidos(this);
    rtl::ScopeExit libera([] {
        if (F_ExportacaoProdutosExpedidos) {
            F_ExportacaoProdutosExpedidos->Free();
            F_ExportacaoProdutosExpedidos = nullptr;
        }
    });
    return F_ExportacaoProdutosExpedidos->DesfazerTransferenciaPedidoOrigemDestino(origem, destino);
}

bool TF_eDocCancelamentoBase::desfazerTransferencias() {
    if (vConfirma || !vNotaFaturamento) return true;
    db::Query* q = selecao();
    if (!q || !q->Active()) return true;
    lerValores();
    const int destinoEdit = NumeroEditCancelamento(edtPedidoDestino);
    if (!pnlDocumentosItensLeitor->Visible()) {
        if (destinoEdit <= 0) return true;
        const double origem =
            pedidoOrigemTransferido > 0 ? pedidoOrigemTransferido : Numero(q->FieldByName("SEQUENCIAL_PEDIDO"));
        const bool ok = desfazerTransferencia(origem, destinoEdit);
        if (ok) ckbRealizaTransferencia->Checked = false;
        return ok;
    }
    bool ok = true;
    for (q->First(); ok && !q->Eof(); q->Next()) {
        const double destino = rdbNovoFaturamento->Checked() ? Numero(q->FieldByName("SEQUENCIAL_PEDIDO_DESTINO")) : 0;
        if (destino <= 0) continue;
        ok = desfazerTransferencia(Numero(q->FieldByName("SEQUENCIAL_PEDIDO")), destino);
        if (ok) {
            q->Edit();
            q->FieldByName("FINALIZADA_TRANFERENCIA_PEDIDO").SetValue(rtl::Variant(0));
            q->Post();
        }
    }
    return ok;
}

void TF_eDocCancelamentoBase::btnTranferenciaExpedicaoClick(ui::Component*) {
    lerValores();
    db::Query* q = selecao();
    if (vPedidoDestino < 1 || !q || !q->Active() || q->IsEmpty()) return;
    const double origem = Numero(q->FieldByName("SEQUENCIAL_PEDIDO"));
    if (!ValidaPedido(origem, vPedidoDestino, oldPedido == vPedidoDestino ? 0 : oldPedido)) return;
    pedidoOrigemTransferido = origem;
    ckbRealizaTransferencia->Checked = transferir(origem, vPedidoDestino);
    oldPedido = vPedidoDestino;
    if (ckbRealizaTransferencia->Checked())
        ui::MessageDlg("Transferência Concluída", ui::MsgDlgType::mtInformation, ui::mbOK);
    else
        AvisoDialogoCancelamento(
            "Não é possível prosseguir com o Cancelamento porque restaram itens da expedição pra serem transferidos para "
            "o Pedido de Destino! Por favor, clique novamente em \"Transferência Expedição\"");
}

void TF_eDocCancelamentoBase::transferirNotaAtual() {
    db::Query* q = selecao();
    if (!q || !q->Active() || q->IsEmpty()) return;
    const double destino = rdbNovoFaturamento->Checked() ? Numero(q->FieldByName("SEQUENCIAL_PEDIDO_DESTINO")) : 0;
    if (destino <= 0) return;
    const bool feito = transferir(Numero(q->FieldByName("SEQUENCIAL_PEDIDO")), destino);
    if (feito) ui::MessageDlg("Transferência Concluída", ui::MsgDlgType::mtInformation, ui::mbOK);
    q->Edit();
    q->FieldByName("FINALIZADA_TRANFERENCIA_PEDIDO").SetValue(rtl::Variant(feito ? 1 : 0));
    q->Post();
}

// ---- searches

// The closed receptions of the current row's invoice, newest first.
rtl::Variant TF_eDocCancelamentoBase::pesquisaRecepcaoFisica(int coluna) {
    db::Query* q = selecao();
    if (!q || !q->Active() || q->IsEmpty()) return rtl::Null();
    if (!F_PesquisaGlobal5) F_PesquisaGlobal5 = new TF_PesquisaGlobal5(ui::Application);
    F_PesquisaGlobal5->Parametros = {{"codigo_empresa", rtl::Variant(Numero(q->FieldByName("CODIGO_EMPRESA")))},
                                     {"sequencial_nota", rtl::Variant(Numero(q->FieldByName("SEQUENCIAL_NOTA")))}};
    return F_PesquisaGlobal5->Open(
        "SELECT R.ID_RECEPCAO_PRODUTO \"Nº Recepção Física\", R.DATA_RECEPCAO \"Data Recepção\""
        "  FROM KORVA_VEN.RECEPCAO_PRODUTO R"
        " WHERE R.TIPO_RECEPCAO = 'N' AND R.DATA_ENCERRAMENTO IS NOT NULL AND R.CODIGO_EMPRESA = :codigo_empresa"
        "   AND R.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota"
        "   AND EXISTS (SELECT 1 FROM KORVA_VEN.ITEM_RECEPCAO_PRODUTO I WHERE I.ID_RECEPCAO_PRODUTO = R.ID_RECEPCAO_PRODUTO)"
        "   AND EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_SAIDA NS JOIN KORVA_VEN.ITEM_PEDIDO IP"
        "                 ON IP.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO AND IP.MODO_EMBARQUE = 'L'"
        "                WHERE NS.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA)"
        " ORDER BY R.ID_RECEPCAO_PRODUTO DESC",
        1, coluna, 3, pgWordSearch, "");
}

// The approved orders of the current row's company on a load and without
// boxes, newest first.
rtl::Variant TF_eDocCancelamentoBase::pesquisaPedidoDestino(int coluna) {
    db::Query* q = selecao();
    if (!q || !q->Active() || q->IsEmpty()) return rtl::Null();
    if (!F_PesquisaGlobal5) F_PesquisaGlobal5 = new TF_PesquisaGlobal5(ui::Application);
    F_PesquisaGlobal5->Parametros = {{"codigo_empresa", rtl::Variant(Numero(q->FieldByName("CODIGO_EMPRESA")))}};
    return F_PesquisaGlobal5->Open(
        "SELECT P.SEQUENCIAL_PEDIDO \"Nº Pedido Destino\", P.CODIGO_CLIENTE \"Cliente\", E.FANTASIA \"Nome Fantasia\","
        "       P.DATA_EMISSAO \"Data Emissao\""
        "  FROM KORVA_VEN.PEDIDO P JOIN KORVA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO"
        "  LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = P.CODIGO_CLIENTE"
        " WHERE P.SITUACAO = 'A' AND P.CODIGO_EMPRESA = :codigo_empresa"
        "   AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.ITEM_PEDIDO I JOIN KORVA_VEN.ITEM_PEDIDO_LOTE L"
        "                      ON L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO"
        "                   WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)"
        " ORDER BY P.SEQUENCIAL_PEDIDO DESC",
        1, coluna, 3, pgWordSearch, "");
}

void TF_eDocCancelamentoBase::spBtnPesquisaRecepFisicaClick(ui::Component*) {
    if (edtRecepcaoFisica->CanFocus()) edtRecepcaoFisica->SetFocus();
    const rtl::Variant escolha = pesquisaRecepcaoFisica(1);
    if (escolha.IsNullOrEmpty()) return;
    edtRecepcaoFisica->Text = escolha.AsString();
    edtRecepcaoFisicaExit(edtRecepcaoFisica);
}

void TF_eDocCancelamentoBase::spBtnPesquisaPedidoDestinoClick(ui::Component*) {
    if (edtPedidoDestino->CanFocus()) edtPedidoDestino->SetFocus();
    const rtl::Variant escolha = pesquisaPedidoDestino(2);
    if (escolha.IsNullOrEmpty()) return;
    edtPedidoDestino->Text = escolha.AsString();
    edtPedidoDestinoExit(edtPedidoDestino);
}

void TF_eDocCancelamentoBase::cxGrid2Level1NotasFatRecepcaoFisicaButtonClick() {
    const rtl::Variant escolha = pesquisaRecepcaoFisica(1);
    if (escolha.IsNullOrEmpty()) return;
    // Written into the row, the list's change checks it.
    db::Query* q = selecao();
    if (!q->Editing()) q->Edit();
    q->FieldByName("ID_RECEPCAO_PRODUTO").SetAsFloat(rtl::StrToFloatDef(escolha.AsString(), 0));
}

void TF_eDocCancelamentoBase::cxGrid2Level1NotasFatPedidoDestinoButtonClick() {
    const rtl::Variant escolha = pesquisaPedidoDestino(1);
    if (escolha.IsNullOrEmpty()) return;
    db::Query* q = selecao();
    if (!q->Editing()) q->Edit();
    q->FieldByName("SEQUENCIAL_PEDIDO_DESTINO").SetAsFloat(rtl::StrToFloatDef(escolha.AsString(), 0));
    // Checked as Enter checks it, before its transfer can be run.
    aceitaDestinoDaLinha();
}

// ---- OK, Sair, closing

void TF_eDocCancelamentoBase::SpeedButton3Click(ui::Component*) {
    validaJustificativa(MemoJustificativaCancelamento->Text());
    db::Query* q = selecao();
    const bool desistencia = rdbDesistenciaVenda->Checked();
    if (vNotaFaturamento && vExistePedidoItensLeitor) {
        if (!rdbDesistenciaVenda->Checked() && !rdbNovoFaturamento->Checked())
            Recusa("ATENÇÃO! Informe o Motivo do Cancelamento. Por favor verifique!", ui::MsgDlgType::mtWarning);
        if (pnlDocumentosItensLeitor->Visible() && q && q->Active()) {
            for (q->First(); !q->Eof(); q->Next()) {
                const std::string numero = Texto(q->FieldByName("NUMERO_DOCUMENTO"));
                if (desistencia && vExigeRecepcaoFisicaDesistencia && Numero(q->FieldByName("ID_RECEPCAO_PRODUTO")) <= 0)
                    Recusa("ATENÇÃO!\rPara o motivo \"Desistência da Venda\" é obrigatório informar uma Recepção Física "
                           "encerrada para Documento Nº " +
                               numero + ",\r e a mesma se encontra sem preenchimento! Por favor, verifique!",
                           ui::MsgDlgType::mtWarning);
                if (!desistencia && Numero(q->FieldByName("SEQUENCIAL_PEDIDO_DESTINO")) <= 0)
                    Recusa("ATENÇÃO!\rPara o motivo \"Novo Faturamento\" é obrigatório informar um Pedido de Destino "
                           "para Documento Nº " +
                               numero + ",\r e o mesmo se encontra sem preenchimento! Por favor, verifique!",
                           ui::MsgDlgType::mtWarning);
            }
        } else {
            if (desistencia && vExigeRecepcaoFisicaDesistencia && rtl::Trim(edtRecepcaoFisica->Text()).empty())
                Recusa("ATENÇÃO! Para o motivo \"Desistência da Venda\" é obrigatório informar uma Recepção Física "
                       "encerrada e a mesma se encontra sem preenchimento! Por favor, verifique!",
                       ui::MsgDlgType::mtWarning, edtRecepcaoFisica);
            // OK is a button that takes no focus: the field's own check may not have run.
            if (desistencia && NumeroEditCancelamento(edtRecepcaoFisica) > 0 &&
                !reciboValido(NumeroEditCancelamento(edtRecepcaoFisica)))
                Recusa("Não é possível cancelar a Nota porque a Recepção Física informada não foi Encerrado! Por favor, "
                       "verifique!",
                       ui::MsgDlgType::mtWarning, edtRecepcaoFisica);
            if (!desistencia && rtl::Trim(edtPedidoDestino->Text()).empty())
                Recusa("ATENÇÃO! Para o motivo \"Novo Faturamento\" é obrigatório informar uma Pedido de Destino e o "
                       "mesmo se encontra sem preenchimento! Por favor, verifique!",
                       ui::MsgDlgType::mtWarning, edtPedidoDestino);
        }
        if (!desistencia) {
            bool feito = true;
            if (pnlDocumentosItensLeitor->Visible() && q && q->Active()) {
                for (q->First(); feito && !q->Eof(); q->Next())
                    feito = Numero(q->FieldByName("FINALIZADA_TRANFERENCIA_PEDIDO")) == 1;
            } else {
                feito = ckbRealizaTransferencia->Checked();
            }
            if (!feito)
                Recusa("ATENÇÃO!\rNão é possível prosseguir com o Cancelamento porque restaram itens da expedição pra "
                       "serem transferidos para o Pedido de Destino! Por favor, clique novamente em \"Transferência "
                       "Expedição.",
                       ui::MsgDlgType::mtWarning);
        }
    }
    if (q && q->Active()) {
        q->SetFiltered(false);
        q->First();
    }
    // A company that issues NF-e never reprints a cancelled note.
    if (empresaUtilizaNFe()) imprime = 0;
    lerValores();
    vReimprime = imprime;
    vCancelar = true;
    entregaDados(true);
    vConfirma = true;
    Close();
}

void TF_eDocCancelamentoBase::B_SairClick(ui::Component*) {
    lerValores();
    vReimprime = 0;
    vCancelar = false;
    entregaDados(false);
    db::Query* q = selecao();
    if (q && q->Active()) q->SetFiltered(false);
    Close();
}

void TF_eDocCancelamentoBase::FormCloseQuery(ui::Component*, bool& CanClose) {
    // Transfers made for a cancellation that was not confirmed go back.
    CanClose = desfazerTransferencias();
}

}  // namespace korva
