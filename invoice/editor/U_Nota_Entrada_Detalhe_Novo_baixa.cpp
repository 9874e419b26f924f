// Writing an invoice's divergences off (closing it with a justification,
// its open warnings resolved with the write-off's user and date) and
// handing its divergences over to the purchasing analysts (situation "O")
// or taking them back. The write-off is one command of the editor
// (ExecutaComando): cancelled or refused, it writes nothing.
#include <memory>
#include <string>

#include "frame/U_KORVA.h"
#include "frame/forms/U_Login_Confirmacao.h"
#include "invoice/register/U_Consulta_Divergencia_Baixar.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "frame/U_Consultas.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo_sql.h"
#include "invoice/U_Nota_Entrada_Situacao.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

using namespace sql_editor;

// Runs the server's validation of the invoice and counts what is still
// blocking (unresolved 'O' rows).
int ValidaEContaObrigatorias(double chave) {
    ValidaNota(chave);
    return Inteiro(ValorConsulta("SELECT COUNT(*) TOTAL FROM KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA"
                 " WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada AND TIPO = 'O' AND SITUACAO <> 'R'",
                 {{"sequencial_nota_entrada", rtl::Variant(chave)}}));
}

void AtualizaAnalise(const char* sql, double chave) { korva::ExecutaComando(sql, {{"id_nota_entrada", rtl::Variant(chave)}}); }

// The justification dialog, made when first asked for.
TF_Consulta_Divergencia_Baixar& DialogoJustificativa() {
    if (!F_Consulta_Divergencia_Baixar)
        F_Consulta_Divergencia_Baixar = ui::Create<TF_Consulta_Divergencia_Baixar>(ui::Application);
    F_Consulta_Divergencia_Baixar->Memo1->Text = "";
    return *F_Consulta_Divergencia_Baixar;
}

}  // namespace

void TF_Nota_Entrada_Detalhe_Novo::verificaAdvertenciaObrigatoria() {
    if (ValidaEContaObrigatorias(Chave()) == 0) return;
    ui::MessageDlg("É necessário resolver todas as divergências do tipo \"Obrigatório!\"",
                   ui::MsgDlgType::mtInformation, ui::mbOK);
    rtl::Abort();
}

