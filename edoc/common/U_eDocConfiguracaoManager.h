// The e-document manager's own configuration as both e-document screens and
// the coupon engine read and set it: whether the manager numbers a document
// kind itself, the CT-e's operation mode, and whether the DANFE shows the
// items' taxable unit.
#pragma once

#include <functional>
#include <string>

namespace db {
class Dataset;
}
namespace ui {
class ComboBox;
class Control;
class Label;
}  // namespace ui

namespace korva {

namespace gerenciador {
struct Requisicao;
}

// Sends one request to the manager the caller is bound to; the answer's body.
using ExecutaGerenciador = std::function<std::string(const gerenciador::Requisicao&)>;

// The company's manager settings a connection needs (host, port, group,
// user, password, delimiter), refused in that order: the first one empty in
// `parametros` raises its warning ("Atenção! Host não configurado!", ...).
void ExigeConfiguracaoManager(db::Dataset& parametros);

// The manager's "NumeroAutomatico" setting for "NFCE", "NFE", "MDFE" or
// "CTE" ("1": the manager numbers the documents); empty when the reply has
// no such line. Another kind sends nothing and answers empty.
std::string NumeroAutomaticoManager(const std::string& tipo, const ExecutaGerenciador& executa);

// The value of the line "nome=value" of a configuration reply; empty when none.
std::string ValorConfiguracaoManager(const std::string& resposta, const std::string& nome);

// The manager's CT-e mode: "CONTINGENCIA" when its configuration runs FS-DA,
// and then the screen's environment label shows the configuration's
// environment ("2" Homologação, else Produção), the mode list takes its
// second entry (FS-DA) and the reason box shows with it; "NORMAL" changes
// nothing. An error reply raises through `valida`.
std::string ModoCTeManager(const ExecutaGerenciador& executa, const std::function<void(const std::string&)>& valida,
                           ui::Label& ambiente, ui::ComboBox& modos, ui::Control& motivo);

// Tells the manager whether the DANFE of the NF-e in key list 1 of
// KORVA.CLAUSULA_IN shows the taxable unit: "1" when an item is sold in a
// unit other than the one it is taxed in, or on the installation
// "KELMIRO"; "0" otherwise. An error reply raises through `valida`.
void ConfigurarImpressaoUnidadeTributada(const ExecutaGerenciador& executa,
                                         const std::function<void(const std::string&)>& valida);

}  // namespace korva
