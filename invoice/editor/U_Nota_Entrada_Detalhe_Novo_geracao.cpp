// The invoice editor's tab change: each tab refreshes its lists when it
// opens, and the server generates what the invoice still lacks (tax lines,
// items, the freight invoice's cost distribution), the header stored first
// where the server needs it.
//
// The generation runs in the editor's own transaction instead of committing
// on its own: a block that committed would also commit the header and every
// other change the editor holds at that moment. The editor's save commits
// the generated rows with the rest of the invoice; leaving without saving
// rolls them back with the header, so a cancelled edit leaves the store as
// it was, and the close says what it discards. A second visit finds the rows
// in that transaction and generates nothing. Every command run while it is
// open is a savepoint inside it: a command that fails takes back its own
// work only. The payables commands commit it first: the payables screens
// save for real what they build on the invoice, and a No on leaving must
// not take a saved payable back.
#include <algorithm>
#include <string>
#include <vector>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "invoice/U_Nota_Entrada_Situacao.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

// What a generation call adds to the invoice, as the close names it, and
// the table its rows go to.
struct Gerado {
    const char* nome;
    const char* tabela;
};
Gerado OQueGera(const std::string& chamada) {
    const std::string c = rtl::LowerCase(chamada);
    if (c.find("tributacao") != std::string::npos) return {"as linhas de impostos geradas", "KORVA_MAT.TRIBUTACAO_ENTRADA"};
    if (c.find("custo") != std::string::npos) return {"a distribuição financeira gerada", "KORVA_MAT.NOTA_ENTRADA_CUSTO"};
    return {"os itens gerados", "KORVA_MAT.ITEM_ENTRADA"};
}

int ContaLinhas(const char* tabela, double chave) {
    db::Query q("Data_Base");
    q.SQL.Add(std::string("SELECT COUNT(*) QUANTIDADE FROM ") + tabela + " WHERE SEQUENCIAL_NOTA_ENTRADA = :chave");
    q.ParamByName("chave").SetAsFloat(chave);
    q.Open();
    return q.FieldByName("QUANTIDADE").AsInteger();
}

void Anota(std::vector<std::string>& lista, const std::string& oque) {
    if (std::find(lista.begin(), lista.end(), oque) == lista.end()) lista.push_back(oque);
}

// The changed-data question, and what a No throws away.
std::string PerguntaDescarte(const std::vector<std::string>& gerado) {
    std::string texto = "Dados alterados. Deseja gravar o registro?\r\n\r\n";
    if (gerado.empty()) return texto + "Se não gravar, serão descartadas as alterações desta nota ainda não gravadas.";
    texto += "Se não gravar, serão descartados: ";
    for (size_t i = 0; i < gerado.size(); ++i) texto += (i ? ", " : "") + gerado[i];
    return texto + " e as demais alterações desta nota ainda não gravadas.";
}

}  // namespace

void TF_Nota_Entrada_Detalhe_Novo::GravaCabecalhoParaGeracao() {
    if (!EditaCabecalho()) return;
    // A header stored as it already was discards nothing when the clerk
    // leaves: only a changed one is named by the close's question.
    const bool alterado = MainTable->UpdatesPending() || RegistroAlterado(MainTable);
    db::Database* base = MainTable->GetDatabase();
    if (base && !base->InTransaction()) {
        base->StartTransaction();
        transacaoGeracao_ = true;
        geradoSemGravar_.clear();
    }
    // A refused or failed save leaves the header in edit, and nothing of it
    // in the transaction.
    rtl::ScopeFail voltaEdicao([this] {
        if (MainTable->State() == db::dsBrowse) MainTable->Edit();
    });
    TransacaoPontoSalvo unidade(*base, "CABECALHO_GERACAO");
    MainTable->Post();
    MainTable->ApplyUpdates();
    unidade.Confirma();
    MainTable->CommitUpdates();
    MainTable->Edit();
    if (transacaoGeracao_ && alterado) Anota(geradoSemGravar_, "o cabeçalho da nota gravado para a geração");
}

void TF_Nota_Entrada_Detalhe_Novo::ExecutaGeracao(const std::string& chamada,
                                                  const std::vector<std::pair<std::string, rtl::Variant>>& parametros) {
    db::Database* base = MainTable->GetDatabase();
    if (base && !base->InTransaction()) {
        base->StartTransaction();
        transacaoGeracao_ = true;
        geradoSemGravar_.clear();
    }
    // Only rows the call added are named: rows the invoice already had
    // (a distribution typed and saved earlier) are not discarded by a No.
    const Gerado gerado = OQueGera(chamada);
    const int antes = ContaLinhas(gerado.tabela, Chave());
    db::Query bloco("Data_Base");
    bloco.SQL.Add("BEGIN");
    bloco.SQL.Add(chamada);
    bloco.SQL.Add("END;");
    bloco.ParamByName("sequencial_nota").SetAsFloat(Chave());
    for (const auto& [nome, valor] : parametros) bloco.ParamByName(nome).Value = valor;
    bloco.ExecSQL();
    if (transacaoGeracao_ && ContaLinhas(gerado.tabela, Chave()) > antes) Anota(geradoSemGravar_, gerado.nome);
}