void TF_Nota_Entrada_Detalhe_Novo::b_baixarClick(ui::Component*) {
    ExecutaComando([this] {
        const double chave = Chave();
        // 1-2
        EnviaWebHooks = "N";
        {
            const int recepcao = Inteiro(ValorConsulta("SELECT /*PRG #1754*/ COUNT(*) QUANTIDADE FROM KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA"
                                       " WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada"
                                       "   AND TIPO_DIVERGENCIA = 'RF'",
                                       {{"sequencial_nota_entrada", rtl::Variant(chave)}}));
            if (recepcao > 0 && Inteiro(BuscaConfiguracao("VERSAO_CONTROLE_ESTOQUE")) == 2) {
                ui::MessageDlg("Não é possível baixar divergências do tipo Recepção Física.",
                               ui::MsgDlgType::mtWarning, ui::mbOK);
                rtl::Abort();
            }
        }
        // 3
        if (Inteiro(ParametroEmpresa("KORVA_MAT.PARAMETRO_MATERIAIS", "PERMITE_BAIXAR_DIVERGENCIA_NE")) == 1) {
            auto* login = ui::Create<TF_Login_Confirmacao>(ui::Application);
            rtl::ScopeExit libera([login] { login->Free(); });
            bool permitido = false;
            try {
                login->ShowModal();
                if (!login->conectou) rtl::Abort();
                Q_PermissaoBaixarDivergencias->Close();
                Q_PermissaoBaixarDivergencias->ParamByName("codigo_empresa")
                    .SetValue(MainTable->FieldByName("CODIGO_EMPRESA").Value());
                Q_PermissaoBaixarDivergencias->ParamByName("usuario").SetAsString(login->Usuario->Text());
                Q_PermissaoBaixarDivergencias->Open();
                permitido = !Q_PermissaoBaixarDivergencias->IsEmpty();
            } catch (const std::exception&) {
                // The re-login's own failures end the write-off without a word more.
                rtl::Abort();
            }
            if (!permitido) {
                ui::MessageDlg("ATENÇÃO! Usuário sem permissão para Baixar Divergência!\rVerifique em Parâmetros de "
                               "Materiais, aba Compras, sub-aba Usuários!",
                               ui::MsgDlgType::mtWarning, ui::mbOK);
                rtl::Abort();
            }
        }
        // 4
        if (Inteiro(ParametroEmpresa("KORVA_MAT.NOTA_ENTRADA_PARAMETROS", "FORMA_BAIXAR_DIVERGENCIA")) != 0) {
            verificaAdvertencia();
            verificaWorkflow();
            return;
        }
        // 5
        verificaAdvertenciaObrigatoria();
        TF_Consulta_Divergencia_Baixar& dialogo = DialogoJustificativa();
        if (dialogo.ShowModal() == ui::mrOk) {
            auto agora = ConsultaAberta(
                "SELECT USER USUARIO, SYSDATE DATA FROM DUAL");
            EditaCabecalho();
            db::Query& nota = *MainTable;
            nota.FieldByName("USUARIO_BAIXA_DIVERGENCIA").SetValue(agora->FieldByName("USUARIO").Value());
            nota.FieldByName("DATA_BAIXA_DIVERGENCIA").SetValue(agora->FieldByName("DATA").Value());
            nota.FieldByName("JUSTIFICATIVA_BAIXA_DIVERGEN").SetAsString(dialogo.Memo1->Text());
            nota.FieldByName("DESCRICAO_SITUACAO").SetAsString("FECHADA");
            nota.FieldByName("SITUACAO").SetAsString("F");
            // The warnings justified here, written off on their rows too, in
            // the command's transaction with the header.
            BaixaAdvertencias(chave, agora->FieldByName("USUARIO").Value(), agora->FieldByName("DATA").Value());
            EnviaWebHooks = "S";
            Tipo_Operacao = "I";
            if (V_Ressarcimento_Automatico != "N") AtualizaValorRessarcimento();
            if (Editando()) {
                Grava();
                EditaCabecalho();
            }
        }
    });
    // 6
    const std::string situacao = Situacao();
    ativaDesativaTela(!NotaEncerrada(situacao));
}

void TF_Nota_Entrada_Detalhe_Novo::b_EnviarAnaliseClick(ui::Component*) {
    const double chave = Chave();
    const std::string caption = b_EnviarAnalise->Caption();
    if (caption == "Enviar para Análise") {
        if (ui::MessageDlg("Confirma o envio das divergências da Nota Fiscal de Entrada para Análise?",
                           ui::MsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
            rtl::Abort();
        AtualizaAnalise("update KORVA_MAT.NOTA_ENTRADA set SITUACAO_ANTERIOR = SITUACAO, SITUACAO = 'O' "
                        "where sequencial_nota_entrada = :id_nota_entrada",
                        chave);
        b_EnviarAnalise->Caption = "Desfazer Envio";
        ReabreCabecalho();
        HabilitaTelaAnalise(false);
        ativaDesativaTela(false);
    } else if (caption == "Desfazer Envio") {
        if (ui::MessageDlg("Deseja \"desfazer\" o envio das divergências da Nota Fiscal de Entrada para Análise?",
                           ui::MsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
            rtl::Abort();
        if (Inteiro(ValorConsulta("SELECT COUNT(*) QUANTIDADE FROM KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA"
                  " WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada AND NVL(SITUACAO, ' ') <> 'P'",
                  {{"sequencial_nota_entrada", rtl::Variant(chave)}})) > 0) {
            ui::MessageDlg("É necessário desfazer a Resolução no Console de Divergências Compras Suprimentos antes de "
                           "Desfazer o Envio!",
                           ui::MsgDlgType::mtError, ui::mbOK);
            rtl::Abort();
        }
        AtualizaAnalise("update KORVA_MAT.NOTA_ENTRADA set SITUACAO = SITUACAO_ANTERIOR, SITUACAO_ANTERIOR = '' "
                        "where sequencial_nota_entrada = :id_nota_entrada",
                        chave);
        b_EnviarAnalise->Caption = "Enviar para Análise";
        ReabreCabecalho();
        HabilitaTelaAnalise(true);
        ativaDesativaTela(true);
    }
    b_conferir_nota->Caption = "&Fechar Nota";
    FecharNota1->Caption = "Fechar Nota";
}

}  // namespace korva
