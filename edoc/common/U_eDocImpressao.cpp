// The print and preview routines both e-document screens share.
#include "edoc/common/U_eDocImpressao.h"

#include <exception>

#include "frame/U_KORVA.h"
#include "frame/forms/C_Relatorio_Default.h"
#include "frame/forms/U_Campos.h"
#include "platform/db/dataset.h"
#include "platform/report/banded.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

bool DocumentoPendenteImpressao(db::Dataset& documento) {
    return Texto(documento.FieldByName("SITUACAO")) != "A" && Numero(documento.FieldByName("FORMA_EMISSAO")) == 1;
}

std::string JuntaNumerosImpressao(const std::vector<std::string>& numeros) {
    std::string r;
    for (const std::string& n : numeros) r += (r.empty() ? "" : ", ") + n;
    return r;
}

void MensagemResultadoImpressao(const std::vector<std::string>& naoImpressos, bool impresso) {
    const std::string aviso = "Os Documentos " + JuntaNumerosImpressao(naoImpressos) +
                              " não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!";
    if (!impresso)
        ui::MessageDlg(aviso, ui::MsgDlgType::mtWarning, ui::mbOK);
    else if (!naoImpressos.empty())
        ui::MessageDlg(aviso + "\r\nOS outros Documentos Selecionados foram impressos!", ui::MsgDlgType::mtWarning,
                       ui::mbOK);
    else
        ui::MessageDlg("Documentos impressos na impressora padrão!", ui::MsgDlgType::mtInformation, ui::mbOK);
}

std::string NomeArquivoImpressao(const std::string& nome) {
    const size_t barra = nome.find_last_of("/\\");
    std::string base = barra == std::string::npos ? nome : nome.substr(barra + 1);
    if (base.empty() || base == "." || base == "..") throw rtl::Exception("Nome de arquivo inválido: " + nome);
    return base;
}

std::string NomeArquivoChave(const std::string& chave, const std::string& extensao) {
    if (chave.size() != 44 || !rtl::IsDigits(chave))
        throw rtl::Exception("Chave de acesso inválida para o nome do arquivo: \"" + chave + "\"");
    return chave + extensao;
}

std::string EntregaPdfsMesclados(const std::vector<std::string>& arquivos, const std::string& prefixo, bool imprimir) {
    const std::string mesclado =
        MesclaPDFs(arquivos, prefixo + rtl::FormatDateTime("ddmmyyyyhhnnss", rtl::Now()) + ".pdf");
    // Nothing printed (the clerk has been told why and offered the file):
    // the screen stops there rather than report a print.
    if (imprimir) {
        if (!ImprimeArquivo(mesclado)) throw rtl::EAbort();
    } else {
        AbreArquivo(mesclado);
    }
    return mesclado;
}

void CarregaLogotipoRelatorio(report::ImageElement* imagem) {
    if (!imagem || !imagem->Enabled || imagem->Tag != 0) return;
    imagem->Tag = 1;
    try {
        imagem->Picture = ImagemLogotipoEmpresa();
    } catch (const std::exception&) {
        // A company without a readable logo prints without one.
    }
}

}  // namespace korva
