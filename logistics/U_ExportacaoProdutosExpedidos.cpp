// The transfer of shipped boxes between sales orders.
#include "logistics/U_ExportacaoProdutosExpedidos.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <set>
#include <vector>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "platform/db/database.h"
#include "platform/db/driver.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace korva {

TF_ExportacaoProdutosExpedidos* F_ExportacaoProdutosExpedidos = nullptr;

namespace {

const char* const kLocal = "LOCAL";
const char* const kRemoto = "REMOTO";

// Every korva_ven table of a statement reached through the master link.
std::string PeloLinkMaster(std::string sql) {
    static const char* tabelas[] = {"KORVA_VEN.ITEM_PEDIDO_LOTE", "KORVA_VEN.ITEM_PEDIDO", "KORVA_VEN.PEDIDO",
                                    "KORVA_VEN.PRODUTO",          "KORVA_VEN.COMPOSICAO",  "KORVA_VEN.GRUPO_PRODUTO",
                                    "KORVA_FIN.CLIENTE"};
    for (const char* t : tabelas) {
        const std::string nome = t;
        size_t p = 0;
        while ((p = sql.find(nome, p)) != std::string::npos) {
            const size_t fim = p + nome.size();
            const bool inteiro = fim >= sql.size() || !(std::isalnum(static_cast<unsigned char>(sql[fim])) || sql[fim] == '_');
            if (inteiro && (fim >= sql.size() || sql[fim] != '@')) {
                sql.insert(fim, "@MASTER");
                p = fim + 7;
            } else {
                p = fim;
            }
        }
    }
    return sql;
}

// The boxes of one order, of one product code (0: all): Q_Pedido_Normal.
const std::string kPedidoNormal =
    "SELECT /*PRG #6174*/ 'LOCAL' TIPO, L.ID_ITEM_PEDIDO_LOTE, L.SEQUENCIAL_ITEM_PEDIDO, L.NUMERO_CAIXA,"
    "       L.SEQUENCIAL_PRODUTO,"
    "       SUBSTR(TO_CHAR(PE.CODIGO_PRODUTO, 'FM00000000') || ' - ' || PE.DESCRICAO, 1, 250) PRODUTO,"
    "       L.PESO, L.DATA_PRODUCAO, L.QUANTIDADE, I.SEQUENCIAL_PRODUTO PRODUTO_PEDIDO,"
    "       L.SEQUENCIAL_PRODUTO PRODUTO_EXPEDIDO,"
    "       (SELECT MAX(NVL(IT.SIF, LE.CODIGO_SIF)) FROM KORVA_PCP.LOTE_ENTRADA LE"
    "          LEFT JOIN KORVA_PCP.ITEM_TABELA_PCP IT ON IT.ID_ITEM_TABELA_PCP = LE.ID_ITEM_TABELA_PCP"
    "         WHERE LE.NUMERO_CAIXA = L.NUMERO_CAIXA) CODIGO_SIF"
    "  FROM KORVA_VEN.ITEM_PEDIDO_LOTE L"
    "  JOIN KORVA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO"
    "  JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
    "  LEFT JOIN KORVA_VEN.PRODUTO PE ON PE.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO"
    " WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"
    "   AND P.CODIGO_PRODUTO = DECODE(:CODIGO_PRODUTO, 0, P.CODIGO_PRODUTO, :CODIGO_PRODUTO)"
    " ORDER BY L.ID_ITEM_PEDIDO_LOTE";

// The same through the link; the SIF stays on the local tables.
std::string PedidoDBLink() {
    std::string sql = PeloLinkMaster(kPedidoNormal);
    const size_t p = sql.find("'LOCAL' TIPO");
    sql.replace(p, 7, "'REMOTO'");
    return sql;
}

// The destination order's items that can take a box of the product: the
// product itself, a composite holding it, or a composite holding a
// composite that holds it; the product itself first.
const std::string kItemPedidoDestinoLocal =
    "SELECT /*PRG #6174*/ X.SEQUENCIAL_ITEM_PEDIDO FROM ("
    " SELECT 1 ORDEM, I.SEQUENCIAL_ITEM_PEDIDO FROM KORVA_VEN.ITEM_PEDIDO I"
    "  WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND I.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO_EXPEDIDO"
    "    AND DECODE(:SEQUENCIAL_ITEM_PEDIDO, 0, I.SEQUENCIAL_ITEM_PEDIDO, :SEQUENCIAL_ITEM_PEDIDO) = I.SEQUENCIAL_ITEM_PEDIDO"
    " UNION ALL"
    " SELECT 2, I.SEQUENCIAL_ITEM_PEDIDO FROM KORVA_VEN.ITEM_PEDIDO I"
    "   JOIN KORVA_VEN.COMPOSICAO C ON C.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
    "  WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND C.SEQUENCIAL_PRODUTO_ITEM = :SEQUENCIAL_PRODUTO_EXPEDIDO"
    "    AND DECODE(:SEQUENCIAL_ITEM_PEDIDO, 0, I.SEQUENCIAL_ITEM_PEDIDO, :SEQUENCIAL_ITEM_PEDIDO) = I.SEQUENCIAL_ITEM_PEDIDO"
    " UNION ALL"
    " SELECT 3, I.SEQUENCIAL_ITEM_PEDIDO FROM KORVA_VEN.ITEM_PEDIDO I"
    "   JOIN KORVA_VEN.COMPOSICAO C ON C.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
    "   JOIN KORVA_VEN.COMPOSICAO C2 ON C2.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO_ITEM"
    "  WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND C2.SEQUENCIAL_PRODUTO_ITEM = :SEQUENCIAL_PRODUTO_EXPEDIDO"
    "    AND DECODE(:SEQUENCIAL_ITEM_PEDIDO, 0, I.SEQUENCIAL_ITEM_PEDIDO, :SEQUENCIAL_ITEM_PEDIDO) = I.SEQUENCIAL_ITEM_PEDIDO"
    ") X ORDER BY X.ORDEM, X.SEQUENCIAL_ITEM_PEDIDO";

// The column list of a box row, and the values of a copy across the link.
const char* const kColunasCaixa =
    "ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, ID_LOTE, PESO, NUMERO_CAIXA, DATA_PRODUCAO, SEQUENCIAL_PRODUTO,"
    " SEQUENCIAL_CONTA_CORRENTE, QUANTIDADE, DATA_MOVIMENTACAO, PESO_EMBALAGEM, DATA_DEVOLUCAO,"
    " ID_ITEM_RECEPCAO_PRODUTO, DISTRIBUIDO, ID_ITEM_SAIDA_PRODUTO, CONTA_CORRENTE_CANCELADA, LIBERADO,"
    " ID_LOTE_VALIDADE, USUARIO_CRIACAO, ID_ITEM_PRATELEIRA, CODIGO_ALMOXARIFADO";
std::string ValoresCopiaCaixa(const std::string& chave) {
    return chave +
           ", :SEQ_ITEM_PEDIDO_DESTINO, ID_LOTE, PESO, NUMERO_CAIXA, DATA_PRODUCAO, SEQUENCIAL_PRODUTO, NULL,"
           " QUANTIDADE, DATA_MOVIMENTACAO, PESO_EMBALAGEM, NULL, NULL, DISTRIBUIDO, NULL, NULL, 1, ID_LOTE_VALIDADE,"
           " USER, ID_ITEM_PRATELEIRA, CODIGO_ALMOXARIFADO";
}

// The move of one box by the sides of the move.
std::string BlocoMovimento(const std::string& origem, const std::string& destino) {
    if (origem == kLocal && destino == kLocal)
        return "BEGIN"
               " UPDATE /*PRG #6174*/ KORVA_VEN.ITEM_PEDIDO_LOTE SET SEQUENCIAL_ITEM_PEDIDO = :SEQ_ITEM_PEDIDO_DESTINO"
               "  WHERE ID_ITEM_PEDIDO_LOTE = :ID_ITEM_PEDIDO_LOTE;"
               " KORVA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_CONSIST_ITEM_RECEPCAO(:ID_ITEM_PEDIDO_LOTE);"
               " END;";
    if (origem == kRemoto && destino == kRemoto)
        return "BEGIN"
               " KORVA.PKG_RPL.ENABLE_REPLICATION_MODE@MASTER;"
               " BEGIN"
               "  UPDATE /*PRG #6174*/ KORVA_VEN.ITEM_PEDIDO_LOTE@MASTER"
               "     SET SEQUENCIAL_ITEM_PEDIDO = :SEQ_ITEM_PEDIDO_DESTINO WHERE ID_ITEM_PEDIDO_LOTE = :ID_ITEM_PEDIDO_LOTE;"
               "  KORVA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_CONSIST_ITEM_RECEPCAO@MASTER(:ID_ITEM_PEDIDO_LOTE);"
               "  KORVA.PKG_RPL.DISABLE_REPLICATION_MODE@MASTER;"
               " EXCEPTION WHEN OTHERS THEN"
               "  KORVA.PKG_RPL.DISABLE_REPLICATION_MODE@MASTER;"
               "  RAISE;"
               " END;"
               " END;";
    const bool paraMaster = destino == kRemoto;
    const std::string alvo = paraMaster ? "KORVA_VEN.ITEM_PEDIDO_LOTE@MASTER" : "KORVA_VEN.ITEM_PEDIDO_LOTE";
    const std::string fonte = paraMaster ? "KORVA_VEN.ITEM_PEDIDO_LOTE" : "KORVA_VEN.ITEM_PEDIDO_LOTE@MASTER";
    const std::string chave =
        paraMaster ? "KORVA_VEN.SQ_ITEM_PEDIDO_LOTE.NEXTVAL@MASTER" : "KORVA_VEN.SQ_ITEM_PEDIDO_LOTE.NEXTVAL";
    return "BEGIN"
           " KORVA.PKG_RPL.ENABLE_REPLICATION_MODE;"
           " KORVA.PKG_RPL.ENABLE_REPLICATION_MODE@MASTER;"
           " BEGIN"
           "  INSERT /*PRG #6174*/ INTO " +
           alvo + " (" + kColunasCaixa + ") SELECT " + ValoresCopiaCaixa(chave) + " FROM " + fonte +
           "   WHERE ID_ITEM_PEDIDO_LOTE = :ID_ITEM_PEDIDO_LOTE;"
           "  DELETE /*PRG #6174*/ FROM " +
           fonte +
           " WHERE ID_ITEM_PEDIDO_LOTE = :ID_ITEM_PEDIDO_LOTE;"
           "  KORVA.PKG_RPL.DISABLE_REPLICATION_MODE;"
           "  KORVA.PKG_RPL.DISABLE_REPLICATION_MODE@MASTER;"
           " EXCEPTION WHEN OTHERS THEN"
           "  KORVA.PKG_RPL.DISABLE_REPLICATION_MODE;"
           "  KORVA.PKG_RPL.DISABLE_REPLICATION_MODE@MASTER;"
           "  RAISE;"
           " END;"
           " END;";
}

// A statement through the master link when the database has no such link
// (ORA-02019; the embedded server's ORA-03001): the order is not there.
template <class F>
bool NoMaster(F&& procura) {
    try {
        return procura();
    } catch (const db::EDatabaseError& e) {
        if (e.Code == 2019 || e.Code == 3001) return false;
        throw;
    }
}

void ErroTransferencia(const std::string& texto) { ui::MessageDlg(texto, ui::MsgDlgType::mtError, ui::mbOK); }

[[noreturn]] void RecusaTransferencia(const std::string& texto, ui::Control* foco = nullptr) {
    Recusa(texto, ui::MsgDlgType::mtError, foco);
}

}  // namespace

