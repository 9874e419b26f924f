// The invoice editor's return bulletins: a customer's return takes its
// customer, issue date and goods value from the sales side's occurrence
// bulletins linked to it. The link is written on the bulletin row at once,
// apart from the header's cached updates, so that no other invoice can take
// the bulletin meanwhile.
#include <string>

#include "frame/U_KORVA.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "frame/U_Consultas.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo_sql.h"
#include "platform/db/query.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {


// The goods value of a bulletin: per product, price and unit the weight
// (items in kilos, an item without unit counts as kilos) or the quantity
// times the price, rounded per group and not per item.
const char* const kValorBoletim =
    "SELECT /*PRG #1754*/ T.SEQUENCIAL_NOTA_SAIDA, T.SEQUENCIAL_PEDIDO, T.CODIGO_CLIENTE,"
    "       SUM(T.VALOR) TOTAL_PRODUTOS"
    "  FROM (SELECT NS.SEQUENCIAL_NOTA_SAIDA, B.SEQUENCIAL_PEDIDO, B.CODIGO_CLIENTE, BI.SEQUENCIAL_PRODUTO,"
    "               BI.VALOR_UNITARIO, NVL(BI.CODIGO_UNIDADE_MEDIDA, 'KG') UNIDADE, P.CODIGO_UNIDADE_PESO,"
    "               P.CODIGO_UNIDADE_MEDIDA,"
    "               ROUND(SUM(CASE WHEN NVL(BI.CODIGO_UNIDADE_MEDIDA, 'KG') = 'KG' THEN BI.PESO"
    "                              ELSE BI.QUANTIDADE END * BI.VALOR_UNITARIO), 2) VALOR"
    "          FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV B"
    "         INNER JOIN KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BI"
    "            ON BI.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV"
    "         INNER JOIN KORVA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = BI.SEQUENCIAL_PRODUTO"
    "         INNER JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = B.CODIGO_CLIENTE"
    "          LEFT JOIN KORVA_MAT.NOTA_SAIDA NS"
    "            ON NS.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO AND NS.CODIGO_CLIENTE = B.CODIGO_CLIENTE"
    "         WHERE B.ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV"
    "         GROUP BY NS.SEQUENCIAL_NOTA_SAIDA, B.SEQUENCIAL_PEDIDO, B.CODIGO_CLIENTE, BI.SEQUENCIAL_PRODUTO,"
    "                  BI.VALOR_UNITARIO, NVL(BI.CODIGO_UNIDADE_MEDIDA, 'KG'), P.CODIGO_UNIDADE_PESO,"
    "                  P.CODIGO_UNIDADE_MEDIDA) T"
    " GROUP BY T.SEQUENCIAL_NOTA_SAIDA, T.SEQUENCIAL_PEDIDO, T.CODIGO_CLIENTE";

// The free bulletins of the invoice's company and customer (or of a branch
// of the same head office); every value is bound.
const char* const kPesquisaBoletins =
    "SELECT /*PRG #1754*/ B.ID_BOLETIM_OCORRENCIA_DEV \"Número\", B.DATA \"Data\", B.SEQUENCIAL_PEDIDO \"Pedido\","
    "       CASE WHEN B.GERA_RECEPCAO_FISICA = 1 THEN 'Sim' ELSE 'Não' END \"Efetuar Devolução Física\","
    "       C.CODIGO_CLIENTE \"Código\", C.RAZAO_SOCIAL \"Cliente\""
    "  FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV B"
    " INNER JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = B.CODIGO_CLIENTE"
    " WHERE B.NOTA_ENTRADA = 0"
    "   AND B.OPERACAO <> 'R'"
    "   AND B.CODIGO_EMPRESA = :codigo_empresa"
    "   AND (C.CODIGO_CLIENTE = :codigo_cliente OR C.CGC_MATRIZ = :cgc_cliente)";

}  // namespace

