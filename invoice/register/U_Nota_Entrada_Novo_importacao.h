// The register's way to the product-mapping screens of the XML import's
// folder ("Importação de XML CTe 3.00 e NFe 4.00" and the screens of the
// earlier layouts): what the receipt queue's hand-over, the Multi-CTe batch
// and the XML source dialog set on them and call. That folder registers here
// how to create each screen; the caller fills, shows (or drives unseen) and
// frees it, so the register never depends on the folder.
#pragma once

#include <functional>
#include <string>

#include "platform/rtl/datetime.h"

namespace ui {
class Component;
class Form;
}
namespace db {
class DataSource;
}

namespace korva {

class TelaImportacaoXml {
public:
    virtual ~TelaImportacaoXml() = default;
    virtual ui::Form& Formulario() = 0;

    // Set by the caller before use.
    double CodigoEmpresa = 0;
    std::string UfEmpresa;
    std::string nChaveAcesso;
    std::string nEspecie;            // "NFE" or "CTE"
    double codigo_fornecedor = 0;
    double MultiCte_CONTA = 0;
    double MultiCte_OBJETO_CUSTO = 0;
    std::string MultiCte_DESCR_CONTA_CONTABIL_MC;
    std::string MultiCte_DESCR_OBJETO_CUSTO_MC;
    // Read by the caller after ExecutaWS.
    std::string CNPJEmitente;
    std::string CNPJDestinatario;

    // XMLDocument1 made inactive, emptied and given the document's text.
    virtual void CarregaXML(const std::string& Texto) = 0;
    // Binds the document of that kind ("NFE", any other a CT-e).
    virtual void ExecutaWS(const std::string& Especie) = 0;
    virtual void HabilitaDesabilitaImpostoEntradaAutomatico() = 0;
    virtual void CarregaDadosNotaFiscal() = 0;
    // What the screen's show handler loads, run without showing the screen.
    virtual void CarregaComoExibida() {
        HabilitaDesabilitaImpostoEntradaAutomatico();
        CarregaDadosNotaFiscal();
    }
    // edt_DataEmi and edt_Data.
    virtual void DefineDatas(rtl::TDateTime Emissao, rtl::TDateTime Entrada) = 0;
    // The text of edt_CategoriaEntrada.
    virtual void DefineCategoria(const std::string& Categoria) = 0;
    virtual void edt_CategoriaEntradaExit(ui::Component* Sender) = 0;
    virtual void B_GravaClick(ui::Component* Sender) = 0;
};

using CriaTelaImportacaoXml = std::function<TelaImportacaoXml*(ui::Component* owner)>;
// Registering returns the factory registered before.
__attribute__((visibility("default"))) CriaTelaImportacaoXml RegistraTelaImportacaoXml(CriaTelaImportacaoXml cria);

// A new screen owned by `owner` (the caller frees its form); an error when
// the XML import's folder is not in the build.
__attribute__((visibility("default"))) TelaImportacaoXml* NovaTelaImportacaoXml(ui::Component* owner);

// The screens of the earlier layouts: "Primeiro" reads NF-e 2.00 and CT-e
// 1.04 ("Importação de XML"), "Intermediario" NF-e 3.10 and CT-e 2.00
// ("Importação de XML CTe 2.00 e NFe 3.10"). Registering returns the
// factory registered before.
enum class LayoutXmlAnterior { Primeiro, Intermediario };
__attribute__((visibility("default"))) CriaTelaImportacaoXml RegistraTelaImportacaoXml(LayoutXmlAnterior layout,
                                                                                       CriaTelaImportacaoXml cria);
// A new screen of that layout; an error naming the document's `versao`
// when its screen is not in the build.
__attribute__((visibility("default"))) TelaImportacaoXml* NovaTelaImportacaoXml(LayoutXmlAnterior layout,
                                                                                const std::string& versao,
                                                                                ui::Component* owner);
// Frees the screen the register's last preparation created, if any.
void LiberaTelaImportacaoXml();

// The XML source dialog the register keeps for its lifetime, created
// through what the XML import's folder registers; nullptr without it.
using CriaDialogoDadosXml = std::function<ui::Form*(ui::Component* owner)>;
__attribute__((visibility("default"))) void RegistraDialogoDadosXml(CriaDialogoDadosXml cria);
ui::Form* NovoDialogoDadosXml(ui::Component* owner);

// The trip-expense line dialog of the mapping screen's distribution: shown
// modally on the current row of `linhas` for the invoice's `empresa`, and
// released. The item folder registers it; false when it is not in the build.
using MostraDistribuicaoViagem = std::function<void(ui::Component* owner, db::DataSource* linhas, double empresa)>;
__attribute__((visibility("default"))) bool RegistraDialogoDistribuicaoViagem(MostraDistribuicaoViagem mostra);
__attribute__((visibility("default"))) bool MostraDialogoDistribuicaoViagem(ui::Component* owner, db::DataSource* linhas,
                                                                            double empresa);

// The library-wide Multi-CTe switch: set by the batch before a mapping
// screen saves, so that refusals become errors the batch records; a new
// mapping screen clears it.
__attribute__((visibility("default"))) extern bool vImportacaoMultiCte;

}  // namespace korva
