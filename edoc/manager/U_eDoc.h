// TF_eDoc: the e-document manager screen of the manager back-end, which
// works through the outside e-document manager server. This build holds
// its contract only: the factory creates it, and each operation reports
// that the manager screen is not available yet.
#pragma once

#include "frame/edoc/U_ControleTipoDocumento.h"
#include "frame/forms/C_Single_Form5.h"

namespace korva {

class TF_eDoc : public TF_Single_Form5, public IImplementsEdoc {
public:
    explicit TF_eDoc(ui::Component* owner);
    ~TF_eDoc() override;
    const char* ClassName() const override { return "TF_eDoc"; }

    void parametroControleDataFaturamento(int pParametroDataFaturamento, const std::string& pDataFaturamento,
                                          int pCodigoEmpresa) override;
    void gerenciarRomaneio() override;
    void gerenciarCTe() override;
    void gerenciarMDFe() override;
    void gerenciarViagem() override;
    void gerenciarNFSe(int id_nota_fiscal) override;
    void gerenciarOrdemCompra(int id_ordem_compra) override;
    TNFe gerenciarNFe(int id_nota_fiscal) override;
    void fncSetIdentificador(const std::string& pIdentificador) override;
    void fncSetEmitenteCTe(double pEmitente) override;
    db::Query* selecionarNFe() override;
    db::Query* selecionarCTe() override;
};

extern TF_eDoc* F_eDoc;

}  // namespace korva
