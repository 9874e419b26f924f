// The four tabs whose payment forms come from the database (Banrisul,
// Safra, Sofisa, Sicoob): their lookup lists, reopened for the modality
// bank, and for each a display routine (the sub-tab of the payment form,
// the controls it uses, its clearing channel) and a new-row routine (the
// form's defaults, the other forms' columns cleared). A stored row is
// written only while it is being edited or inserted, so a row of a closed
// invoice opens as it is.
#include <algorithm>

#include "frame/U_Funcoes.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Campos.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/db/dataset.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

using TF = TF_Titulo_Pagar_Detalhe_Modalidade;

bool Em(const std::string& forma, std::initializer_list<const char*> lista) {
    return std::any_of(lista.begin(), lista.end(), [&](const char* c) { return forma == c; });
}

const char* const kCodigoBarras[] = {"CODIGO_BARRA_BOLETO",    "LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2",
                                     "LINHA_DIGITAVEL_BLOCO3", "LINHA_DIGITAVEL_BLOCO4", "DATA_VENCIMENTO_BOLETO",
                                     "DATA_PAGAMENTO_BOLETO"};
const char* const kFGTS[] = {"ID_FGTS", "NUMERO_LACRE_CONECT_SOCIAL", "DIGITO_LACRE_CONECT_SOCIAL"};
const char* const kTributo[] = {"CODIGO_RECEITA_TRIBUTO", "NUMERO_REFERENCIA_TRIBUTO", "TIPO_CONTRIBUINTE",
                                "ID_CONTRIBUINTE",        "NOME_CONTRIBUINTE",         "EXERCICIO",
                                "VALOR_OUTRAS_ENTIDADES"};
const char* const kCodigoPagamento[] = {"CODIGO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS",
                                        "DESCRICAO_PARAMETRO_PAG_INSS"};
const char* const kCredito[] = {"CODIGO_COMPENSACAO", "COMP_TIPO_SERVICO", "FINALIDADE_TED",
                                "INDICATIVO_FORMA_PAGAMENTO"};
const char* const kContaFavorecido[] = {"CODIGO_BANCO_FORNECEDOR",   "BANCO_CREDITO",
                                        "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
                                        "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"};

template <size_t N>
void Limpa(db::Dataset& m, const char* const (&colunas)[N]) {
    for (const char* c : colunas)
        if (db::Field* f = m.FindField(c)) f->Clear();
}

void Limpa(db::Dataset& m, std::initializer_list<const char*> colunas) {
    for (const char* c : colunas)
        if (db::Field* f = m.FindField(c)) f->Clear();
}

void SeVazio(db::Dataset& m, const char* coluna, const std::string& valor) {
    db::Field& f = m.FieldByName(coluna);
    if (f.IsNull() || f.AsString().empty()) f.SetAsString(valor);
}

// The page control of a tab's sub-tabs: hidden with every sub-tab, then
// the one of the payment form shown.
void EscondePaginas(ui::TabSheet* qualquer) {
    ui::PageControl* p = qualquer->PageControl();
    p->Visible = false;
    for (int i = 0; i < p->PageCount(); ++i) p->Pages(i)->TabVisible = false;
}

void MostraPagina(ui::TabSheet* aba) {
    ui::PageControl* p = aba->PageControl();
    p->Visible = true;
    aba->TabVisible = true;
    p->ActivePage = aba;
}

}  // namespace

