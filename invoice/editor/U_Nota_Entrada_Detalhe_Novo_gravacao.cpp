// The invoice editor's save and its divergence evaluation, and the frame of
// every command that writes (save, close, reopen, write-off): one
// transaction per command, committed by the command that started it (inside
// a transaction the host holds, a savepoint, the commit left to the host); a
// command refused or failing half-way rolls back whole and gives the
// editor the header as it was before (the user's pending edits included),
// so nothing is left half-written. Only what the tax authority answered
// (the confirmation event's history row, the queue row of a cancelled key)
// is kept: those are facts of the outside world, and forgetting a sent
// event would have it sent again.
#include <string>
#include <utility>
#include <vector>

#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "invoice/editor/dialogs/U_Consulta_Divergencia_Detalhe_Novo.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "frame/U_Consultas.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo_sql.h"
#include "invoice/U_Nota_Entrada_Situacao.h"
#include "platform/db/database.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

using namespace sql_editor;

// The header row as the command found it: its state and its values.
struct FotoCabecalho {
    db::DataSetState estado = db::dsInactive;
    std::vector<std::pair<std::string, rtl::Variant>> valores;
};

FotoCabecalho Fotografa(db::Query& q) {
    FotoCabecalho f;
    f.estado = q.State();
    if (!q.Active()) return f;
    // Only what the user changed and has not saved yet.
    if (f.estado != db::dsEdit && f.estado != db::dsInsert) return f;
    for (db::Field* c : q.FieldList()) {
        if (c->Calculated() || c->ReadOnly) continue;
        const rtl::Variant v = c->Value(), antes = c->OldValue();
        if (f.estado == db::dsInsert || v.IsNull() != antes.IsNull() || (!v.IsNull() && v.AsString() != antes.AsString()))
            f.valores.emplace_back(c->FieldName(), v);
    }
    return f;
}

// One count of the invoice's unresolved divergences of a type.
int ContaDivergencias(double chave, const char* tipo) {
    return Inteiro(ValorConsulta("SELECT /*PRG #1754*/ COUNT(*) TOTAL FROM KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA"
                 " WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada AND TIPO = :tipo AND SITUACAO <> 'R'",
                 {{"sequencial_nota_entrada", rtl::Variant(chave)}, {"tipo", rtl::Variant(std::string(tipo))}}));
}


}  // namespace

// What the authority said, written at once and again after a rollback.
static std::vector<std::function<void()>> gFatosSefaz;

void TF_Nota_Entrada_Detalhe_Novo::RegistraFatoSefaz(const std::function<void()>& escrita) {
    gFatosSefaz.push_back(escrita);
}

void TF_Nota_Entrada_Detalhe_Novo::ExecutaComando(const std::function<void()>& passos) {
    // A command run by another of the editor's commands is part of that one,
    // which ends it all.
    if (comandos_ > 0) {
        ++comandos_;
        rtl::ScopeExit conta([this] { --comandos_; });
        passos();
        return;
    }
    db::Database& base = db::Database::Get("Data_Base");
    // The transaction a tab's generation opened is the editor's own: a
    // command that succeeds commits the generated rows with its work.
    const bool geracao = transacaoGeracao_ && base.InTransaction();
    const FotoCabecalho foto = MainTable ? Fotografa(*MainTable) : FotoCabecalho{};
    gFatosSefaz.clear();
    ++comandos_;
    rtl::ScopeExit conta([this] { --comandos_; });
    // Inside a transaction the caller holds (the host's), a savepoint: a
    // failure undoes the command's work only and the commit stays the caller's.
    TransacaoPontoSalvo transacao(base, "COMANDO_NOTA_ENTRADA");
    rtl::ScopeFail desfaz([&] {
        transacao.Desfaz();
        for (const auto& fato : gFatosSefaz) fato();
        gFatosSefaz.clear();
        EnviaWebHooks = "N";
        if (!MainTable || !MainTable->Active()) return;
        // The header as it was: the stored row, then the edits not yet saved.
        if (foto.estado == db::dsInsert) {
            MainTable->Cancel();
            MainTable->Append();
        } else {
            ReabreCabecalho();
            if (foto.estado != db::dsEdit || !EditaCabecalho()) return;
        }
        for (const auto& [nome, valor] : foto.valores) {
            db::Field& campo = MainTable->FieldByName(nome);
            const rtl::Variant atual = campo.Value();
            if (atual.IsNull() != valor.IsNull() || (!valor.IsNull() && atual.AsString() != valor.AsString()))
                campo.SetValue(valor);
        }
    });
    passos();
    transacao.Confirma();
    if (geracao) ConfirmaGeracao();
    gFatosSefaz.clear();
}

