// The invoice's financial cost distribution ("Fin&anceiro" tab): rows of
// KORVA_MAT.NOTA_ENTRADA_CUSTO charging the invoice's value to commitments,
// cost objects and ledger accounts. Rows the server derives from the items
// (ORIGEM "A") are neither changed nor deleted here; typed rows ("M") go
// through the row dialog and are written at once. While anything is left to
// distribute the payables below cannot be edited.
#include <algorithm>
#include <string>

#include "frame/U_KORVA.h"
#include "invoice/editor/dialogs/U_Nota_Entrada_Detalhe_Custo_Novo.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

[[noreturn]] void Recusa(const std::string& texto, ui::MsgDlgType tipo, ui::Control* foco = nullptr) {
    ui::MessageDlg(texto, tipo, ui::mbOK);
    if (foco) FocaControle(foco);
    throw rtl::EAbort();
}

// A permission column of the signed-in user's employee row; Null without one.
rtl::Variant PermissaoFuncionario(const std::string& coluna, const char* marca) {
    db::Query q("Data_Base");
    q.SQL.SetText("SELECT " + std::string(marca) + " NVL(F." + coluna + ", 0) VALOR FROM KORVA_RH.FUNCIONARIO F" +
                  " WHERE UPPER(F.USERNAME) = UPPER(:usuario)");
    q.ParamByName("usuario").SetAsString(UsuarioBanco());
    q.Open();
    return q.IsEmpty() ? rtl::Null() : q.FieldByName("VALOR").Value();
}

bool Negada(const rtl::Variant& v) { return !v.IsNullOrEmpty() && v.AsInteger() == 0; }

int Configuracao(const std::string& coluna) {
    const rtl::Variant v = BuscaConfiguracao(coluna);
    return v.IsNullOrEmpty() ? 0 : static_cast<int>(v.AsInteger());
}

// A payable that an approver has approved ("A") or checked ("V"), other than
// a forecast (origin "P").
bool TituloAprovado(db::Dataset& t) {
    const std::string situacao = t.FieldByName("SITUACAO_APROVACAO").AsString();
    return (situacao == "A" || situacao == "V") && t.FieldByName("ORIGEM").AsString() != "P";
}

}  // namespace

