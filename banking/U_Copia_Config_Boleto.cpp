// The copy of a bar-code type to another bank: the destination's search
// and check, and the server block that writes the copy.
#include "banking/U_Copia_Config_Boleto.h"

#include <string>

#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "platform/db/database.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"

namespace korva {

TF_Copia_Config_Boleto::TF_Copia_Config_Boleto(ui::Component* owner) : TFilter(owner) {
    Name = "F_Copia_Config_Boleto";
    Caption = "Copiar Configuração do Boleto de um Banco para Outro";
    SetBounds(0, 0, 480, 220);
    Position = ui::FormPosition::poScreenCenter;

    desenho::Rotulo(this, this, "Label1", "Banco Origem", 16, 52);
    lblBancoOrigem = desenho::Rotulo(this, this, "lblBancoOrigem", "", 120, 52);
    lblBancoOrigem->Width = 340;
    desenho::Rotulo(this, this, "Label2", "Tipo CodBar", 16, 80);
    lblTipoCodBar = desenho::Rotulo(this, this, "lblTipoCodBar", "", 120, 80);
    lblTipoCodBar->Width = 340;
    desenho::Rotulo(this, this, "Label3", "Banco Destino", 16, 112);
    edtBanco = new ui::NumericEdit(this);
    edtBanco->Parent = this;
    edtBanco->Name = "edtBanco";
    edtBanco->SetBounds(120, 108, 70, 21);
    edtBanco->DecimalPlaces = 0;
    edtBanco->TabOrder = 0;
    b_banco = desenho::BotaoPesquisa(this, edtBanco, "b_banco");
    lblNomeBanco = desenho::Rotulo(this, this, "lblNomeBanco", "", 222, 112);
    lblNomeBanco->Width = 240;

    Q_ExecCopia = CriaConsulta(this, "Q_ExecCopia");
    Q_ExecCopia->SQL.SetText(
        "DECLARE /*PRG #3564*/\n"
        "  vIdTipo NUMBER;\n"
        "BEGIN\n"
        "  FOR T IN (SELECT DESCRICAO FROM KORVA_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = :id_tipo_codbar_origem) LOOP\n"
        "    SELECT KORVA_FIN.SQ_TIPO_CODBAR.NEXTVAL INTO vIdTipo FROM DUAL;\n"
        "    INSERT INTO KORVA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO)\n"
        "    VALUES (vIdTipo, :Codigo_Banco_Destino, T.DESCRICAO);\n"
        "    FOR C IN (SELECT ORDEM, DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO\n"
        "                FROM KORVA_FIN.CONFIG_BOLETO\n"
        "               WHERE ID_TIPO_CODBAR = :id_tipo_codbar_origem) LOOP\n"
        "      INSERT INTO KORVA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, CODIGO_BANCO, ORDEM,\n"
        "                                           DESCRICAO, NOME_CAMPO, POSICAO, TAMANHO, TIPO)\n"
        "      VALUES (KORVA_FIN.SQ_CONFIG_BOLETO.NEXTVAL, vIdTipo, :Codigo_Banco_Destino, C.ORDEM,\n"
        "              C.DESCRICAO, C.NOME_CAMPO, C.POSICAO, C.TAMANHO, C.TIPO);\n"
        "    END LOOP;\n"
        "  END LOOP;\n"
        "END;");

    b_banco->OnClick = [this](ui::Component* s) { b_bancoClick(s); };
    edtBanco->OnExit = [this](ui::Component* s) { edtBancoExit(s); };
    ActiveControl = edtBanco;
}

void TF_Copia_Config_Boleto::b_bancoClick(ui::Component*) {
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SQL.SetText(
        "SELECT /*PRG #3564*/ NOME \"Nome\", CODIGO_BANCO \"Código\"\n"
        "  FROM KORVA_FIN.BANCO\n"
        " WHERE NOME LIKE :WordSearch\n"
        " ORDER BY NOME");
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const rtl::Variant escolhido = F_PesquisaGlobal->Open();
    if (escolhido.IsNullOrEmpty()) return;
    edtBanco->Value = escolhido.AsFloat();
    edtBancoExit(edtBanco);
}

void TF_Copia_Config_Boleto::edtBancoExit(ui::Component*) {
    const double codigo = edtBanco->Value();
    lblNomeBanco->Caption =
        codigo == 0 ? std::string()
                    : BuscaValorCampo("KORVA_FIN.BANCO", "NOME", "CODIGO_BANCO", "", codigo).AsString();
}

void TF_Copia_Config_Boleto::B_OKClick(ui::Component* Sender) {
    const double destino = edtBanco->Value();
    if (BuscaValorCampo("KORVA_FIN.BANCO", "CODIGO_BANCO", "CODIGO_BANCO", "", destino).IsNull()) {
        ui::MessageDlgCaption(".:: Advertência ::.",
                              "Banco Destino informado (" + edtBanco->Text() + ") não encontrado !\r\n" +
                                  "Informe um Banco válido!",
                              ui::MsgDlgType::mtWarning, ui::mbOK);
        FocaControle(edtBanco);
        return;
    }
    // The copy is one command: it commits what it started; inside a
    // transaction of its caller it is a savepoint, undone alone on a failure,
    // and the caller's transaction stays the caller's.
    try {
        TransacaoPontoSalvo transacao(*Q_ExecCopia->GetDatabase(), "COPIA_TIPO_CODBAR");
        Q_ExecCopia->ParamByName("id_tipo_codbar_origem").Value = idTipoCodBarOrigem;
        Q_ExecCopia->ParamByName("Codigo_Banco_Destino").Value = destino;
        Q_ExecCopia->ExecSQL();
        transacao.Confirma();
    } catch (const std::exception& e) {
        ui::MessageDlg("Problemas ao Copiar Tipo. Processo Cancelado!\r\n\r\n" + std::string(e.what()),
                       ui::MsgDlgType::mtWarning, ui::mbOK);
        TFilter::B_OKClick(Sender);
        return;
    }
    TFilter::B_OKClick(Sender);
    ModalResult = ui::mrOk;
}

}  // namespace korva
