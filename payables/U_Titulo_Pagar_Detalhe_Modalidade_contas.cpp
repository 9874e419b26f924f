// Bills and taxes with a bar code on the modality editor: the sub-tab of
// six banks (one table), the bar code decomposed into its typed-line
// blocks, amount and due date when it is left, the blocks checked one by
// one and joined back into the bar code, the entry mode and the clear
// buttons. Codes are taken by their digits: exactly 44 for a bar code and
// four blocks of 12 for its typed line.
#include "frame/U_Funcoes.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Desenho.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/db/dataset.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

using TF = TF_Titulo_Pagar_Detalhe_Modalidade;

struct DefConta {
    int banco;
    ui::TabSheet* TF::*aba;
    const char* layout;
    const char* codigo;
    const char* blocos[4];
    const char* vencimento;
    const char* valor;
    const char* limpaCodigo;
    const char* limpaLinha;
};

const DefConta kContas[] = {
    {33, &TF::TabContasTributosComCodigoBarrasSantander, "rgTipoLayoutSantanderCtaTriComCodigoBarra",
     "edtCodBarraSantanderCtaTriComCodigoBarra",
     {"edtLinDig1SantanderCtaTriComCodigoBarra", "edtLinDig2SantanderCtaTriComCodigoBarra",
      "edtLinDig3SantanderCtaTriComCodigoBarra", "edtLinDig4SantanderCtaTriComCodigoBarra"},
     "edtDataVencimentoSantanderCtaTriComCodigoBarra", "edtValorSantanderCtaTriComCodigoBarra", "SpeedButton24",
     "SpeedButton28"},
    {41, &TF::tabBanrisulContasTributosComCodigoBarras, "RdGTipoLayoutTributosBanrisul",
     "EdtCodBarraBanrisulCtaTriComCodigoBarra",
     {"EdtLinDig1BanrisulCtaTriComCodigoBarra", "edtLinDig2BanrisulCtaTriComCodigoBarra",
      "edtLinDig3BanrisulCtaTriComCodigoBarra", "edtLinDig4BanrisulCtaTriComCodigoBarra"},
     "edtDataVencimentoBanrisulCtaTriComCodigoBarra", "edtValorBanrisulCtaTriComCodigoBarra", "SpeedButton39",
     "btnBanrisulCodBrrasLimpaLinhaDigitavel"},
    {237, &TF::TabContasTributosComCodigoBarras, "rgTipoLayoutBradescoCtaTriComCodigoBarra",
     "edtCodBarraBradescoCtaTriComCodigoBarra",
     {"edtLinDig1BradescoCtaTriComCodigoBarra", "edtLinDig2BradescoCtaTriComCodigoBarra",
      "edtLinDig3BradescoCtaTriComCodigoBarra", "edtLinDig4BradescoCtaTriComCodigoBarra"},
     "edtDataVencimentoCtaTriComCodigoBarra", "edtValorCtaTriComCodigoBarra", "SpeedButton27", "SpeedButton13"},
    {637, &TF::tabSofisaContasTributosComCodigoBarras, "RdGTipoLayoutTributosSofisa",
     "EdtCodBarraSofisaCtaTriComCodigoBarra",
     {"EdtLinDig1SofisaCtaTriComCodigoBarra", "EdtLinDig2SofisaCtaTriComCodigoBarra",
      "EdtLinDig3SofisaCtaTriComCodigoBarra", "EdtLinDig4SofisaCtaTriComCodigoBarra"},
     "EdtDataVencimentoSofisaCtaTriComCodigoBarra", "edtValorSofisaCtaTriComCodigoBarra",
     "btnCodBarraSofisaCtaTriComCodigoBarra", "btnSofisaCodBrrasLimpaLinhaDigitavel"},
    {748, &TF::TbSContasTributosComCodigoBarrasSicredi, "RdGTipoLayoutTributosSicredi",
     "EdtCodBarraSicrediCtaTriComCodigoBarra",
     {"EdtLinDig1SicrediCtaTriComCodigoBarra", "EdtLinDig2SicrediCtaTriComCodigoBarra",
      "EdtLinDig3SicrediCtaTriComCodigoBarra", "EdtLinDig4SicrediCtaTriComCodigoBarra"},
     "EdtDataVencimentoSicrediCtaTriComCodigoBarra", "edtValorSicrediCtaTriComCodigoBarra",
     "Spb_CodBarraSicrediCtaTriComCodigoBarra", "Spb_SicrediCodBrrasLimpaLinhaDigitavel"},
    {756, &TF::TbSContasTributosComCodigoBarrasSicoob, "RdGTipoLayoutTributosSicoob",
     "EdtCodBarraSicoobCtaTriComCodigoBarra",
     {"EdtLinDig1SicoobCtaTriComCodigoBarra", "EdtLinDig2SicoobCtaTriComCodigoBarra",
      "EdtLinDig3SicoobCtaTriComCodigoBarra", "EdtLinDig4SicoobCtaTriComCodigoBarra"},
     "EdtDataVencimentoSicoobCtaTriComCodigoBarra", "edtValorSicoobCtaTriComCodigoBarra", "SpeedButton30",
     "SpeedButton32"},
};

