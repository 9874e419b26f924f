#include "edoc/common/U_eDocDocumentosFinanceiros.h"
#include "edoc/common/U_eDocPosEnvio.h"

#include <vector>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/rtl/strings.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/rtl/scope.h"
#include "printing/U_ExportacaoConfigurada.h"
#include "printing/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"

namespace korva {

const char* const kSqlDocumentosFinanceiros =
    "SELECT NS.CODIGO_EMPRESA, NS.SEQUENCIAL_ROMANEIO, RO.DISTRIBUIR,"
    "       (SELECT COUNT(*) FROM KORVA_VEN.PEDIDO PM"
    "          JOIN KORVA_FIN.REPRESENTANTE RP ON RP.CODIGO_REPRESENTANTE = PM.CODIGO_REPRESENTANTE"
    "          JOIN KORVA_FIN.TIPO_COMISSAO TC ON TC.ID_TIPO_COMISSAO = RP.ID_TIPO_COMISSAO"
    "          JOIN KORVA_FIN.CLIENTE CM ON CM.CODIGO_CLIENTE = PM.CODIGO_CLIENTE"
    "         WHERE PM.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO AND RP.ID_ENTIDADE = CM.ID_ENTIDADE"
    "           AND TC.COMPOSICAO = 'R') MARCHANT,"
    "       CASE WHEN NVL(ECP.TIPO, ECN.TIPO) = 'CA' THEN 'S' ELSE 'N' END DUPLICATA,"
    "       NS.SEQUENCIAL_NOTA_SAIDA, NF.ORIGEM"
    "  FROM KORVA_MAT.NOTA_SAIDA NS"
    "  JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL"
    "  LEFT JOIN KORVA_VEN.ROMANEIO RO ON RO.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO"
    "  LEFT JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO"
    "  LEFT JOIN KORVA_FIN.ESPECIE_COBRANCA ECP ON ECP.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA"
    "  LEFT JOIN KORVA_FIN.ESPECIE_COBRANCA ECN ON ECN.ID_ESPECIE_COBRANCA = NS.ID_ESPECIE_COBRANCA"
    " WHERE NS.ID_NOTA_FISCAL IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 7)"
    " ORDER BY NS.SEQUENCIAL_NOTA_SAIDA DESC";

const char* const kSqlParametrosPlugBoleto =
    "SELECT T.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO_BANCO,"
    "       NVL(T.SEQ_CONTA_CORRESPONDENTE, NVL(T.SEQUENCIAL_CONTA_CORRENTE, B.SEQUENCIAL_CONTA_CORRENTE))"
    "         SEQ_CONTA_CORRENTE_DEFAULT"
    "  FROM KORVA_MAT.NOTA_SAIDA NS"
    "  JOIN KORVA_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA"
    "  JOIN KORVA_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER"
    "  LEFT JOIN KORVA_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO"
    " WHERE NS.ID_NOTA_FISCAL IN (SELECT C.NUMERO FROM KORVA.CLAUSULA_IN C WHERE C.CHAVE = 1)"
    " ORDER BY T.SEQUENCIAL_TITULO_RECEBER";

namespace {

// The duplicate layouts an installation may configure besides the built-in one.
const std::vector<std::string>& ExportacoesDuplicata() {
    static const std::vector<std::string> nomes{"EX_EDOC_IMPRESSAO_DUPLICATA_GRANVELO",
                                                "EX_EDOC_IMPRESSAO_DUPLICATA_LISPARO",
                                                "EX_IMPRESSAO_DUPLICATA_GRANVELO"};
    return nomes;
}

}  // namespace

std::string TipoRemessaContaNotas() {
    auto titulos = ConsultaAberta(kSqlParametrosPlugBoleto);
    return tipoRemessaConta(titulos->IsEmpty() ? rtl::Variant::Null()
                                               : titulos->FieldByName("SEQ_CONTA_CORRENTE_DEFAULT").AsVariant());
}

bool BoletosHomologadosNotas() {
    // The command's own message follows; the check itself says nothing here.
    return verificarHomologacaoBoletos([](const std::string&, ui::TColor) {});
}

bool LayoutDuplicataHomologado(const std::string& layout) {
    if (layout == "PADRAO") return true;
    for (const auto& n : ExportacoesDuplicata())
        if (n == layout) return true;
    ui::MessageDlg("Layout de Duplicata (" + layout +
                       ") não homologado para o eDoc! Verifique os parametros de configuração do sistema.",
                   ui::MsgDlgType::mtWarning, ui::mbOK);
    return false;
}

void ImprimeDuplicatasLayout(TF_eDocImpressaoBoleto& boleto, const std::string& layout, void* instancia) {
    if (layout == "PADRAO") {
        boleto.ImprimeDuplicata();
        boleto.Q_Duplicata->Close();
        return;
    }
    try {
        // Only the duplicate routines may be called by this name: the library
        // exports none of them, so the lookup refuses it.
        auto rotina = reinterpret_cast<void (*)(void*)>(ExportacaoDaBiblioteca(layout, ExportacoesDuplicata()));
        rotina(instancia);
    } catch (const ErroCarregandoDll&) {
        ui::MessageDlg("Não foi possível executar a impressão da(s) duplicata(s)!", ui::MsgDlgType::mtError, ui::mbOK);
    }
}

void MostraCertificadosInspecao(db::Dataset& selecao) {
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        const rtl::Variant id = selecao.FieldByName("ID_NOTA_FISCAL").AsVariant();
        auto* f = ui::Create<TF_Rel_Nota_Avulsa_Certificado_Inspecao>(ui::Application);
        F_Rel_Nota_Avulsa_Certificado_Inspecao = f;
        rtl::ScopeExit libera([f] {
            if (F_Rel_Nota_Avulsa_Certificado_Inspecao == f) F_Rel_Nota_Avulsa_Certificado_Inspecao = nullptr;
            f->Free();
        });
        f->SequencialNotaSaida = Numero(ValorConsulta(
            "SELECT MAX(SEQUENCIAL_NOTA_SAIDA) FROM KORVA_MAT.NOTA_SAIDA WHERE ID_NOTA_FISCAL = :id", {{"id", id}}));
        f->NotaSaida = Numero(ValorConsulta("SELECT NOTA_SAIDA FROM KORVA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :n",
                                            {{"n", rtl::Variant(f->SequencialNotaSaida)}}));
        f->CodigoEmpresa = Numero(selecao.FieldByName("CODIGO_EMPRESA"));
        f->ShowModal();
    }
}

bool SeparaDocumentosFinanceiros(db::Dataset& financeiros, bool& duplicatas, bool& boletos, std::string& layout) {
    LimpaClausulaIn(8);
    LimpaClausulaIn(9);
    duplicatas = boletos = false;
    for (financeiros.First(); !financeiros.Eof(); financeiros.Next()) {
        const rtl::Variant nota = financeiros.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsVariant();
        if (Texto(financeiros.FieldByName("DUPLICATA")) == "S") {
            InsereClausulaIn(8, nota);
            duplicatas = true;
        } else {
            InsereClausulaIn(9, nota);
            boletos = true;
        }
    }
    // The configured duplicate layout is checked before anything is printed.
    layout.clear();
    if (!duplicatas) return true;
    layout = rtl::UpperCase(rtl::Trim(Texto(BuscaConfiguracao("imprime_duplicata"))));
    return layout.empty() || LayoutDuplicataHomologado(layout);
}

}  // namespace korva
