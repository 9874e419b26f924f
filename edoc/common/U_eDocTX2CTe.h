// The CT-e's TX2 text as both e-document screens assemble it for the
// component's conversion (platform/fiscal/cte.h), and the field checks a
// CT-e passes before it is sent: the tag queries (one per block of the
// layout, their column aliases the layout's field names), the writing of
// the blocks in the layout's order and the taker's e-mail line.
#pragma once

#include <functional>
#include <string>

#include "platform/db/query.h"
#include "platform/rtl/stringlist.h"
#include "platform/ui/component.h"

namespace korva {

// One CT-e on its way out: its id, its TX2 lines (the caller owns them),
// the access key and the emission form and situation it got.
struct TCTe {
    int id_cte = 0;
    rtl::TStringList CTe;
    std::string chave_acesso, descricaoFormaEmissao, situacao, descricao_situacao;
};

class TX2CTe {
public:
    // Receives the progress lines of the checks and of the assembly.
    using Log = std::function<void(const std::string&, ui::TColor)>;
    // The queries are made with `owner` as their owner.
    TX2CTe(ui::Component* owner, Log log);

    // A state code of the table of the 27 states and "FN", in either case;
    // the empty text passes.
    static bool ufValida(const std::string& uf);
    // Whether the CT-e may be sent: each vehicle's capacity (6 digits at
    // most) and states, and the fields of its ICMS group; every problem is
    // logged in red with `texto` (the CT-e's number or key), a CT-e without
    // vehicle in black, which alone does not refuse it.
    bool validarTagsCTe(const std::string& texto, double id_cte);
    // Fills cte.CTe with the CT-e's blocks, the taker's e-mail line last,
    // replaces cte.chave_acesso by the key of the generated document and
    // stores the text in ARQUIVO_TX2 (a failure of that store is ignored).
    // enviaHash: the company sends the technical responsible's hash. A CT-e
    // without key raises "Atenção! A Chave de acesso não foi gerada
    // corretamente!".
    void montarTX2CTe(TCTe& cte, bool enviaHash);
    // The line "emaildestinatario=" with the payer's billing addresses
    // joined by ","; a party without one is logged in red.
    void adicionarEmailDestinatarioCTe(TCTe& cte);
    // 1 when the consumption-tax reform applies to the CT-e's issue day;
    // any failure counts as 0.
    int reformaTributariaAtivaCTe(double id_cte);

    db::Query* Q_TagsCTe = nullptr;
    db::Query* Q_TagsCTeInfNFe = nullptr;
    db::Query* Q_TagsCTeInfOutros = nullptr;
    db::Query* Q_TagsCTeCompPrest = nullptr;
    db::Query* Q_TagsCTeCarga = nullptr;
    db::Query* Q_TagsCTeSeguro = nullptr;
    db::Query* Q_CTeDocAnteeriorEmissor = nullptr;
    db::Query* Q_CteDocAnterior = nullptr;
    db::Query* Q_TagsCTeDocMultimodal = nullptr;
    db::Query* Q_TagsCTeComplemento = nullptr;
    db::Query* Q_TagsCTeComplementoCompPrest = nullptr;
    db::Query* Q_TagsCTeValePedagio = nullptr;
    db::Query* Q_TagsCTeVeiculos = nullptr;
    db::Query* Q_TagsCTeMotoristas = nullptr;
    db::Query* Q_EnvEmail = nullptr;
    db::Query* Qr_ReformaTributariaAtivaCTE = nullptr;

private:
    Log log_;
};

}  // namespace korva