TF_ExportacaoProdutosExpedidos::TF_ExportacaoProdutosExpedidos(ui::Component* owner) : TF_Single_Form(owner) {
    Name = "F_ExportacaoProdutosExpedidos";
    Caption = "Exportação de Produtos Expedidos";
    SetBounds(0, 0, 800, 600);
    WindowState = ui::WindowState::wsMaximized;

    Q_Origem = CriaConsulta(this, "Q_Origem");
    Q_Destino = CriaConsulta(this, "Q_Destino");
    DS_Origem = std::make_unique<db::DataSource>(Q_Origem);
    DS_Origem->Name = "DS_Origem";
    DS_Destino = std::make_unique<db::DataSource>(Q_Destino);
    DS_Destino->Name = "DS_Destino";

    pnlBotoes = desenho::Painel(this, this, "pnlBotoes", ui::Align::alLeft, 60);
    pnlOrigem = desenho::Painel(this, this, "pnlOrigem", ui::Align::alLeft, 370);
    pnlBotoes->Align = ui::Align::alLeft;
    pnlDestino = desenho::Painel(this, this, "pnlDestino", ui::Align::alClient, 0);
    // The buttons stand between the two sides.
    pnlOrigem->Left = 0;
    pnlBotoes->Left = 370;

    struct Lado {
        ui::Panel* painel;
        const char* sufixo;
        const char* titulo;
        ui::NumericEdit** pedido;
        ui::SpeedButton** pesquisaPedido;
        ui::Label** cliente;
        ui::NumericEdit** item;
        ui::SpeedButton** pesquisaItem;
        ui::Label** produto;
        ui::DBGrid** grade;
        db::DataSource* fonte;
        const char* nomeGrade;
    };
    Lado lados[] = {{pnlOrigem, "Origem", " Origem ", &nedtPedOrigem, &btnPesquisaPedOrigem, &lblClienteOrigem,
                     &Edt_ItemOrigem, &btnPesquisaItemOrigem, &lblProdutoOrigem, &cxGridOrigemDBTableView1,
                     DS_Origem.get(), "cxGridOrigemDBTableView1"},
                    {pnlDestino, "Destino", " Destino ", &nedtPedDestino, &btnPesquisaPedDestino, &lblClienteDestino,
                     &Edt_ItemDestino, &btnPesquisaItemDestino, &lblProdutoDestino, &cxGridDestinoDBTableView1,
                     DS_Destino.get(), "cxGridDestinoDBTableView1"}};
    for (Lado& l : lados) {
        const std::string s = l.sufixo;
        ui::GroupBox* g = desenho::Grupo(this, l.painel, "grp" + s, l.titulo, ui::Align::alClient, 0);
        ui::Panel* topo = desenho::Painel(this, g, "pnlCampos" + s, ui::Align::alTop, 64);
        desenho::Rotulo(this, topo, "lblPedido" + s, "Pedido", 8, 6);
        *l.pedido = desenho::Cria<ui::NumericEdit>(this, topo, s == "Origem" ? "nedtPedOrigem" : "nedtPedDestino", 60,
                                                   4, 90, 21);
        (*l.pedido)->DecimalPlaces = 0;
        *l.pesquisaPedido = desenho::BotaoPesquisa(this, *l.pedido, "btnPesquisaPed" + s);
        *l.cliente = desenho::Rotulo(this, topo, "lblCliente" + s, "-", 180, 6, 180);
        desenho::Rotulo(this, topo, "lblItem" + s, "Item", 8, 36);
        *l.item = desenho::Cria<ui::NumericEdit>(this, topo, "Edt_Item" + s, 60, 34, 90, 21);
        (*l.item)->DecimalPlaces = 0;
        *l.pesquisaItem = desenho::BotaoPesquisa(this, *l.item, "btnPesquisaItem" + s);
        *l.produto = desenho::Rotulo(this, topo, "lblProduto" + s, "<Todos>", 180, 36, 180);
        ui::DBGrid* grade = desenho::Cria<ui::DBGrid>(this, g, l.nomeGrade);
        grade->Align = ui::Align::alClient;
        grade->DataSource = l.fonte;
        grade->ReadOnly = true;
        grade->Options = ui::dgTitles | ui::dgColLines | ui::dgRowLines | ui::dgRowSelect | ui::dgMultiSelect;
        grade->AddColumn("NUMERO_CAIXA", "Número Caixa", 90);
        grade->AddColumn("PRODUTO", "Produto", 150);
        grade->AddColumn("DATA_PRODUCAO", "Data Produção", 80);
        grade->AddColumn("PESO", "Peso", 60);
        grade->AddColumn("QUANTIDADE", "Qtde", 50);
        grade->AddColumn("CODIGO_SIF", "SIF", 50);
        grade->AddColumn("ID_ITEM_PEDIDO_LOTE", "Seq Item Lote", 80);
        *l.grade = grade;
    }
    btnOrigemDestino = desenho::Botao(this, pnlBotoes, "btnOrigemDestino", ">", "Insere o registro selecionado", 14, 160, 32, 28);
    btnOrigemDestinoTodos =
        desenho::Botao(this, pnlBotoes, "btnOrigemDestinoTodos", ">>", "Insere todos registros", 14, 196, 32, 28);
    btnDestinoOrigem =
        desenho::Botao(this, pnlBotoes, "btnDestinoOrigem", "<", "Retorna o registro selecionado", 14, 252, 32, 28);
    btnDestinoOrigemTodos =
        desenho::Botao(this, pnlBotoes, "btnDestinoOrigemTodos", "<<", "Retorna todos registros", 14, 288, 32, 28);

    nedtPedOrigem->OnExit = [this](ui::Component* s) { nedtPedOrigemExit(s); };
    nedtPedDestino->OnExit = [this](ui::Component* s) { nedtPedDestinoExit(s); };
    Edt_ItemOrigem->OnExit = [this](ui::Component* s) { Edt_ItemOrigemExit(s); };
    Edt_ItemDestino->OnExit = [this](ui::Component* s) { Edt_ItemDestinoExit(s); };
    btnOrigemDestino->OnClick = [this](ui::Component* s) { btnOrigemDestinoClick(s); };
    btnOrigemDestinoTodos->OnClick = [this](ui::Component* s) { btnOrigemDestinoTodosClick(s); };
    btnDestinoOrigem->OnClick = [this](ui::Component* s) { btnDestinoOrigemClick(s); };
    btnDestinoOrigemTodos->OnClick = [this](ui::Component* s) { btnDestinoOrigemTodosClick(s); };
    btnPesquisaPedOrigem->OnClick = [this](ui::Component* s) { btnPesquisaPedOrigemClick(s); };
    btnPesquisaPedDestino->OnClick = [this](ui::Component* s) { btnPesquisaPedDestinoClick(s); };
    btnPesquisaItemOrigem->OnClick = [this](ui::Component* s) { btnPesquisaItemOrigemClick(s); };
    btnPesquisaItemDestino->OnClick = [this](ui::Component* s) { btnPesquisaItemDestinoClick(s); };
    for (db::Query* q : {Q_Origem, Q_Destino}) {
        q->AfterOpen = [this](db::Dataset& d) {
            if (d.FindField("PESO")) d.FieldByName("PESO").DisplayFormat = "##,###,##0.0";
            HabilitarBotoesTransferencia();
        };
        q->AfterScroll = [this](db::Dataset&) { HabilitarBotoesTransferencia(); };
        q->AfterClose = [this](db::Dataset&) { HabilitarBotoesTransferencia(); };
    }
    OnShow = [this](ui::Component* s) { FormShow(s); };
    OnClose = [this](ui::Component* s, ui::CloseAction& a) { FormClose(s, a); };

    executandoCancelamentoNFe = false;
    vFinalizadaTransferencia = false;
    vSimilarComposicao = true;
    nTodos = 0;
    HabilitarBotoesTransferencia();
}