void TF_Titulo_Pagar_Detalhe_Modalidade::MontaListasBanco() {
    struct Def {
        db::Query* TF::*q;
        std::unique_ptr<db::DataSource> TF::*ds;
        const char* nome;
        const char* sql;
    };
    const Def defs[] = {
        {&TF::Q_ModalidadePagFor, &TF::DS_ModalidadePagFor, "Q_ModalidadePagFor",
         "SELECT /*PRG #6018 */ modalidade_pagamento, descricao_modalidade, codigo_banco, tipo, eviar_observacao"
         "  FROM korva_fin.v_descricao_modalidade_pagto WHERE codigo_banco = :CODIGO_BANCO"
         " ORDER BY descricao_modalidade"},
        {&TF::Q_FinalidadeDocPagto, &TF::DS_FinalidadeDocPagto, "Q_FinalidadeDocPagto",
         "SELECT /*PRG #6018 */ finalidade_doc, descricao_finalidade_doc FROM korva_fin.v_finalidade_doc_pagto"
         " WHERE codigo_banco = :CODIGO_BANCO"},
        {&TF::Q_CompTipoServicoPagto, &TF::DS_CompTipoServicoPagto, "Q_CompTipoServicoPagto",
         "SELECT /*PRG #6018 */ comp_tipo_servico, descricao_comp_tipo_servico"
         "  FROM korva_fin.v_comp_tipo_servico_pagto WHERE codigo_banco = :CODIGO_BANCO"},
        {&TF::Q_FinalidadeTedPagto, &TF::DS_FinalidadeTedPagto, "Q_FinalidadeTedPagto",
         "SELECT /*PRG #6018 */ finalidade_ted, descricao_finalidade_ted FROM korva_fin.v_finalidade_ted_pagto"
         " WHERE codigo_banco = :CODIGO_BANCO"},
    };
    for (const Def& d : defs) {
        this->*d.q = CriaConsulta(this, d.nome);
        (this->*d.q)->SQL.SetText(d.sql);
        this->*d.ds = std::make_unique<db::DataSource>(this->*d.q);
        (this->*d.ds)->Name = std::string("DS_") + (d.nome + 2);
    }
    for (ui::DBLookupComboBox* l :
         {DBLkC_ModalidadeSicoob, cmbSofisaModalidade, cmbBanrisulModalidade, cmbSafraModalidade, LkCSicrediModalidade})
        l->ListSource = DS_ModalidadePagFor.get();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ReabreListasBanco() {
    db::Dataset* m = MainTable ? MainTable : titulo_.Q_Titulo_Modalidade;
    const double banco = m->FieldByName("CODIGO_BANCO_MODALIDADE").AsFloat();
    for (db::Query* q : {Q_ModalidadePagFor, Q_FinalidadeDocPagto, Q_CompTipoServicoPagto, Q_FinalidadeTedPagto}) {
        q->Close();
        q->ParamByName("CODIGO_BANCO").SetAsFloat(banco);
        q->Open();
    }
}

TF_Titulo_Pagar_Detalhe_Modalidade::Boleto* TF_Titulo_Pagar_Detalhe_Modalidade::BoletoDoBanco(int banco) {
    for (Boleto& b : Boletos)
        if (b.banco == banco) return &b;
    return nullptr;
}

TF_Titulo_Pagar_Detalhe_Modalidade::Conta* TF_Titulo_Pagar_Detalhe_Modalidade::ContaDoBanco(int banco) {
    for (Conta& c : Contas)
        if (c.banco == banco) return &c;
    return nullptr;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraBoletoDoBanco(int banco, ui::TabSheet* aba) {
    MostraPagina(aba);
    MontaGradeCamposBoleto();
    if (Boleto* b = BoletoDoBanco(banco); b && !rtl::Trim(b->bancoBoleto->Text()).empty())
        BancoBoletoExit(b->bancoBoleto);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraContasDoBanco(int banco, ui::TabSheet* aba, ui::RadioGroup* modo) {
    MostraPagina(aba);
    if (ContaDoBanco(banco)) AlternaLayoutContasTributos(modo && modo->ItemIndex() == 1 ? "L" : "B");
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraBanrisul() {
    db::Dataset* m = MainTable;
    const std::string forma = m->FieldByName("MODALIDADE_PAGAMENTO").AsString();
    const bool editando = (m && m->Editing());
    EscondePaginas(tabBanrisulContaCorrente);
    Favorecidos[11].painelDados->Visible = true;
    if (m->State() == db::dsInsert) Limpa(*m, {"CODIGO_COMPENSACAO", "TIPO_CHAVE"});
    if (Em(forma, {"01", "03", "05", "10", "41", "43", "45"})) {
        MostraPagina(tabBanrisulContaCorrente);
        for (ui::Control* c : std::initializer_list<ui::Control*>{pnlBanrisulPix, ckb_Banrisul_tipo_chave_pix,
                                                                  ckb_Banrisul_tipo_conta_pix})
            c->Enabled = false;
        HabilitaEdicaoCampo(edt_Banrisul_chave_pix, 0);
        for (ui::Control* e : std::initializer_list<ui::Control*>{
                 edtBanrisulBancoFornecedor, edtBanrisulAgenciaFornecedor, edtBanrisulDigitoAgenciaFornecedor,
                 edtBanrisulContaCorrenteFornecedor, edtBanrisulDigitoContaCorrenteFornecedor})
            HabilitaEdicaoCampo(e, 1);
        btnBanrisulBancoFornecedor->Enabled = true;
        const db::Field& banco = m->FieldByName("CODIGO_BANCO_FORNECEDOR");
        if (!banco.IsNull() && banco.AsFloat() > 0) CreditoBancoExit(edtBanrisulBancoFornecedor);
        rgpBanrisulCamaraCompensacao->Enabled = Em(forma, {"01", "10"});
        if (editando && Em(forma, {"03", "05"})) m->FieldByName("CODIGO_COMPENSACAO").SetAsString("700");
        if (editando && Em(forma, {"41", "43"})) m->FieldByName("CODIGO_COMPENSACAO").SetAsString("018");
        if (forma == "45") {
            for (ui::Control* c : std::initializer_list<ui::Control*>{pnlBanrisulPix, ckb_Banrisul_tipo_chave_pix,
                                                                      ckb_Banrisul_tipo_conta_pix, edt_Banrisul_chave_pix})
                c->Enabled = true;
            HabilitaEdicaoCampo(edt_Banrisul_chave_pix, 1);
            rgpBanrisulCamaraCompensacao->Enabled = false;
            if (editando) m->FieldByName("CODIGO_COMPENSACAO").SetAsString("009");
        }
        ckb_Banrisul_tipo_chave_pixClick(ckb_Banrisul_tipo_chave_pix);
    } else if (Em(forma, {"20", "30", "31"})) {
        MostraBoletoDoBanco(41, tabBanrisulTT);
    } else if (forma == "11") {
        MostraContasDoBanco(41, tabBanrisulContasTributosComCodigoBarras, BoletoDoBanco(41)->layout);
    } else if (Em(forma, {"16", "17", "18"})) {
        MostraPagina(tabBanrisulTributo);
        Favorecidos[11].painelDados->Visible = false;
        PeriodoTributo("Banrisul", forma);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::TipoPessoaDoDocumento() {
    db::Dataset* m = MainTable;
    const std::string documento = SomenteDigitos(m->FieldByName("CNPJ_CPF_FAVORECIDO").AsString());
    m->FieldByName("TIPO_PESSOA_FAVORECIDO").SetAsString(documento.size() == 14 ? "J" : "F");
}

void TF_Titulo_Pagar_Detalhe_Modalidade::NovaLinhaComum() {
    db::Dataset* m = MainTable;
    TipoPessoaDoDocumento();
    m->FieldByName("TIPO_CONTRIBUINTE").SetAsString("2");
    db::Field& banco = m->FieldByName("CODIGO_BANCO_FORNECEDOR");
    if (!banco.IsNull() && banco.AsFloat() == 0) banco.Clear();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::EsvaziaBoleto(int banco, bool rotulos) {
    Boleto* b = BoletoDoBanco(banco);
    if (!b) return;
    b->codigo->Clear();
    b->aplicado.clear();
    if (rotulos) {
        if (b->nomeBanco) b->nomeBanco->Caption = "";
        b->rotuloTipo->Caption = "";
    }
}

// What a new row of a credit form leaves behind of the slip, tax and FGTS forms.
void TF_Titulo_Pagar_Detalhe_Modalidade::LimpaParaCredito(int banco) {
    db::Dataset* m = MainTable;
    Limpa(*m, kCodigoBarras);
    Limpa(*m, kFGTS);
    Limpa(*m, kTributo);
    Limpa(*m, kCodigoPagamento);
    Limpa(*m, {"INDICATIVO_FORMA_PAGAMENTO", "VALOR_DOCUMENTO"});
    EsvaziaBoleto(banco, false);
}

// A new row of a slip form: the credit, tax and FGTS columns cleared.
void TF_Titulo_Pagar_Detalhe_Modalidade::LimpaParaBoleto(const std::string& forma) {
    db::Dataset* m = MainTable;
    Limpa(*m, kCredito);
    Limpa(*m, kFGTS);
    Limpa(*m, kTributo);
    Limpa(*m, kCodigoPagamento);
    Limpa(*m, kCodigoBarras);
    m->FieldByName("FINALIDADE_DOC").SetAsString("3");
    V_ModalidadePagamento = forma;
}

// A new row of a tax form: the credit and slip columns cleared; only a DARF
// Normal keeps its reference number and payment code.
void TF_Titulo_Pagar_Detalhe_Modalidade::LimpaParaTributo(int banco, const std::string& forma) {
    db::Dataset* m = MainTable;
    Limpa(*m, kCredito);
    Limpa(*m, kCodigoBarras);
    Limpa(*m, {"ID_TIPO_CODBAR", "VALOR_DOCUMENTO"});
    EsvaziaBoleto(banco, true);
    Q_Grid->Close();
    if (forma != "16") {
        Limpa(*m, {"NUMERO_REFERENCIA_TRIBUTO"});
        Limpa(*m, kCodigoPagamento);
    }
    m->FieldByName("FINALIDADE_DOC").SetAsString("3");
    V_ModalidadePagamento = forma;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::NovaLinhaBanrisul() {
    db::Dataset* m = MainTable;
    if (m->State() != db::dsInsert) return;
    NovaLinhaComum();
    const std::string forma = m->FieldByName("MODALIDADE_PAGAMENTO").AsString();
    if (Em(forma, {"01", "03", "10", "41", "43", "45"})) {
        rgpBanrisulCamaraCompensacao->Enabled = true;
        LimpaParaCredito(41);
        if (!V_ModalidadePagamento.empty() && !Em(V_ModalidadePagamento, {"01", "10", "03", "41", "43", "45"})) {
            m->FieldByName("ID_TIPO_CODBAR").Clear();
            EsvaziaBoleto(41, true);
        }
        Q_Grid->Close();
        SeVazio(*m, "FINALIDADE_TED", "5");
        SeVazio(*m, "FINALIDADE_DOC", "20");
        SeVazio(*m, "COMP_TIPO_SERVICO", "01");
        SeVazio(*m, "INDICATIVO_FORMA_PAGAMENTO", "01");
        if (Em(forma, {"03", "41", "43", "10"})) {
            rgpBanrisulCamaraCompensacao->Enabled = false;
            m->FieldByName("CODIGO_COMPENSACAO").SetAsString(forma == "03" ? "700" : "018");
        } else {
            m->FieldByName("CODIGO_COMPENSACAO").Clear();
        }
        V_ModalidadePagamento = forma;
        if (forma == "45") {
            m->FieldByName("CODIGO_COMPENSACAO").SetAsString("009");
            if (ckb_Banrisul_tipo_chave_pix->ItemIndex() < 4) {
                Limpa(*m, kContaFavorecido);
                Limpa(*m, {"TIPO_CHAVE", "CHAVE_PIX"});
            }
            Limpa(*m, {"PIX_QRCODE", "LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2", "LINHA_DIGITAVEL_BLOCO3",
                       "LINHA_DIGITAVEL_BLOCO4", "DATA_VENCIMENTO_BOLETO", "DATA_PAGAMENTO_BOLETO"});
            const double fornecedor = CodigoFornecedor();
            for (const auto& [coluna, doFornecedor] :
                 {std::pair<const char*, const char*>{"CHAVE_PIX", "CHAVE_PIX"}, {"TIPO_CHAVE", "TIPO_CHAVE"}}) {
                db::Field& f = m->FieldByName(coluna);
                if (!f.IsNull() && !f.AsString().empty()) continue;
                rtl::Variant v = BuscaValorCampo("KORVA_MAT.FORNECEDOR", doFornecedor, "Codigo_Fornecedor", "", fornecedor);
                f.SetAsString(Texto(v));
            }
            ckb_Banrisul_tipo_chave_pixClick(ckb_Banrisul_tipo_chave_pix);
        }
    } else if (Em(forma, {"20", "30", "31"})) {
        LimpaParaBoleto(forma);
    } else if (Em(forma, {"16", "17", "18"})) {
        LimpaParaTributo(41, forma);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraSafra() {
    db::Dataset* m = MainTable;
    const std::string forma = m->FieldByName("MODALIDADE_PAGAMENTO").AsString();
    const bool editando = (m && m->Editing());
    EscondePaginas(tabSafraContaCorrente);
    Favorecidos[12].painelDados->Visible = true;
    if (m->State() == db::dsInsert) Limpa(*m, {"CODIGO_COMPENSACAO", "TIPO_CHAVE"});
    auto* camara = static_cast<ui::DBRadioGroup*>(FindComponent("rgpSafraCamaraCompensacao"));
    if (Em(forma, {"CC", "DOC", "TED", "CHQ"})) {
        MostraPagina(tabSafraContaCorrente);
        tabSafraContaCorrente->Caption = forma == "CHQ" ? "Cheque Administrativo" : "DOC / TED / Crédito em Conta";
        camara->Visible = forma != "CHQ";
        if (forma != "CHQ") {
            const char* canal = forma == "DOC" ? "01" : forma == "TED" ? "02" : "03";
            if (editando) m->FieldByName("CODIGO_COMPENSACAO").SetAsString(canal);
            camara->Enabled = false;
        }
        Favorecido& s = Favorecidos[12];
        for (ui::DBEdit* e : {s.banco, s.agencia, s.digitoAgencia, s.conta, s.digitoConta}) HabilitaEdicaoCampo(e, 1);
        s.pesquisaBanco->Enabled = true;
        if (!m->FieldByName("CODIGO_BANCO_FORNECEDOR").IsNull() && m->FieldByName("CODIGO_BANCO_FORNECEDOR").AsFloat() > 0)
            CreditoBancoExit(s.banco);
        if (editando) {
            m->FieldByName("TIPO_DOCUMENTO").SetAsString("OUT");
            m->FieldByName("INDICATIVO_FORMA_PAGAMENTO").SetAsString("01");
        }
    } else if (Em(forma, {"CAB", "COB"})) {
        tabSafraTitulo->Caption = "Liquidação de cobrança";
        MostraBoletoDoBanco(422, tabSafraTitulo);
        if (editando) {
            SeVazio(*m, "TIPO_DOCUMENTO", "OUT");
            SeVazio(*m, "INDICATIVO_FORMA_PAGAMENTO", "01");
        }
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::NovaLinhaSafra() {
    db::Dataset* m = MainTable;
    if (m->State() != db::dsInsert) return;
    NovaLinhaComum();
    m->FieldByName("INDICATIVO_FORMA_PAGAMENTO").SetAsString("01");
    m->FieldByName("TIPO_DOCUMENTO").SetAsString("OUT");
    const std::string forma = m->FieldByName("MODALIDADE_PAGAMENTO").AsString();
    if (Em(forma, {"CC", "DOC", "TED", "CHQ"})) {
        Limpa(*m, kCodigoBarras);
        Limpa(*m, kFGTS);
        Limpa(*m, kTributo);
        Limpa(*m, kCodigoPagamento);
        Limpa(*m, {"VALOR_DOCUMENTO", "FINALIDADE_DOC"});
        EsvaziaBoleto(422, false);
        Q_Grid->Close();
        V_ModalidadePagamento = forma;
    } else if (Em(forma, {"CAB", "COB"})) {
        Limpa(*m, {"CODIGO_COMPENSACAO", "COMP_TIPO_SERVICO", "FINALIDADE_TED", "FINALIDADE_DOC", "ID_TIPO_CODBAR"});
        Limpa(*m, kFGTS);
        Limpa(*m, kTributo);
        Limpa(*m, kCodigoPagamento);
        Limpa(*m, kCodigoBarras);
        EsvaziaBoleto(422, true);
        V_ModalidadePagamento = forma;
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraSofisaSicoob(bool sicoob) {
    db::Dataset* m = MainTable;
    const std::string forma = m->FieldByName("MODALIDADE_PAGAMENTO").AsString();
    const int banco = sicoob ? 756 : 637;
    // The channel is written only on a row being changed; a row shown for
    // viewing (a closed invoice's) stays as stored.
    const bool editando = (m && m->Editing());
    EscondePaginas(sicoob ? TbSCreditoCCSicoob : tabSofisaContaCorrente);
    Favorecido& favorecido = Favorecidos[sicoob ? 9 : 10];
    favorecido.painelDados->Visible = true;
    auto* camara = static_cast<ui::DBRadioGroup*>(
        FindComponent(sicoob ? "cxDBRadioGroup28" : "rgpSofisaCamaraCompensacao"));
    const bool credito = sicoob ? Em(forma, {"01", "03", "05", "41", "43"})
                                : Em(forma, {"01", "03", "04", "05", "41", "43", "44", "50", "70"});
    const bool canalFixo = sicoob ? Em(forma, {"03", "41", "43"}) : Em(forma, {"03", "41", "43", "44"});
    if (credito) {
        MostraPagina(sicoob ? TbSCreditoCCSicoob : tabSofisaContaCorrente);
        camara->Enabled = !canalFixo;
        Favorecido& f = Favorecidos[sicoob ? 9 : 10];
        if (!m->FieldByName("CODIGO_BANCO_FORNECEDOR").IsNull() && m->FieldByName("CODIGO_BANCO_FORNECEDOR").AsFloat() > 0)
            CreditoBancoExit(f.banco);
        if (canalFixo && m->State() == db::dsEdit)
            m->FieldByName("CODIGO_COMPENSACAO").SetAsString(forma == "03" ? "700" : "018");
        else if (!canalFixo && editando)
            m->FieldByName("CODIGO_COMPENSACAO").Clear();
    } else if (Em(forma, {"30", "31"})) {
        MostraBoletoDoBanco(banco, sicoob ? TbSDupBancariaSicoob : tabSofisaTT);
    } else if (forma == "11") {
        Conta* c = ContaDoBanco(banco);
        MostraContasDoBanco(banco, sicoob ? TbSContasTributosComCodigoBarrasSicoob : tabSofisaContasTributosComCodigoBarras,
                            sicoob ? (c ? c->layout : nullptr) : BoletoDoBanco(637)->layout);
    } else if (sicoob ? Em(forma, {"16", "17", "18"}) : (forma.size() == 2 && forma >= "16" && forma <= "27")) {
        MostraPagina(sicoob ? TbSTributoSicoob : tabSofisaTributo);
        favorecido.painelDados->Visible = false;
        PeriodoTributo(sicoob ? "Sicoob" : "Sofisa", forma);
    } else if (!sicoob && Em(forma, {"45", "47"})) {
        MostraPagina(tabSofisaPIX);
        ckb_Sofisa_tipo_chave_pix->Enabled = forma == "45";
        edt_Sofisa_chave_pix->Enabled = forma == "45";
        edt_sofisa_pix_qrcode->Enabled = forma == "47";
        if (editando) m->FieldByName("FINALIDADE_DOC").SetAsString("01");
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::NovaLinhaSofisaSicoob(bool sicoob) {
    db::Dataset* m = MainTable;
    if (m->State() != db::dsInsert) return;
    NovaLinhaComum();
    const int banco = sicoob ? 756 : 637;
    const std::string forma = m->FieldByName("MODALIDADE_PAGAMENTO").AsString();
    auto* camara = static_cast<ui::DBRadioGroup*>(
        FindComponent(sicoob ? "cxDBRadioGroup28" : "rgpSofisaCamaraCompensacao"));
    const bool credito = sicoob ? Em(forma, {"01", "03", "05", "41", "43"})
                                : Em(forma, {"01", "03", "05", "41", "43", "44", "50", "70"});
    if (credito) {
        camara->Enabled = true;
        LimpaParaCredito(banco);
        const bool anteriorCredito = sicoob ? Em(V_ModalidadePagamento, {"01", "03", "05", "41", "43"})
                                            : Em(V_ModalidadePagamento, {"01", "03", "05", "41", "43", "44"});
        if (!V_ModalidadePagamento.empty() && !anteriorCredito) {
            m->FieldByName("ID_TIPO_CODBAR").Clear();
            EsvaziaBoleto(banco, true);
        }
        Q_Grid->Close();
        m->FieldByName("FINALIDADE_TED").SetAsString("5");
        m->FieldByName("FINALIDADE_DOC").SetAsString("20");
        m->FieldByName("COMP_TIPO_SERVICO").SetAsString("01");
        SeVazio(*m, "INDICATIVO_FORMA_PAGAMENTO", "01");
        const bool canalFixo = sicoob ? Em(forma, {"03", "41", "43"}) : Em(forma, {"03", "41", "43", "44"});
        if (canalFixo) {
            camara->Enabled = false;
            m->FieldByName("CODIGO_COMPENSACAO").SetAsString(forma == "03" ? "700" : "018");
        } else {
            m->FieldByName("CODIGO_COMPENSACAO").Clear();
        }
        V_ModalidadePagamento = forma;
    } else if (Em(forma, {"30", "31"})) {
        LimpaParaBoleto(forma);
    } else if (sicoob ? Em(forma, {"16", "17", "18"}) : (forma.size() == 2 && forma >= "16" && forma <= "27")) {
        LimpaParaTributo(banco, forma);
    } else if (!sicoob && Em(forma, {"45", "47"})) {
        Limpa(*m, kContaFavorecido);
        Limpa(*m, {"TIPO_CHAVE", "CHAVE_PIX", "PIX_QRCODE", "LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2",
                   "LINHA_DIGITAVEL_BLOCO3", "LINHA_DIGITAVEL_BLOCO4", "DATA_VENCIMENTO_BOLETO",
                   "DATA_PAGAMENTO_BOLETO"});
    }
}

}  // namespace korva
