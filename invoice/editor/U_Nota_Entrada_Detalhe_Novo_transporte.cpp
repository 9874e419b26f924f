// The invoice editor's transport tab: its controls (freight modality,
// transport modality and plate, carrier, volumes, freight route) and the
// rule that locks them for transport documents (CT-e models) and takes the
// category's freight and transport defaults.
#include <initializer_list>
#include <string>

#include "frame/U_KORVA.h"
#include "frame/forms/U_Desenho.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/U_Nota_Entrada_Situacao.h"
#include "platform/db/query.h"
#include "platform/rtl/strings.h"

namespace korva {

using namespace desenho;

// Two rows of captioned fields fit the lower page control's 95 pixels (its
// tabs take 23 of them), so none of them is cut off.
void TF_Nota_Entrada_Detalhe_Novo::CriaAbaTransporte(db::DataSource* ds) {
    PnlTransporte = Painel(this, tbsTransporte, "PnlTransporte", ui::Align::alClient, 0);
    Pn_ModalidadeFrete = Painel(this, PnlTransporte, "Pn_ModalidadeFrete", ui::Align::alNone, 0);
    Pn_ModalidadeFrete->SetBounds(0, 0, 200, 36);
    lblModalidadeFrete = Rotulo(this, Pn_ModalidadeFrete, "lblModalidadeFrete", "Modalidade Frete", 8, 1);
    DBLookupComboBox2 = Lista(this, Pn_ModalidadeFrete, "DBLookupComboBox2", ds, "TIPO_FRETE",
                              FonteDe(Q_ModalidadeFrete), "CODIGO", "DESCRICAO", 8, 14, 186);

    Pn_ModalidadeTransporte = Painel(this, PnlTransporte, "Pn_ModalidadeTransporte", ui::Align::alNone, 0);
    Pn_ModalidadeTransporte->SetBounds(200, 0, 240, 36);
    Pesquisas(this, Pn_ModalidadeTransporte, ds,
              {{"lblModalidadeTransporte", "Modalidade Transporte", 8, 1, "DBEdit17", &DBEdit17,
                "CODIGO_MODALIDADE_TRANSPORTE", 50, "b_modalidade", &b_modalidade, "Pesquisa (F3)", "DBText19",
                &DBText19, "DESCRICAO_MODALIDADE_TRANSP", 86, 150, 13, &lblModalidadeTransporte}});

    Panel4 = Painel(this, PnlTransporte, "Panel4", ui::Align::alNone, 0);
    Panel4->SetBounds(440, 0, 520, 36);
    Label18 = Rotulo(this, Panel4, "Label18", "Placa Veículo / UF", 8, 1);
    DBEdit14 = Campo(this, Panel4, "DBEdit14", ds, "PLACA_VEICULO", 8, 14, 80);
    DBEdit15 = Campo(this, Panel4, "DBEdit15", ds, "UF_PLACA", 90, 14, 32);
    Pesquisas(this, Panel4, ds,
              {{"lblTransportadora", "Transportadora", 130, 1, "DBEdit13", &DBEdit13, "SEQUENCIAL_TRANSPORTADORA",
                60, "b_transportadora", &b_transportadora, "Pesquisa (F3)", "DBText18", &DBText18, "RAZAO_SOCIAL",
                218, 300, 13, &lblTransportadora}});

    // The volumes, which only imports and reversals declare.
    pnVolumes = Painel(this, PnlTransporte, "pnVolumes", ui::Align::alNone, 0);
    pnVolumes->SetBounds(0, 36, 248, 34);
    lblQuantidadeVolumes = Rotulo(this, pnVolumes, "lblQuantidadeVolumes", "Quantidade Volumes", 8, 0);
    DBEdit12 = Campo(this, pnVolumes, "DBEdit12", ds, "QUANTIDADE_VOLUMES", 8, 13, 80);
    lblEspecieVolumes = Rotulo(this, pnVolumes, "lblEspecieVolumes", "Espécie Volumes", 140, 0);
    DBEdit18 = Campo(this, pnVolumes, "DBEdit18", ds, "ESPECIE_VOLUMES", 140, 13, 100);
    Pesquisas(this, PnlTransporte, ds,
              {{"lblCidadeOrigem", "Município Origem", 248, 36, "DBEdit19", &DBEdit19, "ORIGEM_FRETE", 60,
                "btnCidadeOrigem", &btnCidadeOrigem, "Pesquisa (F3)", "DBText3", &DBText3, "CID_ORIG_DESC", 336,
                200, 13, &lblCidadeOrigem},
               {"lblCidadeDestino", "Município Destino", 544, 36, "DBEdit22", &DBEdit22, "DESTINO_FRETE", 60,
                "btnCidadeDestino", &btnCidadeDestino, "Pesquisa (F3)", "DBText20", &DBText20, "CID_DEST_DESC", 632,
                200, 13, &lblCidadeDestino}});
}

// Locks (menu colour, disabled) or unlocks the transport data.
void TF_Nota_Entrada_Detalhe_Novo::HabilitaPainelTransporte(bool habilita) {
    const std::initializer_list<ui::DBEdit*> edits = {DBEdit17, DBEdit13, DBEdit14, DBEdit15,
                                                      DBEdit19, DBEdit22, DBEdit12, DBEdit18};
    if (!habilita) {
        for (ui::Control* c : std::initializer_list<ui::Control*>{
                 PnlTransporte, Panel4, Pn_ModalidadeTransporte, lblModalidadeFrete, lblModalidadeTransporte,
                 lblTransportadora, Label18, lblCidadeOrigem, lblCidadeDestino, lblQuantidadeVolumes,
                 lblEspecieVolumes, DBText19, DBText18, DBText3, DBText20, b_modalidade, b_transportadora,
                 btnCidadeOrigem, btnCidadeDestino})
            c->Enabled = false;
        DBLookupComboBox2->Color = ui::clMenu;
        for (ui::DBEdit* e : edits) e->Color = ui::clMenu;
        return;
    }
    HabilitaControles(PnlTransporte, true);
    PnlTransporte->Enabled = true;
    Panel4->Enabled = true;
    Pn_ModalidadeTransporte->Enabled = Pn_ModalidadeFrete->Enabled();
    lblModalidadeFrete->Enabled = Pn_ModalidadeFrete->Enabled();
    lblModalidadeTransporte->Enabled = Pn_ModalidadeFrete->Enabled();
    for (ui::Control* c : std::initializer_list<ui::Control*>{
             lblTransportadora, Label18, lblCidadeOrigem, lblCidadeDestino, lblQuantidadeVolumes, lblEspecieVolumes,
             DBText19, DBText18, DBText3, DBText20, b_modalidade, b_transportadora, btnCidadeOrigem, btnCidadeDestino})
        c->Enabled = true;
    DBLookupComboBox2->Color = ui::clWindow;
    for (ui::DBEdit* e : edits) e->Color = DBLookupComboBox2->Color();
}

// Transport documents (CT-e models 57, 63, 67) take their freight and
// transport modality from the category; other models leave them to the user.
void TF_Nota_Entrada_Detalhe_Novo::AtualizaAbaTransporte() {
    if (!tbsTransporte->TabVisible() || !MainTable) return;
    db::Query& cab = *MainTable;
    const std::string modelo = cab.FieldByName("CODIGO_MODELO_DOCUMENTO").AsString();
    if (modelo != "57" && modelo != "63" && modelo != "67") {
        HabilitaPainelTransporte(true);
        return;
    }
    if (!cab.Editing()) return;
    HabilitaPainelTransporte(false);
    Q_ModalidadeTransporte->Close();
    Q_ModalidadeTransporte->ParamByName("sequencial_categoria_entrada")
        .SetValue(cab.FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").Value());
    Q_ModalidadeTransporte->Open();
    const std::string situacao = cab.FieldByName("SITUACAO").AsString();
    if (Q_ModalidadeTransporte->IsEmpty()) {
        if (situacao != "F") HabilitaPainelTransporte(true);
        return;
    }
    // The category and model the editor opened with keep the values the invoice holds.
    const bool mesmos = cab.FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat() == v_sequencial_categoria_entrada_old &&
                        modelo == v_codigo_modelo_documento_old;
    const std::string frete = rtl::Trim(Q_ModalidadeTransporte->FieldByName("TIPO_FRETE").AsString());
    if (!frete.empty()) {
        lblModalidadeFrete->Enabled = false;
        DBLookupComboBox2->Color = ui::clMenu;
        Pn_ModalidadeFrete->Enabled = false;
        if (!Q_ModalidadeFrete->Active()) {
            Q_ModalidadeFrete->ParamByName("versao_xml_nfe").SetValue(
                Q_Parametros->Active() ? Q_Parametros->FieldByName("VERSAO_XML_NFE").Value() : rtl::Variant("3.10"));
            Q_ModalidadeFrete->Open();
        }
        if (!mesmos) cab.FieldByName("TIPO_FRETE").SetAsString(frete);
    } else {
        Pn_ModalidadeFrete->Enabled = true;
        lblModalidadeFrete->Enabled = true;
        DBLookupComboBox2->Color = ui::clWindow;
    }
    if (!Q_ModalidadeTransporte->FieldByName("ID_MODALIDADE_TRANSPORTE").IsNull()) {
        if (!mesmos) {
            cab.FieldByName("CODIGO_MODALIDADE_TRANSPORTE")
                .SetValue(Q_ModalidadeTransporte->FieldByName("CODIGO_MODALIDADE_TRANSPORTE").Value());
            if (DBEdit17->OnExit) DBEdit17->OnExit(DBEdit17);
        }
        if (!NotaEncerrada(situacao)) HabilitaPainelTransporte(true);
    } else {
        lblModalidadeTransporte->Enabled = true;
        DBEdit17->Enabled = true;
        DBEdit17->Color = ui::clWindow;
        Pn_ModalidadeTransporte->Enabled = true;
    }
}

}  // namespace korva