void TF_Nota_Entrada_Detalhe_Novo::LigaCustos() {
    Q_DistribuicaoCusto->SQL.SetText(
        "SELECT /*PRG #1754*/ C.*, E.DESCRICAO DESCRICAO_EMPENHO, O.DESCRICAO DESCRICAO_OBJETO_CUSTO,\n"
        "       (SELECT MAX(CC.DESCRICAO) FROM KORVA_FIS.CONTA_CONTABIL CC\n"
        "         WHERE CC.CONTA = C.CODIGO_CONTA_CONTABIL) DESCRICAO_CONTA_CONTABIL,\n"
        "       C.CODIGO_CONTA_CONTABIL CONTA\n"
        "  FROM KORVA_MAT.NOTA_ENTRADA_CUSTO C\n"
        "  LEFT JOIN KORVA_GER.EMPENHO E ON E.CODIGO_EMPENHO = C.CODIGO_EMPENHO\n"
        "  LEFT JOIN KORVA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = C.CODIGO_OBJETO_CUSTO\n"
        " WHERE C.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
        " ORDER BY C.ID_NOTA_ENTRADA_CUSTO");
    Upd_DistribuicaoCusto->InsertSQL.SetText(
        "INSERT INTO KORVA_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPENHO,"
        " CODIGO_OBJETO_CUSTO, CODIGO_CONTA_CONTABIL, VALOR, ORIGEM) VALUES (:ID_NOTA_ENTRADA_CUSTO,"
        " :SEQUENCIAL_NOTA_ENTRADA, :CODIGO_EMPENHO, :CODIGO_OBJETO_CUSTO, :CODIGO_CONTA_CONTABIL, :VALOR, :ORIGEM)");
    Upd_DistribuicaoCusto->ModifySQL.SetText(
        "UPDATE KORVA_MAT.NOTA_ENTRADA_CUSTO SET CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO,"
        " CODIGO_EMPENHO = :CODIGO_EMPENHO, CODIGO_CONTA_CONTABIL = :CODIGO_CONTA_CONTABIL, VALOR = :VALOR"
        " WHERE ID_NOTA_ENTRADA_CUSTO = :OLD_ID_NOTA_ENTRADA_CUSTO");
    Upd_DistribuicaoCusto->DeleteSQL.SetText(
        "DELETE FROM KORVA_MAT.NOTA_ENTRADA_CUSTO WHERE ID_NOTA_ENTRADA_CUSTO = :OLD_ID_NOTA_ENTRADA_CUSTO");
    // The total of a zero-total ICMS-transfer invoice is its credited ICMS.
    Q_Total_Custo->SQL.SetText(
        "SELECT /*PRG #1754*/ D.VALOR_DISTRIBUIDO, D.TOTAL - D.VALOR_DISTRIBUIDO A_DISTRIBUIR\n"
        "  FROM (SELECT (SELECT NVL(SUM(C.VALOR), 0) FROM KORVA_MAT.NOTA_ENTRADA_CUSTO C\n"
        "                 WHERE C.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA) VALOR_DISTRIBUIDO,\n"
        "               CASE WHEN NVL(N.VALOR_TOTAL, 0) = 0 AND NVL(CAT.NOTA_TRANSFERENCIA_ICMS, 0) = 1 THEN\n"
        "                 (SELECT NVL(SUM(T.IMPOSTO_CREDITADO), 0) FROM KORVA_MAT.TRIBUTACAO_ENTRADA T\n"
        "                   WHERE T.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA\n"
        "                     AND T.CODIGO_TIPO_TRIBUTACAO = 1 AND NVL(T.CODIGO_TIPO_IMPOSTO, 0) <> 2\n"
        "                     AND T.IMPOSTO_CREDITADO > 0)\n"
        "               ELSE NVL(N.VALOR_TOTAL, 0) END TOTAL\n"
        "          FROM KORVA_MAT.NOTA_ENTRADA N\n"
        "          LEFT JOIN KORVA_MAT.CATEGORIA_NOTA_ENTRADA CAT\n"
        "            ON CAT.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA\n"
        "         WHERE N.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada) D");
    Q_validaAlteracaoDistribuicao = CriaConsulta(this, "Q_validaAlteracaoDistribuicao");
    Q_validaAlteracaoDistribuicao->SQL.SetText(
        "SELECT /*PRG #1754*/ C.ID_NOTA_ENTRADA_CUSTO FROM KORVA_MAT.NOTA_ENTRADA_CUSTO C\n"
        " WHERE C.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada AND C.CODIGO_EMPENHO = :codigo_empenho\n"
        "   AND EXISTS (SELECT 1 FROM KORVA_MAT.OBJETO_CUSTO_ITEM_ENTRADA O\n"
        "                WHERE O.SEQUENCIAL_NOTA_ENTRADA = C.SEQUENCIAL_NOTA_ENTRADA\n"
        "                  AND O.CODIGO_EMPENHO = C.CODIGO_EMPENHO)");
    // The grid shows the account's number.
    for (ui::Column* c : GrDistribuicao->VisibleColumns())
        if (c->FieldName == "CONTA_CONTABIL") c->FieldName = "CONTA";

    F_Nota_Entrada_Detalhe_Custo_Novo = new TF_Nota_Entrada_Detalhe_Custo_Novo(this);
    korva::F_Nota_Entrada_Detalhe_Custo_Novo = F_Nota_Entrada_Detalhe_Custo_Novo;

    b_add_custo->OnClick = [this](ui::Component* s) { b_AdicionaCustoClick(s); };
    b_modifica_custo->OnClick = [this](ui::Component* s) { b_ModificaCustoClick(s); };
    b_exclui_custo->OnClick = [this](ui::Component* s) { b_ExcluiCustoClick(s); };
    GrDistribuicao->OnDblClick = [this](ui::Component*) { b_modifica_custo->Click(); };
    Q_DistribuicaoCusto->AfterInsert = [this](db::Dataset& d) { Q_DistribuicaoCustoAfterInsert(d); };
    Q_DistribuicaoCusto->BeforePost = [this](db::Dataset& d) { Q_DistribuicaoCustoBeforePost(d); };
    Q_DistribuicaoCusto->AfterScroll = [this](db::Dataset& d) { Q_DistribuicaoCustoAfterScroll(d); };
    Q_DistribuicaoCusto->AfterOpen = [this](db::Dataset& d) {
        if (db::Field* f = d.FindField("VALOR")) f->DisplayFormat = ",0.00";
        // The group takes half the tab, or as much as up to ten rows need.
        GrCusto->Height = TabSheetCusto->Height() / 2;
        if (!d.IsEmpty()) {
            constexpr int titulo = 18, linha = 18, grupo = 18;
            GrCusto->Height = titulo + pnDistribuicaoFinanceiraTopo->Height() + grupo +
                              std::min(d.RecordCount(), 10) * linha - 2;
        }
        // At least 115, and never shorter than its button column, which sits below the
        // panels aligned at the group's top (the table panel, the distributed totals).
        const ui::TRect molduras = GrCusto->ClientInsets();
        int botoes = molduras.Top + molduras.Bottom + b_exclui_custo->Top() + b_exclui_custo->Height() + 6;
        for (int i = 0; i < GrCusto->ControlCount(); ++i)
            if (ui::Control* c = GrCusto->Controls(i); c->Visible() && c->Align() == ui::Align::alTop)
                botoes += c->Height();
        GrCusto->Height = std::max({GrCusto->Height(), 115, botoes});
        Q_DistribuicaoCustoAfterScroll(d);
    };
    Q_Total_Custo->AfterOpen = [this](db::Dataset& d) { Q_Total_CustoAfterOpen(d); };
}