TF_ExportacaoProdutosExpedidos::~TF_ExportacaoProdutosExpedidos() {
    if (F_ExportacaoProdutosExpedidos == this) F_ExportacaoProdutosExpedidos = nullptr;
}

void TF_ExportacaoProdutosExpedidos::HabilitarBotoesTransferencia() {
    const bool origem = Q_Origem->Active(), destino = Q_Destino->Active();
    btnOrigemDestino->Enabled = origem && !Q_Origem->IsEmpty() && destino;
    btnOrigemDestinoTodos->Enabled = btnOrigemDestino->Enabled();
    btnDestinoOrigem->Enabled = destino && !Q_Destino->IsEmpty() && origem;
    btnDestinoOrigemTodos->Enabled = btnDestinoOrigem->Enabled();
}

// ---- orders and box lists

bool TF_ExportacaoProdutosExpedidos::carregarPedido(bool origem) {
    ui::NumericEdit* campo = origem ? nedtPedOrigem : nedtPedDestino;
    ui::Label* cliente = origem ? lblClienteOrigem : lblClienteDestino;
    double& antigo = origem ? pedidoOrigemAntigo : pedidoDestinoAntigo;
    std::string& link = origem ? link_PedidoOrigem : link_PedidoDestino;
    const double pedido = campo->Value();
    if (pedido == 0) {
        cliente->Caption = "-";
        return true;
    }
    if (pedido == antigo) return true;
    (origem ? Q_Origem : Q_Destino)->Close();
    link.clear();
    const std::string filtro = origem ? (executandoCancelamentoNFe ? "" : "   AND p.situacao <> 'F' ")
                                      : "   AND p.situacao NOT IN ('F', 'C') ";
    const std::string sql = "SELECT /*PRG #6174*/ c.razao_social, p.codigo_empresa FROM KORVA_VEN.PEDIDO p"
                            "  JOIN KORVA_FIN.CLIENTE c ON c.codigo_cliente = p.codigo_cliente"
                            " WHERE p.sequencial_pedido = :pedido" +
                            filtro;
    auto procura = [&](const std::string& texto, std::string& razao) {
        auto q = std::make_unique<db::Query>("Data_Base");
        q->SQL.SetText(texto);
        q->ParamByName("pedido").SetValue(rtl::Variant(pedido));
        q->Open();
        if (q->IsEmpty()) return false;
        razao = Texto(q->FieldByName("RAZAO_SOCIAL"));
        return true;
    };
    std::string razao;
    if (procura(sql, razao)) {
        link = kLocal;
    } else if (NoMaster([&] { return procura(PeloLinkMaster(sql), razao); })) {
        link = kRemoto;
    } else {
        cliente->Caption = "";
        RecusaTransferencia(origem ? "Pedido Inexistente ou já Faturado!" : "Pedido Inexistente, Cancelado ou já Faturado!",
                            campo);
    }
    cliente->Caption = razao;
    if (!origem && pedido == nedtPedOrigem->Value())
        RecusaTransferencia("Pedido de Origem e Destino iguais, verifique!", campo);
    antigo = pedido;
    return true;
}