void TF_Nota_Entrada_Detalhe_Novo::ConfirmaGeracao() {
    db::Database* base = MainTable ? MainTable->GetDatabase() : nullptr;
    if (transacaoGeracao_ && base && base->InTransaction()) base->Commit();
    transacaoGeracao_ = false;
    geradoSemGravar_.clear();
}

void TF_Nota_Entrada_Detalhe_Novo::FechaComGeracao(ui::Component* Sender, ui::CloseAction& Action) {
    db::Database* base = MainTable ? MainTable->GetDatabase() : nullptr;
    // Only what the visit wrote (a changed header, generated rows) makes the
    // close ask; a tab only looked at leaves the base's rule to decide.
    const bool pendente = transacaoGeracao_ && base && base->InTransaction() && !geradoSemGravar_.empty();
    if (!pendente || NO_Update) {
        TF_DetailGrid2::FormClose(Sender, Action);
        if (Action == ui::CloseAction::caNone || !transacaoGeracao_) return;
    } else {
        // The generated rows are changes of the invoice too, kept only by a
        // save: one question, which says what leaving without saving discards.
        detalhe::EscreveDigitado(*this);
        switch (ui::MessageDlg(PerguntaDescarte(geradoSemGravar_), ui::MsgDlgType::mtConfirmation,
                               ui::mbYesNoCancel)) {
            case ui::mrYes: detalhe::GravaAoFechar(*this, Action, [this] { Grava(); }); break;
            case ui::mrNo:
                if (MainTable->CachedUpdates) Cancela();
                break;
            default:
                Action = ui::CloseAction::caNone;
                return;
        }
    }
    // The save committed the generation with the invoice.
    const bool aberta = transacaoGeracao_ && base && base->InTransaction();
    transacaoGeracao_ = false;
    geradoSemGravar_.clear();
    if (aberta) base->Rollback();
}

