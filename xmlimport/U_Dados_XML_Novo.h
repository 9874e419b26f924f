// "Dados XML": obtains a supplier's XML document (an NF-e by its access key
// from the e-document manager, or from a file in developer mode; a CT-e from
// a file or from a folder of CT-e files searched by key) and hands it to the
// mapping screen of the document's layout version, after checking it
// against the company. The register keeps one instance for its lifetime.
//
// The last CT-e folder and backup folder typed are kept in the user's
// preferences file (section "NotaEntradaImportacaoXML", keys "caminho" and
// "caminhoBackup"), in place of the workstation registry.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "frame/forms/C_Single_Form5.h"
#include "platform/db/query.h"
#include "platform/rtl/variant.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace net {
class HttpClient;
}

namespace korva {

// The preferences file of the user ($XDG_CONFIG_HOME or ~/.config, "korva/preferencias.ini");
// tests point it elsewhere.
__attribute__((visibility("default"))) std::string& ArquivoPreferenciasUsuario();

class __attribute__((visibility("default"))) TF_Dados_XML_Novo : public TF_Single_Form5 {
public:
    explicit TF_Dados_XML_Novo(ui::Component* owner);
    ~TF_Dados_XML_Novo() override;
    const char* ClassName() const override { return "TF_Dados_XML_Novo"; }

    ui::SpeedButton* B_Importa;
    ui::MenuItem* Importa1;
    ui::RadioGroup* RGPTIPO;
    ui::RadioGroup* RGTipoImportacao;
    ui::Label* lblComando;
    ui::Edit* edt_ChaveAcesso;
    ui::Button* b_arquivo;
    ui::Button* btnImportacaoPasta;
    ui::Label* lblChaveAcesso;
    ui::Edit* edtChaveAcesso;
    ui::Label* lblCaminhoBackup;
    ui::Edit* edtCaminhoBackup;
    ui::Button* btnCaminhoBackup;
    ui::OpenDialog* OpenDialog1;

    db::Query* Q_ParametrosEDoc;
    db::Query* Q_ConsultaNota;
    db::Query* Q_CNPJDestinatario;
    // The manager's client: its headers and credentials set by ImportaXML.
    std::unique_ptr<net::HttpClient> IdHTTP1;

    rtl::Variant codEmpresa;
    std::string delimitador;
    std::string ServerURL;
    bool vAtivaModoDesenvolvedor = false;
    bool FNotaEntradaNovo = false;
    std::string CaminhoChaveAcesso;
    std::string CaminhoChaveAcessoBackup;
    std::string ArquivoChaveAcesso;  // the file of the last folder import
    std::string TextoXmlImportado;   // its text, which moverXML writes into the backup folder

    // Reads the company's e-document settings (refusing a gap), prepares the
    // manager's client and shows the dialog.
    void ImportaXML(ui::Component* Sender, const rtl::Variant& Empresa);
    void B_ImportaClick(ui::Component* Sender);
    // After a folder import: the document into the backup folder, then the
    // source deleted once the copy reads back the same.
    void moverXML();
    // "2.00", "3.10", "4.00" for an NF-e text; cteProc's versao for a CT-e.
    std::string retornaVersao(const std::string& Texto, const std::string& Tipo);

    void FormShow(ui::Component* Sender) override;
    void FormKeyDown(ui::Component* Sender, ui::Word& Key, ui::ShiftState Shift);
    void RGPTIPOClick(ui::Component* Sender);
    void RGTipoImportacaoClick(ui::Component* Sender);
    void b_arquivoClick(ui::Component* Sender);
    void btnImportacaoPastaClick(ui::Component* Sender);
    void btnCaminhoBackupClick(ui::Component* Sender);
    void edt_ChaveAcessoExit(ui::Component* Sender);
    void edtCaminhoBackupExit(ui::Component* Sender);

private:
    bool ModoPasta() const;
    bool ModoCTe() const;
    void MostraPasta(bool pasta);
    std::string ObtemNFe(const std::string& chave);
    void EntregaDocumento(const std::string& texto, const std::string& chave);
    std::string grupo_, cnpj_, ambiente_;
};

__attribute__((visibility("default"))) extern TF_Dados_XML_Novo* F_Dados_XML_Novo;

}  // namespace korva