void TF_ExportacaoProdutosExpedidos::nedtPedOrigemExit(ui::Component*) { carregarPedido(true); }
void TF_ExportacaoProdutosExpedidos::nedtPedDestinoExit(ui::Component*) { carregarPedido(false); }

bool TF_ExportacaoProdutosExpedidos::origemComposta(const std::string& link, double pedido, bool& similar) {
    std::string composto =
        "SELECT /*PRG #6174*/ NVL(PR.ROMANEIO_COMPOSICAO, 0) ROMANEIO_COMPOSICAO,"
        "       KORVA_MAT.COMPOSICAO_VIRTUAL(PR.CODIGO_MATERIAL) COMPOSICAO_VIRTUAL"
        "  FROM KORVA_VEN.ITEM_PEDIDO I JOIN KORVA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
        " WHERE I.SEQUENCIAL_PEDIDO = :P ORDER BY I.SEQUENCIAL_ITEM_PEDIDO";
    std::string similares =
        "SELECT /*PRG #6174*/ 1 FROM KORVA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = :P"
        "   AND EXISTS (SELECT 1 FROM KORVA_VEN.GRUPO_PRODUTO G WHERE G.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
        "                  OR G.PRODUTO_SUBSTITUIDO = I.SEQUENCIAL_PRODUTO)";
    if (link == kRemoto) {
        composto = PeloLinkMaster(composto);
        similares = PeloLinkMaster(similares);
    }
    auto q = std::make_unique<db::Query>("Data_Base");
    q->SQL.SetText(composto);
    q->ParamByName("P").SetValue(rtl::Variant(pedido));
    q->Open();
    const bool comp = !q->IsEmpty() && (Numero(q->FieldByName("ROMANEIO_COMPOSICAO")) == 1 ||
                                        Numero(q->FieldByName("COMPOSICAO_VIRTUAL")) == 1);
    similar = !ValorConsulta(similares, {{"P", rtl::Variant(pedido)}}).IsNullOrEmpty();
    return comp;
}

