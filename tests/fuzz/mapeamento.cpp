// The product-mapping screen handed a supplier's NF-e or CT-e, as the
// register's hand-over prepares it (company, key, species, the XML,
// ExecutaWS) and then shows it, which reads the whole document. The first
// byte picks the species; the rest is the document.
#include "invoice/register/U_Nota_Entrada_Novo_importacao.h"
#include "registro.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz::Registro& r = fuzz::AbreRegistro();
    static const bool roteiro = [&] {
        // Whatever the screen shows of the document, the clerk then leaves it.
        r.runner->OnForm("TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo",
                         [](ui::Form& f) { f.ModalResult.Set(ui::mrCancel); }, ui::HeadlessRunner::kAlways);
        return true;
    }();
    (void)roteiro;
    const std::string especie = data[0] & 1 ? "CTE" : "NFE";
    const std::string xml(reinterpret_cast<const char*>(data) + 1, size - 1);
    korva::TelaImportacaoXml* t = nullptr;
    try {
        t = korva::NovaTelaImportacaoXml(r.tela);
        t->CodigoEmpresa = 1;
        t->UfEmpresa = "SC";
        t->nEspecie = especie;
        t->CarregaXML(xml);
        t->ExecutaWS(especie);
        t->Formulario().ShowModal();
    } catch (const rtl::Exception&) {
    } catch (const ui::EUnexpectedDialog&) {
        // A dialog the run did not script: not the reader's fault.
    }
    if (t) t->Formulario().Free();
    return 0;
}
