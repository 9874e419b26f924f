// The assets an item brings in (tab "Patrimônio"): the first asset code or
// the existing asset, description, category and depreciation, brand and
// model, the serial and plate of each unit and the cost objects receiving
// them, the immediate store of the row, and the asset data sent to the
// server when the item is first posted or changed. Asset look-ups are those
// of the invoice's company; codes typed reach statements as bound values.
#include <set>
#include <string>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/U_Transacao.h"
#include "invoice/items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/db/database.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"

namespace korva {

using desenho::Cria;
using desenho::Liga;
using desenho::Rotulo;

namespace {

// A number sent to the server: null as 0.
rtl::Variant Numero(db::Dataset& d, const char* c) {
    const db::Field* f = d.FindField(c);
    return rtl::Variant(korva::Numero(f));
}
// A text sent to the server: null as an empty text.
rtl::Variant Texto(db::Dataset& d, const char* c) {
    // A column missing from the dataset is treated like a null one.
    const db::Field* f = d.FindField(c);
    return rtl::Variant(!f || f->IsNull() ? std::string() : f->AsString());
}

// The assets of the invoice's company that are not written off.
constexpr const char* kBensAtivos =
    "SELECT B.DESCRICAO \"Descrição\", B.CODIGO_BEM \"Código\" FROM KORVA_FIS.BEM B"
    " WHERE B.DATA_BAIXA IS NULL AND B.CODIGO_EMPRESA = ";

// The lists of one item are written row by row as each row is posted or
// deleted, each in a transaction of its own.
void GravaLinhas(db::Dataset& d) {
    // The datasets given to this handler must be queries with cached updates; the cast is not
    // checked.
    auto& q = static_cast<db::Query&>(d);
    TransacaoComando t(*q.GetDatabase());
    // The order matters: the changes are sent, the transaction is confirmed, and only then does
    // the query drop its record of them. If sending fails, CommitUpdates is not reached.
    q.ApplyUpdates();
    t.Confirma();
    q.CommitUpdates();
}

// ORA-00001 is Oracle's code for a broken unique constraint. GerarBem uses this test to tell an
// asset code that is already taken, which it can replace, from errors it must pass on.
bool EhDuplicidade(const std::exception& e) { return std::string(e.what()).find("ORA-00001") != std::string::npos; }

}  // namespace

// ---------------------------------------------------------------- the tab

void TF_Nota_Entrada_Detalhe_Item_Novo::CriaPatrimonio() {
    // The cast is not checked: this form has to be owned by the invoice detail form, whose item
    // data source feeds the controls built here.
    auto* editor = static_cast<TF_Nota_Entrada_Detalhe_Novo*>(Owner());
    db::DataSource* ds = editor->DS_Item_Entrada;

    PnlPatrimonioPrincipal = Cria<ui::Panel>(this, TabSheet1, "PnlPatrimonioPrincipal", 0, 0, 430, 58);
    DBEdit34 = EditaCampo(PnlPatrimonioPrincipal, "DBEdit34", "CODIGO_BEM_INICIAL", "Código do Bem", 6, 2, 80);
    // Takes the same place as DBEdit34 on purpose. LayoutPatrimonio shows one or the other: the
    // first code for assets to be created, or the code of an existing asset.
    DBEdit29 = EditaCampo(PnlPatrimonioPrincipal, "DBEdit29", "CODIGO_BEM", nullptr, 6, 2, 80);
    SpeedButton8 = desenho::BotaoPesquisa(this, PnlPatrimonioPrincipal, "SpeedButton8", 88, 15, "Pesquisa (F3)");
    DBEdit21 = EditaCampo(PnlPatrimonioPrincipal, "DBEdit21", "DESCRICAO_BEM", "Descrição", 116, 2, 300);
    DBEdit21->CharCase = ui::CharCase::ecUpperCase;

    PnlPatrimonioGeral = Cria<ui::Panel>(this, TabSheet1, "PnlPatrimonioGeral", 430, 0, 450, 58);
    DBEdit22 = EditaCampo(PnlPatrimonioGeral, "DBEdit22", "ID_CATEGORIA_BEM", "Categoria do Bem", 4, 2, 50);
    SpeedButton3 = desenho::BotaoPesquisa(this, PnlPatrimonioGeral, "SpeedButton3", 56, 15, "Pesquisa (F3)");
    DBText7 = desenho::Texto(this, PnlPatrimonioGeral, "DBText7", ds, "DESC_CATEGORIA", 4, 40, 140);
    DBEdit25 = EditaCampo(PnlPatrimonioGeral, "DBEdit25", "CODIGO_MARCA_BEM", "Marca", 150, 2, 50);
    B_Marca = desenho::BotaoPesquisa(this, PnlPatrimonioGeral, "B_Marca", 202, 15, "Pesquisa (F3)");
    DBText10 = desenho::Texto(this, PnlPatrimonioGeral, "DBText10", ds, "DESC_MARCA_BEM", 150, 40, 140);
    DBEdit24 = EditaCampo(PnlPatrimonioGeral, "DBEdit24", "CODIGO_MODELO_BEM", "Modelo", 300, 2, 50);
    SpeedButton4 = desenho::BotaoPesquisa(this, PnlPatrimonioGeral, "SpeedButton4", 352, 15, "Pesquisa (F3)");
    DBText9 = desenho::Texto(this, PnlPatrimonioGeral, "DBText9", ds, "DESC_MODELO_BEM", 300, 40, 150);

    PnlPatrimonioDepreciacao = Cria<ui::Panel>(this, TabSheet1, "PnlPatrimonioDepreciacao", 0, 60, 430, 40);
    DBEdit30 = EditaCampo(PnlPatrimonioDepreciacao, "DBEdit30", "VALOR_BASE_DEPRECIACAO_BEM", "Valor Base Depreciação",
                          6, 0, 110);
    PnlPatrimonioDepreciacao->Visible = false;

    PnlPatrimonioCiap = Cria<ui::Panel>(this, TabSheet1, "PnlPatrimonioCiap", 430, 60, 450, 40);
    cbGerarCIAP = Cria<ui::DBCheckBox>(this, PnlPatrimonioCiap, "cbGerarCIAP", 4, 16, 80, 17);
    cbGerarCIAP->Caption = "Gerar CIAP";
    cbGerarCIAP->DataSource = ds;
    cbGerarCIAP->DataField = "GERAR_CIAP_BEM";
    // The column holds a number, 1 or 0, so the checked and unchecked states are given as those
    // texts.
    cbGerarCIAP->ValueChecked = "1";
    cbGerarCIAP->ValueUnchecked = "0";
    lbValorCredito = Cria<ui::Label>(this, PnlPatrimonioCiap, "lbValorCredito", 88, 0, 110, 13);
    lbValorCredito->Caption = "Valor ICMS Unitário";
    DBValorCredito = EditaCampo(PnlPatrimonioCiap, "DBValorCredito", "VALOR_BASE_CIAP_BEM", nullptr, 88, 2, 80);
    lblNumeroParcela = Cria<ui::Label>(this, PnlPatrimonioCiap, "lblNumeroParcela", 172, 0, 100, 13);
    lblNumeroParcela->Caption = "Número Parcela(s)";
    cbNumeroParcela = Cria<ui::DBComboBox>(this, PnlPatrimonioCiap, "cbNumeroParcela", 172, 16, 50, 21);
    cbNumeroParcela->DataSource = ds;
    cbNumeroParcela->DataField = "NUMERO_PARCELA_CIAP_BEM";
    {
        std::vector<std::string> numeros{std::string()};
        // A blank entry comes first, so the position in the list equals the number of instalments:
        // entry 0 is blank, entry 12 is 12 and the last one is 48.
        for (int n = 1; n <= 48; ++n) numeros.push_back(std::to_string(n));
        cbNumeroParcela->Items = numeros;
    }
    lblValorParcela = Cria<ui::Label>(this, PnlPatrimonioCiap, "lblValorParcela", 226, 0, 80, 13);
    lblValorParcela->Caption = "Valor Parcela";
    edtValorParcela = Cria<ui::NumericEdit>(this, PnlPatrimonioCiap, "edtValorParcela", 226, 16, 80, 21);
    edtValorParcela->DecimalPlaces = 3;
    edtValorParcela->DisplayFormat = ",0.000";
    lblValorOriginalCiap = Cria<ui::Label>(this, PnlPatrimonioCiap, "lblValorOriginalCiap", 310, 0, 110, 13);
    lblValorOriginalCiap->Caption = "Valor Original CIAP";
    dbeValorOriginalCiap =
        EditaCampo(PnlPatrimonioCiap, "dbeValorOriginalCiap", "VALOR_ORIGINAL_CIAP_BEM", nullptr, 310, 2, 70);
    bGerarParcelas = Cria<ui::Button>(this, PnlPatrimonioCiap, "bGerarParcelas", 366, 14, 80, 24);
    bGerarParcelas->Caption = "Gerar Parcelas";
    for (ui::Control* c : std::initializer_list<ui::Control*>{lblValorParcela, edtValorParcela, bGerarParcelas})
        c->Visible = false;

    pcPatrimonio = Cria<ui::PageControl>(this, TabSheet1, "pcPatrimonio", 0, 102, 884, 172);
    tsSeriePlaca = desenho::Aba(this, pcPatrimonio, "tsSeriePlaca", "Série e Placa (Registro)");
    TabSheet4 = desenho::Aba(this, pcPatrimonio, "TabSheet4", "Depreciação");
    TabSheet5 = desenho::Aba(this, pcPatrimonio, "TabSheet5", "Localização");
    tsCiap = desenho::Aba(this, pcPatrimonio, "tsCiap", "CIAP");
    TabSheet6 = desenho::Aba(this, pcPatrimonio, "TabSheet6", "Complemento");
    TabSheet7 = desenho::Aba(this, pcPatrimonio, "TabSheet7", "Agregado");

    // Serial and plate of each unit: rows made on the server, only changed here.
    Q_SeriePlaca = CriaConsulta(this, "Q_SeriePlaca");
    // Posting a row changes only the local copy; GravaLinhas, called after the post, sends it to
    // the server.
    Q_SeriePlaca->CachedUpdates = true;
    // The rows are sorted inside and numbered outside. Oracle assigns ROWNUM before an ORDER BY of
    // the same level, so numbering in the inner query would not follow the sorted order.
    for (const char* l : {"SELECT /*PRG #1757*/ ROWNUM SEQ, X.* FROM (",
                          "SELECT IB.ID_ITEM_ENTRADA_BEM, IB.SEQUENCIAL_ITEM_ENTRADA, IB.ID_BEM, IB.NUMERO_SERIE,",
                          "       IB.NUMERO_PLACA_REGISTRO, B.CODIGO_BEM",
                          "  FROM KORVA_MAT.ITEM_ENTRADA_BEM IB",
                          "  LEFT JOIN KORVA_FIS.BEM B ON B.ID_BEM = IB.ID_BEM",
                          " WHERE IB.SEQUENCIAL_ITEM_ENTRADA = :sequencial_item_entrada",
                          " ORDER BY IB.ID_ITEM_ENTRADA_BEM) X"})
        Q_SeriePlaca->SQL.Add(l);
    // The form owns this object and the query receives only a raw pointer to it, so it has to live
    // as long as the query can apply updates.
    UPD_SeriePlaca = std::make_unique<db::UpdateSql>();
    UPD_SeriePlaca->Name = "UPD_SeriePlaca";
    // The OLD_ parameter is the key the row had when it was read, so the right row is found
    // whatever the current value is.
    UPD_SeriePlaca->ModifySQL.Add(
        "UPDATE /*PRG #1757*/ KORVA_MAT.ITEM_ENTRADA_BEM SET ID_ITEM_ENTRADA_BEM = :ID_ITEM_ENTRADA_BEM,"
        " SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA, ID_BEM = :ID_BEM, NUMERO_SERIE = :NUMERO_SERIE,"
        " NUMERO_PLACA_REGISTRO = :NUMERO_PLACA_REGISTRO WHERE ID_ITEM_ENTRADA_BEM = :OLD_ID_ITEM_ENTRADA_BEM");
    UPD_SeriePlaca->InsertSQL.Add(
        "INSERT /*PRG #1757*/ INTO KORVA_MAT.ITEM_ENTRADA_BEM (ID_ITEM_ENTRADA_BEM, SEQUENCIAL_ITEM_ENTRADA, ID_BEM,"
        " NUMERO_SERIE, NUMERO_PLACA_REGISTRO) VALUES (:ID_ITEM_ENTRADA_BEM, :SEQUENCIAL_ITEM_ENTRADA, :ID_BEM,"
        " :NUMERO_SERIE, :NUMERO_PLACA_REGISTRO)");
    UPD_SeriePlaca->DeleteSQL.Add(
        "DELETE /*PRG #1757*/ FROM KORVA_MAT.ITEM_ENTRADA_BEM WHERE ID_ITEM_ENTRADA_BEM = :OLD_ID_ITEM_ENTRADA_BEM");
    Q_SeriePlaca->UpdateObject = UPD_SeriePlaca.get();
    // Aborting before the insert and the delete fixes the number of rows in the grid. One row
    // stands for one unit, and GerarBem has the server bring them in line with the quantity.
    Q_SeriePlaca->BeforeInsert = [](db::Dataset&) { rtl::Abort(); };
    Q_SeriePlaca->BeforeDelete = [](db::Dataset&) { rtl::Abort(); };
    // Ties the row to the current item just before it is written, whatever it held.
    Q_SeriePlaca->BeforePost = [this](db::Dataset& d) {
        d.FieldByName("SEQUENCIAL_ITEM_ENTRADA").SetValue(Item().FieldByName("SEQUENCIAL_ITEM_ENTRADA").Value());
    };
    Q_SeriePlaca->AfterPost = GravaLinhas;
    dbgSeriePlaca = Cria<ui::DBGrid>(this, tsSeriePlaca, "dbgSeriePlaca", 4, 4, 600, 130);
    dbgSeriePlaca->DataSource = Fonte(Q_SeriePlaca, "DS_SeriePlaca");
    // The number and the asset code come from the query and have no column of their own in the
    // update, so they can only be read. Serial and plate are what the user fills in.
    dbgSeriePlaca->AddColumn("SEQ", "Seq", 40).ReadOnly = true;
    dbgSeriePlaca->AddColumn("CODIGO_BEM", "Código Bem", 80).ReadOnly = true;
    dbgSeriePlaca->AddColumn("NUMERO_SERIE", "Número de Série", 200);
    dbgSeriePlaca->AddColumn("NUMERO_PLACA_REGISTRO", "Número Placa (Registro)", 200);

    DBEdit31 = EditaCampo(TabSheet4, "DBEdit31", "TAXA_DEPRECIACAO_BEM", "Taxa Anual", 6, 4, 70);
    DBEdit27 = EditaCampo(TabSheet4, "DBEdit27", "VIDA_UTIL_BEM", "Vida Útil", 84, 4, 70);
    Label43 = Cria<ui::Label>(this, TabSheet4, "Label43", 162, 4, 70, 13);
    Label43->Caption = "Acumulada";
    DBEdit32 = EditaCampo(TabSheet4, "DBEdit32", "VALOR_DEPRECIACAO_ACUMULADA", nullptr, 162, 4, 90);
    auto* base = Cria<ui::Label>(this, TabSheet4, "lblValorBase", 260, 4, 70, 13);
    base->Caption = "Valor Base";
    desenho::Texto(this, TabSheet4, "DBText19", ds, "VALOR_BASE_DEPRECIACAO_BEM", 260, 21, 100);

    PageControl3 = Cria<ui::PageControl>(this, TabSheet5, "PageControl3", 0, 0, 880, 140);
    TabSheet9 = desenho::Aba(this, PageControl3, "TabSheet9", "Objeto Custo");
    TabSheet8 = desenho::Aba(this, PageControl3, "TabSheet8", "Geral");
    // Cost objects receiving the units: each row written as it is posted or deleted.
    Q_Localizacao_Bem = CriaConsulta(this, "Q_Localizacao_Bem");
    Q_Localizacao_Bem->CachedUpdates = true;
    // The inner join brings in the description for the grid; the statements of Upd_Localizacao_Bem
    // write only columns of LOCALIZACAO_BEM.
    for (const char* l : {"SELECT /*PRG #1757*/ L.ID_LOCALIZACAO_BEM, L.SEQUENCIAL_ITEM_ENTRADA, L.CODIGO_OBJETO_CUSTO,",
                          "       L.QUANTIDADE, O.DESCRICAO",
                          "  FROM KORVA_FIS.LOCALIZACAO_BEM L",
                          " INNER JOIN KORVA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = L.CODIGO_OBJETO_CUSTO",
                          " WHERE L.SEQUENCIAL_ITEM_ENTRADA = :sequencial_item_entrada",
                          " ORDER BY L.ID_LOCALIZACAO_BEM"})
        Q_Localizacao_Bem->SQL.Add(l);
    Upd_Localizacao_Bem = std::make_unique<db::UpdateSql>();
    Upd_Localizacao_Bem->Name = "Upd_Localizacao_Bem";
    Upd_Localizacao_Bem->InsertSQL.Add(
        "INSERT /*PRG #1757*/ INTO KORVA_FIS.LOCALIZACAO_BEM (ID_LOCALIZACAO_BEM, SEQUENCIAL_ITEM_ENTRADA,"
        " CODIGO_OBJETO_CUSTO, QUANTIDADE) VALUES (:ID_LOCALIZACAO_BEM, :SEQUENCIAL_ITEM_ENTRADA,"
        " :CODIGO_OBJETO_CUSTO, :QUANTIDADE)");
    // The key and the item of an existing row never change, so only the cost object and the
    // quantity are written.
    Upd_Localizacao_Bem->ModifySQL.Add(
        "UPDATE /*PRG #1757*/ KORVA_FIS.LOCALIZACAO_BEM SET CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO,"
        " QUANTIDADE = :QUANTIDADE WHERE ID_LOCALIZACAO_BEM = :OLD_ID_LOCALIZACAO_BEM");
    Upd_Localizacao_Bem->DeleteSQL.Add(
        "DELETE /*PRG #1757*/ FROM KORVA_FIS.LOCALIZACAO_BEM WHERE ID_LOCALIZACAO_BEM = :OLD_ID_LOCALIZACAO_BEM");
    Q_Localizacao_Bem->UpdateObject = Upd_Localizacao_Bem.get();
    // A new row gets its key from the server's sequence and its item at once, before the user
    // types, so both are there when the row is posted. A cancelled row leaves a gap in the
    // sequence, which does no harm.
    Q_Localizacao_Bem->AfterInsert = [this](db::Dataset& d) {
        d.FieldByName("ID_LOCALIZACAO_BEM").SetAsFloat(ProximoSequencial("korva_fis.sq_localizacao_bem"));
        d.FieldByName("SEQUENCIAL_ITEM_ENTRADA").SetValue(Item().FieldByName("SEQUENCIAL_ITEM_ENTRADA").Value());
    };
    // The row is stored first and the total checked afterwards, because Q_TotalObjetos sums what
    // is in the database and would otherwise miss this change.
    auto gravaLocalizacao = [this](db::Dataset& d) {
        GravaLinhas(d);
        VerificaQuantidadeObjetos();
    };
    Q_Localizacao_Bem->AfterPost = gravaLocalizacao;
    Q_Localizacao_Bem->AfterDelete = gravaLocalizacao;
    Q_TotalObjetos = CriaConsulta(this, "Q_TotalObjetos");
    // NVL turns the sum of no rows into 0. The inner join to the cost objects is the same as in
    // the grid's query, so the total covers the rows the grid shows.
    Q_TotalObjetos->SQL.Add(
        "SELECT /*PRG #1757*/ NVL(SUM(L.QUANTIDADE), 0) QUANTIDADE FROM KORVA_FIS.LOCALIZACAO_BEM L\n"
        " INNER JOIN KORVA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = L.CODIGO_OBJETO_CUSTO\n"
        " WHERE L.SEQUENCIAL_ITEM_ENTRADA = :sequencial_item_entrada");
    b_AdicionaHistorico = Cria<ui::SpeedButton>(this, TabSheet9, "b_AdicionaHistorico", 4, 4, 70, 22);
    b_AdicionaHistorico->Caption = "Adiciona";
    b_ExcluiHistorico = Cria<ui::SpeedButton>(this, TabSheet9, "b_ExcluiHistorico", 78, 4, 70, 22);
    b_ExcluiHistorico->Caption = "Exclui";
    cxGrid1 = Cria<ui::DBGrid>(this, TabSheet9, "cxGrid1", 4, 30, 520, 80);
    cxGrid1->DataSource = Fonte(Q_Localizacao_Bem, "DS_Localizacao_Bem");
    cxGrid1->AddColumn("CODIGO_OBJETO_CUSTO", "Objeto Custo", 90).ButtonStyleEllipsis = true;
    cxGrid1->AddColumn("DESCRICAO", "Descrição", 300).ReadOnly = true;
    cxGrid1->AddColumn("QUANTIDADE", "Quantidade", 90);
    DBTxtTotalObjetos = Cria<ui::DBText>(this, TabSheet9, "DBTxtTotalObjetos", 440, 112, 80, 17);
    DBTxtTotalObjetos->DataSource = Fonte(Q_TotalObjetos, "DS_TotalObjetos");
    DBTxtTotalObjetos->DataField = "QUANTIDADE";
    PopupMenu4 = new ui::PopupMenu(this);
    PopupMenu4->Name = "PopupMenu4";
    PopupMenu4->AddItem("MenuItemAdicionaObjeto", "Adiciona", 0, [this](ui::Component* s) { b_AdicionaHistoricoClick(s); });
    PopupMenu4->AddItem("MenuItemExcluiObjeto", "Exclui", 0, [this](ui::Component* s) { b_ExcluiHistoricoClick(s); });
    cxGrid1->PopupMenu = PopupMenu4;

    PnlLocalizacaoObjetoGeral = Cria<ui::Panel>(this, TabSheet8, "PnlLocalizacaoObjetoGeral", 0, 0, 440, 40);
    DBEdit23 = EditaCampo(PnlLocalizacaoObjetoGeral, "DBEdit23", "CODIGO_OBJETO_CUSTO_BEM", "Objeto Custo", 6, 0, 70);
    SpeedButton7 = desenho::BotaoPesquisa(this, PnlLocalizacaoObjetoGeral, "SpeedButton7", 78, 13, "Pesquisa (F3)");
    DBText8 = desenho::Texto(this, PnlLocalizacaoObjetoGeral, "DBText8", ds, "DESC_OBJETO_CUSTO", 104, 17, 330);
    PnlLocGeral = Cria<ui::Panel>(this, TabSheet8, "PnlLocGeral", 0, 40, 880, 80);
    DBEdit28 = EditaCampo(PnlLocGeral, "DBEdit28", "ID_LOCAL_BEM", "Local", 6, 0, 70);
    SpeedButton5 = desenho::BotaoPesquisa(this, PnlLocGeral, "SpeedButton5", 78, 13, "Pesquisa (F3)");
    DBText11 = desenho::Texto(this, PnlLocGeral, "DBText11", ds, "DESC_LOCAL", 104, 17, 200);
    DBEdit33 = EditaCampo(PnlLocGeral, "DBEdit33", "RESPONSAVEL_BEM", "Responsável", 310, 0, 200);
    SpeedButton6 = desenho::BotaoPesquisa(this, PnlLocGeral, "SpeedButton6", 512, 13, "Pesquisa (F3)");
    Rotulo(this, PnlLocGeral, "lblObservacoesLocal", "Observações", 540, 0);
    DBMemo3 = Cria<ui::DBMemo>(this, PnlLocGeral, "DBMemo3", 540, 14, 330, 60);
    DBMemo3->DataSource = ds;
    DBMemo3->DataField = "OBSERVACAO_LOCAL_BEM";

    // CIAP instalments: the server makes the rows, a transfer's values are corrected here.
    Q_CiapBem = CriaConsulta(this, "Q_CiapBem");
    // Works as with the serials: a corrected value is held locally until GravaLinhas sends it
    // after the post.
    Q_CiapBem->CachedUpdates = true;
    // The month of an instalment is not stored but counted from the entry date: with an entry in
    // November 2023, LINHA 1 shows 11/2023 and LINHA 3 shows 01/2024. TOTAL_PARCELAS repeats the
    // same sum on every row.
    for (const char* l :
         {"SELECT /*PRG #1757*/ X.ID_ITEM_ENTRADA_BEM_CIAP, X.SEQUENCIAL_ITEM_ENTRADA, X.NUMERO_PARCELA, X.VALOR,",
          "       TO_CHAR(ADD_MONTHS(:DATA_AQUISICAO, X.LINHA - 1), 'YYYY') ANO,",
          "       TO_CHAR(ADD_MONTHS(:DATA_AQUISICAO, X.LINHA - 1), 'MM') MES,",
          "       (SELECT SUM(T.VALOR) FROM KORVA_MAT.ITEM_ENTRADA_BEM_CIAP T",
          "         WHERE T.SEQUENCIAL_ITEM_ENTRADA = X.SEQUENCIAL_ITEM_ENTRADA) TOTAL_PARCELAS",
          "  FROM (SELECT ROWNUM LINHA, C.* FROM KORVA_MAT.ITEM_ENTRADA_BEM_CIAP C",
          "         WHERE C.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA) X",
          " ORDER BY X.NUMERO_PARCELA"})
        Q_CiapBem->SQL.Add(l);
    upd_CiapBem = std::make_unique<db::UpdateSql>();
    upd_CiapBem->Name = "upd_CiapBem";
    // Only the amount can be written back; year, month and total are calculated by the query.
    upd_CiapBem->ModifySQL.Add(
        "UPDATE /*PRG #1757*/ KORVA_MAT.ITEM_ENTRADA_BEM_CIAP SET VALOR = :VALOR"
        " WHERE ID_ITEM_ENTRADA_BEM_CIAP = :OLD_ID_ITEM_ENTRADA_BEM_CIAP");
    Q_CiapBem->UpdateObject = upd_CiapBem.get();
    // The parameters are set as part of opening, so whoever opens this query gets the current item
    // and entry date without binding them first.
    Q_CiapBem->BeforeOpen = [this](db::Dataset&) {
        Q_CiapBem->ParamByName("SEQUENCIAL_ITEM_ENTRADA").SetValue(Item().FieldByName("SEQUENCIAL_ITEM_ENTRADA").Value());
        Q_CiapBem->ParamByName("DATA_AQUISICAO").SetValue(Cabecalho().FieldByName("DATA_ENTRADA").Value());
    };
    Q_CiapBem->BeforeInsert = [](db::Dataset&) { rtl::Abort(); };
    Q_CiapBem->BeforeDelete = [](db::Dataset&) { rtl::Abort(); };
    Q_CiapBem->AfterPost = GravaLinhas;
    cxgCiap = Cria<ui::DBGrid>(this, tsCiap, "cxgCiap", 4, 4, 420, 130);
    cxgCiap->DataSource = Fonte(Q_CiapBem, "DS_CiapBem");
    cxgCiap->AddColumn("NUMERO_PARCELA", "Parcela", 60).ReadOnly = true;
    cxgCiap->AddColumn("ANO", "Ano", 60).ReadOnly = true;
    cxgCiap->AddColumn("MES", "Mês", 50).ReadOnly = true;
    // The fourth column, index 3. pcPatrimonioChange reaches it by that number to lock or unlock
    // it, so the order of the columns must be kept.
    cxgCiap->AddColumn("VALOR", "Valor", 120);
    DBTxtTotalCiap = Cria<ui::DBText>(this, tsCiap, "DBTxtTotalCiap", 300, 136, 120, 17);
    // Shares the grid's source, since each row carries the total. The figure was summed when the
    // query was opened, so a corrected instalment shows in it only after the query is opened
    // again.
    DBTxtTotalCiap->DataSource = cxgCiap->DataSource();
    DBTxtTotalCiap->DataField = "TOTAL_PARCELAS";

    DBMemo2 = Cria<ui::DBMemo>(this, TabSheet6, "DBMemo2", 4, 4, 860, 120);
    DBMemo2->DataSource = ds;
    DBMemo2->DataField = "COMPLEMENTO_BEM";
    DBEdit35 = EditaCampo(TabSheet7, "DBEdit35", "CODIGO_AGREGADO", "Bem a ser Agregado", 6, 4, 80);
    SpeedButton9 = desenho::BotaoPesquisa(this, TabSheet7, "SpeedButton9", 88, 17, "Pesquisa (F3)");
    DBText12 = desenho::Texto(this, TabSheet7, "DBText12", ds, "DESC_AGREGADO", 116, 21, 400);

    Q_Bem = CriaConsulta(this, "Q_Bem");
    // One asset by code and company, with the descriptions the tab displays. The left joins keep
    // an asset that has no category, brand, model, cost object or place. DBEdit29Exit and
    // DBEdit35Exit share this query, each closing and binding it anew.
    for (const char* l :
         {"SELECT /*PRG #1757*/ B.ID_BEM, B.DESCRICAO, B.COMPLEMENTO, B.ID_CATEGORIA, B.ID_MARCA_BEM, B.ID_MODELO_BEM,",
          "       B.NUMERO_SERIE, B.VALOR_BASE_DEPRECIACAO, B.VIDA_UTIL, B.TAXA_DEPRECIACAO,",
          "       B.VALOR_DEPRECIACAO_ACUMULADA, B.CODIGO_OBJETO_CUSTO, B.ID_LOCAL, B.RESPONSAVEL,",
          "       C.DESCRICAO DESC_CATEGORIA, M.CODIGO_MARCA_BEM, M.DESCRICAO DESC_MARCA_BEM,",
          "       MO.CODIGO_MODELO_BEM, MO.DESCRICAO DESC_MODELO_BEM, O.DESCRICAO DESC_OBJETO_CUSTO,",
          "       L.DESCRICAO DESC_LOCAL",
          "  FROM KORVA_FIS.BEM B",
          "  LEFT JOIN KORVA_FIS.CATEGORIA C ON C.ID_CATEGORIA = B.ID_CATEGORIA",
          "  LEFT JOIN KORVA_FIS.MARCA_BEM M ON M.ID_MARCA_BEM = B.ID_MARCA_BEM",
          "  LEFT JOIN KORVA_FIS.MODELO_BEM MO ON MO.ID_MODELO_BEM = B.ID_MODELO_BEM",
          "  LEFT JOIN KORVA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = B.CODIGO_OBJETO_CUSTO",
          "  LEFT JOIN KORVA_FIS.LOCAL L ON L.ID_LOCAL = B.ID_LOCAL",
          " WHERE B.CODIGO_BEM = :codigo_bem AND B.CODIGO_EMPRESA = :codigo_empresa"})
        Q_Bem->SQL.Add(l);
    // The order by code decides which asset goes to which cost object in DistribuiObjetosCusto.
    Q_Bens = CriaConsulta(this, "Q_Bens");
    Q_Bens->SQL.Add(
        "SELECT /*PRG #1757*/ B.ID_BEM FROM KORVA_FIS.BEM B\n"
        " WHERE B.SEQUENCIAL_ITEM_ENTRADA = :sequencial_item_entrada ORDER BY B.CODIGO_BEM");

    // Searches: one table of them, each writing its column and running its edit's exit.
    struct Busca {
        ui::SpeedButton* botao;
        ui::DBEdit* campo;
        // A function instead of a fixed text, so the statement is built at the click, with the
        // company, brand or cost object of that moment.
        std::function<std::string()> sql;
        // The position of the returned column in the SELECT. For the assets it is 2, "Código"; for
        // the categories it is 1. It has to follow any change in the column order.
        int resultado;
        int padrao;
        const char* coluna;
        // Whether the chosen value is written as text or in the type the search returned.
        bool comoTexto;
        bool saida;
    };
    // The company is turned into a whole number before it joins the statement, so only digits and
    // a sign can end up there.
    auto bens = [this] {
        return kBensAtivos + std::to_string(static_cast<long long>(korva::Numero(Cabecalho().FindField("CODIGO_EMPRESA"))));
    };
    const Busca buscas[] = {
        {SpeedButton8, DBEdit29, bens, 2, 1, "CODIGO_BEM", true, true},
        {SpeedButton9, DBEdit35, bens, 2, 1, "CODIGO_AGREGADO", true, true},
        {SpeedButton3, DBEdit22,
         [] { return std::string("SELECT ID_CATEGORIA \"Categoria\", DESCRICAO \"Descrição\" FROM KORVA_FIS.CATEGORIA"); },
         1, 2, "ID_CATEGORIA_BEM", false, true},
        {B_Marca, DBEdit25,
         [] { return std::string("SELECT CODIGO_MARCA_BEM \"Código\", DESCRICAO \"Marca\" FROM KORVA_FIS.MARCA_BEM"); },
         1, 2, "CODIGO_MARCA_BEM", true, true},
        {SpeedButton4, DBEdit24,
         [this] {
             // Models are offered for the brand already resolved to its key by DBEdit25Exit. The
             // key goes into the statement as a whole number.
             return "SELECT Codigo_Modelo_Bem \"Código\", DESCRICAO \"Modelo\" FROM KORVA_FIS.MODELO_BEM"
                    " WHERE Id_Marca_Bem = " +
                    std::to_string(static_cast<long long>(korva::Numero(Item().FindField("ID_MARCA_BEM"))));
         },
         1, 2, "CODIGO_MODELO_BEM", true, true},
        {SpeedButton7, DBEdit23,
         [] {
             return std::string("SELECT DESCRICAO \"Objeto Custo\", CODIGO_OBJETO_CUSTO \"Código\""
                                " FROM KORVA_GER.OBJETO_CUSTO WHERE ATIVO = 1");
         },
         2, 1, "CODIGO_OBJETO_CUSTO_BEM", false, true},
        {SpeedButton5, DBEdit28,
         [this] {
             std::string sql = "SELECT L.DESCRICAO \"Local\", L.ID_LOCAL \"Código\" FROM KORVA_FIS.LOCAL L WHERE ";
             // With the single cost object open for input, which LayoutPatrimonio arranges for a
             // return from repair, the places are those of that object plus those without one.
             // Otherwise they are those of the objects in the item's distribution rows.
             if (DBEdit23->Enabled())
                 return sql + "(L.CODIGO_OBJETO_CUSTO = " +
                        std::to_string(static_cast<long long>(korva::Numero(Item().FindField("CODIGO_OBJETO_CUSTO_BEM")))) +
                        " OR L.CODIGO_OBJETO_CUSTO IS NULL)";
             return sql + "(L.CODIGO_OBJETO_CUSTO IS NULL OR L.CODIGO_OBJETO_CUSTO IN (SELECT LB.CODIGO_OBJETO_CUSTO"
                          " FROM KORVA_FIS.LOCALIZACAO_BEM LB WHERE LB.SEQUENCIAL_ITEM_ENTRADA = " +
                    std::to_string(static_cast<long long>(korva::Numero(Item().FindField("SEQUENCIAL_ITEM_ENTRADA")))) + "))";
         },
         2, 1, "ID_LOCAL_BEM", false, true},
        {SpeedButton6, DBEdit33,
         [] { return std::string("SELECT CODIGO_FUNCIONARIO \"Código\", NOME \"Nome\" FROM KORVA_RH.FUNCIONARIO"); }, 2,
         2, "RESPONSAVEL_BEM", true, false},
    };
    for (const Busca& b : buscas) {
        b.campo->SearchButton = b.botao;
        // The entry is captured by value because the table is local to this method and is gone by
        // the time the button is clicked.
        b.botao->OnClick = [this, b](ui::Component*) {
            if (b.campo->CanFocus()) b.campo->SetFocus();
            const rtl::Variant valor = F_PesquisaGlobal2->Open(b.sql(), b.resultado, b.padrao, 1, pgWordSearch);
            if (valor.IsNullOrEmpty()) return;
            if (!Item().Editing()) Item().Edit();
            // The item is put into edit mode only once a value has been chosen, so a cancelled
            // search leaves it untouched.
            if (b.comoTexto)
                Item().FieldByName(b.coluna).SetAsString(valor.AsString());
            else
                Item().FieldByName(b.coluna).SetValue(valor);
            // The handler is looked up at the click, so it does not matter that the exits are
            // assigned further down. It fills the description and keys that belong to the chosen
            // code. The person responsible needs none.
            if (b.saida && b.campo->OnExit) b.campo->OnExit(b.campo);
        };
    }

    DBEdit34->OnEnter = [this](ui::Component* s) { DBEdit34Enter(s); };
    DBEdit34->OnExit = [this](ui::Component* s) { DBEdit34Exit(s); };
    DBEdit29->OnExit = [this](ui::Component* s) { DBEdit29Exit(s); };
    DBEdit35->OnExit = [this](ui::Component* s) { DBEdit35Exit(s); };
    DBEdit22->OnExit = [this](ui::Component* s) { DBEdit22Exit(s); };
    DBEdit31->OnExit = [this](ui::Component* s) { DBEdit31Exit(s); };
    DBEdit23->OnExit = [this](ui::Component* s) { DBEdit23Exit(s); };
    DBEdit28->OnExit = [this](ui::Component* s) { DBEdit28Exit(s); };
    DBEdit25->OnExit = [this](ui::Component* s) { DBEdit25Exit(s); };
    DBEdit24->OnExit = [this](ui::Component* s) { DBEdit24Exit(s); };
    pcPatrimonio->OnChange = [this](ui::Component* s) { pcPatrimonioChange(s); };
    b_AdicionaHistorico->OnClick = [this](ui::Component* s) { b_AdicionaHistoricoClick(s); };
    b_ExcluiHistorico->OnClick = [this](ui::Component* s) { b_ExcluiHistoricoClick(s); };
    cbGerarCIAP->OnClick = [this](ui::Component* s) { cbGerarCIAPClick(s); };
    DBValorCredito->OnEnter = [this](ui::Component* s) { DBValorCreditoEnter(s); };
    DBValorCredito->OnExit = [this](ui::Component* s) { DBValorCreditoExit(s); };
    cbNumeroParcela->OnChange = [this](ui::Component* s) { cbNumeroParcelaChange(s); };
    cbNumeroParcela->OnExit = [this](ui::Component* s) { cbNumeroParcelaExit(s); };
    bGerarParcelas->OnClick = [this](ui::Component* s) { bGerarParcelasClick(s); };
}

void TF_Nota_Entrada_Detalhe_Item_Novo::ReabrePatrimonio(db::Query* q) {
    q->Close();
    // The parameter is set only on queries that have it, so the method can also refresh one that
    // does not depend on the item.
    if (q->Params.FindParam("sequencial_item_entrada"))
        q->ParamByName("sequencial_item_entrada").SetValue(Item().FieldByName("SEQUENCIAL_ITEM_ENTRADA").Value());
    q->Open();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::ReabreSeriePlaca(double sequencialItem) {
    // Unlike ReabrePatrimonio, the item's key comes from the caller, so the rows of an item can be
    // shown without its being the current record.
    Q_SeriePlaca->Close();
    Q_SeriePlaca->ParamByName("sequencial_item_entrada").SetAsFloat(sequencialItem);
    Q_SeriePlaca->Open();
}

// The tab laid out by the category's operation: "A" acquisition and "T"
// transfer create assets, "R" (return from repair) refers to an existing one.
void TF_Nota_Entrada_Detalhe_Item_Novo::LayoutPatrimonio() {
    // Without asset control only these two pages are hidden, and none of the queries below is
    // opened.
    if (controle_patrimonial != 1) {
        TabSheet7->TabVisible = false;
        TabSheet9->TabVisible = false;
        return;
    }
    const std::string& op = vOperacaoControlePatrimonial;
    db::Dataset& item = Item();
    if (op == "A" || op == "T" || op == "R") {
        // One flag drives nearly the whole layout: true when assets will be created, false when an
        // existing one is referred to. The two sets of controls are exact opposites, so they
        // cannot appear together.
        const bool novo = op != "R";
        DBEdit34->Visible = novo;
        DBEdit29->Visible = !novo;
        SpeedButton8->Visible = !novo;
        DBEdit21->ReadOnly = !novo;
        DBEdit21->Color = novo ? ui::clWindow : ui::clMenu;
        PnlPatrimonioGeral->Visible = novo;
        TabSheet4->TabVisible = novo;
        PnlPatrimonioDepreciacao->Visible = novo;
        // Accumulated depreciation applies to an asset that had a life before this invoice, so an
        // acquisition does not show it.
        Label43->Visible = op != "A";
        DBEdit32->Visible = op != "A";
        // Needs an acquisition of exactly one unit; a quantity of 2 hides the page. DBEdit13Exit
        // repeats the rule when the quantity changes.
        TabSheet7->TabVisible = op == "A" && korva::Numero(item.FindField("QUANTIDADE_CONVERSAO")) == 1;
        TabSheet9->TabVisible = novo;
        PnlLocalizacaoObjetoGeral->Visible = !novo;
        Liga(DBEdit23, !novo);
        SpeedButton7->Enabled = !novo;
        tsSeriePlaca->TabVisible = novo;
        tsCiap->TabVisible = novo;
        PnlPatrimonioCiap->Visible = novo;
        // Chosen after the visibility has been set, because the serial page is hidden for a return
        // from repair.
        pcPatrimonio->ActivePage = novo ? tsSeriePlaca : TabSheet5;
        // A code already stored cannot be typed over here; the edits are open only while the item
        // has none.
        const bool semCodigo = item.FieldByName("CODIGO_BEM_INICIAL").IsNull();
        DBEdit34->Enabled = semCodigo;
        const bool semBem = item.FieldByName("CODIGO_BEM").IsNull();
        DBEdit29->Enabled = semBem;
        SpeedButton8->Enabled = semBem;
    }
    if (PnlPatrimonioGeral->Visible()) {
        // Runs after the operation's layout on purpose: a category that does not calculate
        // depreciation hides the page and panel which the operation had just shown.
        if (korva::Numero(item.FindField("CALCULAR_DEPRECIACAO")) == 1) {
            TabSheet4->TabVisible = true;
            const rtl::Variant taxa = BuscaValorCampo("KORVA_FIS.CATEGORIA", "NVL(TAXA_DEPRECIACAO, 0)", "ID_CATEGORIA",
                                                      "", item.FieldByName("ID_CATEGORIA_BEM").Value());
            // A rate fixed by the category locks both useful life and rate. The user may fill them
            // in only when the category has no rate or a rate of 0.
            const bool livre = taxa.IsNullOrEmpty() || taxa.AsFloat() == 0;
            Liga(DBEdit27, livre);
            Liga(DBEdit31, livre);
        } else {
            TabSheet4->TabVisible = false;
            PnlPatrimonioDepreciacao->Visible = false;
        }
    }
    // Both start from the stored code. DBEdit34Exit compares them to see whether the user changed
    // it, and GerarBem sends the new one.
    codBemOld = item.FieldByName("CODIGO_BEM_INICIAL").AsString();
    codBemNew = codBemOld;
    ReabrePatrimonio(Q_Localizacao_Bem);
    ReabrePatrimonio(Q_TotalObjetos);
    // Kept in a member because DistribuiObjetosCusto compares this total later without asking the
    // server again.
    qtde_objeto = Q_TotalObjetos->FieldByName("QUANTIDADE").Value();
    // An item still being inserted has no unit rows on the server yet.
    if (item.State() != db::dsInsert) ReabrePatrimonio(Q_SeriePlaca);
    // The tag is 0 while the layout runs the handler and 1 from then on, which lets the handler
    // tell this call from a click by the user.
    cbGerarCIAP->Tag = 0;
    cbGerarCIAPClick(cbGerarCIAP);
    cbGerarCIAP->Tag = 1;
    // The switch's run set the number for the layout; the stored row keeps its own.
    if (item.State() == db::dsEdit) {
        // Reads the saved number straight from the table, because the field in the item has just
        // been overwritten by the handler's run.
        auto q = ConsultaAberta(
            "select numero_parcela_ciap_bem from korva_mat.item_entrada where sequencial_item_entrada = :item_entrada",
            {{"item_entrada", item.FieldByName("SEQUENCIAL_ITEM_ENTRADA").Value()}});
        if (!q->IsEmpty()) item.FieldByName("NUMERO_PARCELA_CIAP_BEM").SetValue(q->Fields(0).Value());
    }
}

// ---------------------------------------------------------------- asset code

double TF_Nota_Entrada_Detalhe_Item_Novo::ProximoCodigoBem() {
    // The count covers the assets of all companies. An empty table gives 1; with 250 as the
    // highest code it gives 251. Gaps below the highest code are not reused.
    auto q = ConsultaAberta(
        "SELECT DECODE(COUNT(CODIGO_BEM),0,1,MAX(CODIGO_BEM)+1) PROXIMO FROM KORVA_FIS.BEM");
    return q->FieldByName("PROXIMO").AsFloat();
}

double TF_Nota_Entrada_Detalhe_Item_Novo::IdBemCodigo(const rtl::Variant& codigo, const rtl::Variant& empresa) {
    // Returns 0 for a blank code and for one the company does not have, so 0 means that no asset
    // was found.
    if (codigo.IsNullOrEmpty()) return 0;
    auto q = ConsultaAberta(
        "SELECT /*PRG #1757*/ ID_BEM FROM KORVA_FIS.BEM WHERE CODIGO_BEM = :codigo AND CODIGO_EMPRESA = :empresa",
        {{"codigo", codigo}, {"empresa", empresa}});
    return q->IsEmpty() ? 0 : q->FieldByName("ID_BEM").AsFloat();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit34Enter(ui::Component*) {
    // An empty code gets a proposal on entering the field. The number is only read, not taken, so
    // two users may be offered the same one; GerarBem deals with that when the assets are created.
    if (rtl::Trim(DBEdit34->Text()).empty()) {
        const double proximo = ProximoCodigoBem();
        if (Item().Editing()) Item().FieldByName("CODIGO_BEM_INICIAL").SetAsFloat(proximo);
    }
    // Taken after the proposal has been written, from what the edit then displays.
    codBemNew = DBEdit34->Text();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit34Exit(ui::Component*) {
    codBemNew = rtl::Trim(DBEdit34->Text());
    // Looks for the code on another item of the same company. An asset without an item counts as
    // another item, since its null becomes -1. A code that is not a number is also searched as -1.
    auto q = ConsultaAberta(
        "SELECT /*PRG #1757*/ COUNT(*) QUANTIDADE FROM KORVA_FIS.BEM\n"
        " WHERE CODIGO_BEM = :codigo AND NVL(SEQUENCIAL_ITEM_ENTRADA, -1) <> :item AND CODIGO_EMPRESA = :empresa",
        {{"codigo", rtl::StrToFloatDef(codBemNew, -1)},
         {"item", korva::Numero(Item().FindField("SEQUENCIAL_ITEM_ENTRADA"))},
         {"empresa", Cabecalho().FieldByName("CODIGO_EMPRESA").Value()}});
    if (q->FieldByName("QUANTIDADE").AsFloat() > 0) {
        ui::MessageDlg("O Código do Bem informado já existe! Por favor verifique", ui::MsgDlgType::mtInformation,
                       ui::mbOK);
        if (DBEdit34->CanFocus()) DBEdit34->SetFocus();
        rtl::Abort();
    }
    // A changed code on an already stored item is saved at once, so the serial rows read next are
    // those that go with it. On a new item this waits for the normal save.
    if (codBemNew != codBemOld && Item().State() == db::dsEdit) {
        GravaItemPatrimonio();
        ReabrePatrimonio(Q_SeriePlaca);
    }
}

// ---------------------------------------------------------------- existing asset and look-ups

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit29Exit(ui::Component*) {
    // Copies an existing asset's data into the item, so that the tab shows it and the item carries
    // its key. Nothing is copied when the company has no asset with that code or the item is not
    // being edited.
    db::Dataset& item = Item();
    if (item.FieldByName("CODIGO_BEM").IsNull()) return;
    Q_Bem->Close();
    Q_Bem->ParamByName("codigo_bem").SetValue(item.FieldByName("CODIGO_BEM").Value());
    Q_Bem->ParamByName("codigo_empresa").SetValue(Cabecalho().FieldByName("CODIGO_EMPRESA").Value());
    Q_Bem->Open();
    if (Q_Bem->IsEmpty() || !item.Editing()) return;
    // Pairs of source column in Q_Bem and target field in the item. A pair can be added only if
    // Q_Bem selects the source, because that side is looked up by FieldByName; a target missing
    // from the item is skipped.
    static const std::pair<const char*, const char*> copia[] = {
        {"DESCRICAO", "DESCRICAO_BEM"},
        {"ID_BEM", "ID_BEM"},
        {"COMPLEMENTO", "COMPLEMENTO_BEM"},
        {"ID_CATEGORIA", "ID_CATEGORIA_BEM"},
        {"ID_MARCA_BEM", "ID_MARCA_BEM"},
        {"ID_MODELO_BEM", "ID_MODELO_BEM"},
        {"NUMERO_SERIE", "NUMERO_SERIE_BEM"},
        {"VALOR_BASE_DEPRECIACAO", "VALOR_BASE_DEPRECIACAO_BEM"},
        {"VIDA_UTIL", "VIDA_UTIL_BEM"},
        {"TAXA_DEPRECIACAO", "TAXA_DEPRECIACAO_BEM"},
        {"VALOR_DEPRECIACAO_ACUMULADA", "VALOR_DEPRECIACAO_ACUMULADA"},
        {"CODIGO_OBJETO_CUSTO", "CODIGO_OBJETO_CUSTO_BEM"},
        {"ID_LOCAL", "ID_LOCAL_BEM"},
        {"RESPONSAVEL", "RESPONSAVEL_BEM"},
        {"DESC_CATEGORIA", "DESC_CATEGORIA"},
        {"CODIGO_MARCA_BEM", "CODIGO_MARCA_BEM"},
        {"DESC_MARCA_BEM", "DESC_MARCA_BEM"},
        {"CODIGO_MODELO_BEM", "CODIGO_MODELO_BEM"},
        {"DESC_MODELO_BEM", "DESC_MODELO_BEM"},
        {"DESC_OBJETO_CUSTO", "DESC_OBJETO_CUSTO"},
        {"DESC_LOCAL", "DESC_LOCAL"},
    };
    for (const auto& [de, para] : copia)
        if (db::Field* f = item.FindField(para)) f->SetValue(Q_Bem->FieldByName(de).Value());
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit35Exit(ui::Component*) {
    db::Dataset& item = Item();
    // Clearing the code also clears the key and the description, so that the item does not keep
    // pointing to the former asset.
    if (item.FieldByName("CODIGO_AGREGADO").IsNull()) {
        if (!item.Editing()) return;
        item.FieldByName("DESC_AGREGADO").SetAsString("");
        item.FieldByName("ID_AGREGADO").Clear();
        return;
    }
    Q_Bem->Close();
    Q_Bem->ParamByName("codigo_bem").SetValue(item.FieldByName("CODIGO_AGREGADO").Value());
    Q_Bem->ParamByName("codigo_empresa").SetValue(Cabecalho().FieldByName("CODIGO_EMPRESA").Value());
    Q_Bem->Open();
    if (Q_Bem->IsEmpty() || !item.Editing()) return;
    // Only the name and key are taken from the asset; the item's own description and values
    // remain, since this asset is the one the new unit is added to.
    item.FieldByName("DESC_AGREGADO").SetValue(Q_Bem->FieldByName("DESCRICAO").Value());
    item.FieldByName("ID_AGREGADO").SetValue(Q_Bem->FieldByName("ID_BEM").Value());
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit22Exit(ui::Component*) {
    db::Dataset& item = Item();
    if (!item.Editing()) return;
    // The category brings its description, whether it depreciates and at what rate. A code that is
    // not found sets description and flag to null, and the depreciation page disappears.
    auto q = ConsultaAberta(
        "SELECT /*PRG #1757*/ CALCULAR_DEPRECIACAO, NVL(TAXA_DEPRECIACAO, 0) TAXA_DEPRECIACAO, DESCRICAO\n"
        "  FROM KORVA_FIS.CATEGORIA WHERE ID_CATEGORIA = :id_categoria",
        {{"id_categoria", item.FieldByName("ID_CATEGORIA_BEM").Value()}});
    item.FieldByName("DESC_CATEGORIA").SetValue(q->IsEmpty() ? rtl::Null() : q->FieldByName("DESCRICAO").Value());
    item.FieldByName("CALCULAR_DEPRECIACAO")
        .SetValue(q->IsEmpty() ? rtl::Null() : q->FieldByName("CALCULAR_DEPRECIACAO").Value());
    if (q->IsEmpty() || q->FieldByName("CALCULAR_DEPRECIACAO").AsFloat() != 1) {
        TabSheet4->TabVisible = false;
        return;
    }
    TabSheet4->TabVisible = true;
    const double taxa = q->FieldByName("TAXA_DEPRECIACAO").AsFloat();
    // The life in years is 100 divided by the yearly rate: 20 percent gives 5 years, 10 percent
    // gives 10. With a rate of 0 nothing is written, which also avoids the division by zero.
    if (taxa != 0) {
        item.FieldByName("TAXA_DEPRECIACAO_BEM").SetAsFloat(taxa);
        item.FieldByName("VIDA_UTIL_BEM").SetAsFloat(100.0 / taxa);
    }
    // The same rule as in LayoutPatrimonio: both fields are open only if the category fixes no
    // rate.
    Liga(DBEdit27, taxa == 0);
    Liga(DBEdit31, taxa == 0);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit31Exit(ui::Component*) {
    db::Dataset& item = Item();
    if (!item.Editing()) return;
    const double taxa = korva::Numero(item.FindField("TAXA_DEPRECIACAO_BEM"));
    // The useful life follows a typed rate, 25 percent giving 4 years. A rate that is blank or 0
    // gives a life of 0 instead of dividing by zero.
    item.FieldByName("VIDA_UTIL_BEM").SetAsFloat(taxa != 0 ? 100.0 / taxa : 0.0);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit23Exit(ui::Component*) {
    db::Dataset& item = Item();
    if (item.FieldByName("CODIGO_OBJETO_CUSTO_BEM").IsNull()) return;
    // Only active cost objects are searched for the description.
    item.FieldByName("DESC_OBJETO_CUSTO")
        .SetValue(BuscaValorCampo("KORVA_GER.OBJETO_CUSTO", "DESCRICAO", "CODIGO_OBJETO_CUSTO", "ATIVO = 1",
                                  item.FieldByName("CODIGO_OBJETO_CUSTO_BEM").Value()));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit28Exit(ui::Component*) {
    db::Dataset& item = Item();
    if (item.FieldByName("ID_LOCAL_BEM").IsNull()) return;
    item.FieldByName("DESC_LOCAL")
        .SetValue(BuscaValorCampo("KORVA_FIS.LOCAL", "DESCRICAO", "ID_LOCAL", "", item.FieldByName("ID_LOCAL_BEM").Value()));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit25Exit(ui::Component*) {
    db::Dataset& item = Item();
    if (item.FieldByName("CODIGO_MARCA_BEM").IsNull()) return;
    auto q = ConsultaAberta(
        "SELECT /*PRG #1757*/ ID_MARCA_BEM, DESCRICAO FROM KORVA_FIS.MARCA_BEM WHERE CODIGO_MARCA_BEM = :codigo",
        {{"codigo", item.FieldByName("CODIGO_MARCA_BEM").Value()}});
    // The typed code is turned into the key that the model look-up and its search filter by. An
    // unknown code sets key and description to null, so neither remains from the previous brand.
    item.FieldByName("ID_MARCA_BEM").SetValue(q->IsEmpty() ? rtl::Null() : q->FieldByName("ID_MARCA_BEM").Value());
    item.FieldByName("DESC_MARCA_BEM").SetValue(q->IsEmpty() ? rtl::Null() : q->FieldByName("DESCRICAO").Value());
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit24Exit(ui::Component*) {
    db::Dataset& item = Item();
    // A model code is looked up within one brand, so nothing can be resolved until the brand key
    // is known.
    if (item.FieldByName("CODIGO_MODELO_BEM").IsNull() || item.FieldByName("ID_MARCA_BEM").IsNull()) return;
    // The brand key is bound, never written into the statement.
    auto q = ConsultaAberta(
        "SELECT /*PRG #1757*/ ID_MODELO_BEM, DESCRICAO FROM KORVA_FIS.MODELO_BEM\n"
        " WHERE CODIGO_MODELO_BEM = :codigo AND ID_MARCA_BEM = :marca",
        {{"codigo", item.FieldByName("CODIGO_MODELO_BEM").Value()},
         {"marca", item.FieldByName("ID_MARCA_BEM").Value()}});
    item.FieldByName("ID_MODELO_BEM").SetValue(q->IsEmpty() ? rtl::Null() : q->FieldByName("ID_MODELO_BEM").Value());
    item.FieldByName("DESC_MODELO_BEM").SetValue(q->IsEmpty() ? rtl::Null() : q->FieldByName("DESCRICAO").Value());
}

// ---------------------------------------------------------------- pages and cost objects

void TF_Nota_Entrada_Detalhe_Item_Novo::TabSheet1Enter(ui::Component*) {
    db::Dataset& item = Item();
    // The pages of this tab work with rows that belong to a stored item, so entering it with a new
    // item saves that item first.
    if (item.State() != db::dsInsert) return;
    // Any asset field already filled in means the tab has been used, and the item is not saved
    // again on entry.
    for (const char* c : {"CODIGO_BEM_INICIAL", "DESCRICAO_BEM", "ID_CATEGORIA_BEM", "CODIGO_MARCA_BEM", "CODIGO_MODELO_BEM"})
        if (!item.FieldByName(c).IsNull()) return;
    Grava();
    // Saving leaves the item in browse state; it goes back to edit so the user can continue
    // typing.
    if (item.State() == db::dsBrowse) item.Edit();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::pcPatrimonioChange(ui::Component*) {
    const bool fechada = Cabecalho().FieldByName("SITUACAO").AsString() == "F";
    if (pcPatrimonio->ActivePage() == tsSeriePlaca) {
        ReabrePatrimonio(Q_SeriePlaca);
        // No unit rows yet: the item is stored so that they can be read in a second attempt. This
        // is tried only while the item is being edited.
        if (Q_SeriePlaca->IsEmpty() && Item().Editing()) {
            GravaItemPatrimonio();
            ReabrePatrimonio(Q_SeriePlaca);
        }
        // A closed invoice, situation "F", still shows the serials and plates but accepts no
        // changes.
        dbgSeriePlaca->ReadOnly = fechada;
    } else if (pcPatrimonio->ActivePage() == tsCiap) {
        // Column 3 is the instalment amount. It can be corrected only in a transfer, and only
        // while the invoice is not closed.
        cxgCiap->Columns(3)->ReadOnly = fechada || vOperacaoControlePatrimonial != "T";
    }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_AdicionaHistoricoClick(ui::Component*) {
    // The item is saved before the row is added, because the new row takes over its key in
    // AfterInsert and is written in a transaction of its own.
    if (Item().Editing()) {
        Grava();
        if (Item().State() == db::dsBrowse) Item().Edit();
    }
    if (cxGrid1->CanFocus()) cxGrid1->SetFocus();
    // Opens the list when needed, as Insert requires an active dataset.
    if (!Q_Localizacao_Bem->Active()) ReabrePatrimonio(Q_Localizacao_Bem);
    Q_Localizacao_Bem->Insert();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_ExcluiHistoricoClick(ui::Component*) {
    if (Item().Editing()) {
        Grava();
        if (Item().State() == db::dsBrowse) Item().Edit();
    }
    // Asked before the confirmation, so the user is not questioned about a row that does not
    // exist.
    if (!Q_Localizacao_Bem->Active() || Q_Localizacao_Bem->IsEmpty()) return;
    if (ui::MessageDlg("Deseja excluir registro?", ui::MsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
    // AfterDelete then stores the deletion and refreshes the total.
    Q_Localizacao_Bem->Delete();
}

// The footer total of the cost objects against the purchase quantity.
void TF_Nota_Entrada_Detalhe_Item_Novo::VerificaQuantidadeObjetos() {
    ReabrePatrimonio(Q_TotalObjetos);
    // The refreshed total is kept for the comparison in DistribuiObjetosCusto.
    qtde_objeto = Q_TotalObjetos->FieldByName("QUANTIDADE").Value();
    const double total = qtde_objeto.IsNullOrEmpty() ? 0 : qtde_objeto.AsFloat();
    // Only an excess is reported here. A smaller total is normal while the rows are being entered:
    // 3 of 5 units pass in silence, 6 of 5 bring up the message.
    if (total > 0 && total > korva::Numero(Item().FindField("QUANTIDADE_CONVERSAO"))) {
        ui::MessageDlg("A soma das quantidades não poderá ultrapassar a quantidade Compra do Item da Nota! ",
                       ui::MsgDlgType::mtError, ui::mbOK);
        if (cxGrid1->CanFocus()) cxGrid1->SetFocus();
    }
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::DistribuiObjetosCusto() {
    // Returns true when there is nothing to distribute. False comes back only when the user
    // declines to go on with totals that differ.
    if (!TabSheet9->TabVisible() || controle_patrimonial != 1) return true;
    const db::Field* compra = Item().FindField("QUANTIDADE_CONVERSAO");
    const double total = qtde_objeto.IsNullOrEmpty() ? 0 : qtde_objeto.AsFloat();
    // Unlike the check made after each row, this one also catches a total that is too small. An
    // item with a null purchase quantity is not questioned.
    if (compra && !compra->IsNull() && total != compra->AsFloat() &&
        ui::MessageDlg("A soma das quantidades informada na aba Patrimônio->Localização->Objeto Custo deverá ser igual a "
                       "quantidade Compra do Item da Nota! Deseja continuar?",
                       ui::MsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return false;
    ReabrePatrimonio(Q_Localizacao_Bem);
    ReabrePatrimonio(Q_Bens);
    // The assets are walked once from start to end across all the rows, so this stands outside the
    // loop; each row continues at the asset where the previous one stopped.
    Q_Bens->First();
    for (Q_Localizacao_Bem->First(); !Q_Localizacao_Bem->Eof() && !Q_Bens->Eof(); Q_Localizacao_Bem->Next()) {
        const double quantidade = Q_Localizacao_Bem->FieldByName("QUANTIDADE").AsFloat();
        // Assigns one asset per unit of the row. With rows of 2 for object 10 and 3 for object 20
        // and five assets, the first two go to 10 and the next three to 20. With only four assets,
        // object 20 receives two and both loops end.
        for (double n = 0; n < quantidade && !Q_Bens->Eof(); n += 1, Q_Bens->Next()) {
            korva::ExecutaComando(
                "UPDATE /*PRG #1757*/ KORVA_FIS.BEM SET CODIGO_OBJETO_CUSTO = :objeto WHERE ID_BEM = :id_bem",
                {{"objeto", Q_Localizacao_Bem->FieldByName("CODIGO_OBJETO_CUSTO").Value()},
                 {"id_bem", Q_Bens->FieldByName("ID_BEM").Value()}});
        }
    }
    return true;
}

// ---------------------------------------------------------------- storing the row and the assets

void TF_Nota_Entrada_Detalhe_Item_Novo::GravaItemPatrimonio() {
    // Stores the item at once, in the middle of editing, and leaves it in edit mode again. The
    // serial page and a changed asset code use this to have the item on the server.
    db::Query& item = *MainTable;
    const double ciap = korva::Numero(item.FindField("VALOR_BASE_CIAP_BEM"));
    const double unitario = korva::Numero(item.FindField("VALOR_UNITARIO_ITEM"));
    // The ICMS credit has to be strictly below the unit value; equal amounts, such as 100.00 and
    // 100.00, stop the save as well.
    if (ciap >= unitario) {
        ui::MessageDlg("ATENÇÃO! O valor ICMS unitário do CIAP " + rtl::FormatFloat("#,##0.00", ciap) +
                           " (Aba Patrimônio) deve ser menor que o valor unitário do item " +
                           rtl::FormatFloat("#,##0.00", unitario),
                       ui::MsgDlgType::mtError, ui::mbOK);
        rtl::Abort();
    }
    // The normal handlers are taken off so that this intermediate save does not run the work tied
    // to the item's final one.
    auto antes = item.BeforePost;
    auto depois = item.AfterPost;
    item.BeforePost = nullptr;
    item.AfterPost = nullptr;
    // Puts the handlers back even if the save fails. Edit mode is resumed only from browse state,
    // so a row whose post failed stays in the state it is in.
    rtl::ScopeExit volta([&] {
        item.BeforePost = antes;
        item.AfterPost = depois;
        if (item.State() == db::dsBrowse) item.Edit();
    });
    // Called by hand because BeforePost has been removed; the preparation of the row must still
    // take place before it is posted.
    Nota().BeforePostItemEntrada();
    if (item.Editing()) item.Post();
    // Post only places the row in the query's cache. ApplyUpdates sends it, and CommitUpdates then
    // clears what was pending.
    item.ApplyUpdates();
    item.CommitUpdates();
}

bool TF_Nota_Entrada_Detalhe_Item_Novo::GerarBem() {
    const std::string& op = vOperacaoControlePatrimonial;
    // Only an acquisition or a transfer creates assets. Other operations count as done and return
    // true.
    if (controle_patrimonial != 1 || (op != "A" && op != "T")) return true;
    // A tab left entirely blank, with no CIAP asked for, means the user wants no asset. This is
    // tested before the first server call, so nothing on the server has been touched.
    if (rtl::Trim(DBEdit21->Text()).empty() && rtl::Trim(DBEdit22->Text()).empty() &&
        rtl::Trim(DBEdit25->Text()).empty() && rtl::Trim(DBEdit24->Text()).empty() && !cbGerarCIAP->Checked())
        return true;
    db::Dataset& item = Item();
    // The grid is reloaded on every way out from here, including a failure, since the calls below
    // may change the unit rows.
    rtl::ScopeExit serie([this] { ReabrePatrimonio(Q_SeriePlaca); });
    {
        // The unit rows are matched to the stock quantity, not to the purchase quantity: 3 boxes
        // of 12 ask for 36.
        korva::ExecutaComando(
            "BEGIN KORVA_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA_BEM(:SEQUENCIAL_ITEM_ENTRADA, :QUANTIDADE_NEW); END;",
            {{"SEQUENCIAL_ITEM_ENTRADA", item.FieldByName("SEQUENCIAL_ITEM_ENTRADA").Value()},
             {"QUANTIDADE_NEW", korva::Numero(item.FindField("QUANTIDADE_UND"))}});
    }
    auto exclui = [&] {
        korva::ExecutaComando(
            "BEGIN KORVA_MAT.PKG_ITEM_ENTRADA.EXCLUIR_BEM(:SEQUENCIAL_ITEM_ENTRADA); END;",
            {{"SEQUENCIAL_ITEM_ENTRADA", item.FieldByName("SEQUENCIAL_ITEM_ENTRADA").Value()}});
    };
    // Creation below always starts anew, so the previous assets are removed first; the same is
    // done before each retry.
    exclui();
    // A code another item holds already (in any company) is replaced by the next free one.
    {
        auto q = ConsultaAberta(
            "SELECT /*PRG #1757*/ COUNT(*) QUANTIDADE FROM KORVA_FIS.BEM\n"
            " WHERE CODIGO_BEM = :codigo AND NVL(SEQUENCIAL_ITEM_ENTRADA, -1) <> :item",
            {{"codigo", rtl::StrToFloatDef(codBemNew, -1)},
             {"item", korva::Numero(item.FindField("SEQUENCIAL_ITEM_ENTRADA"))}});
        // A blank code is replaced as well, so INCLUIR_BEM always receives one. A code held only
        // by this same item does not count as taken and is kept.
        if (q->FieldByName("QUANTIDADE").AsFloat() > 0 || rtl::Trim(codBemNew).empty())
            codBemNew = rtl::FormatFloat("0", ProximoCodigoBem());
    }
    // The asset data always go to the server: without them the item's assets
    // would carry no description, values or CIAP credit. The code is not
    // reserved, so one taken meanwhile (the company's unique code) moves on
    // to the next free one.
    const char* const parametros[] = {
        "DESCRICAO_BEM", "COMPLEMENTO_BEM", "ID_CATEGORIA_BEM", "ID_MARCA_BEM", "ID_MODELO_BEM", "VALOR_TOTAL",
        "VALOR_BASE_DEPRECIACAO_BEM", "VIDA_UTIL_BEM", "TAXA_DEPRECIACAO_BEM", "VALOR_DEPRECIACAO_ACUMULADA",
        "CODIGO_OBJETO_CUSTO_BEM", "ID_LOCAL_BEM", "RESPONSAVEL_BEM", "ID_BEM", "OBSERVACAO_LOCAL_BEM",
        "CODIGO_BEM_INICIAL", "VALOR_BASE_CIAP", "CREDITA_PIS", "ALIQUOTA_PIS", "CREDITA_COFINS", "ALIQUOTA_COFINS",
        "ID_AGREGADO", "NUMERO_PARCELA_CIAP_BEM", "VALOR_ORIGINAL_CIAP_BEM"};
    // These are sent as text, a null one as an empty text, and the others as numbers with null as
    // 0. A new parameter that holds text must be added here too, or it will be converted to a
    // number.
    static const std::set<std::string> textos = {"DESCRICAO_BEM",        "COMPLEMENTO_BEM", "CODIGO_OBJETO_CUSTO_BEM",
                                                 "ID_LOCAL_BEM",         "RESPONSAVEL_BEM", "OBSERVACAO_LOCAL_BEM",
                                                 "CODIGO_BEM_INICIAL",   "ID_AGREGADO"};
    std::string chamada = "KORVA_MAT.PKG_ITEM_ENTRADA.INCLUIR_BEM(:SEQUENCIAL_NOTA_ENTRADA, :QUANTIDADE, "
                          ":SEQUENCIAL_ITEM_ENTRADA";
    // The call passes its arguments by position, so the order of the list above is the order of
    // the procedure's parameters. Moving a name would send its value to another argument.
    for (const char* p : parametros) chamada += std::string(", :") + p;
    chamada += ");";
    // At most five attempts: tentativa runs from 0 to 4, and a duplicate on the fifth is thrown to
    // the caller. A success leaves the loop by break.
    for (int tentativa = 0;; ++tentativa) {
        db::Query q("Data_Base");
        q.SQL.Add("BEGIN");
        q.SQL.Add(chamada);
        q.SQL.Add("END;");
        q.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(Cabecalho().FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value());
        q.ParamByName("QUANTIDADE").SetAsFloat(korva::Numero(item.FindField("QUANTIDADE_UND")));
        q.ParamByName("SEQUENCIAL_ITEM_ENTRADA").SetValue(item.FieldByName("SEQUENCIAL_ITEM_ENTRADA").Value());
        for (const char* p : parametros) {
            const std::string nome = p;
            rtl::Variant valor;
            // These three do not come from an item field of the same name: VALOR_TOTAL carries the
            // value of one unit, the CIAP base has another field name, and the code is the one
            // settled above.
            if (nome == "VALOR_TOTAL")
                valor = Numero(item, "VALOR_UNITARIO_ITEM");
            else if (nome == "VALOR_BASE_CIAP")
                valor = Numero(item, "VALOR_BASE_CIAP_BEM");
            else if (nome == "CODIGO_BEM_INICIAL")
                valor = rtl::Variant(codBemNew);
            else
                valor = textos.count(nome) ? Texto(item, p) : Numero(item, p);
            q.ParamByName(nome).SetValue(valor);
        }
        try {
            q.ExecSQL();
            break;
        } catch (const std::exception& e) {
            // An error other than a duplicate would only repeat itself, so it is passed on at
            // once.
            if (!EhDuplicidade(e) || tentativa >= 4) throw;
            exclui();
            // Asked again for each retry, because the highest code has moved on since another user
            // took the previous one.
            codBemNew = rtl::FormatFloat("0", ProximoCodigoBem());
        }
    }
    // The item gets the code that was really used, which may differ from the one the user typed.
    if (item.Editing())
        item.FieldByName("CODIGO_BEM_INICIAL").SetAsFloat(rtl::StrToFloatDef(codBemNew, 0));
    return true;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::atualizaDadosBemPatrimonio() {
    db::Dataset& item = Item();
    // The asset is found through the item's first code within the invoice's company; IdBemCodigo
    // returns 0 when there is none.
    const double id = IdBemCodigo(item.FieldByName("CODIGO_BEM_INICIAL").Value(), Cabecalho().FieldByName("CODIGO_EMPRESA").Value());
    struct Coluna {
        // The column in the asset table, which also serves as the name of its parameter.
        const char* bem;
        const char* item;
        // Chooses between Texto and Numero when the value is read from the item.
        bool texto;
    };
    static const Coluna colunas[] = {
        {"DESCRICAO", "DESCRICAO_BEM", true},
        {"COMPLEMENTO", "COMPLEMENTO_BEM", true},
        {"ID_CATEGORIA", "ID_CATEGORIA_BEM", false},
        {"ID_MARCA_BEM", "ID_MARCA_BEM", false},
        {"ID_MODELO_BEM", "ID_MODELO_BEM", false},
        {"VALOR_AQUISICAO", "VALOR_UNITARIO_ITEM", false},
        {"VALOR_BASE_DEPRECIACAO", "VALOR_BASE_DEPRECIACAO_BEM", false},
        {"VALOR_DEPRECIACAO_ACUMULADA", "VALOR_DEPRECIACAO_ACUMULADA", false},
        {"VIDA_UTIL", "VIDA_UTIL_BEM", false},
        {"TAXA_DEPRECIACAO", "TAXA_DEPRECIACAO_BEM", false},
        {"CODIGO_OBJETO_CUSTO", "CODIGO_OBJETO_CUSTO_BEM", true},
        {"ID_LOCAL", "ID_LOCAL_BEM", true},
        {"RESPONSAVEL", "RESPONSAVEL_BEM", true},
        {"OBSERVACAO_LOCAL", "OBSERVACAO_LOCAL_BEM", true},
        {"VALOR_BASE_CIAP", "VALOR_BASE_CIAP_BEM", false},
        {"CREDITA_PIS", "CREDITA_PIS", false},
        {"ALIQUOTA_PIS", "ALIQUOTA_PIS", false},
        {"CREDITA_COFINS", "CREDITA_COFINS", false},
        {"ALIQUOTA_COFINS", "ALIQUOTA_COFINS", false},
        {"NUMERO_PARCELA_CIAP", "NUMERO_PARCELA_CIAP_BEM", false},
        {"VALOR_ORIGINAL_CIAP", "VALOR_ORIGINAL_CIAP_BEM", false},
    };
    std::string sets;
    // The first pairs give "DESCRICAO = :DESCRICAO, COMPLEMENTO = :COMPLEMENTO", with a comma
    // before every pair but the first. Text and bindings come from the same table, so a new line
    // there is enough to update another column.
    for (const Coluna& c : colunas) sets += std::string(sets.empty() ? "" : ", ") + c.bem + " = :" + c.bem;
    db::Query q("Data_Base");
    q.SQL.Add("UPDATE /*PRG #1757*/ KORVA_FIS.BEM SET " + sets + " WHERE ID_BEM = :id_bem");
    for (const Coluna& c : colunas) {
        rtl::Variant v = c.texto ? Texto(item, c.item) : Numero(item, c.item);
        // An empty text is a null column, as the server stores it.
        if (c.texto && v.AsString().empty()) v = rtl::Null();
        q.ParamByName(c.bem).SetValue(v);
    }
    q.ParamByName("id_bem").SetAsFloat(id);
    q.ExecSQL();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Base_Depreciacao_Bem() {
    if (controle_patrimonial != 1) return;
    db::Dataset& item = Item();
    const double base = korva::Numero(item.FindField("VALOR_BASE_DEPRECIACAO_BEM"));
    // Any difference between the old and new unit value, quantity, CIAP base or average unit cost
    // makes the present base out of date.
    const bool mudou = valor_unitario_Old != valor_unitario_new || quantidade_Old != quantidade_new ||
                       valorBaseCiapOld != valorBaseCiapNew || Custo_medio_unit_old != Custo_medio_unit_new;
    // A base already filled in, perhaps typed by the user, is kept as long as none of those values
    // changed. A base of 0 is always calculated while the item is being edited.
    if (base != 0 && !mudou) return;
    if (!item.Editing()) return;
    // The recoverable ICMS is not depreciated: a unit value of 1000 with a CIAP credit of 120
    // gives a base of 880.
    item.FieldByName("VALOR_BASE_DEPRECIACAO_BEM")
        .SetAsFloat(korva::Numero(item.FindField("VALOR_UNITARIO")) - korva::Numero(item.FindField("VALOR_BASE_CIAP_BEM")));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::recalculaBaseDepreciacao() { Base_Depreciacao_Bem(); }

}  // namespace korva
