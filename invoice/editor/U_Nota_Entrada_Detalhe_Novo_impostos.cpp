// The taxes tab of the invoice editor: the tax summary by CFOP (automatic
// rows the server generates from the items, manual exempt/other rows, and
// the IBS/CBS lines of the tax reform), the other taxes with their checks,
// "Processar", and the observation texts of tax rows.
#include <string>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_Outra_Tributacao_Novo.h"
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_Tributacao_Novo.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "platform/db/database.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

void Monta(db::UpdateSql& u, const std::string& tabela, const std::vector<std::string>& insere,
           const std::vector<std::string>& altera, const std::string& chave) {
    std::string lista, valores, atribuicoes;
    for (const std::string& c : insere) {
        lista += (lista.empty() ? "" : ", ") + c;
        valores += (valores.empty() ? ":" : ", :") + c;
    }
    for (const std::string& c : altera) atribuicoes += (atribuicoes.empty() ? "" : ", ") + c;
    u.InsertSQL.Add("INSERT /*PRG #1754*/ INTO " + tabela + " (" + lista + ") VALUES (" + valores + ")");
    u.ModifySQL.Add("UPDATE /*PRG #1754*/ " + tabela + " SET " + atribuicoes + " WHERE " + chave + " = :OLD_" + chave);
    u.DeleteSQL.Add("DELETE /*PRG #1754*/ FROM " + tabela + " WHERE " + chave + " = :OLD_" + chave);
}


}  // namespace