void TF_Nota_Entrada_Detalhe_Novo::b_AdicionaCustoClick(ui::Component*) {
    if (!b_add_custo->Enabled()) return;
    const rtl::Variant dataCusto = BuscaConfiguracao("DATA_SISTEMA_CUSTO_NE");
    db::Field& entrada = MainTable->FieldByName("DATA_ENTRADA");
    if (!dataCusto.IsNullOrEmpty() && !entrada.IsNull() && dataCusto.AsFloat() > entrada.AsFloat())
        Recusa("Data de Entrada menor que a Data do Sistema de Custo!!!", ui::MsgDlgType::mtWarning);
    if (Editando()) {
        TF_DetailGrid2::Grava();
        TF_DetailGrid2::Altera();
    }
    ReabreComChave(Q_Total_Custo);
    if (Q_Total_Custo->FieldByName("A_DISTRIBUIR").AsFloat() == 0 &&
        Q_Total_Custo->FieldByName("VALOR_DISTRIBUIDO").AsFloat() > 0)
        Recusa("Não há mais Saldo a ser Distribuído!!!", ui::MsgDlgType::mtWarning);
    F_Nota_Entrada_Detalhe_Custo_Novo->NovoRegistro(Q_DistribuicaoCusto);
    ReabreComChave(Q_Total_Custo);
}

void TF_Nota_Entrada_Detalhe_Novo::b_ModificaCustoClick(ui::Component*) {
    if (Q_DistribuicaoCusto->IsEmpty()) return;
    Q_validaAlteracaoDistribuicao->Close();
    Q_validaAlteracaoDistribuicao->ParamByName("sequencial_nota_entrada").SetAsFloat(Chave());
    Q_validaAlteracaoDistribuicao->ParamByName("codigo_empenho")
        .SetValue(Q_DistribuicaoCusto->FieldByName("CODIGO_EMPENHO").Value());
    Q_validaAlteracaoDistribuicao->Open();
    if (!Q_validaAlteracaoDistribuicao->IsEmpty())
        Recusa("Não é permitido alterar esta Distribuição Financeira pois ela é proveniente da distribuição do item. "
               "Por favor, altere a distribuição pelo item !",
               ui::MsgDlgType::mtInformation);
    if (Q_DistribuicaoCusto->FieldByName("ORIGEM").AsString() == "A")
        Recusa("Não é permitido alterar esta Distribuição Financeira pois ela é proveniente da distribuição do "
               "item.\rCaso deseje alterá-lo, verifique as configurações de Conta Contábil e Objeto de Custo do "
               "Material!",
               ui::MsgDlgType::mtInformation);
    if (!b_modifica_custo->Enabled()) return;
    vImportacaoSilenciosa = false;
    // Changing takes the change permission (the delete flag is the delete's).
    if (Negada(PermissaoFuncionario("PERMITE_ALTERAR_DISTRIB_FIN", "/*PRG #4050*/")))
        Recusa("Usuário não possui permissão para alterar a Distribuição Financeira !", ui::MsgDlgType::mtInformation);
    if (Configuracao("APROVACAO_PAGAMENTO") == 1 && Q_Titulo_Pagar->Active() && !Q_Titulo_Pagar->IsEmpty()) {
        // Every payable of the invoice counts, wherever the list's cursor is.
        bool aprovado = false;
        {
            const int linha = Q_Titulo_Pagar->RecNo();
            Q_Titulo_Pagar->DisableControls();
            rtl::ScopeExit volta([this, linha] {
                Q_Titulo_Pagar->SetRecNo(linha);
                Q_Titulo_Pagar->EnableControls();
            });
            for (Q_Titulo_Pagar->First(); !Q_Titulo_Pagar->Eof() && !aprovado; Q_Titulo_Pagar->Next())
                aprovado = TituloAprovado(*Q_Titulo_Pagar);
        }
        if (aprovado && Negada(PermissaoFuncionario("ALTERAR_DISTRIBUICAO", "/*PRG #4044*/")))
            Recusa("Usuário não possui permissão para alterar a Distribuição Financeira de Títulos Aprovados ou "
                   "Vistados !",
                   ui::MsgDlgType::mtInformation);
    }
    auto abre = [this] {
        F_Nota_Entrada_Detalhe_Custo_Novo->vchecaFormShow = false;
        F_Nota_Entrada_Detalhe_Custo_Novo->AlteraRegistro(Q_DistribuicaoCusto);
        ReabreComChave(Q_Total_Custo);
    };
    try {
        if (Editando() && Situacao() != "F") {
            TF_DetailGrid2::Grava();
            TF_DetailGrid2::Altera();
        }
        abre();
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ui::MessageDlgCaption("Atenção", e.what(), ui::MsgDlgType::mtWarning, ui::mbOK);
        MainTable->Cancel();
        MainTable->Edit();
        abre();
    }
}

