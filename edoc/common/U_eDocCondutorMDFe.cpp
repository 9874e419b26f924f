// The driver inclusion of authorised MDF-e (see U_eDocCondutorMDFe.h).
#include "edoc/common/U_eDocCondutorMDFe.h"

#include <string>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

const char* const kSqlEncerramentoMDFe =
    "SELECT M.ID_MDFE, M.DATA_ENCERRAMENTO, M.SITUACAO_MDFE, M.CHAVE_ACESSO, M.EMITENTE_CNPJ CNPJ,"
    "       KORVA_MAT.DATA_HORA_UF(SYSDATE, M.EMITENTE_UF) DATA_HORA_EVENTO,"
    "       TO_CHAR(NVL(M.DATA_ENCERRAMENTO, SYSDATE), 'YYYY-MM-DD') DATA_ENCERRAMENTO_MDFE,"
    "       M.NUMERO_PROTOCOLO, M.EMITENTE_UF_CODIGO_IBGE, M.EMITENTE_MUNICIPIO_CODIGO, ES.FUSO_HORARIO"
    "  FROM KORVA_FIS.MDFE M"
    "  LEFT JOIN KORVA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = M.CODIGO_EMPRESA"
    "  LEFT JOIN KORVA_MAT.ESTADO ES ON ES.UF = E.UF"
    " WHERE M.ID_MDFE = :ID_MDFE";

rtl::Variant pesquisarCondutor() {
    if (!F_PesquisaGlobal5) F_PesquisaGlobal5 = new TF_PesquisaGlobal5(ui::Application);
    F_PesquisaGlobal5->Parametros.clear();
    return F_PesquisaGlobal5->Open(
        "SELECT F.CODIGO_FUNCIONARIO \"Código\", E.CPF_CNPJ \"CPF\", F.NOME \"Nome\""
        "  FROM KORVA_RH.FUNCIONARIO F, KORVA_VEN.ENTIDADE E"
        " WHERE F.ID_ENTIDADE = E.ID_ENTIDADE"
        "   AND F.CODIGO_FUNCAO = (SELECT C.CODIGO_FUNCAO_MOTORISTA FROM KORVA.CONFIG_KORVA C)"
        " ORDER BY F.CODIGO_FUNCIONARIO",
        1, 2, 3, pgWordSearch, "");
}

void incluirCondutorMDFe(db::Dataset& selecionados, const CondutorMDFeTela& tela,
                         const std::function<rtl::Variant()>& escolha) {
    const rtl::Variant codigo = escolha();
    if (codigo.IsNullOrEmpty()) return;
    auto condutor = ConsultaAberta(
        "SELECT E.ID_ENTIDADE, E.CPF_CNPJ, F.NOME FROM KORVA_RH.FUNCIONARIO F, KORVA_VEN.ENTIDADE E"
        " WHERE F.ID_ENTIDADE = E.ID_ENTIDADE AND F.CODIGO_FUNCIONARIO = :CODIGO",
        {{"CODIGO", rtl::Variant(Numero(codigo))}});
    tela.log("Configurando a Inserção do Condutor...", ui::clBlack);
    if (condutor->Eof()) {
        tela.log("Condutor " + rtl::FormatFloat("0", Numero(codigo)) + "não localizado...", ui::clRed);
        return;
    }
    const std::string nome = Texto(condutor->FieldByName("NOME"));
    const std::string cpf = TextoAparado(condutor->FieldByName("CPF_CNPJ"));
    const double entidade = Numero(condutor->FieldByName("ID_ENTIDADE"));
    for (selecionados.First(); !selecionados.Eof(); selecionados.Next()) {
        if (Texto(selecionados.FieldByName("SITUACAO_MDFE")) != "A") {
            tela.aviso("Atenção! Somente é permitido inserir um novo condutor para uma MDFe na situação \"Autorizada\"!");
            tela.limpaLog();
            return;
        }
        tela.log("Configurando a Inserção do Condutor...", ui::clBlack);
        const double id = Numero(selecionados.FieldByName("ID_MDFE"));
        try {
            TransacaoComando transacao(db::Database::Get("Data_Base"));
            // The event's moment is taken for each manifest as it is processed.
            auto evento = ConsultaAberta(kSqlEncerramentoMDFe, {{"ID_MDFE", rtl::Variant(id)}});
            const gerenciador::Requisicao pedido = gerenciador::incluiCondutorMDFe(
                TextoAparado(selecionados.FieldByName("CHAVE_ACESSO")), Texto(evento->FieldByName("DATA_HORA_EVENTO")),
                TextoAparado(evento->FieldByName("NUMERO_PROTOCOLO")), nome, cpf);
            tela.log("Carregando dados Condutor...", ui::clBlack);
            tela.log("Recebendo Retorno...", ui::clBlack);
            tela.envia(pedido);
            ExecutaComando(
                "INSERT INTO KORVA_FIS.MDFE_MOTORISTA (ID_MDFE_MOTORISTA, ID_MDFE, ID_ENTIDADE, NOME, CPF)"
                " VALUES (KORVA_FIS.SQ_MDFE_MOTORISTA.NEXTVAL, :ID_MDFE, :ID_ENTIDADE, :NOME, :CPF)",
                {{"ID_MDFE", rtl::Variant(id)},
                 {"ID_ENTIDADE", rtl::Variant(entidade)},
                 {"NOME", rtl::Variant(nome)},
                 {"CPF", rtl::Variant(cpf)}});
            transacao.Confirma();
        } catch (const rtl::EAbort&) {
            throw;
        } catch (const std::exception& e) {
            ui::MessageDlg("Ocorreu um erro durante a Inclusão do Condutor na MDFe.\rVerifique a mensagem destacada em "
                           "vermelho no campo \"Progresso\" !",
                           ui::MsgDlgType::mtError, ui::mbOK);
            throw rtl::Exception(e.what());
        }
    }
}

}  // namespace korva
