// The originating documents of the import: the purchase orders of the
// supplier, the expense contract's instalment, the return occurrence reports
// and the animal purchase orders, each in the panel its category shows.
#include <string>
#include <utility>

#include "xmlimport/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/U_PesquisaGlobal.h"
#include "invoice/register/U_Nota_Entrada_Novo.h"
#include "invoice/U_Nota_Entrada_Ordem_Consultas.h"
#include "platform/rtl/exception.h"
#include "platform/rtl/format.h"
#include "platform/rtl/scope.h"
#include "platform/rtl/strings.h"
#include "platform/ui/dialogs.h"

namespace korva {

namespace {

// Any answer other than Yes, closing the dialog included, counts as a refusal, so the caller keeps
// the record.
bool Confirma() {
    return ui::MessageDlg("Confirma exclusão do registro selecionado?", ui::MsgDlgType::mtConfirmation,
                          ui::mbYes | ui::mbNo) == ui::mrYes;
}

// Shared by the delete buttons of the order, occurrence and animal order grids. The emptiness test
// comes first, so a click on an empty grid neither asks a question nor reaches Delete. Deletion
// hits the table's current record, which is the row the user has selected.
void Apaga(db::MemTable& t) {
    if (!t.IsEmpty() && Confirma()) t.Delete();
}

}  // namespace

// Connects the handlers of the four document panels and then hands over to LigaEventosDistribuicao
// for the rest. The lambdas capture this, so the controls and tables must not fire them once the
// form is gone.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::LigaEventosVinculos() {
    // The memo is the order list every query matches against.
    RxMemoryOrdemCompra->AfterPost = [this](db::Dataset&) { ReconstroiMemoOrdens(); };
    // Deleting needs the same rebuild as posting: Apaga knows nothing of the memo, and without
    // this event a removed order would still be matched by the queries.
    RxMemoryOrdemCompra->AfterDelete = [this](db::Dataset&) { ReconstroiMemoOrdens(); };
    b_add_ordem->OnClick = [this](ui::Component*) { b_add_ordemClick(); };
    b_exclui_ordem->OnClick = [this](ui::Component*) { Apaga(*RxMemoryOrdemCompra); };
    btnContrato->OnClick = [this](ui::Component*) { btnContratoClick(); };
    btnParcela->OnClick = [this](ui::Component*) { btnParcelaClick(); };
    edtContrato->OnExit = [this](ui::Component*) { edtContratoExit(); };
    edtParcela->OnExit = [this](ui::Component*) { edtParcelaExit(); };
    edtDataVencimento->OnExit = [this](ui::Component*) { edtDataVencimentoExit(); };
    // F3 in a contract field clicks its search button while that is enabled.
    edtContrato->SearchButton = btnContrato;
    edtParcela->SearchButton = btnParcela;
    btnAdicionaBO->OnClick = [this](ui::Component*) { btnAdicionaBOClick(); };
    btnExcluiBO->OnClick = [this](ui::Component*) { Apaga(*RxMemoryBO); };
    btnAdicionaOcAnimais->OnClick = [this](ui::Component*) { btnAdicionaOcAnimaisClick(); };
    btnExcluiOcAnimais->OnClick = [this](ui::Component*) { Apaga(*RxMemoryOcAnimais); };
    LigaEventosDistribuicao();
}

// Writes one line per linked order as year, slash, number: year 2024 and number 153 give
// "2024/153". That is the form the statements build with ANO_ORDEM_COMPRA || '/' ||
// NUMERO_ORDEM_COMPRA, so a change to the format here has to be made in the SQL as well.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ReconstroiMemoOrdens() {
    // Cleared before the emptiness test, so that deleting the last order leaves an empty memo and
    // not the old line.
    Memo_OrdemCompra->Lines.Clear();
    db::MemTable& t = *RxMemoryOrdemCompra;
    if (t.IsEmpty()) return;
    // The loop moves the table's cursor. The bookmark brings the user's row back afterwards, and
    // the disabled controls keep the grid from scrolling along.
    auto marca = t.GetBookmark();
    t.DisableControls();
    t.First();
    while (!t.Eof()) {
        // The year is a floating-point field; the "0" mask prints it without decimals or
        // separators, which the text comparison with the database depends on.
        Memo_OrdemCompra->Lines.Add(rtl::FormatFloat("0", t.FieldByName("ANO_ORDEM_COMPRA").AsFloat()) + "/" +
                                    rtl::Trim(t.FieldByName("NUMERO_ORDEM_COMPRA").AsString()));
        t.Next();
    }
    t.GotoBookmark(marca);
    t.EnableControls();
}

