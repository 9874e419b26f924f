// The close and reopen command of the invoice editor (b_conferir_nota, its
// caption tells the direction): the access key's standing at the tax
// authority and the recipient's confirmation event, the purchase-divergence
// console, weight-loss returns, the origin and accounting-API refusals,
// linked returns and their lots, stock counts, tax assessments and payables
// approvals, then the situation and the save. The command runs as one
// transaction (ExecutaComando): any refusal leaves the store as it was.
#include <memory>
#include <string>

#include "frame/U_KORVA.h"
#include "frame/edoc/U_ControleTipoDocumento.h"
#include "frame/forms/U_Desenho.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "frame/U_Consultas.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo_sql.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "invoice/U_Nota_Entrada_Situacao.h"
#include "platform/db/database.h"
#include "platform/fiscal/servicos.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/xml/xml.h"

namespace korva {

namespace {

using namespace sql_editor;

// Statuses of the authority's replies that mean the document is cancelled
// (or denied) for whoever receives it.
bool Cancelada(const std::string& status) {
    for (const char* c : {"653", "101", "135", "151", "2", "3"})
        if (status == c) return true;
    return false;
}

// The return lots of the invoice's return bulletins, into the IN-list 80;
// false when there is none.
bool ListaLotesDevolucao(double chave) {
    LimpaClausulaIn(80);
    auto q = ConsultaAberta(
        "SELECT /*PRG #1754*/ L.ID_LOTE_DEVOLUCAO"
        "  FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV B"
        " INNER JOIN KORVA_MAT.NOTA_SAIDA S ON S.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO"
        " INNER JOIN KORVA_VEN.LOTE_DEVOLUCAO L ON L.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV"
        " WHERE B.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada",
        {{"sequencial_nota_entrada", rtl::Variant(chave)}});
    bool algum = false;
    for (; !q->Eof(); q->Next()) {
        InsereClausulaIn(80, q->FieldByName("ID_LOTE_DEVOLUCAO").Value());
        algum = true;
    }
    return algum;
}

}  // namespace

void TF_Nota_Entrada_Detalhe_Novo::b_conferir_notaClick(ui::Component*) {
    const bool fechar = b_conferir_nota->Caption() == "&Fechar Nota";
    ExecutaComando([&] { FechaReabre(fechar); });
}

void TF_Nota_Entrada_Detalhe_Novo::ConsultaSefaz(const std::string& chave, const std::string& especie) {
    const int empresa = static_cast<int>(MainTable->FieldByName("CODIGO_EMPRESA").AsInteger());
    TRetornoManager retorno;
    if (especie == "NFE") {
        fiscal::TspdNFe* nfe = criarComponenteNFe(empresa);
        rtl::ScopeExit libera([nfe] { nfe->Free(); });
        const std::string resposta =
            fiscal::ConsultarDistribuicaoDFeChave(*nfe, CodigoOrgaoSefazPorUF(nfe->UF()), nfe->CNPJ(), chave);
        std::string documento = resposta;
        // The last document of the distribution, when the reply holds one.
        try {
            const xml::Document d = xml::Document::Parse(resposta);
            const auto zips = d.Select("//nfe:docZip", {{"nfe", xml::kNFeNamespace}});
            if (!zips.empty()) documento = fiscal::DescompactarXMLZip(zips.back().Text());
        } catch (const std::exception&) {
            documento = resposta;
        }
        try {
            lerRetornoResumoNFe(documento, retorno);
        } catch (const std::exception&) {
            retorno = TRetornoManager();
        }
    } else {
        fiscal::TspdCTe* cte = criarComponenteCTe(empresa, 0);
        rtl::ScopeExit libera([cte] { cte->Free(); });
        cte->UF = UFPorCodigoOrgaoSefaz(std::atoi(chave.substr(0, 2).c_str()));
        const std::string resposta = fiscal::ConsultarCT(*cte, chave);
        try {
            lerRetornoResumoNFe(resposta, retorno);
        } catch (const std::exception&) {
            retorno = TRetornoManager();
        }
    }
    const std::string status = rtl::Trim(retorno.situacao);
    if (status.empty())
        // A reply we cannot read says nothing of the key: the invoice stays
        // open rather than being closed on a guess.
        Recusa("Nota de Entrada " + MainTable->FieldByName("NOTA_ENTRADA").AsString() + ", Chave de Acesso " + chave +
                   " não pode ser fechada, pois não foi possível confirmar a situação na sefaz (resposta sem situação "
                   "legível)! Tente novamente mais tarde.",
               ui::MsgDlgType::mtError);
    SituacaoSefaz = Cancelada(status) ? "CANCELADA" : "AUTORIZADA";
}

void TF_Nota_Entrada_Detalhe_Novo::EnviaConfirmacao(const std::string& chave) {
    const int empresa = static_cast<int>(MainTable->FieldByName("CODIGO_EMPRESA").AsInteger());
    std::string cnpj;
    if (F_Nota_Entrada_Novo && F_Nota_Entrada_Novo->Q_Empresa->Active())
        cnpj = F_Nota_Entrada_Novo->Q_Empresa->FieldByName("CNPJ").AsString();
    fiscal::TspdNFe* nfe = criarComponenteNFe(empresa);
    rtl::ScopeExit libera([nfe] { nfe->Free(); });
    if (cnpj.empty()) cnpj = nfe->CNPJ();
    const MomentoUF momento = momentoServidorUF(nfe->UF());
    const std::string resposta = fiscal::EnviarManifestacaoDestinatario(
        *nfe, 1, chave, cnpj, "Confirmação Manifesto", momento.dataHora, 1, momento.fuso, "91");
    TRetornoManager retorno;
    try {
        lerRetornoConsultaSituacao(resposta, retorno);
    } catch (const std::exception&) {
        retorno = TRetornoManager();
    }
    if (rtl::Trim(retorno.situacao) != "135")
        Recusa("Nota de Entrada " + MainTable->FieldByName("NOTA_ENTRADA").AsString() + ", Chave de Acesso " + chave +
                   " não pode ser manifestada pelo seguinte motivo: " + retorno.descricaoSituacao + "!",
               ui::MsgDlgType::mtError);
    // The event is registered at the authority: its history row stays
    // whatever becomes of the close.
    const std::string usuario = UsuarioBanco();
    auto historico = [chave, resposta, usuario] {
        korva::ExecutaComando("BEGIN\n"
                "  INSERT INTO KORVA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, DATA_EVENTO, EVENTO,\n"
                "         JUSTIFICATIVA, USUARIO, WEBSERVICE_RETORNO)\n"
                "  VALUES (KORVA_NFE.SEQ_HISTORICO_MANIFESTO.NEXTVAL, :pv_chave, SYSDATE, :pv_manifesto_tipo, NULL,\n"
                "          :usuario, :vv_webservice_retorno);\n"
                "END;",
                {{"pv_chave", rtl::Variant(chave)},
                 {"pv_manifesto_tipo", rtl::Variant(std::string("1"))},
                 {"usuario", rtl::Variant(usuario)},
                 {"vv_webservice_retorno", rtl::Variant(resposta)}});
    };
    historico();
    RegistraFatoSefaz(historico);
}

void TF_Nota_Entrada_Detalhe_Novo::FechaReabre(bool fechar) {
    db::Query& nota = *MainTable;
    auto campo = [&nota](const char* nome) -> db::Field& { return nota.FieldByName(nome); };
    const bool silencioso = vImportacaoSilenciosa;
    // 1-2
    Tipo_Operacao = "N";
    EnviaWebHooks = "N";
    SituacaoSefaz.clear();
    const double chave = silencioso && SequenceNotaEntradaImportacao > 0 ? SequenceNotaEntradaImportacao : Chave();
    const std::string numero = campo("NOTA_ENTRADA").AsString();
    const std::string chaveAcesso = rtl::Trim(campo("CHAVE_ACESSO_NFE").AsString());
    const std::string especie = rtl::UpperCase(rtl::Trim(campo("ESPECIE").AsString()));
    const bool console =
        Inteiro(ParametroEmpresa("KORVA_MAT.NOTA_ENTRADA_PARAMETROS", "UTILIZA_CONSOLE_DIVERGENCIA")) == 1;

    if (fechar) {
        // 3
        if (Inteiro(BuscaConfiguracao("valida_situacao_ne_fechamento")) == 1 && !chaveAcesso.empty() &&
            (especie == "NFE" || especie == "CTE")) {
            if (!silencioso) ConsultaSefaz(chaveAcesso, especie);
            ReabreComChaveAcesso(chaveAcesso);
            const bool naFila = !qryConsultaSituacaoChave->IsEmpty();
            if (naFila && !silencioso && SituacaoSefaz == "AUTORIZADA" && especie == "NFE") {
                auto confirmado = ConsultaAberta("SELECT COUNT(*) QUANTIDADE FROM KORVA_NFE.HISTORICO_MANIFESTO"
                                       " WHERE CHAVE_ACESSO = :chave AND EVENTO = '1'",
                                       {{"chave", rtl::Variant(chaveAcesso)}});
                if (Inteiro(confirmado->FieldByName("QUANTIDADE").Value()) == 0) EnviaConfirmacao(chaveAcesso);
            }
            if (SituacaoSefaz == "CANCELADA") {
                if (naFila) {
                    const rtl::Variant id = qryConsultaSituacaoChave->FieldByName("ID_MDECONSULTARETORNO").Value();
                    auto marca = [id] {
                        korva::ExecutaComando("UPDATE KORVA_FIS.MDE_CONSULTARETORNO SET SITUACAO_NFE = 'CANCELADA'"
                                " WHERE ID_MDECONSULTARETORNO = :id_mdeconsultaretorno",
                                {{"id_mdeconsultaretorno", id}});
                    };
                    marca();
                    RegistraFatoSefaz(marca);
                }
                Recusa("Nota de Entrada " + numero + ", Chave de Acesso " + chaveAcesso +
                           " não pode ser fechada, pois encontra-se com a situação na sefaz de CANCELADA!",
                       ui::MsgDlgType::mtError);
            }
        }
        // 4
        if (console) {
            auto pendente = ConsultaAberta("SELECT KORVA_MAT.PKG_NOTA_ENTRADA_OCORR_ITEM.VERIFICA_OCORRENCIA_PENDENTE("
                                 ":sequencial_nota_entrada) PENDENCIAS FROM DUAL",
                                 {{"sequencial_nota_entrada", rtl::Variant(Chave())}});
            const std::string texto = rtl::Trim(pendente->FieldByName("PENDENCIAS").AsString());
            if (!pendente->IsEmpty() && texto != "NENHUMA")
                Recusa("Operação não Permitida!\rFalta a finalização da ocorrência Resolvida pelo Console de "
                       "Divergência de Compras:\r" + texto,
                       ui::MsgDlgType::mtWarning);
            VerificaComplemento(chave);
        }
        // 5
        if (GRB_BoletimOcorrencia->Visible()) VerificaQuebraPeso(chave);
    }
    // 6-8
    if (!campo("IMPORTACAO_TALVOREN_API").IsNull())
        Recusa(
            "Esse Documento foi importado pela API Contábil e não pode ser Reaberto! Para manutenção utilizar o "
            "cadastro de Manutenção Nota Entrada! ",
            ui::MsgDlgType::mtError);
    VerificaRegraFinanceira();
    if (campo("DATA_EMISSAO").IsNull() && !silencioso)
        Recusa("Data de Emissão deve ser preenchida! ", ui::MsgDlgType::mtError);
    // 9-10
    if (Editando()) {
        Grava();
        EditaCabecalho();
    }
    if (campo("IMPORTADA").AsInteger() == 1)
        if (auto* geraTributacao = Find<ui::Control>("b_gera_tributacao")) geraTributacao->Click();
    // 11
    if (campo("ORIGEM").AsString() == "A")
        Recusa("Essa Nota de Entrada foi gerada automaticamente pelo sistema e não poderá ser reaberta. Por favor "
               "Verifique.",
               ui::MsgDlgType::mtWarning);
    // 12
    auto devolucao = ConsultaAberta("SELECT /*PRG #1754*/ NF.SITUACAO"
                          "  FROM KORVA_MAT.ENTRADA_NOTA_DEVOLUCAO E"
                          " INNER JOIN KORVA_MAT.NOTA_DEVOLUCAO D ON D.ID_NOTA_DEVOLUCAO = E.ID_NOTA_DEVOLUCAO"
                          " INNER JOIN KORVA_MAT.NOTA_SAIDA S ON S.SEQUENCIAL_NOTA_SAIDA = D.SEQUENCIAL_NOTA_SAIDA"
                          " INNER JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = S.ID_NOTA_FISCAL"
                          " WHERE E.SEQUENCIAL_NOTA_ENTRADA = :seq_nota_entrada",
                          {{"seq_nota_entrada", rtl::Variant(chave)}});
    if (!devolucao->IsEmpty()) {
        const std::string situacaoDevolucao = rtl::Trim(devolucao->FieldByName("SITUACAO").AsString());
        if (situacaoDevolucao != "C" && Situacao() == "F")
            Recusa(
                "Atenção! Não é possivel reabrir a Nota, pois a mesma esta vinculada a uma Nota de Devolução. "
                "\r\nPor favor, verifique!",
                ui::MsgDlgType::mtError);
        if (situacaoDevolucao == "C") {
            EditaCabecalho();
            campo("IMPORTADA").SetAsInteger(0);
        }
    }
    // 13
    if (ListaLotesDevolucao(chave))
        korva::ExecutaComando("BEGIN\n"
                "  UPDATE KORVA_VEN.LOTE_DEVOLUCAO SET DATA_FIM_PROCESSO = SYSDATE, USUARIO_FIM_PROCESSO = :usuario\n"
                "   WHERE ID_LOTE_DEVOLUCAO IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 80);\n"
                "END;",
                {{"usuario", rtl::Variant(UsuarioBanco())}});

    if (fechar) {
        // 15-17
        if (VerificaInventarioFinalizado("Fechar")) rtl::Abort();
        Verifica_Divergencia();
        Tipo_Operacao = "I";
    } else {
        // 18
        if (VerificaInventarioFinalizado("Reabrir")) rtl::Abort();
        if (VerificaApuracaoFechada(chave)) rtl::Abort();
        // 19-20
        korva::ExecutaComando("BEGIN\n KORVA.PKG_RPL.ENABLE_REPLICATION_MODE;\n"
                " KORVA_FIN.PKG_TITULO_PAGAR.APAGAR_ITENS_OBS_TITULO(:SEQUENCIAL_NOTA);\n"
                " KORVA.PKG_RPL.DISABLE_REPLICATION_MODE;\nEND;",
                {{"SEQUENCIAL_NOTA", rtl::Variant(chave)}});
        if (ListaLotesDevolucao(chave))
            korva::ExecutaComando("BEGIN\n"
                    "  UPDATE KORVA_VEN.LOTE_DEVOLUCAO SET DATA_FIM_PROCESSO = NULL, USUARIO_FIM_PROCESSO = NULL\n"
                    "   WHERE ID_LOTE_DEVOLUCAO IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN WHERE CHAVE = 80);\n"
                    "END;",
                    {});
        korva::ExecutaComando("BEGIN\n KORVA.PKG_RPL.ENABLE_REPLICATION_MODE;\n"
                "  UPDATE KORVA_VEN.RECEPCAO_PRODUTO SET DATA_FIM_PROCESSO = NULL, USUARIO_FIM_PROCESSO = NULL\n"
                "   WHERE NUMERO_NOTA_ENTRADA = :numero AND SERIE = :serie;\n"
                " KORVA.PKG_RPL.DISABLE_REPLICATION_MODE;\nEND;",
                {{"numero", campo("NOTA_ENTRADA").Value()}, {"serie", campo("SERIE").Value()}});
        // 21-22
        Q_ParametrosFinanceiro->Close();
        Q_ParametrosFinanceiro->ParamByName("codigo_empresa").SetValue(campo("CODIGO_EMPRESA").Value());
        Q_ParametrosFinanceiro->Open();
        const std::string origem = campo("ORIGEM").AsString();
        if (Inteiro(BuscaConfiguracao("aprovacao_pagamento")) == 1 &&
            (origem == "M" || origem == "D" || origem == "R"))
            VerificaAprovacaoTitulos(chave);
        // 23
        EditaCabecalho();
        campo("SITUACAO").SetAsString("A");
        campo("DESCRICAO_SITUACAO").SetAsString("Aberta");
        campo("USUARIO_BAIXA_DIVERGENCIA").Clear();
        campo("DATA_BAIXA_DIVERGENCIA").Clear();
        campo("JUSTIFICATIVA_BAIXA_DIVERGEN").Clear();
        ReabreAdvertenciasBaixadas(chave);
        campo("VALOR_RESSARCIMENTO").SetAsFloat(0);
        Tipo_Operacao = "D";
        EnviaWebHooks = "S";
    }
    // 24
    Grava();
    EditaCabecalho();
    // 25
    ReabreComChave(Q_DivergenciaCompra);
    ReabreComChave(Q_DivergenciaConsole);
    const std::string situacao = Situacao();
    const bool aberta = !NotaTravada(situacao);
    ativaDesativaTela(aberta);
    if (aberta) AjustaCamposParte();
    if (PageControl1->ActivePage() == TabSheetCusto) {
        ReabreComChave(Q_Titulo_Pagar);
        if (tbsTitulosCompensados->TabVisible()) ReabreComChave(Q_Titulo_Compensacao);
        controlaBotoesTitulosPagar();
    } else if (PageControl1->ActivePage() == TabSheetConferencia) {
        pgcConferenciaChange(pgcConferencia);
    }
    b_BaixarDivergencias->Enabled = situacao == "D" || situacao == "V";
    ConfiguraConsultaChaveAcesso();
    AtualizaAbaTransporte();
}

void TF_Nota_Entrada_Detalhe_Novo::ReabreComChaveAcesso(const std::string& chaveAcesso) {
    qryConsultaSituacaoChave->Close();
    qryConsultaSituacaoChave->ParamByName("chave").SetAsString(chaveAcesso);
    qryConsultaSituacaoChave->Open();
}

void TF_Nota_Entrada_Detalhe_Novo::VerificaComplemento(double chave) {
    db::Query& nota = *MainTable;
    const rtl::Variant complemento = BuscaValorCampo("KORVA_MAT.CATEGORIA_NOTA_ENTRADA", "NOTA_COMPLEMENTO",
                                                     "SEQUENCIAL_CATEGORIA_ENTRADA", "",
                                                     nota.FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").Value());
    const std::string notaOrigem = rtl::Trim(nota.FieldByName("NOTA_COMPLEMENTO").AsString());
    const std::string serieOrigem = rtl::Trim(nota.FieldByName("SERIE_COMPLEMENTO").AsString());
    if (Inteiro(complemento) != 1 || notaOrigem.empty() || serieOrigem.empty()) return;
    const std::string fornecedor = rtl::Trim(nota.FieldByName("CODIGO_FORNECEDOR").AsString());
    const std::string cliente = rtl::Trim(nota.FieldByName("CODIGO_CLIENTE").AsString());
    std::string sql =
        "SELECT /*PRG #1754*/ N.SEQUENCIAL_NOTA_ENTRADA,"
        "       (SELECT COUNT(*) FROM KORVA_MAT.NOTA_ENTRADA_OCORR_ITEM I"
        "         INNER JOIN KORVA_MAT.NOTA_ENTRADA_DIVERGENCIA D"
        "            ON D.ID_NOTA_ENTRADA_DIVERGENCIA = I.ID_NOTA_ENTRADA_DIVERGENCIA"
        "         INNER JOIN KORVA_MAT.NOTA_ENTRADA_OCORRENCIA O"
        "            ON O.ID_NOTA_ENTRADA_OCORRENCIA = I.ID_NOTA_ENTRADA_OCORRENCIA"
        "         INNER JOIN KORVA_MAT.OCORRENCIAS_COMPRAS C ON C.ID_OCORRENCIAS_COMPRAS = O.ID_OCORRENCIAS_COMPRAS"
        "         WHERE D.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA"
        "           AND C.TIPO_DIVERGENCIA = 'NF' AND C.TIPO_OPERACAO = 'C' AND O.DATA_APROVACAO IS NULL) DIVERGENCIAS"
        "  FROM KORVA_MAT.NOTA_ENTRADA N"
        "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR"
        "  LEFT JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE"
        " WHERE N.NOTA_ENTRADA = :nota_complemento AND N.SERIE = :serie_complemento"
        "   AND N.CODIGO_EMPRESA = :codigo_empresa";
    if (!fornecedor.empty()) sql += " AND NVL(N.CODIGO_FORNECEDOR, N.CODIGO_CLIENTE) = :codigo_fornecedor";
    if (!cliente.empty()) sql += " AND NVL(N.CODIGO_CLIENTE, N.CODIGO_FORNECEDOR) = :codigo_cliente";
    db::Query q("Data_Base");
    q.SQL.SetText(sql);
    q.ParamByName("nota_complemento").SetAsString(notaOrigem);
    q.ParamByName("serie_complemento").SetAsString(serieOrigem);
    q.ParamByName("codigo_empresa").SetValue(nota.FieldByName("CODIGO_EMPRESA").Value());
    if (!fornecedor.empty()) q.ParamByName("codigo_fornecedor").SetAsString(fornecedor);
    if (!cliente.empty()) q.ParamByName("codigo_cliente").SetAsString(cliente);
    q.Open();
    if (!q.IsEmpty() && Inteiro(q.FieldByName("DIVERGENCIAS").Value()) >= 1) {
        if (vImportacaoSilenciosa) encontrouDivergencia = true;
        Recusa("Operação não Permitida!\rEmpresas que utilizam o Console de Divergências de Compras de Suprimentos "
               "deverão possuir uma Ocorrência \rdo Tipo \"Nota Entrada x Físico\", e Operação igual a \"ACEITAR E "
               "SOLICITAR NF COMPLEMENTO\" Resolvida pelo Console \rde Divergência de Compras de Suprimento e que "
               "esteja Aprovada!",
               ui::MsgDlgType::mtWarning);
    }
    if (!q.IsEmpty())
        korva::ExecutaComando("BEGIN KORVA_MAT.PKG_NOTA_ENTRADA.VINCULAR_OCORRENCIA(:p_sequencial_nota_complemento,"
                " :p_sequencial_nota_vinculada); END;",
                {{"p_sequencial_nota_complemento", rtl::Variant(chave)},
                 {"p_sequencial_nota_vinculada", q.FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value()}});
    else
        korva::ExecutaComando("BEGIN KORVA_MAT.PKG_NOTA_ENTRADA.DESVINCULAR_OCORRENCIA(:p_sequencial_nota_entrada); END;",
                {{"p_sequencial_nota_entrada", rtl::Variant(chave)}});
}

void TF_Nota_Entrada_Detalhe_Novo::VerificaQuebraPeso(double chave) {
    Q_Parametros->Close();
    Q_Parametros->ParamByName("codigo_empresa").SetValue(MainTable->FieldByName("CODIGO_EMPRESA").Value());
    Q_Parametros->Open();
    auto boletim = ConsultaAberta("SELECT /*PRG #1754*/ NVL(M.GERA_RECEPCAO_FISICA, 0) GERA_RECEPCAO_FISICA,"
                        "       NVL(M.QUEBRA_PESO, 0) QUEBRA_PESO"
                        "  FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV B"
                        " INNER JOIN KORVA_VEN.MOTIVO_DEVOLUCAO_VENDA M"
                        "    ON M.ID_MOTIVO_DEVOLUCAO_VENDA = B.ID_MOTIVO_DEVOLUCAO_VENDA"
                        " WHERE B.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada",
                        {{"sequencial_nota_entrada", rtl::Variant(chave)}});
    if (boletim->IsEmpty() || Inteiro(boletim->FieldByName("GERA_RECEPCAO_FISICA").Value()) != 0 ||
        Inteiro(boletim->FieldByName("QUEBRA_PESO").Value()) != 1 ||
        Q_Parametros->FieldByName("LIMITE_QUEBRA_PESO").AsFloat() <= 0)
        return;
    auto diferenca = ConsultaAberta("SELECT COUNT(*) QUANTIDADE"
                          "  FROM TABLE(KORVA_MAT.PKG_NOTA_ENTRADA.PPL_DIVERGENCIA_NOTA(:SEQUENCIAL_NOTA))"
                          " WHERE DIFERENCA_AJUSTE_MANUAL >= 1",
                          {{"SEQUENCIAL_NOTA", rtl::Variant(chave)}});
    if (Inteiro(diferenca->FieldByName("QUANTIDADE").Value()) == 0) return;
    if (vImportacaoSilenciosa) {
        encontrouDivergencia = true;
        return;
    }
    Recusa("Existe divergência, por favor verificar na aba conferência, detalhes da recepção física (Diferença)!",
           ui::MsgDlgType::mtError);
}

void TF_Nota_Entrada_Detalhe_Novo::VerificaAprovacaoTitulos(double chave) {
    LimpaClausulaIn(10);
    auto titulos = ConsultaAberta(
        "SELECT /*PRG #1754*/ T.SEQUENCIAL_TITULO_PAGAR, NVL(E.NECESSITA_APROVACAO, 0) NECESSITA_APROVACAO"
        "  FROM KORVA_FIN.TITULO_PAGAR T"
        " INNER JOIN KORVA_MAT.VENCIMENTOS_NOTA V ON V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR"
        "  LEFT JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO"
        " WHERE V.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada"
        "   AND NVL(T.SITUACAO_APROVACAO, 'P') <> 'C' AND NVL(T.ORIGEM, 'M') NOT IN ('A', 'T')"
        " UNION"
        " SELECT T.SEQUENCIAL_TITULO_PAGAR, NVL(E.NECESSITA_APROVACAO, 0)"
        "  FROM KORVA_FIN.TITULO_PAGAR T"
        "  LEFT JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO"
        " WHERE T.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada"
        "   AND NVL(T.SITUACAO_APROVACAO, 'P') <> 'C' AND NVL(T.ORIGEM, 'M') NOT IN ('A', 'T')"
        "   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.VENCIMENTOS_NOTA V"
        "                    WHERE V.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada)",
        {{"sequencial_nota_entrada", rtl::Variant(chave)}});
    if (titulos->IsEmpty()) return;
    std::string comAprovacao;
    for (; !titulos->Eof(); titulos->Next()) {
        const rtl::Variant titulo = titulos->FieldByName("SEQUENCIAL_TITULO_PAGAR").Value();
        InsereClausulaIn(10, titulo);
        if (Inteiro(titulos->FieldByName("NECESSITA_APROVACAO").Value()) == 1)
            comAprovacao += (comAprovacao.empty() ? "" : ", ") + titulo.AsString();
    }
    auto aprovados = ConsultaAberta("SELECT COUNT(*) QUANTIDADE FROM KORVA_FIN.TITULO_PAGAR"
                          " WHERE SEQUENCIAL_TITULO_PAGAR IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN"
                          "                                    WHERE CHAVE = 10)"
                          "   AND SITUACAO_APROVACAO IN ('V', 'A')",
                          {});
    const bool aprovado = Inteiro(aprovados->FieldByName("QUANTIDADE").Value()) > 0;
    const int aprovaFechamento = Inteiro(Q_ParametrosFinanceiro->FieldByName("APROVA_TITULO_FECHAMENTO_NOTA").Value());
    const int aprovaCriador = Inteiro(Q_ParametrosFinanceiro->FieldByName("PERMITE_APROVACAO_CRIADOR").Value());
    const char* const recusa =
        "Os títulos a pagar dessa nota já passaram por aprovação financeira! Por favor efetue o cancelamento da "
        "aprovação para depois reabrir a nota!";
    if (aprovaFechamento == 0 && aprovaCriador == 0 && comAprovacao.empty()) {
        if (aprovado) Recusa(recusa, ui::MsgDlgType::mtError);
    } else if (aprovaFechamento == 0 && aprovaCriador == 1 && !comAprovacao.empty() && aprovado) {
        auto alcada = ConsultaAberta("SELECT COUNT(*) QUANTIDADE"
                           "  FROM KORVA_FIN.TITULO_PAGAR T"
                           " INNER JOIN KORVA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO"
                           " INNER JOIN KORVA_GER.TIPO_ALCADA TA ON TA.ID_TIPO_ALCADA = E.ID_TIPO_ALCADA"
                           " INNER JOIN KORVA_GER.ALCADA A ON A.ID_TIPO_ALCADA = TA.ID_TIPO_ALCADA"
                           " INNER JOIN KORVA_GER.ALCADA_HIERARQUIA H ON H.ID_ALCADA = A.ID_ALCADA"
                           " INNER JOIN KORVA_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = H.CODIGO_FUNCIONARIO"
                           " WHERE UPPER(F.USERNAME) = USER AND H.TIPO IN ('V', 'A')"
                           "   AND T.SEQUENCIAL_TITULO_PAGAR IN (SELECT NUMERO FROM KORVA.CLAUSULA_IN"
                           "                                      WHERE CHAVE = 10)",
                           {});
        if (Inteiro(alcada->FieldByName("QUANTIDADE").Value()) == 0) Recusa(recusa, ui::MsgDlgType::mtError);
    }
}

void TF_Nota_Entrada_Detalhe_Novo::VerificaRegraFinanceira() {
    if (!Q_BO->Active()) ReabreComChave(Q_BO);
    if (Q_BO->IsEmpty() || !GRB_RegraFinanceira->Visible() || cxDB_RegraFinanceira->ItemIndex() != -1) return;
    if (vImportacaoSilenciosa) encontrouDivergencia = true;
    Recusa("Atenção! Para continuar escolha a Regra Financeira na aba Dados!", ui::MsgDlgType::mtWarning);
}

bool TF_Nota_Entrada_Detalhe_Novo::VerificaApuracaoFechada(double SequencialNotaEntrada) {
    auto conta = [&](const char* apuracao, const char* visao) {
        auto q = ConsultaAberta(std::string("SELECT COUNT(*) QUANTIDADE FROM ") + visao +
                          " V INNER JOIN " + apuracao +
                          " A ON A.CODIGO_EMPRESA = V.CODIGO_EMPRESA"
                          "   AND TRUNC(V.DATA_ENTRADA) BETWEEN TRUNC(A.DATA_INICIAL) AND TRUNC(A.DATA_FINAL)"
                          " WHERE V.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada"
                          "   AND V.CODIGO_EMPRESA = :codigo_empresa AND A.DATA_FECHAMENTO IS NOT NULL",
                      {{"sequencial_nota_entrada", rtl::Variant(SequencialNotaEntrada)},
                       {"codigo_empresa", MainTable->FieldByName("CODIGO_EMPRESA").Value()}});
        return Inteiro(q->FieldByName("QUANTIDADE").Value()) > 0;
    };
    const bool icms = conta("KORVA_FIS.APURACAO_ICMS", "KORVA_FIS.V_NOTA_ENTRADA_ICMS");
    const bool pisCofins = conta("KORVA_FIS.APURACAO_PIS_COFINS", "KORVA_FIS.V_NOTA_ENTRADA_PIS_COFINS");
    const char* texto = nullptr;
    if (icms && pisCofins)
        texto = "Não é possível reabrir a nota porque as Apurações ICMS/IPI e PIS/COFINS deste período já estão "
                "fechadas. Por favor, reabra as apurações para prosseguir com a reabertura da Nota!";
    else if (pisCofins)
        texto = "Não é possível reabrir a nota porque a Apuração PIS/COFINS deste período já está fechada. Por favor, "
                "reabra a apuração para prosseguir com a reabertura da Nota!";
    else if (icms)
        texto = "Não é possível reabrir a nota porque a Apuração ICMS/IPI deste período já está fechada. Por favor, "
                "reabra a apuração para prosseguir com a reabertura da Nota!";
    if (!texto) return false;
    ui::MessageDlg(texto, ui::MsgDlgType::mtError, ui::mbOK);
    return true;
}

}  // namespace korva