void TF_Nota_Entrada_Detalhe_Novo::CriaConsultasImpostos() {
    Q_Grid_Tributacao = CriaConsulta(this, "Q_Grid_Tributacao");
    Q_Grid_Tributacao->CachedUpdates = true;
    for (const char* l : {
             "SELECT /*PRG #1754*/ T.SEQUENCIAL_TRIBUTACAO_ENTRADA, T.SEQUENCIAL_NOTA_ENTRADA, T.CODIGO_TIPO_IMPOSTO,",
             "       T.CODIGO_TIPO_TRIBUTACAO, T.CODIGO_NATUREZA_OPERACAO, T.DESCRICAO_NATUREZA_OPERACAO,",
             "       T.BASE_CALCULO, T.ALIQUOTA, T.IMPOSTO_CREDITADO, T.IMPOSTO_CALCULADO, T.OBSERVACOES,",
             "       T.REDUCAO_BASE_ICMS, T.ID_TRIBUTACAO_BASE, T.ALIQUOTA_ICMS_CORRESP, T.ORIGEM, T.TRIBUTACAO,",
             "       DECODE(T.CODIGO_TIPO_IMPOSTO, 1, DECODE((SELECT MAX(C.CODIGO_PAIS_EMPRESA) FROM"
             " KORVA.CONFIG_KORVA C),",
             "              5860, 'IVA', 'ICMS'), 2, 'IPI', 3, 'PIS', 4, 'COFINS', 11, 'ISS') TIPO_IMPOSTO, 0 ORDEM",
             "  FROM KORVA_MAT.V_TRIBUTACAO_ENTRADA T",
             " WHERE T.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada",
             "   AND ((NVL(:frete, 0) = 0 AND T.CODIGO_TIPO_IMPOSTO IN (1, 2, 3, 4, 11))",
             "     OR (NVL(:frete, 0) = 1 AND T.CODIGO_TIPO_IMPOSTO IN (1, 2, 3, 4)))",
             "   AND T.CODIGO_TIPO_TRIBUTACAO BETWEEN 1 AND 5",
             "UNION ALL",
             "SELECT NULL, NULL, NULL, NULL, NULL, NULL, SUM(I.BASE_CALCULO_IBS_CBS),",
             "       NVL(I.ALIQUOTA_IBS_UF, 0) + NVL(I.ALIQUOTA_IBS_MUN, 0),",
             "       SUM(NVL(I.VALOR_IBS_UF, 0) + NVL(I.VALOR_IBS_MUN, 0)), NULL, NULL, NULL, NULL, NULL, NULL,",
             "       'Tributado', 'IBS', 1",
             "  FROM KORVA_MAT.ITEM_ENTRADA I",
             " INNER JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA",
             " INNER JOIN KORVA.CONFIG_KORVA C ON C.INICIO_REFORMA_TRIBUTARIA IS NOT NULL",
             " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada AND NVL(I.VALOR_IBS, 0) > 0",
             "   AND TRUNC(N.DATA_ENTRADA) >= C.INICIO_REFORMA_TRIBUTARIA",
             " GROUP BY NVL(I.ALIQUOTA_IBS_UF, 0) + NVL(I.ALIQUOTA_IBS_MUN, 0), I.ALIQUOTA_IBS_UF, I.ALIQUOTA_IBS_MUN",
             "UNION ALL",
             "SELECT NULL, NULL, NULL, NULL, NULL, NULL, SUM(I.BASE_CALCULO_IBS_CBS), I.ALIQUOTA_CBS,",
             "       SUM(I.VALOR_CBS), NULL, NULL, NULL, NULL, NULL, NULL, 'Tributado', 'CBS', 2",
             "  FROM KORVA_MAT.ITEM_ENTRADA I",
             " INNER JOIN KORVA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA",
             " INNER JOIN KORVA.CONFIG_KORVA C ON C.INICIO_REFORMA_TRIBUTARIA IS NOT NULL",
             " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada AND NVL(I.VALOR_CBS, 0) > 0",
             "   AND TRUNC(N.DATA_ENTRADA) >= C.INICIO_REFORMA_TRIBUTARIA",
             " GROUP BY I.ALIQUOTA_CBS",
             " ORDER BY 18, 17"})
        Q_Grid_Tributacao->SQL.Add(l);
    UpdateSQL1 = std::make_unique<db::UpdateSql>();
    UpdateSQL1->Name = "UpdateSQL1";
    const std::vector<std::string> colunas = {"SEQUENCIAL_NOTA_ENTRADA", "CODIGO_TIPO_IMPOSTO", "CODIGO_TIPO_TRIBUTACAO",
                                              "CODIGO_NATUREZA_OPERACAO", "BASE_CALCULO", "ALIQUOTA",
                                              "IMPOSTO_CREDITADO", "OBSERVACOES", "REDUCAO_BASE_ICMS",
                                              "ID_TRIBUTACAO_BASE", "ALIQUOTA_ICMS_CORRESP"};
    std::vector<std::string> insere = {"SEQUENCIAL_TRIBUTACAO_ENTRADA"};
    std::vector<std::string> altera;
    for (const std::string& c : colunas) {
        insere.push_back(c);
        altera.push_back(c + " = :" + c);
    }
    insere.push_back("ORIGEM");
    altera.push_back("IMPOSTO_CALCULADO = :IMPOSTO_CALCULADO");
    Monta(*UpdateSQL1, "KORVA_MAT.TRIBUTACAO_ENTRADA", insere, altera, "SEQUENCIAL_TRIBUTACAO_ENTRADA");
    Q_Grid_Tributacao->UpdateObject = UpdateSQL1.get();

    Q_Outra_Tributacao = CriaConsulta(this, "Q_Outra_Tributacao");
    Q_Outra_Tributacao->CachedUpdates = true;
    for (const char* l :
         {"SELECT /*PRG #1754*/ T.*, TI.DESCRICAO NOME_IMPOSTO, TI.RETENCAO_FONTE, TI.BASE_CALCULO_CUMULATIVA,",
          "       TI.TIPO_ALIQUOTA_IMP_RETENCAO", "  FROM KORVA_MAT.V_TRIBUTACAO_ENTRADA T",
          " INNER JOIN KORVA_FIS.TIPO_IMPOSTO TI ON TI.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO",
          " WHERE T.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada AND T.CODIGO_TIPO_TRIBUTACAO = 1",
          "   AND ((NVL(:codigo_pais, 0) = 55 AND T.CODIGO_TIPO_IMPOSTO NOT IN (1, 2, 3, 4, 11))",
          "     OR NVL(:codigo_pais, 0) <> 55",
          "     OR (NVL(:frete, 0) = 1 AND T.CODIGO_TIPO_IMPOSTO NOT IN (1, 2, 3, 4)))"})
        Q_Outra_Tributacao->SQL.Add(l);
    Upd_Outra_Tributacao = std::make_unique<db::UpdateSql>();
    Upd_Outra_Tributacao->Name = "Upd_Outra_Tributacao";
    auto t = [](const char* c) { return std::string("NVL(:") + c + ", 0)"; };
    Upd_Outra_Tributacao->InsertSQL.Add(
        "INSERT /*PRG #1754*/ INTO KORVA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA,"
        " SEQUENCIAL_NOTA_ENTRADA,"
        " CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_CREDITADO,"
        " CODIGO_NATUREZA_OPERACAO, DESTACADO, ID_TIPO_RETENCAO_IRRF, LIBERADO_IMPOSTO_CREDITADO, ORIGEM)"
        " VALUES (:SEQUENCIAL_TRIBUTACAO_ENTRADA, :SEQUENCIAL_NOTA_ENTRADA, :CODIGO_TIPO_IMPOSTO, 1, " +
        t("BASE_CALCULO") + ", " + t("ALIQUOTA") + ", " + t("IMPOSTO_CREDITADO") +
        ", :CODIGO_NATUREZA_OPERACAO, :DESTACADO, :ID_TIPO_RETENCAO_IRRF, :LIBERADO_IMPOSTO_CREDITADO, 'M')");
    Upd_Outra_Tributacao->ModifySQL.Add(
        "UPDATE /*PRG #1754*/ KORVA_MAT.TRIBUTACAO_ENTRADA SET SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA,"
        " CODIGO_TIPO_IMPOSTO = :CODIGO_TIPO_IMPOSTO, BASE_CALCULO = " + t("BASE_CALCULO") + ", ALIQUOTA = " +
        t("ALIQUOTA") + ", IMPOSTO_CREDITADO = " + t("IMPOSTO_CREDITADO") +
        ", DESTACADO = :DESTACADO, ID_TIPO_RETENCAO_IRRF = :ID_TIPO_RETENCAO_IRRF,"
        " LIBERADO_IMPOSTO_CREDITADO = :LIBERADO_IMPOSTO_CREDITADO"
        " WHERE SEQUENCIAL_TRIBUTACAO_ENTRADA = :OLD_SEQUENCIAL_TRIBUTACAO_ENTRADA");
    Upd_Outra_Tributacao->DeleteSQL.Add("DELETE /*PRG #1754*/ FROM KORVA_MAT.TRIBUTACAO_ENTRADA"
                                        " WHERE SEQUENCIAL_TRIBUTACAO_ENTRADA = :OLD_SEQUENCIAL_TRIBUTACAO_ENTRADA");
    Q_Outra_Tributacao->UpdateObject = Upd_Outra_Tributacao.get();
}