// ---------------------------------------------------------------- purchase orders

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::b_add_ordemClick() {
    // The query belongs to the shared search dialog and may still hold the previous search, so it
    // is closed and its text emptied before the new statement is put together.
    db::Query& q = *F_PesquisaGlobal->Query;
    q.Close();
    q.SQL.Clear();
    using namespace ordem_consultas;
    q.SQL.Add(
        "SELECT SUBSTR(O.ANO_ORDEM_COMPRA || '/' || O.NUMERO_ORDEM_COMPRA, 1, 12) \"Ordem Compra\",\n"
        "       O.ANO_ORDEM_COMPRA || '/' || O.NUMERO_ORDEM_COMPRA \"Documento\", O.DATA_EMISSAO \"Data\",");
    q.SQL.Add(kProcessoPrazoValores);
    q.SQL.Add(
        "       MAX(I.DESCRICAO) \"Índice\", MAX(O.VALOR_TOTAL) \"Valor Índice\"\n"
        "  FROM KORVA_FIN.INDICE I, KORVA_MAT.ITEM_COMPRA IC, KORVA_MAT.ORDEM_COMPRA O\n"
        " WHERE I.CODIGO_INDICE (+) = O.CODIGO_INDICE");
    q.SQL.Add(kOrdemAberta);
    q.SQL.Add("   AND O.CODIGO_EMPRESA = :codigo_empresa");
    q.SQL.Add(kGrupoFornecedor);
    q.SQL.Add(
        " GROUP BY O.ANO_ORDEM_COMPRA, O.NUMERO_ORDEM_COMPRA, O.DATA_EMISSAO, O.ANO_COTACAO, O.PROCESSO, O.PREVISAO_ENTREGA\n"
        " ORDER BY O.DATA_EMISSAO DESC");
    // Parameters are filled after the last piece of text is added, because they come from the
    // finished statement. The names not seen in the literals here come in with the shared
    // fragments of ordem_consultas.
    q.ParamByName("data_emissao").SetAsDateTime(edt_Data->Date());
    q.ParamByName("codigo_empresa").SetAsFloat(CodigoEmpresa);
    q.ParamByName("fornecedor").SetAsString(CnpjEmitente());
    F_PesquisaGlobal->Width = 750;
    // AdicionaOrdem compares the chosen text with the whole year/number, so the result has to come
    // from "Documento". The first column is cut to 12 characters: "2024/12345678" would come back
    // as "2024/1234567" and match no order, or the wrong one.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = false;
    const rtl::Variant escolhida = F_PesquisaGlobal->Open();
    if (escolhida.IsNullOrEmpty()) return;
    AdicionaOrdem(escolhida.AsString());
}

