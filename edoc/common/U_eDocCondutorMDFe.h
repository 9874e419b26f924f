// The inclusion of a further driver in authorised MDF-e through the
// e-document manager, shared by the manager screen and the in-process
// screen: the driver picked among the employees who work as drivers, one
// inclusion event per selected manifest, and the driver's row under the
// manifest (from which a later TX2 takes its drivers). Each manifest is its
// own unit of work: a failure undoes that manifest's row and ends the run.
#pragma once

#include <functional>
#include <string>

#include "edoc/common/U_eDoc_api.h"
#include "platform/db/dataset.h"
#include "platform/rtl/variant.h"
#include "platform/ui/component.h"

namespace korva {

struct CondutorMDFeTela {
    // A line of the screen's progress log, and its clearing.
    std::function<void(const std::string&, ui::TColor)> log;
    std::function<void()> limpaLog;
    // A warning box.
    std::function<void(const std::string&)> aviso;
    // Posts the request to the manager and raises the manager's exception
    // of the answer.
    std::function<std::string(const gerenciador::Requisicao&)> envia;
};

// The employee code the user picks among the drivers, or Null.
// The closing data of one manifest (:ID_MDFE) that its events send: the
// event moment with the connection's time zone, the authorisation protocol,
// the closing date (else today), the issuer's state and municipality and
// the offset of the company's state (FUSO_HORARIO).
extern const char* const kSqlEncerramentoMDFe;

rtl::Variant pesquisarCondutor();

// `selecionados`: the ticked manifests (ID_MDFE, SITUACAO_MDFE,
// CHAVE_ACESSO). `escolha` picks the driver (pesquisarCondutor unless a
// caller gives its own).
void incluirCondutorMDFe(db::Dataset& selecionados, const CondutorMDFeTela& tela,
                         const std::function<rtl::Variant()>& escolha = pesquisarCondutor);

}  // namespace korva