void TF_Nota_Entrada_Detalhe_Novo::LigaImpostos() {
    for (auto& f : fontes) {
        if (f->DataSet() == Q_Grid_Tributacao) ds_grid_tributacao = f.get();
        if (f->DataSet() == Q_Outra_Tributacao) DS_Outra_Tributacao = f.get();
    }
    ds_grid_tributacao->Name = "ds_grid_tributacao";
    DS_Outra_Tributacao->Name = "DS_Outra_Tributacao";
    for (int i = 0; i < GrTributacao->ColumnCount(); ++i)
        if (ui::Column* c = GrTributacao->Columns(i); c->FieldName == "DESCRICAO_TIPO") c->FieldName = "TIPO_IMPOSTO";
    // The summary, whose rows the clerk reads most, keeps the larger share of the tab.
    GrOutrosImpostos->Height = 110;
    GrTributacao->AddColumn("TRIBUTACAO", "Tributação", 90);
    GrTributacao->AddColumn("ORIGEM", "Origem", 50);
    for (int i = 0; i < GrOutraTributacao->ColumnCount(); ++i)
        if (ui::Column* c = GrOutraTributacao->Columns(i); c->FieldName == "DESCRICAO_TIPO_IMPOSTO")
            c->FieldName = "NOME_IMPOSTO";
    // The two row dialogs live as long as the editor.
    F_Nota_Entrada_Detalhe_Tributacao_Novo = new TF_Nota_Entrada_Detalhe_Tributacao_Novo(this);
    F_Nota_Entrada_Detalhe_Outra_Tributacao_Novo = new TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo(this);
    Q_Grid_Tributacao->AfterOpen = [this](db::Dataset& d) { Q_Grid_TributacaoAfterOpen(d); };
    Q_Grid_Tributacao->AfterInsert = [this](db::Dataset& d) { Q_Grid_TributacaoAfterInsert(d); };
    Q_Grid_Tributacao->BeforePost = [this](db::Dataset& d) { Q_Grid_TributacaoBeforePost(d); };
    Q_Outra_Tributacao->AfterOpen = [this](db::Dataset& d) { Q_Outra_TributacaoAfterOpen(d); };
    Q_Outra_Tributacao->AfterInsert = [this](db::Dataset& d) { Q_Outra_TributacaoAfterInsert(d); };
    Q_Outra_Tributacao->BeforePost = [this](db::Dataset& d) { Q_Outra_TributacaoBeforePost(d); };
    Q_Outra_Tributacao->AfterPost = [this](db::Dataset& d) { Q_Outra_TributacaoAfterPost(d); };
    b_gera_tributacao->OnClick = [this](ui::Component* s) { b_gera_tributacaoClick(s); };
    b_adiciona_tributacao->OnClick = [this](ui::Component* s) { b_adiciona_tributacaoClick(s); };
    b_exclui_tributacao->OnClick = [this](ui::Component* s) { b_exclui_tributacaoClick(s); };
    b_add_tributacao->OnClick = [this](ui::Component* s) { b_add_tributacaoClick(s); };
    b_modifica_tributacao->OnClick = [this](ui::Component* s) { b_modifica_tributacaoClick(s); };
    b_del_tributacao->OnClick = [this](ui::Component* s) { b_del_tributacaoClick(s); };
    GrTributacao->OnCellClick = [this](ui::Column*) { view_TributacaoCellClick(GrTributacao); };
    // The header's FCP-ST takes part in the invoice's total.
    if (auto* fcp = dynamic_cast<ui::Control*>(FindComponent("DBEdtFCPST")))
        fcp->OnExit = [this](ui::Component*) {
            if (Editando() || Inserindo()) Valor_Total(nullptr);
        };
    PopupMenu7 = new ui::PopupMenu(this);
    PopupMenu7->Name = "PopupMenu7";
    PopupMenu7->AddItem("Adiciona7", "Adiciona", ui::TextToShortCut("Ins"),
                        [this](ui::Component*) { b_add_tributacao->Click(); });
    PopupMenu7->AddItem("Modifica7", "Modifica", ui::TextToShortCut("Enter"),
                        [this](ui::Component*) { b_modifica_tributacao->Click(); });
    PopupMenu7->AddItem("Exclui7", "Exclui", ui::TextToShortCut("Ctrl+Del"),
                        [this](ui::Component*) { b_del_tributacao->Click(); });
    GrOutraTributacao->PopupMenu = PopupMenu7;
    GrOutraTributacao->OnDblClick = [this](ui::Component*) {
        if (b_modifica_tributacao->Enabled()) b_modifica_tributacao->Click();
    };
}