// Reads the order again by its year/number text instead of trusting the columns of the search, and
// appends it to the linked orders. Text that matches no order leaves the table untouched.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AdicionaOrdem(const std::string& NumeroOrdem) {
    auto q = ConsultaAberta(
        "SELECT O.ANO_ORDEM_COMPRA, O.NUMERO_ORDEM_COMPRA, O.CODIGO_EMPENHO,\n"
        "       SUBSTR(KORVA_MAT.PKG_ORDEM_COMPRA.CONCATENA_FORMA_PAGAMENTO(O.NUMERO_ORDEM_COMPRA,\n"
        "              O.ANO_ORDEM_COMPRA), 1, 40) PRAZO\n"
        "  FROM KORVA_MAT.ORDEM_COMPRA O\n"
        " WHERE O.ANO_ORDEM_COMPRA || '/' || O.NUMERO_ORDEM_COMPRA = :ORDEM",
        {{"ORDEM", rtl::Trim(NumeroOrdem)}});
    if (q->IsEmpty()) return;
    db::MemTable& t = *RxMemoryOrdemCompra;
    t.Append();
    t.FieldByName("ANO_ORDEM_COMPRA").SetAsFloat(q->FieldByName("ANO_ORDEM_COMPRA").AsFloat());
    t.FieldByName("NUMERO_ORDEM_COMPRA").SetAsString(q->FieldByName("NUMERO_ORDEM_COMPRA").AsString());
    // Copied as a variant so that an order without a commitment code stays null; reading it as a
    // number would turn it into 0.
    t.FieldByName("CODIGO_EMPENHO").SetValue(q->FieldByName("CODIGO_EMPENHO").Value());
    t.FieldByName("PRAZO_PAGAMENTO").SetAsString(q->FieldByName("PRAZO").AsString());
    // Post fires AfterPost, which rebuilds the memo. AtualizaMateriaisGrid must come after it so
    // that the list of orders already holds the new one.
    t.Post();
    AtualizaMateriaisGrid();
}

// Sets ordemCompraDireta to 1 when the row read from the linked orders has DIRETA = 1, and to 0
// otherwise; a null DIRETA counts as 0.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::verificaOrdemCompraDireta() {
    Parametros binds;
    const std::string ordens = ListaOrdens(binds);
    // Reset before the early return, so a flag left from an earlier list does not survive once no
    // order is linked.
    ordemCompraDireta = 0;
    if (ordens.empty()) return;
    db::Query q("Data_Base");
    q.SQL.SetText("SELECT NVL(O.DIRETA, 0) DIRETA FROM KORVA_MAT.ORDEM_COMPRA O\n"
                  " WHERE O.ANO_ORDEM_COMPRA || '/' || O.NUMERO_ORDEM_COMPRA IN (" +
                  ordens + ")");
    // The text holds just the placeholder names made by ListaOrdens, so the same binds have to be
    // applied before the query is opened.
    LigaParametros(q, binds);
    q.Open();
    ordemCompraDireta = !q.IsEmpty() && q.FieldByName("DIRETA").AsInteger() == 1 ? 1 : 0;
}

std::string TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::CnpjEmitente() const {
    // The supplier's CNPJ as the register stores it, which the supplier
    // group of the orders compares; the document's while none is known.
    const rtl::Variant cgc = codigo_fornecedor > 0 ? BuscaValorCampo("KORVA_MAT.FORNECEDOR", "CGC", "CODIGO_FORNECEDOR",
                                                                     "", rtl::Variant(codigo_fornecedor))
                                                   : rtl::Null();
    return cgc.IsNullOrEmpty() ? rtl::Trim(CNPJEmitente) : rtl::Trim(cgc.AsString());
}

// ---------------------------------------------------------------- expense contract

namespace {

// The supplier's contracts with payables still open and not held by another
// invoice; the pending value is their sum.
constexpr const char* kContratosPendentes =
    "SELECT C.ID_CONTRATO \"Contrato\", C.DESCRICAO \"Descrição\", T.ID_TIPO_CONTRATO \"Tipo\",\n"
    "       T.DESCRICAO \"Descrição Tipo\", TO_CHAR(SUM(P.VALOR), 'FM999G999G990D90') \"Valor Pendente\"\n"
    "  FROM KORVA_FIN.CONTRATO C, KORVA_FIN.TIPO_CONTRATO T, KORVA_FIN.TITULO_PAGAR P\n"
    " WHERE T.ID_TIPO_CONTRATO (+) = C.ID_TIPO_CONTRATO AND P.ID_CONTRATO = C.ID_CONTRATO\n"
    "   AND P.DATA_BAIXA IS NULL\n"
    "   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA N\n"
    "                    WHERE N.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR)\n";

// Holds just the FROM and WHERE: callers put their own column list in front and add further
// conditions or the ORDER BY behind. Sharing it keeps the search and the check of a typed number
// on one idea of an open instalment: not settled and not used by an entry invoice.
constexpr const char* kParcelasAbertas =
    "  FROM KORVA_FIN.TITULO_PAGAR P\n"
    " WHERE P.ID_CONTRATO = :CONTRATO AND P.DATA_BAIXA IS NULL\n"
    "   AND NOT EXISTS (SELECT 1 FROM KORVA_MAT.NOTA_ENTRADA N\n"
    "                    WHERE N.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR)\n";

// Trimmed text as a number, 0 when it is not one. The sign is kept, "-5" gives -5, so callers test
// for <= 0 themselves.
double Positivo(const std::string& t) { return rtl::StrToFloatDef(rtl::Trim(t), 0); }

}  // namespace

