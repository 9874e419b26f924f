// The header life cycle of the register: "&Novo", "&Altera" (also the
// grid's double-click) and "&Exclui", the defaults of a new header, and what
// the header dataset does after a save and before a delete. The invoice
// editor edits the register's current row in place.
#include <set>
#include <string>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/C_DetailGrid2.h"
#include "frame/forms/U_Campos.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "invoice/register/U_Nota_Entrada_Novo_editor.h"
#include "platform/db/database.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

bool Vazio(const db::Field& campo) { return campo.IsNull() || rtl::Trim(campo.AsString()).empty(); }

}  // namespace

void TF_Nota_Entrada_Novo::LigaCicloCabecalho() {
    Q_Nota_Entrada->AfterInsert = [this](db::Dataset& d) { Q_Nota_EntradaAfterInsert(d); };
    Q_Nota_Entrada->BeforePost = [this](db::Dataset& d) { ValidaCabecalhoAntesDeGravar(*this, d); };
    Q_Nota_Entrada->AfterPost = [this](db::Dataset& d) { Q_Nota_EntradaAfterPost(d); };
    Q_Nota_Entrada->BeforeDelete = [this](db::Dataset& d) { Q_Nota_EntradaBeforeDelete(d); };
}

void TF_Nota_Entrada_Novo::B_NovoClick(ui::Component*) {
    // An invoice always belongs to one chosen company.
    if (RecusaTodasEmpresas()) return;
    if (EditorDoRegistro* editor = EditorAberto()) editor->NovaNota(MainTable);
}

void TF_Nota_Entrada_Novo::B_AlteraClick(ui::Component*) {
    EditorDoRegistro* editor = EditorAberto();
    if (!editor || !Q_Nota_Entrada->Active() || Q_Nota_Entrada->IsEmpty()) return;
    editor->AlteraNota(MainTable);
}

void TF_Nota_Entrada_Novo::B_ExcluiClick(ui::Component*) {
    EditorDoRegistro* editor = EditorAberto();
    if (!editor || !Q_Nota_Entrada->Active() || Q_Nota_Entrada->IsEmpty()) return;
    try {
        // Asks, deletes in a transaction of its own with the editor's commit
        // hook, and puts the cached row back on a refusal.
        editor->ExcluiNota(MainTable);
    } catch (const rtl::EAbort&) {
        // A check that stopped the delete has shown its own message.
    } catch (const std::exception& e) {
        if (std::string(e.what()).find("MAT1923_0003") != std::string::npos) {
            ui::MessageDlg("Nota Possui Documentos Relacionados. Por favor, verifique! ", ui::MsgDlgType::mtError,
                           ui::mbOK);
            return;
        }
        // Any other failure reaches the error form: the row stays listed and
        // the user must learn why.
        throw;
    }
}

