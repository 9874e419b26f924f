// The database side of the in-process screen's document work: the server's
// cancellation of an accepted NF-e or CT-e cancellation (the shared routine
// of edoc/common with this screen's dialog data and selection), the copy of
// a note's number, series and key into the lists after numbering, the
// storage of the TX2 text and the company's presumed-credit switch.
#include <string>

#include "edoc/common/U_eDocChaveAcesso.h"
#include "edoc/common/U_eDocFaturamento.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_Consultas.h"
#include "frame/U_Transacao.h"
#include "frame/forms/U_Campos.h"
#include "platform/ui/application.h"

namespace korva {

void TF_eDoc_Nativo::cancelarNFeBanco(int id_nota_fiscal, rtl::TDateTime dataCancelamento) {
    int recepcao = 0, pedido = 0;
    if (Q_NFeSelecionada->Active() && !Q_NFeSelecionada->IsEmpty()) {
        recepcao = static_cast<int>(Numero(Q_NFeSelecionada->FieldByName("ID_RECEPCAO_PRODUTO")));
        pedido = static_cast<int>(Numero(Q_NFeSelecionada->FieldByName("SEQUENCIAL_PEDIDO_DESTINO")));
    }
    korva::cancelarNFeBanco(vDadosCancelamento, id_nota_fiscal, dataCancelamento, recepcao, pedido);
}

void TF_eDoc_Nativo::cancelarCTeBanco(int id_cte, const std::string& dataCancelamento) {
    korva::cancelarCTeBanco(vDadosCancelamento, id_cte, dataCancelamento);
}

void TF_eDoc_Nativo::atualizarNumeroDocumento(db::Dataset& lista) {
    const rtl::Variant id = lista.FieldByName("ID_NOTA_FISCAL").Value();
    // The key follows the number, series, date and form the note goes out with.
    EmTransacao(db::Database::Get("Data_Base"), [&] { atualizarChaveAcesso("NFE", id.AsFloat()); });
    db::Query q("Data_Base");
    q.SQL.SetText("SELECT NUMERO_DOCUMENTO, SERIE, CHAVE_ACESSO FROM KORVA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID");
    q.ParamByName("ID").SetValue(id);
    q.Open();
    if (!q.IsEmpty()) {
        auto escreve = [&](db::Dataset& d) {
            d.Edit();
            for (const char* c : {"NUMERO_DOCUMENTO", "SERIE", "CHAVE_ACESSO"})
                if (db::Field* f = d.FindField(c)) f->SetValue(q.FieldByName(c).Value());
            d.Post();
        };
        db::Dataset* ativa = datasetAtivo();
        if (ativa && ativa != &lista && ativa->Active() && ativa->Locate("ID_NOTA_FISCAL", id)) escreve(*ativa);
        escreve(lista);
    }
    ui::Application->ProcessMessages();
}

// ---- billing day and technical notes

void TF_eDoc_Nativo::validarDataFaturamentoRomaneio() {
    korva::validarDataFaturamentoRomaneio(vParametroDataFaturamento, vDataFaturamento, *Q_Romaneio, vCodigoEmpresa);
}

rtl::TDateTime TF_eDoc_Nativo::buscarVigenciaNotaTecnicaMDFe(const std::string& codigoNota, double versao,
                                                            double id_mdfe) {
    return korva::buscarVigenciaNotaTecnicaMDFe(codigoNota, versao, id_mdfe, lblAmbiente->Caption());
}

// ---- database side

void TF_eDoc_Nativo::gravarTX2NFe(const TNFe& nfe) {
    try {
        ExecutaComando("UPDATE KORVA_NFE.NOTA_FISCAL SET ARQUIVO_TX2 = :ARQUIVO_TX2 WHERE ID_NOTA_FISCAL = :ID",
                       {{"ARQUIVO_TX2", rtl::Variant(nfe.NFe.Text())}, {"ID", rtl::Variant(nfe.id_nota)}});
    } catch (const std::exception&) {
        // The text is kept for reference only: the send goes on without it.
    }
}

int TF_eDoc_Nativo::enviaGrupoCreditoPresumidoXml(double codigo_empresa) {
    const rtl::Variant v =
        ValorConsulta("SELECT envia_grupo_cred_presumido_xml FROM KORVA_FIS.PARAMETRO_LIVROS WHERE CODIGO_EMPRESA = :E",
                      {{"E", rtl::Variant(codigo_empresa)}});
    return v.IsNullOrEmpty() ? 0 : v.AsInteger();
}

}  // namespace korva