void TF_Nota_Entrada_Detalhe_Novo::Q_Grid_TributacaoAfterOpen(db::Dataset& d) {
    for (const char* c : {"ALIQUOTA_ICMS_CORRESP", "ALIQUOTA"})
        if (db::Field* f = d.FindField(c)) f->DisplayFormat = "#,###,###,##0.0000";
}

void TF_Nota_Entrada_Detalhe_Novo::Q_Grid_TributacaoAfterInsert(db::Dataset& d) {
    d.FieldByName("SEQUENCIAL_TRIBUTACAO_ENTRADA").SetAsFloat(ProximoSequencial("KORVA_MAT.SQ_TRIBUTACAO_ENTRADA"));
    d.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(Chave());
    for (const char* c : {"IMPOSTO_CREDITADO", "ALIQUOTA", "BASE_CALCULO", "REDUCAO_BASE_ICMS", "IMPOSTO_CALCULADO"})
        d.FieldByName(c).SetAsFloat(0);
    d.FieldByName("ORIGEM").SetAsString("M");
}

void TF_Nota_Entrada_Detalhe_Novo::Q_Grid_TributacaoBeforePost(db::Dataset& d) {
    d.FieldByName("CODIGO_NATUREZA_OPERACAO").SetAsFloat(rtl::StrToFloatDef(rtl::Trim(Edit1->Text()), 0));
    d.FieldByName("DESCRICAO_NATUREZA_OPERACAO").SetAsString(Label32->Caption());
    static const char* const rotulos[] = {"Tributado", "Isentas", "Outras", "Diferença"};
    const int tipo = d.FieldByName("CODIGO_TIPO_TRIBUTACAO").IsNull() ? 0 : d.FieldByName("CODIGO_TIPO_TRIBUTACAO").AsInteger();
    if (tipo >= 1 && tipo <= 4) d.FieldByName("TRIBUTACAO").SetAsString(rotulos[tipo - 1]);
    if (d.FieldByName("OBSERVACOES").IsNull() && d.State() == db::dsInsert)
        d.FieldByName("OBSERVACOES")
            .SetValue(Observacao_Imposto(Numero(MainTable->FieldByName("CODIGO_EMPRESA")), tipo,
                                         Numero(d.FieldByName("CODIGO_TIPO_IMPOSTO")),
                                         rtl::StrToFloatDef(rtl::Trim(Edit1->Text()), 0)));
}

