// The payment-form lists of the bank tabs ("Forma de Lançamento"). Nine
// banks carry a fixed list: the position of the chosen entry gives the
// bank's remittance code and the columns the form fills or clears (one
// table per bank). The five newer banks list the rows of their own view.
// After writing, every list but PAG-FOR's and HSBC's hands the row to the
// payment-form layout routine.
#include <algorithm>

#include "frame/U_KORVA.h"
#include "payables/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"

namespace korva {

namespace {

using TF = TF_Titulo_Pagar_Detalhe_Modalidade;

// What a position clears besides writing its code.
enum Limpeza : unsigned {
    kContribuinte = 1,    // TIPO_CONTRIBUINTE, ID_CONTRIBUINTE
    kConta = 2,           // the account and its digit
    kAgenciaConta = 4,    // agency, account and their digits
    kDadosBanco = 8,      // the payee's bank, its name, agency and account
    kFilial = 16,         // the Citibank branch
    kPixQr = 32,          // the PIX QR code
    kPixChave = 64,       // the PIX key and its type
    kFavorecido = 128,    // the payee's name and person type
};

// A special step of the position.
enum Extra { eNenhum, eFgtsReal, eContaSantander, eChavePix, eQrCodePix };

struct Forma {
    const char* caption;
    const char* codigo;
    unsigned limpa = 0;
    int banco = 0;                      // CODIGO_BANCO_FORNECEDOR forced to it
    const char* finalidade = nullptr;   // FINALIDADE_DOC whenever chosen
    const char* finalidadeNovo = nullptr;  // FINALIDADE_DOC on a new row
    const char* compensacaoNovo = nullptr;
    bool receitaSimples = false;        // on a new row: revenue code 6106, gross revenue 0
    int contribuinte = 0;               // TIPO_CONTRIBUINTE whenever chosen
    const char* parcela = nullptr;      // NUMERO_PARCELA_NOTIFICACAO
    Extra extra = eNenhum;
    const char* compensacao = nullptr;  // CODIGO_COMPENSACAO whenever chosen
};

const char* const kCodigoPagamento[] = {"CODIGO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS"};

#define TAB "\t"

const std::vector<Forma> kBancoBrasil = {
    {"Crédito em Conta Corrente", "01", kContribuinte, 1},
    {"Crédito Administrativo", "02", kConta | kContribuinte},
    {"DOC/TED - Documento de Crédito", "03", kContribuinte},
    {"Cartão Salário", "04", kContribuinte, 0, "30"},
    {"Crédito em Conta Poupança", "05", 0, 0, nullptr, "20"},
    {"OP à disposição", "10", kDadosBanco},
    {"Liquidação de Títulos do próprio Banco", "30", 0, 0, nullptr, "98"},
    {"Pagamento de Títulos de outros Bancos", "31", 0, 0, nullptr, "98"},
    {"Pagamento de Contas e Tributos com Código de Barras", "11", 0, 0, nullptr, "98"},
    {"Tributo - DARF Normal", "16", 0, 0, nullptr, "98"},
    {"Tributo - GPS (Guia da Previdência Social)", "17", 0, 0, nullptr, "98"},
    {"Tributo - DARF Simples", "18", 0, 0, nullptr, "98", nullptr, true},
    {"Tributo - DARJ", "21", 0, 0, nullptr, "98"},
    {"Tributo - GARE-SP ICMS", "22", 0, 0, nullptr, "98"},
    {"Tributo - GARE-SP DR", "23", 0, 0, nullptr, "98"},
    {"Tributo - GARE-SP ITCMD", "24", 0, 0, nullptr, "98"},
};

const std::vector<Forma> kReal = {
    {"Crédito em Conta Corrente", "01", kContribuinte, 356},
    {"Cheque Pagamento / Administrativo", "02", kConta | kContribuinte},
    {"DOC / TED", "03", kContribuinte},
    {"Recibo (OP à Disposição)", "10", kConta | kContribuinte, 356},
    {"Pagamento de Contas e Tributos com Código de Barras", "11", 0, 0, nullptr, "22", nullptr, false, 0, nullptr,
     eFgtsReal},
    {"Tributo - DARF Normal", "16", 0, 0, nullptr, "22"},
    {"Tributo - GPS (Guia da Previdência Social)", "17", 0, 0, nullptr, "22"},
    {"Tributo - DARF Simples", "18", 0, 0, nullptr, "22", nullptr, true},
    {"Pagamento com Autenticação", "20"},
    {"Tributo - GARE SP ICMS", "22", 0, 0, nullptr, "22"},
    {"Tributo - GARE SP DR", "23", 0, 0, nullptr, "22"},
    {"Tributo - GARE SP ITCMD", "24", 0, 0, nullptr, "22"},
    {"Tributo - IPVA SP", "25", 0, 0, nullptr, "22"},
    {"Tributo - Licenciamento SP", "26", 0, 0, "22"},
    {"Tributo - DPVAT SP", "27", 0, 0, "22", nullptr, nullptr, false, 0, "5"},
    {"Liquidação de Títulos do Próprio Banco", "30", 0, 0, "98"},
    {"Pagamento de Títulos de Outros Bancos", "31", kContribuinte, 0, "98"},
    {"TED - Outra Titularidade", "41", kContribuinte},
    {"TED - Mesma Titularidade", "43", kContribuinte},
};

const std::vector<Forma> kUnibanco = {
    {"Crédito em Conta Corrente de Outros Bancos (DOC / TED)", "01", kContribuinte, 0, nullptr, "2"},
    {"Crédito em Conta Corrente do Unibanco", "02", kContribuinte, 409, nullptr, "2", "5"},
    {"OCT (Ordem de Créd. por Teleprocessamento)/Cobrança Especial", "03", kContribuinte, 409, ""},
    {"Ordem Pagamento/Cheque Administrativo", "04", kContribuinte, 409, nullptr, "7"},
    {"Liquidação de Títulos do Próprio Banco", "30", kContribuinte},
    {"Pagamento de Títulos de Outros Bancos", "31", kContribuinte, 0, "9"},
    {"Tributo - DARF Simples", "05", 0, 0, "6", nullptr, nullptr, true, 1},
    {"Tributo - DARF Normal", "06", 0, 0, "6", nullptr, nullptr, false, 1},
    {"Tributo - GPS (Guia da Previdência Social)", "07", 0, 0, "6", nullptr, nullptr, false, 1},
};

const std::vector<Forma> kCitibank = {
    {"DOC COMPE", "071", kFilial},
    {"Transf. de fundos de uma conta Citibank para outra conta Citibank", "072", kFilial},
    {"Cheque administrativo", "073"},
    {"Pagamento de título bancário (Ficha de Compensação)", "081", kFilial},
    {"TED (novo)", "083", kFilial},
};

const std::vector<Forma> kItau = {
    {"CRÉDITO EM CONTA CORRENTE NO ITAÚ", "01"},
    {"CHEQUE PAGAMENTO/ADMINISTRATIVO", "02", kAgenciaConta},
    {"DOC \"C\"", "03"},
    {"CRÉDITO EM CONTA POUPANÇA NO ITAÚ", "05"},
    {"CRÉDITO EM CONTA CORRENTE DE MESMA TITULARIDADE", "06"},
    {"DOC \"D\"", "07"},
    {"ORDEM DE PAGAMENTO À DISPOSIÇÃO", "10", kAgenciaConta},
    {"PAGAMENTO DE CONCESSIONÁRIAS", "13"},
    {"DARF NORMAL", "16"},
    {"GPS - GUIA DA PREVIDÊNCIA SOCIAL", "17"},
    {"DARF SIMPLES", "18"},
    {"IPTU", "19"},
    {"GARE - SP ICMS", "22"},
    {"IPVA", "25"},
    {"DPVAT", "27"},
    {"GR-PR - COM CÓDIGO DE BARRAS", "28"},
    {"PAGAMENTO DE TÍTULOS EM COBRANÇA NO ITAÚ", "30"},
    {"PAGAMENTO DE TÍTULOS EM COBRANÇA EM OUTROS BANCOS", "31"},
    {"TED - OUTRO TITULAR", "41"},
    {"TED - MESMO TITULAR", "43"},
    {"CARTÃO SALÁRIO", "60"},
    {"PIX TRANSFERÊNCIA", "45", kDadosBanco | kPixQr, 0, nullptr, nullptr, nullptr, false, 0, nullptr, eChavePix},
    {"PIX QR-CODE", "47", kDadosBanco | kPixChave, 0, nullptr, nullptr, nullptr, false, 0, nullptr, eQrCodePix},
};

const std::vector<Forma> kSantander = {
    {"Crédito em Conta Corrente", "01", 0, 0, nullptr, nullptr, nullptr, false, 0, nullptr, eContaSantander},
    {"Transferências para outros bancos (DOC, TED CIP e TED STR)", "03", 0, 0, nullptr, nullptr, nullptr, false, 0,
     nullptr, eNenhum, "700"},
    {"Crédito em Conta Poupança", "05"},
    {"Ordem de Pagamento/Recibo", "10", kAgenciaConta},
    {"Pagamento de Contas e Tributos com Código de Barras", "11"},
    {"Tributo - DARF Normal", "16"},
    {"Tributo - GPS (Guia da Previdência Social)", "17"},
    {"Tributo - DARF Simples", "18"},
    {"Caixa \"Autenticação\"", "20"},
    {"Tributo - GARE SP ICMS", "22"},
    {"Tributo - GARE SP DR", "23"},
    {"Tributo - GARE SP ITCMD", "24"},
    {"Tributo - IPVA SP, RS e MG", "25"},
    {"Tributo - LICENCIAMENTO SP, RS e MG", "26"},
    {"Tributo - DPVAT SP, RS e MG", "27"},
    {"Liquidação de Títulos do Próprio Banco", "30"},
    {"Liquidação de Títulos outros Bancos", "31"},
    {"Ordem de Crédito por Teleprocessamento - OCT", "35"},
};

const std::vector<Forma> kBradesco240 = {
    {"Cadastro de favorecidos " TAB, "99"},
    {"Cartão Salário" TAB, "04"},
    {"Cheque Pagamento / Administrativo" TAB, "02", kAgenciaConta},
    {"Crédito em Conta Corrente" TAB, "01"},
    {"Crédito em Conta Poupança" TAB, "05"},
    {"Débito em Conta Corrente" TAB, "50"},
    {"Depósito Judicial em Conta Corrente" TAB, "71"},
    {"Depósito Judicial em Poupança" TAB, "72"},
    {"DOC/TED" TAB, "03"},
    {"Extrato de Conta Corrente" TAB, "40"},
    {"Extrato de Conta Investimento" TAB, "73"},
    {"Extrato para Gestão de Caixa" TAB, "70"},
    {"Liquidação de Títulos do Próprio Banco", "30"},
    {"OP à Disposição" TAB, "10"},
    {"Pagamento com Autenticação" TAB, "20"},
    {"Pagamento de Contas e Tributos com Código de Barras" TAB, "11"},
    {"Pagamento de Títulos de Outros Bancos", "31"},
    {"Pix QR-CODE", "47", kDadosBanco | kPixChave, 0, nullptr, nullptr, nullptr, false, 0, nullptr, eQrCodePix},
    {"Pix Transferência", "45", kDadosBanco | kPixQr, 0, nullptr, nullptr, nullptr, false, 0, nullptr, eChavePix},
    {"TED - Mesma Titularidade " TAB, "43"},
    {"TED - Outra Titularidade " TAB, "41"},
    {"TED para Transferência de Conta Investimento" TAB, "44"},
    {"Tributo - DARF Normal" TAB, "16"},
    {"Tributo - DARF Simples" TAB, "18"},
    {"Tributo - DARJ" TAB, "21"},
    {"Tributo - DPVAT" TAB, "27"},
    {"Tributo - GARE-SP DR" TAB, "23"},
    {"Tributo - GARE-SP ICMS" TAB, "22"},
    {"Tributo - GARE-SP ITCMD" TAB, "24"},
    {"Tributo - GPS (Guia da Previdência Social)" TAB, "17"},
    {"Tributo - IPTU - Prefeituras" TAB, "19"},
    {"Tributo - IPVA" TAB, "25"},
    {"Tributo - Licenciamento" TAB, "26"},
};

const std::vector<Forma> kPagFor = {
    {"Crédito Conta Corrente", "01"},
    {"Cheque OP - Ordem Pagamento", "02"},
    {"DOC - Documento Ordem de Crédito", "03"},
    {"Crédito Conta Corrente Real Time", "05"},
    {"TED CIP", "07"},
    {"TED STR", "08"},
    {"Título de Terceiro (Boleto Bancário)", "31"},
    {"Rastreamento de Titulo (DDA)", "30"},
};

const std::vector<Forma> kHSBC = {
    {"Crédito Conta Corrente", "01"},
    {"Crédito Administrativo", "02"},
    {"DOC - Documento de Crédito", "03"},
    {"Crédito em Conta Poupança", "05"},
    {"Emissão de Cheque Salário", "07"},
    {"Arrecadação de Tributos Federais", "34"},
    {"Liquidação de Títulos em Carteira de Cobrança no HSBC", "30"},
    {"Liquidação de Títulos em Carteira em outros Bancos", "31"},
    {" ", ""},
};

#undef TAB

struct Lista {
    ui::DBComboBox* TF::*combo;
    int banco;
    const std::vector<Forma>* formas;
};

const Lista kListas[] = {
    {&TF::dbFormaLancamento, 1, &kBancoBrasil},         {&TF::dbFormaLancamentoReal, 356, &kReal},
    {&TF::dbFormaLancamentoUnb, 409, &kUnibanco},       {&TF::dbFormaLancamentoCtb, 745, &kCitibank},
    {&TF::dbFormaLancamentoItau, 341, &kItau},          {&TF::dbFormaLancamentoSantander, 33, &kSantander},
    {&TF::DBCBFormaLancamentoBradesco, 237, &kBradesco240}, {&TF::DBComboBox1, 237, &kPagFor},
    {&TF::DBComboBox2, 399, &kHSBC},
};

void Limpa(db::Dataset& m, std::initializer_list<const char*> colunas) {
    for (const char* c : colunas)
        if (db::Field* f = m.FindField(c)) f->Clear();
}

bool Vazio(const db::Field& f) { return f.IsNull() || f.AsString().empty(); }

// The supplier's PIX key and key type into the row's empty ones.
void ChaveDoFornecedor(db::Dataset& m, double fornecedor) {
    for (const char* coluna : {"CHAVE_PIX", "TIPO_CHAVE"}) {
        db::Field& f = m.FieldByName(coluna);
        if (!Vazio(f)) continue;
        rtl::Variant v = BuscaValorCampo("KORVA_MAT.Fornecedor", coluna, "Codigo_Fornecedor", "", fornecedor);
        if (!v.IsNullOrEmpty()) f.SetAsString(v.AsString());
    }
}

// The bank the Santander forms pay to: the one stored on this modality
// row, else the supplier's registered bank, else the bank of the
// supplier's first active account.
constexpr const char* kSqlBancoSantander =
    "SELECT /*PRG #6018 */ NVL(NVL((SELECT M.CODIGO_BANCO_FORNECEDOR           FROM KORVA_FIN.TITULO_PAGAR_MODALIDADE M"
    "              WHERE M.ID_TITULO_PAGAR_MODALIDADE = :titulo_modalidade  AND ROWNUM = 1 ),F.CODIGO_BANCO),"
    " CCE.CODIGO_BANCO) CODIGO_BANCO_FORNECEDOR   FROM KORVA_FIN.TITULO_PAGAR PAG,        KORVA_MAT.FORNECEDOR F,"
    "         (SELECT CC.*           FROM KORVA_FIN.CONTA_CORRENTE_ENTIDADE CC              , KORVA_FIN.TITULO_PAGAR PAG"
    "              , KORVA_MAT.FORNECEDOR F          WHERE CC.ID_ENTIDADE = F.ID_ENTIDADE"
    "            AND PAG.SEQUENCIAL_TITULO_PAGAR =  :titulo           AND F.CODIGO_FORNECEDOR = PAG.CODIGO_FORNECEDOR"
    "            AND CC.ATIVA = 1            AND ROWNUM = 1) CCE   WHERE PAG.SEQUENCIAL_TITULO_PAGAR =  :titulo"
    "    AND F.CODIGO_FORNECEDOR = PAG.CODIGO_FORNECEDOR     AND CCE.ID_ENTIDADE (+) = F.ID_ENTIDADE";

}  // namespace

const std::vector<std::pair<std::string, std::string>> TF_Titulo_Pagar_Detalhe_Modalidade::FormasDaLista(
    const ui::DBComboBox* lista) const {
    std::vector<std::pair<std::string, std::string>> r;
    for (const Lista& l : kListas)
        if (this->*l.combo == lista)
            for (const Forma& f : *l.formas) r.emplace_back(f.caption, f.codigo);
    return r;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MontaFormas() {
    for (const Lista& l : kListas) {
        ui::DBComboBox* c = this->*l.combo;
        c->Items.Clear();
        for (const Forma& f : *l.formas) c->Items.Add(f.caption);
        c->DropDownCount = 20;
    }
    // The two older lists take free text but no keys, and lay their tabs out themselves.
    for (ui::DBComboBox* c : {DBComboBox1, DBComboBox2}) c->Style = ui::ComboBoxStyle::csDropDown;
    // Bound after the entries are in, so a stored caption finds its entry.
    for (const Lista& l : kListas) {
        (this->*l.combo)->DataSource = titulo_.DS_Titulo_Modalidade;
        (this->*l.combo)->DataField = "DESCRICAO_MODALIDADE";
    }
    for (ui::DBComboBox* c : {dbFormaLancamento, dbFormaLancamentoReal, dbFormaLancamentoUnb, dbFormaLancamentoCtb,
                              dbFormaLancamentoItau, dbFormaLancamentoSantander, DBCBFormaLancamentoBradesco})
        c->OnChange = [this](ui::Component* s) { FormaLancamentoChange(s); };
    for (ui::DBComboBox* c : {DBComboBox1, DBComboBox2}) {
        c->OnChange = [this](ui::Component* s) { FormaLancamentoChange(s); };
    }
    for (ui::DBLookupComboBox* l :
         {DBLkC_ModalidadeSicoob, cmbSofisaModalidade, cmbBanrisulModalidade, cmbSafraModalidade, LkCSicrediModalidade}) {
        l->DropDownRows = 8;
        l->OnChange = [this](ui::Component* s) { ModalidadeBancoChange(s); };
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::EscrevePosicao(ui::DBComboBox* lista, int posicao) {
    const Lista* l = nullptr;
    for (const Lista& x : kListas)
        if (this->*x.combo == lista) l = &x;
    db::Dataset* m = MainTable;
    if (!l || posicao < 0 || posicao >= static_cast<int>(l->formas->size())) return;
    const Forma& f = (*l->formas)[posicao];
    if (!*f.codigo) return;  // the blank entry of HSBC
    const bool novo = m->State() == db::dsInsert;
    m->FieldByName("MODALIDADE_PAGAMENTO").SetAsString(f.codigo);
    if (f.banco) m->FieldByName("CODIGO_BANCO_FORNECEDOR").SetAsFloat(f.banco);
    if (f.limpa & kContribuinte) Limpa(*m, {"TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE"});
    if (f.limpa & kConta) Limpa(*m, {"CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"});
    if (f.limpa & kAgenciaConta)
        Limpa(*m, {"CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR",
                   "DIGITO_CONTA_FORNECEDOR"});
    if (f.limpa & kDadosBanco)
        Limpa(*m, {"CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO", "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
                   "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"});
    if (f.limpa & kFilial) Limpa(*m, {"CODIGO_FILIAL"});
    if (f.limpa & kPixQr) Limpa(*m, {"PIX_QRCODE"});
    if (f.limpa & kPixChave) Limpa(*m, {"TIPO_CHAVE", "CHAVE_PIX"});
    if (f.finalidade) m->FieldByName("FINALIDADE_DOC").SetAsString(f.finalidade);
    if (f.compensacao) m->FieldByName("CODIGO_COMPENSACAO").SetAsString(f.compensacao);
    if (novo && f.finalidadeNovo) m->FieldByName("FINALIDADE_DOC").SetAsString(f.finalidadeNovo);
    if (novo && f.compensacaoNovo) m->FieldByName("CODIGO_COMPENSACAO").SetAsString(f.compensacaoNovo);
    if (novo && f.receitaSimples) {
        m->FieldByName("CODIGO_RECEITA_TRIBUTO").SetAsString("6106");
        if (l->banco != 409) m->FieldByName("VALOR_RECEITA_BRUTA_ACUMULADA").SetAsFloat(0);
    }
    if (f.contribuinte) m->FieldByName("TIPO_CONTRIBUINTE").SetAsInteger(f.contribuinte);
    if (f.parcela) m->FieldByName("NUMERO_PARCELA_NOTIFICACAO").SetAsString(f.parcela);
    switch (f.extra) {
        case eFgtsReal: {
            const db::Field& fgts = m->FieldByName("PAGAMENTO_FGTS");
            if (novo && (fgts.IsNull() || fgts.AsInteger() == 0)) m->FieldByName("FINALIDADE_DOC").SetAsString("98");
            break;
        }
        case eContaSantander: {
            m->FieldByName("CODIGO_COMPENSACAO").SetAsString("000");
            const db::Field& banco = m->FieldByName("CODIGO_BANCO_FORNECEDOR");
            if (banco.IsNull() || banco.AsFloat() != 33) {
                ui::MessageDlgCaption(".:: Somente Transferência Bancária ::.",
                                      "Atenção !\r\n\r\nÉ necessário que o fornecedor, possua uma conta no Banco "
                                      "Santander para efetuar o pagamento!!",
                                      ui::MsgDlgType::mtInformation, ui::mbOK);
                m->FieldByName("CODIGO_BANCO_FORNECEDOR").SetAsFloat(33);
            }
            break;
        }
        case eChavePix:
        case eQrCodePix: {
            if (f.extra == eChavePix) ChaveDoFornecedor(*m, CodigoFornecedor());
            ui::TabSheet* pix = l->banco == 341 ? tbPIX : TabPix;
            pix->TabVisible = true;
            pix->PageControl()->ActivePage = pix;
            if (l->banco == 341)
                if (auto* g = dynamic_cast<ui::DBRadioGroup*>(FindComponent("cxDBRG_itau_pix"))) g->ItemIndex = 2;
            break;
        }
        case eNenhum: break;
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::FormaLancamentoChange(ui::Component* Sender) {
    auto* lista = dynamic_cast<ui::DBComboBox*>(Sender);
    db::Dataset* m = MainTable;
    if (!lista || !(m && m->Editing())) return;
    const int posicao = lista->ItemIndex();
    const bool novo = m->State() == db::dsInsert;
    auto limpaParametro = [&] { Limpa(*m, {kCodigoPagamento[0], kCodigoPagamento[1]}); };
    auto codigo = [&] { return m->FieldByName("MODALIDADE_PAGAMENTO").AsString(); };

    if (lista == DBComboBox1) {
        EscrevePosicao(lista, posicao);
        LayoutInicialPagForHSBC();
        LayoutPagFor();
        return;
    }
    if (lista == DBComboBox2) {
        EscrevePosicaoHSBC(posicao);
        return;
    }

    // The layout that follows writes the defaults of a changed payment form.
    rtl::Restore mudou(formaMudou_, true);
    if (lista == dbFormaLancamento) {
        if (m->FieldByName("CODIGO_BANCO_MODALIDADE").AsFloat() == 1) {
            limpaParametro();
            if (novo) {
                TipoPessoaDoDocumento();
                m->FieldByName("FINALIDADE_DOC").SetAsString("20");
            }
            EscrevePosicao(lista, posicao);
        }
    } else if (lista == dbFormaLancamentoReal) {
        limpaParametro();
        if (novo) {
            TipoPessoaDoDocumento();
            m->FieldByName("TIPO_CONTRIBUINTE").SetAsInteger(2);
            m->FieldByName("FINALIDADE_DOC").SetAsString("20");
        }
        EscrevePosicao(lista, posicao);
        // The forms without a payee leave none behind.
        if (posicao < 0 || (posicao > 4 && (posicao < 15 || posicao > 18)))
            Limpa(*m, {"RAZAO_SOCIAL_FAVORECIDO", "TIPO_PESSOA_FAVORECIDO"});
    } else if (lista == dbFormaLancamentoUnb) {
        limpaParametro();
        if (novo) {
            TipoPessoaDoDocumento();
            m->FieldByName("CODIGO_COMPENSACAO").SetAsString("5");
        }
        EscrevePosicao(lista, posicao);
    } else if (lista == dbFormaLancamentoCtb) {
        limpaParametro();
        Limpa(*m, {"FINALIDADE_DOC", "CODIGO_COMPENSACAO"});
        if (novo) TipoPessoaDoDocumento();
        EscrevePosicao(lista, posicao);
    } else if (lista == dbFormaLancamentoItau || lista == DBCBFormaLancamentoBradesco) {
        const bool itau = lista == dbFormaLancamentoItau;
        if (novo) {
            TipoPessoaDoDocumento();
            m->FieldByName("TIPO_CONTRIBUINTE").SetAsInteger(2);
            m->FieldByName("FINALIDADE_DOC").SetAsString(itau ? "20" : "01");
        }
        EscrevePosicao(lista, posicao);
        if (codigo() != "16") limpaParametro();
        // The layout shows the credit page again for the forms that use it.
        if (itau) TabCreditoCCItau->TabVisible = false;
    } else if (lista == dbFormaLancamentoSantander) {
        limpaParametro();
        if (m->FieldByName("CODIGO_BANCO_MODALIDADE").AsFloat() == 33 && posicao != 0) {
            db::Query q("Data_Base");
            q.SQL.SetText(kSqlBancoSantander);
            q.ParamByName("titulo").SetAsString(titulo_.Q_TituloPagar->FieldByName("SEQUENCIAL_TITULO_PAGAR").AsString());
            q.ParamByName("titulo_modalidade").SetAsString(m->FieldByName("ID_TITULO_PAGAR_MODALIDADE").AsString());
            q.Open();
            if (!q.IsEmpty()) {
                const rtl::Variant banco = q.Fields(0).Value();
                m->FieldByName("CODIGO_BANCO_FORNECEDOR").SetValue(banco);
                const rtl::Variant nome = BuscaValorCampo("KORVA_FIN.BANCO", "NOME", "CODIGO_BANCO", "", banco);
                m->FieldByName("BANCO_CREDITO").SetValue(nome);
            }
        }
        if (novo) m->FieldByName("FINALIDADE_DOC").SetAsString("20");
        EscrevePosicao(lista, posicao);
        // Only the credit and cash forms carry the payable's electronic-payment observation.
        const bool levaObservacao = posicao == 0 || posicao == 1 || posicao == 2 || posicao == 3 || posicao == 8;
        const db::Field* observacao = titulo_.Q_TituloPagar->FindField("OBSERVACAO_PAGFOR");
        if (!levaObservacao && observacao && !Vazio(*observacao))
            ui::MessageDlg("Atenção! O Título possui observação Pagamento Eletrônico e a Modalidade selecionada não "
                           "permite o envio.\r\nPor Favor verificar.",
                           ui::MsgDlgType::mtWarning, ui::mbOK);
        if (codigo() != "16") limpaParametro();
    }
    AjustaLayoutModalidade();
}

// HSBC: the position's writes, its default bank, and the tab laid out as
// at opening (with the list's own differences).
void TF_Titulo_Pagar_Detalhe_Modalidade::EscrevePosicaoHSBC(int posicao) {
    db::Dataset* m = MainTable;
    if (posicao < 0 || posicao >= static_cast<int>(kHSBC.size()) || !*kHSBC[posicao].codigo) return;
    const std::string codigo = kHSBC[posicao].codigo;
    const bool novo = m->State() == db::dsInsert;
    m->FieldByName("MODALIDADE_PAGAMENTO").SetAsString(codigo);
    if (codigo != "34" && codigo != "30" && codigo != "31") Limpa(*m, {kCodigoPagamento[0], kCodigoPagamento[1]});
    if (codigo == "01" && novo) m->FieldByName("TIPO_CONTA").SetAsString("1");
    if (codigo == "05") m->FieldByName("TIPO_CONTA").SetAsString("2");
    if (codigo == "34") m->FieldByName("FINALIDADE_DOC").SetAsString("95");
    if (codigo == "30" || codigo == "31") {
        m->FieldByName("TIPO_CONTA").SetAsString("1");
        m->FieldByName("FINALIDADE_DOC").SetAsString("1");
    }
    Boleto* slip = BoletoDoBanco(399);
    ui::DBEdit* bancoCredito = Favorecidos[1].banco;
    db::Field& banco = m->FieldByName("CODIGO_BANCO_FORNECEDOR");
    if (codigo == "31" && !banco.IsNull() && banco.AsFloat() == 399) banco.Clear();
    // The default bank: HSBC itself where the page's bank edit is empty, then its exit.
    const bool padraoCredito = codigo == "01" || codigo == "02" || codigo == "05" || codigo == "07" || codigo == "34";
    if (padraoCredito || codigo == "30") {
        if (banco.IsNull()) banco.SetAsFloat(399);
        if (padraoCredito)
            CreditoBancoExit(bancoCredito);
        else if (slip)
            BancoBoletoExit(slip->bancoBoleto);
    }
    LayoutInicialHSBC(true);
}

// The newer banks: the chosen row's code is written by the list itself;
// its shown text becomes the row's description.
void TF_Titulo_Pagar_Detalhe_Modalidade::ModalidadeBancoChange(ui::Component* Sender) {
    auto* lista = dynamic_cast<ui::DBLookupComboBox*>(Sender);
    db::Dataset* m = MainTable;
    if (!lista || !m || !m->Active()) return;
    rtl::Restore mudou(formaMudou_, true);
    if ((m && m->Editing())) m->FieldByName("DESCRICAO_MODALIDADE").SetAsString(lista->Text());
    AjustaLayoutModalidade();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraFormaGuardada() {
    db::Dataset* m = MainTable;
    if (!m || m->State() != db::dsEdit) return;
    const int banco = static_cast<int>(m->FieldByName("CODIGO_BANCO_MODALIDADE").AsFloat());
    const std::string codigo = m->FieldByName("MODALIDADE_PAGAMENTO").AsString();
    if (codigo.empty()) return;
    // Only the text is shown: the list's change (and its defaults) does not run.
    for (const Lista& l : kListas) {
        ui::DBComboBox* c = this->*l.combo;
        if (l.banco != banco || c->ItemIndex() >= 0) continue;
        for (size_t i = 0; i < l.formas->size(); ++i)
            if ((*l.formas)[i].codigo == codigo) {
                c->ItemIndex = static_cast<int>(i);
                break;
            }
    }
}

// At showing, a Banco do Brasil row takes its code and the position's
// columns again from the entry its description names.
void TF_Titulo_Pagar_Detalhe_Modalidade::TraducaoBancoBrasil() {
    db::Dataset* m = MainTable;
    if (!(m && m->Editing()) || m->FieldByName("CODIGO_BANCO_MODALIDADE").AsFloat() != 1) return;
    const bool novo = m->State() == db::dsInsert;
    Limpa(*m, {kCodigoPagamento[0], kCodigoPagamento[1]});
    if (novo) {
        TipoPessoaDoDocumento();
        m->FieldByName("FINALIDADE_DOC").SetAsString("20");
    }
    const std::string descricao = rtl::UpperCase(m->FieldByName("DESCRICAO_MODALIDADE").AsString());
    for (size_t i = 0; i < kBancoBrasil.size(); ++i) {
        if (rtl::UpperCase(kBancoBrasil[i].caption) != descricao) continue;
        // A stored row keeps the purpose its user chose; only a new one takes the form's.
        const std::string finalidade = m->FieldByName("FINALIDADE_DOC").AsString();
        const bool nulo = m->FieldByName("FINALIDADE_DOC").IsNull();
        EscrevePosicao(dbFormaLancamento, static_cast<int>(i));
        if (!novo) {
            if (nulo)
                m->FieldByName("FINALIDADE_DOC").Clear();
            else
                m->FieldByName("FINALIDADE_DOC").SetAsString(finalidade);
        }
        return;
    }
}

}  // namespace korva
