// The transport data of the header: the carrier (its plate taken over, an
// inactive entity refused), the transport modality (which says whether a
// plate applies), the freight route's cities, the transit guide's state,
// the freight letter's amounts and the entry-date check of an invoice whose
// freight this one apportions.
#include <string>

#include "frame/U_KORVA.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo_campos.h"
#include "frame/U_Consultas.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo_sql.h"
#include "platform/db/database.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

using namespace campos_editor;

void TF_Nota_Entrada_Detalhe_Novo::LigaTransportadora() {
    // The searches and checks of the transport tab's codes.
    struct Ligacao {
        ui::DBEdit* edit;
        ui::SpeedButton* botao;
        void (TF_Nota_Entrada_Detalhe_Novo::*clique)(ui::Component*);
        void (TF_Nota_Entrada_Detalhe_Novo::*saida)(ui::Component*);
    };
    const Ligacao ligacoes[] = {
        {DBEdit13, b_transportadora, &TF_Nota_Entrada_Detalhe_Novo::b_transportadoraClick,
         &TF_Nota_Entrada_Detalhe_Novo::DBEdit13Exit},
        {DBEdit17, b_modalidade, &TF_Nota_Entrada_Detalhe_Novo::b_modalidadeClick,
         &TF_Nota_Entrada_Detalhe_Novo::DBEdit17Exit},
        {DBEdit19, btnCidadeOrigem, &TF_Nota_Entrada_Detalhe_Novo::btnCidadeOrigemClick,
         &TF_Nota_Entrada_Detalhe_Novo::DBEdit19Exit},
        {DBEdit22, btnCidadeDestino, &TF_Nota_Entrada_Detalhe_Novo::btnCidadeDestinoClick,
         &TF_Nota_Entrada_Detalhe_Novo::DBEdit22Exit},
    };
    for (const Ligacao& l : ligacoes) {
        // F3 in the code runs its search (the form base's rule for a code with a button).
        l.edit->SearchButton = l.botao;
        l.botao->OnClick = [this, f = l.clique](ui::Component* s) { (this->*f)(s); };
        l.edit->OnExit = [this, f = l.saida](ui::Component* s) { (this->*f)(s); };
    }
    b_UFGTa->OnClick = [this](ui::Component* s) { b_UFGTaClick(s); };
    Q_CartaFrete->AfterOpen = [this](db::Dataset& d) { Q_CartaFreteAfterOpen(d); };
    auto antes = Q_Frete_Nota->BeforePost;
    Q_Frete_Nota->BeforePost = [this, antes](db::Dataset& d) {
        if (antes) antes(d);
        Q_Frete_NotaBeforePost(d);
    };
}