rtl::Variant TF_Nota_Entrada_Detalhe_Novo::Observacao_Imposto(double codigoEmpresa, double tipoTributacao,
                                                              double tipoImposto, double cfop) {
    auto q = ConsultaAberta("SELECT /*PRG #1754*/ OBSERVACAO FROM KORVA_MAT.OBSERVACAO_IMPOSTO\n"
                            " WHERE SEQUENCIAL_NATUREZA_OPERACAO = :CFOP AND CODIGO_TIPO_IMPOSTO ="
                            " :CODIGO_TIPO_IMPOSTO\n"
                            "   AND CODIGO_TIPO_TRIBUTACAO = :CODIGO_TIPO_TRIBUTACAO\n"
                            "   AND NVL(CODIGO_EMPRESA,:CODIGO_EMPRESA) = :CODIGO_EMPRESA",
                            {{"CFOP", cfop},
                             {"CODIGO_TIPO_IMPOSTO", tipoImposto},
                             {"CODIGO_TIPO_TRIBUTACAO", tipoTributacao},
                             {"CODIGO_EMPRESA", codigoEmpresa}});
    return q->IsEmpty() ? rtl::Variant(std::string()) : q->FieldByName("OBSERVACAO").Value();
}

void TF_Nota_Entrada_Detalhe_Novo::b_gera_tributacaoClick(ui::Component* Sender) {
    const double chave = vImportacaoSilenciosa ? SequenceNotaEntradaImportacao : Chave();
    RegeneraTributacaoAutomatica(chave);
    AtualizaGradesTributacao(Sender);
}

void TF_Nota_Entrada_Detalhe_Novo::b_adiciona_tributacaoClick(ui::Component*) {
    if (!b_adiciona_tributacao->Enabled()) return;
    if (rtl::Trim(Edit1->Text()).empty()) {
        ui::MessageDlg("Informe a Natureza de Operação!", ui::MsgDlgType::mtError, ui::mbOK);
        if (Edit1->CanFocus()) Edit1->SetFocus();
        return;
    }
    if (!Editando() && !Inserindo()) MainTable->Edit();
    Grava();
    MainTable->Edit();
    F_Nota_Entrada_Detalhe_Tributacao_Novo->rtipoimposto->Enabled = true;
    F_Nota_Entrada_Detalhe_Tributacao_Novo->PnlTributacao->Visible = true;
    F_Nota_Entrada_Detalhe_Tributacao_Novo->NovoRegistro(Q_Grid_Tributacao);
    if (PageControl1->OnChange) PageControl1->OnChange(PageControl1);
}

void TF_Nota_Entrada_Detalhe_Novo::b_exclui_tributacaoClick(ui::Component*) {
    if (!b_exclui_tributacao->Enabled()) return;
    if (Q_Grid_Tributacao->IsEmpty()) {
        ui::MessageDlgCaption(".:: Advertência ::.", "Não existe Tributação gerada para ser removida!",
                              ui::MsgDlgType::mtWarning, ui::mbOK);
        rtl::Abort();
    }
    F_Nota_Entrada_Detalhe_Tributacao_Novo->ExcluiRegistro(Q_Grid_Tributacao);
    Q_Grid_Tributacao->Close();
    Q_Grid_Tributacao->Open();
    if (PageControl1->OnChange) PageControl1->OnChange(PageControl1);
}

