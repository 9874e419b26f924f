// The register's "Multi CTe" tab: what its commands are given of the
// register (its datasets, controls and steps), through which alone they
// reach it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/variant.h"

namespace db {
class Query;
}
namespace ui {
class Button;
class ComboBox;
class Component;
class Control;
class Edit;
class GridTableView;
class Panel;
}

namespace korva {

struct RegistroMultiCTe {
    ui::Component* dono = nullptr;
    ui::Control* tela = nullptr;          // the register's form: the waiting panel centres on it
    ui::Panel* filtro = nullptr;          // the tab's filter panel, which holds its commands
    ui::GridTableView* grade = nullptr;
    db::Query* multiCTe = nullptr;        // the tab's rows
    db::Query* parametro = nullptr;       // the sales settings of Multi-CTe
    db::Query* parametrosEDoc = nullptr;
    db::Query* notaEntrada = nullptr;
    ui::ComboBox* campo = nullptr;        // the search: field, operator and text
    ui::ComboBox* operador = nullptr;
    ui::Edit* pesquisa = nullptr;
    std::function<double()> empresaDoRegistro;
    std::function<void()> localiza;
    std::function<void(bool notas)> mostraAba;  // the invoices' tab, else the XML queue's
    std::function<void()> alteraNota;           // the register's "&Altera" on its current invoice
    std::function<void(const std::vector<std::string>&, const std::string&)> preparaImportacao;
    std::function<void(const std::vector<std::string>&, const std::string&, std::string&)> validaTipoXml;
    double* codEmpresa = nullptr;
    rtl::Variant* idRetornoImportacao = nullptr;
    double* idCategoria = nullptr;
    ui::Button** btnPosicionar = nullptr;
    ui::Button** btnImportar = nullptr;
    ui::Panel** gerandoNota = nullptr;
};

// The tab's commands and waiting panel, wired to the routines below.
void CriaComandosMultiCTe(RegistroMultiCTe& r);
// The row's error column CTE_LOG_ERROS (empty clears it).
void GravaLogErroMultiCTe(RegistroMultiCTe& r, int protocoloIntegracao, const std::string& mensagem);
void NotificaErroMultiCTe(RegistroMultiCTe& r, const std::exception& e);
// "Importar Multi CTe": the current row's CT-e becomes an incoming invoice.
void ImportaMultiCTe(RegistroMultiCTe& r);
void ImportaCTeMultiCTe(RegistroMultiCTe& r, const rtl::Variant& codigoEmpresa, const std::string& chave);
// "Posicionar na Inconsistência": the row's invoice or queued document.
void PosicionaInconsistenciaMultiCTe(RegistroMultiCTe& r);

}  // namespace korva
