// The host's window of a point-of-sale register's NFC-e coupons, as the
// point-of-sale application offers them: the register's coupons listed on
// the point-of-sale connection ("Global_Library", which the host registers
// at start) and, on the coupon chosen, the commands of the library's coupon
// engine (send, resolve, send again, cancel, print, preview, e-mail, XML)
// through its export Ex_OperaCupom, each writing its steps to the window's
// log.
#pragma once

#include <memory>
#include <string>

#include "platform/db/fwd.h"
#include "platform/ui/forms.h"
#include "platform/ui/fwd.h"


namespace korva_host {

class TelaCupons : public ui::Form {
public:
    TelaCupons(ui::Component* owner, void* biblioteca, int empresa, double pdv);
    ~TelaCupons() override;
    const char* ClassName() const override { return "TTelaCupons"; }

    ui::DBGrid* grdCupons = nullptr;
    ui::ColorLog* fita = nullptr;
    ui::Button *btnEnvia = nullptr, *btnResolve = nullptr, *btnReenvia = nullptr, *btnCancela = nullptr,
               *btnImprime = nullptr, *btnPreview = nullptr, *btnEmail = nullptr, *btnXml = nullptr;
    std::unique_ptr<db::Query> Q_Cupons;
    std::unique_ptr<db::DataSource> DS_Cupons;

private:
    // Runs one engine command on the chosen coupon and lists the register again.
    void Opera(const char* operacao, const std::string& texto = {});
    void* biblioteca_;
    int empresa_;
    double pdv_;
};

}  // namespace korva_host