constexpr const char* kColunasBlocos[] = {"LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2", "LINHA_DIGITAVEL_BLOCO3",
                                          "LINHA_DIGITAVEL_BLOCO4"};

}  // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::MontaContas() {
    db::DataSource* ds = titulo_.DS_Titulo_Modalidade;
    for (const DefConta& d : kContas) {
        Conta c;
        c.banco = d.banco;
        c.valorDocumento = d.banco == 33;
        c.aba = this->*d.aba;
        ui::TabSheet* a = c.aba;
        c.layout = EscolhaLayout(a, d.layout, 8);
        c.codigo = desenho::CampoRotulado(this, a, d.codigo, "Código de Barras", ds, "CODIGO_BARRA_BOLETO", 8, 60, 420);
        c.codigo->MaxLength = 44;
        c.limpaCodigo = desenho::Botao(this, a, d.limpaCodigo, "Limpa", "", 432, 74, 60, 25);
        desenho::Rotulo(this, a, std::string("lbl") + d.blocos[0], "Linha Digitável", 8, 104);
        for (int i = 0; i < 4; ++i) {
            c.blocos[i] =
                desenho::CampoRotulado(this, a, d.blocos[i], "", ds, kColunasBlocos[i], 8 + 110 * i, 104, 104);
            c.blocos[i]->MaxLength = 12;
        }
        c.limpaLinha = desenho::Botao(this, a, d.limpaLinha, "Limpa", "", 452, 118, 60, 25);
        c.vencimento =
            desenho::CampoRotulado(this, a, d.vencimento, "Vencimento", ds, "DATA_VENCIMENTO_BOLETO", 8, 148, 100);
        c.valor = desenho::CampoRotulado(this, a, d.valor, "Valor", ds, "VALOR", 120, 148, 120);
        Contas.push_back(c);
    }
    for (Conta& c : Contas) {
        Conta* cp = &c;
        c.codigo->OnExit = [this](ui::Component* s) { CodBarraContasExit(s); };
        for (ui::DBEdit* b : c.blocos) b->OnExit = [this](ui::Component* s) { LinhaDigitavelContasExit(s); };
        c.layout->OnClick = [this, cp](ui::Component*) {
            if (ContaMostrada() == cp) AlternaLayoutContasTributos(cp->layout->ItemIndex() == 1 ? "L" : "B");
        };
        c.limpaCodigo->OnClick = [this, cp](ui::Component*) {
            if ((MainTable && MainTable->Editing())) MainTable->FieldByName("CODIGO_BARRA_BOLETO").Clear();
            cp->codigo->Clear();
            FocaControle(cp->codigo);
        };
        c.limpaLinha->OnClick = [this, cp](ui::Component*) {
            if ((MainTable && MainTable->Editing())) {
                MainTable->FieldByName("LINHA_DIGITAVEL_BOLETO").Clear();
                for (const char* coluna : kColunasBlocos)
                    if (db::Field* f = MainTable->FindField(coluna)) f->Clear();
            }
            for (ui::DBEdit* b : cp->blocos) b->Clear();
        };
    }
}

TF_Titulo_Pagar_Detalhe_Modalidade::Conta* TF_Titulo_Pagar_Detalhe_Modalidade::ContaMostrada() {
    db::Dataset* m = MainTable ? MainTable : titulo_.Q_Titulo_Modalidade;
    if (!m || !m->Active()) return nullptr;
    const int banco = static_cast<int>(m->FieldByName("CODIGO_BANCO_MODALIDADE").AsFloat());
    for (Conta& c : Contas)
        if (c.banco == banco) return &c;
    return nullptr;
}

