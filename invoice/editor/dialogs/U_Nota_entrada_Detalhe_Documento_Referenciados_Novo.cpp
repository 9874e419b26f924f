// The referenced-documents dialog of the invoice editor: its frame (the tab
// chosen by the invoice's kind of related documents, new and save) and the
// tabs of entry notes, exit notes, cattle receipts, producer notes and CT-e.
// Typed numbers are looked up by bound parameters only.
#include "invoice/editor/dialogs/U_Nota_entrada_Detalhe_Documento_Referenciados_Novo.h"

#include <string>

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_PesquisaGlobal2.h"
#include "invoice/editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "platform/db/query.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

using namespace desenho;

// The partner of the invoice for the CT-e tab: the supplier's entity, else
// the customer's, else 0.
constexpr const char* kParceiro =
    "NVL((SELECT F.ID_ENTIDADE FROM KORVA_MAT.FORNECEDOR F WHERE F.CODIGO_FORNECEDOR = :codigo_fornecedor"
    "     AND :codigo_fornecedor > 0),"
    " NVL((SELECT C.ID_ENTIDADE FROM KORVA_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = :codigo_cliente"
    "     AND :codigo_cliente > 0), 0))";

// The free CT-e documents (authorised, not related to another invoice) that involve the partner.
std::string CtesLivres() {
    return std::string(
               "  FROM KORVA_FIS.CTE T, KORVA_VEN.ENTIDADE E"
               " WHERE E.ID_ENTIDADE (+) = T.EMITENTE_ID_ENTIDADE AND T.SITUACAO = 'A'"
               "   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS D WHERE D.ID_CTE = T.ID_CTE"
               "                      AND D.SEQUENCIAL_NOTA_ENTRADA <> :sequencial_nota_entrada)"
               "   AND ") +
           kParceiro +
           " IN (T.EMITENTE_ID_ENTIDADE, T.REMETENTE_ID_ENTIDADE, T.DESTINATARIO_ID_ENTIDADE,"
           " T.TOMADOR_ID_ENTIDADE, T.EXPEDIDOR_ID_ENTIDADE)";
}

// The incoming invoices of customers and suppliers, with their partner.
constexpr const char* kNotasEntrada =
    "  FROM KORVA_MAT.NOTA_ENTRADA N"
    "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR"
    "  LEFT JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE"
    "  LEFT JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL"
    " WHERE N.SITUACAO NOT IN ('R', 'C') AND N.SEQUENCIAL_NOTA_ENTRADA <> :sequencial_nota_entrada"
    "   AND N.SEQUENCIAL_NOTA_ENTRADA NOT IN (SELECT NVL(D.NOTA_ENTRADA_RELACIONADA, 0)"
    "        FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS D WHERE D.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada)";

// The exit invoices with their partner (supplier, else customer).
constexpr const char* kNotasSaida =
    "  FROM KORVA_MAT.NOTA_SAIDA S"
    "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = S.CODIGO_FORNECEDOR"
    "  LEFT JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = S.CODIGO_CLIENTE"
    "  LEFT JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = S.ID_NOTA_FISCAL"
    " WHERE NVL(S.SITUACAO, 'A') NOT IN ('R', 'C')"
    "   AND S.SEQUENCIAL_NOTA_SAIDA NOT IN (SELECT NVL(D.NOTA_SAIDA_RELACIONADA, 0)"
    "        FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS D WHERE D.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada)";

// Shipping lists carried by the supplier, or with an exit invoice to it.
constexpr const char* kRomaneioDoFornecedor =
    " (EXISTS (SELECT 1 FROM KORVA_VEN.TRANSPORTADORA T, KORVA_MAT.FORNECEDOR F"
    "           WHERE T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA"
    "             AND F.CODIGO_FORNECEDOR = :fornecedor AND T.ID_ENTIDADE = F.ID_ENTIDADE)"
    "  OR EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_SAIDA X, KORVA_FIN.CLIENTE C"
    "           WHERE X.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO AND C.CODIGO_CLIENTE = X.CODIGO_CLIENTE"
    "             AND (C.ID_ENTIDADE IN (SELECT F.ID_ENTIDADE FROM KORVA_MAT.FORNECEDOR F"
    "                                     WHERE F.CODIGO_FORNECEDOR = :fornecedor)"
    "                  OR C.CODIGO_CLIENTE = :fornecedor)))";

rtl::Variant Texto(const std::string& s) {
    const std::string t = rtl::Trim(s);
    return t.empty() ? rtl::Null() : rtl::Variant(t);
}

}  // namespace

TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo(
    ui::Component* owner, TF_Nota_Entrada_Detalhe_Novo* editor)
    : TF_DetailGrid5(owner), editor_(editor) {
    Name = "F_Nota_entrada_Detalhe_Documento_Referenciados_Novo";
    Caption = "Detalhes Documentos Relacionados";
    SetBounds(0, 0, 640, 330);
    db::DataSource* ds = editor->FonteDe(editor->q_DocumentosRelacionados);
    db::DataSource* cabecalho = editor->FonteDe(editor->MainTable);
    pc_Notas = Cria<ui::PageControl>(this, this, "pc_Notas");
    pc_Notas->Align = ui::Align::alClient;
    pc_Notas->OnChange = [this](ui::Component* s) { pc_NotasChange(s); };
    auto botao = [this](ui::Control* pai, const char* nome, int l, int t) {
        return Botao(this, pai, nome, "...", "Pesquisa (F3)", l, t);
    };

    ts_nota_entrada = Aba(this, pc_Notas, "ts_nota_entrada", "Nota Entrada");
    Rotulo(this, ts_nota_entrada, "lblEmpresaNE", "Empresa", 8, 8);
    DBTextEmpresaEntrada = Texto(this, ts_nota_entrada, "DBTextEmpresaEntrada", cabecalho, "RAZAO_SOCIAL_EMPRESA", 8, 24, 500);
    Rotulo(this, ts_nota_entrada, "lblFornecedorNE", "Fornecedor/Cliente", 8, 48);
    edt_fornecedor_cliente_ne = Campo(this, ts_nota_entrada, "edt_fornecedor_cliente_ne", ds, "CODIGO_FORNECEDOR", 8, 64, 140);
    b_fornecedor_cliente_ne = botao(ts_nota_entrada, "b_fornecedor_cliente_ne", 150, 63);
    DBTextFornClienteEntrada = Texto(this, ts_nota_entrada, "DBTextFornClienteEntrada", ds, "CLIENTE_FORNECEDOR", 180, 67, 400);
    Rotulo(this, ts_nota_entrada, "lblNumeroNE", "Nº Nota", 8, 92);
    edt_numero_nota_ne = Campo(this, ts_nota_entrada, "edt_numero_nota_ne", ds, "NUMERO_DOCUMENTO", 8, 108, 100);
    b_numero_nota_ne = botao(ts_nota_entrada, "b_numero_nota_ne", 110, 107);
    CamposRotulados(this, ts_nota_entrada, ds,
                    {{"lblEspecieNE", "Espécie", 144, 92, "edt_especie_ne", &edt_especie_ne, "ESPECIE", 60},
                     {"lblSerieNE", "Série", 210, 92, "edt_serie_ne", &edt_serie_ne, "SERIE", 50}});
    Rotulo(this, ts_nota_entrada, "lblDataEntrada", "Data Entrada", 268, 92);
    DBTextDataEntrada = Texto(this, ts_nota_entrada, "DBTextDataEntrada", ds, "DATA_ENTRADA", 268, 111, 90);
    Rotulo(this, ts_nota_entrada, "lblChaveNE", "Chave de Acesso", 8, 136);
    DBEditChaveAcessoNE = Campo(this, ts_nota_entrada, "DBEditChaveAcessoNE", ds, "CHAVE_ACESSO", 8, 152, 330);
    lblValorRateio = Rotulo(this, ts_nota_entrada, "lblValorRateio", "Valor Rateio", 360, 136);
    DBEditValorRateio = Campo(this, ts_nota_entrada, "DBEditValorRateio", ds, "VALOR_RATEIO", 360, 152, 100);
    for (ui::Control* c : {static_cast<ui::Control*>(edt_especie_ne), static_cast<ui::Control*>(edt_serie_ne),
                           static_cast<ui::Control*>(DBEditChaveAcessoNE)})
        c->Enabled = false;
    edt_fornecedor_cliente_ne->SearchButton = b_fornecedor_cliente_ne;
    edt_numero_nota_ne->SearchButton = b_numero_nota_ne;
    edt_fornecedor_cliente_ne->OnEnter = [this](ui::Component* s) { edt_fornecedor_cliente_neEnter(s); };
    edt_fornecedor_cliente_ne->OnExit = [this](ui::Component* s) { edt_fornecedor_cliente_neExit(s); };
    edt_numero_nota_ne->OnEnter = [this](ui::Component* s) { edt_numero_nota_neEnter(s); };
    edt_numero_nota_ne->OnExit = [this](ui::Component* s) { edt_numero_nota_neExit(s); };
    b_fornecedor_cliente_ne->OnClick = [this](ui::Component* s) { b_fornecedor_cliente_neClick(s); };
    b_numero_nota_ne->OnClick = [this](ui::Component* s) { b_numero_nota_neClick(s); };

    ts_nota_saida = Aba(this, pc_Notas, "ts_nota_saida", "Nota Saída");
    Rotulo(this, ts_nota_saida, "lblEmpresaNS", "Empresa", 8, 8);
    DBTextEmpresaSaida = Texto(this, ts_nota_saida, "DBTextEmpresaSaida", cabecalho, "RAZAO_SOCIAL_EMPRESA", 8, 24, 500);
    Rotulo(this, ts_nota_saida, "lblRomaneio", "Romaneio", 8, 48);
    edt_romaneio_ns = Campo(this, ts_nota_saida, "edt_romaneio_ns", ds, "SEQUENCIAL_ROMANEIO", 8, 64, 100);
    b_romaneio_ns = botao(ts_nota_saida, "b_romaneio_ns", 110, 63);
    edt_romaneio_ns->SearchButton = b_romaneio_ns;
    b_romaneio_ns->OnClick = [this](ui::Component* s) { b_romaneio_nsClick(s); };
    Rotulo(this, ts_nota_saida, "lblNumeroNS", "Nº Nota", 8, 92);
    edt_numero_nota_ns = Campo(this, ts_nota_saida, "edt_numero_nota_ns", ds, "NUMERO_DOCUMENTO", 8, 108, 100);
    b_numero_nota_ns = botao(ts_nota_saida, "b_numero_nota_ns", 110, 107);
    txt_numero_documento_ns = Texto(this, ts_nota_saida, "txt_numero_documento_ns", ds, "CLIENTE_FORNECEDOR", 140, 111, 400);
    CamposRotulados(this, ts_nota_saida, ds,
                    {{"lblEspecieNS", "Espécie", 8, 136, "edt_especie_ns", &edt_especie_ns, "ESPECIE", 60},
                     {"lblSerieNS", "Série", 76, 136, "edt_serie_ns", &edt_serie_ns, "SERIE", 50},
                     {"lblChaveNS", "Chave de Acesso", 134, 136,
                      "dbeditChaveAcessoNS", &dbeditChaveAcessoNS, "CHAVE_ACESSO", 330}});
    for (ui::Control* c : {static_cast<ui::Control*>(edt_especie_ns), static_cast<ui::Control*>(edt_serie_ns),
                           static_cast<ui::Control*>(dbeditChaveAcessoNS)})
        c->Enabled = false;
    edt_numero_nota_ns->SearchButton = b_numero_nota_ns;
    edt_romaneio_ns->OnEnter = [this](ui::Component* s) { edt_romaneio_nsEnter(s); };
    edt_romaneio_ns->OnExit = [this](ui::Component* s) { edt_romaneio_nsExit(s); };
    edt_numero_nota_ns->OnEnter = [this](ui::Component* s) { edt_numero_nota_nsEnter(s); };
    edt_numero_nota_ns->OnExit = [this](ui::Component* s) { edt_numero_nota_nsExit(s); };
    b_numero_nota_ns->OnClick = [this](ui::Component* s) { b_numero_nota_nsClick(s); };

    TabNFP = Aba(this, pc_Notas, "TabNFP", "Recebimento de Gado");
    Rotulo(this, TabNFP, "lblEmpresaNFP", "Empresa", 8, 8);
    DBTextEmpresaNFP = Texto(this, TabNFP, "DBTextEmpresaNFP", cabecalho, "RAZAO_SOCIAL_EMPRESA", 8, 24, 500);
    Rotulo(this, TabNFP, "lblFornNFP", "Fornecedor", 8, 48);
    edtforn = Campo(this, TabNFP, "edtforn", ds, "CODIGO_FORNECEDOR", 8, 64, 100);
    B_FORN = botao(TabNFP, "B_FORN", 110, 63);
    DBTextFornecedor = Texto(this, TabNFP, "DBTextFornecedor", ds, "DESCRICAO_FORNECEDOR", 140, 67, 400);
    Rotulo(this, TabNFP, "lblNFP", "Nota", 8, 92);
    EDTnfp = Campo(this, TabNFP, "EDTnfp", ds, "ID_NOTA_FISCAL_PRODUTOR", 8, 108, 100);
    BT_NFP = botao(TabNFP, "BT_NFP", 110, 107);
    DBTextNotaFP = Texto(this, TabNFP, "DBTextNotaFP", ds, "DESCRICAO_NOTA", 140, 111, 300);
    Rotulo(this, TabNFP, "lblRecebimento", "Recebimento", 8, 136);
    edtRecebimento = Campo(this, TabNFP, "edtRecebimento", ds, "ID_RECEBIMENTO_GADO", 8, 152, 100);
    b_recebimento = botao(TabNFP, "b_recebimento", 110, 151);
    DBTextValor = Texto(this, TabNFP, "DBTextValor", ds, "VALOR_FRETE", 140, 155, 120);
    CamposRotulados(this, TabNFP, ds,
                    {{"lblSerieNFP", "Série", 8, 180, "edtSerie", &edtSerie, "SERIE", 60},
                     {"lblValorNFP", "Valor", 76, 180, "Editvalor", &Editvalor, "VALOR_TOTAL", 100}});
    edtSerie->Enabled = false;
    Editvalor->Enabled = false;
    edtforn->SearchButton = B_FORN;
    EDTnfp->SearchButton = BT_NFP;
    edtRecebimento->SearchButton = b_recebimento;
    edtforn->OnExit = [this](ui::Component* s) { edtfornExit(s); };
    EDTnfp->OnExit = [this](ui::Component* s) { EDTnfpExit(s); };
    edtRecebimento->OnExit = [this](ui::Component* s) { edtRecebimentoExit(s); };
    B_FORN->OnClick = [this](ui::Component* s) { B_FORNClick(s); };
    BT_NFP->OnClick = [this](ui::Component* s) { BT_NFPClick(s); };
    b_recebimento->OnClick = [this](ui::Component* s) { b_recebimentoClick(s); };

    TabNP = Aba(this, pc_Notas, "TabNP", "Nota Fiscal Produtor");
    Q_modeloDocumentoFiscal = CriaConsulta(this, "Q_modeloDocumentoFiscal");
    for (const char* l : {"SELECT 1 CODIGO, '1B - Nota Fiscal Avulsa' DESCRICAO FROM DUAL UNION ALL",
                          "SELECT 4, '04 - Nota Fiscal de Produtor' FROM DUAL UNION ALL",
                          "SELECT 5, '55 - Nota Fiscal Eletrônica' FROM DUAL UNION ALL",
                          "SELECT 6, '01 - Nota Fiscal Modelo 1' FROM DUAL UNION ALL",
                          "SELECT 7, 'GTA - Guia Trânsito Animal' FROM DUAL"})
        Q_modeloDocumentoFiscal->SQL.Add(l);
    Rotulo(this, TabNP, "lblModelo", "Modelo Documento Fiscal", 8, 8);
    DBLookupComboBox1 = Lista(this, TabNP, "DBLookupComboBox1", ds, "NP_MODELO_DOCUMENTO_FISCAL",
                              editor->FonteDe(Q_modeloDocumentoFiscal), "CODIGO", "DESCRICAO", 8, 24, 260);
    DBLookupComboBox1->OnCloseUp = [this](ui::Component* s) { DBLookupComboBox1CloseUp(s); };
    DBLookupComboBox1->OnExit = [this](ui::Component* s) { DBLookupComboBox1CloseUp(s); };
    Rotulo(this, TabNP, "lblEspecieNP", "Espécie", 276, 8);
    DBComboBox1 = Ligado<ui::DBComboBox>(this, TabNP, "DBComboBox1", ds, "ESPECIE", 276, 24, 70, 21);
    DBComboBox1->Items = std::vector<std::string>{"NF", "NFe", "NFP"};
    DBComboBox1->Enabled = false;
    CamposRotulados(this, TabNP, ds,
                    {{"lblChaveNP", "Chave de Acesso", 354, 8,
                      "DBEdit10ChaveAcesso", &DBEdit10ChaveAcesso, "CHAVE_ACESSO", 270},
                     {"lblNumeroNP", " Número", 8, 52, "DBEdit1", &DBEdit1, "NUMERO_DOCUMENTO", 90}});
    DBEdit1->MaxLength = 9;
    Rotulo(this, TabNP, "lblSerieNP", "Série / Sub-Série", 106, 52);
    DBEdit8 = Campo(this, TabNP, "DBEdit8", ds, "SERIE", 106, 68, 60);
    DBEdit8->CharCase = ui::CharCase::ecUpperCase;
    Rotulo(this, TabNP, "lblEmissaoNP", "Data Emissão", 174, 52);
    AdrockDBDateTimeEdit2 = Campo(this, TabNP, "AdrockDBDateTimeEdit2", ds, "DATA_EMISSAO", 174, 68, 90);
    Pesquisas(this, TabNP, ds,
              {{"lblProdutor", "Pecuarista", 8, 96, "DBEdit2", &DBEdit2, "CODIGO_ENTIDADE", 90, "SpeedButton3",
                &SpeedButton3, "Pesquisa Proprietários", "DBText1", &DBText1, "CLIENTE_FORNECEDOR", 130, 400},
               {"lblPropriedade", "Propriedade Rural", 8, 140, "DBEdit3", &DBEdit3, "NP_ID_PROPRIEDADE_RURAL", 90,
                "SpeedButton12", &SpeedButton12, "Pesquisa Propriedades Rurais", "DBText2", &DBText2,
                "DESC_PROPRIEDADE_RURAL", 130, 400}});
    DBEdit2->SearchButton = SpeedButton3;
    DBEdit3->SearchButton = SpeedButton12;
    DBEdit2->OnEnter = [this](ui::Component* s) { DBEdit2Enter(s); };
    DBEdit2->OnExit = [this](ui::Component* s) { DBEdit2Exit(s); };
    DBEdit3->OnExit = [this](ui::Component* s) { DBEdit3Exit(s); };
    SpeedButton3->OnClick = [this](ui::Component* s) { SpeedButton3Click(s); };
    SpeedButton12->OnClick = [this](ui::Component* s) { SpeedButton12Click(s); };

    TabCTe = Aba(this, pc_Notas, "TabCTe", "CT-e");
    Rotulo(this, TabCTe, "lblCTe", "CT-e", 8, 8);
    edtNumeroCTe = Campo(this, TabCTe, "edtNumeroCTe", ds, "ID_CTE", 8, 24, 100);
    spbBuscaCTe = botao(TabCTe, "spbBuscaCTe", 110, 23);
    Texto(this, TabCTe, "DBTextCTeParceiro", ds, "CLIENTE_FORNECEDOR", 140, 27, 400);
    Rotulo(this, TabCTe, "lblCTeNumero", "Número / Série / Espécie", 8, 52);
    Texto(this, TabCTe, "DBTextCTeNumero", ds, "NUMERO_DOCUMENTO", 8, 68, 90);
    Texto(this, TabCTe, "DBTextCTeSerie", ds, "SERIE", 104, 68, 40);
    Texto(this, TabCTe, "DBTextCTeEspecie", ds, "ESPECIE", 150, 68, 60);
    Rotulo(this, TabCTe, "lblCTeChave", "Chave Acesso", 8, 92);
    Texto(this, TabCTe, "DBTextCTeChave", ds, "CHAVE_ACESSO", 8, 108, 400);
    edtNumeroCTe->SearchButton = spbBuscaCTe;
    edtNumeroCTe->OnEnter = [this](ui::Component* s) { edtNumeroCTeEnter(s); };
    edtNumeroCTe->OnExit = [this](ui::Component* s) { edtNumeroCTeExit(s); };
    spbBuscaCTe->OnClick = [this](ui::Component* s) { spbBuscaCTeClick(s); };
}

