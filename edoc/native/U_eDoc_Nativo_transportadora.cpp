// The carriers' e-mail of the in-process screen: as the manager screen's,
// with the XML and the DANFE of each listed invoice that was selected
// attached to every message; the load grid's export.
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "edoc/common/U_eDocEmailTransportadora.h"
#include "edoc/native/U_eDoc_Nativo.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/paths.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"

namespace korva {

void TF_eDoc_Nativo::EnviarEmailTransportadora(db::Query* selecao) {
    PassosExecutados.push_back("EnviarEmailTransportadora");
    // The XML of each selected invoice by its key, read once: the messages'
    // attachments do not move the selection.
    std::map<std::string, std::string> xmls;
    if (!selecao->IsEmpty()) {
        const db::Bookmark onde = selecao->GetBookmark();
        rtl::ScopeExit volta([&] {
            if (selecao->BookmarkValid(onde)) selecao->GotoBookmark(onde);
        });
        for (selecao->First(); !selecao->Eof(); selecao->Next())
            xmls[TextoAparado(selecao->FieldByName("CHAVE_ACESSO"))] = Texto(selecao->FieldByName("ARQUIVO_NFE"));
    }
    auto anexos = [this, &xmls](double idNotificacao, const std::vector<std::string>& chaves) {
        for (const std::string& chave : chaves) {
            auto xml = xmls.find(chave);
            if (chave.empty() || xml == xmls.end()) continue;  // listed, not selected: no files
            // The key names the file: only digits stay inside the folder.
            if (!rtl::IsDigits(chave)) throw rtl::Exception("Chave de acesso inválida: " + chave);
            const std::string temporaria = GetNomeDiretorioTemp();
            if (temporaria.empty()) throw rtl::Exception("Pasta temporária indisponível.");
            const std::string pdf = temporaria + chave + ".pdf";
            rtl::ScopeExit remove([&pdf] {
                std::error_code ec;
                std::filesystem::remove(pdf, ec);
            });
            if (Caminho_RTM.empty())
                Caminho_RTM = rtl::IncludeTrailingPathDelimiter(spdNFe->DiretorioTemplates()) + "Danfe/retrato.rtm";
            spdNFe->ExportarDanfe("1", xml->second, Caminho_RTM, 1, pdf, false);
            std::ifstream in(pdf, std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            InsereAnexoNotificacao(idNotificacao, chave + ".xml", xml->second);
            InsereAnexoNotificacao(idNotificacao, chave + ".pdf", bytes.str());
        }
    };
    EnviaEmailTransportadora(*selecao, [this](const std::string& texto) { exibirLog(texto, ui::clBlack); }, anexos);
}

void TF_eDoc_Nativo::btnExportaRomaneioExcelClick(ui::Component*) {
    if (Q_Romaneio->Active() && !Q_Romaneio->IsEmpty()) ExportaGridExcel(DBTVRomaneio);
}

}  // namespace korva
