// The modality editor's save (the Banrisul PIX checks, the return-mode
// save) and the update of the supplier register from the row: the account,
// or the PIX key of a PIX row, written with an audit row in one transaction.
#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "payables/U_Titulo_Pagar_Gravacao.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

constexpr const char* kOpcaoNaoDisponivel = ".:: Opção Não Disponível ::.";

[[noreturn]] void NaoDisponivel(const std::string& texto) {
    Recusa(texto, ui::MsgDlgType::mtInformation, kOpcaoNaoDisponivel);
}

// What the supplier register holds of the columns, as "column=value; ...".
std::string ValoresFornecedor(double fornecedor, std::initializer_list<const char*> colunas) {
    std::string sql = "SELECT /*PRG #6018*/ ";
    bool primeira = true;
    for (const char* c : colunas) {
        sql += (primeira ? "" : " || '; ' || ") + std::string("'") + c + "=' || " + c;
        primeira = false;
    }
    sql += " FROM korva_mat.fornecedor WHERE codigo_fornecedor = :fornecedor";
    return Texto(ValorConsulta(sql, {{"fornecedor", fornecedor}}));
}

}  // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::B_GravaClick(ui::Component* Sender) {
    db::Query* m = titulo_.Q_Titulo_Modalidade;
    // The key memos are checked by their exits: the one being typed in runs
    // its own first, so every memo shows the key the row will store.
    detalhe::ExecutaSaida(*this, true);
    if (Texto(m->FieldByName("MODALIDADE_PAGAMENTO")) == "45") DBM_chave_pixExit(DBM_chave_pix);
    if (!titulo_.Devolucao()) {
        TF_DetailGrid2::B_GravaClick(Sender);
        return;
    }
    DBM_chave_pixExit(DBM_chave_pix);
    GravaLinhaTitulo(*m, nullptr, [m] {
        if (m->State() == db::dsBrowse && !m->IsEmpty()) m->Edit();
    });
    Close();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::Grava() {
    db::Dataset* m = MainTable;
    detalhe::ExecutaSaida(*this, true);
    if (m->FieldByName("CODIGO_BANCO_MODALIDADE").AsFloat() == 41) {
        const std::string forma = Texto(m->FieldByName("MODALIDADE_PAGAMENTO"));
        if (rgpBanrisulCamaraCompensacao->ItemIndex() == 2 && forma != "45")
            NaoDisponivel("Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\"");
        if (forma == "45") {
            const int tipo = ckb_Banrisul_tipo_chave_pix->ItemIndex();
            if (tipo < 0)
                NaoDisponivel(
                    "Atenção: para Forma de Lançamento = \"Transferências via PIX\" é obrigatório o campo \"Tipo "
                    "PIX\" prenchido! Por favor verifique");
            if (tipo < 4 && rtl::Trim(edt_Banrisul_chave_pix->Text()).empty())
                NaoDisponivel(
                    "Atenção: para Forma de Lançamento = \"Transferências via PIX\" é obrigatório o campo \"CHAVE "
                    "PIX\" prenchido! Por favor verifique");
        }
    }
    detalhe::ExecutaSaida(*this, true);
    GravaLinhaTitulo(*MainTable, OnCommit, [this] { Altera(); });
}