void TF_Nota_Entrada_Detalhe_Novo::b_transportadoraClick(ui::Component*) {
    FocaControle(DBEdit13);
    const rtl::Variant v = PesquisaGlobal({"SELECT /*PRG#4407*/ Razao_Social \"Razão Social\", Sequencial_Transportadora "
                                           "\"Código\"",
                                           "  FROM KORVA_VEN.Transportadora", " WHERE razao_social like :wordsearch "},
                                          2, true);
    if (v.IsNullOrEmpty() || !EditaCabecalho()) return;
    MainTable->FieldByName("SEQUENCIAL_TRANSPORTADORA").SetValue(v);
    DBEdit13Exit(DBEdit13);
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit13Exit(ui::Component*) {
    if (!Editando() || !b_transportadora->Enabled()) return;
    db::Dataset& n = *MainTable;
    db::Field& codigo = n.FieldByName("SEQUENCIAL_TRANSPORTADORA");
    if (codigo.IsNull() || codigo.AsFloat() <= 0) {
        n.FieldByName("RAZAO_SOCIAL").Clear();
        return;
    }
    auto t = ConsultaAberta(
        "SELECT * FROM KORVA_VEN.Transportadora WHERE Sequencial_Transportadora = :Sequencial_Transportadora",
        {{"Sequencial_Transportadora", codigo.Value()}});
    if (t->IsEmpty())
        Recusa(DBEdit13, "Tranportadora não encontrada ou não cadastrada!", ui::MsgDlgType::mtWarning);
    n.FieldByName("PLACA_VEICULO").SetValue(t->FieldByName("PLACA_VEICULO").Value());
    n.FieldByName("UF_PLACA").SetValue(t->FieldByName("UF_PLACA").Value());
    n.FieldByName("RAZAO_SOCIAL").SetValue(t->FieldByName("RAZAO_SOCIAL").Value());
    if (EntidadeAtiva(t->FieldByName("ID_ENTIDADE").AsFloat()) == 0)
        Recusa(DBEdit13,
               "Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! ");
}

void TF_Nota_Entrada_Detalhe_Novo::b_modalidadeClick(ui::Component*) {
    FocaControle(DBEdit17);
    const rtl::Variant v = PesquisaGlobal(
        {"SELECT /*PRG#4407*/ codigo_modalidade_transporte \"Código\",descricao \"Descrição\"",
         "  FROM KORVA_MAT.MODALIDADE_TRANSPORTE ", " WHERE descricao like :wordsearch "},
        1, true);
    if (v.IsNullOrEmpty() || !EditaCabecalho()) return;
    MainTable->FieldByName("CODIGO_MODALIDADE_TRANSPORTE").SetValue(v);
    DBEdit17Exit(DBEdit17);
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit17Exit(ui::Component*) {
    if (!Editando()) return;
    db::Dataset& n = *MainTable;
    const rtl::Variant codigo = n.FieldByName("CODIGO_MODALIDADE_TRANSPORTE").Value();
    if (Vazio(codigo)) {
        // The plate fields keep their visibility.
        n.FieldByName("ID_MODALIDADE_TRANSPORTE").Clear();
        n.FieldByName("DESCRICAO_MODALIDADE_TRANSP").SetAsString(std::string());
        n.FieldByName("UTILIZA_PLACA").SetAsFloat(0);
        return;
    }
    auto m = ConsultaAberta(
        "SELECT * FROM KORVA_MAT.modalidade_transporte WHERE codigo_modalidade_transporte = "
        ":codigo_modalidade_transporte",
        {{"codigo_modalidade_transporte", codigo}});
    if (m->IsEmpty()) Recusa(DBEdit17, "Modalidade de Transporte não encontrada!", ui::MsgDlgType::mtWarning);
    n.FieldByName("ID_MODALIDADE_TRANSPORTE").SetValue(m->FieldByName("ID_MODALIDADE_TRANSPORTE").Value());
    n.FieldByName("DESCRICAO_MODALIDADE_TRANSP").SetValue(m->FieldByName("DESCRICAO").Value());
    n.FieldByName("UTILIZA_PLACA").SetValue(m->FieldByName("UTILIZA_PLACA").Value());
    ExibePlacaVeiculo(m->FieldByName("UTILIZA_PLACA").AsInteger() == 1);
}

void TF_Nota_Entrada_Detalhe_Novo::btnCidadeOrigemClick(ui::Component*) {
    PesquisaCidade(DBEdit19, "ORIGEM_FRETE", &TF_Nota_Entrada_Detalhe_Novo::DBEdit19Exit);
}

void TF_Nota_Entrada_Detalhe_Novo::btnCidadeDestinoClick(ui::Component*) {
    PesquisaCidade(DBEdit22, "DESTINO_FRETE", &TF_Nota_Entrada_Detalhe_Novo::DBEdit22Exit);
}

void TF_Nota_Entrada_Detalhe_Novo::PesquisaCidade(ui::DBEdit* edit, const char* campo,
                                                  void (TF_Nota_Entrada_Detalhe_Novo::*saida)(ui::Component*)) {
    FocaControle(edit);
    const rtl::Variant v = F_PesquisaGlobal5->Open(
        "SELECT codigo_cidade \"Código\", Descricao \"Cidade\", UF FROM korva_fin.cidade", 1, 2, 1, pgWordSearch, "");
    if (v.IsNullOrEmpty() || !EditaCabecalho()) return;
    MainTable->FieldByName(campo).SetValue(v);
    (this->*saida)(edit);
}

void TF_Nota_Entrada_Detalhe_Novo::DBEdit19Exit(ui::Component*) { DescricaoCidade("ORIGEM_FRETE", "CID_ORIG_DESC"); }

void TF_Nota_Entrada_Detalhe_Novo::DBEdit22Exit(ui::Component*) { DescricaoCidade("DESTINO_FRETE", "CID_DEST_DESC"); }

void TF_Nota_Entrada_Detalhe_Novo::DescricaoCidade(const char* campo, const char* descricao) {
    if (!Editando()) return;
    MainTable->FieldByName(descricao).SetValue(
        BuscaValorCampo("korva_fin.cidade", "descricao", "codigo_cidade", "", MainTable->FieldByName(campo).Value()));
}

void TF_Nota_Entrada_Detalhe_Novo::b_UFGTaClick(ui::Component*) {
    FocaControle(DBEdtGTAUF);
    const rtl::Variant v =
        F_PesquisaGlobal5->Open("SELECT E.UF,E.NOME FROM KORVA_MAT.ESTADO E ORDER BY E.UF", 1, 1, 1, pgWordSearch, "");
    if (v.IsNullOrEmpty() || !EditaCabecalho()) return;
    MainTable->FieldByName("GTA_UF").SetValue(v);
    DBEdtGTAUFExit(DBEdtGTAUF);
}

void TF_Nota_Entrada_Detalhe_Novo::Q_CartaFreteAfterOpen(db::Dataset& d) {
    for (const char* c : {"VALOR_CTE", "VALOR_CARTA_FRETE"})
        if (db::Field* f = d.FindField(c)) f->DisplayFormat = "##,###,##0.00";
}

void TF_Nota_Entrada_Detalhe_Novo::Q_Frete_NotaBeforePost(db::Dataset& d) {
    auto carregada = ConsultaAberta(
        "SELECT /*PRG #1754*/ nota_entrada, data_entrada from korva_mat.nota_entrada where sequencial_nota_entrada = "
        ":sequencial_nota_entrada ",
        {{"sequencial_nota_entrada", d.FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value()}});
    if (carregada->IsEmpty()) return;
    const db::Field& dela = carregada->FieldByName("DATA_ENTRADA");
    const db::Field& desta = MainTable->FieldByName("DATA_ENTRADA");
    if (rtl::DateOf(dela.AsDateTime()) == rtl::DateOf(desta.AsDateTime())) return;
    if (ui::MessageDlg("A nota entrada " + carregada->FieldByName("NOTA_ENTRADA").AsString() +
                           " a qual irá fazer o rateio possui data entrada " +
                           rtl::FormatDateTime("dd/mm/yyyy", dela.AsDateTime()) + " diferente da nota do frete " +
                           rtl::FormatDateTime("dd/mm/yyyy", desta.AsDateTime()) + ", deseja prosseguir ?",
                       ui::MsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        rtl::Abort();
}

}  // namespace korva