void TF_Nota_Entrada_Detalhe_Novo::b_ExcluiCustoClick(ui::Component*) {
    if (!b_exclui_custo->Enabled() || Q_DistribuicaoCusto->IsEmpty()) return;
    if (Negada(PermissaoFuncionario("PERMITE_EXCLUIR_DISTRIB_FIN", "/*PRG #4050*/")))
        Recusa("Usuário não possui permissão para excluir a Distribuição Financeira !", ui::MsgDlgType::mtInformation);
    if (Configuracao("APROVACAO_PAGAMENTO") == 1 && Q_Titulo_Pagar->Active() && !Q_Titulo_Pagar->IsEmpty() &&
        TituloAprovado(*Q_Titulo_Pagar) && Negada(PermissaoFuncionario("ALTERAR_DISTRIBUICAO", "/*PRG #4044*/")))
        Recusa("Usuário não possui permissão para excluir a Distribuição Financeira de Títulos Aprovados ou Vistados !",
               ui::MsgDlgType::mtInformation);
    F_Nota_Entrada_Detalhe_Custo_Novo->ExcluiRegistro(Q_DistribuicaoCusto);
    ReabreComChave(Q_Total_Custo);
}

void TF_Nota_Entrada_Detalhe_Novo::Q_DistribuicaoCustoAfterInsert(db::Dataset& d) {
    d.FieldByName("ID_NOTA_ENTRADA_CUSTO").SetAsFloat(ProximoSequencial("KORVA_MAT.SQ_NOTA_ENTRADA_CUSTO"));
    d.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(Chave());
    d.FieldByName("ORIGEM").SetAsString("M");
    ReabreComChave(Q_Total_Custo);
    d.FieldByName("VALOR").SetAsFloat(Q_Total_Custo->FieldByName("A_DISTRIBUIR").AsFloat());
}

void TF_Nota_Entrada_Detalhe_Novo::Q_DistribuicaoCustoAfterScroll(db::Dataset& d) {
    if (Situacao() != "F" && MainTable && MainTable->Active()) ReabreComChave(Q_Total_Custo);
    const bool manual = !d.IsEmpty() && d.FieldByName("ORIGEM").AsString() != "A";
    b_exclui_custo->Enabled = manual && PodeAlterar();
    ExcluiCusto1->Enabled = manual && PodeAlterar();
}