void TF_Titulo_Pagar_Detalhe_Modalidade::B_AtualizaCadFornClick(ui::Component*) {
    if (ui::MessageDlg("Confirma a atualização dos dados referente \r a banco, agência e conta-corrente no cadastro "
                       "do fornecedor?",
                       ui::MsgDlgType::mtInformation, ui::mbYesNo) != ui::mrYes)
        return;
    db::Query* m = titulo_.Q_Titulo_Modalidade;
    const double fornecedor = CodigoFornecedor();
    const int banco = static_cast<int>(m->FieldByName("CODIGO_BANCO_MODALIDADE").AsFloat());
    const std::string forma = Texto(m->FieldByName("MODALIDADE_PAGAMENTO"));
    const bool pix = (banco == 341 || banco == 237 || banco == 41 || banco == 637) && (forma == "45" || forma == "47");
    try {
        // The texts of the row as its edits show them, before they are read.
        detalhe::ExecutaSaida(*this, true);
        if (pix) DBM_chave_pixExit(DBM_chave_pix);
    } catch (const rtl::EAbort&) {
        throw;  // the key check has said why
    } catch (const std::exception& e) {
        ui::MessageDlg("Não foi possível atualizar os dados no cad. do fornecedor! (" + std::string(e.what()) + ")",
                       ui::MsgDlgType::mtWarning, ui::mbOK);
        throw rtl::EAbort();
    }

    try {
        // The supplier's change and its log row go together: alone a
        // transaction, inside the caller's a savepoint.
        TransacaoPontoSalvo transacao(*m->GetDatabase(), "FORNECEDOR_MODALIDADE");
        std::string antes, depois;
        if (pix) {
            antes = ValoresFornecedor(fornecedor, {"tipo_chave", "chave_pix"});
            ExecutaComando(
                "UPDATE /*PRG #6018 */ korva_mat.fornecedor "
                "   SET tipo_chave = :tipo_chave, "
                "       chave_pix  = :chave_pix "
                " WHERE codigo_fornecedor = :fornecedor ",
                {{"tipo_chave", Texto(m->FieldByName("TIPO_CHAVE"))},
                 {"chave_pix", Texto(m->FieldByName("CHAVE_PIX"))},
                 {"fornecedor", fornecedor}});
            depois = ValoresFornecedor(fornecedor, {"tipo_chave", "chave_pix"});
        } else {
            const auto colunas = {"codigo_banco", "codigo_agencia", "digito_agencia", "conta_corrente_fornecedor",
                                  "digito_conta_corrente"};
            antes = ValoresFornecedor(fornecedor, colunas);
            // Agency and account are texts: their leading zeros are part of them.
            ExecutaComando(
                "UPDATE /*PRG #6018 */ korva_mat.fornecedor "
                "   SET codigo_banco = :banco, "
                "       codigo_agencia = :agencia, "
                "       digito_agencia = :digito_agencia, "
                "       conta_corrente_fornecedor = :conta, "
                "       digito_conta_corrente = :digito_conta "
                " WHERE codigo_fornecedor = :fornecedor ",
                {{"banco", m->FieldByName("CODIGO_BANCO_FORNECEDOR").Value()},
                 {"agencia", Texto(m->FieldByName("CODIGO_AGENCIA_FORNECEDOR"))},
                 {"digito_agencia", Texto(m->FieldByName("DIGITO_AGENCIA_FORNECEDOR"))},
                 {"conta", Texto(m->FieldByName("CONTA_CORRENTE_FORNECEDOR"))},
                 {"digito_conta", Texto(m->FieldByName("DIGITO_CONTA_FORNECEDOR"))},
                 {"fornecedor", fornecedor}});
            depois = ValoresFornecedor(fornecedor, colunas);
        }
        ExecutaComando(
            "INSERT /*PRG #6018 */ INTO korva.log_korva (usuario, data, form, action, observacao) "
            "VALUES (USER, SYSDATE, :form, :acao, :observacao)",
            {{"form", "TF_Titulo_Pagar_Detalhe_Modalidade"},
             {"acao", "Atualizar Fornecedor"},
             {"observacao",
              "Fornecedor " + rtl::Variant(fornecedor).AsString() + " - antes: " + antes + " - depois: " + depois}});
        transacao.Confirma();
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        ui::MessageDlg("Erro ao atualizar os dados do fornecedor. (" + std::string(e.what()) + ")",
                       ui::MsgDlgType::mtError, ui::mbOK);
        throw rtl::EAbort();
    }
    ui::MessageDlg("Dados atualizados!", ui::MsgDlgType::mtWarning, ui::mbOK);
}

}  // namespace korva
