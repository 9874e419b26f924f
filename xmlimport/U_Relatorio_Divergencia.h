// The report of the day's XML-import divergences of one company, as every
// mapping screen previews it (its hidden "&Imprimir Divergencias"): the
// divergences the tax authority returned for the keys imported that day,
// with the company's logo, loaded once per report, and the printing user.
#pragma once

#include <memory>

#include "frame/forms/U_Preview.h"

namespace db {
class Query;
}
namespace report {
class DatasetSource;
}
namespace ui {
class Component;
}

namespace korva {

class RelatorioDivergenciaXml {
public:
    // The query `Q_Divergencia` is created on `owner`.
    explicit RelatorioDivergenciaXml(ui::Component* owner);
    ~RelatorioDivergenciaXml();
    RelatorioDivergenciaXml(const RelatorioDivergenciaXml&) = delete;
    RelatorioDivergenciaXml& operator=(const RelatorioDivergenciaXml&) = delete;

    // Opens the company's divergences of today and previews them.
    void Mostra(double empresa);
    // Before each print: the logo (once) and the user.
    void AntesDeImprimir();

    db::Query* Q_Divergencia;
    std::unique_ptr<TppReport> ppRDivergencia;
    report::ImageElement* ppImageLogo = nullptr;
    report::Label* ppLabelUsuario = nullptr;

private:
    std::unique_ptr<report::DatasetSource> pipeline_;
    bool logoCarregado_ = false;
};

}  // namespace korva