void TF_Nota_Entrada_Detalhe_Novo::Q_Total_CustoAfterOpen(db::Dataset& d) {
    for (const char* campo : {"VALOR_DISTRIBUIDO", "A_DISTRIBUIR"})
        if (db::Field* f = d.FindField(campo)) f->DisplayFormat = ",0.00";
    const rtl::Variant dataCusto = BuscaConfiguracao("DATA_SISTEMA_CUSTO_NE");
    if (!MainTable || !MainTable->Active()) return;
    db::Field& entrada = MainTable->FieldByName("DATA_ENTRADA");
    if (dataCusto.IsNullOrEmpty() || entrada.IsNull() || dataCusto.AsFloat() > entrada.AsFloat() || d.IsEmpty()) return;
    const bool semSaldo = d.FieldByName("A_DISTRIBUIR").AsFloat() == 0;
    const bool livre = v_credito_icms_ativo_permanente == 0;
    bool adiciona = false, modifica = false, exclui = false;
    if (!semSaldo) {
        // Something is left to distribute: the payables wait for it.
    } else if (Situacao() != "F" && vObrigatorioTituloPagar != 2) {
        adiciona = modifica = exclui = livre;
    } else {
        modifica = livre;
    }
    GrTitulosPagar->Enabled = true;
    b_add_vencimento->Enabled = adiciona;
    b_modifica_vencimento->Enabled = modifica;
    b_exclui_vencimento->Enabled = exclui;
    AdicionaVencimento1->Enabled = adiciona;
    ModificaVencimento1->Enabled = modifica;
    ExcluiVencimento1->Enabled = exclui;
}