void TF_Nota_Entrada_Detalhe_Novo::Grava() {
    if (comandos_ == 0) {
        // The transaction a tab's generation opened is the editor's own: the
        // save is a unit inside it, and once it holds, the generated rows are
        // committed with it.
        db::Database& base = db::Database::Get("Data_Base");
        const bool geracao = transacaoGeracao_ && base.InTransaction();
        TF_DetailGrid2::Grava();
        if (geracao) ConfirmaGeracao();
        return;
    }
    // Inside a command: the command's transaction holds the save and the
    // hook; the command commits or rolls back.
    ExecutaOnExit();
    if (Editando()) MainTable->Post();
    MainTable->ApplyUpdates();
    if (OnCommit) OnCommit(0);
    MainTable->CommitUpdates();
}

void TF_Nota_Entrada_Detalhe_Novo::CriaConsultasFechamento() {
    qryConsultaSituacaoChave = CriaConsulta(this, "qryConsultaSituacaoChave");
    qryConsultaSituacaoChave->SQL.Add(
        "SELECT /*PRG #1754*/ ID_MDECONSULTARETORNO, SITUACAO_NFE\n"
        "  FROM KORVA_FIS.MDE_CONSULTARETORNO WHERE CHAVE = :chave");
    Q_PermissaoBaixarDivergencias = CriaConsulta(this, "Q_PermissaoBaixarDivergencias");
    Q_PermissaoBaixarDivergencias->SQL.Add(
        "SELECT /*PRG #1754*/ USUARIO FROM KORVA_MAT.PARAMETRO_MATERIAIS_USUARIO_CP\n"
        " WHERE CODIGO_EMPRESA = :codigo_empresa AND USUARIO = TRIM(UPPER(:usuario))");
}

void TF_Nota_Entrada_Detalhe_Novo::ReabreDivergencias() {
    for (db::Query* q : {Q_Divergencias, Q_DivergenciaCompra, Q_DivergenciaConsole}) ReabreComChave(q);
}

