// What a tick on either screen's CT-e or trip grid does to the commands:
// the last ticked CT-e decides. An electronic CT-e enables them all; a
// manual conhecimento ("CT") can only be printed; nothing ticked, or any
// other kind, disables them; a CT-e its category says was issued outside
// the system keeps "Cancela" whatever its kind.
#pragma once

#include <functional>

namespace db {
class Dataset;
}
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

}  // namespace korva