void TF_Nota_Entrada_Detalhe_Novo::PageControl1Change(ui::Component* Sender) {
    ui::TabSheet* aba = PageControl1->ActivePage();
    const std::string situacao = Situacao();
    auto temTributacao = [this] {
        auto q = ConsultaAberta(
            "SELECT /*PRG #1754*/ COUNT(*) QUANTIDADE FROM KORVA_MAT.TRIBUTACAO_ENTRADA\n"
            " WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada",
            {{"sequencial_nota_entrada", Chave()}});
        return q->FieldByName("QUANTIDADE").AsInteger() > 0;
    };

    // 1
    ReabreComChave(Q_VerificaNotasReferenciadas);
    ReabreComChave(Q_ExigeGTA);
    tbsGTA->TabVisible = !Q_ExigeGTA->IsEmpty();

    // 2: the tax lines, generated once
    if (aba == TabSheetImpostos && GrImpostos->Visible()) {
        if (!temTributacao())
            ExecutaGeracao(" korva_mat.pkg_tributacao_entrada.gera_tributacao_item(:sequencial_nota);");
        auto naturezas = ConsultaAberta(
            "SELECT /*PRG #1754*/ DISTINCT codigo_natureza_operacao FROM KORVA_MAT.tributacao_entrada\n"
            "WHERE (sequencial_nota_entrada = :nota)",
            {{"nota", Chave()}});
        std::vector<std::string> lista;
        for (; !naturezas->Eof(); naturezas->Next())
            lista.push_back(naturezas->FieldByName("codigo_natureza_operacao").AsString());
        Edit1->Items = lista;
        Edit1->Text = lista.empty() ? std::string() : lista.front();
        if (lista.empty()) Label32->Caption = std::string();
        AtualizaGradesTributacao(Sender);
    }

    // 3: the items, generated from the stored header
    if (aba == TabSheetItens) {
        auto reabreItens = [this] {
            vSelecao = true;
            rtl::ScopeExit fim([this] { vSelecao = false; });
            ReabreComChave(Q_Item_Entrada);
        };
        reabreItens();
        if (Q_Item_Entrada->IsEmpty() && GERAR_ITEM_ENTRADA == 1) {
            if (situacao != "F") GravaCabecalhoParaGeracao();
            ExecutaGeracao(" korva_mat.pkg_item_entrada.gera_item_entrada(:sequencial_nota);");
            reabreItens();
        }
        cbCampoPesquisaItens->ItemIndex = 0;
        edtPesquisaItens->Text = std::string();
        if (TabSheetItens->Enabled() && edtPesquisaItens->CanFocus()) FocaControle(edtPesquisaItens);
    }

    // 4: the identifying fields lock once items or payables exist
    habilitaDesabilitaCampos();

    // 6
    if (aba == TabSheetConferencia) {
        for (db::Query* q : {Q_Divergencias, Q_DivergenciaCompra, Q_DivergenciaConsole}) ReabreComChave(q);
        TabSheetConferenciaShow(TabSheetConferencia);
        pgcConferenciaChange(pgcConferencia);
    }

    // 7
    if (aba == TabSheetEquipamento) ReabreComChave(Q_HistoricoEquip);

    // 8: the financial tab, with the freight invoice's distribution
    if (aba == TabSheetCusto) {
        if (situacao != "F") GravaCabecalhoParaGeracao();
        const rtl::Variant inicio = BuscaConfiguracao("Data_Sistema_Custo_NE");
        const db::Field& entrada = MainTable->FieldByName("DATA_ENTRADA");
        const bool custo =
            !inicio.IsNullOrEmpty() && !entrada.IsNull() && rtl::DateOf(inicio.AsDateTime()) <= entrada.AsDateTime();
        GrCusto->Visible = custo;
        if (custo) ExecutaGeracao(" korva_mat.pkg_nota_entrada_custo.Gera_Custo_Nota_Frete(:sequencial_nota);");
        ReabreComChave(Q_DistribuicaoCusto);
        ReabreComChave(Q_Total_Custo);
        if (tbsTitulosCompensados->TabVisible()) ReabreComChave(Q_Titulo_Compensacao);
    }

    // 9: deleting tax lines; a category without items gets them from its tax lines
    const bool linhasImposto = Q_Grid_Tributacao->Active() && !Q_Grid_Tributacao->IsEmpty();
    if (TabSheetItens->TabVisible()) {
        if (linhasImposto) {
            const bool automatica = Q_Grid_Tributacao->FieldByName("ORIGEM").AsString() == "A";
            b_exclui_tributacao->Enabled = !automatica;
            ExcluiTributacao1->Enabled = !automatica;
        }
    } else if (linhasImposto) {
        b_exclui_tributacao->Enabled = true;
        ExcluiTributacao1->Enabled = true;
        ExecutaGeracao(" korva_mat.pkg_item_entrada.gera_item_entrada(:sequencial_nota);");
    } else {
        for (ui::Control* b : std::initializer_list<ui::Control*>{b_adiciona_tributacao, b_exclui_tributacao}) b->Enabled = true;
        AdicionaTributacao1->Enabled = true;
        ExcluiTributacao1->Enabled = true;
    }

    // 10: a new invoice's entry date is fixed once it has payables
    if (auxT == 0) {
        if (!Q_Titulo_Pagar->Active()) ReabreComChave(Q_Titulo_Pagar);
        const bool titulos = !Q_Titulo_Pagar->IsEmpty();
        DBDateEdit1->Enabled = !titulos;
        DBDateEdit1->ReadOnly = titulos;
    }

    // 11
    if (aba == TabSheetImpostos) {
        const rtl::Variant pais = Q_Outra_Tributacao->ParamByName("codigo_pais").Value;
        Q_Outra_Tributacao->Close();
        Q_Outra_Tributacao->ParamByName("sequencial_nota_entrada").SetAsFloat(Chave());
        Q_Outra_Tributacao->ParamByName("codigo_pais").SetValue(pais);
        Q_Outra_Tributacao->ParamByName("frete").SetAsFloat(MainTable->FieldByName("EH_FRETE").AsFloat());
        Q_Outra_Tributacao->Open();
    }

    // 12
    ativaDesativaTela(!NotaTravada(situacao));
    pnBotoesTributacao->Visible = false;

    // 13
    if (aba == TabSheetCusto) {
        ReabreComChave(Q_Titulo_Pagar);
        controlaBotoesTitulosPagar();
    }

    // 14: related documents fix their kind once they exist
    if (aba == tsDocumentosRelacionados) {
        if (!Q_Parametros->Active()) Q_Parametros->Open();
        if (!q_DocumentosRelacionados->Active()) ReabreComChave(q_DocumentosRelacionados);
        if (!q_DocumentosRelacionados->IsEmpty()) {
            dbcomboTipo->Enabled = false;
            checkRateioManual->Enabled = false;
        }
        const std::string tipo = MainTable->FieldByName("TIPO_DOCUMENTOS_RELACIONADOS").AsString();
        for (int i = 0; i < GrDocumentosRelacionados->ColumnCount(); ++i) {
            ui::Column* c = GrDocumentosRelacionados->Columns(i);
            if (c->FieldName == "DATA_EMISSAO") c->Visible = tipo == "CT";
            if (c->FieldName == "DATA_ENTRADA") c->Visible = tipo != "CT";
        }
        ColunaValorFrete();
    }

    // 15: attachments of the payables are changed where they belong
    if (aba == tabAnexos && !NotaTravada(situacao)) {
        const bool propria = Q_NotaEntradaAnexos->Active() && !Q_NotaEntradaAnexos->IsEmpty() &&
                             Q_NotaEntradaAnexos->FieldByName("TIPO").AsString() == "N";
        B_ModificaAnexos->Enabled = propria && PodeAlterar();
        B_ExcluiAnexos->Enabled = propria && PodeAlterar();
    }

    // 16
    verificaWorkflow();
}

}  // namespace korva