void TF_Nota_Entrada_Novo::Q_Nota_EntradaAfterInsert(db::Dataset& DataSet) {
    // A header without its key or key code must not stay half made.
    rtl::ScopeFail cancela([&DataSet] { DataSet.Cancel(); });
    DataSet.FieldByName("TIPO_FRETE").SetAsString("C");
    for (const char* campo : {"TOTAL_PRODUTOS", "VALOR_SERVICO", "VALOR_TOTAL"})
        DataSet.FieldByName(campo).SetAsFloat(0);
    {
        auto sequencia = ConsultaAberta(
            "SELECT KORVA_MAT.SQ_NOTA_ENTRADA.NEXTVAL SEQUENCIAL FROM DUAL ");
        DataSet.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(sequencia->FieldByName("SEQUENCIAL").AsFloat());
    }
    const double combo = CodigoEmpresaCombo();
    rtl::Variant empresa = combo != 0 ? rtl::Variant(combo) : EmpresaAtual();
    DataSet.FieldByName("CODIGO_EMPRESA").SetValue(empresa);
    {
        auto dados = ConsultaAberta(
            "SELECT E.RAZAO_SOCIAL, E.UF, P.CODIGO_PAIS FROM KORVA_FIS.EMPRESA E, KORVA_FIS.PAIS P\n"
            " WHERE E.ID_PAIS = P.ID_PAIS AND E.CODIGO_EMPRESA = :CODIGO_EMPRESA",
            {{"CODIGO_EMPRESA", empresa.IsNull() ? 0 : empresa.AsFloat()}});
        DataSet.FieldByName("RAZAO_SOCIAL_EMPRESA").SetValue(dados->FieldByName("RAZAO_SOCIAL").Value());
        DataSet.FieldByName("UF_EMPRESA").SetValue(dados->FieldByName("UF").Value());
        DataSet.FieldByName("CODIGO_PAIS").SetValue(dados->FieldByName("CODIGO_PAIS").Value());
        if (!dados->IsEmpty() && dados->FieldByName("CODIGO_PAIS").AsInteger() == 598)
            DataSet.FieldByName("SERIE").SetAsString("A");
    }
    DataSet.FieldByName("CONFERIDA").SetAsString("N");
    DataSet.FieldByName("DATA_ENTRADA").SetAsDateTime(rtl::DateOf(DataHoraServidor()));
    DataSet.FieldByName("SENHA").SetAsFloat(ProximoSequencial("Korva_Mat.SQ_Senha_Nota"));
    for (const char* campo :
         {"SUBSTITUICAO_ICMS", "FRETE", "DESCONTOS", "DESPESAS_ACESSORIAS", "VALOR_IPI", "VALOR_SERVICO"})
        DataSet.FieldByName(campo).SetAsFloat(0);
    DataSet.FieldByName("SITUACAO").SetAsString("A");
    DataSet.FieldByName("DESCRICAO_SITUACAO").SetAsString("ABERTA");
    DataSet.FieldByName("ORIGEM").SetAsString("M");
    DataSet.FieldByName("TRANSFERENCIA").SetAsFloat(0);
    DataSet.FieldByName("CODIGO_INDICE").SetAsFloat(1);
    DataSet.FieldByName("IMPORTADA").SetAsFloat(0);
    DataSet.FieldByName("TIPO_DOCUMENTOS_RELACIONADOS").SetAsString("NE");
    for (const char* campo :
         {"RATEIO_MANUAL", "VOUCHER", "VOUCHER_UTILIZADO", "VALOR_RESSARCIMENTO", "VALOR_FCP_ST"})
        DataSet.FieldByName(campo).SetAsFloat(0);
    // A new invoice always starts in supplier mode.
    if (EditorDoRegistro* editor = EditorAberto()) editor->HabilitaFornecedorOuCliente(0);
}

void TF_Nota_Entrada_Novo::Q_Nota_EntradaAfterPost(db::Dataset& DataSet) {
    // The category and company of a saved invoice cannot change.
    if (EditorDoRegistro* editor = EditorAberto())
        editor->FixaCategoriaEmpresa(!DataSet.FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").IsNull(),
                                     !DataSet.FieldByName("CODIGO_EMPRESA").IsNull());
    // A closed invoice of a return bulletin closes the bulletin, unless the
    // category prints its own invoice.
    if (DataSet.FieldByName("DESCRICAO_SITUACAO").AsString() == "FECHADA" &&
        DataSet.FieldByName("IMPRIME_NOTA").AsInteger() == 0 &&
        !DataSet.FieldByName("ID_BOLETIM_OCORRENCIA_DEV").IsNull()) {
        ExecutaComando(
            "UPDATE /*PRG #1753*/ korva_ven.boletim_ocorrencia_dev\n"
            "SET situacao = 'I'\n"
            "WHERE id_boletim_ocorrencia_dev = :id_boletim_ocorrencia_dev",
            {{"id_boletim_ocorrencia_dev", rtl::Variant(DataSet.FieldByName("ID_BOLETIM_OCORRENCIA_DEV").AsFloat())}});
    }
    // Complement invoices keep the occurrences of the divergence console.
    const bool console = Q_NotaEntradaParametro->Active() && !Q_NotaEntradaParametro->IsEmpty() &&
                         Q_NotaEntradaParametro->FieldByName("utiliza_console_divergencia").AsInteger() == 1;
    if (console && (Vazio(DataSet.FieldByName("NOTA_COMPLEMENTO")) || Vazio(DataSet.FieldByName("SERIE_COMPLEMENTO")))) {
        ExecutaComando(
            " begin    \n"
            "    korva_mat.pkg_nota_entrada.desvincular_ocorrencia(:p_sequencial_nota_entrada); \n"
            " end;    ",
            {{"p_sequencial_nota_entrada", rtl::Variant(DataSet.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsFloat())}});
    }
}