std::string TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::Tipo() const {
    return editor_->MainTable->FieldByName("TIPO_DOCUMENTOS_RELACIONADOS").AsString();
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::Libera(ui::Control* campo, ui::SpeedButton* botao,
                                                                   bool liberado) {
    campo->Enabled = liberado;
    campo->Color = liberado ? ui::clWindow : ui::clMenu;
    if (botao) botao->Enabled = liberado;
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::FormShow(ui::Component* Sender) {
    TF_DetailGrid5::FormShow(Sender);
    nota_entrada_relacionada = rtl::Null();
    nota_saida_relacionada = rtl::Null();
    result = rtl::Null();
    for (ui::TabSheet* t : {ts_nota_entrada, ts_nota_saida, TabNFP, TabNP, TabCTe}) t->TabVisible = false;
    db::Query& l = Linha();
    auto vazio = [&](const char* c) { return l.FieldByName(c).IsNull() || l.FieldByName(c).AsFloat() == 0; };
    auto so = [&](ui::TabSheet* t) {
        for (ui::TabSheet* x : {ts_nota_entrada, ts_nota_saida, TabNFP, TabNP, TabCTe}) x->TabVisible = x == t;
        pc_Notas->ActivePage = t;
    };
    const std::string tipo = Tipo();
    if (l.State() == db::dsEdit) {
        if (!vazio("ID_NOTA_FISCAL_PRODUTOR") && vazio("NOTA_SAIDA_RELACIONADA") && vazio("NOTA_ENTRADA_RELACIONADA")) {
            so(TabNFP);
            B_Grava->Enabled = true;
            B_Novo->Enabled = true;
        } else if (!vazio("NOTA_SAIDA_RELACIONADA") && vazio("NOTA_ENTRADA_RELACIONADA") &&
                   vazio("ID_NOTA_FISCAL_PRODUTOR")) {
            // An exit note is only shown.
            so(ts_nota_saida);
            B_Grava->Enabled = false;
            B_Novo->Enabled = false;
            Libera(edt_romaneio_ns, b_romaneio_ns, false);
            Libera(edt_numero_nota_ns, b_numero_nota_ns, false);
        } else if (!vazio("NOTA_ENTRADA_RELACIONADA") && vazio("NOTA_SAIDA_RELACIONADA") &&
                   vazio("ID_NOTA_FISCAL_PRODUTOR")) {
            // Only the apportioned value of an entry note may change.
            so(ts_nota_entrada);
            B_Novo->Enabled = false;
            Libera(edt_fornecedor_cliente_ne, b_fornecedor_cliente_ne, false);
            Libera(edt_numero_nota_ne, b_numero_nota_ne, false);
            nota_entrada_relacionada = l.FieldByName("NOTA_ENTRADA_RELACIONADA").Value();
        } else if (tipo == "NP") {
            so(TabNP);
            B_Grava->Enabled = true;
            B_Novo->Enabled = true;
        }
    } else {
        for (ui::TabSheet* t : {ts_nota_entrada, ts_nota_saida, TabNFP}) t->TabVisible = true;
        B_Grava->Enabled = true;
        B_Novo->Enabled = true;
        Libera(edt_romaneio_ns, b_romaneio_ns, true);
        Libera(edt_numero_nota_ns, b_numero_nota_ns, true);
        Libera(edt_fornecedor_cliente_ne, b_fornecedor_cliente_ne, true);
        Libera(edt_numero_nota_ne, b_numero_nota_ne, true);
        Libera(DBEditValorRateio, nullptr, true);
        for (const char* c : {"ID_NOTA_FISCAL_PRODUTOR", "NUMERO_DOCUMENTO", "SEQUENCIAL_ROMANEIO", "CODIGO_FORNECEDOR",
                              "SERIE", "CHAVE_ACESSO", "ESPECIE"})
            if (tipo != "NP" || std::string(c) == "ID_NOTA_FISCAL_PRODUTOR") l.FieldByName(c).Clear();
        pc_Notas->ActivePage = ts_nota_entrada;
    }
    if (tipo == "NE") {
        so(ts_nota_entrada);
        const bool manual = editor_->MainTable->FieldByName("RATEIO_MANUAL").AsInteger() == 1;
        lblValorRateio->Visible = manual;
        DBEditValorRateio->Visible = manual;
    } else if (tipo == "NS") {
        so(ts_nota_saida);
    } else if (tipo == "RG") {
        so(TabNFP);
    } else if (tipo == "NP") {
        so(TabNP);
        PreparaProdutor();
    } else if (tipo == "CT") {
        so(TabCTe);
    }
    for (auto [aba, campo] : {std::pair<ui::TabSheet*, ui::Control*>{ts_nota_entrada, edt_fornecedor_cliente_ne},
                              {ts_nota_saida, edt_romaneio_ns}, {TabNFP, edtforn}, {TabCTe, edtNumeroCTe}})
        if (aba->TabVisible() && pc_Notas->ActivePage() == aba && campo->Enabled() && campo->CanFocus()) {
            campo->SetFocus();
            break;
        }
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::PreparaProdutor() {
    Q_modeloDocumentoFiscal->Close();
    Q_modeloDocumentoFiscal->Open();
    vPecuaristaOld = 0;
    db::Query& l = Linha();
    if (l.State() == db::dsInsert) {
        l.FieldByName("DATA_EMISSAO").SetAsDateTime(static_cast<double>(static_cast<long long>(DataHoraServidor())));
        Libera(DBEdit10ChaveAcesso, nullptr, false);
        l.FieldByName("ESPECIE").SetAsString("NFP");
        l.FieldByName("NP_MODELO_DOCUMENTO_FISCAL").SetAsInteger(4);
    } else {
        Libera(DBEdit10ChaveAcesso, nullptr, l.FieldByName("ESPECIE").AsString() == "NFe");
        if (l.State() == db::dsBrowse) l.Edit();
    }
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::DBLookupComboBox1CloseUp(ui::Component*) {
    db::Query& l = Linha();
    if (l.State() == db::dsBrowse) l.Edit();
    const int64_t modelo = l.FieldByName("NP_MODELO_DOCUMENTO_FISCAL").AsInteger();
    if (modelo == 5) {
        Libera(DBEdit10ChaveAcesso, nullptr, true);
        l.FieldByName("ESPECIE").SetAsString("NFe");
        if (DBEdit10ChaveAcesso->CanFocus()) DBEdit10ChaveAcesso->SetFocus();
        return;
    }
    l.FieldByName("CHAVE_ACESSO").Clear();
    Libera(DBEdit10ChaveAcesso, nullptr, false);
    l.FieldByName("ESPECIE").SetAsString(modelo == 6 ? "NF" : modelo == 7 ? "GTA" : "NFP");
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::pc_NotasChange(ui::Component*) { limparCampos(); }

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::limparCampos() {
    db::Query& l = Linha();
    if (l.State() == db::dsBrowse) l.Edit();
    for (const char* c : {"ID_NOTA_FISCAL_PRODUTOR", "NUMERO_DOCUMENTO", "SEQUENCIAL_ROMANEIO", "CODIGO_FORNECEDOR",
                          "SERIE", "CHAVE_ACESSO", "ESPECIE", "ID_RECEBIMENTO_GADO", "DESCRICAO_FORNECEDOR",
                          "DESCRICAO_NOTA", "VALOR_FRETE", "CLIENTE_FORNECEDOR", "DATA_ENTRADA", "ID_CTE"})
        l.FieldByName(c).Clear();
    nota_entrada_relacionada = rtl::Null();
    nota_saida_relacionada = rtl::Null();
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::B_NovoClick(ui::Component* Sender) {
    for (auto [aba, campo] : {std::pair<ui::TabSheet*, ui::Control*>{ts_nota_entrada, edt_fornecedor_cliente_ne},
                              {ts_nota_saida, edt_romaneio_ns}, {TabNFP, edtforn}})
        if (aba->TabVisible() && campo->Enabled() && campo->CanFocus()) {
            campo->SetFocus();
            break;
        }
    TF_DetailGrid5::B_NovoClick(Sender);
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::B_GravaClick(ui::Component* Sender) {
    const rtl::Variant nota = Linha().FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value();
    TF_DetailGrid5::B_GravaClick(Sender);
    if (Tipo() != "NS") return;
    korva::ExecutaComando(
        "DELETE FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS\n"
        " WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada AND NVL(NOTA_SAIDA_RELACIONADA, 0) = 0",
        {{"sequencial_nota_entrada", nota}});
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::b_pesquisaClick(ui::DBEdit* edt_resultado,
                                                                            const std::string& sql,
                                                                            ui::Component* sender, int coluna) {
    sql_busca = sql;
    result = F_PesquisaGlobal2->Open(sql, coluna, 1, 1, pgWordSearch);
    db::Query& l = Linha();
    if (l.State() == db::dsBrowse) l.Edit();
    if (result.IsNullOrEmpty()) {
        l.FieldByName(edt_resultado->DataField()).Clear();
        return;
    }
    l.FieldByName(edt_resultado->DataField()).SetValue(result);
    if (edt_resultado->OnExit) edt_resultado->OnExit(sender);
}

// ---------------------------------------------------------------- entry note

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::b_fornecedor_cliente_neClick(ui::Component* Sender) {
    if (edt_fornecedor_cliente_ne->CanFocus()) edt_fornecedor_cliente_ne->SetFocus();
    b_pesquisaClick(edt_fornecedor_cliente_ne,
                    "SELECT C.NOME \"Razão Social\", C.CGC \"CNPJ\", C.CODIGO_CLIENTE \"Código\" FROM"
                    " KORVA_FIN.CLIENTE C"
                    " WHERE EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA N WHERE N.CODIGO_CLIENTE = C.CODIGO_CLIENTE)"
                    " UNION ALL SELECT F.RAZAO_SOCIAL, F.CGC, F.CODIGO_FORNECEDOR FROM KORVA_MAT.FORNECEDOR F"
                    " WHERE EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA N WHERE N.CODIGO_FORNECEDOR ="
                    " F.CODIGO_FORNECEDOR)",
                    Sender, 2);
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edt_fornecedor_cliente_neEnter(ui::Component*) {
    cgc_anterior = edt_fornecedor_cliente_ne->Text();
    result = rtl::Null();
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edt_fornecedor_cliente_neExit(ui::Component*) {
    cgc_atual = edt_fornecedor_cliente_ne->Text();
    if (cgc_atual == cgc_anterior) return;
    db::Query& l = Linha();
    if (l.State() == db::dsBrowse) l.Edit();
    l.FieldByName("CLIENTE_FORNECEDOR").Clear();
    for (const char* c : {"NUMERO_DOCUMENTO", "SERIE", "ESPECIE", "CHAVE_ACESSO", "DATA_ENTRADA"}) l.FieldByName(c).Clear();
    if (rtl::Trim(cgc_atual).empty()) return;
    auto q = ConsultaAberta(
        "SELECT /*PRG #1754*/ NOME RAZAO_SOCIAL FROM KORVA_FIN.CLIENTE WHERE CGC = :cgc UNION ALL\n"
        "SELECT RAZAO_SOCIAL FROM KORVA_MAT.FORNECEDOR WHERE CGC = :cgc",
        {{"cgc", rtl::Trim(cgc_atual)}});
    if (!q->IsEmpty()) l.FieldByName("CLIENTE_FORNECEDOR").SetValue(q->FieldByName("RAZAO_SOCIAL").Value());
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::b_numero_nota_neClick(ui::Component* Sender) {
    if (edt_numero_nota_ne->CanFocus()) edt_numero_nota_ne->SetFocus();
    // A CNPJ or CPF holds digits, dots, slashes and hyphens only; nothing else reaches the statement.
    std::string parceiro;
    for (char c : rtl::Trim(edt_fornecedor_cliente_ne->Text()))
        if ((c >= '0' && c <= '9') || c == '.' || c == '/' || c == '-') parceiro += c;
    std::string sql =
        "SELECT N.NOTA_ENTRADA \"Número Documento\", N.SERIE \"Série\", N.ESPECIE \"Espécie\","
        " NVL(F.RAZAO_SOCIAL, C.NOME) \"Fornecedor/Cliente\", N.SEQUENCIAL_NOTA_ENTRADA \"Sequencial\","
        " N.DATA_ENTRADA \"Data\"" +
        rtl::StringReplace(kNotasEntrada, ":sequencial_nota_entrada",
                           std::to_string(editor_->MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsInteger()),
                           rtl::rfReplaceAll);
    if (!parceiro.empty()) sql += " AND NVL(F.CGC, C.CGC) = '" + parceiro + "'";
    b_pesquisaClick(edt_numero_nota_ne, sql, Sender, 5);
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edt_numero_nota_neEnter(ui::Component*) {
    result = rtl::Null();
    seq_anterior = edt_numero_nota_ne->Text();
}

rtl::Variant TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::BuscaNotaEntrada(const std::string& parceiro,
                                                                                   const std::string& numero) {
    db::Query q("Data_Base");
    q.SQL.Add("SELECT /*PRG #1754*/ N.SEQUENCIAL_NOTA_ENTRADA \"Sequencial\"");
    q.SQL.Add(kNotasEntrada);
    q.SQL.Add(
        "   AND NVL(F.CGC, C.CGC) = :cgc AND N.NOTA_ENTRADA = :nota_entrada\n"
        " ORDER BY N.SEQUENCIAL_NOTA_ENTRADA");
    q.ParamByName("cgc").Value = Texto(parceiro);
    q.ParamByName("nota_entrada").Value = Texto(numero);
    q.ParamByName("sequencial_nota_entrada").Value = editor_->MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value();
    q.Open();
    return q.IsEmpty() ? rtl::Null() : q.FieldByName("Sequencial").Value();
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edt_numero_nota_neExit(ui::Component*) {
    seq_atual = edt_numero_nota_ne->Text();
    if (result.IsNullOrEmpty() && !rtl::Trim(seq_atual).empty())
        result = BuscaNotaEntrada(edt_fornecedor_cliente_ne->Text(), seq_atual);
    if (seq_atual == seq_anterior) return;
    db::Query& l = Linha();
    if (l.State() == db::dsBrowse) l.Edit();
    nota_entrada_relacionada = result;
    if (result.IsNullOrEmpty()) {
        // The typed number stays: the save looks it up among every partner's invoices and says why none is taken.
        for (const char* c : {"SERIE", "ESPECIE", "CHAVE_ACESSO", "DATA_ENTRADA"}) l.FieldByName(c).Clear();
        return;
    }
    auto q = ConsultaAberta(
        "SELECT /*PRG #1754*/ NVL(F.CGC, C.CGC) CGC, NVL(F.RAZAO_SOCIAL, C.NOME) RAZAO_SOCIAL, N.NOTA_ENTRADA,\n"
        "       N.SERIE, N.ESPECIE, NF.CHAVE_ACESSO, N.DATA_ENTRADA\n"
        "  FROM KORVA_MAT.NOTA_ENTRADA N\n"
        "  LEFT JOIN KORVA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR\n"
        "  LEFT JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE\n"
        "  LEFT JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL\n"
        " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :sequencial",
        {{"sequencial", result}});
    if (q->IsEmpty()) return;
    l.FieldByName("CODIGO_FORNECEDOR").SetValue(q->FieldByName("CGC").Value());
    l.FieldByName("CLIENTE_FORNECEDOR").SetValue(q->FieldByName("RAZAO_SOCIAL").Value());
    l.FieldByName("NUMERO_DOCUMENTO").SetValue(q->FieldByName("NOTA_ENTRADA").Value());
    for (const char* c : {"SERIE", "ESPECIE", "CHAVE_ACESSO", "DATA_ENTRADA"}) l.FieldByName(c).SetValue(q->FieldByName(c).Value());
}

// ---------------------------------------------------------------- exit note

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::b_romaneio_nsClick(ui::Component* Sender) {
    if (edt_romaneio_ns->CanFocus()) edt_romaneio_ns->SetFocus();
    // The supplier code is a number of the store, written as an integer.
    const std::string fornecedor = std::to_string(editor_->MainTable->FieldByName("CODIGO_FORNECEDOR").AsInteger());
    const std::string colunas =
        "SELECT R.SEQUENCIAL_ROMANEIO \"Romaneio\", TRUNC(R.DATA_ROMANEIO) \"Data\","
        " R.PLACA_VEICULO || ' / ' || R.UF_PLACA \"Placa / U.F.\"";
    const std::string sql =
        "SELECT * FROM (" + colunas + ", 1 ORDEM FROM KORVA_VEN.ROMANEIO R"
        " WHERE EXISTS (SELECT 1 FROM KORVA_VEN.TRANSPORTADORA T, KORVA_MAT.FORNECEDOR F"
        "               WHERE T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA"
        "                 AND F.CODIGO_FORNECEDOR = " + fornecedor + " AND T.ID_ENTIDADE = F.ID_ENTIDADE)"
        " UNION ALL " + colunas + ", 2 FROM KORVA_VEN.ROMANEIO R WHERE" +
        rtl::StringReplace(kRomaneioDoFornecedor, ":fornecedor", fornecedor, rtl::rfReplaceAll) +
        " AND NOT EXISTS (SELECT 1 FROM KORVA_VEN.TRANSPORTADORA T, KORVA_MAT.FORNECEDOR F"
        "               WHERE T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA"
        "                 AND F.CODIGO_FORNECEDOR = " + fornecedor + " AND T.ID_ENTIDADE = F.ID_ENTIDADE))"
        " ORDER BY ORDEM, \"Data\" DESC";
    b_pesquisaClick(edt_romaneio_ns, sql, Sender, 1);
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edt_romaneio_nsEnter(ui::Component*) {
    rom_anterior = edt_romaneio_ns->Text();
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edt_romaneio_nsExit(ui::Component*) {
    rom_atual = rtl::Trim(edt_romaneio_ns->Text());
    db::Query& l = Linha();
    if (l.State() == db::dsBrowse) l.Edit();
    if (!rom_atual.empty()) {
        db::Query q("Data_Base");
        q.SQL.Add("SELECT /*PRG #1754*/ 1 FROM KORVA_VEN.ROMANEIO R WHERE R.SEQUENCIAL_ROMANEIO = :romaneio AND");
        q.SQL.Add(kRomaneioDoFornecedor);
        q.ParamByName("romaneio").Value = Texto(rom_atual);
        q.ParamByName("fornecedor").Value = editor_->MainTable->FieldByName("CODIGO_FORNECEDOR").Value();
        q.Open();
        if (q.IsEmpty()) {
            ui::MessageDlg(
                "O Romaneio informado não foi transportado pela transportadora informada na nota \r"
                "ou não possue nenhum nota saída para o fornecedor informado na nota! Por Favor verifique!",
                ui::MsgDlgType::mtError, ui::mbOK);
            l.FieldByName("SEQUENCIAL_ROMANEIO").Clear();
            if (edt_romaneio_ns->CanFocus()) edt_romaneio_ns->SetFocus();
            rtl::Abort();
        }
    }
    if (rom_atual != rtl::Trim(rom_anterior))
        for (const char* c : {"NUMERO_DOCUMENTO", "CLIENTE_FORNECEDOR", "SERIE", "ESPECIE"}) l.FieldByName(c).Clear();
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::b_numero_nota_nsClick(ui::Component*) {
    if (edt_numero_nota_ns->CanFocus()) edt_numero_nota_ns->SetFocus();
    db::Query& cab = *editor_->MainTable;
    const std::string chave = std::to_string(cab.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsInteger());
    const std::string fornecedor = std::to_string(cab.FieldByName("CODIGO_FORNECEDOR").AsInteger());
    const std::string romaneio = std::to_string(Linha().FieldByName("SEQUENCIAL_ROMANEIO").AsInteger());
    std::string sql =
        "SELECT S.NOTA_SAIDA \"Número Documento\", NVL(F.RAZAO_SOCIAL, C.NOME) \"Cliente\","
        " S.SEQUENCIAL_ROMANEIO \"Romaneio\", S.SERIE \"Série\", S.ESPECIE \"Espécie\","
        " S.SEQUENCIAL_NOTA_SAIDA \"Sequencial\"" +
        rtl::StringReplace(kNotasSaida, ":sequencial_nota_entrada", chave, rtl::rfReplaceAll);
    if (Linha().FieldByName("SEQUENCIAL_ROMANEIO").IsNull())
        sql += " AND (NVL(S.CODIGO_FORNECEDOR, S.CODIGO_CLIENTE) = " + fornecedor +
               " OR S.SEQUENCIAL_ROMANEIO IN (SELECT R.SEQUENCIAL_ROMANEIO FROM KORVA_VEN.ROMANEIO R WHERE" +
               rtl::StringReplace(kRomaneioDoFornecedor, ":fornecedor", fornecedor, rtl::rfReplaceAll) + "))";
    else
        sql += " AND S.SEQUENCIAL_ROMANEIO IN (SELECT R.SEQUENCIAL_ROMANEIO FROM KORVA_VEN.ROMANEIO R"
               " WHERE R.SEQUENCIAL_ROMANEIO = " + romaneio + " OR R.SEQUENCIAL_ROMANEIO_MESTRE = " + romaneio + ")";
    b_pesquisaClick(edt_numero_nota_ns, sql, b_numero_nota_ns, 6);
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edt_numero_nota_nsEnter(ui::Component*) {
    seq_anterior = edt_numero_nota_ns->Text();
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edt_numero_nota_nsExit(ui::Component* Sender) {
    seq_atual = edt_numero_nota_ns->Text();
    const bool daBusca = Sender == b_numero_nota_ns;
    if (seq_atual == seq_anterior && !daBusca) return;
    if (!daBusca) result = Texto(seq_atual);
    db::Query& l = Linha();
    if (l.State() == db::dsBrowse) l.Edit();
    if (result.IsNullOrEmpty()) {
        for (const char* c : {"SERIE", "ESPECIE", "CLIENTE_FORNECEDOR"}) l.FieldByName(c).Clear();
        return;
    }
    db::Query q("Data_Base");
    q.SQL.SetText(
        "SELECT /*PRG #1754*/ NVL(F.RAZAO_SOCIAL, C.NOME) CLIENTE_FORNECEDOR, S.NOTA_SAIDA, S.SEQUENCIAL_ROMANEIO,\n"
        "       S.SERIE, S.ESPECIE, NF.CHAVE_ACESSO, S.SEQUENCIAL_NOTA_SAIDA");
    q.SQL.Add(kNotasSaida);
    q.SQL.Add(daBusca ? "   AND S.SEQUENCIAL_NOTA_SAIDA = :valor" : "   AND S.NOTA_SAIDA = :valor");
    if (!l.FieldByName("SEQUENCIAL_ROMANEIO").IsNull() || !rtl::Trim(edt_romaneio_ns->Text()).empty()) {
        q.SQL.Add(
            "   AND S.SEQUENCIAL_ROMANEIO IN (SELECT R.SEQUENCIAL_ROMANEIO FROM KORVA_VEN.ROMANEIO R\n"
            "        WHERE R.SEQUENCIAL_ROMANEIO = :romaneio OR R.SEQUENCIAL_ROMANEIO_MESTRE = :romaneio)");
        q.ParamByName("romaneio").Value = l.FieldByName("SEQUENCIAL_ROMANEIO").IsNull()
                                              ? Texto(edt_romaneio_ns->Text())
                                              : l.FieldByName("SEQUENCIAL_ROMANEIO").Value();
    } else {
        q.SQL.Add(
            "   AND (NVL(S.CODIGO_FORNECEDOR, S.CODIGO_CLIENTE) = :fornecedor\n"
            "        OR S.SEQUENCIAL_ROMANEIO IN (SELECT R.SEQUENCIAL_ROMANEIO FROM KORVA_VEN.ROMANEIO R WHERE");
        q.SQL.Add(kRomaneioDoFornecedor);
        q.SQL.Add("))");
        q.ParamByName("fornecedor").Value = editor_->MainTable->FieldByName("CODIGO_FORNECEDOR").Value();
    }
    q.ParamByName("valor").Value = result;
    q.ParamByName("sequencial_nota_entrada").Value = editor_->MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value();
    q.Open();
    if (q.IsEmpty()) return;
    nota_saida_relacionada = q.FieldByName("SEQUENCIAL_NOTA_SAIDA").Value();
    if (q.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat() > 0)
        l.FieldByName("SEQUENCIAL_ROMANEIO").SetValue(q.FieldByName("SEQUENCIAL_ROMANEIO").Value());
    l.FieldByName("NUMERO_DOCUMENTO").SetValue(q.FieldByName("NOTA_SAIDA").Value());
    for (const char* c : {"SERIE", "ESPECIE", "CHAVE_ACESSO", "CLIENTE_FORNECEDOR"})
        l.FieldByName(c).SetValue(q.FieldByName(c).Value());
    seq_anterior = q.FieldByName("NOTA_SAIDA").AsString();
}

// ---------------------------------------------------------------- cattle receipt

namespace {

// The producer's notes of a cattle purchase order with a receipt and freight paid by the buyer ('C').
constexpr const char* kNotasProdutorFreteC =
    "  FROM KORVA_PEC.NOTA_FISCAL_PRODUTOR N"
    "  JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = N.ID_ORDEM_COMPRA_GADO"
    " WHERE O.TIPO_FRETE = 'C'"
    "   AND EXISTS (SELECT 1 FROM KORVA_PEC.RECEBIMENTO_GADO R WHERE R.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO)";

}  // namespace

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::B_FORNClick(ui::Component* Sender) {
    if (edtforn->CanFocus()) edtforn->SetFocus();
    b_pesquisaClick(edtforn,
                    "SELECT 0 \"Código\", '<Todos>' \"Razão Social\", '<Todos>' \"Fantasia\" FROM DUAL UNION ALL"
                    " SELECT F.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL, F.NOME_FANTASIA FROM KORVA_MAT.FORNECEDOR F"
                    " ORDER BY 1",
                    Sender, 1);
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtfornExit(ui::Component*) {
    db::Query& l = Linha();
    if (l.State() == db::dsBrowse) l.Edit();
    const std::string codigo = rtl::Trim(l.FieldByName("CODIGO_FORNECEDOR").AsString());
    if (!codigo.empty() && codigo != "0") {
        l.FieldByName("DESCRICAO_FORNECEDOR")
            .SetValue(BuscaValorCampo("KORVA_MAT.FORNECEDOR", "RAZAO_SOCIAL", "CODIGO_FORNECEDOR", "", rtl::Variant(codigo)));
        return;
    }
    l.FieldByName("CODIGO_FORNECEDOR").SetAsString("0");
    l.FieldByName("DESCRICAO_FORNECEDOR").SetAsString("<Todos>");
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::BT_NFPClick(ui::Component* Sender) {
    if (EDTnfp->CanFocus()) EDTnfp->SetFocus();
    db::Query& l = Linha();
    // Keys and codes are numbers of the store, written as integers.
    const std::string fornecedor = std::to_string(static_cast<long long>(rtl::StrToFloatDef(
        rtl::Trim(l.FieldByName("CODIGO_FORNECEDOR").AsString()), 0)));
    const std::string chave = std::to_string(editor_->MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsInteger());
    std::string sql =
        std::string("SELECT N.ID_NOTA_FISCAL_PRODUTOR \"Código\", N.NUMERO \"Número\", TRUNC(N.DATA_EMISSAO) \"Data\","
                    " N.ESPECIE \"Espécie\"") +
        kNotasProdutorFreteC +
        "   AND N.ID_NOTA_FISCAL_PRODUTOR NOT IN (SELECT NVL(D.ID_NOTA_FISCAL_PRODUTOR, 0)"
        "        FROM KORVA_MAT.NOTA_ENTRADA_DOCUMENTOS D WHERE D.SEQUENCIAL_NOTA_ENTRADA = " + chave + ")";
    if (fornecedor != "0")
        sql += " AND N.ID_ENTIDADE IN (SELECT F.ID_ENTIDADE FROM KORVA_MAT.FORNECEDOR F"
               " WHERE F.CODIGO_FORNECEDOR = " + fornecedor + ")";
    if (!l.FieldByName("ID_RECEBIMENTO_GADO").IsNull())
        sql += " AND EXISTS (SELECT 1 FROM KORVA_PEC.RECEBIMENTO_GADO R WHERE R.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO"
               " AND R.ID_RECEBIMENTO_GADO = " + std::to_string(l.FieldByName("ID_RECEBIMENTO_GADO").AsInteger()) + ")";
    sql += " ORDER BY N.DATA_EMISSAO DESC";
    b_pesquisaClick(EDTnfp, sql, Sender, 1);
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::EDTnfpExit(ui::Component*) {
    db::Query& l = Linha();
    if (l.FieldByName("ID_NOTA_FISCAL_PRODUTOR").IsNull()) return;
    auto q = ConsultaAberta(
        "SELECT /*PRG #1754*/ N.ID_NOTA_FISCAL_PRODUTOR, N.NUMERO, N.DATA_EMISSAO, N.SERIE,\n"
        "       NVL(N.VALOR_TOTAL, 0) VALOR_TOTAL, R.ID_RECEBIMENTO_GADO, NVL(R.VALOR_FRETE, 0) VALOR_FRETE\n"
        "  FROM KORVA_PEC.NOTA_FISCAL_PRODUTOR N\n"
        "  LEFT JOIN KORVA_PEC.RECEBIMENTO_GADO R ON R.ID_ORDEM_COMPRA_GADO = N.ID_ORDEM_COMPRA_GADO\n"
        " WHERE N.ID_NOTA_FISCAL_PRODUTOR = :id\n"
        " ORDER BY R.ID_RECEBIMENTO_GADO",
        {{"id", l.FieldByName("ID_NOTA_FISCAL_PRODUTOR").Value()}});
    if (q->IsEmpty()) return;
    if (l.State() == db::dsBrowse) l.Edit();
    l.FieldByName("ID_NOTA_FISCAL_PRODUTOR").SetValue(q->FieldByName("ID_NOTA_FISCAL_PRODUTOR").Value());
    l.FieldByName("DESCRICAO_NOTA")
        .SetAsString(q->FieldByName("NUMERO").AsString() + " - " +
                     rtl::FormatDateTime("dd/mm/yyyy", q->FieldByName("DATA_EMISSAO").AsDateTime()));
    l.FieldByName("SERIE").SetValue(q->FieldByName("SERIE").Value());
    l.FieldByName("VALOR_TOTAL").SetValue(q->FieldByName("VALOR_TOTAL").Value());
    l.FieldByName("VALOR_FRETE").SetValue(q->FieldByName("VALOR_FRETE").Value());
    edtSerie->Enabled = false;
    Editvalor->Enabled = false;
    if (l.FieldByName("ID_RECEBIMENTO_GADO").IsNull())
        l.FieldByName("ID_RECEBIMENTO_GADO").SetValue(q->FieldByName("ID_RECEBIMENTO_GADO").Value());
    b_recebimento->Enabled = false;
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::b_recebimentoClick(ui::Component* Sender) {
    if (edtRecebimento->CanFocus()) edtRecebimento->SetFocus();
    db::Query& l = Linha();
    std::string sql =
        "SELECT R.ID_RECEBIMENTO_GADO \"Código\", R.DATA_EMISSAO \"Data Emissão\", R.VALOR_FRETE \"Valor\""
        "  FROM KORVA_PEC.RECEBIMENTO_GADO R"
        "  JOIN KORVA_PEC.ORDEM_COMPRA_GADO O ON O.ID_ORDEM_COMPRA_GADO = R.ID_ORDEM_COMPRA_GADO"
        " WHERE O.TIPO_FRETE = 'C'";
    if (!l.FieldByName("ID_NOTA_FISCAL_PRODUTOR").IsNull())
        sql += " AND O.ID_ORDEM_COMPRA_GADO IN (SELECT N.ID_ORDEM_COMPRA_GADO FROM KORVA_PEC.NOTA_FISCAL_PRODUTOR N"
               " WHERE N.ID_NOTA_FISCAL_PRODUTOR = " +
               std::to_string(l.FieldByName("ID_NOTA_FISCAL_PRODUTOR").AsInteger()) + ")";
    else
        sql += " AND EXISTS (SELECT 1 FROM KORVA_PEC.NOTA_FISCAL_PRODUTOR N"
               " WHERE N.ID_ORDEM_COMPRA_GADO = O.ID_ORDEM_COMPRA_GADO)";
    sql += " ORDER BY R.ID_RECEBIMENTO_GADO DESC";
    b_pesquisaClick(edtRecebimento, sql, Sender, 1);
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtRecebimentoExit(ui::Component*) {
    db::Query& l = Linha();
    if (l.FieldByName("ID_RECEBIMENTO_GADO").IsNull()) return;
    if (l.State() == db::dsBrowse) l.Edit();
    const rtl::Variant frete = BuscaValorCampo("KORVA_PEC.RECEBIMENTO_GADO", "VALOR_FRETE", "ID_RECEBIMENTO_GADO", "",
                                               l.FieldByName("ID_RECEBIMENTO_GADO").Value());
    if (frete.IsNullOrEmpty())
        l.FieldByName("VALOR_FRETE").Clear();
    else
        l.FieldByName("VALOR_FRETE").SetAsString(frete.AsString());
}

// ---------------------------------------------------------------- producer note

namespace {

// The producers: entities related to the entity type of code 5.
constexpr const char* kPecuaristas =
    "  FROM KORVA_VEN.ENTIDADE E"
    " WHERE EXISTS (SELECT 1 FROM KORVA_VEN.RELACIONAMENTO_ENTIDADE RE, KORVA_VEN.TIPO_ENTIDADE T"
    "                WHERE RE.ID_ENTIDADE = E.ID_ENTIDADE AND T.ID_TIPO_ENTIDADE = RE.ID_TIPO_ENTIDADE"
    "                  AND T.CODIGO_TIPO_ENTIDADE = 5)";

}  // namespace

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::SpeedButton3Click(ui::Component*) {
    if (DBEdit2->CanFocus()) DBEdit2->SetFocus();
    const rtl::Variant codigo = F_PesquisaGlobal2->Open(
        std::string("SELECT E.CODIGO_ENTIDADE \"Entidade\", E.NOME \"Nome\", E.CPF_CNPJ \"CPF/CNPJ\"") + kPecuaristas,
        1, 2, 3, pgWordSearch);
    if (codigo.IsNullOrEmpty()) return;
    db::Query& l = Linha();
    if (l.State() == db::dsBrowse) l.Edit();
    l.FieldByName("CODIGO_ENTIDADE").SetValue(codigo);
    DBEdit2Exit(DBEdit2);
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::DBEdit2Enter(ui::Component*) {
    vPecuaristaOld = Linha().FieldByName("CODIGO_ENTIDADE").AsFloat();
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::DBEdit2Exit(ui::Component*) {
    db::Query& l = Linha();
    if (l.State() == db::dsBrowse) l.Edit();
    const double codigo = l.FieldByName("CODIGO_ENTIDADE").AsFloat();
    if (l.FieldByName("CODIGO_ENTIDADE").IsNull() || codigo == 0) {
        l.FieldByName("CLIENTE_FORNECEDOR").Clear();
        return;
    }
    auto volta = [this] {
        if (DBEdit2->CanFocus()) DBEdit2->SetFocus();
    };
    db::Query q("Data_Base");
    q.SQL.Add("SELECT /*PRG #1754*/ E.ID_ENTIDADE, E.NOME");
    q.SQL.Add(kPecuaristas);
    q.SQL.Add("   AND E.CODIGO_ENTIDADE = :codigo");
    q.ParamByName("codigo").SetAsFloat(codigo);
    q.Open();
    if (q.IsEmpty()) {
        ui::MessageDlg("O Código selecionado não é um pecuarista válido! ", ui::MsgDlgType::mtInformation, ui::mbOK);
        volta();
        l.FieldByName("CLIENTE_FORNECEDOR").Clear();
    } else {
        l.FieldByName("CLIENTE_FORNECEDOR").SetValue(q.FieldByName("NOME").Value());
        l.FieldByName("NP_ID_ENTIDADE").SetValue(q.FieldByName("ID_ENTIDADE").Value());
    }
    if (l.State() != db::dsInsert || codigo == vPecuaristaOld) return;
    auto p = ConsultaAberta(
        "SELECT /*PRG #1754*/ P.ID_PROPRIEDADE_RURAL, P.DESCRICAO FROM KORVA_PEC.PROPRIEDADE_RURAL P\n"
        " WHERE P.ID_ENTIDADE = (SELECT E.ID_ENTIDADE FROM KORVA_VEN.ENTIDADE E WHERE E.CODIGO_ENTIDADE = :codigo)\n"
        " ORDER BY P.ID_PROPRIEDADE_RURAL",
        {{"codigo", codigo}});
    if (p->IsEmpty()) {
        ui::MessageDlg("Não existe Propriedade Rural cadastrada para o Pecuarista! ", ui::MsgDlgType::mtInformation,
                       ui::mbOK);
        volta();
        for (const char* c : {"CLIENTE_FORNECEDOR", "DESC_PROPRIEDADE_RURAL", "NP_ID_PROPRIEDADE_RURAL"})
            l.FieldByName(c).Clear();
        return;
    }
    l.FieldByName("NP_ID_PROPRIEDADE_RURAL").SetValue(p->FieldByName("ID_PROPRIEDADE_RURAL").Value());
    l.FieldByName("DESC_PROPRIEDADE_RURAL").SetValue(p->FieldByName("DESCRICAO").Value());
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::SpeedButton12Click(ui::Component*) {
    if (DBEdit3->CanFocus()) DBEdit3->SetFocus();
    db::Query& l = Linha();
    const rtl::Variant chave = F_PesquisaGlobal2->Open(
        "SELECT P.ID_PROPRIEDADE_RURAL \"Propriedade Rural\", P.INSCRICAO_PRODUTOR \"Inscrição Produtor\","
        " P.CEP \"Cep\", P.CNPJ_PROPRIEDADE \"CNPJ\", P.ENDERECO || ' ' || P.NUMERO \"Endereço\","
        " P.TELEFONE \"Telefone\" FROM KORVA_PEC.PROPRIEDADE_RURAL P WHERE P.ID_ENTIDADE = " +
            std::to_string(l.FieldByName("NP_ID_ENTIDADE").AsInteger()),
        1, 2, 3, pgWordSearch);
    if (chave.IsNullOrEmpty()) return;
    if (l.State() == db::dsBrowse) l.Edit();
    l.FieldByName("NP_ID_PROPRIEDADE_RURAL").SetValue(chave);
    DBEdit3Exit(DBEdit3);
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::DBEdit3Exit(ui::Component*) {
    db::Query& l = Linha();
    if (l.FieldByName("NP_ID_PROPRIEDADE_RURAL").IsNull()) return;
    if (l.State() == db::dsBrowse) l.Edit();
    auto q = ConsultaAberta(
        "SELECT /*PRG #1754*/ P.DESCRICAO FROM KORVA_PEC.PROPRIEDADE_RURAL P\n"
        " WHERE P.ID_PROPRIEDADE_RURAL = :propriedade AND P.ID_ENTIDADE = :entidade",
        {{"propriedade", l.FieldByName("NP_ID_PROPRIEDADE_RURAL").Value()},
         {"entidade", l.FieldByName("NP_ID_ENTIDADE").Value()}});
    if (q->IsEmpty())
        l.FieldByName("DESC_PROPRIEDADE_RURAL").Clear();
    else
        l.FieldByName("DESC_PROPRIEDADE_RURAL").SetValue(q->FieldByName("DESCRICAO").Value());
}

// ---------------------------------------------------------------- CT-e

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::spbBuscaCTeClick(ui::Component* Sender) {
    if (edtNumeroCTe->CanFocus()) edtNumeroCTe->SetFocus();
    db::Query& cab = *editor_->MainTable;
    std::string sql =
        "SELECT T.ID_CTE \"CTE\", T.NUMERO_DOCUMENTO \"Número Documento\", T.SERIE \"Série\", T.ESPECIE \"Espécie\","
        " E.NOME \"Fornecedor/Cliente\", T.DATA_EMISSAO \"Data Emissão\", T.CHAVE_ACESSO \"Chave Acesso\"" +
        CtesLivres();
    // The keys are numbers of the store, written as integers.
    sql = rtl::StringReplace(sql, ":sequencial_nota_entrada",
                             std::to_string(cab.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsInteger()), rtl::rfReplaceAll);
    sql = rtl::StringReplace(sql, ":codigo_fornecedor", std::to_string(cab.FieldByName("CODIGO_FORNECEDOR").AsInteger()),
                             rtl::rfReplaceAll);
    sql = rtl::StringReplace(sql, ":codigo_cliente", std::to_string(cab.FieldByName("CODIGO_CLIENTE").AsInteger()),
                             rtl::rfReplaceAll);
    b_pesquisaClick(edtNumeroCTe, sql, Sender, 1);
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtNumeroCTeEnter(ui::Component*) {
    seq_anterior = edtNumeroCTe->Text();
}

void TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo::edtNumeroCTeExit(ui::Component*) {
    seq_atual = edtNumeroCTe->Text();
    if (seq_atual == seq_anterior) return;
    db::Query& l = Linha();
    if (l.State() == db::dsBrowse) l.Edit();
    if (rtl::Trim(seq_atual).empty()) {
        for (const char* c : {"SERIE", "ESPECIE", "CHAVE_ACESSO", "DATA_EMISSAO", "TIPO"}) l.FieldByName(c).Clear();
        return;
    }
    db::Query& cab = *editor_->MainTable;
    db::Query q("Data_Base");
    q.SQL.Add("SELECT /*PRG #1754*/ E.NOME, T.NUMERO_DOCUMENTO, T.SERIE, T.ESPECIE, T.CHAVE_ACESSO, T.DATA_EMISSAO");
    q.SQL.Add(CtesLivres());
    q.SQL.Add("   AND T.ID_CTE = :id_cte");
    q.ParamByName("id_cte").Value = Texto(seq_atual);
    q.ParamByName("sequencial_nota_entrada").Value = cab.FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value();
    q.ParamByName("codigo_fornecedor").Value = cab.FieldByName("CODIGO_FORNECEDOR").Value();
    q.ParamByName("codigo_cliente").Value = cab.FieldByName("CODIGO_CLIENTE").Value();
    q.Open();
    if (q.IsEmpty()) {
        // A CT-e that is not free for this invoice is not taken: the field is
        // emptied, so the check before posting refuses the row.
        for (const char* c : {"ID_CTE", "CLIENTE_FORNECEDOR", "NUMERO_DOCUMENTO", "SERIE", "ESPECIE", "CHAVE_ACESSO",
                              "DATA_EMISSAO", "TIPO"})
            l.FieldByName(c).Clear();
        seq_anterior.clear();
        return;
    }
    l.FieldByName("CLIENTE_FORNECEDOR").SetValue(q.FieldByName("NOME").Value());
    for (const char* c : {"NUMERO_DOCUMENTO", "SERIE", "ESPECIE", "CHAVE_ACESSO", "DATA_EMISSAO"})
        l.FieldByName(c).SetValue(q.FieldByName(c).Value());
    l.FieldByName("TIPO").SetAsString("C");
}

}  // namespace korva