bool TF_ExportacaoProdutosExpedidos::carregarItens(bool origem) {
    ui::NumericEdit* pedidoCampo = origem ? nedtPedOrigem : nedtPedDestino;
    ui::NumericEdit* campo = origem ? Edt_ItemOrigem : Edt_ItemDestino;
    ui::Label* rotulo = origem ? lblProdutoOrigem : lblProdutoDestino;
    double& seqItem = origem ? nSeqItemPedidoOrigem : nSeqItemPedidoDestino;
    db::Query* lista = origem ? Q_Origem : Q_Destino;
    const double pedido = pedidoCampo->Value();
    if (pedido == 0) return true;
    const double produto = campo->Value();
    const std::string local =
        origem ? "SELECT /*PRG #6174*/ PR.DESCRICAO, I.SEQUENCIAL_ITEM_PEDIDO FROM KORVA_VEN.PRODUTO PR"
                 "  JOIN KORVA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO"
                 "  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO"
                 " WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO"
                 "   AND PR.CODIGO_PRODUTO = DECODE(:CODIGO_PRODUTO, 0, PR.CODIGO_PRODUTO, :CODIGO_PRODUTO)"
                 " ORDER BY I.SEQUENCIAL_ITEM_PEDIDO"
               // A local order whose items do not hold the product is still a local order.
               : "SELECT /*PRG #6174*/ PR.DESCRICAO, I.SEQUENCIAL_ITEM_PEDIDO FROM KORVA_VEN.PEDIDO P"
                 "  CROSS JOIN KORVA_VEN.PRODUTO PR"
                 "  LEFT JOIN KORVA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"
                 "       AND I.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO"
                 " WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO"
                 "   AND PR.CODIGO_PRODUTO = DECODE(:CODIGO_PRODUTO, 0, PR.CODIGO_PRODUTO, :CODIGO_PRODUTO)"
                 "   AND (I.SEQUENCIAL_ITEM_PEDIDO IS NOT NULL OR :CODIGO_PRODUTO <> 0)"
                 " ORDER BY I.SEQUENCIAL_ITEM_PEDIDO";
    const std::string remoto =
        PeloLinkMaster("SELECT /*PRG #6174*/ PR.DESCRICAO, I.SEQUENCIAL_ITEM_PEDIDO FROM KORVA_VEN.PRODUTO PR"
                       "  JOIN KORVA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO"
                       "  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO"
                       " WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO"
                       "   AND PR.CODIGO_PRODUTO = DECODE(:CODIGO_PRODUTO, 0, PR.CODIGO_PRODUTO, :CODIGO_PRODUTO)"
                       " ORDER BY I.SEQUENCIAL_ITEM_PEDIDO");
    auto procura = [&](const std::string& sql, std::string& descricao, double& item) {
        auto q = std::make_unique<db::Query>("Data_Base");
        q->SQL.SetText(sql);
        q->ParamByName("PEDIDO").SetValue(rtl::Variant(pedido));
        q->ParamByName("CODIGO_PRODUTO").SetValue(rtl::Variant(produto));
        q->Open();
        if (q->IsEmpty()) return false;
        descricao = Texto(q->FieldByName("DESCRICAO"));
        item = Numero(q->FieldByName("SEQUENCIAL_ITEM_PEDIDO"));
        return true;
    };
    std::string descricao;
    double item = 0;
    std::string texto;
    std::string link;
    if (procura(local, descricao, item)) {
        link = kLocal;
        texto = kPedidoNormal;
    } else if (NoMaster([&] { return procura(remoto, descricao, item); })) {
        link = kRemoto;
        texto = PedidoDBLink();
    } else {
        rotulo->Caption = "";
        RecusaTransferencia("Item Pedido inexistente!", campo);
    }
    rotulo->Caption = produto != 0 ? descricao : "<Todos>";
    seqItem = produto != 0 ? item : 0;
    if (origem && produto == 0) {
        bool similar = false;
        if (origemComposta(link, pedido, similar)) {
            rotulo->Caption = "";
            RecusaTransferencia("O Pedido Origem possui itens com produto composto! É necessário transferir item a item!",
                                campo);
        }
        if (similar) {
            rotulo->Caption = "";
            RecusaTransferencia("O Pedido Origem possui itens com produto similar! É necessário transferir item a item!",
                                campo);
        }
    }
    lista->Close();
    lista->SQL.SetText(texto);
    lista->ParamByName("SEQUENCIAL_PEDIDO").SetValue(rtl::Variant(pedido));
    lista->ParamByName("CODIGO_PRODUTO").SetValue(rtl::Variant(produto));
    lista->Open();
    if (origem && Visible() && nedtPedDestino->CanFocus()) nedtPedDestino->SetFocus();
    return true;
}

void TF_ExportacaoProdutosExpedidos::Edt_ItemOrigemExit(ui::Component*) { carregarItens(true); }
void TF_ExportacaoProdutosExpedidos::Edt_ItemDestinoExit(ui::Component*) { carregarItens(false); }

// ---- one move