void TF_Nota_Entrada_Detalhe_Novo::b_add_tributacaoClick(ui::Component*) {
    if (!b_add_tributacao->Enabled()) return;
    if (!Editando() && !Inserindo()) MainTable->Edit();
    Grava();
    MainTable->Edit();
    F_Nota_Entrada_Detalhe_Outra_Tributacao_Novo->NovoRegistro(Q_Outra_Tributacao);
}

void TF_Nota_Entrada_Detalhe_Novo::b_modifica_tributacaoClick(ui::Component*) {
    if (!b_modifica_tributacao->Enabled() || Q_Outra_Tributacao->IsEmpty()) return;
    vImportacaoSilenciosa = false;
    F_Nota_Entrada_Detalhe_Outra_Tributacao_Novo->AlteraRegistro(Q_Outra_Tributacao);
}

void TF_Nota_Entrada_Detalhe_Novo::b_del_tributacaoClick(ui::Component*) {
    if (!b_del_tributacao->Enabled() || Q_Outra_Tributacao->IsEmpty()) return;
    F_Nota_Entrada_Detalhe_Outra_Tributacao_Novo->ExcluiRegistro(Q_Outra_Tributacao);
}

void TF_Nota_Entrada_Detalhe_Novo::view_TributacaoCellClick(ui::Component*) {
    if (!Q_Grid_Tributacao->Active() || Q_Grid_Tributacao->IsEmpty()) return;
    const db::Field& cfop = Q_Grid_Tributacao->FieldByName("CODIGO_NATUREZA_OPERACAO");
    if (cfop.IsNull() || rtl::StrToFloatDef(rtl::Trim(Edit1->Text()), 0) == cfop.AsFloat()) return;
    Edit1->Text = cfop.AsString();
    const rtl::Variant nome =
        BuscaValorCampo("KORVA_MAT.Natureza_Operacao", "Nome", "CODIGO_NATUREZA_OPERACAO", "", cfop.Value());
    Label32->Caption = nome.IsNullOrEmpty() ? std::string() : nome.AsString();
}

void TF_Nota_Entrada_Detalhe_Novo::Q_Outra_TributacaoAfterOpen(db::Dataset& d) {
    for (const char* c : {"BASE_CALCULO", "IMPOSTO_CREDITADO"})
        if (db::Field* f = d.FindField(c)) f->DisplayFormat = "##,###,##0.00";
    if (db::Field* f = d.FindField("ALIQUOTA")) f->DisplayFormat = "##,###,##0.0000";
    for (const char* c : {"BASE_CALCULO", "IMPOSTO_CREDITADO", "ALIQUOTA"})
        if (db::Field* f = d.FindField(c)) f->EditMask = "";
}

void TF_Nota_Entrada_Detalhe_Novo::Q_Outra_TributacaoAfterInsert(db::Dataset& d) {
    d.FieldByName("SEQUENCIAL_TRIBUTACAO_ENTRADA").SetAsFloat(ProximoSequencial("KORVA_MAT.SQ_TRIBUTACAO_ENTRADA"));
    d.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(Chave());
    if (!rtl::Trim(Edit1->Text()).empty())
        d.FieldByName("CODIGO_NATUREZA_OPERACAO").SetAsFloat(rtl::StrToFloatDef(rtl::Trim(Edit1->Text()), 0));
    d.FieldByName("DESTACADO").SetAsFloat(1);
    d.FieldByName("LIBERADO_IMPOSTO_CREDITADO").SetAsFloat(0);
}

