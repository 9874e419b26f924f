// PIX keys on the modality editor: the key's longest length by its type,
// digits only and the country prefix for phone keys as they are typed,
// the e-mail and CPF/CNPJ checks when the key is left, and the Banrisul rule that only "Dados Bancários" (or no
// key type) leaves the payee's bank data open. E-mail and random keys and
// the QR code keep the exact text typed: the bank matches a random key
// (lower-case hexadecimal) as it stands, and a QR code carries the
// lower-case "br.gov.bcb.pix" and ends in a checksum over its own text.
#include "frame/U_KORVA.h"
#include "frame/forms/U_Desenho.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/rtl/strings.h"

namespace korva {

int TamanhoMaximoChavePix(const std::string& tipoChave) {
    if (tipoChave == "01") return 14;
    if (tipoChave == "02") return 77;
    if (tipoChave == "03") return 14;
    return 40;
}

const TF_Titulo_Pagar_Detalhe_Modalidade::PixAba* TF_Titulo_Pagar_Detalhe_Modalidade::PixDe(
    const ui::Component* c) const {
    for (const PixAba& p : pix_)
        if (p.chave == c || p.tipo == c) return &p;
    return nullptr;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::TipoChaveMudou(const PixAba& p) {
    p.chave->MaxLength = TamanhoMaximoChavePix(p.tipo->Value());
    if (!p.limpaAoMudar) return;
    p.chave->Clear();
    if ((MainTable && MainTable->Editing())) MainTable->FieldByName("CHAVE_PIX").Clear();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ChaveTeclada(const PixAba& p, char32_t& Key) {
    const std::string tipo = p.tipo->Value();
    if (tipo != "01" && tipo != "03") return;
    if (!(Key >= U'0' && Key <= U'9') && Key != 8) Key = 0;
    if (tipo != "01") return;
    const std::string texto = p.chave->Text();
    if (texto.size() == 1 && texto[0] >= '0' && texto[0] <= '9') {
        p.chave->Text = "+55" + texto;
        p.chave->SelStart = rtl::Length(p.chave->Text());
        p.chave->SelLength = 0;
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::DBM_chave_pixExit(ui::Component* Sender) {
    const PixAba* p = PixDe(Sender);
    if (!p) return;
    const std::string tipo = p->tipo->Value();
    const std::string chave = rtl::Trim(p->chave->Text());
    if (tipo == "02" && !chave.empty() && rtl::Pos("@", chave) == 0)
        Recusa("O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar.", ui::MsgDlgType::mtError);
    if (tipo == "03" && !chave.empty() && rtl::Length(chave) != 11 && rtl::Length(chave) != 14)
        Recusa("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar.", ui::MsgDlgType::mtError);
    // Phone, CPF/CNPJ and bank-data keys are digits and signs: upper case
    // only evens out a stray letter there.
    if (tipo != "01" && tipo != "03" && tipo != "05") return;
    const std::string maiuscula = rtl::UpperCase(p->chave->Text());
    if (maiuscula == p->chave->Text()) return;
    p->chave->Text = maiuscula;
    p->chave->DataLink().UpdateRecord();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ckb_Banrisul_tipo_chave_pixClick(ui::Component*) {
    ui::DBRadioGroup* g = ckb_Banrisul_tipo_chave_pix;
    const bool abre = !g->Enabled() || g->ItemIndex() < 0 || g->Value() == "05";
    for (ui::Control* e : std::initializer_list<ui::Control*>{
             edtBanrisulBancoFornecedor, edtBanrisulAgenciaFornecedor, edtBanrisulDigitoAgenciaFornecedor,
             edtBanrisulContaCorrenteFornecedor, edtBanrisulDigitoContaCorrenteFornecedor})
        HabilitaEdicaoCampo(e, abre ? 1 : 0);
    btnBanrisulBancoFornecedor->Enabled = abre;
}

}  // namespace korva