void TF_Nota_Entrada_Detalhe_Novo::LigaBoletins() {
    fontes.push_back(std::make_unique<db::DataSource>(Q_BO));
    fontes.back()->Name = "DS_BO";
    GRB_BoletimOcorrencia->Height = 150;
    grd_BoletimOcorrencia = desenho::Cria<ui::DBGrid>(this, GRB_BoletimOcorrencia, "grd_BoletimOcorrencia");
    grd_BoletimOcorrencia->SetBounds(56, 14, 330, 130);
    grd_BoletimOcorrencia->DataSource = fontes.back().get();
    grd_BoletimOcorrencia->ReadOnly = true;
    grd_BoletimOcorrencia->AddColumn("ID_BOLETIM_OCORRENCIA_DEV", "B.O.", 50);
    grd_BoletimOcorrencia->AddColumn("DATA", "Data", 70);
    grd_BoletimOcorrencia->AddColumn("SEQUENCIAL_PEDIDO", "Pedido", 60);
    grd_BoletimOcorrencia->AddColumn("NF", "N.F.", 60);
    grd_BoletimOcorrencia->AddColumn("TIPO_DEVOLUCAO", "Tipo Devolução", 80);
    SpeedButton8->OnClick = [this](ui::Component* s) { SpeedButton8Click(s); };
    SpeedButton9->OnClick = [this](ui::Component* s) { SpeedButton9Click(s); };
    // The grid's menu: add and remove as the buttons; the grid changes no bulletin itself.
    PopupMenu10 = new ui::PopupMenu(this);
    PopupMenu10->Name = "PopupMenu10";
    MenuItem9 = PopupMenu10->AddItem("MenuItem9", "Adiciona", ui::TextToShortCut("Ins"));
    MenuItem10 = PopupMenu10->AddItem("MenuItem10", "Modifica", ui::TextToShortCut("Alt+Enter"));
    MenuItem10->Visible = false;
    MenuItem11 = PopupMenu10->AddItem("MenuItem11", "Exclui", ui::TextToShortCut("Ctrl+Del"));
    MenuItem9->OnClick = [this](ui::Component* s) { SpeedButton8Click(s); };
    MenuItem11->OnClick = [this](ui::Component* s) { SpeedButton9Click(s); };
    grd_BoletimOcorrencia->PopupMenu = PopupMenu10;
    DBDateEdit1->OnEnter = [this](ui::Component* s) { DBDateEdit1Enter(s); };
    DBDateEdit1->OnExit = [this](ui::Component*) {
        if (GRB_BoletimOcorrencia->Visible()) GRB_RegraFinanceira->Visible = VerificaInicioDevFinanceira();
    };
    dbDataEmissao->OnEnter = [this](ui::Component* s) { dbDataEmissaoEnter(s); };
}

bool TF_Nota_Entrada_Detalhe_Novo::VerificaInicioDevFinanceira() {
    if (MainTable->FieldByName("DATA_ENTRADA").IsNull()) return false;
    return RegraFinanceiraDevolucaoAtiva();
}

void TF_Nota_Entrada_Detalhe_Novo::PreencherDados(double BO, bool Adiciona) {
    auto valor = ConsultaAberta(kValorBoletim, {{"ID_BOLETIM_OCORRENCIA_DEV", rtl::Variant(BO)}});
    const double total = valor->IsEmpty() ? 0 : valor->FieldByName("TOTAL_PRODUTOS").AsFloat();
    db::Dataset& n = *MainTable;
    if (!Adiciona) {
        n.FieldByName("TOTAL_PRODUTOS").SetAsFloat(n.FieldByName("TOTAL_PRODUTOS").AsFloat() - total);
        n.FieldByName("VALOR_TOTAL").SetAsFloat(n.FieldByName("TOTAL_PRODUTOS").AsFloat());
        n.FieldByName("VALOR_TOTAL_IBS").SetAsFloat(0);
        n.FieldByName("VALOR_TOTAL_CBS").SetAsFloat(0);
        return;
    }
    if (!Q_BO->IsEmpty()) {
        n.FieldByName("TOTAL_PRODUTOS").SetAsFloat(n.FieldByName("TOTAL_PRODUTOS").AsFloat() + total);
        n.FieldByName("VALOR_TOTAL").SetAsFloat(n.FieldByName("TOTAL_PRODUTOS").AsFloat());
        return;
    }
    // The first bulletin names the customer of the return.
    if (!valor->IsEmpty()) n.FieldByName("CODIGO_CLIENTE").SetValue(valor->FieldByName("CODIGO_CLIENTE").Value());
    DBEdit1Exit(DBEdit1);
    if (n.FieldByName("DATA_EMISSAO").IsNull())
        n.FieldByName("DATA_EMISSAO").SetAsDateTime(rtl::DateOf(DataHoraServidor()));
    n.FieldByName("TOTAL_PRODUTOS").SetAsFloat(total);
    n.FieldByName("VALOR_TOTAL").SetAsFloat(total);
}

