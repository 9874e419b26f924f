// The manifest history dialog (U_HistoricoManifesto.h).
#include "xmlimport/U_HistoricoManifesto.h"

#include "frame/U_KORVA.h"
#include "xmlimport/U_Grade.h"

namespace korva {

TF_HistoricoManifesto* F_HistoricoManifesto = nullptr;

namespace {

std::string SQLHistorico() {
    return "SELECT /*PRG #1753*/ H.*,\n       " + grade_xml::DescricaoEvento("H.EVENTO") +
           " DESCR_EVENTO\n"
           "  FROM KORVA_NFE.HISTORICO_MANIFESTO H\n"
           " WHERE H.CHAVE_ACESSO = :chave\n"
           " ORDER BY H.DATA_EVENTO DESC, H.ID_HISTORICO_MANIFESTO DESC";
}

using grade_xml::Coluna;
const Coluna kColunas[] = {
    {"CHAVE_ACESSO", "Chave", 290, true},
    {"DESCR_EVENTO", "Evento", 160, true},
    {"DATA_EVENTO", "Data Evento", 120, true},
    {"USUARIO", "Usuário", 90, true},
    {"JUSTIFICATIVA", "Justificativa", 200, true},
    {"ID_HISTORICO_MANIFESTO", "ID_HISTORICO_MANIFESTO", 60, false},
    {"EVENTO", "EVENTO", 40, false},
};

[[maybe_unused]] const bool registrado =
    (RegistraHistoricoManifesto([](ui::Component* owner) -> IHistoricoManifesto* {
         F_HistoricoManifesto = ui::Create<TF_HistoricoManifesto>(owner);
         return F_HistoricoManifesto;
     }),
     true);

}  // namespace

TF_HistoricoManifesto::TF_HistoricoManifesto(ui::Component* owner) : TF_DetailGrid5(owner) {
    Name = "F_HistoricoManifesto";
    Caption = "Histórico de Manifestação do Destinatário";
    SetBounds(0, 0, 900, 480);
    B_Novo->Visible = false;
    B_Grava->Caption = "&Sincronizar";
    B_Grava->Hint = "Envia Ciencia da Operação para verificar situação da nota";
    B_Grava->Visible = false;

    Q_Historico = CriaConsulta(this, "Q_Historico");
    Q_Historico->SQL.SetText(SQLHistorico());
    Q_Historico->ParamByName("chave").DataType = db::FieldType::String;
    DS_Historico = std::make_unique<db::DataSource>(Q_Historico);

    pnlRetorno = new ui::Panel(this);
    pnlRetorno->Parent = this;
    pnlRetorno->Name = "pnlRetorno";
    pnlRetorno->Caption = "";
    pnlRetorno->Align = ui::Align::alBottom;
    pnlRetorno->Height = 150;
    lbRetorno = new ui::Label(this);
    lbRetorno->Parent = pnlRetorno;
    lbRetorno->Name = "lbRetorno";
    lbRetorno->Caption = "   Retorno Web Service";
    lbRetorno->SetBounds(4, 3, 200, 13);
    DBMemoRetorno = new ui::DBMemo(this);
    DBMemoRetorno->Parent = pnlRetorno;
    DBMemoRetorno->Name = "DBMemoRetorno";
    DBMemoRetorno->SetBounds(4, 20, 880, 124);
    DBMemoRetorno->Font.Name = "Courier New";
    DBMemoRetorno->MaxLength = 512;
    DBMemoRetorno->ReadOnly = true;
    DBMemoRetorno->ScrollBars = 2;
    DBMemoRetorno->DataSource = DS_Historico.get();
    DBMemoRetorno->DataField = "WEBSERVICE_RETORNO";

    view_Historico = grade_xml::Lista(this, this, grd_Historico, "grd_Historico", "view_Historico",
                                      DS_Historico.get(), kColunas, false);
    view_Historico->ColumnByFieldName("JUSTIFICATIVA")->Properties.Kind = ui::EditKind::Memo;
    view_Historico->ColumnByFieldName("JUSTIFICATIVA")->Properties.ReadOnly = true;
}

TF_HistoricoManifesto::~TF_HistoricoManifesto() {
    view_Historico->DataSource = nullptr;
    DBMemoRetorno->DataSource = nullptr;
    if (F_HistoricoManifesto == this) F_HistoricoManifesto = nullptr;
}

void TF_HistoricoManifesto::B_GravaClick(ui::Component*) {
    Q_Historico->Close();
    Q_Historico->Open();
}

}  // namespace korva