void TF_Nota_Entrada_Detalhe_Novo::Verifica_Divergencia() {
    // 1: the server reads the stored row.
    if (Editando()) {
        Grava();
        EditaCabecalho();
    }
    const double chave = Chave();
    // 2-3
    ValidaNota(chave);
    korva::ExecutaComando("BEGIN\n KORVA.PKG_RPL.ENABLE_REPLICATION_MODE;\n"
            " KORVA_FIN.PKG_TITULO_PAGAR.CONCATENA_ITENS_OBS_TITULO(:SEQUENCIAL_NOTA);\n"
            " KORVA.PKG_RPL.DISABLE_REPLICATION_MODE;\nEND;",
            {{"SEQUENCIAL_NOTA", rtl::Variant(chave)}});
    // 4-5
    const int obrigatorias = ContaDivergencias(chave, "O");
    bool advertencias = ContaDivergencias(chave, "A") > 0;
    if (MainTable->FieldByName("IMPORTADA").AsInteger() == 1) {
        try {
            atualizaDadosCustoMedioUnitario();
        } catch (const std::exception&) {
            // The average cost that failed is a warning of the invoice, not an error of the save.
            advertencias = true;
            encontrouDivergencia = true;
        }
    }
    // 6-7
    if (!EditaCabecalho()) MainTable->Edit();
    struct Resultado {
        const char* situacao;
        const char* descricao;
    };
    const Resultado r = obrigatorias > 0 ? Resultado{"D", "DIVERGÊNCIAS"}
                        : advertencias   ? Resultado{"V", "ADVERTÊNCIAS"}
                                         : Resultado{"F", "FECHADA"};
    MainTable->FieldByName("SITUACAO").SetAsString(r.situacao);
    MainTable->FieldByName("DESCRICAO_SITUACAO").SetAsString(r.descricao);
    const bool pendente = r.situacao[0] != 'F';
    const bool console = Inteiro(ParametroEmpresa("KORVA_MAT.NOTA_ENTRADA_PARAMETROS", "UTILIZA_CONSOLE_DIVERGENCIA")) == 1;
    if (pendente && vImportacaoSilenciosa) encontrouDivergencia = true;
    if (!pendente) {
        ReabreDivergencias();
        EnviaWebHooks = "S";
    }
    // 8
    if (V_Ressarcimento_Automatico != "N") AtualizaValorRessarcimento();
    // 9
    if (pendente) {
        if (!vImportacaoSilenciosa && !console) {
            if (!F_Consulta_Divergencia_Detalhe_Novo)
                F_Consulta_Divergencia_Detalhe_Novo = ui::Create<TF_Consulta_Divergencia_Detalhe_Novo>(ui::Application);
            db::Query* q = F_Consulta_Divergencia_Detalhe_Novo->Q_Compra;
            q->Close();
            q->ParamByName("sequencial_nota_entrada").SetAsFloat(chave);
            q->Open();
            if (!q->IsEmpty()) F_Consulta_Divergencia_Detalhe_Novo->ShowModal();
        }
        ReabreDivergencias();
    }
    // 10
    const bool advertencia = std::string(r.situacao) == "V";
    b_BaixarDivergencias->Enabled = advertencia && !b_ReabrirDivergencias->Enabled();
    BaixarDivergencias1->Enabled = advertencia;
    ReabrirDivergencias1->Enabled = false;
}

void TF_Nota_Entrada_Detalhe_Novo::B_GravaClick(ui::Component* Sender) {
    bool auditoria = false;
    ExecutaComando([&] {
        // 1
        Verifica_Divergencia();
        db::Query& nota = *MainTable;
        const std::string situacao = Situacao();
        // 2
        if (!NotaEncerrada(situacao)) {
            if (!Q_Ordem_Compra_Entregue->Active()) ReabreComChave(Q_Ordem_Compra_Entregue);
            if (grpOrdemCompra->Visible() && panel_Solicitante->Visible() && Q_Ordem_Compra_Entregue->IsEmpty() &&
                nota.FieldByName("CODIGO_FUNCIONARIO").IsNull()) {
                PageControl1->SetActivePageIndex(0);
                if (auto* solicitante = Find<ui::Control>("DBEdit11"); solicitante && solicitante->CanFocus())
                    solicitante->SetFocus();
                ui::MessageDlg("Informe o solicitante da ordem de compra!", ui::MsgDlgType::mtError, ui::mbOK);
                rtl::Abort();
            }
            if (DBEdit1->Enabled() && DBEdit1->CanFocus()) DBEdit1->SetFocus();
            if (nota.FieldByName("DATA_BAIXA_DIVERGENCIA").IsNull() && b_conferir_nota->Enabled())
                b_conferir_nota->Click();
            // The register's current row is the header being edited.
            const double numero = nota.FieldByName("NOTA_ENTRADA").AsFloat();
            if (numero != numero_antigo) {
                Usuario = UsuarioBanco();
                Log_Korva = "(Alteração) Numero Antigo da Nota: " + rtl::FormatFloat("0", numero_antigo) + " - " +
                            "Numero Novo da Nota: " + nota.FieldByName("NOTA_ENTRADA").AsString() + " - Usuário: " +
                            Usuario + " - Data: " + rtl::FormatDateTime("dd/mm/yyyy", DataHoraServidor());
                auditoria = true;
            }
        }
        // 3: the base's save (inside this command) and the editor closes.
        Grava();
    });
    // The audit row tells of a change that was saved, so it is written once
    // the save has committed (its own block commits whatever the session holds).
    if (auditoria) GravaLogAuditoria(Log_Korva, "update", "F_Nota_Entrada_Detalhe");
    numero_antigo = MainTable->FieldByName("NOTA_ENTRADA").AsFloat();
    (void)Sender;
    Close();
}

}  // namespace korva
