// The expedition layout files of both e-document screens: after a send or
// an e-mail resend on the load tab, each note whose client asks for it gets
// a data file in the client's layout (CSV "E", JSON "J", fixed-position "F",
// ";"-separated "P", "I" and "T"), queued as one e-mail notification per
// invoicing address with the file attached.
#pragma once

#include <functional>
#include <string>

#include "platform/db/dataset.h"
#include "platform/rtl/variant.h"
#include "platform/ui/component.h"

namespace korva {

class TExpedicaoLayout {
public:
    using Log = std::function<void(const std::string& texto, ui::TColor cor)>;
    // `log` writes the screen's progress lines.
    explicit TExpedicaoLayout(Log log);

    // The files of the notes of `Q_NFeSelecionada` (ID_ENTIDADE_DEST,
    // NUMERO_DOCUMENTO, CODIGO_EMPRESA, NOME_DEST, ID_NOTA_FISCAL).
    void enviarArquivoExpedicao(db::Dataset& Q_NFeSelecionada);

    int FcontrolaExibicaoMSGExpedicao = 0;
    bool vExisteAutoTexto = false;

private:
    void gerarArquivoExpedicao(db::Dataset& campos, const std::string& numero, double empresa,
                               const std::string& nomeDest, double idLayout, double idNota, double idEntidadeDest);
    void registrarNotificacaoExpedicao(const std::string& arquivo, const std::string& email, double empresa,
                                       const std::string& pedido, const std::string& chave);
    // The number through the database's number format `mascara` ("," the
    // decimal point); a date and time re-formatted by the date format; a
    // text padded with blanks or cut to the format's length.
    std::string formatarNumeroSQL(const std::string& mascara, const rtl::Variant& numero);
    std::string formatarDataSQL(const std::string& dataHora, const std::string& mascara);
    std::string formatarTextoSQL(const std::string& mascara, const std::string& valor);
    std::string formatoLayout(double idLayout);
    void gravarArquivoLayout(db::Dataset& dados, const std::string& formato, double idLayout,
                             const std::string& arquivo);
    // The value of one column of an expedition file by its field's rules.
    std::string valorCampoExpedicao(db::Field& f, const std::string& mascara, bool texto, char separador,
                                    bool mascaraEdicao);
    // A red line of the expedition files; it also clears the file flag.
    void logExpedicao(const std::string& texto);

    Log log_;
    std::string campoExpedicao;  // position and name of the column being written
};

}  // namespace korva