void TF_Nota_Entrada_Detalhe_Novo::Q_Outra_TributacaoBeforePost(db::Dataset& d) {
    TF_Nota_Entrada_Detalhe_Outra_Tributacao_Novo* dialogo = F_Nota_Entrada_Detalhe_Outra_Tributacao_Novo;
    auto foca = [](ui::Control* c) {
        if (c && c->CanFocus()) c->SetFocus();
    };
    const double tipo = Numero(d.FieldByName("CODIGO_TIPO_IMPOSTO"));
    db::Query permitido("Data_Base");
    permitido.SQL.Add(SqlTiposImpostoPermitidos("COUNT(*) QUANTOS") + " AND T.CODIGO_TIPO_IMPOSTO = :tipo");
    permitido.ParamByName("codigo_pais").SetValue(Q_Outra_Tributacao->ParamByName("codigo_pais").Value);
    permitido.ParamByName("categoria").SetValue(MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").Value());
    permitido.ParamByName("frete").SetAsFloat(Numero(MainTable->FieldByName("EH_FRETE")));
    permitido.ParamByName("tipo").SetAsFloat(tipo);
    permitido.Open();
    if (permitido.FieldByName("QUANTOS").AsInteger() == 0) {
        ui::MessageDlg("Tipo imposto inválido !", ui::MsgDlgType::mtError, ui::mbOK);
        if (dialogo) foca(dialogo->DBEdit4);
        rtl::Abort();
    }
    auto atributos = ConsultaAberta(
        "SELECT /*PRG #1754*/ NVL(RETENCAO_FONTE, 0) RETENCAO_FONTE,\n"
        "       NVL(BASE_CALCULO_CUMULATIVA, 0) BASE_CALCULO_CUMULATIVA\n"
        "  FROM KORVA_FIS.TIPO_IMPOSTO WHERE CODIGO_TIPO_IMPOSTO = :tipo",
        {{"tipo", tipo}});
    if (atributos->FieldByName("RETENCAO_FONTE").AsFloat() == 1) d.FieldByName("DESTACADO").SetAsFloat(0);
    if (dialogo && dialogo->PanelCodigoRetencao->Visible() && d.FieldByName("CODIGO_RETENCAO").IsNull()) {
        ui::MessageDlg("Atenção! É obrigatório informar o Código de Retenção. Por favor verifique.",
                       ui::MsgDlgType::mtWarning, ui::mbOK);
        rtl::Abort();
    }
    if (d.FieldByName("CODIGO_RETENCAO").IsNull()) {
        d.FieldByName("ID_TIPO_RETENCAO_IRRF").Clear();
    } else {
        auto r = ConsultaAberta(
            "SELECT /*PRG #1754*/ R.ID_TIPO_RETENCAO_IRRF FROM KORVA_FIS.TIPO_RETENCAO_IRRF R\n"
            " INNER JOIN KORVA_FIS.TIPO_IMPOSTO_RET_PERMITIDO P ON P.ID_TIPO_RETENCAO_IRRF = R.ID_TIPO_RETENCAO_IRRF\n"
            " WHERE R.CODIGO_RETENCAO = :codigo AND P.CODIGO_TIPO_IMPOSTO = :tipo",
            {{"codigo", Numero(d.FieldByName("CODIGO_RETENCAO"))}, {"tipo", tipo}});
        if (r->IsEmpty()) {
            ui::MessageDlg("Atenção! Este tipo de retenção não é permitido para este imposto! Verifique o cadastro de "
                           "Tipo Imposto!",
                           ui::MsgDlgType::mtWarning, ui::mbOK);
            rtl::Abort();
        }
        d.FieldByName("ID_TIPO_RETENCAO_IRRF").SetValue(r->FieldByName("ID_TIPO_RETENCAO_IRRF").Value());
    }
    if (atributos->FieldByName("BASE_CALCULO_CUMULATIVA").AsFloat() == 0) {
        const double base = rtl::BankersRoundTo(Numero(d.FieldByName("BASE_CALCULO")), -2);
        const double total = rtl::BankersRoundTo(Numero(MainTable->FieldByName("VALOR_TOTAL")), -2);
        if (base > total) {
            ui::MessageDlg("ATENÇÃO: a base de cálculo informada (" + rtl::FormatFloat("#.00########", base) +
                               ") está maior que o total da nota (" + rtl::FormatFloat("#.00########", total) + ")",
                           ui::MsgDlgType::mtWarning, ui::mbOK);
            if (dialogo) foca(dialogo->DBEdit1);
            rtl::Abort();
        }
    }
}

void TF_Nota_Entrada_Detalhe_Novo::Q_Outra_TributacaoAfterPost(db::Dataset&) {
    BloqueiaDataEntrada();
    GeraTributacaoItens(Chave());
}

}  // namespace korva
