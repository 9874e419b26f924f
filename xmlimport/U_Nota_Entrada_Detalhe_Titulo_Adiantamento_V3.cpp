// The advance picker of the XML mapping screen (U_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3.h).
#include "xmlimport/U_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3.h"

#include <string>

#include "frame/U_KORVA.h"
#include "frame/forms/C_DetailGrid2.h"
#include "frame/forms/C_EntryGrid2.h"
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_Titulo_Adiantamento.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"
#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

namespace korva {

TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3* F_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3 = nullptr;

TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3::TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3(ui::Component* owner)
    : TF_Single_Form(owner) {
    Name = "F_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3";
    Caption = "Titulo Adiantamento";
    SetBounds(0, 0, 900, 360);
    btnAdicionaVencimento = CriaBotaoBarra(this, ToolBar1, "btnAdicionaVencimento", "Adiciona no Vencimento",
                                           "Adiciona no Vencimento");
    btnAdicionaVencimento->Width = 150;
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->Parent = this;
    DBGrid1->Name = "DBGrid1";
    DBGrid1->Align = ui::Align::alClient;
    DBGrid1->DataSource = Tela().DS_Titulo_Adiantamento.get();
    MontaGradeAdiantamentos(DBGrid1);
    btnAdicionaVencimento->OnClick = [this](ui::Component* s) { btnAdicionaVencimentoClick(s); };
    DBGrid1->OnTitleClick = [this](ui::Column* c) { DBGrid1TitleClick(c); };
}

TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3::~TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3() {
    DBGrid1->DataSource = nullptr;
    if (F_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3 == this) F_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3 = nullptr;
}

TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3::Tela() const {
    if (!F_Nota_Entrada_DE_PARA_Produtos_V3_Novo)
        throw rtl::Exception("A tela de importação do XML não está aberta.");
    return *F_Nota_Entrada_DE_PARA_Produtos_V3_Novo;
}

void TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3::FormShow(ui::Component* Sender) {
    TF_Single_Form::FormShow(Sender);
    MostraColunaOrdemCompra(DBGrid1, *Tela().Q_Titulo_Adiantamento);
}

void TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3::DBGrid1TitleClick(ui::Column* Column) {
    OrdenaPorColuna(DBGrid1, Column);
}

void TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3::btnAdicionaVencimentoClick(ui::Component*) {
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& tela = Tela();
    db::Query& q = *tela.Q_Titulo_Adiantamento;
    std::vector<int> marcadas;
    for (int i = 0, n = DBGrid1->RowCount(); i < n; ++i)
        if (DBGrid1->RowSelected(i)) marcadas.push_back(i);
    if (marcadas.empty()) {
        ui::MessageDlg("ATENÇÃO: É necessário selecionar o(s) Titulo(s) !", ui::MsgDlgType::mtError, ui::mbOK);
        FocaControle(DBGrid1);
        return;
    }
    if (marcadas.size() > 1) {
        double soma = 0;
        for (int i : marcadas) soma += DBGrid1->RowValue(i, "VALOR_ABERTO").AsFloat();
        const char* recusa = nullptr;
        if (rVALOR_TOTAL == 0)
            recusa = "Atenção! Não é possível adicionar título, pois o valor total da nota é igual a zero!";
        else if (soma > rVALOR_TOTAL + 0.004)
            recusa = "Atenção! Não é possível adicionar título, pois a somatória dos títulos é superior ao valor total "
                     "da nota!";
        if (recusa) {
            ui::MessageDlg(recusa, ui::MsgDlgType::mtWarning, ui::mbOK);
            FocaControle(DBGrid1);
            return;
        }
    }
    LimpaClausulaIn(1);
    db::MemTable& titulos = *tela.RxMTitulos;
    auto reabre = [&] {
        DBGrid1->ClearSelection();
        q.Close();
        q.Open();
    };
    for (int i : marcadas) {
        auto valor = [&](const char* campo) { return DBGrid1->RowValue(i, campo); };
        const rtl::Variant sequencial = valor("SEQUENCIAL_TITULO_PAGAR");
        // An advance already among the instalments is never taken twice.
        if (titulos.Locate("SequencialTitulo", sequencial)) continue;
        if (valor("DATA_BAIXA").IsNullOrEmpty()) {
            const std::string numero = valor("NUMERO_TITULO").AsString();
            reabre();
            ui::MessageDlg("O adiantamento não está liquidado! Efetue a liquidação deste título (" + numero +
                               ") para poder inclui-lo nos Vencimentos desta Nota!",
                           ui::MsgDlgType::mtError, ui::mbOK);
            return;
        }
        const double aberto = valor("VALOR_ABERTO").AsFloat();
        tela.AdicionaAdiantamento(aberto > rVALOR_TOTAL ? rVALOR_TOTAL : aberto, valor("NUMERO_TITULO").AsString(),
                                  valor("DATA_VENCIMENTO"), valor("CODIGO_FORNECEDOR").AsFloat(),
                                  valor("RAZAO_SOCIAL_FORNECEDOR").AsString(), sequencial,
                                  static_cast<int>(valor("SITUACAO_APROVACAO").AsInteger()));
    }
    reabre();
}

}  // namespace korva
