// The delivery-stub list: its searches and lookups of loads and charge
// kinds, the report query over the invoices of loads and the standalone
// ones, and the report with the access key's bar code in each stub frame.
#include "printing/U_RRelacaoCanhotoMotorista.h"

#include "frame/U_Consultas.h"
#include "frame/U_KORVA.h"
#include "frame/forms/C_Relatorio_Default.h"
#include "frame/forms/U_Campos.h"
#include "frame/forms/U_Desenho.h"
#include "frame/forms/U_NumEdit.h"
#include "frame/forms/U_PesquisaGlobal5.h"
#include "frame/forms/U_Preview.h"
#include "platform/db/query.h"
#include "platform/report/banded.h"
#include "platform/report/barcode.h"
#include "platform/report/dataset_source.h"
#include "platform/report/printer.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/format.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

namespace korva {

namespace {

// The columns both selections give, and the header texts from the
// parameters. The stub condition: with the pending option the invoices
// whose stub has not come back, never the cancelled ones; without it the
// invoices whose stub came back.
#define COLUNAS_COMUNS                                                                                                \
    "       C.CGC CNPJ_CLIENTE, C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, C.CODIGO_CLIENTE,\n"                              \
    "       NS.NOTA_SAIDA, NS.SERIE, NS.DATA_EMISSAO, NS.VALOR_TOTAL, NS.SITUACAO,\n"                                 \
    "       NF.CHAVE_ACESSO CODBARRA, EMP.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,\n"                                        \
    "       CASE WHEN :EMPRESA = 0 THEN '< Todas >'\n"                                                                 \
    "            ELSE (SELECT E2.RAZAO_SOCIAL FROM KORVA_FIS.EMPRESA E2 WHERE E2.CODIGO_EMPRESA = :EMPRESA) END P_EMPRESA,\n" \
    "       CASE WHEN NVL(:SEQUENCIAL_ROMANEIO, 0) = 0 THEN '< Todos >' ELSE TO_CHAR(:SEQUENCIAL_ROMANEIO) END P_ROMANEIO,\n" \
    "       TO_CHAR(:DATA_INICIAL, 'DD/MM/YYYY') || ' à ' || TO_CHAR(:DATA_FINAL, 'DD/MM/YYYY') P_PERIODO,\n"         \
    "       CASE WHEN :ID_ESPECIE_COBRANCA = 0 THEN '<Todas>'\n"                                                       \
    "            ELSE (SELECT E3.ID_ESPECIE_COBRANCA || ' - ' || E3.DESCRICAO FROM KORVA_FIN.ESPECIE_COBRANCA E3\n"    \
    "                   WHERE E3.ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA) END P_ESPECIE,\n"                          \
    "       USER USUARIO,\n"

// Both halves of the report query end with these conditions, so a change here reaches both. TRUNC
// drops the time of issue, which makes the period inclusive at both ends: an invoice issued at
// 18:45 on the final day still counts, as its truncated value equals :DATA_FINAL. The aliases NS
// and CAN must exist in each half. NVL around SITUACAO matters because a null compared with 'C' is
// unknown in SQL, and the row would drop out of the pending list.
#define CONDICOES_COMUNS                                                                                              \
    "   AND NS.ESPECIE = 'NFe'\n"                                                                                     \
    "   AND TRUNC(NS.DATA_EMISSAO) BETWEEN :DATA_INICIAL AND :DATA_FINAL\n"                                           \
    "   AND ((:CANHOTO_PENDENTE = 1 AND CAN.NUMERO_CANHOTO IS NULL AND NVL(NS.SITUACAO, ' ') <> 'C')\n"              \
    "        OR (NVL(:CANHOTO_PENDENTE, 0) <> 1 AND CAN.NUMERO_CANHOTO IS NOT NULL))\n"

// The first half takes invoices that belong to an order and reads load, agent, kind and delivery
// place through that order. The second takes invoices with no order and reads them from the
// invoice itself, filling plate, agent and driver with NULL. SEQUENCIAL_PEDIDO IS NULL keeps the
// halves apart. UNION pairs columns by position, so a column added to one list must be added at
// the same place in the other. It also merges identical rows, so an invoice joined to two stub
// rows prints once. The sort starts with the load because the report groups on it.
const char* const kSqlRelatorio =
    "SELECT * FROM (\n"
    "SELECT\n" COLUNAS_COMUNS
    "       R.PLACA_VEICULO, R.SEQUENCIAL_ROMANEIO,\n"
    "       P.CODIGO_REPRESENTANTE, RP.NOME_FANTASIA RAZAO_SOCIAL, MOT.NOME NOME_MOTORISTA,\n"
    "       EC.DESCRICAO DESCRICAO_ESPECIE_COBRANCA,\n"
    "       CASE WHEN LE.ID_LOCAL_ENTREGA IS NOT NULL\n"
    "            THEN LE.ENDERECO || ', ' || LE.NUMERO || ' - ' || LE.BAIRRO || ' - ' || LE.CIDADE || ' - ' || LE.UF\n"
    "            ELSE C.ENDERECO || ', ' || C.NUMERO || ' - ' || C.BAIRRO || ' - ' || C.CIDADE || ' - ' || C.UF END\n"
    "         DESCRICAO_LOCAL_ENTREGA,\n"
    "       P.OBSERVACAO\n"
    "  FROM KORVA_MAT.NOTA_SAIDA NS\n"
    "  JOIN KORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO\n"
    "  JOIN KORVA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO\n"
    "  JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE\n"
    "  LEFT JOIN KORVA_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO\n"
    "  LEFT JOIN KORVA_FIN.REPRESENTANTE RP ON RP.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE\n"
    "  JOIN KORVA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
    "  LEFT JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL\n"
    "  LEFT JOIN KORVA_RH.FUNCIONARIO MOT ON MOT.CODIGO_FUNCIONARIO = R.CODIGO_MOTORISTA\n"
    "  LEFT JOIN KORVA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA\n"
    "  LEFT JOIN KORVA_FIN.LOCAL_ENTREGA LE ON LE.ID_LOCAL_ENTREGA = P.ID_LOCAL_ENTREGA\n"
    "  LEFT JOIN KORVA_MAT.NOTA_SAIDA_CANHOTO CAN ON CAN.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA\n"
    " WHERE P.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS EP)\n"
    "   AND (:EMPRESA = 0 OR P.CODIGO_EMPRESA = :EMPRESA)\n"
    "   AND (NVL(:SEQUENCIAL_ROMANEIO, 0) = 0 OR P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO)\n"
    "   AND (:ID_ESPECIE_COBRANCA = 0 OR NVL(P.ID_ESPECIE_COBRANCA, 0) = :ID_ESPECIE_COBRANCA)\n" CONDICOES_COMUNS
    "UNION\n"
    "SELECT\n" COLUNAS_COMUNS
    "       NULL PLACA_VEICULO, NS.SEQUENCIAL_ROMANEIO,\n"
    "       NULL CODIGO_REPRESENTANTE, NULL RAZAO_SOCIAL, NULL NOME_MOTORISTA,\n"
    "       EC.DESCRICAO DESCRICAO_ESPECIE_COBRANCA,\n"
    "       C.ENDERECO || ', ' || C.NUMERO || ' - ' || C.BAIRRO || ' - ' || C.CIDADE || ' - ' || C.UF\n"
    "         DESCRICAO_LOCAL_ENTREGA,\n"
    "       NS.OBSERVACOES OBSERVACAO\n"
    "  FROM KORVA_MAT.NOTA_SAIDA NS\n"
    "  JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE\n"
    "  LEFT JOIN KORVA_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = NS.SEQUENCIAL_CATEGORIA_PEDIDO\n"
    "  JOIN KORVA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = NS.CODIGO_EMPRESA\n"
    "  LEFT JOIN KORVA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL\n"
    "  LEFT JOIN KORVA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = NS.ID_ESPECIE_COBRANCA\n"
    "  LEFT JOIN KORVA_MAT.NOTA_SAIDA_CANHOTO CAN ON CAN.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA\n"
    " WHERE NS.SEQUENCIAL_PEDIDO IS NULL\n"
    "   AND NVL(NS.ORIGEM, ' ') <> 'A'\n"
    "   AND NS.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM KORVA.EMPRESAS_PERMITIDAS EP)\n"
    "   AND (:EMPRESA = 0 OR NS.CODIGO_EMPRESA = :EMPRESA)\n"
    "   AND (:SEQUENCIAL_ROMANEIO IS NULL OR NVL(NS.SEQUENCIAL_ROMANEIO, 0) = :SEQUENCIAL_ROMANEIO)\n"
    "   AND (:ID_ESPECIE_COBRANCA = 0 OR NVL(NS.ID_ESPECIE_COBRANCA, 0) = :ID_ESPECIE_COBRANCA)\n" CONDICOES_COMUNS
    ") X ORDER BY X.SEQUENCIAL_ROMANEIO, X.DATA_EMISSAO, X.NOTA_SAIDA";

// Adds a static text to a report band and returns the band's own element, so callers can go on to
// set alignment, colour or Tag. The constructor's Rotulo calls pass a form and a panel and resolve
// to a different overload that makes screen labels.
report::Label& Rotulo(report::Band& b, const std::string& nome, const report::Rect& r, const std::string& texto,
                      double tamanho = 8, bool negrito = false) {
    auto& l = b.AddLabel(nome, r, texto);
    l.font.Size = tamanho;
    l.font.Bold = negrito;
    return l;
}
// The data-bound counterpart of Rotulo: `campo` is a column name of the report query, so renaming
// a column in the SQL means renaming it here too.
report::DBText& Campo(report::Band& b, const std::string& nome, const report::Rect& r, const std::string& campo,
                      double tamanho = 8) {
    auto& t = b.AddDBText(nome, r, campo);
    t.font.Size = tamanho;
    return t;
}

}  // namespace

// Builds the dialog in dependency order: queries first, then the controls that point at them, then
// the handlers, and the report layout last because it wraps Q_Relatorio. No query is opened here;
// the company list waits for carregaFShow and the report query for VisualizaImprimeCanhoto.
TF_RRelacaoCanhotoMotorista::TF_RRelacaoCanhotoMotorista(ui::Component* owner) : TF_Print_Form5(owner) {
    using namespace desenho;
    Name = "F_RRelacaoCanhotoMotorista";
    Caption = "Relação de Canhotos Motorista";
    SetBounds(0, 0, 520, 300);

    Q_Empresas = CriaConsulta(this, "Q_Empresas");
    // Row 0 stands for all companies and matches the `:EMPRESA = 0` tests in the report and lookup
    // queries. Sorting by the first column puts it on top. LPAD gives the codes two digits, so
    // company 3 is listed as '(03) ' and its name.
    Q_Empresas->SQL.SetText(
        "SELECT 0 CODIGO_EMPRESA, '(00) < Todas >' DESCRICAO FROM DUAL\n"
        "UNION ALL\n"
        "SELECT CODIGO_EMPRESA, '(' || LPAD(CODIGO_EMPRESA, 2, '0') || ') ' || RAZAO_SOCIAL\n"
        "  FROM KORVA_FIS.EMPRESA WHERE KORVA.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1\n"
        " ORDER BY 1");
    dsEmpresas_ = std::make_unique<db::DataSource>(Q_Empresas);
    Q_Relatorio = CriaConsulta(this, "Q_Relatorio");
    Q_Relatorio->SQL.SetText(kSqlRelatorio);
    // The format is set after each opening, on the field found in the opened dataset; the part
    // after the semicolon is for negative amounts. The test on FindField lets a query without this
    // column open normally.
    Q_Relatorio->AfterOpen = [](db::Dataset& q) {
        if (db::Field* f = q.FindField("VALOR_TOTAL")) f->DisplayFormat = "#,0.00;-#,0.00";
    };

    auto* painel = Painel(this, this, "Panel1", ui::Align::alClient, 0);
    Rotulo(this, painel, "Label1", "Empresa", 10, 8);
    cmbEmpresa = Cria<ui::DBLookupComboBox>(this, painel, "cmbEmpresa", 10, 24, 380, 21);
    cmbEmpresa->ListSource = dsEmpresas_.get();
    cmbEmpresa->KeyField = "CODIGO_EMPRESA";
    cmbEmpresa->ListField = "DESCRICAO";
    Rotulo(this, painel, "Label2", "Período", 10, 52);
    edtDataInicial = Cria<ui::DateEdit>(this, painel, "edtDataInicial", 10, 68, 90, 21);
    Rotulo(this, painel, "Label3", "a", 106, 72);
    edtDataFinal = Cria<ui::DateEdit>(this, painel, "edtDataFinal", 120, 68, 90, 21);
    Rotulo(this, painel, "Label4", "Romaneio", 10, 96);
    edtRomaneio = Cria<TNumEdit>(this, painel, "edtRomaneio", 10, 112, 80, 21);
    // Load numbers are whole, and the value is later cast to int for the query parameter, so no
    // decimals are offered.
    edtRomaneio->Decimals = 0;
    btnRomaneio = BotaoPesquisa(this, edtRomaneio, "btnRomaneio");
    txtRomaneio = Rotulo(this, painel, "txtRomaneio", "<Todos>", 122, 116);
    Rotulo(this, painel, "Label5", "Espécie Cobrança", 10, 140);
    edtEspecie = Cria<TNumEdit>(this, painel, "edtEspecie", 10, 156, 80, 21);
    edtEspecie->Decimals = 0;
    btnEspecie = BotaoPesquisa(this, edtEspecie, "btnEspecie");
    txtExpecie = Rotulo(this, painel, "txtExpecie", "<Todas>", 122, 160);
    ckbCanhosPendentes = Cria<ui::CheckBox>(this, painel, "ckbCanhosPendentes", 10, 188, 480, 17);
    ckbCanhosPendentes->Caption = "Imprimir somente relação de Notas com entrega de Canhoto Pendente";
    // Pending stubs are the default choice. This box is also read while the report prints, not
    // just when the query parameters are filled.
    ckbCanhosPendentes->Checked = true;

    btnRomaneio->OnClick = [this](ui::Component* s) { btnRomaneioClick(s); };
    btnEspecie->OnClick = [this](ui::Component* s) { btnEspecieClick(s); };
    edtRomaneio->OnExit = [this](ui::Component* s) { edtRomaneioExit(s); };
    edtEspecie->OnExit = [this](ui::Component* s) { edtEspecieExit(s); };
    // Both commands run one handler, told apart by the sender.
    B_Imprime->OnClick = [this](ui::Component* s) { B_VisualizaClick(s); };
    MontaRelatorio();
}

// The body of a destructor runs before its members are released, so the queries are dealt with
// while the report and its data source still exist.
TF_RRelacaoCanhotoMotorista::~TF_RRelacaoCanhotoMotorista() { FechaConsultas(this); }

// The loading is kept apart in carregaFShow so that a caller can prepare the form without showing
// it. Each showing resets company and period, while load, charge kind and the pending box keep
// their last values.
void TF_RRelacaoCanhotoMotorista::FormShow(ui::Component* Sender) {
    TF_Print_Form5::FormShow(Sender);
    carregaFShow();
}

// Reopens the company list so that it reflects the current data, and opens it before the key is
// set so that the combo has rows to match. One reading of the date serves both fields, so the
// default period is a single day and cannot be split by a change of day between two readings.
void TF_RRelacaoCanhotoMotorista::carregaFShow() {
    Q_Empresas->Close();
    Q_Empresas->Open();
    cmbEmpresa->SetKeyValue(EmpresaAtual());
    const rtl::TDateTime hoje = rtl::DateOf(DataHoraServidor());
    edtDataInicial->Date = hoje;
    edtDataFinal->Date = hoje;
}

// Returns 0 for the "< Todas >" row. The result is an int, which is what lets btnRomaneioClick
// append it to SQL text.
int TF_RRelacaoCanhotoMotorista::Empresa() const { return static_cast<int>(Numero(cmbEmpresa->KeyValue())); }

// Offers the loads of the chosen company, or of every company when Empresa() is 0, and puts the
// chosen number in the field.
void TF_RRelacaoCanhotoMotorista::btnRomaneioClick(ui::Component*) {
    edtRomaneio->SetFocus();
    std::string sql =
        "SELECT R.SEQUENCIAL_ROMANEIO \"Código\", TRUNC(R.DATA) \"Data\", R.PLACA_VEICULO \"Placa Veículo\""
        "  FROM KORVA_VEN.ROMANEIO R";
    // The company is a number of the company list, never typed text.
    if (Empresa() != 0) sql += " WHERE r.codigo_empresa = '" + std::to_string(Empresa()) + "'";
    // Newest loads come first. The leading space is needed because the text before it may end in
    // the alias or in the quoted company number.
    sql += " ORDER BY R.DATA DESC";
    const rtl::Variant codigo = F_PesquisaGlobal5->Open(sql, 1, 2, 1, pgWordSearch, "");
    // With no choice made, the field and its description stay as they were.
    if (codigo.IsNullOrEmpty()) return;
    edtRomaneio->Value = Numero(codigo);
    // The focus was already put on this field and the value is set by code, so the exit handler is
    // called directly to refresh the description beside it.
    edtRomaneioExit(edtRomaneio);
}

// Works like btnRomaneioClick, but charge kinds are not filtered by company.
void TF_RRelacaoCanhotoMotorista::btnEspecieClick(ui::Component*) {
    edtEspecie->SetFocus();
    // DECODE turns the known type codes into words, and its last argument returns any other code
    // unchanged: 'CA' shows as 'Carteira', while a code outside the list shows as itself.
    const std::string sql =
        "SELECT DISTINCT E.ID_ESPECIE_COBRANCA \"Código\", E.DESCRICAO \"Descrição\","
        "       DECODE(E.TIPO, 'CO', 'Cobrança', 'CA', 'Carteira', 'CH', 'Cheque-Pré', 'AV', 'À Vista',"
        "              'CT', 'Cartão de Crédito', E.TIPO) \"Tipo\""
        "  FROM KORVA_FIN.ESPECIE_COBRANCA E";
    const rtl::Variant codigo = F_PesquisaGlobal5->Open(sql, 1, 2, 1, pgWordSearch, "");
    if (codigo.IsNullOrEmpty()) return;
    edtEspecie->Value = Numero(codigo);
    // Refreshes the description by hand, for the same reason as in the load search.
    edtEspecieExit(edtEspecie);
}

// Updates only the text beside the field; the report filter reads the number from edtRomaneio
// itself. Zero means every load and needs no query.
void TF_RRelacaoCanhotoMotorista::edtRomaneioExit(ui::Component*) {
    const double romaneio = edtRomaneio->Value();
    if (romaneio == 0) {
        txtRomaneio->Caption = "<Todos>";
        return;
    }
    // The description is the load's date and plate joined by ' - '. The company test follows the
    // combo, so a load of another company is not matched unless all companies are chosen.
    txtRomaneio->Caption = Texto(ValorConsulta(
        "SELECT TO_CHAR(R.DATA, 'DD/MM/YYYY') || ' - ' || R.PLACA_VEICULO FROM KORVA_VEN.ROMANEIO R"
        " WHERE R.SEQUENCIAL_ROMANEIO = :ROMANEIO AND (:EMPRESA = 0 OR R.CODIGO_EMPRESA = :EMPRESA)",
        {{"ROMANEIO", rtl::Variant(romaneio)}, {"EMPRESA", rtl::Variant(Empresa())}}));
}

// The same pattern as the load field: 0 stands for every kind and skips the query, any other
// number is looked up by its key.
void TF_RRelacaoCanhotoMotorista::edtEspecieExit(ui::Component*) {
    const double especie = edtEspecie->Value();
    if (especie == 0) {
        txtExpecie->Caption = "<Todas>";
        return;
    }
    txtExpecie->Caption = Texto(ValorConsulta(
        "SELECT DESCRICAO FROM KORVA_FIN.ESPECIE_COBRANCA WHERE ID_ESPECIE_COBRANCA = :ESPECIE",
        {{"ESPECIE", rtl::Variant(especie)}}));
}

// Passing 0 as `tela` makes the report read its filters from the dialog, so the remaining values
// are placeholders and the empty dates are never parsed. Sender is passed on because it decides
// between printing and preview.
void TF_RRelacaoCanhotoMotorista::B_VisualizaClick(ui::Component* Sender) {
    VisualizaImprimeCanhoto(0, Sender, 0, 0, "", "");
}

// Has two ways in. With a nonzero `tela` the filters come from the arguments, the pending option
// is forced on and the result goes to the preview. With 0 they come from the controls, and Sender
// picks the print dialog or the preview. Both ways must fill all six parameters before the query
// opens.
void TF_RRelacaoCanhotoMotorista::VisualizaImprimeCanhoto(int tela, ui::Component* Sender, int codigo_empresa,
                                                          int sequencial_romenio, const std::string& dt_ini,
                                                          const std::string& dt_fim) {
    // The query may still be open from an earlier run, since no path below closes it; it is closed
    // so that the new parameters take effect on opening.
    Q_Relatorio->Close();
    auto param = [this](const char* nome, const rtl::Variant& v) { Q_Relatorio->ParamByName(nome).SetValue(v); };
    if (tela != 0) {
        param("EMPRESA", rtl::Variant(codigo_empresa));
        param("SEQUENCIAL_ROMANEIO", rtl::Variant(sequencial_romenio));
        param("ID_ESPECIE_COBRANCA", rtl::Variant(0));
        param("CANHOTO_PENDENTE", rtl::Variant(1));
        // The date texts must be in the form rtl::StrToDate accepts; they are parsed only in this
        // branch.
        param("DATA_INICIAL", rtl::Variant::FromDateTime(rtl::StrToDate(dt_ini)));
        param("DATA_FINAL", rtl::Variant::FromDateTime(rtl::StrToDate(dt_fim)));
        // The report's before-print handlers read this box, not the query parameter. Without this
        // line a box left unticked would print "[ ]" and hide the stub frames, although the query
        // ran with the pending option set to 1.
        ckbCanhosPendentes->Checked = true;
        Q_Relatorio->Open();
        Preview(Sender, relatorio_.get());
        return;
    }
    // Equal dates pass and give a period of one day.
    if (edtDataFinal->Date() < edtDataInicial->Date())
        Recusa("ATENÇÃO! A Data Final deve ser maior ou igual a Data Inicial", ui::MsgDlgType::mtWarning, edtDataFinal);
    param("EMPRESA", rtl::Variant(Empresa()));
    param("SEQUENCIAL_ROMANEIO", rtl::Variant(static_cast<int>(edtRomaneio->Value())));
    param("ID_ESPECIE_COBRANCA", rtl::Variant(static_cast<int>(edtEspecie->Value())));
    param("CANHOTO_PENDENTE", rtl::Variant(ckbCanhosPendentes->Checked() ? 1 : 0));
    // The query compares whole days, so the parameters must carry no time. With a start of 08:00
    // an invoice of that same day, truncated to midnight, would fall before the start and be
    // missed.
    param("DATA_INICIAL", rtl::Variant::FromDateTime(rtl::DateOf(edtDataInicial->Date())));
    param("DATA_FINAL", rtl::Variant::FromDateTime(rtl::DateOf(edtDataFinal->Date())));
    Q_Relatorio->Open();
    // The print button and the Imprime1 command go to the print dialog; any other sender falls
    // through to the preview.
    if (Sender == B_Imprime || Sender == Imprime1) {
        // Cancelling the dialog prints nothing and leaves the query open until the next run closes
        // it.
        if (!PrintDialog1->Execute()) return;
        report::PrintOptions o;
        o.queue = PrintDialog1->Printer();
        // A dialog result of 0 copies still prints one.
        o.copies = std::max(1, PrintDialog1->Copies());
        o.jobName = relatorio_->Title;
        report::PrintDocument(relatorio_->Prepare(), o);
        return;
    }
    Preview(Sender, relatorio_.get());
}

// Fills the texts and picture that are not known when the layout is built. Elements are found by
// name, so the names here must match those in MontaRelatorio; one that is not found is skipped.
void TF_RRelacaoCanhotoMotorista::ppRelatorioBeforePrint() {
    if (auto* l = dynamic_cast<report::Label*>(relatorio_->FindComponent("ppLabelUsuario"))) l->Caption = UsuarioBanco();
    if (auto* l = dynamic_cast<report::Label*>(relatorio_->FindComponent("ppLabelPendente")))
        l->Caption = std::string(ckbCanhosPendentes->Checked() ? "[X] " : "[ ] ") +
                     "Imprimir somente relação de Notas com Entrega de Canhoto Pendente";
    // The flag is set before the attempt, so the logo is fetched at most once per form, even if
    // that fails. An exception derived from std::exception is swallowed and the report prints
    // without the picture.
    if (!logoCarregado_) {
        logoCarregado_ = true;
        if (auto* logo = dynamic_cast<report::ImageElement*>(relatorio_->FindComponent("ppImage1"))) {
            try {
                logo->Picture = ImagemLogotipoEmpresa();
            } catch (const std::exception&) {
            }
        }
    }
}

// Runs for each invoice before its block is drawn. The same elements serve every row, so each
// Enabled flag is set both on and off; otherwise one invoice's state would carry over to the next.
void TF_RRelacaoCanhotoMotorista::ppDetailBand1BeforePrint() {
    const bool cancelada = Texto(Q_Relatorio->FieldByName("SITUACAO")) == "C";
    // The pending query excludes cancelled invoices, so `cancelada` matters when the box is
    // unticked: there a cancelled invoice gets the frame and a normal one with its stub back does
    // not.
    const bool moldura = cancelada || ckbCanhosPendentes->Checked();
    report::Band* det = relatorio_->FindBand("ppDetailBand1");
    // Tag 1 marks the parts of the stub frame, so a new part joins the switching simply by
    // carrying that tag in MontaRelatorio.
    for (const auto& e : det->Elements())
        if (e->Tag == 1) e->Enabled = moldura;
    det->Find("ppLabelCancelada")->Enabled = cancelada;
    auto* barras = det->FindAs<report::BarCodeElement>("ppBarCode1");
    const std::string chave = Texto(Q_Relatorio->FieldByName("CODBARRA"));
    // This must follow the loop, because the bar code also has Tag 1 and the loop has just
    // switched it by `moldura` alone. A cancelled invoice without an access key therefore shows
    // the frame but no bars.
    barras->Enabled = moldura && !chave.empty();
    // With an empty key the element keeps the previous row's bars, which do not show because it
    // was disabled just above.
    if (!chave.empty()) {
        report::Code128Options o;
        o.module = 0.254;
        o.height = 9;
        barras->Code = report::MakeCode128(chave, o);
    }
}

// Builds the layout once, from the constructor. The element names are part of the contract: the
// before-print handlers find the logo, user, pending, cancelled and bar code elements by these
// names.
void TF_RRelacaoCanhotoMotorista::MontaRelatorio() {
    relatorio_ = std::make_unique<TppReport>();
    TppReport& r = *relatorio_;
    r.Title = "Relação de Canhotos";
    r.Page = report::PageSize::A4();
    r.Margins = {6.35, 6.35, 6.35, 6.35};
    // The source is built on a reference to Q_Relatorio, so the query object must already exist;
    // it may still be closed.
    fonte_ = std::make_unique<report::DatasetSource>(*Q_Relatorio);
    r.DataSet = fonte_.get();
    r.BeforePrint = [this](report::BandedReport&) { ppRelatorioBeforePrint(); };
    // Read after page size and margins are set; full-width lines and right-hand positions below
    // are derived from it.
    const double largura = r.PageWidth();

    report::Band& cab = r.AddBand(report::BandKind::PageHeader, "ppHeaderBand1", 32);
    // Only the place for the logo is made here; ppRelatorioBeforePrint supplies the picture.
    cab.AddImage("ppImage1", {0, 0, 30, 18}).Stretch = false;
    auto& titulo = Rotulo(cab, "ppLabelTitulo", {34, 0, 120, 7}, "Relação de Canhotos", 14, true);
    (void)titulo;
    // Element names are built from the column name, so the first row yields "ppLabelP_EMPRESA" and
    // "ppDBP_EMPRESA". The columns are the filter descriptions computed in the SQL.
    const struct {
        const char* rotulo;
        const char* campo;
        double y;
    } cabecalho[] = {{"Empresa:", "P_EMPRESA", 8}, {"Romaneio:", "P_ROMANEIO", 12.5}, {"Período:", "P_PERIODO", 17},
                     {"Espécie Cobrança:", "P_ESPECIE", 21.5}};
    for (const auto& c : cabecalho) {
        Rotulo(cab, std::string("ppLabel") + c.campo, {34, c.y, 30, 4}, c.rotulo, 8, true);
        Campo(cab, std::string("ppDB") + c.campo, {64, c.y, 120, 4}, c.campo);
    }
    // This caption is replaced before printing by the same text with "[X] " or "[ ] " in front.
    Rotulo(cab, "ppLabelPendente", {34, 26, 150, 4}, "Imprimir somente relação de Notas com Entrega de Canhoto Pendente",
           7);
    cab.AddShape("ppLineCabecalho", {0, 31, largura, 0});

    report::Band& cabRomaneio = r.AddBand(report::BandKind::GroupHeader, "ppGroupHeaderBand1", 8);
    cabRomaneio.BackColor = report::Color::Silver();
    Rotulo(cabRomaneio, "ppLabelRomaneio", {1, 2, 18, 4}, "Romaneio:", 8, true);
    Campo(cabRomaneio, "ppDBRomaneio", {19, 2, 20, 4}, "SEQUENCIAL_ROMANEIO");
    Rotulo(cabRomaneio, "ppLabelPlaca", {45, 2, 12, 4}, "Placa", 8, true);
    Campo(cabRomaneio, "ppDBPlaca", {57, 2, 25, 4}, "PLACA_VEICULO");
    Rotulo(cabRomaneio, "ppLabelMotorista", {90, 2, 18, 4}, "Motorista", 8, true);
    Campo(cabRomaneio, "ppDBMotorista", {108, 2, 90, 4}, "NOME_MOTORISTA");
    // A new group starts when the load number changes from one row to the next, so it relies on
    // the query being sorted by load first.
    report::Group& g = r.AddGroup("ppGroup1", "SEQUENCIAL_ROMANEIO");
    g.Header = &cabRomaneio;

    // The height of 64 has to hold the stub frame, which runs from 31 to 62; moving the frame down
    // means raising this value.
    report::Band& det = r.AddBand(report::BandKind::Detail, "ppDetailBand1", 64);
    det.FrameBottom = true;
    auto& colar = Rotulo(det, "ppLabelColar", {0, 1, 30, 5}, "Colar Canhoto - ", 9, true);
    (void)colar;
    // The invoice number appears three times in the block, so this one and the one in the stub
    // have their own names beside the "ppDBNOTA_SAIDA" built by the loop below.
    Campo(det, "ppDBColar", {30, 1, 30, 5}, "NOTA_SAIDA", 9).font.Bold = true;
    const struct {
        const char* rotulo;
        const char* campo;
        double x, y, w;
    } campos[] = {{"Nota Saída:", "NOTA_SAIDA", 0, 7, 25},        {"Emissão:", "DATA_EMISSAO", 50, 7, 25},
                  {"Cliente:", "CODIGO_CLIENTE", 0, 11.5, 14},    {"CNPJ:", "CNPJ_CLIENTE", 130, 11.5, 40},
                  {"Valor Total:", "VALOR_TOTAL", 100, 7, 30},    {"End. Entrega:", "DESCRICAO_LOCAL_ENTREGA", 0, 16, 150},
                  {"Agente:", "CODIGO_REPRESENTANTE", 0, 20.5, 14}, {"Espécie:", "DESCRICAO_ESPECIE_COBRANCA", 120, 20.5, 60}};
    // Each label is 22 wide and its value starts right after it: "CNPJ:" at 130 puts the number at
    // 152, ending at 192. A longer label needs this offset and the neighbouring columns checked.
    for (const auto& c : campos) {
        Rotulo(det, std::string("ppLabel") + c.campo, {c.x, c.y, 22, 4}, c.rotulo, 8, true);
        Campo(det, std::string("ppDB") + c.campo, {c.x + 22, c.y, c.w, 4}, c.campo);
    }
    // Fits between the client code, which ends at 36 (0 + 22 + 14), and the "CNPJ:" label at 130,
    // since 38 + 90 = 128.
    Campo(det, "ppDBRazaoCliente", {38, 11.5, 90, 4}, "RAZAO_SOCIAL_CLIENTE");
    Campo(det, "ppDBRazaoAgente", {38, 20.5, 80, 4}, "RAZAO_SOCIAL");
    Rotulo(det, "ppLabelObservacao", {0, 25, 22, 4}, "Observação:", 8, true);
    auto& obs = det.AddMemo("ppMemoObservacao", {22, 25, largura - 22, 4}, "", true);
    obs.DataField = "OBSERVACAO";
    obs.font.Size = 8;

    // The stub frame (Tag 1): shown for pending stubs and cancelled invoices.
    auto moldura = [&det](report::Element& e) { e.Tag = 1; };
    moldura(det.AddShape("ppShapeCanhoto", {0, 31, largura, 31}, report::ShapeKind::Rectangle));
    // Divides the frame at 150: date, signature and bar code on the left, invoice number and
    // series on the right.
    moldura(det.AddShape("ppLineCanhoto", {150, 31, 0, 31}, report::ShapeKind::VerticalLine));
    moldura(Campo(det, "ppDBEmpresaCanhoto", {2, 32, 140, 4}, "RAZAO_SOCIAL_EMPRESA", 7));
    moldura(Rotulo(det, "ppLabelDataRecebimento", {2, 44, 45, 4}, "DATA DE RECEBIMENTO", 6));
    moldura(det.AddShape("ppLineData", {2, 43, 45, 0}));
    moldura(Rotulo(det, "ppLabelAssinatura", {55, 44, 90, 4}, "IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR", 6));
    moldura(det.AddShape("ppLineAssinatura", {55, 43, 90, 0}));
    moldura(Campo(det, "ppDBClienteCanhoto", {2, 37, 140, 4}, "RAZAO_SOCIAL_CLIENTE", 7));
    moldura(Rotulo(det, "ppLabelNFe", {155, 32, 30, 5}, "NF-e", 10, true));
    moldura(Rotulo(det, "ppLabelNo", {155, 38, 8, 4}, "Nº", 8, true));
    moldura(Campo(det, "ppDBNotaCanhoto", {163, 38, 30, 4}, "NOTA_SAIDA"));
    moldura(Rotulo(det, "ppLabelSerie", {155, 43, 14, 4}, "SÉRIE :", 8, true));
    moldura(Campo(det, "ppDBSerieCanhoto", {170, 43, 20, 4}, "SERIE"));
    // Starts with an empty code that ppDetailBand1BeforePrint replaces for each row. At 49 with
    // bars 9 high it ends at 58, inside the frame's lower edge at 62.
    auto& barras = det.AddBarCode("ppBarCode1", 4, 49, report::BarCode{});
    barras.Tag = 1;
    // Carries no Tag 1, as it follows the invoice's cancelled state alone and sits above the
    // frame.
    auto& cancelada = Rotulo(det, "ppLabelCancelada", {120, 1, 70, 6}, "Nota Cancelada", 12, true);
    cancelada.font.color = report::Color::Rgb(200, 0, 0);
    cancelada.Alignment = report::Align::Right;
    det.BeforePrint = [this](report::Band&, bool&) { ppDetailBand1BeforePrint(); };

    report::Band& rod = r.AddBand(report::BandKind::PageFooter, "ppFooterBand1", 8);
    rod.AddShape("ppLineRodape", {0, 1, largura, 0});
    rod.AddSysData("ppSysDataData", {0, 2, 50, 4}, report::SysDataKind::DateTime).font.Size = 7;
    auto& pagina = rod.AddSysData("ppSysDataPagina", {80, 2, 40, 4}, report::SysDataKind::PageOfPages, "Página: ");
    pagina.font.Size = 7;
    // Left blank here and filled with the database user before printing. Starting 60 before the
    // right edge with a width of 60, it ends flush with the full-width lines.
    auto& usuario = Rotulo(rod, "ppLabelUsuario", {largura - 60, 2, 60, 4}, "", 7);
    usuario.font.Size = 7;
    usuario.Alignment = report::Align::Right;
}

}  // namespace korva
