// A point-of-sale coupon issued as a CF-e at the register's SAT (see
// U_eDocCupom.h): sent, queried before a resend, and cancelled, every
// exchange through the SAT client TSAT.
#include <memory>
#include <string>

#include "edoc/common/U_eDocCupom.h"
#include "edoc/common/U_eDocCupomInterno.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/query.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"

namespace korva {

db::Dataset& TeDocCupom::parametrosImpressaoSAT(double idCupom) {
    if (Q_Parametros_NFCe_DBE->Active() && !Q_Parametros_NFCe_DBE->IsEmpty()) return *Q_Parametros_NFCe_DBE;
    if (!Q_ImpressaoSAT)
        Q_ImpressaoSAT = CupomConsulta(
            "SELECT P.FORMA_IMPRESSAO, P.NFCE_IMPRESSORA FROM KORVA_PDV.CUPOM C"
            "  JOIN KORVA_PDV.PDV P ON P.SEQUENCIAL_PDV = C.SEQUENCIAL_PDV WHERE C.ID_CUPOM = :P_ID_CUPOM");
    Q_ImpressaoSAT->SetDatabase(&conexaoPDV());
    Q_ImpressaoSAT->Close();
    Q_ImpressaoSAT->ParamByName("P_ID_CUPOM").SetValue(rtl::Variant(idCupom));
    Q_ImpressaoSAT->Open();
    return *Q_ImpressaoSAT;
}

void TeDocCupom::EnviarCFeSAT(ui::ColorLog* mmFita, const TFormaEmissao& FormaEmissaoSelecionada,
                              TRetornoManager& retorno, TTipoEnvioNFCe TipoEnvio, double id_Cupom) {
    auto registra = [&](const std::string& texto, ui::TColor cor = ui::clBlack, ui::FontStyles estilo = 0) {
        RegistrarLogNFCe(texto, mmFita, id_Cupom, cor, estilo);
    };
    TSAT sat(id_Cupom, FtipoConexao);
    TNFCe cfe;
    cfe.id_NFCe = id_Cupom;
    cfe.TipoEnvio = TipoEnvio;
    registra("");
    registra(kSeparadorCupom);
    registra("Início do Envio da CFe ao SAT");
    registra(" ");
    setarSituacaoProcessamentoCupom(id_Cupom);
    Q_existeCST900_NFCe->SetDatabase(&conexaoPDV());
    Q_existeCST900_NFCe->Close();
    Q_existeCST900_NFCe->ParamByName("P_ID_CUPOM").SetValue(rtl::Variant(id_Cupom));
    Q_existeCST900_NFCe->Open();
    const bool cst900 = !Q_existeCST900_NFCe->IsEmpty() && !Q_existeCST900_NFCe->Fields(0).IsNull();
    try {
        registra("   Enviando arquivo...");
        retorno = sat.enviarCFESat(cst900 ? 1 : 0, cfe, parametrosImpressaoSAT(id_Cupom), mmFita);
        registra("   Aguardando retorno do SAT...");
        registra("   Processando retorno do SAT...");
        const std::string& s = retorno.situacao;
        if (s == "A")
            registra("   Autorizado o uso da CFe", ui::clGreen, ui::fsBold);
        else if (FormaEmissaoSelecionada.codigo == 1 || (s != "R" && s != "A" && s != "C"))
            registra("   " + retorno.descricaoRetorno, ui::clRed, ui::fsBold);
        else
            registra("   " + retorno.descricaoRetorno, ui::clGreen, ui::fsBold);
    } catch (const std::exception& e) {
        registra("   " + std::string(e.what()), ui::clRed, ui::fsBold);
        retorno.descricaoRetorno = e.what();
    }
    registra(" ");
    registra("Término do Envio da CFe ao SAT");
    registra(kSeparadorCupom);
}

bool TeDocCupom::ReenviarCFe(ui::ColorLog* mmFita, const TFormaEmissao& FormaEmissaoSelecionada,
                             TTipoEnvioNFCe /*TipoEnvio*/, const std::string& /*UserName*/, double idCupom) {
    Q_NFCe->SetDatabase(&conexaoPDV());
    Q_NFCe->Close();
    Q_NFCe->ParamByName("P_ID_CUPOM").SetValue(rtl::Variant(idCupom));
    Q_NFCe->Open();
    TRetornoManager consulta;
    {
        TSAT sat(idCupom, FtipoConexao);
        try {
            consulta = sat.ConsultarCFeSAT();
        } catch (const TRegistroNaoEncontrado&) {
            // The SAT has never seen the coupon: it is sent below.
        } catch (const std::exception& e) {
            throw rtl::Exception(e.what());
        }
    }
    if (consulta.situacao == "A" || consulta.situacao == "C") {
        RegistrarLogNFCe("Atualização realizada!", mmFita, idCupom);
        RegistrarLogNFCe(consulta.descricaoRetorno, mmFita, idCupom);
        if (TextoAparado(Q_NFCe->FieldByName("SITUACAO")) != consulta.situacao) Q_NFCe->Refresh();
        return true;
    }
    if (TextoAparado(Q_NFCe->FieldByName("SITUACAO")) == "P") setarSituacaoDigitacaoCupom(idCupom);
    TRetornoManager envio;
    EnviarCFeSAT(mmFita, FormaEmissaoSelecionada, envio, TeCFE, idCupom);
    return envio.situacao == "A";
}

void TeDocCupom::CancelarCFe(const std::string& chave_Acesso, const std::string& Justificativa,
                             TTipoEnvioNFCe /*TipoEnvio*/, const std::string& UserName, ui::ColorLog* mmFita,
                             double id_Cupom) {
    TSAT sat(id_Cupom, FtipoConexao);
    cancelaCupom(id_Cupom, "CFe", "Atenção! Somente é permitido cancelar um CFe-SAT na situação \"Autorizada\"!",
                 Justificativa, UserName, mmFita, [&] {
                     const TRetornoManager retorno = sat.CancelarCFESAT(chave_Acesso, "Cancelamento da CFe.");
                     return CancelamentoCupom{retorno.situacao == "C", retorno.descricaoRetorno};
                 });
}

}  // namespace korva
