// What a tick on either screen's CT-e or trip grid does to the commands:
// the last ticked CT-e decides. An electronic CT-e enables them all; a
// manual conhecimento ("CT") can only be printed; nothing ticked, or any
// other kind, disables them; a CT-e its category says was issued outside
// the system keeps "Cancela" whatever its kind.
#pragma once

#include <functional>

#include "platform/db/dataset.h"

namespace ui {
class Control;
class DBGrid;
}  // namespace ui

namespace korva {

struct TBotoesMarcacaoCTe {
    ui::Control *Imprime, *Preview, *Envia, *Resolve, *Cancela, *Encerra, *Reenvia, *Exporta, *Inutiliza,
        *Documentos, *Certificados, *TermoCompromisso;
};

// Makes the tick column ("SEL") the one cell of `grade` a clerk can change,
// and calls `aoMarcar` after each tick a person types.
void ligarMarcacaoCTe(ui::DBGrid& grade, const std::function<void()>& aoMarcar);

// Lists the ticked rows ("1" in SEL) of `grade` under key 1 of
// KORVA.CLAUSULA_IN, in the grid's order.
void listarCTeMarcados(ui::DBGrid& grade);

// The commands after a tick, from the selection of key 1 (ESPECIE and
// DOCUMENTO_EMITIDO_FORA_SISTEMA of its last row); `habilitar` is the
// screen's own switch of its commands.
void aplicarMarcacaoCTe(db::Dataset& selecao, const TBotoesMarcacaoCTe& botoes,
                        const std::function<void(bool)>& habilitar);

// A tick on grid `grade` of either screen (their commands go by the same
// names), over its list `lista`: the row posted, the ticked CT-e listed and
// selected again, and the commands set by the last one.
template <class Tela>
void tratarMarcacaoCTe(Tela& tela, ui::DBGrid& grade, db::Dataset& lista) {
    // The tick counts once the row holds it.
    if (lista.State() != db::DataSetState::Browse) lista.Post();
    listarCTeMarcados(grade);
    tela.Q_CTeSelecionado->Close();
    tela.Q_CTeSelecionado->Open();
    aplicarMarcacaoCTe(*tela.Q_CTeSelecionado,
                       {tela.btnImprime, tela.btnPreview, tela.btnEnvia, tela.btnResolve, tela.btnCancela,
                        tela.btnEncerra, tela.btnReenvia, tela.btnExporta, tela.btnInutiliza, tela.btnDocumentos,
                        tela.BtnCertificados, tela.btnTermoCompromisso},
                       [&tela](bool ligar) { tela.habilitarBotoes(ligar, ligar); });
}

}  // namespace korva
