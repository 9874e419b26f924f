// The host's menu of the e-document screens, as the application's own
// menus offer them: the loads, trips, CT-e, MDF-e and service invoices of
// the store, each opened through the library's export on the engine of the
// document's company (the manager screen or the in-process one, by the
// company's MENSAGEIRO), after the host has listed the documents in
// KORVA.CLAUSULA_IN as the screens expect of their caller.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/db/driver.h"
#include "platform/ui/forms.h"

namespace ui {
class Button;
class ComboBox;
class Label;
}  // namespace ui

namespace korva_host {

// Cupons: the host's own window of a register's coupons (host/cupons.h).
enum class TelaEdoc { Romaneio, Viagem, CTe, MDFe, NFSe, Cupons };

struct EntradaMenu {
    std::string titulo;
    int empresa = 0;
    TelaEdoc tela = TelaEdoc::Romaneio;
    std::vector<double> documentos;  // the ids listed for the screen
    double pdv = 0;                  // the register of the coupons
};

// The entries of the store, in the order of the list: loads, trips, then
// each company's CT-e, MDF-e and service invoices, then each register's coupons.
std::vector<EntradaMenu> EntradasMenu(db::Connection& loja);

// Lists the entry's documents under their key and calls the export of its
// screen in the loaded library; an export the library lacks raises.
void AbreEntrada(void* biblioteca, db::Connection& loja, const EntradaMenu& entrada);

// The menu window: "Notas de Entrada" runs abreRegistro,
// the list and "Abrir" an e-document screen.
class MenuHost : public ui::Form {
public:
    MenuHost(ui::Component* owner, void* biblioteca, db::Connection& loja, std::function<void()> abreRegistro);
    const char* ClassName() const override { return "TMenuHost"; }

    ui::Button* btnNotasEntrada = nullptr;
    ui::ComboBox* cbDocumentos = nullptr;
    ui::Button* btnAbrir = nullptr;
    const std::vector<EntradaMenu>& Entradas() const { return entradas_; }

private:
    void* biblioteca_;
    db::Connection& loja_;
    std::vector<EntradaMenu> entradas_;
};

}  // namespace korva_host