void TF_Nota_Entrada_Novo::Q_Nota_EntradaBeforeDelete(db::Dataset& DataSet) {
    auto ordens = ConsultaAberta(
        "SELECT * \n"
        "  FROM korva_mat.ordem_compra_entregue \n"
        " WHERE sequencial_nota_entrada = :p_sequencial_nota_entrada ",
        {{"p_sequencial_nota_entrada", DataSet.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsFloat()}});
    if (ordens->IsEmpty()) return;
    ui::MessageDlg(
        "NÃO FOI POSSÍVEL EXCLUIR A NOTA PORQUE POSSUI ORDEM DE COMPRA. EXCLUA A ORDEM DE COMPRA ANTES DE EXCLUIR A"
        " NOTA",
        ui::MsgDlgType::mtError, ui::mbOK);
    rtl::Abort();
}

void TF_Nota_Entrada_Novo::VerificaNotaCancelada(const std::string& Situacao, std::string& Mensagem) {
    Mensagem = rtl::UpperCase(Situacao) == "CANCELADA" ? "Operação não permitida, a Nota está Cancelada." : "";
}

// ---------------------------------------------------------------- origin of a complement chain

TRetornoNFOrigem TF_Nota_Entrada_Novo::BuscaNFOrigem(TRetornoNFOrigem origem) {
    // Stored data may link invoices in a circle; the walk remembers every
    // invoice it passed and stops with a message instead of going round.
    std::set<double> vistas{origem.sequencial_nota_entrada};
    for (;;) {
        Q_BuscaNFOrigem->Close();
        Q_BuscaNFOrigem->ParamByName("codigo_empresa").SetAsFloat(origem.codigo_empresa);
        Q_BuscaNFOrigem->ParamByName("nota_complemento").SetAsFloat(origem.Nota_Complemento);
        Q_BuscaNFOrigem->ParamByName("serie_complemento").SetAsString(origem.Serie_Complemento);
        Q_BuscaNFOrigem->ParamByName("cli_for").SetAsFloat(origem.cod_cli_for);
        Q_BuscaNFOrigem->ParamByName("devolucao").SetAsFloat(origem.devolucao);
        Q_BuscaNFOrigem->Open();
        if (Q_BuscaNFOrigem->IsEmpty()) break;
        auto campo = [this](const char* nome) { return Q_BuscaNFOrigem->FindField(nome); };
        TRetornoNFOrigem anterior;
        anterior.codigo_empresa = Numero(campo("CODIGO_EMPRESA"));
        anterior.sequencial_nota_entrada = Numero(campo("SEQUENCIAL_NOTA_ENTRADA"));
        anterior.cod_cli_for = Numero(campo("COD_CLI_FOR"));
        anterior.devolucao = static_cast<int>(Numero(campo("DEVOLUCAO")));
        anterior.Nota_Entrada = Numero(campo("NOTA_ENTRADA"));
        anterior.Serie = Texto(campo("SERIE"));
        anterior.Nota_Complemento = Numero(campo("NOTA_COMPLEMENTO"));
        anterior.Serie_Complemento = Texto(campo("SERIE_COMPLEMENTO"));
        Q_BuscaNFOrigem->Close();
        if (!vistas.insert(anterior.sequencial_nota_entrada).second)
            throw rtl::Exception("As notas de complemento formam um ciclo: a nota " +
                                 rtl::FormatFloat("0", anterior.Nota_Entrada) + "/" + anterior.Serie +
                                 " complementa uma nota que já a complementa. Corrija a NF de Origem dessas notas!");
        origem = anterior;
    }
    Q_BuscaNFOrigem->Close();
    return origem;
}

}  // namespace korva