void TF_Nota_Entrada_Detalhe_Novo::VinculaBoletim(double BO, bool vincula) {
    const std::string sql =
        std::string("UPDATE /*PRG #1754*/ KORVA_VEN.BOLETIM_OCORRENCIA_DEV SET SEQUENCIAL_NOTA_ENTRADA = ") +
        (vincula ? ":nota" : "NULL") + (v_atualiza_boletim ? (vincula ? ", NOTA_ENTRADA = 1" : ", NOTA_ENTRADA = 0") : "") +
        " WHERE ID_BOLETIM_OCORRENCIA_DEV = :id AND OPERACAO <> 'R'";
    if (vincula)
        korva::ExecutaComando(sql, {{"nota", rtl::Variant(Chave())}, {"id", rtl::Variant(BO)}});
    else
        korva::ExecutaComando(sql, {{"id", rtl::Variant(BO)}});
}

void TF_Nota_Entrada_Detalhe_Novo::AjustaRegraFinanceiraBoletim() {
    if (!GRB_RegraFinanceira->Visible()) return;
    cxDB_RegraFinanceira->Enabled = true;
    if (BoletimPedidoCartao(Chave())) {
        // A card sale is refunded to the card.
        if (Editando() || Inserindo()) MainTable->FieldByName("REGRA_FINANCEIRA_DEVOLUCAO").SetAsString("R");
        cxDB_RegraFinanceira->ItemIndex = 0;
        cxDB_RegraFinanceira->Enabled = false;
        return;
    }
    const int padrao = Q_Parametros->Active() && !Q_Parametros->FieldByName("DEV_REGRA_FINANCEIRA").IsNull()
                           ? static_cast<int>(Q_Parametros->FieldByName("DEV_REGRA_FINANCEIRA").AsInteger())
                           : 0;
    const int permite = Q_Parametros->Active() && !Q_Parametros->FieldByName("DEV_PERMITE_REGRA_FINANCEIRA").IsNull()
                            ? static_cast<int>(Q_Parametros->FieldByName("DEV_PERMITE_REGRA_FINANCEIRA").AsInteger())
                            : 1;
    db::Field& regra = MainTable->FieldByName("REGRA_FINANCEIRA_DEVOLUCAO");
    if (MainTable->Active() && regra.IsNull() && (Editando() || Inserindo())) {
        cxDB_RegraFinanceira->ItemIndex = padrao;
        if (padrao == 0) regra.SetAsString("R");
        if (padrao == 1) regra.SetAsString("C");
    }
    cxDB_RegraFinanceira->Enabled = permite == 1 && Situacao() != "F";
}