void TF_Nota_Entrada_Detalhe_Novo::Q_DistribuicaoCustoBeforePost(db::Dataset& d) {
    const double empresa = F_Nota_Entrada_Novo->Q_Nota_Entrada->FieldByName("codigo_empresa").AsFloat();
    TF_Nota_Entrada_Detalhe_Custo_Novo& dialogo = *F_Nota_Entrada_Detalhe_Custo_Novo;
    const bool unificado = plano_contas_unificado != 0;
    const std::string empresaOuMatriz =
        "(C.CODIGO_EMPRESA = :codigo_empresa OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM KORVA_FIS.FILIAL F"
        " WHERE F.CODIGO_EMPRESA_FILIAL = :codigo_empresa))";
    auto consulta = [&](db::Query& q, const std::string& sql) {
        q.SQL.SetText(sql);
        for (int i = 0; i < q.Params.Count(); ++i) {
            db::Param& p = q.Params.Items(i);
            if (rtl::SameText(p.Name, "codigo_empresa")) p.SetAsFloat(empresa);
            if (rtl::SameText(p.Name, "codigo_empenho")) p.SetValue(d.FieldByName("CODIGO_EMPENHO").Value());
            if (rtl::SameText(p.Name, "codigo_objeto_custo")) p.SetValue(d.FieldByName("CODIGO_OBJETO_CUSTO").Value());
            if (rtl::SameText(p.Name, "conta")) p.SetValue(d.FieldByName("CONTA").Value());
        }
        q.Open();
    };
    db::Field& empenho = d.FieldByName("CODIGO_EMPENHO");
    // 1: the commitment and cost object are the user's to charge.
    if (!empenho.IsNull() && !d.FieldByName("CODIGO_OBJETO_CUSTO").IsNull()) {
        db::Query q("Data_Base");
        const std::string usuario =
            "   AND EXISTS (SELECT 1 FROM KORVA_GER.OBJETO_CUSTO_FUNCIONARIO OFU\n"
            "                 JOIN KORVA_RH.FUNCIONARIO FU ON FU.CODIGO_FUNCIONARIO = OFU.CODIGO_FUNCIONARIO\n"
            "                WHERE OFU.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO AND UPPER(FU.USERNAME) = "
            "UPPER(USER))\n";
        if (unificado)
            consulta(q, "SELECT /*PRG #1754*/ 1 FROM KORVA_GER.OBJETO_CUSTO O, KORVA_GER.EMPENHO E\n"
                        " WHERE O.CODIGO_OBJETO_CUSTO = :codigo_objeto_custo AND O.ATIVO = 1\n"
                        "   AND E.CODIGO_EMPENHO = :codigo_empenho\n"
                        "   AND EXISTS (SELECT 1 FROM KORVA_FIS.CONTA_CONTABIL C WHERE C.CONTA = E.CODIGO_EMPENHO"
                        " AND " + empresaOuMatriz +
                        " AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CONTA, C.CODIGO_EMPRESA) = 0)\n" +
                        usuario);
        else
            consulta(q, "SELECT /*PRG #1754*/ 1 FROM KORVA_GER.EMPENHO_CONTA EC\n"
                        "  JOIN KORVA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = EC.CODIGO_OBJETO_CUSTO\n"
                        " WHERE EC.CODIGO_EMPRESA = :codigo_empresa AND EC.CODIGO_EMPENHO = :codigo_empenho\n"
                        "   AND EC.CODIGO_OBJETO_CUSTO = :codigo_objeto_custo\n" +
                        usuario);
        if (q.IsEmpty()) {
            if (!unificado)
                Recusa("Objeto Custo e Empenho não cadastrados ou não permitido para o usuário!",
                       ui::MsgDlgType::mtWarning, dialogo.DBEdit2);
            dialogo.verifica_conta_contabil(empenho.AsFloat());
            if (!dialogo.Q_ContaContabil->IsEmpty() &&
                dialogo.Q_ContaContabil->FieldByName("POSSUI_OBJETO_CUSTO").AsInteger() > 1)
                Recusa("Objeto Custo e Conta Contábil não cadastrados ou não permitido para o usuário!",
                       ui::MsgDlgType::mtWarning, dialogo.DBEdit2);
        }
    }
    // 2: only expense and non-operating commitments.
    if (!empenho.IsNull()) {
        db::Query q("Data_Base");
        consulta(q, "SELECT /*PRG #1754*/ 1 FROM KORVA_GER.EMPENHO E\n"
                    "  JOIN KORVA_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO\n"
                    " WHERE E.CODIGO_EMPENHO = :codigo_empenho AND G.TIPO IN ('D', 'I')");
        if (q.IsEmpty())
            Recusa("O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !",
                   ui::MsgDlgType::mtError);
    }
    // 3: a leaf account of the company.
    if (!d.FieldByName("CONTA").IsNull()) {
        db::Query q("Data_Base");
        consulta(q, "SELECT /*PRG #1754*/ C.CONTA, KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CONTA, C.CODIGO_EMPRESA)"
                    " FILHOS FROM KORVA_FIS.CONTA_CONTABIL C WHERE C.CONTA = :conta AND " + empresaOuMatriz);
        if (q.IsEmpty()) Recusa("Conta Contábil inválida !", ui::MsgDlgType::mtError, dialogo.DBEdit3);
        if (q.FieldByName("FILHOS").AsInteger() != 0)
            Recusa("Conta Contábil não é do último nível !", ui::MsgDlgType::mtError, dialogo.DBEdit3);
        d.FieldByName("CODIGO_CONTA_CONTABIL").SetValue(q.FieldByName("CONTA").Value());
    }
    // 4: under the unified chart the account decides the cost object.
    if (dialogo.plano_contas_unificado == 1) {
        dialogo.verifica_conta_contabil(empenho.IsNull() ? 0 : empenho.AsFloat());
        db::Query& conta = *dialogo.Q_ContaContabil;
        const bool achou = !conta.IsEmpty();
        if (achou && conta.FieldByName("POSSUI_OBJETO_CUSTO").AsInteger() >= 1) {
            db::Query q("Data_Base");
            consulta(q, "SELECT /*PRG #1754*/ 1 FROM KORVA_GER.OBJETO_CUSTO O\n"
                        "  JOIN KORVA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO ON CO.CODIGO_OBJETO_CUSTO = "
                        "O.CODIGO_OBJETO_CUSTO\n"
                        " WHERE O.CODIGO_OBJETO_CUSTO = :codigo_objeto_custo AND O.ATIVO = 1\n"
                        "   AND CO.CODIGO_CONTA_CONTABIL = :codigo_empenho");
            if (q.IsEmpty())
                Recusa("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ",
                       ui::MsgDlgType::mtError, dialogo.DBEdit1);
        }
        if ((!achou || conta.FieldByName("POSSUI_CENTRO_CUSTO").AsInteger() == 0) &&
            !d.FieldByName("CODIGO_OBJETO_CUSTO").IsNull())
            Recusa("Objeto de Custo não Permitido! A Conta Contábil " + empenho.AsString() +
                       " não requer Objeto de Custo! Verifique o Cadastro de Plano de Contas !",
                   ui::MsgDlgType::mtError, dialogo.DBEdit1);
        if (!empenho.IsNull()) {
            db::Query q("Data_Base");
            consulta(q, "SELECT /*PRG #1754*/ 1 FROM KORVA_GER.EMPENHO E\n"
                        " WHERE E.CODIGO_EMPENHO = :codigo_empenho AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1\n"
                        "   AND EXISTS (SELECT 1 FROM KORVA_FIS.CONTA_CONTABIL C WHERE C.CONTA = E.CODIGO_EMPENHO AND " +
                        empresaOuMatriz + " AND KORVA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CONTA, C.CODIGO_EMPRESA)"
                        " = 0)");
            if (q.IsEmpty())
                Recusa("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! É "
                       "necessário configurá-la no cadastro de Plano de Contas! ",
                       ui::MsgDlgType::mtError, dialogo.DBEdit2);
        }
    }
}

}  // namespace korva