TF_Titulo_Pagar_Detalhe_Modalidade::Conta* TF_Titulo_Pagar_Detalhe_Modalidade::ContaDe(const ui::Component* x) {
    for (Conta& c : Contas) {
        if (c.codigo == x || c.layout == x) return &c;
        for (ui::DBEdit* b : c.blocos)
            if (b == x) return &c;
    }
    return nullptr;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CodBarraContasExit(ui::Component* Sender) {
    Conta* c = ContaDe(Sender);
    db::Dataset* m = MainTable;
    if (!c || !m) return;
    const std::string digitos = SomenteDigitos(c->codigo->Text());
    if (rtl::Trim(c->codigo->Text()).empty()) return;
    TCodBarFEBRABAN r;
    try {
        r = DecompoeCodBarFEBRABAN(digitos, titulo_.Q_TituloPagar->FieldByName("DATA_EMISSAO").AsDateTime());
    } catch (const ECodigoBarras& e) {
        Recusa(e.what(), ui::MsgDlgType::mtError, nullptr);
    }
    if (!m->Editing()) m->Edit();
    m->FieldByName("CODIGO_BARRA_BOLETO").SetAsString(r.codigoBarra);
    if (r.DataVencimento > 0) m->FieldByName("DATA_VENCIMENTO_BOLETO").SetAsDateTime(r.DataVencimento);
    const std::string blocos[4] = {r.linhaDigitavelBloco1, r.linhaDigitavelBloco2, r.linhaDigitavelBloco3,
                                   r.linhaDigitavelBloco4};
    for (int i = 0; i < 4; ++i)
        if (db::Field* f = m->FindField(kColunasBlocos[i])) f->SetAsString(blocos[i]);
    m->FieldByName("LINHA_DIGITAVEL_BOLETO").SetAsString(blocos[0] + blocos[1] + blocos[2] + blocos[3]);
    m->FieldByName("VALOR").SetAsFloat(r.Valor);
    if (c->valorDocumento) m->FieldByName("VALOR_DOCUMENTO").SetAsFloat(r.Valor);
    HabilitaEdicaoCampo(c->vencimento, r.DataVencimento > 0 ? 0 : 1);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::LinhaDigitavelContasExit(ui::Component* Sender) {
    Conta* c = ContaDe(Sender);
    auto* bloco = dynamic_cast<ui::DBEdit*>(Sender);
    if (!c || !bloco || !MainTable || c->layout->ItemIndex() != 1) return;
    if (rtl::Trim(bloco->Text()).empty()) return;
    bloco->Text = SomenteDigitos(bloco->Text());
    bloco->DataLink().UpdateRecord();
    const std::string texto = bloco->Text();
    if (texto.size() != 12)
        Recusa("Atenção! O Bloco da Linha digitável deverá conter 12 dígitos. Por favor verifique.",
               ui::MsgDlgType::mtWarning, bloco);
    const std::string primeiro = SomenteDigitos(c->blocos[0]->Text());
    if (primeiro.size() < 12)
        Recusa("Atenção! O Bloco 1 deve ser preenchido antes de preencher os demais blocos. Por favor verifique.",
               ui::MsgDlgType::mtWarning, bloco);
    const int modulo = ModuloArrecadacao(primeiro);
    if (DigitoModulo(texto.substr(0, 11), modulo) != texto[11] - '0')
        Recusa("Atenção! Dígito Verificardo não confere!", ui::MsgDlgType::mtError, bloco);
    std::string linha, codigo;
    for (ui::DBEdit* b : c->blocos) {
        const std::string d = SomenteDigitos(b->Text());
        linha += d;
        codigo += d.substr(0, 11);
    }
    if (linha.size() != 48) return;
    if (!MainTable->Editing()) MainTable->Edit();
    MainTable->FieldByName("CODIGO_BARRA_BOLETO").SetAsString(codigo);
    CodBarraContasExit(c->codigo);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AlternaLayoutContasTributos(const std::string& modo) {
    Conta* c = ContaMostrada();
    if (!c) return;
    const bool codigo = modo == "B";
    HabilitaEdicaoCampo(c->codigo, codigo ? 1 : 0);
    for (ui::DBEdit* b : c->blocos) HabilitaEdicaoCampo(b, codigo ? 0 : 1);
    const std::string guardado = SomenteDigitos(MainTable->FieldByName("CODIGO_BARRA_BOLETO").AsString());
    bool comVencimento = false;
    try {
        comVencimento =
            VencimentoArrecadacao(guardado, titulo_.Q_TituloPagar->FieldByName("DATA_EMISSAO").AsDateTime()) > 0;
    } catch (const std::exception&) {
        comVencimento = false;
    }
    HabilitaEdicaoCampo(c->vencimento, comVencimento ? 0 : 1);
    HabilitaEdicaoCampo(c->valor, 0);
}

}  // namespace korva
