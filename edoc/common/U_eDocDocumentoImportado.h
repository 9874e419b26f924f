// The XML export of a document imported from a supplier (the reduced mode
// of both e-document screens): the supplier's XML as the company received
// it (KORVA_FIS.MDE_XMLNFE), saved where the user chooses.
#pragma once

#include <string>

namespace ui {
class Component;
}

namespace korva {

enum class ExportacaoImportado {
    Salvo,         // written where the user chose
    Desistiu,      // the user closed the save dialog
    Indisponivel,  // the company has no XML of the key
};

// Offers the save dialog "SalvarXMLDFe" ("Xml Files (.xml)|.xml") with the
// stored file name + ".xml" (the key when none) and writes the XML there.
ExportacaoImportado exportarXmlDocumentoImportado(ui::Component* dono, const std::string& chave);

}  // namespace korva