void TF_ExportacaoProdutosExpedidos::TransferirCaixas(ui::DBGrid* origem, ui::DBGrid* destino, bool todos,
                                                      double pedidoOrigem, double pedidoDestino, double itemDestino,
                                                      const std::string& ladoOrigem, const std::string& ladoDestino) {
    db::Dataset* fonte = origem->DataSource()->DataSet();
    db::Dataset* alvo = destino->DataSource()->DataSet();
    if (!fonte || !fonte->Active() || fonte->IsEmpty()) {
        if (vDesfazerTransferenciaPedido) return;
        RecusaTransferencia("Nenhum Registro encontrado para transferir !");
    }
    if (Edt_ItemOrigem->Value() != 0 && Edt_ItemDestino->Value() == 0) RecusaTransferencia("Selecione o item de destino!");
    // The boxes of the move: every row, or the rows chosen, in their order.
    struct Caixa {
        double id = 0, item = 0, produto = 0;
        std::string numero, descricao;
    };
    std::vector<Caixa> caixas;
    auto le = [&] {
        Caixa c;
        c.id = Numero(fonte->FieldByName("ID_ITEM_PEDIDO_LOTE"));
        c.item = Numero(fonte->FieldByName("SEQUENCIAL_ITEM_PEDIDO"));
        c.produto = Numero(fonte->FieldByName("PRODUTO_EXPEDIDO"));
        c.numero = Texto(fonte->FieldByName("NUMERO_CAIXA"));
        c.descricao = Texto(fonte->FieldByName("PRODUTO"));
        caixas.push_back(c);
    };
    if (todos) {
        for (fonte->First(); !fonte->Eof(); fonte->Next()) le();
    } else {
        for (const db::Bookmark& b : origem->SelectedRows())
            if (fonte->BookmarkValid(b)) {
                fonte->GotoBookmark(b);
                le();
            }
    }
    if (caixas.empty())
        RecusaTransferencia(
            "Selecione a(s) etiqueta(s) mantendo a tecla CTRL pressionada e clicando na linha desejada !");
    if (pedidoOrigem == 0) RecusaTransferencia("É necessário selecionar o pedido onde se encontram as etiquetas !");
    if (pedidoDestino == 0) RecusaTransferencia("É necessário selecionar o pedido para onde serão movidas as etiquetas !");
    if (!executandoCancelamentoNFe &&
        Texto(ValorConsulta("SELECT /*PRG #6174*/ SITUACAO FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P",
                            {{"P", rtl::Variant(pedidoOrigem)}})) == "F")
        RecusaTransferencia("Não é permitido exportar caixas de Pedidos já Faturados!");

    db::Database& base = db::Database::Get("Data_Base");
    std::string faltantes, ultimoFaltante;
    {
        auto reabre = rtl::ScopeExit([&] {
            for (db::Dataset* d : {fonte, alvo})
                if (d) {
                    d->Close();
                    d->Open();
                }
        });
        TransacaoPontoSalvo transacao(base, "TRANSFERE_CAIXAS");
        const std::string bloco = BlocoMovimento(ladoOrigem, ladoDestino);
        const std::string itemDestinoSql =
            ladoDestino == kLocal ? kItemPedidoDestinoLocal : PeloLinkMaster(kItemPedidoDestinoLocal);
        // The items that lost and that received boxes, kept here rather than
        // in the shared key lists, which hold the calling screen's selection.
        std::set<double> perderam, receberam;
        std::vector<const Caixa*> movidas;
        const bool consistencia =
            Numero(ValorConsulta("SELECT NVL(C.GERA_CONSISTENCIA_ENTRADA, 0) FROM KORVA_VEN.PEDIDO P"
                                 "  JOIN KORVA_VEN.CATEGORIA_PEDIDO C"
                                 "    ON C.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO"
                                 " WHERE P.SEQUENCIAL_PEDIDO = :P",
                                 {{"P", rtl::Variant(pedidoOrigem)}})) == 1;
        for (const Caixa& c : caixas) {
            const rtl::Variant item = ValorConsulta(itemDestinoSql, {{"SEQUENCIAL_PRODUTO_EXPEDIDO", rtl::Variant(c.produto)},
                                                                     {"SEQUENCIAL_PEDIDO", rtl::Variant(pedidoDestino)},
                                                                     {"SEQUENCIAL_ITEM_PEDIDO", rtl::Variant(itemDestino)}});
            if (item.IsNullOrEmpty()) {
                if (c.descricao != ultimoFaltante) {
                    faltantes += faltantes.empty() ? "Os seguintes produtos não estão cadastrados no pedido destino e "
                                                     "não puderam ser transferidos.\r\n" + c.descricao
                                                   : "\r\n" + c.descricao;
                    ultimoFaltante = c.descricao;
                }
            } else {
                ExecutaComando(bloco, {{"ID_ITEM_PEDIDO_LOTE", rtl::Variant(c.id)},
                                       {"SEQ_ITEM_PEDIDO_DESTINO", item}});
                perderam.insert(c.item);
                receberam.insert(Numero(item));
                movidas.push_back(&c);
            }
            if (consistencia)
                ExecutaComando("DELETE FROM KORVA_VEN.CONSISTENCIA_ITEM_RECEPCAO"
                               " WHERE NUMERO_CAIXA = :NUMERO_CAIXA AND SEQUENCIAL_PEDIDO = :PEDIDO",
                               {{"NUMERO_CAIXA", rtl::Variant(c.numero)}, {"PEDIDO", rtl::Variant(pedidoOrigem)}});
        }
        if (!movidas.empty()) {
            if (ladoOrigem == kLocal && !executandoCancelamentoNFe)
                for (double i : perderam)
                    ExecutaComando("BEGIN KORVA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO(:ITEM); END;",
                                   {{"ITEM", rtl::Variant(i)}});
            const bool master = ladoDestino == kRemoto;
            for (double i : receberam) {
                ExecutaComando(master ? "UPDATE KORVA_VEN.ITEM_PEDIDO@MASTER SET EXPEDIDO = 1 WHERE SEQUENCIAL_ITEM_PEDIDO = :ITEM"
                                      : "UPDATE KORVA_VEN.ITEM_PEDIDO SET EXPEDIDO = 1 WHERE SEQUENCIAL_ITEM_PEDIDO = :ITEM",
                               {{"ITEM", rtl::Variant(i)}});
                ExecutaComando(master ? "BEGIN KORVA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO@MASTER(:ITEM); END;"
                                      : "BEGIN KORVA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO(:ITEM); END;",
                               {{"ITEM", rtl::Variant(i)}});
            }
        }
        // Every box that moved gets its transfer record in the move's unit.
        for (const Caixa* c : movidas) {
            if (!RemoverControleEtiqueta(c->numero, pedidoOrigem, pedidoDestino))
                GravarControleEtiqueta(c->numero, pedidoOrigem, pedidoDestino);
        }
        transacao.Confirma();
    }
    if (!faltantes.empty()) ui::MessageDlg(faltantes, ui::MsgDlgType::mtInformation, ui::mbOK);
}

bool TF_ExportacaoProdutosExpedidos::RemoverControleEtiqueta(const std::string& numeroCaixa, double pedidoOrigem,
                                                             double pedidoDestino) {
    auto q = std::make_unique<db::Query>("Data_Base");
    q->SQL.SetText("SELECT ID_CONTROLE_ETIQUETA, SEQUENCIAL_PEDIDO_ORIGEM, SEQUENCIAL_PEDIDO_DESTINO"
                   "  FROM KORVA_VEN.CONTROLE_ETIQUETA WHERE NUMERO_CAIXA = :NUMERO_CAIXA"
                   " ORDER BY ID_CONTROLE_ETIQUETA");
    q->ParamByName("NUMERO_CAIXA").SetValue(rtl::Variant(numeroCaixa));
    q->Open();
    if (q->IsEmpty()) return false;
    const double id = Numero(q->FieldByName("ID_CONTROLE_ETIQUETA"));
    const double o = Numero(q->FieldByName("SEQUENCIAL_PEDIDO_ORIGEM"));
    const double d = Numero(q->FieldByName("SEQUENCIAL_PEDIDO_DESTINO"));
    const bool liga = (o == pedidoOrigem && d == pedidoDestino) || (o == pedidoDestino && d == pedidoOrigem);
    if (!liga || id <= 0) return false;
    // The box went back where the record says it came from.
    ExecutaComando("DELETE FROM KORVA_VEN.CONTROLE_ETIQUETA WHERE ID_CONTROLE_ETIQUETA = :ID", {{"ID", rtl::Variant(id)}});
    return true;
}