// Empties the whole contract panel together with NumeroTitulo, so no instalment number remains
// behind blank fields.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::LimpaContrato() {
    for (ui::Edit* e : {edtContrato, edtParcela, edtValorContrato}) e->Text = "";
    txtContrato->Caption = "";
    edtDataVencimento->Date = 0;
    NumeroTitulo.clear();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::btnContratoClick() {
    if (edtContrato->CanFocus()) edtContrato->SetFocus();
    // The search is filtered by supplier, so without one it cannot run; the panel is emptied as
    // well, since a contract shown there would belong to no known supplier.
    if (codigo_fornecedor <= 0) {
        LimpaContrato();
        ui::MessageDlg("É necessário informar o fornecedor!", ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    std::string contrato;
    // The shared statement stops inside its WHERE, which is why the supplier condition comes
    // first, then GROUP BY and HAVING. HAVING drops contracts whose open payables do not add up to
    // a positive sum.
    abrePesquisaGlobal(std::string(kContratosPendentes) +
                           "   AND C.CODIGO_FORNECEDOR = :FORNECEDOR\n"
                           " GROUP BY C.ID_CONTRATO, C.DESCRICAO, T.ID_TIPO_CONTRATO, T.DESCRICAO\n"
                           "HAVING SUM(P.VALOR) > 0\n"
                           " ORDER BY 1",
                       contrato, 1, {{"FORNECEDOR", rtl::Variant(codigo_fornecedor)}});
    if (contrato.empty()) return;
    edtContrato->Text = contrato;
    // Called directly so that a contract picked in the search goes through the same steps as a
    // typed one: description filled in and focus moved on to the instalment.
    edtContratoExit();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::edtContratoExit() {
    // Moving the focus or showing a message below can make the field lose focus and fire OnExit
    // again; the flag turns that nested call into a no-op. The scope guard lowers it on each
    // return and on an exception, otherwise the field would stop reacting.
    if (saindoContrato_) return;
    saindoContrato_ = true;
    rtl::ScopeExit fim([this] { saindoContrato_ = false; });
    const double contrato = Positivo(edtContrato->Text());
    // Empty text and text that is no number give 0 and end as an empty field. A negative entry
    // clears the rest of the panel but is put back as typed: "-5" stays visible, "abc" does not.
    // The text is saved first because LimpaContrato erases it.
    if (contrato <= 0) {
        const std::string digitado = edtContrato->Text();
        LimpaContrato();
        edtContrato->Text = contrato < 0 ? digitado : "";
        return;
    }
    if (codigo_fornecedor <= 0) {
        LimpaContrato();
        ui::MessageDlg("É necessário informar o fornecedor!", ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    db::Query q("Data_Base");
    q.SQL.SetText(std::string(kContratosPendentes) +
                  "   AND C.ID_CONTRATO = :CONTRATO\n"
                  " GROUP BY C.ID_CONTRATO, C.DESCRICAO, T.ID_TIPO_CONTRATO, T.DESCRICAO\n"
                  "HAVING SUM(P.VALOR) > 0");
    q.ParamByName("CONTRATO").SetAsFloat(contrato);
    q.Open();
    // A contract with nothing pending, or one that does not exist, returns no row and leaves the
    // description blank; the typed number stays.
    txtContrato->Caption = q.IsEmpty() ? std::string() : q.Fields(1).AsString();
    if (edtParcela->CanFocus()) edtParcela->SetFocus();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::btnParcelaClick() {
    if (edtParcela->CanFocus()) edtParcela->SetFocus();
    const double contrato = Positivo(edtContrato->Text());
    if (contrato <= 0) {
        ui::MessageDlg("É necessário informar o contrato antes de pesquisar a parcela!", ui::MsgDlgType::mtWarning,
                       ui::mbOK);
        return;
    }
    std::string sequencial;
    abrePesquisaGlobal(std::string("SELECT P.SEQUENCIAL_TITULO_PAGAR \"Sequencial\", P.NUMERO_TITULO \"Número Título\",\n"
                                   "       P.DATA_VENCIMENTO \"Data Vencimento\",\n"
                                   "       TO_CHAR(P.VALOR, 'FM999G999G990D90') \"Valor\"\n") +
                           kParcelasAbertas + " ORDER BY P.DATA_VENCIMENTO DESC",
                       sequencial, 2, {{"CONTRATO", rtl::Variant(contrato)}});
    if (sequencial.empty()) return;
    // The search returns the payable's sequential key, while the panel and the editor work with
    // the title number, so the number is looked up from that key.
    const rtl::Variant numero = BuscaValorCampo("KORVA_FIN.TITULO_PAGAR", "NUMERO_TITULO", "SEQUENCIAL_TITULO_PAGAR", "",
                                                rtl::Variant(rtl::StrToFloatDef(sequencial, 0)));
    NumeroTitulo = numero.IsNullOrEmpty() ? std::string() : numero.AsString();
    edtParcela->Text = NumeroTitulo;
    edtParcelaExit();
}

// Turns the typed title number into due date, value and NumeroTitulo. The number is searched
// within the contract in the other field, because on its own it does not say which contract it
// belongs to. Should several open payables share it, the one due first is used.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::edtParcelaExit() {
    const std::string parcela = rtl::Trim(edtParcela->Text());
    if (parcela.empty()) {
        NumeroTitulo.clear();
        edtValorContrato->Text = "";
        return;
    }
    const double contrato = Positivo(edtContrato->Text());
    // Without a contract the number cannot be resolved, so what an earlier instalment left in
    // NumeroTitulo and the value is dropped before the warning.
    if (contrato <= 0) {
        NumeroTitulo.clear();
        edtValorContrato->Text = "";
        ui::MessageDlg("É necessário informar o contrato!", ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    db::Query q("Data_Base");
    q.SQL.SetText(std::string("SELECT P.DATA_VENCIMENTO, P.NUMERO_TITULO, P.VALOR\n") + kParcelasAbertas +
                  "   AND P.NUMERO_TITULO = :NUMERO\n"
                  " ORDER BY P.DATA_VENCIMENTO");
    q.ParamByName("CONTRATO").SetAsFloat(contrato);
    q.ParamByName("NUMERO").SetAsString(parcela);
    q.Open();
    // A number that is no open instalment of the contract changes nothing.
    if (q.IsEmpty()) return;
    edtDataVencimento->Date = q.Fields(0).AsDateTime();
    NumeroTitulo = q.Fields(1).AsString();
    // The register hands it to the invoice editor.
    if (F_Nota_Entrada_Novo) F_Nota_Entrada_Novo->v_numero_titulo = NumeroTitulo;
    // The mask groups thousands and fixes two decimals, so 1234.5 is shown with a thousands
    // separator and as ",50" or ".50" by the separators in force.
    edtValorContrato->Text = rtl::FormatFloat(",0.00", q.Fields(2).AsFloat());
}

// Returns true when there is nothing to object to and false after the warning. The OnExit handler
// ignores the result; it serves callers that must stop on a bad date. Outside an expense contract,
// or with either date empty, there is nothing to compare.
bool TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::edtDataVencimentoExit() {
    if (contrato_despesa != 1 || edtDataVencimento->IsEmpty() || edt_Data->IsEmpty()) return true;
    // The casts drop the time of day, so whole days are compared: entry at 18:00 and due date at
    // 00:00 of the same day pass, and a due date one day earlier fails.
    if (static_cast<long>(edtDataVencimento->Date()) >= static_cast<long>(edt_Data->Date())) return true;
    ui::MessageDlg(
        "Atenção! A data de entrada da nota não pode ser maior que a data de vencimento da parcela do título do "
        "contrato!",
        ui::MsgDlgType::mtWarning, ui::mbOK);
    if (edtDataVencimento->CanFocus()) edtDataVencimento->SetFocus();
    return false;
}

// ---------------------------------------------------------------- occurrence reports

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::btnAdicionaBOClick() {
    // Occurrence reports hang on a customer, while the invoice's party is known by its entity, so
    // the customer record of that entity is found first.
    auto c = ConsultaAberta(
        "SELECT CODIGO_CLIENTE, CGC FROM KORVA_FIN.CLIENTE WHERE ID_ENTIDADE = :ENTIDADE",
        {{"ENTIDADE", IdEntidade}});
    // Both customer fields are emptied so that a customer from an earlier click is not left in
    // them.
    if (c->IsEmpty()) {
        ClienteBOCodigo = 0;
        ClienteBOCnpj.clear();
        ui::MessageDlg("Cliente não encontrado! ", ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    ClienteBOCodigo = c->Fields(0).AsFloat();
    ClienteBOCnpj = c->Fields(1).AsString();
    std::string bo;
    // Offers reports of this company not yet tied to an entry invoice, for the customer itself or
    // for customers whose CGC_MATRIZ is this customer's CGC, which brings in the branches. NVL on
    // OPERACAO matters: a null compared with 'R' is not true, and those reports would drop out of
    // the list.
    abrePesquisaGlobal(
        "SELECT /*PRG #1754*/ B.ID_BOLETIM_OCORRENCIA_DEV \"Número\", B.DATA \"Data\", B.SEQUENCIAL_PEDIDO"
        " \"Pedido\",\n"
        "       DECODE(B.GERA_RECEPCAO_FISICA, 1, 'Sim', 'Não') \"Efetuar Devolução Física\",\n"
        "       C.CODIGO_CLIENTE \"Código\", C.RAZAO_SOCIAL \"Cliente\"\n"
        "  FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV B, KORVA_FIN.CLIENTE C\n"
        " WHERE C.CODIGO_CLIENTE = B.CODIGO_CLIENTE AND NVL(B.NOTA_ENTRADA, 0) = 0 AND NVL(B.OPERACAO, ' ') <> 'R'\n"
        "   AND B.CODIGO_EMPRESA = :EMPRESA AND (C.CODIGO_CLIENTE = :CLIENTE OR C.CGC_MATRIZ = :CNPJ)\n"
        " ORDER BY B.ID_BOLETIM_OCORRENCIA_DEV",
        bo, 1,
        {{"EMPRESA", rtl::Variant(CodigoEmpresa)},
         {"CLIENTE", rtl::Variant(ClienteBOCodigo)},
         {"CNPJ", rtl::Variant(ClienteBOCnpj)}});
    if (bo.empty()) return;
    // The inner join to the items makes a report without items return no row, which the test below
    // reports. The outgoing invoice is a left join, so a report whose order has none is still
    // accepted, with NF null. There is one row per item, but the first is enough because the
    // fields copied come from the report and its invoice.
    auto q = ConsultaAberta(
        "SELECT B.ID_BOLETIM_OCORRENCIA_DEV, B.DATA, B.SEQUENCIAL_PEDIDO,\n"
        "       DECODE(B.GERA_RECEPCAO_FISICA, 1, 'Sim', 'Não') RECEPCAO, S.NOTA_SAIDA, B.OPERACAO\n"
        "  FROM KORVA_VEN.BOLETIM_OCORRENCIA_DEV B\n"
        "  JOIN KORVA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM I ON I.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV\n"
        "  LEFT JOIN KORVA_MAT.NOTA_SAIDA S ON S.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO\n"
        " WHERE B.ID_BOLETIM_OCORRENCIA_DEV = :BO AND NVL(B.OPERACAO, ' ') <> 'R'\n"
        " ORDER BY I.ID_BOLETIM_OCORRENCIA_DEV_ITEM",
        {{"BO", rtl::StrToFloatDef(bo, 0)}});
    if (q->IsEmpty()) {
        ui::MessageDlg("Não foram encontrados itens para este B.O. selecionado ! Favor verificar este B.O. ",
                       ui::MsgDlgType::mtWarning, ui::mbOK);
        return;
    }
    db::MemTable& t = *RxMemoryBO;
    t.Append();
    t.FieldByName("ID_BOLETIM_OCORRENCIA_DEV").SetValue(q->Fields(0).Value());
    t.FieldByName("DATA").SetValue(q->Fields(1).Value());
    t.FieldByName("SEQUENCIAL_PEDIDO").SetValue(q->Fields(2).Value());
    t.FieldByName("DESC_RECEPCAO_FISICA").SetAsString(q->Fields(3).AsString());
    t.FieldByName("NF").SetValue(q->Fields(4).Value());
    const std::string operacao = rtl::Trim(q->Fields(5).AsString());
    // "I" becomes Integral and "P" Parcial; any other operation, a null one included, leaves the
    // type blank.
    t.FieldByName("TIPO_DEVOLUCAO").SetAsString(operacao == "I" ? "Integral" : operacao == "P" ? "Parcial" : "");
    t.Post();
}

// ---------------------------------------------------------------- animal purchase orders

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::btnAdicionaOcAnimaisClick() {
    if (grdOrdCompAnimais->CanFocus()) grdOrdCompAnimais->SetFocus();
    // One column list serves both the search and the second read, so the field positions used
    // below hold for both. VALOR_TOTAL appears twice: as formatted text for the dialog, and as the
    // raw number in position 5, which is the one stored.
    constexpr const char* kOrdens =
        "SELECT O.ID_ORDEM_COMPRA_GADO \"Número\", TO_CHAR(O.VALOR_TOTAL, 'FM999G999G999D90') \"Valor\",\n"
        "       O.ID_ENTIDADE \"Código\", E.NOME \"Pecuarista\", P.DESCRICAO \"Propriedade\", O.VALOR_TOTAL\n"
        "  FROM KORVA_PEC.ORDEM_COMPRA_GADO O\n"
        "  LEFT JOIN KORVA_VEN.ENTIDADE E ON E.ID_ENTIDADE = O.ID_ENTIDADE\n"
        "  LEFT JOIN KORVA_PEC.PROPRIEDADE_RURAL P ON P.ID_PROPRIEDADE_RURAL = O.ID_PROPRIEDADE_RURAL\n";
    std::string ordem;
    abrePesquisaGlobal(std::string(kOrdens) + " WHERE O.VALOR_TOTAL > 0\n ORDER BY O.DATA_EMISSAO DESC", ordem, 4);
    if (ordem.empty()) return;
    db::Query q("Data_Base");
    // The dialog hands back just the order's number, so the row is read again by key to get the
    // breeder, the property and the value.
    q.SQL.SetText(std::string(kOrdens) + " WHERE O.ID_ORDEM_COMPRA_GADO = :ORDEM");
    q.ParamByName("ORDEM").SetAsFloat(rtl::StrToFloatDef(ordem, 0));
    q.Open();
    if (q.IsEmpty()) return;
    db::MemTable& t = *RxMemoryOcAnimais;
    t.Append();
    t.FieldByName("ID_ORDEM_COMPRA_GADO").SetValue(q.Fields(0).Value());
    t.FieldByName("PECUARISTA").SetAsString(q.Fields(3).AsString());
    t.FieldByName("PROPRIEDADE").SetAsString(q.Fields(4).AsString());
    t.FieldByName("VALOR_TOTAL").SetValue(q.Fields(5).Value());
    t.Post();
}

}  // namespace korva
