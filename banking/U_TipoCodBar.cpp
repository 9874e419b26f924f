// The bar-code type dialog: its form, the list of the type's field rows,
// the field commands and the field row's defaults and checks.
#include "banking/U_TipoCodBar.h"

#include "banking/U_Config_Boleto.h"
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Desenho.h"
#include "platform/db/dataset.h"
#include "platform/ui/application.h"

namespace korva {

// Edits one bar-code type and keeps its field rows in a grid beneath it. The constructor builds
// the controls, the row query and its write statements; FormCreate adds the row dialog, and
// FormShow opens the query for the type current in MainTable. The buttons go through
// ChamaCadastroConfigBoleto, which stores a type under edit before it hands the query to
// F_Config_Boleto and reloads the list afterwards. A new row gets its key and defaults in the
// AfterInsert handler, and the BeforePost handler checks its column name.
TF_TipoCodBar* F_TipoCodBar = nullptr;

namespace {
// The columns of a field row, as the view gives them and the table keeps them.
const char* const kColunasConfigBoleto[] = {"SEQUENCIAL_CONFIG_BOLETO", "ID_TIPO_CODBAR", "CODIGO_BANCO",
                                            "TIPO", "ORDEM", "NOME_CAMPO", "POSICAO", "TAMANHO", "DESCRICAO"};

// Builds the write statements from the one column list, so a name added to kColunasConfigBoleto
// reaches both the INSERT and the UPDATE. Such a name must exist in the table and be delivered by
// the view.
void MontaGravacaoConfigBoleto(db::UpdateSql& upd) {
    std::string colunas, valores, atribuicoes;
    for (const char* c : kColunasConfigBoleto) {
        // The separator is chosen before colunas grows, and the three lists grow in step, so one
        // test serves them all: nothing before the first name, a comma before the others.
        const char* sep = colunas.empty() ? "" : ", ";
        colunas += sep + std::string(c);
        valores += sep + std::string(":") + c;
        atribuicoes += sep + std::string(c) + " = :" + c;
    }
    upd.InsertSQL.SetText("INSERT --PRG# 3467\n  INTO KORVA_FIN.CONFIG_BOLETO (" + colunas + ")\nVALUES (" + valores +
                          ")");
    // The SET list contains the key column too, so the WHERE finds the row by the key's OLD_
    // value.
    upd.ModifySQL.SetText("UPDATE --PRG# 3467\n  KORVA_FIN.CONFIG_BOLETO SET " + atribuicoes +
                          "\n WHERE SEQUENCIAL_CONFIG_BOLETO = :OLD_SEQUENCIAL_CONFIG_BOLETO");
    upd.DeleteSQL.SetText(
        "DELETE --PRG# 3467\n  FROM KORVA_FIN.CONFIG_BOLETO WHERE SEQUENCIAL_CONFIG_BOLETO = "
        ":OLD_SEQUENCIAL_CONFIG_BOLETO");
}
}  // namespace

// Counts the name in Oracle's ALL_TAB_COLUMNS, which lists what the session's user can access. The
// name is bound and compared exactly, so a lower-case spelling of an upper-case column is refused.
// programa is joined into the SQL text inside a comment, so it has to be a plain program number
// such as "3467".
bool NomeCampoModalidadeValido(const std::string& nome, const char* programa) {
    if (nome.empty()) return false;
    try {
        return ValorConsulta("SELECT /*PRG# " + std::string(programa) +
                                 "*/ COUNT(1) FROM ALL_TAB_COLUMNS\n"
                                 " WHERE OWNER = 'KORVA_FIN'\n"
                                 "   AND TABLE_NAME = 'TITULO_PAGAR_MODALIDADE'\n"
                                 "   AND COLUMN_NAME = :NOME_CAMPO",
                             {{"NOME_CAMPO", nome}})
                   .AsInteger() > 0;
    } catch (const std::exception&) {
        // A catalogue that cannot be read validates nothing.
        return false;
    }
}

TF_TipoCodBar::TF_TipoCodBar(ui::Component* owner, db::DataSource* DS_TipoCodBar) : TF_DetailGrid2(owner) {
    Name = "F_TipoCodBar";
    Caption = "Tipo de CodBar";
    SetBounds(0, 0, 620, 460);

    DBEdit1 = desenho::CampoRotulado(this, this, "DBEdit1", "Código", DS_TipoCodBar, "ID_TIPO_CODBAR", 16, 48, 80);
    DBEdit1->ReadOnly = true;
    DBEdit1->TabStop = false;
    DBEdit1->Color = ui::clBtnFace;
    DBEdit2 = desenho::CampoRotulado(this, this, "DBEdit2", "Descrição", DS_TipoCodBar, "DESCRICAO", 110, 48, 380);
    DBEdit2->TabOrder = 0;
    DBCheckBox1 =
        desenho::Marca(this, this, "DBCheckBox1", "Padrão", DS_TipoCodBar, "CODIGO_BARRA_PADRAO", 506, 66, 90);
    DBCheckBox1->TabOrder = 1;

    B_Adiciona = desenho::Botao(this, this, "B_Adiciona", "Adiciona", "", 16, 100, 80, 25);
    B_Modifica = desenho::Botao(this, this, "B_Modifica", "Modifica", "", 100, 100, 80, 25);
    B_Exclui = desenho::Botao(this, this, "B_Exclui", "Exclui", "", 184, 100, 80, 25);

    Q_Config_Boleto = desenho::ConsultaGravavel(this, "Q_Config_Boleto",
                                                "SELECT /*PRG# 3467*/ V.*\n"
                                                "  FROM KORVA_FIN.V_CONFIG_BOLETO V\n"
                                                " WHERE V.ID_TIPO_CODBAR = :ID_TIPO_CODBAR\n"
                                                " ORDER BY V.TIPO, V.ORDEM",
                                                Upd_Config_Boleto, DS_Config_Boleto);
    Upd_Config_Boleto.Name = "Upd_Config_Boleto";
    MontaGravacaoConfigBoleto(Upd_Config_Boleto);

    cxGrid1 = new ui::Grid(this);
    cxGrid1->Parent = this;
    cxGrid1->Name = "cxGrid1";
    cxGrid1->SetBounds(16, 132, 588, 316);
    cxGrid1DBTableView1 = new ui::GridTableView(this);
    cxGrid1DBTableView1->Name = "cxGrid1DBTableView1";
    // The grid reads the list through DS_Config_Boleto, which is passed to ConsultaGravavel above;
    // the query therefore has to be set up before the grid.
    cxGrid1DBTableView1->DataSource = DS_Config_Boleto.get();
    cxGrid1DBTableView1->Editing = false;
    cxGrid1DBTableView1->ShowGroupByBox = false;
    cxGrid1DBTableView1->CreateColumn("cxGrid1DBTableView1ORDEM", "ORDEM", "Ordem")->Width = 50;
    cxGrid1DBTableView1->CreateColumn("cxGrid1DBTableView1NOME_CAMPO", "NOME_CAMPO", "Campo")->Width = 170;
    cxGrid1DBTableView1->CreateColumn("cxGrid1DBTableView1DESCRICAO", "DESCRICAO", "Descrição Campo")->Width = 200;
    cxGrid1DBTableView1->CreateColumn("cxGrid1DBTableView1POSICAO", "POSICAO", "Posição")->Width = 60;
    cxGrid1DBTableView1->CreateColumn("cxGrid1DBTableView1TAMANHO", "TAMANHO", "Tamanho")->Width = 60;
    cxGrid1DBTableView1DESCRICAO_TIPO =
        cxGrid1DBTableView1->CreateColumn("cxGrid1DBTableView1DESCRICAO_TIPO", "DESCRICAO_TIPO", "Tipo");
    // Rows are grouped by the kind's description. The column itself is hidden because the group
    // row already shows that text.
    cxGrid1DBTableView1DESCRICAO_TIPO->GroupIndex = 0;
    cxGrid1DBTableView1DESCRICAO_TIPO->Visible = false;
    cxGrid1->ActiveView = cxGrid1DBTableView1;

    for (ui::SpeedButton* b : {B_Adiciona, B_Modifica, B_Exclui})
        b->OnClick = [this](ui::Component* s) { ChamaCadastroConfigBoleto(s); };
    OnDestroy = [this](ui::Component* s) { FormDestroy(s); };
    Q_Config_Boleto->AfterInsert = [this](db::Dataset& d) { Q_Config_BoletoAfterInsert(d); };
    Q_Config_Boleto->BeforePost = [this](db::Dataset& d) { Q_Config_BoletoBeforePost(d); };
}

// Both this and FormDestroy free the row dialog, and each clears the pointer, so whichever runs
// second finds nothing to free.
TF_TipoCodBar::~TF_TipoCodBar() {
    if (F_Config_Boleto) F_Config_Boleto->Free();
    F_Config_Boleto = nullptr;
    // DS_Config_Boleto is a member and is destroyed before the base form, so the view lets go of
    // it first.
    cxGrid1DBTableView1->DataSource = nullptr;
    if (korva::F_TipoCodBar == this) korva::F_TipoCodBar = nullptr;
}

void TF_TipoCodBar::FormCreate(ui::Component* Sender) {
    TF_DetailGrid2::FormCreate(Sender);
    F_Config_Boleto = ui::Create<TF_Config_Boleto>(this, DS_Config_Boleto.get());
    // The qualified name is needed: inside this class the plain name means the member, not the
    // global of the same name.
    korva::F_Config_Boleto = F_Config_Boleto;
}

void TF_TipoCodBar::FormDestroy(ui::Component*) {
    if (F_Config_Boleto) F_Config_Boleto->Free();
    F_Config_Boleto = nullptr;
}

// Reloads the rows at each showing, since the dialog may be shown for another type than before.
// The parameter is set while the query is closed, so the Open that follows reads the new type's
// rows.
void TF_TipoCodBar::FormShow(ui::Component* Sender) {
    FirstTabField = DBEdit2;
    TF_DetailGrid2::FormShow(Sender);
    Q_Config_Boleto->Close();
    Q_Config_Boleto->ParamByName("ID_TIPO_CODBAR").Value = MainTable->FieldByName("ID_TIPO_CODBAR").Value();
    Q_Config_Boleto->Open();
    if (!Q_Config_Boleto->IsEmpty()) cxGrid1DBTableView1->FullExpand();
}

// Deleting works on the current row and returns early; adding and modifying share the rest.
// Deleting or modifying on an empty list does nothing.
void TF_TipoCodBar::ChamaCadastroConfigBoleto(ui::Component* Sender) {
    if (Sender == B_Exclui) {
        if (Q_Config_Boleto->IsEmpty()) return;
        F_Config_Boleto->ExcluiRegistro(Q_Config_Boleto);
        // A deletion leaves the type's own row in edit state, unless it was already being edited
        // or inserted.
        if (MainTable->State() == db::dsBrowse) MainTable->Edit();
        return;
    }
    if (Sender == B_Modifica && Q_Config_Boleto->IsEmpty()) return;
    // A field row refers to a stored type.
    if ((MainTable && MainTable->Editing())) {
        // Grava stores the type, which may be new, and Edit puts it back under edit so that the
        // user can go on changing it.
        Grava();
        MainTable->Edit();
    }
    Q_Config_Boleto->ParamByName("ID_TIPO_CODBAR").Value = MainTable->FieldByName("ID_TIPO_CODBAR").Value();
    // The current row's key is remembered before the row dialog runs, because the reload loses the
    // position. After an addition the cursor thus returns to the row that was current before it;
    // with an empty list there is nothing to return to.
    const rtl::Variant lembrado =
        Q_Config_Boleto->IsEmpty() ? rtl::Null() : Q_Config_Boleto->FieldByName("SEQUENCIAL_CONFIG_BOLETO").Value();
    if (Sender == B_Adiciona)
        F_Config_Boleto->NovoRegistro(Q_Config_Boleto);
    else
        F_Config_Boleto->AlteraRegistro(Q_Config_Boleto);
    Q_Config_Boleto->Close();
    Q_Config_Boleto->Open();
    cxGrid1DBTableView1->FullExpand();
    if (!lembrado.IsNull()) Q_Config_Boleto->Locate("SEQUENCIAL_CONFIG_BOLETO", lembrado);
}

// Fills a new row as soon as it is inserted. The key is drawn from the sequence here, so a
// cancelled insertion leaves a gap in the numbers.
void TF_TipoCodBar::Q_Config_BoletoAfterInsert(db::Dataset& DataSet) {
    const rtl::Variant tipo = MainTable->FieldByName("ID_TIPO_CODBAR").Value();
    DataSet.FieldByName("SEQUENCIAL_CONFIG_BOLETO").SetValue(ProximoSequencial("KORVA_FIN.SQ_CONFIG_BOLETO"));
    DataSet.FieldByName("ID_TIPO_CODBAR").SetValue(tipo);
    // The row carries its type's bank, as the copy writes it.
    DataSet.FieldByName("CODIGO_BANCO").SetValue(MainTable->FieldByName("CODIGO_BANCO").Value());
    DataSet.FieldByName("TIPO").SetValue(0);
    // The next order is counted among the type's stored rows of TIPO 0, the kind the new row
    // starts with: after orders 1, 2 and 5 it gives 6, and for a type without rows 1.
    const rtl::Variant ordem = ValorConsulta(
        "SELECT /*PRG# 3467*/ NVL(MAX(ORDEM), 0) + 1\n"
        "  FROM KORVA_FIN.CONFIG_BOLETO\n"
        " WHERE ID_TIPO_CODBAR = :ID_TIPO_CODBAR\n"
        "   AND TIPO = 0",
        {{"ID_TIPO_CODBAR", tipo}});
    DataSet.FieldByName("ORDEM").SetValue(ordem.IsNullOrEmpty() ? rtl::Variant(1) : ordem);
}

// Runs for new and changed rows alike. An empty name, an unknown column and a catalogue that
// cannot be read all lead to the same message.
void TF_TipoCodBar::Q_Config_BoletoBeforePost(db::Dataset& DataSet) {
    if (!NomeCampoModalidadeValido(DataSet.FieldByName("NOME_CAMPO").AsString(), "3467"))
        Recusa("Nome de Campo Inválido!", ui::MsgDlgType::mtError);
}

}  // namespace korva