void TF_ExportacaoProdutosExpedidos::GravarControleEtiqueta(const std::string& numeroCaixa, double pedidoOrigem,
                                                            double pedidoDestino) {
    ExecutaComando("INSERT INTO KORVA_VEN.CONTROLE_ETIQUETA (ID_CONTROLE_ETIQUETA, NUMERO_CAIXA,"
                   " SEQUENCIAL_PEDIDO_ORIGEM, SEQUENCIAL_PEDIDO_DESTINO, DATA_TRANSFERENCIA, USUARIO_TRANSFERENCIA)"
                   " VALUES (:ID, :NUMERO_CAIXA, :ORIGEM, :DESTINO, :DATA, USER)",
                   {{"ID", rtl::Variant(ProximoSequencial("KORVA_VEN.SQ_CONTROLE_ETIQUETA"))},
                    {"NUMERO_CAIXA", rtl::Variant(numeroCaixa)},
                    {"ORIGEM", rtl::Variant(pedidoOrigem)},
                    {"DESTINO", rtl::Variant(pedidoDestino)},
                    {"DATA", rtl::Variant::FromDateTime(rtl::Now())}});
}

// ---- the four buttons

void TF_ExportacaoProdutosExpedidos::btnOrigemDestinoClick(ui::Component*) {
    nTodos = 0;
    if (ui::MessageDlgCaption(".:: Confirmação ::.",
                              "Deseja transferir as caixas selecionadas e atualizar as quantidades dos itens de pedido "
                              "origem/destino ?",
                              ui::MsgDlgType::mtConfirmation, ui::mbYesNo, ui::mrNo) != ui::mrYes)
        return;
    TransferirCaixas(cxGridOrigemDBTableView1, cxGridDestinoDBTableView1, false, nedtPedOrigem->Value(),
                     nedtPedDestino->Value(), nSeqItemPedidoDestino, link_PedidoOrigem, link_PedidoDestino);
}

void TF_ExportacaoProdutosExpedidos::btnOrigemDestinoTodosClick(ui::Component*) {
    nTodos = 1;
    if (!executandoCancelamentoNFe &&
        ui::MessageDlgCaption(".:: Confirmação ::.",
                              "Deseja transferir todas caixas e atualizar as quantidades dos itens de pedido "
                              "origem/destino ?",
                              ui::MsgDlgType::mtConfirmation, ui::mbYesNo, ui::mrNo) != ui::mrYes)
        return;
    TransferirCaixas(cxGridOrigemDBTableView1, cxGridDestinoDBTableView1, true, nedtPedOrigem->Value(),
                     nedtPedDestino->Value(), nSeqItemPedidoDestino, link_PedidoOrigem, link_PedidoDestino);
}

void TF_ExportacaoProdutosExpedidos::btnDestinoOrigemClick(ui::Component*) {
    nTodos = 0;
    if (ui::MessageDlgCaption(".:: Confirmação ::.",
                              "Deseja transferir as caixas selecionadas e atualizar as quantidades dos itens de pedido "
                              "origem/destino ?",
                              ui::MsgDlgType::mtConfirmation, ui::mbYesNo, ui::mrNo) != ui::mrYes)
        return;
    TransferirCaixas(cxGridDestinoDBTableView1, cxGridOrigemDBTableView1, false, nedtPedDestino->Value(),
                     nedtPedOrigem->Value(), nSeqItemPedidoOrigem, link_PedidoDestino, link_PedidoOrigem);
}

void TF_ExportacaoProdutosExpedidos::btnDestinoOrigemTodosClick(ui::Component*) {
    nTodos = 2;
    if (!executandoCancelamentoNFe &&
        ui::MessageDlgCaption(".:: Confirmação ::.",
                              "Deseja transferir todas caixas e atualizar as quantidades dos itens de pedido "
                              "origem/destino ?",
                              ui::MsgDlgType::mtConfirmation, ui::mbYesNo, ui::mrNo) != ui::mrYes)
        return;
    TransferirCaixas(cxGridDestinoDBTableView1, cxGridOrigemDBTableView1, true, nedtPedDestino->Value(),
                     nedtPedOrigem->Value(), nSeqItemPedidoOrigem, link_PedidoDestino, link_PedidoOrigem);
}

// ---- searches

void TF_ExportacaoProdutosExpedidos::pesquisarPedido(bool origem) {
    ui::NumericEdit* campo = origem ? nedtPedOrigem : nedtPedDestino;
    if (Visible() && campo->CanFocus()) campo->SetFocus();
    std::string sql = origem ? "SELECT /*PRG #6174*/ p.sequencial_pedido \"Pedido\", p.numero_pedido \"Nr. Pedido\","
                               " p.data_emissao \"Data Emissão\", c.razao_social \"Cliente\""
                             : "SELECT /*PRG #6174*/ p.sequencial_pedido \"Pedido\", p.data_emissao \"Data Emissão\","
                               " c.razao_social \"Cliente\"";
    sql += " FROM korva_ven.pedido p JOIN korva_fin.cliente c ON c.codigo_cliente = p.codigo_cliente WHERE 1 = 1";
    if (!origem || !executandoCancelamentoNFe) sql += "  AND p.situacao <> 'F' ";
    if (!F_PesquisaGlobal2) F_PesquisaGlobal2 = new TF_PesquisaGlobal2(ui::Application);
    const rtl::Variant escolha = F_PesquisaGlobal2->Open(sql, 1, 1, 1, pgWordSearch);
    if (escolha.IsNullOrEmpty()) return;
    campo->Value = Numero(escolha);
    carregarPedido(origem);
}

void TF_ExportacaoProdutosExpedidos::pesquisarItem(bool origem) {
    ui::NumericEdit* pedido = origem ? nedtPedOrigem : nedtPedDestino;
    ui::NumericEdit* campo = origem ? Edt_ItemOrigem : Edt_ItemDestino;
    if (Visible() && campo->CanFocus()) campo->SetFocus();
    // The order is a bind value of the search, never text of its statement.
    if (!F_PesquisaGlobal2) F_PesquisaGlobal2 = new TF_PesquisaGlobal2(ui::Application);
    F_PesquisaGlobal2->Parametros = {{"sequencial_pedido", rtl::Variant(pedido->Value())}};
    const rtl::Variant escolha = F_PesquisaGlobal2->Open(
        "SELECT /*PRG #6174*/ p.codigo_produto \"Produto\", p.descricao \"Descrição\""
        "  FROM korva_ven.item_pedido i JOIN korva_ven.produto p ON p.sequencial_produto = i.sequencial_produto"
        " WHERE i.sequencial_pedido = :sequencial_pedido",
        1, 1, 1, pgWordSearch);
    if (escolha.IsNullOrEmpty()) return;
    campo->Value = Numero(escolha);
    carregarItens(origem);
}