void TF_Nota_Entrada_Detalhe_Novo::SpeedButton8Click(ui::Component*) {
    db::Dataset& n = *MainTable;
    F_PesquisaGlobal5->Parametros = {{"codigo_empresa", n.FieldByName("CODIGO_EMPRESA").Value()},
                                     {"codigo_cliente", n.FieldByName("CODIGO_CLIENTE").Value()},
                                     {"cgc_cliente", n.FieldByName("CGC_CLIENTE").Value()}};
    const rtl::Variant escolhido = F_PesquisaGlobal5->Open(kPesquisaBoletins, 1, 1, 1, pgWordSearch, "");
    if (!escolhido.IsNullOrEmpty()) {
        const double bo = escolhido.AsFloat();
        if (Inteiro(ValorConsulta("SELECT /*PRG #1754*/ COUNT(*) FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BI"
                  " INNER JOIN KORVA_VEN.BOLETIM_OCORRENCIA_DEV B"
                  "    ON B.ID_BOLETIM_OCORRENCIA_DEV = BI.ID_BOLETIM_OCORRENCIA_DEV"
                  " WHERE B.ID_BOLETIM_OCORRENCIA_DEV = :id AND B.OPERACAO <> 'R'",
                  {{"id", rtl::Variant(bo)}})) == 0) {
            ui::MessageDlg("Não foram encontrados itens para este B.O. selecionado ! Favor verificar este B.O. ",
                           ui::MsgDlgType::mtWarning, ui::mbOK);
            rtl::Abort();
        }
        const rtl::Variant totalProdutos = n.FieldByName("TOTAL_PRODUTOS").Value();
        const rtl::Variant valorTotal = n.FieldByName("VALOR_TOTAL").Value();
        try {
            if (!Q_BO->IsEmpty()) {
                PreencherDados(bo, true);
            } else {
                PreencherDados(bo, true);
                // The bulletin names this invoice: its key must be stored first.
                if (!Editando() && !Inserindo()) n.Edit();
                TF_DetailGrid2::Grava();
                if (!Editando()) n.Edit();
            }
            VinculaBoletim(bo, true);
            ReabreComChave(Q_BO);
        } catch (const rtl::EAbort&) {
            VinculaBoletim(bo, false);
            if (Editando() || Inserindo()) {
                n.FieldByName("TOTAL_PRODUTOS").SetValue(totalProdutos);
                n.FieldByName("VALOR_TOTAL").SetValue(valorTotal);
            }
        } catch (const std::exception& e) {
            VinculaBoletim(bo, false);
            if (Editando() || Inserindo()) {
                n.FieldByName("TOTAL_PRODUTOS").SetValue(totalProdutos);
                n.FieldByName("VALOR_TOTAL").SetValue(valorTotal);
            }
            ui::MessageDlg(std::string("Problemas ao adicionar o B.O.! ") + e.what(), ui::MsgDlgType::mtError,
                           ui::mbOK);
        }
    }
    AtualizaValorNota();
    Valor_Total(nullptr);
    PesoNota();
    {
        vSelecao = true;
        rtl::ScopeExit fim([this] { vSelecao = false; });
        ReabreComChave(Q_Item_Entrada);
    }
    AjustaRegraFinanceiraBoletim();
}

void TF_Nota_Entrada_Detalhe_Novo::SpeedButton9Click(ui::Component*) {
    if (!SpeedButton9->Enabled()) return;
    if (Q_BO->Active() && !Q_BO->IsEmpty() &&
        ui::MessageDlg("Deseja excluir o registro selecionado?", ui::MsgDlgType::mtConfirmation, ui::mbYesNo) ==
            ui::mrYes) {
        const double bo = Q_BO->FieldByName("ID_BOLETIM_OCORRENCIA_DEV").AsFloat();
        try {
            VinculaBoletim(bo, false);
            PreencherDados(bo, false);
        } catch (const std::exception& e) {
            VinculaBoletim(bo, true);
            ui::MessageDlg(std::string("Problemas ao excluir o B.O.! ") + e.what(), ui::MsgDlgType::mtError,
                           ui::mbOK);
        }
    }
    ReabreComChave(Q_BO);
    AjustaRegraFinanceiraBoletim();
}

namespace {

// A printed return keeps the dates its bulletins were linked with.
void TravaDataComBoletim(double solicita, db::Query& bo, db::Dataset& nota, ui::DBEdit* data, const char* rotulo) {
    if (solicita != 1) return;
    const bool trava = bo.Active() && !bo.IsEmpty() && nota.FieldByName("IMPRIME_NOTA").AsInteger() == 1;
    if (trava)
        ui::MessageDlg(std::string("Não é possível alterar a \"") + rotulo +
                           "\", pois existe Boletim de Ocorrencia vinculado na Nota de Entrada ",
                       ui::MsgDlgType::mtWarning, ui::mbOK);
    data->ReadOnly = trava;
}

}  // namespace

void TF_Nota_Entrada_Detalhe_Novo::DBDateEdit1Enter(ui::Component*) {
    TravaDataComBoletim(FsolicitarBoletimOcorrencia, *Q_BO, *MainTable, DBDateEdit1, "Data de Entrada");
}

void TF_Nota_Entrada_Detalhe_Novo::dbDataEmissaoEnter(ui::Component*) {
    TravaDataComBoletim(FsolicitarBoletimOcorrencia, *Q_BO, *MainTable, dbDataEmissao, "Data de Emissão");
}

}  // namespace korva
