// TF_eDoc_Nativo: the complete NF-e of notes that were first registered
// through EPEC, sent in one batch once the authority is back.
#include <string>

#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/forms/U_Campos.h"
#include "platform/fiscal/servicos_nfe.h"
#include "platform/rtl/exception.h"
#include "platform/xml/xml.h"

namespace korva {

namespace {

// The note itself out of its stored text: the declaration goes, and a note
// stored with its protocol (nfeProc) gives its NFe element.
std::string NotaDoArquivo(const std::string& arquivo) {
    std::string nota = arquivo;
    if (nota.rfind("<?xml", 0) == 0) {
        const size_t fim = nota.find("?>");
        nota.erase(0, fim == std::string::npos ? nota.size() : fim + 2);
    }
    if (nota.find("<nfeProc") != std::string::npos) {
        const size_t inicio = nota.find("<NFe");
        const size_t fim = nota.find("</NFe>");
        if (inicio != std::string::npos && fim != std::string::npos && fim > inicio)
            nota = nota.substr(inicio, fim + 6 - inicio);
    }
    return nota;
}

}  // namespace

void TF_eDoc_Nativo::enviar_nfeEpec_completo(db::Dataset& q_notas) {
    try {
        // The component sends an enviNFe: the notes go inside one, as they
        // were signed.
        std::string notas;
        int quantidade = 0;
        for (; !q_notas.Eof(); q_notas.Next()) {
            notas += NotaDoArquivo(Texto(q_notas.FieldByName("ARQUIVO_NFE")));
            ++quantidade;
        }
        const std::string lote = std::string("<enviNFe xmlns=\"") + xml::kNFeNamespace +
                                 "\" versao=\"4.00\"><idLote>1</idLote><indSinc>0</indSinc>" + notas + "</enviNFe>";
        const std::string resposta = fiscal::EnviarNF(*spdNFe, "1", lote, false);
        TRetornoManager envio;
        lerRetornoAutorizacao(resposta, envio);
        validaException(resposta);
        exibirLog("Processando retorno...", ui::clBlack);
        if (envio.situacao != "103") return;

        TRetornoRecibo recibo;
        lerRetornoRecibo(fiscal::ConsultarRecibo(*spdNFe, envio.recibo), quantidade, recibo);
        const std::string modo = obterFormaEmissao().descricao;
        for (const TRetornoManager& protocolo : recibo.protNFe) {
            // The answer keeps no order of the batch: each protocol finds
            // its note by the key.
            if (protocolo.chaveAcesso.empty() ||
                !q_notas.Locate("CHAVE_ACESSO", rtl::Variant(protocolo.chaveAcesso)))
                continue;
            const int id = static_cast<int>(Numero(q_notas.FieldByName("ID_NOTA_FISCAL")));
            if (!envio.recibo.empty()) setarReciboNFe(id, envio.recibo);
            TRetornoManager entrada = protocolo;
            entrada.XML.SetText(Texto(q_notas.FieldByName("ARQUIVO_NFE")));
            const TRetornoManager resultado = interpretarProtocoloNFe(id, entrada, modo);
            aplicarSituacaoNFe(resultado, true);
            exibirRetorno(resultado, "NFe");
        }
    } catch (const rtl::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        throw rtl::Exception(e.what());
    }
}

}  // namespace korva