void TF_ExportacaoProdutosExpedidos::btnPesquisaPedOrigemClick(ui::Component*) { pesquisarPedido(true); }
void TF_ExportacaoProdutosExpedidos::btnPesquisaPedDestinoClick(ui::Component*) { pesquisarPedido(false); }
void TF_ExportacaoProdutosExpedidos::btnPesquisaItemOrigemClick(ui::Component*) { pesquisarItem(true); }
void TF_ExportacaoProdutosExpedidos::btnPesquisaItemDestinoClick(ui::Component*) { pesquisarItem(false); }

// ---- the cancellation dialogs' operations

void TF_ExportacaoProdutosExpedidos::SetarPedidoOrigemDestino(double AOrigem, double ADestino) {
    if (AOrigem == 0 || ADestino == 0) return;
    executandoCancelamentoNFe = true;
    vSimilarComposicao = false;
    nedtPedOrigem->Value = AOrigem;
    nedtPedDestino->Value = ADestino;
    Edt_ItemOrigem->Value = 0;
    Edt_ItemDestino->Value = 0;
    bool similar = false;
    const bool composto = origemComposta(kLocal, AOrigem, similar);
    vSimilarComposicao = composto || similar;
    if (!vDesfazerTransferenciaPedido) ShowModal();
}

void TF_ExportacaoProdutosExpedidos::FormShow(ui::Component* Sender) {
    TF_Single_Form::FormShow(Sender);
    for (ui::SpeedButton* b : {btnOrigemDestino, btnOrigemDestinoTodos, btnDestinoOrigem, btnDestinoOrigemTodos})
        b->Enabled = false;
    if (nedtPedOrigem->Value() != 0) {
        nedtPedOrigemExit(nedtPedOrigem);
        nedtPedOrigem->Enabled = false;
    }
    if (nedtPedDestino->Value() != 0) {
        nedtPedDestinoExit(nedtPedDestino);
        nedtPedDestino->Enabled = false;
    }
    if (!executandoCancelamentoNFe || vDesfazerTransferenciaPedido) return;
    if (!vSimilarComposicao) {
        Edt_ItemOrigem->Enabled = true;
        Edt_ItemOrigemExit(Edt_ItemOrigem);
        btnOrigemDestinoTodos->Enabled = true;
        // The whole order moves at once, without a question.
        Edt_ItemDestino->Enabled = true;
        Edt_ItemDestinoExit(Edt_ItemDestino);
        if (Q_Origem->Active() && !Q_Origem->IsEmpty()) btnOrigemDestinoTodos->Click();
    }
    for (ui::Control* c : std::initializer_list<ui::Control*>{nedtPedOrigem, nedtPedDestino, Edt_ItemOrigem,
                                                              Edt_ItemDestino, pnlOrigem, pnlDestino, pnlBotoes,
                                                              btnPesquisaItemOrigem, btnPesquisaItemDestino})
        c->Enabled = vSimilarComposicao;
    for (ui::SpeedButton* b : {btnDestinoOrigemTodos, btnDestinoOrigem, btnOrigemDestinoTodos})
        b->Enabled = vSimilarComposicao && b->Enabled();
    btnPesquisaPedOrigem->Enabled = false;
    btnPesquisaPedDestino->Enabled = false;
}

void TF_ExportacaoProdutosExpedidos::FormClose(ui::Component*, ui::CloseAction&) {
    vFinalizadaTransferencia = false;
    if (!executandoCancelamentoNFe || nedtPedOrigem->Value() <= 0) return;
    const double origem = nedtPedOrigem->Value();
    if (vSimilarComposicao) {
        auto q = std::make_unique<db::Query>("Data_Base");
        q->SQL.SetText("SELECT DISTINCT P.CODIGO_PRODUTO FROM KORVA_VEN.ITEM_PEDIDO I"
                       "  JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"
                       " WHERE I.SEQUENCIAL_PEDIDO = :P");
        q->ParamByName("P").SetValue(rtl::Variant(origem));
        q->Open();
        vFinalizadaTransferencia = !q->IsEmpty();
        for (; !q->Eof(); q->Next()) {
            Edt_ItemOrigem->Value = Numero(q->FieldByName("CODIGO_PRODUTO"));
            try {
                Edt_ItemOrigemExit(Edt_ItemOrigem);
            } catch (const rtl::EAbort&) {
            }
            if (vFinalizadaTransferencia) vFinalizadaTransferencia = Q_Origem->Active() && Q_Origem->IsEmpty();
        }
    } else {
        Q_Origem->Close();
        Q_Origem->ParamByName("CODIGO_PRODUTO").SetValue(rtl::Variant(0));
        Q_Origem->Open();
        vFinalizadaTransferencia = Q_Origem->IsEmpty();
    }
}

bool TF_ExportacaoProdutosExpedidos::DesfazerTransferenciaPedidoOrigemDestino(double AOrigem, double ADestino) {
    if (AOrigem == 0 || ADestino == 0) return true;
    vDesfazerTransferenciaPedido = true;
    executandoCancelamentoNFe = true;
    vSimilarComposicao = false;
    SetarPedidoOrigemDestino(AOrigem, ADestino);
    for (ui::NumericEdit* e : {nedtPedOrigem, nedtPedDestino, Edt_ItemOrigem, Edt_ItemDestino}) e->Enabled = true;
    nedtPedOrigem->Value = AOrigem;
    nedtPedDestino->Value = ADestino;
    Edt_ItemOrigem->Value = 0;
    Edt_ItemDestino->Value = 0;
    FormShow(this);
    if (vSimilarComposicao) {
        const rtl::Variant restam = ValorConsulta(
            "SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOTE L JOIN KORVA_VEN.ITEM_PEDIDO I"
            "    ON I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO WHERE I.SEQUENCIAL_PEDIDO = :P",
            {{"P", rtl::Variant(ADestino)}});
        if (Numero(restam) > 0) {
            ErroTransferencia(
                "Não é possível prosseguir com o Cancelamento porque restaram itens da expedição pra serem transferidos "
                "para o Pedido de Destino! Por favor, clique novamente em \"Transferência Expedição\" de todos os "
                "Pedidos de Destino");
            return false;
        }
        return true;
    }
    Edt_ItemOrigemExit(Edt_ItemOrigem);
    Edt_ItemDestinoExit(Edt_ItemDestino);
    btnDestinoOrigemTodos->Enabled = true;
    btnDestinoOrigemTodos->Click();
    return true;
}

}  // namespace korva
